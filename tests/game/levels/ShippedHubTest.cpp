// The shipped hub, PeaMap: its registry, doors and locks, that every trap and
// prop kind of the game is in it, and a long stand-still run without an error.
#include "../GameFixture.h"

#include "engine/anim/Animation.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/levels/DoorSign.h"
#include "game/levels/Map.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/TPDoor.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/props/MagicCube.h"
#include "game/props/Pea.h"
#include "game/ui/ControllerPanel.h"

#include <set>

using namespace pea;
using namespace pea::test;

namespace {

// Each test gets its own engine and a start scene built in code, and SetUp loads the PeaMap scene
// beside it. The order in SetUp matters: the HUD labels are in place first, the scene gets one
// frame, the map name is set, the HUD panel opens, and only then is the level read from the game
// manager into hub. The tests then inspect hub and the objects of the loaded scenes, or run frames
// under a LogCapture to see what happens over time. A fatal check in SetUp keeps the test body
// from running, so the bodies use hub without a null check.
struct ShippedHubTest : ::testing::Test {
    Engine engine;
    StartScene start;
    PeaLevel* hub = nullptr;

    void SetUp() override {
        start.Build(engine, true);
        Transform* hud = start.hud->transform();
        start.hud->peaNowScoreText = GameObject::Create("score", hud)->AddComponent<Text>();
        start.hud->peaFullScoreText = GameObject::Create("full", hud)->AddComponent<Text>();
        start.hud->countDownText = GameObject::Create("countDown", hud)->AddComponent<Text>();
        start.hud->LockHintPanel = GameObject::Create("lockHint", hud);
        engine.RunFrames(1);
        ASSERT_TRUE(SceneManager::LoadScene("PeaMap", LoadSceneMode::Additive));
        engine.RunFrames(1);
        start.gm->nowMapSceneName = SceneName::PeaMap;
        start.pm->OpenPanel(PanelType::ControllerPanel);
        hub = dynamic_cast<PeaLevel*>(start.gm->nowLevel.get());
        ASSERT_NE(hub, nullptr);
        for (int i = 0; i < 20 && !hub->peaBaseInitComplete; ++i) engine.RunFrames(1);
        // Finishing the initialisation is not quite the end: the hidden-map door is switched off a
        // frame later, and the registry test expects it inactive.
        engine.RunFrames(2);
        // The loop above also ends after 20 frames without success, so the flag is checked once
        // more here.
        ASSERT_TRUE(hub->peaBaseInitComplete);
    }
    /// Every component of the level's scenes of a type, active or not.
    std::set<std::string> TypesInLevel() {
        // A set, because the hub holds many objects of the same kind and only the presence of a
        // kind counts.
        std::set<std::string> types;
        for (Scene* s : engine.Scenes())
            for (GameObject* root : s->GetRootGameObjects())
                for (Component* c : root->GetComponentsInChildren<Component>(true))
                    types.insert(c->GetType().name);
        return types;
    }
};

} // namespace

TEST_F(ShippedHubTest, EveryMapIsRegisteredOnceWithTheLocksTheHubStartsWith) {
    using enum MapType;
    for (MapType m : {MainMap, StoneMap, LaserMap, DodgeMap, BridgeMap, ImpactMap, RewardMap}) {
        // The fatal count check has to come before the operator[] below, which would insert an
        // empty entry for a missing map and so alter the size compared afterwards.
        ASSERT_TRUE(hub->mapDic.count(m)) << EnumName(m);
        EXPECT_TRUE(hub->mapDic[m]) << EnumName(m);
    }
    // With the seven maps above already found, a size of seven means there is no further entry.
    EXPECT_EQ(hub->mapDic.size(), 7u);
    // The whole map is compared, so an added or missing entry fails too. MainMap has no entry, and
    // BridgeMap is the only one that starts as true.
    EXPECT_EQ(hub->mapLockedDic, (std::map<MapType, bool>{{StoneMap, false},
                                                          {LaserMap, false},
                                                          {DodgeMap, false},
                                                          {BridgeMap, true},
                                                          {ImpactMap, false},
                                                          {RewardMap, false}}));
    EXPECT_EQ(hub->nowMap(), MainMap);
    EXPECT_TRUE(hub->mapDic[MainMap]->activeSelf());
    EXPECT_FALSE(hub->hideMapDoor->activeSelf());
    EXPECT_FALSE(hub->rewardDoor->activeSelf());
    EXPECT_GT(hub->fullTimeNum, 0);
    // The plaza and the bridge alone cannot clear the level; the challenge maps together
    // hold a good margin over the full score, so it never asks for every bean.
    auto beans = [&](MapType m) {
        // Sums points, not beans, since a Pea may be worth more than one. Inactive children are
        // included so that a map that isn't showing still counts.
        int points = 0;
        for (Pea* p : hub->mapDic[m]->GetComponentsInChildren<Pea>(true)) points += p->scoreNum;
        return points;
    };
    const int mainAndBridge = beans(MainMap) + beans(BridgeMap);
    int all = 0;
    // RewardMap is left out of the total, so the full score has to be reachable without it.
    for (MapType m : {MainMap, StoneMap, LaserMap, DodgeMap, BridgeMap, ImpactMap}) all += beans(m);
    EXPECT_GT(hub->fullScoreNum(), mainAndBridge + 30) << mainAndBridge;
    // The multiplication comes first because this is integer arithmetic: 405 points give 3240 / 10
    // = 324 as the highest allowed full score, while 8 / 10 on its own would be 0.
    EXPECT_LE(hub->fullScoreNum(), all * 8 / 10) << all;

    // Every door leads somewhere; every locked map has a cube that opens it.
    std::set<MapType> doorsTo, cubesFor;
    // Inactive doors are included, as hideMapDoor and rewardDoor are inactive at this point.
    for (TPDoor* d : FindObjectsOfType<TPDoor>(true)) {
        EXPECT_NE(d->targetMap, None) << d->name();
        EXPECT_TRUE(d->targetT) << d->gameObject()->name() << " to " << EnumName(d->targetMap);
        doorsTo.insert(d->targetMap);
    }
    for (MagicCube* c : FindObjectsOfType<MagicCube>(true)) cubesFor.insert(c->targetMap);
    EXPECT_EQ(doorsTo,
              (std::set<MapType>{MainMap, StoneMap, LaserMap, DodgeMap, BridgeMap, ImpactMap, RewardMap}));
    // BridgeMap needs no cube because it starts as true. RewardMap starts as false, yet no cube
    // targets it.
    EXPECT_EQ(cubesFor, (std::set<MapType>{StoneMap, LaserMap, DodgeMap, ImpactMap}));
}

