#include "engine/render/FrameBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/FrameData.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>

namespace pea {

namespace {

// Six inward-facing planes in the space the matrix maps from, which is world space for a
// view-projection. Sees errs toward drawing: a sphere just outside a corner may pass, but one that
// reaches into the frustum is not dropped.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // Rows of the clip matrix combined (Gribb and Hartmann); GLM is column-major.
        auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
        // With normals of unit length the plane value is a true distance, which Sees can compare
        // with a radius.
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    bool Sees(const Vector4& sphere) const {
        for (auto& p : planes)
            if (Dot(Vector3(p), Vector3(sphere)) + p.w < -sphere.w) return false;
        return true;
    }
};

// Light colours go to the shaders in linear light, intensity applied after the conversion.
Vector3 Linear(Color c) { return glm::pow(Vector3(c.r, c.g, c.b), Vector3(2.2f)); }

void FillEnvironment(FrameEnvironment& env, const RenderSettings* s) {
    static const RenderSettings defaults;
    if (!s) s = &defaults;
    env = {s->skyTopColor, s->skyHorizonColor, s->skyGroundColor, s->ambientSkyColor, s->ambientGroundColor,
           s->fog,         s->fogStart,        s->fogEnd};
}

} // namespace

RenderSystem::Stats FrameBuilder::Build(const Scene& scene, FrameData& f) {
    f.instances.clear();
    f.shadowCasters.clear();
    f.cameras.clear();
    f.screenWidth = scene.screenWidth;
    f.screenHeight = scene.screenHeight;
    FillEnvironment(f.environment, scene.settings);
    RenderSystem::Stats stats;
    PlaceRenderers(scene);
    ChooseLights(scene, f);
    for (Camera* cam : scene.cameras) AddCamera(scene, cam, f, stats);
    stats.cameras = static_cast<int>(f.cameras.size());
    AddShadowCasters(scene, f);
    return stats;
}

void FrameBuilder::PlaceRenderers(const Scene& scene) {
    const size_t n = scene.renderers.size();
    m_worlds.resize(n);
    m_spheres.resize(n);
    for (size_t i = 0; i < n; ++i) {
        MeshRenderer* r = scene.renderers[i];
        const Matrix4& w = r->transform()->localToWorldMatrix();
        m_worlds[i] = {w, Vector4(r->glow.r, r->glow.g, r->glow.b, Clamp01(r->fade))};
        const auto& mesh = r->sharedMesh();
        if (!mesh) {
            m_spheres[i] = Vector4(0, 0, 0, -1);
            continue;
        }
        Vector3 c = Vector3(w * Vector4(mesh->boundsCenter(), 1));
        float s2 = std::max({glm::dot(Vector3(w[0]), Vector3(w[0])), glm::dot(Vector3(w[1]), Vector3(w[1])),
                             glm::dot(Vector3(w[2]), Vector3(w[2]))});
        m_spheres[i] = Vector4(c, mesh->boundsRadius * std::sqrt(s2));
    }
}

// The brightest directional lights (the first that casts shadows casts them), and the
// point lights nearest the first camera.
void FrameBuilder::ChooseLights(const Scene& scene, FrameData& f) {
    FrameLights& L = f.lights;
    L = FrameLights{};
    std::vector<Light*> dirs, points;
    for (Light* l : scene.lights) (l->lightType == LightType::Directional ? dirs : points).push_back(l);
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](Light* a, Light* b) { return a->intensity > b->intensity; });
    for (Light* l : dirs) {
        if (L.directionalCount == FrameLights::kMaxDirectional) break;
        int k = L.directionalCount++;
        L.directionalDir[k] = Normalize(l->transform()->forward());
        L.directionalColor[k] = Linear(l->color) * l->intensity;
        // Only lights that won a slot get here, so a dimmer one past kMaxDirectional casts no
        // shadow.
        if (L.shadowLight < 0 && l->shadows != LightShadows::None) {
            L.shadowLight = k;
            L.shadowStrength = Clamp01(l->shadowStrength);
            L.softShadows = l->shadows == LightShadows::Soft;
        }
    }
    Vector3 focus = scene.cameras.empty() ? Vector3(0) : scene.cameras.front()->transform()->position();
    // Ranked by distance to the edge of the light's reach, not to its centre: a light 20 away with
    // range 15 scores 5 and beats one 8 away with range 2, which scores 6.
    std::stable_sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return Distance(a->transform()->position(), focus) - a->range <
               Distance(b->transform()->position(), focus) - b->range;
    });
    for (Light* l : points) {
        if (L.pointCount == FrameLights::kMaxPoint) break;
        int k = L.pointCount++;
        L.pointPosRange[k] = Vector4(l->transform()->position(), std::max(l->range, 0.01f));
        L.pointColor[k] = Linear(l->color) * l->intensity;
    }
}

