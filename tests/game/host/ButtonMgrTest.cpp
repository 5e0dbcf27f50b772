/*
 * Tests the channel buttons of the menu: which kinds each channel shows, what a click sends to the
 * host, how the language button switches texts and pictures, and how video and purchase results
 * come back. Buttons ask the Constant bridge, which either answers for itself in test mode or
 * passes the question to a ScriptedHost that returns prepared answers and records calls. A button
 * decides on its visibility in its first frame, so the answers have to be set with Hosted before
 * that frame runs. The last test uses the full start scene instead, because it needs the audio
 * manager.
 */
#include "game/host/ButtonMgr.h"
#include "../GameFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/host/Constant.h"
#include "game/host/RewardNode.h"
#include "game/localization/LocalizationImage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"

#include <gtest/gtest.h>

#include <set>

using namespace pea;
using BTN = ButtonMgr::BTN;

namespace {

/// The fixture table and age pictures for as long as it lives.
struct FixtureResources {
    // Members are initialised before the constructor body, so this holds the root from before the
    // change, and the destructor can put it back for the tests that follow.
    std::string saved = Resources::Root();
    FixtureResources() { Resources::SetRoot(std::string(PEA_TEST_DATA) + "/localization"); }
    ~FixtureResources() { Resources::SetRoot(saved); }
};

// The resources come first so that the fixture root is set before the engine exists and is
// restored only after the engine is gone.
struct ButtonMgrTest : ::testing::Test {
    FixtureResources resources;
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    // Must stay below the engine, since the object is created while the fixture is being built.
    // The pointer does not own the component.
    Constant* bridge = GameObject::Create("Constant")->AddComponent<Constant>();

