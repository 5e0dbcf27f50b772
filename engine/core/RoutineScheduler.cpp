/*
 * Runs routines and delayed calls from two flat lists. Start and StartChild add a state and resume
 * it immediately, and ResumeRoutines later resumes those whose wait is over; both ways lead
 * through ResumeOne, which logs an escaped exception and ends the coroutine through Finish.
 * Stopping or cancelling only marks an entry. ResumeRoutines and RunDelayedCalls erase marked
 * entries after their loops, so a callback may stop or cancel things without shifting the list
 * under them.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pea {

RoutineScheduler& RoutineScheduler::Current() { return *Engine::Current().m_scheduler; }

void RoutineScheduler::Clear() {
    for (auto& r : m_routines)
        if (!r->done && r->handle) {
            r->done = true;
            r->handle.destroy();
        }
    m_routines.clear();
    m_calls.clear();
}

// --- routines ----------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    auto s = h.promise().state;
    s->owner = owner;
    m_routines.push_back(s);
    ResumeOne(s);
    return RoutineHandle(s);
}

void RoutineScheduler::StartChild(Component* owner, Routine::Handle child,
                                  const std::shared_ptr<RoutineState>& parent) {
    auto s = child.promise().state;
    s->owner = owner;
    // Set before the child runs, and back to None if it ends in this first run:
    // Routine::await_suspend reads it afterwards to decide whether the parent stays suspended.
    parent->wait = RoutineState::Wait::Child;
    parent->child = s;
    m_routines.push_back(s);
    ResumeOne(s);
    if (s->done) parent->wait = RoutineState::Wait::None;
}

void RoutineScheduler::ResumeOne(const std::shared_ptr<RoutineState>& s) {
    if (s->done || !s->handle) return;
    s->wait = RoutineState::Wait::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->error) {
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            Log::Error("routine of {} on \"{}\" failed: {}", s->owner ? s->owner->GetType().name : "?",
                       s->owner ? s->owner->name() : "?", e.what());
        } catch (...) {
            Log::Error("routine on \"{}\" failed", s->owner ? s->owner->name() : "?");
        }
        s->error = nullptr;
        Finish(s);
        return;
    }
    if (s->done || s->handle.done()) Finish(s);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    // A routine that stops itself is still executing, so its frame cannot be destroyed yet. It is
    // only marked done here, and ResumeOne calls Finish again once resume() has returned.
    if (s->handle && !s->running) {
        auto h = s->handle;
        s->handle = {};
        h.destroy();
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    // Ends the awaited child too, and through it any deeper ones.
    if (s->child) Stop(s->child);
    Finish(s);
}

void RoutineScheduler::StopAll(Component* owner) {
    for (size_t i = 0; i < m_routines.size(); ++i)
        if (m_routines[i]->owner == owner && !m_routines[i]->done) Stop(m_routines[i]);
}

void RoutineScheduler::StopAll(GameObject* go) {
    for (size_t i = 0; i < m_routines.size(); ++i) {
        auto& r = m_routines[i];
        if (!r->done && r->owner && r->owner->gameObject() == go) Stop(r);
    }
}

void RoutineScheduler::ResumeRoutines() {
    // Resumed code may start routines, which append to the list. The count is fixed here so they
    // wait for the next pass, and s is a copy because growth can move the elements.
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = m_routines[i];
        // A routine that suspended in frame 10 is first checked in frame 11.
        if (s->done || s->running || s->suspendFrame >= m_time.frameCount) continue;
        bool ready = false;
        switch (s->wait) {
        case RoutineState::Wait::None:
        case RoutineState::Wait::NextFrame: ready = true; break;
        case RoutineState::Wait::ScaledUntil: ready = m_time.time >= s->until - 1e-9; break;
        case RoutineState::Wait::UnscaledUntil: ready = m_time.unscaledTime >= s->until - 1e-9; break;
        case RoutineState::Wait::Predicate: {
            bool ok = false;
            Lifecycle::Call(s->owner, "routine condition", [&] { ok = s->predicate(); });
            ready = ok;
            break;
        }
        // A stopped child counts as done as well, so its parent goes on.
        case RoutineState::Wait::Child: ready = !s->child || s->child->done; break;
        }
        if (ready) {
            s->child.reset();
            s->predicate = nullptr;
            ResumeOne(s);
        }
    }
    std::erase_if(m_routines, [](auto& r) { return r->done; });
}

// --- delayed calls ------------------------------------------------------------------

void RoutineScheduler::AddCall(DelayedCall call) {
    call.order = ++m_callOrder;
    m_calls.push_back(std::move(call));
}

bool RoutineScheduler::IsInvoking(const Component* target, const InvokeKey& key) const {
    for (auto& c : m_calls)
        if (!c.cancelled && c.target.get() == target && key.Matches(c.key)) return true;
    return false;
}

void RoutineScheduler::Cancel(const Component* target, const InvokeKey& key) {
    for (auto& c : m_calls)
        if (c.target.get() == target && key.Matches(c.key)) c.cancelled = true;
}

void RoutineScheduler::RunDelayedCalls() {
    if (m_calls.empty()) return;
    // The limit keeps callbacks that go on scheduling due calls from holding up the frame forever;
    // what is left stays due for the next pass.
    for (int guard = 0; guard < 1000; ++guard) {
        // The earliest due call first; ties in the order they were made.
        int best = -1;
        for (size_t i = 0; i < m_calls.size(); ++i) {
            auto& c = m_calls[i];
            if (c.cancelled || !c.target || c.due > m_time.time + 1e-9) continue;
            if (best < 0 || c.due < m_calls[best].due ||
                (c.due == m_calls[best].due && c.order < m_calls[best].order))
                best = static_cast<int>(i);
        }
        if (best < 0) break;
        // A copy, since the callback may add calls and so move the list's elements.
        DelayedCall call = m_calls[best];
        // Done before the call, so the callback can cancel its own repeat. The step counts from
        // the due time, not from now: due 1.0 with repeat 0.5 at time 2.1 runs for 1.0, 1.5 and
        // 2.0, leaving 2.5.
        if (call.repeat > 0) m_calls[best].due += call.repeat;
        else m_calls[best].cancelled = true;
        Lifecycle::Call(call.target.get(), "delayed call", [&call] { call.fn(); });
    }
    std::erase_if(m_calls, [](auto& c) { return c.cancelled || !c.target; });
}

} // namespace pea
