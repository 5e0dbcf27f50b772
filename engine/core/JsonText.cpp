#include "engine/core/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace pea {

namespace {

// Builds the tree from the library's public event interface, recording where and
// why parsing stopped instead of throwing: its range errors (1e400) carry no
// position of their own. A container's place stays put while it is open, since
// values are only ever added to the innermost one.
template <class J> class LocatingSax final : public nlohmann::json_sax<J> {
public:
    using Int = typename J::number_integer_t;
    using Unsigned = typename J::number_unsigned_t;
    using Float = typename J::number_float_t;
    using String = typename J::string_t;
    using Binary = typename J::binary_t;

    explicit LocatingSax(J& root) : m_root(root) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool v) override { return Add(v); }
    bool number_integer(Int v) override { return Add(v); }
    bool number_unsigned(Unsigned v) override { return Add(v); }
    bool number_float(Float v, const String&) override { return Add(v); }
    bool string(String& v) override { return Add(std::move(v)); }
    bool binary(Binary& v) override { return Add(J::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Deeper() && Open(J::value_t::object); }
    bool key(String& k) override {
        m_key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Deeper() && Open(J::value_t::array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const typename J::exception& ex) override {
        if (!failed) Fail(position, Reason(ex.what()));
        return false;
    }

    bool Deeper() {
        if (++depth <= JsonText::kMaxDepth) return true;
        tooDeep = true;
        Fail(0, fmt::format("nested deeper than {} levels", JsonText::kMaxDepth));
        return false;
    }
    void Fail(std::size_t position, std::string why) {
        failed = true;
        at = position;
        reason = std::move(why);
    }
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> "syntax error
    // ..."
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'" -> "number overflow parsing
    // '1e400'"
    static std::string Reason(const std::string& what) {
        size_t column = what.find(", column ");
        size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
        size_t bracket = what.find("] ");
        return bracket == std::string::npos ? what : what.substr(bracket + 2);
    }

    int depth = 0;
    bool failed = false;
    std::size_t at = 0;
    bool tooDeep = false;
    std::string reason;

private:
    // Puts a value in the innermost open container (under the last key, in an
    // object; a repeated key keeps its place and takes the later value), or at the root.
    template <class V> J* Place(V&& v) {
        if (m_open.empty()) {
            m_root = J(std::forward<V>(v));
            return &m_root;
        }
        J& top = *m_open.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        J& slot = top[m_key];
        slot = J(std::forward<V>(v));
        return &slot;
    }
    template <class V> bool Add(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(typename J::value_t kind) {
        m_open.push_back(Place(J(kind)));
        return true;
    }
    bool Close() {
        --depth;
        m_open.pop_back();
        return true;
    }

    J& m_root;
    std::vector<J*> m_open;
    String m_key;
};

// Where the nesting first goes deeper than the limit: the parser does not say
// where a container starts, so the text is scanned again (only on this rare error).
std::size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > JsonText::kMaxDepth) return i + 1;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return text.size();
}

} // namespace

template <class J>
bool JsonText::Parse(const std::string& text, const std::string& file, J& out, std::string& error) {
    out = J();
    LocatingSax<J> sax(out);
    // A file may start with a UTF-8 byte order mark; the library skips it itself.
    bool ok = false;
    try {
        ok = J::sax_parse(text.data(), text.data() + text.size(), &sax) && !sax.failed;
    } catch (const nlohmann::json::exception& e) {
        if (!sax.failed) sax.Fail(text.size(), LocatingSax<J>::Reason(e.what()));
    }
    if (ok) return true;
    out = J();
    size_t end = std::min(sax.tooDeep ? TooDeepAt(text) : sax.at, text.size());
    int line = 1;
    for (size_t i = 0; i + 1 < end; ++i) line += text[i] == '\n';
    error = fmt::format("{}:{}: malformed JSON: {}", file, line,
                        Printable(sax.reason.empty() ? "not JSON" : sax.reason));
    return false;
}

template <class J>
bool JsonText::ReadFile(const std::string& path, J& out, std::string& error, const std::string& file,
                        std::string* text) {
    const std::string& name = file.empty() ? path : file;
    std::string local;
    std::string& t = text ? *text : local;
    out = J();
    if (!InputFile::Read(path, t, error)) {
        error = name + ": " + error;
        return false;
    }
    return Parse(t, name, out, error);
}

template bool JsonText::Parse(const std::string&, const std::string&, nlohmann::json&, std::string&);
template bool JsonText::Parse(const std::string&, const std::string&, nlohmann::ordered_json&, std::string&);
template bool JsonText::ReadFile(const std::string&, nlohmann::json&, std::string&, const std::string&,
                                 std::string*);
template bool JsonText::ReadFile(const std::string&, nlohmann::ordered_json&, std::string&,
                                 const std::string&, std::string*);

} // namespace pea
