/*
 * Holds the context flag and a counter that both transitions raise, so handles from an earlier
 * context can be recognised.
 */
#include "engine/render/GlContext.h"

namespace pea::gl {

namespace {
bool g_has = false;
uint64_t g_generation = 1;
} // namespace

bool HasContext() { return g_has; }
uint64_t Generation() { return g_generation; }
void ContextMadeCurrent() {
    g_has = true;
    ++g_generation;
}
void ContextLost() {
    g_has = false;
    ++g_generation;
}

} // namespace pea::gl
