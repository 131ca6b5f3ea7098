// A fog quadrant drawn on a real GL context and read back: which corners
// and whether the centre take the fog colour follows the mask.

#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"

#include <string>
#include <utility>

namespace {

class FogQuadrantDrawTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
    }
    // Near the top-left, bottom-left, centre, bottom-right and top-right of
    // the quadrant: 'A' white, 'B' black, '-' the grey ground (nothing drawn).
    std::string Probe(uint8_t mask)
    {
        DrawResetState();
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF808080u);
        DrawRectQuad(CRect{0, 0, 128, 128}, CRect{0, 0, 128, 128});
        CAreaVisibilityMap::DrawFogQuadrant(CRect(16, 16, 80, 80), 0xFFFFFFFFu, 0xFF000000u, mask);
        DrawFlush();
        std::string seen;
        for (const auto& [x, y] : {std::pair{18, 18}, {18, 77}, {48, 48}, {77, 77}, {77, 18}}) {
            const int red = int(m_gl->PixelAt(x, y) & 0xFF);
            seen += red > 0xB0 ? 'A' : red < 0x50 ? 'B' : red > 0x70 && red < 0x90 ? '-' : '?';
        }
        return seen;
    }
};

} // namespace

TEST_F(FogQuadrantDrawTest, TheMaskPicksTheCornersAndTheCentre)
{
    const struct {
        uint8_t mask;
        const char* seen;
    } cases[] = {
        // One corner: a fan whose centre keeps colour B.
        {0b0001, "ABBBB"},
        // Three corners: the centre takes colour A.
        {0b0111, "AAAAB"},
        // Two opposite corners: two halves meeting on the diagonal, no
        // centre of colour B between them.
        {0b0101, "ABAAB"},
        {0b1111, "AAAAA"},
        {0, "-----"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Probe(c.mask), c.seen) << "mask " << int(c.mask);
}
