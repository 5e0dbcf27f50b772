/*
 * Follows text from bytes to vertices: UTF-8 decoding, glyphs drawn into the font's atlas, line
 * breaking and alignment, and last the mesh that a Text component fills. The first tests call the
 * decoder, the Font and LayoutText directly, with sizes in pixels and no engine running. The last
 * one runs in UiWorld, where the canvas scale comes between layout pixels and canvas units. Box
 * widths for the wrapping checks are measured from the font first, so those checks don't depend on
 * exact glyph metrics.
 */
#include "UiWorld.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"

using namespace pea;
using pea::test::UiWorld;

namespace {

const std::string kHint = "搜集糖豆！在倒计时结束前完成目标！";

// Throws because gtest's ASSERT_ macros work only in functions that return void; the exception
// fails the test before a null font is used.
Font& DefaultFont() {
    auto f = Font::Default();
    if (!f) throw std::runtime_error("default font missing");
    return *f;
}

// Adds no separator, so the result equals the source only if wrapping lost nothing. Text broken at
// spaces would come out shorter, as LayoutText drops those.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l;
    return all;
}

} // namespace

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"Pea", U"Pea"},
        {"糖豆", U"糖豆"},
        {"\xF0\x9F\x8D\xAC", U"\U0001F36C"},
        {"a\x80z", U"a\uFFFDz"},                 // stray continuation byte
        {"\xE7\xB3", U"\uFFFD\uFFFD"},           // cut-off sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
        // Replacement loses the original bytes, so only well-formed input can make the round trip:
        // "a\x80z" would come back with the three bytes of U+FFFD in the middle.
        if (c.out.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(EncodeUtf8(c.out), c.in);
        }
    }
}

TEST(FontTest, DefaultFontDrawsChineseAndLatinIntoTheAtlas) {
    Font& font = DefaultFont();
    for (char32_t c : DecodeUtf8(kHint + "Pea Party 0123")) EXPECT_TRUE(font.HasCharacter(c)) << uint32_t(c);

    uint64_t before = font.atlas().version();
    Font::Glyph g = font.GetGlyph(U'糖', 40);
    ASSERT_TRUE(g.present);
    EXPECT_GT(g.width, 20);
    EXPECT_GT(g.height, 20);
    EXPECT_NEAR(g.advance, 40, 2);
    // Holds only if this is the first request for 糖 at 40 pixels. Had the atlas held that glyph
    // already, the version would stay as it was, which the second half of the test checks.
    EXPECT_NE(font.atlas().version(), before);
    int inked = 0;
    for (int y = 0; y < g.atlas.height; ++y)
        for (int x = 0; x < g.atlas.width; ++x)
            inked += font.atlas().pixels()[static_cast<size_t>(g.atlas.y + y) * font.atlas().width() +
                                           g.atlas.x + x] > 128;
    // Counts pixels more than half covered, one atlas element per pixel, row by row. A 40 x 40
    // glyph would need over 200 of them.
    EXPECT_GT(inked, g.width * g.height / 8) << "the glyph's coverage landed in its atlas place";

    // The same glyph again is a cache hit: same place, atlas untouched.
    before = font.atlas().version();
    EXPECT_EQ(font.GetGlyph(U'糖', 40).atlas.x, g.atlas.x);
    EXPECT_EQ(font.atlas().version(), before);
}

TEST(FontTest, MissingOrBrokenFontFileIsAClearError) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/fonts/none.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("font file /nonexistent/fonts/none.ttf not found"));
    EXPECT_EQ(Font::Load(PEA_TEST_DATA "/ui/not-a-font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("not-a-font.ttf could not be read"));
}

TEST(TextLayoutTest, ChineseWrapsBetweenCharactersButNeverStartsALineWithClosingPunctuation) {
    Font& font = DefaultFont();
    TextSettings st;
    st.pixelSize = 32;
    st.box = {2000, 100};
    TextLayoutResult one = LayoutText(font, kHint, st);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.glyphs.size(), DecodeUtf8(kHint).size());
    float full = one.preferredSize.x;

    // Boxes from four to ten characters wide.
    for (int chars = 4; chars <= 10; ++chars) {
        // The hint has 17 full-width characters, so full / 17 is the width of one; the extra pixel
        // absorbs rounding. At 8 characters a plain cut would leave the final ！ alone on a third
        // line, so the character before it has to move down with it.
        st.box = {full / 17 * static_cast<float>(chars) + 1, 1000};
        TextLayoutResult r = LayoutText(font, kHint, st);
        SCOPED_TRACE(chars);
        EXPECT_EQ(Joined(r.lines), kHint);
        EXPECT_GE(r.lines.size(), 2u);
        for (auto& line : r.lines) {
            // rfind from position 0 can match only at the start of the line, so this is a "does
            // not start with" test.
            EXPECT_NE(line.rfind("！", 0), 0u) << line;
            EXPECT_LE(DecodeUtf8(line).size(), static_cast<size_t>(chars));
        }
        for (auto& g : r.glyphs) EXPECT_LE(g.max.x, st.box.x + 2);
    }
}

