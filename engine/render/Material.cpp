/*
 * Reads a material from JSON and supplies two built-in ones. LoadFile reads every key before it
 * decides, so one pass can report several errors, and one error is enough to give null.
 */
#include "engine/render/Material.h"

#include "engine/render/JsonFields.h"

namespace pea {

std::shared_ptr<Material> Material::LoadFile(const std::string& filePath) {
    JsonFile file(filePath);
    if (!file.ok()) return nullptr;
    auto m = std::make_shared<Material>();
    file.Read("color", m->color);
    file.Read("mainTexture", m->mainTexture);
    file.Read("mainTextureOffset", m->mainTextureOffset);
    file.Read("mainTextureScale", m->mainTextureScale);
    file.Read("transparent", m->transparent);
    file.Read("unlit", m->unlit);
    file.Read("emission", m->emission);
    file.Read("smoothness", m->smoothness);
    file.Read("doubleSided", m->doubleSided);
    // This list has to match the Read calls above; a new key missing here would be rejected as
    // unknown.
    file.RejectUnknown({"color", "mainTexture", "mainTextureOffset", "mainTextureScale", "transparent",
                        "unlit", "emission", "smoothness", "doubleSided"});
    if (m->smoothness < 0 || m->smoothness > 1) file.Error("smoothness", "must lie in 0..1");
    return file.failed() ? nullptr : m;
}

const std::shared_ptr<Material>& Material::Missing() {
    // Built on the first call and then shared: a change made through the pointer shows wherever
    // this material is drawn.
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>();
        mat->color = Color(1, 0, 1, 1);
        mat->unlit = true;
        return mat;
    }();
    return m;
}

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>();
        mat->color = Color(0.8f, 0.8f, 0.8f, 1);
        return mat;
    }();
    return m;
}

PEA_RESOURCE_LOADER(Material, (std::vector<std::string>{".mat.json"}), Material::LoadFile);

} // namespace pea
