/*
 * Loads a small course from JSON and drives two bodies through trigger volumes, checking both the
 * calls bound in the scene data and the listeners added in code. The objects are built, activated,
 * then looked up by name. A Counter gathers entries and exits from both volumes in one ordered
 * list, which is compared whole, so an extra call fails the test just as a missing one does. The
 * phases share one world: each starts with the bodies where the last one left them.
 */
#include "PhysicsFixture.h"

#include "engine/physics/TriggerVolume.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"

using namespace pea;
using namespace pea::test;

namespace {

// A finish line that needs no code: the player running through it shows the banner
// on the way in and hides the hint on the way out; a racer passing is ignored.
constexpr const char* kCourse = R"({"objects": [
  {"id": 1, "name": "banner", "active": false},
  {"id": 2, "name": "hint"},
  {"id": 3, "name": "finish", "layer": 10,
   "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [1, 3, 6]},
                  {"$type": "TriggerVolume", "tag": "Player",
                   "onEnter": [{"target": 1, "operation": "SetActive", "argument": true}],
                   "onExit": [{"target": 2, "operation": "SetActive", "argument": false}]}]},
  {"id": 4, "name": "gate", "layer": 10, "position": [0, 0, 10],
   "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [1, 3, 6]},
                  {"$type": "TriggerVolume", "layerMask": 256}]},
  {"id": 5, "name": "player", "tag": "Player", "layer": 8, "position": [-3, 0, 0],
   "components": [{"$type": "Rigidbody", "useGravity": false},
                  {"$type": "BoxCollider", "size": [0.5, 1, 0.5]}]},
  {"id": 6, "name": "feet", "parent": 5, "layer": 8, "position": [0, -0.6, 0],
   "components": [{"$type": "SphereCollider", "radius": 0.2}]},
  {"id": 7, "name": "racer", "position": [-3, 0, 2],
   "components": [{"$type": "Rigidbody", "useGravity": false},
                  {"$type": "BoxCollider", "size": [0.5, 1, 0.5]}]}
]})";

struct Counter {
    std::vector<std::string> seen;
    // The listeners keep this and v as raw pointers, so the Counter must stay alive and at the
    // same address for as long as the volume can fire.
    void Watch(TriggerVolume* v) {
        v->onEnter.AddListener(
            [this, v](GameObject* go) { seen.push_back(v->name() + " in:" + go->name()); });
        v->onExit.AddListener(
            [this, v](GameObject* go) { seen.push_back(v->name() + " out:" + go->name()); });
    }
};

} // namespace

TEST_F(PhysicsTest, ATriggerVolumeCallsItsBoundListsForWhatItsFilterLetsIn) {
    PrefabSources prefabs;
    auto source = SceneSource::FromText(kCourse, "course.json");
    LoadResult r = SceneLoader::Build(*source, engine.ActiveScene(), prefabs, {});
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.ActivateLoaded(r.roots);
    // Searches r.roots only and gives null for an unknown name. The cast on the last return makes
    // both returns deduce the same type.
    auto find = [&](const char* name) {
        for (GameObject* go : r.roots)
            if (go->name() == name) return go;
        return static_cast<GameObject*>(nullptr);
    };
    GameObject *banner = find("banner"), *hint = find("hint"), *player = find("player"),
               *racer = find("racer");
    auto* finish = find("finish")->GetComponent<TriggerVolume>();
    auto* gate = find("gate")->GetComponent<TriggerVolume>();
    Counter counter;
    counter.Watch(finish);
    counter.Watch(gate);

    player->GetComponent<Rigidbody>()->velocity({5, 0, 0});
    // At z = 2 the racer also crosses the finish box, which reaches z = 3, so only the tag filter
    // can keep it out.
    racer->GetComponent<Rigidbody>()->velocity({5, 0, 0});
    Steps(30); // 0.6 s: both reach x = 0, the volume's middle
    EXPECT_TRUE(banner->activeSelf()) << "the player came in";
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(finish->occupants(), 1) << "the racer has no Player tag";
    // Another 0.6 s at 5 units a second takes the player to x = 3, well past the box's edge at x =
    // 0.5.
    Steps(30); // through and out the other side
    EXPECT_FALSE(hint->activeSelf()) << "the player left";
    EXPECT_EQ(counter.seen, (std::vector<std::string>{"finish in:player", "finish out:player"}))
        << "one entry and one exit for a body with two colliders";

    // The gate lets in layer 8 (the player's) only, whatever the tag.
    counter.seen.clear();
    racer->transform()->position({0, 0, 10});
    player->transform()->position({0, 0, 10});
    // Without stopping them, both bodies would drift out of the gate during the later steps.
    player->GetComponent<Rigidbody>()->velocity({0, 0, 0});
    racer->GetComponent<Rigidbody>()->velocity({0, 0, 0});
    Steps(2);
    EXPECT_EQ(counter.seen, (std::vector<std::string>{"gate in:player"}));

    // Switched off, it keeps count but calls nothing; on again, nobody is greeted twice.
    gate->enabled(false);
    // Leaves and comes back while the gate is off: the count must follow, the listeners must stay
    // silent.
    player->transform()->position({0, 0, 20});
    Steps(2);
    player->transform()->position({0, 0, 10});
    Steps(2);
    EXPECT_EQ(gate->occupants(), 1);
    gate->enabled(true);
    Steps(2);
    EXPECT_EQ(counter.seen, (std::vector<std::string>{"gate in:player"}));
    // No step follows, so the exit has to be reported during the destruction itself, while the
    // player's name can still be read.
    DestroyImmediate(player);
    EXPECT_EQ(counter.seen, (std::vector<std::string>{"gate in:player", "gate out:player"}));
    EXPECT_EQ(gate->occupants(), 0);
}
