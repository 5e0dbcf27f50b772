#pragma once
// The work behind SceneLoader: one builder per load. It reads the file as layers
// (an object's own entry, then the prefab instance entries and overrides aimed at
// it, outermost last, so the outermost wins field by field), creates the objects
// dormant, reads component fields through the registry and resolves references
// at the end, when every object of the file and its prefabs exists.
#include "engine/core/Field.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pea {

class SceneBuilder final : public FieldReader {
public:
    SceneBuilder(Scene& scene, PrefabSources& prefabs, const LoadOptions& options);
    ~SceneBuilder() override;
    LoadResult Run(const SceneSource& source);

    void Error(const std::string& message) override;
    void ResolveRef(const Json& value, const TypeInfo* type, std::function<void(Object*)> assign) override;

private:
    struct Scope;
    struct Node {
        GameObject* go = nullptr;
        const Json* entry = nullptr;
        Scope* inner = nullptr; // the expansion, for a prefab instance
        const Json* parent = nullptr;
        bool instance = false;
    };
    /// The objects of one file: the loaded file, or one expansion of a prefab.
    struct Scope {
        const SceneSource* src = nullptr;
        std::string prefab; // prefab path; empty for the loaded file
        Scene* scene = nullptr;
        std::unordered_map<int64_t, Node> nodes;
        std::vector<int64_t> order;
        int64_t rootId = 0; // prefabs only
    };
    /// Data applying to one object: its entry, an instance entry or an override.
    struct Layer {
        const Json* json = nullptr;
        Scope* scope = nullptr;      // the file it is written in: references resolve there
        const Json* entry = nullptr; // that file's object entry, for messages
        const std::string* overrideKey = nullptr;
    };
    struct Override {
        std::vector<int64_t> path; // ids inside the prefab; empty aims at its root
        Layer layer;
    };
    /// Where an error is: file, object, override, component, field and the value itself.
    struct Loc {
        Scope* scope = nullptr;
        const Json* entry = nullptr;
        const std::string* overrideKey = nullptr;
        const std::string* component = nullptr;
        const std::string* field = nullptr;
        const Json* at = nullptr;
    };
    struct PendingRef {
        const Json* value;
        Loc loc;
        const TypeInfo* type;
        std::function<void(Object*)> assign;
    };
    struct ComponentPlan {
        const TypeInfo* type;
        std::vector<std::pair<const Json*, const Layer*>> parts; // base first
    };

    Scope& NewScope(const SceneSource* src, std::string prefab, Scene* scene);
    GameObject* BuildScope(Scope& s, const std::vector<Override>& outer, bool prefab);
    void RegisterEntry(Scope& s, const Json& entry);
    void CheckOuterOverrides(Scope& s, const std::vector<Override>& outer);
    void CreateNode(Scope& s, int64_t id, const std::vector<Override>& outer);
    void CollectOverrides(Scope& s, const Json& entry, std::vector<Override>& down);
    void ExpandInstance(Scope& s, Node& n, const std::vector<Override>& down);
    const SceneSource* FindPrefab(const std::string& path);
    void ApplyAttributes(GameObject* go, const std::vector<Layer>& layers);
    void ApplyAttribute(GameObject* go, uint32_t key, const Layer& layer, Json::const_iterator it);
    void ApplyComponents(GameObject* go, const std::vector<Layer>& layers);
    void PlanComponents(const Layer& layer, bool base, std::vector<ComponentPlan>& plans);
    void ReadComponent(GameObject* go, const ComponentPlan& plan);
    void SetParentOf(Scope& s, int64_t id);
    GameObject* Lookup(Scope& s, const Json& v);
    GameObject* Template(const Json& v);
    void ResolveRefs();
    void CheckKeys(const Json& obj, uint32_t allowed);
    void Report(const Loc& loc, const std::string& message);
    void ReportLine(const std::string& line);
    void Cleanup();
    void SetLoc(const Layer& l, const Json* at, const std::string* field = nullptr);

    Scene& m_scene;
    PrefabSources& m_prefabs;
    const LoadOptions& m_options;
    std::vector<std::unique_ptr<Scope>> m_scopes;
    std::vector<std::string> m_expanding; // prefab paths being expanded, to refuse cycles
    std::vector<Ref<GameObject>> m_created;
    std::vector<PendingRef> m_refs;
    std::unique_ptr<Scene> m_templates;
    std::map<std::string, GameObject*> m_templateRoots;
    std::vector<std::string> m_errors;
    std::set<std::string> m_reported;
    Loc m_loc;
};

} // namespace pea
