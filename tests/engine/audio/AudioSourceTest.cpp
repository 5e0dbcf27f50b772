/*
 * Checks how audio sources start, stop, loop and mix their sounds, with an engine that has no real
 * audio output. A test sets fields on a source and calls it, steps the engine by whole frames,
 * then compares what the source reports with the list of playing sounds kept by the audio system.
 * Clips are tones made in code with known lengths, so the expected times follow from the number of
 * frames run. A change that must act at once is checked before another frame runs.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

using namespace pea;
using pea::test::Tone;

namespace {

struct AudioSourceTest : ::testing::Test {
    Engine engine; // headless: the silent device
    // The lengths matter to the timings below: no test runs long enough for the 3 s music to reach
    // its end, while click and boom can run out within a few dozen frames.
    std::shared_ptr<AudioClip> music = Tone("music", 3.f);
    std::shared_ptr<AudioClip> click = Tone("click", 0.25f);
    std::shared_ptr<AudioClip> boom = Tone("boom", 0.5f);

    // The flag is set after AddComponent has returned, so passing true affects later wakes, not
    // the one that comes with adding the component.
    AudioSource* MakeSource(bool playOnEnable = false) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnEnable = playOnEnable;
        return s;
    }
    std::vector<AudioSystem::PlayingSound> Playing() { return engine.System<AudioSystem>().Playing(); }
    // Names come in the order of the playing list, with "*" marking a one-shot, so comparing whole
    // vectors checks order and count as well as names.
    std::vector<std::string> PlayingNames() {
        std::vector<std::string> out;
        for (auto& p : Playing()) out.push_back(p.clip->name + (p.oneShot ? "*" : ""));
        return out;
    }
    // One frame is 1/60 s, so 0.3 s becomes 18 frames. Rounding keeps a product that lands just
    // under a whole number from losing a frame.
    void RunSeconds(float s) { engine.RunFrames(int(std::lround(s * 60))); }
};

TEST_F(AudioSourceTest, TwoOneShotsOnOneSourceOverlapAndEachEndsWithItsClip) {
    AudioSource* s = MakeSource();
    s->PlayOneShot(boom);
    RunSeconds(0.1f);
    s->PlayOneShot(click);
    EXPECT_EQ(PlayingNames(), (std::vector<std::string>{"boom*", "click*"}));
    EXPECT_TRUE(s->isPlaying());

    RunSeconds(0.3f); // boom at 0.4 s of 0.5, click at 0.3 of 0.25
    EXPECT_EQ(PlayingNames(), (std::vector<std::string>{"boom*"}));
    // The tolerance of 0.02 s is slightly more than one frame (about 0.017 s).
    EXPECT_NEAR(Playing()[0].time, 0.4f, 0.02f);
    // This takes boom to 0.55 s, past its 0.5 s, so nothing is left on the source. isPlaying
    // counts one-shots too, which is why it was true earlier without any clip set.
    RunSeconds(0.15f);
    EXPECT_TRUE(PlayingNames().empty());
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndLeavesOneShotsPlaying) {
    AudioSource* s = MakeSource();
    s->clip = music;
    s->Play();
    s->PlayOneShot(boom);
    RunSeconds(0.3f);
    EXPECT_NEAR(s->time(), 0.3f, 0.02f);
    s->Play();
    EXPECT_EQ(s->time(), 0.f);
    // Music is listed once and now after boom, although it was first started before it: the second
    // Play replaced the earlier pass instead of layering another on top.
    EXPECT_EQ(PlayingNames(), (std::vector<std::string>{"boom*", "music"}));
}

TEST_F(AudioSourceTest, PlayOnEnableRestartsFromTheStartEachTimeTheSourceWakes) {
    // Two ways to put a source to sleep and wake it, through its own flag or through its object.
    // Both must behave the same, so the loop runs the same checks on each.
    struct Way {
        const char* name;
        void (*off)(AudioSource*);
        void (*on)(AudioSource*);
    };
    const Way ways[] = {
        {"component", [](AudioSource* s) { s->enabled(false); }, [](AudioSource* s) { s->enabled(true); }},
        {"object", [](AudioSource* s) { s->gameObject()->SetActive(false); },
         [](AudioSource* s) { s->gameObject()->SetActive(true); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        AudioSource* s = MakeSource(true); // added before it has a clip: nothing to play yet
        EXPECT_FALSE(s->isPlaying());
        s->clip = music;
        s->loop = true;
        // Assigning a clip does not start it; this off and on gives the source its first wake with
        // something to play.
        w.off(s);
        w.on(s);
        RunSeconds(1.f);
        EXPECT_NEAR(s->time(), 1.f, 0.02f);
        w.off(s);
        EXPECT_FALSE(s->isPlaying());
        w.on(s);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.f);

        // The source is still playing here, so going off must stop it, and coming back on without
        // the flag must not start it again.
        s->playOnEnable = false;
        w.off(s);
        w.on(s);
        EXPECT_FALSE(s->isPlaying());
        Destroy(s->gameObject());
    }
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndItsOneShots) {
    AudioSource* s = MakeSource();
    // It plays the same boom clip as the first source, so the test fails if Stop picks its sounds
    // by clip rather than by source.
    AudioSource* other = MakeSource();
    s->clip = music;
    s->loop = true;
    s->Play();
    s->PlayOneShot(click);
    s->PlayOneShot(boom);
    other->PlayOneShot(boom);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_EQ(Playing()[0].source, other);
}

TEST_F(AudioSourceTest, ADisabledSourceOrOneOnAnInactiveObjectIsSilent) {
    AudioSource* disabled = MakeSource();
    disabled->enabled(false);
    GameObject* parent = GameObject::Create("parent");
    // The child's own active flag is never touched; it goes silent because its parent is switched
    // off.
    auto* hidden = GameObject::Create("child", parent->transform())->AddComponent<AudioSource>();
    parent->SetActive(false);
    for (AudioSource* s : {disabled, hidden}) {
        s->clip = music;
        s->Play();
        s->PlayOneShot(click);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_TRUE(Playing().empty());

    // Silenced while playing: the clip and its one-shots stop, and stay stopped.
    AudioSource* s = MakeSource();
    s->clip = music;
    s->Play();
    s->PlayOneShot(boom);
    s->enabled(false);
    RunSeconds(0.1f);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioSourceTest, ListenerVolumeZeroSilencesEverythingWhileSoundsGoOn) {
    AudioSource* a = MakeSource();
    a->clip = music;
    a->volume = 0.5f;
    a->Play();
    MakeSource()->PlayOneShot(boom, 0.5f);
    // The reported volume is the final one, after source, one-shot and listener volumes are
    // combined. Entry 0 is the music at source volume 0.5, entry 1 the one-shot scaled by 0.5.
    EXPECT_EQ(Playing()[0].volume, 0.5f);
    EXPECT_EQ(Playing()[1].volume, 0.5f);

    AudioListener::volume(0);
    RunSeconds(0.1f);
    ASSERT_EQ(Playing().size(), 2u);
    for (auto& p : Playing()) EXPECT_EQ(p.volume, 0.f) << p.clip->name;
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(a->time(), 0.1f, 0.02f);

    // The source's own 0.5 comes back with no frame in between, so muting the listener did not
    // overwrite it.
    AudioListener::volume(1);
    EXPECT_EQ(Playing()[0].volume, 0.5f);
    // Values outside 0 to 1 are clamped: 7 reads back as 1, and -1 as 0.
    AudioListener::volume(7);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    AudioListener::volume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.f);
}

TEST_F(AudioSourceTest, AMissingClipPlaysNothingWithoutAnErrorStorm) {
    LogCapture log;
    AudioSource* s = MakeSource();
    s->clip = Resources::Load<AudioClip>("Sound/no such sound");
    EXPECT_EQ(s->clip, nullptr);
    for (int i = 0; i < 50; ++i) {
        s->Play();
        s->PlayOneShot(nullptr);
        engine.RunFrames(1);
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Playing().empty());
    // One error covers the failed load and all 50 rounds. It names the object, which Load was
    // never given, so it comes from the source and not from the loading.
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("\"speaker\"")) << log.errors()[0];

    // Waking without a clip is normal (sources are often added before they get one).
    log.Clear();
    AudioSource* quiet = MakeSource(true);
    quiet->enabled(false);
    quiet->enabled(true);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(AudioSourceTest, LoopingFollowsTheFlagAndTimeRunsWhileTheGameIsPaused) {
    auto shortLoop = Tone("loop", 0.5f);
    AudioSource* s = MakeSource();
    s->clip = shortLoop;
    s->loop = true;
    s->Play();
    Time::timeScale(0); // the death dialog pauses the game, not its sounds
    RunSeconds(1.2f);
    EXPECT_TRUE(s->isPlaying());
    // 1.2 s is two full passes of 0.5 s plus 0.2 s, counted although the time scale is 0.
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    EXPECT_TRUE(Playing()[0].loop);

    s->loop = false; // the current pass finishes
    // The pass goes from 0.2 to 0.45 s and is still sounding; the next 0.1 s takes it to 0.55 s,
    // past the end.
    RunSeconds(0.25f);
    EXPECT_TRUE(s->isPlaying());
    RunSeconds(0.1f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, GivingTheSourceAnotherClipStopsTheOneItPlays) {
    AudioSource* s = MakeSource();
    s->clip = music;
    s->Play();
    s->PlayOneShot(boom);
    s->clip = click;
    EXPECT_TRUE(s->isPlaying()); // the one-shot
    // time() stops reporting the music as soon as the clip differs. The list is read after a
    // frame, and click is absent from it because a new clip waits for Play.
    EXPECT_EQ(s->time(), 0.f);
    engine.RunFrames(1);
    EXPECT_EQ(PlayingNames(), (std::vector<std::string>{"boom*"}));
}

TEST_F(AudioSourceTest, DestroyedAndCopiedSourcesLeaveNoVoiceBehind) {
    AudioSource* s = MakeSource();
    s->clip = music;
    s->loop = true;
    s->volume = 0.25f;
    s->Play();
    GameObject* copy = Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_EQ(c->clip, music);
    EXPECT_TRUE(c->loop);
    EXPECT_EQ(c->volume, 0.25f);
    EXPECT_FALSE(c->isPlaying()); // no play on enable: a copy plays nothing until asked
    // The music loops and would never end by itself, so an empty list shows that destroying the
    // object stopped it.
    Destroy(s->gameObject());
    engine.RunFrames(1);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioSourceTest, ASceneFileSetsUpASourceThatPlaysWhenTheSceneWakes) {
    auto source = SceneSource::FromText(R"({"objects": [{"id": 1, "name": "level", "components": [
        {"$type": "AudioSource", "clip": "Sound/场景背景音", "loop": true, "playOnEnable": true, "volume": 0.5}]},
        {"id": 2, "name": "door", "components": [{"$type": "AudioSource", "clip": "Sound/missing"}]}]})",
                                        "level.json");
    PrefabSources prefabs;
    std::vector<std::string> errors;
    LoadOptions options;
    options.onError = [&](const std::string& e) { errors.push_back(e); };
    Scene& scene = engine.CreateScene("level");
    LoadResult r = SceneLoader::Build(*source, scene, prefabs, options);
    ASSERT_EQ(errors.size(), 1u);
    // The single error must name both the object and the missing clip, so that whoever edits the
    // scene can find the bad entry.
    EXPECT_NE(errors[0].find("door"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Sound/missing"), std::string::npos) << errors[0];

    // The file is refused whole; the good object alone loads and plays.
    auto good = SceneSource::FromText(R"({"objects": [{"id": 1, "name": "level", "components": [
        {"$type": "AudioSource", "clip": "Sound/场景背景音", "loop": true, "playOnEnable": true, "volume": 0.5}]}]})",
                                      "level.json");
    r = SceneLoader::Build(*good, scene, prefabs, options);
    ASSERT_TRUE(r.ok);
    auto* s = r.roots[0]->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_FALSE(s->isPlaying()); // dormant until the scene wakes
    // Building only creates the objects; this call wakes them, and that wake is what makes
    // playOnEnable start the music.
    engine.ActivateLoaded(r.roots);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_EQ(Playing()[0].clip->name, "场景背景音");
    EXPECT_TRUE(Playing()[0].loop);
    EXPECT_EQ(Playing()[0].volume, 0.5f);
}

TEST(AudioHeadless, AHeadlessRunUsesTheSilentDeviceAndWritesNoErrorLine) {
    // Declared before the engine so that errors logged during engine startup are counted too,
    // which is why this test does not use the fixture.
    LogCapture log;
    Engine engine;
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->PlayOneShot(Tone("beep", 0.2f));
    // Five frames are about 0.08 s, so the 0.2 s beep must still be listed, though it has no voice
    // on a device.
    engine.RunFrames(5);
    AudioSystem& audio = engine.System<AudioSystem>();
    EXPECT_TRUE(audio.device().silent());
    EXPECT_EQ(audio.device().name(), "silent");
    ASSERT_EQ(audio.Playing().size(), 1u);
    EXPECT_FALSE(audio.Playing()[0].onDevice);
    EXPECT_EQ(log.ErrorCount(), 0);
}

} // namespace
