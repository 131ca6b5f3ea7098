// Walking: move orders, taking found paths, the fixed-point step rule,
// turning, waiting and pushing, forced walks and footsteps, with the
// application's path-search service run each frame over search maps read
// through the resource manager.

#include "pellix/app/AppServices.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using datakit::CreatureFile;

namespace {

// Keeps a creature's sight value up: outside the party only a creature with
// one stays a viewer of the visibility map through its statistics passes.
class CSightEffect : public CGameEffect {
public:
    CSightEffect() { m_durationType = kTimingEquipped; }
    int32_t ApplyEffect(CGameSprite* target) override
    {
        target->m_derivedStats.m_explore = 1;
        return 1;
    }
};

class CGameSpriteWalkTest : public CreatureAppTest {
protected:
    CGameSprite& Walker(CGameArea& area, const CPoint& cell, uint8_t speed = 10, uint8_t ea = 2)
    {
        CreatureFile file = StandInFile();
        file.ea = ea;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        // The body's own pace: a statistics pass starts from it again.
        sprite->m_pAnimation->m_moveScale = speed;
        sprite->m_pAnimation->m_moveScaleCurrent = speed;
        Place(*sprite, area, SearchCellCentre(cell));
        return *sprite;
    }
    // One frame: the queued messages, the searches, then each walker's
    // update, then the clock.
    void Frame(std::initializer_list<CGameSprite*> walkers)
    {
        Game().m_worldTime.m_active = 1;
        Messages();
        PellixGetAppServices().servicePathSearches(0);
        for (CGameSprite* walker : walkers)
            walker->AIUpdate();
        ++Game().m_worldTime.m_gameTime;
    }
    static int Marks(CGameArea& area, const CPoint& cell) { return area.m_searchMap.GetLiveMarks(cell); }
    // Runs the message queue, as each tick of the game begins.
    void Messages() { m_app->m_router.ProcessMessages(); }
    // The subtypes waiting in the message queue, in order.
    std::vector<int32_t> Queued()
    {
        std::vector<int32_t> subtypes;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at != nullptr;)
            subtypes.push_back(static_cast<CMessage*>(queue.GetNext(at))->GetSubtype());
        return subtypes;
    }
};

} // namespace

TEST_F(CGameSpriteWalkTest, DirectionBetweenPoints)
{
    const struct {
        CPoint to;
        int16_t facing;
    } cases[] = {
        {{0, 0}, 0},    {{0, 10}, 0},    {{-10, 0}, 4},  {{0, -10}, 8},  {{10, 0}, 12},  {{10, 10}, 14},
        {{-10, -10}, 6}, {{27, 6}, 12},  {{-27, 6}, 4},  {{30, 10}, 13}, {{30, -10}, 11}, {{16, 10}, 14}, {{-10, 12}, 2},
        {{-3, 12}, 1},  {{3, -12}, 9},   {{1, 20}, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(CGameSprite::GetDirectionBetweenPoints(CPoint(0, 0), k.to), k.facing) << k.to.x << "," << k.to.y;
}

TEST_F(CGameSpriteWalkTest, WalksAroundAWallToTheGoalWithTheServiceEachFrame)
{
    CGameArea& area = Area({
        "..........",
        "....#.....",
        "....#.....",
        "....#.....",
        "..........",
    });
    CGameSprite& walker = Walker(area, {1, 2});
    const CPoint goal = SearchCellCentre(CPoint(8, 2));
    walker.MoveToPoint(goal, 0);
    // The wall blocks the straight line: a search is queued at once.
    EXPECT_EQ(walker.m_pPath, nullptr);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    EXPECT_EQ(Game().m_bExtendedSearch, 0);
    bool leftTheRow = false;
    for (int frame = 0; frame < 200 && walker.m_nSequence != CGameSprite::kSeqHeadTurn; ++frame) {
        Frame({&walker});
        // Never inside the wall, always counted on the search map once.
        // Diagonal steps may graze a wall's corner, never enter it.
        const CPoint at = walker.m_position;
        EXPECT_FALSE(area.m_searchMap.GetTerrainClass(SearchCellOfPoint(at)) == 0 && at.x % 16 != 0 && at.y % 12 != 0)
            << frame << " at " << walker.m_position.x << "," << walker.m_position.y << " nodes " << walker.m_nPathNodes
            << " [" << (walker.m_pPath ? SearchNodeX(walker.m_pPath[walker.m_nPathIndex - 1]) : -1) << ","
            << (walker.m_pPath ? SearchNodeY(walker.m_pPath[walker.m_nPathIndex - 1]) : -1) << "]";
        leftTheRow = leftTheRow || SearchCellOfPoint(walker.m_position).y != 2;
    }
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
    EXPECT_EQ(SearchCellOfPoint(walker.m_position), CPoint(8, 2));
    EXPECT_TRUE(leftTheRow);
    EXPECT_EQ(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_bPathSearchFailed, 0);
    // The footprint moved with it: marked at the goal and nowhere else.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Marks(area, {x, y}) != 0, walker.FootprintContains({x, y})) << x << "," << y;
}

TEST_F(CGameSpriteWalkTest, StraightLinesNeedNoSearch)
{
    CGameArea& area = Area({"..........", ".........."});
    CGameSprite& walker = Walker(area, {1, 1});
    walker.MoveToPoint(SearchCellCentre(CPoint(6, 1)), 0);
    ASSERT_NE(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_nPathNodes, 2);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqWalk);
    EXPECT_EQ(walker.m_bSendSpriteUpdate, 1);
    // 80 pixels at speed 10: the start node is reached at once, then 8 ticks.
    int ticks = 0;
    while (walker.m_pPath != nullptr && ticks < 50) {
        Frame({&walker});
        ++ticks;
    }
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(walker.m_position, SearchCellCentre(CPoint(6, 1)));
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);

    // With the random delay the straight line is never tried.
    Rand({32767});
    walker.MoveToPoint(SearchCellCentre(CPoint(2, 1)), 1);
    EXPECT_EQ(walker.m_pPath, nullptr);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_pPathSearch->m_nDelay, 14);
    EXPECT_EQ(walker.m_pPathSearch->m_bExactMode, 1);
    EXPECT_TRUE(Game().m_searchRequests.IsEmpty());
    // The walking step counts the delay down and queues it at 1.
    for (int i = 0; i < 13; ++i)
        walker.WalkStep();
    EXPECT_TRUE(Game().m_searchRequests.IsEmpty());
    walker.WalkStep();
    EXPECT_EQ(Game().m_searchRequests.GetCount(), 1);
}

