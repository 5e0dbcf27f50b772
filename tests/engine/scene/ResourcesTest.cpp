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
    for (const char* path : {"../scenes/Kinds", "Texts/../../scenes/Kinds", "/etc/passwd", "Texts\\hello", "C:/x",
                             "./Texts/hello", "Texts//hello", ""}) {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        EXPECT_EQ(log.ErrorCount(), 1) << path;
        EXPECT_TRUE(log.Contains("refused path")) << path;
    }
}
