// glTF models: the shipped files load, broken files give one located error and
// the fallback, and the conversion to our axes and colours is right.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelHierarchy.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace pea;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Packs three bytes into 24 bits and writes them as four characters of six bits each. Missing
// bytes at the end count as zero bits and their characters become '=': the single byte 1 gives
// "AQ==". Empty input gives an empty string.
std::string Base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// A small glTF document built in code: one buffer as a data: URI, one accessor
// per array added. Tests break it in one place each.
struct Doc {
    std::vector<uint8_t> bin;
    // The two lists are explicit arrays so that push_back works from the start. They grow
    // together, which keeps accessor n on buffer view n.
    Json j = {{"asset", {{"version", "2.0"}}}, {"accessors", Json::array()}, {"bufferViews", Json::array()}};

    // Appends the bytes to the shared buffer, describes them with one view and one accessor, and
    // returns the accessor's index for use in attributes or indices. The offset is taken before
    // the insert, and the padding after it keeps the next offset a multiple of 4. Three 16-bit
    // indices take 6 bytes and are padded to 8, while byteLength stays 6.
    int Add(const void* data, size_t bytes, size_t count, int ctype, const char* type) {
        size_t offset = bin.size();
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        while (bin.size() % 4) bin.push_back(0);
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        j["accessors"].push_back({{"bufferView", j["bufferViews"].size() - 1},
                                  {"componentType", ctype},
                                  {"count", count},
                                  {"type", type}});
        return int(j["accessors"].size() - 1);
    }
    // The count is in elements, not floats: nine floats with comps = 3 make 3 elements. The caller
    // must keep comps in step with type, as nothing here compares them.
    int Floats(const std::vector<float>& f, int comps, const char* type) {
        return Add(f.data(), f.size() * 4, f.size() / comps, 5126, type);
    }
    int Indices(const std::vector<uint16_t>& i) {
        return Add(i.data(), i.size() * 2, i.size(), 5123, "SCALAR");
    }
    // The buffer entry is made only now because its length and text depend on all the bytes added
    // so far. It goes into a copy, so the Doc can still be changed and written again. A "buffers"
    // entry set on j by hand would be overwritten here.
    std::string Text() {
        Json d = j;
        d["buffers"] = {
            {{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
        return d.dump();
    }
};

// One triangle facing glTF's +Z (its front), red by vertex colour, plus a second
// primitive (a triangle higher up) with its own material, on a child node.
Doc TwoParts() {
    Doc d;
    // The order of these calls fixes the accessor numbers: positions 0, normals 1, uvs 2, colours
    // 3, indices 4, second positions 5. The broken-file cases refer to accessors 0 and 1 by
    // number, so new arrays belong at the end.
    int pos = d.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3, "VEC3");
    int nor = d.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, 3, "VEC3");
    int uv = d.Floats({0, 0, 1, 0, 0, 1}, 2, "VEC2");
    int col = d.Floats({0.5f, 0, 0, 1, 0.5f, 0, 0, 1, 0.5f, 0, 0, 1}, 4, "VEC4");
    int idx = d.Indices({0, 1, 2});
    // This triangle gets neither normals nor indices, so the loader has to make up both.
    int pos2 = d.Floats({0, 2, 0, 1, 2, 0, 0, 3, 0}, 3, "VEC3");
    d.j["materials"] = {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}},
                        {{"name", "Glass"},
                         {"alphaMode", "BLEND"},
                         {"doubleSided", true},
                         {"pbrMetallicRoughness",
                          {{"baseColorFactor", {0.214, 0.214, 0.214, 0.5}}, {"roughnessFactor", 0.25}}}}};
    d.j["meshes"] = {
        {{"name", "Body"},
         {"primitives",
          {{{"attributes", {{"POSITION", pos}, {"NORMAL", nor}, {"TEXCOORD_0", uv}, {"COLOR_0", col}}},
            {"indices", idx},
            {"material", 0}},
           {{"attributes", {{"POSITION", pos2}}}, {"material", 1}}}}}};
    // The scene lists only node 0, so Part is reached through Root's children. Its translation of
    // 2 along x shows whether node poses are converted as well as vertices.
    d.j["nodes"] = {{{"name", "Root"}, {"children", {1}}},
                    {{"name", "Part"}, {"mesh", 0}, {"translation", {2, 0, 0}}}};
    d.j["scenes"] = {{{"nodes", {0}}}};
    d.j["scene"] = 0;
    return d;
}

