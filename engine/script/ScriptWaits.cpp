#include "engine/script/ScriptWaits.h"

#include <algorithm>

namespace pea {

namespace {

// Built on first use, because registrations in other source files may run before this file's own
// statics.
std::vector<ScriptWaits::Kind>& Kinds() {
    static std::vector<ScriptWaits::Kind> kinds;
    return kinds;
}

} // namespace

void ScriptWaits::Add(const char* name, Check check, Met met) { Kinds().push_back({name, check, met}); }

// The first match wins if a name was added twice. The pointer leads into the vector, so a later
// Add may invalidate it.
const ScriptWaits::Kind* ScriptWaits::Find(const std::string& name) {
    for (const Kind& k : Kinds())
        if (k.name == name) return &k;
    return nullptr;
}

std::vector<std::string> ScriptWaits::Names() {
    std::vector<std::string> out;
    for (const Kind& k : Kinds()) out.push_back(k.name);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace pea
