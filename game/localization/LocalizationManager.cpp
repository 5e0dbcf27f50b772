/*
 * Loads the label table into two dictionaries and answers from one of them according to
 * `language`. GetInstance builds the manager on first use: the constructor fills the table through
 * AddTable, then setLang settles the language. GetValue and CodeText only read; CodeText does not
 * create the manager, so a text asked for before that comes back in Chinese.
 */
#include "game/localization/LocalizationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "game/core/PrefKeys.h"
#include "game/host/Constant.h"

#include <string_view>
#include <vector>

namespace pea {

namespace {

// Keeps the manager with the engine: when a test's engine goes, its manager goes too.
struct LocalizationSlot : EngineSystem {
    std::unique_ptr<LocalizationManager> manager;
};

// Empty pieces are kept, the last included: "a=b=" gives "a", "b" and "", and an empty string
// gives one empty piece. The pieces are views into `s`, so its characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char at) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == at) {
            out.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    }
    return out;
}

} // namespace

std::unique_ptr<LocalizationManager>& LocalizationManager::_instance() {
    return Engine::Current().System<LocalizationSlot>().manager;
}

LocalizationManager& LocalizationManager::GetInstance() {
    auto& manager = _instance();
    if (manager) return *manager;
    manager = std::make_unique<LocalizationManager>();
    // The channel decides only while no language is stored. An empty channel, as when there is no
    // host bridge, differs from "overseas" and so gives Chinese.
    if (!PlayerPrefs::HasKey(PrefKeys::lang)) {
        std::string channel;
        if (Constant::instance) channel = Constant::instance->getChannel();
        else
            Log::Error(
                "LocalizationManager: no host bridge to ask for the channel; the first language is Chinese");
        PlayerPrefs::SetString(PrefKeys::lang, channel == "overseas" ? english : chinese);
    }
    manager->setLang(PlayerPrefs::GetString(PrefKeys::lang));
    return *manager;
}

LocalizationManager::LocalizationManager(const std::string& path) {
    auto table = Resources::Load<TextAsset>(path);
    if (!table) {
        Log::Error("LocalizationManager: the language table \"{}\" was not found; labels stay empty", path);
        return;
    }
    std::string file = Resources::FindFile(path, {".txt", ".json", ".csv", ".bytes"});
    AddTable(table->text, file.empty() ? path : file);
}

int LocalizationManager::AddTable(const std::string& text, const std::string& file) {
    int skipped = 0, lineNo = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++lineNo;
        auto fields = Split(line, '=');
        // A blank line splits into one empty field, so it is reported and counted too, as is the
        // empty piece after a closing line feed.
        if (fields.size() < 3) {
            Log::Error("{}:{}: a language line needs key=Chinese=English, found {} field{}; line skipped",
                       file, lineNo, fields.size(), fields.size() == 1 ? "" : "s");
            ++skipped;
            continue;
        }
        std::string key(fields[0]);
        // The first line with a key wins. AddTable puts each key into both dictionaries together,
        // so testing dic1 covers dic2.
        if (dic1.count(key)) {
            Log::Error("{}:{}: key \"{}\" is already in the table; line skipped", file, lineNo, key);
            ++skipped;
            continue;
        }
        dic1.emplace(key, std::string(fields[1]));
        dic2.emplace(std::move(key), std::string(fields[2]));
    }
    return skipped;
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    PlayerPrefs::SetString(PrefKeys::lang, lan);
}

const std::string* LocalizationManager::GetValue(const std::string& key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    return it == dic.end() ? nullptr : &it->second;
}

std::string LocalizationManager::CodeText(const std::string& key, const std::string& chinese) {
    // Never the first use: that would pick and store the language, which is the start-up notice's job.
    const auto& manager = _instance();
    // The parameter `chinese` hides the static language code of the same name, hence the qualified
    // name in this test.
    if (!manager || manager->language == LocalizationManager::chinese) return chinese;
    auto it = manager->dic2.find(key);
    return it == manager->dic2.end() ? chinese : it->second;
}

} // namespace pea
