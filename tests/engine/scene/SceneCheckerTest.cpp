#include "SceneFixture.h"

#include "engine/scene/SceneChecker.h"

using namespace pea;
using namespace pea::test;

namespace {
struct SceneCheckerTest : SceneFixture {
    std::vector<std::string> lines;
    // Lines are appended and not cleared, so a second call in one test would add to the first.
    CheckReport Check(const std::vector<std::string>& files) {
        return SceneChecker::Check(files, [this](const std::string& l) { lines.push_back(l); });
    }
};
} // namespace

TEST_F(SceneCheckerTest, ShippedFilesAreCleanAndLeaveNothingBehind) {
    auto files = SceneChecker::ShippedFiles();
    std::vector<std::string> good;
    for (auto& f : files)
        if (f.find("Loop") == std::string::npos && f.find("Broken") == std::string::npos) good.push_back(f);
    ASSERT_GE(good.size(), 6u);
    CheckReport r = Check(good);
    EXPECT_EQ(r.files, static_cast<int>(good.size()));
    EXPECT_EQ(r.errors, 0) << ::testing::PrintToString(lines);
    EXPECT_TRUE(engine.Scenes().empty());
    EXPECT_TRUE(ProbeLink::Trace().empty()) << "checking wakes nothing";
}

TEST_F(SceneCheckerTest, AFaultShowsOnceAcrossFilesAndPrefabsNeedOneRoot) {
    std::string prefabs = Resources::AssetsRoot() + "/prefabs/";
    std::string twoRoots = std::string(PEA_TEST_DATA) + "/scene/checker/prefabs/TwoRoots.json";
    CheckReport r = Check({prefabs + "LoopA.json", prefabs + "LoopB.json", ScenePath("Broken"), twoRoots});
    EXPECT_EQ(r.files, 4);
    // A mismatch has to stop the test here, since four lines are indexed below.
    ASSERT_EQ(r.errors, 4) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("prefab \"LoopA\" contains itself"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("prefab \"LoopB\" contains itself"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Broken.json:4:"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("TwoRoots.json:1: a prefab holds exactly one root object"), std::string::npos)
        << lines[3];
}

TEST_F(SceneCheckerTest, ATriggerOffTheProjectsTriggerLayersIsReportedOnceWhereItIsDeclared) {
    // This folder's settings keep triggers on Sensor (9) and Trigger (10).
    Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/scene/triggers");
    CheckReport r = Check(SceneChecker::ShippedFiles());
    EXPECT_EQ(r.files, 2);
    ASSERT_EQ(r.errors, 2) << ::testing::PrintToString(lines);
    // The prefab placed twice speaks for itself, once; the scene for its own loose trigger.
    EXPECT_NE(lines[0].find("prefabs/Door.json:2: object 1 \"Door\", component BoxCollider: a trigger on "
                            "layer 0 (Default); trigger volumes go on 9 (Sensor), 10 (Trigger)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("scenes/Triggers.json:5: object 4 \"Loose\", component SphereCollider: a trigger "
                            "on layer 0 (Default)"),
              std::string::npos)
        << lines[1];
}
