// The creature's state actions through its action step: wandering off,
// modal state 4, swings in the air by the round bitmaps, the one-shot and
// lying sequences, and the attack that queues itself again.

#include "tarvon/messages/CMessageMovement.h"
#include "tests/tarvon/actions/FightFixture.h"

namespace {

// Runs one creature, the fixture's m_attacker, through its state actions and checks what each step
// returns, posts, queues and leaves in its fields. Start empties the action queue, makes an action
// current at step 0 and drains what that posted, so later checks see the steps alone. Step then
// runs the action once and counts it, which is how an action tells its first step from later ones.
// The table of swings calls SwingWithoutTarget directly to keep the round frame it sets. Changed
// game settings are put back at the end of a test.
class CGameSpriteStateActionsTest : public FightFixture {
protected:
    // One step of the current action, as the creature's AI runs it.
    int16_t Step(CGameSprite& creature)
    {
        // The count goes up after the action has run, so the first call sees step 0 and the second
        // sees step 1.
        const int16_t result = creature.ExecuteAction();
        ++creature.m_nActionStepCount;
        return result;
    }
    void Start(CGameSprite& creature, const CAIAction& action)
    {
        creature.ClearActions(0);
        creature.SetCurrentAction(action);
        creature.m_nActionStepCount = 0;
        Drain();
    }
    static const CAIAction* Queued(CGameSprite& creature, int index)
    {
        // Gives null when the queue holds index entries or fewer, so a test can also ask whether
        // anything was queued. The queue keeps ownership of the action returned.
        POSITION at = creature.m_actionQueue.GetHeadPosition();
        for (int i = 0; at && i < index; ++i)
            creature.m_actionQueue.GetNext(at);
        return at ? creature.m_actionQueue.GetAt(at) : nullptr;
    }
    using FightFixture::Queued;
};

} // namespace

TEST_F(CGameSpriteStateActionsTest, WanderingStopsOnceAndQueuesTheEndlessWalkUnlessHeld)
{
    CGameSprite& walker = *m_attacker;
    Start(walker, CAIAction(24, 0));
    EXPECT_EQ(Step(walker), -1);
    // Step 0 drops the old path and posts sequence 7 besides queuing action 200.
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    EXPECT_EQ(SequencesPosted(), std::vector<int32_t>{7});
    const CAIAction* walk = Queued(walker, 0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->m_actionId, 200);
    EXPECT_EQ(walk->m_point, CPoint(-1, -1));
    EXPECT_EQ(walk->m_int1, 0);
    EXPECT_EQ(walk->m_int2, -1);
    // Later steps only queue.
    Drain();
    EXPECT_EQ(Step(walker), -1);
    EXPECT_TRUE(Queued<CMessageDropPath>().empty());
    EXPECT_TRUE(SequencesPosted().empty());

    // The party's death holds it where it stands.
    Start(walker, CAIAction(24, 0));
    // With the delay running, even step 0 neither drops the path nor queues the walk, though the
    // result is still -1.
    Game().m_nGameOverDelay = 3;
    EXPECT_EQ(Step(walker), -1);
    EXPECT_EQ(Queued(walker, 0), nullptr);
    EXPECT_TRUE(Queued<CMessageDropPath>().empty());
    Game().m_nGameOverDelay = 0;
}

TEST_F(CGameSpriteStateActionsTest, ModalStateFourIsRefusedToTheGroupLeaderWhileAButtonWaits)
{
    // Only leader and waiting button together refuse with -2. A leader with button state 0, or a
    // creature outside the group with state 5, gets modal state 4.
    const struct {
        bool leader;
        int32_t buttonState;
        int16_t result;
        uint8_t modal;
    } cases[] = {{true, 5, -2, 0}, {true, 0, -1, 4}, {false, 5, -1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leader);
        CGameSprite& creature = *m_attacker;
        // Cleared for each case, or a 4 left by an earlier one would pass for this one's.
        creature.m_nModalState = 0;
        Game().m_group.RemoveAll();
        if (c.leader)
            Game().m_group.Add(creature.m_id);
        Game().m_cButtonArray.m_nState = c.buttonState;
        Start(creature, CAIAction(33, 0));
        EXPECT_EQ(Step(creature), c.result);
        EXPECT_EQ(creature.m_nModalState, c.modal);
    }
    Game().m_cButtonArray.m_nState = 0;
}