    /// The bridge reaches the scripted host, which reports `channel`.
    void Hosted(const std::string& channel, bool reward = true, bool order = false, int age = 12) {
        // In test mode the bridge gives its own answers without asking the host, so it is switched
        // off here. A test that wants test mode has to set isTest again after calling Hosted.
        bridge->isTest = false;
        HostSystem::Get().Attach(host);
        host->Answer("getChannel", channel);
        host->Answer("getReward", reward);
        host->Answer("getOrder", order);
        host->Answer("getAge", age);
    }
    ButtonMgr* Add(BTN kind) {
        GameObject* go = GameObject::Create(EnumName(kind));
        // The Image and the Button are added before ButtonMgr, which works with both: the age
        // picture goes on the image and clicks come through the button. btnName only has to be set
        // before the next frame.
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        auto* b = go->AddComponent<ButtonMgr>();
        b->btnName = kind;
        return b;
    }
    // The visibility test picks buttons by position in this list: 6 is AGE, 8 is INSTALL and 9 is
    // NATIVEICON. Changing the order means changing those indices too.
    static std::vector<BTN> AllKinds() {
        return {BTN::REWARD, BTN::ORDER, BTN::MOREGAME, BTN::YINSI,   BTN::KEFU,
                BTN::EXIT,   BTN::AGE,   BTN::LANG,     BTN::INSTALL, BTN::NATIVEICON};
    }
};

TEST_F(ButtonMgrTest, EachButtonIsShownExactlyWhenItsChannelCallsForIt) {
    using S = std::set<BTN>;
    // One row is one launch. REWARD and ORDER follow the host's two flags, while the other kinds
    // depend on the channel: in these rows MOREGAME appears only for oppo and LANG only for hw.
    // Overseas shows no age badge and so expects no picture. The test mode row shows that the host
    // is ignored: despite oppo and both flags only EXIT and AGE remain, and the picture is 18, not
    // the 12 that the host reports.
    struct Case {
        const char* name;
        bool testMode;
        const char* channel;
        bool reward, order;
        S shown; // INSTALL and NATIVEICON keep the state the scene gave them (shown here)
        const char* agePicture;
    } cases[] = {
        {"oppo", false, "oppo", true, false,
         S{BTN::REWARD, BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE}, "My/Textrues/12"},
        {"vivo", false, "vivo", false, true, S{BTN::ORDER, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE},
         "My/Textrues/12"},
        {"hw", false, "hw", false, false, S{BTN::YINSI, BTN::EXIT, BTN::AGE, BTN::LANG}, "My/Textrues/12"},
        {"hwedu", false, "hwedu", false, false, S{BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE},
         "My/Textrues/12"},
        {"overseas", false, "overseas", true, true, S{BTN::REWARD, BTN::ORDER, BTN::EXIT}, nullptr},
        {"test mode", true, "oppo", true, true, S{BTN::EXIT, BTN::AGE}, "My/Textrues/18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hosted(c.channel, c.reward, c.order);
        bridge->isTest = c.testMode;
        // Buttons from earlier rows stay in the scene with the state they settled on, so only the
        // ten made for this row are looked at.
        std::vector<ButtonMgr*> buttons;
        for (BTN kind : AllKinds()) buttons.push_back(Add(kind));
        engine.RunFrames(1);
        S shown;
        for (ButtonMgr* b : buttons)
            if (b->gameObject()->activeSelf() && b->btnName != BTN::INSTALL && b->btnName != BTN::NATIVEICON)
                shown.insert(b->btnName);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(buttons[8]->gameObject()->activeSelf());
        EXPECT_TRUE(buttons[9]->gameObject()->activeSelf());
        // The badge is set as the override sprite and is null where the channel gets no age
        // picture.
        Sprite* badge = buttons[6]->GetComponent<Image>()->overrideSprite().get();
        EXPECT_EQ(badge ? badge->resourcePath : "<none>", c.agePicture ? c.agePicture : "<none>");
        // Decided once: the host changing its mind later moves nothing.
        Hosted(c.testMode ? "overseas" : "oppo", !c.reward, !c.order);
        // For each row the new answers would lead to a different set if the buttons decided again,
        // so an unchanged set proves that they do not.
        engine.RunFrames(1);
        S later;
        for (ButtonMgr* b : buttons)
            if (b->gameObject()->activeSelf() && b->btnName != BTN::INSTALL && b->btnName != BTN::NATIVEICON)
                later.insert(b->btnName);
        EXPECT_EQ(later, c.shown);
    }
}

TEST_F(ButtonMgrTest, AnAgeWithoutAPictureIsReported) {
    // The reported age becomes part of the picture's path, and no picture exists for 99. The
    // button must stay visible all the same, with the missing path in the log.
    Hosted("oppo", true, false, 99);
    ButtonMgr* age = Add(BTN::AGE);
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_TRUE(log.Contains("My/Textrues/99"));
    EXPECT_TRUE(age->gameObject()->activeSelf());
}

TEST_F(ButtonMgrTest, AClickCallsTheKindsHostServiceAndOnlyThat) {
    using Calls = std::vector<std::string>;
    // An empty list means that the click must not reach the host. That includes REWARD and ORDER,
    // whose services are started by clickReward and clickBuy, and LANG, which only changes local
    // state.
    struct Case {
        BTN kind;
        Calls calls;
    } cases[] = {
        {BTN::MOREGAME, {"moreGame"}},
        {BTN::YINSI, {"clickYS"}},
        {BTN::KEFU, {"openDialog"}},
        {BTN::EXIT, {"exit"}},
        {BTN::REWARD, {}},
        {BTN::ORDER, {}},
        {BTN::AGE, {}},
        {BTN::LANG, {}},
        {BTN::INSTALL, {}},
        {BTN::NATIVEICON, {}},
    };
    Hosted("oppo", true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.kind));
        ButtonMgr* b = Add(c.kind);
        engine.RunFrames(1);
        // Drops whatever the button asked of the host in its first frame, so that only the calls
        // made by the click are compared.
        host->calls.clear();
        // Invoking the event directly also reaches hidden buttons, such as LANG, which the oppo
        // channel does not show.
        b->btn->onClick.Invoke();
        auto methods = host->Methods();
        EXPECT_EQ(methods, c.calls);
    }
}

TEST_F(ButtonMgrTest, TheLanguageButtonTogglesChineseAndEnglishAndAnythingElseGivesChinese) {
    Hosted("hw");
    // Only a stored zh switches to en; any other value leads to zh first, after which the two
    // alternate. So fr gives zh and then en.
    struct Case {
        const char* stored;
        std::vector<std::string> afterEachPress;
    } cases[] = {{"zh", {"en", "zh"}}, {"en", {"zh", "en"}}, {"fr", {"zh", "en"}}, {"", {"zh", "en"}}};
    ButtonMgr* b = Add(BTN::LANG);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The manager's language is left as the previous row set it. In the second row it is still
        // zh while the store says en, and the press must give zh, so the choice is made from the
        // stored value.
        PlayerPrefs::SetString("lang", c.stored);
        for (const std::string& expected : c.afterEachPress) {
            b->changeLang();
            // No frame runs after the press, so the store and the manager must both be up to date
            // when changeLang returns.
            EXPECT_EQ(PlayerPrefs::GetString("lang"), expected);
            EXPECT_EQ(LocalizationManager::GetInstance().language, expected);
        }
    }
}

