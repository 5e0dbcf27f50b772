/*
 * Wraps one SceneBuilder run per load, with LoadFile adding the reading of the file and a prefab
 * cache that lasts for that one load.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneBuilder.h"

namespace pea {

// Defaulted here because a unique_ptr to Scene cannot be destroyed where Scene is only forward
// declared, as in the header.
LoadResult::LoadResult() = default;
LoadResult::LoadResult(LoadResult&&) noexcept = default;
LoadResult& LoadResult::operator=(LoadResult&&) noexcept = default;
LoadResult::~LoadResult() = default;

LoadResult SceneLoader::Build(const SceneSource& source, Scene& scene, PrefabSources& prefabs,
                              const LoadOptions& options) {
    SceneBuilder builder(scene, prefabs, options);
    return builder.Run(source);
}

LoadResult SceneLoader::LoadFile(const std::string& path, Scene& scene, const LoadOptions& options) {
    auto source = SceneSource::FromFile(path);
    PrefabSources prefabs;
    return Build(*source, scene, prefabs, options);
}

void SceneLoader::DestroyAll(Scene& scene) {
    // A copy, since destroying a root may change the scene's own list during the loop.
    auto roots = scene.GetRootGameObjects();
    for (GameObject* go : roots) DestroyImmediate(go);
}

} // namespace pea
