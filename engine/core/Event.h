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

/// A call bound in scene data. Besides the operations its components registered, the
/// target object itself answers "SetActive" with the argument "true" or "false".
struct PersistentCall {
    Ref<GameObject> target;
    std::string operation;
    std::string argument;
    static constexpr const char* kSetActive = "SetActive";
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
        : persistentCalls(o.persistentCalls), m_list(std::make_shared<List>(List{o.m_list->entries, 0})),
          m_next(o.m_next) {}
    Event& operator=(const Event& o) {
        if (this != &o) {
            persistentCalls = o.persistentCalls;
            m_list = std::make_shared<List>(List{o.m_list->entries, 0});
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
        for (auto& e : m_list->entries)
            if (e.id == id) e.alive = false;
        Compact(*m_list);
    }
    template <class T> void RemoveListener(T* obj, void (T::*method)(Args...)) {
        auto k = Key(method);
        for (auto& e : m_list->entries)
            if (e.alive && e.owner == obj && e.key == k) {
                e.alive = false;
                break;
            }
        Compact(*m_list);
    }
    void RemoveAllListeners() {
        for (auto& e : m_list->entries) e.alive = false;
        Compact(*m_list);
    }
    int Count() const {
        int n = 0;
        for (auto& e : m_list->entries) n += e.alive;
        return n;
    }
    void Invoke(Args... args) {
        // A callback may destroy the object that owns this event (a button that closes
        // its own panel, say): from here on only the shared list is touched, never `this`.
        auto list = m_list;
        if (!persistentCalls.empty()) {
            auto bound = persistentCalls;
            for (const PersistentCall& call : bound) detail::InvokePersistent(call);
        }
        ++list->depth;
        size_t n = list->entries.size();
        for (size_t i = 0; i < n && i < list->entries.size(); ++i) {
            if (!list->entries[i].alive) continue;
            auto cb = list->entries[i].cb; // copy: the vector may grow while it runs
            cb(args...);
        }
        --list->depth;
        Compact(*list);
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
        m_list->entries.push_back(Entry{id, std::move(cb), owner, std::move(key)});
        return id;
    }
    struct List {
        std::vector<Entry> entries;
        int depth = 0; // Invoke calls running on this list
    };
    static void Compact(List& list) {
        if (list.depth > 0) return;
        std::erase_if(list.entries, [](const Entry& e) { return !e.alive; });
    }
    std::shared_ptr<List> m_list = std::make_shared<List>();
    Id m_next = 0;
};

} // namespace pea
