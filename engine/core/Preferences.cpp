#include "engine/core/Preferences.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pea {

namespace fs = std::filesystem;

static const char* kHeader = "PEAPREFS 1";

// Spaces, control bytes and '%' are written as %HH so that every line splits on
// spaces; other bytes (UTF-8 text included) are written as they are.
static std::string Escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    if (s.empty()) return "%";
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
            if (key != std::to_string(values.size())) return fail("entry count does not match");
            ended = true;
            continue;
        }
        if (key.empty() || value.empty() || (ls >> extra)) return fail("expected: kind key value");
        std::string k;
        if (!Unescape(key, k)) return fail("bad escape in key");
        if (kind == "i") {
            char* endp = nullptr;
            errno = 0;
            long long n = std::strtoll(value.c_str(), &endp, 10);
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

Preferences::Preferences(std::string path) : m_path(std::move(path)) {
    if (!m_path.empty()) Load();
}

void Preferences::Load() {
    std::error_code ec;
    if (!fs::exists(m_path, ec)) return;
    std::ifstream in(m_path, std::ios::binary);
    std::string error;
    std::optional<std::map<std::string, Value>> parsed;
    if (!in) {
        error = std::string("cannot read: ") + std::strerror(errno);
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        parsed = Parse(ss.str(), error);
    }
    if (parsed) {
        m_values = std::move(*parsed);
        return;
    }
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    std::string aside = m_path + ".bad-" + std::to_string(stamp);
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = m_path + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
    fs::rename(m_path, aside, ec);
    Log::Error("preferences {}: {}; kept aside as {}, starting from defaults", m_path, error,
               ec ? std::string("(could not move: ") + ec.message() + ")" : aside);
}

void Preferences::Save() {
    if (m_path.empty()) return;
    std::string text = Serialize(m_values);
    fs::path p(m_path);
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string tmp = m_path + ".tmp";
    auto failed = [&](const char* step) {
        Log::Error("preferences {}: {} failed: {}", m_path, step, std::strerror(errno));
        m_lastWriteOk = false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("creating the temporary file");
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return failed("writing");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed("flushing");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), m_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return failed("replacing the file");
    }
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    m_lastWriteOk = true;
}

int Preferences::GetInt(const std::string& key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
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
    m_values[key] = value;
    Save();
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
    m_values[key] = value;
    Save();
}

bool Preferences::HasKey(const std::string& key) const { return m_values.count(key) > 0; }

void Preferences::DeleteKey(const std::string& key) {
    if (m_observer) m_observer(key, nullptr);
    if (m_values.erase(key)) Save();
}

void Preferences::DeleteAll() {
    if (m_observer) m_observer({}, nullptr);
    m_values.clear();
    Save();
}

static Preferences& P() { return Engine::Current().prefs(); }
int PlayerPrefs::GetInt(const std::string& k, int d) { return P().GetInt(k, d); }
void PlayerPrefs::SetInt(const std::string& k, int v) { P().SetInt(k, v); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) { return P().GetString(k, d); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { P().SetString(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) { return P().HasKey(k); }
void PlayerPrefs::DeleteKey(const std::string& k) { P().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { P().DeleteAll(); }

} // namespace pea
