#pragma once
// The level toolkit: levels are written as C++ that places prefabs by name and
// the kit writes the scene file the game loads. Objects are referred to by the
// handles the kit returns, never by hand-numbered ids; ids are given out in the
// order objects are made, so the same source always writes the same file.
//
//   Scene s("PeaMap2");
//   Obj& floor = s.Prefab("Level/Tile4", "Start floor").At({0, 0, 0});
//   BeanRow(s, "Props/PeaSingle", {0, 0.6, 2}, {0, 0.6, 12}, 6, &beans);
//   s.Object("Level").Add("PeaLevel2", {{"FullScoreNum", 30}, {"originalPointT", start.Ref()}});
#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace levelkit {

using Json = nlohmann::ordered_json;

struct V3 {
    double x = 0, y = 0, z = 0;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double k) const { return {x * k, y * k, z * k}; }
    double Length() const;
};
Json ToJson(const V3& v);

class Scene;

/// One object of the scene being written; handles stay valid for the scene's life.
class Obj {
public:
    Obj& At(V3 p);
    Obj& Euler(V3 e);
    /// Turns the object (a camera, a light, a cannon) so its front (+Z) points at `target`; call after At.
    Obj& LookAt(V3 target);
    Obj& Scale(V3 s);
    Obj& Scale(double s) { return Scale({s, s, s}); }
    Obj& Active(bool on);
    Obj& Layer(int layer);
    Obj& Tag(const std::string& tag);
    Obj& Parent(const Obj& parent);
    /// Adds a component (or, on a prefab instance, changes the prefab's component of that type).
    Obj& Add(const std::string& type, Json fields = Json::object());
    /// Changes an object inside the placed prefab, by its id there ("2", or "5/2" into a nested prefab).
    Obj& Override(const std::string& prefabId, Json change);

    int id() const { return m_id; }
    const std::string& name() const { return m_json["name"].get_ref<const std::string&>(); }
    V3 position() const { return m_position; }
    /// A reference to this object (or its component of a field's type) for a field.
    Json Ref() const { return m_id; }
    /// A reference to an object inside this prefab instance, by its id there.
    Json Ref(int prefabId) const { return std::to_string(m_id) + "/" + std::to_string(prefabId); }

private:
    friend class Scene;
    Obj(int id, Json j) : m_id(id), m_json(std::move(j)) {}
    int m_id;
    Json m_json;
    V3 m_position;
};

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

    /// A plain object.
    Obj& Object(const std::string& name);
    /// An instance of a prefab (a path under assets/prefabs, no extension).
    Obj& Prefab(const std::string& prefab, const std::string& name);
    /// The scene file's text: one object a line, its components each on a line of their own.
    std::string Text() const;

private:
    std::string m_name;
    std::deque<Obj> m_objects;
};

/// `count` prefabs evenly from `from` to `to` (both ends included), named "name 1", "name 2"...
std::vector<Obj*> Row(Scene& s, const std::string& prefab, const std::string& name, V3 from, V3 to, int count,
                      const Obj* parent = nullptr);
/// `count` prefabs along a jump's arc from `from` to `to`, peaking `height` above the straight line.
std::vector<Obj*> Arc(Scene& s, const std::string& prefab, const std::string& name, V3 from, V3 to,
                      double height, int count, const Obj* parent = nullptr);
/// `count` prefabs on a ring of `radius` around `centre`, the first at angle `startDeg` (0 = +Z, clockwise
/// from above).
std::vector<Obj*> Ring(Scene& s, const std::string& prefab, const std::string& name, V3 centre, double radius,
                       int count, double startDeg = 0, const Obj* parent = nullptr);
/// One prefab at each point, named "name 1", "name 2"...
std::vector<Obj*> Path(Scene& s, const std::string& prefab, const std::string& name,
                       const std::vector<V3>& points, const Obj* parent = nullptr);
/// References to a list of objects, for list fields.
Json Refs(const std::vector<Obj*>& objs);

/// A solid platform tile of the model sheet: "4x4", "2x8", ... or "Round_4", "Round_8". Its top is at the
/// placed height; `look` repaints the top (a material path), empty keeps the model's.
Obj& Tile(Scene& s, const std::string& size, const std::string& name, V3 at, const std::string& look = "",
          const Obj* parent = nullptr);
/// One tile at each point, named "name 1", "name 2"...: a path of stepping stones.
std::vector<Obj*> Tiles(Scene& s, const std::string& size, const std::string& name,
                        const std::vector<V3>& points, const std::string& look = "");
/// A `Traps/MovingPlatform` resting at `at` that travels by `travel` and back, taking `seconds` each way.
Obj& MovingPlatform(Scene& s, const std::string& name, V3 at, V3 travel, double seconds = 3, double wait = 1);
/// A model drawn for show (dressing): no collider.
/// Gives a dressing object drawing `model` (under Models/) the colliders of what looks solid
/// in it: a flag's pole, an arch's posts; nothing for other models.
Obj& Solid(Scene& s, Obj& o, const std::string& model);
Obj& Dressing(Scene& s, const std::string& model, const std::string& name, V3 at, double yaw = 0,
              double scale = 1, const Obj* parent = nullptr);

/// Every level the kit builds, by scene name.
struct LevelSource {
    std::string name;
    std::function<void(Scene&)> build;
};
std::vector<LevelSource>& Levels();
struct RegisterLevel {
    RegisterLevel(const char* name, void (*build)(Scene&)) { Levels().push_back({name, build}); }
};

} // namespace levelkit

/// In a level's source file: LEVEL(PeaMap2) { s.Prefab(...); ... }
#define LEVEL(Name)                                                                                          \
    static void BuildLevel_##Name(::levelkit::Scene& s);                                                     \
    static ::levelkit::RegisterLevel registerLevel_##Name(#Name, &BuildLevel_##Name);                        \
    static void BuildLevel_##Name([[maybe_unused]] ::levelkit::Scene& s)
