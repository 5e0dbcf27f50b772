#pragma once
// InvokeKey: what names a delayed call for IsInvoking and CancelInvoke, kept in
// place (no string): the bytes of the member-function pointer it calls, or the
// address of the named operation it runs (operations live in their type's table
// for the whole program). The empty key matches every call of a component.
#include <cstdint>
#include <cstring>

namespace pea {

struct InvokeKey {
    enum class Kind : uint8_t { Any, Member, Operation };
    Kind kind = Kind::Any;
    unsigned char bytes[16] = {};

    bool Matches(const InvokeKey& call) const {
        return kind == Kind::Any || (kind == call.kind && std::memcmp(bytes, call.bytes, sizeof bytes) == 0);
    }
};

} // namespace pea
