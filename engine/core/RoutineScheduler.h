#pragma once
// RoutineScheduler: the routines (coroutines owned by components) and the delayed
// calls (Invoke) of one engine. The frame loop resumes routines after Update and
// runs the delayed calls due right after them, both on scaled time.
//
// Engine-internal: components reach it through StartCoroutine, Invoke and friends.
#include "engine/core/InvokeKey.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SmallCall.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class Component;
class GameObject;
struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : m_time(time) {}
    ~RoutineScheduler() { Clear(); }
    /// Ends every routine without resuming it and drops every delayed call.
    void Clear();

    /// The scheduler of the current engine.
    static RoutineScheduler& Current();

    // Routines.
    /// Runs `r` up to its first wait at once.
    RoutineHandle Start(Component* owner, Routine r);
    /// `child` runs as part of `parent`, which waits for it.
    void StartChild(Component* owner, Routine::Handle child, const std::shared_ptr<RoutineState>& parent);
    void Stop(const std::shared_ptr<RoutineState>& s);
    void StopAll(Component* owner);
    void StopAll(GameObject* go);
    void ResumeRoutines();

    // Delayed calls.
    struct DelayedCall {
        Ref<Component> target;
        SmallCall fn; // in place: scheduling a call allocates nothing
        double due;
        float repeat;
        InvokeKey key;
        uint64_t order = 0;
        bool cancelled = false;
    };
    void AddCall(DelayedCall call);
    /// Pending for `target`, with `key` (the empty key matches every call).
    bool IsInvoking(const Component* target, const InvokeKey& key) const;
    void Cancel(const Component* target, const InvokeKey& key);
    void RunDelayedCalls();
    /// Calls still held, cancelled ones included until the next run sweeps them.
    size_t pendingCalls() const { return m_calls.size(); }

private:
    void ResumeOne(const std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s);

    const TimeState& m_time;
    std::vector<std::shared_ptr<RoutineState>> m_routines;
    std::vector<DelayedCall> m_calls;
    uint64_t m_callOrder = 0;
};

} // namespace pea
