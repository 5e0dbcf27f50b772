/*
 * Turns a .glb or .gltf held in memory into a Model in two stages: tinygltf parses the bytes with
 * file access stubbed out, then Converter walks the node tree and builds engine data. Each node
 * reached gets its pose, its mesh and materials, and a world-space copy of that mesh added to the
 * model's combined mesh. Accessor data is reached through Access, which checks its range before a
 * pointer is handed out. Problems found during conversion are thrown as Failure from any depth,
 * and ParseGltf turns them into the error line of the result.
 */
#include "engine/render/GltfLoader.h"

#include <tiny_gltf.h>

#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace pea {

namespace {

// Far above any model of ours; keeps a hostile count from asking for gigabytes.
constexpr size_t kMaxElements = size_t(1) << 22;

// tinygltf hands every embedded image to this: keep the encoded bytes, decode
// them ourselves (one decoder for the whole engine).
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // The clamp makes a negative size an empty range instead of an end pointer before the start.
    // TextureAt later takes a non-empty array to mean an embedded picture.
    image->image.assign(bytes, bytes + std::max(size, 0));
    // The bytes are still encoded, so the pixel size is not known here.
    image->width = image->height = -1;
    return true;
}

// No file is ever opened on behalf of a model file: buffers must be inside it,
// and external images go through the caller's resolver.
bool NoFileExists(const std::string&, void*) { return false; }
// Path expansion hands the text back untouched, so nothing such as a home directory or a variable
// is substituted.
std::string SamePath(const std::string& p, void*) { return p; }
// Failing with a message lets the parser report why an external file could not be had.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err) *err = "external files are not read";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Bytes per component; 0 marks a type we do not read, which Access turns into an error.
int ComponentSize(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Components per element; matrix types give 0 and are refused by Access.
int ComponentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0;
    }
}

// A plain 1/2.2 power curve, so linear 0.5 becomes about 0.73. Input is clamped first, which keeps
// pow away from negative bases and caps values over 1. Alpha must not go through this, since it is
// not a colour.
float Srgb(double linear) { return static_cast<float>(std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / 2.2)); }

// Thrown by Converter::Fail and caught in ParseGltf. It does not derive from std::exception, so it
// needs a catch clause of its own.
struct Failure {
    std::string message;
};

// Single-use conversion of one parsed file. It holds references only, so the tinygltf model and
// the resolver must outlive it; the maps make sure that meshes and materials used several times
// are converted once.
class Converter {
public:
    Converter(const tinygltf::Model& g, const GltfTextureResolver& textures) : g(g), textures(textures) {}

    // Picks the root nodes, converts each tree depth first, and returns a model only if some
    // geometry came out. Any problem leaves by exception, so a half-built model is never returned.
    std::shared_ptr<Model> Run() {
        auto model = std::make_shared<Model>();
        model->mesh = std::make_shared<Mesh>();
        std::vector<int> roots;
        if (!g.scenes.empty()) {
            // A negative defaultScene means that none was named; the first scene is used then.
            int s = g.defaultScene >= 0 ? g.defaultScene : 0;
            if (s >= int(g.scenes.size()))
                Fail("scene", "the default scene " + std::to_string(s) + " does not exist");
            roots = g.scenes[s].nodes;
        } else {
            // Without scenes, the roots are the nodes that no other node lists as a child: with
            // node 0 holding child 1 and a loose node 2, the roots are 0 and 2. Child numbers out
            // of range are skipped here and reported by AddNode when their parent is visited.
            std::vector<bool> child(g.nodes.size(), false);
            for (auto& n : g.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < int(child.size())) child[c] = true;
            for (size_t i = 0; i < g.nodes.size(); ++i)
                if (!child[i]) roots.push_back(int(i));
        }
        // Must be sized before the first AddNode, which indexes it by node number. It is shared by
        // all roots, so a node listed under two of them is caught as well.
        m_visited.assign(g.nodes.size(), false);
        for (size_t i = 0; i < roots.size(); ++i)
            AddNode(*model, roots[i], -1, Matrix4(1), "scenes.nodes[" + std::to_string(i) + "]");
        // Also catches a file without scenes whose nodes form nothing but cycles: each node is
        // then somebody's child, and there is no root to start from.
        if (model->mesh->vertices.empty()) Fail("meshes", "the file has no triangles to draw");
        model->mesh->Changed();
        return model;
    }

private:
    const tinygltf::Model& g;
    const GltfTextureResolver& textures;
    // One flag per glTF node, set on entry to AddNode and never cleared.
    std::vector<bool> m_visited;
    // Converted meshes by glTF mesh number, in mesh space. Nodes that use the same mesh share one
    // object.
    std::map<int, std::shared_ptr<Mesh>> m_meshes;
    // Filled together with m_meshes, one material per submesh in the same order.
    std::map<int, std::vector<std::shared_ptr<Material>>> m_meshMaterials;
    std::map<int, std::shared_ptr<Material>> m_materials;

