#include "game/ui/StartScreenAdvance.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/ui/ClickRewardPanel.h"
#include "game/ui/NewMenuPanel.h"

namespace pea {

PEA_REGISTER(StartScreenAdvance) { t.Field("seconds", &StartScreenAdvance::seconds); }

void StartScreenAdvance::OnEnable() { m_shown = 0; }

// Left after being on screen (the start button, or the timer): later visits wait for the player.
void StartScreenAdvance::OnDisable() {
    if (m_shown > 0) m_done = true;
}

void StartScreenAdvance::Update() {
    if (m_done) return;
    auto* screen = GetComponent<NewMenuPanel>();
    if (!screen || (screen->reward && screen->reward->gameObject()->activeInHierarchy())) {
        m_done = true; // the player is tapping for the gift: the start button decides
        return;
    }
    m_shown += Time::unscaledDeltaTime();
    if (m_shown < seconds) return;
    // The same way out as a tap on the start button.
    m_done = true;
    if (screen->startBtn) screen->startBtn->onClick.Invoke();
}

} // namespace pea
