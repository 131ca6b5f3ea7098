#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tests/support/SessionByHand.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/script/ScriptObjects.h"

#include "pellix/base/PellixRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// The selection of a real game, with creatures registered in its registry
// and standing in a real area whose search map is open and explored where
// the tests say.
class CSelectionGroupTest : public ScriptGameTest {
protected:
    void SetUp() override
    {
        ScriptGameTest::SetUp();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_game->m_gameAreas[0] = m_area;
    }
    void TearDown() override
    {
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
            m_game->m_characterPortraits[slot] = -1;
        m_game->m_group.RemoveAll();
        ScriptGameTest::TearDown();
    }
    CGameSprite* Member(int x, int y, int portraitSlot = -1)
    {
        auto* creature = Register(new CGameSprite);
        creature->m_position = CPoint(x, y);
        if (portraitSlot >= 0)
            m_game->m_characterPortraits[portraitSlot] = creature->m_id;
        return creature;
    }
    std::vector<int32_t> Ids()
    {
        std::vector<int32_t> ids;
        for (POSITION pos = m_group().m_memberIds.GetHeadPosition(); pos != nullptr;)
            ids.push_back(int32_t(reinterpret_cast<intptr_t>(m_group().m_memberIds.GetNext(pos))));
        return ids;
    }
    CSelectionGroup& m_group() { return m_game->m_group; }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

} // namespace

TEST_F(CSelectionGroupTest, MembersKeepPortraitOrderAndTheirOwnEntries)
{
    CGameSprite* third = Member(0, 0, 3);
    CGameSprite* second = Member(0, 0, 1);
    CGameSprite* summoned = Member(0, 0);
    CGameSprite* first = Member(0, 0, 0);
    for (CGameSprite* c : {third, second, summoned, first})
        m_group().Add(c);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{first->m_id, second->m_id, third->m_id, summoned->m_id}));
    EXPECT_EQ(m_group().GetGroupLeader(), first->m_id);
    EXPECT_TRUE(m_group().IsLeaderPartyMember());

    // Adding again moves nobody; removing goes through the kept entry.
    m_group().Add(second);
    EXPECT_EQ(Ids().size(), 4u);
    m_group().Remove(second);
    EXPECT_EQ(second->m_groupPosition, nullptr);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{first->m_id, third->m_id, summoned->m_id}));

    // A creature without an entry changes only the flag.
    m_group().m_bGroupChanged = 0;
    m_group().Remove(second);
    EXPECT_EQ(m_group().m_bGroupChanged, 1u);
    EXPECT_EQ(Ids().size(), 3u);

    // Portraits swapped: Sort follows them; an id whose object is gone
    // drops out and its creature's old entry is never used again.
    m_game->m_characterPortraits[0] = third->m_id;
    m_game->m_characterPortraits[3] = first->m_id;
    m_game->m_objectRegistry.Delete(uint32_t(summoned->m_id));
    m_group().Sort();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{third->m_id, first->m_id}));
    EXPECT_EQ(m_group().m_memberIds.GetAt(first->m_groupPosition), reinterpret_cast<void*>(intptr_t(first->m_id)));
    m_group().Add(second);  // may reuse the dropped entry's node
    m_group().Remove(summoned);
    EXPECT_EQ(summoned->m_groupPosition, nullptr);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{third->m_id, second->m_id, first->m_id}));
    delete summoned;

    // RemoveId forgets the creature's entry too.
    m_group().RemoveId(third->m_id);
    EXPECT_EQ(third->m_groupPosition, nullptr);
    EXPECT_EQ(m_group().GetGroupLeader(), second->m_id);
}

TEST_F(CSelectionGroupTest, LeaderIsPartyMemberByPortraitOrFamiliarList)
{
    EXPECT_FALSE(m_group().IsLeaderPartyMember());
    CGameSprite* familiar = Member(0, 0);
    m_group().Add(familiar);
    EXPECT_FALSE(m_group().IsLeaderPartyMember());
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar->m_id)));
    EXPECT_TRUE(m_group().IsLeaderPartyMember());
    m_game->m_lstFamiliars.RemoveAll();

    // A selected creature that is destroyed leaves the selection.
    m_group().Add(Member(0, 0));
    m_game->m_objectRegistry.Delete(uint32_t(familiar->m_id));
    delete familiar;
    EXPECT_EQ(m_group().GetCount(), 1);
}

