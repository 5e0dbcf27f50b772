#include "engine/scene/SceneChecker.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsSettings.h"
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
    fs::path rel =
        fs::absolute(file).lexically_normal().lexically_relative(fs::absolute(folder).lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.replace_extension().generic_string();
}
// A trigger collider declared in this file on a layer the project keeps triggers off
// (a trigger on Default is still heard by the player's ground sensors). Each object
// is checked in the file that declares it, so a prefab's fault shows once.
void CheckTriggerLayers(const SceneSource& source, const std::function<void(const std::string&)>& report) {
    const PhysicsSettings& settings = PhysicsSettings::Project();
    const TypeRegistry& types = TypeRegistry::Get();
    const TypeInfo* collider = types.Find("Collider");
    auto objects = source.json().find("objects");
    if (!collider || settings.triggerLayers == ~0u || objects == source.json().end() || !objects->is_array())
        return;
    auto named = [&](int layer) {
        const std::string& n = settings.layerNames[layer];
        return std::to_string(layer) + (n.empty() ? "" : " (" + n + ")");
    };
    std::string allowed;
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l)
        if (settings.triggerLayers >> l & 1u) allowed += (allowed.empty() ? "" : ", ") + named(l);
    for (const Json& o : *objects) {
        if (!o.is_object() || o.contains("prefab")) continue;
        auto layerField = o.find("layer");
        int layer = layerField != o.end() && layerField->is_number_integer() ? layerField->get<int>() : 0;
        if (layer < 0 || layer >= PhysicsSettings::kLayerCount || settings.triggerLayers >> layer & 1u)
            continue;
        auto components = o.find("components");
        if (components == o.end() || !components->is_array()) continue;
        for (const Json& c : *components) {
            auto type = c.is_object() ? c.find("$type") : c.end();
            auto trigger = c.is_object() ? c.find("isTrigger") : c.end();
            if (type == c.end() || !type->is_string() || trigger == c.end() || *trigger != true) continue;
            const TypeInfo* t = types.Find(type->get<std::string>());
            if (!t || !t->IsA(*collider)) continue;
            std::string where = source.displayPath();
            if (int line = source.LineOf(&o)) where += ":" + std::to_string(line);
            where += ": object";
            if (auto id = o.find("id"); id != o.end()) where += " " + id->dump();
            if (auto name = o.find("name"); name != o.end()) where += " " + name->dump();
            report(where + ", component " + type->get<std::string>() + ": a trigger on layer " +
                   named(layer) + "; trigger volumes go on " + allowed +
                   " (triggerLayers, ProjectSettings/Physics.json)");
        }
    }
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
        if (source->ok()) CheckTriggerLayers(*source, options.onError);
        SceneLoader::DestroyAll(*scratch);
        if (r.templates) SceneLoader::DestroyAll(*r.templates);
    }
    return report;
}

} // namespace pea
