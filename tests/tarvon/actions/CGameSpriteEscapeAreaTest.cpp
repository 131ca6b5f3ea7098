// Scripted motions (100, 107, 229) and leaving the area (108, 176, 276,
// 277) over open ground of 60 x 40 cells (960 x 480 pixels) whose view
// shows its left 640 x 480, with scripted rolls.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/network/CNetwork.h"
#include "tests/tarvon/actions/WalkingFixture.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

namespace {

class CGameSpriteEscapeAreaTest : public WalkingFixture {
protected:
    CGameArea& Open() { return Ground(std::vector<std::string>(40, std::string(60, '.'))); }
    // The rolls are scripted once the action is current: only the step
    // itself draws.
    int16_t Start(CGameSprite& c, const CAIAction& action, const std::vector<int>& rolls = {0})
    {
        c.ClearActions(0);
        c.SetCurrentAction(action);
        c.m_nActionStepCount = 0;
        Rand(rolls);
        return Step(c);
    }
    static CAIAction Escape(int16_t id, int32_t int1 = 0, const char* area = "")
    {
        CAIAction action(id, CPoint(-1, -1), int1, 0);
        action.m_name1 = area;
        return action;
    }
};

} // namespace

// The facing is rounded to a quarter; a straight draw runs from the
// quarter (q = 1 to the left), an arc from its side; the motion and the
// cycle are queued head first.
TEST_F(CGameSpriteEscapeAreaTest, RandomMotionRoundsTheFacingAndQueuesTheDrawnMotion)
{
    CGameArea& area = Open();
    CGameSprite& c = Walker(area, {30, 20});
    struct Case {
        int16_t facing;
        int16_t rounded;
        std::vector<int> rolls; // shape, sense, length
        uint8_t sense;
        uint8_t shape;
        int32_t length;
    };
    for (const Case& k : {Case{7, 8, {0, 0, 0}, 255, 0, 128}, Case{14, 0, {0, 0x4000, 0}, 1, 0, 128},
                          Case{1, 0, {32767, 0x4000, 16384}, 1, 4, 576}, Case{5, 4, {0, 0, 0}, 255, 0, 128}}) {
        c.m_nDirection = k.facing;
        EXPECT_EQ(Start(c, CAIAction(100, CPoint(-1, -1), 0, 0), k.rolls), -1) << k.facing;
        EXPECT_EQ(c.m_nDirection, k.rounded) << k.facing;
        EXPECT_EQ(c.m_nTargetDirection, k.rounded) << k.facing;
        const std::vector<CAIAction> queue = QueueOf(c);
        ASSERT_EQ(queue.size(), 2u) << k.facing;
        EXPECT_EQ(queue[0].m_actionId, 101);
        EXPECT_EQ(queue[0].m_target.m_ea, k.sense) << k.facing;
        EXPECT_EQ(queue[0].m_target.m_general, k.shape) << k.facing;
        EXPECT_EQ(queue[0].m_int1, k.length) << k.facing;
        EXPECT_EQ(queue[1].m_actionId, 100);
        EXPECT_EQ(queue[1].m_point, CPoint(-1, -1));
    }
}

// Against an edge no draw fits: after 999 tested draws the creature jumps
// to the last one, held 10 pixels inside. A straight draw to the left
// (q = 1) from x 40 always ends outside, whatever its length.
TEST_F(CGameSpriteEscapeAreaTest, RandomMotionInACrampedPlaceJumpsInsideTheArea)
{
    CGameArea& area = Open();
    CGameSprite& left = Walker(area, {2, 20});
    left.m_nDirection = 4;
    EXPECT_EQ(Start(left, CAIAction(100, CPoint(-1, -1), 0, 0), {0, 0, 16384}), -1);
    const std::vector<CAIAction> queue = QueueOf(left);
    ASSERT_EQ(queue.size(), 1u) << "no motion, only the cycle";
    EXPECT_EQ(queue[0].m_actionId, 100);
    EXPECT_EQ(SearchCellOfPoint(left.m_position), CPoint(0, 20)) << "jumped to x 10";
    // Facing 12 draws to the right, beyond the width.
    CGameSprite& right = Walker(area, {57, 10});
    right.m_nDirection = 12;
    EXPECT_EQ(Start(right, CAIAction(100, CPoint(-1, -1), 0, 0)), -1);
    EXPECT_EQ(SearchCellOfPoint(right.m_position), CPoint((960 - 10) / 16, 10));
}

