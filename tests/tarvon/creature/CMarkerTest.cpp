// The circle state of creatures over real creature files: the colour each
// update works out from side, selection, options, speech, time stop, area
// tint and the pointer, the speaking highlight with its portrait refreshes,
// and the dialog's centred speaker.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CMarker.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the circle state. Each test builds creatures, writes the fields that decide the
// colour straight into them, their area and the game, and then calls UpdateColor itself. No game
// update runs in between, so a counter moves only where the test or UpdateColor moves it.
class CMarkerTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea& area, const CPoint& cell = CPoint(2, 2))
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(cell));
        sprite->m_bDeleteOnLeave = 1;
        return *sprite;
    }
    // Eight by five cells of one kind, so both cells used here, (2, 2) and (5, 2), lie inside the
    // map.
    CGameArea& Open() { return Area({"........", "........", "........", "........", "........"}); }
};

} // namespace

TEST_F(CMarkerTest, HoldsMarkUntilTheLastRelease)
{
    // ChangeHold(0) adds a holder, ChangeHold(1) releases one, and both return the unmarked flag
    // as it stands afterwards. The holder count runs 1, 2, 1, stays 1 through the read, then 0,
    // and only that last step returns 1.
    CMarker marker;
    EXPECT_EQ(marker.m_bUnmarked, 1);
    EXPECT_EQ(marker.ChangeHold(0), 0);
    EXPECT_EQ(marker.ChangeHold(0), 0);
    EXPECT_EQ(marker.ChangeHold(1), 0) << "one holder is left";
    EXPECT_EQ(marker.ChangeHold(2), 0) << "mode 2 only reads";
    EXPECT_EQ(marker.m_nHolders, 1);
    EXPECT_EQ(marker.ChangeHold(1), 1);
    EXPECT_EQ(marker.m_nHolders, 0);
}