TEST(CSelectionGroupHeadingTest, HeadingsAndFacingCodes)
{
    struct Case {
        int32_t dx, dy, heading;
    } cases[] = {
        // The rounded constants put straight up just short of a full turn.
        {10, 0, 90}, {0, 10, 180}, {-10, 0, 270}, {0, -10, 359}, {0, 0, 90}, {10, 10, 134}, {-5, -5, 314},
        {100000, -100000, 45},  // squares beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSelectionGroup::GetHeading(c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
}

TEST_F(CSelectionGroupTest, FacingsFollowTheTypeAndTheHeading)
{
    CGameSprite* leader = Member(100, 100);
    m_group().Add(leader);
    for (int i = 0; i < 7; ++i)
        m_group().Add(Member(100 + i * 20, 100));
    auto facings = [&](int type, int heading) {
        std::unique_ptr<int16_t[]> f(m_group().GetFormationFacings(type, heading));
        return std::vector<int16_t>(f.get(), f.get() + m_group().GetCount());
    };
    // Right: c = 4; straight down: c = 8, and 8 + 8 wraps to 0.
    EXPECT_EQ(facings(1, 90)[0], 12);
    EXPECT_EQ(facings(1, 180)[0], 0);
    EXPECT_EQ(facings(0, 90)[3], 4);
    EXPECT_EQ(facings(13, 90)[6], 4);
    EXPECT_EQ(facings(2, 90), (std::vector<int16_t>{12, 14, 10, 2, 6, 4, 12, 4}));  // the eighth: c + its facing 0
    leader->m_nDirection = 5;
    EXPECT_EQ(facings(12, 90)[0], 9);
}

TEST_F(CSelectionGroupTest, OffsetsComeFromTheTableTurnedByTheHeading)
{
    auto offsets = [&](int type, int heading, int flag, int n) {
        std::unique_ptr<CPoint[]> o(m_group().GetFormationOffsets(type, heading, flag));
        return std::vector<CPoint>(o.get(), o.get() + n);
    };
    CGameSprite* leader = Member(800, 600);
    m_group().Add(leader);
    EXPECT_EQ(offsets(4, 90, 0, 1), (std::vector<CPoint>{CPoint(0, 0)}));
    // Heading 0 (travel up) keeps the table's frame; the lengths are
    // truncated to whole thousandths before turning, so the diagonals
    // come out a little short.
    EXPECT_EQ(offsets(4, 0, 1, 7), (std::vector<CPoint>{{0, 0},
                                                        {4000, 0},
                                                        {-4000, 0},
                                                        {0, 4000},
                                                        {4000, 3998},
                                                        {-3999, 3998},
                                                        {0, 8000}}));
    // A table offset (0, k) ends k cells behind the destination: travel to
    // the right puts it on the left.
    EXPECT_EQ(offsets(11, 90, 1, 7)[1], CPoint(-3000, 0));

    // From the eighth member on, and for type 12, the present offsets from
    // the leader count, turned like the rest; 50 cells away included.
    for (int i = 1; i < 7; ++i)
        m_group().Add(Member(800, 600 + i * 12));
    CGameSprite* far = Member(800 + 50 * 16, 600);
    m_group().Add(far);
    EXPECT_EQ(offsets(1, 90, 0, 8)[7], CPoint(0, 50000));
    EXPECT_EQ(offsets(13, 90, 0, 8)[7], CPoint(0, 50000));
    EXPECT_EQ(offsets(13, 90, 0, 8)[3], CPoint(0, 0));
    // Type 12 turns by heading + facing x 22.5 + 180: facing 4 at heading
    // 90 is 0 degrees, so present offsets stay.
    leader->m_nDirection = 4;
    EXPECT_EQ(offsets(12, 90, 0, 8)[2], CPoint(0, 2000));
    leader->m_nDirection = 0;
    EXPECT_EQ(offsets(12, 0, 0, 8)[7], CPoint(-50000, 0));
}

namespace {

struct QueuedAction {
    int16_t id;
    int32_t int1;
    CPoint point;
    bool operator==(const QueuedAction&) const = default;
};
std::ostream& operator<<(std::ostream& out, const QueuedAction& a)
{
    return out << "{" << a.id << ", " << a.int1 << ", (" << a.point.x << "," << a.point.y << ")}";
}

// A 40 x 30 cell area, open and explored, with a wall of blocked cells in
// columns 30 to 39; members stand at cell centres.
class CSelectionGroupMoveTest : public CSelectionGroupTest {
protected:
    void SetUp() override
    {
        CSelectionGroupTest::SetUp();
        std::vector<std::string> rows(30, std::string(30, '.') + std::string(10, '#'));
        Override("GMOVESR.bmp", SearchBitmap(rows));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "GMOVESR"));
        m_area->m_visibility.Init(40 * 16, 30 * 12);
        for (int y = 0; y < 30 * 12; y += 12)
            for (int x = 0; x < 40 * 16; x += 16)
                m_area->m_visibility.SetExplored(CPoint(x, y));
        m_game->m_worldTime.m_active = 0;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        CSelectionGroupTest::TearDown();
    }
    static CPoint Centre(int cx, int cy) { return CPoint(cx * 16 + 8, cy * 12 + 6); }
    CGameSprite* Selected(int cx, int cy)
    {
        CGameSprite* creature = Member(0, 0);
        creature->AddToArea(m_area, Centre(cx, cy), 0, DRAW_LIST_FRONT);
        m_group().Add(creature);
        return creature;
    }
    static std::vector<QueuedAction> Queue(const CGameSprite* creature)
    {
        std::vector<QueuedAction> out;
        for (POSITION pos = creature->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            const CAIAction* a = creature->m_actionQueue.GetNext(pos);
            out.push_back({a->m_actionId, a->m_int1, a->m_point});
        }
        return out;
    }
};

const CPoint kNone(-1, -1);

} // namespace

