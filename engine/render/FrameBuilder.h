#pragma once
// FrameBuilder: the renderer's CPU side. From the render system's lists it builds
// a frame's draw lists (FrameData): renderers placed and bounded once, the lights
// chosen, each camera's visible objects culled and batched into instanced draws,
// and the shadow casters around the main camera. No GL, so benchmarks and tests
// run it headless; the GL renderer draws what it leaves.
#include "engine/core/Math.h"
#include "engine/render/FrameData.h"
#include "engine/render/RenderSystem.h"

#include <cstdint>
#include <vector>

namespace pea {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class RenderSettings;
struct CameraFrame;
struct DrawBatch;
struct FrameData;

class FrameBuilder {
public:
    /// What one frame is built from.
    struct Scene {
        const std::vector<MeshRenderer*>& renderers;
        const std::vector<Light*>& lights;
        const std::vector<Camera*>& cameras; // in draw order
        const RenderSettings* settings;      // null: the defaults
        int shadowMapSize;
        int screenWidth, screenHeight;
    };
    /// Fills `frame` (its lists reused from the last frame) and returns the frame's figures.
    RenderSystem::Stats Build(const Scene& scene, FrameData& frame);

private:
    /// One draw of one renderer's sub-mesh with one material, before batching.
    struct Item {
        const Mesh* mesh;
        const Material* material;
        uint32_t renderer;
        bool receiveShadows;
        float distance; // transparent sorting only
        uint32_t part;  // sub-mesh index; past the last one means the whole mesh
    };

    void PlaceRenderers(const Scene& scene);
    void ChooseLights(const Scene& scene, FrameData& frame);
    /// Adds the camera's view and its draws; false when its viewport is empty.
    bool AddCamera(const Scene& scene, Camera* camera, FrameData& frame, RenderSystem::Stats& stats);
    void CollectVisible(const Scene& scene, const CameraFrame& view, RenderSystem::Stats& stats);
    void AddShadowCasters(const Scene& scene, FrameData& frame);
    /// Sorts the items so runs of one mesh and material sit together and emits one batch per run.
    void EmitBatches(FrameData& frame, std::vector<DrawBatch>& out);

    // Per renderer, shared by every camera: its instance (world matrix, glow and fade) and
    // bounding sphere (w < 0: no mesh).
    std::vector<DrawInstance> m_worlds;
    std::vector<Vector4> m_spheres;
    std::vector<Item> m_items, m_transparent; // scratch, kept for their capacity
};

} // namespace pea
