// Behaviour a creature's states force on it: the dead held in their
// sequence and rebuilt while dying, panic, confusion, charm and berserk
// taking over the actions, sleep between the lists, and the party hold.

#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using datakit::CreatureFile;

namespace {

// Puts creatures into a state by hand, runs the update step under test, and reads back what it
// forced: the head of the action queue, the changed fields and the messages waiting in the router.
// Messages are looked at in the queue and not delivered, so a test that needs their result writes
// it into the creature itself. Scripted rolls let the tests stand right on the edge between two
// outcomes.
class CGameSpriteForcedBehaviourTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(const CreatureFile& file = CreatureFile{})
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    CGameSprite& Standing(CGameArea& area, const CPoint& cell = CPoint(2, 2))
    {
        CGameSprite& sprite = Creature();
        Place(sprite, area, SearchCellCentre(cell));
        return sprite;
    }
    CGameArea& Open() { return Area({"........", "........", "........", "........", "........"}); }
    // The list holds untyped pointers, so an entry is cast to CMessage first and kept if it proves
    // to be a T. The vector only borrows the messages: read them before Drop.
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
    void Drop() { m_app->m_router.DiscardMessages(); }
    // Null for an empty queue, so a test can assert before it reads. The action still belongs to
    // the queue.
    static const CAIAction* Head(CGameSprite& sprite)
    {
        return sprite.m_actionQueue.IsEmpty() ? nullptr : sprite.m_actionQueue.GetHead();
    }
    // The update count that is in the creature's phase of 100.
    static uint32_t Phase(const CGameSprite& sprite) { return uint32_t(sprite.m_id) % 100; }
};

} // namespace

TEST_F(CGameSpriteForcedBehaviourTest, TheDeadKeepTheirSequenceAndRebuildWhileDying)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Standing(area);
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
    sprite.m_nSequence = 5;
    sprite.m_bKeepDeadSequence = 1;
    EXPECT_FALSE(sprite.UpdateDeathState());
    EXPECT_EQ(sprite.m_nSequence, 5) << "still dying: not forced into the twitch";

    sprite.m_nDyingTicks = 30;
    int rebuilds = 0;
    // The flag is cleared before each call, so the sum counts the updates that asked for a
    // rebuild. Forty calls outlast the count of 30, which shows that the requests stop, at 29.
    for (int update = 0; update < 40; ++update) {
        sprite.m_bStatsChanged = 0;
        sprite.UpdateDeathState();
        rebuilds += sprite.m_bStatsChanged;
    }
    EXPECT_EQ(rebuilds, 29);
    EXPECT_EQ(sprite.m_nDyingTicks, 0);

    sprite.m_derivedStats.m_stateFlags = 0;
    sprite.m_nDyingTicks = 30;
    sprite.m_bStatsChanged = 0;
    sprite.UpdateDeathState();
    EXPECT_EQ(sprite.m_nDyingTicks, 0) << "raised: the count ends at once";
    EXPECT_EQ(sprite.m_bStatsChanged, 0);

    // A dead body without an area runs its statistics and nothing else.
    CGameSprite& loose = Creature();
    loose.m_baseStats.m_generalState = CGameSprite::kStateDead;
    loose.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
    loose.m_bStatsChanged = 1;
    EXPECT_TRUE(loose.UpdateDeathState());
    EXPECT_EQ(loose.m_bStatsChanged, 0) << "the statistics pass ran";
}

