#include "engine/scene/ObjectDump.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace pea {

namespace {

using Ordered = nlohmann::ordered_json;

// Walks up the parents, putting each name in front, which gives for example
// "Level:Room/Table/Cup"; the scene part is "?" for an object without a scene.
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return (go->scene() ? go->scene()->name() : std::string("?")) + ":" + path;
}

struct DumpWriter : FieldWriter {
    std::unordered_map<const GameObject*, int64_t> ids;
    // A reference to a component is written as the id of its object, so the component's type shows
    // only in the external form.
    Json RefToJson(const Object* target) override {
        if (!target) return nullptr;
        auto* go = dynamic_cast<const GameObject*>(target);
        auto* comp = dynamic_cast<const Component*>(target);
        if (comp) go = comp->gameObject();
        if (!go) return nullptr;
        if (auto it = ids.find(go); it != ids.end()) return it->second;
        return Json{{"external", PathOf(go) + (comp ? " (" + comp->GetType().name + ")" : "")}};
    }
};

// Floats are stored as doubles; print the shortest text that reads back as the same float.
std::string Number(const Ordered& j) {
    if (!j.is_number_float()) return j.dump();
    double d = j.get<double>();
    if (!std::isfinite(d)) return "null";
    if (d == 0) return "0"; // no "-0"
    float f = static_cast<float>(d);
#ifdef __EMSCRIPTEN__ // the browser build's standard library has no to_chars for floating point
    return static_cast<double>(f) == d ? fmt::format("{}", f) : fmt::format("{}", d);
#else
    char buf[64];
    auto r = static_cast<double>(f) == d ? std::to_chars(buf, buf + sizeof buf, f)
                                         : std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
#endif
}

std::string Compact(const Ordered& j) {
    if (j.is_object()) {
        std::string s = "{";
        // A size above 1 means a member already follows the bracket, so a comma is due. Dumping
        // the key as JSON quotes and escapes it.
        for (auto it = j.begin(); it != j.end(); ++it)
            s += (s.size() > 1 ? ", " : "") + Ordered(it.key()).dump() + ": " + Compact(it.value());
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        for (auto& e : j) s += (s.size() > 1 ? ", " : "") + Compact(e);
        return s + "]";
    }
    return j.is_number() ? Number(j) : j.dump();
}

// One line where it fits, else one member per line.
void Pretty(const Ordered& j, int indent, std::string& out) {
    std::string flat = Compact(j);
    // Scalars and empty containers cannot be split, so they go out whole at any length.
    if (indent + flat.size() <= 100 || !j.is_structured() || j.empty()) {
        out += flat;
        return;
    }
    std::string pad(indent + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out += (first ? "" : ",\n") + pad;
        first = false;
        if (j.is_object()) out += Ordered(it.key()).dump() + ": ";
        Pretty(it.value(), indent + 2, out);
    }
    out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

// Parents come before their children: a Room holding A (with child A1) and B is numbered Room 1, A
// 2, A1 3, B 4.
void Collect(const GameObject* go, std::vector<const GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform()->children()) Collect(t->gameObject(), out);
}

Ordered Vec(const Vector3& v) { return Ordered::array({v.x, v.y, v.z}); }

} // namespace

std::string DumpObject(const GameObject* root) {
    if (!root) return {};
    std::vector<const GameObject*> all;
    Collect(root, all);
    DumpWriter w;
    for (size_t i = 0; i < all.size(); ++i) w.ids[all[i]] = static_cast<int64_t>(i + 1);

    Ordered objects = Ordered::array();
    for (const GameObject* go : all) {
        Ordered o;
        Transform* t = go->transform();
        o["id"] = w.ids[go];
        o["name"] = go->name();
        o["active"] = go->activeSelf();
        o["layer"] = go->layer();
        if (!go->tag.empty()) o["tag"] = go->tag;
        // The root gets no parent entry even if it has one, since that object has no id here;
        // every other parent was collected before its child.
        if (go != root) o["parent"] = w.ids[t->parent()->gameObject()];
        o["position"] = Vec(t->localPosition());
        o["euler"] = Vec(t->localEulerAngles());
        o["scale"] = Vec(t->localScale());
        Ordered comps = Ordered::array();
        for (auto& c : go->components()) {
            // The transform is already written as position, euler and scale, and components being
            // destroyed are left out.
            if (c.get() == t || c->destroying()) continue;
            Ordered cj;
            cj["$type"] = c->GetType().name;
            cj["enabled"] = c->enabled();
            for (const FieldInfo* f : c->GetType().AllFields()) cj[f->name] = Ordered(f->write(*c, w));
            comps.push_back(std::move(cj));
        }
        o["components"] = std::move(comps);
        objects.push_back(std::move(o));
    }
    std::string out;
    Pretty(Ordered{{"objects", std::move(objects)}}, 0, out);
    return out + "\n";
}

} // namespace pea
