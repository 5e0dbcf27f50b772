/*
 * Checks how the game's AudioManager plays effects and music, mostly through the list of sounds
 * the audio system reports as playing. The fixture builds the start scene with the recording
 * loading panel and runs one frame, so the main menu is open before each test begins. Effects and
 * music have separate switches on the GameManager, and these act differently: the effect switch
 * leaves running sources alone, while the music switch disables and restarts the registered ones.
 * A third control, the stored music key, sets the listener's volume.
 */
#include "../GameFixture.h"

#include "engine/audio/AudioListener.h"
#include "game/audio/MusicManager.h"
#include "game/core/PrefKeys.h"

using namespace pea;
using namespace pea::test;

namespace {
struct AudioManagerTest : ::testing::Test {
    // Comes first because Build loads sounds through the roots it sets. Members are destroyed in
    // reverse, so the engine is gone before the asset root is put back.
    GameAssets assets;
    Engine engine;
    StartScene start;
    AudioManagerTest() {
        start.Build(engine, true);
        engine.RunFrames(1);
    }
    // Returns copies, so the result is a snapshot and doesn't follow sounds started later.
    std::vector<AudioSystem::PlayingSound> PlayingOn(const AudioSource* s) {
        std::vector<AudioSystem::PlayingSound> out;
        for (auto& p : engine.System<AudioSystem>().Playing())
            if (p.source == s) out.push_back(p);
        return out;
    }
    // With a scene given, the object is made dormant there and woken once it has its source;
    // otherwise it is live from the start.
    AudioSource* NewSource(const char* name, Scene* scene = nullptr) {
        GameObject* go = scene ? GameObject::CreateDormant(*scene, name) : GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        if (scene) engine.ActivateLoaded({go});
        return s;
    }
};
} // namespace

TEST_F(AudioManagerTest, OneShotsOverlapAndALoopingEffectBecomesTheClip) {
    AudioSource* own = start.am->thisSource.get();
    start.am->PlaySoundByType(SE_Type::点击音效, false);
    start.am->PlaySoundByType(SE_Type::吃豆音效, false);
    auto playing = PlayingOn(own);
    // Two entries for one source show that the second one-shot did not cut off the first.
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_TRUE(playing[0].oneShot && playing[1].oneShot);
    // Sounds are listed in the order they started.
    EXPECT_EQ(playing[1].clip, start.am->eat_SE);

    AudioSource* feet = NewSource("feet");
    start.am->PlaySoundByType(SE_Type::跳跃音效, feet, false);
    start.am->PlaySoundByType(SE_Type::脚步音效, feet, true);
    // Only the looping effect takes over the source's clip; the jump before it played as a
    // one-shot.
    EXPECT_EQ(feet->clip, start.am->walk_SE);
    EXPECT_TRUE(feet->loop);
    EXPECT_EQ(PlayingOn(feet).size(), 2u); // the jump one-shot goes on under the footsteps
    // A type whose clip the scene left empty plays nothing.
    start.am->PlaySoundByType(SE_Type::爆炸音效, false);
    // Still the two from the beginning: no frame runs in this test, so neither has had time to
    // end.
    EXPECT_EQ(PlayingOn(own).size(), 2u);
    // As a loop it still replaces the footsteps: the source falls silent.
    start.am->PlaySoundByType(SE_Type::爆炸音效, feet, true);
    EXPECT_EQ(feet->clip, nullptr);
    EXPECT_FALSE(feet->isPlaying());
}

TEST_F(AudioManagerTest, WithSoundsOffNoEffectStartsAndStopSoundLeavesLoopsPlaying) {
    AudioSource* feet = NewSource("feet");
    start.am->PlaySoundByType(SE_Type::脚步音效, feet, true);
    start.gm->soundSwtich(false);
    EXPECT_TRUE(feet->isPlaying()); // the switch touches no source
    start.am->PlaySoundByType(SE_Type::点击音效, false);
    start.am->ButtonClickSoundInvoke();
    EXPECT_TRUE(PlayingOn(start.am->thisSource.get()).empty());
    // While effects are off StopSound does nothing, so the loop goes on until the switch is back
    // on and the call is repeated.
    start.am->StopSound(feet);
    EXPECT_TRUE(feet->isPlaying());
    start.gm->soundSwtich(true);
    start.am->StopSound(feet);
    EXPECT_FALSE(feet->isPlaying());
}

