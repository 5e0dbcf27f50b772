// UI: the per-frame cost of a HUD-sized canvas (200 images, 40 labels, 10
// buttons): the input phase with two fingers dragging (layout and routing), the
// draw list the renderer's pass builds, and a label whose text changes every
// frame (a countdown) beside one that does not.
//
//   build/bench/bench-ui
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

using namespace pea;

namespace {

// Builds the scene under test: 250 elements in ten groups of 25, where the first four of a group
// are labels, the fifth is an image with a button and the rest are plain images. Benchmarks
// construct it ahead of their timed loop, so its cost stays out of the figures.
struct Hud {
    Engine engine;
    Canvas* canvas;
    Text* countdown = nullptr;
    Hud() {
        engine.screen = {1920, 1080};
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        for (int i = 0; i < 250; ++i) {
            GameObject* go = GameObject::Create(fmt::format("E{}", i), canvas->transform());
            auto* rt = go->AddComponent<RectTransform>();
            // Anchors fall on a grid of 10 columns and 5 rows, so five elements share each of the
            // 50 points: i = 37 gives (0.7, 0.6), and so does i = 87.
            rt->anchorMin(Vector2((i % 10) / 10.f, (i / 10 % 5) / 5.f));
            rt->anchorMax(rt->anchorMin());
            rt->sizeDelta({100, 60});
            rt->anchoredPosition({float(i % 7), float(i % 3)});
            if (i % 25 < 4) {
                auto* t = go->AddComponent<Text>();
                t->fontSize = 24;
                t->text(i % 2 ? "搜集糖豆！" : "剩余时间\n15s");
                if (!countdown) countdown = t;
            } else {
                go->AddComponent<Image>();
                if (i % 25 == 4) go->AddComponent<Button>();
            }
        }
        // One frame runs here so that first-frame work is done before timing starts.
        engine.RunFrames(1);
    }
};

void BM_UiInputPhaseTwoFingersDragging(benchmark::State& state) {
    Hud hud;
    PointerDriver fingers(hud.engine);
    fingers.Down(0, {200, 200});
    fingers.Down(1, {1500, 600});
    float t = 0;
    for (auto _ : state) {
        t += 1;
        // The remainder keeps both fingers moving within 300 pixels of their start: t = 299 puts
        // them at x = 499 and 1201, and t = 300 jumps them back to 200 and 1500.
        fingers.MoveTo(0, {200 + std::fmod(t, 300.f), 200});
        fingers.MoveTo(1, {1500 - std::fmod(t, 300.f), 600});
        hud.engine.RunFrames(1);
    }
}
BENCHMARK(BM_UiInputPhaseTwoFingersDragging)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Hud hud;
    UIDrawList list;
    for (auto _ : state) {
        // Without this the list would carry over the canvas of earlier iterations.
        list.Clear();
        list.AddCanvas(hud.canvas);
        benchmark::DoNotOptimize(list.indices.data());
    }
    // Read after the loop, so it counts the last iteration's list, at three indices per triangle.
    state.counters["triangles"] = double(list.indices.size() / 3);
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

void BM_LabelUnchanged(benchmark::State& state) {
    Hud hud;
    UIMesh mesh;
    // Set once outside the loop, so the timed part populates the mesh from the same string
    // throughout.
    hud.countdown->text("倒计时  01:23");
    for (auto _ : state) {
        mesh.Clear();
        hud.countdown->PopulateMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_LabelUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LabelChangedEveryFrame(benchmark::State& state) {
    Hud hud;
    UIMesh mesh;
    int second = 0;
    for (auto _ : state) {
        // second = 83 gives "01:23", the text the unchanged label shows. Formatting is part of the
        // timed work, and the texts repeat after 3600 iterations.
        hud.countdown->text(fmt::format("倒计时  {:02}:{:02}", second / 60 % 60, second % 60));
        ++second;
        mesh.Clear();
        hud.countdown->PopulateMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_LabelChangedEveryFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
