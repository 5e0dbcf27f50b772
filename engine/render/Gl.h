#pragma once
// The GL entry points: libepoxy's loader on the desktop (OpenGL 3.3 core), the
// browser's WebGL 2 (OpenGL ES 3.0) through Emscripten's own headers there. The
// renderer keeps to what both offer.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
