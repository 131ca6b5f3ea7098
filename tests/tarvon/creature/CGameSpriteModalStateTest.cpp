// A creature's modal state with its feedback and the action bar's modal
// buttons, the hour schedule, the light level of its spot and its chance to
// notice secret doors.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <vector>

using datakit::CreatureFile;

namespace {

class CGameSpriteModalStateTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(uint8_t klass = 1, uint8_t race = 1)
    {
        CreatureFile file;
        file.klass = klass;
        file.race = race;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // Feedback is held back, in order, while a dialog holds the screen.
    std::vector<int> Feedback(CGameSprite& sprite)
    {
        std::vector<int> ids;
        for (POSITION at = sprite.m_pendingFeedback.GetHeadPosition(); at;)
            ids.push_back(sprite.m_pendingFeedback.GetNext(at)->m_id);
        sprite.m_pendingFeedback.DeleteAll();
        return ids;
    }
    void HoldFeedback() { Game().m_nGameInputState = 0x182; }
};

} // namespace

TEST_F(CGameSpriteModalStateTest, ChangingTheStateEndsTheOldOneAndStartsTheNewOneWithFeedback)
{
    CGameSprite& sprite = Creature();
    HoldFeedback();
    const struct {
        uint8_t from, to;
        std::vector<int> feedback;
    } cases[] = {
        {2, 0, {53}}, {3, 0, {23}}, {4, 0, {55}}, {1, 0, {58}}, {5, 0, {58}},
        {0, 1, {57}}, {0, 5, {57}}, {0, 4, {54}}, {0, 2, {}},   {0, 3, {}},
        {2, 4, {53, 54}}, {4, 4, {}},
    };
    for (const auto& c : cases) {
        sprite.m_nModalState = c.from;
        sprite.SetModalState(c.to, 0);
        EXPECT_EQ(Feedback(sprite), c.feedback) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(sprite.m_nModalState, c.to);
    }
}

// With the refresh flag the action bar shows the group leader's new state;
// another creature's change leaves the bar as it was.
TEST_F(CGameSpriteModalStateTest, OnlyTheGroupLeadersRefreshRebuildsTheActionBar)
{
    CGameSprite& leader = Creature(4);
    CGameSprite& other = Creature(4);
    Game().m_group.Add(leader.m_id);
    CVasButtonArray& bar = *Game().GetButtonArray();
    bar.SetState(4);
    ASSERT_EQ(bar.GetButtonType(3), 4);
    ASSERT_EQ(bar.m_buttons[3].m_bActive, 0);
    leader.m_nModalState = 2;
    other.SetModalState(3, 1);
    EXPECT_EQ(bar.m_buttons[3].m_bActive, 0) << "not rebuilt for another creature";
    leader.m_nModalState = 0;
    leader.SetModalState(2, 0);
    EXPECT_EQ(bar.m_buttons[3].m_bActive, 0) << "not rebuilt without the flag";
    leader.SetModalState(0, 0);
    leader.SetModalState(2, 1);
    EXPECT_EQ(bar.m_buttons[3].m_bActive, 1);
}

