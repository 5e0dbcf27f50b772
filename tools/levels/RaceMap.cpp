// RaceMap: the race. A 730 m course in five stages along +Z, run beside six AI
// racers; a good run takes some two minutes, the racers finish over half a minute. Floors are at y >= 0; gaps
// drop into the void below the death height. The racers cross the gaps on invisible paths on the RacerPath
// layer, which only their navigation mesh sees, and jump there (a jump point before each gap), so from the
// player's seat they leap the same gaps.
//
// Player metrics (game/player/PlayerMetrics.md): 6 m/s, a running jump clears
// 5.06 m and rises 1.6 m; the two gaps here are 3.5 m (ordinary, <= 70 %) and
// 4 m (hard, <= 90 %), steps <= 1.1 m.
#include "LevelKit.h"

using namespace levelkit;

namespace {

constexpr int kTrigger = 10, kRacerPath = 11;
constexpr double kWidth = 12;
constexpr double kFinishZ = 725; // the finish line; the arch stands a metre before it
/// The track's top and sides: four lanes painted along the course, the tiles' usual sides.
const Json kTrackLook = Json::array({"Materials/Track", "Materials/TileSide"});

/// A stretch of floor, top at `y`, from z0 to z1, centred on `x`.
Obj& Floor(Scene& s, const std::string& name, double z0, double z1, double y = 0, double width = kWidth,
           double x = 0) {
    double len = z1 - z0;
    return s.Object(name)
        .At({x, y, (z0 + z1) / 2})
        .Scale({width / 4, 1, len / 8})
        .Add("BoxCollider",
             {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({4, 0.6, 8})}, {"navWalkable", true}})
        .Add("MeshRenderer", {{"model", "Models/Platforms/Tile_4x8"}, {"materials", kTrackLook}});
}

/// A ramp rising 2 m toward +Z over 8 m.
Obj& Ramp(Scene& s, const std::string& name, double z0, double y, bool up = true) {
    Obj& r = s.Object(name).At({0, y, z0 + 4}).Scale({kWidth / 4, 1, 1});
    if (!up) r.Euler({0, 180, 0});
    // The slope's surface: a box tilted 14 degrees (2 m over 8 m), for the body and the mesh.
    r.Add("MeshRenderer", {{"model", "Models/Platforms/Ramp_4x8_up2"}, {"materials", kTrackLook}});
    return r;
}

/// Where the racers walk over a gap.
void RacerPath(Scene& s, double z0, double z1, double y) {
    s.Object("Racer path")
        .At({0, y, (z0 + z1) / 2})
        .Layer(kRacerPath)
        .Add("BoxCollider", {{"center", ToJson({0, -0.05, 0})},
                             {"size", ToJson({kWidth, 0.1, z1 - z0 + 1})},
                             {"navWalkable", true}});
}

Obj& Target(Scene& s, const std::string& name, V3 at, const char* kind = "normal") {
    return s.Object(name).At(at).Add("TargetPos", {{"thisType", kind}});
}

void Dressing(Scene& s, double z0, double z1) {
    const char* trees[] = {"Models/Dressing/Tree_Round", "Models/Dressing/Tree_Pine",
                           "Models/Dressing/Tree_Round_Pink"};
    int i = 0;
    for (double z = z0; z < z1; z += 14, ++i) {
        for (int side : {-1, 1}) {
            double x = side * (kWidth / 2 + 3.5 + (i % 3));
            // Each tree stands on a little island of its own, not on the void beside the track.
            s.Object("Tree island")
                .At({x, -0.6, z + side * 3})
                .Scale({0.75, 1, 0.75})
                .Add("MeshRenderer", {{"model", "Models/Platforms/Tile_Round_4"}});
            s.Object("Tree")
                .At({x, -0.6, z + side * 3})
                .Scale(1.3 + 0.2 * (i % 2))
                .Add("MeshRenderer", {{"model", trees[(i + side + 3) % 3]}});
            // Clouds drift high on the west; on the east, where the views over the course stand,
            // they lie below the track's level, so none fills a corner of the picture.
            double cloudY = side < 0 ? 6 + (i % 3) * 2.5 : -5 - (i % 3) * 2;
            s.Object("Cloud")
                .At({side * (kWidth / 2 + 16 + 3 * (i % 4)), cloudY, z + 6})
                .Scale(2 + (i % 2))
                .Add("MeshRenderer", {{"model", "Models/Dressing/Cloud"}, {"castShadows", false}});
        }
    }
}

