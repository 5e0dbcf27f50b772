#pragma once
// LocalizationManager: the language table and the current language. It is made
// on first use, reads the table "My/lang" once and answers look-ups for the
// current language. One manager belongs to each engine, so a fresh engine (a
// test's) starts with a fresh manager and reads the table again.
//
// The table is text, one label a line: key=Chinese=English. Lines end at a line
// feed alone (a carriage return stays in the line's last field); fields beyond
// the third are ignored. A line with fewer than three fields, or a key seen
// before, is reported with its file and line and skipped.
#include <memory>
#include <string>
#include <unordered_map>

namespace pea {

class LocalizationManager {
public:
    static inline const std::string chinese = "zh";
    static inline const std::string english = "en";

    /// The current language code; anything but "zh" reads the English texts.
    std::string language = chinese;
    /// Key -> Chinese text.
    std::unordered_map<std::string, std::string> dic1;
    /// Key -> English text.
    std::unordered_map<std::string, std::string> dic2;

    /// The manager of the current engine, made on first use. The first use also
    /// picks the language: the stored "lang", or, on a fresh install, English on
    /// the "overseas" channel and Chinese on any other.
    static LocalizationManager& GetInstance();

    /// Makes `lan` the current language and stores it under "lang".
    void setLang(const std::string& lan);
    /// The text of `key` in the current language; null when the table has no such key.
    const std::string* GetValue(const std::string& key) const;

    /// A text the game writes from code (a hint, a dialog message, a switch label): its own
    /// `chinese` text, word for word, while the language is Chinese; in any other language the
    /// table's English for `key`. Before the manager is first used, or for a key the table lacks,
    /// the Chinese text stands.
    static std::string CodeText(const std::string& key, const std::string& chinese);

    /// Reads the table at resource path `path` (default "My/lang").
    explicit LocalizationManager(const std::string& path = "My/lang");
    /// Adds the lines of `text`; `file` names it in error lines. Returns how many lines were skipped.
    int AddTable(const std::string& text, const std::string& file);

private:
    /// The slot of the current engine that holds its manager.
    static std::unique_ptr<LocalizationManager>& _instance();
};

} // namespace pea
