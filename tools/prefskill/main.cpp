// prefs-writer STORE NAME COUNT [each]  writes NAME = i for i in 0..COUNT-1 (and NAME.<i> = i
//                                with "each"), printing i once the call has returned (durable);
// prefs-writer STORE --check     prints every integer entry as "key value", or exits 2 when
//                                the store is not a readable, well-formed file.
#include "engine/core/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace pea;

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "--check") {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) return 0; // no store yet
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto values = Preferences::Parse(text.str(), error);
        if (!values) {
            std::fprintf(stderr, "corrupt: %s\n", error.c_str());
            return 2;
        }
        for (auto& [k, v] : *values)
            if (auto* i = std::get_if<int>(&v)) std::printf("%s %d\n", k.c_str(), *i);
        return 0;
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: prefs-writer STORE NAME COUNT [each] | prefs-writer STORE --check\n");
        return 1;
    }
    // Several writers run on one store at once on purpose (kill-test.sh), so each says it shares it.
    Preferences prefs(argv[1], Preferences::Sharing::Shared);
    const std::string name = argv[2];
    const int count = std::atoi(argv[3]);
    const bool each = argc == 5;
    for (int i = 0; i < count; ++i) {
        if (each) prefs.SetInt(name + "." + std::to_string(i), i);
        prefs.SetInt(name, i);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