// Passes no texture resolver, so a document that names an outside picture cannot have it found.
// The name given here is the prefix expected on every error in the broken-file cases.
GltfResult Parse(const std::string& text) {
    return ParseGltf(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "test.gltf");
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ModelFiles, EveryShippedModelLoadsWithoutError) {
    const fs::path root = Resources::Root();
    // Counts the models actually tried, so an empty or misplaced resources folder fails at the end
    // instead of passing with nothing checked.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".glb" && ext != ".gltf") continue;
        ++files;
        std::vector<uint8_t> bytes = ReadBytes(e.path());
        // Shipped models must not lean on the texture resolver failing quietly.
        GltfResult r = ParseGltf(bytes.data(), bytes.size(), e.path().string(), [](const std::string& uri) {
            // Only the bare file name counts: "a/b/Wood.png" becomes "Textures/Wood", whatever
            // folder the model names.
            std::string path = "Textures/" + fs::path(uri).stem().string();
            return Resources::Load<Texture2D>(path);
        });
        ASSERT_TRUE(r.model) << r.error;
        const Model& m = *r.model;
        EXPECT_FALSE(m.mesh->indices.empty()) << e.path();
        // Sub-mesh i is drawn with material i, so the two lists must have the same length, here
        // for the whole model and below for each node.
        EXPECT_EQ(m.mesh->subMeshes.size(), m.materials.size()) << e.path();
        for (const Model::Node& n : m.nodes)
            if (n.mesh) {
                EXPECT_EQ(n.mesh->subMeshes.size(), n.materials.size()) << e.path() << " " << n.name;
            }
        // Stops at the first bad index, since one broken file could otherwise report thousands.
        for (uint32_t i : m.mesh->indices) ASSERT_LT(i, m.mesh->vertices.size()) << e.path();
    }
    EXPECT_GE(files, 6) << "no models found under " << root;
}

