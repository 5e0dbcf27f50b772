#pragma once
// Event<Args...>: a callback list. Callbacks run in the order they were added;
// a callback may add or remove callbacks (or clear the list) while it runs:
// removed ones that have not run yet are skipped, added ones wait for the next call.
//
// An event may also hold calls bound in scene data (`persistentCalls`): each
// names a target object and an operation that the object's components
// registered (TypeBuilder::Operation), with a fixed text argument. They run
// before the callbacks added in code, in their listed order.
#include "engine/core/Ref.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class GameObject;

struct PersistentCall {
    Ref<GameObject> target;
    std::string operation;
    std::string argument;
};

namespace detail {
/// Sends the call to the target's components; logs an error when the target is
/// gone or none of its components has the operation.
void InvokePersistent(const PersistentCall& call);
} // namespace detail

template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    // A copied event (a cloned button, say) gets its own list with the same callbacks.
    Event(const Event& o)
        : persistentCalls(o.persistentCalls), m_entries(std::make_shared<std::vector<Entry>>(*o.m_entries)),
          m_next(o.m_next) {}
    Event& operator=(const Event& o) {
        if (this != &o) {
            persistentCalls = o.persistentCalls;
            m_entries = std::make_shared<std::vector<Entry>>(*o.m_entries);
            m_next = o.m_next;
        }
        return *this;
    }

    /// Calls bound in scene data; see the top of this file.
    std::vector<PersistentCall> persistentCalls;

    Id AddListener(Callback cb) { return Add(std::move(cb), nullptr, {}); }
    /// Adds a member function of an object; remove it with the same pair.
    template <class T> Id AddListener(T* obj, void (T::*method)(Args...)) {
        return Add([obj, method](Args... a) { (obj->*method)(a...); }, obj, Key(method));
    }
    void RemoveListener(Id id) {
        for (auto& e : *m_entries)
            if (e.id == id) e.alive = false;
        Compact();
    }
    template <class T> void RemoveListener(T* obj, void (T::*method)(Args...)) {
        auto k = Key(method);
        for (auto& e : *m_entries)
            if (e.alive && e.owner == obj && e.key == k) {
                e.alive = false;
                break;
            }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : *m_entries) e.alive = false;
        Compact();
    }
    int Count() const {
        int n = 0;
        for (auto& e : *m_entries) n += e.alive;
        return n;
    }
    void Invoke(Args... args) {
        // Keep the list alive even if the owner of this event is destroyed by a callback.
        auto entries = m_entries;
        if (!persistentCalls.empty()) {
            auto bound = persistentCalls;
            for (const PersistentCall& call : bound) detail::InvokePersistent(call);
        }
        ++m_depth;
        size_t n = entries->size();
        for (size_t i = 0; i < n && i < entries->size(); ++i) {
            if (!(*entries)[i].alive) continue;
            auto cb = (*entries)[i].cb; // copy: the vector may grow while it runs
            cb(args...);
        }
        --m_depth;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Id id;
        Callback cb;
        const void* owner;
        std::vector<unsigned char> key;
        bool alive = true;
    };
    template <class M> static std::vector<unsigned char> Key(M m) {
        std::vector<unsigned char> k(sizeof(M));
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    Id Add(Callback cb, const void* owner, std::vector<unsigned char> key) {
        Id id = ++m_next;
        m_entries->push_back(Entry{id, std::move(cb), owner, std::move(key)});
        return id;
    }
    void Compact() {
        if (m_depth > 0) return;
        std::erase_if(*m_entries, [](const Entry& e) { return !e.alive; });
    }
    std::shared_ptr<std::vector<Entry>> m_entries = std::make_shared<std::vector<Entry>>();
    Id m_next = 0;
    int m_depth = 0;
};

} // namespace pea
