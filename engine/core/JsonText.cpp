#include "engine/core/JsonText.h"

#include <fmt/format.h>

#include <algorithm>

namespace pea {

namespace {

// The library's tree builder, told to record where and why parsing stopped
// instead of throwing: its range errors (1e400) carry no position of their own.
template <class J> struct LocatingSax : nlohmann::detail::json_sax_dom_parser<J> {
    using Base = nlohmann::detail::json_sax_dom_parser<J>;
    explicit LocatingSax(J& root) : Base(root, false) {}

    bool start_object(std::size_t n) { return Deeper() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Deeper() && Base::start_array(n); }
    bool end_object() {
        --depth;
        return Base::end_object();
    }
    bool end_array() {
        --depth;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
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
