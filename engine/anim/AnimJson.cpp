/*
 * Turns JSON values into plain C++ values and logs each mismatch with the file and key path where
 * it was found. The typed readers funnel their complaints through one reporting method that also
 * raises the error count, and they return false so the caller can carry on and collect further
 * errors. Callers build the key path as they descend and compare error counts to decide whether
 * their own part is usable.
 */
#include "engine/anim/AnimJson.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pea {

std::string DescribeJson(const OrderedJson& j) {
    switch (j.type()) {
    case OrderedJson::value_t::null: return "null";
    case OrderedJson::value_t::boolean: return "true or false";
    case OrderedJson::value_t::string: return "a string";
    case OrderedJson::value_t::array: return "a list";
    case OrderedJson::value_t::object: return "an object";
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned:
    case OrderedJson::value_t::number_float: return "a number";
    default: return "an unreadable value";
    }
}

bool AnimJsonReader::Parse(OrderedJson& out) {
    std::string error;
    if (!JsonText::ReadFile(m_file, out, error)) {
        // The reader's message is logged as it comes, without the file prefix that Error would
        // add, so the count is raised by hand.
        Log::Error("{}", error);
        ++m_errors;
        return false;
    }
    if (!out.is_object()) {
        Log::Error("{}: expected a JSON object at the top, found {}", m_file, DescribeJson(out));
        ++m_errors;
        return false;
    }
    return true;
}

void AnimJsonReader::Error(const std::string& where, const std::string& what) {
    if (where.empty()) Log::Error("{}: {}", m_file, what);
    else Log::Error("{}: {}: {}", m_file, where, what);
    ++m_errors;
}

bool AnimJsonReader::Number(const OrderedJson& j, const std::string& where, float& out) {
    if (!j.is_number()) {
        Error(where, "expected a number, found " + DescribeJson(j));
        return false;
    }
    double d = j.get<double>();
    // Written as a negated test so that NaN fails as well. A value such as 1e39 is a valid double
    // but would not fit a float.
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) {
        Error(where, j.dump() + " is outside the range of a number field");
        return false;
    }
    out = float(d);
    return true;
}

bool AnimJsonReader::Bool(const OrderedJson& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) {
        Error(where, "expected true or false, found " + DescribeJson(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool AnimJsonReader::String(const OrderedJson& j, const std::string& where, std::string& out) {
    if (!j.is_string()) {
        Error(where, "expected a string, found " + DescribeJson(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool AnimJsonReader::Object(const OrderedJson& j, const std::string& where) {
    if (j.is_object()) return true;
    Error(where, "expected an object, found " + DescribeJson(j));
    return false;
}

// Needs an object, since keys are read from the iterator; callers check with Object first. Names
// are compared exactly, so "Loop" is unknown where "loop" is expected.
void AnimJsonReader::RejectUnknown(const OrderedJson& obj, const std::string& where,
                                   std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            Error(Join(where, it.key()), "unknown key");
}

// Join("curves[2]", "keys") gives "curves[2].keys", and Join("", "loop") gives "loop" without a
// leading dot.
std::string AnimJsonReader::Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

std::string AnimJsonReader::Index(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

} // namespace pea
