#pragma once
// Reading the hand-written JSON of animation files (clips, animator controllers).
// Every problem is reported as "<file>: <where>: <what>", where <where> is the
// key path inside the file ("states.NewPlayerIdle.clip", "curves[2].keys[0]"),
// and marks the file as failed so the loader can refuse it as a whole.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace pea {

/// Object keys keep their file order, so "the first state" means what the author sees.
using OrderedJson = nlohmann::ordered_json;

class AnimJsonReader {
public:
    explicit AnimJsonReader(std::string filePath) : m_file(std::move(filePath)) {}

    /// Reads and parses the file; reports a missing file, malformed JSON (with its
    /// line and column) or a top level that is not an object, and returns false.
    bool Parse(OrderedJson& out);

    void Error(const std::string& where, const std::string& what);
    bool failed() const { return m_errors > 0; }
    /// Errors reported so far; a caller compares counts to see whether its own part failed.
    int errorCount() const { return m_errors; }
    const std::string& file() const { return m_file; }

    // Each reads a value, reporting a wrong kind at `where`; false when it was wrong.
    bool Number(const OrderedJson& j, const std::string& where, float& out);
    bool Bool(const OrderedJson& j, const std::string& where, bool& out);
    bool String(const OrderedJson& j, const std::string& where, std::string& out);
    /// Requires an object at `where`.
    bool Object(const OrderedJson& j, const std::string& where);
    /// Reports keys of `obj` that are not in `known` (most likely typing errors).
    void RejectUnknown(const OrderedJson& obj, const std::string& where,
                       std::initializer_list<const char*> known);

    /// "where.key", or "key" at the top level.
    static std::string Join(const std::string& where, const std::string& key);
    static std::string Index(const std::string& where, size_t i);

private:
    std::string m_file;
    int m_errors = 0;
};

/// "a number", "a list"... for messages.
std::string DescribeJson(const OrderedJson& j);

} // namespace pea
