#pragma once
// Ref<T>: a handle to a game object or component that reads as empty once its
// target is destroyed. Using `->` on an empty handle throws MissingReference,
// which the frame loop catches and logs with the object and component at fault.
#include "engine/core/Object.h"

#include <stdexcept>
#include <type_traits>

namespace pea {

struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) m_anchor = static_cast<const Object*>(p)->anchor();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : m_anchor(o.anchor()) {}

    /// The target, or null once it is destroyed.
    T* get() const {
        Object* o = m_anchor ? m_anchor->object : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        if (!p) ThrowMissingReference(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }
    void reset() { m_anchor.reset(); }

private:
    std::shared_ptr<Anchor> m_anchor;
};

} // namespace pea