TEST_F(CGameSpriteWalkTest, StepRuleReachesNodesInWholeTicksAtSpeedNineAndUp)
{
    CGameArea& area = Area({"..........", ".........."});
    const CPoint goal = SearchCellCentre(CPoint(5, 0));
    // From speed 9 the step lands on the node after n = (d + s / 2) / s
    // moves; slower ones stop once inside the arrival window, up to 4
    // pixels short. The last tick notices the arrival.
    const struct {
        uint8_t speed;
        int pixels; // to the goal, along x
        int ticks;  // until the path is done
        int short_; // pixels short of the goal at the end
    } cases[] = {{10, 25, 4, 0}, {10, 4, 2, 0}, {9, 16, 3, 0}, {12, 48, 5, 0},
                 {4, 16, 4, 4},  {5, 16, 4, 1}, {5, 12, 3, 2}};
    for (const auto& k : cases) {
        CGameSprite& walker = Walker(area, {1, 0}, k.speed);
        walker.JumpToPoint(CPoint(goal.x - k.pixels, goal.y), 0);
        const CPoint from = SearchCellOfPoint(walker.m_position);
        walker.SetPath(new int32_t[2]{SearchNodeIndex(from.x, from.y), SearchNodeIndex(5, 0)}, 2);
        int ticks = 0;
        while (walker.m_pPath != nullptr && ticks < 40) {
            walker.WalkStep();
            ++ticks;
        }
        EXPECT_EQ(ticks, k.ticks) << int(k.speed) << " " << k.pixels;
        EXPECT_EQ(walker.m_position, CPoint(goal.x - k.short_, goal.y)) << int(k.speed) << " " << k.pixels;
        EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
        walker.JumpToPoint(SearchCellCentre(CPoint(1, 1)), 0);
    }
}

TEST_F(CGameSpriteWalkTest, TurningSpeedHalfTurnsAndShortPaths)
{
    CGameArea& area = Area({"....", "...."});
    CVasGame& game = Game();
    // Slow creatures turn on every other tick, by the parity of their id.
    CGameSprite& slow = Walker(area, {1, 1}, 3);
    for (uint32_t t : {0u, 1u}) {
        slow.SetDirection(0);
        slow.SetTargetDirection(4);
        game.m_worldTime.m_gameTime = t;
        slow.UpdateTurning();
        EXPECT_EQ(slow.m_nDirection, t % 2 == uint32_t(slow.m_id) % 2 ? 2 : 0) << t;
    }
    // From speed 6 every tick, two steps at a time; a half turn waits.
    const struct {
        uint8_t speed;
        int16_t from, to;
        std::vector<int16_t> steps;
    } cases[] = {
        {6, 0, 4, {2, 4}},       {12, 0, 8, {2, 6, 8}}, {12, 0, 12, {14, 12}},
        {12, 14, 1, {0, 1}},     {6, 8, 0, {10, 14, 0}},
    };
    for (const auto& k : cases) {
        CGameSprite& walker = Walker(area, {2, 1}, k.speed);
        walker.SetDirection(k.from);
        walker.SetTargetDirection(k.to);
        for (int16_t expected : k.steps) {
            walker.UpdateTurning();
            EXPECT_EQ(walker.m_nDirection, expected) << k.from << "->" << k.to;
            EXPECT_EQ(CGameAnimationTypeStandIn::Of(walker.m_pAnimation)->m_nFacing, expected);
        }
        walker.RemoveFromArea();
    }
    // On a short path a half turn walks backwards; another turn ends it.
    CGameSprite& walker = Walker(area, {0, 0}, 10);
    walker.SetDirection(12);
    walker.SetPath(new int32_t[2]{SearchNodeIndex(0, 0), SearchNodeIndex(2, 0)}, 2);
    ASSERT_EQ(walker.m_bShortPath, 1);
    walker.SetTargetDirection(4);
    EXPECT_EQ(walker.m_nTargetDirection, 12);
    EXPECT_EQ(walker.m_nTurnStep, -1); // the sense the turn would have taken, reversed
    EXPECT_EQ(walker.m_bShortPath, 1);
    walker.SetTargetDirection(14);
    EXPECT_EQ(walker.m_nTargetDirection, 14);
    EXPECT_EQ(walker.m_bShortPath, 0);
}

