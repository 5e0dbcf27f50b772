#include "engine/render/Model.h"

#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pea {

int Model::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return int(i);
    return -1;
}

std::shared_ptr<Model> Model::Fallback() {
    // A fresh object each time (the resource cache stamps its path on it); the
    // cube and the magenta material are shared.
    auto m = std::make_shared<Model>();
    m->mesh = Mesh::Primitive(PrimitiveType::Cube);
    m->materials = {Material::Missing()};
    Node root;
    root.name = "fallback";
    root.mesh = m->mesh;
    root.materials = m->materials;
    m->nodes.push_back(std::move(root));
    m->fallback = true;
    return m;
}

namespace {

// The resources folder relative to which a model's picture URIs are read.
std::string ResourcePathOf(const std::string& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, Resources::Root(), ec);
    return ec ? std::string() : rel.generic_string();
}

// "../Textures/belt.png" next to "Models/Belt.glb" is the resource "Textures/belt".
std::shared_ptr<Texture2D> ResolvePicture(const std::string& modelResource, const std::string& uri) {
    std::filesystem::path p = std::filesystem::path(modelResource).parent_path() / uri;
    std::string path = p.lexically_normal().replace_extension().generic_string();
    if (!Resources::IsSafePath(path)) return nullptr;
    return Resources::Load<Texture2D>(path);
}

} // namespace

std::shared_ptr<Model> Model::LoadFile(const std::string& filePath) {
    // Regular files only, never waiting on a pipe, and no larger than any model we ship.
    std::string raw, why;
    if (!InputFile::Read(filePath, raw, why)) {
        Log::Error("{}: {}", filePath, why);
        return Fallback();
    }
    std::vector<uint8_t> bytes(raw.begin(), raw.end());
    raw = {};
    const std::string self = ResourcePathOf(filePath);
    GltfResult r = ParseGltf(bytes.data(), bytes.size(), filePath,
                             [&](const std::string& uri) { return ResolvePicture(self, uri); });
    if (!r.model) {
        Log::Error("{}", r.error);
        return Fallback();
    }
    LetMeshesGo(*r.model, filePath);
    return r.model;
}

// Only the renderer reads a model's meshes, and the GPU keeps them: the CPU copies go once
// uploaded. Should a new GL context need one again, the file is read again for it.
void Model::LetMeshesGo(Model& model, const std::string& filePath) {
    auto reloadFrom = [filePath](int node) {
        return [filePath, node](Mesh& into) {
            std::ifstream in(filePath, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            const std::string self = ResourcePathOf(filePath);
            GltfResult again = ParseGltf(bytes.data(), bytes.size(), filePath,
                                         [&](const std::string& uri) { return ResolvePicture(self, uri); });
            if (!again.model) return false;
            const std::shared_ptr<Mesh>& from =
                node < 0
                    ? again.model->mesh
                    : (size_t(node) < again.model->nodes.size() ? again.model->nodes[node].mesh : nullptr);
            if (!from) return false;
            into.vertices = std::move(from->vertices);
            into.indices = std::move(from->indices);
            return true;
        };
    };
    if (model.mesh) model.mesh->ReleaseAfterUpload(reloadFrom(-1));
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (const auto& m = model.nodes[i].mesh; m && !m->released())
            m->ReleaseAfterUpload(reloadFrom(int(i)));
}

PEA_RESOURCE_LOADER(Model, (std::vector<std::string>{".glb", ".gltf"}), Model::LoadFile);

} // namespace pea
