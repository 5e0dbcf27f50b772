/*
 * Builds a small canvas at scale 2, runs one frame, then collects the canvas into a UIDrawList and
 * checks how its elements are grouped into batches and where their vertices land.
 */
#include "UiWorld.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

using namespace pea;
using pea::test::UiWorld;

TEST_F(UiWorld, DrawListIsInHierarchyOrderBatchedByTextureInScreenPixels) {
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 2;
    engine.screen = {1600, 1200};
    auto* panel = Box("Panel", {0, 0}, {400, 300});
    Box("Plain", {10, 10}, {20, 20}, panel->transform());
    auto* label = Box("Label", {0, 0}, {200, 50}, panel->transform());
    // Only the text should draw here: a visible white image would join the first batch and raise
    // its index count from 12 to 18.
    label->gameObject()->GetComponent<Image>()->enabled(false);
    label->gameObject()->AddComponent<Text>()->text("Pea");
    auto pic = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    Box("Picture", {0, 0}, {10, 10})->GetComponent<Image>()->sprite = pic;
    Box("Picture2", {20, 0}, {10, 10})->GetComponent<Image>()->sprite = pic;
    // Both full-size boxes come last in the hierarchy, so drawing either would add a batch after
    // the pictures.
    Box("Invisible", {0, 0}, {800, 600})->GetComponent<Image>()->color.a = 0;
    Box("Hidden", {0, 0}, {800, 600})->gameObject()->SetActive(false);
    engine.RunFrames(1);

    UIDrawList list;
    list.AddCanvas(canvas);
    // Panel + Plain share the white texture, the label its glyph atlas, both pictures their texture.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, UITexture{});
    EXPECT_EQ(list.batches[0].indexCount, 12u);
    EXPECT_NE(list.batches[1].texture.glyphs, nullptr);
    // Three letters, one quad of six indices for each.
    EXPECT_EQ(list.batches[1].indexCount, 3u * 6);
    EXPECT_EQ(list.batches[2].texture.texture, pic->texture.get());
    EXPECT_EQ(list.batches[2].indexCount, 12u);
    EXPECT_EQ(list.batches[2].firstIndex + list.batches[2].indexCount, list.indices.size());
    // Plain's corners in pixels: 10 units in from the corner at scale 2, 40 pixels wide.
    EXPECT_EQ(Vector2(list.vertices[4].position), Vector2(20, 20));
    // Vertices 0 to 3 are Panel's, so 4 to 7 are Plain's; its far corner is (10 + 20) * 2 = 60.
    EXPECT_EQ(Vector2(list.vertices[6].position), Vector2(60, 60));
}
