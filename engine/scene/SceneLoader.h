#pragma once
// Builds the objects of a scene or prefab file (schema in engine/scene/README.md)
// through the component registry: objects are created dormant, components added
// and their fields read by code name, prefab instances expanded with their
// overrides, and references resolved once every object of the file exists.
// Nothing wakes here: Engine::ActivateLoaded does that, so all Awakes of a load run
// before any Start. A file with any error leaves nothing behind.
#include "engine/scene/SceneSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class GameObject;
class Scene;

struct LoadOptions {
    /// Receives each error, one line with file, line, object, component and field.
    /// Unset: errors go to the log.
    std::function<void(const std::string&)> onError;
    /// The file is a prefab: exactly one root object.
    bool asPrefab = false;
    /// For a prefab, its path under prefabs/ ("Effects/Blast"), so that one containing itself is named as
    /// such.
    std::string prefabPath;
};

struct LoadResult {
    bool ok = false;
    std::vector<std::string> errors;
    /// The file's root objects, dormant, in file order (empty when the load failed).
    std::vector<GameObject*> roots;
    /// Prefab templates that fields refer to with {"prefab": path}. They are never
    /// woken and live in a scene of their own that nothing searches; keep it while
    /// the loaded objects may clone them (the scene manager keeps it with the scene).
    std::unique_ptr<Scene> templates;

    LoadResult();
    LoadResult(LoadResult&&) noexcept;
    LoadResult& operator=(LoadResult&&) noexcept;
    ~LoadResult();
};

class SceneLoader {
public:
    /// Builds `source` into `scene`. `prefabs` supplies (and caches) the prefab files it uses.
    static LoadResult Build(const SceneSource& source, Scene& scene, PrefabSources& prefabs,
                            const LoadOptions& options = {});
    /// Reads the file at `path` and builds it; a file that does not parse is one error.
    static LoadResult LoadFile(const std::string& path, Scene& scene, const LoadOptions& options = {});
    /// Destroys every object of a scene at once (dormant ones run no hooks), as for a
    /// scene that never joined the world or a scene of templates.
    static void DestroyAll(Scene& scene);
};

} // namespace pea
