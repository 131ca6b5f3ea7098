// Bitmap fonts over cell animations: glyph widths and the line height come
// from frame 0 of the glyph's sequence.

#include "pellix/video/CVidCellFont.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestCellFont.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CVidCellFontTest, GlyphsAreFrameZeroOfSequenceCodeMinusOne)
{
    ImageTestLibrary library;
    library.AddCell("STATES2", WriteTestCellFont(7, 11));
    CVidCellFont font("STATES2");

    EXPECT_EQ(CVidCellFont::GlyphSequence('A'), 64);
    EXPECT_EQ(CVidCellFont::GlyphSequence(0), 255);
    // Sequence s is (s % 9) + 1 wide: 'A' (64) 2, 'B' (65) 3, code 1 (0) 1.
    EXPECT_EQ(font.GetGlyphWidth('A'), 2);
    EXPECT_EQ(font.GetGlyphWidth('B'), 3);
    EXPECT_EQ(font.GetGlyphWidth(1), 1);
    // Codes past the font's sequences have no glyph and no width.
    EXPECT_EQ(font.GetGlyphWidth('C'), 0);
    EXPECT_EQ(font.GetGlyphWidth(0), 0);
    EXPECT_EQ(font.GetStringWidth("AB\x01" "C\xFF"), 2 + 3 + 1);
    EXPECT_EQ(font.GetStringWidth(""), 0);
    EXPECT_EQ(font.GetStringWidth(nullptr), 0);

    // The line height is sequence 65's, not that of the other glyphs; the
    // current frame and sequence play no part.
    font.SequenceSet(3);
    font.FrameSet(5);
    EXPECT_EQ(font.GetLineHeight(), 11);
    EXPECT_EQ(font.GetGlyphWidth('A'), 2);
}

TEST(CVidCellFontTest, CreateNeedsTheCellAnimation)
{
    ImageTestLibrary library;
    library.AddCell("INITIALS", WriteTestCellFont(5, 5));
    // One sequence only: no line-height glyph.
    datakit::CevV1 small = OneSequenceCell({PlainFrame(4, 6, std::string(24, '\x02'))});
    library.AddCell("SMALL", datakit::WriteCevV1(small));

    LogCapture log;
    std::unique_ptr<CVidCellFont> initials(CVidCellFont::Create("initials"));
    ASSERT_NE(initials, nullptr);
    EXPECT_STREQ(initials->GetResRef(), "INITIALS");
    EXPECT_EQ(initials->GetLineHeight(), 5);

    EXPECT_EQ(CVidCellFont::Create("NOSUCH"), nullptr);
    EXPECT_EQ(CVidCellFont::Create(""), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    std::unique_ptr<CVidCellFont> smallFont(CVidCellFont::Create("SMALL"));
    ASSERT_NE(smallFont, nullptr);
    EXPECT_EQ(smallFont->GetGlyphWidth(1), 4);
    EXPECT_EQ(smallFont->GetLineHeight(), 0);
}
