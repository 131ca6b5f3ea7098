// One step of walking to a point, burrowing, and the move of a kept
// creature between areas that CMessageMoveGlobal carries.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/script/ScriptStrings.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CGameSpriteWalkToPointTest : public WalkingFixture {};
class CGameSpriteBurrowTest : public WalkingFixture {};
class CGameSpriteMoveGlobalToAreaTest : public WalkingFixture {};

} // namespace

TEST_F(CGameSpriteWalkToPointTest, StepResultsAndTheSearchesItStarts)
{
    CGameArea& area = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    const int32_t width = area.m_view.m_nAreaWidth;
    const struct {
        const char* name;
        CPoint point;
        int32_t int1;
        int16_t result;
        bool searches;
    } cases[] = {
        {"its own cell", SearchCellCentre(CPoint(2, 2)) + CPoint(5, 3), 0, -1, false},
        {"the area's right edge is accepted", CPoint(width, 30), 0, 1, true},
        {"a pixel past it is not", CPoint(width + 1, 30), 0, -2, false},
        {"above the area", CPoint(30, -1), 0, -2, false},
        {"a quick search", SearchCellCentre(CPoint(15, 4)), -2, 1, true},
    };
    for (const auto& k : cases) {
        c.SetCurrentAction(CAIAction(23, k.point, k.int1, -1));
        EXPECT_EQ(c.WalkToPoint(k.point), k.result) << k.name;
        EXPECT_EQ(c.m_lastSearchDestination == k.point, k.searches) << k.name;
        if (k.searches && k.int1 == -2) {
            ASSERT_NE(c.m_pPathSearch, nullptr);
            EXPECT_EQ(c.m_pPathSearch->m_startCell, CPoint(2, 2));
            EXPECT_EQ(c.m_pPathSearch->m_nAlternateFirstNodeLimit, 110);
            EXPECT_EQ(c.m_pPathSearch->m_nAlternateSecondNodeLimit, Game().GetOptions()->m_nPathSearchNodes / 10);
        }
        c.CancelPathSearch();
    }

    // The same destination step after step asks once; a new one again.
    c.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(15, 4)), 0, -1));
    EXPECT_EQ(c.WalkToPoint(SearchCellCentre(CPoint(15, 4))), 1);
    const CSearchRequest* first = c.m_pPathSearch;
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.WalkToPoint(SearchCellCentre(CPoint(15, 4))), 1);
    EXPECT_EQ(c.m_pPathSearch, first);
    EXPECT_EQ(c.WalkToPoint(SearchCellCentre(CPoint(16, 4))), 1);
    EXPECT_EQ(c.m_lastSearchDestination, SearchCellCentre(CPoint(16, 4)));
    c.CancelPathSearch();

    // A quick search that stopped without arriving ends the walk.
    c.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(15, 4)), -2, -1));
    c.m_nActionStepCount = 1;
    EXPECT_EQ(c.WalkToPoint(SearchCellCentre(CPoint(15, 4))), -2);
    c.m_curAction.m_int1 = 0;
    EXPECT_EQ(c.WalkToPoint(SearchCellCentre(CPoint(15, 4))), 1);
}

TEST_F(CGameSpriteWalkToPointTest, StrangersSearchWithinTheAreasNodeLimit)
{
    CGameArea& area = Ground(std::vector<std::string>(6, std::string(20, '.')));
    area.m_nSearchNodes = 700;
    CGameSprite& stranger = Walker(area, {2, 2});
    CGameSprite& member = Walker(area, {2, 4});
    Member(member, 0);
    for (CGameSprite* c : {&stranger, &member}) {
        c->SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(15, 1)), 0, -1));
        ASSERT_EQ(c->WalkToPoint(SearchCellCentre(CPoint(15, 1))), 1);
        ASSERT_NE(c->m_pPathSearch, nullptr);
        EXPECT_EQ(c->m_pPathSearch->m_nSecondNodeLimit == 700, c == &stranger);
        EXPECT_LE(c->m_pPathSearch->m_nFirstNodeLimit, c == &stranger ? 700 : 1 << 30);
        EXPECT_EQ(c->m_pPathSearch->m_nViewerClass, c->GetAIType().m_ea);
    }
}

