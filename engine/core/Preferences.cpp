#include "engine/core/Preferences.h"

#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/ReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pea {

namespace fs = std::filesystem;

static const char* kHeader = "PEAPREFS 1";

// Spaces, control bytes and '%' are written as %HH so that every line splits on
// spaces; other bytes (UTF-8 text included) are written as they are.
static std::string Escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // An empty string would vanish when the line is split on spaces, so it becomes a lone '%',
    // which no other string yields: a real '%' is written as %25.
    if (s.empty()) return "%";
    // Unsigned, because a byte above 0x7f held in a signed char would be negative, pass the <=
    // 0x20 test and index hex out of bounds.
    for (unsigned char c : s) {
        if (c <= 0x20 || c == 0x7f || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses Escape, returning false for a '%' without two uppercase hex digits after it; out may
// then hold a partly decoded string.
static bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    if (s == "%") return true; // the empty string
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        int a = hex(s[i + 1]), b = hex(s[i + 2]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
        i += 2;
    }
    return true;
}

std::string Preferences::Serialize(const std::map<std::string, Value>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) out += "i " + Escape(k) + " " + std::to_string(*i) + "\n";
        else out += "s " + Escape(k) + " " + Escape(std::get<std::string>(v)) + "\n";
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

std::optional<std::map<std::string, Preferences::Value>> Preferences::Parse(const std::string& text,
                                                                            std::string& error) {
    std::map<std::string, Value> values;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool ended = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1) {
            if (line != kHeader) return fail("not a preference file (no \"PEAPREFS 1\" header)");
            continue;
        }
        if (ended) return fail("text after the end line");
        std::istringstream ls(line);
        std::string kind, key, value, extra;
        ls >> kind >> key >> value;
        if (kind == "end") {
            // The count is compared with the distinct keys read so far, so a lost line is caught,
            // and so is a key listed twice when both lines were counted.
            if (key != std::to_string(values.size())) return fail("entry count does not match");
            ended = true;
            continue;
        }
        // Blank lines land here too, as key is then empty; a fourth word is refused because Escape
        // leaves no space inside a key or value.
        if (key.empty() || value.empty() || (ls >> extra)) return fail("expected: kind key value");
        std::string k;
        if (!Unescape(key, k)) return fail("bad escape in key");
        if (kind == "i") {
            char* endp = nullptr;
            // strtoll sets errno on overflow but never clears it, so an old error would otherwise
            // refuse a good number.
            errno = 0;
            long long n = std::strtoll(value.c_str(), &endp, 10);
            // *endp is non-zero when text follows the digits, as in 12x; 2147483648 fits a long
            // long but is refused as too large for an int.
            if (*endp || errno || n < INT32_MIN || n > INT32_MAX)
                return fail("bad integer \"" + value + "\"");
            values[k] = static_cast<int>(n);
        } else if (kind == "s") {
            std::string v;
            if (!Unescape(value, v)) return fail("bad escape in value");
            values[k] = v;
        } else {
            return fail("unknown entry kind \"" + kind + "\"");
        }
    }
    if (lineNo == 0) {
        error = "empty file";
        return std::nullopt;
    }
    if (!ended) {
        error = "file ends early (no end line)";
        return std::nullopt;
    }
    return values;
}

std::string Preferences::DefaultPath() {
    if (const char* p = std::getenv("PEA_PREFS"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = ".";
    return base + "/pea-party/prefs";
}

namespace {

// The length of the line Serialize writes for one entry.
size_t EntryBytes(const std::string& key, const Preferences::Value& v) {
    // The 4 covers the kind letter, two spaces and the line break: "i vol 75" takes 4 + 3 + 2 = 9
    // bytes.
    if (auto* i = std::get_if<int>(&v)) return 4 + Escape(key).size() + std::to_string(*i).size();
    return 4 + Escape(key).size() + Escape(std::get<std::string>(v)).size();
}

size_t StoreBytes(const std::map<std::string, Preferences::Value>& values) {
    // The 16 holds the header's line break, "end ", its line break and up to ten digits of count.
    size_t n = std::strlen(kHeader) + 16;
    for (auto& [k, v] : values) n += EntryBytes(k, v);
    return n;
}

// Shared writers of one store take this lock on its folder while they read, merge and
// write, so they never interleave. The lock is on the folder, not a file in it, so
// nothing but the store appears there. A writer waits a limited time: another user who
// can read the folder can hold the lock, and a frame must not stall behind them.
struct FolderLock {
    int fd = -1;
    bool held = false;
    FolderLock(const std::string& dir, std::chrono::milliseconds wait) {
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                held = true;
                return;
            }
            if (errno != EINTR && errno != EWOULDBLOCK) return;
            if (std::chrono::steady_clock::now() >= until) return;
            ::usleep(200);
        }
    }
    ~FolderLock() {
        if (fd >= 0) ::close(fd); // closing releases the lock
    }
};

// A frame's write waits this long at most; the last write, as the store closes, longer.
constexpr std::chrono::milliseconds kFolderLockWait{2000};
constexpr std::chrono::milliseconds kClosingLockWait{10000};

} // namespace

