#pragma once
// AudioManager: every sound effect and piece of music goes through here, by
// name. Effects obey the game manager's sound switch, music its music switch,
// both checked at the moment of playing. Sources that ever played music are
// remembered so the music switch reaches all of them.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <map>
#include <memory>
#include <vector>

namespace pea {

class AudioClip;
class AudioSource;

enum class SE_Type {
    点击音效 = 0,
    脚步音效,
    跳跃音效,
    吃豆音效,
    爆炸音效,
    通关音效,
    挖矿音效,
    传送音效,
    死亡音效,
    泡泡爆炸音效,
    导弹点火音效,
    搅拌机音效,
    制造机音效,
    落地音效,
    球体丢出音效,
    膨胀提示音效,
    奖励地图解锁音效,
    开关按下音效,
    弹射板音效
};
PEA_ENUM(SE_Type, 点击音效, 脚步音效, 跳跃音效, 吃豆音效, 爆炸音效, 通关音效, 挖矿音效, 传送音效, 死亡音效,
         泡泡爆炸音效, 导弹点火音效, 搅拌机音效, 制造机音效, 落地音效, 球体丢出音效, 膨胀提示音效,
         奖励地图解锁音效, 开关按下音效, 弹射板音效)

enum class BGM_Type { 场景背景音 = 0, 主界面背景音 };
PEA_ENUM(BGM_Type, 场景背景音, 主界面背景音)

class AudioManager : public Component {
    PEA_COMPONENT(AudioManager, Component)

    using Clip = std::shared_ptr<AudioClip>;
    static inline Ref<AudioManager> instance;

    AudioManager() = default;

    std::map<SE_Type, Clip> SE_Dic;
    std::map<BGM_Type, Clip> BGM_Dic;
    std::vector<Ref<AudioSource>> soundSourceList;
    std::vector<Ref<AudioSource>> voiceSourceList;
    Clip Click_SE, walk_SE, jump_SE, eat_SE, explore_SE, complete_SE, kickStone_SE, teleport_SE, die_SE,
        bubbleBreak_SE, rocketOn_SE, fixMachine_SE, makeMachine_SE, fallEnd_SE, shellShot_SE, swell_SE,
        rewardLockOn_SE, swtichOn_SE, catapultOn_SE;
    Clip gameScene_BGM, mainMenu_BGM;
    Ref<AudioSource> thisSource;

    /// An effect once on the manager's own source, over whatever it plays.
    void PlaySoundByType(SE_Type type, bool isLoop);
    /// An effect on the caller's source: once over what it plays, or (isLoop) as its looping clip.
    void PlaySoundByType(SE_Type type, AudioSource* playSource, bool isLoop);
    void PlaySoundByClip(const Clip& clip, bool isLoop);
    void PlaySoundByClip(const Clip& clip, AudioSource* playSource, bool isLoop);
    /// Music on the caller's source; the source is remembered whether or not music is on.
    void PlayVoiceByType(BGM_Type type, AudioSource* playSource, bool isLoop);
    void StopSound(AudioSource* playSource);
    void StopVoice(AudioSource* playSource);
    void ButtonClickSoundInvoke();
    /// Drops destroyed music sources, then enables or disables the rest.
    void AllVoiceSourceSwtich(bool on);
    void CheckSoundSwtich();
    void CheckVoiceSwtich();

    void Awake() override;
    void Start() override;

private:
    static bool SoundOn();
    static bool VoiceOn();
    void FillDictionaries();
};

} // namespace pea