TEST_F(CGameSpriteForcedBehaviourTest, PanicByItsRoll)
{
    CGameArea& area = Open();
    // The rows sit on both sides of two edges. Out of 32768 these are one tenth, 3276.8, and nine
    // tenths, 29491.2, so 3276 and 3277 part at the first and 29491 and 29492 at the second. The
    // last outcome alone leaves bit 0x4 clear.
    const struct {
        int roll;
        int16_t action;
        int32_t feedback;
        bool panicBit;
    } cases[] = {{3276, 24, 18, true}, {3277, 354, 19, true}, {29491, 354, 19, true}, {29492, 124, 20, false}};
    for (const auto& c : cases) {
        CGameSprite& sprite = Standing(area);
        sprite.AddAction(CAIAction(3, CPoint(-1, -1), 0, 0));
        Rand({c.roll});
        sprite.StartPanic();
        ASSERT_NE(Head(sprite), nullptr);
        EXPECT_EQ(Head(sprite)->m_actionId, c.action) << c.roll;
        EXPECT_EQ(sprite.m_actionQueue.GetCount(), 1) << "the queue was cleared first";
        EXPECT_EQ(sprite.m_nLastFeedback, c.feedback) << c.roll;
        EXPECT_EQ((sprite.m_baseStats.m_generalState & 0x4) != 0, c.panicBit) << c.roll;
        EXPECT_EQ(sprite.m_bInPanic, 1);
        EXPECT_EQ(sprite.m_bBerserkHasTarget, c.panicBit ? 0 : 1);
        // Already in panic: nothing more.
        sprite.m_nLastFeedback = -1;
        // The -1 just stored is no row's feedback, so a second start of the panic would overwrite
        // it and be seen.
        sprite.StartPanic();
        EXPECT_EQ(sprite.m_nLastFeedback, -1);
        EXPECT_EQ(sprite.m_actionQueue.GetCount(), 1);
        sprite.RemoveFromArea();
    }
    PellixScriptRand(nullptr, 0);

    CGameSprite& sprite = Standing(area, CPoint(5, 3));
    // Panic is set up by hand, so this half needs no roll. Bit 0x4 goes into both states because
    // both are checked afterwards.
    sprite.m_bInPanic = 1;
    sprite.m_baseStats.m_generalState |= 0x4;
    sprite.m_derivedStats.m_stateFlags |= 0x4;
    sprite.AddAction(CAIAction(24, CPoint(-1, -1), 0, -1));
    // Setting up the creature may have queued messages; without them, the one CMessageDropPath
    // counted below must come from EndPanic.
    Drop();
    sprite.EndPanic();
    EXPECT_EQ(sprite.m_bInPanic, 0);
    EXPECT_TRUE(sprite.m_actionQueue.IsEmpty());
    EXPECT_EQ(sprite.m_curAction.m_actionId, 0);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    EXPECT_EQ(sprite.m_baseStats.m_generalState & 0x4, 0u);
    EXPECT_EQ(sprite.m_derivedStats.m_stateFlags & 0x4, 0u);
}

