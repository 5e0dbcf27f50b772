#include "PhysicsFixture.h"
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

using namespace pea;
using namespace pea::test;

namespace {

// Finds the log on the component's object, or adds one. Calling it again returns the same log, so
// tests also use it later to read what was recorded, not just to start recording.
ContactLog* LogOf(Component* c) {
    auto* log = c->gameObject()->GetComponent<ContactLog>();
    return log ? log : c->gameObject()->AddComponent<ContactLog>();
}

/// A ball flying along +x without gravity.
Rigidbody* Ball(const std::string& name, const Vector3& position, float radius = 0.25f) {
    // No velocity is given here, so without gravity the ball hangs where it is put until the
    // caller sets a velocity, moves it or makes it kinematic.
    GameObject* go = GameObject::Create(name);
    go->transform()->position(position);
    go->AddComponent<SphereCollider>()->radius = radius;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    return rb;
}

} // namespace

// The zone reaches from x = -1 to 1 and the ball's radius is 0.25, so they overlap while the
// centre is between -1.25 and 1.25. That is 2.5 m, or 25 steps. From x = -3 the ball enters after
// about 18 steps and is out after about 43, well within the 80 steps of the loop.
TEST_F(PhysicsTest, ABodyPassingThroughATriggerGetsOneEnterAStayEveryStepInsideAndOneExit) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    Rigidbody* ball = Ball("ball", {-3, 0, 0});
    ContactLog* zoneLog = LogOf(zone);
    ContactLog* ballLog = LogOf(ball);
    Steps(1);
    ball->velocity({5, 0, 0}); // 0.1 m a step: about 25 steps inside
    int stepsInside = 0;
    for (int i = 0; i < 80; ++i) {
        int staysBefore = zoneLog->Count("TriggerStay:ball");
        // Sampled before the step, and the exit is checked again after it, so the step that enters
        // and the step that leaves are both left out. Only a step that begins and ends inside must
        // add exactly one stay.
        bool wasInside = zoneLog->Count("TriggerEnter:ball") == 1 && zoneLog->Count("TriggerExit:ball") == 0;
        Steps(1);
        if (wasInside && zoneLog->Count("TriggerExit:ball") == 0) {
            ++stepsInside;
            EXPECT_EQ(zoneLog->Count("TriggerStay:ball"), staysBefore + 1) << "one stay per step, step " << i;
        }
    }
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:ball"), 1);
    EXPECT_GT(stepsInside, 20);
    EXPECT_EQ(zoneLog->events.front(), "TriggerEnter:ball");
    EXPECT_EQ(zoneLog->events.back(), "TriggerExit:ball");
    // The body hears the same story about the zone; nothing reports a collision.
    std::vector<std::string> mirrored;
    // Swaps the name after the colon, so "TriggerStay:ball" becomes "TriggerStay:zone". Comparing
    // the whole lists then checks the kinds, their number and their order on the body's side at
    // once.
    for (auto& e : zoneLog->events) mirrored.push_back(e.substr(0, e.find(':')) + ":zone");
    EXPECT_EQ(ballLog->events, mirrored);
}

// Solid pairs touch within the contact offset (a resting body may hover a hair
// above the floor); a trigger needs real overlap.
TEST_F(PhysicsTest, ATriggerNeedsRealOverlapWhileSolidsTouchWithinTheContactOffset) {
    // An empty expected string stands for a log without any event.
    struct Case {
        bool trigger;
        float gap; // metres between the ball's surface and the box's face; negative overlaps
        const char* expected;
    } cases[] = {
        {true, 0.004f, ""}, {true, -0.004f, "TriggerEnter:box"},
        {true, 0.02f, ""},  {false, 0.004f, "CollisionEnter:box"},
        {false, 0.02f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.trigger ? "trigger" : "solid") << ", gap " << c.gap);
        BoxCollider* box = Box("box", {0, 0, 0}, {2, 2, 2}, c.trigger);
        // The box's face is at x = 1, so a centre at 1.25 + gap leaves exactly that gap to the
        // surface: 1.254 for 4 mm apart, 1.246 for 4 mm deep. Without gravity the ball does not
        // drift off before the steps are done.
        Rigidbody* ball = Ball("ball", {1 + 0.25f + c.gap, 0, 0});
        ContactLog* log = LogOf(ball);
        Steps(3);
        // Only the first event counts, since an overlapping pair goes on to log stays during the
        // three steps.
        EXPECT_EQ(log->events.empty() ? "" : log->events.front(), c.expected);
        // Both go at once, because the next case puts a new box and ball in the same place under
        // the same names.
        DestroyImmediate(box->gameObject());
        DestroyImmediate(ball->gameObject());
    }
}