bool FrameBuilder::AddCamera(const Scene& scene, Camera* cam, FrameData& f, RenderSystem::Stats& stats) {
    CameraFrame cf;
    cf.camera = cam;
    const Rect r = cam->rect;
    // Within the area the game draws in: the screen, or a band of it (an upright screen).
    const ScreenState& screen = Engine::Current().screen;
    const Rect a = DrawArea(scene.screenWidth, scene.screenHeight, screen.minAspect, screen.bandAspect);
    const float w = a.width, h = a.height;
    float x0 = a.x + std::floor(Clamp01(r.x) * w), y0 = a.y + std::floor(Clamp01(r.y) * h);
    float x1 = a.x + std::floor(Clamp01(r.xMax()) * w), y1 = a.y + std::floor(Clamp01(r.yMax()) * h);
    cf.viewport = Rect(x0, y0, x1 - x0, y1 - y0);
    if (cf.viewport.width < 1 || cf.viewport.height < 1) return false;
    float aspect = cf.viewport.width / cf.viewport.height;
    float nearP = std::max(cam->nearClipPlane, 1e-4f), farP = std::max(cam->farClipPlane, nearP + 1e-3f);
    cf.eye = cam->transform()->position();
    cf.view = clip::View(cf.eye, cam->transform()->rotation());
    cf.projection = cam->orthographic ? clip::Orthographic(cam->orthographicSize, aspect, nearP, farP)
                                      : clip::Perspective(cam->fieldOfView, aspect, nearP, farP);
    cf.viewProjection = cf.projection * cf.view;
    cf.clearFlags = static_cast<int>(cam->clearFlags);
    cf.background = cam->backgroundColor;

    CollectVisible(scene, cf, stats);
    EmitBatches(f, cf.opaque);
    std::stable_sort(m_transparent.begin(), m_transparent.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& it : m_transparent) {
        const Mesh::SubMesh sub = it.mesh->Part(it.part);
        cf.transparent.push_back({it.mesh, it.material, static_cast<uint32_t>(f.instances.size()), 1,
                                  it.receiveShadows, sub.firstIndex, sub.indexCount});
        f.instances.push_back(m_worlds[it.renderer]);
    }
    stats.instances += static_cast<int>(m_items.size() + m_transparent.size());
    f.cameras.push_back(std::move(cf));
    return true;
}

// The camera's items: each renderer in its culling mask and frustum, one item per material.
void FrameBuilder::CollectVisible(const Scene& scene, const CameraFrame& cf, RenderSystem::Stats& stats) {
    const Frustum frustum(cf.viewProjection);
    m_items.clear();
    m_transparent.clear();
    const uint32_t mask = static_cast<uint32_t>(cf.camera->cullingMask);
    for (size_t i = 0; i < scene.renderers.size(); ++i) {
        MeshRenderer* mr = scene.renderers[i];
        if (m_spheres[i].w < 0 || !(mask & (1u << (mr->gameObject()->layer() & 31)))) continue;
        if (!frustum.Sees(m_spheres[i]) || m_worlds[i].glowFade.w <= 0) continue;
        ++stats.visibleRenderers;
        const bool faded = m_worlds[i].glowFade.w < 1;
        const Mesh* mesh = mr->sharedMesh().get();
        uint32_t part = 0;
        for (const auto& m : mr->sharedMaterials()) {
            const Material* mat = m ? m.get() : Material::Missing().get();
            if (mat->transparent || faded)
                m_transparent.push_back({mesh, mat, static_cast<uint32_t>(i), mr->receiveShadows,
                                         Distance(Vector3(m_spheres[i]), cf.eye), part});
            else m_items.push_back({mesh, mat, static_cast<uint32_t>(i), mr->receiveShadows, 0, part});
            ++part;
        }
    }
}

