/*
 * Forwards static queries, gravity, the layer matrix and layer-name lookups to the physics world
 * of the current engine. No state is kept here: the world is looked up on every use, and what is
 * read or changed is that world's own copy of the settings. Queries first turn the trigger option
 * into a plain yes or no. A change to the layer matrix takes two steps, the edit and then
 * SettingsChanged.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace pea {

namespace {
PhysicsWorld::Impl& W() { return PhysicsWorld::Current().impl(); }
// Ignore comes out as false; Collide gives true even when the world's own flag is off.
bool Triggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? W().queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}
// Needed because the settings wrap layer numbers with & 31: unchecked, layer 32 would quietly
// change layer 0.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < PhysicsSettings::kLayerCount) return true;
    Log::Error("{}: layer {} is outside 0..31", what, layer);
    return false;
}
} // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() { return W().settings.gravity; }
void Physics::gravity(const Vector3& g) { W().SetGravity(g); }
bool Physics::queriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::queriesHitTriggers(bool on) { W().queriesHitTriggers = on; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return W().Raycast(origin, direction, maxDistance, layerMask, Triggers(triggers), &hit);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return W().Raycast(origin, direction, maxDistance, layerMask, Triggers(triggers), nullptr);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return W().RaycastAll(origin, direction, maxDistance, layerMask, Triggers(triggers));
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return W().OverlapSphere(center, radius, layerMask, Triggers(triggers));
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
    PhysicsWorld& w = PhysicsWorld::Current();
    // The two differ when the pair is already as asked (ignore true, Collides false), so a
    // repeated call causes no refiltering.
    if (w.settings().Collides(layer1, layer2) != ignore) return;
    w.settings().SetCollides(layer1, layer2, !ignore);
    // Objects get their mask when they enter the broadphase; without this, those already in play
    // would keep the old matrix.
    w.SettingsChanged();
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision"))
        return false;
    return !W().settings.Collides(layer1, layer2);
}
void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

int LayerMask::NameToLayer(const std::string& name) { return W().settings.LayerIndex(name); }
std::string LayerMask::LayerToName(int layer) {
    // Checked here because the number indexes layerNames directly, without the wrapping the matrix
    // uses.
    if (layer < 0 || layer >= PhysicsSettings::kLayerCount) return {};
    return W().settings.layerNames[layer];
}
// With the default names, "Default" and "Water" give 1 << 0 | 1 << 4 = 17. Repeated names change
// nothing, and a list with no known name gives 0, which selects no layer.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const std::string& n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) Log::Error("LayerMask.GetMask: no layer named \"{}\"", n);
        else mask |= 1 << layer;
    }
    return mask;
}

} // namespace pea