TEST(ModelFiles, BrokenFilesGiveOneLocatedError) {
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* expected;
    };
    // Each case builds its own document and breaks it in one place, so the expected text can name
    // the exact mesh, primitive, accessor or node. Only a part of the message is given; the loop
    // below checks the file prefix and that it is a single line.
    const std::vector<Case> cases = {
        {"empty", [] { return std::string(); }, "test.gltf: the file is empty"},
        {"not JSON", [] { return std::string("{\"asset\": "); }, "parse error at line 1, column 11"},
        {"index past the last vertex",
         [] {
             Doc d = TwoParts();
             // Adds a new accessor and points the primitive at it, leaving the old indices unused.
             // The 7 is the third entry, hence "at 2", and the primitive has only vertices 0 to 2.
             d.j["meshes"][0]["primitives"][0]["indices"] = d.Indices({0, 1, 7});
             return d.Text();
         },
         "meshes[0] \"Body\" primitives[0] indices: index 7 at 2 is past the last vertex (3 vertices)"},
        {"accessor past its view",
         [] {
             Doc d = TwoParts();
             // 40 elements of three floats need 480 bytes, but the view holds 36.
             d.j["accessors"][0]["count"] = 40;
             return d.Text();
         },
         "meshes[0] \"Body\" primitives[0] POSITION accessors[0]: the elements run past the end of "
         "bufferView 0"},
        {"no positions",
         [] {
             Doc d = TwoParts();
             d.j["meshes"][0]["primitives"][1]["attributes"].erase("POSITION");
             // Borrows the first triangle's normals, so the attributes are not empty and only the
             // positions are missing.
             d.j["meshes"][0]["primitives"][1]["attributes"]["NORMAL"] = 1;
             return d.Text();
         },
         "meshes[0] \"Body\" primitives[1]: no POSITION attribute"},
        {"lines, not triangles",
         [] {
             Doc d = TwoParts();
             d.j["meshes"][0]["primitives"][1]["mode"] = 1;
             return d.Text();
         },
         "meshes[0] \"Body\" primitives[1]: mode 1 is not supported (triangles only)"},
        {"material that is not there",
         [] {
             Doc d = TwoParts();
             d.j["meshes"][0]["primitives"][1]["material"] = 5;
             return d.Text();
         },
         "meshes[0] \"Body\" primitives[1]: material 5 does not exist"},
        {"node reached twice",
         [] {
             Doc d = TwoParts();
             // Part now names its own parent as a child. Without a check the walk from Root would
             // never end.
             d.j["nodes"][1]["children"] = {0};
             return d.Text();
         },
         "nodes[0] \"Root\": the node is reached twice"},
        {"counts disagree",
         [] {
             Doc d = TwoParts();
             d.j["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] =
                 d.Floats({0, 0, 1, 0, 0, 1}, 3, "VEC3");
             return d.Text();
         },
         "primitives[0]: NORMAL has 2 elements, POSITION 3"},
        {"not a number in the vertices",
         [] {
             Doc d = TwoParts();
             // JSON has no way to write NaN as a number, but the base64 buffer carries its raw
             // bytes. It is the x of the second vertex, hence element 1.
             d.j["meshes"][0]["primitives"][1]["attributes"]["POSITION"] =
                 d.Floats({0, 2, 0, NAN, 2, 0, 0, 3, 0}, 3, "VEC3");
             return d.Text();
         },
         "primitives[1] POSITION: element 1 is not finite"},
        {"external buffer",
         [] {
             // Text() writes the buffers entry itself, so the address can only be changed in the
             // finished document.
             Json j = Json::parse(TwoParts().Text());
             j["buffers"][0]["uri"] = "../../secret.bin";
             return j.dump();
         },
         "File not found : ../../secret.bin"},
        {"picture nobody can find",
         [] {
             Doc d = TwoParts();
             // The whole chain from material to texture to image is valid; only the picture itself
             // cannot be had.
             d.j["images"] = {{{"uri", "Nowhere.png"}}};
             d.j["textures"] = {{{"source", 0}}};
             d.j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
             return d.Text();
         },
         "images[0]: picture \"Nowhere.png\" not found"},
        {"skinned",
         [] {
             Doc d = TwoParts();
             d.j["nodes"][1]["skin"] = 0;
             // With the mesh gone, the skin has to be refused even on a node that draws nothing.
             d.j["nodes"][1].erase("mesh");
             return d.Text();
         },
         "nodes[1] \"Part\": skins are not supported"},
    };
    for (const Case& c : cases) {
        GltfResult r = Parse(c.text());
        EXPECT_FALSE(r.model) << c.what;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
        // rfind with start 0 can match only at the very beginning, so this tests that the message
        // starts with the file name.
        EXPECT_EQ(r.error.rfind("test.gltf: ", 0), 0u) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(ModelFiles, TruncatedBinaryFilesAreRefusedAtAnyLength) {
    const fs::path file = fs::path(Resources::Root()) / "Models/Characters/Bean.glb";
    std::vector<uint8_t> bytes = ReadBytes(file);
    // Makes sure that the fixed lengths below, up to 400, really cut the file short.
    ASSERT_GT(bytes.size(), 1000u);
    // The cuts run from less than the four-byte magic, through the end of the file header (12) and
    // of the first chunk header (20), to a file lacking just its last byte. Each must be refused
    // with a located error.
    for (size_t len : {size_t(3), size_t(12), size_t(20), size_t(400), bytes.size() / 2, bytes.size() - 1}) {
        GltfResult r = ParseGltf(bytes.data(), len, "cut.glb");
        EXPECT_FALSE(r.model) << len;
        EXPECT_EQ(r.error.rfind("cut.glb: ", 0), 0u) << r.error;
    }
}

TEST(ModelFiles, ConvertsToEngineAxesColoursAndParts) {
    GltfResult r = Parse(TwoParts().Text());
    ASSERT_TRUE(r.model) << r.error;
    const Model& m = *r.model;
    ASSERT_EQ(m.nodes.size(), 2u);
    EXPECT_EQ(m.nodes[1].name, "Part");
    EXPECT_EQ(m.nodes[1].parent, 0);
    // glTF +X is our -X.
    EXPECT_FLOAT_EQ(m.nodes[1].position.x, -2);

    const Mesh& part = *m.nodes[1].mesh;
    ASSERT_EQ(part.subMeshes.size(), 2u);
    ASSERT_EQ(m.nodes[1].materials.size(), 2u);
    const auto& v = part.vertices;
    EXPECT_FLOAT_EQ(v[1].position.x, -1);
    // Linear 0.5 is sRGB 0.73; texture v runs bottom-up.
    EXPECT_NEAR(v[0].color.r, std::pow(0.5, 1 / 2.2), 1e-4);
    EXPECT_FLOAT_EQ(v[0].color.g, 0);
    // The v coordinate becomes 1 - v: vertex 2 had 1 and gets 0, vertex 0 had 0 and gets 1.
    EXPECT_FLOAT_EQ(v[2].uv.y, 0);
    EXPECT_FLOAT_EQ(v[0].uv.y, 1);
    // Front faces keep facing the way their normals say, after the mirror.
    for (size_t t = 0; t < part.indices.size(); t += 3) {
        // A mirror reverses the winding of a triangle unless two of its corners are swapped as
        // well. A positive dot product shows that corner order and normal still agree. The loop
        // covers both sub-meshes, so the generated normals are tested too.
        const auto &a = v[part.indices[t]], &b = v[part.indices[t + 1]], &c = v[part.indices[t + 2]];
        Vector3 face = Cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(Dot(face, a.normal), 0) << "triangle " << t / 3;
    }
    // The second primitive had no normals: flat ones, facing the same way as the winding.
    const Mesh::SubMesh s1 = part.subMeshes[1];
    // The primitive came without indices, so these three were made from its vertex order.
    EXPECT_EQ(s1.indexCount, 3u);
    EXPECT_NEAR(std::fabs(v[part.indices[s1.firstIndex]].normal.z), 1, 1e-5);

    const Material& glass = *m.nodes[1].materials[1];
    EXPECT_TRUE(glass.transparent);
    EXPECT_TRUE(glass.doubleSided);
    // Colour is converted from linear, so 0.214 becomes about 0.496, while alpha stays 0.5.
    // Smoothness is one minus roughness: 1 - 0.25 = 0.75.
    EXPECT_NEAR(glass.color.r, 0.496, 0.01);
    EXPECT_FLOAT_EQ(glass.color.a, 0.5f);
    EXPECT_NEAR(glass.smoothness, 0.75, 1e-5);

    // The whole model: both parts placed by the node's pose, one sub-mesh each.
    ASSERT_EQ(m.mesh->subMeshes.size(), 2u);
    // The same material object, not an equal copy, so a change to it shows in the whole model and
    // in the node alike.
    EXPECT_EQ(m.materials[1].get(), m.nodes[1].materials[1].get());
    // Part's vertices span x from 0 to 1, mirrored to -1 to 0; the node's -2 moves them to -3 to
    // -2. The top at y = 3 comes from the second triangle.
    EXPECT_FLOAT_EQ(m.mesh->boundsMin.x, -3);
    EXPECT_FLOAT_EQ(m.mesh->boundsMax.y, 3);
}

namespace {

// A resources folder of our own with one good and one broken model.
struct ModelWorld : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("pea-model-test-" + std::to_string(::getpid()));
    // Read while the fixture is constructed, before SetUp changes the root, so TearDown can put
    // the old one back for later tests.
    std::string savedRoot = Resources::Root();
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        fs::create_directories(dir / "Models");
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before anything loads them.
        std::ofstream(dir / "Models/Two.gltf") << TwoParts().Text();
        std::ofstream(dir / "Models/Broken.gltf")
            << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"mesh\": 4}]}";
        Resources::SetRoot(dir.string());
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, while the root and the files it was using are still in place.
        engine.reset();
        Resources::SetRoot(savedRoot);
        fs::remove_all(dir);
    }
};

} // namespace

