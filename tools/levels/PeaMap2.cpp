// PeaMap2: the second collection level, one course from the start plaza north
// (+Z) to the finish island, each trap first met alone over solid floor, then
// over a pit. Clearing it opens the reward door on the finish island.
//
// The bean (game/player/PlayerMetrics.md): runs 6 m/s, jumps 1.59 m high, a
// running jump clears 7.7 m edge to edge and lasts 1.15 s, walks up 0.41 m.
// So: ordinary gaps <= 5.4 m, hard ones <= 6.9 m; steps <= 1.1 m; the death
// height is -0.5, every walkable top here is at y >= 0.
#include "LevelKit.h"

using namespace levelkit;

namespace {

constexpr double gap = 3.0;     // an ordinary jump
constexpr double hardGap = 5.0; // the two pits that ask for a run-up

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
                                {"fogStart", 60},
                                {"fogEnd", 180},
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
    s.Prefab("Levels/RevivePoint", "Revive 1").At({-1.5, 0, sandZ - 1});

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

    // --- 7. A moving platform across the wide pit -----------------------------------------
    double ferryZ = yardZ + 3 + 2 + 2;
    MovingPlatform(s, "Ferry", {0, 0, ferryZ}, {0, 0, 8}, 3, 1.2);
    Arc(s, "Props/SinglePea", "Ferry bean", {0, 1.2, ferryZ - 1}, {0, 1.2, ferryZ + 9}, 0.8, 4);

    // --- 8. The meadow: a jump bed up to the infinite-jump bean, the second revive point ---
    double meadowZ = ferryZ + 8 + 2 + 4;
    Tile(s, "6x6", "Meadow", {0, 0, meadowZ}, "Materials/Grass");
    s.Prefab("Traps/JumpBed", "Jump bed").At({2, 0, meadowZ + 1.5});
    Tile(s, "2x2", "Lookout", {4.5, 2.6, meadowZ + 2.5});
    s.Prefab("Props/InfinityJumpPea", "Wing bean").At({4.5, 2.6, meadowZ + 2.5});
    s.Prefab("Levels/RevivePoint", "Revive 2").At({-1.5, 0, meadowZ - 1.5});
    Row(s, "Props/SinglePea", "Meadow bean", {-2, 0, meadowZ + 2.5}, {0, 0, meadowZ + 2.5}, 2);

    // --- 9. The laser gate: one beam at knee height, jump it ----------------------------
    double laserZ = meadowZ + 6;
    Tile(s, "6x6", "Laser walk", {0, 0, laserZ});
    s.Prefab("Traps/Laser", "Laser gate").At({0, 0, laserZ});
    Row(s, "Props/SinglePea", "Laser bean", {0, 0, laserZ - 3}, {0, 0, laserZ - 1.5}, 2);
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

    // --- 11. Finish island: the split bean, the catapult back to a bean field, the reward door
    double finishZ = switchZ + 3 + gap + 4;
    Tile(s, "Round_8", "Finish island", {0, 0, finishZ}, "Materials/Grass");
    s.Prefab("Props/SplitPea", "Split bean").At({0, 0, finishZ});
    Obj& door = s.Prefab("Levels/TPDoor", "Reward door").At({0, 0, finishZ + 3}).Euler({0, 180, 0});
    door.Add("TPDoor", {{"targetMap", "RewardMap"}});
    s.Prefab("Traps/Catapult", "Catapult").At({-2.5, 0, finishZ - 1}).Euler({0, -90, 0});
    Tile(s, "6x6", "Bean field", {-14, 0, finishZ});
    Ring(s, "Props/SinglePea", "Field bean", {-14, 0, finishZ}, 2, 8);
    s.Prefab("Props/DoublePea", "Field double").At({-14, 0, finishZ});
    Tiles(s, "2x2", "Way back", {{-10, 0, finishZ}, {-7, 0, finishZ}});

    // --- Reward map: far away, shown on the clear -------------------------------------------
    V3 reward{0, 0, 300};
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
        {"Dressing/Bush_Flowers", {-2.4, 0, meadowZ - 2.4}, 0, 0.8},
        {"Dressing/Rock_Large", {2.3, 0, switchZ - 2.3}, 60, 0.7},
        {"Dressing/Tree_Round_Pink", {2.8, 0, finishZ - 2}, 0, 1},
        {"Props/Flag", {-3, 0, finishZ + 2}, 0, 1},
        {"Props/Flag_Blue", {3, 0, finishZ + 2}, 0, 1},
        {"Dressing/Tree_Round", {-16, 0, finishZ + 2}, 0, 1},
        {"Dressing/Cloud", {-18, 14, 40}, 0, 2},
        {"Dressing/Cloud", {20, 16, 70}, 0, 2.4},
        {"Dressing/Cloud", {-12, 18, 110}, 0, 2.2},
        {"Dressing/Cloud", {16, 12, 20}, 0, 1.6},
        {"Dressing/Rock_Large", {0, 2.5, reward.z + 6}, 0, 1.2},
    };
    for (const Deco& d : deco)
        Dressing(s, d.model, std::string(d.model).substr(std::string(d.model).find('/') + 1), d.at, d.yaw,
                 d.scale);

    // --- Views for screenshots --------------------------------------------------------------
    // From the east, high: the whole course runs across the picture, start on the left.
    s.Object("View Overview")
        .At({52, 42, finishZ * 0.5})
        .LookAt({0, 0, finishZ * 0.5})
        .Add("Viewpoint", {{"viewName", "Overview"}, {"fieldOfView", 55}});
    s.Object("View Start").At({0, 3.5, -8}).LookAt({0, 0.8, 6}).Add("Viewpoint", {{"viewName", "Start"}});
    s.Object("View Finish")
        .At({8, 7, finishZ - 12})
        .LookAt({0, 0, finishZ})
        .Add("Viewpoint", {{"viewName", "Finish"}});

    // --- The level and the player --------------------------------------------------------
    // The bot clears the course in 29-34 s (pea-party --headless --autoplay --autoplay-level PeaMap2);
    // a good player keeps about a third of the countdown.
    const double fullTime = 60;
    level.Add("PeaLevel2", {{"thisType", "PeaMap2"},
                            {"originalPointT", start.Ref()},
                            {"rewardDoor", door.Ref()},
                            {"rewardMap", rewardMap.Ref()},
                            {"FullScoreNum", 60},
                            {"fullTimeNum", fullTime},
                            {"rewardMapTPPoint", arrive.Ref()},
                            {"animPea", showPea.Ref()}});
    s.Prefab("Player", "Player").At({0, 0.02, -2.5});
}