TEST_F(CGameSpriteWalkTest, PartyMembersWaitForCreaturesThatCannotBePushed)
{
    CGameArea& area = Area({"............", "............", "............"});
    CVasGame& game = Game();
    CGameSprite& blocker = Walker(area, {6, 1}, 10, 255);
    CGameSprite& walker = Walker(area, {1, 1}, 10);
    game.m_characterPortraits[0] = walker.m_id;
    walker.SetPath(new int32_t[2]{SearchNodeIndex(1, 1), SearchNodeIndex(10, 1)}, 2);
    int waited = 0;
    for (int tick = 0; tick < 60 && walker.m_pPathSearch == nullptr; ++tick) {
        walker.WalkStep();
        waited += walker.m_nSequence == CGameSprite::kSeqReady;
    }
    // 25 ticks in place, then the occupied cell turns it to a new search.
    EXPECT_EQ(waited, 26);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_nBlockedTicks, 0);
    EXPECT_EQ(walker.m_pPathSearch->m_bExactMode, 1);
    EXPECT_LT(SearchCellOfPoint(walker.m_position).x, 5);
    EXPECT_EQ(SearchCellOfPoint(blocker.m_position), CPoint(6, 1));

    // Anybody else is turned back at once.
    game.m_characterPortraits[0] = -1;
    CGameSprite& other = Walker(area, {1, 0}, 10);
    other.SetPath(new int32_t[2]{SearchNodeIndex(1, 0), SearchNodeIndex(10, 0)}, 2);
    int ticks = 0;
    while (other.m_pPathSearch == nullptr && ticks < 60) {
        other.WalkStep();
        ++ticks;
        EXPECT_EQ(other.m_nBlockedTicks, 0);
    }
    EXPECT_LT(ticks, 10);
    ASSERT_NE(other.m_pPathSearch, nullptr);
}

TEST_F(CGameSpriteWalkTest, BumpableCreaturesStepAsideAndGoHomeLater)
{
    CGameArea& area = Area({"............", "............", "............"});
    CreatureFile file;
    CGameSprite* blocker = Build(file);
    ASSERT_NE(blocker, nullptr);
    blocker->m_pAnimation->m_moveScaleCurrent = 10;
    blocker->m_bBumpable = 1;
    Place(*blocker, area, SearchCellCentre(CPoint(5, 1)));
    CGameSprite* walker = Build(file);
    ASSERT_NE(walker, nullptr);
    walker->m_pAnimation->m_moveScaleCurrent = 10;
    walker->m_bBumpable = 1;
    Place(*walker, area, SearchCellCentre(CPoint(1, 1)));
    EXPECT_TRUE(blocker->IsBumpable());
    walker->SetPath(new int32_t[2]{SearchNodeIndex(1, 1), SearchNodeIndex(9, 1)}, 2);
    for (int tick = 0; tick < 20 && blocker->m_nBumpReturnTimer == 0; ++tick)
        walker->WalkStep();
    EXPECT_EQ(blocker->m_nBumpReturnTimer, 5);
    EXPECT_EQ(blocker->m_bumpHomeCell, CPoint(5, 1));
    EXPECT_EQ(SearchCellOfPoint(blocker->m_position), CPoint(6, 1)); // pushed ahead
    EXPECT_EQ(blocker->m_nSequence, CGameSprite::kSeqWalk);
    EXPECT_EQ(blocker->m_bBumping, 0);
    EXPECT_EQ(walker->m_bBumping, 0);
    EXPECT_NE(walker->m_pPath, nullptr);
    // Marks: each creature counted once where it stands.
    EXPECT_EQ(Marks(area, {6, 1}) >> 1 & 7, 1);
    EXPECT_EQ(Marks(area, {5, 1}) >> 1 & 7, blocker->FootprintContains({5, 1}) + walker->FootprintContains({5, 1}));
    // A creature that is walking, of the party's side, is not pushed.
    blocker->SetPath(new int32_t[2]{SearchNodeIndex(6, 1), SearchNodeIndex(6, 2)}, 2);
    EXPECT_FALSE(blocker->IsBumpable());
}

