/*
 * Cuts a comma-separated list of names into its parts and trims each, for PEA_ENUM to pair with
 * the values by position.
 */
#include "engine/core/Enum.h"

namespace pea {

std::vector<std::string> SplitEnumNames(std::string_view names) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        size_t b = cur.find_first_not_of(" \t\n");
        size_t e = cur.find_last_not_of(" \t\n");
        out.push_back(b == std::string::npos ? std::string() : cur.substr(b, e - b + 1));
        cur.clear();
    };
    for (char c : names) {
        if (c == ',') flush();
        else cur += c;
    }
    // No comma follows the last name.
    flush();
    return out;
}

} // namespace pea
