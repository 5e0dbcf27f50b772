// The preference file format: parsing any text, and a store that parses
// serialises back to the same values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Preferences.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    std::string error;
    auto values = Preferences::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!values) return 0;
    std::string again;
    auto back = Preferences::Parse(Preferences::Serialize(*values), again);
    if (!back || *back != *values) std::abort(); // what parses must survive a save unchanged
    return 0;
}
