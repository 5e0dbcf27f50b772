/*
 * Loads a JSON object once, on construction, and serves checked reads by key. A file that cannot
 * be read or is not an object leaves m_parsed false, which makes every later read return false
 * quietly.
 */
#include "engine/render/JsonFields.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pea {

JsonFile::JsonFile(std::string filePath) : m_path(std::move(filePath)) {
    std::string error;
    if (!JsonText::ReadFile(m_path, m_json, error)) {
        Log::Error("{}", error);
        m_failed = true;
        return;
    }
    if (!m_json.is_object()) {
        Log::Error("{}: expected a JSON object, found {}", m_path, JsonKindName(m_json));
        m_failed = true;
        return;
    }
    m_parsed = true;
}

bool JsonFile::Floats(const char* key, float* out, int n) {
    if (!Has(key)) return false;
    Reader r(*this, key);
    // Has must come first, because operator[] on a non-const object would insert a missing key.
    return detail::ReadFloats(m_json[key], out, n, r, "values");
}

void JsonFile::RejectUnknown(std::initializer_list<const char*> known) {
    if (!m_parsed) return;
    for (auto it = m_json.begin(); it != m_json.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            Error(it.key(), "unknown key");
}

void JsonFile::Error(const std::string& key, const std::string& message) {
    Log::Error("{}: {}: {}", m_path, key, message);
    // Only m_failed changes, so ok() stays true and the remaining keys can still be read and
    // reported.
    m_failed = true;
}

} // namespace pea