// A party member walking is never pushable itself, yet it must see the
// pushable creatures in its way and make them step aside, not walk into
// them; and two creatures meeting in a corridor never pass through each
// other.
TEST_F(CGameSpriteWalkTest, WalkersSeePushableCreaturesAndNeverShareACell)
{
    CVasGame& game = Game();
    {
        CGameArea& area = Area({"............", "............", "............"});
        CGameSprite& villager = Walker(area, {6, 1}, 10, 128);
        CGameSprite& member = Walker(area, {1, 1}, 10);
        game.m_characterPortraits[0] = member.m_id;
        Frame({&villager, &member});
        ASSERT_EQ(villager.m_bBumpable, 1);
        ASSERT_EQ(Marks(area, {6, 1}) & CAreaSearchMap::MARK_COUNTER_A, 2);
        const CPoint home = villager.m_position;
        member.MoveToPoint(home, 0);
        ASSERT_NE(member.m_pPath, nullptr);
        bool pushed = false;
        for (int frame = 0; frame < 60 && member.m_pPath != nullptr; ++frame) {
            Frame({&villager, &member});
            pushed = pushed || villager.m_nBumpReturnTimer != 0;
            EXPECT_NE(SearchCellOfPoint(member.m_position), SearchCellOfPoint(villager.m_position)) << frame;
        }
        EXPECT_TRUE(pushed);
        EXPECT_EQ(member.m_position, home);
        EXPECT_EQ(villager.m_bumpHomeCell, SearchCellOfPoint(home));
        EXPECT_GE(std::abs(villager.m_position.x - member.m_position.x) +
                      std::abs(villager.m_position.y - member.m_position.y),
                  12);
        member.RemoveFromArea();
        villager.RemoveFromArea();
        game.m_characterPortraits[0] = -1;
    }
    {
        // A corridor one cell high: the two walk at each other.
        CGameArea& area = Area({"################", "................", "################"});
        CGameSprite& member = Walker(area, {1, 1}, 10);
        CGameSprite& villager = Walker(area, {14, 1}, 10, 128);
        game.m_characterPortraits[0] = member.m_id;
        member.SetPath(new int32_t[2]{SearchNodeIndex(1, 1), SearchNodeIndex(14, 1)}, 2);
        villager.SetPath(new int32_t[2]{SearchNodeIndex(14, 1), SearchNodeIndex(1, 1)}, 2);
        // Neither ever stands inside the other's footprint (the one pushed
        // ahead may later jump back home behind the other, never into it).
        for (int frame = 0; frame < 80; ++frame) {
            Frame({&member, &villager});
            const CPoint m = SearchCellOfPoint(member.m_position);
            const CPoint v = SearchCellOfPoint(villager.m_position);
            ASSERT_GE(std::max(std::abs(m.x - v.x), std::abs(m.y - v.y)), 2) << frame;
        }
        game.m_characterPortraits[0] = -1;
    }
}

// A pushed creature only takes a cell where it fits among everybody else:
// the pusher's own temporary marks and other pushable creatures count. The
// pusher here is pushable itself (outside the party, no path), so all the
// marks around are of the pushable kind.
TEST_F(CGameSpriteWalkTest, APushedCreatureFitsOnlyWhereNobodyStands)
{
    const struct {
        const char* name;
        std::vector<std::string> map;
        bool another;     // a second pushable creature stands two cells ahead
        bool entered;     // the pusher may enter its cell
        CPoint blockerTo; // where the one in the way ends
        CPoint anotherTo;
    } cases[] = {
        // Ahead lies in the other's footprint: the one in the way asks it
        // to make room, and both move on along the line.
        {"chain", {"............", "............", "............"}, true, true, {6, 1}, {8, 1}},
        // Walled off ahead, and every other neighbour lies in the pusher's
        // own footprint: nobody moves.
        {"cornered", {"......#.....", "......#.....", "......#....."}, false, false, {5, 1}, {0, 0}},
    };
    for (const auto& k : cases) {
        CGameArea& area = Area(k.map);
        CGameSprite& blocker = Walker(area, {5, 1}, 10, 128);
        CGameSprite* another = k.another ? &Walker(area, {7, 1}, 10, 128) : nullptr;
        CGameSprite& pusher = Walker(area, {3, 1}, 10, 128);
        Frame({&blocker, &pusher});
        if (another != nullptr)
            Frame({another});
        ASSERT_EQ(blocker.m_bBumpable, 1) << k.name;
        ASSERT_EQ(pusher.m_bBumpable, 1) << k.name;
        // As the walking step does: its own footprint off while it tests.
        pusher.RemoveFromSearchMap();
        EXPECT_EQ(pusher.BumpAside({3, 1}, {4, 1}), k.entered) << k.name;
        EXPECT_EQ(pusher.m_bBumping, 0) << k.name;
        EXPECT_EQ(SearchCellOfPoint(blocker.m_position), k.blockerTo) << k.name;
        if (another != nullptr) {
            EXPECT_EQ(SearchCellOfPoint(another->m_position), k.anotherTo) << k.name;
        }
        // Nobody ends inside another's footprint, and each is counted once
        // where it stands.
        std::vector<CGameSprite*> standing{&blocker};
        if (another != nullptr)
            standing.push_back(another);
        const CPoint pusherAt = k.entered ? CPoint(4, 1) : CPoint(3, 1);
        for (CGameSprite* one : standing) {
            const CPoint at = SearchCellOfPoint(one->m_position);
            EXPECT_GE(std::max(std::abs(at.x - pusherAt.x), std::abs(at.y - pusherAt.y)), 2) << k.name;
            for (CGameSprite* other : standing) {
                if (other != one) {
                    EXPECT_FALSE(other->FootprintContains(at)) << k.name;
                }
            }
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                int expected = 0;
                for (CGameSprite* one : standing)
                    expected += one->FootprintContains({x, y});
                EXPECT_EQ(Marks(area, {x, y}) >> 1 & 7, expected) << k.name << " " << x << "," << y;
            }
    }
}