    // Throws instead of returning, so code after a failed check may rely on what was checked.
    [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
        throw Failure{where + ": " + what};
    }

    // Builds labels for error lines, such as nodes[3] "Wheel", or just nodes[3] when the name is
    // empty.
    static std::string Named(const std::string& kind, int i, const std::string& name) {
        std::string s = kind + "[" + std::to_string(i) + "]";
        if (!name.empty()) s += " \"" + name + "\"";
        return s;
    }

    // Converts one node and then its children. parentWorld is the product of the ancestors' poses
    // in engine axes, and ref says where the number came from, for the message when it does not
    // exist.
    void AddNode(Model& model, int index, int parent, const Matrix4& parentWorld, const std::string& ref) {
        if (index < 0 || index >= int(g.nodes.size()))
            Fail(ref, "node " + std::to_string(index) + " does not exist");
        const tinygltf::Node& n = g.nodes[index];
        const std::string where = Named("nodes", index, n.name);
        // Stops endless recursion on a cycle. It also refuses a shared child, because a
        // Model::Node has room for one parent only.
        if (m_visited[index]) Fail(where, "the node is reached twice (a cycle, or a child with two parents)");
        m_visited[index] = true;

        Model::Node node;
        node.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
        node.parent = parent;
        Pose(n, node, where);
        // Scale applies first, then rotation, then translation. The node itself keeps this local
        // pose; world is used only to place geometry and is passed on to the children.
        Matrix4 local = glm::translate(Matrix4(1), node.position) * glm::mat4_cast(node.rotation) *
                        glm::scale(Matrix4(1), node.scale);
        Matrix4 world = parentWorld * local;
        if (n.mesh >= 0) {
            if (n.mesh >= int(g.meshes.size()))
                Fail(where, "mesh " + std::to_string(n.mesh) + " does not exist");
            // NodeMesh has to run before the next line, since it is what fills m_meshMaterials for
            // this mesh.
            node.mesh = NodeMesh(n.mesh);
            node.materials = m_meshMaterials[n.mesh];
            Append(model, *node.mesh, node.materials, world);
        } else if (n.skin >= 0) {
            Fail(where, "skins are not supported");
        }
        // Parents are pushed before their children, so a node's parent index is always smaller
        // than its own. The index is kept rather than a reference because the recursion grows the
        // vector and may move its elements.
        model.nodes.push_back(std::move(node));
        int self = int(model.nodes.size()) - 1;
        for (size_t c = 0; c < n.children.size(); ++c)
            AddNode(model, n.children[c], self, world, where + " children[" + std::to_string(c) + "]");
    }

