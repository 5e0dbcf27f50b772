// The OpenAL device, heard for real: through a loopback device whose mix the
// tests pull sample by sample, and through OpenAL Soft's wave-file writer
// standing in for speakers.
#include "engine/audio/OpenALDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace pea;
using pea::test::Tone;

namespace {

// Every real output this test program opens is OpenAL Soft's wave-file writer,
// so tests never play through a machine's speakers and can read back what was
// played. OpenAL reads its settings on first use, which comes after this.
const std::string g_waveDir =
    (std::filesystem::temp_directory_path() / ("pea-audio-wave-" + std::to_string(getpid()))).string();
const std::string g_waveFile = g_waveDir + "/out.wav";

struct WaveOutput : ::testing::Environment {
    void SetUp() override {
        std::filesystem::create_directories(g_waveDir);
        std::ofstream(g_waveDir + "/alsoft.conf") << "[wave]\nfile = " << g_waveFile << "\n";
    }
    void TearDown() override { std::filesystem::remove_all(g_waveDir); }
};
[[maybe_unused]] const bool g_waveOutput = [] {
    setenv("ALSOFT_CONF", (g_waveDir + "/alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ::testing::AddGlobalTestEnvironment(new WaveOutput);
    return true;
}();

/// Power of `hz` in interleaved stereo `pcm` (channel 0 or 1): a Hann-windowed
/// Goertzel filter, so a tone a few hundred hertz away hardly leaks in.
double PowerAt(const std::vector<int16_t>& pcm, int channel, double hz, int rate) {
    double coeff = 2 * std::cos(6.283185307 * hz / rate), s1 = 0, s2 = 0;
    size_t n = pcm.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        double window = 1 - std::cos(6.283185307 * double(i) / double(n)); // averages 1
        double s = window * pcm[2 * i + size_t(channel)] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (double(n) * double(n) / 4);
}

double Rms(const std::vector<int16_t>& pcm) {
    double sum = 0;
    for (int16_t v : pcm) sum += double(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size())) / 32768.0;
}

// OpenAL applies changes of gain and state over the next mixes, so a test lets
// a frame or two pass (Settle) before it measures.
struct LoopbackTest : ::testing::Test {
    static constexpr int kRate = 44100;
    Engine engine;
    OpenALDevice* device = nullptr;
    AudioSystem* audio = nullptr;

    void SetUp() override {
        std::string why;
        auto d = OpenALDevice::OpenLoopback(kRate, why);
        if (!d) GTEST_SKIP() << "no OpenAL loopback device: " << why;
        device = d.get();
        audio = &engine.System<AudioSystem>();
        audio->UseDevice(std::move(d));
    }
    AudioSource* MakeSource() {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnEnable = false;
        return s;
    }
    /// Runs one 1/60 s frame and returns the stereo mix OpenAL made for it.
    std::vector<int16_t> Frame() {
        engine.RunFrames(1);
        std::vector<int16_t> pcm(2 * kRate / 60);
        device->Render(pcm.data(), kRate / 60);
        return pcm;
    }
    void Settle() { Frame(), Frame(); }
};

TEST_F(LoopbackTest, OneShotsMixTogetherAndEndWithTheirClips) {
    AudioSource* s = MakeSource();
    s->PlayOneShot(Tone("low", 0.3f, 440, kRate));
    Frame();
    for (int i = 0; i < 5; ++i) Frame();
    s->PlayOneShot(Tone("high", 0.3f, 660, kRate));
    auto both = Frame();
    EXPECT_GT(PowerAt(both, 0, 440, kRate), 0.01);
    EXPECT_GT(PowerAt(both, 0, 660, kRate), 0.01);
    for (int i = 0; i < 14; ++i) Frame(); // the first has ended, the second plays on
    auto late = Frame();
    EXPECT_LT(PowerAt(late, 0, 440, kRate), 1e-4);
    EXPECT_GT(PowerAt(late, 0, 660, kRate), 0.01);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(Rms(Frame()), 1e-4);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(LoopbackTest, ListenerVolumeAndStopSilenceTheMix) {
    AudioSource* s = MakeSource();
    s->clip = Tone("hum", 0.2f, 330, kRate);
    s->loop = true;
    s->Play();
    s->PlayOneShot(Tone("ping", 1.f, 880, kRate));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(Rms(Frame()), 0.05);

    AudioListener::volume(0);
    Settle();
    EXPECT_LT(Rms(Frame()), 1e-4);
    EXPECT_TRUE(s->isPlaying());

    AudioListener::volume(1);
    Settle();
    EXPECT_GT(Rms(Frame()), 0.05);
    s->volume = 0.25f; // followed at the end of the frame
    Settle();
    double quarter = Rms(Frame());
    EXPECT_GT(quarter, 0.005);
    s->volume = 1;
    Settle();
    EXPECT_NEAR(Rms(Frame()) / quarter, 4, 0.5);

    s->Stop();
    Settle();
    EXPECT_LT(Rms(Frame()), 1e-4);
}

TEST_F(LoopbackTest, StreamedClipsLoopWithoutAGap) {
    // The fixture streams (it is longer than the limit given) and loops every half second.
    auto clip = AudioClip::LoadFile(std::string(PEA_TEST_DATA) + "/audio/tone.ogg", 0.1f);
    ASSERT_TRUE(clip && clip->streamed());
    AudioSource* s = MakeSource();
    s->clip = clip;
    s->loop = true;
    s->Play();
    Frame();
    for (int i = 0; i < 150; ++i) { // 2.5 s: five passes through the stream's buffers
        auto pcm = Frame();
        ASSERT_GT(PowerAt(pcm, 0, 440, kRate), 0.005) << "left, frame " << i;
        ASSERT_GT(PowerAt(pcm, 1, 660, kRate), 0.005) << "right, frame " << i;
        ASSERT_LT(PowerAt(pcm, 0, 660, kRate), 0.002) << "channels mixed up, frame " << i;
    }
    s->loop = false; // the current pass ends, and the stream with it
    for (int i = 0; i < 35; ++i) Frame();
    EXPECT_LT(Rms(Frame()), 1e-4);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(LoopbackTest, SoundsBeyondTheVoicePoolAreTrackedButNotHeard) {
    LogCapture log;
    AudioSource* s = MakeSource();
    auto clip = Tone("tick", 0.5f, 440, kRate);
    for (int i = 0; i < OpenALDevice::kMaxVoices + 8; ++i) s->PlayOneShot(clip, 0.02f);
    auto playing = audio->Playing();
    ASSERT_EQ(playing.size(), size_t(OpenALDevice::kMaxVoices + 8));
    int heard = 0;
    for (auto& p : playing) heard += p.onDevice;
    EXPECT_EQ(heard, OpenALDevice::kMaxVoices);
    EXPECT_EQ(log.Count("voices are busy"), 1);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_GT(Rms(Frame()), 0.005);
    for (int i = 0; i < 40; ++i) Frame(); // voices come back to the pool when their sounds end
    s->PlayOneShot(clip);
    EXPECT_TRUE(audio->Playing().back().onDevice);
}

TEST(AudioWaveOutput, AnEngineWithADeviceMakesItsSoundsHeard) {
    EngineConfig config;
    config.headless = false;
    {
        Engine engine(config);
        AudioSystem& audio = engine.System<AudioSystem>();
        if (audio.device().silent())
            GTEST_SKIP()
                << "OpenAL was set up before this test could point it at a file (run the test alone)";
        EXPECT_EQ(audio.device().name(), "OpenAL Soft");
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->PlayOneShot(Tone("beep", 0.3f, 440, 44100));
        for (int i = 0; i < 30; ++i) { // the writer mixes in real time
            engine.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(17));
        }
    } // closing the device completes the file
    std::ifstream in(g_waveFile, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(WavFile::Decode(bytes.data(), bytes.size(), pcm, error)) << error;
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_GT(Rms(pcm.samples), 0.02);
    EXPECT_GT(PowerAt(pcm.samples, 0, 440, pcm.frequency),
              100 * PowerAt(pcm.samples, 0, 1000, pcm.frequency));
}

} // namespace
