/*
 * Scrolls a texture and carries characters by writing their moveOffset. Collision events go
 * through m_touching, and a player it returns is added to followCharacters or dropped from it.
 * FixedUpdate moves the texture only; the carry is written on entry and cleared on exit.
 */
#include "game/traps/ConveyorBelt.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Player.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(ConveyorBelt) {
    t.Field("render", &ConveyorBelt::render);
    t.Field("renderSpeed", &ConveyorBelt::renderSpeed);
    t.Field("followSpeedRatio", &ConveyorBelt::followSpeedRatio);
}

void ConveyorBelt::FixedUpdate() {
    renderOffset += renderSpeed * Time::fixedDeltaTime();
    // material() is this renderer's own copy, so other belts sharing the look keep their offset.
    if (render)
        if (auto m = render->material()) m->mainTextureOffset = Vector2(0, renderOffset);
    // Restarting past 100 keeps a positive speed from growing the float until small steps are lost
    // to rounding.
    if (renderOffset > 100) renderOffset = 0;
}

void ConveyorBelt::AddFollowObj(Character* c) {
    if (!c ||
        std::any_of(followCharacters.begin(), followCharacters.end(), [c](auto& r) { return r.get() == c; }))
        return;
    followCharacters.push_back(c);
    c->followMoveMode = true;
    // Computed once, on boarding: a later change of renderSpeed does not reach a character already
    // riding. A renderSpeed of 0.5 with a ratio of 4 gives (0, 0, 2).
    c->moveOffset = moveFollowSpeed();
}

void ConveyorBelt::RemoveFollowObj(Character* c) {
    auto it =
        std::find_if(followCharacters.begin(), followCharacters.end(), [c](auto& r) { return r.get() == c; });
    if (!c || it == followCharacters.end()) return;
    followCharacters.erase(it);
    c->followMoveMode = false;
    c->moveOffset = Vector3(0);
}

void ConveyorBelt::OnCollisionEnter(const Collision& collision) {
    if (collision.collider())
        if (Player* p = m_touching.Enter(*collision.collider())) AddFollowObj(p);
}

void ConveyorBelt::OnCollisionExit(const Collision& collision) {
    if (collision.collider())
        if (Player* p = m_touching.Exit(*collision.collider())) RemoveFollowObj(p);
}

} // namespace pea
