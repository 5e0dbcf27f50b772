#pragma once
// Whether an OpenGL context is current on this thread, and which one.
//
// Resources (textures, meshes) keep their GPU copies lazily: they upload on first
// use while a context is current and re-upload when the context changes (a new
// window, an offscreen test context). Headless runs never set a context, so
// nothing in the engine touches GL there.
#include <cstdint>

namespace pea::gl {

/// True while a GL 3.3 context made by the engine is current.
bool HasContext();
/// Changes each time a context is made current or dropped; GPU handles made under
/// another generation belong to a context that is gone and are not deleted.
uint64_t Generation();
/// Called by the window or the offscreen context when its context becomes current / goes away.
void ContextMadeCurrent();
void ContextLost();

} // namespace pea::gl
