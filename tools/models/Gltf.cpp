/*
 * Collects a model as named materials and a tree of nodes holding triangles, then turns it into
 * the bytes of one .glb. WriteGlb goes through the materials first and the nodes after them,
 * appending vertex and index data to a Bin and describing it in JSON, and at the end wraps the
 * JSON and the binary data in two chunks. Cross references are positions in lists: material and
 * node indices from the model are written unchanged, so both lists must be output in full and in
 * order.
 */
#include "Gltf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace models {

using Json = nlohmann::json;

// The name alone decides: a second definition with the same name but other settings gets the first
// one's index, and its settings are ignored.
int ModelDef::Material(const MaterialDef& m) {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == m.name) return int(i);
    materials.push_back(m);
    return int(materials.size() - 1);
}

int ModelDef::Node(const std::string& name, int parent, vec3 position, vec3 euler) {
    NodeDef n;
    n.name = name;
    n.position = position;
    n.euler = euler;
    nodes.push_back(std::move(n));
    int i = int(nodes.size() - 1);
    // parent must be the index of an existing node and isn't checked. The deque grows without
    // moving its elements, so references to earlier nodes stay valid.
    nodes[parent].children.push_back(i);
    return i;
}

// Each node keeps one primitive per material, so repeated requests go on filling the same
// triangles and WriteGlb emits one entry for each pair.
Primitive& ModelDef::Prim(int node, int material) {
    for (auto& p : nodes[node].primitives)
        if (p.material == material) return p;
    nodes[node].primitives.push_back({material, {}, {}});
    return nodes[node].primitives.back();
}

namespace {

// A plain 2.2 power curve: 0.5 becomes about 0.218. Negative input is raised to 0 first, since pow
// would return NaN for it.
double Linear(float srgb) { return std::pow(double(std::max(srgb, 0.f)), 2.2); }
// Six significant digits are far below a millimetre and keep the JSON stable.
double Round(double v) {
    if (v == 0) return 0;
    double r = std::round(v * 1e6) / 1e6;
    // Tiny negatives round to -0, which would be printed with its sign; this returns a plain 0.
    return r == 0 ? 0 : r;
}

struct Bin {
    std::vector<uint8_t> bytes;
    Json views = Json::array(), accessors = Json::array();

