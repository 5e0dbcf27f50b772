#pragma once
// ButtonMgr: a channel button. Each is of one kind (rewarded video, purchase,
// more games, privacy, customer service, exit, age rating, language); when it
// first becomes active it asks the host's channel whether it is shown (so it is
// placed shown in the scene and hides itself where the channel has no use for
// it), and a click calls the matching host service. Visibility is decided once:
// a later change of the host's answers does not move it.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace pea {

class Button;

class ButtonMgr : public Component {
    PEA_COMPONENT(ButtonMgr, Component)

    enum class BTN : int32_t { REWARD, ORDER, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, INSTALL, NATIVEICON };

    /// The button's kind.
    BTN btnName = BTN::REWARD;
    /// The button on the same object, fetched on creation (may be absent).
    Ref<Button> btn;

    /// The language button: Chinese becomes English, anything else Chinese.
    void changeLang();
    /// The rewarded-video button: a video that only logs its success.
    void clickReward();
    /// The purchase button: product 0, which only logs its success.
    void clickBuy();

    void Awake() override;
    void Start() override;

private:
    void OnClick();
    void ShowAge(int age);
};

PEA_ENUM(ButtonMgr::BTN, REWARD, ORDER, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, INSTALL, NATIVEICON)

} // namespace pea