// The language button as a scene binds it, pressed over localized labels and pictures.
TEST_F(ButtonMgrTest, PressingTheSceneBoundLanguageButtonSwitchesEveryLabelAndPictureWithinOneFrame) {
    Hosted("hw");
    // Stored before the scene is activated, so that the labels and the picture start out in
    // Chinese.
    PlayerPrefs::SetString("lang", "zh");
    Scene& scene = engine.ActiveScene();
    LoadResult r =
        SceneLoader::LoadFile(std::string(PEA_TEST_DATA) + "/localization/LanguageButton.json", scene);
    ASSERT_TRUE(r.ok);
    // LoadFile builds the objects and hands back the roots; they come to life only here, and the
    // frame after it lets the button decide on its visibility.
    engine.ActivateLoaded(r.roots);
    engine.RunFrames(1);
    auto labels = FindObjectsOfType<pea::Text>();
    auto* picture = FindObjectOfType<LocalizationImage>();
    auto* button = FindObjectOfType<ButtonMgr>();
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_TRUE(picture && button && button->gameObject()->activeSelf());
    // Reads the labels afresh on each call, in the order they were found, so the same lambda
    // serves before and after a switch.
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto* l : labels) out.push_back(l->text());
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"糖豆派对", "开始游戏"}));
    EXPECT_EQ(picture->GetComponent<Image>()->sprite, picture->zh);

    button->btn->onClick.Invoke();
    engine.RunFrames(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Pea Party", "Start"}));
    EXPECT_EQ(picture->GetComponent<Image>()->sprite, picture->en);

    button->btn->onClick.Invoke();
    engine.RunFrames(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"糖豆派对", "开始游戏"}));
    EXPECT_EQ(picture->GetComponent<Image>()->sprite, picture->zh);
}

TEST_F(ButtonMgrTest, VideoAndPurchaseButtonsOnlyLogTheirSuccess) {
    // The object's name matters: the host's messages below are addressed to RewardNode by name.
    GameObject::Create("RewardNode")->AddComponent<RewardNode>();
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode" : "host");
        Hosted("oppo");
        // Has to follow Hosted, which turns test mode off.
        bridge->isTest = testMode;
        ButtonMgr* b = Add(BTN::REWARD);
        engine.RunFrames(1);
        host->calls.clear();
        // Created anew in each round, so the counts below do not include the round before.
        LogCapture log;
        b->clickReward();
        b->clickBuy();
        const int atOnce = testMode ? 1 : 0; // with a host, not until it answers
        EXPECT_EQ(log.Count("激励回调成功"), atOnce);
        EXPECT_EQ(log.Count("计费回调成功"), atOnce);
        if (testMode) {
            // In test mode success is logged without the host being asked at all, so there is no
            // answer to deliver and the rest of the round is skipped.
            EXPECT_TRUE(host->calls.empty());
            continue;
        }
        // With a host the two clicks only send requests, in click order; the purchase passes 0 as
        // its argument.
        EXPECT_EQ(host->calls, (std::vector<ScriptedHost::CallRecord>{{"openVideo", {}}, {"pay", {0}}}));
        // Plays the host's part: each answer names the receiving object and the method to call,
        // and the success lines are expected after the next frame.
        host->Message("RewardNode", "RewardSuccess");
        host->Message("RewardNode", "buySuccess");
        engine.RunFrames(1);
        EXPECT_EQ(log.Count("激励回调成功"), 1);
        EXPECT_EQ(log.Count("计费回调成功"), 1);
    }
}

// A channel button sounds like every other button: one click sound per click, whatever its kind.
TEST(ButtonMgrSound, EveryClickOfAChannelButtonPlaysTheClickSoundOnce) {
    pea::test::GameAssets assets;
    Engine engine;
    pea::test::StartScene start;
    start.Build(engine, true);
    engine.RunFrames(1);
    // Counts the voices currently playing the click clip. Sounds from earlier clicks may still be
    // running, so the test compares the count before and after a click instead of expecting a
    // fixed number.
    auto clicks = [&] {
        int n = 0;
        for (auto& p : engine.System<AudioSystem>().Playing()) n += p.clip == start.am->Click_SE;
        return n;
    };
    for (BTN kind : {BTN::MOREGAME, BTN::LANG, BTN::AGE}) {
        SCOPED_TRACE(EnumName(kind));
        GameObject* go = GameObject::Create(EnumName(kind));
        go->AddComponent<Image>();
        auto* button = go->AddComponent<Button>();
        go->AddComponent<ButtonMgr>()->btnName = kind;
        // Gives the button its first frame before the click; a sound handler attached twice by
        // then would raise the count by two.
        engine.RunFrames(1);
        go->SetActive(true); // the channel may have hidden it; a click is a click
        const int before = clicks();
        button->onClick.Invoke();
        EXPECT_EQ(clicks(), before + 1);
    }
}

} // namespace
