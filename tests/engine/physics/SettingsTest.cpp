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
}

TEST(PhysicsSettingsTest, SettingsNameLayersAndTheirCollisions) {
    PhysicsSettings s;
    ASSERT_TRUE(PhysicsSettings::Parse(R"({
        "gravity": [0, -20, 0],
        "layers": ["Default", "", "", "", "", "", "", "", "Player", "Sensor"],
        "ignoreCollisions": [["Player", "Sensor"], [9, 9]]
    })", "Physics.json", s));
    EXPECT_EQ(s.gravity, Vector3(0, -20, 0));
    EXPECT_EQ(s.LayerIndex("Sensor"), 9);
    EXPECT_EQ(s.LayerIndex("Water"), -1) << "the file's list replaces the default names it covers";
    EXPECT_FALSE(s.Collides(8, 9));
    EXPECT_FALSE(s.Collides(9, 8));
    EXPECT_FALSE(s.Collides(9, 9));
    EXPECT_TRUE(s.Collides(8, 8));
    EXPECT_TRUE(s.Collides(0, 9));
}

TEST(PhysicsSettingsTest, BadSettingsNameTheFileAndFieldAndKeepTheRest) {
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
    PhysicsSettings::Parse(R"({"gravity": "down", "layers": ["Default", "", "", "", "", "", "", "", "Player"]})", "f", s);
    EXPECT_EQ(s.LayerIndex("Player"), 8) << "good fields still apply";
    EXPECT_FALSE(PhysicsSettings::Load("/nonexistent/Physics.json", s));
}

TEST_F(PhysicsTest, GravityAndLayerNamesComeFromTheWorldsSettings) {
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), 1 | 1 << 5);
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
    EXPECT_TRUE(log.Contains("Nope"));

    Rigidbody* rb = DynamicBox("b", {0, 10, 0});
    Steps(1);
    Physics::gravity({0, 0, 5});
    Steps(10);
    EXPECT_NEAR(rb->velocity().z, 5 * 0.2f, 1e-3f) << "bodies already in the world follow the new gravity";
}
