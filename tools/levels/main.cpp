// levelgen: writes every level built with the level toolkit into a scenes folder,
// or (--check) tells which committed scene files differ from their source.
//
//   build/tools/levels/levelgen assets/scenes          # write
//   build/tools/levels/levelgen --check assets/scenes  # compare, exit 1 on a difference
#include "LevelKit.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: levelgen [--check] SCENES_FOLDER\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    int differ = 0;
    for (const auto& level : levelkit::Levels()) {
        levelkit::Scene s(level.name);
        level.build(s);
        std::string text = s.Text(), path = folder + "/" + level.name + ".json";
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream old;
            old << in.rdbuf();
            if (!in || old.str() != text) {
                std::fprintf(stderr, "%s: differs from its source in tools/levels (run levelgen %s)\n",
                             path.c_str(), folder.c_str());
                ++differ;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    if (check) std::printf("levelgen: %zu levels, %d differ\n", levelkit::Levels().size(), differ);
    return differ ? 1 : 0;
}
