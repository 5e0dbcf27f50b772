#include "LevelKit.h"

#include <cmath>
#include <cstdio>

namespace levelkit {

namespace {

// Millimetres are plenty for a level, and short numbers keep the files readable.
std::string Number(double d) {
    double r = std::round(d * 10000) / 10000;
    // Also catches negative zero: -0.00001 rounds to -0, which would otherwise print as "-0".
    if (r == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", r);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Recursive one-line printer. Floats go through Number, so 3.0 comes out as 3; integers, strings
// and the rest use the library's dump. A size above 1 means something already follows the opening
// bracket, so a comma is due.
std::string Compact(const Json& j) {
    if (j.is_object()) {
        std::string s = "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            s += (s.size() > 1 ? ", " : "") + Json(it.key()).dump() + ": " + Compact(it.value());
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        for (auto& e : j) s += (s.size() > 1 ? ", " : "") + Compact(e);
        return s + "]";
    }
    if (j.is_number_float()) return Number(j.get<double>());
    return j.dump();
}

} // namespace

Json ToJson(const V3& v) { return Json::array({v.x, v.y, v.z}); }

double V3::Length() const { return std::sqrt(x * x + y * y + z * z); }

// Keeps the position twice: in the JSON for the file, and in m_position for LookAt and position()
// to read back.
Obj& Obj::At(V3 p) {
    m_position = p;
    m_json["position"] = ToJson(p);
    return *this;
}
Obj& Obj::Euler(V3 e) {
    m_json["euler"] = ToJson(e);
    return *this;
}
Obj& Obj::LookAt(V3 target) {
    // Yaw about Y, then pitch about X (positive pitches the front down), as the engine applies Euler angles.
    V3 d = target - m_position;
    // The horizontal distance, so pitch is measured against the ground plane. From {0, 30, -32} to
    // {0, 0, 2} the difference is {0, -30, 34}: yaw 0, pitch about 41.4 degrees down.
    double flat = std::sqrt(d.x * d.x + d.z * d.z);
    double yaw = std::atan2(d.x, d.z) * 180 / M_PI, pitch = -std::atan2(d.y, flat) * 180 / M_PI;
    return Euler({pitch, yaw, 0});
}
Obj& Obj::Scale(V3 s) {
    m_json["scale"] = ToJson(s);
    return *this;
}
Obj& Obj::Active(bool on) {
    m_json["active"] = on;
    return *this;
}
Obj& Obj::Layer(int layer) {
    m_json["layer"] = layer;
    return *this;
}
Obj& Obj::Tag(const std::string& tag) {
    m_json["tag"] = tag;
    return *this;
}
Obj& Obj::Parent(const Obj& parent) {
    m_json["parent"] = parent.id();
    return *this;
}
// Appends without merging, so two calls with the same type write two entries. "$type" goes in
// first to lead the printed component; null fields, as from a bare {}, add nothing to it.
Obj& Obj::Add(const std::string& type, Json fields) {
    Json c = Json::object();
    c["$type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    m_json["components"].push_back(std::move(c));
    return *this;
}
// Merges key by key into what earlier calls stored for the same id. A repeated key is replaced
// whole, including an array such as "components".
Obj& Obj::Override(const std::string& prefabId, Json change) {
    Json& o = m_json["overrides"][prefabId];
    for (auto it = change.begin(); it != change.end(); ++it) o[it.key()] = it.value();
    return *this;
}

Obj& Scene::Object(const std::string& name) {
    // Ids start at 1 and follow the list's size, so inserting an object earlier in a level shifts
    // the ids of those after it.
    int id = static_cast<int>(m_objects.size()) + 1;
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    // A deque never moves its elements when it grows at the end, which keeps returned references
    // valid. The Obj is built here because its constructor is private to Scene.
    return m_objects.emplace_back(Obj(id, std::move(j)));
}

Obj& Scene::Prefab(const std::string& prefab, const std::string& name) {
    Obj& o = Object(name);
    o.m_json["prefab"] = prefab;
    return o;
}

std::string Scene::Text() const {
    std::string out = "{\"objects\": [\n";
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const Json& j = m_objects[i].m_json;
        std::string line = "  {";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Components are held back and printed last, whenever they were added. The comma
            // before them needs no check, as "id" is already on the line.
            if (it.key() == "components") continue;
            line += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Compact(it.value());
            first = false;
        }
        if (auto c = j.find("components"); c != j.end() && !c->empty()) {
            line += ", \"components\": [";
            for (size_t k = 0; k < c->size(); ++k)
                line += "\n    " + Compact((*c)[k]) + (k + 1 < c->size() ? "," : "");
            line += "]";
        }
        out += line + "}" + (i + 1 < m_objects.size() ? ",\n" : "\n");
    }
    return out + "]}\n";
}

static std::string Numbered(const std::string& name, size_t i, size_t count) {
    return count == 1 ? name : name + " " + std::to_string(i + 1);
}

std::vector<Obj*> Row(Scene& s, const std::string& prefab, const std::string& name, V3 from, V3 to, int count,
                      const Obj* parent) {
    std::vector<V3> points;
    for (int i = 0; i < count; ++i)
        points.push_back(count == 1 ? from : from + (to - from) * (double(i) / (count - 1)));
    return Path(s, prefab, name, points, parent);
}

std::vector<Obj*> Arc(Scene& s, const std::string& prefab, const std::string& name, V3 from, V3 to,
                      double height, int count, const Obj* parent) {
    std::vector<V3> points;
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0.5 : double(i) / (count - 1);
        V3 p = from + (to - from) * t;
        // A parabola that is 0 at both ends and exactly the height at t = 0.5, where a lone prefab
        // goes. With height 1.4 and five prefabs the lifts are 0, 1.05, 1.4, 1.05, 0.
        p.y += 4 * height * t * (1 - t);
        points.push_back(p);
    }
    return Path(s, prefab, name, points, parent);
}

std::vector<Obj*> Ring(Scene& s, const std::string& prefab, const std::string& name, V3 centre, double radius,
                       int count, double startDeg, const Obj* parent) {
    std::vector<V3> points;
    for (int i = 0; i < count; ++i) {
        // Divides by count, not count - 1, because the circle closes and the last prefab would
        // land on the first. Five from 36 degrees stand at 36, 108, 180, 252 and 324.
        double a = (startDeg + 360.0 * i / count) * M_PI / 180;
        points.push_back(centre + V3{std::sin(a) * radius, 0, std::cos(a) * radius});
    }
    return Path(s, prefab, name, points, parent);
}

std::vector<Obj*> Path(Scene& s, const std::string& prefab, const std::string& name,
                       const std::vector<V3>& points, const Obj* parent) {
    std::vector<Obj*> out;
    for (size_t i = 0; i < points.size(); ++i) {
        Obj& o = s.Prefab(prefab, Numbered(name, i, points.size())).At(points[i]);
        if (parent) o.Parent(*parent);
        out.push_back(&o);
    }
    return out;
}

Json Refs(const std::vector<Obj*>& objs) {
    Json a = Json::array();
    for (Obj* o : objs) a.push_back(o->Ref());
    return a;
}

namespace {
// The walkable top of a round tile as a 24-sided slab, the model's own size.
Json RoundCollider(double radius) {
    const int sides = 24;
    Json vertices = Json::array(), triangles = Json::array();
    for (int i = 0; i < sides; ++i) {
        // Each step adds a top vertex and the one 0.6 below it, so side i owns indices 2i and 2i +
        // 1.
        double a = 2 * M_PI * i / sides;
        vertices.push_back(ToJson({std::sin(a) * radius, 0, std::cos(a) * radius}));
        vertices.push_back(ToJson({std::sin(a) * radius, -0.6, std::cos(a) * radius}));
    }
    for (int i = 0; i < sides; ++i) {
        int top = 2 * i, bottom = top + 1, nextTop = 2 * ((i + 1) % sides), nextBottom = nextTop + 1;
        // The fan starts from vertex 0, so the first and last sides are skipped: their triangles
        // would use that vertex twice. That leaves 22 triangles for the top.
        if (i > 0 && i < sides - 1)
            triangles.insert(triangles.end(), {0, nextTop, top}); // the top face, a fan
        triangles.insert(triangles.end(), {top, nextTop, bottom, bottom, nextTop, nextBottom});
    }
    return Json{{"vertices", vertices}, {"triangles", triangles}};
}
} // namespace

Obj& Tile(Scene& s, const std::string& size, const std::string& name, V3 at, const std::string& look,
          const Obj* parent) {
    Obj& o = s.Object(name).At(at);
    if (parent) o.Parent(*parent);
    Json renderer = {{"model", "Models/Platforms/Tile_" + size}};
    if (!look.empty()) renderer["materials"] = Json::array({look, "Materials/TileSide"});
    o.Add("MeshRenderer", renderer);
    // The text after "Round_" is a diameter, so "Round_4" gets radius 2; otherwise "2x8" is split
    // at the x into width 2 and depth 8. std::stod throws if there is no number to read.
    if (size.rfind("Round_", 0) == 0) {
        o.Add("MeshCollider", RoundCollider(std::stod(size.substr(6)) / 2));
    } else {
        double w = std::stod(size.substr(0, size.find('x'))), d = std::stod(size.substr(size.find('x') + 1));
        o.Add("BoxCollider", {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({w, 0.6, d})}});
    }
    return o;
}

