// models: builds every model of the game as a glTF file, and a model sheet scene
// per family to look at them (see README.md beside this file).
//
//   models ASSETS_DIR
//
// Writes ASSETS_DIR/Resources/Models/**.glb, ASSETS_DIR/Resources/Models/README.md
// and ASSETS_DIR/scenes/ModelSheet_<Family>.json. The same program writes the
// same bytes every run.
#include "Catalogue.h"
#include "Sheets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace models;
namespace fs = std::filesystem;

namespace {
bool WriteFile(const fs::path& p, const void* data, size_t size) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream o(p, std::ios::binary);
    o.write(static_cast<const char*>(data), std::streamsize(size));
    if (!o) std::fprintf(stderr, "models: cannot write %s\n", p.string().c_str());
    return bool(o);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: models ASSETS_DIR\n");
        return 2;
    }
    const fs::path assets = argv[1];
    std::vector<Entry> all;
    AddCharacters(all);
    AddCandy(all);
    AddPlatforms(all);
    AddProps(all);
    AddTraps(all);
    AddMachines(all);
    AddDressing(all);

    bool ok = true;
    std::vector<SheetItem> items;
    for (const Entry& e : all) {
        ModelDef m;
        e.build(m);
        std::vector<uint8_t> glb = WriteGlb(m, e.path);
        ok &= WriteFile(assets / "Resources" / (e.path + ".glb"), glb.data(), glb.size());
        items.push_back({e.path, e.family, e.what, Bounds(m), Parts(m)});
        std::printf("%-40s %7zu bytes\n", e.path.c_str(), glb.size());
    }
    const std::string readme = ModelsReadme(items);
    ok &= WriteFile(assets / "Resources" / "Models" / "README.md", readme.data(), readme.size());
    for (const auto& [family, json] : SheetScenes(items))
        ok &= WriteFile(assets / "scenes" / ("ModelSheet_" + family + ".json"), json.data(), json.size());
    ok &= WriteTextures(assets / "Resources");
    return ok ? 0 : 1;
}
