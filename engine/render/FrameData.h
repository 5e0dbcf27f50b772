#pragma once
// A frame's draw lists, built on the CPU by FrameBuilder and drawn
// by GlRenderer. Instances of one mesh and material sit next to each other in
// `instances`, so each batch is one instanced draw.
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

#include <cstdint>
#include <vector>

namespace pea {

class Camera;
class Mesh;
class Material;
class Texture2D;

struct DrawBatch {
    const Mesh* mesh;
    const Material* material;
    uint32_t first; // into FrameData::instances
    uint32_t count;
    bool receiveShadows;
    /// The run of the mesh's indices drawn (one sub-mesh, or all of them).
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct CameraFrame {
    const Camera* camera;
    Matrix4 view, projection, viewProjection;
    Vector3 eye;
    /// Pixels, origin bottom-left.
    Rect viewport;
    int clearFlags;
    Color background;
    std::vector<DrawBatch> opaque;
    /// One instance each, farthest first.
    std::vector<DrawBatch> transparent;
};

struct FrameLights {
    static constexpr int kMaxDirectional = 2;
    static constexpr int kMaxPoint = 8;
    int directionalCount = 0;
    Vector3 directionalDir[kMaxDirectional]; // the way the light travels
    Vector3 directionalColor[kMaxDirectional];
    int pointCount = 0;
    Vector4 pointPosRange[kMaxPoint];
    Vector3 pointColor[kMaxPoint];
    /// Index into the directional lights of the one casting shadows, or -1.
    int shadowLight = -1;
    float shadowStrength = 0;
    bool softShadows = true;
    Matrix4 shadowViewProjection{1};
    /// Texels along each side of the shadow map (RenderSystem::shadowMapSize, held to its range).
    int shadowMapSize = 0;
};

struct FrameEnvironment {
    Color skyTop, skyHorizon, skyGround;
    Color ambientSky, ambientGround;
    bool fog;
    float fogStart, fogEnd;
};

/// One drawn copy of a mesh: its world matrix, and its renderer's glow (rgb) and fade (a).
struct DrawInstance {
    Matrix4 world;
    Vector4 glowFade;
};

struct FrameData {
    std::vector<DrawInstance> instances;
    std::vector<CameraFrame> cameras;
    /// Shadow casters: one batch per mesh (materials do not matter for depth).
    std::vector<DrawBatch> shadowCasters;
    FrameLights lights;
    FrameEnvironment environment;
    int screenWidth = 0, screenHeight = 0;
};

} // namespace pea