TEST_F(CSelectionGroupMoveTest, GroupMoveQueuesWaitMoveAndFaceInFormation)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* second = Selected(5, 13);
    CGameSprite* third = Selected(5, 7);
    const CPoint destination = Centre(20, 10);

    // Travel to the right, type 4: slots (4, 0) and (-4, 0) turn to 48
    // pixels below and above; every member faces code 12.
    m_group().GroupMove(destination, 0, 4, kNone);
    EXPECT_EQ(Queue(leader), (std::vector<QueuedAction>{{23, 0, destination}, {84, 12, kNone}}));
    EXPECT_EQ(Queue(second), (std::vector<QueuedAction>{{23, 0, destination + CPoint(0, 48)}, {84, 12, kNone}}));
    EXPECT_EQ(Queue(third), (std::vector<QueuedAction>{{23, 0, destination + CPoint(0, -48)}, {84, 12, kNone}}));
    for (CGameSprite* c : {leader, second, third}) {
        EXPECT_EQ(c->m_bInterruptRequested, 1);
        EXPECT_EQ(c->m_nPlayerOrderCounter, 75);
        EXPECT_EQ(c->m_nTravelRegionTarget, -1);
    }
    EXPECT_EQ(leader->m_nLastSoundCategory, 22);
    EXPECT_EQ(second->m_nSoundRequests, 0);

    // The clock runs: a scripted wait leads each queue, (r x 7) >> 15.
    for (CGameSprite* c : {leader, second, third})
        c->ClearActions(0);
    m_game->m_worldTime.m_active = 1;
    const int draws[] = {0, 16384, 0x7FFF};
    PellixScriptRand(draws, 3);
    m_group().GroupMove(destination, 0, 4, kNone);
    EXPECT_EQ(Queue(leader).front(), (QueuedAction{83, 0, kNone}));
    EXPECT_EQ(Queue(second).front(), (QueuedAction{83, 3, kNone}));
    EXPECT_EQ(Queue(third).front(), (QueuedAction{83, 6, kNone}));
    EXPECT_EQ(Queue(third).size(), 3u);
}

TEST_F(CSelectionGroupMoveTest, OverloadedMembersAppendingAndBlockedTargets)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* heavy = Selected(5, 13);
    CGameSprite* slow = Selected(5, 7);
    heavy->m_nEncumbranceState = 2;
    slow->m_nEncumbranceState = 1;
    heavy->m_bGroupMarker = 1;
    const CPoint destination = Centre(29, 10);
    m_group().GroupMove(destination, 0, 4, kNone);
    EXPECT_TRUE(Queue(heavy).empty());
    EXPECT_EQ(heavy->m_nLastFeedback, 15);
    EXPECT_EQ(heavy->m_bGroupMarker, 0);
    EXPECT_EQ(slow->m_nLastFeedback, 14);
    EXPECT_EQ(Queue(slow), (std::vector<QueuedAction>{{23, 0, destination + CPoint(0, -48)}, {84, 12, kNone}}));

    // Travelling up, the second place lies 63 pixels to the right, in the
    // wall: that member goes to the destination itself.
    heavy->m_nEncumbranceState = 0;
    m_group().GroupMove(destination, 0, 4, destination + CPoint(0, 30));
    EXPECT_EQ(Queue(heavy)[0].point, destination);
    EXPECT_EQ(Queue(slow)[0].point, destination + CPoint(-63, 0));
    for (CGameSprite* c : {leader, heavy, slow})
        c->ClearActions(0);

    // Appended: after what each already has; the take-next flag only for a
    // member that is not already moving.
    leader->m_bInterruptRequested = 0;
    leader->m_curAction.m_actionId = 23;
    slow->m_bInterruptRequested = 0;
    leader->AddAction(CAIAction(3, 0));
    m_group().GroupMove(Centre(20, 20), 1, 4, kNone);
    EXPECT_EQ(Queue(leader).size(), 3u);
    EXPECT_EQ(Queue(leader)[0].id, 3);
    EXPECT_EQ(Queue(leader)[1].id, 23);
    EXPECT_EQ(leader->m_bInterruptRequested, 0);
    EXPECT_EQ(slow->m_bInterruptRequested, 1);
}

TEST_F(CSelectionGroupMoveTest, DestinationIsPulledToAnOpenCellOrTheOrderDropped)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* other = Selected(5, 13);
    // In the wall 4 cells deep: the open cell toward the leader is (29, 10),
    // whose centre becomes the destination.
    m_group().GroupMove(Centre(33, 10) + CPoint(3, 1), 0, 11, kNone);
    ASSERT_FALSE(Queue(leader).empty());
    EXPECT_EQ(Queue(leader)[0].point, Centre(29, 10));
    // Deeper than ten steps: nobody gets anything.
    leader->ClearActions(0);
    other->ClearActions(0);
    m_group().GroupMove(Centre(39, 10), 0, 11, kNone);
    EXPECT_TRUE(Queue(leader).empty());
    EXPECT_TRUE(Queue(other).empty());

    // A drag ending within 11 x 8 pixels of its start heads from the leader
    // (right, facing 12 with type 1); a longer one from the drag's end.
    m_group().GroupMove(Centre(20, 10), 0, 1, Centre(20, 10) + CPoint(11, 8));
    EXPECT_EQ(Queue(leader).back(), (QueuedAction{84, 12, kNone}));
    leader->ClearActions(0);
    m_group().GroupMove(Centre(20, 10), 0, 1, Centre(20, 10) + CPoint(0, -30));
    EXPECT_EQ(Queue(leader).back(), (QueuedAction{84, 0, kNone}));  // travel down: 8 + 8
}