TEST(TextLayoutTest, LatinBreaksAtSpacesAndLineFeedsAndAlignsInTheBox) {
    Font& font = DefaultFont();
    TextSettings st;
    st.pixelSize = 20;
    st.box = {2000, 1000};
    float wordWidth = LayoutText(font, "jumping", st).preferredSize.x;

    st.box.x = wordWidth + 4;
    // The box holds one word plus 4 pixels. Spaces at a break vanish, even two in a row, so the
    // third line starts with the word itself.
    EXPECT_EQ(LayoutText(font, "jumping beans  jumping", st).lines,
              (std::vector<std::string>{"jumping", "beans", "jumping"}));
    // "\r\n" counts as one break and leaves no '\r' behind, while the empty line between b and c
    // is kept.
    EXPECT_EQ(LayoutText(font, "a\nb\r\n\nc", st).lines, (std::vector<std::string>{"a", "b", "", "c"}));
    // A word wider than the box is cut rather than lost.
    st.box.x = wordWidth / 2;
    EXPECT_EQ(Joined(LayoutText(font, "jumping", st).lines), "jumping");

    // Alignment: a centred line sits in the middle of the box, a lower-right one in its corner.
    st.box = {400, 200};
    st.alignment = TextAnchor::MiddleCenter;
    TextLayoutResult c = LayoutText(font, "jumping", st);
    float left = c.glyphs.front().min.x, right = c.glyphs.back().max.x;
    EXPECT_NEAR((left + right) / 2, 200, 3);
    float bottom = 1e9f, top = -1e9f;
    for (auto& g : c.glyphs) bottom = std::min(bottom, g.min.y), top = std::max(top, g.max.y);
    // The tolerance is 8 pixels because this measures ink, not the line box: the tails of j, p and
    // g pull the ink's middle off the line's.
    EXPECT_NEAR((bottom + top) / 2, 100, st.pixelSize * 0.4f);
    st.alignment = TextAnchor::LowerRight;
    TextLayoutResult lr = LayoutText(font, "jumping", st);
    EXPECT_NEAR(lr.glyphs.back().max.x, 400, 3);
    // y grows upwards from the box's lower edge at 0, and tails may hang up to 10 pixels below it.
    for (auto& g : lr.glyphs) EXPECT_GE(g.min.y, -st.pixelSize * 0.5f);

    // Lines below a short box are dropped, except the first; Overflow keeps them all.
    st.alignment = TextAnchor::UpperLeft;
    st.box = {400, st.pixelSize * 1.5f};
    EXPECT_EQ(LayoutText(font, "one\ntwo\nthree", st).lines.size(), 1u);
    st.box.y = 1;
    EXPECT_EQ(LayoutText(font, "one\ntwo\nthree", st).lines.size(), 1u);
    st.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(font, "one\ntwo\nthree", st).lines.size(), 3u);
}

TEST_F(UiWorld, TextRendersAtScreenSizeAndRelaysOutOnChange) {
    auto* rt = Place("Label", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {400, 60}, nullptr, false);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->fontSize = 30;
    // substr counts bytes. Each of these characters takes three, so 12 ends on a character
    // boundary; another length could cut one apart and yield replacement characters.
    label->text(kHint.substr(0, 12)); // four characters
    UIMesh mesh;
    label->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 16u);
    float width = label->preferredWidth();

    // On a screen twice the size the glyphs are rendered twice as large in
    // pixels but keep their size in canvas units.
    canvas->gameObject()->AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
    canvas->GetComponent<CanvasScaler>()->scaleFactor = 2;
    engine.RunFrames(1);
    EXPECT_NEAR(label->preferredWidth(), width, 1);
    // Layout() answers in screen pixels and preferredWidth() in canvas units, so only the former
    // doubles with the scale factor.
    EXPECT_NEAR(label->Layout().preferredSize.x, 2 * width, 2);

    label->text("新的传送门解锁了！");
    mesh.Clear();
    label->PopulateMesh(mesh);
    // Nine characters, four vertices each. No frame has run since the text changed, so the new
    // layout has to follow from the setter alone.
    EXPECT_EQ(mesh.vertices.size(), 9u * 4);
    for (auto& v : mesh.vertices) {
        EXPECT_GE(v.position.x, -200 - 1);
        EXPECT_LE(v.position.x, 200 + 1);
    }
}
