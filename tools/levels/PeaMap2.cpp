// PeaMap2: the second collection level, one course in five parts. Part one
// runs north (+Z) from the start plaza and meets each trap alone over solid
// floor; part two goes on north with the traps two at once and over pits; part
// three turns east at the corner, climbs to a sky walk, crosses two high
// ferries and high stepping stones, then the last isles; part four, the home
// run, turns north again over a ferry, belts onto quick stones and a beam;
// part five, the last test, goes on north through all of it once more (ferries,
// sand under a beam, belts, cannon planks, quick stones, a high walk) to the
// finish island. Clearing it opens the reward door there. A revive point stands
// before every hard stretch.
//
// The bean (game/player/PlayerMetrics.md): runs 6 m/s, jumps 1.6 m high, a
// running jump clears 5.06 m edge to edge and lasts 0.8 s, walks up 0.39 m.
// So: ordinary gaps <= 3.5 m, hard ones <= 4.5 m; steps <= 1.1 m; the death
// height is -0.5, every walkable top here is at y >= 0.
#include "LevelKit.h"

#include <cctype>

using namespace levelkit;

namespace {

constexpr double gap = 3.0;     // an ordinary jump
constexpr double hardGap = 4.0; // the two pits that ask for a run-up

// Six quick vanishing stones zigzagging north from z over a pit, a bean on each,
// 3 m apart and 1.2 m either side of x. Returns the z of the last stone.
double QuickZigzag(Scene& s, const std::string& name, double x, double z) {
    for (int i = 0; i < 6; ++i) {
        V3 at{x + (i % 2 ? 1.2 : -1.2), 0, z + i * 3.0};
        s.Prefab("Traps/VanishingTile", name + " " + std::to_string(i + 1))
            .At(at)
            .Add("HideFloor", {{"changeTime", 0.4}});
        s.Prefab("Props/SinglePea", name + " bean " + std::to_string(i + 1)).At(at);
    }
    return z + 5 * 3.0;
}

// Two belts in a row carrying north from z with a 2.5 m gap between them, a row of
// beans on each and one over the gap. Returns the z of the second belt.
double BeltPair(Scene& s, const std::string& name, double x, double z) {
    std::string lower = name;
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    double second = z + 3.2 + 2.5 + 3.2;
    s.Prefab("Traps/ConveyorBelt", name + " belt 1").At({x, 0, z});
    s.Prefab("Traps/ConveyorBelt", name + " belt 2").At({x, 0, second});
    Row(s, "Props/SinglePea", name + " belt bean", {x, 0, z - 2}, {x, 0, z + 2}, 3);
    Arc(s, "Props/SinglePea", name + " belt gap bean", {x, 0, z + 3.2}, {x, 0, second - 3.2}, 1.2, 1);
    Row(s, "Props/SinglePea", "Second " + lower + " belt bean", {x, 0, second - 2}, {x, 0, second + 2}, 3);
    return second;
}

} // namespace

