// The sounds the game ships (made by tools/soundgen): every one the audio
// manager names is there and loads, effects are short and audible, and the
// music loops are long and join end to start without a click.
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pea;

namespace {

const char* const kEffects[] = {
    "点击音效",     "脚步音效",         "跳跃音效",     "吃豆音效",   "爆炸音效",
    "通关音效",     "挖矿音效",         "传送音效",     "死亡音效",   "泡泡爆炸音效",
    "导弹点火音效", "搅拌机音效",       "制造机音效",   "落地音效",   "球体丢出音效",
    "膨胀提示音效", "奖励地图解锁音效", "开关按下音效", "弹射板音效",
};
const char* const kMusic[] = {"场景背景音", "主界面背景音"};
const char* const kLooped[] = {"脚步音效", "场景背景音", "主界面背景音"};

std::vector<int16_t> Decode(const AudioClip& clip) {
    std::vector<int16_t> pcm(size_t(clip.samples() * clip.channels()));
    auto stream = clip.OpenStream();
    EXPECT_EQ(stream->Read(pcm.data(), clip.samples()), clip.samples());
    return pcm;
}

double Rms(const std::vector<int16_t>& pcm, int channels, int channel, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += std::pow(pcm[size_t(i * channels + channel)] / 32768.0, 2);
    return std::sqrt(sum / double(std::max<int64_t>(1, to - from)));
}

} // namespace

TEST(GameSounds, EveryEffectLoadsShortAndAudibleAndStartsAndEndsQuietly) {
    LogCapture log;
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AudioClip>(std::string("Sound/") + name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_FALSE(clip->streamed());
        EXPECT_GE(clip->length(), 0.05f);
        EXPECT_LE(clip->length(), 6.f);
        const auto& pcm = clip->pcm();
        int peak = 0;
        for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 32768 / 4) << "too quiet";
        EXPECT_LT(peak, 32700) << "clipped";
        if (std::string(name) != "脚步音效") { // the looped one is checked below
            EXPECT_LT(std::abs(pcm.front()), 300);
            EXPECT_LT(std::abs(pcm.back()), 300);
        }
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(GameSounds, MusicIsLongStreamsAndHasNoOffset) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AudioClip>(std::string("Sound/") + name);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->streamed());
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GE(clip->length(), 20.f);
        // An offset would make a step (a click) wherever the music starts or stops.
        auto pcm = Decode(*clip);
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            for (size_t i = size_t(c); i < pcm.size(); i += 2) sum += pcm[i] / 32768.0;
            EXPECT_LT(std::abs(sum / double(clip->samples())), 0.002) << "channel " << c;
        }
    }
}

TEST(GameSounds, LoopsJoinEndToStartWithoutAClick) {
    for (const char* name : kLooped) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AudioClip>(std::string("Sound/") + name);
        ASSERT_TRUE(clip);
        auto pcm = Decode(*clip);
        const int ch = clip->channels();
        const int64_t n = clip->samples(), edge = clip->frequency() / 4;
        for (int c = 0; c < ch; ++c) {
            // A click is a step from one sample to the next far larger than the music
            // makes anywhere else; the join must look like any other neighbour pair.
            std::vector<int> steps;
            for (int64_t i = 1; i < n; ++i)
                steps.push_back(std::abs(pcm[size_t(i * ch + c)] - pcm[size_t((i - 1) * ch + c)]));
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
            int p99 = steps[steps.size() * 99 / 100];
            int join = std::abs(pcm[size_t(c)] - pcm[size_t((n - 1) * ch + c)]);
            EXPECT_LE(join, std::max(p99, 8)) << "channel " << c;
            // Nor may the loop fade out at its end or in at its start.
            double end = Rms(pcm, ch, c, n - edge, n), start = Rms(pcm, ch, c, 0, edge);
            if (std::string(name) != "脚步音效") {
                EXPECT_GT(end, 0.3 * start) << "channel " << c;
                EXPECT_GT(start, 0.3 * end) << "channel " << c;
            }
        }
    }
}
