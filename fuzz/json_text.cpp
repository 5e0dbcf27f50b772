// The JSON reader every file kind goes through: any text either parses into a
// tree that writes back out and parses again the same, or gives one located line.
#include "engine/core/JsonText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json j;
    std::string error;
    if (!JsonText::Parse(text, "f.json", j, error)) {
        if (error.rfind("f.json:", 0) != 0 || error.find('\n') != std::string::npos || !j.is_null())
            std::abort();
        return 0;
    }
    nlohmann::json again;
    if (!JsonText::Parse(j.dump(), "f.json", again, error) || again != j) std::abort();
    nlohmann::ordered_json ordered;
    if (!JsonText::Parse(text, "f.json", ordered, error)) std::abort(); // both trees accept the same texts
    return 0;
}