TEST_F(CGameSpriteForcedBehaviourTest, ConfusionCharmAndBerserkTakeOverTheActions)
{
    CGameArea& area = Open();
    // Confusion: the scripts are skipped on every update, a new action is
    // chosen only in the phase.
    const struct {
        // Out of 32768 the edges are six tenths, 19660.8, and three tenths, 9830.4. The first two
        // rolls part at the upper edge; 9830 lies just below the lower one.
        int roll;
        int16_t action;  // -1: the empty action
    } confused[] = {{19661, 94}, {19660, -1}, {9830, 354}};
    for (const auto& c : confused) {
        CGameSprite& sprite = Standing(area);
        sprite.m_derivedStats.m_stateFlags = 0x80000000u;
        sprite.SetCurrentAction(CAIAction(3, CPoint(-1, -1), 0, 0));
        // The phase is the id modulo 100: for an id of 205 it is 5, so a count of 6 must choose
        // nothing and a count of 5 must choose. The roll is scripted just before the call that
        // chooses.
        sprite.m_nUpdateCount = Phase(sprite) + 1;
        EXPECT_TRUE(sprite.ApplyForcedActions());
        EXPECT_TRUE(sprite.m_actionQueue.IsEmpty()) << "no new action outside the phase";
        sprite.m_nUpdateCount = Phase(sprite);
        Rand({c.roll});
        EXPECT_TRUE(sprite.ApplyForcedActions());
        ASSERT_NE(Head(sprite), nullptr) << c.roll;
        // An empty action is really queued for -1, with id 0; the null check before this line
        // tells it from an empty queue.
        EXPECT_EQ(Head(sprite)->m_actionId, c.action == -1 ? 0 : c.action) << c.roll;
        EXPECT_EQ(sprite.m_bForcedBehaviour, 1);
        sprite.RemoveFromArea();
    }
    PellixScriptRand(nullptr, 0);

    // Charm of a creature that began on the party's side.
    CGameSprite& charmed = Standing(area, CPoint(4, 2));
    charmed.m_derivedStats.m_stateFlags = 0x2000;
    charmed.m_startType.m_ea = 2;
    charmed.m_aiObjectType.m_ea = 255;
    EXPECT_TRUE(charmed.ApplyForcedActions());
    ASSERT_NE(Head(charmed), nullptr);
    EXPECT_EQ(Head(charmed)->m_actionId, 134);
    EXPECT_EQ(Head(charmed)->m_target.m_ea, 30);
    EXPECT_EQ(charmed.m_bForcedAction, 1);
    // Stands in for the creature taking up its order. The current action is set from the head, so
    // this comes before the removal; RemoveHead hands the pointer back, and it is deleted here.
    charmed.SetCurrentAction(*Head(charmed));
    delete charmed.m_actionQueue.RemoveHead();
    EXPECT_TRUE(charmed.ApplyForcedActions());
    EXPECT_TRUE(charmed.m_actionQueue.IsEmpty()) << "not ordered again while it attacks";
    // The call returned true although it gave no order: the creature is still under control, but
    // this flag falls.
    EXPECT_EQ(charmed.m_bForcedAction, 0);

    // Berserk ended: the next free update takes the empty action.
    CGameSprite& berserk = Standing(area, CPoint(6, 2));
    berserk.m_derivedStats.m_stateFlags = 0x2;
    berserk.m_bBerserkHasTarget = 1;
    berserk.m_derivedStats.m_berserkStage2 = 1;
    EXPECT_TRUE(berserk.ApplyForcedActions());
    ASSERT_NE(Head(berserk), nullptr);
    EXPECT_EQ(Head(berserk)->m_actionId, 124);
    berserk.SetCurrentAction(*Head(berserk));
    delete berserk.m_actionQueue.RemoveHead();
    // With the bit gone, the next call still returns true, as it has the empty action to queue and
    // m_bForcedBehaviour to lower. The call after that returns false.
    berserk.m_derivedStats.m_stateFlags = 0;
    EXPECT_TRUE(berserk.ApplyForcedActions());
    EXPECT_EQ(berserk.m_bForcedBehaviour, 0);
    ASSERT_NE(Head(berserk), nullptr);
    EXPECT_EQ(Head(berserk)->m_actionId, 0);
    EXPECT_FALSE(berserk.ApplyForcedActions()) << "nothing forces it any more";
}

TEST_F(CGameSpriteForcedBehaviourTest, ASleeperLiesDownUnlessASpellKeepsItStanding)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Standing(area);
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStateSleeping;
    sprite.m_derivedStats.SetSpellState(249);
    Drop();
    sprite.UpdateSleep();
    EXPECT_EQ(sprite.GetListType(), DRAW_LIST_FRONT);
    auto sequences = Queued<CMessageSetSequence>();
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0]->m_sequence, 16);
    Drop();
    // The message was dropped, not delivered, so its effect is written in by hand. The second pass
    // then finds the sequence already at 16 and queues nothing.
    sprite.m_nSequence = 16;
    sprite.UpdateSleep();
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty()) << "already asleep";
}

