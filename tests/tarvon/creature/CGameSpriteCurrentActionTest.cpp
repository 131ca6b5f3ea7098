// Making an action current, ending one early, clearing them all and the
// target's circle, over creatures built from their files in the real
// application; what the creature announces is read from the router's
// local queue.

#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t kUndecodedAction = 201;

class CGameSpriteCurrentActionTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        Override("NoDecode.ids", datakit::IdsWriter().Entry(kUndecodedAction, "Undecoded").Build());
    }
    CGameSprite& Creature()
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    static CAIAction Action(int16_t id)
    {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // The announced ids posted since the last call; the messages then run.
    std::vector<int16_t> Announced()
    {
        std::vector<int16_t> ids;
        for (auto* message : Queued<CMessageSetCurrentActionId>())
            ids.push_back(message->m_value);
        m_app->m_router.ProcessMessages();
        return ids;
    }
    std::vector<int> SequencesPosted()
    {
        std::vector<int> out;
        for (auto* message : Queued<CMessageSetSequence>())
            out.push_back(message->m_sequence);
        m_app->m_router.DiscardMessages();
        return out;
    }
};

} // namespace

// Only the dialog kinds are announced; leaving one announces 0 once.
TEST_F(CGameSpriteCurrentActionTest, AnnouncesDialogActionsByMessage)
{
    CGameSprite& creature = Creature();
    Announced();
    creature.SetCurrentAction(Action(266));
    EXPECT_EQ(Announced(), std::vector<int16_t>{266});
    EXPECT_EQ(creature.m_nCurrentActionId, 266);
    creature.SetCurrentAction(Action(265));
    EXPECT_EQ(Announced(), std::vector<int16_t>{0});
    EXPECT_EQ(creature.m_nCurrentActionId, 0);
    creature.SetCurrentAction(Action(265));
    EXPECT_TRUE(Announced().empty());
}

// The answer to a dialog start asked of another machine belongs to the
// action that asked: whichever action becomes current starts without one.
TEST_F(CGameSpriteCurrentActionTest, NewActionForgetsTheDialogStartAnswer)
{
    CGameSprite& creature = Creature();
    for (int32_t answer : {1, 2, 3}) {
        creature.m_nDialogStartState = answer;
        creature.SetCurrentAction(Action(answer == 1 ? 0 : 266));
        EXPECT_EQ(creature.m_nDialogStartState, 0) << answer;
    }
}

// Waiting, walking and following keep a song or a search going; the others
// end it.
TEST_F(CGameSpriteCurrentActionTest, ModalStateSurvivesOnlyTheQuietActions)
{
    CGameSprite& creature = Creature();
    for (int16_t id : {0, 18, 22, 23, 63, 83, 84, 89, 90, 93, 99, 215}) {
        creature.m_nModalState = 2;
        creature.SetCurrentAction(Action(id));
        EXPECT_EQ(creature.m_nModalState, 2) << id;
    }
    for (int16_t id : {3, 31, 95, 134, 216}) {
        creature.m_nModalState = 2;
        creature.SetCurrentAction(Action(id));
        EXPECT_EQ(creature.m_nModalState, 0) << id;
    }
}

