/*
 * Delivers one call bound in scene data: SetActive goes to the target object itself, and other
 * operations go to its components by SendMessage. A call that cannot be delivered is logged and
 * dropped.
 */
#include "engine/core/Event.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"

namespace pea::detail {

void InvokePersistent(const PersistentCall& call) {
    GameObject* target = call.target.get();
    if (!target) {
        Log::Error("bound call {}: its target object is gone", call.operation);
        return;
    }
    if (call.operation == PersistentCall::kSetActive) {
        // This is only a starting value; the target changes only if ParseBool accepts the text.
        bool active = false;
        if (ParseBool(call.argument, active)) target->SetActive(active);
        else
            Log::Error("bound call SetActive on \"{}\": the argument \"{}\" is not true or false",
                       target->name(), call.argument);
        return;
    }
    if (target->SendMessage(call.operation, call.argument) == 0)
        Log::Error("bound call {}: no component of \"{}\" has that operation", call.operation,
                   target->name());
}

} // namespace pea::detail
