// Scene loading: a generated scene of 5,000 objects (1,000 roots with four
// children each, two components per object, references between siblings),
// loaded and woken, beside parsing the same JSON text alone. The goal is a load
// within 3x the parse (the x_parse counter).
//
//   build/bench/bench-scene_load
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace pea;

namespace {

enum class SpinAxis { X, Y, Z };
// Generate writes the axis as one of these three names, so renaming a value here means changing
// its axes array too.
PEA_ENUM(SpinAxis, X, Y, Z)

class BenchSpinner : public Component {
    PEA_COMPONENT(BenchSpinner, Component)
    float speed = 0;
    SpinAxis axis = SpinAxis::Y;
    Vector3 offset{0};
    bool pingPong = false;
};
// Each key has to match the one Generate writes. Between them the fields cover a float, an enum
// given by name, a vector and a bool.
PEA_REGISTER(BenchSpinner) {
    t.Field("speed", &BenchSpinner::speed);
    t.Field("axis", &BenchSpinner::axis);
    t.Field("offset", &BenchSpinner::offset);
    t.Field("pingPong", &BenchSpinner::pingPong);
}

class BenchLink : public Component {
    PEA_COMPONENT(BenchLink, Component)
    std::string label;
    int score = 0;
    Ref<GameObject> next;
    // Generate writes an object's id here, although the field refers to a component: the object's
    // own id, whose BenchSpinner is listed before this link.
    Ref<BenchSpinner> spinner;
    std::vector<float> weights;
};
PEA_REGISTER(BenchLink) {
    t.Field("label", &BenchLink::label);
    t.Field("score", &BenchLink::score);
    t.Field("next", &BenchLink::next);
    t.Field("spinner", &BenchLink::spinner);
    t.Field("weights", &BenchLink::weights);
}

// Ids run from 1 without gaps, each root directly followed by its children. With four children,
// the root at r = 1 has id 6 and its children 7 to 10. All values derive from the id and the loop
// counters, so the text is the same on every run.
std::string Generate(int roots, int childrenPerRoot) {
    Json objects = Json::array();
    int id = 1;
    for (int r = 0; r < roots; ++r) {
        int rootId = id;
        for (int c = 0; c <= childrenPerRoot; ++c, ++id) {
            Json o = {{"id", id},
                      {"name", "Obj " + std::to_string(id)},
                      {"layer", id % 8},
                      {"position", {r * 2.0, c * 0.5, (id % 7) * 1.25}},
                      {"euler", {0, (id * 15) % 360, 0}}};
            if (c > 0) o["parent"] = rootId;
            const char* axes[] = {"X", "Y", "Z"};
            // For id 7 (r = 1, c = 1) this gives speed 3.5, axis "Y", pingPong false, score 7 and
            // next 8. Since next names the following object, it points forward in the text; the
            // last child of each root has null.
            o["components"] = Json::array({{{"$type", "BenchSpinner"},
                                            {"speed", id * 0.5},
                                            {"axis", axes[id % 3]},
                                            {"offset", {0, 1, 0}},
                                            {"pingPong", id % 2 == 0}},
                                           {{"$type", "BenchLink"},
                                            {"label", "bean " + std::to_string(id)},
                                            {"score", id % 100},
                                            {"next", c < childrenPerRoot ? Json(id + 1) : Json(nullptr)},
                                            {"spinner", id},
                                            {"weights", {0.25, 0.5, 1.0}}}});
            objects.push_back(std::move(o));
        }
    }
    return Json{{"objects", std::move(objects)}}.dump(1);
}

// Built once, on the first call, and shared, so both benchmarks work on the same bytes.
const std::string& Text() {
    static const std::string text = Generate(1000, 4);
    return text;
}

void BM_ParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        Json doc = Json::parse(Text());
        benchmark::DoNotOptimize(doc.size());
    }
    state.counters["MB"] = static_cast<double>(Text().size()) / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Parse, build (objects, components, fields, references), wake and free the parsed
// file; not the teardown. Beside it, in the same run, the best of five plain parses.
void BM_LoadAndWake(benchmark::State& state) {
    EngineConfig config;
    Engine engine(config);
    // Larger than any real parse, so the first pass replaces it.
    double parseMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        Json doc = Json::parse(Text());
        benchmark::DoNotOptimize(doc.size());
        // Frees the document inside the timed span, because the load's time includes freeing its
        // parsed file too.
        doc = Json();
        parseMs = std::min(parseMs, MsSince(t0));
    }
    double loadMs = 0;
    size_t objects = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Declared outside the block below, whose end frees the source and the load result before
        // the time is taken; the engine keeps the scene.
        Scene* loaded = nullptr;
        {
            auto source = SceneSource::FromText(Text(), "bench.json");
            PrefabSources prefabs;
            std::unique_ptr<Scene> fresh = engine.NewScene("Bench");
            LoadResult r = SceneLoader::Build(*source, *fresh, prefabs);
            if (!r.ok) {
                state.SkipWithError("the generated scene did not load");
                break;
            }
            loaded = &engine.AddScene(std::move(fresh));
            engine.ActivateLoaded(r.roots);
        }
        loadMs += MsSince(t0);
        state.PauseTiming();
        // Read before DestroyScene, after which the pointer must not be used. Destroying the scene
        // each round keeps loads from piling up in the engine.
        objects = loaded->objectCount();
        engine.DestroyScene(*loaded);
        state.ResumeTiming();
    }
    if (state.iterations() > 0) {
        state.counters["objects"] = static_cast<double>(objects);
        state.counters["parse_ms"] = parseMs;
        // Mean load over best parse: 300 ms over 10 iterations against a 15 ms parse gives 2.
        state.counters["x_parse"] = loadMs / static_cast<double>(state.iterations()) / parseMs;
    }
}

} // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWake)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