    // Pose in engine axes: X mirrored, so a rotation (x, y, z, w) becomes (x, -y, -z, w).
    void Pose(const tinygltf::Node& n, Model::Node& node, const std::string& where) {
        // An empty array passes, so fields absent from the file need no special case.
        auto finite = [&](const std::vector<double>& v) {
            for (double d : v)
                if (!std::isfinite(d)) Fail(where, "the pose holds a number that is not finite");
        };
        finite(n.matrix);
        finite(n.translation);
        finite(n.rotation);
        finite(n.scale);
        // A matrix takes precedence over separate translation, rotation and scale, which are then
        // ignored.
        if (n.matrix.size() == 16) {
            Matrix4 m;
            // The file stores columns one after another, as glm does: number 12 lands in m[3][0],
            // the X translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = float(n.matrix[c * 4 + r]);
            Vector3 skew;
            Vector4 perspective;
            Quaternion q;
            if (!glm::decompose(m, node.scale, q, node.position, skew, perspective))
                Fail(where, "the matrix is not a pose (translation, rotation, scale)");
            // The decomposed parts are still in glTF axes, so the mirroring is applied to them
            // here. Scale runs along the axes and needs no change.
            node.position.x = -node.position.x;
            node.rotation = Quaternion(q.w, q.x, -q.y, -q.z);
            return;
        }
        if (!n.matrix.empty()) Fail(where, "matrix must hold 16 numbers");
        // Each part absent from the file leaves the default value of Model::Node in place.
        if (!n.translation.empty()) {
            if (n.translation.size() != 3) Fail(where, "translation must hold 3 numbers");
            node.position =
                Vector3(-float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
        }
        if (!n.rotation.empty()) {
            if (n.rotation.size() != 4) Fail(where, "rotation must hold 4 numbers");
            // The constructor takes w first while the file stores x, y, z, w. A quarter turn about
            // Y, (0, 0.707, 0, 0.707), ends up with y = -0.707.
            Quaternion q(float(n.rotation[3]), float(n.rotation[0]), -float(n.rotation[1]),
                         -float(n.rotation[2]));
            // Slightly off lengths are normalised away; only a length near zero, which gives no
            // direction to divide out, is an error.
            float len = glm::length(q);
            if (len < 1e-6f) Fail(where, "rotation is not a unit quaternion");
            node.rotation = q / len;
        }
        if (!n.scale.empty()) {
            if (n.scale.size() != 3) Fail(where, "scale must hold 3 numbers");
            node.scale = Vector3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
        }
    }

    // Places a node's mesh into the model's combined mesh.
    static void Append(Model& model, const Mesh& part,
                       const std::vector<std::shared_ptr<Material>>& materials, const Matrix4& world) {
        // A mesh used by two nodes is copied in twice, once per world matrix, while the shared
        // part itself stays unchanged.
        Mesh& all = *model.mesh;
        const uint32_t base = uint32_t(all.vertices.size());
        // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale
        // (2, 1, 1) their X is halved, not doubled. They are brought back to unit length below.
        const glm::mat3 normalM = glm::transpose(glm::inverse(glm::mat3(world)));
        // A negative determinant, as from scale (-1, 1, 1), turns triangles inside out; the corner
        // swap below restores their facing.
        const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
        for (Mesh::Vertex v : part.vertices) {
            v.position = Vector3(world * Vector4(v.position, 1));
            Vector3 nn = normalM * v.normal;
            float len = glm::length(nn);
            v.normal = len > 1e-12f ? nn / len : Vec3::up;
            all.vertices.push_back(v);
        }
        for (size_t s = 0; s < part.subMeshes.size(); ++s) {
            const Mesh::SubMesh sub = part.subMeshes[s];
            all.subMeshes.push_back({uint32_t(all.indices.size()), sub.indexCount});
            // Steps by whole triangles, which AddPrimitive guarantees by refusing index counts
            // that are not multiples of 3.
            for (uint32_t i = 0; i < sub.indexCount; i += 3) {
                uint32_t a = part.indices[sub.firstIndex + i], b = part.indices[sub.firstIndex + i + 1],
                         c = part.indices[sub.firstIndex + i + 2];
                if (mirrored) std::swap(b, c);
                // Part indices start at 0, so they are shifted past the vertices already there:
                // with 4 present, index 0 becomes 4.
                all.indices.insert(all.indices.end(), {base + a, base + b, base + c});
            }
            // Keeps the model's materials parallel to its submeshes; materials[s] exists because
            // NodeMesh adds one per primitive.
            model.materials.push_back(materials[s]);
        }
    }

    // A checked window onto accessor data. It points into the tinygltf buffer without owning it,
    // so it is valid only while the parsed model lives.
    struct View {
        const uint8_t* data;
        size_t stride;
        size_t count;
        int componentType;
        int components;
        bool normalized;
    };

    // Follows accessor to bufferView to buffer, checking each number before using it, and returns
    // only when the last element lies fully inside its view and buffer.
    View Access(int index, const std::string& where) {
        if (index < 0 || index >= int(g.accessors.size()))
            Fail(where, "accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = g.accessors[index];
        const std::string at = where + " " + Named("accessors", index, a.name);
        if (a.sparse.isSparse) Fail(at, "sparse accessors are not supported");
        if (a.bufferView < 0 || a.bufferView >= int(g.bufferViews.size()))
            Fail(at, "bufferView " + std::to_string(a.bufferView) + " does not exist");
        const tinygltf::BufferView& bv = g.bufferViews[a.bufferView];
        if (bv.buffer < 0 || bv.buffer >= int(g.buffers.size()))
            Fail(at, "buffer " + std::to_string(bv.buffer) + " does not exist");
        const tinygltf::Buffer& buf = g.buffers[bv.buffer];
        const int csize = ComponentSize(a.componentType), comps = ComponentCount(a.type);
        if (!csize || !comps) Fail(at, "unsupported component type or element type");
        // Has to come before the range check, where count - 1 would wrap around for 0.
        if (a.count == 0) Fail(at, "count is 0");
        if (a.count > kMaxElements) Fail(at, "count " + std::to_string(a.count) + " is more than we load");
        const uint64_t elem = uint64_t(csize) * comps;
        // A byteStride of 0 means tightly packed, so the step is the element size.
        const uint64_t stride = bv.byteStride ? bv.byteStride : elem;
        if (stride < elem) Fail(at, "byteStride is smaller than one element");
        if (uint64_t(bv.byteOffset) + bv.byteLength > buf.data.size())
            Fail(at, "bufferView " + std::to_string(a.bufferView) + " runs past the end of its buffer");
        // The last element needs no padding after it: 3 elements of 12 bytes at stride 16 take 16
        // * 2 + 12 = 44 bytes, not 48.
        if (uint64_t(a.byteOffset) + stride * (a.count - 1) + elem > bv.byteLength)
            Fail(at, "the elements run past the end of bufferView " + std::to_string(a.bufferView));
        return {buf.data.data() + bv.byteOffset + a.byteOffset,
                size_t(stride),
                a.count,
                a.componentType,
                comps,
                a.normalized};
    }

    // Reads component c of element i as a float; unsigned integers map to 0..1, so byte 255 gives
    // 1. No range check is made here: i and c must be within the view's count and components.
    static float Component(const View& v, size_t i, int c) {
        const uint8_t* p = v.data + i * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied byte by byte because the file does not promise an address aligned for float.
            std::memcpy(&f, p + c * 4, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[c] / 255.f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p + c * 2, 2);
            return u / 65535.f;
        }
        default: return 0;
        }
    }

