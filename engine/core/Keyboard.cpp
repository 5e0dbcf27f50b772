/*
 * Turns key events into held keys and per-frame edges: the held set filters repeats, so a second
 * press of a held key, or a release of one not held, records no edge.
 */
#include "engine/core/Keyboard.h"

#include "engine/core/Engine.h"

namespace pea {

void Keyboard::Press(KeyCode k) {
    if (m_held.insert(k).second) m_down.insert(k);
}
void Keyboard::Release(KeyCode k) {
    if (m_held.erase(k)) m_up.insert(k);
}
void Keyboard::ReleaseAll() {
    for (KeyCode k : m_held) m_up.insert(k);
    m_held.clear();
}
void Keyboard::EndFrame() {
    m_down.clear();
    m_up.clear();
}

bool Input::GetKeyDown(KeyCode k) { return Engine::Current().keyboard.GetKeyDown(k); }
bool Input::GetKey(KeyCode k) { return Engine::Current().keyboard.GetKey(k); }
bool Input::GetKeyUp(KeyCode k) { return Engine::Current().keyboard.GetKeyUp(k); }

} // namespace pea
