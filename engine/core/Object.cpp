/*
 * Numbers objects from 1 with an atomic counter, so concurrent constructions get distinct ids, and
 * throws for empty references.
 */
#include "engine/core/Object.h"

#include "engine/core/Ref.h"

#include <atomic>
#include <string>

namespace pea {

uint64_t Object::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

void ThrowMissingReference(const char* typeName) {
    throw MissingReference(std::string("use of an empty or destroyed reference (") + typeName + ")");
}

} // namespace pea