// Shadow map of the main directional light: an ortho box around what the first
// perspective camera sees nearby, its centre snapped to whole shadow-map texels so
// shadow edges do not crawl as the camera moves.
void FrameBuilder::AddShadowCasters(const Scene& scene, FrameData& f) {
    FrameLights& L = f.lights;
    const CameraFrame* mainCam = nullptr;
    for (auto& cf : f.cameras)
        if (!cf.camera->orthographic && cf.clearFlags != int(CameraClearFlags::Depth)) {
            mainCam = &cf;
            break;
        }
    // An index of -1 tells the rest of the frame that there is no shadow map. That also applies
    // when every camera added is orthographic or clears depth only.
    if (L.shadowLight < 0 || !mainCam) {
        L.shadowLight = -1;
        return;
    }
    const float distance = scene.settings ? std::max(scene.settings->shadowDistance, 1.f) : 50.f;
    const float radius = distance * 0.5f;
    Vector3 forward = Normalize(mainCam->camera->transform()->forward());
    // The default distance of 50 gives a radius of 25 and a centre 22.5 ahead of the eye, so most
    // of the box lies in view and 2.5 remains behind.
    Vector3 centre = mainCam->eye + forward * (radius * 0.9f);
    Vector3 dir = L.directionalDir[L.shadowLight];
    // Within about 8 degrees of vertical the light is nearly parallel to up, which would leave the
    // rotation ill-defined, so forward takes its place.
    Quaternion rot = LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward : Vec3::up);
    // The light view sits at the origin and not at the camera, so the texel grid used for snapping
    // stays put while the camera moves.
    Matrix4 lightView = clip::View(Vector3(0), rot);
    L.shadowMapSize =
        std::clamp(scene.shadowMapSize, RenderSystem::kMinShadowMapSize, RenderSystem::kMaxShadowMapSize);
    const float texel = 2 * radius / float(L.shadowMapSize);
    Vector3 c = Vector3(lightView * Vector4(centre, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = 60.f; // casters this far toward the light still throw shadows into the box
    Matrix4 proj = clip::OrthographicBox(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                         c.z - radius - behind, c.z + radius);
    L.shadowViewProjection = proj * lightView;

    // The cameras' items have already been emitted, so the scratch list is free for the casters.
    m_items.clear();
    for (size_t i = 0; i < scene.renderers.size(); ++i) {
        MeshRenderer* mr = scene.renderers[i];
        if (!mr->castShadows || m_spheres[i].w < 0) continue;
        Vector3 p = Vector3(lightView * Vector4(Vector3(m_spheres[i]), 1));
        float rr = m_spheres[i].w;
        // Casters are rejected only sideways. Depth is left to the projection, whose near side
        // reaches further toward the light.
        if (std::fabs(p.x - c.x) > radius + rr || std::fabs(p.y - c.y) > radius + rr) continue;
        bool opaque = false;
        // One opaque or empty slot makes the whole mesh cast, transparent parts included. A
        // renderer with no materials, or only transparent ones, casts nothing.
        for (const auto& m : mr->sharedMaterials()) opaque |= !m || !m->transparent;
        // Depth only: the whole mesh at once, whatever its sub-meshes.
        if (opaque)
            m_items.push_back(
                {mr->sharedMesh().get(), nullptr, static_cast<uint32_t>(i), false, 0, UINT32_MAX});
    }
    // Casters share a null material, one part value and one flag, so they merge by mesh alone.
    EmitBatches(f, f.shadowCasters);
}

void FrameBuilder::EmitBatches(FrameData& f, std::vector<DrawBatch>& out) {
    // The order compares the same four fields as the run test below, so equal items end up
    // adjacent. Which mesh or material comes first does not matter, only the grouping.
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.part != b.part) return a.part < b.part;
        if (a.material != b.material) return a.material < b.material;
        return a.receiveShadows < b.receiveShadows;
    });
    for (size_t i = 0; i < m_items.size();) {
        size_t j = i;
        const Mesh::SubMesh part = m_items[i].mesh->Part(m_items[i].part);
        DrawBatch b{m_items[i].mesh,
                    m_items[i].material,
                    static_cast<uint32_t>(f.instances.size()),
                    0,
                    m_items[i].receiveShadows,
                    part.firstIndex,
                    part.indexCount};
        // The first item matches itself, so a run holds at least one item and the outer loop moves
        // on. With an empty instance list, items A A B B B give batches of 2 and 3 that start at
        // offsets 0 and 2.
        while (j < m_items.size() && m_items[j].mesh == b.mesh && m_items[j].part == m_items[i].part &&
               m_items[j].material == b.material && m_items[j].receiveShadows == b.receiveShadows) {
            f.instances.push_back(m_worlds[m_items[j].renderer]);
            ++j;
        }
        b.count = static_cast<uint32_t>(j - i);
        out.push_back(b);
        i = j;
    }
}

} // namespace pea
