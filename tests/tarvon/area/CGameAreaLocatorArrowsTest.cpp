// The area's frame asks the party's first slots for their locator arrows,
// as many as the area's presence count says, every slot while it is not
// known (255). Two party members stand below the view, each pointed at by
// an arrow on the view's bottom edge.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

class CGameAreaLocatorArrowsTest : public CreatureDrawTest {};

TEST_F(CGameAreaLocatorArrowsTest, TheFirstPresenceSlotsGetArrows)
{
    m_game->m_options.m_nLocatorFeedbackLevel = 4;
    m_game->m_characters[1] = m_game->m_characterPortraits[1] = m_guard->m_id;
    m_game->m_nCharacters = 2;
    m_member->m_position = CPoint(64, 400);
    m_guard->m_position = CPoint(180, 400);
    const struct {
        uint8_t presence;
        bool first, second;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {255, true, true}};
    for (const auto& c : cases) {
        m_area->m_partyPresence = c.presence;
        Frame();
        EXPECT_EQ(Near(m_gl->PixelAt(64, 250), m_member->GetCircleColor(), 8), c.first) << int(c.presence);
        EXPECT_EQ(Near(m_gl->PixelAt(180, 250), m_guard->GetCircleColor(), 8), c.second) << int(c.presence);
    }
}
