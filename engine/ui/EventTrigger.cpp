/*
 * Registers the four pointer callback lists as named fields; the header's handlers invoke them
 * with the event data.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(EventTrigger) {
    t.Field("onPointerDown", &EventTrigger::onPointerDown);
    t.Field("onPointerUp", &EventTrigger::onPointerUp);
    t.Field("onPointerClick", &EventTrigger::onPointerClick);
    t.Field("onPointerExit", &EventTrigger::onPointerExit);
}

} // namespace pea
