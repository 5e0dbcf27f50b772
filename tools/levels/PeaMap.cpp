// PeaMap: the hub. A central plaza with a door to each challenge map, five
// challenge maps 300 m apart (only the current one is active) and the reward
// map that opens on clear. The route a good player takes: the bridge map
// (open from the start) ends at the laser map's cube; the laser map's shaft
// ends at the impact map's cube; the stone map's cube sits on the plaza's
// stepping stones, and the stone map's treasure room holds the cube of the
// hidden map, whose door then appears on the plaza.
//
// Player metrics (game/player/PlayerMetrics.md): 6 m/s, a running jump clears
// 5.06 m and rises 1.6 m; gaps here are <= 1.5 m (the bridge map's tiles), steps
// <= 1 m, and the laser map's sky islands lie farther off than any jump reaches.
#include "LevelKit.h"

#include <initializer_list>
#include <string>

using namespace levelkit;

namespace {

constexpr int kTrigger = 10;

struct Hub {
    Scene& s;
    int beanPoints = 0; // every bean of the challenge maps and the plaza
    int mainAndBridge = 0;

    /// A floor slab, top at `y`, centred on (x, z), `w` x `d` metres.
    Obj& Floor(Obj& map, const std::string& name, double x, double z, double w, double d, double y = 0,
               const char* top = nullptr) {
        // Square tiles scaled alike on both axes keep their texture square.
        Obj& f = s.Object(name).Parent(map).At({x, y, z}).Scale({w / 4, 1, d / 4});
        f.Add("BoxCollider", {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({4, 0.6, 4})}});
        Json mr = {{"model", "Models/Platforms/Tile_4x4"}};
        if (top) mr["materials"] = Json::array({top, "Materials/TileSide"});
        f.Add("MeshRenderer", mr);
        return f;
    }
    Obj& Block(Obj& map, const std::string& name, V3 at, double size, double height) {
        return s.Object(name)
            .Parent(map)
            .At(at)
            .Scale({size / 2, height / 0.6, size / 2})
            .Add("BoxCollider", {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({2, 0.6, 2})}})
            .Add("MeshRenderer", {{"model", "Models/Platforms/Tile_2x2"}});
    }
    /// Fences along both sides, with a rail behind each side that makes them solid.
    void Fences(Obj& map, double x0, double x1, double z0, double z1, double y = 0) {
        for (double z = z0 + 1; z < z1; z += 2)
            for (double x : {x0, x1})
                s.Object("Fence")
                    .Parent(map)
                    .At({x, y, z})
                    .Euler({0, 90, 0})
                    .Add("MeshRenderer", {{"model", "Models/Dressing/Fence"}});
        for (double x : {x0, x1})
            s.Object("Rail")
                .Parent(map)
                .At({x, y, (z0 + z1) / 2})
                .Add("BoxCollider", {{"center", ToJson({0, 0.5, 0})}, {"size", ToJson({0.3, 1, z1 - z0})}});
    }
    Obj& Bean(Obj& map, const char* prefab, V3 at, int value = 1) {
        Obj& b = s.Prefab(prefab, "Bean").Parent(map).At(at);
        if (std::string(prefab) == "Props/SinglePea" || std::string(prefab) == "Props/DoublePea")
            b.Add("Pea", {{"scoreNum", value}});
        beanPoints += value;
        return b;
    }
    void BeanRow(Obj& map, V3 from, V3 to, int count, int value = 1) {
        for (Obj* o : Row(s, "Props/SinglePea", "Bean", from, to, count, &map))
            o->Add("Pea", {{"scoreNum", value}});
        beanPoints += count * value;
    }
    void BeanArc(Obj& map, V3 from, V3 to, double h, int count, int value = 1) {
        for (Obj* o : Arc(s, "Props/SinglePea", "Bean", from, to, h, count, &map))
            o->Add("Pea", {{"scoreNum", value}});
        beanPoints += count * value;
    }
    Obj& Door(Obj& map, const std::string& name, const char* target, V3 at, double yaw = 0) {
        return s.Prefab("Levels/TPDoor", name)
            .Parent(map)
            .At(at)
            .Euler({0, yaw, 0})
            .Add("TPDoor", {{"targetMap", target}});
    }
    Obj& Map(const char* type, V3 at, V3 arrival) {
        return s.Prefab("Levels/MapRoot", type)
            .At(at)
            .Add("Map", {{"thisType", type}})
            .Override("2", {{"position", ToJson(arrival)}});
    }
    void Dress(Obj& map, double x0, double x1, double z0, double z1, int seed, double y = 0) {
        const char* trees[] = {"Models/Dressing/Tree_Round", "Models/Dressing/Tree_Pine",
                               "Models/Dressing/Tree_Round_Pink", "Models/Dressing/Bush_Flowers",
                               "Models/Dressing/Rock_Large"};
        int i = seed;
        for (double z = z0; z < z1; z += 9, ++i)
            for (double x : {x0 - 3.5, x1 + 3.5}) {
                // Each tree or rock stands on an island of its own beside the course, not in the air.
                V3 at{x + (i % 2) * (x > 0 ? 1 : -1), y, z + (i % 3)};
                Tile(s, "Round_4", "Island", at, "Materials/Grass", &map);
                s.Object("Dressing")
                    .Parent(map)
                    .At({at.x, y - 0.15, at.z})
                    .Scale(1.2 + 0.15 * (i % 3))
                    .Add("MeshRenderer", {{"model", trees[(i + (x > 0)) % 5]}});
                s.Object("Cloud")
                    .Parent(map)
                    .At({x * 2.4, y + 7 + (i % 3) * 2, z + 4})
                    .Scale(2.5)
                    .Add("MeshRenderer", {{"model", "Models/Dressing/Cloud"}, {"castShadows", false}});
            }
    }
    /// Set pieces of dressing, each a model drawn for show (no collider) at a place local to the map.
    struct Piece {
        const char* model; // under Models/
        V3 at;
        double yaw = 0, scale = 1;
    };
    void Deco(Obj& map, std::initializer_list<Piece> pieces) {
        for (const Piece& p : pieces) Dressing(s, p.model, "Dressing", p.at, p.yaw, p.scale, &map);
    }
    struct Puff {
        V3 at;
        double yaw = 0, scale = 1;
    };
    /// Clouds, which cast no shadow on the course below them.
    void Clouds(Obj& map, std::initializer_list<Puff> clouds) {
        for (const Puff& c : clouds)
            s.Object("Cloud")
                .Parent(map)
                .At(c.at)
                .Euler({0, c.yaw, 0})
                .Scale(c.scale)
                .Add("MeshRenderer", {{"model", "Models/Dressing/Cloud"}, {"castShadows", false}});
    }
    /// Two views of a map for screenshots (pea-party --view NAME): "<map> overview" from high
    /// above its start, looking over the whole course, and "<map> player" where the follow
    /// camera sits behind a bean standing at the arrival, looking the way the course runs.
    void Views(Obj& map, const std::string& name, V3 arrival, V3 overviewEye, V3 overviewTarget) {
        s.Object(name + " overview")
            .Parent(map)
            .At(overviewEye)
            .LookAt(overviewTarget)
            .Add("Viewpoint", {{"viewName", name + " overview"}});
        s.Object(name + " player")
            .Parent(map)
            .At(arrival + V3{0, 2.6, -5.5})
            .LookAt(arrival + V3{0, 0.6, 6})
            .Add("Viewpoint", {{"viewName", name + " player"}});
    }
    Obj& Sky(Obj& map, Json colours) {
        Json rs = {{"fogStart", 50}, {"fogEnd", 170}, {"shadowDistance", 45}};
        for (auto it = colours.begin(); it != colours.end(); ++it) rs[it.key()] = it.value();
        return s.Object("Sky").Parent(map).Add("RenderSettings", rs);
    }
};

} // namespace

