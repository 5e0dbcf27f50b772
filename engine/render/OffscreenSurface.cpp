/*
 * Opens an EGL display without a window system, makes an OpenGL 3.3 core context current on it and
 * gives it a framebuffer with one colour buffer. Create goes step by step and stops at the first
 * step that fails; MakeCurrent binds the context again later, and the destructor takes it all
 * down.
 */
#include "engine/render/OffscreenSurface.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace pea {

namespace {
// Matches whole words in a space-separated list, so "EGL_KHR_image" is not found inside
// "EGL_KHR_image_base". A null list, which EGL gives when a query fails, counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
} // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height, std::string* why) {
    auto fail = [&](const char* reason) -> std::unique_ptr<OffscreenSurface> {
        if (why) *why = reason;
        return nullptr;
    };
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    EGLDisplay dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor))
        return fail("cannot open an EGL display");
    if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        eglTerminate(dpy);
        return fail("EGL cannot make a context current without a surface");
    }
    // Must come before eglCreateContext, which makes a context for the bound API; EGL starts out
    // bound to OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(dpy);
        return fail("EGL offers no desktop OpenGL");
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(dpy, configAttribs, &config, 1, &count);
    const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // Finding no config is not yet a failure: the context is then asked for without one, as
    // nothing is drawn to an EGL surface.
    EGLContext ctx =
        eglCreateContext(dpy, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        eglTerminate(dpy);
        return fail("EGL cannot make an OpenGL 3.3 core context");
    }
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        return fail("EGL cannot make the context current");
    }
    // From here the destructor does the clean-up, so the failure below need not call EGL itself.
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
    s->m_display = dpy;
    s->m_context = ctx;
    // A side of 0 would leave the framebuffer incomplete.
    s->m_width = std::max(width, 1);
    s->m_height = std::max(height, 1);
    // The finished image lands in a plain colour buffer of our own.
    glGenFramebuffers(1, &s->m_fbo);
    glGenRenderbuffers(1, &s->m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, s->m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s->m_width, s->m_height);
    glBindFramebuffer(GL_FRAMEBUFFER, s->m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s->m_color);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return fail("the offscreen framebuffer is incomplete");
    return s;
}

OffscreenSurface::~OffscreenSurface() {
    if (!m_display) return;
    // The names belong to this context and can only be deleted while it is current.
    if (MakeCurrent()) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_color);
    }
    // Destroying a context that is still current only marks it, so it is released first.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    eglTerminate(m_display);
}

bool OffscreenSurface::MakeCurrent() {
    return m_display && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
}

} // namespace pea
