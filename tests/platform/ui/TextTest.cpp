#include "UiTestScene.h"

#include "platform/engine/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::test::UiTest;

namespace {

class TextTest : public UiTest {
protected:
    TextTest() {
        canvas = MakeCanvas();
        Screen::SetSize(1080, 1920);  // one pixel per canvas unit
    }
    Text* MakeText(const std::string& s, Vec2 size, int fontSize = 40) {
        GameObject* go = MakeUi("Label", canvas, {0, 0}, size);
        auto* t = go->AddComponent<Text>(s);
        t->fontSize = fontSize;
        return t;
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(TextTest, DefaultFontCoversLatinAndChinese) {
    Font& f = *Font::Default();
    ASSERT_TRUE(f.available()) << "no font found; install fonts-dejavu-core and fonts-wqy-microhei";
    ASSERT_GE(f.files().size(), 2u);
    const Font::Glyph latin = f.GetGlyph(U'A', 40);
    const Font::Glyph han = f.GetGlyph(U'开', 40);
    EXPECT_TRUE(latin.provided);
    EXPECT_TRUE(han.provided);
    EXPECT_EQ(latin.face, 0);
    EXPECT_EQ(han.face, 1);  // the Latin face has no such glyph: the next face serves it
    EXPECT_GT(han.advance, latin.advance);

    LogCapture logs;
    const Font::Glyph none = f.GetGlyph(0xE000, 40);  // private use: in no face
    f.GetGlyph(0xE000, 40);
    EXPECT_FALSE(none.provided);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "U+E000"), 1);
}

TEST_F(TextTest, FontsFallBackWhenFilesAreMissing) {
    LogCapture logs;
    auto f = std::make_shared<Font>("broken", std::vector<std::string>{"/nonexistent/font.ttf"});
    EXPECT_FALSE(f->available());
    EXPECT_EQ(logs.Count(LogLevel::Error, "broken"), 1);
    // Texts with it are still laid out, with estimated metrics.
    Text* t = MakeText("abc", {400, 100});
    t->font = f;
    const Text::Layout l = t->ComputeLayout();
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.lineWidths[0], 0);

    // An unknown font name gives the default font.
    EXPECT_EQ(Font::Get("no such font"), Font::Default());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no such font"), 1);
}

TEST_F(TextTest, WrapsAtSpacesBetweenHanCharactersAndOnLineBreaks) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 2000, {"one two three"}},
        {"one two three", 170, {"one two", "three"}},
        {"first\nsecond", 2000, {"first", "second"}},
        {"开始游戏开始游戏", 170, {"开始游戏", "开始游戏"}},  // 40 px each, no spaces needed
        {"abcdefghijklmnop", 150, {}},  // a word too long for a line is split where it must be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = MakeText(c.text, {c.width, 1000});
        const Text::Layout l = t->ComputeLayout();
        if (c.lines.empty()) {
            std::string joined;
            for (const std::string& line : l.lines) joined += line;
            EXPECT_EQ(joined, c.text);
            EXPECT_GE(l.lines.size(), 2u);
            EXPECT_FALSE(l.fits);
        } else {
            EXPECT_EQ(l.lines, c.lines);
        }
        for (float w : l.lineWidths) EXPECT_LE(w, c.width + 0.01f);
    }
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    Text* t = MakeText("AWESOME!", {400, 200});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 120;
    const Text::Layout l = t->ComputeLayout();
    EXPECT_TRUE(l.fits);
    EXPECT_GT(l.fontSize, 10);
    EXPECT_LT(l.fontSize, 120);
    EXPECT_EQ(l.lines.size(), 1u);  // it fits on one line at that size...
    const Rect r = t->rectTransform()->rect();
    t->resizeTextForBestFit = false;
    t->fontSize = l.fontSize + 1;  // ...and one size up it does not fit at all
    EXPECT_FALSE(t->ComputeLayout(r, 1).fits);

    // Text that cannot fit even at the minimum uses the minimum.
    Text* tiny = MakeText("a long sentence that will never fit", {30, 10});
    tiny->resizeTextForBestFit = true;
    tiny->resizeTextMinSize = 12;
    EXPECT_EQ(tiny->ComputeLayout().fontSize, 12);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    Text* t = MakeText("Hi", {600, 300});
    const Rect r = t->rectTransform()->rect();
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        t->alignment = c.anchor;
        const Text::Layout l = t->ComputeLayout();
        ASSERT_EQ(l.glyphs.size(), 2u);
        const float left = l.glyphs.front().x - r.x;
        const float slack = r.width - l.lineWidths[0];
        EXPECT_NEAR(left, slack * 0.5f * c.column, 0.01f);
        const float baseline = l.glyphs.front().y - r.y;  // from the bottom of the rectangle
        const float lows[] = {r.height * 0.75f, r.height * 0.5f - 20, 0};
        const float highs[] = {r.height, r.height * 0.5f + 20, r.height * 0.25f};
        EXPECT_GT(baseline, lows[c.row]);
        EXPECT_LT(baseline, highs[c.row]);
    }
}

TEST_F(TextTest, LayoutIsInCanvasUnitsWhateverTheScreen) {
    Text* t = MakeText("Score 12/40", {800, 200}, 60);
    const float wide = t->ComputeLayout().lineWidths[0];
    Screen::SetSize(540, 960);  // half the pixels: glyphs are drawn at 30 px
    const Text::Layout half = t->ComputeLayout();
    EXPECT_EQ(half.pixelSize, 30);
    EXPECT_EQ(half.fontSize, 60);
    EXPECT_NEAR(half.lineWidths[0], wide, wide * 0.05f);  // hinting moves widths a little
}

TEST_F(TextTest, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE5\xBC\x80\xF0\x9F\x98\x80"),
              (std::u32string{U'A', 0xE9, 0x5F00, 0x1F600}));
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b\xE5\xBC"),
              (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("开始游戏 ok")), "开始游戏 ok");
}
