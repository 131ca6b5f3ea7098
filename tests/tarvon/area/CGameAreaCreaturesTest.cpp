// The area with the creature drawing fixture's real creatures: the frame
// asks the party's first slots for their locator arrows, as many as the
// area's presence count says (every slot while it is not known, 255), and
// the tap's snap weighs creatures by side, life and ground.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

class CGameAreaLocatorArrowsTest : public CreatureDrawTest {};

// Two party members stand below the view, each pointed at by an arrow on
// the view's bottom edge.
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

// The tap's snap over the fixture's real creatures: an enemy (EA 255)
// outweighs a party member nearer the finger; a dead enemy, or one on a
// blocked cell, is passed over.
class CGameAreaSnapCreaturesTest : public CreatureDrawTest {};

TEST_F(CGameAreaSnapCreaturesTest, EnemiesWinUnlessDeadOrOnBlockedGround)
{
    m_member->m_position = CPoint(64, 100);
    m_guard->m_position = CPoint(100, 100);
    const CPoint tap(80, 100);
    EXPECT_EQ(m_area->SnapToObject(tap, 24), m_guard->m_id);
    m_guard->m_derivedState = CGameSprite::kStateDead;
    EXPECT_EQ(m_area->SnapToObject(tap, 24), m_member->m_id);
    m_guard->m_derivedState = 0;

    m_guard->m_position = CPoint(kBlockedCell.x * 16 + 8, kBlockedCell.y * 12 + 6);
    m_member->m_position = m_guard->m_position + CPoint(-14, 0);
    EXPECT_EQ(m_area->SnapToObject(m_guard->m_position + CPoint(-4, 0), 24), m_member->m_id);
}
