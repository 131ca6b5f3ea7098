// A creature's blood sprays drawn with its body through the area's render
// pass on the real GL context: the drops in the area's tint, nothing when
// the spray lies outside the view.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tarvon/projectiles/CBlood.h"
#include "tarvon/projectiles/CParticle.h"

#include <gtest/gtest.h>

class CGameSpriteBloodTest : public CreatureDrawTest {
protected:
    // A spray at the guard holding one drop standing on the ground at the
    // screen point (the view is not scrolled).
    CBlood* Spray(const CPoint& at, uint32_t colour)
    {
        auto* blood = new CBlood(m_area, kGuardAt.x, kGuardAt.y, 20, 0, 0, 40);
        blood->m_drawKind = 2;
        blood->m_drops.AddTail(
            new CParticle(at.x * 1024, (at.y * 4096 + 2) / 3, 0, 0, 0, 0, colour, 3, 1024, 2));
        m_guard->m_lstBlood.AddTail(blood);
        return blood;
    }
    bool Shows(const CPoint& at, uint32_t rgb)
    {
        return Near(m_gl->PixelAt(at.x - 1, at.y), rgb, 6) || Near(m_gl->PixelAt(at.x, at.y), rgb, 6);
    }
};

TEST_F(CGameSpriteBloodTest, DropsShowInTheAreasTintOverTheirCreature)
{
    const CPoint beside(kGuardAt.x + 20, kGuardAt.y - 10);
    CBlood* blood = Spray(beside, 0x0000C8);
    // Half the red of daylight: the area's drawing tint for this frame.
    m_area->m_view.m_dayNightColor = 0x80FF80;
    Frame();
    ASSERT_EQ(m_area->m_view.m_tintColor & 0xFFFFFF, 0x80FF80u);
    // Red 200 x 128 / 256; the drop keeps its own colour.
    EXPECT_TRUE(Shows(beside, 0x000064)) << std::hex << m_gl->PixelAt(beside.x, beside.y);
    EXPECT_EQ(blood->m_drops.GetHead()->m_color, 0x0000C8u);

    // A spray whose bounds miss the view draws nothing, and goes on.
    blood->m_bounds = CRect(1000, 1000, 1100, 1100);
    Frame();
    EXPECT_FALSE(Shows(beside, 0x000064));
    EXPECT_EQ(blood->Update(), 1);
}
