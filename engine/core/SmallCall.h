#pragma once
// SmallCall: a void() callable kept inside the object, never on the heap. A
// delayed call holds a component pointer and a member-function pointer (24
// bytes), which std::function would allocate for; a pooled blast schedules one
// each time it is handed out, and a steady game must not touch the heap for it.
#include <cstddef>
#include <new>
#include <type_traits>

namespace pea {

class SmallCall {
public:
    static constexpr std::size_t kCapacity = 32;

    SmallCall() = default;
    /// Only small callables that copy as plain bytes fit; anything bigger is a compile error.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SmallCall> && std::is_trivially_copyable_v<std::decay_t<F>> &&
             sizeof(std::decay_t<F>) <= kCapacity && alignof(std::decay_t<F>) <= alignof(std::max_align_t))
        SmallCall(F&& f) { // NOLINT: converting by design, like std::function
        using Fn = std::decay_t<F>;
        ::new (static_cast<void*>(m_storage)) Fn(static_cast<F&&>(f));
        m_call = [](const void* storage) { (*static_cast<const Fn*>(storage))(); };
    }

    void operator()() const { m_call(m_storage); }
    explicit operator bool() const { return m_call != nullptr; }

private:
    alignas(std::max_align_t) unsigned char m_storage[kCapacity] = {};
    void (*m_call)(const void*) = nullptr;
};

} // namespace pea