TEST_F(CMarkerTest, ColourBySideSelectionOptionsAndTime)
{
    CGameArea& area = Open();
    CGameSprite& creature = Creature(area);
    CGameSprite& other = Creature(area, CPoint(5, 2));
    CVasGame& game = Game();
    CAppDisplay* display = m_app->GetDisplay();
    ASSERT_NE(display, nullptr);
    creature.m_baseStats.m_colors[2] = 77;
    // The time cases differ in who cast the stop and whether the creature is immune; kTint leaves
    // time running and sets only the second tint.
    enum Time { kNormal, kStopByOther, kStopByItself, kStopImmune, kTint };
    const struct {
        const char* name;
        uint8_t ea;
        bool selected;
        bool panic;
        int32_t colorCircles;
        int32_t combatUI;
        bool peace;
        uint8_t contrast;
        int32_t forcedPauseFlags;  // -1: no forced pause
        Time time;
        // Red sits in the low byte, so 0x2000FF is the hostile red and 0x00FFFF yellow. The rows
        // for 28 and 29, 201 and 202, 253 and 254 hold the two sides of each change of colour by
        // EA. The time stop's grey 0x3E is a quarter of the selected green's 0xFA: 250 / 4 = 62.
        uint32_t expected;
    } cases[] = {
        {"hostile", 255, false, false, 0, 2, true, 0, -1, kNormal, 0x2000FF},
        {"hostile in a panic", 255, false, true, 0, 2, true, 0, -1, kNormal, 0x00FFFF},
        {"EA 29", 29, false, false, 0, 2, true, 0, -1, kNormal, 0xFFFF40},
        {"EA 28", 28, false, false, 0, 2, true, 0, -1, kNormal, 0x2000FF},
        {"EA 100", 100, false, false, 0, 2, true, 0, -1, kNormal, 0xFFFF40},
        {"EA 201", 201, false, false, 0, 2, true, 0, -1, kNormal, 0x008000},
        {"EA 202", 202, false, false, 0, 2, true, 0, -1, kNormal, 0xFFFF40},
        {"EA 253", 253, false, false, 0, 2, true, 0, -1, kNormal, 0xC66473},
        {"EA 254", 254, false, false, 0, 2, true, 0, -1, kNormal, 0x2000FF},
        {"selected", 2, true, false, 0, 2, true, 0, -1, kNormal, 0x00FA00},
        {"selected, coloured at peace", 2, true, false, 1, 2, true, 0, -1, kNormal, 0x4CFF4C},
        {"selected, coloured in battle, Combat UI 2", 2, true, false, 1, 2, false, 0, -1, kNormal, 0x00FA00},
        {"selected, coloured in battle, Combat UI 1", 2, true, false, 1, 1, false, 0, -1, kNormal, 0x4CFF4C},
        {"unselected, contrast 0", 2, false, false, 0, 2, true, 0, -1, kNormal, 0x008000},
        {"unselected, contrast 2", 2, false, false, 0, 2, true, 2, -1, kNormal, 0x007200},
        {"unselected, coloured", 2, false, false, 1, 2, true, 0, -1, kNormal, 0x00CC00},
        {"unselected, forced pause", 2, false, false, 0, 2, true, 0, 0, kNormal, 0xC66473},
        {"unselected, forced pause keeping colour", 2, false, false, 0, 2, true, 0, 0x4, kNormal, 0x008000},
        {"time stop by another", 2, true, false, 0, 2, true, 0, -1, kStopByOther, 0x3E3E3E},
        {"time stop by itself", 2, true, false, 0, 2, true, 0, -1, kStopByItself, 0x00FA00},
        {"time stop, immune", 2, true, false, 0, 2, true, 0, -1, kStopImmune, 0x00FA00},
        {"area tint", 2, true, false, 0, 2, true, 0, -1, kTint, 0x1E3E53},
    };
    // All rows share one creature, area and game, so every input is written on each pass, even
    // when the row does not use it. A new column needs the same, or its value leaks into later
    // rows.
    for (const auto& c : cases) {
        creature.m_aiObjectType.m_ea = c.ea;
        creature.m_bSelected = c.selected ? 1 : 0;
        creature.m_bInPanic = c.panic ? 1 : 0;
        game.GetOptions()->m_bColorCircles = c.colorCircles;
        game.GetOptions()->m_nCombatUI = c.combatUI;
        // A counter of -45 gives the peace rows and 0 the battle rows, while the second counter
        // stays 0 in both.
        area.m_combatCounter = c.peace ? -45 : 0;
        area.m_combatCounter2 = 0;
        display->m_vid.m_nContrast = c.contrast;
        // Flags of 0 are a real case, a pause that changes the colour, which is why -1 stands for
        // no pause and the timer is set apart from the flags.
        creature.m_nForcedPauseTimer = c.forcedPauseFlags >= 0 ? 10 : 0;
        creature.m_nForcedPauseFlags = c.forcedPauseFlags >= 0 ? c.forcedPauseFlags : 0;
        const bool stop = c.time == kStopByOther || c.time == kStopByItself || c.time == kStopImmune;
        game.m_bTimeStop = stop ? 1 : 0;
        // The immune row also has the other creature as caster, so only the immunity can spare its
        // colour.
        game.m_nTimeStopCaster = c.time == kStopByItself ? creature.m_id : other.m_id;
        // The tint is set for all three time stop rows, so the caster and the immune creature keep
        // 0x00FA00 in spite of it.
        game.m_nTimeStopTint = stop ? 5 : 0;
        game.m_nTimeStopTint2 = c.time == kTint ? 3 : 0;
        creature.GetActiveStats().m_timeStopImmunity = c.time == kStopImmune ? 1 : 0;
        creature.m_targetMarker.UpdateColor(creature);
        EXPECT_EQ(creature.m_targetMarker.m_rgbColor, c.expected) << c.name << std::hex << " got "
                                                                  << creature.m_targetMarker.m_rgbColor;
    }
    // The last row leaves the second tint at 3, which would alter the blink colours below.
    display->m_vid.m_nContrast = 0;
    game.m_nTimeStopTint = game.m_nTimeStopTint2 = 0;

    // Under the pointer the circle fades in from black, reaches its colour
    // at 5, white at 10, once every 20 frames.
    creature.m_aiObjectType.m_ea = 255;
    creature.m_bInPanic = 0;
    // The phase is the frame modulo 20. Frame 42 gives 2, so two fifths of 0x2000FF: 0x20 becomes
    // 12 (0x0C) and 0xFF becomes 102 (0x66). Frame 65 gives 5, the full colour, and frame 90 gives
    // 10, white.
    const struct {
        int32_t frame;
        uint32_t expected;
    } blinks[] = {{20, 0x000000}, {42, 0x0C0066}, {65, 0x2000FF}, {90, 0xFFFFFF}};
    // Either hover id alone must start the blink, so each pass sets one and clears the other to
    // -1.
    for (bool controllable : {false, true}) {
        area.m_hoverObjectId = controllable ? -1 : creature.m_id;
        area.m_hoverTargetId = controllable ? creature.m_id : -1;
        for (const auto& b : blinks) {
            g_pTarvonPellix->m_nUpdateCount = b.frame;
            creature.m_targetMarker.UpdateColor(creature);
            EXPECT_EQ(creature.m_targetMarker.m_rgbColor, b.expected) << b.frame << " " << controllable;
        }
    }
}