    // Float, or normalized unsigned bytes/shorts where glTF allows them.
    View Floats(int accessor, int minComps, int maxComps, bool normalizedOk, const std::string& where) {
        View v = Access(accessor, where);
        if (v.components < minComps || v.components > maxComps)
            Fail(where, "expected " + std::to_string(minComps) +
                            (minComps == maxComps ? "" : "-" + std::to_string(maxComps)) +
                            " components per element, found " + std::to_string(v.components));
        // Integers count only when flagged as normalized, since Component always scales them down
        // to 0..1.
        bool ok = v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                  (normalizedOk && v.normalized &&
                   (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                    v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT));
        if (!ok) Fail(where, "unsupported component type " + std::to_string(v.componentType));
        // Checking each value once here lets the callers compute with them freely.
        for (size_t i = 0; i < v.count; ++i)
            for (int c = 0; c < v.components; ++c)
                if (!std::isfinite(Component(v, i, c)))
                    Fail(where, "element " + std::to_string(i) + " is not finite");
        return v;
    }

    // Returns the converted mesh, building it on first use. The caller must have checked
    // meshIndex. Each primitive becomes one submesh with one material, and both caches are written
    // only after all primitives have succeeded.
    std::shared_ptr<Mesh> NodeMesh(int meshIndex) {
        if (auto it = m_meshes.find(meshIndex); it != m_meshes.end()) return it->second;
        const tinygltf::Mesh& gm = g.meshes[meshIndex];
        auto mesh = std::make_shared<Mesh>();
        std::vector<std::shared_ptr<Material>> materials;
        for (size_t p = 0; p < gm.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = gm.primitives[p];
            const std::string where =
                Named("meshes", meshIndex, gm.name) + " primitives[" + std::to_string(p) + "]";
            AddPrimitive(*mesh, prim, where);
            materials.push_back(MaterialAt(prim.material, where));
        }
        if (gm.primitives.empty()) Fail(Named("meshes", meshIndex, gm.name), "the mesh has no primitives");
        mesh->Changed();
        m_meshes[meshIndex] = mesh;
        m_meshMaterials[meshIndex] = materials;
        return mesh;
    }

