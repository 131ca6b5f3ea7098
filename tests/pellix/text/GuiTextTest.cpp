/*
 * Checks text layout, fitting, drawing, measuring and hit testing on a real font, with draws
 * caught by a recorder instead of a screen. Layout writes its entries into one shared buffer,
 * which the fixture's helpers read back, so they describe the latest layout only and must be read
 * before the next one. Expected sizes come from the font's own metrics rather than fixed pixel
 * numbers. Drawing tests compare the recorded blits and fills by their order, position and colour.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/GuiText.h"
#include "tests/support/FontSheetRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"

namespace {

// DejaVu Sans over an in-memory sheet recorder (virtual units = pixels), with
// a Lua state whose fontcolors table knows "R" (opaque red) and "G".
class GuiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& bytes = DejaVuBytes();
        ASSERT_FALSE(bytes.empty());
        m_font = GuiFontLoad("SANS", bytes.data(), bytes.size());
        ASSERT_NE(m_font, nullptr);
        m_lua = luaL_newstate();
        PellixSetLua(m_lua);
        // The values are hex text with alpha first and red last, so 'FF0000FF' is opaque red.
        luaL_dostring(m_lua, "fontcolors = { R = 'FF0000FF', G = 'FF00FF00' }");
    }
    void TearDown() override {
        // Withdrawn before the close, so the engine does not keep a pointer to a dead state.
        PellixSetLua(nullptr);
        lua_close(m_lua);
        GuiFontFree(m_font);
    }

    // What one layout call reports beside the buffer. The count includes the two leading entries
    // that stand for no character.
    struct Layout {
        int lines, count, last, extents[2];
    };
    // Lays out into the shared buffer, overwriting the previous result. Two entries are added to
    // the capacity because the layout holds two back from its limit.
    Layout Lay(const char* text, int width, int size = 20, int maxLines = 0, bool hanging = false) {
        Layout l{};
        l.lines = GuiTextLayout(GuiTextBuffer(), GUI_TEXT_MAX_ENTRIES + 2, &l.count, text, width, m_font, size,
                                maxLines, &l.last, l.extents, hanging);
        return l;
    }
    // Entry 0 holds the widest line's width in x and entry 1 is the head of the first line, so the
    // character at byte i of a plain ASCII text sits at entry 2 + i.
    static const GuiTextEntry& E(int i) { return GuiTextBuffer()[i]; }
    int Widest() const { return GuiTextBuffer()[0].x; }
    const GuiFontMetrics& M(int size) const { return *GuiFontGetMetrics(m_font, size); }
    // The descent is negative below the baseline, so subtracting it adds to the height. An ascent
    // of 18.6 and a descent of -4.7 without a gap would give 23.3, rounded up to 24.
    int LineHeight(int size) const {
        const GuiFontMetrics& m = M(size);
        return static_cast<int>(std::ceil(m.ascent - m.descent + m.lineGap));
    }

    FontSheetRecorder m_sheets;
    LogCapture m_log;
    GuiFont* m_font = nullptr;
    lua_State* m_lua = nullptr;
};

TEST_F(GuiTextTest, LineBreakGivesTwoLinesAndTheWiderWidth) {
    Layout l = Lay("W\ni", 1000);
    ASSERT_EQ(l.lines, 2);
    // Two leading entries plus the three bytes of the text.
    ASSERT_EQ(l.count, 5);
    EXPECT_EQ(E(0).glyph, -2);
    EXPECT_EQ(E(1).glyph, -1);
    EXPECT_EQ(E(3).glyph, -1);  // the line break's index holds the second line's head
    EXPECT_EQ(E(2).glyph, GuiFontGlyphIndex(m_font, 'W'));
    EXPECT_EQ(E(4).glyph, GuiFontGlyphIndex(m_font, 'i'));
    // The x of a line head is the width of that line.
    EXPECT_GT(E(1).x, E(3).x);  // W is wider than i
    EXPECT_EQ(Widest(), std::max(E(1).x, E(3).x));
}

TEST_F(GuiTextTest, WordsWrapAtTheLastSpace) {
    int widestWord = 0;
    for (const char* word : {"hello", "world", "again"}) {
        // The comma operator runs the layout first and then reads its width from the shared
        // buffer.
        widestWord = std::max(widestWord, (Lay(word, 1000), Widest()));
    }
    // Five pixels of slack let each word fit on a line while two words with a space do not.
    const int width = widestWord + 5;
    Layout l = Lay("hello world again", width);
    EXPECT_EQ(l.lines, 3);
    // Every entry keeps its place: the spaces became line heads.
    EXPECT_EQ(l.count, 2 + 17);
    EXPECT_EQ(E(2 + 5).glyph, -1);
    EXPECT_EQ(E(2 + 11).glyph, -1);
    // Starts at 1 because entry 0 is the overall width, checked separately below.
    for (int i = 1; i < l.count; ++i) {
        EXPECT_LE(E(i).x, width) << i;
    }
    EXPECT_LE(Widest(), width);
    EXPECT_GT(Widest(), widestWord / 2);
}

TEST_F(GuiTextTest, LatinOverflowStaysButIdeographsBreak) {
    Layout latin = Lay("Supercalifragilistic", 40);
    // Without a space there is nowhere to break, so the word stays whole and runs past the 40
    // pixels.
    EXPECT_EQ(latin.lines, 1);
    EXPECT_GT(Widest(), 40);

    // Four ideographs (boxes in this font) at the width of about one and a half.
    int one = (Lay("\xE4\xB8\xAD", 1000), Widest());
    // One and a half glyph widths hold one ideograph but not two, so each of the four gets its own
    // line.
    Layout cjk = Lay("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6", one + one / 2);
    EXPECT_EQ(cjk.lines, 4);
    EXPECT_LE(Widest(), one + one / 2);
}

TEST_F(GuiTextTest, MaximumLinesCutsTheText) {
    Layout l = Lay("one two three four", 30, 20, 1);
    EXPECT_EQ(l.lines, 1);
    // The entry of the break that ended the text is not counted, so the total is 5 and not 6.
    EXPECT_EQ(l.count, 2 + 3);  // "one" and nothing after its break
    Layout two = Lay("a\nb\nc", 1000, 20, 2);
    EXPECT_EQ(two.lines, 2);
}

TEST_F(GuiTextTest, ColourCodesTakeNoWidth) {
    int plain = (Lay("ab", 1000), Widest());
    // The letters a and b are hex digits themselves, so the two 0x cases also show that a code
    // takes exactly eight digits and leaves the rest as text.
    for (const char* text : {"^-ab", "a^Rb", "^Gab^-", "^0x11223344ab", "a^0xFF00FF00b"}) {
        Lay(text, 1000);
        EXPECT_EQ(Widest(), plain) << text;
    }
    // A character fontcolors does not know is plain text.
    Lay("^Zab", 1000);
    // The caret and the Z are laid out as ordinary glyphs and add their widths.
    EXPECT_GT(Widest(), plain);
}

TEST_F(GuiTextTest, UninitialisedFontAndEmptyText) {
    int count, last, extents[2];
    // A null font is refused before the layout, with a message and no lines.
    EXPECT_EQ(GuiTextLayout(GuiTextBuffer(), 10, &count, "x", 100, nullptr, 20, 0, &last, extents, false), 0);
    EXPECT_TRUE(m_log.Contains("Uninitialized font!"));
    EXPECT_EQ(Lay("", 100).lines, 0);
    EXPECT_EQ(Lay("x", 100, 0).lines, 0);  // size 0 is refused by the cache
    EXPECT_TRUE(m_log.Contains("Font: Cray Cray zero point size."));
}

TEST_F(GuiTextTest, LayoutBufferRefusesOverflow) {
    int count, last, extents[2];
    GuiTextEntry small[12];
    GuiTextLayout(small, 12, &count, "abcdefghijklmnopqrstuvwxyz", 10000, m_font, 12, 0, &last, extents, false);
    // Twelve entries less the two held back give 10, two of which are the leading entries, so the
    // letters a to h are kept.
    EXPECT_EQ(count, 10);
    EXPECT_TRUE(m_log.Contains("Text: layout stopped at 10 entries"));

    std::string huge(GUI_TEXT_MAX_ENTRIES + 100, 'x');
    m_log.Clear();
    // The huge width rules out wrapping, so only the entry limit can stop the layout.
    Layout l = Lay(huge.c_str(), 1 << 30, 10);
    EXPECT_EQ(l.count, GUI_TEXT_MAX_ENTRIES);
    EXPECT_TRUE(m_log.Contains("Text: layout stopped at 262144 entries"));
}

TEST_F(GuiTextTest, HangingLinesIndentAndWrapEarlier) {
    const char* text = "aaaa bbbb cccc dddd eeee ffff";
    int width = 200;
    Layout normal = Lay(text, width);
    Layout hanging = Lay(text, width, 20, 0, true);
    EXPECT_GT(hanging.lines, normal.lines);
    // Reads the hanging layout, which was the last one made; the draw further down has to come
    // after this loop.
    for (int i = 1; i < hanging.count; ++i) {
        // Entry 1 is the first line's head and is skipped, since only later lines are indented.
        // Their widths exclude the indent, so they may reach 200 - 60 plus one pixel for rounding.
        if (E(i).glyph == -1 && i > 1) {
            EXPECT_LE(E(i).x, width - GUI_TEXT_HANGING_INDENT + 1) << i;
        }
    }
    // Drawn: the second line starts 60 pixels further right than the first.
    GuiClip rect{0, 0, width, 500};
    GuiTextDraw(text, rect, &rect, 0, 0, m_font, -1, 0, -1, -1, 0, 20, 0, true, false);
    ASSERT_FALSE(m_sheets.blits.empty());
    int firstLineX = m_sheets.blits.front().x;
    int lineHeight = LineHeight(20);
    int secondLineMin = 1 << 30;
    for (const auto& b : m_sheets.blits) {
        // Picks the second line's glyphs: those between half a line and one and a half lines below
        // the first glyph.
        if (b.y > m_sheets.blits.front().y + lineHeight / 2 && b.y < m_sheets.blits.front().y + lineHeight * 3 / 2) {
            secondLineMin = std::min(secondLineMin, b.x);
        }
    }
    // Three pixels either way allow for the different left edges of the glyph shapes.
    EXPECT_GE(secondLineMin, firstLineX + GUI_TEXT_HANGING_INDENT - 3);
    EXPECT_LE(secondLineMin, firstLineX + GUI_TEXT_HANGING_INDENT + 3);
}

TEST_F(GuiTextTest, ShadowDrawsThreeTimesAndCodesActOnlyOnTheLast) {
    GuiClip rect{10, 10, 300, 100};
    m_sheets.colour = 0x80FFFFFFu;
    GuiTextDraw("a^Rb", rect, &rect, 0, 0, m_font, -1, 0, -1, -1, 1, 20, 0, false, false);
    // Two glyphs per pass, three passes, codes never drawn.
    ASSERT_EQ(m_sheets.blits.size(), 6u);
    const auto& b = m_sheets.blits;
    // Pass p starts at blit 2p, so blits 0, 2 and 4 are the same letter at offsets 2, 1 and 0. The
    // text itself comes last and covers its shadow.
    EXPECT_EQ(b[0].x, b[4].x + 2);
    EXPECT_EQ(b[0].y, b[4].y + 2);
    EXPECT_EQ(b[2].x, b[4].x + 1);
    EXPECT_EQ(b[2].y, b[4].y + 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].colour, 0x80000000u) << i;  // black with the text's alpha
    }
    EXPECT_EQ(b[4].colour, 0x80FFFFFFu);
    EXPECT_EQ(b[5].colour, 0xFF0000FFu);  // fontcolors value used as it stands
    EXPECT_EQ(m_sheets.colour, 0x80FFFFFFu);  // restored
    // The projection is switched once for the whole draw, not once per pass.
    EXPECT_EQ(m_sheets.screenProjections, 1);
    EXPECT_EQ(m_sheets.virtualProjections, 1);
}

TEST_F(GuiTextTest, HexColourCodeKeepsAlphaAndDrawsNoneOfItsCharacters) {
    GuiClip rect{0, 0, 300, 100};
    m_sheets.colour = 0x80FFFFFFu;
    GuiTextDraw("a^0x11223344b^-c", rect, &rect, 0, 0, m_font, -1, 0, -1, -1, 1, 20, 0, false, false);
    // Shadow passes draw three glyphs each as well: the code is never ink.
    ASSERT_EQ(m_sheets.blits.size(), 9u);
    // The last pass begins at blit 6, after two shadow passes of three glyphs.
    EXPECT_EQ(m_sheets.blits[6].colour, 0x80FFFFFFu);
    // The code's top byte 11 gives way to the text's alpha 80, while 223344 is used as written; ^-
    // then returns to the text colour.
    EXPECT_EQ(m_sheets.blits[7].colour, 0x80223344u);
    EXPECT_EQ(m_sheets.blits[8].colour, 0x80FFFFFFu);
}

TEST_F(GuiTextTest, AlignmentInsideTheRectangle) {
    const char* text = "Mid";
    int width = (Lay(text, 1000), Widest());
    GuiClip rect{100, 50, 400, 200};
    struct {
        uint32_t horizontal, vertical;
        int height;
    } cases[] = {{0, 0, 200}, {GUI_ALIGN_RIGHT, GUI_ALIGN_BOTTOM, 200}, {GUI_ALIGN_CENTER, GUI_ALIGN_CENTER, 200}};
    std::vector<std::pair<int, int>> firstGlyph;
    for (const auto& c : cases) {
        m_sheets.ClearDraws();
        GuiClip r = rect;
        r.height = c.height;
        GuiTextDraw(text, r, &r, c.horizontal, c.vertical, m_font, -1, 0, -1, -1, 0, 20, 0, false, false);
        ASSERT_EQ(m_sheets.blits.size(), 3u);
        firstGlyph.emplace_back(m_sheets.blits[0].x, m_sheets.blits[0].y);
    }
    // Compared as differences from the left-aligned case, so the first glyph's own left edge
    // cancels out.
    EXPECT_EQ(firstGlyph[1].first - firstGlyph[0].first, 400 - width);
    EXPECT_EQ(firstGlyph[2].first - firstGlyph[0].first, (400 - width) / 2);
    EXPECT_GT(firstGlyph[1].second, firstGlyph[2].second);
    EXPECT_GT(firstGlyph[2].second, firstGlyph[0].second);

    // An unbounded height ignores the vertical bits: top aligned.
    m_sheets.ClearDraws();
    GuiClip unbounded{100, 50, 400, GUI_TEXT_UNBOUNDED_HEIGHT};
    GuiTextDraw(text, unbounded, &rect, 0, GUI_ALIGN_BOTTOM | GUI_FIT_RECT, m_font, -1, 0, -1, -1, 0, 20, 0, false,
                false);
    ASSERT_EQ(m_sheets.blits.size(), 3u);
    EXPECT_EQ(m_sheets.blits[0].y, firstGlyph[0].second);
}

TEST_F(GuiTextTest, FitShrinksUntilTheTextFits) {
    const char* text = "one two three four five six seven";
    GuiClip rect{0, 0, 120, 60};
    GuiClip clip = rect;
    // Flags and size are passed by address and changed: the fit bit is cleared once it has been
    // acted on, so it is set again before each further call.
    uint32_t h = 0, v = GUI_FIT_RECT;
    int size = 40, lines = 0, entries = 0, extents[2];
    int height = GuiTextFit(text, &rect, &clip, &h, &v, m_font, &size, &lines, &entries, extents, false, false);
    ASSERT_GE(size, 2);
    ASSERT_LT(size, 40);
    EXPECT_EQ(v & GUI_FIT_RECT, 0u);
    const GuiFontMetrics& m = M(size);
    // The fit is judged on unrounded line heights, but the returned height uses rounded ones.
    // Seven lines of 8.5 would add up to 59.5 and fit, yet be reported as 7 x 9 = 63.
    EXPECT_LE((m.ascent - m.descent + m.lineGap) * lines, 60.0f);
    EXPECT_EQ(height, lines * LineHeight(size));
    // One size up does not fit.
    Layout bigger = Lay(text, 120, size + 1);
    const GuiFontMetrics& mb = M(size + 1);
    // Shows that the result is the largest size that fits, not merely one that does.
    EXPECT_GT((mb.ascent - mb.descent + mb.lineGap) * bigger.lines, 60.0f);

    // Nothing fits a rectangle one pixel high: size 1, laid out at that size.
    GuiClip tiny{0, 0, 120, 1};
    clip = tiny;
    h = 0;
    v = GUI_FIT_RECT;
    size = 40;
    GuiTextFit(text, &tiny, &clip, &h, &v, m_font, &size, &lines, &entries, extents, false, false);
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(m_log.Contains("Font: Added point size (1) for font SANS"));

    // Shrinking goes on down to size 2: a rectangle only size 2 fits takes it.
    const GuiFontMetrics& m2 = M(2);
    const GuiFontMetrics& m3 = M(3);
    const int onlyTwo = static_cast<int>(std::ceil(m2.ascent - m2.descent + m2.lineGap));
    // Makes sure the case means something: a line at size 3 must be taller than the rectangle, or
    // size 3 would fit too.
    ASSERT_GT(m3.ascent - m3.descent + m3.lineGap - 0.001f, static_cast<float>(onlyTwo));
    GuiClip low{0, 0, 120, onlyTwo};
    clip = low;
    h = 0;
    v = GUI_FIT_RECT;
    size = 40;
    GuiTextFit("ab", &low, &clip, &h, &v, m_font, &size, &lines, &entries, extents, false, false);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(lines, 1);

    // Width fitting: a long word shrinks until it fits the rectangle's width.
    GuiClip wide{0, 0, 50, 100};
    clip = wide;
    // Only the horizontal flag asks for fitting here, so the width decides the size.
    h = GUI_FIT_RECT;
    v = 0;
    size = 40;
    GuiTextFit("Supercalifragilistic", &wide, &clip, &h, &v, m_font, &size, &lines, &entries, extents, false, false);
    // Readable here because fitting leaves its final layout in the shared buffer.
    EXPECT_LE(Widest(), 50);
    EXPECT_LT(size, 40);
}

TEST_F(GuiTextTest, LineCountAfterFitting) {
    GuiClip rect{0, 0, 1000, 500};
    EXPECT_EQ(GuiTextLineCount("a\nb\nc", rect, rect, 0, 0, m_font, 20, false), 3);
    // The line limit travels inside the vertical flags, so it needs no parameter of its own.
    EXPECT_EQ(GuiTextLineCount("a\nb\nc", rect, rect, 0, GuiMaxLines(2), m_font, 20, false), 2);
}

TEST_F(GuiTextTest, MeasuringInVirtualUnits) {
    int width = GuiTextWidth(m_font, 1000, "Hello", 20, false, false);
    EXPECT_EQ(width, (Lay("Hello", 1000), Widest()));
    EXPECT_EQ(MeasureTextHeight(m_font, 1000, "a\nb", 20, false, false), 2 * LineHeight(20));
    // Below 10 with the at-least-10 flag measures as size 10.
    EXPECT_EQ(GuiTextWidth(m_font, 1000, "Hello", 4, false, true), GuiTextWidth(m_font, 1000, "Hello", 10, false, false));
}

TEST_F(GuiTextTest, HitTestFindsInsertionPoints) {
    GuiClip rect{0, 0, 1000, 500};
    const char* text = "ab\ncd";
    // Drawn only to learn where the lines lie; two pixels below a glyph's top is a height inside
    // its line.
    GuiTextDraw(text, rect, &rect, 0, 0, m_font, -1, 0, -1, -1, 0, 20, 0, false, false);
    ASSERT_EQ(m_sheets.blits.size(), 4u);
    const auto& a = m_sheets.blits[0];
    const auto& c = m_sheets.blits[2];
    int firstLineY = a.y + 2;
    int secondLineY = c.y + 2;
    // Results are byte offsets into the text: a is 0, b is 1, the break is 2, c is 3 and d is 4,
    // so 5 is the end.
    EXPECT_EQ(GuiTextHitTest(text, rect, rect, 0, 0, m_font, 20, 0, firstLineY), 0);
    EXPECT_EQ(GuiTextHitTest(text, rect, rect, 0, 0, m_font, 20, 900, firstLineY), 3);  // right of the first line's end
    EXPECT_EQ(GuiTextHitTest(text, rect, rect, 0, 0, m_font, 20, 0, secondLineY), 3);
    EXPECT_EQ(GuiTextHitTest(text, rect, rect, 0, 0, m_font, 20, 900, secondLineY), 5);  // after the last character
    EXPECT_EQ(GuiTextHitTest(nullptr, rect, rect, 0, 0, m_font, 20, 0, 0), 0);
}

TEST_F(GuiTextTest, SelectionAndCursor) {
    GuiClip rect{0, 0, 1000, 500};
    // The cursor stands at offset 3, after c, and the selection runs from 1 to 1 with both ends
    // included, so it covers just b.
    GuiTextDraw("abc", rect, &rect, 0, 0, m_font, 3, '|', 1, 1, 0, 20, 0, false, false);
    ASSERT_EQ(m_sheets.fills.size(), 1u);
    // The selection fills the whole line height, not just the glyph's box.
    EXPECT_EQ(m_sheets.fills[0].height, LineHeight(20));
    // a, b (black on the selection), c, then the cursor after c.
    ASSERT_EQ(m_sheets.blits.size(), 4u);
    EXPECT_EQ(m_sheets.blits[1].colour, 0xFF000000u);
    EXPECT_EQ(m_sheets.blits[3].colour, 0xFF1010FFu);
    EXPECT_EQ(m_sheets.fills[0].colour, 0xA00000A0u);
}

// The clip spans 100 to 200 vertically, and alpha shrinks with the visible share of the line. From
// 190 to 210, 10 of 20 pixels show, so 200 becomes 100; for 90 to 110, half of 255 is cut to 127.
TEST(GuiEdgeFadeAlphaTest, FadesLinesThatStickOut) {
    GuiClip clip{0, 100, 100, 100};
    const struct {
        int top, bottom, alpha, expected;
    } cases[] = {
        {120, 140, 200, 200},  // inside
        {190, 210, 200, 100},  // half below
        {90, 110, 255, 127},   // half above
        {300, 320, 200, 0},    // wholly outside: clamped to 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuiEdgeFadeAlpha(c.top, c.bottom, clip, c.alpha), c.expected) << c.top;
    }
}

} // namespace