TEST_F(CSelectionGroupMoveTest, EighthMemberTakesTheLastSlotAndSingleMembersOnlyMove)
{
    std::vector<CGameSprite*> members;
    for (int i = 0; i < 8; ++i)
        members.push_back(Selected(2 + i, 2));
    // Type 11 is a column: slot k lies 3k cells behind; heading 90 puts it
    // 48k pixels to the left.
    const CPoint destination = Centre(25, 15);
    m_group().GroupMove(destination, 0, 11, Centre(10, 15));
    EXPECT_EQ(Queue(members[6])[0].point, destination + CPoint(-288, 0));
    EXPECT_EQ(Queue(members[7])[0].point, destination + CPoint(-288, 0));

    m_group().RemoveAll();
    CGameSprite* alone = Selected(3, 3);
    m_group().GroupMove(Centre(12, 3), 0, 4, kNone);
    EXPECT_EQ(Queue(alone), (std::vector<QueuedAction>{{23, 0, Centre(12, 3)}}));
    EXPECT_EQ(alone->m_nLastSoundCategory, 22);
    alone->m_nEncumbranceState = 2;
    m_group().GroupMove(Centre(12, 4), 0, 4, kNone);
    EXPECT_EQ(Queue(alone).size(), 1u);
    EXPECT_EQ(alone->m_nLastFeedback, 15);
}

TEST_F(CSelectionGroupMoveTest, RangeOrdersSnapToCornersAndKeepEveryMembersOwnSlot)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* heavy = Selected(5, 13);
    CGameSprite* third = Selected(5, 7);
    heavy->m_nEncumbranceState = 2;

    // Type 4 to the right: the same layout as the group move, action 27
    // with the range, and the overloaded member goes too.
    const CPoint destination = Centre(20, 10);
    m_group().GroupMoveWithRange(destination, 4, kNone, 150);
    EXPECT_EQ(Queue(leader), (std::vector<QueuedAction>{{27, 150, destination}, {84, 12, kNone}}));
    EXPECT_EQ(Queue(heavy), (std::vector<QueuedAction>{{27, 150, destination + CPoint(0, 48)}, {84, 12, kNone}}));
    EXPECT_EQ(Queue(third), (std::vector<QueuedAction>{{27, 150, destination + CPoint(0, -48)}, {84, 12, kNone}}));
    EXPECT_EQ(heavy->m_nLastFeedback, -1);
    EXPECT_EQ(leader->m_nLastSoundCategory, 22);
    for (CGameSprite* c : {leader, heavy, third}) {
        EXPECT_EQ(c->m_nPlayerOrderCounter, 75);
        EXPECT_EQ(c->m_bInterruptRequested, 1);
    }

    // A destination in the wall is pulled to the corner of the last open
    // cell toward the leader, not to its centre.
    for (CGameSprite* c : {leader, heavy, third})
        c->ClearActions(0);
    m_group().GroupMoveWithRange(Centre(33, 10), 4, kNone, 0);
    EXPECT_EQ(Queue(leader)[0].point, CPoint(29 * 16, 10 * 12));
    EXPECT_EQ(Queue(heavy)[0].point, CPoint(29 * 16, 10 * 12 + 48));

    // Eight members: the slot index is not capped, so the eighth keeps its
    // present place beside the leader (7 cells to the right), turned by the
    // heading to 7 cells below the destination.
    m_group().RemoveAll();
    std::vector<CGameSprite*> members;
    for (int i = 0; i < 8; ++i)
        members.push_back(Selected(2 + i, 2));
    const CPoint far = Centre(25, 15);
    m_group().GroupMoveWithRange(far, 11, Centre(10, 15), 5);
    EXPECT_EQ(Queue(members[6])[0].point, far + CPoint(-288, 0));
    EXPECT_EQ(Queue(members[7])[0].point, far + CPoint(0, 84));

    // Alone: action 27 to the destination as given, with the voice.
    m_group().RemoveAll();
    CGameSprite* alone = Selected(3, 3);
    alone->m_nSoundRequests = 0;
    m_group().GroupMoveWithRange(Centre(35, 3), 4, kNone, 9);
    EXPECT_EQ(Queue(alone), (std::vector<QueuedAction>{{27, 9, Centre(35, 3)}}));
    EXPECT_EQ(alone->m_nSoundRequests, 1);
}

TEST_F(CSelectionGroupMoveTest, DestinationMarkersShowTheRangeOrdersPoints)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* second = Selected(5, 13);
    const CPoint destination = Centre(20, 10);

    // The leader alone marks the destination when the party follows it.
    m_group().SetDestinationMarkers(destination, 0, kNone);
    EXPECT_EQ(leader->m_destinationMarker, destination);
    EXPECT_EQ(leader->m_bGroupMarker, 1);
    EXPECT_EQ(second->m_destinationMarker, kNone);
    EXPECT_EQ(second->m_bGroupMarker, 0);

    m_group().SetDestinationMarkers(Centre(33, 10), 4, kNone);
    EXPECT_EQ(leader->m_destinationMarker, CPoint(29 * 16, 10 * 12));
    EXPECT_EQ(second->m_destinationMarker, CPoint(29 * 16, 10 * 12 + 48));
    EXPECT_EQ(second->m_bGroupMarker, 1);
    EXPECT_TRUE(Queue(leader).empty());

    // A leader out of every area cannot plan: the markers stay.
    CGameSprite* stranger = Member(0, 0, 0);
    m_group().Add(stranger);
    ASSERT_EQ(m_group().GetGroupLeader(), stranger->m_id);
    m_group().SetDestinationMarkers(destination, 4, kNone);
    EXPECT_EQ(second->m_destinationMarker, CPoint(29 * 16, 10 * 12 + 48));

    m_group().ClearDestinationMarkers();
    for (CGameSprite* c : {leader, second, stranger}) {
        EXPECT_EQ(c->m_destinationMarker, kNone);
        EXPECT_EQ(c->m_bGroupMarker, 0);
    }
}