TEST_F(ShippedHubTest, EveryTrapFloorMachineAndPropKindIsInTheHub) {
    // Kinds are matched by their registered type name, so a renamed component has to be renamed in
    // this list as well. Kinds that are in the hub but not listed don't fail the test.
    std::set<std::string> types = TypesInLevel();
    for (const char* kind : {"AutoMoveFloor", "MoveFloorCheck",
                             "ConveyorBelt",  "HideFloor",
                             "SandCube",      "JumpBed",
                             "Catapult",      "Rocket",
                             "RocketChecker", "ShellShoter",
                             "SwellBall",     "LaserTrap",
                             "Switch",        "SusBubble",
                             "FixedMachine",  "MakerMachine",
                             "PeaRoad",       "PeaRoadSwitchLink",
                             "ObjectPool",    "Pea",
                             "RevivePea",     "SplitPea",
                             "StoneWall",     "ExploreBalloon",
                             "MagicCube",     "TPDoor",
                             "RevivePoint"})
        EXPECT_TRUE(types.count(kind)) << kind << " is missing from the hub";
}

TEST_F(ShippedHubTest, StandingStillForAMinuteLogsNoError) {
    // Capturing starts after SetUp, so only errors logged during the 3600 frames count.
    LogCapture log;
    engine.RunFrames(60 * 60);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log.ErrorCount(), 0) << log.errors().front();
    EXPECT_NE(start.gm->m_Player->nowState, PlayerState::Die);
}

TEST_F(ShippedHubTest, TheBeanMixersBladesTurnWhenItRuns) {
    // The search below doesn't ask for inactive objects, so the mixer's map is made the current
    // one first and given two frames.
    hub->nowMap(MapType::ImpactMap);
    engine.RunFrames(2);
    GameObject* mixer = nullptr;
    for (Animation* a : FindObjectsOfType<Animation>())
        if (a->gameObject()->name() == "Bean mixer") mixer = a->gameObject();
    ASSERT_TRUE(mixer);
    Transform* blades = mixer->transform()->Find("root/Blades");
    ASSERT_TRUE(blades) << "the model's parts hang under its root node";
    Quaternion before = blades->localRotation();
    LogCapture log;
    ASSERT_TRUE(mixer->GetComponent<Animation>()->Play());
    engine.RunFrames(10);
    EXPECT_EQ(log.ErrorCount(), 0) << log.errors().front();
    // A clear margin after ten frames, so that a tiny drift doesn't pass for turning.
    EXPECT_GT(QuaternionAngle(before, blades->localRotation()), 10.f);
}

// Every door names the map behind it on a board over the arch, in either language.
TEST_F(ShippedHubTest, EveryDoorCarriesItsMapsNameInBothLanguages) {
    std::vector<TPDoor*> doors = FindObjectsOfType<TPDoor>(true);
    ASSERT_GE(doors.size(), 7u);
    LocalizationManager& lang = LocalizationManager::GetInstance();
    for (TPDoor* door : doors) {
        SCOPED_TRACE(door->gameObject()->name());
        std::vector<DoorSign*> signs = door->GetComponentsInChildren<DoorSign>(true);
        ASSERT_EQ(signs.size(), 2u); // the front and the back of the board
        std::set<std::string> names;
        for (const std::string& code : {LocalizationManager::chinese, LocalizationManager::english}) {
            lang.language = code;
            const std::string* name = lang.GetValue(signs[0]->Key());
            ASSERT_TRUE(name) << signs[0]->Key() << " is not in the language table";
            EXPECT_FALSE(name->empty());
            names.insert(*name);
        }
        EXPECT_EQ(names.size(), 2u) << "the same name in both languages";
        // Drawn: the board's texture holds ink, not only paper.
        engine.RunFrames(1);
        MeshRenderer* board = signs[0]->GetComponent<MeshRenderer>();
        ASSERT_TRUE(board && board->material() && board->material()->mainTexture);
        const auto& px = board->material()->mainTexture->pixels();
        int ink = 0;
        for (size_t i = 0; i < px.size(); i += 4) ink += px[i] < 160;
        EXPECT_GT(ink, 200);
    }
    lang.language = LocalizationManager::chinese;
}
