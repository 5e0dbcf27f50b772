#pragma once
// Base of everything a handle can point at: game objects and components.
//
// Each object owns a small shared anchor that handles keep alive; destroying the
// object clears the anchor, so every handle to it reads as empty from then on
// instead of dangling.
#include <cstdint>
#include <memory>
#include <string>

namespace pea {

class Object;

struct Anchor {
    Object* object = nullptr;
};

class Object {
public:
    Object() : m_anchor(std::make_shared<Anchor>(Anchor{this})) {}
    // Identity is never copied: Instantiate builds new objects and copies their fields.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_anchor->object = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }
    /// Unique for the life of the program; never reused.
    uint64_t GetInstanceID() const { return m_id; }

private:
    std::shared_ptr<Anchor> m_anchor;
    uint64_t m_id = NextId();
    static uint64_t NextId();
};

} // namespace pea