TEST_F(ModelWorld, BrokenFileShowsTheFallbackAfterOneErrorLine) {
    // Must exist before the load, or the one expected error would be missed.
    LogCapture log;
    auto m = Resources::Load<Model>("Models/Broken");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->fallback);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Broken.gltf: nodes[0]: mesh 4 does not exist")) << log.errors()[0];
    ASSERT_EQ(m->materials.size(), 1u);
    // Compares pointers: the fallback uses the shared missing material itself.
    EXPECT_EQ(m->materials[0], Material::Missing());
}

TEST_F(ModelWorld, RendererDrawsEachPartWithItsOwnMaterial) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->transform()->position({0, 0, -10});
    GameObject* go = GameObject::Create("Thing");
    auto* r = go->AddComponent<MeshRenderer>();
    r->model = Resources::Load<Model>("Models/Two");
    ASSERT_TRUE(r->model && !r->model->fallback);
    ASSERT_EQ(r->sharedMaterials().size(), 2u);

    auto& rs = engine->System<RenderSystem>();
    const FrameData& f = rs.BuildFrame(100, 100);
    ASSERT_EQ(f.cameras.size(), 1u);
    ASSERT_EQ(f.cameras[0].opaque.size(), 1u);
    ASSERT_EQ(f.cameras[0].transparent.size(), 1u);
    const DrawBatch& solid = f.cameras[0].opaque[0];
    const DrawBatch& glass = f.cameras[0].transparent[0];
    // No materials were set on the renderer, so the batches point at the model's own. This has to
    // be checked before material() is called below, which gives the renderer its own copies.
    EXPECT_EQ(solid.material, r->model->materials[0].get());
    EXPECT_EQ(glass.material, r->model->materials[1].get());
    EXPECT_EQ(solid.firstIndex, 0u);
    EXPECT_EQ(solid.indexCount, 3u);
    // Both parts lie in one index buffer, three indices each, so the second batch starts where the
    // first ends. Its BLEND material is what puts it in the transparent list.
    EXPECT_EQ(glass.firstIndex, 3u);
    EXPECT_EQ(glass.indexCount, 3u);

    // Changing "its" material copies the model's list first, so the asset stays as it was.
    r->material()->color = Color::blue();
    EXPECT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_NE(r->model->materials[0]->color, Color::blue());

    // One node of the model, and a node that is not there (the fallback cube, one error).
    r->node = "Part";
    EXPECT_EQ(r->sharedMesh().get(), r->model->nodes[1].mesh.get());
    LogCapture log;
    r->node = "Nope";
    // The first request for the missing node logs the error and gives the cube, recognised here by
    // its index count. The call after it must stay silent, so the count remains 1.
    EXPECT_EQ(r->sharedMesh()->indices.size(), Mesh::Primitive(PrimitiveType::Cube)->indices.size());
    r->sharedMesh();
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("has no node \"Nope\""));
}

