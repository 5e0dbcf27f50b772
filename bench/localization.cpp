// Localized labels every frame: each label compares its text with the table's
// (one look-up) and each picture its language (one string comparison). Measures
// frames of 300 labels and 30 pictures, about every localized element of the
// game's interface at once, against the same objects without the localizing
// components, so the difference is what localization costs a frame; and a
// frame right after a language switch, when every label is rewritten.
//
//   build/bench/bench-localization
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationImage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"

#include <benchmark/benchmark.h>

using namespace pea;

namespace {

constexpr int kLabels = 300, kPictures = 30;

struct Screen {
    Engine engine;
    explicit Screen(bool localized) {
        PlayerPrefs::SetString("lang", "zh");
        auto& m = LocalizationManager::GetInstance();
        std::vector<std::string> keys;
        for (auto& [k, v] : m.dic1) keys.push_back(k);
        for (int i = 0; i < kLabels; ++i) {
            GameObject* go = GameObject::Create("label");
            go->AddComponent<Text>()->text(m.dic1[keys[i % keys.size()]]);
            if (localized) go->AddComponent<LocalizationText>()->key = keys[i % keys.size()];
        }
        auto zh = Sprite::Create(Texture2D::White()), en = Sprite::Create(Texture2D::White());
        for (int i = 0; i < kPictures; ++i) {
            GameObject* go = GameObject::Create("picture");
            go->AddComponent<Image>()->sprite = zh;
            if (localized) {
                auto* li = go->AddComponent<LocalizationImage>();
                li->zh = zh;
                li->en = en;
            }
        }
        engine.RunFrames(2);
    }
};

void BM_FramePlainLabels(benchmark::State& state) {
    Screen s(false);
    for (auto _ : state) s.engine.RunFrames(1);
}

void BM_FrameLocalizedLabels(benchmark::State& state) {
    Screen s(true);
    for (auto _ : state) s.engine.RunFrames(1);
}

void BM_FrameAfterALanguageSwitch(benchmark::State& state) {
    Screen s(true);
    auto& m = LocalizationManager::GetInstance();
    bool english = false;
    for (auto _ : state) {
        english = !english;
        m.setLang(english ? LocalizationManager::english : LocalizationManager::chinese);
        s.engine.RunFrames(1);
    }
}

} // namespace

BENCHMARK(BM_FramePlainLabels);
BENCHMARK(BM_FrameLocalizedLabels);
BENCHMARK(BM_FrameAfterALanguageSwitch);
BENCHMARK_MAIN();
