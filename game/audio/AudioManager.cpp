#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/scene/Resources.h"
#include "game/core/GameManager.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(AudioManager) {
    t.Field("soundSourceList", &AudioManager::soundSourceList);
    t.Field("Click_SE", &AudioManager::Click_SE);
    t.Field("walk_SE", &AudioManager::walk_SE);
    t.Field("jump_SE", &AudioManager::jump_SE);
    t.Field("eat_SE", &AudioManager::eat_SE);
    t.Field("explore_SE", &AudioManager::explore_SE);
    t.Field("complete_SE", &AudioManager::complete_SE);
    t.Field("kickStone_SE", &AudioManager::kickStone_SE);
    t.Field("teleport_SE", &AudioManager::teleport_SE);
    t.Field("die_SE", &AudioManager::die_SE);
    t.Field("bubbleBreak_SE", &AudioManager::bubbleBreak_SE);
    t.Field("rocketOn_SE", &AudioManager::rocketOn_SE);
    t.Field("fixMachine_SE", &AudioManager::fixMachine_SE);
    t.Field("makeMachine_SE", &AudioManager::makeMachine_SE);
    t.Field("fallEnd_SE", &AudioManager::fallEnd_SE);
    t.Field("shellShot_SE", &AudioManager::shellShot_SE);
    t.Field("swell_SE", &AudioManager::swell_SE);
    t.Field("rewardLockOn_SE", &AudioManager::rewardLockOn_SE);
    t.Field("swtichOn_SE", &AudioManager::swtichOn_SE);
    t.Field("catapultOn_SE", &AudioManager::catapultOn_SE);
    t.Field("gameScene_BGM", &AudioManager::gameScene_BGM);
    t.Field("mainMenu_BGM", &AudioManager::mainMenu_BGM);
    t.Operation("ButtonClickSoundInvoke", &AudioManager::ButtonClickSoundInvoke);
}

// The lists of music sources and the own source belong to this object only.
AudioManager::AudioManager(const AudioManager& o)
    : Component(o), soundSourceList(o.soundSourceList), Click_SE(o.Click_SE), walk_SE(o.walk_SE),
      jump_SE(o.jump_SE), eat_SE(o.eat_SE), explore_SE(o.explore_SE), complete_SE(o.complete_SE),
      kickStone_SE(o.kickStone_SE), teleport_SE(o.teleport_SE), die_SE(o.die_SE), bubbleBreak_SE(o.bubbleBreak_SE),
      rocketOn_SE(o.rocketOn_SE), fixMachine_SE(o.fixMachine_SE), makeMachine_SE(o.makeMachine_SE),
      fallEnd_SE(o.fallEnd_SE), shellShot_SE(o.shellShot_SE), swell_SE(o.swell_SE),
      rewardLockOn_SE(o.rewardLockOn_SE), swtichOn_SE(o.swtichOn_SE), catapultOn_SE(o.catapultOn_SE),
      gameScene_BGM(o.gameScene_BGM), mainMenu_BGM(o.mainMenu_BGM) {}

bool AudioManager::SoundOn() { return GameManager::instance && GameManager::instance->soundSwtich(); }
bool AudioManager::VoiceOn() { return GameManager::instance && GameManager::instance->voiceSwtich(); }

void AudioManager::FillDictionaries() {
    SE_Dic.clear();
    const Clip* effects[] = {&Click_SE,     &walk_SE,        &jump_SE,        &eat_SE,         &explore_SE,
                             &complete_SE,  &kickStone_SE,   &teleport_SE,    &die_SE,         &bubbleBreak_SE,
                             &rocketOn_SE,  &fixMachine_SE,  &makeMachine_SE, &fallEnd_SE,     &shellShot_SE,
                             &swell_SE,     &rewardLockOn_SE, &swtichOn_SE,   &catapultOn_SE};
    for (int i = 0; i < static_cast<int>(std::size(effects)); ++i) SE_Dic[static_cast<SE_Type>(i)] = *effects[i];
    BGM_Dic.clear();
    BGM_Dic[BGM_Type::场景背景音] = gameScene_BGM;
    BGM_Dic[BGM_Type::主界面背景音] = mainMenu_BGM;
}

void AudioManager::Awake() {
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    FillDictionaries();
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnEnable = false;
    source->loop = false;
    thisSource = source;
}

void AudioManager::Start() { CheckSoundSwtich(); }

void AudioManager::PlaySoundByType(SE_Type type, bool isLoop) {
    if (!SoundOn() || !thisSource) return;
    thisSource->loop = isLoop;
    auto it = SE_Dic.find(type);
    if (it != SE_Dic.end() && it->second) thisSource->PlayOneShot(it->second);
}

void AudioManager::PlaySoundByType(SE_Type type, AudioSource* playSource, bool isLoop) {
    if (!SoundOn() || !playSource) return;
    playSource->loop = isLoop;
    auto it = SE_Dic.find(type);
    if (it == SE_Dic.end() || !it->second) return; // no clip in the scene data: nothing plays
    if (!isLoop) {
        playSource->PlayOneShot(it->second);
    } else {
        playSource->clip = it->second;
        playSource->Play();
    }
}

void AudioManager::PlaySoundByClip(const Clip& clip, bool isLoop) { PlaySoundByClip(clip, thisSource.get(), isLoop); }

void AudioManager::PlaySoundByClip(const Clip& clip, AudioSource* playSource, bool isLoop) {
    if (!SoundOn() || !playSource) return;
    playSource->loop = isLoop;
    playSource->clip = clip;
    if (clip) playSource->Play();
}

void AudioManager::PlayVoiceByType(BGM_Type type, AudioSource* playSource, bool isLoop) {
    if (!playSource) return;
    bool known = std::any_of(voiceSourceList.begin(), voiceSourceList.end(),
                             [&](const Ref<AudioSource>& s) { return s.get() == playSource; });
    if (!known) voiceSourceList.emplace_back(playSource);
    if (!VoiceOn()) return;
    playSource->loop = isLoop;
    auto it = BGM_Dic.find(type);
    playSource->clip = it == BGM_Dic.end() ? nullptr : it->second;
    if (playSource->clip) playSource->Play();
}

void AudioManager::StopSound(AudioSource* playSource) {
    if (SoundOn() && playSource) playSource->Stop();
}

void AudioManager::StopVoice(AudioSource* playSource) {
    if (VoiceOn() && playSource) playSource->Stop();
}

void AudioManager::ButtonClickSoundInvoke() { PlaySoundByType(SE_Type::点击音效, false); }

void AudioManager::AllVoiceSourceSwtich(bool on) {
    std::erase_if(voiceSourceList, [](const Ref<AudioSource>& s) { return !s; });
    for (auto& s : voiceSourceList) s->enabled(on);
}

void AudioManager::CheckSoundSwtich() {
    bool on = SoundOn();
    for (auto& s : soundSourceList)
        if (s) s->enabled(on);
}

void AudioManager::CheckVoiceSwtich() {
    bool on = VoiceOn();
    for (auto& s : voiceSourceList)
        if (s) s->enabled(on);
}

} // namespace pea