std::vector<Obj*> Tiles(Scene& s, const std::string& size, const std::string& name,
                        const std::vector<V3>& points, const std::string& look) {
    std::vector<Obj*> out;
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(&Tile(s, size, Numbered(name, i, points.size()), points[i], look));
    return out;
}

Obj& MovingPlatform(Scene& s, const std::string& name, V3 at, V3 travel, double seconds, double wait) {
    Obj& o = s.Prefab("Traps/MovingPlatform", name).At(at);
    // The stops are positions, not offsets: at z 23 with a travel of 8 the list holds 23 and 31.
    o.Add("AutoMoveFloor", {{"targetPosList", Json::array({ToJson(at), ToJson(at + travel)})},
                            {"moveTime", seconds},
                            {"targetWaitTime", wait}});
    return o;
}

Obj& Dressing(Scene& s, const std::string& model, const std::string& name, V3 at, double yaw, double scale,
              const Obj* parent) {
    Obj& o = s.Object(name).At(at).Euler({0, yaw, 0}).Scale(scale);
    if (parent) o.Parent(*parent);
    o.Add("MeshRenderer", {{"model", "Models/" + model}});
    return Solid(s, o, model);
}

Obj& Solid(Scene& s, Obj& o, const std::string& model) {
    // Dressing that looks like something to bump into is solid: a flag's pole, an arch's posts.
    if (model.rfind("Props/Flag", 0) == 0)
        o.Add("BoxCollider", {{"center", ToJson({0, 1.3, 0})}, {"size", ToJson({0.25, 2.6, 0.25})}});
    if (model == "Props/FinishArch")
        for (int side : {-1, 1})
            s.Object("Post")
                .Parent(o)
                .At({side * 3.45, 0, 0})
                .Add("BoxCollider", {{"center", ToJson({0, 1.5, 0})}, {"size", ToJson({0.64, 3, 0.64})}});
    return o;
}

std::vector<LevelSource>& Levels() {
    // Created on first use, because RegisterLevel objects in other source files call this during
    // static initialisation, in no fixed order between files.
    static std::vector<LevelSource> levels;
    return levels;
}

} // namespace levelkit