TEST_F(CGameSpriteWalkTest, FoundPathsOneNodeIncompleteAndCancelled)
{
    // The goal lies beyond a wall, so no straight line replaces a search.
    CGameArea& area = Area({"......#.....", "......#.....", "......#....."});
    CVasGame& game = Game();
    CGameSprite& walker = Walker(area, {1, 0}, 10);
    auto found = [&](std::vector<CPoint> cells, int16_t complete) {
        auto* request = new CSearchRequest;
        request->m_pSearchMap = &area.m_searchMap;
        const CPoint goal = SearchCellCentre(CPoint(10, 0));
        request->SetTargetPoints(&goal, 1);
        request->m_nState = CSearchRequest::STATE_SEARCHED;
        request->m_nResult = complete;
        request->m_pPath = new int32_t[cells.size()];
        for (size_t i = 0; i < cells.size(); ++i)
            request->m_pPath[i] = SearchNodeIndex(cells[i].x, cells[i].y);
        request->m_nPathLength = int32_t(cells.size());
        return request;
    };
    // A one-node path: already there. The path, its drop and the head turn
    // go through the message queue, as every machine of a session needs.
    Messages();
    walker.m_pPathSearch = found({{1, 0}}, 1);
    walker.SetSequence(CGameSprite::kSeqReady);
    walker.WalkStep();
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{CMessageSetPath::kSubtype, CMessageDropPath::kSubtype,
                                              CMessageSetSequence::kSubtype}));
    Messages();
    EXPECT_EQ(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
    // Standing in the head turn already: no sequence message.
    walker.m_pPathSearch = found({{1, 0}}, 1);
    walker.WalkStep();
    EXPECT_EQ(Queued(), (std::vector<int32_t>{CMessageSetPath::kSubtype, CMessageDropPath::kSubtype}));
    Messages();

    // A partial path: the search goes on from its end in the low queue.
    walker.m_pPathSearch = found({{1, 0}, {2, 0}, {3, 0}}, 0);
    walker.WalkStep();
    EXPECT_EQ(Queued(), std::vector<int32_t>{CMessageSetPath::kSubtype});
    EXPECT_EQ(walker.m_pPath, nullptr);
    Messages();
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    CSearchRequest* continuation = walker.m_pPathSearch;
    EXPECT_EQ(continuation->m_nState, CSearchRequest::STATE_NEW);
    EXPECT_EQ(continuation->m_bAlternateMode, 1);
    EXPECT_EQ(continuation->m_startCell, CPoint(3, 0));
    EXPECT_EQ(game.m_searchRequestsAlternate.GetCount(), 1);
    EXPECT_EQ(walker.m_nPathNodes, 3);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqWalk);
    // At the end first: it waits, and the continuation moves to the normal
    // queue, the stale one left for the service.
    for (int tick = 0; tick < 20 && walker.m_pPath != nullptr; ++tick)
        walker.WalkStep();
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    walker.WalkStep();
    EXPECT_EQ(continuation->m_nState, CSearchRequest::STATE_CANCELLED);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_NE(walker.m_pPathSearch, continuation);
    EXPECT_EQ(walker.m_pPathSearch->m_bAlternateMode, 0);
    EXPECT_EQ(game.m_searchRequests.GetCount(), 1);
    // A queued request is only marked stale; the service deletes it.
    CSearchRequest* queued = walker.m_pPathSearch;
    walker.CancelPathSearch();
    EXPECT_EQ(queued->m_nState, CSearchRequest::STATE_CANCELLED);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    PellixGetAppServices().servicePathSearches(0);
    EXPECT_TRUE(game.m_searchRequests.IsEmpty());
    EXPECT_TRUE(game.m_searchRequestsAlternate.IsEmpty());

    // In a session the other players hear of the new path at once.
    {
        CNetwork peer;
        CSessionHarness harness({&m_app->m_network, &peer});
        walker.m_controllerPlayer = int32_t(m_app->m_network.GetLocalPlayerID());
        m_app->m_network.ClearSentPackets();
        walker.ClearPath();
        walker.m_bSendSpriteUpdate = 1;
        walker.m_pPathSearch = found({{1, 0}, {2, 0}, {3, 0}}, 1);
        walker.WalkStep();
        EXPECT_EQ(walker.m_bSendSpriteUpdate, 0);
        int updates = 0;
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        for (POSITION at = sent.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
            updates += packet->m_major == 'C' && packet->m_minor == CMessageSpriteUpdate::kSubtype;
        }
        EXPECT_EQ(updates, 1);
        Messages();
        EXPECT_EQ(walker.m_nPathNodes, 3);
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
        walker.m_controllerPlayer = 0;
    }

    // Nothing to search: the failure is kept for the move actions.
    walker.ClearPath();
    auto* nothing = new CSearchRequest;
    nothing->m_nState = CSearchRequest::STATE_NOTHING_TO_SEARCH;
    walker.m_pPathSearch = nothing;
    walker.WalkStep();
    EXPECT_EQ(walker.m_bPathSearchFailed, 1);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
}