TEST_F(PhysicsTest, ASensorOverTwoTouchingFloorsStaysInContactWhileOneIsLeft) {
    // Floors meeting at x = 0; a body hovers above them with a thin sensor under it,
    // counting the floors inside the way the player's ground sensor does.
    Box("left", {-2, -0.5f, 0}, {4, 1, 4});
    Box("right", {2, -0.5f, 0}, {4, 1, 4});
    Rigidbody* body = Ball("body", {-1, 1, 0});
    GameObject* sensor = GameObject::Create("sensor", body->transform());
    // The floors' tops are at y = 0 and the body hovers at y = 1, so the sensor's centre lies
    // level with the tops and its 0.1 m height reaches 5 cm into them. The ball's own underside
    // stays at y = 0.75 and touches neither floor.
    sensor->transform()->localPosition({0, -1, 0});
    auto* volume = sensor->AddComponent<BoxCollider>();
    volume->size = {0.6f, 0.1f, 0.6f};
    volume->isTrigger = true;
    std::set<std::string> inside;
    auto* log = sensor->AddComponent<ContactLog>();
    // Inserting on stays as well as on enters does no harm in a set, but it makes the order
    // matter: a stay for a floor sent after its exit would put the floor back, and the checks on
    // the right floor alone would fail.
    log->onEvent = [&](const std::string& kind, Collider& other) {
        if (kind == "TriggerStay" || kind == "TriggerEnter") inside.insert(other.name());
        if (kind == "TriggerExit") inside.erase(other.name());
    };
    Steps(2);
    EXPECT_EQ(inside, (std::set<std::string>{"left"}));
    bool sawBoth = false;
    for (int i = 0; i < 30; ++i) { // 0.1 m a step, from x = -1 to x = 2
        body->MovePosition(body->position() + Vector3(0.1f, 0, 0));
        Steps(1);
        float x = body->transform()->position().x;
        // The critical moment is the seam. The right floor has to be entered before the left one
        // is left, or the set would be empty for a step and a player using such a sensor would
        // count as airborne.
        ASSERT_FALSE(inside.empty()) << "grounded all the way, x = " << x;
        // The sensor is 0.6 m wide, so it spans both floors while x is between -0.3 and 0.3, about
        // six steps.
        if (inside.size() == 2) sawBoth = true;
        // The sensor's trailing edge leaves the left floor at x = 0.3; waiting until 0.4 allows
        // one more step for the exit to arrive.
        if (x > 0.4f) {
            EXPECT_EQ(inside, (std::set<std::string>{"right"})) << "x = " << x;
        }
    }
    EXPECT_TRUE(sawBoth);
    EXPECT_EQ(log->Count("TriggerExit:left"), 1);
    EXPECT_EQ(log->Count("TriggerEnter:right"), 1);
}

// Walks through the combinations of static, kinematic and dynamic sides. Two solids report only if
// one of them is dynamic, while a trigger on either side is content with a body of either sort. A
// pair without any Rigidbody stays silent, even if one side is a trigger.
TEST_F(PhysicsTest, OnlyPairsWithABodyReportAndTheyReportByKind) {
    struct Side {
        enum Kind { Static, Kinematic, Dynamic } kind;
        bool trigger;
    };
    struct Case {
        const char* name;
        Side a, b;
        const char* expected; // what A's log holds after two steps, or "" for nothing
    } cases[] = {
        {"static/static", {Side::Static, false}, {Side::Static, false}, ""},
        {"static trigger/static", {Side::Static, true}, {Side::Static, false}, ""},
        {"kinematic/static", {Side::Kinematic, false}, {Side::Static, false}, ""},
        {"kinematic/kinematic", {Side::Kinematic, false}, {Side::Kinematic, false}, ""},
        {"kinematic/static trigger", {Side::Kinematic, false}, {Side::Static, true}, "TriggerEnter:b"},
        {"kinematic trigger/static", {Side::Kinematic, true}, {Side::Static, false}, "TriggerEnter:b"},
        {"dynamic/static", {Side::Dynamic, false}, {Side::Static, false}, "CollisionEnter:b"},
        {"dynamic/kinematic", {Side::Dynamic, false}, {Side::Kinematic, false}, "CollisionEnter:b"},
        {"static/dynamic", {Side::Static, false}, {Side::Dynamic, false}, "CollisionEnter:b"},
        {"dynamic trigger/static trigger", {Side::Dynamic, true}, {Side::Static, true}, "TriggerEnter:b"},
    };
    for (auto& c : cases) {
        auto make = [&](const char* name, Side side, float x) {
            BoxCollider* box = Box(name, {x, 0, 0}, Vector3(1), side.trigger);
            // A static side is simply one without a Rigidbody. The others get a body without
            // gravity, so that the overlap set up below is not changed by falling.
            if (side.kind != Side::Static) {
                auto* rb = box->gameObject()->AddComponent<Rigidbody>();
                rb->useGravity = false;
                rb->isKinematic = side.kind == Side::Kinematic;
            }
            return box;
        };
        BoxCollider* a = make("a", c.a, 0);
        BoxCollider* b = make("b", c.b, 0.5f); // overlapping by half a metre
        // The log always sits on A, so swapping the sides, as in "static/dynamic", shows that the
        // side without a body is told as well.
        ContactLog* log = LogOf(a);
        Steps(1);
        std::string first = log->events.empty() ? "" : log->events.front();
        EXPECT_EQ(first, c.expected) << c.name;
        DestroyImmediate(a->gameObject());
        DestroyImmediate(b->gameObject());
    }
}

