#pragma once
// LoadingPanel: every level loads behind it. The level scene loads beside the
// start scene while the previous level unloads; the new level is held back
// until it is ready and the screen has shown for at least 2 s, then the HUD opens.
#include "game/core/SceneName.h"
#include "game/ui/PanelBase.h"

#include <memory>

namespace pea {

class AsyncOperation;
class LoadingShowAnim;

class LoadingPanel : public PanelBase {
    PEA_COMPONENT(LoadingPanel, PanelBase)

    /// The background load of the level being loaded.
    std::shared_ptr<AsyncOperation> waitLoad;
    Ref<LoadingShowAnim> anim;
    /// Seconds of game time between letting the level activate and opening the HUD.
    float exWaitTime = 0;

    /// Loads the level of `sceneName` behind the screen; `无` logs "类型错误" and does nothing.
    virtual void LoadLevel(SceneName sceneName);
    /// Shows the screen and restarts its animation.
    void Init() override;

private:
    Routine LoadRoutine(SceneName sceneName);
};

} // namespace pea