// 107 queues a walk by whole cells, unless an order came; 229 turns toward
// its target and fails without one.
TEST_F(CGameSpriteEscapeAreaTest, OffsetWalksAndFacingTheTarget)
{
    CGameArea& area = Open();
    CGameSprite& c = Walker(area, {30, 20});
    const CPoint at = c.m_position;
    EXPECT_EQ(Start(c, CAIAction(107, CPoint(3, -2), 0, 0)), -1);
    std::vector<CAIAction> queue = QueueOf(c);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].m_actionId, 23);
    EXPECT_EQ(queue[0].m_point, CPoint(at.x + 48, at.y - 24));
    c.ClearActions(0);
    c.SetCurrentAction(CAIAction(107, CPoint(3, -2), 0, 0));
    c.m_bInterruptRequested = 1;
    EXPECT_EQ(Step(c), 1) << "an order came";
    EXPECT_TRUE(QueueOf(c).empty());
    c.m_bInterruptRequested = 0;

    CGameSprite& other = Walker(area, {30, 10});
    c.m_nTargetDirection = 4;
    c.m_bSendSpriteUpdate = 0;
    EXPECT_EQ(c.FaceObject(nullptr), -2) << "nobody to face";
    EXPECT_EQ(c.m_nTargetDirection, 4);
    CAIAction face(229, CPoint(-1, -1), 0, 0);
    face.m_target.m_instance = other.m_id;
    EXPECT_EQ(Start(c, face), -1);
    EXPECT_EQ(c.m_nTargetDirection, c.GetDirectionTo(other.m_position));
    EXPECT_NE(c.m_nTargetDirection, 4);
    EXPECT_EQ(c.m_bSendSpriteUpdate, 1);
}

// An unseen creature, or one out of the view, goes at once: out of the
// game, or on to the area the action names. The others are announced as
// leaving and walk until the time is up (176: 15 steps a unit).
TEST_F(CGameSpriteEscapeAreaTest, LeavingGoesAtOnceUnseenOrOutOfViewElseWhenTheTimeIsUp)
{
    CGameArea& area = Open();
    struct Case {
        const char* name;
        CPoint cell;
        int16_t seen;
        CAIAction action;
        int steps; // before it leaves
    };
    for (const Case& k : {Case{"unseen", {30, 20}, 0, Escape(108), 0},
                          Case{"out of view", {50, 20}, 5, Escape(276), 0},
                          Case{"176 with 4", {30, 20}, 5, Escape(176, 4), 60},
                          Case{"108", {30, 20}, 5, Escape(108), 120}}) {
        CGameSprite& c = Walker(area, k.cell);
        c.m_subclassCounter = k.seen;
        c.ClearActions(0);
        c.SetCurrentAction(k.action);
        int16_t result = 0;
        for (c.m_nActionStepCount = 0; c.m_nActionStepCount <= k.steps; ) {
            ASSERT_EQ(c.m_bRemoveMe, 0) << k.name << " left early, at step " << c.m_nActionStepCount;
            c.m_subclassCounter = k.seen;
            result = Step(c);
            if (c.m_nActionStepCount == 1) {
                EXPECT_EQ(c.m_bEscapeAnnounced, 1) << k.name;
            }
        }
        EXPECT_EQ(result, -1) << k.name;
        EXPECT_EQ(c.m_bRemoveMe, 1) << k.name;
        if (k.steps > 0) {
            EXPECT_NE(c.m_pPathSearch, nullptr) << k.name << ": it was still walking";
        }
    }
    // Named area: it goes there instead, the escape called off.
    CGameSprite& c = Walker(area, {50, 20});
    c.m_subclassCounter = 5;
    CAIAction named = Escape(108, 40, "AR1");
    named.m_int2 = 50;
    EXPECT_EQ(Start(c, named), -1);
    EXPECT_EQ(c.m_bRemoveMe, 0);
    EXPECT_EQ(c.m_bEscapeAnnounced, 0);
    EXPECT_EQ(SearchCellOfPoint(c.m_position), SearchCellOfPoint(CPoint(40, 50))) << "moved within its own area";
}

