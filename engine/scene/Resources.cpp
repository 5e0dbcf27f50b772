#include "engine/scene/Resources.h"

#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pea {

namespace fs = std::filesystem;

namespace {
struct Registry {
    struct Entry {
        std::vector<std::string> extensions;
        Resources::Loader loader;
    };
    std::map<std::type_index, Entry> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>> cache;
    std::string assets;
    std::string root;
};
Registry& R() {
    static Registry r;
    return r;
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
    auto& r = R();
    if (r.assets.empty()) {
        if (const char* env = std::getenv("PEA_ASSETS"); env && *env) r.assets = env;
        else r.assets = std::string(PEA_SOURCE_DIR) + "/assets";
    }
    return r.assets;
}
void Resources::SetAssetsRoot(const std::string& folder) {
    R().assets = folder;
    R().root.clear();
    ClearCache();
}
std::string Resources::Root() {
    auto& r = R();
    return r.root.empty() ? AssetsRoot() + "/Resources" : r.root;
}
void Resources::SetRoot(const std::string& folder) {
    R().root = folder;
    ClearCache();
}
void Resources::ClearCache() { R().cache.clear(); }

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
    R().loaders[type] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<Resource> Resources::LoadAs(std::type_index type, const std::string& path) {
    if (!IsSafePath(path)) {
        Log::Error("Resources.Load: refused path \"{}\" (it must stay inside the resources folder)", path);
        return nullptr;
    }
    auto& r = R();
    auto key = std::make_pair(type, path);
    if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
    auto lit = r.loaders.find(type);
    if (lit == r.loaders.end()) {
        Log::Error("Resources.Load: no loader for the type asked for \"{}\"", path);
        return nullptr;
    }
    std::string file = FindFile(path, lit->second.extensions);
    if (file.empty()) return nullptr;
    auto res = lit->second.loader(file);
    if (!res) return nullptr;
    res->resourcePath = path;
    r.cache[key] = res;
    return res;
}

} // namespace pea
