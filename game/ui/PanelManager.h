#pragma once
// PanelManager: finds the full-screen panels under the canvas once, opens the
// default one, and from then on shows exactly one panel at a time, telling the
// host what the player now looks at and setting how the canvas is drawn.
#include "engine/core/Component.h"
#include "game/ui/PanelBase.h"

#include <map>
#include <vector>

namespace pea {

class Camera;
class Canvas;
class ControllerPanel;
class GameClearPanel;
class GameOverPanel;
class LoadingPanel;
class MainMenuPanel;

class PanelManager : public Component {
    PEA_COMPONENT(PanelManager, Component)

    static inline Ref<PanelManager> instance;

    PanelType defaultPanel = PanelType::无;
    PanelType nowOpenPanel = PanelType::无;
    Ref<Canvas> canvas;
    Ref<Camera> UICamera;
    Ref<MainMenuPanel> mainMenuPanel;
    Ref<ControllerPanel> controllerPanel;
    Ref<LoadingPanel> loadingPanel;
    Ref<GameOverPanel> gameOverPanel;
    Ref<GameClearPanel> gameClearPanel;
    std::map<PanelType, Ref<PanelBase>> panelDic;

    /// Hides every panel and opens the one of kind `type`.
    void OpenPanel(PanelType type);
    /// Objects under `parent` (itself included, active or not) carrying a T, in the
    /// order of a stack walk that pushes children first to last.
    template <class T> static std::vector<GameObject*> FindAllChildren(GameObject* parent) {
        return FindAllChildren(parent, T::StaticType());
    }
    static std::vector<GameObject*> FindAllChildren(GameObject* parent, const TypeInfo& type);

    void Awake() override;
    void Start() override;
};

} // namespace pea