// Drops a box onto the floor and examines the same impact from both sides. A contact's normal
// points from the other collider towards the one being told: down for the floor, up for the box.
TEST_F(PhysicsTest, ACollisionNamesTheOtherSideWithContactsAndRelativeVelocity) {
    BoxCollider* floor = Floor();
    Rigidbody* box = DynamicBox("box", {0, 2, 0});
    ContactLog* boxLog = LogOf(box);
    ContactLog* floorLog = LogOf(floor);
    // The details are checked inside the hook, while floorLog->last still describes this event; by
    // the end of the run many stays have followed.
    floorLog->onEvent = [&](const std::string& kind, Collider&) {
        if (kind != "CollisionEnter") return;
        const Collision& c = floorLog->last;
        EXPECT_EQ(c.rigidbody(), box);
        EXPECT_EQ(c.gameObject(), box->gameObject());
        // Guards GetContact(0) below. In a lambda a failing ASSERT returns from the lambda only,
        // so the test itself runs on.
        ASSERT_GT(c.contactCount(), 0);
        EXPECT_NEAR(c.GetContact(0).normal.y, -1, 1e-3f) << "pointing from the box into the floor";
        EXPECT_EQ(c.GetContact(0).thisCollider, floor);
    };
    boxLog->onEvent = [&](const std::string& kind, Collider&) {
        if (kind != "CollisionEnter") return;
        const Collision& c = boxLog->last;
        EXPECT_EQ(c.collider(), floor);
        // The floor has no Rigidbody, so there is none to name, and transform() gives the floor's
        // own. On the other side of the pair rigidbody() and gameObject() name the box.
        EXPECT_EQ(c.rigidbody(), nullptr);
        EXPECT_EQ(c.transform(), floor->transform());
        ASSERT_GT(c.contactCount(), 0);
        for (auto& p : c.contacts()) {
            EXPECT_NEAR(p.normal.y, 1, 1e-3f);
            EXPECT_NEAR(p.point.y, 0, 0.05f);
            EXPECT_LT(p.separation, 0.01f + 1e-6f); // the contact offset
            EXPECT_EQ(p.otherCollider, floor);
        }
        // Falling from 1.5 m: about sqrt(2 g h) at the impact.
        EXPECT_NEAR(c.relativeVelocity().y, -std::sqrt(2 * 9.81f * 1.5f), 0.3f);
    };
    // The fall of 1.5 m takes about 0.55 s, or 28 steps of 0.02 s, which leaves some 70 steps of
    // resting for the more than 50 stays expected below.
    Steps(100);
    // These counts also show that the impact did happen. Without them the checks in the hooks
    // could be skipped unnoticed.
    EXPECT_EQ(boxLog->Count("CollisionEnter:floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter:box"), 1);
    EXPECT_GT(boxLog->Count("CollisionStay:floor"), 50) << "a resting box keeps touching";
    EXPECT_EQ(boxLog->Count("CollisionExit:floor"), 0);
}