    // Converts one primitive to engine axes and appends it to mesh as a new submesh. All work
    // happens in local arrays first, so the mesh is touched only at the end.
    void AddPrimitive(Mesh& mesh, const tinygltf::Primitive& prim, const std::string& where) {
        // A mode of -1 means that none was given, and glTF's default is triangles.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            Fail(where, "mode " + std::to_string(prim.mode) + " is not supported (triangles only)");
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) Fail(where, "no POSITION attribute");
        View pos = Floats(attr("POSITION"), 3, 3, false, where + " POSITION");
        const size_t n = pos.count;
        // Attributes are matched to positions by element number, so a different count would read
        // past an array or leave vertices unfilled.
        auto sameCount = [&](const View& v, const char* name) {
            if (v.count != n)
                Fail(where, std::string(name) + " has " + std::to_string(v.count) + " elements, POSITION " +
                                std::to_string(n));
        };
        std::vector<Mesh::Vertex> verts(n);
        // Mirrors X: (1, 2, 3) becomes (-1, 2, 3). Normals get the same treatment below.
        for (size_t i = 0; i < n; ++i)
            verts[i].position = Vector3(-Component(pos, i, 0), Component(pos, i, 1), Component(pos, i, 2));
        const bool hasNormals = attr("NORMAL") >= 0;
        if (hasNormals) {
            View nv = Floats(attr("NORMAL"), 3, 3, false, where + " NORMAL");
            sameCount(nv, "NORMAL");
            for (size_t i = 0; i < n; ++i) {
                Vector3 nn(-Component(nv, i, 0), Component(nv, i, 1), Component(nv, i, 2));
                float len = glm::length(nn);
                // A zero-length normal cannot be normalised, so up stands in for it and no NaN
                // reaches the vertices.
                verts[i].normal = len > 1e-12f ? nn / len : Vec3::up;
            }
        }
        if (attr("TEXCOORD_0") >= 0) {
            View uv = Floats(attr("TEXCOORD_0"), 2, 2, true, where + " TEXCOORD_0");
            sameCount(uv, "TEXCOORD_0");
            // glTF's texture origin is the top-left corner, ours the bottom-left.
            for (size_t i = 0; i < n; ++i)
                verts[i].uv = Vector2(Component(uv, i, 0), 1 - Component(uv, i, 1));
        }
        if (attr("COLOR_0") >= 0) {
            View cv = Floats(attr("COLOR_0"), 3, 4, true, where + " COLOR_0");
            sameCount(cv, "COLOR_0");
            // RGB goes from linear to sRGB, alpha is only clamped, and three-component colours
            // become opaque.
            for (size_t i = 0; i < n; ++i)
                verts[i].color =
                    Color(Srgb(Component(cv, i, 0)), Srgb(Component(cv, i, 1)), Srgb(Component(cv, i, 2)),
                          cv.components == 4 ? std::clamp(Component(cv, i, 3), 0.f, 1.f) : 1.f);
        }

        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            // Uses Access rather than Floats, because indices must keep their integer values.
            View iv = Access(prim.indices, where + " indices");
            if (iv.components != 1) Fail(where + " indices", "indices must be scalars");
            for (size_t i = 0; i < iv.count; ++i) {
                const uint8_t* p = iv.data + i * iv.stride;
                uint32_t k;
                switch (iv.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: k = p[0]; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    k = u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&k, p, 4); break;
                default: Fail(where + " indices", "indices must be unsigned integers");
                }
                // Every later lookup verts[idx[i]] relies on this check.
                if (k >= n)
                    Fail(where + " indices", "index " + std::to_string(k) + " at " + std::to_string(i) +
                                                 " is past the last vertex (" + std::to_string(n) +
                                                 " vertices)");
                idx.push_back(k);
            }
        } else {
            // Without indices the vertices are taken in order, three to a triangle.
            for (size_t i = 0; i < n; ++i) idx.push_back(uint32_t(i));
        }
        if (idx.size() % 3) Fail(where, std::to_string(idx.size()) + " indices do not make whole triangles");

        // The mirrored X turns every triangle over; swapping two corners turns it back.
        for (size_t i = 0; i < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);

        if (!hasNormals) {
            // Without normals glTF asks for flat shading: each triangle gets its own corners.
            std::vector<Mesh::Vertex> flat;
            // Vertices are duplicated per corner, so a quad of 4 vertices and 6 indices grows to 6
            // vertices, numbered 0 to 5 afterwards.
            flat.reserve(idx.size());
            for (size_t i = 0; i < idx.size(); i += 3) {
                Mesh::Vertex a = verts[idx[i]], b = verts[idx[i + 1]], c = verts[idx[i + 2]];
                // Runs after the mirroring and the corner swap, so the normal matches the final
                // winding. For glTF corners (0,0,0), (1,0,0), (0,1,0) it gives +Z, just as in the
                // file.
                Vector3 f = Cross(b.position - a.position, c.position - a.position);
                float len = glm::length(f);
                Vector3 nn = len > 1e-12f ? f / len : Vec3::up;
                a.normal = b.normal = c.normal = nn;
                flat.insert(flat.end(), {a, b, c});
            }
            verts = std::move(flat);
            for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint32_t(i);
        }
        // Both start offsets must be read before this primitive's data is appended. If 6 vertices
        // are already there, its index 0 is stored as 6.
        const uint32_t base = uint32_t(mesh.vertices.size());
        mesh.subMeshes.push_back({uint32_t(mesh.indices.size()), uint32_t(idx.size())});
        mesh.vertices.insert(mesh.vertices.end(), verts.begin(), verts.end());
        for (uint32_t k : idx) mesh.indices.push_back(base + k);
    }

    // Returns the engine material for a glTF index, converting it once and sharing it afterwards.
    // A negative index means that the primitive names none and gets the default.
    std::shared_ptr<Material> MaterialAt(int index, const std::string& where) {
        if (index < 0) return Material::Default();
        if (index >= int(g.materials.size()))
            Fail(where, "material " + std::to_string(index) + " does not exist");
        if (auto it = m_materials.find(index); it != m_materials.end()) return it->second;
        const tinygltf::Material& gm = g.materials[index];
        const std::string at = Named("materials", index, gm.name);
        auto m = std::make_shared<Material>();
        const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
        if (f.size() != 4) Fail(at, "baseColorFactor must hold 4 numbers");
        for (double d : f)
            if (!std::isfinite(d)) Fail(at, "baseColorFactor holds a number that is not finite");
        m->color = Color(Srgb(f[0]), Srgb(f[1]), Srgb(f[2]), float(std::clamp(f[3], 0.0, 1.0)));
        if (gm.emissiveFactor.size() == 3)
            m->emission =
                Color(Srgb(gm.emissiveFactor[0]), Srgb(gm.emissiveFactor[1]), Srgb(gm.emissiveFactor[2]), 1);
        double rough = gm.pbrMetallicRoughness.roughnessFactor;
        // Smoothness is the opposite of roughness: 0.3 becomes 0.7. A value that is not finite
        // falls back to 0.2 instead of failing the file.
        m->smoothness = std::isfinite(rough) ? float(std::clamp(1.0 - rough, 0.0, 1.0)) : 0.2f;
        m->transparent = gm.alphaMode == "BLEND";
        m->doubleSided = gm.doubleSided;
        m->unlit = gm.extensions.count("KHR_materials_unlit") > 0;
        int t = gm.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) m->mainTexture = TextureAt(t, at);
        m_materials[index] = m;
        return m;
    }

    // Goes from texture to image to picture; index must not be negative, which MaterialAt checks.
    // Embedded bytes win over a URI, and a picture that cannot be had fails the whole file.
    std::shared_ptr<Texture2D> TextureAt(int index, const std::string& where) {
        if (index >= int(g.textures.size()))
            Fail(where, "texture " + std::to_string(index) + " does not exist");
        int source = g.textures[index].source;
        if (source < 0 || source >= int(g.images.size()))
            Fail(where + " textures[" + std::to_string(index) + "]",
                 "image " + std::to_string(source) + " does not exist");
        const tinygltf::Image& img = g.images[source];
        const std::string at = Named("images", source, img.name);
        std::shared_ptr<Texture2D> tex;
        if (!img.image.empty()) {
            tex = Texture2D::LoadMemory(img.image.data(), img.image.size(), at);
            if (!tex) Fail(at, "the embedded picture cannot be decoded");
        } else if (!img.uri.empty()) {
            // An empty resolver is allowed; any external picture is then reported as not found.
            if (textures) tex = textures(img.uri);
            if (!tex) Fail(at, "picture \"" + img.uri + "\" not found");
        } else {
            Fail(at, "the image holds no picture");
        }
        return tex;
    }
};

} // namespace

