#include "game/host/Health.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/host/Constant.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

// The shipped start-up scene, with the host answering from a script.
struct HealthTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    Ref<Health> notice;

    void Launch(const std::string& channel) {
        HostSystem::Get().Attach(host);
        host->Answer("getChannel", channel);
        host->Answer("getRuanZhu", std::string("豆豆工作室"));
        host->Answer("getAge", 16);
        ASSERT_TRUE(SceneManager::LoadScene("health"));
        notice = FindObjectOfType<Health>();
        ASSERT_TRUE(notice);
        ASSERT_EQ(notice->NextScene, "Start");
        notice->NextScene = "Demo"; // a shipped scene that is sure to exist
    }
    std::string Active() { return SceneManager::GetActiveScene().name(); }
    std::string Label(const char* name) {
        Transform* t = notice->health->transform()->Find(name);
        return t ? t->GetComponent<Text>()->text() : "<no " + std::string(name) + ">";
    }
};

TEST_F(HealthTest, TheNoticeShowsForThreeSecondsExceptOnTheChannelsThatSkipIt) {
    struct Case {
        const char* channel;
        bool shown;
        const char* lang;
    } cases[] = {{"xiaomi", true, "zh"},   {"oppo", true, "zh"},   {"hw", true, "zh"},
                 {"none", false, "zh"},    {"hwedu", false, "zh"}, {"overseas", false, "en"},
                 {"Overseas", true, "zh"}, {"", true, "zh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Engine fresh;
        host->calls.clear();
        Launch(c.channel);
        PlayerPrefs::SetString("lang", "fr"); // whatever was chosen before is replaced
        fresh.RunFrames(1);
        EXPECT_EQ(PlayerPrefs::GetString("lang"), c.lang);
        if (!c.shown) {
            EXPECT_EQ(Active(), "Demo"); // left at the end of the first frame
            EXPECT_FALSE(notice);
            EXPECT_EQ(host->Methods(), std::vector<std::string>{"getChannel"}); // no rights holder asked for
            continue;
        }
        EXPECT_TRUE(notice->health->activeSelf());
        EXPECT_EQ(notice->AgencyText->text(), "著作权人：豆豆工作室");
        Transform* badge = notice->health->transform()->Find("Age Badge");
        ASSERT_TRUE(badge);
        Sprite* picture = badge->GetComponent<Image>()->overrideSprite().get();
        EXPECT_EQ(picture ? picture->resourcePath : "<none>", "My/Textrues/16");
        fresh.RunFrames(172); // 2.88 s after the notice began
        EXPECT_EQ(Active(), "health");
        fresh.RunFrames(10);
        EXPECT_EQ(Active(), "Demo");
    }
}

// The notice stores the language before any of its own labels asks for it, so a
// copy moved to a Chinese channel shows Chinese from its first frame.
TEST_F(HealthTest, TheNoticesLabelsSpeakTheChannelsLanguageFromTheFirstFrame) {
    Launch("xiaomi");
    PlayerPrefs::SetString("lang", "en");
    engine.RunFrames(1);
    EXPECT_EQ(Label("Card/Title"), "健康游戏忠告");
    EXPECT_EQ(Label("Card/Advice 1"), "抵制不良游戏，拒绝盗版游戏。");
}

TEST_F(HealthTest, TheGameShipsABadgeForEveryAgeRating) {
    for (int age : {8, 12, 16, 18}) {
        SCOPED_TRACE(age);
        auto badge = Resources::Load<Sprite>("My/Textrues/" + std::to_string(age));
        ASSERT_TRUE(badge);
        EXPECT_GT(badge->rect.width, 0);
    }
}

TEST_F(HealthTest, EveryLaunchPassesThroughTheStartUpScene) {
    engine.CreateScene("Somewhere");
    Health::Initialize();
    EXPECT_EQ(Active(), "health");
    Ref<Health> first = FindObjectOfType<Health>();
    ASSERT_TRUE(first);
    Health::Initialize(); // already there: not loaded a second time, so the first notice lives on
    EXPECT_TRUE(first);
}

TEST_F(HealthTest, ANoticeWithoutItsAgencyLabelOrANextSceneThatIsMissingSaysSo) {
    HostSystem::Get().Attach(host);
    host->Answer("getChannel", std::string("oppo"));
    GameObject::Create("Constant")->AddComponent<Constant>()->isTest = false;
    GameObject* go = GameObject::Create("Health");
    LogCapture log;
    auto* h = go->AddComponent<Health>();
    EXPECT_TRUE(log.Contains("\"Agency\""));
    h->NextScene = "NoSuchScene";
    engine.RunFrames(200);
    EXPECT_TRUE(log.Contains("NoSuchScene"));
}

} // namespace
