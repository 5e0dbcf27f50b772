#include "Sheets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace models {

namespace {

void Grow(Box& b, const NodeDef& n, const std::deque<NodeDef>& all, const mat4& parent) {
    mat4 w = parent * Place(n.position, n.euler, n.scale);
    for (const Primitive& p : n.primitives)
        for (const Vertex& v : p.vertices) {
            vec3 q = vec3(w * vec4(v.position, 1));
            b.min = glm::min(b.min, q);
            b.max = glm::max(b.max, q);
        }
    for (int c : n.children) Grow(b, all[c], all, w);
}

std::string Metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

double R3(double v) { return std::round(v * 1000) / 1000; }

} // namespace

namespace {
void CollectParts(const ModelDef& m, int node, std::vector<std::string>& out) {
    for (const Primitive& p : m.nodes[node].primitives)
        if (!p.indices.empty()) out.push_back(m.materials[p.material].name);
    for (int c : m.nodes[node].children) CollectParts(m, c, out);
}
} // namespace

std::vector<std::string> Parts(const ModelDef& m) {
    std::vector<std::string> out;
    CollectParts(m, 0, out);
    return out;
}

Box Bounds(const ModelDef& m) {
    Box b;
    Grow(b, m.nodes[0], m.nodes, mat4(1));
    return b;
}

std::string ModelsReadme(const std::vector<SheetItem>& items) {
    std::string s = R"(# Models

Every file here is written by `tools/models` (regenerate with
`cmake --build build --target models-art`; do not edit by hand). Each is a
glTF 2.0 binary loaded as a resource by its path without the extension.

## Using a model in a prefab

Draw the whole model with a `MeshRenderer`; it brings its own materials, one per
part (primitive):

```json
{"$type": "MeshRenderer", "model": "Models/Characters/Bean"}
```

- `"materials": ["Materials/Belt", ...]` replaces the model's list of materials:
  entry i paints part i, so give one entry per part (the tables below list the
  parts). A sand tile: `"materials": ["Materials/Sand", "Materials/TileSide"]`.
- `"node": "Barrel"` draws only that node of the model, in the node's own space.
- `{"$type": "ModelHierarchy", "model": "Models/Traps/Cannon"}` instead builds one
  child object per node (same names and poses, each with its own `MeshRenderer`),
  for parts that move on their own. A child written in the prefab under a node's
  name is kept and only gets the renderer.
- A file that cannot be read shows as a magenta cube, after one error line that
  names the file and the place in it.

Axes: +Y up, the model's front toward +Z, metres. Unless the table says
otherwise a model stands on the origin (its lowest point at y = 0); platform
tiles and ramps have their walking surface's top at y = 0 instead, so a tile's
position is the height one walks at.

## Models

Sizes are width (X) × height (Y) × depth (Z) in metres, from the mesh bounds.
Colliders are not part of the models: give the prefab its own.
)";
    std::string family;
    for (const SheetItem& it : items) {
        if (it.family != family) {
            family = it.family;
            s += "\n### " + family + "\n\nSheet scene: `ModelSheet_" + family +
                 "`\n\n| resource path | what | size (m) | bottom y | parts |\n|---|---|---|---|---|\n";
        }
        vec3 d = it.box.max - it.box.min;
        s += "| `" + it.path + "` | " + it.what + " | " + Metres(d.x) + " × " + Metres(d.y) + " × " +
             Metres(d.z) + " | " + Metres(it.box.min.y) + " | ";
        for (size_t i = 0; i < it.parts.size(); ++i) s += (i ? ", " : "") + it.parts[i];
        s += " |\n";
    }
    return s;
}

