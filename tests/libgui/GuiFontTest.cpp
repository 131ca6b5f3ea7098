/*
 * Loads DejaVu fonts into the font code and compares what it answers with stb_truetype asked
 * directly about the same data: metrics, glyph indexes, images and kerning. The fixture joins one
 * loaded font with a recorder that takes the sheet uploads and blits, and with a log capture. A
 * glyph's way runs from the point size, which gives a block of records, to the measured record,
 * the image packed on a sheet and the queued blit. Limits and caching are seen through upload
 * counts and log lines, so a changed log text breaks tests here too.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libgui/GuiFont.h"
#include "tests/support/FontSheetRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"

namespace {

// Adding 3 and clearing the two low bits rounds up and leaves multiples of four alone: 11 becomes
// 12, and 12 stays 12.
int RoundUp4(int v) { return (v + 3) & ~3; }

// A loaded DejaVu font over a recorder that keeps the sheets in memory.
class GuiFontTest : public ::testing::Test {
protected:
    void SetUp() override { Load("DejaVuSans.ttf", "SANS"); }
    void TearDown() override { GuiFontFree(m_font); }

    // Overwrites m_font without freeing it, so a test that loads another font has to free the
    // first. A failed ASSERT returns only from this helper, but as it runs within SetUp,
    // GoogleTest then skips the test body.
    void Load(const std::string& file, const char* name) {
        const auto& bytes = DejaVuBytes(file);
        ASSERT_FALSE(bytes.empty());
        m_font = GuiFontLoad(name, bytes.data(), bytes.size());
        ASSERT_NE(m_font, nullptr);
    }

    // Must outlive the font, whose sheets live in it. Members are destroyed after TearDown, which
    // has freed the font by then.
    FontSheetRecorder m_sheets;
    LogCapture m_log;
    GuiFont* m_font = nullptr;
};

TEST_F(GuiFontTest, MetricsOfEveryPointSize) {
    // The descender is negative in the font, so the subtraction adds the part below the baseline
    // to the part above it.
    int span = m_font->hheaAscender - m_font->hheaDescender;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&m_font->info, &ascent, &descent, &gap);
    // Metrics exist for sizes 1 to 79 only; both neighbours of that range give null.
    EXPECT_EQ(GuiFontGetMetrics(m_font, 0), nullptr);
    EXPECT_EQ(GuiFontGetMetrics(m_font, 80), nullptr);
    for (int p = 1; p < 80; ++p) {
        const GuiFontMetrics* m = GuiFontGetMetrics(m_font, p);
        ASSERT_NE(m, nullptr);
        // The pixel height is four thirds of the point size in whole numbers: size 20 gives 80 / 3
        // = 26, not 26.67. The cast has to stay outside the division, or the scale would differ
        // slightly from the font code's.
        float scale = static_cast<float>((4 * p) / 3) / static_cast<float>(span);
        EXPECT_EQ(m->pointSize, p);
        EXPECT_FLOAT_EQ(m->scale, scale) << p;
        EXPECT_FLOAT_EQ(m->ascent, ascent * scale);
        EXPECT_FLOAT_EQ(m->descent, descent * scale);
    }
    // Line height in pixels (virtual units = pixels here).
    const GuiFontMetrics* m = GuiFontGetMetrics(m_font, 30);
    // The descent is negative here too. The sum is rounded up once at the end; rounding each part
    // would make some lines a pixel or two higher.
    EXPECT_EQ(GuiFontLineHeight(m_font, 30), static_cast<int>(std::ceil(m->ascent - m->descent + m->lineGap)));
}

// The line gap rules, on copies of the font with the hhea line gap rewritten.
TEST(GuiFontMetricsTest, LineGapRules) {
    FontSheetRecorder sheets;
    const auto& original = DejaVuBytes();
    ASSERT_FALSE(original.empty());
    std::vector<unsigned char> probe = original;
    GuiFont* font = GuiFontLoad("PROBE", probe.data(), probe.size());
    ASSERT_NE(font, nullptr);
    // The byte offset of the hhea table in the font data. It is read, like the measures below,
    // before the probe font is freed.
    int hhea = font->info.hhea;
    int x0, y0, x1, y1, ascent, descent, gap;
    stbtt_GetFontBoundingBox(&font->info, &x0, &y0, &x1, &y1);
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
    GuiFontFree(font);
    // The height of the bounding box less the height from ascent to descent, in font units. With
    // y1 2000, y0 -500, ascent 1900 and descent -480 that is 2500 - 2380 = 120.
    int boxGap = descent + y1 - ascent - y0;
    // The gap of 1 in the table below must be smaller than the box gap, or that case would not
    // show the raising.
    ASSERT_GT(boxGap, 1);

    const struct {
        int fileGap;
        int usedGap;
        const char* name;
    } cases[] = {
        {0, 0, "ZEROGAP"},                            // zero stays zero
        {1, std::min(boxGap, 300), "SMALLGAP"},       // below the box gap: raised to it, then limited
        {5000, 300, "HUGEGAP"},                       // limited to 300 units
        {-20, std::min(boxGap, 300), "NEGGAP"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = original;
        // The line gap is a signed 16-bit number, high byte first, 8 bytes into the table: 5000 is
        // stored as 0x13 0x88, and -20 as 0xFF 0xEC. Ascender and descender keep their bytes, so
        // the scale does not change.
        bytes[hhea + 8] = static_cast<unsigned char>((c.fileGap >> 8) & 0xFF);
        bytes[hhea + 9] = static_cast<unsigned char>(c.fileGap & 0xFF);
        GuiFont* f = GuiFontLoad(c.name, bytes.data(), bytes.size());
        ASSERT_NE(f, nullptr);
        const GuiFontMetrics* m = GuiFontGetMetrics(f, 20);
        // The rules work in font units; the metrics hold the result scaled to pixels.
        EXPECT_FLOAT_EQ(m->lineGap, c.usedGap * m->scale) << c.name;
        GuiFontFree(f);
    }
    // One font name carries its own ascent and descent.
    GuiFont* bookman = GuiFontLoad("BOOKMANI", probe.data(), probe.size());
    ASSERT_NE(bookman, nullptr);
    const GuiFontMetrics* m = GuiFontGetMetrics(bookman, 20);
    // The bytes are the unmodified DejaVu ones, so 900 and -175 can come only from the name the
    // font was loaded under.
    EXPECT_FLOAT_EQ(m->ascent, 900 * m->scale);
    EXPECT_FLOAT_EQ(m->descent, -175 * m->scale);
    GuiFontFree(bookman);
}

TEST(GuiFontLoadTest, RefusesDataThatIsNoFont) {
    LogCapture log;
    std::vector<unsigned char> junk(64, 0xAB);
    EXPECT_EQ(GuiFontLoad("JUNK", junk.data(), junk.size()), nullptr);
    const auto& bytes = DejaVuBytes();
    // A font cut short before its tables.
    EXPECT_EQ(GuiFontLoad("CUT", bytes.data(), 40), nullptr);
    EXPECT_EQ(log.Count("Font: could not parse font"), 2u);
    // A refused font leaves nothing registered. The zero also needs every test that ran before
    // this one in the process to have freed its fonts.
    EXPECT_EQ(GuiFontLoadedCount(), 0);
}

TEST_F(GuiFontTest, PointSizesAreAddedOnceUpToTheLimit) {
    ASSERT_NE(GuiFontFindPointSize(m_font, 12), nullptr);
    ASSERT_NE(GuiFontFindPointSize(m_font, 12), nullptr);
    // The second request finds the slot of the first, so only one line is logged.
    EXPECT_EQ(m_log.Count("Font: Added point size (12) for font SANS"), 1u);

    EXPECT_EQ(GuiFontFindPointSize(m_font, 0), nullptr);
    EXPECT_TRUE(m_log.Contains("Font: Cray Cray zero point size."));
    EXPECT_EQ(GuiFontFindPointSize(m_font, 80), nullptr);  // no metrics for it

    // Sizes 1..79 cannot fill 80 slots; a smaller capacity shows the refusal.
    m_font->sizeCapacity = 3;
    // Size 12 already holds a slot, so 13 and 14 fill the three and 15 is refused. The failed
    // requests for 0 and 80 took none.
    ASSERT_NE(GuiFontFindPointSize(m_font, 13), nullptr);
    ASSERT_NE(GuiFontFindPointSize(m_font, 14), nullptr);
    EXPECT_EQ(GuiFontFindPointSize(m_font, 15), nullptr);
    // The line names the fixed maximum of 80, not the capacity lowered to 3 above.
    EXPECT_TRUE(m_log.Contains("Font: Could not add another point size (15) to font SANS, as we have reached the "
                               "maximum number of supported point sizes (80)"));
    // The text of that size measures as nothing.
    EXPECT_EQ(GuiFontMakeGlyph(m_font, 'A', 15), nullptr);
}

TEST_F(GuiFontTest, EightyDistinctSizesFillEveryPointSizeSlot) {
    for (int size = 1; size < 80; ++size) {
        ASSERT_NE(GuiFontFindPointSize(m_font, size), nullptr) << size;
    }
    // Loading a font adds no size by itself, so the count is just that of the sizes asked for.
    EXPECT_EQ(m_font->sizeCount, 79);
    EXPECT_EQ(m_log.Count("Font: Added point size"), 79u);
}

TEST_F(GuiFontTest, GlyphsArePaddedToMultiplesOfFourAndKeptOnTheSheet) {
    // Find a glyph whose image is 10 x 17 pixels and check it packs as 12 x 20.
    bool found = false;
    for (int size = 10; size < 30 && !found; ++size) {
        for (int c = 0x21; c < 0x7F && !found; ++c) {
            size_t before = m_sheets.uploads.size();
            GuiGlyph* g = GuiFontMakeGlyph(m_font, c, size);
            ASSERT_NE(g, nullptr);
            // Without a new upload the last entry belongs to an earlier glyph, or the list is
            // empty and back() is undefined. Either way there is nothing to compare for this
            // character.
            if (m_sheets.uploads.size() == before) {
                continue;
            }
            const auto& up = m_sheets.uploads.back();
            // The extra pixel is added before rounding, so an image 12 wide takes 16. Neighbours
            // on a sheet therefore never touch.
            EXPECT_EQ(up.width, RoundUp4(g->rect.w + 1));
            EXPECT_EQ(up.height, RoundUp4(g->rect.h + 1));
            if (g->rect.w == 10 && g->rect.h == 17) {
                found = true;
                EXPECT_EQ(up.width, 12);
                EXPECT_EQ(up.height, 20);
                // The padding column and row stay empty.
                for (int y = 0; y < 20; ++y) {
                    EXPECT_EQ(m_sheets.SheetPixel(up.slot, up.x + 10, up.y + y), 0);
                }
                for (int x = 0; x < 12; ++x) {
                    EXPECT_EQ(m_sheets.SheetPixel(up.slot, up.x + x, up.y + 17), 0);
                }
            }
        }
    }
    EXPECT_TRUE(found) << "no 10 x 17 glyph in the font";
    // A glyph made again is neither rasterised nor uploaded again.
    size_t uploads = m_sheets.uploads.size();
    // Counts on the search having made 'A' at size 12 before it stopped. A change to its range or
    // to the wanted image size must keep that true.
    GuiFontMakeGlyph(m_font, 'A', 12);
    EXPECT_EQ(m_sheets.uploads.size(), uploads);
}

TEST_F(GuiFontTest, GlyphImageMatchesTheRasteriser) {
    GuiGlyph* g = GuiFontMakeGlyph(m_font, 'W', 40);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->hasImage);
    float scale = GuiFontGetMetrics(m_font, 40)->scale;
    int w, h, x0, y0;
    // The reference image uses the same scale and no subpixel shift; a shift would change the grey
    // values along the edges.
    unsigned char* expected = stbtt_GetGlyphBitmapSubpixel(&m_font->info, scale, scale, 0, 0,
                                                           stbtt_FindGlyphIndex(&m_font->info, 'W'), &w, &h, &x0, &y0);
    EXPECT_EQ(g->rect.w, w);
    EXPECT_EQ(g->rect.h, h);
    EXPECT_EQ(g->x0, x0);
    EXPECT_EQ(g->y0, y0);
    int slot = m_font->sheets[g->sheet].slot;
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The expected image is packed by rows of w bytes, while the sheet is read at the
            // glyph's own corner. Differences are counted, so a wrong image gives one failure
            // instead of hundreds.
            mismatches += m_sheets.SheetPixel(slot, g->rect.x + x, g->rect.y + y) != expected[y * w + x];
        }
    }
    // stb_truetype allocated the bitmap. Between that call and this one stand only EXPECT checks,
    // which do not return, so it is freed even when they fail.
    stbtt_FreeBitmap(expected, nullptr);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(GuiFontTest, MissingGlyphIsAHollowBoxHalfTheAscentWide) {
    const int size = 30;
    ASSERT_EQ(GuiFontGlyphIndex(m_font, 0xE000), 0);  // private use: not in the font
    GuiGlyph* g = GuiFontMakeGlyph(m_font, 0xE000, size);
    ASSERT_NE(g, nullptr);
    // Both sides of the box come from the ascent rounded down: 31.9 gives a height of 31 and,
    // again rounded down, a width of 15.
    int n = static_cast<int>(std::floor(GuiFontGetMetrics(m_font, size)->ascent));
    ASSERT_TRUE(g->hasImage);
    EXPECT_EQ(g->rect.w, n / 2);
    EXPECT_EQ(g->rect.h, n);
    EXPECT_EQ(g->x0, 1);
    // y grows downwards from the baseline, so a top of -n with height n puts the box right on the
    // baseline.
    EXPECT_EQ(g->y0, -n);
    EXPECT_EQ(g->advance, n / 2);
    int slot = m_font->sheets[g->sheet].slot;
    auto at = [&](int x, int y) { return m_sheets.SheetPixel(slot, g->rect.x + x, g->rect.y + y); };
    for (int x = 0; x < n / 2; ++x) {
        EXPECT_EQ(at(x, 0), 255);
        EXPECT_EQ(at(x, n - 1), 255);
    }
    for (int y = 1; y < n - 1; ++y) {
        EXPECT_EQ(at(0, y), 255);
        EXPECT_EQ(at(n / 2 - 1, y), 255);
        // A quarter of the height is half of the width, so this column lies in the middle of the
        // box.
        EXPECT_EQ(at(n / 4, y), 0);  // hollow
    }
    // Every missing code point shares the box.
    EXPECT_EQ(GuiFontMakeGlyph(m_font, 0xE001, size), g);
}

TEST_F(GuiFontTest, SpaceAndTabAdvanceTwoFifthsOfTheSizeWithoutImage) {
    for (int size : {10, 17, 79}) {
        for (int c : {' ', '\t'}) {
            GuiGlyph* g = GuiFontMakeGlyph(m_font, c, size);
            ASSERT_NE(g, nullptr);
            // Whole-number division: size 10 gives 4, 17 gives 34 / 5 = 6, and 79 gives 158 / 5 =
            // 31.
            EXPECT_EQ(g->advance, (2 * size) / 5);
            EXPECT_FALSE(g->hasImage);
            // Ready without an image means there is nothing left to make, unlike a glyph that was
            // only measured.
            EXPECT_TRUE(g->ready);
        }
    }
    EXPECT_TRUE(m_sheets.uploads.empty());
    // A tab never takes the missing-glyph record.
    GuiGlyph* box = GuiFontMakeGlyph(m_font, 0xE000, 17);
    // Size 17 was used for the tab above. Had the tab been stored in the record of glyph 0, that
    // record would be ready without an image and the box would never be drawn.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->hasImage);
}

TEST_F(GuiFontTest, MeasureGivesMetricsWithoutImage) {
    // The block of records for size 24; measuring fills in the glyph's record there.
    GuiGlyph* records = GuiFontFindPointSize(m_font, 24);
    GuiGlyph* g = GuiFontMeasureGlyph(m_font, 'g', 24, records);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->hasImage);
    EXPECT_FALSE(g->ready);
    EXPECT_TRUE(m_sheets.uploads.empty());
    int advance, lsb;
    int index = stbtt_FindGlyphIndex(&m_font->info, 'g');
    stbtt_GetGlyphHMetrics(&m_font->info, index, &advance, &lsb);
    float scale = GuiFontGetMetrics(m_font, 24)->scale;
    // The advance is rounded to the nearest pixel, not cut off: 13.6 gives 14.
    EXPECT_EQ(g->advance, static_cast<int>(std::lround(advance * scale)));
    EXPECT_GT(g->y0 + g->rect.h, 0);  // 'g' descends below the baseline
    // Making the image afterwards completes the same record.
    GuiGlyph* made = GuiFontMakeGlyph(m_font, 'g', 24);
    EXPECT_EQ(made, g);
    EXPECT_TRUE(made->hasImage && made->ready);
}

TEST_F(GuiFontTest, SheetsFillInOrderUpToTheLimit) {
    // Large glyphs of many distinct shapes fill sheet after sheet.
    std::set<int> seen;
    int c = 0x21;
    while (!m_log.Contains("Font Error: Reached the limit of font sheets") && c < 0x10000) {
        int index = GuiFontGlyphIndex(m_font, c);
        // Several code points can share one glyph, and a glyph already made takes no more room on
        // a sheet. Only new glyphs are made, and the shared box for missing ones is left out.
        if (index != 0 && seen.insert(index).second) {
            GuiFontMakeGlyph(m_font, c, 79);
        }
        ++c;
    }
    ASSERT_TRUE(m_log.Contains("Font Error: Reached the limit of font sheets (16) for font SANS"));
    EXPECT_EQ(m_log.Count("Font: Added sheet#2 for font SANS"), 1u);
    EXPECT_EQ(m_log.Count("Font: Added sheet#16 for font SANS"), 1u);
    // The first sheet is not announced: sixteen sheets give fifteen lines, numbered 2 to 16, while
    // currentSheet counts from 0 and ends at 15.
    EXPECT_EQ(m_log.Count("Font: Added sheet#"), 15u);
    EXPECT_EQ(m_font->currentSheet, 15);
    EXPECT_EQ(m_sheets.SheetsCreated(), 16);

    // The refused glyph has no image and is tried again at its next use.
    int refused = c - 1;
    GuiGlyph* g = GuiFontMakeGlyph(m_font, refused, 79);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->hasImage);
    EXPECT_FALSE(g->ready);
    // The second line proves that the sheets were really tried again, not that a stored failure
    // was returned.
    EXPECT_EQ(m_log.Count("Font Error: Reached the limit of font sheets"), 2u);

    // A flush releases every sheet and starts again from sheet 0.
    GuiFontFlushAll();
    EXPECT_EQ(m_sheets.released.size(), 16u);
    EXPECT_EQ(m_font->currentSheet, 0);
    // The flush also drops the cached glyph indexes and the point sizes with their records, so a
    // GuiGlyph pointer from before it must not be used. The next glyph adds its size anew, as the
    // last check shows.
    EXPECT_EQ(m_font->hashCount, 0);
    EXPECT_EQ(m_font->sizeCount, 0);
    for (const GuiSheet& sheet : m_font->sheets) {
        EXPECT_EQ(sheet.slot, -1);
    }
    m_log.Clear();
    g = GuiFontMakeGlyph(m_font, refused, 79);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->hasImage);
    EXPECT_EQ(g->sheet, 0);
    EXPECT_TRUE(m_log.Contains("Font: Added point size (79) for font SANS"));
}

TEST_F(GuiFontTest, GlyphIndexHashAgreesWithTheFontAndSurvivesFilling) {
    for (int c : {0x41, 0xE9, 0x3A9, 0x416, 0xE000, 0x10FFFF}) {
        EXPECT_EQ(GuiFontGlyphIndex(m_font, c), stbtt_FindGlyphIndex(&m_font->info, c)) << c;
        EXPECT_EQ(GuiFontGlyphIndex(m_font, c), stbtt_FindGlyphIndex(&m_font->info, c)) << c;  // cached
    }
    // Fill the table: lookups go on uncached, with one line per lookup.
    for (int c = 0x20000; m_font->hashCount < GUI_FONT_HASH_SIZE - 1 + 1; ++c) {
        // Each new code point takes an entry, whether or not the font has it, until the table is
        // completely full.
        GuiFontGlyphIndex(m_font, c);
    }
    EXPECT_FALSE(m_log.Contains("number of glyphs has exceeded"));
    // 'Z' has not been looked up yet, so it finds neither an entry nor a free place. The answer
    // must still be right and the search must end.
    EXPECT_EQ(GuiFontGlyphIndex(m_font, 'Z'), stbtt_FindGlyphIndex(&m_font->info, 'Z'));
    EXPECT_TRUE(m_log.Contains("Font: ERROR: number of glyphs has exceeded hash table size!"));
}

TEST_F(GuiFontTest, KerningRowsFollowTheFont) {
    int a = GuiFontGlyphIndex(m_font, 'A');
    int v = GuiFontGlyphIndex(m_font, 'V');
    int expected = stbtt_GetGlyphKernAdvance(&m_font->info, a, v);
    // A pair without kerning would let code that always answers 0 pass.
    ASSERT_NE(expected, 0) << "the font is expected to kern AV";
    EXPECT_EQ(GuiFontKerning(m_font, a, v), expected);
    // Once used, the row of the left glyph holds the font's glyph count as its state.
    EXPECT_EQ(m_font->kerning[a].state, m_font->numGlyphs);
    int space = m_font->spaceGlyph;
    EXPECT_EQ(GuiFontKerning(m_font, space, a), stbtt_GetGlyphKernAdvance(&m_font->info, space, a));
    // A negative left glyph, as at the start of a line, kerns by 0 instead of indexing before the
    // first row.
    EXPECT_EQ(GuiFontKerning(m_font, -1, a), 0);
}

TEST_F(GuiFontTest, DrawGlyphQueuesTheSheetRectangle) {
    GuiGlyph* g = GuiFontMakeGlyph(m_font, 'H', 20);
    ASSERT_NE(g, nullptr);
    GuiClip clip{0, 0, 100, 50};
    GuiFontDrawGlyph(m_font, GuiFontFindPointSize(m_font, 20), g->glyphIndex, 7, 100, 200, &clip);
    ASSERT_EQ(m_sheets.blits.size(), 1u);
    const auto& b = m_sheets.blits[0];
    EXPECT_EQ(b.slot, m_font->sheets[0].slot);
    // The 7 is an offset added to the pen's x: 100 + 7, then the glyph's own x0. The y position
    // takes y0 alone.
    EXPECT_EQ(b.x, 107 + g->x0);
    EXPECT_EQ(b.y, 200 + g->y0);
    EXPECT_EQ(b.tx, g->rect.x);
    EXPECT_EQ(b.width, g->rect.w);
    EXPECT_TRUE(b.clipped);
    // Glyphs without image queue nothing.
    GuiFontDrawGlyph(m_font, GuiFontFindPointSize(m_font, 20), m_font->spaceGlyph, 0, 0, 0, nullptr);
    EXPECT_EQ(m_sheets.blits.size(), 1u);
}

} // namespace
