#include "engine/ui/UIRenderer.h"

#include "engine/render/GlContext.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UIDrawList.h"

#include "engine/render/Gl.h"

#include <cstddef>

namespace pea {

namespace {

// Colours are sRGB values and the frame under the UI is sRGB already, so they blend as they are.
const char* const kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uWorldToClip;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uWorldToClip * vec4(aPosition, 1.0);
}
)";

const char* const kFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

} // namespace

UIRenderer::~UIRenderer() {
    // Objects of a context that is gone went with it.
    if (gl::HasContext() && gl::Generation() == m_generation) Release();
}

// Needs the context that made the objects to be current. Clearing the ids afterwards keeps them
// from being deleted twice.
void UIRenderer::Release() {
    if (m_program) glDeleteProgram(m_program);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ebo) glDeleteBuffers(1, &m_ebo);
    for (auto& [id, copy] : m_atlases) glDeleteTextures(1, &copy.texture);
    m_program = m_vao = m_vbo = m_ebo = 0;
    m_atlases.clear();
}

bool UIRenderer::Ready() {
    if (!gl::HasContext()) return false;
    if (m_generation !=
        gl::Generation()) { // a new context: start over, the old objects are not ours to delete
        m_program = m_vao = m_vbo = m_ebo = 0;
        m_atlases.clear();
        // Linking failed in the old context, if at all, so the new one gets its own attempt.
        m_failed = false;
        m_generation = gl::Generation();
    }
    if (m_program) return true;
    if (m_failed) return false;
    m_program = gl::LinkProgram(kVertex, kFragment, "ui");
    if (!m_program) {
        m_failed = true; // said once; the UI stays undrawn rather than logging every frame
        return false;
    }
    // Locations belong to the linked program, so they are looked up again whenever it is rebuilt.
    m_uWorldToClip = glGetUniformLocation(m_program, "uWorldToClip");
    m_uTexture = glGetUniformLocation(m_program, "uTexture");

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    // The vertex array must be bound first: it records the index buffer binding and, for each
    // attribute, the vertex buffer bound when its pointer is set.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    const GLsizei stride = sizeof(UIDrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIDrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIDrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIDrawVertex, color)));
    glBindVertexArray(0);
    return true;
}

uint32_t UIRenderer::AtlasTexture(const GlyphAtlas& atlas) {
    AtlasCopy& copy = m_atlases[atlas.id()];
    if (!copy.texture) {
        glGenTextures(1, &copy.texture);
        glBindTexture(GL_TEXTURE_2D, copy.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#ifndef __EMSCRIPTEN__
        // Coverage is the alpha of a white texel, so text takes its colour from the vertices.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    }
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    if (copy.version != atlas.version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no swizzle: the white texels with coverage as their alpha are spelled out
        // (as luminance and alpha, two bytes a texel).
        m_expanded.resize(atlas.pixels().size() * 2);
        for (size_t i = 0; i < atlas.pixels().size(); ++i) {
            m_expanded[2 * i] = 255;
            m_expanded[2 * i + 1] = atlas.pixels()[i];
        }
        const GLint internal = GL_LUMINANCE_ALPHA;
        const GLenum format = GL_LUMINANCE_ALPHA;
        const void* texels = m_expanded.data();
#else
        const GLint internal = GL_R8;
        const GLenum format = GL_RED;
        const void* texels = atlas.pixels().data();
#endif
        if (copy.width != atlas.width() || copy.height != atlas.height())
            glTexImage2D(GL_TEXTURE_2D, 0, internal, atlas.width(), atlas.height(), 0, format,
                         GL_UNSIGNED_BYTE, texels);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width(), atlas.height(), format, GL_UNSIGNED_BYTE,
                            texels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        copy.version = atlas.version();
        copy.width = atlas.width();
        copy.height = atlas.height();
    }
    return copy.texture;
}

void UIRenderer::Draw(const UIDrawList& list, const Matrix4& worldToClip, bool depthTest) {
    if (list.indices.empty() || !Ready()) return;
    glUseProgram(m_program);
    glUniformMatrix4fv(m_uWorldToClip, 1, GL_FALSE, &worldToClip[0][0]);
    glUniform1i(m_uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Specifying the whole store anew lets the driver hand out fresh memory instead of waiting for
    // earlier draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIDrawVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);

    glEnable(GL_BLEND);
    // Alpha has its own source factor so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are wound clockwise with y up, which GL counts as back-facing by default, and a camera
    // may see a canvas from behind.
    glDisable(GL_CULL_FACE);
    // Elements often lie in one plane, so drawing order decides what is on top; they must not hide
    // each other through depth.
    glDepthMask(GL_FALSE);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);

    for (const UIDrawBatch& b : list.batches) {
        // An atlas takes precedence over a picture. With neither, a white texel leaves the vertex
        // colour unchanged.
        GLuint tex = b.texture.glyphs    ? AtlasTexture(*b.texture.glyphs)
                     : b.texture.texture ? b.texture.texture->GLHandle()
                                         : Texture2D::White()->GLHandle();
        glBindTexture(GL_TEXTURE_2D, tex);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++m_drawCalls;
    }
    // Depth clears obey this mask too, so leaving it off would stop later ones from working.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace pea