TEST_F(CGameSpriteForcedBehaviourTest, TheHeldPartyIsFreedOfItsDisablingStates)
{
    // The hold is expected to use both spells by name: SPIN822 is learnt again, though the effect
    // below comes from SPIN823, and SPMDSLAY is fired, for which it gets an ability with a
    // projectile.
    datakit::SpellFileData innate;
    innate.spellType = 4;
    innate.level = 1;
    Override("SPIN822.spl", datakit::SpellFile(innate));
    datakit::SpellFileData slay;
    slay.spellType = 4;
    slay.abilities.push_back({});
    slay.abilities[0].projectile = 1;
    Override("SPMDSLAY.spl", datakit::SpellFile(slay));
    CGameArea& area = Open();
    CGameSprite& member = Standing(area);
    ASSERT_EQ(Game().AddCharacterToParty(member.m_id, -1), 1);
    CItemEffectRecord record;
    record.InitForOpcode(1);
    record.m_durationType = 1;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, member.m_position, member.m_id,
                                                            member.m_position, -1);
    ASSERT_NE(effect, nullptr);
    effect->m_sourceRes = CResRef("SPIN823");
    member.m_timedEffectList.AddEffect(effect);

    // The death countdown holds the party.
    Game().m_nGameOverDelay = 10;
    member.m_derivedStats.m_held = 1;
    member.m_derivedStats.m_casterPaused = 1;
    // Ten bits are set and nine must go. Bit 0x10 is there to show that the word is not simply
    // zeroed.
    member.m_derivedStats.m_stateFlags = 0x1 | 0x20 | 0x8 | 0x4 | 0x2 | 0x2000 | 0x40000 | 0x80000000u | 0x200000 | 0x10;
    CAIObjectType party;
    party.m_ea = 2;
    member.m_derivedStats.m_creatureImmunities.Add(party);
    member.m_bMobile = 0;
    member.ClearStatesWhileHeld();
    EXPECT_EQ(member.m_bHeld, 1);
    // The projectile message stays undelivered, so the checks below see the work of
    // ClearStatesWhileHeld and not that of the spell.
    const auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u) << "the slaying spell at the member itself";
    EXPECT_EQ(fired[0]->m_callerId, member.m_id);
    EXPECT_EQ(fired[0]->m_projectileTargetId, member.m_id);
    EXPECT_EQ(member.m_timedEffectList.GetCount(), 0);
    bool knows = false;
    for (POSITION at = member.m_knownSpellsInnate.GetHeadPosition(); at;)
        knows |= std::strncmp(member.m_knownSpellsInnate.GetNext(at)->m_spellId, "SPIN822", 7) == 0;
    EXPECT_TRUE(knows) << "the innate ability is learnt again";
    EXPECT_EQ(member.m_derivedStats.m_held, 0);
    EXPECT_EQ(member.m_derivedStats.m_casterPaused, 0);
    EXPECT_EQ(member.m_bMobile, 1);
    EXPECT_EQ(member.m_derivedStats.m_stateFlags, 0x10u) << "only the listed states go";
    EXPECT_TRUE(member.m_derivedStats.m_creatureImmunities.IsEmpty());

    // An imprisoned member is freed while held, unless the game is over.
    member.SetActiveImprisonment(0);
    Game().m_bGameOverStarted = 1;
    member.ClearStatesWhileHeld();
    EXPECT_EQ(member.m_bActiveAI, 0);
    Game().m_bGameOverStarted = 0;
    member.ClearStatesWhileHeld();
    EXPECT_EQ(member.m_bActiveAI, 1);

    // The first update that is not held ends the hold with a rebuild.
    Game().m_nGameOverDelay = 0;
    // m_bHeld is still 1 from the calls above, which makes the next call the end of a hold.
    // Clearing the flag first ties the rebuild to that call.
    member.m_bStatsChanged = 0;
    member.ClearStatesWhileHeld();
    EXPECT_EQ(member.m_bHeld, 0);
    EXPECT_EQ(member.m_bStatsChanged, 1);
}