TEST_F(AudioManagerTest, TheMusicSwitchDropsSourcesOfUnloadedScenesAndRestartsTheOthers) {
    AudioSource* menu = start.menu->thisSource.get(); // the main menu, open by default, plays on it
    Scene& level = engine.CreateScene("Level");
    AudioSource* levelMusic = NewSource("levelMusic", &level);
    start.am->PlayVoiceByType(BGM_Type::主界面背景音, menu, true);
    start.am->PlayVoiceByType(BGM_Type::场景背景音, levelMusic, true);
    start.am->PlayVoiceByType(BGM_Type::场景背景音, levelMusic, true); // listed once
    // The menu's source and the level's, each listed once although both were registered more than
    // once.
    EXPECT_EQ(start.am->voiceSourceList.size(), 2u);
    // 90 frames are about 1.5 s of game time, enough to tell a restart from a resume further down.
    engine.RunFrames(90);
    EXPECT_GT(menu->time(), 1.f);

    engine.DestroyScene(level);
    start.gm->voiceSwtich(false);
    // Destroying the scene took levelMusic with it, and its dead entry is dropped when the switch
    // is used.
    EXPECT_EQ(start.am->voiceSourceList.size(), 1u);
    EXPECT_FALSE(menu->enabled());
    EXPECT_FALSE(menu->isPlaying());
    start.gm->voiceSwtich(true);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_LT(menu->time(), 0.05f); // from the beginning
    EXPECT_EQ(menu->clip, start.am->mainMenu_BGM);
}

TEST_F(AudioManagerTest, ASourceRegisteredWhileMusicIsOffGetsNoClip) {
    start.gm->voiceSwtich(false);
    AudioSource* late = NewSource("late");
    start.am->PlayVoiceByType(BGM_Type::场景背景音, late, true);
    EXPECT_EQ(start.am->voiceSourceList.size(), 2u); // with the main menu's own
    // Registering still puts the source on the list, but its clip is not set while music is off.
    EXPECT_FALSE(late->clip);
    start.gm->voiceSwtich(true);
    EXPECT_TRUE(late->enabled());
    // Switching music on enables the source, yet without a clip there is nothing to start.
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioManagerTest, ASecondAudioManagerDestroysItself) {
    GameObject* second = GameObject::Create("AudioManager2");
    second->AddComponent<AudioManager>();
    // Ref turns false once its object is destroyed, whereas the plain pointer would dangle after
    // the frame below.
    Ref<GameObject> h(second);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(AudioManager::instance.get(), start.am);
}

TEST_F(AudioManagerTest, TheStoredMusicKeyMutesTheWholeGame) {
    GameObject* on = GameObject::Create("on");
    GameObject* off = GameObject::Create("off");
    // Dormant, so that both icons are set before the MusicManager wakes.
    GameObject* mmObj = GameObject::CreateDormant(engine.ActiveScene(), "MusicManager");
    auto* mm = mmObj->AddComponent<MusicManager>();
    mm->music_on = on;
    mm->music_off = off;
    engine.ActivateLoaded({mmObj});
    // The default of -1 tells a missing key from a stored 0 or 1. No frame has run yet, so waking
    // alone must have written it.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::music, -1), 1); // created on first run
    engine.RunFrames(1);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // Calls setMusic by name with its argument as text; the volume and icons are checked after a
    // frame.
    mm->CallOperation("setMusic", "0");
    engine.RunFrames(1);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    start.am->PlaySoundByType(SE_Type::点击音效, false);
    // The reported volume includes the listener's, so a sound may be playing and still come out at
    // 0.
    for (auto& p : engine.System<AudioSystem>().Playing()) EXPECT_EQ(p.volume, 0.f);

    mm->setMusic(2); // neither value: nothing changes
    engine.RunFrames(1);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(off->activeSelf());
}