namespace {

// Orders that reach the members as messages: what waits in the game's
// router, and what the members hold once the router has run it.
class CSelectionGroupOrdersTest : public CSelectionGroupMoveTest {
protected:
    template <class T>
    std::vector<T*> Posted()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // (target, action id) of each queued add-action message, oldest first.
    std::vector<std::pair<int32_t, int16_t>> AddedActions()
    {
        std::vector<std::pair<int32_t, int16_t>> out;
        for (CMessageAddAction* m : Posted<CMessageAddAction>()) {
            EXPECT_EQ(m->m_callerId, m->m_targetId);
            out.emplace_back(m->m_targetId, m->m_action.m_actionId);
        }
        return out;
    }
    void Run() { m_app->m_router.ProcessMessages(); }
};

} // namespace

TEST_F(CSelectionGroupOrdersTest, GroupActionGivesEveryMemberTheActionThroughTheRouter)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* slow = Selected(5, 13);
    CGameSprite* other = Selected(5, 7);
    leader->m_nEncumbranceState = 2;
    slow->m_nEncumbranceState = 1;
    other->AddAction(CAIAction(3, 0));
    const CAIAction move(23, Centre(20, 10), 0, -1);
    m_group().GroupAction(move, 1, nullptr);

    // The overloaded leader is told so and left out, yet answers the order.
    EXPECT_EQ(leader->m_nLastFeedback, 15);
    EXPECT_EQ(slow->m_nLastFeedback, 14);
    EXPECT_EQ(AddedActions(), (std::vector<std::pair<int32_t, int16_t>>{{slow->m_id, 23}, {other->m_id, 23}}));
    EXPECT_EQ(leader->m_nLastSoundCategory, 22);
    EXPECT_EQ(slow->m_nSoundRequests + other->m_nSoundRequests, 0);
    for (CGameSprite* c : {leader, slow, other}) {
        EXPECT_EQ(c->m_nPlayerOrderCounter, 75);
        EXPECT_EQ(c->m_nTravelRegionTarget, -1);
        EXPECT_EQ(c->m_bInterruptRequested, 1);
    }
    // Cleared at once; the move arrives at the head when the router runs.
    EXPECT_TRUE(Queue(other).empty());
    Run();
    EXPECT_EQ(Queue(other), (std::vector<QueuedAction>{{23, 0, Centre(20, 10)}}));
    EXPECT_EQ(other->m_bInterruptRequested, 1);
    EXPECT_TRUE(Queue(leader).empty());

    // The encumbrance rule is only for moves; the leader's own action
    // replaces the common one; the voice needs the clear flag and is never
    // played for attacks.
    const CAIAction own(142, Centre(3, 3), 7, -1);
    m_group().GroupAction(CAIAction(0, kNone, 0, -1), 0, &own);
    EXPECT_EQ(AddedActions(),
              (std::vector<std::pair<int32_t, int16_t>>{{leader->m_id, 142}, {slow->m_id, 0}, {other->m_id, 0}}));
    Run();
    struct Case {
        int16_t action;
        int32_t bClear;
        int32_t voices;
    } cases[] = {{142, 1, 1}, {142, 0, 0}, {3, 1, 0}, {94, 1, 0}, {23, 1, 1}};
    for (const Case& c : cases) {
        const int32_t before = leader->m_nSoundRequests;
        m_group().GroupAction(CAIAction(c.action, kNone, 0, -1), c.bClear, nullptr);
        EXPECT_EQ(leader->m_nSoundRequests - before, c.voices) << c.action << " clear " << c.bClear;
        Run();
    }
}

