#include "engine/scene/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetRoot.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pea {

namespace fs = std::filesystem;

namespace {

// The loaders are code, registered once for the whole program.
struct Loaders {
    struct Entry {
        std::vector<std::string> extensions;
        Resources::Loader loader;
    };
    std::map<std::type_index, Entry> byType;
};
Loaders& L() {
    static Loaders l;
    return l;
}

struct Roots {
    std::string assets; // empty: the default
    std::string root;   // empty: <assets>/Resources
};

// What the program (or a test, before it makes its engine) chose: the roots a new
// engine starts from, and the ones used while no engine runs (tools, fuzz targets).
Roots& ProgramRoots() {
    static Roots r;
    return r;
}

// One engine's resources: its roots and what it has loaded. It dies with the engine,
// so a fresh engine finds files afresh and nothing it loads outlives it.
struct ResourceStore final : EngineSystem {
    Roots roots = ProgramRoots();
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>> cache;
};

ResourceStore* Store() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->System<ResourceStore>() : nullptr;
}
Roots& CurrentRoots() {
    ResourceStore* s = Store();
    return s ? s->roots : ProgramRoots();
}

std::shared_ptr<Resource> LoadText(const std::string& file) {
    auto t = std::make_shared<TextAsset>();
    std::string error;
    if (!InputFile::Read(file, t->text, error)) {
        Log::Error("{}: {}", file, error);
        return nullptr;
    }
    return t;
}
} // namespace

PEA_RESOURCE_LOADER(TextAsset, (std::vector<std::string>{".txt", ".json", ".csv", ".bytes"}), LoadText);

std::string Resources::AssetsRoot() {
    const Roots& r = CurrentRoots();
    if (!r.assets.empty()) return r.assets;
    // Looked for once: the program checks it before it starts, and it does not move.
    static const std::string found = FindAssetRoot().root;
    return found;
}
void Resources::SetAssetsRoot(const std::string& folder) {
    Roots& r = CurrentRoots();
    r.assets = folder;
    r.root.clear();
    ClearCache();
}
std::string Resources::Root() {
    const Roots& r = CurrentRoots();
    return r.root.empty() ? AssetsRoot() + "/Resources" : r.root;
}
void Resources::SetRoot(const std::string& folder) {
    CurrentRoots().root = folder;
    ClearCache();
}
void Resources::ClearCache() {
    if (ResourceStore* s = Store()) s->cache.clear();
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    if (!IsSafePath(path)) return {};
    std::error_code ec;
    for (auto& ext : extensions) {
        fs::path p = fs::path(Root()) / (path + ext);
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    L().byType[type] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<Resource> Resources::LoadAs(std::type_index type, const std::string& path) {
    if (!IsSafePath(path)) {
        Log::Error("Resources.Load: refused path \"{}\" (it must stay inside the resources folder)", path);
        return nullptr;
    }
    ResourceStore* store = Store(); // none while no engine runs: nothing is kept
    auto key = std::make_pair(type, path);
    if (store)
        if (auto it = store->cache.find(key); it != store->cache.end()) return it->second;
    auto lit = L().byType.find(type);
    if (lit == L().byType.end()) {
        Log::Error("Resources.Load: no loader for the type asked for \"{}\"", path);
        return nullptr;
    }
    std::string file = FindFile(path, lit->second.extensions);
    if (file.empty()) return nullptr;
    auto res = lit->second.loader(file);
    if (!res) return nullptr;
    res->resourcePath = path;
    if (store) store->cache[key] = res;
    return res;
}

} // namespace pea