Preferences::Preferences(std::string path, Sharing sharing) : m_path(std::move(path)), m_sharing(sharing) {
    if (!m_path.empty()) Open(sharing);
}

void Preferences::Open(Sharing sharing) {
    std::string why;
    bool busy = false;
    m_lock = StoreLock::Take(m_path, sharing, why, busy);
    if (busy) {
        m_lockedOut = true; // the owner (the program) says so and stops
        return;
    }
    Load();
    if (!m_lock && m_saving) {
        m_saving = false;
        Log::Error("preferences {}: {}; settings are kept in memory only for this run", Printable(m_path),
                   why);
    }
}

Preferences::~Preferences() {
    m_holds = 0;
    m_closing = true;
    Flush();
}

void Preferences::Load() {
    // A copy of the game killed while saving left its temporary beside the store.
    RemoveStaleTemporaries(m_path);
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) != 0 && errno == ENOENT) {
        m_saving = true; // nothing yet: the first change creates the file
        return;
    }
    std::string text, error;
    if (!InputFile::Read(m_path, text, error, kMaxFileBytes)) {
        // Not ours to move or replace: a folder, a device, a file we may not read.
        Log::Error(
            "preferences {}: {}; it is left as it is, and settings are kept in memory only for this run",
            Printable(m_path), error);
        return;
    }
    m_saving = true;
    if (auto parsed = Parse(text, error)) {
        m_values = std::move(*parsed);
        m_bytes = kUncounted;
        return;
    }
    // Another shared user may have replaced the file since it was read.
    std::optional<FolderLock> lock;
    if (m_sharing == Sharing::Shared) lock.emplace(FolderOf(m_path), kFolderLockWait);
    std::string now, ignored;
    if (InputFile::Read(m_path, now, ignored, kMaxFileBytes) && now != text) {
        if (auto parsed = Parse(now, ignored)) {
            m_values = std::move(*parsed);
            m_bytes = kUncounted;
            return;
        }
    }
    std::error_code ec;
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    std::string aside = m_path + ".bad-" + std::to_string(stamp);
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = m_path + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
    fs::rename(m_path, aside, ec);
    if (!ec) FlushFolder(FolderOf(m_path));
    Log::Error("preferences {}: {}; kept aside as {}, starting from defaults", Printable(m_path), error,
               ec ? std::string("(could not move: ") + ec.message() + ")" : Printable(aside));
}

size_t Preferences::Bytes() const {
    // Kept up to date by the setters and recounted only after the whole map was replaced,
    // so a flood of changes in one frame (20,000 host notices) costs each one a look-up,
    // not a walk over every key.
    if (m_bytes == kUncounted) m_bytes = StoreBytes(m_values);
    return m_bytes;
}

bool Preferences::Fits(const std::string& key, const Value& value, size_t& after) const {
    after = Bytes() + EntryBytes(key, value);
    if (auto it = m_values.find(key); it != m_values.end()) after -= EntryBytes(key, it->second);
    if (after <= kMaxFileBytes) return true;
    Log::Error("preferences: the change to \"{}\" is refused: the store would pass {} bytes",
               Printable(key, 64), kMaxFileBytes);
    return false;
}

void Preferences::Changed(Change c) {
    if (!m_saving) return;
    m_pending.push_back(std::move(c));
    if (m_holds == 0) Flush();
}

