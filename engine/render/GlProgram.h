#pragma once
// Compiling and linking GLSL programs, for the renderer and for modules that
// draw in its passes (the UI). Needs a current GL context.
#include <cstdint>

namespace pea::gl {

/// Put before every shader source, which is written once for both dialects: GLSL 3.30 core on
/// the desktop, GLSL ES 3.00 on WebGL 2, which also wants default precisions (highp: positions
/// and depths compared against the shadow map need all their bits).
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPreamble = "#version 300 es\n"
                                               "precision highp float;\n"
                                               "precision highp int;\n"
                                               "precision highp sampler2D;\n"
                                               "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPreamble = "#version 330 core\n";
#endif

/// The linked program of two sources (without a #version line: kShaderPreamble comes first),
/// or 0 after an error line naming `name` and the compiler's message.
uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

} // namespace pea::gl
