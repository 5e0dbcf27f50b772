/*
 * Builds each given scene or prefab file into a throwaway scene and counts the distinct error
 * lines that come out. ShippedFiles supplies a sorted list of paths; Check runs the loader on each
 * path it is handed and reports through the callback. The set of lines already seen and the prefab
 * cache are shared by the whole run, while the scratch scene is new for each file.
 */
#include "engine/scene/SceneChecker.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace pea {

namespace fs = std::filesystem;

namespace {
bool InPrefabsFolder(const std::string& file) {
    // The file name is left out of the search: assets/prefabs/Blast.json matches,
    // assets/scenes/prefabs.json does not.
    fs::path parent = fs::path(file).parent_path();
    return std::any_of(parent.begin(), parent.end(), [](const fs::path& part) { return part == "prefabs"; });
}

// "Effects/Blast" for <assets>/prefabs/Effects/Blast.json; empty outside the prefabs folder.
std::string PrefabPathOf(const std::string& file, const std::string& folder) {
    // Both paths are made absolute and normal first, so ./assets/prefabs/Blast.json still falls
    // under assets/prefabs; a result that starts with .. lies outside.
    fs::path rel =
        fs::absolute(file).lexically_normal().lexically_relative(fs::absolute(folder).lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.replace_extension().generic_string();
}
} // namespace

std::vector<std::string> SceneChecker::ShippedFiles() {
    std::vector<std::string> out;
    for (const char* folder : {"scenes", "prefabs"}) {
        fs::path dir = fs::path(Resources::AssetsRoot()) / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                out.push_back(it->path().string());
    }
    // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

CheckReport SceneChecker::Check(const std::vector<std::string>& files,
                                const std::function<void(const std::string&)>& onError) {
    CheckReport report;
    std::set<std::string> seen;
    LoadOptions options;
    options.onError = [&](const std::string& line) {
        if (!seen.insert(line).second) return;
        ++report.errors;
        onError(line);
    };
    PrefabSources prefabs;
    for (const std::string& file : files) {
        ++report.files;
        auto source = SceneSource::FromFile(file);
        options.asPrefab = InPrefabsFolder(file);
        options.prefabPath = options.asPrefab ? PrefabPathOf(file, prefabs.folder()) : "";
        std::unique_ptr<Scene> scratch = Engine::Current().NewScene("check");
        LoadResult r = SceneLoader::Build(*source, *scratch, prefabs, options);
        // The built objects go first, then the templates they may refer to.
        SceneLoader::DestroyAll(*scratch);
        if (r.templates) SceneLoader::DestroyAll(*r.templates);
    }
    return report;
}

} // namespace pea
