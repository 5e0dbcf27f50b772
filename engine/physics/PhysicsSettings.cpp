#include "engine/physics/PhysicsSettings.h"

#include "engine/core/JsonText.h"

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pea {

using Json = nlohmann::json;

PhysicsSettings::PhysicsSettings() {
    // All bits set: every pair collides until SetCollides clears it.
    collisionMask.fill(~0u);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

// Masking with 31 keeps both the index and the shift in range, but it wraps: 32 is read as layer 0
// and -1 as layer 31. Callers that want an error must check first.
bool PhysicsSettings::Collides(int a, int b) const { return (collisionMask[a & 31] >> (b & 31)) & 1u; }

// Writes both halves of the matrix, since the broadphase filter tests each object's group against
// the other's mask. For layers 8 and 4 with collide false, bit 4 of entry 8 and bit 8 of entry 4
// are cleared; for 8 and 8 it is the same bit twice.
void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        collisionMask[a] |= 1u << b;
        collisionMask[b] |= 1u << a;
    } else {
        collisionMask[a] &= ~(1u << b);
        collisionMask[b] &= ~(1u << a);
    }
}

int PhysicsSettings::LayerIndex(const std::string& name) const {
    // Unnamed layers hold empty strings, so without this an empty name would find the first of
    // them.
    if (name.empty()) return -1;
    // The match is exact, case included, and the lowest index wins if two layers share a name.
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[i] == name) return i;
    return -1;
}

namespace {

// Collects the outcome of one Parse: an error is logged and clears ok for good, but does not stop
// the reading. It refers to the caller's file name, so it must not outlive it.
struct Reader {
    const std::string& file;
    bool ok = true;
    void Error(const std::string& field, const std::string& message) {
        Log::Error("{}: {}: {}", file, field, message);
        ok = false;
    }
};

// A layer given by name or number; -1 (reported) when it names none.
int ReadLayer(const Json& j, const std::string& field, const PhysicsSettings& s, Reader& r) {
    // A number stored as floating point, such as 8.0, is not accepted as a layer and ends at the
    // last error below.
    if (j.is_number_integer()) {
        // Read as the kind stored, so 2^64-1 is not taken for -1.
        bool inRange = j.is_number_unsigned()
                           ? j.get<uint64_t>() < uint64_t(PhysicsSettings::kLayerCount)
                           : j.get<int64_t>() >= 0 && j.get<int64_t>() < PhysicsSettings::kLayerCount;
        if (inRange) return static_cast<int>(j.get<int64_t>());
        r.Error(field, "layer " + j.dump() + " is outside 0..31");
        return -1;
    }
    if (j.is_string()) {
        int layer = s.LayerIndex(j.get<std::string>());
        if (layer < 0) r.Error(field, "no layer is named \"" + j.get<std::string>() + "\"");
        return layer;
    }
    r.Error(field, "expected a layer name or number, found " + j.dump());
    return -1;
}

} // namespace

bool PhysicsSettings::Parse(const std::string& text, const std::string& fileName, PhysicsSettings& out) {
    Reader r{fileName};
    Json root;
    std::string error;
    if (!JsonText::Parse(text, fileName, root, error)) {
        Log::Error("{}", error);
        return false;
    }
    if (!root.is_object()) {
        r.Error("(file)", "expected an object with \"gravity\", \"layers\" and \"ignoreCollisions\"");
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "gravity" && it.key() != "layers" && it.key() != "ignoreCollisions" &&
            it.key() != "triggerLayers")
            r.Error(it.key(), "unknown field");

    if (auto g = root.find("gravity"); g != root.end()) {
        bool good = g->is_array() && g->size() == 3;
        for (size_t i = 0; good && i < 3; ++i)
            good = (*g)[i].is_number() && std::isfinite((*g)[i].get<double>());
        if (good) out.gravity = Vector3((*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>());
        else r.Error("gravity", "expected a list of 3 numbers, found " + g->dump());
    }

    if (auto layers = root.find("layers"); layers != root.end()) {
        if (!layers->is_array()) {
            r.Error("layers", "expected a list of layer names, found " + layers->dump());
        } else {
            if (layers->size() > static_cast<size_t>(kLayerCount))
                r.Error("layers",
                        "has " + std::to_string(layers->size()) + " entries; there are only 32 layers");
            for (size_t i = 0; i < layers->size() && i < static_cast<size_t>(kLayerCount); ++i) {
                const Json& n = (*layers)[i];
                std::string field = "layers[" + std::to_string(i) + "]";
                if (!n.is_string()) {
                    r.Error(field, "expected a layer name (a string), found " + n.dump());
                    continue;
                }
                std::string name = n.get<std::string>();
                int before = name.empty() ? -1 : out.LayerIndex(name);
                if (before >= 0 && before < static_cast<int>(i)) {
                    r.Error(field, "\"" + name + "\" already names layer " + std::to_string(before));
                    continue;
                }
                out.layerNames[i] = name;
            }
        }
    }

    if (auto ignore = root.find("ignoreCollisions"); ignore != root.end()) {
        if (!ignore->is_array()) {
            r.Error("ignoreCollisions", "expected a list of [layer, layer] pairs, found " + ignore->dump());
        } else {
            for (size_t i = 0; i < ignore->size(); ++i) {
                const Json& p = (*ignore)[i];
                std::string field = "ignoreCollisions[" + std::to_string(i) + "]";
                if (!p.is_array() || p.size() != 2) {
                    r.Error(field, "expected a pair [layer, layer], found " + p.dump());
                    continue;
                }
                int a = ReadLayer(p[0], field + "[0]", out, r);
                int b = ReadLayer(p[1], field + "[1]", out, r);
                if (a >= 0 && b >= 0) out.SetCollides(a, b, false);
            }
        }
    }
    if (auto triggers = root.find("triggerLayers"); triggers != root.end()) {
        if (!triggers->is_array()) {
            r.Error("triggerLayers", "expected a list of layers, found " + triggers->dump());
        } else {
            out.triggerLayers = 0;
            for (size_t i = 0; i < triggers->size(); ++i) {
                int l = ReadLayer((*triggers)[i], "triggerLayers[" + std::to_string(i) + "]", out, r);
                if (l >= 0) out.triggerLayers |= 1u << l;
            }
        }
    }
    return r.ok;
}

// An unreadable file is logged and leaves `out` untouched; otherwise the result is that of Parse,
// with the path naming the file in messages.
bool PhysicsSettings::Load(const std::string& path, PhysicsSettings& out) {
    std::string text, error;
    if (!InputFile::Read(path, text, error)) {
        Log::Error("{}: {}", path, error);
        return false;
    }
    return Parse(text, path, out);
}

std::string PhysicsSettings::ProjectPath() {
    return Resources::AssetsRoot() + "/ProjectSettings/Physics.json";
}

const PhysicsSettings& PhysicsSettings::Project() {
    // Kept per file, so a changed assets folder (tests use their own) is read afresh.
    static std::string cachedPath;
    static PhysicsSettings cached;
    std::string path = ProjectPath();
    if (path != cachedPath) {
        cachedPath = path;
        cached = PhysicsSettings();
        // Bad entries keep their defaults; the errors are already logged.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) Load(path, cached);
        else Log::Info("{}: not there; the default layers and collision matrix are used", path);
    }
    return cached;
}

} // namespace pea