/// Fences along both edges of a stretch of floor at height y. A low rail along each stops a
/// racer or the player knocked sideways by a shell; the shells fly over it.
void Fences(Scene& s, double z0, double z1, double y) {
    for (double z = z0 + 1; z < z1; z += 2)
        for (int side : {-1, 1})
            s.Object("Fence")
                .At({side * (kWidth / 2 - 0.15), y, z})
                .Euler({0, 90, 0})
                .Add("MeshRenderer", {{"model", "Models/Dressing/Fence"}});
    for (int side : {-1, 1})
        s.Object("Rail")
            .At({side * (kWidth / 2 - 0.15), y, (z0 + z1) / 2})
            .Add("BoxCollider", {{"center", ToJson({0, 0.35, 0})}, {"size", ToJson({0.3, 0.7, z1 - z0})}});
}

} // namespace

LEVEL(RaceMap) {
    s.Object("Sun")
        .Euler({48, -32, 0})
        .Add("Light",
             {{"color", "#FFF2DC"}, {"intensity", 1.1}, {"shadows", "Soft"}, {"shadowStrength", 0.75}});
    s.Object("Sky and fog")
        .Add("RenderSettings", {{"skyTopColor", ToJson({0.47, 0.7, 0.96})},
                                {"skyHorizonColor", ToJson({0.96, 0.88, 0.94})},
                                {"skyGroundColor", ToJson({0.86, 0.8, 0.92})},
                                {"ambientSkyColor", ToJson({0.52, 0.56, 0.68})},
                                {"fogStart", 60},
                                {"fogEnd", 200},
                                {"shadowDistance", 45}});
    s.Object("Navigation")
        .Add("NavMeshSettings",
             {{"agentRadius", 0.45}, {"agentHeight", 1.1}, {"stepHeight", 0.4}, {"maxSlope", 40}});
    s.Prefab("Traps/ObjectPool", "ObjectPool").At({0, -40, 0});

    Obj& start = s.Object("Start point").At({0, 0.05, 3});
    s.Prefab("Player", "Player").At({0, 0.05, 3});

    // A laser hurdle: the beam sunk to 0.45 m above the floor at y, a hop for racers and player alike;
    // its floor mark stays on the floor.
    auto hurdle = [&](const std::string& name, double z, double y = 0) {
        s.Prefab("Traps/Laser", name)
            .At({0, y - 0.55, z})
            .Override("5", {{"position", ToJson({0, 0.55, 0})}});
    };
    // A cannon off the edge of the floor at y, firing across it.
    auto cannon = [&](double z, int side, double lag, double y = 0) {
        s.Prefab("Traps/Cannon", "Cannon")
            .At({side * (kWidth / 2 + 1.2), y, z})
            .Euler({0, side > 0 ? -90.0 : 90.0, 0})
            .Override("2", {{"components", Json::array({Json{{"$type", "ShellShoter"}, {"shotLag", lag}}})}});
        s.Object("Cannon pad")
            .At({side * (kWidth / 2 + 1.2), y, z})
            .Scale({0.6, 1, 0.3})
            .Add("BoxCollider", {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({4, 0.6, 8})}})
            .Add("MeshRenderer", {{"model", "Models/Platforms/Tile_4x8"}});
    };
    auto sandRow = [&](double z) {
        for (double x : {-4.0, 0.0, 4.0}) s.Prefab("Traps/SandPit", "Sand").At({x, 0.01, z});
    };

    // Stage 1: the start straight, two belts that carry forward, a first low laser to hop.
    Floor(s, "Start floor", -4, 58.5);
    Fences(s, -4, 58.5, 0);
    s.Prefab("Traps/ConveyorBelt", "Belt left").At({-3, 0.01, 24});
    s.Prefab("Traps/ConveyorBelt", "Belt right").At({3, 0.01, 24});
    hurdle("Laser hurdle", 44);
    s.Prefab("Props/Balloon", "Balloon").At({-4.5, 0, 50});
    Obj& t11 = Target(s, "Stage 1", {0, 0, 40});

    // Stage 2: a 3.5 m gap, then cannons firing across the path, then sand and a second beam.
    RacerPath(s, 58.5, 62, 0);
    Obj& jump21 = Target(s, "Stage 2 jump", {0, 0, 55}, "jump");
    s.Prefab("Levels/RevivePoint", "Revive stage 2").At({0, 0, 66});
    Floor(s, "Stage 2 floor", 62, 200);
    Fences(s, 62, 200, 0);
    for (int i = 0; i < 5; ++i) cannon(78 + 14 * i, i % 2 ? 1 : -1, 0.8 + i * 0.6);
    sandRow(148);
    sandRow(152);
    s.Prefab("Traps/JumpBed", "Jump bed left").At({-4.5, 0, 164});
    s.Prefab("Traps/JumpBed", "Jump bed right").At({4.5, 0, 170});
    hurdle("Laser hurdle 2", 182);
    s.Prefab("Props/Balloon", "Balloon").At({4.5, 0, 190});
    // Racers wander a little here, which spreads the field.
    Obj& t21 = Target(s, "Stage 2 left", {-3, 0, 186});
    Obj& t22 = Target(s, "Stage 2 right", {3, 0, 190});
    Obj& t23 = Target(s, "Stage 2 middle", {0, 0, 196});

    // Stage 3: up a ramp to a terrace 2 m high, rockets hovering over it, a 4 m gap on top,
    // then a long terrace with cannons from the sides and a beam before the way down.
    Ramp(s, "Ramp up", 200, 0);
    s.Object("Ramp body")
        .At({0, 1, 204})
        .Euler({-14.04, 0, 0})
        .Add(
            "BoxCollider",
            {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({kWidth, 0.6, 8.25})}, {"navWalkable", true}});
    Floor(s, "Terrace", 208, 250, 2);
    Fences(s, 208, 250, 2);
    Obj& jump31 = Target(s, "Stage 3 jump", {0, 2, 247}, "jump");
    RacerPath(s, 250, 254, 2);
    s.Prefab("Levels/RevivePoint", "Revive stage 3").At({0, 2, 258});
    Floor(s, "Terrace 2", 254, 340, 2);
    Fences(s, 254, 340, 2);
    s.Prefab("Traps/Rocket", "Rocket A").At({-4, 4.5, 226});
    s.Prefab("Traps/Rocket", "Rocket B").At({4, 4.5, 272});
    cannon(290, -1, 1.0, 2);
    cannon(304, 1, 1.7, 2);
    hurdle("Laser hurdle 3", 328, 2);

    Ramp(s, "Ramp down", 340, 0, false);
    s.Object("Ramp down body")
        .At({0, 1, 344})
        .Euler({14.04, 0, 0})
        .Add(
            "BoxCollider",
            {{"center", ToJson({0, -0.3, 0})}, {"size", ToJson({kWidth, 0.6, 8.25})}, {"navWalkable", true}});

    // Stage 4: sand across the path, jump beds on the sides, belts, a beam and cannons.
    Floor(s, "Sand stretch", 348, 590);
    Fences(s, 348, 590, 0);
    sandRow(364);
    sandRow(368);
    s.Prefab("Traps/JumpBed", "Jump bed left").At({-4.5, 0, 380});
    s.Prefab("Traps/JumpBed", "Jump bed right").At({4.5, 0, 388});
    s.Prefab("Levels/RevivePoint", "Revive stage 4").At({0, 0, 354});
    for (double x : {-3.0, 3.0}) s.Prefab("Traps/ConveyorBelt", "Belt").At({x, 0.01, 410});
    hurdle("Laser hurdle 4", 430);
    for (int i = 0; i < 3; ++i) cannon(446 + 14 * i, i % 2 ? -1 : 1, 0.5 + i * 0.8);
    sandRow(484);
    sandRow(488);
    s.Prefab("Props/Balloon", "Balloon").At({-4.5, 0, 496});
    s.Prefab("Traps/JumpBed", "Jump bed left").At({-4.5, 0, 512});
    s.Prefab("Traps/JumpBed", "Jump bed right").At({4.5, 0, 520});
    s.Prefab("Traps/Rocket", "Rocket D").At({3, 2.5, 536});
    for (double x : {-3.0, 3.0}) s.Prefab("Traps/ConveyorBelt", "Belt").At({x, 0.01, 552});
    hurdle("Laser hurdle 5", 572);

    // Stage 5: the home straight: a last laser to hop, rockets, a belt that carries to the line.
    Floor(s, "Final stretch", 590, 730);
    Fences(s, 590, 730, 0);
    s.Prefab("Levels/RevivePoint", "Revive stage 5").At({0, 0, 596});
    for (int i = 0; i < 2; ++i) cannon(612 + 14 * i, i % 2 ? 1 : -1, 0.7 + i * 0.9);
    s.Prefab("Traps/Rocket", "Rocket E").At({-3, 2.5, 690});
    hurdle("Laser hurdle 6", 676);
    s.Prefab("Traps/ConveyorBelt", "Belt home").At({0, 0.01, 705});
    Obj& finish = Target(s, "Finish", {0, 0, kFinishZ + 1}, "finish");
    Solid(s,
          s.Object("Finish arch")
              .At({0, 0, kFinishZ - 1})
              .Scale({1.45, 1, 1})
              .Add("MeshRenderer", {{"model", "Models/Props/FinishArch"}}),
          "Props/FinishArch");
    for (int side : {-1, 1}) {
        const char* flag = side < 0 ? "Props/Flag" : "Props/Flag_Blue";
        Solid(s,
              s.Object("Finish flag")
                  .At({side * 7.5, 0, kFinishZ - 5})
                  .Add("MeshRenderer", {{"model", std::string("Models/") + flag}}),
              flag);
    }

    Dressing(s, -4, 730);

    // Views for screenshots: the fog hides the far stages, so one a stage, from the east.
    s.Object("View Overview")
        .At({48, 42, 40})
        .LookAt({0, 0, 120})
        .Add("Viewpoint", {{"viewName", "Overview"}, {"fieldOfView", 55}});
    s.Object("View Terrace")
        .At({34, 24, 228})
        .LookAt({0, 2, 285})
        .Add("Viewpoint", {{"viewName", "Terrace"}});
    s.Object("View Stage 4")
        .At({34, 24, 380})
        .LookAt({0, 0, 440})
        .Add("Viewpoint", {{"viewName", "Stage 4"}});
    s.Object("View Home").At({30, 20, 650}).LookAt({0, 0, 712}).Add("Viewpoint", {{"viewName", "Home"}});

    Obj& level = s.Object("RaceLevel");
    // No code of the race ends it: the finish line's volume calls the level's clear step
    // when the player's body (layer 8) crosses it.
    s.Object("Finish line")
        .At({0, 1.5, kFinishZ})
        .Layer(kTrigger)
        .Add("BoxCollider", {{"isTrigger", true}, {"size", ToJson({kWidth, 3, 1})}})
        .Add("TriggerVolume",
             {{"layerMask", 1 << 8},
              {"onEnter", Json::array({Json{{"target", level.Ref()}, {"operation", "LevelClear"}}})}});
    // The race never runs the level's start routine, which would set the revive point: a
    // revive before the first checkpoint goes back to the start line.
    level.Add("RaceLevel", {{"thisType", "RaceMap"},
                            {"originalPointT", start.Ref()},
                            {"lastRevivePoint", start.Ref()},
                            {"targetPosList1", Refs({&t11})},
                            // A racer asks stage 2 first: every switch to a
                            // stage target moves it one stage on.
                            {"targetPosList2", Refs({&jump21})},
                            {"targetPosList3", Refs({&t21, &t22, &t23})},
                            {"targetPosList4", Refs({&jump31})},
                            {"targetPosList5", Refs({&finish})}});

    // Six racers beside the player, each its own colour.
    const char* looks[] = {"Bean_Pink", "Bean_Blue", "Bean_Mint", "Bean_Lilac", "Bean_Peach", "Bean_Pink"};
    const double xs[] = {-5, -3, -1.5, 1.5, 3, 5};
    const double speeds[] = {5.6, 5.0, 5.4, 4.7, 5.2, 4.4};
    for (int i = 0; i < 6; ++i)
        s.Prefab("Race/Racer", "Racer " + std::to_string(i + 1))
            .At({xs[i], 0, i % 2 ? 1.5 : 2.5})
            .Add("NavMeshAgent", {{"speed", speeds[i]}})
            .Override("3", {{"components",
                             Json::array({Json{{"$type", "MeshRenderer"},
                                               {"model", std::string("Models/Characters/") + looks[i]}}})}});
}