// A walk that cannot be made removes the creature all the same; a party
// member first leaves the party; 277 walks to its target and goes on
// arrival.
TEST_F(CGameSpriteEscapeAreaTest, LeavingEndsWithTheCreatureGoneEvenWhenTheWalkFails)
{
    CGameArea& area = Open();
    CGameSprite& c = Walker(area, {30, 20});
    c.m_subclassCounter = 5;
    // Parameter 1 of -2 makes a walk give up once no search is pending.
    c.ClearActions(0);
    c.SetCurrentAction(Escape(108, -2));
    c.m_nActionStepCount = 0;
    EXPECT_EQ(Step(c), 0);
    c.CancelPathSearch();
    c.m_curAction.m_point = CPoint(-1, -1);
    c.m_lastSearchDestination = CPoint(-1, -1);
    EXPECT_EQ(Step(c), -2);
    EXPECT_EQ(c.m_bRemoveMe, 1);

    CGameSprite& member = Walker(area, {20, 20});
    member.m_subclassCounter = 5;
    Member(member, 0);
    ASSERT_EQ(Game().GetPortraitSlot(member.m_id), 0);
    EXPECT_EQ(Start(member, Escape(108)), 0);
    EXPECT_EQ(Game().GetPortraitSlot(member.m_id), -1) << "out of the party first";
    EXPECT_EQ(member.m_bRemoveMe, 0) << "then it walks off";

    CGameSprite& runner = Walker(area, {10, 10});
    CGameSprite& near = Walker(area, {11, 10});
    CGameSprite& far = Walker(area, {30, 30});
    runner.m_subclassCounter = 5;
    CAIAction toFar = Escape(277);
    toFar.m_target.m_instance = far.m_id;
    EXPECT_EQ(Start(runner, toFar), 0) << "on its way";
    EXPECT_EQ(runner.m_bRemoveMe, 0);
    CAIAction toNear = Escape(277);
    toNear.m_target.m_instance = near.m_id;
    EXPECT_EQ(Start(runner, toNear), -1) << "arrived";
    EXPECT_EQ(runner.m_bRemoveMe, 1);
}

// In a session each step tells the others the creature is on its way out;
// going on to a named area takes it back.
TEST_F(CGameSpriteEscapeAreaTest, TheOthersLearnOfTheEscapeAndOfItsEnd)
{
    CGameArea& area = Open();
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    network.m_bHosting = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    SetLocalSlot(network, 0);
    auto sent = [&](int32_t subtype) {
        int count = 0;
        const CPtrList& packets = network.GetSentPackets();
        for (POSITION pos = packets.GetHeadPosition(); pos;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(pos));
            count += packet->m_major == 'C' && packet->m_minor == subtype ? 1 : 0;
        }
        return count;
    };
    CGameSprite& c = Walker(area, {30, 20});
    c.m_controllerPlayer = 1;
    c.m_subclassCounter = 5;
    network.ClearSentPackets();
    EXPECT_EQ(Start(c, Escape(276)), 0);
    EXPECT_EQ(sent(CMessageEscapeArea::kSubtype), 1);
    EXPECT_EQ(sent(CMessageStopEscapeArea::kSubtype), 0);
    EXPECT_EQ(c.m_bEscaping, 0) << "the update's own escape flag stays clear while it walks";

    CGameSprite& named = Walker(area, {50, 20});
    named.m_controllerPlayer = 1;
    named.m_subclassCounter = 5;
    network.ClearSentPackets();
    EXPECT_EQ(Start(named, Escape(108, 40, "AR1")), -1);
    EXPECT_EQ(sent(CMessageEscapeArea::kSubtype), 1);
    EXPECT_EQ(sent(CMessageStopEscapeArea::kSubtype), 1);
}
