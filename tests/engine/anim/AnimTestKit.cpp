/*
 * Turns each operation that a clip event calls on an EventProbe into a line of text in the shared
 * g_calls list, so a test can compare frame, order and argument at once.
 */
#include "AnimTestKit.h"

#include "engine/core/Time.h"

namespace pea::animtest {

std::vector<std::string> g_calls;

void EventProbe::Record(const std::string& what) {
    g_calls.push_back(std::to_string(Time::frameCount()) + ":" + (tag.empty() ? "" : tag + ".") + what);
}
void EventProbe::Peak() {
    ++peaks;
    Record("Peak");
    // Comes last because it destroys the object this probe belongs to.
    if (destroyOwnerOnPeak) DestroyImmediate(gameObject());
}
void EventProbe::Say(const std::string& text) { Record("Say=" + text); }
void EventProbe::Index(int i) {
    lastIndex = i;
    Record("Index=" + std::to_string(i));
}

PEA_REGISTER(EventProbe) {
    t.Operation("Peak", &EventProbe::Peak);
    t.Operation("Say", &EventProbe::Say);
    t.Operation("Index", &EventProbe::Index);
}

} // namespace pea::animtest