TEST_F(PhysicsTest, TheBodysObjectHearsAboutItsChildColliders) {
    BoxCollider* floor = Floor();
    GameObject* root = Object("root", {0, 1, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    // Keeps the root upright, so that the resting height checked below follows from the child's
    // offset alone.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* feet = GameObject::Create("feet", root->transform());
    feet->transform()->localPosition({0, -0.5f, 0});
    feet->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
    GameObject* sensor = GameObject::Create("sensor", root->transform());
    // The sensor spans 0.5 to 0.7 below the root and the feet 0.4 to 0.6. It therefore reaches 0.1
    // m into the floor once the feet stand on it, and it overlaps the feet the whole time, which
    // gives the last check of this test something to catch.
    sensor->transform()->localPosition({0, -0.6f, 0});
    auto* s = sensor->AddComponent<BoxCollider>();
    s->isTrigger = true;
    s->size = {0.5f, 0.2f, 0.5f};
    // The root has no collider of its own; whatever its log holds comes from the two children.
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* feetLog = feet->AddComponent<ContactLog>();
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    sensorLog->enabled(false); // contact hooks reach disabled components too
    // The floor is told it was hit by the body's object, through the child's collider.
    ContactLog* floorLog = LogOf(floor);
    GameObject *hitObject = nullptr, *hitTransformObject = nullptr;
    Collider* hitCollider = nullptr;
    floorLog->onEvent = [&](const std::string& kind, Collider&) {
        if (kind != "CollisionEnter") return;
        hitObject = floorLog->last.gameObject();
        hitTransformObject = floorLog->last.transform()->gameObject();
        hitCollider = floorLog->last.collider();
    };
    Steps(60);
    // gameObject() and transform() lead to the object that carries the body, while collider()
    // names the child that was actually hit. Code that looks for components on the thing that hit
    // it depends on this difference.
    EXPECT_EQ(hitObject, root);
    EXPECT_EQ(hitTransformObject, root);
    EXPECT_EQ(hitCollider, feet->GetComponent<BoxCollider>());
    // The underside of the feet is 0.5 + 0.1 below the root, hence 0.6.
    EXPECT_NEAR(root->transform()->position().y, 0.6f, 0.02f) << "stands on its child collider";
    EXPECT_EQ(feetLog->Count("CollisionEnter:floor"), 1);
    EXPECT_EQ(sensorLog->Count("TriggerEnter:floor"), 1);
    // The root hears both kinds, the collision through the feet and the trigger through the
    // sensor, once each.
    EXPECT_EQ(rootLog->Count("CollisionEnter:floor"), 1);
    EXPECT_EQ(rootLog->Count("TriggerEnter:floor"), 1);
    EXPECT_EQ(feetLog->Count("TriggerEnter:sensor"), 0) << "a body's own colliders never pair";
}

// A body standing still leaves its triggers alone, until one of them moves
// within it; a step of the body itself takes them all along again.
TEST_F(PhysicsTest, ATriggerMovedWithinABodyAtRestGoesWhereItIsPut) {
    // The wall covers x from 2.5 to 3.5. The sensor's sphere of radius 0.3 is clear of it at x = 0
    // and wholly inside at x = 3.
    Box("wall", {3, 0, 0}, {1, 2, 2});
    GameObject* root = Object("root", {0, 0, 0});
    // Kinematic, so neither gravity nor contacts move the body; it is at rest until the test
    // places it elsewhere.
    root->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* sensor = GameObject::Create("sensor", root->transform());
    auto* s = sensor->AddComponent<SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.3f;
    ContactLog* log = LogOf(s);
    Steps(5);
    EXPECT_EQ(log->Count("TriggerEnter:wall"), 0);
    sensor->transform()->localPosition({3, 0, 0}); // into the wall, the body stays put
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:wall"), 1);
    sensor->transform()->localPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("TriggerExit:wall"), 1);
    // The sensor's local position stays zero here, so this second enter can only come from the
    // body taking the sensor along.
    root->transform()->position({3, 0, 0}); // the body moves, its trigger with it
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:wall"), 2);
}

// Each case ends the box's contacts by another route: disabling, deactivating or destroying, on
// the box's side or the floor's. The side that remains must always get its exit, and the side that
// left gets one too if its object is still active.
TEST_F(PhysicsTest, LeavingTheWorldEndsPairsWithExitHooks) {
    struct Case {
        const char* name;
        bool actOnBody; // else on the static side
        std::function<void(Collider*)> act;
        bool actorHearsExit; // the acting side's own object still active
    } cases[] = {
        {"collider disabled", true, [](Collider* c) { c->enabled(false); }, true},
        {"object deactivated", true, [](Collider* c) { c->gameObject()->SetActive(false); }, false},
        {"object destroyed at frame end", true, [](Collider* c) { Destroy(c->gameObject()); }, false},
        {"object destroyed now", true, [](Collider* c) { DestroyImmediate(c->gameObject()); }, false},
        {"collider destroyed now", true, [](Collider* c) { DestroyImmediate(c); }, true},
        {"parent deactivated", true,
         [](Collider* c) { c->transform()->parent()->gameObject()->SetActive(false); }, false},
        {"static collider disabled", false, [](Collider* c) { c->enabled(false); }, true},
        {"static object destroyed", false, [](Collider* c) { DestroyImmediate(c->gameObject()); }, false},
    };
    for (auto& c : cases) {
        BoxCollider* floor = Floor();
        // The box stands on the floor inside this zone, so it has a collision pair and a trigger
        // pair at the same time and both have to be ended. Zone and floor also overlap, but
        // neither has a body, so they report nothing.
        BoxCollider* zone = Box("zone", {0, 0.5f, 0}, {3, 3, 3}, true);
        GameObject* holder = Object("holder", {0, 0, 0});
        Rigidbody* box = DynamicBox("box", {0, 0.5f, 0});
        // The holder is there for the "parent deactivated" case, which switches the box off
        // through its parent.
        box->transform()->SetParent(holder->transform());
        auto* boxCollider = box->GetComponent<BoxCollider>();
        ContactLog* floorLog = LogOf(floor);
        ContactLog* zoneLog = LogOf(zone);
        ContactLog* boxLog = LogOf(box);
        Steps(5);
        ASSERT_EQ(floorLog->Count("CollisionEnter:box"), 1) << c.name;
        ASSERT_EQ(zoneLog->Count("TriggerEnter:box"), 1) << c.name;

        c.act(c.actOnBody ? static_cast<Collider*>(boxCollider) : floor);
        Steps(3);
        if (c.actOnBody) {
            EXPECT_EQ(floorLog->Count("CollisionExit:box"), 1) << c.name;
            EXPECT_EQ(zoneLog->Count("TriggerExit:box"), 1) << c.name;
            // Taken after the exit has arrived; two more steps must not add to it.
            int staysAfter = zoneLog->Count("TriggerStay:box");
            Steps(2);
            EXPECT_EQ(zoneLog->Count("TriggerStay:box"), staysAfter) << c.name << ": no stays after the exit";
            // In the destroying cases the box's log may be gone together with its object, so
            // boxLog is read only if the case keeps that object active. The floor's log is treated
            // the same way below.
            if (c.actorHearsExit) {
                EXPECT_EQ(boxLog->Count("CollisionExit:floor"), 1) << c.name;
            }
        } else {
            EXPECT_EQ(boxLog->Count("CollisionExit:floor"), 1) << c.name;
            if (c.actorHearsExit) {
                EXPECT_EQ(floorLog->Count("CollisionExit:box"), 1) << c.name;
            }
            // With the three steps above this makes 0.46 s of free fall, about 1 m from y = 0.5.
            Steps(20);
            EXPECT_LT(box->transform()->position().y, 0.f) << c.name << ": the floor is gone, the box falls";
        }
        engine.DestroyScene(engine.ActiveScene());
    }
}

// A hook acts on one side of a pair while events of the same step are still being sent to others.
// The sending has to cope with objects vanishing in the middle, and the objects left over must not
// keep an enter without its exit.
TEST_F(PhysicsTest, HooksMayDestroyOrDeactivateWhileEventsAreSent) {
    struct Case {
        const char* name;
        std::function<void(Collider& self, Collider& other)> act;
    } cases[] = {
        {"destroy the other now", [](Collider&, Collider& other) { DestroyImmediate(other.gameObject()); }},
        {"destroy the other later", [](Collider&, Collider& other) { Destroy(other.gameObject()); }},
        {"deactivate the other", [](Collider&, Collider& other) { other.gameObject()->SetActive(false); }},
        {"destroy itself now", [](Collider& self, Collider&) { DestroyImmediate(self.gameObject()); }},
        {"disable itself", [](Collider& self, Collider&) { self.enabled(false); }},
    };
    for (auto& c : cases) {
        // Two zones and a floor all touched by the same body in the same step.
        BoxCollider* floor = Floor();
        BoxCollider* first = Box("first", {0, 0.5f, 0}, {3, 3, 3}, true);
        BoxCollider* second = Box("second", {0.5f, 0.5f, 0}, {3, 3, 3}, true);
        Rigidbody* body = DynamicBox("body", {0, 0.5f, 0});
        // Held as Ref, because some of the cases destroy an object together with its log; the loop
        // below tests each Ref before it uses the log.
        std::vector<Ref<ContactLog>> logs = {LogOf(floor), LogOf(first), LogOf(second), LogOf(body)};
        // Lets only the first enter act, so each case tears down one thing once.
        bool acted = false;
        logs[1]->onEvent = [&](const std::string& kind, Collider& other) {
            if (kind == "TriggerEnter" && !acted) {
                acted = true;
                // The floor and the second zone have no bodies, so the other collider here is the
                // body's.
                c.act(*first, other);
            }
        };
        Steps(6);
        ASSERT_TRUE(acted) << c.name;
        // Whatever was torn down, every survivor heard a matching exit for each enter.
        for (Ref<ContactLog>& log : logs) {
            if (!log) continue;
            for (const char* other : {"floor", "first", "second", "body"}) {
                std::string o = other;
                // Adds up both kinds, since the body meets the floor as a collision and the zones
                // as triggers.
                int enters = log->Count("TriggerEnter:" + o) + log->Count("CollisionEnter:" + o);
                int exits = log->Count("TriggerExit:" + o) + log->Count("CollisionExit:" + o);
                // A pair with a partner that is still there may rightly be open, with one enter
                // and no exit yet. The counts have to match only if the partner is gone, inactive
                // or being destroyed. Searching the roots is enough, as the four objects have no
                // parents.
                bool otherAlive = false;
                for (GameObject* root : engine.ActiveScene().GetRootGameObjects())
                    otherAlive |= root->name() == o && root->activeInHierarchy() && !root->destroying();
                if (!otherAlive) {
                    EXPECT_EQ(enters, exits) << c.name << ": " << log->gameObject()->name() << " about " << o;
                }
            }
        }
        engine.DestroyScene(engine.ActiveScene());
    }
}

TEST_F(PhysicsTest, AColliderTurnedIntoATriggerEndsItsCollisionsAndStartsTriggering) {
    BoxCollider* floor = Floor();
    Rigidbody* box = DynamicBox("box", {0, 0.5f, 0});
    ContactLog* log = LogOf(box);
    Steps(5);
    ASSERT_EQ(log->events.front(), "CollisionEnter:floor");
    // Leaves only what the change itself causes for the exact comparison below.
    log->events.clear();
    floor->isTrigger = true;
    // Called after the flag is set, so that the next step already finds the floor as a trigger.
    floor->ShapeChanged();
    Steps(1);
    // Exit and enter arrive in the same step and in this order, with no stay of either kind
    // between them.
    EXPECT_EQ(log->events, (std::vector<std::string>{"CollisionExit:floor", "TriggerEnter:floor"}));
    Steps(20);
    EXPECT_LT(box->transform()->position().y, 0.f) << "falls into the floor turned trigger";
    EXPECT_EQ(log->Count("TriggerEnter:floor"), 1);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorReport) {
    BoxCollider* floor = Floor();
    floor->gameObject()->layer(9);
    Rigidbody* box = DynamicBox("box", {0, 1, 0});
    box->gameObject()->layer(8);
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers the other way round, as the order of the two must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    ContactLog* log = LogOf(box);
    // One second of free fall takes the box nearly 5 m down, far below the floor's top.
    Steps(50);
    EXPECT_LT(box->transform()->position().y, -1) << "fell through";
    EXPECT_TRUE(log->events.empty());

    // Allowed again, the next box lands.
    Physics::IgnoreLayerCollision(8, 9, false);
    // Created only after the layers may collide again, and 3 m to the side of the first box's
    // path. Its resting height of 0.5 is half its own size.
    Rigidbody* second = DynamicBox("second", {3, 1, 0});
    second->gameObject()->layer(8);
    Steps(50);
    EXPECT_NEAR(second->transform()->position().y, 0.5f, 0.02f);
}

// The player is taken out of the level before the level goes, so it survives and must be told. The
// floor is destroyed with its scene and must not be.
TEST_F(PhysicsTest, UnloadingAScenesEndsItsPairsForTheSurvivorsOnly) {
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    BoxCollider* floor = Floor();
    int floorHeardAfterUnload = 0;
    bool unloading = false;
    // Adds the flag as 0 or 1, so events from the normal steps before count nothing and only those
    // sent once the unload has begun are counted.
    LogOf(floor)->onEvent = [&](const std::string&, Collider&) { floorHeardAfterUnload += unloading; };
    Rigidbody* player = DynamicBox("player", {0, 0.5f, 0});
    DontDestroyOnLoad(player->gameObject());
    ContactLog* playerLog = LogOf(player);
    Steps(5);
    ASSERT_EQ(playerLog->Count("CollisionEnter:floor"), 1);
    unloading = true;
    engine.DestroyScene(level);
    // No step runs after DestroyScene, so the exit has to be sent during the unload itself.
    EXPECT_EQ(playerLog->Count("CollisionExit:floor"), 1) << "the survivor hears the floor go";
    EXPECT_EQ(floorHeardAfterUnload, 0) << "objects of the unloading scene hear nothing";
}

// From the moment its unload is asked for until it goes at the end of the frame, a
// scene's objects are still awake and touching, but they hear nothing: neither the
// physics steps in between nor their own leaving. The survivor beside them still hears.
TEST_F(PhysicsTest, ObjectsOfASceneBeingUnloadedHearNoContactsBeforeItGoes) {
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    int levelHeard = 0;
    bool unloading = false;
    auto count = [&](const std::string&, Collider&) { levelHeard += unloading; };
    LogOf(Floor())->onEvent = count;
    LogOf(DynamicBox("crate", {3, 0.5f, 0}))->onEvent = count;
    BoxCollider* pickup = Box("pickup", {-3, 0.5f, 0}, Vector3(1), true);
    LogOf(pickup)->onEvent = count;
    Rigidbody* player = DynamicBox("player", {-3, 0.4f, 0}, Vector3(0.8f));
    DontDestroyOnLoad(player->gameObject());
    ContactLog* playerLog = LogOf(player);
    Steps(5);
    ASSERT_EQ(playerLog->Count("CollisionEnter:floor"), 1);
    ASSERT_EQ(playerLog->Count("TriggerEnter:pickup"), 1);

    const int stays = playerLog->Count("CollisionStay:floor");
    unloading = true;
    SceneManager::UnloadSceneAsync("Level"); // between frames: it goes at the end of the next one
    ASSERT_FALSE(level.isLoaded);
    Steps(1); // one physics step with the level still there, then the unload
    EXPECT_TRUE(engine.FindScene("Level") == nullptr);
    EXPECT_EQ(levelHeard, 0) << "objects of the unloading scene heard contacts";
    EXPECT_EQ(playerLog->Count("CollisionStay:floor"), stays + 1) << "the survivor goes on hearing the floor";
    EXPECT_EQ(playerLog->Count("CollisionExit:floor"), 1);
    EXPECT_EQ(playerLog->Count("TriggerExit:pickup"), 1);
}

// Each collider keeps the list of its own pairs (and its Bullet proxy that of its
// partners), so that leaving ends only those: a row of balls, each trigger
// between two of them, taken apart one collider at a time.
TEST_F(PhysicsTest, CollidersLeavingOneByOneEndExactlyTheirOwnPairs) {
    // Balls sit at x = 0, 2, ... 10 with radius 0.4, triggers at 1, 3, ... 9 with a width of 1.4.
    // Trigger t0 covers 0.3 to 1.7 and so overlaps b0 and b1 by 0.1 m each, while neighbouring
    // triggers stay 0.6 m apart. Every ball thus has at most two partners, and b0 and b5 have one.
    std::vector<Rigidbody*> balls;
    std::vector<BoxCollider*> zones;
    for (int i = 0; i < 6; ++i) {
        balls.push_back(Ball("b" + std::to_string(i), {2.f * i, 1, 0}, 0.4f));
        balls.back()->isKinematic = true;
        LogOf(balls.back());
    }
    for (int i = 0; i < 5; ++i) {
        zones.push_back(Box("t" + std::to_string(i), {2.f * i + 1, 1, 0}, {1.4f, 1, 1}, true));
        LogOf(zones.back());
    }
    Steps(2);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(LogOf(zones[i])->Count("TriggerEnter:b" + std::to_string(i)), 1) << i;
        ASSERT_EQ(LogOf(zones[i])->Count("TriggerEnter:b" + std::to_string(i + 1)), 1) << i;
    }
    // Removed balls and zones are set to null in the lists, which keeps the indices equal to the
    // numbers in the names; they are skipped here.
    auto clear = [&] {
        for (auto* b : balls)
            if (b) LogOf(b)->events.clear();
        for (auto* z : zones)
            if (z) LogOf(z)->events.clear();
    };
    clear();
    DestroyImmediate(zones[1]->gameObject());
    DestroyImmediate(zones[3]->gameObject());
    zones[1] = zones[3] = nullptr;
    // t1 lay between b1 and b2, t3 between b3 and b4, so these four hear one exit each and the two
    // at the ends hear nothing. No step is made before the check: DestroyImmediate itself has to
    // send the exits.
    const std::vector<std::vector<std::string>> exits = {
        {}, {"TriggerExit:t1"}, {"TriggerExit:t1"}, {"TriggerExit:t3"}, {"TriggerExit:t3"}, {}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(LogOf(balls[i])->events, exits[i]) << "b" << i;
    for (int i : {0, 2, 4}) EXPECT_TRUE(LogOf(zones[i])->events.empty()) << "t" << i;

    clear();
    Steps(1);
    // Integer division pairs the balls up again: b0 and b1 are left with t0, b2 and b3 with t2, b4
    // and b5 with t4. For b3 this is 3 / 2 * 2 = 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LogOf(balls[i])->events,
                  std::vector<std::string>{"TriggerStay:t" + std::to_string(i / 2 * 2)})
            << "b" << i;

    clear();
    DestroyImmediate(balls[2]->gameObject());
    balls[2] = nullptr;
    // t2 loses b2 but keeps b3, whose stay the next step must still report.
    EXPECT_EQ(LogOf(zones[2])->events, std::vector<std::string>{"TriggerExit:b2"});
    EXPECT_TRUE(LogOf(zones[0])->events.empty());
    clear();
    Steps(1);
    EXPECT_EQ(LogOf(zones[2])->events, std::vector<std::string>{"TriggerStay:b3"});
    EXPECT_EQ(LogOf(zones[4])->Count("TriggerStay:b4") + LogOf(zones[4])->Count("TriggerStay:b5"), 2);

    // What is left comes apart with the scene: every pair ends, none is left behind.
    engine.DestroyScene(engine.ActiveScene());
    // A step after the scene is gone shows that no pair still refers to a destroyed collider; the
    // world's own count has to be zero.
    Steps(1);
    EXPECT_EQ(PhysicsWorld::Current().stats().pairs, 0);
}