GltfResult ParseGltf(const uint8_t* data, size_t size, const std::string& name,
                     const GltfTextureResolver& textures) {
    GltfResult r;
    // Drops any model and sets the error in one place, so a failed result never carries both.
    auto fail = [&](const std::string& what) {
        r.model.reset();
        r.error = name + ": " + what;
        return r;
    };
    if (!data || size == 0) return fail("the file is empty");
    // Besides limiting the work, this keeps the casts to unsigned below from cutting the size
    // short.
    if (size > (size_t(1) << 30)) return fail("the file is too large");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(KeepImageBytes, nullptr);
    loader.SetFsCallbacks({NoFileExists, SamePath, NoRead, NoWrite, nullptr});
    tinygltf::Model g;
    std::string err, warn;
    bool ok = false;
    try {
        // Binary files start with the four letters glTF; anything else is parsed as JSON text. The
        // size test keeps memcmp inside the data.
        const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
        ok = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, data, unsigned(size), "")
                    : loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(data),
                                                 unsigned(size), "");
    } catch (const std::exception& e) {
        return fail(std::string("cannot parse: ") + e.what());
    }
    if (!ok) {
        // tinygltf piles up lines; the first says what went wrong first.
        std::string first = err.substr(0, err.find('\n'));
        if (first.empty()) first = "cannot parse the file";
        return fail(first);
    }
    try {
        r.model = Converter(g, textures).Run();
    } catch (const Failure& f) {
        return fail(f.message);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return r;
}

} // namespace pea
