#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace pea;

namespace {

struct RenderResourcesTest : ::testing::Test {
    Engine engine; // holds the loaded resources and the folder, which go with it
    void SetUp() override { Resources::SetRoot(PEA_TEST_DATA "/render/Resources"); }
};

// The 0.01 tolerance is about two and a half steps of an 8-bit channel (1/255 is roughly 0.004),
// so rounding passes but a wrong texel does not.
void ExpectColor(Color c, Color want) {
    EXPECT_NEAR(c.r, want.r, 0.01f);
    EXPECT_NEAR(c.g, want.g, 0.01f);
    EXPECT_NEAR(c.b, want.b, 0.01f);
    EXPECT_NEAR(c.a, want.a, 0.01f);
}

} // namespace

TEST_F(RenderResourcesTest, TextureKeepsTheBottomRowFirstAndNeedsNoGl) {
    auto tex = Resources::Load<Texture2D>("quad");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    // The file's top row is red, green, blue, half-white; its bottom row is blue.
    ExpectColor(tex->GetPixel(0, 1), Color(1, 0, 0, 1));
    ExpectColor(tex->GetPixel(1, 1), Color(0, 1, 0, 1));
    ExpectColor(tex->GetPixel(3, 1), Color(1, 1, 1, 128 / 255.f));
    ExpectColor(tex->GetPixel(0, 0), Color(0, 0, 1, 1));
    // The edit goes to the CPU pixels and is read back from them, so no upload is involved.
    tex->SetPixel(0, 0, Color::green());
    tex->SetPixel(9, 9, Color::red()); // outside: ignored
    ExpectColor(tex->GetPixel(0, 0), Color(0, 1, 0, 1));
    // A precondition for the next check: the handle is 0 because there is no context to create a
    // texture in, so a context left over from elsewhere would make that check meaningless.
    ASSERT_FALSE(gl::HasContext());
    EXPECT_EQ(tex->GLHandle(), 0u);
}

TEST_F(RenderResourcesTest, UndecodableImageIsAnErrorNamingTheFile) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Texture2D>("notapng"));
    EXPECT_TRUE(log.Contains("notapng.png: not a PNG image"));
}

TEST_F(RenderResourcesTest, SpriteTakesItsSettingsFromTheFileBeside) {
    auto plain = Resources::Load<Sprite>("quad");
    ASSERT_TRUE(plain);
    // Without a rect of its own the sprite covers the whole 4x2 picture, with its pivot in the
    // middle.
    EXPECT_EQ(plain->rect, Rect(0, 0, 4, 2));
    EXPECT_EQ(plain->pivot, Vector2(0.5f, 0.5f));
    EXPECT_FALSE(plain->hasBorder());

    auto panel = Resources::Load<Sprite>("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->rect, Rect(2, 4, 12, 10));
    EXPECT_EQ(panel->pivot, Vector2(0, 1));
    EXPECT_EQ(panel->border, Vector4(3, 2, 3, 2));
    EXPECT_FLOAT_EQ(panel->pixelsPerUnit, 50);
    EXPECT_EQ(panel->texture->filterMode, FilterMode::Point);
    // uv holds the low corner, then the high corner, as fractions of the 16-pixel picture. The
    // rect starts at (2, 4) and is 12x10, so the high corner is (2 + 12, 4 + 10) = (14, 14), not
    // the size.
    Vector4 uv = panel->uv();
    EXPECT_FLOAT_EQ(uv.x, 2 / 16.f);
    EXPECT_FLOAT_EQ(uv.y, 4 / 16.f);
    EXPECT_FLOAT_EQ(uv.z, 14 / 16.f);
    EXPECT_FLOAT_EQ(uv.w, 14 / 16.f);
    // Pixels divided by pixelsPerUnit: 12 / 50 = 0.24 wide and 10 / 50 = 0.2 high.
    EXPECT_EQ(panel->unitSize(), Vector2(12 / 50.f, 10 / 50.f));
}

TEST_F(RenderResourcesTest, SpriteRectOutsideThePictureIsRefused) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Sprite>("bad_rect"));
    EXPECT_TRUE(log.Contains("bad_rect.sprite.json: rect: must lie inside the 8x8 picture"));
}

