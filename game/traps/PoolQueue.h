#pragma once
// PoolQueue: a first-in-first-out queue in one ring of storage. The pool's idle
// objects go round it for the whole level; unlike std::deque, which takes and
// frees a block every few dozen hand-outs, it touches the heap only to grow.
#include <cstddef>
#include <utility>
#include <vector>

namespace pea {

template <class T> class PoolQueue {
public:
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    T& front() { return m_ring[m_head]; }
    const T& front() const { return m_ring[m_head]; }
    void pop_front() {
        m_ring[m_head] = T{};
        m_head = (m_head + 1) % m_ring.size();
        --m_count;
    }
    template <class... A> void emplace_back(A&&... args) {
        if (m_count == m_ring.size()) Grow();
        m_ring[(m_head + m_count) % m_ring.size()] = T(std::forward<A>(args)...);
        ++m_count;
    }

    /// Front to back.
    template <class Q, class V> class Iterator {
    public:
        Iterator(Q* q, std::size_t i) : m_q(q), m_i(i) {}
        V& operator*() const { return m_q->m_ring[(m_q->m_head + m_i) % m_q->m_ring.size()]; }
        Iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const Iterator& o) const { return m_i == o.m_i; }

    private:
        Q* m_q;
        std::size_t m_i;
    };
    auto begin() { return Iterator<PoolQueue, T>(this, 0); }
    auto end() { return Iterator<PoolQueue, T>(this, m_count); }
    auto begin() const { return Iterator<const PoolQueue, const T>(this, 0); }
    auto end() const { return Iterator<const PoolQueue, const T>(this, m_count); }

private:
    void Grow() {
        std::vector<T> bigger(m_ring.empty() ? 8 : m_ring.size() * 2);
        for (std::size_t i = 0; i < m_count; ++i) bigger[i] = std::move(m_ring[(m_head + i) % m_ring.size()]);
        m_ring = std::move(bigger);
        m_head = 0;
    }
    std::vector<T> m_ring;
    std::size_t m_head = 0, m_count = 0;
};

} // namespace pea
