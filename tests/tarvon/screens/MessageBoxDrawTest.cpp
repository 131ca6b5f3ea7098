// The message box as the menus draw it on a real GL context: a text item
// over worldMessageBoxText shows the lines the world screen appended, each
// in the colour of its mark.

#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/ui/MenuGLTest.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxDrawTest : public MenuGLTest {};

TEST_F(MessageBoxDrawTest, TheColouredLinesShowInTheirColours)
{
    LoadAndPush("menu { name 'MESSAGES' text { name 'messageBox' area 0 0 256 256 text lua \"worldMessageBoxText\" "
                "text point 40 text color 255 255 255 255 } }",
                "MESSAGES");
    DrawFrame();
    const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u;
    EXPECT_EQ(CountNear(0, 0, 256, 256, red), 0);

    CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength",
                                CScreenWorld::ColorText(0x0000FF, "WWWW"), false);
    DrawFrame();
    const int redInk = CountNear(0, 0, 256, 128, red);
    EXPECT_GT(redInk, 200) << "the first line in red";
    EXPECT_EQ(CountNear(0, 0, 256, 256, green), 0);

    CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength",
                                CScreenWorld::ColorText(0x00FF00, "WWWW"), false);
    DrawFrame();
    EXPECT_GT(CountNear(0, 0, 256, 256, green), 200) << "the second line in green";
    EXPECT_GT(CountNear(0, 0, 256, 256, red), 200) << "the first line kept";
    EXPECT_EQ(CountNear(0, 0, 256, 256, 0xFFFFFFFFu), 0) << "no text in the item's own colour";
}

} // namespace
