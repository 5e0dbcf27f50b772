#pragma once
// Project-wide physics settings: gravity, the names of the 32 layers and which
// layers collide. They come from assets/ProjectSettings/Physics.json:
//
//   {
//     "gravity": [0, -9.81, 0],
//     "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player"],
//     "ignoreCollisions": [["Player", "Water"], [8, 8]],
//     "triggerLayers": ["Player"]
//   }
//
// `layers` names layers by index (empty strings leave a layer unnamed, missing
// entries too); every pair of layers collides unless `ignoreCollisions` lists it
// (by name or number). `triggerLayers` (optional) lists the only layers trigger
// colliders belong on; the scene checker reports a trigger anywhere else. Each
// world copies the settings when it is created.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string>

namespace pea {

struct PhysicsSettings {
    static constexpr int kLayerCount = 32;

    Vector3 gravity{0, -9.81f, 0};
    std::array<std::string, kLayerCount> layerNames{};
    /// Bit b of collisionMask[a] is set when layers a and b collide; kept symmetric.
    std::array<uint32_t, kLayerCount> collisionMask{};
    /// Bit l is set when trigger colliders may go on layer l (every layer unless the file says).
    uint32_t triggerLayers = ~0u;

    PhysicsSettings();

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    /// The layer with this name, or -1.
    int LayerIndex(const std::string& name) const;

    /// Reads a settings file. On bad data it logs one error per problem, naming the
    /// file and the field, leaves the faulty entries at their defaults and returns false.
    static bool Load(const std::string& path, PhysicsSettings& out);
    /// Parses settings text; `fileName` is used in messages.
    static bool Parse(const std::string& text, const std::string& fileName, PhysicsSettings& out);
    /// The project's settings (ProjectSettings/Physics.json under the assets folder),
    /// read once per folder; defaults when the file is absent.
    static const PhysicsSettings& Project();
    static std::string ProjectPath();
};

} // namespace pea