// The target buttons of a class layout set the game's target mode for
// their action and a second press ends it: talk 18, guard 12, the thief's
// disarm 36 (40 for a singer), attack the attack mode.
TEST_F(CGameSpriteModalStateTest, TheTargetButtonsOfAClassLayoutToggleTheTargetMode)
{
    CGameSprite& leader = Creature(4);
    Game().m_group.Add(leader.m_id);
    CVasButtonArray& bar = *Game().GetButtonArray();
    const struct {
        int state, slot, mode, action;
    } cases[] = {
        {4, 0, CVasGame::kTargetAction, 18}, {4, 4, CVasGame::kTargetAction, 36},
        {2, 5, CVasGame::kTargetAttack, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        bar.SetState(c.state);
        const int function = bar.GetButtonType(c.slot);
        bar.OnLButtonPressed(c.slot);
        EXPECT_EQ(Game().m_nActionMode, c.mode);
        if (c.mode == CVasGame::kTargetAction) {
            EXPECT_EQ(Game().m_nCursorNumber, c.action);
        }
        EXPECT_EQ(bar.m_nActiveFunction, function);
        bar.OnLButtonPressed(c.slot);
        EXPECT_EQ(Game().m_nActionMode, CVasGame::kTargetNone);
        EXPECT_EQ(bar.m_nActiveFunction, CVasButtonArray::kFunctionEmpty);
    }
}

// The bar's modal buttons switch the leader's state: the search button
// announces itself first, a second click leaves the state.
TEST_F(CGameSpriteModalStateTest, TheModalButtonsToggleTheLeadersState)
{
    CGameSprite& leader = Creature(4);
    Game().m_group.Add(leader.m_id);
    HoldFeedback();
    CVasButtonArray& bar = *Game().GetButtonArray();
    bar.SetState(4);
    bar.OnLButtonPressed(3);
    EXPECT_EQ(leader.m_nModalState, 2);
    EXPECT_EQ(Feedback(leader), (std::vector<int>{52}));
    EXPECT_EQ(bar.m_buttons[3].m_bActive, 1);
    bar.OnLButtonPressed(5);
    EXPECT_EQ(leader.m_nModalState, 3);
    EXPECT_EQ(Feedback(leader), (std::vector<int>{53}));
    bar.OnLButtonPressed(5);
    EXPECT_EQ(leader.m_nModalState, 0);
    EXPECT_EQ(Feedback(leader), (std::vector<int>{23}));
    EXPECT_EQ(bar.m_buttons[5].m_bActive, 0);
}

TEST_F(CGameSpriteModalStateTest, TheScheduleHourStartsHalfAnHourEarly)
{
    CGameSprite& sprite = Creature();
    const struct {
        uint32_t time;
        int bit;
    } cases[] = {{2249, 0}, {2250, 1}, {105750, 0}, {105749, 23}};
    for (const auto& c : cases) {
        Game().m_worldTime.m_gameTime = c.time;
        sprite.m_hoursMask = 1u << c.bit;
        sprite.UpdateSchedule();
        EXPECT_EQ(sprite.m_bActiveNow, 1) << c.time;
        sprite.m_hoursMask = ~(1u << c.bit) & 0xFFFFFF;
        sprite.UpdateSchedule();
        EXPECT_EQ(sprite.m_bActiveNow, 0) << c.time;
    }
}

TEST(CGameSpriteLightLevelTest, BrightnessAgainstTheReferenceLight)
{
    const struct {
        uint32_t light, tint;
        uint16_t areaType;
        int32_t level;
    } cases[] = {
        {0xFFFFFF, 0xFFFFFF, 0, 50},
        {0x000000, 0xFFFFFF, 0, -38},
        {100u | 100u << 8 | 200u << 16, 0xFFFFFF, 0, 0},
        {0x6C6C6C, 0xFFFFFF, 0, -1},
        {0xFFFFFF, 0x808080, 0, 50},         // the tint counts only by day and night
        {0xFFFFFF, 0x808080, 0x2, 6},
        {0xFFFFFF, 0x808080, 0x2 | 0x40, 6},  // own light needs both bits
        {0xFFFFFF, 0x808080, 0x2 | 0x40 | 0x200, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameSprite::LightLevelOf(c.light, c.tint, c.areaType), c.level)
            << std::hex << c.light << " " << c.tint << " " << c.areaType;
}

// An area without a light map is lit white.
TEST_F(CGameSpriteModalStateTest, ACreatureInAnUnlitAreaStandsInWhiteLight)
{
    CGameSprite& sprite = Creature();
    CGameArea& area = Area({"....", "...."});
    Place(sprite, area, CPoint(24, 18));
    EXPECT_EQ(sprite.GetLightLevel(), 50);
}

TEST_F(CGameSpriteModalStateTest, SecretDoorChanceByClassAndRace)
{
    const struct {
        uint8_t klass, race, modal;
        int32_t chance;
    } cases[] = {{4, 2, 0, 35}, {19, 5, 0, 10}, {22, 1, 0, 5}, {1, 4, 0, 15}, {22, 1, 2, 100}};
    for (const auto& c : cases) {
        CGameSprite& sprite = Creature(c.klass, c.race);
        sprite.m_nModalState = c.modal;
        EXPECT_EQ(sprite.GetSecretDoorChance(), c.chance) << int(c.klass) << "/" << int(c.race);
    }
}