TEST_F(CMarkerTest, SpeakingPulsesWhiteAndRefreshesThePortraitTwiceAfter)
{
    CGameArea& area = Open();
    CGameSprite& member = Creature(area);
    member.m_aiObjectType.m_ea = 2;
    // The member goes into both the portrait and the character slot before IsControllable is
    // asked; the portrait counts below are for a controllable creature.
    Game().m_characterPortraits[0] = Game().m_characters[0] = member.m_id;
    ASSERT_NE(member.IsControllable(0), 0);
    Game().m_worldTime.m_gameTime = 100;
    Game().m_worldTime.m_active = 1;
    // A line of two seconds, in 66-millisecond updates.
    member.m_nTalkTicks = 2000 / 66;
    ASSERT_EQ(member.m_nTalkTicks, 30);
    int white = 0;
    // UpdateColor must not count the voice down itself: a second decrement per pass would end the
    // loop before 30. The limit of 100 only bounds the loop.
    while (member.m_nTalkTicks > 0 && white < 100) {
        member.m_targetMarker.UpdateColor(member);
        EXPECT_EQ(member.m_targetMarker.m_rgbColor, 0xFFFFFFu);
        EXPECT_EQ(member.m_targetMarker.m_bPulse, 1);
        // Each speaking update sets the count back to 2, so it cannot run out during a long line.
        EXPECT_EQ(member.m_nPortraitRefreshes, 2);
        ++white;
        // The creature's update counts the voice down.
        --member.m_nTalkTicks;
    }
    EXPECT_EQ(white, 30);
    member.m_targetMarker.UpdateColor(member);
    EXPECT_EQ(member.m_targetMarker.m_bPulse, 0);
    EXPECT_EQ(member.m_nPortraitRefreshes, 1);
    member.m_targetMarker.UpdateColor(member);
    EXPECT_EQ(member.m_nPortraitRefreshes, 0);
    // A further update leaves the count at 0 instead of taking it below.
    member.m_targetMarker.UpdateColor(member);
    EXPECT_EQ(member.m_nPortraitRefreshes, 0);
}

TEST_F(CMarkerTest, TheDialogsCentredSpeakerIsWhite)
{
    CGameArea& area = Open();
    // With the view at the origin, area positions equal screen positions and the centre is (100,
    // 50).
    area.m_view.m_screenRect = CRect(0, 0, 200, 100);
    area.m_view.m_viewPosition = CPoint(0, 0);
    CGameSprite& speaker = Creature(area);
    speaker.m_aiObjectType.m_ea = 255;
    // White reaches 15 pixels sideways and 11 up or down, both included: (115, 61) and (85, 39)
    // pass, while 116 across or 62 and 38 down fail. The last row is centred but in neither dialog
    // state, so position alone is not enough.
    const struct {
        int32_t inputState;
        CPoint at;
        bool white;
    } cases[] = {
        {0x502, CPoint(100, 50), true},  {0x182, CPoint(115, 61), true}, {0x182, CPoint(85, 39), true},
        {0x502, CPoint(116, 50), false}, {0x502, CPoint(100, 62), false}, {0x502, CPoint(100, 38), false},
        {0x000, CPoint(100, 50), false},
    };
    for (const auto& c : cases) {
        Game().m_nGameInputState = c.inputState;
        speaker.m_position = c.at;
        speaker.m_targetMarker.UpdateColor(speaker);
        EXPECT_EQ(speaker.m_targetMarker.m_rgbColor == 0xFFFFFF, c.white) << c.at.x << "," << c.at.y;
    }
}