LEVEL(PeaMap) {
    Hub h{s};
    s.Object("Sun")
        .Euler({50, -35, 0})
        .Add("Light",
             {{"color", "#FFF2DC"}, {"intensity", 1.1}, {"shadows", "Soft"}, {"shadowStrength", 0.75}});
    s.Prefab("Traps/ObjectPool", "ObjectPool").At({0, -60, 0});
    Obj& start = s.Object("Start point").At({0, 0.05, -6});
    s.Prefab("Player", "Player").At({0, 0.05, -6});

    // ---- Main map: the plaza ------------------------------------------------------------
    Obj& main = h.Map("MainMap", {0, 0, 0}, {0, 0.5, 4});
    h.Sky(main, {{"skyTopColor", ToJson({0.5, 0.72, 0.96})}, {"skyHorizonColor", ToJson({0.95, 0.9, 0.96})}});
    h.Floor(main, "Plaza", 0, 0, 32, 32, 0, "Materials/Grass");
    h.Fences(main, -16, 16, -16, 16);
    h.Door(main, "To BridgeMap", "BridgeMap", {-9, 0, 14});
    h.Door(main, "To StoneMap", "StoneMap", {-3, 0, 14});
    h.Door(main, "To LaserMap", "LaserMap", {3, 0, 14});
    h.Door(main, "To ImpactMap", "ImpactMap", {9, 0, 14});
    Obj& hiddenDoor = h.Door(main, "To DodgeMap", "DodgeMap", {-14, 0, 0}, 90);
    Obj& rewardDoor = h.Door(main, "To RewardMap", "RewardMap", {14, 0, 0}, -90);
    // Stepping stones up to the stone map's cube, a jump bed beside them.
    h.Block(main, "Step 1", {9, 0.9, -8}, 2.4, 0.9);
    h.Block(main, "Step 2", {11.5, 1.8, -10}, 2.4, 1.8);
    h.Block(main, "Step 3", {13, 2.7, -12.5}, 2.4, 2.7);
    s.Prefab("Props/MagicCube", "Cube StoneMap")
        .Parent(main)
        .At({13, 2.7, -12.5})
        .Add("MagicCube", {{"targetMap", "StoneMap"}});
    s.Prefab("Traps/JumpBed", "Jump bed").Parent(main).At({6, 0, -12});
    // Beans to start with: a ring round the start, a line to the doors.
    for (Obj* o : Ring(s, "Props/SinglePea", "Bean", {0, 0, -6}, 4, 8, 0, &main))
        o->Add("Pea", {{"scoreNum", 1}});
    h.beanPoints += 8;
    h.BeanRow(main, {-9, 0, 2}, {-9, 0, 11}, 4);
    h.BeanArc(main, {9, 0.9, -8}, {13, 2.7, -12.5}, 1.2, 3);
    s.Prefab("Traps/VanishingTile", "Vanishing").Parent(main).At({-9, -0.3, -10});
    h.Bean(main, "Props/DoublePea", {-9, 0, -10}, 2);
    s.Prefab("Props/Balloon", "Balloon").Parent(main).At({-12, 0, -12});
    s.Prefab("Levels/RevivePoint", "Plaza checkpoint").Parent(main).At({0, 0, 0});
    h.Dress(main, -16, 16, -16, 16, 0);
    // The plaza's own garden, along its fences and between the doors, clear of the straight runs
    // from the start to each door and of the stepping stones.
    h.Deco(main, {{"Dressing/Bush_Flowers", {-6, 0, 15.2}},
                  {"Dressing/Bush", {0, 0, 15.2}, 30},
                  {"Dressing/Bush_Flowers", {6, 0, 15.2}, 70},
                  {"Dressing/Tree_Round_Pink", {-13.8, 0, 13.8}, 20, 1.3},
                  {"Dressing/Tree_Round", {13.8, 0, 13.8}, -30, 1.3},
                  {"Props/Flag_Yellow", {-12.2, 0, 11.5}},
                  {"Props/Flag_Blue", {12.2, 0, 11.5}},
                  {"Dressing/Bush_Flowers", {-14.6, 0, 7}, 40},
                  {"Dressing/Rock_Small", {-14.8, 0, 4.6}, 15},
                  {"Dressing/Tree_Pine", {-14.4, 0, -5}, 0, 1.2},
                  {"Dressing/Bush", {-14.6, 0, -8}, 80, 0.9},
                  {"Dressing/Bush_Flowers", {14.6, 0, 7}, -20},
                  {"Dressing/Tree_Round_Pink", {14.4, 0, -5}, 60, 1.1},
                  {"Dressing/Rock_Small", {14.8, 0, 4.4}, 70},
                  {"Dressing/Rock_Large", {-14.3, 0, -14.3}, 30, 0.8},
                  // Off every run: outside the bean line on the left, past the outer door's run on the
                  // right, and right of the start, beyond the run to the reward door.
                  {"Dressing/Tree_Round_Pink", {-12.4, 0, 8.5}, 50, 1.1},
                  {"Dressing/Tree_Round", {12.2, 0, 8}, 10, 1.1},
                  {"Dressing/Bush_Flowers", {10.6, 0, 10.6}, 0, 0.7},
                  {"Dressing/Bush_Flowers", {8.6, 0, 2.2}, 60, 0.8},
                  {"Dressing/Rock_Small", {9.8, 0, 3.1}, 20}});
    h.Views(main, "MainMap", {0, 0, -6}, {0, 30, -32}, {0, 0, 2});
    h.mainAndBridge = h.beanPoints;

    // ---- BridgeMap: planks, a moving platform, vanishing tiles, belts over the drop ------
    Obj& bridge = h.Map("BridgeMap", {300, 0, 0}, {0, 0.5, 3});
    h.Sky(bridge,
          {{"skyTopColor", ToJson({0.45, 0.75, 0.95})}, {"skyHorizonColor", ToJson({0.85, 0.95, 0.98})}});
    h.Floor(bridge, "Start pad", 0, 4, 8, 8, 0, "Materials/Grass");
    h.Floor(bridge, "Plank", 0, 14, 1.4, 12, 0, "Materials/FloorTiles");
    h.BeanRow(bridge, {0, 0, 9}, {0, 0, 19}, 5);
    s.Prefab("Traps/MovingPlatform", "Ferry")
        .Parent(bridge)
        .At({0, 0, 23})
        .Add("AutoMoveFloor", {{"targetPosList", Json::array({ToJson({0, 0, 23}), ToJson({0, 0, 31})})},
                               {"moveTime", 2.5},
                               {"targetWaitTime", 0.6}});
    h.Floor(bridge, "Landing", 0, 37, 8, 6);
    s.Prefab("Levels/RevivePoint", "Checkpoint").Parent(bridge).At({0, 0, 36});
    for (int i = 0; i < 4; ++i)
        s.Prefab("Traps/VanishingTile", "Vanishing")
            .Parent(bridge)
            .At({(i % 2) * 1.5 - 0.75, 0.6, 42.5 + 3 * i});
    h.BeanArc(bridge, {0, 0, 40}, {0, 0, 52}, 1.4, 5);
    h.Floor(bridge, "Middle pad", 0, 56, 6, 6);
    s.Prefab("Traps/ConveyorBelt", "Belt 1").Parent(bridge).At({0, 0, 62.2});
    s.Prefab("Traps/ConveyorBelt", "Belt 2").Parent(bridge).At({0, 0, 68.6});
    h.BeanRow(bridge, {0, 0, 60}, {0, 0, 71}, 6);
    h.Floor(bridge, "Goal", 0, 78, 10, 10, 0, "Materials/Grass");
    s.Prefab("Props/MagicCube", "Cube LaserMap")
        .Parent(bridge)
        .At({0, 0, 80})
        .Add("MagicCube", {{"targetMap", "LaserMap"}});
    h.Bean(bridge, "Props/DoublePea", {-3, 0, 78}, 3);
    h.Bean(bridge, "Props/DoublePea", {3, 0, 78}, 3);
    h.Door(bridge, "Back to MainMap", "MainMap", {0, 0, 82.5});
    h.Dress(bridge, -8, 8, 0, 84, 1, -6);
    // A garden start pad with flags at the plank's head, and trees flanking the door at the goal.
    h.Deco(bridge, {{"Dressing/Bush_Flowers", {-3, 0, 6.9}, 20},
                    {"Dressing/Bush", {3, 0, 6.9}, -40},
                    {"Props/Flag_Yellow", {-1.7, 0, 7.5}},
                    {"Props/Flag_Blue", {1.7, 0, 7.5}},
                    {"Dressing/Rock_Small", {-3.4, 0, 4.4}, 40},
                    {"Dressing/Bush_Flowers", {3.4, 0, 3.6}, -70, 0.8},
                    {"Dressing/Bush_Flowers", {-3.2, 0, 39.2}, 10, 0.8},
                    {"Dressing/Rock_Small", {3.3, 0, 39.3}, 50},
                    {"Dressing/Tree_Round_Pink", {-4, 0, 81.8}, 0, 1.1},
                    {"Dressing/Tree_Round", {4, 0, 81.8}, 40, 1.1},
                    {"Dressing/Bush_Flowers", {-4.1, 0, 74.6}, 30, 0.8}});
    h.Clouds(bridge, {{{-11, 4, 18}, 0, 2.2}, {{12, 5, 30}, 20, 2.6}, {{-13, 6, 58}, 0, 2.4}});
    h.Views(bridge, "BridgeMap", {0, 0, 3}, {-32, 34, 12}, {0, 0, 46});
    h.mainAndBridge = h.beanPoints;

    // ---- StoneMap: break the walls, find the treasure -------------------------------------
    Obj& stone = h.Map("StoneMap", {0, 0, 300}, {0, 0.5, 3});
    h.Sky(stone,
          {{"skyTopColor", ToJson({0.62, 0.64, 0.9})}, {"skyHorizonColor", ToJson({0.98, 0.88, 0.8})}});
    h.Floor(stone, "Quarry", 0, 24, 20, 48, 0, "Materials/Sand");
    h.Fences(stone, -10, 10, 0, 48);
    h.BeanRow(stone, {0, 0, 6}, {0, 0, 10}, 3); // toward the first wall: touch it
    for (double z : {12.0, 26.0})
        for (double x : {-8.0, -4.0, 0.0, 4.0, 8.0})
            s.Prefab("Props/StoneWall", "Wall").Parent(stone).At({x, 0, z});
    for (double x : {-8.0, 0.0, 8.0}) {
        h.BeanRow(stone, {x - 1, 0, 16}, {x + 1, 0, 20}, 3);
        s.Prefab("Props/SplitPea", "Split bean").Parent(stone).At({x, 0, 22});
        h.beanPoints += 4; // its four released beans
    }
    s.Prefab("Props/RandomPea", "Random").Parent(stone).At({-4, 0, 20});
    s.Prefab("Props/RandomPea", "Random").Parent(stone).At({4, 0, 20});
    // The treasure room behind the second wall.
    h.Block(stone, "Plinth", {0, 0.8, 38}, 3, 0.8);
    s.Prefab("Props/MagicCube", "Cube DodgeMap")
        .Parent(stone)
        .At({0, 0.8, 38})
        .Add("MagicCube", {{"targetMap", "DodgeMap"}});
    s.Prefab("Props/InfinityJumpPea", "Wings").Parent(stone).At({-6, 0, 36});
    s.Prefab("Props/RevivePea", "Revive bean")
        .Parent(stone)
        .At({6, 0, 36})
        .Add("RevivePea", {{"scoreNum", 2}});
    h.beanPoints += 2;
    for (double x : {-8.0, -4.0, 4.0, 8.0}) h.Bean(stone, "Props/DoublePea", {x, 0, 41}, 2);
    h.Door(stone, "Back to MainMap", "MainMap", {0, 0, 46});
    h.Dress(stone, -10, 10, 0, 48, 2);
    h.Views(stone, "StoneMap", {0, 0, 3}, {-26, 30, -4}, {0, 0, 24});

    // ---- LaserMap: the water cube. Drop down a shaft between red lasers into the pool -----
    Obj& laser = h.Map("LaserMap", {-300, 0, 0}, {0, 24.5, 2});
    h.Sky(laser, {{"skyTopColor", ToJson({0.35, 0.6, 0.9})},
                  {"skyHorizonColor", ToJson({0.75, 0.92, 0.98})},
                  {"fogEnd", 140}});
    h.Floor(laser, "Top", 0, 5, 10, 10, 24, "Materials/Grass");
    // The top stands on a tower, not in the air.
    s.Object("Tower")
        .Parent(laser)
        .At({0, 11.7, 4.8})
        .Scale({9, 23.4, 9})
        .Add("BoxCollider", {})
        .Add("MeshRenderer", {{"mesh", "Cube"}, {"materials", Json::array({"Materials/TileSide"})}});
    s.Prefab("Levels/RevivePoint", "Top checkpoint").Parent(laser).At({0, 24, 3});
    h.BeanRow(laser, {-3, 24, 8}, {3, 24, 8}, 4);
    // Glass walls round the shaft (x -5..5, z 10..20), open at the bottom toward the exit.
    auto glass = [&](const char* name, V3 at, V3 size) {
        s.Object(name)
            .Parent(laser)
            .At(at)
            .Scale(size)
            .Add("BoxCollider", {})
            .Add("MeshRenderer", {{"mesh", "Cube"},
                                  {"materials", Json::array({"Materials/Traps/Bubble"})},
                                  {"castShadows", false}});
    };
    glass("Glass west", {-5.2, 12, 15}, {0.3, 24, 10});
    glass("Glass east", {5.2, 12, 15}, {0.3, 24, 10});
    glass("Glass north", {0, 13.5, 20.2}, {10.7, 21, 0.3});
    glass("Glass south", {0, 12, 9.8}, {10.7, 23.4, 0.3});
    // Lasers across the shaft; beans fall along the lines between them.
    struct Beam {
        double y, z, x0, x1;
    };
    // The beans' column (x 3, z 15) is clear from top to pool; every other way down crosses
    // a beam. Falling at up to 20 m/s leaves no time to dodge sideways low in the shaft, so
    // the line is chosen at the top, where the bean still falls slowly.
    const Beam beams[] = {
        {19, 15, -5, 1}, {14, 12.5, -1, 5}, {14, 17.5, -5, 1}, {9, 15, -5, 1}, {5, 13, -1, 5}};
    for (const Beam& b : beams) {
        double cx = (b.x0 + b.x1) / 2, len = b.x1 - b.x0;
        s.Object("Laser")
            .Parent(laser)
            .At({cx, b.y, b.z})
            .Layer(kTrigger)
            .Add("BoxCollider", {{"isTrigger", true}, {"size", ToJson({len, 0.9, 0.9})}})
            .Add("LaserTrap", {})
            .Add("LineRenderer",
                 {{"positions", Json::array({ToJson({-len / 2, 0, 0}), ToJson({len / 2, 0, 0})})},
                  {"useWorldSpace", false},
                  {"startWidth", 0.7},
                  {"endWidth", 0.7},
                  {"texture", "Textures/LaserBeam"}});
    }
    h.BeanRow(laser, {3, 21, 15}, {3, 16, 15}, 3);
    h.BeanRow(laser, {3, 11, 15}, {3, 6, 15}, 3);
    h.BeanRow(laser, {3, 3.5, 15}, {3, 1, 15}, 2);
    h.Floor(laser, "Pool", 0, 15, 10, 10, 0, "Materials/Water");
    h.Floor(laser, "Exit", 0, 26, 10, 12);
    s.Prefab("Props/MagicCube", "Cube ImpactMap")
        .Parent(laser)
        .At({0, 0, 28})
        .Add("MagicCube", {{"targetMap", "ImpactMap"}});
    h.Bean(laser, "Props/DoublePea", {-3, 0, 24}, 3);
    h.Bean(laser, "Props/DoublePea", {3, 0, 24}, 3);
    h.Door(laser, "Back to MainMap", "MainMap", {0, 0, 31});
    h.Dress(laser, -5, 5, 0, 32, 5);
    // The top is the map's first view: a garden roof with fences along its sides, and little
    // islands floating level with it beside the shaft, farther off than a running jump reaches.
    h.Fences(laser, -4.9, 4.9, 2, 8, 24);
    h.Deco(laser, {{"Dressing/Bush_Flowers", {-4.1, 24, 1.6}, 20, 0.6},
                   {"Dressing/Bush", {4.1, 24, 1.6}, -30, 0.6},
                   {"Dressing/Rock_Small", {-4.1, 24, 6.6}, 40},
                   {"Dressing/Bush_Flowers", {4.1, 24, 6.8}, -60, 0.7}});
    for (double side : {-1.0, 1.0}) {
        V3 isle{side * 15.5, 24, 19 + side * 3};
        s.Object("Sky island")
            .Parent(laser)
            .At(isle)
            .Add("MeshRenderer", {{"model", "Models/Platforms/Tile_Round_4"},
                                  {"materials", Json::array({"Materials/Grass", "Materials/TileSide"})}});
        h.Deco(laser, {{side < 0 ? "Dressing/Tree_Round_Pink" : "Dressing/Tree_Round", isle, side * 30, 1.2},
                       {"Dressing/Bush_Flowers", isle + V3{side * -1.2, 0, -1.1}, 0, 0.6}});
    }
    h.Clouds(
        laser,
        {{{-24, 30, 30}, 0, 2.4}, {{17, 29, 4}, 30, 2.2}, {{-7, 34, 44}, 0, 3}, {{12, 31, 40}, 10, 2.6}});
    h.Views(laser, "LaserMap", {0, 24, 2}, {-26, 40, -6}, {0, 10, 16});

    // ---- DodgeMap: the hidden map. Rockets and cannons over sand, jump beds up a ledge ----
    Obj& dodge = h.Map("DodgeMap", {0, 0, -300}, {0, 0.5, 3});
    h.Sky(dodge,
          {{"skyTopColor", ToJson({0.75, 0.55, 0.85})}, {"skyHorizonColor", ToJson({1.0, 0.85, 0.8})}});
    h.Floor(dodge, "Arena", 0, 30, 20, 60, 0, "Materials/Field");
    h.Fences(dodge, -10, 10, 0, 60);
    for (double x : {-6.0, -2.0, 2.0, 6.0}) s.Prefab("Traps/SandPit", "Sand").Parent(dodge).At({x, 0.01, 16});
    h.BeanRow(dodge, {-6, 0, 14}, {6, 0, 18}, 5);
    s.Prefab("Traps/Rocket", "Rocket").Parent(dodge).At({-5, 2.5, 24});
    s.Prefab("Traps/Rocket", "Rocket").Parent(dodge).At({5, 2.5, 32});
    s.Prefab("Traps/Rocket", "Rocket").Parent(dodge).At({0, 3, 44}).Add("Rocket", {{"flyPosY", 3}});
    for (int i = 0; i < 3; ++i) {
        double side = i % 2 ? 1 : -1;
        s.Prefab("Traps/Cannon", "Cannon")
            .Parent(dodge)
            .At({side * 8.8, 0, 28.0 + 8 * i})
            .Euler({0, side > 0 ? -90.0 : 90.0, 0})
            .Override("2", {{"components",
                             Json::array({Json{{"$type", "ShellShoter"}, {"shotLag", 1.0 + 0.9 * i}}})}});
    }
    h.BeanRow(dodge, {0, 0, 26}, {0, 0, 42}, 6);
    s.Prefab("Levels/RevivePoint", "Checkpoint").Parent(dodge).At({0, 0, 22});
    s.Prefab("Traps/JumpBed", "Jump bed").Parent(dodge).At({-5, 0, 49});
    s.Prefab("Traps/JumpBed", "Jump bed").Parent(dodge).At({5, 0, 49});
    h.Block(dodge, "Ledge", {0, 1.5, 53}, 6, 1.5);
    for (double x : {-2.0, 0.0, 2.0}) h.Bean(dodge, "Props/DoublePea", {x, 1.5, 53}, 3);
    h.Door(dodge, "Back to MainMap", "MainMap", {0, 0, 58});
    h.Dress(dodge, -10, 10, 0, 60, 6);
    h.Views(dodge, "DodgeMap", {0, 0, 3}, {-28, 32, 2}, {0, 0, 30});

    // ---- ImpactMap: swelling balls, catapults, machines on switches, the bean road --------
    Obj& impact = h.Map("ImpactMap", {300, 0, 300}, {0, 0.5, 3});
    h.Sky(impact, {{"skyTopColor", ToJson({0.9, 0.6, 0.55})}, {"skyHorizonColor", ToJson({1.0, 0.9, 0.75})}});
    h.Floor(impact, "Yard", 0, 35, 24, 70, 0, "Materials/Field");
    h.Fences(impact, -12, 12, 0, 70);
    s.Prefab("Traps/SwellBall", "Swell ball").Parent(impact).At({-4, 1, 12});
    s.Prefab("Traps/SwellBall", "Swell ball").Parent(impact).At({4, 1, 18});
    for (Obj* o : Ring(s, "Props/SinglePea", "Bean", {-4, 0, 12}, 2.2, 5, 0, &impact))
        o->Add("Pea", {{"scoreNum", 1}});
    for (Obj* o : Ring(s, "Props/SinglePea", "Bean", {4, 0, 18}, 2.2, 5, 36, &impact))
        o->Add("Pea", {{"scoreNum", 1}});
    h.beanPoints += 10;
    s.Prefab("Levels/RevivePoint", "Checkpoint").Parent(impact).At({0, 0, 24});
    // Catapults fling the bean up onto the high deck.
    s.Prefab("Traps/Catapult", "Catapult")
        .Parent(impact)
        .At({-6, 0, 27})
        .Add("Catapult", {{"shotForce", 560}});
    h.Block(impact, "High deck", {-6, 2.2, 37}, 6, 2.2);
    for (double x : {-8.0, -6.0, -4.0}) h.Bean(impact, "Props/DoublePea", {x, 2.2, 37}, 3);
    // Three machines, each on its own floor switch.
    Obj& bubble = s.Prefab("Traps/Bubble", "Bubble").Parent(impact).At({5, 2.2, 30});
    std::vector<Obj*> held;
    for (double dz : {-0.6, 0.6}) {
        Obj& b = h.Bean(impact, "Props/SinglePea", {5, 2.0, 30 + dz}, 3);
        b.Add("Rigidbody", {{"constraints", "FreezeRotation"}})
            .Add("BoxCollider", {{"center", ToJson({0, 0.3, 0})}, {"size", ToJson({0.5, 0.5, 0.5})}});
        held.push_back(&b);
    }
    bubble.Add("SusBubble", {{"peaList", Refs(held)}});
    s.Prefab("Traps/Switch", "Bubble switch")
        .Parent(impact)
        .At({8, 0, 27})
        .Add("Switch", {{"linkObj", bubble.Ref()}});
    Obj& maker = s.Prefab("Traps/BeanMaker", "Bean maker").Parent(impact).At({8, 0, 40}).Euler({0, -90, 0});
    std::vector<Obj*> made;
    for (int i = 0; i < 3; ++i) {
        Obj& b = h.Bean(impact, "Props/SinglePea", {6.8 - 0.5 * i, 0.9, 40}, 2);
        b.Add("Rigidbody", {{"constraints", "FreezeRotation"}})
            .Add("BoxCollider", {{"center", ToJson({0, 0.3, 0})}, {"size", ToJson({0.5, 0.5, 0.5})}});
        made.push_back(&b);
    }
    maker.Add("MakerMachine", {{"allPea", Refs(made)}});
    s.Prefab("Traps/Switch", "Maker switch")
        .Parent(impact)
        .At({4, 0, 40})
        .Add("Switch", {{"linkObj", maker.Ref()}});
    Obj& mixer = s.Prefab("Traps/BeanMixer", "Bean mixer").Parent(impact).At({-6, 0, 48});
    std::vector<Obj*> shown;
    for (double dx : {-0.7, 0.0, 0.7})
        shown.push_back(&h.Bean(impact, "Props/SinglePea", {-6 + dx, 2.1, 48}, 2));
    mixer.Add("FixedMachine", {{"fakePeas", Refs(shown)}});
    s.Prefab("Traps/Switch", "Mixer switch")
        .Parent(impact)
        .At({-2, 0, 46})
        .Add("Switch", {{"linkObj", mixer.Ref()}});

    // The bean road: a bean rolls down the road when the main switch is pressed; the
    // second piece (a drop point) slides in only when its own switch is pressed in time.
    Obj& road = s.Object("Bean road").Parent(impact).At({6, 0.6, 50});
    Obj& segments = s.Object("Segments").Parent(road);
    const double seg[][2] = {{2, 4}, {6, 4}, {10, 4}, {14, 4}}; // centre z, length
    for (int i = 0; i < 4; ++i) {
        Obj& sg = s.Object("Segment " + std::to_string(i))
                      .Parent(segments)
                      .At({0, 0, seg[i][0]})
                      .Scale({1, 1, seg[i][1]});
        if (i != 1)
            s.Object("Deck")
                .Parent(sg)
                .At({0, -0.1, 0})
                .Scale({1.2, 0.2, 1})
                .Add("MeshRenderer",
                     {{"mesh", "Cube"}, {"materials", Json::array({"Materials/Traps/RoadSegment"})}})
                .Add("BoxCollider", {});
    }
    Obj& switches = s.Object("Link switches").Parent(road);
    Obj& piece = s.Object("Sliding piece")
                     .Parent(road)
                     .At({0, -0.1, 6})
                     .Scale({1.2, 0.2, 4})
                     .Add("MeshRenderer",
                          {{"mesh", "Cube"}, {"materials", Json::array({"Materials/Traps/RoadBarrier"})}})
                     .Add("BoxCollider", {})
                     .Add("PeaRoadSwitchLink", {{"thisType", "追赶道移动交互"},
                                                {"linkNumber", 1},
                                                {"moveTarget", ToJson({0, -0.1, 6})},
                                                {"moveTime", 0.1}});
    s.Prefab("Traps/Switch", "Road link switch")
        .Parent(switches)
        .At({-3, -0.6, 4})
        .Add("Switch", {{"linkObj", piece.Ref()}});
    Obj& head = s.Object("Road head").Parent(road).At({0, 0, 0});
    Obj& beanTemplate = s.Prefab("Traps/RoadBean", "Road bean").Parent(road).At({0, -30, 0}).Active(false);
    Obj& mainSwitch = s.Prefab("Traps/Switch", "Road switch").Parent(impact).At({2, 0, 49});
    road.Add("PeaRoad", {{"thisType", "豆子追赶道"},
                         {"peaSpeed", 2},
                         {"peaInsT", head.Ref()},
                         {"peaPrefabs", beanTemplate.Ref()},
                         {"roadsParent", segments.Ref()},
                         {"swtichParent", switches.Ref()},
                         {"peaDieForce", 2},
                         {"mainSwtich", mainSwitch.Ref()}});
    mainSwitch.Add("Switch", {{"linkObj", road.Ref()}});
    h.Door(impact, "Back to MainMap", "MainMap", {0, 0, 68});
    h.Dress(impact, -12, 12, 0, 70, 3);
    h.Views(impact, "ImpactMap", {0, 0, 3}, {-30, 36, 6}, {0, 0, 35});

    // ---- RewardMap: a bright garden full of beans -----------------------------------------
    Obj& reward = h.Map("RewardMap", {-300, 0, 300}, {0, 0.5, 0});
    h.Sky(reward,
          {{"skyTopColor", ToJson({0.55, 0.8, 1.0})}, {"skyHorizonColor", ToJson({1.0, 0.95, 0.85})}});
    h.Floor(reward, "Garden", 0, 0, 28, 28, 0, "Materials/Grass");
    h.Fences(reward, -14, 14, -14, 14);
    for (int r = 1; r <= 3; ++r)
        for (Obj* o : Ring(s, "Props/SinglePea", "Bean", {0, 0, 0}, 3.0 * r, 6 * r, 15.0 * r, &reward))
            o->Add("Pea", {{"scoreNum", r}});
    s.Prefab("Props/MaxPea", "Max bean").Parent(reward).At({0, 0, 11});
    Obj& rewardPoint = s.Object("Reward arrival").Parent(reward).At({0, 0.5, -2});
    h.Door(reward, "Back to MainMap", "MainMap", {0, 0, 13});
    h.Dress(reward, -14, 14, -14, 14, 4);
    h.Views(reward, "RewardMap", {0, 0, -2}, {0, 24, -26}, {0, 0, 0});

    // Full score and countdown, set by playing. Bean points per map: plaza 17, bridge 22,
    // stone 34 (and two random beans), laser 18, hidden 20, impact 37: 148 in all. The
    // plaza and the bridge give 39, far short. The bot's visit of every map finds about
    // 125 in three minutes (plaza 17, stone 21-23, hidden 20, bridge 22, laser 18, impact
    // 28: it misses the impact map's deck and some of the stone map's treasure); leaving
    // out the impact, stone or hidden map falls short of 72 %, so the full score asks for
    // most of what a visit of every map finds without asking for all of it. The bot clears
    // with five of the seven and a half minutes left; a good player, slower, with a third.
    int fullScore = h.beanPoints * 72 / 100;
    if (fullScore <= h.mainAndBridge) fullScore = h.mainAndBridge + 10;
    s.Object("Level").Add("PeaLevel",
                          {{"thisType", "PeaMap"},
                           {"FullScoreNum", fullScore},
                           {"fullTimeNum", 450},
                           {"originalPointT", start.Ref()},
                           {"hideMapDoor", hiddenDoor.Ref()},
                           {"mapList", Refs({&main, &bridge, &stone, &laser, &dodge, &impact, &reward})},
                           {"rewardDoor", rewardDoor.Ref()},
                           {"rewardMap", reward.Ref()},
                           {"rewardMapTPPoint", rewardPoint.Ref()}});
}
