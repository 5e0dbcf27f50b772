// Input scripts (--script, and the recordings --record writes): parsed whole, as the
// program does before anything runs. Every number a line carries must come out within
// its bounds, so nothing that plays the script converts or adds past its type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/Script.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    std::vector<std::string> errors;
    Script s = Script::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", errors);
    if (errors.size() > size_t(Script::kMaxFaultsListed) || s.faults < int(errors.size())) std::abort();
    for (const ScriptCommand& c : s.commands)
        if (!std::isfinite(c.value) || !std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 1e6f ||
            std::fabs(c.y) > 1e6f)
            std::abort();
    return 0;
}
