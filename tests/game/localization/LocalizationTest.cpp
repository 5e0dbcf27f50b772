/*
 * Covers the path from the language table to the screen: parsing lines into dic1 (Chinese) and
 * dic2 (English), choosing and storing the language, and showing it on labels and pictures. The
 * table tests construct a LocalizationManager themselves, while the fixture tests use GetInstance,
 * which gives one manager per engine. That manager settles its language on first use, from the
 * stored "lang" preference or else from the host's channel, so a test has to set up both
 * beforehand. A later setLang is checked on the components only after a frame has run.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/host/Constant.h"
#include "game/localization/LocalizationImage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

/// Resources from a folder of the test data for as long as it lives.
struct ResourceRoot {
    // Initialised before the constructor body runs, so it holds the old root and not the new
    // folder.
    std::string saved = Resources::Root();
    explicit ResourceRoot(const std::string& folder) { Resources::SetRoot(folder); }
    ~ResourceRoot() { Resources::SetRoot(saved); }
};

// Turns the null pointer that GetValue returns for an unknown key into text, so a failed look-up
// shows up as a mismatch instead of a crash and can't be confused with an empty translation.
std::string Shown(const std::string* s) { return s ? *s : "<none>"; }

// The shipped table: every line well formed, every key unique, both texts present.
TEST(LocalizationTable, TheShippedTableHasNoMalformedLineAndBothLanguagesForEveryKey) {
    Engine engine;
    // Has to exist before the manager below, whose constructor reads the shipped table and logs
    // any bad line.
    LogCapture log;
    auto table = Resources::Load<TextAsset>("My/lang");
    ASSERT_TRUE(table);
    // A line feed at the end would count as one more, empty line, which AddTable reports as
    // malformed.
    EXPECT_NE(table->text.back(), '\n');
    // A carriage return isn't stripped by the parser and would end up in the English text.
    EXPECT_EQ(table->text.find('\r'), std::string::npos);
    LocalizationManager m;
    EXPECT_EQ(log.ErrorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    // The last line has no line feed, hence the + 1: two lines hold one break. Equal counts then
    // mean that no line was skipped and no key came twice.
    size_t lines = std::count(table->text.begin(), table->text.end(), '\n') + 1;
    EXPECT_EQ(m.dic1.size(), lines);
    for (auto& [key, zh] : m.dic1) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(zh.empty());
        // at() throws if the key is missing from dic2, which also fails the test.
        EXPECT_FALSE(m.dic2.at(key).empty());
        EXPECT_NE(zh, m.dic2.at(key)); // an untranslated copy is a slip
    }
}

TEST(LocalizationTable, MalformedLinesAreReportedWithFileAndLineAndSkipped) {
    Engine engine;
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> errors; // each error line contains this
        // The expected table as key to (Chinese, English).
        std::map<std::string, std::pair<std::string, std::string>> loaded;
    } cases[] = {
        {"well formed", "a=甲=A\nb=乙=B", {}, {{"a", {"甲", "A"}}, {"b", {"乙", "B"}}}},
        {"extra fields are ignored", "a=甲=A=more", {}, {{"a", {"甲", "A"}}}},
        {"a carriage return stays in the last field",
         "a=甲=A\r\nb=乙=B\r",
         {},
         {{"a", {"甲", "A\r"}}, {"b", {"乙", "B\r"}}}},
        {"two fields", "a=甲\nb=乙=B", {"t.txt:1:"}, {{"b", {"乙", "B"}}}},
        {"a trailing line feed is an empty last line", "a=甲=A\n", {"t.txt:2:"}, {{"a", {"甲", "A"}}}},
        {"an empty line", "a=甲=A\n\nb=乙=B", {"t.txt:2:"}, {{"a", {"甲", "A"}}, {"b", {"乙", "B"}}}},
        {"a duplicate key keeps the first",
         "a=甲=A\nb=乙=B\na=丙=C",
         {"t.txt:3: key \"a\""},
         {{"a", {"甲", "A"}}, {"b", {"乙", "B"}}}},
        {"a text may be empty", "a==", {}, {{"a", {"", ""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A table that doesn't exist leaves the manager empty for the case's own text. The error
        // this logs comes before the LogCapture below and so isn't counted.
        LocalizationManager m("no/such/table");
        m.dic1.clear();
        m.dic2.clear();
        LogCapture log;
        EXPECT_EQ(m.AddTable(c.text, "t.txt"), static_cast<int>(c.errors.size()));
        auto errors = log.errors();
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(errors.size(), c.errors.size());
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
        std::map<std::string, std::pair<std::string, std::string>> loaded;
        for (auto& [k, zh] : m.dic1) loaded[k] = {zh, m.dic2.at(k)};
        EXPECT_EQ(loaded, c.loaded);
    }
}

TEST(LocalizationTable, AMissingTableIsReportedAndLeavesEveryLabelEmpty) {
    Engine engine;
    LogCapture log;
    LocalizationManager m("no/such/table");
    EXPECT_TRUE(log.Contains("no/such/table"));
    EXPECT_TRUE(m.dic1.empty());
    // Null rather than an empty string, so callers have to handle a missing key themselves.
    EXPECT_EQ(m.GetValue("title"), nullptr);
}

struct LocalizationTest : ::testing::Test {
    // Declared before the engine so that the test folder is already the resource root when the
    // engine and its manager start, and is restored only after the engine is gone.
    ResourceRoot root{std::string(PEA_TEST_DATA) + "/localization"};
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();

    /// A bridge that reaches the scripted host, which reports `channel`.
    void Channel(const std::string& channel) {
        // Neither the object nor the host system is told which engine it belongs to, so call this
        // after constructing the engine it is meant for and before the first use of the manager.
        auto* bridge = GameObject::Create("Constant")->AddComponent<Constant>();
        bridge->isTest = false;
        HostSystem::Get().Attach(host);
        host->Answer("getChannel", channel);
    }
};

TEST_F(LocalizationTest, FirstUseOnAFreshInstallPicksEnglishOnlyOnTheOverseasChannel) {
    for (const char* channel : {"overseas", "none", "hw", "xiaomi", "Overseas"}) {
        SCOPED_TRACE(channel);
        // New for every channel: the previous round has stored a language and made a manager, and
        // either would keep the channel from being asked.
        Engine fresh;
        Channel(channel);
        auto& m = LocalizationManager::GetInstance();
        // The comparison is exact, so "Overseas" with a capital counts as any other channel and
        // gives "zh".
        const std::string expected = std::string(channel) == "overseas" ? "en" : "zh";
        EXPECT_EQ(m.language, expected);
        // The choice is stored at once, so on the next start it counts as a stored language.
        EXPECT_EQ(PlayerPrefs::GetString("lang"), expected);
    }
}

TEST_F(LocalizationTest, FirstUseKeepsAStoredLanguageWhateverTheChannel) {
    // "fr" is kept as well, although the table has no French texts: a stored code isn't checked
    // against the known languages.
    for (const char* stored : {"zh", "en", "fr"}) {
        SCOPED_TRACE(stored);
        Engine fresh;
        Channel("overseas");
        PlayerPrefs::SetString("lang", stored);
        EXPECT_EQ(LocalizationManager::GetInstance().language, stored);
        EXPECT_EQ(PlayerPrefs::GetString("lang"), stored);
    }
}

// Channel isn't called here, so there is no Constant object to ask. The manager falls back to "zh"
// and logs exactly one error.
TEST_F(LocalizationTest, WithoutABridgeTheFirstLanguageIsChineseAndSaysWhy) {
    LogCapture log;
    EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(LocalizationTest, EachEngineHasItsOwnManager) {
    {
        // The inner scope destroys this engine before the second one is made.
        Engine first;
        Channel("none");
        LocalizationManager::GetInstance().setLang("en");
        EXPECT_EQ(&LocalizationManager::GetInstance(), &LocalizationManager::GetInstance());
    }
    Engine second; // fresh preferences: a manager left over from the first would still say "en"
    Channel("none");
    EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
}

TEST_F(LocalizationTest, LookUpsReadChineseOnlyForZhAndEnglishForAnyOtherCode) {
    Channel("none");
    auto& m = LocalizationManager::GetInstance();
    struct Case {
        const char* lang;
        const char* title;
    } cases[] = {
        {"zh", "糖豆派对"}, {"en", "Pea Party"}, {"fr", "Pea Party"}, {"ZH", "Pea Party"}, {"", "Pea Party"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // setLang takes and stores any code, even an empty one. Only the exact "zh" reads dic1, so
        // "ZH" already gets the English text.
        m.setLang(c.lang);
        EXPECT_EQ(PlayerPrefs::GetString("lang"), c.lang);
        EXPECT_EQ(Shown(m.GetValue("title")), c.title);
        EXPECT_EQ(m.GetValue("no such key"), nullptr);
    }
}

// Three labels and a picture as a scene would hold them. Construct it after the channel and any
// stored language are set, and before the first frame.
struct LocalizedScreen {
    pea::Text* title = nullptr;
    pea::Text* start = nullptr;
    pea::Text* unknown = nullptr;
    Image* picture = nullptr;
    // The three sprites share one white texture but are separate objects, so comparing pointers
    // tells which one is shown.
    std::shared_ptr<Sprite> zh = Sprite::Create(Texture2D::White());
    std::shared_ptr<Sprite> en = Sprite::Create(Texture2D::White());
    std::shared_ptr<Sprite> original = Sprite::Create(Texture2D::White());

    pea::Text* Label(const std::string& key) {
        GameObject* go = GameObject::Create("label " + key);
        auto* text = go->AddComponent<pea::Text>();
        // A text that is in neither language, so a label that was never updated stands out, the
        // one with the unknown key included.
        text->text("scene text");
        go->AddComponent<LocalizationText>()->key = key;
        return text;
    }
    LocalizedScreen() {
        title = Label("title");
        start = Label("start");
        unknown = Label("no such key");
        GameObject* go = GameObject::Create("picture");
        picture = go->AddComponent<Image>();
        picture->sprite = original;
        auto* li = go->AddComponent<LocalizationImage>();
        li->zh = zh;
        li->en = en;
    }
};

TEST_F(LocalizationTest, ASwitchShowsOnEveryLabelAndPictureInTheNextFrame) {
    Channel("none");
    LocalizedScreen screen;
    engine.RunFrames(1);
    EXPECT_EQ(screen.title->text(), "糖豆派对");
    EXPECT_EQ(screen.start->text(), "开始游戏");
    EXPECT_EQ(screen.unknown->text(), ""); // a missing key shows nothing
    EXPECT_EQ(screen.picture->sprite, screen.zh);

    LocalizationManager::GetInstance().setLang("en");
    engine.RunFrames(1);
    EXPECT_EQ(screen.title->text(), "Pea Party");
    EXPECT_EQ(screen.start->text(), "Start");
    EXPECT_EQ(screen.picture->sprite, screen.en);
    // This key is written by the component, unlike the one of LocalizationText, which the scene
    // provides.
    EXPECT_EQ(screen.picture->GetComponent<LocalizationImage>()->key, "en");

    LocalizationManager::GetInstance().setLang("zh");
    engine.RunFrames(1);
    EXPECT_EQ(screen.title->text(), "糖豆派对");
    EXPECT_EQ(screen.picture->sprite, screen.zh);
}

// Labels are written again without any change of language, so code that wants to control a text
// itself can't do so on an object with a LocalizationText.
TEST_F(LocalizationTest, AnotherWriterOfALocalizedLabelIsOverruledInTheNextFrame) {
    Channel("none");
    LocalizedScreen screen;
    engine.RunFrames(1);
    screen.title->text("written by code");
    engine.RunFrames(1);
    EXPECT_EQ(screen.title->text(), "糖豆派对");
}

TEST_F(LocalizationTest, AStoredFrShowsEnglishTextsAndLeavesPicturesAsTheyWere) {
    Channel("none");
    // Stored before the first frame, so the manager finds it on first use and doesn't ask for the
    // channel.
    PlayerPrefs::SetString("lang", "fr");
    LocalizedScreen screen;
    engine.RunFrames(2);
    EXPECT_EQ(screen.title->text(), "Pea Party");
    // Texts fall back to English for an unknown code, but pictures don't: neither zh nor en is
    // applied.
    EXPECT_EQ(screen.picture->sprite, screen.original);
    // Leaving "fr" for a language with pictures applies them again.
    LocalizationManager::GetInstance().setLang("zh");
    engine.RunFrames(1);
    EXPECT_EQ(screen.picture->sprite, screen.zh);
    LocalizationManager::GetInstance().setLang("fr");
    engine.RunFrames(1);
    // The picture stays at the last one applied, so after going from "zh" to "fr" a Chinese
    // picture stands beside English text.
    EXPECT_EQ(screen.picture->sprite, screen.zh);
    EXPECT_EQ(screen.title->text(), "Pea Party");
}

} // namespace
