/*
 * Connects coroutines to the scheduler through a RoutineState that both the promise and the
 * scheduler hold. A wait's await_suspend records there what must come true and the frame it began
 * in, then control goes back to whoever resumed the coroutine. Awaiting a Routine instead hands
 * its coroutine to the scheduler as a child of the awaiting one.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"

namespace pea {

Routine::promise_type::promise_type() : state(std::make_shared<RoutineState>()) {}

Routine Routine::promise_type::get_return_object() {
    auto h = Handle::from_promise(*this);
    state->handle = h;
    return Routine(h);
}

void Routine::promise_type::unhandled_exception() noexcept { state->error = std::current_exception(); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // Frees the frame held so far, which would otherwise leak once m_handle is overwritten.
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy(); // never started
}

// Returns false, so the parent runs on at once, when the awaited routine is empty. A child takes
// its parent's owner.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto& ps = parent.promise().state;
    Handle child = Release();
    if (!child) return false;
    RoutineScheduler::Current().StartChild(ps->owner, child, ps);
    // A child that finished without waiting lets the parent go straight on.
    return ps->wait == RoutineState::Wait::Child;
}

static void Suspend(std::coroutine_handle<Routine::promise_type> h, RoutineState::Wait w) {
    auto& s = h.promise().state;
    s->wait = w;
    s->suspendFrame = Engine::Current().time.frameCount;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, RoutineState::Wait::NextFrame);
}

void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, RoutineState::Wait::ScaledUntil);
    // With the scaled clock at 10, Seconds(0.5f) sets until to 10.5.
    h.promise().state->until = Engine::Current().time.time + seconds;
}

void SecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, RoutineState::Wait::UnscaledUntil);
    h.promise().state->until = Engine::Current().time.unscaledTime + seconds;
}

void Until::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, RoutineState::Wait::Predicate);
    h.promise().state->predicate = predicate;
}

} // namespace pea