// However a path is taken (a straight walk ordered by a move, a straight
// walk of a request, or a path the search found), a leader hands it to the
// group that follows and the next follower in the chain is released.
TEST_F(CGameSpriteWalkTest, TakenPathsGoToTheFollowersAndReleaseTheNext)
{
    CVasGame& game = Game();
    enum Way { kMove, kRequest, kFound };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"straight move", kMove}, {"straight request", kRequest}, {"found path", kFound}};
    for (const auto& k : cases) {
        CGameArea& area = Area({"......#.....", "......#.....", "............"});
        CGameSprite& leader = Walker(area, {1, 0});
        CGameSprite& follower = Walker(area, {1, 2});
        CGameSprite& next = Walker(area, {3, 2});
        game.m_group.RemoveAll();
        game.m_group.Add(&leader);
        game.m_group.Add(&follower);
        leader.m_bShareGroupPath = 1;
        leader.m_groupPathParameter = 0;
        leader.m_followTargetId = next.m_id;
        leader.m_destination = SearchCellCentre(CPoint(4, 0));
        if (k.way == kMove) {
            leader.MoveToPoint(SearchCellCentre(CPoint(4, 0)), 0);
        } else if (k.way == kRequest) {
            auto* request = new CSearchRequest;
            request->m_pSearchMap = &area.m_searchMap;
            const CPoint goal = SearchCellCentre(CPoint(4, 0));
            request->SetTargetPoints(&goal, 1);
            leader.StartPathSearch(request, 0, 0);
        } else {
            // Beyond the wall: a search.
            leader.MoveToPoint(SearchCellCentre(CPoint(10, 0)), 0);
            ASSERT_EQ(leader.m_pPath, nullptr) << k.name;
            for (int frame = 0; frame < 5 && leader.m_bShareGroupPath; ++frame)
                Frame({&leader});
        }
        EXPECT_EQ(leader.m_bShareGroupPath, 0) << k.name;
        EXPECT_EQ(leader.m_followTargetId, -1) << k.name;
        // The follower walks the leader's path when released.
        ASSERT_EQ(follower.m_leaderPaths.GetCount(), 1) << k.name;
        EXPECT_EQ(follower.m_actionQueue.GetTail()->m_actionId, CSelectionGroup::kActionFollow) << k.name;
        Messages();
        EXPECT_EQ(follower.m_bFollowSignal, 1) << k.name;
        EXPECT_EQ(next.m_bFollowSignal, 1) << k.name;
        EXPECT_NE(leader.m_pPath, nullptr) << k.name;
        for (CGameSprite* one : {&leader, &follower, &next})
            one->RemoveFromArea();
    }
    game.m_group.RemoveAll();
}

// A block sends the walker searching again, and its sight still follows
// where it stands.
TEST_F(CGameSpriteWalkTest, ABlockedViewerStillMovesItsSight)
{
    CGameArea& area = Area({"............", "............", "............"});
    Walker(area, {6, 1}, 10, 255);
    CGameSprite& walker = Walker(area, {4, 1}, 10);
    walker.m_nVisibleDistance = 64;
    area.m_visibility.Init(192, 36);
    area.m_visibility.AddViewer(walker.m_position, walker.m_id, walker.m_visibleTerrainTable, 2);
    // Sight last marked far away: the next walking tick moves it.
    walker.m_lastVisibilityPoint = CPoint(1000, 1000);
    walker.SetPath(new int32_t[2]{SearchNodeIndex(4, 1), SearchNodeIndex(10, 1)}, 2);
    for (int tick = 0; tick < 10 && walker.m_pPathSearch == nullptr; ++tick)
        walker.WalkStep();
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_lastVisibilityPoint, walker.m_position);
    EXPECT_EQ(walker.m_bViewerCurrent, 1);
}

// A path message applies only where the creature stands: in its area and
// at the start cell; its wire form carries the whole path.
TEST_F(CGameSpriteWalkTest, PathAndSequenceMessagesApplyWhereTheCreatureStands)
{
    CGameArea& area = Area({"............", "............"});
    CGameSprite& walker = Walker(area, {2, 1});
    const int32_t nodes[] = {SearchNodeIndex(2, 1), SearchNodeIndex(5, 1), SearchNodeIndex(9, 1)};
    const CPoint destination = SearchCellCentre(CPoint(9, 1));
    const struct {
        const char* name;
        CPoint start;
        const char* area; // null: the creature's own
        bool taken;
    } cases[] = {
        {"here", {2, 1}, nullptr, true},
        {"another start", {3, 1}, nullptr, false},
        {"another area", {2, 1}, "AR9999", false},
    };
    for (const auto& k : cases) {
        walker.ClearPath();
        CMessageSetPath message(SearchNodeIndex(k.start.x, k.start.y), nodes, 3, 1, destination, walker.m_id,
                                walker.m_id);
        EXPECT_EQ(CString(message.m_area), CString(area.m_resourceName.GetResRefStr())) << k.name;
        if (k.area != nullptr)
            message.m_area = k.area;
        walker.m_bSyncWanted = 0;
        message.Run();
        EXPECT_EQ(walker.m_pPath != nullptr, k.taken) << k.name;
        EXPECT_EQ(walker.m_bSyncWanted, k.taken ? 1 : 0) << k.name;
        if (k.taken) {
            EXPECT_EQ(walker.m_nPathNodes, 3);
            EXPECT_EQ(walker.m_pPath[2], nodes[2]);
            EXPECT_EQ(walker.m_nPathIndex, 1);
            EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqWalk);
            EXPECT_EQ(message.m_pPath, nullptr);
        }
    }
    // A creature in no area gives the placeholder name.
    EXPECT_EQ(CString(CMessageSetPath(0, nodes, 3, 1, destination, -1, 12345).m_area), CString("NO_AREA"));
    CMessageSetPath empty(0, nodes, 0, 1, destination, walker.m_id, walker.m_id);
    EXPECT_EQ(empty.m_pPath, nullptr);
    EXPECT_EQ(empty.m_nPathIndex, 0);

    // The sequence message fits an attack to the weapon in hand: without a
    // weapon ability the creature stands ready.
    walker.m_nSelectedWeaponSlot = -1;
    CMessageSetSequence attack(uint8_t(CGameSprite::kSeqAttack), walker.m_id, walker.m_id);
    attack.Run();
    EXPECT_EQ(attack.m_sequence, CGameSprite::kSeqReady);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    CMessageSetSequence turn(uint8_t(CGameSprite::kSeqHeadTurn), walker.m_id, walker.m_id);
    turn.Run();
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
}

