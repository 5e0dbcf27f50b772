// Rendering: CPU time per frame for a level of 2,000 mesh renderers.
//
//   build/bench/bench-render_frame
//
// BuildFrame is the renderer's CPU side alone (culling, light selection, batching
// into instanced draws), headless: "BuildFrame" with most of the level in view,
// "BuildFrame_MostlyCulled" turned so that about a tenth is, where culling has to
// pay for itself. The GL cases draw whole frames offscreen and are software-GL
// figures (Mesa's llvmpipe through EGL; skipped where no GL can be had), not what a
// phone's GPU would take: "Batched" shares 8
// materials among the renderers so they instance, "OneMaterialEach" gives every
// renderer its own material, the draw-call-per-object baseline; "Batched720p" is
// "Batched" at 1280 × 720, where the pixel shader's cost shows. The "CPU" column
// is this thread's time: building and submitting the frame (Mesa's rasteriser
// threads are not counted; wall time is in "Time").
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>

using namespace pea;

namespace {

struct Level {
    std::vector<Transform*> movers;
    Level(int count, bool materialEach, bool lookAway = false) {
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>()->farClipPlane = 300;
        cam->transform()->position({0, 25, -40});
        cam->transform()->LookAt(Vector3(0, 0, 20));
        if (lookAway) { // from the field's corner along its edge: a sliver of it in view
            cam->transform()->position({-52, 2, -2});
            cam->transform()->LookAt(Vector3(-75, 0, 30));
        }
        GameObject::Create("Sun")->AddComponent<Light>()->transform()->rotation(Euler(50, -30, 0));
        std::vector<std::shared_ptr<Material>> shared;
        for (int i = 0; i < 8; ++i) {
            auto m = std::make_shared<Material>();
            m->color = Color(0.2f + 0.1f * i, 0.5f, 0.8f - 0.08f * i);
            shared.push_back(m);
        }
        const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                       PrimitiveType::Cylinder};
        const int side = 50; // a 50 × 40 field, 2 m apart, partly out of view
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Prop");
            go->transform()->position({float(i % side) * 2 - side, 0.5f, float(i / side) * 2});
            auto* r = go->AddComponent<MeshRenderer>();
            r->mesh = kinds[i % 4];
            r->materials({materialEach ? std::make_shared<Material>(*shared[i % 8]) : shared[i % 8]});
            if (i % 10 == 0) movers.push_back(go->transform());
        }
    }
    // A tenth of the level moves each frame, as props, beans and traps do.
    void Move(float t) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Vector3 p = movers[i]->position();
            movers[i]->position({p.x, 0.5f + 0.3f * std::sin(t + float(i)), p.z});
        }
    }
};

void BuildFrames(benchmark::State& state, bool lookAway) {
    Engine engine;
    Level level(int(state.range(0)), false, lookAway);
    RenderSystem& rs = engine.System<RenderSystem>();
    float t = 0;
    for (auto _ : state) {
        level.Move(t += 0.016f);
        benchmark::DoNotOptimize(rs.BuildFrame(1280, 720).instances.data());
    }
    state.counters["visible"] = rs.stats().visibleRenderers;
    state.counters["per_renderer"] = benchmark::Counter(
        state.range(0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_BuildFrame(benchmark::State& state) { BuildFrames(state, false); }
void BM_BuildFrame_MostlyCulled(benchmark::State& state) { BuildFrames(state, true); }
BENCHMARK(BM_BuildFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildFrame_MostlyCulled)->Arg(2000)->Unit(benchmark::kMicrosecond);

void DrawFrames(benchmark::State& state, bool materialEach, int width = 320, int height = 180) {
    EngineConfig config;
    config.headless = false;
    Engine engine(config);
    std::string why;
    auto surface = OffscreenSurface::Create(width, height, &why);
    if (!surface) {
        state.SkipWithError(("no offscreen OpenGL: " + why).c_str());
        return;
    }
    RenderSystem& rs = engine.System<RenderSystem>();
    if (!rs.Attach(std::move(surface))) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    engine.screen.width = width;
    engine.screen.height = height;
    Level level(int(state.range(0)), materialEach);
    engine.RunFrames(2); // uploads and shader warm-up
    float t = 0;
    for (auto _ : state) {
        level.Move(t += 0.016f);
        engine.RunFrames(1);
        int w, h;
        // Waits for the GPU (here: Mesa's threads), so each frame is timed whole.
        benchmark::DoNotOptimize(rs.ReadPixels(w, h).data());
    }
    state.SetLabel("software GL");
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["visible"] = rs.stats().visibleRenderers;
}
void BM_DrawFrame_Batched(benchmark::State& state) { DrawFrames(state, false); }
void BM_DrawFrame_OneMaterialEach(benchmark::State& state) { DrawFrames(state, true); }
// The whole window's pixels: where the lit shader's per-pixel cost shows.
void BM_DrawFrame_Batched720p(benchmark::State& state) { DrawFrames(state, false, 1280, 720); }
BENCHMARK(BM_DrawFrame_Batched)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_Batched720p)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_OneMaterialEach)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
