/*
 * Plays effects and music either by type, through a map of clips, or from a clip the caller hands
 * in. The two tables below drive both the registration of the clip fields and the filling of the
 * maps, which happens in Awake, so lookups by type find nothing before then. Music sources are
 * collected as PlayVoiceByType meets them, while soundSourceList is a registered field; the two
 * Check methods apply the current switches to these lists.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Singleton.h"
#include "engine/scene/Resources.h"
#include "game/core/GameManager.h"

#include <algorithm>

namespace pea {

namespace {
// Each clip field once: its scene name and member, in SE_Type order (and BGM_Type
// order), so registration and the lookup tables cannot disagree.
using ClipField = std::pair<const char*, AudioManager::Clip AudioManager::*>;
const ClipField kEffectClips[] = {
    {"Click_SE", &AudioManager::Click_SE},
    {"walk_SE", &AudioManager::walk_SE},
    {"jump_SE", &AudioManager::jump_SE},
    {"eat_SE", &AudioManager::eat_SE},
    {"explore_SE", &AudioManager::explore_SE},
    {"complete_SE", &AudioManager::complete_SE},
    {"kickStone_SE", &AudioManager::kickStone_SE},
    {"teleport_SE", &AudioManager::teleport_SE},
    {"die_SE", &AudioManager::die_SE},
    {"bubbleBreak_SE", &AudioManager::bubbleBreak_SE},
    {"rocketOn_SE", &AudioManager::rocketOn_SE},
    {"fixMachine_SE", &AudioManager::fixMachine_SE},
    {"makeMachine_SE", &AudioManager::makeMachine_SE},
    {"fallEnd_SE", &AudioManager::fallEnd_SE},
    {"shellShot_SE", &AudioManager::shellShot_SE},
    {"swell_SE", &AudioManager::swell_SE},
    {"rewardLockOn_SE", &AudioManager::rewardLockOn_SE},
    {"swtichOn_SE", &AudioManager::swtichOn_SE},
    {"catapultOn_SE", &AudioManager::catapultOn_SE},
};
const ClipField kMusicClips[] = {
    {"gameScene_BGM", &AudioManager::gameScene_BGM},
    {"mainMenu_BGM", &AudioManager::mainMenu_BGM},
};
// Only the length is checked: 弹射板音效 is 18, so 19 rows are needed. Two swapped rows would still
// compile and play each other's clips, and an enum value added at the end must also replace the
// one named here.
static_assert(std::size(kEffectClips) == static_cast<size_t>(SE_Type::弹射板音效) + 1,
              "one clip per sound effect");
static_assert(std::size(kMusicClips) == static_cast<size_t>(BGM_Type::主界面背景音) + 1,
              "one clip per music piece");
} // namespace

PEA_REGISTER(AudioManager) {
    t.Field("soundSourceList", &AudioManager::soundSourceList);
    for (auto& [name, member] : kEffectClips) t.Field(name, member);
    for (auto& [name, member] : kMusicClips) t.Field(name, member);
    t.Operation("ButtonClickSoundInvoke", &AudioManager::ButtonClickSoundInvoke);
}

// Without a game manager both switches read as off, so no play call starts anything.
bool AudioManager::SoundOn() { return GameManager::instance && GameManager::instance->soundSwtich(); }
bool AudioManager::VoiceOn() { return GameManager::instance && GameManager::instance->voiceSwtich(); }

// The row number becomes the enum key: row 3, eat_SE, is stored under 吃豆音效. The maps hold their
// own copies of the clip pointers, so a field assigned later has no effect on lookups until this
// runs again. An unset field still gets an entry, with a null clip, which is why players test the
// clip as well as the key.
void AudioManager::FillDictionaries() {
    SE_Dic.clear();
    for (size_t i = 0; i < std::size(kEffectClips); ++i)
        SE_Dic[static_cast<SE_Type>(i)] = this->*kEffectClips[i].second;
    BGM_Dic.clear();
    for (size_t i = 0; i < std::size(kMusicClips); ++i)
        BGM_Dic[static_cast<BGM_Type>(i)] = this->*kMusicClips[i].second;
}

void AudioManager::Awake() {
    // An instance that loses the claim leaves with empty maps and no source of its own.
    if (!ClaimInstance(instance, this, ClaimRule::KeepFirst)) return;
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
    Clip clip = it == SE_Dic.end() ? nullptr : it->second;
    if (!isLoop) {
        if (clip) playSource->PlayOneShot(clip); // no clip in the scene data: nothing plays
        return;
    }
    // The loop is replaced either way: a missing clip silences the source instead of
    // leaving the previous loop running under the new name.
    playSource->clip = clip;
    if (clip) playSource->Play();
    else playSource->Stop();
}

void AudioManager::PlaySoundByClip(const Clip& clip, bool isLoop) {
    PlaySoundByClip(clip, thisSource.get(), isLoop);
}

// Even a clip that does not loop takes over the source's clip here, unlike PlaySoundByType, which
// layers it with PlayOneShot.
void AudioManager::PlaySoundByClip(const Clip& clip, AudioSource* playSource, bool isLoop) {
    if (!SoundOn() || !playSource) return;
    playSource->loop = isLoop;
    playSource->clip = clip;
    if (clip) playSource->Play();
}

void AudioManager::PlayVoiceByType(BGM_Type type, AudioSource* playSource, bool isLoop) {
    if (!playSource) return;
    // A source that plays several pieces in turn is listed once.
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
    // Pruning first lets the loop below use each source without a null test; CheckVoiceSwtich
    // keeps dead entries and skips them instead.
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
