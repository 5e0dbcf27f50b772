#pragma once
// The preference store: integer and string values by key, kept in one file.
//
// Every change is durable when the call returns: the whole store is written to
// a temporary file beside the real one, flushed to disk, renamed over it, and
// the folder is flushed too, so a crash or power cut leaves the old file or the
// new one, never a torn one. A file that cannot be read is moved aside with one
// error line and the store starts empty, so the game falls back to its defaults.
//
// Keys and values may hold any bytes; they are escaped in the file.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace pea {

class Preferences {
public:
    /// An empty path keeps the store in memory only (tests, benchmarks).
    explicit Preferences(std::string path = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& path() const { return m_path; }
    /// False after a write failed (reported once per failure).
    bool lastWriteOk() const { return m_lastWriteOk; }

    /// Where the store lives by default: $PEA_PREFS, else $XDG_DATA_HOME/pea-party/prefs,
    /// else ~/.local/share/pea-party/prefs.
    static std::string DefaultPath();

    /// File format, exposed for tests.
    using Value = std::variant<int, std::string>;
    static std::string Serialize(const std::map<std::string, Value>& values);
    /// Returns nothing and sets `error` when the text is not a complete store.
    static std::optional<std::map<std::string, Value>> Parse(const std::string& text, std::string& error);

    /// Told of every write as it is asked for (the trace listens here): the key and the
    /// value; a deletion passes no value, and DeleteAll an empty key as well.
    using WriteObserver = std::function<void(const std::string& key, const Value* value)>;
    void SetWriteObserver(WriteObserver observer) { m_observer = std::move(observer); }

private:
    void Load();
    void Save();
    std::string m_path;
    std::map<std::string, Value> m_values;
    bool m_lastWriteOk = true;
    WriteObserver m_observer;
};

/// Facade over the current engine's preference store.
struct PlayerPrefs {
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

} // namespace pea