TEST_F(RenderResourcesTest, MaterialReadsEveryKey) {
    auto m = Resources::Load<Material>("Mats/belt");
    ASSERT_TRUE(m);
    ExpectColor(m->color, Color(1, 128 / 255.f, 0, 1));
    ASSERT_TRUE(m->mainTexture);
    // Compares pointers: the material shares the texture that a direct load of the same path
    // returns, instead of decoding its own.
    EXPECT_EQ(m->mainTexture, Resources::Load<Texture2D>("quad"));
    EXPECT_EQ(m->mainTextureOffset, Vector2(0, 0.25f));
    EXPECT_EQ(m->mainTextureScale, Vector2(2, 1));
    EXPECT_TRUE(m->transparent);
    EXPECT_FALSE(m->unlit);
    EXPECT_FLOAT_EQ(m->smoothness, 0.5f);
    // A copy is independent: changing it leaves the shared one alone.
    Material copy = *m;
    copy.mainTextureOffset = Vector2(0, 3);
    EXPECT_EQ(m->mainTextureOffset, Vector2(0, 0.25f));
}

TEST_F(RenderResourcesTest, BadMaterialsAreRefusedWithFileAndKey) {
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"Mats/bad_color", "bad_color.mat.json: color: expected a colour"},
        {"Mats/bad_key", "bad_key.mat.json: colour: unknown key"},
        {"Mats/bad_texture", "bad_texture.mat.json: mainTexture: resource \"nowhere/none\" not found"},
        {"Mats/bad_smooth", "bad_smooth.mat.json: smoothness: must lie in 0..1"},
        {"Mats/bad_json", "bad_json.mat.json:1: malformed JSON"},
    };
    // The capture is made anew for each case, so a message from an earlier file cannot satisfy a
    // later one.
    for (auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Material>(c.path)) << c.path;
        EXPECT_TRUE(log.Contains(c.message)) << c.path << " wanted: " << c.message;
    }
    EXPECT_FALSE(Resources::Load<Material>("Mats/absent"));
}

TEST(Texture2DLimits, OnlyPngIsDecodedAndTheHeaderSizeIsCheckedFirst) {
    // A PNG header alone, declaring a picture of gigabytes.
    auto header = [](uint32_t w, uint32_t h) {
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int i = 3; i >= 0; --i) b += char((v >> (8 * i)) & 0xff);
        b += std::string("\x08\0\0\0\0\0\0\0\0", 9); // 8-bit grey, then a checksum
        return b;
    };
    // A real picture cut in half: its header reads, its rows are missing.
    std::ifstream png(std::string(PEA_TEST_DATA) + "/game/ui/Resources/HintSprite/通关提示.png",
                      std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    ASSERT_TRUE(Texture2D::LoadMemory(whole.data(), whole.size(), "whole.png"));
    const std::pair<std::string, const char*> cases[] = {
        {whole.substr(0, whole.size() / 2),
         "pic.png: the PNG is cut short (it does not end with its IEND chunk)"},
        {header(23170, 23170), "pic.png: the image is 23170x23170; at most 8192x8192 is allowed"},
        {header(8193, 1), "pic.png: the image is 8193x1; at most 8192x8192 is allowed"},
        {std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "pic.png: not a PNG image"},
        {"GIF89a", "pic.png: not a PNG image"},
        {"", "pic.png: not a PNG image"},
    };
    for (auto& [bytes, says] : cases) {
        LogCapture log;
        EXPECT_FALSE(Texture2D::LoadMemory(bytes.data(), bytes.size(), "pic.png"));
        EXPECT_EQ(log.errors(), std::vector<std::string>{says});
    }
}