std::map<std::string, std::string> SheetScenes(const std::vector<SheetItem>& items) {
    using Json = nlohmann::json;
    std::map<std::string, std::vector<const SheetItem*>> byFamily;
    for (const SheetItem& it : items) byFamily[it.family].push_back(&it);
    std::map<std::string, std::string> out;
    for (const auto& [family, list] : byFamily) {
        // Every model scaled to the same size in a grid of equal cells, so a small
        // bean reads as well as a finish arch (the README gives true sizes).
        const float size = 2, cell = 3;
        const int n = int(list.size());
        const int cols = n <= 6 ? n : std::max(1, int(std::ceil(std::sqrt(n * 1.8f))));
        const int rows = (n + cols - 1) / cols;
        Json objects = Json::array();
        int id = 1;
        const float width = cols * cell, depth = rows * cell;
        const float tallest = size;
        // Camera in front (+Z), looking back at the models' faces, far enough to take in the grid.
        const float fov = 34, aspect = 16.f / 9;
        const float halfW = width * 0.5f + cell * 0.15f;
        const float dist =
            std::max(halfW / (std::tan(glm::radians(fov * 0.5f)) * aspect), depth * 1.1f) + 1.5f;
        const float pitch = 24;
        const vec3 target(0, tallest * 0.3f, -(rows - 1) * cell * 0.5f);
        // A little from the side, so faces and tops both show.
        const float yaw = 212;
        const vec3 forward(std::sin(glm::radians(yaw)) * std::cos(glm::radians(pitch)),
                           -std::sin(glm::radians(pitch)),
                           std::cos(glm::radians(yaw)) * std::cos(glm::radians(pitch)));
        const vec3 eye = target - forward * dist;
        objects.push_back(
            {{"id", id++},
             {"name", "Camera"},
             {"tag", "MainCamera"},
             {"position", {R3(eye.x), R3(eye.y), R3(eye.z)}},
             {"euler", {pitch, yaw, 0}},
             {"components", {{{"$type", "Camera"}, {"fieldOfView", fov}, {"farClipPlane", 400}}}}});
        objects.push_back({{"id", id++},
                           {"name", "Sun"},
                           {"euler", {50, 150, 0}},
                           {"components",
                            {{{"$type", "Light"},
                              {"color", "#FFF4E6"},
                              {"intensity", 1.1},
                              {"shadows", "Soft"},
                              {"shadowStrength", 0.75}}}}});
        objects.push_back({{"id", id++},
                           {"name", "Sky"},
                           {"components",
                            {{{"$type", "RenderSettings"},
                              {"fog", false},
                              {"skyTopColor", "#9CC9F0"},
                              {"skyHorizonColor", "#EAF2FA"},
                              {"shadowDistance", R3(std::max(40.f, dist * 2.5f))}}}}});
        const float stage = std::max(width, depth) * 3 + 20;
        objects.push_back({{"id", id++},
                           {"name", "Stage"},
                           {"position", {0, -0.001, 0}},
                           {"scale", {R3(stage / 10), 1, R3(stage / 10)}},
                           {"components",
                            {{{"$type", "MeshRenderer"},
                              {"mesh", "Plane"},
                              {"materials", {"Materials/Stage"}},
                              {"castShadows", false}}}}});
        for (int i = 0; i < n; ++i) {
            const SheetItem& it = *list[i];
            int c = i % cols, r = i / cols;
            vec3 centre = (it.box.min + it.box.max) * 0.5f;
            vec3 extent = it.box.max - it.box.min;
            const float k = size / std::max({extent.x, extent.y, extent.z, 1e-3f});
            // Stand each model on the stage, whatever its own origin; the first at the left.
            vec3 p(((cols - 1) * 0.5f - c) * cell - centre.x * k, -it.box.min.y * k,
                   -r * cell - centre.z * k);
            std::string name = it.path.substr(it.path.rfind('/') + 1);
            objects.push_back({{"id", id++},
                               {"name", name},
                               {"position", {R3(p.x), R3(p.y), R3(p.z)}},
                               {"scale", {R3(k), R3(k), R3(k)}},
                               {"components", {{{"$type", "MeshRenderer"}, {"model", it.path}}}}});
        }
        std::string text = "{\"objects\": [\n";
        for (size_t i = 0; i < objects.size(); ++i)
            text += " " + objects[i].dump() + (i + 1 < objects.size() ? ",\n" : "\n");
        text += "]}\n";
        out[family] = text;
    }
    return out;
}

} // namespace models