TEST_F(CGameSpriteWalkTest, DestinationFlyingAndNonPartyBudgets)
{
    CGameArea& area = Area({"............", "............", "............"});
    CVasGame& game = Game();
    CGameSprite& walker = Walker(area, {1, 0}, 10);
    walker.SetPath(new int32_t[3]{SearchNodeIndex(1, 0), SearchNodeIndex(4, 0), SearchNodeIndex(8, 0)}, 3);
    walker.WalkStep();
    CPoint destination;
    walker.GetDestination(destination);
    EXPECT_EQ(destination, SearchCellCentre(CPoint(4, 0)));
    walker.m_derivedState |= CGameSprite::kStateHeld;
    walker.GetDestination(destination);
    EXPECT_EQ(destination, walker.m_position);

    // A flying creature never touches the search map.
    CreatureFile file;
    file.animation = 0xD000;
    CGameSprite* flyer = Build(file);
    ASSERT_NE(flyer, nullptr);
    flyer->m_pAnimation->m_moveScaleCurrent = 10;
    flyer->AddToArea(&area, SearchCellCentre(CPoint(1, 1)), 0, DRAW_LIST_FLIGHT);
    std::vector<int> before;
    for (int x = 0; x < 12; ++x)
        before.push_back(Marks(area, {x, 1}));
    flyer->SetPath(new int32_t[2]{SearchNodeIndex(1, 1), SearchNodeIndex(10, 1)}, 2);
    for (int tick = 0; tick < 30 && flyer->m_pPath != nullptr; ++tick)
        flyer->WalkStep();
    EXPECT_EQ(SearchCellOfPoint(flyer->m_position), CPoint(10, 1));
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Marks(area, {x, 1}), before[size_t(x)]) << x;

    // Outside the party a search takes the area's node budget.
    area.m_nSearchNodes = 300;
    walker.m_derivedState = 0;
    walker.MoveToPoint(SearchCellCentre(CPoint(10, 1)), 1);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_pPathSearch->m_nSecondNodeLimit, 300);
    EXPECT_EQ(walker.m_pPathSearch->m_nFirstNodeLimit, 300);
    game.m_characterPortraits[0] = walker.m_id;
    walker.MoveToPoint(SearchCellCentre(CPoint(10, 1)), 1);
    EXPECT_NE(walker.m_pPathSearch->m_nSecondNodeLimit, 300);
    game.m_characterPortraits[0] = -1;
}

TEST_F(CGameSpriteWalkTest, ForcedWalksAlongArcsAndLines)
{
    CGameArea& area = Area({"..........", ".........."});
    CGameSprite& walker = Walker(area, {4, 1}, 10);
    walker.SetDirection(0);
    walker.StartArcWalk(2, 1, 40);
    EXPECT_NEAR(walker.m_arcTicks, 12.566, 0.001);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqWalk);
    int ticks = 0;
    while (walker.m_nSequence == CGameSprite::kSeqWalk && ticks < 40) {
        Frame({&walker});
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);

    // Straight: radius / speed ticks along the facing.
    const struct {
        int16_t facing;
        CPoint moved;
    } lines[] = {{4, {-45, 0}}, {12, {45, 0}}, {0, {0, 33}}, {8, {0, -33}}};
    for (const auto& k : lines) {
        walker.JumpToPoint(SearchCellCentre(CPoint(4, 1)), 0);
        const CPoint start = walker.m_position;
        walker.SetDirection(k.facing);
        walker.StartArcWalk(0, 1, 45);
        EXPECT_EQ(walker.m_arcTicks, 4.0);
        EXPECT_EQ(walker.m_arcSense, 0);
        for (int i = 0; i < 4; ++i)
            walker.ArcWalkStep();
        EXPECT_EQ(walker.m_position, CPoint(start.x + k.moved.x, start.y + k.moved.y)) << k.facing;
        EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    }
    // A body that cannot move ends its forced walk at once.
    walker.m_pAnimation->m_moveScaleCurrent = 0;
    for (int turns : {0, 2}) {
        walker.StartArcWalk(turns, -1, 40);
        EXPECT_EQ(walker.m_arcTicks, 0.0);
        const CPoint before = walker.m_position;
        walker.ArcWalkStep();
        EXPECT_EQ(walker.m_position, before);
    }
}