// Uses TEST rather than the fixture, because each run needs an Engine of its own that is gone
// before the next run starts. Anything carried over from the first run would show as a difference.
TEST(PhysicsDeterminismTest, TheSameWorldRunsTheSameWayTwice) {
    auto run = [] {
        Engine engine;
        PhysicsTest::Floor();
        auto* log =
            PhysicsTest::Box("zone", {0, 1, 0}, {3, 2, 3}, true)->gameObject()->AddComponent<ContactLog>();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            // The boxes start staggered and tilted, so that they tumble over each other and the
            // result depends on the order in which many contacts are solved.
            Rigidbody* rb =
                PhysicsTest::DynamicBox("b" + std::to_string(i), {0.3f * i - 1.5f, 1 + 1.1f * i, 0.1f * i});
            rb->transform()->rotation(Euler(10.f * i, 7.f * i, 0));
            bodies.push_back(rb);
        }
        std::string trace;
        for (int i = 0; i < 150; ++i) engine.Step(0.02f);
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->transform()->position();
            // Positions are compared as text with six decimals, and the zone's events are appended
            // in order, so a changed order of events fails even if the boxes end in the same
            // places.
            trace += fmt::format("{:.6f} {:.6f} {:.6f}\n", p.x, p.y, p.z);
        }
        for (auto& e : log->events) trace += e + "\n";
        return trace;
    };
    std::string first = run();
    EXPECT_EQ(first, run());
    // Two runs in which nothing happened would be equal too, so at least one box must have entered
    // the zone.
    EXPECT_NE(first.find("TriggerEnter:b"), std::string::npos) << first;
}

