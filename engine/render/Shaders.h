#pragma once
// GLSL 3.30 sources of the renderer's programs. Colours arrive as sRGB values;
// lit shading happens in linear light, is tone-mapped and written back as sRGB,
// so what passes draw afterwards (the UI) can write its colours unconverted.
namespace pea::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

} // namespace pea::shaders
