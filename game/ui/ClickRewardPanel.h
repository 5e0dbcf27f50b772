#pragma once
// ClickRewardPanel: the start screen's tap-to-fill bar. Each tap fills it by
// 0.08, it drains at 0.08 per second, and once more than half full it closes
// and asks the host for a video that grants nothing.
#include "engine/core/Component.h"

namespace pea {

class Animation;
class Button;
class Image;

class ClickRewardPanel : public Component {
    PEA_COMPONENT(ClickRewardPanel, Component)

    /// Restarted on every tap.
    Ref<Animation> playAnim;
    /// Drawn filled by clickValue.
    Ref<Image> sliderValue;
    Ref<Button> clickBtn;

    /// The fill level, never below 0.
    float clickValue() const { return m_clickValue; }
    void clickValue(float value);

    /// Resets the fill and shows the bar.
    void OpenPanel();
    /// Resets the fill.
    void Init();
    /// Stops the tap animation and hides the bar.
    void ClosePanel();
    /// One tap on the bar.
    void Click();

    void Start() override;
    void Update() override;

private:
    float m_clickValue = 0;
};

} // namespace pea