// Every way a broadphase pair comes about: a level's worth of triggers entering
// at once (with and without bodies already there), balls entering a few at a
// time, balls moved by MovePosition, teleported, standing still or asleep,
// triggers added over moving, still and sleeping balls, a trigger moved onto a
// ball. After each step every ball is inside exactly the triggers its sphere
// overlaps (boundary cases within 2 cm aside).
TEST_F(PhysicsTest, EveryBallIsInsideExactlyTheTriggersItOverlapsEveryStep) {
    // A zone's index is also the number in its name. Destroyed zones therefore keep their slot
    // with a null box, and nothing is erased from the list.
    struct Zone {
        BoxCollider* box;
        std::string name;
    };
    std::vector<Zone> zones;
    auto addZone = [&](const Vector3& centre, const Vector3& size) {
        std::string name = "zone" + std::to_string(zones.size());
        zones.push_back({Box(name, centre, size, true), name});
        return name;
    };
    // Rows of ten cubes, 1.5 m wide at a spacing of 2 m. The 0.5 m between them is narrower than a
    // ball, so a ball crossing over can be in two zones at once.
    auto addGrid = [&](int n, float y) {
        for (int i = 0; i < n; ++i) addZone({2.f * (i % 10), y, 2.f * (i / 10)}, Vector3(1.5f));
    };

    constexpr float kRadius = 0.3f;
    struct Ball {
        enum Mode { Glides, Jumps, StandsStill, Sleeps };
        Rigidbody* rb;
        Mode mode;
        int phase;
        std::set<std::string> inside;
    };
    // Held by pointer because each ball's hook captures the ball's address, which must not change
    // when the list grows in the middle of the run.
    std::vector<std::unique_ptr<Ball>> balls;
    auto addBall = [&](const Vector3& at, Ball::Mode mode) {
        int n = static_cast<int>(balls.size());
        // The leading :: reaches the helper function, which the local struct of the same name
        // hides.
        balls.push_back(
            std::make_unique<Ball>(Ball{::Ball("ball" + std::to_string(n), at, kRadius), mode, n, {}}));
        Ball* b = balls.back().get();
        b->rb->isKinematic = mode != Ball::Sleeps; // a dynamic ball at rest without gravity falls asleep
        LogOf(b->rb)->onEvent = [b](const std::string& kind, Collider& other) {
            // insert reports false for a zone already in the set and erase returns 0 for one that
            // is missing, so a doubled enter or an exit without an enter fails at once.
            if (kind == "TriggerEnter") {
                EXPECT_TRUE(b->inside.insert(other.name()).second) << other.name();
            } else if (kind == "TriggerExit") {
                EXPECT_EQ(b->inside.erase(other.name()), 1u) << other.name();
            }
        };
        return b;
    };
    // The curve stays over the first grid, with x and z from 0 to 18 and y within 0.6 of zero. It
    // advances at most 0.45 m along x in a step, less along the other axes.
    auto path = [](int phase, int step) {
        float t = 0.05f * step + phase;
        return Vector3(9 + 9 * std::sin(t), 0.6f * std::sin(1.3f * t), 9 + 9 * std::cos(0.7f * t + phase));
    };

    addGrid(100, 0);
    for (int i = 0; i < 4; ++i) addBall(path(i, 0), Ball::Glides);
    Ball* sleeper = addBall({2, 8, 2}, Ball::Sleeps);
    // The second grid's zone 33 is centred exactly here: x = 2 * 3, z = 2 * 3, y = 4. The ball is
    // well inside that one cube and touches no other.
    Ball* stillInGrid = addBall({6, 4, 6}, Ball::StandsStill); // where the second grid comes
    Ball* still = addBall({-6, 0, -6}, Ball::StandsStill);
    std::string overSleeper, overStill;
    // Stops the run soon after things go wrong, as one lost pair would otherwise be reported again
    // in every remaining step.
    int failures = 0;
    for (int step = 1; step <= 400 && failures < 5; ++step) {
        if (step == 30)
            for (int i = 0; i < 3; ++i) addBall(path(10 + i, step), i == 0 ? Ball::Jumps : Ball::Glides);
        if (step == 60) addGrid(64, 4); // a bulk around a ball already in the world
        // From step 125 on, every 25 steps, a zone appears on one of the four gliding balls in
        // turn: 125 / 25 % 4 gives ball 1, step 150 ball 2, step 200 ball 0.
        if (step % 25 == 0 && step > 100) addZone(balls[step / 25 % 4]->rb->position(), {1, 1, 1});
        if (step == 230) overStill = addZone(still->rb->position(), {1, 1, 1});
        if (step == 250) overSleeper = addZone(sleeper->rb->position(), {1, 1, 1});
        // The ball glides on within this same step, but by less than half the cube's width, so it
        // is still inside afterwards.
        if (step == 300) zones[55].box->transform()->position(balls[1]->rb->position());
        if (step == 320) {
            DestroyImmediate(zones[7].box->gameObject());
            zones[7].box = nullptr;
        }
        for (auto& b : balls) {
            if (b->mode == Ball::Glides) b->rb->MovePosition(path(b->phase, step));
            // Setting the transform teleports the ball, whereas MovePosition above moves it
            // through the body. The offset in z changes sign with each jump, so the ball lands far
            // from where it was.
            if (b->mode == Ball::Jumps && step % 10 == 0)
                b->rb->transform()->position(path(b->phase, step) + Vector3(0, 0, step % 20 ? 3.f : -3.f));
        }
        Steps(1);
        for (auto& b : balls) {
            Vector3 p = b->rb->transform()->position();
            for (auto& z : zones) {
                if (!z.box) continue;
                Vector3 half = z.box->size * 0.5f, centre = z.box->transform()->position();
                // Clamping the centre to the box gives the box's nearest point; the distance to it
                // less the radius is the gap, negative for an overlap. A ball 1 m beside the
                // centre of a 1.5 m cube is 0.25 m from its face, which gives -0.05. This relies
                // on the zones being neither rotated nor scaled.
                float gap = glm::length(p - glm::clamp(p, centre - half, centre + half)) - kRadius;
                bool in = b->inside.count(z.name) > 0;
                if ((gap < -0.02f && !in) || (gap > 0.02f && in)) {
                    ++failures;
                    ADD_FAILURE() << b->rb->name() << (in ? " still inside " : " not inside ") << z.name
                                  << " at step " << step;
                }
            }
        }
    }
    // Zones that enter around balls at rest are the easiest to miss, since nothing moves there.
    // These three balls must know exactly the one zone placed over each.
    EXPECT_EQ(stillInGrid->inside.size(), 1u) << "the second grid entered around it";
    EXPECT_EQ(still->inside, std::set<std::string>{overStill});
    EXPECT_EQ(sleeper->inside, std::set<std::string>{overSleeper});
    int entered55 = 0;
    for (auto& b : balls) entered55 += LogOf(b->rb)->Count("TriggerEnter:zone55");
    EXPECT_GE(entered55, 1) << "the zone moved onto a ball";
}