TEST_F(CSelectionGroupOrdersTest, AttackAimsAtTheCreatureAndFirstAtItsKindWithTwoOrMore)
{
    CGameSprite* first = Selected(5, 10);
    CGameSprite* enemy = Member(0, 0);
    enemy->m_liveType.m_ea = 255;
    enemy->m_liveType.m_race = 7;
    enemy->m_liveType.m_name = "Bandit";
    enemy->m_liveType.m_instance = enemy->m_id;

    m_group().GroupAttack(enemy->m_id);
    auto posted = Posted<CMessageAddAction>();
    ASSERT_EQ(posted.size(), 1u);
    const CAIAction& alone = posted[0]->m_action;
    EXPECT_EQ(alone.m_actionId, 3);
    EXPECT_EQ(alone.m_target.m_instance, enemy->m_id);
    EXPECT_EQ(alone.m_target.m_ea + alone.m_target.m_race + alone.m_int1 + alone.m_int2 + alone.m_int3, 0);
    EXPECT_EQ(first->m_nSoundRequests, 0);
    Run();

    CGameSprite* second = Selected(5, 13);
    m_group().GroupAttack(enemy->m_id);
    EXPECT_EQ(AddedActions(), (std::vector<std::pair<int32_t, int16_t>>{
                                  {first->m_id, 94}, {second->m_id, 94}, {first->m_id, 3}, {second->m_id, 3}}));
    const CAIAction& kind = Posted<CMessageAddAction>()[0]->m_action;
    EXPECT_EQ(kind.m_target.m_instance, -1);
    EXPECT_EQ(kind.m_target.m_ea, 255);
    EXPECT_EQ(kind.m_target.m_race, 7);
    EXPECT_TRUE(kind.m_target.m_name.IsEmpty());
    EXPECT_EQ(first->m_nSoundRequests + second->m_nSoundRequests, 0);
    Run();
    // Each runs at the head: the attack, then the aim at the kind.
    EXPECT_EQ(Queue(second).size(), 2u);
    EXPECT_EQ(Queue(second)[0].id, 3);
    EXPECT_EQ(Queue(second)[1].id, 94);

    // A clicked creature that is gone gives a group of two nothing.
    m_game->m_objectRegistry.Delete(uint32_t(enemy->m_id));
    m_group().GroupAttack(enemy->m_id);
    EXPECT_TRUE(Posted<CMessageAddAction>().empty());
    delete enemy;
}

TEST_F(CSelectionGroupOrdersTest, StopLeavesEveryMemberStandingAndTellsTheOthers)
{
    CGameSprite* first = Selected(5, 10);
    CGameSprite* second = Selected(5, 13);
    m_group().m_memberIds.AddTail(reinterpret_cast<void*>(intptr_t(-1)));
    for (CGameSprite* c : {first, second}) {
        c->SetPath(new int32_t[3]{1, 2, 3}, 3);
        c->StartPathSearch(new CSearchRequest(), 0, 0);
        c->AddAction(CAIAction(23, Centre(9, 9), 0, -1));
        c->SetCurrentAction(CAIAction(23, Centre(9, 9), 0, -1));
        c->m_destinationMarker = Centre(9, 9);
    }
    const uint32_t postedBefore = m_app->m_router.GetPostedCount();
    m_group().StopActions();
    for (CGameSprite* c : {first, second}) {
        EXPECT_EQ(c->m_pPath, nullptr);
        EXPECT_EQ(c->m_pPathSearch, nullptr);
        EXPECT_TRUE(Queue(c).empty());
        EXPECT_EQ(c->m_curAction.m_actionId, CAIAction::NoAction.m_actionId);
        EXPECT_EQ(c->m_nSequence, 7);
        EXPECT_EQ(c->m_destinationMarker, kNone);
    }
    // One stop message a member; outside a session the router drops it, as
    // the change is made already.
    EXPECT_EQ(m_app->m_router.GetPostedCount() - postedBefore, 2u);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);

    // Received from another machine, the message stops the creature alike.
    first->AddAction(CAIAction(23, Centre(9, 9), 0, -1));
    first->SetPath(new int32_t[2]{1, 2}, 2);
    CMessageStopActions received(first->m_id, first->m_id);
    received.Run();
    EXPECT_TRUE(Queue(first).empty());
    EXPECT_EQ(first->m_pPath, nullptr);
}

TEST_F(CSelectionGroupOrdersTest, TriggersAndEffectsReachEveryMember)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* first = Selected(5, 10);
    CGameSprite* second = Selected(5, 13);
    m_group().SetTrigger(CAITrigger(112, 4));
    const auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->m_targetId, first->m_id);
    EXPECT_EQ(triggers[1]->m_callerId, second->m_id);
    EXPECT_EQ(triggers[1]->m_targetId, second->m_id);
    Run();
    // Behind its creation's trigger.
    ASSERT_EQ(second->m_pendingTriggers.GetCount(), 2);
    EXPECT_EQ(second->m_pendingTriggers.GetTail()->m_triggerId, 112);

    // Each member takes its own copy; the given effect is deleted (the
    // sanitizer reports a leak or a second delete).
    auto* effect = new CGameEffect(17, 6, 1);
    effect->m_res = "SPWI101";
    effect->m_duration = 90;
    m_group().AddEffectToAll(effect);
    ASSERT_EQ(first->m_timedEffectList.GetCount(), 1);
    ASSERT_EQ(second->m_timedEffectList.GetCount(), 1);
    auto* mine = static_cast<CGameEffect*>(first->m_timedEffectList.GetHead());
    auto* theirs = static_cast<CGameEffect*>(second->m_timedEffectList.GetHead());
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(mine->Compare(*theirs, true));
    EXPECT_EQ(mine->m_effectAmount, 6);
    EXPECT_EQ(CString(mine->m_res.GetResRefStr()), CString("SPWI101"));
    m_group().AddEffectToAll(nullptr);
    EXPECT_EQ(first->m_timedEffectList.GetCount(), 1);
}

