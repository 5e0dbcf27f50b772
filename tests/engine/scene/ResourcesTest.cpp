#include "SceneFixture.h"

#include "engine/core/Log.h"

using namespace pea;
using namespace pea::test;

namespace {
struct ResourcesTest : SceneFixture {};
} // namespace

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
    auto a = Resources::Load<TextAsset>("Texts/hello");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "hello beans\n");
    EXPECT_EQ(a->resourcePath, "Texts/hello");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello"), a);
}

TEST_F(ResourcesTest, MissingIsEmptyWithoutAnError) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Texts/nothing"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    for (const char* path : {"../scenes/Kinds", "Texts/../../scenes/Kinds", "/etc/passwd", "Texts\\hello",
                             "C:/x", "./Texts/hello", "Texts//hello", ""}) {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        EXPECT_EQ(log.ErrorCount(), 1) << path;
        EXPECT_TRUE(log.Contains("refused path")) << path;
    }
}

// The cache and the folders are the engine's: an engine made after another finds
// neither what the first loaded nor the folder it switched to.
TEST(ResourcesPerEngine, AFreshEngineSharesNeitherCacheNorFolders) {
    const std::string programRoot = Resources::Root();
    const std::string fixtures = std::string(PEA_TEST_DATA) + "/scene/assets/Resources";
    std::shared_ptr<TextAsset> first;
    {
        Engine engine;
        Resources::SetRoot(fixtures);
        first = Resources::Load<TextAsset>("Texts/hello");
        ASSERT_TRUE(first);
        EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello"), first);
    }
    EXPECT_EQ(Resources::Root(), programRoot); // with no engine: the program's folders
    {
        Engine engine;
        EXPECT_EQ(Resources::Root(), programRoot);
        EXPECT_FALSE(Resources::Load<TextAsset>("Texts/hello")); // not in the game's folder
        Resources::SetRoot(fixtures);
        auto again = Resources::Load<TextAsset>("Texts/hello");
        ASSERT_TRUE(again);
        EXPECT_NE(again, first); // read afresh, not the first engine's copy
        EXPECT_EQ(again->text, first->text);
    }
    // Folders set while no engine runs are where the next engine starts.
    Resources::SetRoot(fixtures);
    {
        Engine engine;
        EXPECT_EQ(Resources::Root(), fixtures);
        EXPECT_TRUE(Resources::Load<TextAsset>("Texts/hello"));
    }
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), programRoot);
}