TEST_F(CGameSpriteCurrentActionTest, LuckRollSequenceAndOrderFlash)
{
    CGameSprite& creature = Creature();
    // The roll is BiasedRandom(8, -luck): a draw of 5 with luck 2 gives 3,
    // a draw of 1 is held at 0.
    creature.m_bUseCurrentStats = 1;
    creature.m_derivedStats.m_luck = 2;
    for (const auto& [draw, roll] : std::vector<std::pair<int, int>>{{5, 3}, {1, 0}, {7, 5}}) {
        Rand({draw});
        creature.SetCurrentAction(Action(3));
        EXPECT_EQ(creature.m_nActionLuckRoll, roll) << draw;
    }
    Rand({});
    // Sequences the new action keeps; any other becomes ready (7).
    struct Row {
        int16_t sequence;
        int16_t action;
        int16_t expected;
    };
    const Row rows[] = {{0, 3, 7},   {4, 3, 7},   {8, 3, 7},   {1, 3, 1},     {2, 3, 2},     {5, 3, 5},
                        {9, 3, 9},   {10, 3, 10}, {16, 3, 16}, {6, 63, 6},    {6, 146, 6},   {6, 160, 6},
                        {6, 181, 6}, {6, 3, 7},   {6, 0, 6},   {0, 0, 0}};
    for (const Row& row : rows) {
        creature.m_nSequence = row.sequence;
        creature.SetCurrentAction(Action(row.action));
        EXPECT_EQ(creature.m_nSequence, row.expected) << row.sequence << " " << row.action;
    }
    // A player's order within the last two updates flashes the own circle,
    // also for the actions that keep a head turn.
    for (const auto& [pause, action, flash] : std::vector<std::tuple<int16_t, int16_t, int>>{
             {74, 3, 15}, {73, 3, 0}, {75, 146, 15}}) {
        creature.m_targetMarker.m_nOrderFlash = 0;
        creature.m_nPlayerOrderCounter = pause;
        creature.m_nSequence = 6;
        creature.SetCurrentAction(Action(action));
        EXPECT_EQ(creature.m_targetMarker.m_nOrderFlash, flash) << pause;
    }
}

// Ids the "NoDecode" list names keep their specifiers as written; an
// unknown name decoded against the creature names nothing.
TEST_F(CGameSpriteCurrentActionTest, NoDecodeActionsKeepTheirSpecifiers)
{
    CGameSprite& creature = Creature();
    for (const auto& [id, kept] : std::vector<std::pair<int16_t, bool>>{{kUndecodedAction, true}, {3, false}}) {
        CAIAction action = Action(id);
        action.m_target.m_name = "NOBODY";
        creature.SetCurrentAction(action);
        EXPECT_EQ(creature.m_curAction.m_target.m_name == "NOBODY", kept) << id;
    }
}

// The held spell and the prepared projectile go with the old action, and a
// looter that turns to something else closes the container panel.
TEST_F(CGameSpriteCurrentActionTest, NewActionDropsHeldSpellProjectileAndContainer)
{
    CGameSprite& creature = Creature();
    creature.m_pCastingSpell = new CSpell(CResRef("SPWI101"));
    creature.m_attackProjectile = CProjectile::CreateProjectile(1, &creature);
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    Game().m_nContainerUserId = creature.m_id;
    world->m_bContainerOpen = 1;
    creature.SetCurrentAction(Action(0));
    EXPECT_EQ(world->m_bContainerOpen, 1);
    EXPECT_EQ(creature.m_pCastingSpell, nullptr);
    EXPECT_EQ(creature.m_attackProjectile, nullptr);
    Game().m_nContainerUserId = creature.m_id + 1;
    creature.SetCurrentAction(Action(3));
    EXPECT_EQ(world->m_bContainerOpen, 1);
    Game().m_nContainerUserId = creature.m_id;
    creature.SetCurrentAction(Action(23));
    EXPECT_EQ(world->m_bContainerOpen, 0);
}