LEVEL(PeaMap2) {
    // --- light, sky and the run's fixtures -------------------------------------------
    s.Object("Sun")
        .Euler({48, -32, 0})
        .Add("Light",
             {{"color", "#FFF1DC"}, {"intensity", 1.1}, {"shadows", "Soft"}, {"shadowStrength", 0.6}});
    s.Object("Sky and fog")
        .Add("RenderSettings", {{"skyTopColor", "#86C4F0"},
                                {"skyHorizonColor", "#F6E9F3"},
                                {"skyGroundColor", "#E4DDF0"},
                                {"ambientSkyColor", "#A8B8D8"},
                                {"ambientGroundColor", "#8E8290"},
                                {"fogStart", 120},
                                {"fogEnd", 500},
                                {"shadowDistance", 45}});
    s.Prefab("Traps/ObjectPool", "ObjectPool").At({0, -40, -40});
    Obj& level = s.Object("Level");
    Obj& start = s.Object("StartPoint").At({0, 0.02, -2.5});

    // --- 1. Start plaza: a first row of beans, the show bean, a bean that comes back ----
    Tile(s, "Round_8", "Start plaza", {0, 0, 0}, "Materials/Grass");
    Obj& showPea = s.Prefab("Props/DoublePea", "Show bean").At({-2.4, 0, 1.4});
    s.Prefab("Props/RevivePea", "Coming-back bean").At({2.4, 0, 1.4});
    Row(s, "Props/SinglePea", "Plaza bean", {0, 0, -0.5}, {0, 0, 3}, 3);

    // --- 2. The path: a breadcrumb line, then an arc over the first gap ----------------
    Tile(s, "2x8", "Path", {0, 0, 8});
    Row(s, "Props/SinglePea", "Path bean", {0, 0, 5}, {0, 0, 11}, 4);
    Arc(s, "Props/SinglePea", "Gap bean", {0, 0, 12}, {0, 0, 12 + gap + 0.5}, 1.3, 3);
    Tile(s, "4x4", "Landing", {0, 0, 12 + gap + 2});

    // --- 3. A belt running along the course, beans on it ---------------------------------
    double beltZ = 12 + gap + 4 + 3.2;
    s.Prefab("Traps/ConveyorBelt", "Belt").At({0, 0, beltZ});
    Row(s, "Props/SinglePea", "Belt bean", {0, 0, beltZ - 2}, {0, 0, beltZ + 2}, 3);

    // --- 4. Sand square with a detour of double beans, the first revive point -------------
    double sandZ = beltZ + 3.2 + 3;
    Tile(s, "6x6", "Sand square", {0, 0, sandZ});
    s.Prefab("Traps/SandPit", "Sand").At({5, 0, sandZ});
    Ring(s, "Props/DoublePea", "Sand bean", {5, 0, sandZ}, 1.1, 4, 45);
    s.Prefab("Props/RandomPea", "Lucky bean").At({5, 0, sandZ});
    s.Prefab("Levels/RevivePoint", "Revive 1").At({0, 0, sandZ - 2});

    // --- 5. Vanishing stepping stones over a pit -----------------------------------------
    double stonesZ = sandZ + 3 + 2;
    std::vector<V3> stones;
    for (int i = 0; i < 4; ++i) stones.push_back({i % 2 ? 0.6 : -0.6, 0, stonesZ + 1.2 + i * 3.0});
    for (size_t i = 0; i < stones.size(); ++i) {
        Obj& t = s.Prefab("Traps/VanishingTile", "Vanishing " + std::to_string(i + 1)).At(stones[i]);
        t.Add("HideFloor", {{"changeTime", 0.5}});
        s.Prefab("Props/SinglePea", "Stone bean " + std::to_string(i + 1)).At(stones[i]);
    }

    // --- 6. The cannon yard: shells cross the square, a rocket hovers over it ------------
    double yardZ = stonesZ + 9 + 1.2 + 2 + 4;
    Tile(s, "6x6", "Cannon yard", {0, 0, yardZ}, "Materials/Stage");
    Tile(s, "2x2", "Cannon stand", {-5, 0, yardZ});
    s.Prefab("Traps/Cannon", "Cannon").At({-5, 0, yardZ}).Euler({0, 90, 0});
    s.Prefab("Traps/Rocket", "Rocket").At({2, 2.5, yardZ + 1.5}).Euler({-90, 0, 0});
    Ring(s, "Props/SinglePea", "Yard bean", {0, 0, yardZ}, 2, 6, 30);
    s.Prefab("Props/DoublePea", "Yard double").At({0, 0, yardZ});
    s.Prefab("Levels/RevivePoint", "Revive yard").At({0, 0, yardZ - 1.6});

    // --- 7. A moving platform across the wide pit -----------------------------------------
    // It docks flush at both ends (a step, no jump) and waits there for its rider.
    const double dock = 0.3, ferryTravel = 10.4;
    double ferryZ = yardZ + 3 + dock + 2;
    MovingPlatform(s, "Ferry", {0, 0, ferryZ}, {0, 0, ferryTravel}, 3.5, 1.2);
    // At the rider's height along the crossing: beans up in the air would tempt a jump off a moving floor.
    Row(s, "Props/SinglePea", "Ferry bean", {0, 0, ferryZ}, {0, 0, ferryZ + ferryTravel}, 4);

    // --- 8. The meadow: a jump bed up to the infinite-jump bean, the second revive point ---
    double meadowZ = ferryZ + ferryTravel + 2 + dock + 3;
    Tile(s, "6x6", "Meadow", {0, 0, meadowZ}, "Materials/Grass");
    // The first jump bed: the lookout stands over the meadow, so a missed bounce costs nothing.
    s.Prefab("Traps/JumpBed", "Jump bed").At({-1.8, 0, meadowZ - 2.2});
    Tile(s, "2x2", "Lookout", {-2, 2.6, meadowZ});
    s.Prefab("Props/InfinityJumpPea", "Wing bean").At({-2, 2.6, meadowZ});
    s.Prefab("Levels/RevivePoint", "Revive 2").At({0.8, 0, meadowZ - 1.5});
    Row(s, "Props/SinglePea", "Meadow bean", {1, 0, meadowZ + 0.5}, {2, 0, meadowZ + 0.5}, 2);

    // --- 9. The laser gate: one beam at knee height, jump it ----------------------------
    // The beam stands early on the walk: a running hop over it lands 5 m on, before the edge.
    double laserZ = meadowZ + 6;
    Tile(s, "6x6", "Laser walk", {0, 0, laserZ});
    s.Prefab("Traps/Laser", "Laser gate").At({0, 0, laserZ - 2});
    Arc(s, "Props/SinglePea", "Laser bean", {0, 0, laserZ - 5}, {0, 0, laserZ + 1}, 1.3, 3);
    Row(s, "Props/SinglePea", "Past the laser", {0, 0, laserZ + 1.5}, {0, 0, laserZ + 3}, 2);

    // --- 10. Switches: a bubble of beans and the bean maker ------------------------------
    double switchZ = laserZ + 3 + hardGap + 3;
    Tile(s, "6x6", "Switch square", {0, 0, switchZ});
    Arc(s, "Props/SinglePea", "Long jump bean", {0, 0, laserZ + 3}, {0, 0, laserZ + 3 + hardGap}, 1.5, 3);
    std::vector<Obj*> held;
    for (int i = 0; i < 3; ++i) {
        Obj& b = s.Prefab("Props/DoublePea", "Bubble bean " + std::to_string(i + 1))
                     .At({1.5 + (i - 1) * 0.6, 2.4, switchZ + 1.5});
        b.Add("Rigidbody", {{"useGravity", false}})
            .Add("BoxCollider", {{"center", ToJson({0, 0.3, 0})}, {"size", ToJson({0.5, 0.5, 0.5})}});
        held.push_back(&b);
    }
    Obj& bubble = s.Prefab("Traps/Bubble", "Bubble").At({1.5, 2.4, switchZ + 1.5});
    bubble.Add("SusBubble", {{"peaList", Refs(held)}});
    s.Prefab("Traps/Switch", "Bubble switch")
        .At({-1.5, 0, switchZ - 1})
        .Add("Switch", {{"linkObj", bubble.Ref()}});
    // The maker stands off the square's far side; its beans roll out of the chute onto the square.
    V3 makerAt{-1.5, 0, switchZ + 3.6};
    std::vector<Obj*> made;
    for (int i = 0; i < 3; ++i) {
        Obj& b = s.Prefab("Props/SinglePea", "Maker bean " + std::to_string(i + 1))
                     .At(makerAt + V3{0, 0.35, -1.2 - 0.01 * i})
                     .Euler({0, 180, 0});
        b.Add("Rigidbody", {{"useGravity", false}})
            .Add("BoxCollider", {{"center", ToJson({0, 0.3, 0})}, {"size", ToJson({0.5, 0.5, 0.5})}});
        made.push_back(&b);
    }
    Obj& maker = s.Prefab("Traps/BeanMaker", "Bean maker").At(makerAt).Euler({0, 180, 0});
    maker.Add("MakerMachine", {{"allPea", Refs(made)}});
    s.Prefab("Traps/Switch", "Maker switch")
        .At({1.5, 0, switchZ - 1})
        .Add("Switch", {{"linkObj", maker.Ref()}});

    // ================= Part two: the traps again, two at once, over pits =================
    // --- 11. A checkpoint landing past the switches -----------------------------------------
    double checkZ = switchZ + 3 + gap + 2;
    Tile(s, "4x4", "Checkpoint landing", {0, 0, checkZ});
    Arc(s, "Props/SinglePea", "Checkpoint jump bean", {0, 0, switchZ + 3}, {0, 0, checkZ - 2}, 1.3, 1);
    s.Prefab("Levels/RevivePoint", "Revive 3").At({0, 0, checkZ});

    // --- 12. The belt bridge: two belts over the pit, a jump off the end of each ----------
    double beltAZ = checkZ + 2 + 3.2, beltBZ = beltAZ + 3.2 + 2.5 + 3.2;
    s.Prefab("Traps/ConveyorBelt", "Bridge belt 1").At({0, 0, beltAZ});
    s.Prefab("Traps/ConveyorBelt", "Bridge belt 2").At({0, 0, beltBZ});
    Row(s, "Props/SinglePea", "Bridge bean", {0, 0, beltAZ - 2}, {0, 0, beltAZ + 2}, 3);
    Arc(s, "Props/SinglePea", "Belt gap bean", {0, 0, beltAZ + 3.2}, {0, 0, beltBZ - 3.2}, 1.2, 1);
    Row(s, "Props/SinglePea", "Second belt bean", {0, 0, beltBZ - 2}, {0, 0, beltBZ + 2}, 3);

    // --- 13. Sand with a beam across it: slowed down, and still a hop to make -------------
    double sandLaserZ = beltBZ + 3.2 + gap + 3;
    Tile(s, "6x6", "Sand gate", {0, 0, sandLaserZ});
    Arc(s, "Props/SinglePea", "Belt end bean", {0, 0, beltBZ + 3.2}, {0, 0, sandLaserZ - 3}, 1.3, 1);
    s.Prefab("Traps/SandPit", "Gate sand").At({0, 0, sandLaserZ});
    s.Prefab("Traps/Laser", "Sand laser").At({0, 0, sandLaserZ + 0.5});
    Row(s, "Props/SinglePea", "Sand gate bean", {0, 0, sandLaserZ - 2.5}, {0, 0, sandLaserZ - 1.5}, 2);
    Arc(s, "Props/SinglePea", "Over the beam", {0, 0, sandLaserZ - 0.5}, {0, 0, sandLaserZ + 1.5}, 1, 1);
    Row(s, "Props/DoublePea", "Past the beam", {0, 0, sandLaserZ + 2.2}, {0, 0, sandLaserZ + 3.2}, 2);

    // --- 14. The wall yard: a stone wall to break, doubles behind it, the fourth revive ----
    // Straight on from the sand, no gap: a hop over the beam may land well past it.
    double wallZ = sandLaserZ + 6;
    Tile(s, "6x6", "Wall yard", {0, 0, wallZ}, "Materials/Grass");
    // The wall and its beans on the near half: a run-up is left for the jump to the planks.
    s.Prefab("Levels/RevivePoint", "Revive 4").At({0, 0, wallZ - 2});
    s.Prefab("Props/StoneWall", "Stone wall").At({0, 0, wallZ - 0.6});
    Ring(s, "Props/DoublePea", "Wall bean", {0, 0, wallZ + 0.3}, 0.7, 3, 0);

    // --- 15. The cannon planks: shells cross two planks over the pit ----------------------
    double plank1Z = wallZ + 3 + gap + 4, plank2Z = plank1Z + 4 + gap + 4;
    for (auto [z, n] : {std::pair{plank1Z, 1}, std::pair{plank2Z, 2}}) {
        Tile(s, "4x8", "Cannon plank " + std::to_string(n), {0, 0, z}, "Materials/Stage");
        Tile(s, "2x2", "Plank cannon stand " + std::to_string(n), {-6, 0, z + 1});
        s.Prefab("Traps/Cannon", "Plank cannon " + std::to_string(n))
            .At({-6, 0, z + 1})
            .Euler({0, 90, 0})
            .Override("2", {{"components", Json::array({Json{{"$type", "ShellShoter"},
                                                             {"shotLag", 0.6 + 1.1 * n},
                                                             {"shotDurationMin", 3},
                                                             {"shotDurationMax", 4}}})}});
        Row(s, "Props/SinglePea", "Plank bean " + std::to_string(n), {0, 0, z - 3}, {0, 0, z + 3}, 4);
    }
    Arc(s, "Props/SinglePea", "Plank jump bean", {0, 0, wallZ + 3}, {0, 0, plank1Z - 4}, 1.3, 1);
    Arc(s, "Props/SinglePea", "Plank gap bean", {0, 0, plank1Z + 4}, {0, 0, plank2Z - 4}, 1.3, 1);

    // --- 16. The vanishing zigzag: six quicker stones over the widest pit -----------------
    double zigEndZ = QuickZigzag(s, "Zigzag", 0, plank2Z + 4 + 0.6 + 1.2);

    // --- 17. The rocket walk: a rocket hovers over a strip with a beam across it ----------
    double shoreZ = zigEndZ + 1.2 + 0.6 + 3;
    Tile(s, "6x6", "Far shore", {0, 0, shoreZ}, "Materials/Grass");
    Row(s, "Props/SinglePea", "Shore bean", {0, 0, shoreZ - 2}, {0, 0, shoreZ + 2}, 3);
    s.Prefab("Props/RandomPea", "Shore lucky bean").At({2, 0, shoreZ + 1.5});
    s.Prefab("Levels/RevivePoint", "Revive shore").At({0, 0, shoreZ - 1});
    double rocketZ = shoreZ + 3 + 4;
    Tile(s, "4x8", "Rocket walk", {0, 0, rocketZ}, "Materials/Stage");
    Tile(s, "4x8", "Rocket walk end", {0, 0, rocketZ + 8}, "Materials/Stage");
    s.Prefab("Traps/Rocket", "Walk rocket").At({1.5, 2.5, rocketZ + 7}).Euler({-90, 0, 0});
    s.Prefab("Traps/Laser", "Walk laser").At({0, 0, rocketZ + 2}).Scale({0.7, 1, 1});
    Row(s, "Props/SinglePea", "Rocket walk bean", {0, 0, rocketZ - 3.5}, {0, 0, rocketZ - 2}, 2);
    Arc(s, "Props/SinglePea", "Over the walk laser", {0, 0, rocketZ - 1}, {0, 0, rocketZ + 5}, 1.3, 3);
    Row(s, "Props/SinglePea", "Past the walk laser", {0, 0, rocketZ + 7}, {0, 0, rocketZ + 10}, 2);

    // --- 18. The corner: the fifth revive, the bean mixer, the course turns east ----------
    double cornerZ = rocketZ + 12 + gap + 3;
    Tile(s, "6x6", "Corner", {0, 0, cornerZ}, "Materials/Grass");
    Arc(s, "Props/SinglePea", "Corner jump bean", {0, 0, rocketZ + 12}, {0, 0, cornerZ - 3}, 1.3, 1);
    s.Prefab("Levels/RevivePoint", "Revive 5").At({0, 0, cornerZ - 1});
    s.Prefab("Traps/Rocket", "Corner rocket").At({-1.5, 2.5, cornerZ - 1.5}).Euler({-90, 0, 0});
    Obj& mixer = s.Prefab("Traps/BeanMixer", "Bean mixer").At({-1.8, 0, cornerZ + 1.8});
    std::vector<Obj*> mixed;
    for (double dx : {-0.7, 0.0, 0.7})
        mixed.push_back(&s.Prefab("Props/DoublePea", "Mixer bean").At({-1.8 + dx, 2.1, cornerZ + 1.8}));
    mixer.Add("FixedMachine", {{"fakePeas", Refs(mixed)}});
    s.Prefab("Traps/Switch", "Mixer switch").At({0.6, 0, cornerZ}).Add("Switch", {{"linkObj", mixer.Ref()}});
    Row(s, "Props/SinglePea", "Corner bean", {1.5, 0, cornerZ}, {2.5, 0, cornerZ}, 2);

    // ================= Part three: east, up and over, the climax ===========================
    // --- 19. The stairs: three steps up to the sky walk -----------------------------------
    const double step = 0.9; // under 70 % of the jump's height
    double stairX = 3 + 2;
    for (int i = 0; i < 3; ++i) {
        double x = stairX + 4 * i, y = step * (i + 1);
        Tile(s, "4x4", "Stair " + std::to_string(i + 1), {x, y, cornerZ});
        s.Prefab("Props/SinglePea", "Stair bean " + std::to_string(i + 1)).At({x, y, cornerZ});
    }
    double skyY = 3 * step, skyX = stairX + 8 + 2 + 4;
    Tile(s, "4x8", "Sky walk", {skyX, skyY, cornerZ}, "Materials/Stage").Euler({0, 90, 0});
    Tile(s, "4x8", "Sky walk end", {skyX + 8, skyY, cornerZ}, "Materials/Stage").Euler({0, 90, 0});
    double skyLaserX = skyX + 1;
    s.Prefab("Traps/Laser", "Sky laser").At({skyLaserX, skyY, cornerZ}).Euler({0, 90, 0}).Scale({0.7, 1, 1});
    Arc(s, "Props/SinglePea", "Over the sky laser", {skyLaserX - 3, skyY, cornerZ},
        {skyLaserX + 3, skyY, cornerZ}, 1.3, 3);
    Row(s, "Props/DoublePea", "Past the sky laser", {skyLaserX + 4, skyY, cornerZ},
        {skyLaserX + 8, skyY, cornerZ}, 3);

    // --- 20. The sky ferry: a platform across the pit, high up ----------------------------
    double ferry2X = skyX + 12 + dock + 2;
    MovingPlatform(s, "Sky ferry", {ferry2X, skyY, cornerZ}, {9, 0, 0}, 3, 1.5);
    Row(s, "Props/SinglePea", "Sky ferry bean", {ferry2X, skyY, cornerZ}, {ferry2X + 9, skyY, cornerZ}, 4);
    double dockX = ferry2X + 9 + 2 + dock + 3;
    Tile(s, "6x6", "Dock", {dockX, skyY, cornerZ}, "Materials/Grass");
    s.Prefab("Levels/RevivePoint", "Revive 6").At({dockX - 1, skyY, cornerZ});
    Ring(s, "Props/SinglePea", "Dock bean", {dockX + 0.5, skyY, cornerZ}, 1.6, 5, 90);

    // --- 20b. High stepping stones and a second high ferry -------------------------------
    const double skyGap = 2.5;
    for (int i = 0; i < 3; ++i) {
        double x = dockX + 3 + skyGap + 3 + i * (6 + skyGap);
        Tile(s, "6x6", "Sky stone " + std::to_string(i + 1), {x, skyY, cornerZ}, "Materials/Stage");
        Row(s, "Props/SinglePea", "Sky stone bean " + std::to_string(i + 1), {x - 1, skyY, cornerZ},
            {x + 1, skyY, cornerZ}, 2);
        Arc(s, "Props/SinglePea", "Sky stone gap bean " + std::to_string(i + 1),
            {x - 3 - skyGap, skyY, cornerZ}, {x - 3, skyY, cornerZ}, 1.2, 1);
    }
    double ferry4X = dockX + 3 + 3 * (6 + skyGap) + dock + 2;
    MovingPlatform(s, "High ferry", {ferry4X, skyY, cornerZ}, {ferryTravel, 0, 0}, 3.5, 1.2);
    Row(s, "Props/SinglePea", "High ferry bean", {ferry4X, skyY, cornerZ},
        {ferry4X + ferryTravel, skyY, cornerZ}, 4);
    double highDockX = ferry4X + ferryTravel + 2 + dock + 3;
    Tile(s, "6x6", "High dock", {highDockX, skyY, cornerZ}, "Materials/Grass");
    s.Prefab("Levels/RevivePoint", "Revive 6b").At({highDockX - 1, skyY, cornerZ});
    Ring(s, "Props/DoublePea", "High dock bean", {highDockX + 0.5, skyY, cornerZ}, 1.4, 3, 90);

    // --- 21. Down the steps and across the last pits under fire ---------------------------
    for (int i = 0; i < 2; ++i) {
        double x = highDockX + 3 + 2 + 4 * i, y = skyY - step * (i + 1);
        Tile(s, "4x4", "Down step " + std::to_string(i + 1), {x, y, cornerZ});
        s.Prefab("Props/SinglePea", "Down step bean " + std::to_string(i + 1)).At({x, y, cornerZ});
    }
    // Isles 6 m across: a running jump lands in the middle of the next, not on its far edge.
    const double isle = 6, isleStep = isle + gap;
    double isleX = highDockX + 3 + 8 + gap + isle / 2;
    for (int i = 0; i < 3; ++i) {
        double x = isleX + i * isleStep;
        Tile(s, "6x6", "Last isle " + std::to_string(i + 1), {x, 0, cornerZ});
        Row(s, "Props/SinglePea", "Isle bean " + std::to_string(i + 1), {x - 1.5, 0, cornerZ},
            {x + 0.5, 0, cornerZ}, 2);
        if (i < 2)
            Arc(s, "Props/SinglePea", "Isle gap bean " + std::to_string(i + 1), {x + isle / 2, 0, cornerZ},
                {x + isle / 2 + gap, 0, cornerZ}, 1.3, 1);
    }
    // A cannon from the north across the middle isle: a shell there knocks into the pit.
    Tile(s, "2x2", "Isle cannon stand", {isleX + isleStep, 0, cornerZ + 7});
    s.Prefab("Traps/Cannon", "Isle cannon")
        .At({isleX + isleStep, 0, cornerZ + 7})
        .Euler({0, 180, 0})
        .Override("2", {{"components", Json::array({Json{{"$type", "ShellShoter"},
                                                         {"shotLag", 1.5},
                                                         {"shotDurationMin", 4},
                                                         {"shotDurationMax", 5.5}}})}});

    // ================= Part four: north again, the home run ==============================
    // --- 22. The north turn: the last revive before the home run -------------------------
    double turnX = isleX + 2 * isleStep + isle / 2 + gap + 3;
    Tile(s, "6x6", "North turn", {turnX, 0, cornerZ}, "Materials/Grass");
    Arc(s, "Props/SinglePea", "Turn jump bean", {turnX - 3 - gap, 0, cornerZ}, {turnX - 3, 0, cornerZ}, 1.3,
        1);
    s.Prefab("Levels/RevivePoint", "Revive 7").At({turnX - 1, 0, cornerZ});
    Row(s, "Props/SinglePea", "Turn bean", {turnX, 0, cornerZ + 0.5}, {turnX, 0, cornerZ + 2.5}, 2);

    // --- 23. The third ferry, north over a pit, docking flush at both ends ---------------
    double ferry3Z = cornerZ + 3 + dock + 2;
    MovingPlatform(s, "North ferry", {turnX, 0, ferry3Z}, {0, 0, ferryTravel}, 3.5, 1.2);
    Row(s, "Props/SinglePea", "North ferry bean", {turnX, 0, ferry3Z}, {turnX, 0, ferry3Z + ferryTravel}, 4);
    double northDockZ = ferry3Z + ferryTravel + 2 + dock + 3;
    Tile(s, "6x6", "North dock", {turnX, 0, northDockZ});
    s.Prefab("Levels/RevivePoint", "Revive 8").At({turnX, 0, northDockZ - 1});
    Ring(s, "Props/DoublePea", "North dock bean", {turnX, 0, northDockZ + 0.5}, 1.4, 4, 45);

    // --- 24. Belts and quick stones: carried fast onto a zigzag that will not wait -------
    double belt4Z = BeltPair(s, "Home", turnX, northDockZ + 3 + 3.2);
    double homeZigEndZ = QuickZigzag(s, "Home zigzag", turnX, belt4Z + 3.2 + 0.6 + 1.2);

    // --- 25. The last lawn and the last beam, a cannon across the walk -------------------
    double lawnZ = homeZigEndZ + 1.2 + 0.6 + 3;
    Tile(s, "6x6", "Last lawn", {turnX, 0, lawnZ}, "Materials/Grass");
    s.Prefab("Levels/RevivePoint", "Revive 9").At({turnX, 0, lawnZ - 1});
    Row(s, "Props/SinglePea", "Lawn bean", {turnX, 0, lawnZ}, {turnX, 0, lawnZ + 2}, 2);
    double walkZ = lawnZ + 3 + 4;
    Tile(s, "4x8", "Last walk", {turnX, 0, walkZ}, "Materials/Stage");
    Tile(s, "4x8", "Last walk end", {turnX, 0, walkZ + 8}, "Materials/Stage");
    double lastBeamZ = walkZ + 1;
    s.Prefab("Traps/Laser", "Last laser").At({turnX, 0, lastBeamZ}).Scale({0.7, 1, 1});
    Arc(s, "Props/SinglePea", "Over the last laser", {turnX, 0, lastBeamZ - 3}, {turnX, 0, lastBeamZ + 3},
        1.3, 3);
    Tile(s, "2x2", "Walk cannon stand", {turnX - 6, 0, walkZ + 8});
    s.Prefab("Traps/Cannon", "Walk cannon")
        .At({turnX - 6, 0, walkZ + 8})
        .Euler({0, 90, 0})
        .Override("2", {{"components", Json::array({Json{{"$type", "ShellShoter"},
                                                         {"shotLag", 1.2},
                                                         {"shotDurationMin", 3.5},
                                                         {"shotDurationMax", 5}}})}});
    Row(s, "Props/SinglePea", "Last walk bean", {turnX, 0, walkZ + 6}, {turnX, 0, walkZ + 10}, 3);

    // ================= Part five: the last test, everything once more ======================
    // Nothing new here: a ferry, sand under a beam, belts, cannon planks, quick stones, then
    // up to a high walk and a high ferry, each as an earlier part taught it, with a revive
    // point before every pit.
    // --- 26. The gate lawn: the revive point before the last test --------------------------
    double gateZ = walkZ + 12 + gap + 3;
    Tile(s, "6x6", "Gate lawn", {turnX, 0, gateZ}, "Materials/Grass");
    Arc(s, "Props/SinglePea", "Gate jump bean", {turnX, 0, walkZ + 12}, {turnX, 0, gateZ - 3}, 1.3, 1);
    s.Prefab("Levels/RevivePoint", "Revive 11").At({turnX, 0, gateZ - 1});
    Row(s, "Props/SinglePea", "Gate bean", {turnX, 0, gateZ}, {turnX, 0, gateZ + 2}, 2);

    // --- 27. The last ferry, then sand under a beam --------------------------------------
    // The beam stands a dock's length past the ferry: a jump off the ferry never lands in it.
    double ferry5Z = gateZ + 3 + dock + 2;
    MovingPlatform(s, "Last ferry", {turnX, 0, ferry5Z}, {0, 0, ferryTravel}, 3.5, 1.2);
    Row(s, "Props/SinglePea", "Last ferry bean", {turnX, 0, ferry5Z}, {turnX, 0, ferry5Z + ferryTravel}, 4);
    double lastDockGZ = ferry5Z + ferryTravel + 2 + dock + 3;
    Tile(s, "6x6", "Last ferry dock", {turnX, 0, lastDockGZ}, "Materials/Grass");
    Row(s, "Props/SinglePea", "Last ferry dock bean", {turnX, 0, lastDockGZ - 1}, {turnX, 0, lastDockGZ + 1},
        2);
    double sandDockZ = lastDockGZ + 6;
    Tile(s, "6x6", "Sand dock", {turnX, 0, sandDockZ});
    s.Prefab("Traps/SandPit", "Dock sand").At({turnX, 0, sandDockZ});
    s.Prefab("Traps/Laser", "Dock laser").At({turnX, 0, sandDockZ + 0.5});
    Row(s, "Props/SinglePea", "Sand dock bean", {turnX, 0, sandDockZ - 2.5}, {turnX, 0, sandDockZ - 1.5}, 2);
    Arc(s, "Props/SinglePea", "Over the dock beam", {turnX, 0, sandDockZ - 0.5}, {turnX, 0, sandDockZ + 1.5},
        1, 1);
    Row(s, "Props/DoublePea", "Past the dock beam", {turnX, 0, sandDockZ + 2.2}, {turnX, 0, sandDockZ + 2.8},
        2);

    // --- 28. Belts to a landing, the next revive -----------------------------------------
    double belt6Z = BeltPair(s, "Last", turnX, sandDockZ + 3 + 3.2);
    // A whole square, the revive on its near half: a run-up is left for the jump to the planks.
    double beltLandZ = belt6Z + 3.2 + gap + 3;
    Tile(s, "6x6", "Belt landing", {turnX, 0, beltLandZ}, "Materials/Grass");
    Arc(s, "Props/SinglePea", "Belt landing bean", {turnX, 0, belt6Z + 3.2}, {turnX, 0, beltLandZ - 3}, 1.3,
        1);
    s.Prefab("Levels/RevivePoint", "Revive 12").At({turnX, 0, beltLandZ - 2});

    // --- 29. Cannon planks, then quick stones ----------------------------------------------
    double plank3Z = beltLandZ + 3 + gap + 4, plank4Z = plank3Z + 4 + gap + 4;
    for (auto [z, n] : {std::pair{plank3Z, 3}, std::pair{plank4Z, 4}}) {
        Tile(s, "4x8", "Cannon plank " + std::to_string(n), {turnX, 0, z}, "Materials/Stage");
        Tile(s, "2x2", "Plank cannon stand " + std::to_string(n), {turnX + 6, 0, z + 1});
        s.Prefab("Traps/Cannon", "Plank cannon " + std::to_string(n))
            .At({turnX + 6, 0, z + 1})
            .Euler({0, -90, 0})
            .Override("2", {{"components", Json::array({Json{{"$type", "ShellShoter"},
                                                             {"shotLag", 0.6 + 1.1 * (n - 2)},
                                                             {"shotDurationMin", 3},
                                                             {"shotDurationMax", 4}}})}});
        Row(s, "Props/SinglePea", "Plank bean " + std::to_string(n), {turnX, 0, z - 3}, {turnX, 0, z + 3}, 4);
    }
    Arc(s, "Props/SinglePea", "Plank jump bean 3", {turnX, 0, beltLandZ + 3}, {turnX, 0, plank3Z - 4}, 1.3,
        1);
    Arc(s, "Props/SinglePea", "Plank gap bean 4", {turnX, 0, plank3Z + 4}, {turnX, 0, plank4Z - 4}, 1.3, 1);
    double lastZigEndZ = QuickZigzag(s, "Last zigzag", turnX, plank4Z + 4 + 0.6 + 1.2);

    // --- 30. The last shore: a revive, a jump bed up to a lookout of doubles -------------
    double lastShoreZ = lastZigEndZ + 1.2 + 0.6 + 3;
    Tile(s, "6x6", "Last shore", {turnX, 0, lastShoreZ}, "Materials/Grass");
    s.Prefab("Levels/RevivePoint", "Revive 13").At({turnX, 0, lastShoreZ - 1});
    Row(s, "Props/SinglePea", "Last shore bean", {turnX, 0, lastShoreZ}, {turnX, 0, lastShoreZ + 2}, 2);
    // Over solid floor, as in the meadow: a missed bounce costs nothing.
    s.Prefab("Traps/JumpBed", "Shore jump bed").At({turnX - 1.8, 0, lastShoreZ - 2.2});
    Tile(s, "2x2", "Shore lookout", {turnX - 2, 2.6, lastShoreZ});
    Ring(s, "Props/DoublePea", "Lookout bean", {turnX - 2, 2.6, lastShoreZ}, 0.5, 3, 0);

    // --- 31. Up the stairs to the last high walk, a beam across it, the last high ferry --
    double stair2Z = lastShoreZ + 3 + 2;
    for (int i = 0; i < 3; ++i) {
        double z = stair2Z + 4 * i, y = step * (i + 1);
        Tile(s, "4x4", "Last stair " + std::to_string(i + 1), {turnX, y, z});
        s.Prefab("Props/SinglePea", "Last stair bean " + std::to_string(i + 1)).At({turnX, y, z});
    }
    double highWalkZ = stair2Z + 8 + 2 + 4;
    Tile(s, "4x8", "High walk", {turnX, skyY, highWalkZ}, "Materials/Stage");
    Tile(s, "4x8", "High walk end", {turnX, skyY, highWalkZ + 8}, "Materials/Stage");
    double highLaserZ = highWalkZ + 1;
    s.Prefab("Traps/Laser", "High laser").At({turnX, skyY, highLaserZ}).Scale({0.7, 1, 1});
    Arc(s, "Props/SinglePea", "Over the high laser", {turnX, skyY, highLaserZ - 3},
        {turnX, skyY, highLaserZ + 3}, 1.3, 3);
    Row(s, "Props/DoublePea", "Past the high laser", {turnX, skyY, highLaserZ + 4},
        {turnX, skyY, highLaserZ + 8}, 3);
    double ferry6Z = highWalkZ + 12 + dock + 2;
    MovingPlatform(s, "Last high ferry", {turnX, skyY, ferry6Z}, {0, 0, 9}, 3, 1.5);
    Row(s, "Props/SinglePea", "Last high ferry bean", {turnX, skyY, ferry6Z}, {turnX, skyY, ferry6Z + 9}, 4);
    double lastDockZ = ferry6Z + 9 + 2 + dock + 3;
    Tile(s, "6x6", "Last high dock", {turnX, skyY, lastDockZ}, "Materials/Grass");
    s.Prefab("Levels/RevivePoint", "Revive 14").At({turnX, skyY, lastDockZ - 1});
    Ring(s, "Props/SinglePea", "Last dock bean", {turnX, skyY, lastDockZ + 0.5}, 1.6, 5, 0);

    // --- 32. Down the steps and the jump home ----------------------------------------------
    // Three steps, the last on the ground: the jump home starts from level floor.
    for (int i = 0; i < 3; ++i) {
        double z = lastDockZ + 3 + 2 + 4 * i, y = skyY - step * (i + 1);
        Tile(s, "4x4", "Home step " + std::to_string(i + 1), {turnX, y, z});
        s.Prefab("Props/SinglePea", "Home step bean " + std::to_string(i + 1)).At({turnX, y, z});
    }

    // --- 33. Finish island: the split bean, the catapult to a bean field, the reward door --
    double homeStepsEndZ = lastDockZ + 3 + 12;
    double finishZ = homeStepsEndZ + gap + 4;
    V3 finish{turnX, 0, finishZ};
    Tile(s, "Round_8", "Finish island", finish, "Materials/Grass");
    Arc(s, "Props/SinglePea", "Finish jump bean", {turnX, step, finishZ - 4 - gap}, {turnX, 0, finishZ - 4},
        1.3, 1);
    s.Prefab("Props/SplitPea", "Split bean").At(finish);
    Obj& door = s.Prefab("Levels/TPDoor", "Reward door").At(finish + V3{0, 0, 3}).Euler({0, 180, 0});
    door.Add("TPDoor", {{"targetMap", "RewardMap"}});
    s.Prefab("Traps/Catapult", "Catapult").At(finish + V3{-2, 0, -1.8}).Euler({0, -90, 0});
    V3 field = finish + V3{-14, 0, 0};
    Tile(s, "6x6", "Bean field", field);
    Ring(s, "Props/SinglePea", "Field bean", field, 2, 8);
    s.Prefab("Props/DoublePea", "Field double").At(field);
    // The walk to the field and back: stepping stones, a bean on each.
    for (auto* stone : Tiles(s, "2x2", "Way back", {field + V3{7, 0, 0}, field + V3{4, 0, 0}}))
        s.Prefab("Props/SinglePea", stone->name() + " bean").At(stone->position());
    s.Prefab("Levels/RevivePoint", "Revive 10").At(finish - V3{0, 0, 2});

    // --- Reward map: far away, shown on the clear -------------------------------------------
    V3 reward{-300, 0, 0};
    Obj& rewardMap = s.Object("Reward map").At(reward);
    Tile(s, "Round_8", "Reward island", {0, 0, 0}, "Materials/Grass", &rewardMap);
    Obj& arrive = s.Object("Reward arrival").Parent(rewardMap).At({0, 0.5, -2.5});
    Ring(s, "Props/DoublePea", "Reward bean", {0, 0, 0.5}, 2.5, 10, 0, &rewardMap);
    s.Prefab("Props/MaxPea", "Reward star").Parent(rewardMap).At({0, 0, 0.5});
    Dressing(s, "Props/FinishArch", "Reward arch", {0, 0, 3}, 180, 1, &rewardMap);

    // --- Dressing beside the route, never on a jump's path ---------------------------------
    struct Deco {
        const char* model;
        V3 at;
        double yaw, scale;
    } deco[] = {
        // Beside the plaza, ahead of the start point: the camera sits behind the bean.
        {"Dressing/Tree_Round", {-3.1, 0, 1.2}, 0, 1},
        {"Dressing/Tree_Round_Pink", {3.1, 0, 0.6}, 40, 1},
        {"Dressing/Bush_Flowers", {-2.4, 0, 2.8}, 0, 1},
        {"Dressing/Bush", {2.2, 0, sandZ + 2.3}, 0, 1},
        {"Dressing/Rock_Small", {-2.4, 0, sandZ + 2.2}, 30, 1},
        {"Props/Flag_Yellow", {2.6, 0, yardZ - 2.6}, 0, 1},
        {"Dressing/Tree_Pine", {-2.4, 0, meadowZ + 2.2}, 0, 0.9},
        {"Dressing/Bush_Flowers", {2.4, 0, meadowZ - 2.4}, 0, 0.8},
        {"Dressing/Rock_Large", {2.3, 0, switchZ - 2.3}, 60, 0.7},
        // Part two frames the straight on the sides, part three from the south, below the camera.
        {"Dressing/Bush_Flowers", {2.4, 0, checkZ - 1.4}, 0, 0.7},
        {"Dressing/Tree_Round", {2.3, 0, wallZ - 2.2}, 0, 0.9},
        {"Dressing/Rock_Small", {-2.3, 0, wallZ + 2.4}, 0, 1},
        {"Dressing/Tree_Pine", {2.4, 0, shoreZ + 2.2}, 0, 0.9},
        {"Dressing/Bush", {-2.4, 0, shoreZ - 2.3}, 0, 1},
        {"Dressing/Tree_Round_Pink", {-2.2, 0, cornerZ - 2.2}, 0, 0.9},
        {"Props/Flag_Yellow", {2.6, 0, cornerZ + 2.6}, 0, 1},
        {"Dressing/Bush_Flowers", {dockX + 2.3, skyY, cornerZ + 2.3}, 0, 0.8},
        {"Dressing/Tree_Round_Pink", {highDockX + 2.2, skyY, cornerZ + 2.2}, 0, 0.9},
        {"Dressing/Tree_Round", {dockX - 2.2, skyY, cornerZ + 2.2}, 0, 0.9},
        {"Dressing/Tree_Round_Pink", {turnX + 2.3, 0, cornerZ - 2.3}, 0, 0.9},
        {"Dressing/Bush", {turnX + 2.4, 0, northDockZ + 2.3}, 0, 0.9},
        {"Dressing/Tree_Pine", {turnX + 2.3, 0, lawnZ + 2.2}, 0, 0.9},
        {"Dressing/Rock_Small", {turnX - 2.4, 0, lawnZ - 2.3}, 30, 1},
        // Part five, beside the lawns and docks, clear of the cannons' lanes on the east.
        {"Dressing/Bush_Flowers", {turnX - 2.4, 0, gateZ + 2.3}, 0, 0.8},
        {"Dressing/Rock_Small", {turnX + 2.4, 0, sandDockZ - 2.4}, 30, 1},
        {"Dressing/Tree_Round", {turnX - 2.3, 0, beltLandZ + 2.2}, 0, 0.8},
        {"Dressing/Tree_Pine", {turnX + 2.3, 0, lastShoreZ + 2.2}, 0, 0.9},
        {"Dressing/Bush", {turnX - 2.4, skyY, lastDockZ + 2.3}, 0, 0.9},
        {"Dressing/Cloud", {turnX - 30, 16, 320}, 0, 2.2},
        {"Dressing/Cloud", {turnX - 28, 18, 385}, 0, 2.4},
        {"Dressing/Cloud", {turnX - 24, 15, 430}, 0, 2},
        {"Dressing/Tree_Round_Pink", {turnX + 2.6, 0, finishZ - 1.5}, 0, 1},
        {"Props/Flag", {turnX - 2.5, 0, finishZ + 2}, 0, 1},
        {"Props/Flag_Blue", {turnX + 2.5, 0, finishZ + 2}, 0, 1},
        {"Dressing/Tree_Round", {field.x + 2.2, 0, field.z + 2.2}, 0, 1},
        {"Dressing/Cloud", {-18, 14, 40}, 0, 2},
        {"Dressing/Cloud", {20, 16, 70}, 0, 2.4},
        {"Dressing/Cloud", {-12, 18, 110}, 0, 2.2},
        {"Dressing/Cloud", {16, 12, 20}, 0, 1.6},
        {"Dressing/Cloud", {-16, 15, 160}, 0, 2.2},
        {"Dressing/Cloud", {30, 18, 215}, 0, 2.6},
        {"Dressing/Cloud", {45, 16, 232}, 0, 2},
        {"Dressing/Cloud", {95, 16, 205}, 0, 2.2},
        {"Dressing/Cloud", {115, 15, 250}, 0, 2.4},
        {"Dressing/Cloud", {70, 17, 280}, 0, 2},
        {"Dressing/Rock_Large", {reward.x, 2.5, reward.z + 6}, 0, 1.2},
    };
    for (const Deco& d : deco)
        Dressing(s, d.model, std::string(d.model).substr(std::string(d.model).find('/') + 1), d.at, d.yaw,
                 d.scale);

    // --- Views for screenshots --------------------------------------------------------------
    // From the south-east, high: the straight north on the left, the leg east, the home run and the
    // last test on the right.
    s.Object("View Overview")
        .At({165, 150, 80})
        .LookAt({64, 0, 230})
        .Add("Viewpoint", {{"viewName", "Overview"}, {"fieldOfView", 60}});
    s.Object("View Part one")
        .At({-28, 22, 10})
        .LookAt({0, 0, 50})
        .Add("Viewpoint", {{"viewName", "Part one"}});
    s.Object("View Part two")
        .At({30, 26, 105})
        .LookAt({0, 0, 145})
        .Add("Viewpoint", {{"viewName", "Part two"}});
    s.Object("View Part three")
        .At({68, 34, cornerZ - 48})
        .LookAt({68, 0, cornerZ})
        .Add("Viewpoint", {{"viewName", "Part three"}});
    s.Object("View Part four")
        .At({turnX + 30, 24, cornerZ + 20})
        .LookAt({turnX, 0, cornerZ + 50})
        .Add("Viewpoint", {{"viewName", "Part four"}});
    s.Object("View Part five")
        .At({turnX + 57, 45, gateZ + 52})
        .LookAt({turnX, 0, gateZ + 80})
        .Add("Viewpoint", {{"viewName", "Part five"}});
    s.Object("View Start").At({0, 3.5, -8}).LookAt({0, 0.8, 6}).Add("Viewpoint", {{"viewName", "Start"}});
    s.Object("View Finish")
        .At(finish + V3{10, 7, -12})
        .LookAt(finish)
        .Add("Viewpoint", {{"viewName", "Finish"}});

    // --- The level and the player --------------------------------------------------------
    // Set with the newcomer-like bot (pea-party --headless --autoplay --autoplay-skill novice
    // --autoplay-level PeaMap2 --seed N): it gathers some 1.3 beans a second, dying now and then,
    // and reaches 200 of the course's 283 in 140-200 s on seeds 1-5, so it clears with a third
    // of the countdown or more left; the expert bot clears in about 105 s.
    const double fullTime = 300;
    const int fullScore = 200;
    level.Add("PeaLevel2", {{"thisType", "PeaMap2"},
                            {"originalPointT", start.Ref()},
                            {"rewardDoor", door.Ref()},
                            {"rewardMap", rewardMap.Ref()},
                            {"FullScoreNum", fullScore},
                            {"fullTimeNum", fullTime},
                            {"rewardMapTPPoint", arrive.Ref()},
                            {"animPea", showPea.Ref()}});
    s.Prefab("Player", "Player").At({0, 0.02, -2.5});
}
