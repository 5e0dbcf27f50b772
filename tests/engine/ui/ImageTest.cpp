#include "UiWorld.h"

#include "engine/ui/UIMesh.h"

using namespace pea;
using pea::test::UiWorld;

namespace {

struct Bounds {
    Vector2 min{1e9f}, max{-1e9f}, uvMin{1e9f}, uvMax{-1e9f};
};
Bounds Of(const UIMesh& m) {
    Bounds b;
    for (auto& v : m.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
        b.uvMin = glm::min(b.uvMin, v.uv);
        b.uvMax = glm::max(b.uvMax, v.uv);
    }
    return b;
}

} // namespace

TEST_F(UiWorld, FilledImagesDrawTheirFractionOfTheRectangle) {
    auto* rt = Place("Bar", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {200, 100});
    auto* image = rt->GetComponent<Image>();
    image->type = ImageType::Filled;
    const float whole = 200 * 100;

    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float fill;
        float area;  // fraction of the whole
        Rect covers; // bounding box of what is drawn (empty: not checked)
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, 0.5f, Rect(-100, -50, 100, 100)},
        {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, Rect(50, -50, 50, 100)},
        {FillMethod::Vertical, 1, true, 0.5f, 0.5f, Rect(-100, 0, 200, 50)},
        {FillMethod::Horizontal, 0, true, 0, 0, Rect()},
        {FillMethod::Horizontal, 0, true, 7, 1, Rect(-100, -50, 200, 100)}, // clamped
        // Clock sweeps from the top: a quarter clockwise is the top-right quarter.
        {FillMethod::Radial360, 2, true, 0.25f, 0.25f, Rect(0, 0, 100, 50)},
        {FillMethod::Radial360, 2, false, 0.25f, 0.25f, Rect(-100, 0, 100, 50)},
        {FillMethod::Radial360, 0, true, 0.5f, 0.5f, Rect(-100, -50, 100, 100)},
        // An eighth from the top ends at the top-right corner: a triangle of the top half's right part.
        {FillMethod::Radial360, 2, true, 0.125f, 0.125f, Rect(0, 0, 100, 50)},
        {FillMethod::Radial360, 1, true, 0.75f, 0.75f, Rect(-100, -50, 200, 100)},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount(c.fill);
        UIMesh mesh;
        image->PopulateMesh(mesh);
        SCOPED_TRACE(testing::Message()
                     << EnumName(c.method) << " origin " << c.origin << " fill " << c.fill);
        EXPECT_NEAR(mesh.Area(), c.area * whole, 1);
        if (c.covers.width > 0) {
            Bounds b = Of(mesh);
            EXPECT_NEAR(b.min.x, c.covers.xMin(), 1e-3f);
            EXPECT_NEAR(b.min.y, c.covers.yMin(), 1e-3f);
            EXPECT_NEAR(b.max.x, c.covers.xMax(), 1e-3f);
            EXPECT_NEAR(b.max.y, c.covers.yMax(), 1e-3f);
            // Texture coordinates are cut with the geometry, so the picture is not squeezed.
            EXPECT_NEAR(b.uvMax.x - b.uvMin.x, c.covers.width / 200, 1e-4f);
        }
    }
}

TEST_F(UiWorld, SlicedImagesKeepTheirBordersAndSpritesChooseTheirTexels) {
    auto texture = std::make_shared<Texture2D>(64, 64);
    // The middle 32 x 32 of the texture, with 8-pixel borders.
    auto sprite = Sprite::Create(texture, Rect(16, 16, 32, 32), {0.5f, 0.5f}, 100, Vector4(8));
    auto* rt = Place("Panel", Vector2(0.5f), Vector2(0.5f), Vector2(0), {0, 0}, {300, 120});
    auto* image = rt->GetComponent<Image>();
    image->sprite = sprite;

    UIMesh simple;
    image->PopulateMesh(simple);
    Bounds b = Of(simple);
    EXPECT_EQ(b.uvMin, Vector2(0.25f));
    EXPECT_EQ(b.uvMax, Vector2(0.75f));

    image->type = ImageType::Sliced;
    UIMesh sliced;
    image->PopulateMesh(sliced);
    ASSERT_EQ(sliced.vertices.size(), 9u * 4);
    // The bottom-left corner piece is 8 x 8 units over 8 x 8 texels, however big the panel is.
    const UIVertex* v = sliced.vertices.data();
    EXPECT_EQ(v[0].position, Vector2(0, 0));
    EXPECT_EQ(v[2].position, Vector2(8, 8));
    EXPECT_EQ(v[0].uv, Vector2(0.25f));
    EXPECT_EQ(v[2].uv, Vector2(0.375f));
    EXPECT_NEAR(sliced.Area(), 300 * 120, 1e-2f);

    // Narrower than its borders: the borders shrink to meet, nothing overlaps or flips.
    rt->sizeDelta({10, 120});
    UIMesh narrow;
    image->PopulateMesh(narrow);
    EXPECT_NEAR(narrow.Area(), 10 * 120, 1e-2f);
    for (auto& vx : narrow.vertices) EXPECT_LE(vx.position.x, 10);

    // An override wins while set; SetNativeSize takes the shown sprite's pixels.
    image->overrideSprite(Sprite::Create(texture));
    image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(64, 64));
    EXPECT_EQ(image->mainTexture().texture, texture.get());
    image->overrideSprite(nullptr);
    image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(32, 32));
}
