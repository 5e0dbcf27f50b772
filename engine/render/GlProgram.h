#pragma once
// Compiling and linking GLSL programs, for the renderer and for modules that
// draw in its passes (the UI). Needs a current GL context.
#include <cstdint>

namespace pea::gl {

/// The linked program, or 0 after an error line naming `name` and the compiler's message.
uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

} // namespace pea::gl
