// Action 21 over a started game's party of two: the member who is given it
// leaves the party in that one step, and the step ends.

#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIAction.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameSpriteLeavePartyActionTest : public GameStartTest {};

TEST_F(CGameSpriteLeavePartyActionTest, TheMemberLeavesThePartyAndTheStepEnds)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* stays = Character(0);
    CGameSprite* leaves = Character(1);
    ASSERT_NE(leaves, nullptr);
    // A member's own reputation (100 since it joined) is not what the party
    // gains or loses: the signed byte at file offset 0x81 is.
    leaves->m_baseStats.m_reputation = 100;
    reinterpret_cast<uint8_t*>(&leaves->m_baseStats)[0x81 - 8] = uint8_t(int8_t(-20));
    m_game->m_nReputation = 120;
    leaves->ClearActions(0);
    leaves->SetCurrentAction(CAIAction(21, 0));

    EXPECT_EQ(leaves->ExecuteAction(), -1);
    EXPECT_EQ(m_game->GetPortraitSlot(leaves->m_id), -1);
    EXPECT_EQ(leaves->m_liveType.m_ea, 128) << "no longer the party's";
    EXPECT_EQ(m_game->m_nReputation, 100) << "its reputation stays with the party";
    EXPECT_EQ(m_game->GetPortraitSlot(stays->m_id), 0) << "the other member stays";
}

} // namespace
