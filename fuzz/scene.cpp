// Scene and prefab files: parse and build, dormant, into a scratch scene (what
// the scene checker does). The first byte picks scene or prefab rules.
#include "FuzzCommon.h"

#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    Engine& engine = fuzz::SharedEngine();
    if (size == 0) return 0;
    LoadOptions options;
    options.onError = [](const std::string&) {};
    options.asPrefab = data[0] & 1;
    options.prefabPath = options.asPrefab ? "Fuzz/Input" : "";
    auto source = SceneSource::FromText(fuzz::Text(data + 1, size - 1), "input.json");
    PrefabSources prefabs;
    std::unique_ptr<Scene> scratch = engine.NewScene("fuzz");
    LoadResult r = SceneLoader::Build(*source, *scratch, prefabs, options);
    SceneLoader::DestroyAll(*scratch);
    if (r.templates) SceneLoader::DestroyAll(*r.templates);
    return 0;
}
