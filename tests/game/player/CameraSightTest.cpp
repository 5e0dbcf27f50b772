// The camera keeps the bean in sight past dressing: a model with no collider
// standing between the camera and the bean fades while it is in the way and
// comes back once it is not; a line through it only counts as hidden unfaded.
#include "game/player/CameraSight.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerRig.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::test;

TEST(CameraSight, AModelInTheWayFadesAndComesBackWhenItIsNot) {
    PlayerRig rig;
    rig.RunSeconds(0.5f);
    Player* p = rig.player;
    ASSERT_TRUE(p->cameraT);
    const Vector3 eye = p->cameraT->position(), bean = p->SightPoint();
    EXPECT_FALSE(CameraSight::Hidden(eye, bean, p->gameObject()));

    // A pole of dressing (drawn, no collider) right across the line of sight.
    GameObject* pole = GameObject::Create("Pole");
    pole->transform()->position((eye + bean) * 0.5f);
    pole->transform()->localScale({0.3f, 4, 0.3f});
    auto* r = pole->AddComponent<MeshRenderer>();
    r->materials({std::make_shared<Material>()});
    EXPECT_TRUE(r->SegmentCrossesBounds(eye, bean));
    EXPECT_TRUE(CameraSight::Hidden(eye, bean, p->gameObject())); // before the camera reacts
    rig.RunSeconds(0.3f);
    EXPECT_NEAR(r->fade, CameraSight::kFaded, 1e-4f);
    EXPECT_FALSE(CameraSight::Hidden(p->cameraT->position(), p->SightPoint(), p->gameObject()));

    // Out of the way, it comes back whole.
    pole->transform()->position(eye + Vector3(3, 0, 0));
    EXPECT_FALSE(r->SegmentCrossesBounds(p->cameraT->position(), p->SightPoint()));
    rig.RunSeconds(0.3f);
    EXPECT_EQ(r->fade, 1.f);
    // The bean's own models never fade.
    for (MeshRenderer* own : p->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_EQ(own->fade, 1.f);
}