TEST_F(CGameSpriteWalkTest, ViewersCarryTheirSightAndMarkThePartyMoved)
{
    CGameArea& area = Area({"....................", "....................", "...................."});
    CScreenWorld& world = *m_app->m_pScreenWorld;
    m_app->SelectEngine(&world);
    const CPoint goal = SearchCellCentre(CPoint(18, 1));
    const struct {
        const char* name;
        bool viewer, party, pausingMap;
        uint8_t mask;
    } cases[] = {
        {"party viewer", true, true, false, 0x1},
        {"party viewer, pausing map", true, true, true, 0},
        {"viewer outside the party", true, false, false, 0},
        {"no viewer", false, true, false, 0},
    };
    for (const auto& k : cases) {
        CGameSprite& walker = Walker(area, {1, 1});
        walker.m_nVisibleDistance = 64;
        area.m_visibility.Init(320, 36);
        if (k.viewer)
            area.m_visibility.AddViewer(walker.m_position, walker.m_id, walker.m_visibleTerrainTable, 2);
        if (k.viewer && !k.party)
            walker.m_equipedEffectList.AddEffect(new CSightEffect());
        Game().m_characterPortraits[0] = k.party ? walker.m_id : -1;
        Game().GetOptions()->m_bPausingMap = k.pausingMap;
        world.m_nPartyMovedMask = 0;
        ASSERT_FALSE(area.m_visibility.IsExplored(goal)) << k.name;
        walker.MoveToPoint(goal, 0);
        for (int t = 0; t < 60 && walker.m_pPath != nullptr; ++t)
            Frame({&walker});
        ASSERT_EQ(walker.m_position, goal) << k.name;
        EXPECT_EQ(area.m_visibility.IsExplored(goal), k.viewer) << k.name;
        EXPECT_EQ(world.m_nPartyMovedMask, k.mask) << k.name;
        walker.RemoveFromArea();
    }
    Game().m_characterPortraits[0] = -1;
    Game().GetOptions()->m_bPausingMap = 0;
}

// The whole chain as the game runs it: an area file names a creature file
// for its actor; the area load builds the creature, the search bitmap gives
// the wall, and the walk ends at the goal with its head turn.
TEST_F(CGameSpriteWalkTest, ACreatureOfAnAreaFileWalksAroundItsWall)
{
    Override("AR7200.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7200"}}, 0));
    Override("AR7200LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200SR.bmp", SearchBitmap({
                                 "..........",
                                 "....#.....",
                                 "....#.....",
                                 "....#.....",
                                 "..........",
                             }));
    CreatureFile walkerFile;
    walkerFile.ea = 2;
    walkerFile.scriptName = "Walker";
    Override("WALKER.cre", datakit::WriteCreatureFile(walkerFile));
    CVasGame& game = Game();
    const CPoint start = SearchCellCentre(CPoint(1, 2));
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7200", 8).Text(0x94, "AR7200", 8);
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    actor.I16(0x20, int16_t(start.x)).I16(0x22, int16_t(start.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "WALKER", 8);
    writer.Section(datakit::AreaSection::Actors, {actor});
    const std::string image = writer.Image();
    // The game owns a loaded area, as it owns every area it loads.
    CGameArea& area = *new CGameArea(0);
    area.m_resourceName = "AR7200";
    game.m_gameAreas[0] = &area;
    ASSERT_TRUE(area.LoadFromFile(image.data(), uint32_t(image.size()), 0));
    game.SetVisibleAreaIndex(0);
    area.SortDrawLists();

    CGameSprite* walker = nullptr;
    for (POSITION at = area.m_frontList.GetHeadPosition(); at && !walker;) {
        CGameObject* object = nullptr;
        game.m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))), &object);
        walker = dynamic_cast<CGameSprite*>(object);
    }
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->m_position, start);
    walker->m_pAnimation->m_moveScale = 10;
    walker->m_pAnimation->m_moveScaleCurrent = 10;
    const CPoint goal = SearchCellCentre(CPoint(8, 2));
    walker->MoveToPoint(goal, 0);
    ASSERT_NE(walker->m_pPathSearch, nullptr);  // the wall is in the way
    for (int frame = 0; frame < 200 && walker->m_nSequence != CGameSprite::kSeqHeadTurn; ++frame) {
        Frame({walker});
        const CPoint at = walker->m_position;
        EXPECT_FALSE(area.m_searchMap.GetTerrainClass(SearchCellOfPoint(at)) == 0 && at.x % 16 != 0 && at.y % 12 != 0)
            << frame << " at " << at.x << "," << at.y;
    }
    EXPECT_EQ(walker->m_nSequence, CGameSprite::kSeqHeadTurn);
    EXPECT_EQ(walker->m_position, goal);
    EXPECT_EQ(walker->m_pPath, nullptr);
    EXPECT_EQ(walker->m_bPathSearchFailed, 0);
}

// Every search asks whether terrain hugging is on: the running game answers
// from its options, as the options screen changes them.
TEST_F(CGameSpriteWalkTest, SearchesTakeTerrainHuggingFromTheGameOptions)
{
    CGameArea& area = Area({"....", "...."});
    uint8_t table[16] = {};
    for (int32_t hugging : {1, 0}) {
        Game().GetOptions()->m_bTerrainHugging = hugging;
        area.m_searchMap.BeginSearch(table, 0, 1);
        EXPECT_EQ(area.m_searchMap.m_bTerrainHugging, hugging);
        area.m_searchMap.EndSearch();
    }
}
