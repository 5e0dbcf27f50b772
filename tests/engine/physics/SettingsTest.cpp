/*
 * Covers physics settings from the JSON text to their effect in a running world: parsing layer
 * names, ignored pairs and gravity, reporting bad fields, and what sensors and bodies do once the
 * settings apply. The parsing tests need no engine and work on a PhysicsSettings of their own,
 * with LogCapture counting the errors reported. The fixture tests act on the current world's
 * settings, which the layer name lookups and gravity follow.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

using namespace pea;
using namespace pea::test;

TEST(PhysicsSettingsTest, TheProjectsSettingsFileIsValid) {
    LogCapture log;
    PhysicsSettings s;
    EXPECT_TRUE(PhysicsSettings::Load(PhysicsSettings::ProjectPath(), s));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(s.LayerIndex("Ignore Raycast"), 2);

    // The game's layers, by the numbers scene data uses, and the pairs that meet.
    EXPECT_EQ(s.LayerIndex("Player"), 8);
    // The sensor test below sets layers 8, 9 and 10 as bare numbers and depends on these names
    // staying at them.
    EXPECT_EQ(s.LayerIndex("PlayerSensor"), 9);
    EXPECT_EQ(s.LayerIndex("Trigger"), 10);
    struct Case {
        const char *a, *b;
        bool meets;
    } cases[] = {
        {"PlayerSensor", "Default", true},  {"PlayerSensor", "PlayerSensor", false},
        {"PlayerSensor", "Trigger", false}, {"PlayerSensor", "Player", false},
        {"Trigger", "Player", true},        {"Trigger", "Default", true},
        {"Trigger", "Trigger", false},      {"Player", "Default", true},
        {"Player", "Player", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(s.Collides(s.LayerIndex(c.a), s.LayerIndex(c.b)), c.meets) << c.a << " with " << c.b;
}

TEST_F(PhysicsTest, OnTheProjectLayersASensorFeelsOnlySolidGeometry) {
    PhysicsSettings project;
    ASSERT_TRUE(PhysicsSettings::Load(PhysicsSettings::ProjectPath(), project));
    // The world's settings are replaced in place and SettingsChanged then tells the world. Both
    // happen before the floor, player and bean are created.
    PhysicsWorld::Current().settings() = project;
    PhysicsWorld::Current().SettingsChanged();

    Floor();
    GameObject* player = Object("player", {0, 0.5f, 0});
    player->layer(8);
    player->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
    player->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    // Makes a trigger box on the PlayerSensor layer as a child of the player, so it belongs to the
    // player's body and moves with it. It is slightly wider than the body, 0.6 against 0.5.
    auto sensor = [&](const char* name, const Vector3& at) {
        GameObject* go = GameObject::Create(name, player->transform());
        go->layer(9);
        go->transform()->localPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.6f, 0.3f, 0.6f};
        return go->AddComponent<ContactLog>();
    };
    // Centred at world y = 0 and 0.3 high, it reaches from -0.15 to 0.15 and so straddles the
    // floor's top.
    ContactLog* ground = sensor("ground", {0, -0.5f, 0});
    ContactLog* front = sensor("front", {0, -0.4f, 0.1f}); // overlaps the ground sensor, which it never hears
    // This trigger surrounds the player and overlaps both sensors, so only the layer rules keep
    // the sensors and the bean from hearing each other.
    BoxCollider* bean = Box("bean", {0, 0.5f, 0}, {2, 2, 2}, true);
    bean->gameObject()->layer(10);
    ContactLog* beanLog = bean->gameObject()->AddComponent<ContactLog>();
    Steps(10);
    for (ContactLog* s : {ground, front}) {
        EXPECT_EQ(s->Count("TriggerEnter:floor"), 1) << s->gameObject()->name();
        // Every recorded event is checked, so a stay or exit from anything but the floor fails as
        // well.
        for (const std::string& e : s->events)
            EXPECT_TRUE(e.ends_with(":floor")) << s->gameObject()->name() << " heard " << e;
    }
    EXPECT_EQ(beanLog->Count("TriggerEnter:player"), 1) << "a pickup still hears the player's body";
    // The bean's box also reaches 0.5 m into the floor, and their layers do meet, but a trigger
    // without a body does not hear static colliders.
    for (const std::string& e : beanLog->events)
        EXPECT_TRUE(e.ends_with(":player")) << "the bean heard " << e;
    EXPECT_NEAR(player->transform()->position().y, 0.5f, 0.02f) << "the body stands on the floor";
}

TEST(PhysicsSettingsTest, SettingsNameLayersAndTheirCollisions) {
    PhysicsSettings s;
    // A layer's index is its position in the list, so Player is 8 and Sensor 9. Ignored pairs may
    // give names or numbers, and a layer may be paired with itself.
    ASSERT_TRUE(PhysicsSettings::Parse(R"({
        "gravity": [0, -20, 0],
        "layers": ["Default", "", "", "", "", "", "", "", "Player", "Sensor"],
        "ignoreCollisions": [["Player", "Sensor"], [9, 9]]
    })",
                                       "Physics.json", s));
    EXPECT_EQ(s.gravity, Vector3(0, -20, 0));
    EXPECT_EQ(s.LayerIndex("Sensor"), 9);
    // Water is layer 4 by default, and the fifth entry here is an empty string, which takes the
    // name away.
    EXPECT_EQ(s.LayerIndex("Water"), -1) << "the file's list replaces the default names it covers";
    EXPECT_FALSE(s.Collides(8, 9));
    // One listed pair blocks both orders of asking.
    EXPECT_FALSE(s.Collides(9, 8));
    EXPECT_FALSE(s.Collides(9, 9));
    EXPECT_TRUE(s.Collides(8, 8));
    EXPECT_TRUE(s.Collides(0, 9));
}

TEST(PhysicsSettingsTest, BadSettingsNameTheFileAndFieldAndKeepTheRest) {
    // The expected text points at the exact element: for a repeated layer name that is the second
    // one, and for a layer number past 31 its place within the pair. An unknown key is an error
    // too.
    struct Case {
        const char* text;
        const char* field; // expected in the message
    } cases[] = {
        {R"({"gravity": [0, -9.81]})", "gravity"},
        {R"({"layers": "Default"})", "layers"},
        {R"({"layers": ["Default", 7]})", "layers[1]"},
        {R"({"layers": ["A", "A"]})", "layers[1]"},
        {R"({"ignoreCollisions": [["Default", "Nowhere"]]})", "ignoreCollisions[0][1]"},
        {R"({"ignoreCollisions": [[0, 32]]})", "ignoreCollisions[0][1]"},
        {R"({"ignoreCollisions": [["Default"]]})", "ignoreCollisions[0]"},
        {R"({"gravty": [0, 0, 0]})", "gravty"},
        {R"({"layers": [)", "malformed JSON"},
        {R"([1, 2])", "expected an object"},
    };
    for (auto& c : cases) {
        // A new capture and new settings for each row keep the count at exactly one error and show
        // the defaults untouched by earlier rows.
        LogCapture log;
        PhysicsSettings s;
        EXPECT_FALSE(PhysicsSettings::Parse(c.text, "ProjectSettings/Physics.json", s)) << c.text;
        ASSERT_EQ(log.ErrorCount(), 1) << c.text;
        EXPECT_TRUE(log.Contains("ProjectSettings/Physics.json")) << c.text;
        EXPECT_TRUE(log.Contains(c.field)) << c.text << " gave " << log.errors()[0];
        EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0)) << "defaults stay where the data is bad";
    }
    LogCapture log;
    PhysicsSettings s;
    // The bad gravity comes first and must not stop the layers after it from being read.
    PhysicsSettings::Parse(
        R"({"gravity": "down", "layers": ["Default", "", "", "", "", "", "", "", "Player"]})", "f", s);
    EXPECT_EQ(s.LayerIndex("Player"), 8) << "good fields still apply";
    EXPECT_FALSE(PhysicsSettings::Load("/nonexistent/Physics.json", s));
}

TEST_F(PhysicsTest, GravityAndLayerNamesComeFromTheWorldsSettings) {
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    // Bits 0 and 5, which makes 33; the shift binds tighter than the or.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), 1 | 1 << 5);
    LogCapture log;
    // An unknown name adds no bit to the mask, and the log names it.
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
    EXPECT_TRUE(log.Contains("Nope"));

    Rigidbody* rb = DynamicBox("b", {0, 10, 0});
    // This step puts the body into the world under the default gravity, which gives it speed along
    // y only, so z starts from zero.
    Steps(1);
    Physics::gravity({0, 0, 5});
    Steps(10);
    // Ten steps of 0.02 s make 0.2 s, and at 5 m/s² that is 1 m/s along z.
    EXPECT_NEAR(rb->velocity().z, 5 * 0.2f, 1e-3f) << "bodies already in the world follow the new gravity";
}