TEST_F(CSelectionGroupOrdersTest, LeadMoveAndFollowChainReleaseMembersOneAfterAnother)
{
    std::vector<CGameSprite*> m;
    for (int i = 0; i < 4; ++i)
        m.push_back(Selected(5, 4 + 3 * i));
    for (CGameSprite* c : m)
        c->m_bFollowSignal = 1;
    m_group().LeadMove(Centre(20, 10), 0);
    EXPECT_EQ(Queue(m[0]), (std::vector<QueuedAction>{{88, 0, Centre(20, 10)}}));
    EXPECT_EQ(Posted<CMessageStopFollow>().size(), 4u);
    Run();
    for (CGameSprite* c : m)
        EXPECT_EQ(c->m_bFollowSignal, 0);

    const int32_t earlier[] = {9};
    m[2]->AddLeaderPath(earlier, 1);
    const int32_t path[] = {10, 11, 12};
    const CPoint leaderAt = m[0]->m_position;
    m_group().StartFollowChain(path, 3, Centre(20, 10), leaderAt, 0);
    const auto released = Posted<CMessageStartFollow>();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0]->m_callerId, m[0]->m_id);
    EXPECT_EQ(released[0]->m_targetId, m[1]->m_id);
    EXPECT_EQ(Queue(m[0]).size(), 1u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Queue(m[i]), (std::vector<QueuedAction>{{99, 0, kNone}, {83, 5, kNone}, {89, i, Centre(20, 10)}}));
        const CAIAction* follow = m[i]->m_actionQueue.GetTail();
        EXPECT_EQ(CPoint(follow->m_int2, follow->m_int3), leaderAt);
        EXPECT_EQ(m[i]->m_followTargetId, i < 3 ? m[i + 1]->m_id : -1);
        ASSERT_EQ(m[i]->m_leaderPaths.GetCount(), 1);
        EXPECT_EQ(static_cast<int32_t*>(m[i]->m_leaderPaths.GetHead())[2], 12);
        EXPECT_EQ(m[i]->m_bInterruptRequested, 1);
    }
    Run();
    EXPECT_EQ(m[1]->m_bFollowSignal, 1);
    EXPECT_EQ(m[2]->m_bFollowSignal, 0);

    // Appended: a member already on its way gets only the follow action and
    // keeps the paths it has; an idle one gets the pair again.
    for (CGameSprite* c : m)
        c->ClearActions(0);
    m[1]->m_curAction.m_actionId = 89;
    m_group().StartFollowChain(path, 3, Centre(21, 10), leaderAt, 1);
    EXPECT_EQ(Queue(m[1]), (std::vector<QueuedAction>{{89, 1, Centre(21, 10)}}));
    EXPECT_EQ(m[1]->m_leaderPaths.GetCount(), 2);
    EXPECT_EQ(Queue(m[2]).size(), 3u);
    EXPECT_EQ(m[2]->m_leaderPaths.GetCount(), 1);
}

TEST(CSelectionGroupOrderTrailTest, KeepsOnlyTheLatestOrders)
{
    CSelectionGroup group;
    for (int32_t i = 0; i < 40; ++i)
        group.RecordOrder({CSelectionGroup::COrder::kMoveToPoint, CPoint(i, 0), 0, 0, CPoint(-1, -1)});
    ASSERT_EQ(group.m_orders.size(), CSelectionGroup::kOrderTrail);
    EXPECT_EQ(group.m_orders.front().m_point.x, 40 - int32_t(CSelectionGroup::kOrderTrail));
    EXPECT_EQ(group.m_orders.back().m_point.x, 39);
}

namespace {

// Two machines of a session in one game: the application plays player 1
// while it gives the orders, and player 2 while it receives what player 1
// sent. Each object the orders name has a second creature standing for the
// receiving machine's copy, which the remote-id map finds by the pair the
// sender wrote.
class CSelectionGroupSessionTest : public CSelectionGroupOrdersTest {
protected:
    void SetUp() override
    {
        CSelectionGroupOrdersTest::SetUp();
        for (auto& peer : m_peers)
            peer = std::make_unique<CNetwork>();
        m_harness = std::make_unique<CSessionHarness>(
            std::vector<CNetwork*>{m_peers[0].get(), &m_app->m_network, m_peers[1].get()});
        // Player 2 is listed in the session, so its machine applies game frames.
        m_game->m_multiplayerSettings.m_playerIds[1] = 2;
    }
    void TearDown() override
    {
        m_harness.reset();
        m_app->m_network.m_nSessionState = 0;
        CSelectionGroupOrdersTest::TearDown();
    }
    void PlayAs(int slot) { SetLocalSlot(m_app->m_network, slot); }
    // Gives the object a pair and a receiving copy the map finds by it.
    CGameSprite* CopyOf(CGameSprite* object, int32_t player, int32_t remote, int cx, int cy)
    {
        object->m_controllerPlayer = player;
        object->m_controllerObjectId = remote;
        CGameSprite* copy = Member(0, 0);
        copy->AddToArea(m_area, Centre(cx, cy), 0, DRAW_LIST_FRONT);
        m_game->m_remoteObjects.Add(uint32_t(player), uint32_t(remote), uint32_t(copy->m_id), 0);
        return copy;
    }
    // Subtypes of the frames player 1 sent to player 2, in order (as the
    // network object kept them: this machine's own session layer drops a
    // frame to its own player); each is delivered from player 1's machine
    // and applied by the real dispatcher.
    std::vector<int> DeliverToPlayerTwo()
    {
        m_app->m_network.PumpMessages();
        std::vector<int> subtypes;
        const CPtrList& log = m_app->m_network.GetSentPackets();
        for (POSITION at = log.GetHeadPosition(); at;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(log.GetNext(at));
            // To player 2, or to everyone; the creatures' updates and spoken sounds
            // that every machine gets are not orders.
            const bool toPlayerTwo = packet->m_nToPlayerId == 2 || packet->m_nToPlayerId == 0;
            if (!toPlayerTwo || packet->m_minor == CMessageSpriteUpdate::kSubtype ||
                packet->m_minor == CMessageVerbalConstant::kSubtype)
                continue;
            std::string frame{char(0xFF), char(packet->m_major), char(packet->m_minor)};
            frame.append(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
            subtypes.push_back(packet->m_minor);
            m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(frame.data()),
                                       uint32_t(frame.size()));
        }
        m_app->m_network.ClearSentPackets();
        m_peers[0]->PumpMessages();
        PlayAs(1);
        m_app->m_network.PumpMessages();
        m_app->m_router.ProcessMessages();
        return subtypes;
    }
    static std::vector<int16_t> QueuedIds(const CGameSprite* creature)
    {
        std::vector<int16_t> ids;
        for (const QueuedAction& a : Queue(creature))
            ids.push_back(a.id);
        return ids;
    }

