#pragma once
// The preference store: integer and string values by key, kept in one file.
//
// Every change is durable when the call returns, or, while the engine runs a
// frame, when that frame ends (a frame's changes are written together, so a flood
// of changes costs one write per frame). The whole store is written to a fresh
// temporary file beside the real one, flushed to disk, renamed over it, and the
// folder is flushed too, so a crash or power cut leaves the old file or the new
// one, never a torn one (at worst a temporary beside it, which a later open
// removes).
//
// One process uses a store at a time (StoreLock): a second copy of the game on the
// same store is refused (lockedOut()), since each copy writes the coins it holds and
// the later writer would win. Tests and tools that run several copies on purpose open
// the store Shared; such writers also hold a lock on the folder while they write and
// merge their own changes into what is on disk, so they never tear the file or drop
// each other's keys (a key both write ends with the later value).
//
// A regular file that was read and does not parse is moved aside with one error
// line and the store starts empty. Anything else at the path (a folder, a device,
// a file that cannot be read) is left alone: the store then lives in memory only,
// and says so once.
//
// Keys and values may hold any bytes; they are escaped in the file.
#include "engine/core/StoreLock.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pea {

class Preferences {
public:
    using Sharing = StoreLock::Mode;
    /// An empty path keeps the store in memory only (tests, benchmarks). `Exclusive` (the
    /// game) refuses a store another process uses; `Shared` shares it with other Shared users.
    explicit Preferences(std::string path = {}, Sharing sharing = Sharing::Exclusive);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The largest store the game reads or writes; a change that would make it larger is refused.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& path() const { return m_path; }
    /// False when changes are kept in memory only (no path, or the path could not be used).
    bool saving() const { return m_saving; }
    /// True when another process holds the store: nothing was read and nothing is written.
    bool lockedOut() const { return m_lockedOut; }
    /// False after a write failed (reported once per failure).
    bool lastWriteOk() const { return m_lastWriteOk; }

    /// While held (the engine holds it for each frame), changes wait in memory;
    /// the last release writes them out in one go.
    void HoldWrites() { ++m_holds; }
    void ReleaseWrites();
    /// How many times the file has been written (a flood of changes in one frame is one write).
    int writeCount() const { return m_writes; }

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
    // A change not yet written, replayed over the file's current contents when it is.
    struct Change {
        enum Kind { Set, Erase, Clear } kind;
        std::string key;
        Value value;
    };
    void Open(Sharing sharing);
    void Load();
    void Changed(Change c);
    void Flush();
    bool WriteFile(const std::string& text);
    // Whether the store stays within kMaxFileBytes with `value` under `key`; `after` is its size then.
    bool Fits(const std::string& key, const Value& value, size_t& after) const;
    size_t Bytes() const;
    static constexpr size_t kUncounted = size_t(-1);
    mutable size_t m_bytes = kUncounted; // the file's size as Serialize would write m_values
    std::string m_path;
    Sharing m_sharing = Sharing::Exclusive;
    std::shared_ptr<StoreLock> m_lock;
    std::map<std::string, Value> m_values;
    std::vector<Change> m_pending;
    size_t m_failedAt = 0; // pending changes when the last write failed
    int m_holds = 0;
    int m_writes = 0;
    bool m_saving = false;
    bool m_lastWriteOk = true;
    bool m_lockedOut = false;
    bool m_saidFolderBusy = false;
    bool m_closing = false;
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
