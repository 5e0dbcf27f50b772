#pragma once
// LevelBase: the base of every level object. One sits in each level scene; it
// registers itself with the game manager, owns the level's music source, places
// the player at the start point and ends the level in success or failure.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <memory>

namespace pea {

class AudioSource;
class PeaLevelBase;
class PeaLevel;
class PeaLevel2;
class RaceLevel;

/// The kind of a level. The numbers differ from SceneName's; the names match.
enum class LevelType { PeaMap = 0, RaceMap = 1, PeaMap2 = 2 };
PEA_ENUM(LevelType, PeaMap, RaceMap, PeaMap2)

class LevelBase : public Component {
    PEA_COMPONENT(LevelBase, Component)

    LevelBase() = default;
    ~LevelBase() override;

    bool baseInitCompelete = false;
    LevelType thisType = LevelType::PeaMap;
    Ref<Transform> originalPointT;
    Ref<Transform> lastRevivePoint;
    bool isClear = false;
    /// The level's music source, added on creation; loops and plays on enable.
    Ref<AudioSource> thisSource;

    /// The initialisation routine: waits for the player, puts it on the start point.
    virtual Routine LevelInit();
    /// Ends the level in success. Collection levels replace it.
    virtual void LevelClear();
    /// Ends the level in failure.
    void LevelOver();

    /// Type-tested conversions to the concrete level. Asked of the wrong kind, they log
    /// "类型错误" and return a fresh placeholder that belongs to no object (valid until the
    /// next conversion of the same kind on this level).
    PeaLevelBase* FindPeaBase();
    PeaLevel* FindPeaLevel();
    PeaLevel2* FindPeaLevel2();
    RaceLevel* FindRaceLevel();

    /// Pauses the level music (disables its source) while the death dialog shows.
    void StopLevelVoice();
    /// Enables the music source again, which restarts its clip from the beginning.
    void ReStartLevelVoice();

    void Awake() override;

private:
    template <class T>
    T* Convert(std::initializer_list<LevelType> accepted, std::unique_ptr<Component>& slot);
    std::unique_ptr<Component> m_placeholderPeaBase, m_placeholderPeaLevel, m_placeholderPeaLevel2,
        m_placeholderRace;
};

} // namespace pea
