/*
 * Turns the JSON of a scene or prefab into live objects and gathers every problem as a located
 * error line. Run builds the top scope; BuildScope registers the entries, creates the objects and
 * then links parents, calling itself through ExpandInstance for nested prefabs. Override layers
 * travel down with each expansion and are merged per object, the topmost winning. References met
 * while reading fields are queued and resolved after the whole tree exists. m_loc holds the place
 * being read, so it must be set before anything that may report. Layers, locations and queued
 * references point into the parsed JSON, which must stay alive and unmoved until the run ends.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace pea {

namespace {

// The keys an object entry may hold. Instances add `prefab` and `overrides`;
// overrides hold only the attributes and `components`.
enum Key : uint32_t {
    // One bit per key, so a set of allowed keys is a mask and the test for a key is a single AND.
    kName = 1 << 0,
    kActive = 1 << 1,
    kLayer = 1 << 2,
    kTag = 1 << 3,
    kPosition = 1 << 4,
    kEuler = 1 << 5,
    kScale = 1 << 6,
    kComponents = 1 << 7,
    kId = 1 << 8,
    kParent = 1 << 9,
    kPrefab = 1 << 10,
    kOverrides = 1 << 11,
};
// Each mask extends the one before it, so a new attribute added to kAttributes is at once accepted
// in overrides, plain objects and instances.
constexpr uint32_t kAttributes = kName | kActive | kLayer | kTag | kPosition | kEuler | kScale;
constexpr uint32_t kOverrideKeys = kAttributes | kComponents;
constexpr uint32_t kObjectKeys = kOverrideKeys | kId | kParent;
constexpr uint32_t kInstanceKeys = kObjectKeys | kPrefab | kOverrides;

// Gives 0 for an unknown key. That fails the AND with any mask, so callers need no separate test
// for unknown names.
uint32_t KeyOf(const std::string& k) {
    static const std::pair<std::string_view, Key> keys[] = {{"id", kId},
                                                            {"name", kName},
                                                            {"active", kActive},
                                                            {"layer", kLayer},
                                                            {"tag", kTag},
                                                            {"parent", kParent},
                                                            {"position", kPosition},
                                                            {"euler", kEuler},
                                                            {"scale", kScale},
                                                            {"components", kComponents},
                                                            {"prefab", kPrefab},
                                                            {"overrides", kOverrides}};
    for (auto& [name, key] : keys)
        if (name == k) return key;
    return 0;
}

// Loc keeps a pointer to the field name, not a copy, so the name needs storage that lasts as long
// as the program.
const std::string kParentKey = "parent";

// "10/3" -> {10, 3}; false unless every part is a positive whole number.
bool ParsePath(const std::string& s, std::vector<int64_t>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t slash = s.find('/', start);
        std::string part = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The empty test refuses "", "/3", "3/" and "3//4". Eighteen digits fit in an int64_t, so
        // stoll below cannot overflow; nineteen might.
        if (part.empty() || part.size() > 18 || !std::all_of(part.begin(), part.end(), ::isdigit))
            return false;
        int64_t id = std::stoll(part);
        // Signs were refused with the non-digits, so this catches zero. Leading zeros pass: "007"
        // is read as 7.
        if (id < 1) return false;
        out.push_back(id);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A value as a message shows it: scalars as written, lists and objects by their kind
// (bad data may nest them far deeper than is worth printing).
std::string Brief(const Json& v) { return v.is_structured() ? JsonKindName(v) : v.dump(); }

} // namespace

SceneBuilder::SceneBuilder(Scene& scene, PrefabSources& prefabs, const LoadOptions& options)
    : m_scene(scene), m_prefabs(prefabs), m_options(options) {}

SceneBuilder::~SceneBuilder() = default;

// --- errors ---------------------------------------------------------------------

void SceneBuilder::ReportLine(const std::string& line) {
    // The whole line is the key, file and line number included, so the same message from another
    // place is still reported.
    if (!m_reported.insert(line).second) return; // a broken prefab placed many times says so once
    m_errors.push_back(line);
    if (m_options.onError) m_options.onError(line);
    else Log::Error(line);
}

// Puts the line together from whatever parts of the location are set, for example: path:12: object
// 5 "Door", component Mover, field speed: message. Parts left null are skipped, and without a
// scope the path is "?".
void SceneBuilder::Report(const Loc& loc, const std::string& message) {
    std::string s = loc.scope ? loc.scope->src->displayPath() : std::string("?");
    int line = 0;
    if (loc.scope) {
        line = loc.scope->src->LineOf(loc.at);
        // Without a line for the value itself, the line of the object entry around it is used; if
        // that is 0 too, the number is left out.
        if (!line) line = loc.scope->src->LineOf(loc.entry);
    }
    if (line) s += ":" + std::to_string(line);
    std::string where;
    if (loc.entry && loc.entry->is_object()) {
        where = "object";
        auto id = loc.entry->find("id");
        // Runs on entries that may be malformed, so id, name and prefab are each type-checked
        // before they are printed. A prefab path appears only when there is no usable name.
        if (id != loc.entry->end() && id->is_number_integer()) where += " " + id->dump();
        auto name = loc.entry->find("name");
        auto prefab = loc.entry->find("prefab");
        if (name != loc.entry->end() && name->is_string()) where += " " + name->dump();
        else if (prefab != loc.entry->end() && prefab->is_string())
            where += " (prefab " + prefab->get<std::string>() + ")";
    }
    auto add = [&where](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
    if (loc.overrideKey) add("override " + Quote(*loc.overrideKey));
    if (loc.component) add("component " + *loc.component);
    if (loc.field) add("field " + *loc.field);
    ReportLine(s + ": " + (where.empty() ? "" : where + ": ") + message);
}

void SceneBuilder::Error(const std::string& message) { Report(m_loc, message); }

// Replaces the whole location and clears the component, so a caller that wants the component named
// must set m_loc.component after this call.
void SceneBuilder::SetLoc(const Layer& l, const Json* at, const std::string* field) {
    m_loc = Loc{l.scope, l.entry, l.overrideKey, nullptr, field, at};
}

// Reports each key outside the mask, known or not: "id" inside an override is an error just like a
// misspelled key. It leaves m_loc.at on the last offender.
void SceneBuilder::CheckKeys(const Json& obj, uint32_t allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!(KeyOf(it.key()) & allowed)) {
            m_loc.at = &it.value();
            Error("unknown key " + Quote(it.key()));
        }
}

// --- the run ----------------------------------------------------------------------

SceneBuilder::Scope& SceneBuilder::NewScope(const SceneSource* src, std::string prefab, Scene* scene) {
    // Scopes are held by pointer because layers, locations and nodes keep Scope addresses while
    // nested expansions add more scopes and the vector reallocates.
    m_scopes.push_back(std::make_unique<Scope>());
    Scope& s = *m_scopes.back();
    s.src = src;
    s.prefab = std::move(prefab);
    s.scene = scene;
    return s;
}

// Reports through the result instead of throwing standard exceptions. It is all or nothing: one
// error line anywhere makes the load fail and removes what was built.
LoadResult SceneBuilder::Run(const SceneSource& source) {
    LoadResult result;
    std::vector<GameObject*> roots;
    if (!source.ok()) {
        ReportLine(source.error());
    } else {
        try {
            std::string self = m_options.prefabPath.empty() ? source.displayPath() : m_options.prefabPath;
            Scope& top = NewScope(&source, m_options.asPrefab ? self : "", &m_scene);
            // Puts the prefab itself on the expansion stack, so an instance of it further down is
            // caught as a cycle. Without a prefabPath there is no name that an instance could
            // match.
            if (m_options.asPrefab && !m_options.prefabPath.empty()) m_expanding.push_back(self);
            GameObject* root = BuildScope(top, {}, m_options.asPrefab);
            // Runs even after errors in the build, so one load reports broken references along
            // with the rest. It must follow BuildScope, since a reference may name an object
            // listed later in the file.
            ResolveRefs();
            if (m_options.asPrefab) {
                if (root) roots.push_back(root);
            } else {
                for (int64_t id : top.order) {
                    // An instance that failed to expand has no object. The parent is asked of the
                    // built transform, so this works only after BuildScope has linked the parents.
                    GameObject* go = top.nodes[id].go;
                    if (go && !go->transform()->parent()) roots.push_back(go);
                }
            }
        } catch (const std::exception& e) {
            // A component constructor or field type of game code threw: the load fails, the program goes on.
            Report(m_loc, std::string("loading stopped: ") + e.what());
        }
    }
    result.errors = m_errors;
    result.ok = m_errors.empty();
    if (result.ok) {
        result.roots = std::move(roots);
        // The template scene goes to the caller along with the roots, because resolved fields of
        // the built objects may point at objects in it.
        result.templates = std::move(m_templates);
    } else {
        Cleanup();
    }
    return result;
}

void SceneBuilder::Cleanup() {
    // Goes from newest to oldest. An entry may already be empty when its turn comes, hence the
    // null test.
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
        if (GameObject* go = it->get()) DestroyImmediate(go);
    if (m_templates) {
        // Template objects are not in m_created, so their scene is emptied separately.
        SceneLoader::DestroyAll(*m_templates);
        m_templates.reset();
    }
}

// Builds one file into its scope. `outer` holds the changes from enclosing instances, with paths
// relative to this file. Returns the root object for a prefab and null for a scene, so null is a
// failure only when `prefab` is set.
GameObject* SceneBuilder::BuildScope(Scope& s, const std::vector<Override>& outer, bool prefab) {
    const Json& doc = s.src->json();
    m_loc = Loc{&s, nullptr, nullptr, nullptr, nullptr, &doc};
    if (!doc.is_object()) {
        Error("expected a JSON object holding an \"objects\" list, found " + JsonKindName(doc));
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            m_loc.at = &it.value();
            Error("unknown key " + Quote(it.key()));
        }
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        m_loc.at = objects == doc.end() ? &doc : &*objects;
        Error("expected an \"objects\" list");
        return nullptr;
    }
    // Every id is registered before any object is made, so overrides, parents and nested
    // expansions can look up entries in any order.
    s.nodes.reserve(objects->size());
    s.order.reserve(objects->size());
    for (const Json& e : *objects) RegisterEntry(s, e);

    std::vector<int64_t> roots;
    // An explicit null parent counts the same as no parent at all.
    for (int64_t id : s.order) {
        const Json* p = s.nodes[id].parent;
        if (!p || p->is_null()) roots.push_back(id);
    }
    if (prefab && roots.size() != 1) {
        m_loc = Loc{&s, nullptr, nullptr, nullptr, nullptr, &*objects};
        Error("a prefab holds exactly one root object (one without a parent), this one has " +
              std::to_string(roots.size()));
        // With several roots the error stands but the build goes on with the first, to find
        // further errors. With none there is nothing that rootId could name.
        if (roots.empty()) return nullptr;
    }
    if (prefab) s.rootId = roots.front();
    CheckOuterOverrides(s, outer);

    for (int64_t id : s.order) CreateNode(s, id, outer);
    // A second pass, since a parent may be listed after its child or lie inside an instance that
    // the first pass expands.
    for (int64_t id : s.order) SetParentOf(s, id);
    return prefab ? s.nodes[s.rootId].go : nullptr;
}

// Checks an entry and files it under its id. An entry without a usable id gets no node, so the
// later passes skip it.
void SceneBuilder::RegisterEntry(Scope& s, const Json& e) {
    m_loc = Loc{&s, &e, nullptr, nullptr, nullptr, &e};
    if (!e.is_object()) {
        Error("expected an object, found " + JsonKindName(e));
        return;
    }
    Node n{nullptr, &e, nullptr, nullptr, e.contains("prefab")};
    const Json* id = nullptr;
    // The mere presence of "prefab" makes an entry an instance; the type of its value is checked
    // on expansion. "overrides" without "prefab" is therefore reported as an unknown key.
    uint32_t allowed = n.instance ? kInstanceKeys : kObjectKeys;
    for (auto it = e.begin(); it != e.end(); ++it) {
        uint32_t key = KeyOf(it.key());
        if (key == kId) id = &it.value();
        else if (key == kParent) n.parent = &it.value();
        else if (!(key & allowed)) {
            m_loc.at = &it.value();
            Error("unknown key " + Quote(it.key()));
        }
    }
    m_loc.at = id ? id : &e;
    if (!id) {
        Error("every object needs an \"id\" (a positive whole number)");
        return;
    }
    if (!id->is_number_integer() || id->get<int64_t>() < 1) {
        Error("expected the id as a positive whole number, found " + Brief(*id));
        return;
    }
    // On a duplicate id the first entry stays and the new one is dropped, so `order` holds each id
    // once and no object is created twice.
    auto [it, fresh] = s.nodes.try_emplace(id->get<int64_t>(), n);
    if (!fresh) {
        int first = s.src->LineOf(it->second.entry);
        Error("duplicate id " + id->dump() +
              (first ? " (first used on line " + std::to_string(first) + ")" : ""));
        return;
    }
    s.order.push_back(id->get<int64_t>());
}

// Checks only the first step of each path. For "5/2", object 5 must exist here and be an instance;
// the 2 is checked when that inner prefab is built and receives the path {2}. An empty path means
// the root.
void SceneBuilder::CheckOuterOverrides(Scope& s, const std::vector<Override>& outer) {
    for (const Override& o : outer) {
        if (o.path.empty()) continue;
        // The error belongs to the file that wrote the override, not to the prefab being built.
        SetLoc(o.layer, o.layer.json);
        auto it = s.nodes.find(o.path.front());
        if (it == s.nodes.end())
            Error("prefab " + s.prefab + " has no object " + std::to_string(o.path.front()));
        else if (o.path.size() > 1 && !it->second.instance)
            Error("object " + std::to_string(o.path.front()) + " of prefab " + s.prefab +
                  " is not a prefab instance");
    }
}

// --- objects ----------------------------------------------------------------------

void SceneBuilder::CreateNode(Scope& s, int64_t id, const std::vector<Override>& outer) {
    // Sorts the changes that concern this object, lowest priority first: the entry itself, then an
    // instance's own overrides, then those from outside. A plain object takes them as layers; an
    // instance passes them on to its prefab.
    Node& n = s.nodes[id];
    const Json& e = *n.entry;
    bool instance = n.instance;
    // A scene scope has an empty prefab name and no single root, so rootId must not be consulted
    // for it.
    bool isRoot = !s.prefab.empty() && id == s.rootId;
    std::vector<Layer> layers{Layer{&e, &s, &e, nullptr}};
    std::vector<Override> down;
    if (instance) {
        // The instance entry itself acts as an override with an empty path, which puts its name,
        // position, components and so on onto the prefab's root.
        down.push_back({{}, layers.front()});
        CollectOverrides(s, e, down);
    }
    for (const Override& o : outer) {
        // Example: a scene override "5/2" reaches prefab A as {5, 2}. Object 5 is an instance
        // there, so {2} goes down to its prefab, where object 2 matches and takes the layer. A
        // path that ends at an instance is emptied, since the instance stands for its root.
        bool here = (o.path.size() == 1 && o.path[0] == id) || (o.path.empty() && isRoot);
        bool below = o.path.size() > 1 && o.path[0] == id;
        if (instance && here) down.push_back({{}, o.layer});
        else if (instance && below)
            down.push_back({std::vector<int64_t>(o.path.begin() + 1, o.path.end()), o.layer});
        else if (here) layers.push_back(o.layer);
    }
    if (instance) {
        ExpandInstance(s, n, down);
        return;
    }
    n.go = GameObject::CreateDormant(*s.scene, "GameObject");
    // Only objects in the target scene are tracked one by one; Cleanup clears the template scene
    // as a whole.
    if (s.scene == &m_scene) m_created.emplace_back(n.go);
    ApplyAttributes(n.go, layers);
    ApplyComponents(n.go, layers);
}

// Appends the entry's own overrides to `down`. A malformed one is reported and skipped while the
// others still count. It must run before the outer overrides are added, since later entries win.
void SceneBuilder::CollectOverrides(Scope& s, const Json& e, std::vector<Override>& down) {
    auto ov = e.find("overrides");
    if (ov == e.end()) return;
    m_loc = Loc{&s, &e, nullptr, nullptr, nullptr, &*ov};
    if (!ov->is_object()) {
        Error("expected \"overrides\" as a map from object ids in the prefab to changes, found " +
              JsonKindName(*ov));
        return;
    }
    for (auto it = ov->begin(); it != ov->end(); ++it) {
        Layer layer{&it.value(), &s, &e, &it.key()};
        SetLoc(layer, &it.value());
        std::vector<int64_t> path;
        if (!ParsePath(it.key(), path)) {
            Error("an override is keyed by an object id in the prefab, or an id path like \"5/2\"");
            continue;
        }
        if (!it.value().is_object()) {
            Error("expected the changes as an object, found " + JsonKindName(it.value()));
            continue;
        }
        CheckKeys(it.value(), kOverrideKeys);
        down.push_back({std::move(path), layer});
    }
}

// Returns null after reporting. A refused or absent prefab is reported at the place that names it;
// a file with errors of its own reports its own line, which ReportLine prints once however often
// the prefab is used.
const SceneSource* SceneBuilder::FindPrefab(const std::string& path) {
    auto src = m_prefabs.Get(path);
    if (!src) {
        Error("refused prefab path " + Quote(path) + " (it must stay inside the prefabs folder)");
        return nullptr;
    }
    if (!src->ok()) {
        if (src->missing()) Error("prefab " + Quote(path) + " not found (" + src->displayPath() + ")");
        else ReportLine(src->error());
        return nullptr;
    }
    // This raw pointer outlives the local handle, so m_prefabs has to keep the source loaded for
    // the rest of the run.
    return src.get();
}

void SceneBuilder::ExpandInstance(Scope& s, Node& n, const std::vector<Override>& down) {
    const Json& e = *n.entry;
    m_loc = Loc{&s, &e, nullptr, nullptr, nullptr, &e["prefab"]};
    if (!e["prefab"].is_string()) {
        Error("expected the prefab as a path under prefabs/, found " + JsonKindName(e["prefab"]));
        return;
    }
    std::string path = e["prefab"].get<std::string>();
    // Only prefabs currently being expanded are on the stack, so placing one prefab twice side by
    // side is fine, while A holding B holding A is reported as "A > B > A".
    if (std::find(m_expanding.begin(), m_expanding.end(), path) != m_expanding.end()) {
        std::string chain;
        for (auto& p : m_expanding) chain += p + " > ";
        Error("prefab " + Quote(path) + " contains itself (" + chain + path + ")");
        return;
    }
    const SceneSource* src = FindPrefab(path);
    if (!src) return;
    m_expanding.push_back(path);
    // Uses the scene of the enclosing scope, so instances inside a template land in the template
    // scene too.
    Scope& inner = NewScope(src, path, s.scene);
    n.inner = &inner;
    // The instance's node gets the prefab's root object, so a reference or parent naming the
    // instance id means that root. Objects deeper inside are reached through `inner`.
    n.go = BuildScope(inner, down, true);
    m_expanding.pop_back();
}

void SceneBuilder::ApplyAttributes(GameObject* go, const std::vector<Layer>& layers) {
    // The topmost layer that sets an attribute wins.
    uint32_t done = 0;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        for (auto it = layer->json->begin(); it != layer->json->end(); ++it) {
            // Becomes 0 for keys that are not attributes, such as "id" or "components", and for
            // attributes a higher layer has set. With layers {name, tag} and {name} on top, the
            // name comes from the top and the tag from below.
            uint32_t key = KeyOf(it.key()) & kAttributes & ~done;
            if (!key) continue;
            done |= key;
            ApplyAttribute(go, static_cast<Key>(key), *layer, it);
        }
}

void SceneBuilder::ApplyAttribute(GameObject* go, uint32_t key, const Layer& layer, Json::const_iterator it) {
    const Json& v = it.value();
    SetLoc(layer, &v, &it.key());
    Transform* t = go->transform();
    switch (key) {
    case kName: {
        std::string name;
        FieldTraits<std::string>::Read(name, v, *this);
        go->name(std::move(name));
        break;
    }
    case kActive: {
        bool on = true;
        FieldTraits<bool>::Read(on, v, *this);
        go->SetActive(on);
        break;
    }
    case kLayer: {
        // Read wide, so 4294967297 is reported as out of range instead of wrapping to layer 1.
        int64_t layerNumber = 0;
        if (!detail::ReadNumber(layerNumber, v, *this)) break;
        if (layerNumber < 0 || layerNumber > 31) Error("expected a layer number 0..31, found " + v.dump());
        else go->layer(static_cast<int>(layerNumber));
        break;
    }
    case kTag: FieldTraits<std::string>::Read(go->tag, v, *this); break;
    default: {
        // Where the read sets nothing, the starting value stays, so a scale starts at 1 and not at
        // 0.
        Vector3 value = key == kScale ? Vector3(1) : Vector3(0);
        FieldTraits<Vector3>::Read(value, v, *this);
        if (key == kPosition) t->localPosition(value);
        else if (key == kEuler) t->localEulerAngles(value);
        else t->localScale(value);
    }
    }
}

// Does nothing for an object that could not be made or that has no parent. Needs all objects of
// the scope to exist, because Lookup returns the built objects.
void SceneBuilder::SetParentOf(Scope& s, int64_t id) {
    Node& n = s.nodes[id];
    const Json* p = n.parent;
    if (!n.go || !p || p->is_null()) return;
    m_loc = Loc{&s, n.entry, nullptr, nullptr, &kParentKey, p};
    // The parent may be an id path: "10/3" hangs this object under object 3 inside instance 10.
    GameObject* parent = Lookup(s, *p);
    if (!parent) return;
    // Links are made one at a time, so the one that would close a loop is refused. If 1 names 2
    // and 2 names 1, object 1 goes under 2 first, and then 2 finds its parent already below
    // itself.
    if (parent == n.go || parent->transform()->IsChildOf(n.go->transform())) {
        Error("parent " + p->dump() + " makes a cycle of parents");
        return;
    }
    n.go->transform()->SetParent(parent->transform(), false);
}

// --- components ---------------------------------------------------------------------

void SceneBuilder::ApplyComponents(GameObject* go, const std::vector<Layer>& layers) {
    // All layers are merged into plans before any component is added, so each component is created
    // once and gets its final values directly. The plans point into `layers`, which must not
    // change in between.
    std::vector<ComponentPlan> plans;
    for (size_t i = 0; i < layers.size(); ++i) PlanComponents(layers[i], i == 0, plans);
    for (const ComponentPlan& plan : plans) ReadComponent(go, plan);
}

// The base layer may list one type several times and gets a plan for each. Higher layers add their
// part to the plan of exactly the same type, or start a new plan if there is none.
void SceneBuilder::PlanComponents(const Layer& layer, bool base, std::vector<ComponentPlan>& plans) {
    auto comps = layer.json->find("components");
    if (comps == layer.json->end()) return;
    // Static because m_loc keeps its address; in this function it hides the key bit of the same
    // name.
    static const std::string kComponents = "components";
    SetLoc(layer, &*comps, &kComponents);
    if (!comps->is_array()) {
        Error("expected a list of components, found " + JsonKindName(*comps));
        return;
    }
    for (const Json& c : *comps) {
        SetLoc(layer, &c);
        auto t = c.is_object() ? c.find("$type") : c.end();
        if (!c.is_object() || t == c.end() || !t->is_string()) {
            Error("expected a component as an object with a \"$type\"");
            continue;
        }
        const std::string& name = t->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Get().Find(name);
        // The registry can also hold types that are not components, so finding the name is not
        // enough.
        if (!type || !type->IsA(Component::StaticType())) {
            Error("unknown component type " + Quote(name));
            continue;
        }
        if (type == &Transform::StaticType()) {
            Error("the Transform is set by position, euler and scale, not as a component");
            continue;
        }
        // An override changes the component of the same type; one the object lacks is added.
        ComponentPlan* match = nullptr;
        int matches = 0;
        if (!base)
            for (auto& p : plans)
                if (p.type == type) match = &p, ++matches;
        if (matches > 1) {
            Error("the object has " + std::to_string(matches) + " " + name +
                  " components, so an override cannot tell which");
            continue;
        }
        if (match) match->parts.push_back({&c, &layer});
        else plans.push_back({type, {{&c, &layer}}});
    }
}

// Creates one component and fills it from its parts, which run from the base layer up to the
// topmost override.
void SceneBuilder::ReadComponent(GameObject* go, const ComponentPlan& plan) {
    const TypeInfo& type = *plan.type;
    if (!type.create) {
        SetLoc(*plan.parts.front().second, plan.parts.front().first);
        m_loc.component = &type.name;
        Error(type.name + " cannot be placed in a scene (it is abstract)");
        return;
    }
    Component* comp = go->AddComponent(type);
    if (!comp) return;
    // The topmost part that sets a field wins; each field is read once, so references
    // that point into lists stay valid until they are resolved.
    for (size_t i = plan.parts.size(); i-- > 0;) {
        const Json& cj = *plan.parts[i].first;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "$type") continue;
            bool shadowed = false;
            // Example: the base has speed 1 and hp 5, an override has speed 2. The override's part
            // is read first and sets speed to 2; in the base part speed is then skipped and only
            // hp is read.
            for (size_t k = i + 1; k < plan.parts.size() && !shadowed; ++k)
                shadowed = plan.parts[k].first->contains(key);
            if (shadowed) continue;
            SetLoc(*plan.parts[i].second, &it.value(), &key);
            m_loc.component = &type.name;
            // "enabled" belongs to every component and is handled here, before the lookup among
            // the type's own fields.
            if (key == "enabled") {
                bool on = true;
                FieldTraits<bool>::Read(on, it.value(), *this);
                comp->enabled(on);
                continue;
            }
            const FieldInfo* f = type.FindField(key);
            if (!f) {
                std::string known;
                for (const FieldInfo* fi : type.AllFields()) known += (known.empty() ? "" : ", ") + fi->name;
                Error("unknown field (" + type.name + " has " + (known.empty() ? "none" : known) + ")");
                continue;
            }
            // The reader handed over is this builder, so the field's errors use m_loc, and a
            // reference field can queue itself through ResolveRef.
            f->read(*comp, it.value(), *this);
        }
    }
}

// --- references -----------------------------------------------------------------------

void SceneBuilder::ResolveRef(const Json& value, const TypeInfo* type, std::function<void(Object*)> assign) {
    // Copies m_loc because it will have moved on by the time the reference is resolved; the copy
    // also supplies the scope in which its ids are looked up.
    m_refs.push_back({&value, m_loc, type, std::move(assign)});
}

// Finds an object by id or id path, starting in scope `s`. For "10/3" it finds 10 in `s`, steps
// into that instance's scope and returns object 3 there. Ids are local to a file, so the same
// number may exist in both.
GameObject* SceneBuilder::Lookup(Scope& s, const Json& v) {
    if (v.is_number_integer()) { // the common case, without a path
        auto it = s.nodes.find(v.get<int64_t>());
        // A miss falls through to the path code below, which words the dangling reference error.
        if (it != s.nodes.end()) return it->second.go;
    }
    std::vector<int64_t> path;
    if (v.is_number_integer()) {
        path.push_back(v.get<int64_t>());
    } else if (!v.is_string() || !ParsePath(v.get<std::string>(), path)) {
        Error("expected an object id, an id path like \"10/3\" into a prefab instance, {\"prefab\": path} or "
              "null, found " +
              Brief(v));
        return nullptr;
    }
    Scope* scope = &s;
    for (size_t i = 0; i < path.size(); ++i) {
        auto it = scope->nodes.find(path[i]);
        if (it == scope->nodes.end()) {
            Error("dangling reference " + v.dump() + ": no object " + std::to_string(path[i]) +
                  (scope->prefab.empty() || scope == &s ? "" : " in prefab " + scope->prefab));
            return nullptr;
        }
        if (i + 1 == path.size()) return it->second.go; // null if making it failed, which was reported
        if (!it->second.inner) {
            if (it->second.instance) return nullptr; // its expansion failed, reported
            Error("reference " + v.dump() + ": object " + std::to_string(path[i]) +
                  " is not a prefab instance");
            return nullptr;
        }
        scope = it->second.inner;
    }
    return nullptr;
}

// Gives the root of a prefab built apart from the loaded objects, for references of the form
// {"prefab": path}. Each path is built at most once per run, so all references to it share one
// template.
GameObject* SceneBuilder::Template(const Json& v) {
    auto p = v.find("prefab");
    if (v.size() != 1 || p == v.end() || !p->is_string()) {
        Error("expected an object id, an id path like \"10/3\" into a prefab instance, {\"prefab\": path} or "
              "null, found " +
              Brief(v));
        return nullptr;
    }
    const std::string& path = p->get_ref<const std::string&>();
    // Also ends self-reference: a prefab with a field naming its own template finds the entry here
    // when that queued reference is resolved.
    if (auto it = m_templateRoots.find(path); it != m_templateRoots.end()) return it->second;
    const SceneSource* src = FindPrefab(path);
    // A null entry remembers failure, so later references to the same path return null at once
    // without another attempt.
    m_templateRoots[path] = nullptr;
    if (!src) return nullptr;
    // Made on first use, so a load that needs no template returns none.
    if (!m_templates) m_templates = std::make_unique<Scene>("prefab templates", -1);
    // BuildScope overwrites m_loc, but the caller may still report a wrong type at the place of
    // the reference.
    Loc saved = m_loc;
    GameObject* root = BuildScope(NewScope(src, path, m_templates.get()), {}, true);
    m_loc = saved;
    m_templateRoots[path] = root;
    return root;
}

void SceneBuilder::ResolveRefs() {
    // Templates made here add references of their own, so the list may grow.
    for (size_t i = 0; i < m_refs.size(); ++i) {
        // Points into the JSON and not into m_refs, so it stays valid when the list grows.
        const Json& v = *m_refs[i].value;
        const TypeInfo* type = m_refs[i].type;
        // Moved out, and the location copied, before Template runs: it may append to m_refs, and
        // reallocation would invalidate anything still referring to the element.
        auto assign = std::move(m_refs[i].assign);
        m_loc = m_refs[i].loc;
        if (v.is_null()) {
            assign(nullptr);
            continue;
        }
        GameObject* go = v.is_object() ? Template(v) : Lookup(*m_loc.scope, v);
        // The assignment is skipped, so the field keeps the value it had.
        if (!go) continue;
        // Without a type the field wants the object itself; otherwise it wants that object's
        // component of the given type.
        if (!type) {
            assign(go);
            continue;
        }
        Component* c = go->GetComponent(*type);
        if (!c) {
            Error("wrongly typed reference " + v.dump() + ": \"" + go->name() + "\" has no " + type->name);
            continue;
        }
        assign(c);
    }
}

} // namespace pea