TEST_F(CGameSpriteCurrentActionTest, InterruptionsEndTheirActions)
{
    CGameSprite& creature = Creature();
    CGameSprite& partner = Creature();
    m_app->m_router.DiscardMessages();
    // Nothing at state -1.
    creature.m_nLastActionResult = CGameAIBase::STEP_FINISHED;
    creature.OnActionInterrupted(Action(40));
    EXPECT_TRUE(SequencesPosted().empty());
    // Under the guard only the sleep action stands up.
    creature.m_nLastActionResult = CGameAIBase::STEP_BUSY;
    creature.m_bNoInterrupt = 1;
    CAIAction escape(108, CAIObjectType::NoObject, CString("AR9999"));
    creature.OnActionInterrupted(escape);
    EXPECT_EQ(creature.m_areaMove.m_kind, CGameSprite::CAreaMove::kNone);
    creature.OnActionInterrupted(Action(40));
    EXPECT_EQ(SequencesPosted(), std::vector<int>{1});
    creature.m_bNoInterrupt = 0;
    // An escape with an area ends and moves the creature there.
    creature.m_bEscaping = 1;
    escape.m_name2 = "EXIT1";
    creature.m_curAction = escape;
    const uint32_t posted = m_app->m_router.GetPostedCount();
    creature.OnActionInterrupted(escape);
    EXPECT_EQ(creature.m_curAction.m_actionId, 0);
    EXPECT_EQ(creature.m_bEscaping, 0);
    EXPECT_EQ(creature.m_areaMove.m_kind, CGameSprite::CAreaMove::kMove);
    EXPECT_EQ(creature.m_areaMove.m_area, "AR9999");
    EXPECT_EQ(creature.m_areaMove.m_entrance, "EXIT1");
    // The end of the escape goes to the other machines.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    m_app->m_router.DiscardMessages();
    // A dialog wait frees its partner.
    partner.m_nDialogWait = 40;
    partner.m_dialogWaitTarget = creature.m_id;
    CAIObjectType who = partner.GetAIType();
    who.m_instance = partner.m_id;
    CAIAction wait(139, who, 0, 0, 0);
    creature.m_curAction = wait;
    creature.OnActionInterrupted(wait);
    EXPECT_EQ(partner.m_nDialogWait, 0);
    EXPECT_EQ(partner.m_dialogWaitTarget, 0);
}

// With the flag the creature turns its head unless it already does, sleeps,
// lies dead or twitches, or stands in the area's flight list.
TEST_F(CGameSpriteCurrentActionTest, ClearAllActionsTurnsTheHeadOnlyFromOtherSequences)
{
    CGameSprite& creature = Creature();
    m_app->m_router.DiscardMessages();
    struct Row {
        int16_t sequence;
        uint8_t listType;
        int32_t flag;
        bool posted;
    };
    const Row rows[] = {{7, 0, 1, true}, {6, 0, 1, false}, {1, 0, 1, false}, {16, 0, 1, false},
                        {7, 2, 1, false}, {7, 0, 0, false}};
    for (const Row& row : rows) {
        creature.m_nSequence = row.sequence;
        creature.SetListType(row.listType);
        creature.AddAction(Action(3));
        creature.ClearAllActions(row.flag);
        EXPECT_TRUE(creature.m_actionQueue.IsEmpty());
        EXPECT_EQ(creature.m_curAction.m_actionId, 0);
        EXPECT_EQ(SequencesPosted() == std::vector<int>{6}, row.posted) << row.sequence << " " << int(row.listType);
    }
    creature.SetListType(0);
}

// A selected, controllable creature holds its target's circle and lets the
// old one go exactly once.
TEST_F(CGameSpriteCurrentActionTest, TargetCircleIsHeldAndReleasedOnce)
{
    CGameSprite& creature = Creature();
    CGameSprite& first = Creature();
    CGameSprite& second = Creature();
    creature.m_bSelected = 1;
    ASSERT_TRUE(creature.IsControllable(0));
    creature.m_nPlayerOrderCounter = 75;
    creature.SetCurrentTarget(&first);
    EXPECT_EQ(first.m_targetMarker.m_nHolders, 1);
    EXPECT_EQ(first.m_targetMarker.m_nTargetFlash, 15);
    creature.SetCurrentTarget(&first);
    EXPECT_EQ(first.m_targetMarker.m_nHolders, 1);
    creature.SetCurrentTarget(&second);
    EXPECT_EQ(first.m_targetMarker.m_nHolders, 0);
    EXPECT_EQ(second.m_targetMarker.m_nHolders, 1);
    creature.SetCurrentTarget(nullptr);
    EXPECT_EQ(second.m_targetMarker.m_nHolders, 0);
    EXPECT_EQ(creature.m_markedTargetId, -1);
    creature.SetCurrentTarget(nullptr);
    EXPECT_EQ(second.m_targetMarker.m_nHolders, 0);
}