    std::unique_ptr<CNetwork> m_peers[2];
    std::unique_ptr<CSessionHarness> m_harness;
};

} // namespace

TEST_F(CSelectionGroupSessionTest, OrdersReachTheMachinesThatRunThemAndActThere)
{
    CGameSprite* remote = Selected(5, 10);
    CGameSprite* local = Selected(5, 13);
    CGameSprite* enemy = Member(0, 0);
    enemy->m_liveType.m_ea = 255;
    enemy->m_liveType.m_instance = enemy->m_id;
    CGameSprite* remoteThere = CopyOf(remote, 2, 0x77, 15, 10);
    CGameSprite* localThere = CopyOf(local, 1, 0x61, 15, 13);
    CGameSprite* enemyThere = CopyOf(enemy, 1, 0x55, 20, 20);
    localThere->AddAction(CAIAction(23, Centre(2, 2), 0, -1));
    localThere->m_nSequence = CGameSprite::kSeqWalk;

    PlayAs(0);
    m_group().GroupAttack(enemy->m_id);
    CAITrigger trigger(0x22, 4);
    trigger.m_cause = enemy->m_liveType;
    m_group().SetTrigger(trigger);
    m_group().StopActions();
    m_app->m_router.ProcessMessages();

    // The member player 2 controls gets its actions and trigger only there;
    // the member controlled here is stopped here and player 2 is told.
    const std::vector<int> sent = DeliverToPlayerTwo();
    EXPECT_EQ(sent, (std::vector<int>{CMessageAddAction::kSubtype, CMessageAddAction::kSubtype,
                                      CMessageSetTrigger::kSubtype, CMessageStopActions::kSubtype}));
    EXPECT_TRUE(Queue(remote).empty());
    EXPECT_EQ(QueuedIds(remoteThere), (std::vector<int16_t>{3, 94}));
    const CAIAction* attack = remoteThere->m_actionQueue.GetHead();
    EXPECT_EQ(attack->m_target.m_instance, enemyThere->m_id);
    EXPECT_EQ(remoteThere->m_actionQueue.GetTail()->m_target.m_ea, 255);
    // Behind its creation's trigger.
    ASSERT_EQ(remoteThere->m_pendingTriggers.GetCount(), 2);
    EXPECT_EQ(remoteThere->m_pendingTriggers.GetTail()->m_cause.m_instance, enemyThere->m_id);

    // The stop made on player 1 is repeated on player 2's copy.
    EXPECT_TRUE(Queue(localThere).empty());
    EXPECT_EQ(localThere->m_nSequence, CGameSprite::kSeqReady);
    EXPECT_EQ(localThere->m_destinationMarker, kNone);
}

TEST_F(CSelectionGroupSessionTest, TheFollowChainIsReleasedOnTheFollowersMachine)
{
    CGameSprite* leader = Selected(5, 10);
    CGameSprite* follower = Selected(5, 13);
    CopyOf(leader, 1, 0x61, 15, 10);
    CGameSprite* followerThere = CopyOf(follower, 2, 0x78, 15, 13);
    followerThere->m_bFollowSignal = 1;
    leader->m_bFollowSignal = 1;

    // The leader's own move stops every follow signal: here for the
    // leader, on player 2 for the member player 2 controls.
    PlayAs(0);
    m_group().LeadMove(Centre(20, 10), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(leader->m_bFollowSignal, 0);
    EXPECT_EQ(DeliverToPlayerTwo(), (std::vector<int>{CMessageStopFollow::kSubtype}));
    EXPECT_EQ(followerThere->m_bFollowSignal, 0);

    // Then the leader releases the follower on the follower's machine.
    const int32_t path[] = {100, 101};
    PlayAs(0);
    m_group().StartFollowChain(path, 2, Centre(20, 10), leader->m_position, 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(DeliverToPlayerTwo(), (std::vector<int>{CMessageStartFollow::kSubtype}));
    EXPECT_EQ(followerThere->m_bFollowSignal, 1);
    EXPECT_EQ(follower->m_bFollowSignal, 0);
}