void Preferences::ReleaseWrites() {
    // An extra release at zero is ignored; with two holds, only the second release writes.
    if (m_holds > 0 && --m_holds == 0) Flush();
}

void Preferences::Flush() {
    if (m_pending.size() == m_failedAt) return; // nothing new since the last write (or its failure)
    std::string dir = FolderOf(m_path), error;
    if (!CreateFolders(dir, error)) {
        Log::Error("preferences {}: {}", Printable(m_path), error);
        m_lastWriteOk = false;
        m_failedAt = m_pending.size();
        return;
    }
    std::optional<FolderLock> lock;
    if (m_sharing == Sharing::Shared) {
        // After one wait in vain, later frames only try: the changes stay in memory until it is free.
        lock.emplace(dir, m_closing          ? kClosingLockWait
                          : m_saidFolderBusy ? std::chrono::milliseconds(0)
                                             : kFolderLockWait);
        if (!lock->held) {
            if (!std::exchange(m_saidFolderBusy, true))
                Log::Error("preferences {}: another program holds the folder's lock; changes wait in memory "
                           "and are written once it lets go",
                           Printable(m_path));
            return;
        }
    }
    // Start from the file as it is now, so keys another copy wrote since we read it stay.
    std::map<std::string, Value> merged = m_values;
    std::string text;
    if (InputFile::Read(m_path, text, error, kMaxFileBytes)) {
        if (auto parsed = Parse(text, error)) {
            merged = std::move(*parsed);
            for (Change& c : m_pending) {
                if (c.kind == Change::Set) merged[c.key] = c.value;
                else if (c.kind == Change::Erase) merged.erase(c.key);
                else merged.clear();
            }
        }
    }
    if (!WriteFile(Serialize(merged))) {
        m_failedAt = m_pending.size(); // retried with the next change, not every frame
        return;
    }
    ++m_writes;
    m_saidFolderBusy = false;
    m_values = std::move(merged);
    m_bytes = kUncounted;
    m_pending.clear();
    m_failedAt = 0;
    m_lastWriteOk = true;
}

bool Preferences::WriteFile(const std::string& text) {
    const char* step = nullptr;
    if (ReplaceFile(m_path, text, step)) return true;
    Log::Error("preferences {}: {} failed: {}", Printable(m_path), step, std::strerror(errno));
    m_lastWriteOk = false;
    return false;
}

int Preferences::GetInt(const std::string& key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    // A value of the other type gives the default; the string "5" is not converted to 5.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

void Preferences::SetInt(const std::string& key, int value) {
    if (m_observer) {
        Value v = value;
        m_observer(key, &v);
    }
    auto it = m_values.find(key);
    if (it != m_values.end() && std::get_if<int>(&it->second) && std::get<int>(it->second) == value) return;
    size_t after = 0;
    if (!Fits(key, value, after)) return;
    m_values[key] = value;
    m_bytes = after;
    Changed({Change::Set, key, value});
}

std::string Preferences::GetString(const std::string& key, const std::string& def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    if (m_observer) {
        Value v = value;
        m_observer(key, &v);
    }
    auto it = m_values.find(key);
    if (it != m_values.end() && std::get_if<std::string>(&it->second) &&
        std::get<std::string>(it->second) == value)
        return;
    size_t after = 0;
    if (!Fits(key, value, after)) return;
    m_values[key] = value;
    m_bytes = after;
    Changed({Change::Set, key, value});
}

bool Preferences::HasKey(const std::string& key) const { return m_values.count(key) > 0; }

void Preferences::DeleteKey(const std::string& key) {
    if (m_observer) m_observer(key, nullptr);
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (m_bytes != kUncounted) m_bytes -= EntryBytes(key, it->second);
        m_values.erase(it);
    } else if (m_sharing != Sharing::Shared) {
        return;
    }
    // A shared store may hold on disk a key another copy wrote after we read it: the
    // deletion is still written, or our next save would read the key back.
    Changed({Change::Erase, key, 0});
}

void Preferences::DeleteAll() {
    if (m_observer) m_observer({}, nullptr);
    m_values.clear();
    m_bytes = kUncounted;
    Changed({Change::Clear, {}, 0});
}

} // namespace pea