TEST_F(CGameSpriteBurrowTest, BurrowersGoDownBeforeTheyWalkAndComeUpOnce)
{
    CGameArea& area = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    const CPoint goal = SearchCellCentre(CPoint(12, 2));
    c.SetCurrentAction(CAIAction(23, goal, 0, -1));

    // Another kind answers it is above ground: nothing to do.
    Body(c).m_bAboveGround = 1;
    EXPECT_EQ(c.Emerge(), -1);
    EXPECT_EQ(c.WalkToPoint(goal), 1);
    EXPECT_NE(c.m_pPathSearch, nullptr);
    c.CancelPathSearch();
    c.m_lastSearchDestination = CPoint(-1, -1);

    c.m_animationId = 0x3100;
    EXPECT_EQ(c.WalkToPoint(goal), 1);
    EXPECT_EQ(c.m_pPathSearch, nullptr);
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->m_sequence, 15);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(c.m_nSequence, 15);
    // Going down: it waits, and asks for the sequence only once.
    EXPECT_EQ(c.Submerge(), 0);
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
    Body(c).m_bAboveGround = 0;
    EXPECT_EQ(c.WalkToPoint(goal), 1);
    EXPECT_EQ(c.m_pPathSearch, nullptr);
    // Under ground and done changing: it walks.
    EXPECT_EQ(c.Submerge(), -1);
    c.SetSequence(CGameSprite::kSeqReady);
    EXPECT_EQ(c.WalkToPoint(goal), 1);
    EXPECT_NE(c.m_pPathSearch, nullptr);

    // Coming up: sequence 14 once, then done once above.
    struct {
        int16_t id;
        int32_t above;
        int16_t result;
        int posted; // sequence asked for, -1 none
    } steps[] = {{128, 0, 0, 14}, {128, 0, 0, -1}, {128, 1, -1, -1}, {129, 1, 0, 15}, {129, 0, -1, -1}};
    for (const auto& k : steps) {
        Body(c).m_bAboveGround = k.above;
        // A new action resets the sequence; the same one goes on.
        if (c.m_curAction.m_actionId != k.id)
            c.SetCurrentAction(CAIAction(k.id, CPoint(-1, -1), 0, -1));
        EXPECT_EQ(c.ExecuteAction(), k.result) << k.id << " " << k.above;
        const auto posted = Queued<CMessageSetSequence>();
        EXPECT_EQ(posted.empty() ? -1 : int(posted[0]->m_sequence), k.posted) << k.id << " " << k.above;
        m_app->m_router.ProcessMessages();
    }
}

TEST_F(CGameSpriteMoveGlobalToAreaTest, JumpsEntersOrRecordsTheArea)
{
    CGameArea& home = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameArea& other = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameSprite& c = Walker(home, {2, 2});
    CGameSprite& local = Walker(home, {15, 4});
    c.m_bGlobal = 1;
    const CString homeName = home.m_resourceName.GetResRefStr();
    const CString otherName = other.m_resourceName.GetResRefStr();

    // Its own area: a jump.
    c.MoveGlobalToArea(homeName, CPoint(100, 40));
    EXPECT_EQ(c.m_area, &home);
    EXPECT_EQ(c.m_position, CPoint(100, 40));
    // A creature the game does not keep stays where it is.
    local.MoveGlobalToArea(otherName, CPoint(100, 40));
    EXPECT_EQ(local.m_area, &home);
    // A loaded area: it enters it there.
    c.MoveGlobalToArea(otherName, CPoint(60, 30));
    EXPECT_EQ(c.m_area, &other);
    EXPECT_EQ(c.m_position, CPoint(60, 30));
    EXPECT_EQ(Game().m_bMovingBetweenAreas, 0);
    // One not loaded: only the name and the point are kept.
    c.MoveGlobalToArea("AR7700", CPoint(300, 200));
    EXPECT_EQ(c.m_area, nullptr);
    EXPECT_STREQ(c.m_areaName.GetResRefStr().GetString(), "AR7700");
    EXPECT_EQ(c.m_position, CPoint(300, 200));

    // The message runs it on the machine that runs the creature.
    c.MoveGlobalToArea(homeName, CPoint(40, 20));
    GamePostMessage(new CMessageMoveGlobal(otherName, CPoint(80, 50), c.m_id, c.m_id));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(c.m_area, &other);
    EXPECT_EQ(c.m_position, CPoint(80, 50));
}

// Outside a session the move message sends a familiar where the party
// leader is, whatever area it names, and a stranger there that wears the
// leader's portrait gets the portrait table's replacement.
TEST_F(CGameSpriteMoveGlobalToAreaTest, TheMessageSendsAFamiliarToTheLeaderInAFaceOfItsOwn)
{
    Table("Portrait", datakit::TwoDAWriter("*").Columns({"REPLACEMENT"}).Row("HERO", {"STRANGER"}));
    CGameArea& home = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameArea& other = Ground(std::vector<std::string>(6, std::string(20, '.')));
    CGameSprite& leader = Walker(other, {12, 3});
    Member(leader, 0);
    std::strncpy(leader.m_baseStats.m_portraitLarge, "HERO", 8);
    CGameSprite& pet = Walker(home, {2, 2});
    pet.m_bGlobal = 1;
    std::strncpy(pet.m_baseStats.m_portraitLarge, "hero", 8);
    std::strncpy(pet.m_baseStats.m_portraitSmall, "PETS", 8);
    Game().AddFamiliar(pet.m_id);
    GamePostMessage(new CMessageMoveGlobal(home.m_resourceName.GetResRefStr(), CPoint(40, 20), pet.m_id, pet.m_id));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(pet.m_area, &other);
    EXPECT_LE(GetChebyshevDistance(SearchCellOfPoint(pet.m_position), CPoint(12, 3)), 3);
    EXPECT_EQ(std::string(pet.m_baseStats.m_portraitLarge, strnlen(pet.m_baseStats.m_portraitLarge, 8)), "STRANGER");
    EXPECT_EQ(std::string(pet.m_baseStats.m_portraitSmall, strnlen(pet.m_baseStats.m_portraitSmall, 8)), "PETS");
    EXPECT_EQ(pet.m_expiryTime, -1);
    Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
    Game().m_nCharacters = 0;
}