TEST_F(ModelWorld, HierarchyBuildsChildObjectsOnceAndKeepsPrefabParts) {
    // Built inactive, so the model and a part written by the prefab are there before it wakes.
    GameObject* other = GameObject::Create("Other");
    other->SetActive(false);
    auto* h2 = other->AddComponent<ModelHierarchy>();
    h2->model = Resources::Load<Model>("Models/Two");
    // Bears the name of the model's first node, so the hierarchy should adopt this object instead
    // of making a second Root. The height of 5 is not in the model, which shows below that the
    // adopted object keeps its own pose.
    GameObject* pre = GameObject::Create("Root", other->transform());
    pre->transform()->localPosition({0, 5, 0});
    other->SetActive(true);

    ASSERT_EQ(other->transform()->childCount(), 1);
    Transform* rootNode = other->transform()->GetChild(0);
    EXPECT_EQ(rootNode->gameObject(), pre);
    EXPECT_EQ(rootNode->localPosition(), Vector3(0, 5, 0));
    ASSERT_EQ(rootNode->childCount(), 1);
    Transform* part = rootNode->GetChild(0);
    EXPECT_EQ(part->gameObject()->name(), "Part");
    EXPECT_FLOAT_EQ(part->localPosition().x, -2);
    auto* r = part->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    // The built child finds its mesh through the node's name, the same way as a renderer set up by
    // hand.
    EXPECT_EQ(r->node, "Part");
    EXPECT_EQ(r->sharedMesh().get(), h2->model->nodes[1].mesh.get());

    // A copy of the built object does not grow a second set of parts.
    GameObject* copy = Instantiate(other);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->childCount(), 1);
}
