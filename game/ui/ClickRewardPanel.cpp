/*
 * Sends every change of the fill through the clickValue setter, which clamps it, draws it and
 * tests the threshold. Taps raise it and Update drains it.
 */
#include "game/ui/ClickRewardPanel.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/host/Constant.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(ClickRewardPanel) {
    t.Field("playAnim", &ClickRewardPanel::playAnim);
    t.Field("sliderValue", &ClickRewardPanel::sliderValue);
    t.Field("clickBtn", &ClickRewardPanel::clickBtn);
    t.Operation("OpenPanel", &ClickRewardPanel::OpenPanel);
    t.Operation("ClosePanel", &ClickRewardPanel::ClosePanel);
}

void ClickRewardPanel::clickValue(float value) {
    m_clickValue = std::max(value, 0.f);
    if (sliderValue) sliderValue->fillAmount(m_clickValue);
    // From empty, six taps reach 0.48 and the seventh 0.56, less what drains in between; seven
    // taps therefore suffice within about 0.75 seconds.
    if (m_clickValue > 0.5f) {
        ClosePanel();
        // The bar only asks for the video; watching it grants nothing.
        if (Constant::instance) Constant::instance->openVideo([] {});
    }
}

void ClickRewardPanel::OpenPanel() {
    // Closing leaves the fill above one half. It has to be cleared before the panel is shown, or
    // the next Update would close it again and ask for another video.
    clickValue(0);
    gameObject()->SetActive(true);
}

void ClickRewardPanel::Init() { clickValue(0); }

void ClickRewardPanel::ClosePanel() {
    if (playAnim) playAnim->Stop();
    gameObject()->SetActive(false);
}

void ClickRewardPanel::Click() {
    clickValue(clickValue() + 0.08f);
    if (playAnim) playAnim->Play();
}

void ClickRewardPanel::Start() {
    if (clickBtn) clickBtn->onClick.AddListener(this, &ClickRewardPanel::Click);
}

void ClickRewardPanel::Update() {
    if (m_clickValue > 0) clickValue(m_clickValue - 0.08f * Time::deltaTime());
}

} // namespace pea
