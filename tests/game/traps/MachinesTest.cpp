/*
 * Tests switches and the machines they drive, up to a road along which beans roll. A switch sinks
 * under the player and then calls SwitchOn on its linked object; raising it calls SwitchInit. Some
 * tests press a switch with a player, others call SwitchOn directly to leave the sinking time out.
 * The road brings the parts together: it is itself a switched object with a main switch, and its
 * closed segments are opened by links that have switches of their own.
 */
#include "TrapFixture.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/Pea.h"
#include "game/traps/MakerMachine.h"
#include "game/traps/PeaRoad.h"
#include "game/traps/PeaRoadSwitchLink.h"
#include "game/traps/SusBubble.h"
#include "game/traps/Switch.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/PanelManager.h"

using namespace pea;
using namespace pea::test;

namespace {

/// Counts how often it is switched on and reset.
struct CountingMachine : SwitchActionObj {
    PEA_COMPONENT(CountingMachine, SwitchActionObj)
    int on = 0, init = 0;
    // Counting rather than setting a flag lets the tests tell a single press from repeated ones.
    void SwitchOn() override { ++on; }
    void SwitchInit() override { ++init; }
};
PEA_REGISTER(CountingMachine) {}

struct MachinesTest : TrapWorld {
    Switch* MakeSwitch(Vector3 at, SwitchActionObj* link, const char* name = "Switch") {
        GameObject* go = Box(name, at, {1.5f, 0.3f, 1.5f}, true);
        go->layer(kTriggerLayer);
        // Inactive until the link and the depth are set, so the switch does not come alive half
        // configured.
        go->SetActive(false);
        auto* sw = go->AddComponent<Switch>();
        sw->linkObj = link;
        sw->animDownY = 0.1f;
        go->SetActive(true);
        return sw;
    }
    Pea* Bean(const char* name, Vector3 at, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetActive(false);
        // Relative to the parent where one is given; without a parent this is the world position.
        go->transform()->localPosition(at);
        go->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        go->AddComponent<Rigidbody>();
        auto* pea = go->AddComponent<Pea>();
        pea->thisPeaType = PeaType::Liquid; // keeps its own look
        go->SetActive(true);
        return pea;
    }
};

TEST_F(MachinesTest, ASwitchSinksOnceThenDrivesItsObjectAndCanBeRaisedAgain) {
    auto* machine = GameObject::Create("machine")->AddComponent<CountingMachine>();
    Switch* sw = MakeSwitch({0, 0.15f, 0}, machine);
    // Raising a switch that is already up must not reset its machine, so the count stays at 0.
    sw->InitSwtich(); // up already: nothing
    EXPECT_EQ(machine->init, 0);
    MakePlayer({0, 0, 0});
    Seconds(0.05f);
    // The machine is driven at the end of the sinking and not at the touch, so at 0.05 s only the
    // animation has begun.
    EXPECT_TRUE(sw->inAnim);
    EXPECT_EQ(machine->on, 0); // still sinking
    Seconds(0.2f);
    EXPECT_EQ(machine->on, 1);
    EXPECT_TRUE(sw->switchState);
    // The centre began at 0.15 and sinks by animDownY, 0.1, to 0.05.
    EXPECT_NEAR(sw->transform()->localPosition().y, 0.05f, 1e-4f);
    Seconds(1);
    EXPECT_EQ(machine->on, 1); // standing on it presses nothing more

    sw->InitSwtich();
    // The reset reaches the machine inside the call, before the switch has risen and without a
    // frame being run.
    EXPECT_EQ(machine->init, 1); // at once
    Seconds(0.3f);               // risen, and pressed again by the player still on it
    EXPECT_EQ(machine->on, 2);
}

TEST_F(MachinesTest, ABubbleHoldsItsBeansUntouchableUntilItBursts) {
    GameObject* go = GameObject::Create("bubble");
    go->SetActive(false);
    go->transform()->position({5, 2, 0});
    auto* skin = go->AddComponent<MeshRenderer>();
    go->AddComponent<SphereCollider>()->radius = 1;
    auto* bubble = go->AddComponent<SusBubble>();
    bubble->thisMesh = skin;
    // The beans have bodies with gravity and lie 0.3 off the centre, well inside the bubble's
    // radius of 1. Staying at height 2 for half a second therefore shows that they are held.
    Pea* a = Bean("a", {5, 2, 0.3f});
    Pea* b = Bean("b", {5, 2, -0.3f});
    bubble->peaList = {a, b};
    go->SetActive(true);
    Seconds(0.5f);
    for (Pea* p : {a, b}) {
        EXPECT_FALSE(p->GetComponent<BoxCollider>()->enabled());
        EXPECT_NEAR(p->transform()->position().y, 2, 1e-3f); // floating
    }
    bubble->SwitchOn();
    // Half a second of free fall is about 1.2 m, which takes the beans from 2 to around 0.8, below
    // the 1.5 checked.
    Seconds(0.5f);
    EXPECT_FALSE(skin->enabled());
    EXPECT_FALSE(go->GetComponent<SphereCollider>()->enabled());
    for (Pea* p : {a, b}) {
        EXPECT_TRUE(p->GetComponent<BoxCollider>()->enabled());
        EXPECT_LT(p->transform()->position().y, 1.5f);
    }
}

TEST_F(MachinesTest, APlainSwitchObjectForwardsByKind) {
    GameObject* go = GameObject::Create("maker");
    go->SetActive(false);
    auto* plain = go->AddComponent<SwitchActionObj>();
    // Both components sit on one object and carry the same kind. A switch may be linked to the
    // plain one, so its SwitchOn has to find the maker and pass the call on.
    plain->thisType = SwitchActionObjType::豆子制造机;
    auto* maker = go->AddComponent<MakerMachine>();
    maker->thisType = SwitchActionObjType::豆子制造机;
    Pea* p = Bean("held", {0, 3, 0});
    maker->allPea = {p};
    go->SetActive(true);
    Seconds(0.3f);
    EXPECT_NEAR(p->transform()->position().y, 3, 1e-3f);
    plain->SwitchOn();
    Seconds(0.5f);
    // Released, the bean falls about 1.2 m from height 3, to around 1.8.
    EXPECT_LT(p->transform()->position().y, 2.5f);
}

// A road of four 2 m segments along Z at height 1; segment 1 (a drop point) and
// segment 2 are guarded by hiding links with switches of their own.
struct BeanRoadTest : MachinesTest {
    PeaRoad* road = nullptr;
    PeaRoadSwitchLink* links[2] = {};
    Switch* linkSwitches[2] = {};

