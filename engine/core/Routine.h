#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop
// once per frame, after Update.
//
//   Routine Blink() {
//       co_await Seconds(0.5f);            // scaled time: frozen while timeScale is 0
//       co_await Until([&] { return ready; });
//       co_await NextFrame();
//   }
//   StartCoroutine(Blink());
//
// A routine ends when it returns, when StopCoroutine is called, or when its
// owner's object is deactivated or destroyed (disabling only the component does not end it).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace pea {

class Component;

struct RoutineState;

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        promise_type();
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    /// Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(m_handle); }

    /// Awaiting a routine inside another runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

/// What a suspended routine waits for; checked once per frame.
struct RoutineState {
    enum class Wait { None, NextFrame, ScaledUntil, UnscaledUntil, Predicate, Child } wait = Wait::None;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
    int64_t suspendFrame = 0; // waits are checked from the frame after the one that suspended
    bool done = false;
    bool running = false;
    std::exception_ptr error;
    Component* owner = nullptr;
    std::coroutine_handle<> handle;
};

/// A started routine; lets its owner stop it and anyone ask whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_state(std::move(s)) {}
    bool running() const {
        auto s = m_state.lock();
        return s && !s->done;
    }
    std::shared_ptr<RoutineState> state() const { return m_state.lock(); }

private:
    std::weak_ptr<RoutineState> m_state;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time.
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of the unscaled clock (runs on while the game is paused).
struct SecondsRealtime {
    float seconds;
    explicit SecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the condition holds. A condition that already holds ends the wait at
/// once, in the same frame; otherwise it is tested once per frame, from the next one.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

} // namespace pea
