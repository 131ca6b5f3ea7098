// The text fonts' resource services: bitmap fonts made from the cell
// animation of the font's name through the resource table.

#include "pellix/res/ResTextFonts.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/CVidCellFont.h"
#include "tests/pellix/res/ResFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestCellFont.h"
#include "tests/support/TestFonts.h"

#include <list>
#include <string>

namespace {

constexpr int kCell = 1000;
constexpr int kTrueType = 1034;

class ResTextFontsTest : public ResTest {
protected:
    void SetUp() override
    {
        ResTest::SetUp();
        ResInstallTextFontServices();
    }
    void TearDown() override
    {
        SetTextFontServices(nullptr);
        ResTest::TearDown();
    }
    // Resources keep pointers into their bytes: each gets its own copy that
    // lives as long as the test.
    void PutKept(const char* name, int type, const std::string& bytes)
    {
        m_kept.push_back(bytes);
        Put(name, type, m_kept.back());
    }
    std::string TrueTypeBytes()
    {
        const auto& dejavu = DejaVuBytes();
        return std::string(dejavu.begin(), dejavu.end());
    }

    std::list<std::string> m_kept;
};

TEST_F(ResTextFontsTest, StatesAndInitialsUseTheirCellAnimationsEvenWithTrueTypeFonts)
{
    PutKept("STATES2", kCell, WriteTestCellFont(7, 11));
    PutKept("STATES2", kTrueType, TrueTypeBytes());
    PutKept("INITIALS", kCell, WriteTestCellFont(4, 9));
    PutKept("INITIALS", kTrueType, TrueTypeBytes());
    PutKept("GLYPHS", kCell, WriteTestCellFont(3, 6));
    PutKept("NORMAL", kCell, WriteTestCellFont(3, 6));
    PutKept("NORMAL", kTrueType, TrueTypeBytes());

    CVidTextFont states;
    EXPECT_EQ(states.SetResRef("STATES2"), 10);
    ASSERT_NE(states.GetBitmapFont(), nullptr);
    EXPECT_NE(states.GetFont(), nullptr);
    // 'A' and 'B' are sequences 64 and 65 of the test font: 2 and 3 wide.
    EXPECT_EQ(states.GetStringWidth("AB", 1000), 5);
    EXPECT_EQ(states.GetStringHeight("AB", 1000), 11);
    EXPECT_EQ(states.GetLineHeight(), 11);

    CVidTextFont initials;
    EXPECT_EQ(initials.SetResRef("INITIALS"), 10);
    ASSERT_NE(initials.GetBitmapFont(), nullptr);
    EXPECT_EQ(initials.GetLineHeight(), 9);

    // Without a TrueType font any cell animation of the name serves.
    CVidTextFont glyphs;
    EXPECT_EQ(glyphs.SetResRef("GLYPHS"), 0);
    ASSERT_NE(glyphs.GetBitmapFont(), nullptr);
    EXPECT_EQ(glyphs.GetStringWidth("\x01\x02", 100), 1 + 2);
    EXPECT_EQ(glyphs.GetLineHeight(), 6);

    // Another name with a TrueType font gets no bitmap font.
    CVidTextFont normal;
    EXPECT_EQ(normal.SetResRef("NORMAL"), 10);
    EXPECT_EQ(normal.GetBitmapFont(), nullptr);

    // Replacing: each new name frees the font of the one before (the leak
    // checker sees any that is not).
    states.SetResRef("STATES2");
    states.SetResRef("INITIALS");
    ASSERT_NE(states.GetBitmapFont(), nullptr);
    EXPECT_EQ(states.GetLineHeight(), 9);
    states.SetResRef("NORMAL");
    EXPECT_EQ(states.GetBitmapFont(), nullptr);
}

TEST_F(ResTextFontsTest, MissingOrBrokenCellAnimationsLeaveNoBitmapFont)
{
    LogCapture log;
    CVidTextFont font;
    EXPECT_EQ(font.SetResRef("STATES2"), 0);
    EXPECT_EQ(font.GetBitmapFont(), nullptr);
    EXPECT_EQ(font.GetFont(), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    // A cut-off cell animation is reported once, by its reader, and gives
    // no font.
    PutKept("BROKEN", kCell, WriteTestCellFont(7, 11).substr(0, 40));
    EXPECT_EQ(font.SetResRef("BROKEN"), 0);
    EXPECT_EQ(font.GetBitmapFont(), nullptr);
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
