#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

#include "engine/render/Gl.h"

namespace pea::gl {

namespace {
GLuint Compile(GLenum kind, const char* source, const char* name) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {kShaderPreamble, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("render: {} shader of {} does not compile: {}",
               kind == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log);
    glDeleteShader(s);
    return 0;
}
} // namespace

uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, name);
    // A failed vertex shader skips this compile, so f is 0 after either failure and only v can be
    // left to free.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fragmentSource, name) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion; they go when the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error("render: program {} does not link: {}", name, log);
    glDeleteProgram(p);
    return 0;
}

} // namespace pea::gl
