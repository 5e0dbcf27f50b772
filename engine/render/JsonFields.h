#pragma once
// Reads the small JSON files of render resources (materials, sprite settings)
// with the same value rules as scene fields, reporting every problem as
// "<file>: <key>: <what>" and remembering that the file failed.
#include "engine/core/Field.h"

#include <initializer_list>
#include <string>

namespace pea {

class JsonFile {
public:
    /// Parses the file; a missing file or malformed JSON is reported and leaves ok() false.
    explicit JsonFile(std::string filePath);

    bool ok() const { return m_parsed; }
    bool failed() const { return m_failed; }
    const Json& json() const { return m_json; }
    bool Has(const char* key) const { return m_parsed && m_json.contains(key); }

    /// Each reads `key` into `out` when present; false when absent or wrong (reported).
    template <class T> bool Read(const char* key, T& out) {
        if (!Has(key)) return false;
        Reader r(*this, key);
        T value = out;
        FieldTraits<T>::Read(value, m_json[key], r);
        if (r.bad) return false;
        out = value;
        return true;
    }
    bool Number(const char* key, float& out) { return Read(key, out); }
    template <class E> bool Enum(const char* key, E& out) { return Read(key, out); }
    bool Floats(const char* key, float* out, int n);
    /// Reports keys other than the known ones (most likely a typing error).
    void RejectUnknown(std::initializer_list<const char*> known);
    void Error(const std::string& key, const std::string& message);

private:
    struct Reader : FieldReader {
        Reader(JsonFile& f, std::string k) : file(f), key(std::move(k)) {}
        void Error(const std::string& message) override {
            bad = true;
            file.Error(key, message);
        }
        void ResolveRef(const Json&, const TypeInfo*, std::function<void(Object*)>) override {
            Error("references to objects are not allowed here");
        }
        JsonFile& file;
        std::string key;
        bool bad = false;
    };
    std::string m_path;
    Json m_json;
    bool m_parsed = false;
    bool m_failed = false;
};

} // namespace pea
