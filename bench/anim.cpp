// Cost of the animation module per object and frame: N objects with an Animator
// each (the player's controller, running and switching states with blends), with
// a looping clip player each, or with a tween each. Each iteration is one frame of
// the animation phase alone (AnimationSystem::Animate, where poses are written and
// clip events fire); per_object is that frame's cost divided by N (seconds).
//
//   build/bench/bench-anim
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

using namespace pea;

namespace {

enum class Load { Animators, ClipPlayers, Tweens };

void Frame(benchmark::State& state, Load load) {
    Log::SetQuiet(true);
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    auto controller = Resources::Load<AnimatorController>("Animations/Player/NewPlayer");
    auto clip = Resources::Load<AnimationClip>("Animations/Player/NewPlayerMove");
    if (!controller || !clip) {
        state.SkipWithError("the player's animation assets did not load");
        return;
    }
    std::vector<Animator*> animators;
    std::vector<Transform*> targets;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("Bean");
        targets.push_back(go->transform());
        if (load == Load::Animators) {
            auto* a = go->AddComponent<Animator>();
            a->controller = controller;
            a->SetBool("toMove", true);
            animators.push_back(a);
        } else if (load == Load::ClipPlayers) {
            auto* p = go->AddComponent<Animation>();
            p->clip = clip;
            p->Play();
        }
    }
    AnimationSystem& animation = engine.System<AnimationSystem>();
    int frame = 0;
    for (auto _ : state) {
        // Every 30 frames the animators swap between moving and idling, with a blend.
        if (load == Load::Animators && frame % 30 == 0)
            for (Animator* a : animators) {
                const bool moving = (frame / 30) % 2 == 0;
                a->SetBool("toMove", !moving);
                a->SetBool("toIdle", moving);
            }
        if (load == Load::Tweens && frame % 30 == 0)
            for (Transform* t : targets) Tween::LocalMoveY(t, (frame / 30) % 2 ? 0.f : 1.f, 0.4f);
        animation.Animate(1.f / 60);
        ++frame;
    }
    state.counters["per_object"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Animators(benchmark::State& s) { Frame(s, Load::Animators); }
void BM_ClipPlayers(benchmark::State& s) { Frame(s, Load::ClipPlayers); }
void BM_Tweens(benchmark::State& s) { Frame(s, Load::Tweens); }

} // namespace

BENCHMARK(BM_Animators)->Arg(100)->Arg(1000);
BENCHMARK(BM_ClipPlayers)->Arg(100)->Arg(1000);
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000);
BENCHMARK_MAIN();
