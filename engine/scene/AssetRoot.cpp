#include "engine/scene/AssetRoot.h"

#include <cstdlib>
#include <filesystem>

namespace pea {

namespace fs = std::filesystem;

namespace {

bool HoldsAssets(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "scenes", ec);
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

AssetRootSearch FindAssetRoot() {
    AssetRootSearch s;
#ifdef __EMSCRIPTEN__
    // The page's virtual file system holds the assets packed beside the program.
    s.tried.push_back("/assets");
    if (HoldsAssets("/assets")) s.root = "/assets";
    return s;
#endif
    auto consider = [&s](const fs::path& folder) {
        s.tried.push_back(folder.lexically_normal().string());
        if (HoldsAssets(folder)) s.root = s.tried.back();
        return !s.root.empty();
    };
    const fs::path exeFolder = ExecutableFolder();
    if (!exeFolder.empty() && consider(exeFolder / ".." / "share" / "pea-party")) return s;
    if (const char* env = std::getenv("PEA_ASSETS"); env && *env && consider(env)) return s;
    // Programs of the build tree (the game, its tests, tools and benchmarks) read the
    // checkout they were built from; a copy anywhere else never does.
    std::error_code ec;
    const fs::path build = fs::weakly_canonical(PEA_BINARY_DIR, ec);
    if (!ec && IsInside(exeFolder, build)) consider(fs::path(PEA_SOURCE_DIR) / "assets");
    return s;
}

} // namespace pea