    BeanRoadTest() {
        GameObject* root = GameObject::Create("Road");
        root->transform()->position({0, 1, 0});
        // Kept off until segments, links and references are all in place, because the road reads
        // them when it starts.
        root->SetActive(false);
        GameObject* segments = GameObject::Create("Segments", root->transform());
        for (int i = 0; i < 4; ++i) {
            GameObject* s = GameObject::Create("segment", segments->transform());
            // Centres at 1, 3, 5 and 7 with a length of 2, so segment i runs from 2i to 2i + 2
            // without gaps.
            s->transform()->localPosition({0, 0, 1.f + 2.f * i});
            s->transform()->localScale({1, 1, 2});
        }
        GameObject* switches = GameObject::Create("Switches", root->transform());
        for (int i = 0; i < 2; ++i) {
            GameObject* barrier = GameObject::Create("barrier", root->transform());
            links[i] = barrier->AddComponent<PeaRoadSwitchLink>();
            links[i]->thisType = SwitchActionObjType::追赶道隐藏交互;
            // Link numbers are segment numbers, so links[0] guards segment 1; segments 0 and 3
            // have no lock.
            links[i]->linkNumber = i + 1;
            linkSwitches[i] = MakeSwitch({10.f + 3 * i, 0.15f, 0}, links[i], "link switch");
            // The true keeps the switch where it stands in the world. The road's root is at height
            // 1, so its local height becomes -0.85.
            linkSwitches[i]->transform()->SetParent(switches->transform(), true);
        }
        GameObject* head = GameObject::Create("Head", root->transform());
        GameObject* beanT = GameObject::Create("BeanTemplate");
        // Serves as the prefab for the road's beans and stays inactive, so it never rolls or falls
        // itself. Its gravity is off, which lets a bean hang on the road until it is dropped.
        beanT->SetActive(false);
        beanT->AddComponent<Rigidbody>()->useGravity = false;
        beanT->AddComponent<Pea>()->thisPeaType = PeaType::Liquid;
        road = root->AddComponent<PeaRoad>();
        road->thisType = SwitchActionObjType::豆子追赶道;
        road->peaSpeed = 10;
        road->peaInsT = head->transform();
        road->peaPrefabs = beanT;
        road->roadsParent = segments->transform();
        road->swtichParent = switches->transform();
        road->peaDieForce = 2;
        root->SetActive(true);
        road->mainSwtich = MakeSwitch({-10, 0.15f, 0}, road, "main switch");
        engine.RunFrames(1);
    }
    // Distance along the road, measured in the space of the bean's parent. It reads currentPea
    // anew on each call, since a lost bean is replaced by another.
    float BeanZ() const { return road->currentPea->transform()->localPosition().z; }
};

TEST_F(BeanRoadTest, TheRoadReadsItsSegmentsAndLocksAndPlacesABean) {
    EXPECT_EQ(road->roads.size(), 4u);
    EXPECT_EQ(road->finalRoad, 3);
    EXPECT_EQ(road->swtichs.size(), 2u);
    EXPECT_EQ(road->roadLock, (std::map<int, bool>{{1, false}, {2, false}}));
    ASSERT_TRUE(road->currentPea);
    // The fixture never sets this link back to the road; the road does it while starting up.
    EXPECT_EQ(links[0]->road.get(), road);
}

TEST_F(BeanRoadTest, ABeanMeetingAClosedDropPointFallsIsReplacedAndTheChaseIsLost) {
    // The HUD's death dialog, which tells of the lost chase.
    GameObject* ui = GameObject::Create("PanelManager");
    // Off until controllerPanel is set, so the manager starts with its HUD in place.
    ui->SetActive(false);
    auto* pm = ui->AddComponent<PanelManager>();
    auto* hud = GameObject::Create("ControllerPanel", ui->transform())->AddComponent<ControllerPanel>();
    GameObject* dialog = GameObject::Create("DeathHintPanel", hud->transform());
    dialog->SetActive(false);
    hud->deathHintPanel = dialog->AddComponent<DeathHintPanel>();
    pm->controllerPanel = hud;
    ui->SetActive(true);
    engine.RunFrames(1);
    ASSERT_EQ(PanelManager::instance.get(), pm);

    Pea* first = road->currentPea.get();
    const uint64_t firstId = first->GetInstanceID(); // its memory may well hold the next bean
    road->mainSwtich->linkObj->SwitchOn();
    Seconds(0.3f); // segment 0 done in 0.2 s; segment 1 is closed and a drop point
    EXPECT_TRUE(road->currentPea->GetComponent<Rigidbody>()->useGravity);
    // The Ref turns false when the bean is destroyed, whereas the plain pointer would go on
    // looking valid.
    Ref<Pea> falling = first;
    Seconds(1.5f);
    EXPECT_FALSE(falling); // destroyed when it fell below
    ASSERT_TRUE(road->currentPea);
    EXPECT_NE(road->currentPea->GetInstanceID(), firstId);
    // The new bean starts again from segment 0 and does not take over the place where the old one
    // was lost.
    EXPECT_EQ(road->nowRoad, 0);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(hud->deathHintPanel->nowOpenType, DeathHintOpenType::关卡失败);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(BeanRoadTest, ABeanWaitsAtAClosedSegmentThatIsNoDropPointAndRollsOnWhenItOpens) {
    road->roadLock[1] = true; // the first link was opened earlier
    road->SwitchOn();
    // Two segments of 2 m at speed 10 take 0.4 s, so the bean has already been waiting for about
    // 0.2 s.
    Seconds(0.6f); // segments 0 and 1; segment 2 is closed but no drop point
    EXPECT_EQ(road->nowRoad, 1);
    // 4 is the far end of segment 1, right before the closed one.
    EXPECT_NEAR(BeanZ(), 4, 1e-3f);
    EXPECT_FALSE(road->currentPea->GetComponent<Rigidbody>()->useGravity);
    links[1]->SwitchOn();
    EXPECT_FALSE(links[1]->gameObject()->activeSelf()); // a hiding link hides
    // The two remaining segments need 0.4 s; the extra time shows that the bean stops at the end
    // and does not roll beyond it.
    Seconds(0.8f);
    EXPECT_EQ(road->nowRoad, 3);
    EXPECT_NEAR(BeanZ(), 8, 1e-3f); // the end of the road
}

} // namespace