    // The padding goes in before the offset is noted, so each view starts on a multiple of 4 and
    // the filler belongs to none: after 6 bytes of indices the next view starts at 8.
    int Put(const void* data, size_t size, int target) {
        while (bytes.size() % 4) bytes.push_back(0);
        Json v = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}};
        if (target) v["target"] = target;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        views.push_back(v);
        return int(views.size() - 1);
    }
    int Floats(const std::vector<float>& f, int comps, const char* type, bool minmax) {
        int view = Put(f.data(), f.size() * 4, 34962);
        Json a = {{"bufferView", view}, {"componentType", 5126}, {"count", f.size() / comps}, {"type", type}};
        if (minmax) {
            std::vector<float> lo(comps, 1e30f), hi(comps, -1e30f);
            // The bounds come from the very floats stored, without Round, so they match the buffer
            // exactly.
            for (size_t i = 0; i < f.size(); ++i) {
                lo[i % comps] = std::min(lo[i % comps], f[i]);
                hi[i % comps] = std::max(hi[i % comps], f[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        accessors.push_back(a);
        return int(accessors.size() - 1);
    }
};

} // namespace

std::vector<uint8_t> WriteGlb(const ModelDef& model, const std::string& path) {
    Bin bin;
    Json materials = Json::array(), meshes = Json::array(), nodes = Json::array();
    Json images = Json::array(), textures = Json::array();
    // "../../" back from the model's folder to the resources folder.
    std::string up;
    // One step up for each slash: "Models/Machines/BeanMixer" gives "../../", so the texture
    // "Textures/BeltStripes" becomes "../../Textures/BeltStripes.png".
    for (char c : path)
        if (c == '/') up += "../";
    for (const MaterialDef& m : model.materials) {
        Json pbr = {{"baseColorFactor",
                     {Round(Linear(m.color.r)), Round(Linear(m.color.g)), Round(Linear(m.color.b)),
                      Round(m.color.a)}},
                    {"metallicFactor", 0.0},
                    {"roughnessFactor", Round(m.roughness)}};
        if (!m.texture.empty()) {
            images.push_back({{"uri", up + m.texture + ".png"}});
            textures.push_back({{"source", images.size() - 1}, {"sampler", 0}});
            pbr["baseColorTexture"] = {{"index", textures.size() - 1}};
        }
        Json j = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
        if (m.emission != vec3(0))
            j["emissiveFactor"] = {Round(Linear(m.emission.r)), Round(Linear(m.emission.g)),
                                   Round(Linear(m.emission.b))};
        if (m.blend) j["alphaMode"] = "BLEND";
        if (m.doubleSided) j["doubleSided"] = true;
        if (m.unlit) j["extensions"] = {{"KHR_materials_unlit", Json::object()}};
        materials.push_back(j);
    }
    bool usesUnlit = false;
    for (auto& m : model.materials) usesUnlit |= m.unlit;

    for (const NodeDef& n : model.nodes) {
        Json node = {{"name", n.name}};
        if (n.position != vec3(0))
            node["translation"] = {Round(-n.position.x), Round(n.position.y), Round(n.position.z)};
        if (n.euler != vec3(0)) {
            // Going through Place keeps the turn order the same as for shapes.
            mat4 m = Place(vec3(0), n.euler);
            quat q = glm::quat_cast(glm::mat3(m));
            // Mirroring X: (x, y, z, w) -> (x, -y, -z, w).
            node["rotation"] = {Round(q.x), Round(-q.y), Round(-q.z), Round(q.w)};
        }
        if (n.scale != vec3(1)) node["scale"] = {Round(n.scale.x), Round(n.scale.y), Round(n.scale.z)};
        if (!n.children.empty()) node["children"] = n.children;
        bool any = false;
        Json prims = Json::array();
        for (const Primitive& p : n.primitives) {
            // Shape creates its primitive before anything is drawn, so empty ones can occur and
            // are left out.
            if (p.indices.empty()) continue;
            any = true;
            std::vector<float> pos, nor, uv;
            std::vector<uint8_t> col;
            bool coloured = false;
            for (const Vertex& v : p.vertices) {
                pos.insert(pos.end(), {-v.position.x, v.position.y, v.position.z});
                nor.insert(nor.end(), {-v.normal.x, v.normal.y, v.normal.z});
                // glTF's texture origin is the top-left corner.
                uv.insert(uv.end(), {v.uv.x, 1 - v.uv.y});
                for (double c : {Linear(v.color.r), Linear(v.color.g), Linear(v.color.b), double(v.color.a)})
                    col.push_back(uint8_t(std::clamp(c, 0.0, 1.0) * 255 + 0.5));
                coloured |= v.color != vec4(1);
            }
            Json attrs = {{"POSITION", bin.Floats(pos, 3, "VEC3", true)},
                          {"NORMAL", bin.Floats(nor, 3, "VEC3", false)}};
            if (model.uvs || !model.materials[p.material].texture.empty())
                attrs["TEXCOORD_0"] = bin.Floats(uv, 2, "VEC2", false);
            if (coloured) {
                // Normalized bytes: a quarter of the floats' size, close enough for paint.
                int view = bin.Put(col.data(), col.size(), 34962);
                bin.accessors.push_back({{"bufferView", view},
                                         {"componentType", 5121},
                                         {"normalized", true},
                                         {"count", col.size() / 4},
                                         {"type", "VEC4"}});
                attrs["COLOR_0"] = int(bin.accessors.size() - 1);
            }
            // Mirrored axes turn triangles over: swap two corners back.
            std::vector<uint32_t> idx = p.indices;
            for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
            int view;
            int ctype;
            // At most 65535 vertices means a highest index of 65534, which fits 16 bits and leaves
            // 65535 free, a value glTF doesn't allow as an index.
            if (p.vertices.size() < 65536) {
                std::vector<uint16_t> s(idx.begin(), idx.end());
                view = bin.Put(s.data(), s.size() * 2, 34963);
                ctype = 5123;
            } else {
                view = bin.Put(idx.data(), idx.size() * 4, 34963);
                ctype = 5125;
            }
            bin.accessors.push_back(
                {{"bufferView", view}, {"componentType", ctype}, {"count", idx.size()}, {"type", "SCALAR"}});
            prims.push_back({{"attributes", attrs},
                             {"indices", int(bin.accessors.size() - 1)},
                             {"material", p.material},
                             {"mode", 4}});
        }
        if (any) {
            meshes.push_back({{"name", n.name}, {"primitives", prims}});
            node["mesh"] = int(meshes.size() - 1);
        }
        // Nodes without triangles are written too, because the children lists count on each node's
        // place.
        nodes.push_back(node);
    }
    while (bin.bytes.size() % 4) bin.bytes.push_back(0);

    // The scene lists just node 0, so other nodes show up only as its descendants. The additional
    // braces around scenes and buffers make one-element arrays; without them the JSON library
    // would build an object.
    Json doc = {{"asset", {{"version", "2.0"}, {"generator", "Pea Party tools/models"}}},
                {"scene", 0},
                {"scenes", {{{"nodes", {0}}}}},
                {"nodes", nodes},
                {"meshes", meshes},
                {"materials", materials},
                {"accessors", bin.accessors},
                {"bufferViews", bin.views},
                {"buffers", {{{"byteLength", bin.bytes.size()}}}}};
    if (usesUnlit) doc["extensionsUsed"] = {"KHR_materials_unlit"};
    if (!images.empty()) {
        doc["images"] = images;
        doc["textures"] = textures;
        doc["samplers"] = {{{"wrapS", 10497}, {"wrapT", 10497}}};
    }

    // Keys are kept sorted, so the same model gives the same text. The chunk must fill a multiple
    // of 4 bytes, and a JSON parser ignores trailing spaces.
    std::string json = doc.dump();
    while (json.size() % 4) json.push_back(' ');
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    u32(0x46546C67); // "glTF"
    u32(2);
    // A 12-byte header and 8 bytes for each of the two chunks, with padded sizes: 1000 bytes of
    // JSON and 600 of data make 1628.
    u32(uint32_t(12 + 8 + json.size() + 8 + bin.bytes.size()));
    u32(uint32_t(json.size()));
    u32(0x4E4F534A); // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    u32(uint32_t(bin.bytes.size()));
    u32(0x004E4942); // "BIN"
    out.insert(out.end(), bin.bytes.begin(), bin.bytes.end());
    return out;
}

} // namespace models