TEST_F(CGameSpriteStateActionsTest, SwingsInTheAirFollowTheRoundBitmap)
{
    // The swung column goes in as the action's first integer and swungAfter is read back from it:
    // a real swing on 339 turns 0 into 1, while 38 leaves it 0.
    const struct {
        const char* what;
        int16_t action;
        int16_t attacks;
        int frame;
        int32_t swung;
        int32_t cosmeticOff;
        int16_t result;
        std::vector<int32_t> sequences;
        int32_t swungAfter;
    } cases[] = {
        {"339 without attacks ends at once", 339, 0, kFrameIdle, 0, 0, -1, {}, 0},
        {"38 without attacks stands ready", 38, 0, kFrameIdle, 0, 0, 1, {7}, 0},
        {"a swing starts on 339 and is recorded", 339, 1, kFrameSwing, 0, 0, 0, {0}, 1},
        {"a cosmetic swing on 38", 38, 1, kFrameCosmetic, 0, 0, 0, {0}, 0},
        {"a cosmetic swing on 339 waits", 339, 1, kFrameCosmetic, 0, 0, 0, {}, 0},
        {"cosmetic swings switched off stand ready", 38, 1, kFrameCosmetic, 0, 1, 1, {7}, 0},
        {"an attack frame waits", 38, 1, kFrameFirst, 0, 0, 0, {}, 0},
        {"the round's end ends it", 38, 1, kFrameEnd, 0, 0, -1, {}, 0},
        {"339 that has swung ends between swings", 339, 1, kFrameIdle, 1, 0, -1, {}, 1},
        {"339 that has not swung stands ready", 339, 1, kFrameIdle, 0, 0, 1, {7}, 0},
        {"six attacks read the first bitmap", 38, 6, kFrameSwing, 0, 0, 0, {0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite& swinger = *m_attacker;
        Game().GetOptions()->m_bDisableCosmeticAttacks = c.cosmeticOff;
        swinger.m_derivedStats.m_attacks = c.attacks;
        Start(swinger, CAIAction(c.action, c.swung));
        // Sequence 3 is neither 0 nor 7, so the creature is not already in a sequence the case
        // expects to be posted.
        swinger.m_nSequence = 3;
        swinger.m_nAttackStepCounter = int16_t(c.frame);
        Rand({0});
        // Called without the step wrapper, because step 0 begins a new round and would replace the
        // frame set above.
        EXPECT_EQ(swinger.SwingWithoutTarget(c.action), c.result);
        EXPECT_EQ(SequencesPosted(), c.sequences);
        EXPECT_EQ(swinger.m_curAction.m_int1, c.swungAfter);
    }
    Game().GetOptions()->m_bDisableCosmeticAttacks = 0;
}

TEST_F(CGameSpriteStateActionsTest, TheFirstSwingStepStartsARoundWithAFreshSpeed)
{
    CGameSprite& swinger = *m_attacker;
    // Both start values are stale: a round that went on from frame 40, or a speed left at 0, would
    // show below.
    swinger.m_nAttackStepCounter = 40;
    swinger.m_nAttackSpeedFactor = 0;
    Start(swinger, CAIAction(38, 0));
    // 0x7FFF is the highest value of a 15-bit roll, so the speed checked is the upper end of its
    // range.
    Rand({0x7FFF});
    EXPECT_EQ(Step(swinger), 0) << "frame 0 of the round starts a swing";
    EXPECT_EQ(swinger.m_nAttackSpeedFactor, 7) << "5 + 5 - 3";
}

TEST_F(CGameSpriteStateActionsTest, TheOneShotSequencePlaysThroughThenStandsReady)
{
    CGameSprite& creature = *m_attacker;
    creature.m_nSequence = 7;
    Start(creature, CAIAction(39, 0));
    EXPECT_EQ(Step(creature), 0);
    EXPECT_EQ(SequencesPosted(), std::vector<int32_t>{4});
    // The test sets the sequence itself, standing in for the posted message, so that the next step
    // finds the one-shot playing.
    creature.m_nSequence = 4;
    EXPECT_EQ(Step(creature), 0);
    EXPECT_EQ(creature.m_nOneShotCount, 2);
    Drain();
    // Damage ends the sequence on the next step, which also clears the flag and the step count of
    // 2 reached so far.
    creature.m_bDamageTaken = 1;
    EXPECT_EQ(Step(creature), -1);
    EXPECT_EQ(SequencesPosted(), std::vector<int32_t>{7});
    EXPECT_EQ(creature.m_nOneShotCount, 0);
    EXPECT_EQ(creature.m_bDamageTaken, 0);

    // Not started yet at 0 hit points: nothing to play.
    creature.m_baseStats.m_hitPoints = 0;
    Start(creature, CAIAction(39, 0));
    EXPECT_EQ(Step(creature), -1);
    EXPECT_TRUE(SequencesPosted().empty());
}

TEST_F(CGameSpriteStateActionsTest, LyingHoldsForItsStepsThenGetsUp)
{
    for (const int16_t action : {int16_t(40), int16_t(290)}) {
        SCOPED_TRACE(action);
        CGameSprite& creature = *m_attacker;
        creature.m_nSequence = 7;
        Start(creature, CAIAction(action, 3));
        // With a count of 3, steps 0 to 2 wait and the fourth ends the action. Sequence 5 is
        // posted once, at the start, and 1 on getting up.
        std::vector<int16_t> results;
        for (int i = 0; i < 4; ++i) {
            results.push_back(Step(creature));
            creature.m_nSequence = 5;
        }
        // The two actions differ only in the result they give while waiting: 0 for 40 and 1 for
        // 290.
        const int16_t waiting = action == 40 ? 0 : 1;
        EXPECT_EQ(results, (std::vector<int16_t>{waiting, waiting, waiting, -1}));
        EXPECT_EQ(SequencesPosted(), (std::vector<int32_t>{5, 1}));
    }
}

TEST_F(CGameSpriteStateActionsTest, RepeatedAttacksQueueAnAttackThenThemselvesUntilInterrupted)
{
    CGameSprite& attacker = *m_attacker;
    CAIObjectType target = m_target->GetAIType();
    target.m_name = "VICTIM";
    target.m_instance = m_target->m_id;
    Start(attacker, CAIAction(94, target, 0, 0, 0));
    attacker.m_curAction.m_target = m_target->GetAIType();
    attacker.m_curAction.m_target.m_instance = m_target->m_id;
    EXPECT_EQ(Step(attacker), -1);
    // The attack must stand ahead of the repeat, so that action 94 comes round again only after
    // action 3 has had its turn.
    const CAIAction* attack = Queued(attacker, 0);
    const CAIAction* again = Queued(attacker, 1);
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(attack->m_actionId, 3);
    EXPECT_EQ(again->m_actionId, 94);
    for (const CAIAction* queued : {attack, again}) {
        EXPECT_TRUE(queued->m_target.m_name.IsEmpty());
        // The current action carried the victim's id, but the queued copies must not: their
        // instance is back at -1.
        EXPECT_EQ(queued->m_target.m_instance, -1);
    }

    // The new start also empties the queue of the two actions above, so the null below speaks for
    // this step alone.
    Start(attacker, CAIAction(94, 0));
    attacker.m_curAction.m_target = m_target->GetAIType();
    attacker.m_curAction.m_target.m_instance = m_target->m_id;
    attacker.m_bInterruptRequested = 1;
    EXPECT_EQ(Step(attacker), 1);
    EXPECT_EQ(Queued(attacker, 0), nullptr);
}
