// The attack round between two creatures of creature files: its step kinds
// as the animation's round bitmaps give them, the speed factor, half and
// off-hand attacks, burrowing, where a hit's effects go, weapon immunity,
// charges, the attacked trigger, the forced dialog end and swing sounds.

#include "pellix/sound/CVoice.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/tarvon/actions/FightFixture.h"
#include "tools/datakit/TlkWriter.h"

#include <set>

namespace {

// Trigger ids as they come back in m_trigger.m_triggerId of a queued CMessageSetTrigger;
// Triggers() collects them and Has() looks one up.
constexpr int16_t kTriggerAttacked = 0x0002;
constexpr int16_t kTriggerHit = 0x0020;

// Each test sets up the attacker's slots, runs single steps of the round with StepAt, and reads
// the outcome from the fields of the two fighters and from the messages still queued. The items
// made here differ from Sure() in just the property one test needs.
class CGameSpriteAttackRoundTest : public FightFixture {
protected:
    void MoreFiles() override
    {
        FightFixture::MoreFiles();
        // The speed goes into the name as digits (to_string widens the uint8_t to int), giving
        // FAST1, FAST3, FAST7 and FAST12. The speed factor test builds the same names from its
        // table, so a new speed there needs an entry here too.
        for (uint8_t speed : {1, 3, 7, 12})
            Item("FAST" + std::to_string(speed), Weapon(20, {Sure(speed)}));
        Item("LOCKED", Weapon(20, {Sure()}, 0x2000));
        // The sign of the bonus picks the name: 32767 makes ARROWHIT and -32000 makes ARROWMIS.
        // Apart from that the two arrows are alike, so a shot test can run both through the same
        // checks.
        for (int16_t bonus : {int16_t(0x7FFF), int16_t(-32000)}) {
            datakit::ItemAbilityRecord arrow = Sure();
            arrow.type = 2;
            arrow.launcherKind = 1;
            arrow.projectile = 2;
            arrow.toHitBonus = bonus;
            Item(bonus > 0 ? "ARROWHIT" : "ARROWMIS", Weapon(5, {arrow}));
        }
        datakit::ItemAbilityRecord bow = Sure();
        bow.type = 4;
        Item("LONGBOW", Weapon(15, {bow}));
        datakit::EffectRecord marker;
        marker.opcode = kOpcodeMarker;
        marker.targetType = 2;
        marker.param1 = 78;
        // Set only after LONGBOW was built from a copy of bow, so LONGBOW carries no marker. The
        // param1 of 78 returns as m_effectAmount 78 in the test of what a shot carries.
        bow.effects = {marker};
        Item("MARKBOW", Weapon(15, {bow}));
        datakit::ItemAbilityRecord recharging = Sure();
        recharging.charges = 3;
        Item("RECHARGE", Weapon(20, {recharging}));
        // The position in the list is the string number that m_speech entries refer to: string 1
        // has the sound SETATK, string 2 has SETATK2 and string 0 has none.
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""},
                                                              {3, "SETATK", 0, 0, "a"},
                                                              {3, "SETATK2", 0, 0, "b"}}));
    }
    // Leaves the queue as it is, so a test can ask more than once after the same step. It has to
    // be called before the router delivers the messages, and repeated ids stay in the list.
    std::vector<int16_t> Triggers(int32_t targetId)
    {
        std::vector<int16_t> out;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == targetId)
                out.push_back(message->m_trigger.m_triggerId);
        return out;
    }
    bool Has(const std::vector<int16_t>& list, int16_t value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
};

} // namespace

// Each case seeds the sequence and the reach, empties the queue and runs one step at its frame.
// The step's result, the sequence changes it posted, the reach and the last-attacker message are
// then compared with the table.
TEST_F(CGameSpriteAttackRoundTest, StepKindsOfTheRoundBitmapSetSequencesAndResults)
{
    const struct {
        const char* what;
        int frame;
        int16_t sequenceBefore;
        int32_t cosmeticOff;
        int16_t result;
        // The changes asked for by message, not the value of m_nSequence; an empty list means the
        // step asked for none.
        std::vector<int32_t> sequences;
        int32_t reach;
        bool lastAttacker;
    } cases[] = {
        {"kind 0 while walking stands ready", kFrameIdle, 10, 0, 1, {7}, 0, false},
        {"kind 0 keeps a swing", kFrameIdle, 0, 0, 1, {}, 0, false},
        {"cosmetic swing", kFrameCosmetic, 7, 0, 1, {0}, 0, true},
        {"cosmetic swing switched off is kind 0", kFrameCosmetic, 7, 1, 1, {}, 0, false},
        {"a swing starts", kFrameSwing, 7, 0, 0, {0}, 1, false},
        {"kind 8", kFrameEight, 0, 0, 0, {}, 0, false},
        {"attack 1 is due", kFrameFirst, 0, 0, 0, {}, 1, false},
        {"end of round", kFrameEnd, 10, 0, 1, {7}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for each case, so the one that switches cosmetic swings off does not affect
        // those after it.
        Game().GetOptions()->m_bDisableCosmeticAttacks = c.cosmeticOff;
        m_attacker->m_nSequence = c.sequenceBefore;
        // A cosmetic swing leaves the reach as it was.
        m_attacker->m_bExtendedReach = c.frame == kFrameCosmetic ? c.reach : 1 - c.reach;
        Drain();
        EXPECT_EQ(StepAt(c.frame), c.result);
        EXPECT_EQ(SequencesPosted(), c.sequences);
        // On the frames other than kFrameCosmetic the field was seeded with 1 - c.reach, the
        // opposite of what is expected, so a step that forgets to write it fails here. On
        // kFrameCosmetic it was seeded with the expected value, and the check is that it was kept.
        EXPECT_EQ(m_attacker->m_bExtendedReach, c.reach);
        EXPECT_EQ(Queued<CMessageSetLastAttacker>().size(), c.lastAttacker ? 1u : 0u);
    }
    // Holds because the kFrameEnd case stands last in the table; a case added after it would move
    // the counter on.
    EXPECT_EQ(m_attacker->m_nAttackStepCounter, -2) << "the end of the round";
}

TEST_F(CGameSpriteAttackRoundTest, TheTargetRecordsItsAttackerAndTheAttackersOwnRecordStays)
{
    // A copy, so the comparison at the end of each pass is with the state before the first step.
    const CAIObjectType before = m_attacker->m_lastAttacker;
    for (const int frame : {kFrameCosmetic, kFrameLands}) {
        SCOPED_TRACE(frame);
        // Cleared for each frame, otherwise the second pass could succeed on the record left by
        // the first.
        m_target->m_lastAttacker = CAIObjectType::NoObject;
        StepAt(frame, 1);
        // The record reaches the target by message, so it is there only once the router has run.
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(m_target->m_lastAttacker.m_instance, m_attacker->m_id);
        EXPECT_TRUE(m_target->m_lastAttacker.SameIdentifiers(m_attacker->GetAIType()));
        EXPECT_TRUE(m_attacker->m_lastAttacker.SameIdentity(before));
    }
}

// The factor is speed - physical + roll - 3, held within 0 to 10. A roll of 3 changes nothing, 0
// takes 3 off and 5 adds 2. For speed 12, physical 0 and roll 5 the sum is 14, which is cut to 10;
// for 1, 4 and 0 it is -6, which becomes 0.
TEST_F(CGameSpriteAttackRoundTest, TheSpeedFactorIsTheAbilitySpeedLessPhysicalSpeedWithJitter)
{
    const struct {
        uint8_t speed;
        int16_t physical;
        int roll;
        uint8_t factor;
    } cases[] = {
        {7, 2, 5, 7},  // 5 + 5 - 3
        {7, 2, 0, 2},  // 5 + 0 - 3
        {1, 4, 0, 0},  // never below 0
        {12, 0, 5, 10}, // never above 10
        {3, 0, 3, 3},
    };
    for (const auto& c : cases) {
        Equip(*m_attacker, 35, ("FAST" + std::to_string(c.speed)).c_str());
        m_attacker->m_derivedStats.m_physicalSpeed = c.physical;
        // Starting from -1 lets the step advance the counter to 0, where a round begins and the
        // speed factor is drawn. The list in the third argument supplies the roll.
        EXPECT_EQ(StepAt(-1, 0, {c.roll}), 0) << "the new round starts at frame 0, a swing";
        EXPECT_EQ(m_attacker->m_nAttackSpeedFactor, c.factor) << int(c.speed) << " " << c.physical;
        EXPECT_EQ(m_attacker->m_nAttackStepCounter, 0);
    }
}

TEST_F(CGameSpriteAttackRoundTest, HalfAttacksComeEveryOtherRoundAcrossFights)
{
    // 1/2 attack: the only attack is due in every other round.
    m_attacker->m_derivedStats.m_attacks = 6;
    // The due flag after each step, in order. One step at kFrameFirst stands for a whole round
    // here, since the flag is all that is looked at.
    std::vector<int> due;
    for (int round = 0; round < 4; ++round) {
        // Switches between actions 134 and 3 every round, so each round looks like a new fight.
        // The alternation must survive this: a count restarted with the action would give 1, 1, 1,
        // 1.
        m_attacker->SetCurrentAction(CAIAction(round % 2 ? 3 : 134, 0));
        StepAt(kFrameFirst);
        due.push_back(m_attacker->m_bAttackDue);
    }
    EXPECT_EQ(due, (std::vector<int>{1, 0, 1, 0}));
    // 3/2: the first always, the second every other round, going on from
    // the count the half attacks above left.
    m_attacker->m_derivedStats.m_attacks = 7;
    // From here each round adds two values, first attack then second, so the expected list reads
    // in pairs: (1,1), (1,0), (1,1), (1,0).
    due.clear();
    for (int round = 0; round < 4; ++round) {
        StepAt(kFrameFirst);
        due.push_back(m_attacker->m_bAttackDue);
        StepAt(kFrameSecond);
        due.push_back(m_attacker->m_bAttackDue);
    }
    EXPECT_EQ(due, (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 0}));
}

// The off-hand flag is read after each attack frame, and the weapon in use is read through the
// favourite weapon of freshly reset statistics.
TEST_F(CGameSpriteAttackRoundTest, TheSecondOfTwoAttacksIsMadeWithTheOffHandWeapon)
{
    Equip(*m_attacker, CGameSprite::kSlotOffHand, "DAGGER");
    // Plays a round by its key frames for the given number of attacks and returns the off-hand
    // flag after the first and second attack, then the weapon counted. It changes the attacker
    // itself, so flags it leaves are still set for the steps that follow a call.
    const auto swingWith = [&](int16_t attacks) {
        // The favourite weapon depends on what was counted before, so the record starts empty and
        // can only name a weapon from this round.
        m_attacker->m_statistics = CCreatureStatistics();
        m_attacker->m_derivedStats.m_attacks = attacks;
        StepAt(-1); // a new round clears the flags
        StepAt(kFrameFirst);
        const int32_t firstOffHand = m_attacker->m_bOffHandAttack;
        StepAt(kFrameSecond);
        const int32_t secondOffHand = m_attacker->m_bOffHandAttack;
        StepAt(kFrameLands, m_attacker->m_bAttackDue);
        return std::make_tuple(firstOffHand, secondOffHand, std::string(m_attacker->m_statistics.GetFavouriteWeapon().GetResRefStr()));
    };
    // Two attacks: the second swings the dagger, so the dagger is counted.
    auto [first2, second2, counted2] = swingWith(2);
    EXPECT_EQ(first2, 0);
    EXPECT_EQ(second2, 1);
    // The off-hand flag from the round just played is still set; with the record emptied, the next
    // landing alone decides the favourite, and it must be the dagger.
    m_attacker->m_statistics = CCreatureStatistics();
    StepAt(kFrameLands, 1);
    EXPECT_EQ(std::string(m_attacker->m_statistics.GetFavouriteWeapon().GetResRefStr()), "DAGGER");
    // One attack never.
    auto [first1, second1, counted1] = swingWith(1);
    EXPECT_EQ(first1, 0);
    EXPECT_EQ(second1, 0);
    EXPECT_EQ(counted1, "SURE");
    // An item in slot 34 with header flag 0x2000 clears the off-hand flag.
    Equip(*m_attacker, 34, "LOCKED");
    m_attacker->SetSelectedWeapon(34, 0);
    // Set by hand so that there is something to clear. The step below is an idle one, which shows
    // that the flag goes, and the slot 34 weapon is counted, without an attack frame.
    m_attacker->m_bOffHandAttack = 1;
    m_attacker->m_statistics = CCreatureStatistics();
    StepAt(kFrameIdle);
    EXPECT_EQ(m_attacker->m_bOffHandAttack, 0);
    EXPECT_EQ(std::string(m_attacker->m_statistics.GetFavouriteWeapon().GetResRefStr()), "LOCKED");
}

TEST_F(CGameSpriteAttackRoundTest, BurrowedCreaturesAndLaunchersUsedAlone)
{
    // A burrowed target cannot be fought.
    m_target->m_animationId = 0x3000;
    Body(*m_target).m_bAboveGround = 0;
    EXPECT_EQ(StepAt(kFrameSwing), CGameAIBase::STEP_FAILED);
    // Brought up again so that the target no longer makes the step fail and the next result
    // depends on the attacker alone.
    Body(*m_target).m_bAboveGround = 1;
    // A burrowed attacker comes up first.
    m_attacker->m_animationId = 0x3000;
    Body(*m_attacker).m_bAboveGround = 0;
    // Empties the queue so that sequence 14, the rise, must come from the step below.
    Drain();
    EXPECT_EQ(StepAt(kFrameSwing), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(SequencesPosted(), (std::vector<int32_t>{14}));
    // Needed for the launcher check: a burrowed attacker would return STEP_INTERRUPTIBLE before
    // the failure could show.
    Body(*m_attacker).m_bAboveGround = 1;
    // A launcher swung by itself.
    Equip(*m_attacker, 35, "SLING");
    EXPECT_EQ(StepAt(kFrameSwing), CGameAIBase::STEP_FAILED);
}

// Ten weapons, KIND0 to KIND9, are swung in turn, and the marker effects found in the queue tell
// which creatures each kind reaches.
TEST_F(CGameSpriteAttackRoundTest, AHitDeliversTheAbilityEffectsByTargetKind)
{
    CGameSprite& bystander = Side(CPoint(10, 10), 255);
    // The attacker is made a member while the target and the bystander share the specific value 5,
    // so the kinds can be told apart by whom they reach. The value goes into both m_aiObjectType
    // and m_liveType so that the two agree.
    Member(*m_attacker, 0);
    m_target->m_aiObjectType.m_specific = 5;
    m_target->m_liveType.m_specific = 5;
    bystander.m_aiObjectType.m_specific = 5;
    bystander.m_liveType.m_specific = 5;
    const int32_t a = m_attacker->m_id, t = m_target->m_id, b = bystander.m_id;
    // Indexed by kind, with a the attacker, t the target and b the bystander. Kind 2 reaches the
    // target alone, kind 4 all three, kind 5 everyone but the attacker, and kinds 0 and 9 nobody.
    const std::vector<std::set<int32_t>> expected = {
        {}, {a}, {t}, {a}, {a, t, b}, {t, b}, {a}, {t, b}, {t, b}, {},
    };
    for (int kind = 0; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        Equip(*m_attacker, 35, ("KIND" + std::to_string(kind)).c_str());
        Drain();
        StepAt(kFrameLands, 1);
        // A set of ids: it shows who was reached, not how many markers each one got.
        std::set<int32_t> reached;
        for (const auto& [id, flags] : MarkersByTarget()) {
            reached.insert(id);
            EXPECT_EQ((flags & 0x4) != 0, kind >= 3 && kind <= 8) << id;
            EXPECT_EQ((flags & 0x80000000u) != 0, kind == 2) << "only the item with flag 0x1 marks";
        }
        EXPECT_EQ(reached, expected[size_t(kind)]);
        // The damage always goes to the target, with the hit trigger.
        EXPECT_TRUE(Has(Triggers(t), kTriggerHit));
        EXPECT_TRUE(Has(Triggers(t), kTriggerAttacked));
    }
}

TEST_F(CGameSpriteAttackRoundTest, MeleeHitEffectsMarkedForTheFistOnlyGoWithTheFist)
{
    // The same entry stays in the list for both hits and only the weapon changes between them, so
    // the different outcome comes from flag 0x4 on the entry.
    auto* entry = new CGameEffect();
    entry->m_effectId = kOpcodeMarker;
    entry->m_effectAmount = 77;
    entry->m_flags = 0x4;
    m_attacker->m_derivedStats.m_meleeHitEffects.AddTail(entry);
    StepAt(kFrameLands, 1);
    EXPECT_TRUE(MarkersByTarget().empty()) << "a sword";
    Equip(*m_attacker, CGameSprite::kSlotFist, "FIST");
    m_attacker->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    Drain();
    StepAt(kFrameLands, 1);
    EXPECT_EQ(MarkersByTarget().count(m_target->m_id), 1u) << "the fist";
}

TEST_F(CGameSpriteAttackRoundTest, WeaponImmunityShowsItsFeedbackAndKeepsTheHitTrigger)
{
    // A default-constructed identification already matches KIND2, so no field has to be filled in.
    m_target->m_derivedStats.m_weaponImmunities.AddTail(new CWeaponIdentification());
    Equip(*m_attacker, 35, "KIND2");
    for (int16_t action : {3, 98}) {
        m_attacker->SetCurrentAction(CAIAction(action, 0));
        // Reset for each action, so that -1 after action 98 means no feedback was given rather
        // than 37 left over from action 3.
        m_attacker->m_nLastFeedback = -1;
        Drain();
        StepAt(kFrameLands, 1);
        EXPECT_EQ(m_attacker->m_nLastFeedback, action == 3 ? 37 : -1);
        EXPECT_TRUE(MarkersByTarget().empty());
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "no damage either";
        EXPECT_TRUE(Has(Triggers(m_target->m_id), kTriggerHit));
    }
}

TEST_F(CGameSpriteAttackRoundTest, ChargesDropPerAttackAndAnEmptyCountNeverWraps)
{
    Equip(*m_attacker, 35, "CHARGED");
    // Refers to the CHARGED item only. After the second Equip slot 35 holds another item, which is
    // why the later checks go through the slot again.
    CItem& item = *m_attacker->m_items[35];
    item.SetUsageCount(0, 3);
    StepAt(kFrameLands, 1);
    EXPECT_EQ(item.GetUsageCount(0), 2);
    StepAt(kFrameLands, 0);
    EXPECT_EQ(item.GetUsageCount(0), 2) << "no attack due, no charge";
    // A count already 0 stays 0 (it would wrap to 65535 uses); an item that
    // keeps its spent abilities stays in hand.
    Equip(*m_attacker, 35, "RECHARGE");
    m_attacker->m_items[35]->SetUsageCount(0, 0);
    StepAt(kFrameLands, 1);
    // Stops the test here if the spent item had left the slot, before the next line dereferences
    // it.
    ASSERT_NE(m_attacker->m_items[35], nullptr);
    EXPECT_EQ(m_attacker->m_items[35]->GetUsageCount(0), 0);
}

// A member's charged weapon: each attack takes one use off the item and off
// its quick button and rebuilds the bar; the use that spends the ability
// pauses the game for the weapon.
TEST_F(CGameSpriteAttackRoundTest, ChargesCountOnTheQuickButtonAndTheLastUsePausesTheGame)
{
    // The attacker has to be a member, global and in the group, with the pause option on and the
    // world screen active, for the last use to pause the game. The 1 put in m_nAutoPauseState is
    // also the value m_nLastAutoPause shows at the end.
    Member(*m_attacker, 0);
    m_attacker->m_bGlobal = 1;
    Game().m_group.Add(m_attacker->m_id);
    Game().GetOptions()->m_nAutoPauseState = 1;
    m_app->m_pActiveEngine = m_app->m_pScreenWorld;
    Equip(*m_attacker, 35, "CHARGED");
    CItem& item = *m_attacker->m_items[35];
    item.SetUsageCount(0, 2);
    // The button must name slot 35 and ability 0, the weapon being swung, and its count starts at
    // the same 2 as the item's, so both can be followed down together.
    CButtonData& button = m_attacker->m_quickWeapons[0];
    button.m_nKind = CButtonData::kKindItemAbility;
    button.m_nSlot = 35;
    button.m_nAbility = 0;
    button.m_nCount = 2;
    CVasButtonArray& bar = *Game().GetButtonArray();
    bar.SetState(1);
    // Used as a tell-tale: rebuilding the bar turns it to 1, so a 1 after the step shows that the
    // rebuild took place.
    bar.m_bFirstHalf = 0;

    StepAt(kFrameLands, 1);
    EXPECT_EQ(item.GetUsageCount(0), 1);
    EXPECT_EQ(button.m_nCount, 1);
    EXPECT_EQ(bar.m_bFirstHalf, 1) << "the bar was rebuilt";
    EXPECT_EQ(m_attacker->m_nAutoPauses, 0) << "a use is left";

    StepAt(kFrameLands, 1);
    EXPECT_EQ(item.GetUsageCount(0), 0);
    // Either form will do: a button still on the slot with count 0, or one whose slot was cleared
    // to -1.
    EXPECT_TRUE(button.m_nCount == 0 || button.m_nSlot == -1) << "the button's count went with the last use";
    EXPECT_EQ(m_attacker->m_nAutoPauses, 1);
    EXPECT_EQ(m_attacker->m_nLastAutoPause, 1u);
    Game().m_group.RemoveAll();
}

// The limit lies between the two middle values: an attacker with m_ea 30 still ends the dialog and
// one with 31 does not. The last case has an attacker that qualifies but a target not in dialog.
TEST_F(CGameSpriteAttackRoundTest, AnAttackOnACreatureInDialogForcesTheDialogToEnd)
{
    const struct {
        uint8_t ea;
        int32_t inDialog;
        size_t posted;
    } cases[] = {{2, 1, 1}, {30, 1, 1}, {31, 1, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        m_attacker->m_aiObjectType.m_ea = c.ea;
        m_attacker->m_liveType.m_ea = c.ea;
        m_target->m_nInDialog = c.inDialog;
        Drain();
        StepAt(kFrameLands, 1);
        const auto ends = Queued<CMessageCheckForForcedDialogEnd>();
        // An ASSERT rather than an EXPECT, because ends[0] is read next and an empty list must not
        // get that far.
        ASSERT_EQ(ends.size(), c.posted) << int(c.ea) << " " << c.inDialog;
        if (c.posted) {
            EXPECT_EQ(ends[0]->m_targetId, m_target->m_id);
        }
    }
    m_target->m_nInDialog = 0;
}

TEST_F(CGameSpriteAttackRoundTest, SwingSoundsByWeaponTypeNameAndSoundSet)
{
    // Entry 0 is the attack sound, string 1. Entry 1 is unset, so sequence 12 falls back to entry
    // 0, while sequence 13 finds string 2 in entry 2.
    m_attacker->m_baseStats.m_speech[0] = 1;
    m_attacker->m_baseStats.m_speech[1] = uint32_t(-1);
    m_attacker->m_baseStats.m_speech[2] = 2;
    Equip(*m_attacker, 36, "TUNNEK1");
    Equip(*m_attacker, 37, "DAGGER");
    Equip(*m_attacker, 38, "CLUB");
    Equip(*m_attacker, 34, "WAND");
    // Taken after the other slots are filled; the table below keeps raw item pointers, so nothing
    // may be equipped again while it is in use.
    CItem* sword = m_attacker->m_items[35];
    const struct {
        const char* what;
        CItem* weapon;
        // When present, its type decides the sound instead of the weapon's: the sword with the
        // dagger given here plays SWI_01, not a SWI_04 sound.
        CItem* launcher;
        uint32_t state;
        int16_t sequence;
        // The type 20 rolls fit roll * 5 / 32768, rounded down: 13108 gives 2, 26214 gives 3 and
        // 26215 gives 4. The last two sit on either side of a step, so a change in the scaling or
        // rounding shows up.
        int roll;
        std::vector<std::string> played;
    } cases[] = {
        {"silenced", sword, nullptr, 0x1000, 7, 0, {}},
        {"a named monster weapon", m_attacker->m_items[36], nullptr, 0, 7, 0, {"TUNNK06"}},
        {"type 20, roll 0", sword, nullptr, 0, 7, 0, {"SWI_04A"}},
        {"type 20, roll 13108", sword, nullptr, 0, 7, 13108, {"SWI_04C"}},
        {"type 20, roll 26214", sword, nullptr, 0, 7, 26214, {"SWI_04D"}},
        {"type 20, roll 26215", sword, nullptr, 0, 7, 26215, {"SWI_04"}},
        {"type 24 is silent", m_attacker->m_items[38], nullptr, 0, 7, 0, {}},
        {"the launcher's type", sword, m_attacker->m_items[37], 0, 7, 30000, {"SWI_01"}},
        {"other types: the sound set", m_attacker->m_items[34], nullptr, 0, 7, 0, {"SETATK"}},
        {"sequence 13: entry + 2", m_attacker->m_items[34], nullptr, 0, 13, 0, {"SETATK2"}},
        {"sequence 12: entry + 1 unset", m_attacker->m_items[34], nullptr, 0, 12, 0, {"SETATK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // State and sequence are both rewritten for each case, so the silencing flag of the first
        // one does not carry over.
        m_attacker->m_derivedStats.m_stateFlags = c.state;
        m_attacker->m_nSequence = c.sequence;
        Rand({c.roll});
        // Taken just before the call, so that SoundsSince reports this swing alone.
        const auto mark = PlaysNow();
        m_attacker->PlaySwingSound(c.weapon, c.launcher);
        EXPECT_EQ(SoundsSince(mark), c.played);
    }
}

// The swing is heard on the monster channel for a named monster weapon and
// on the swing channel otherwise, its volume drawn 20 either way of full:
// the lowest roll plays it at 80 of the 100 the highest reaches.
TEST_F(CGameSpriteAttackRoundTest, ASwingPlaysOnItsChannelWithItsVolumeVaried)
{
    Equip(*m_attacker, 36, "TUNNEK1");
    const struct {
        CItem* weapon;
        int channel;
    } cases[] = {{m_attacker->m_items[36], 13}, {m_attacker->m_items[35], 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // Index 0 holds the gain for the lowest roll, index 1 the one for the highest.
        float gains[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            // Ends the previous swing on this channel, so the second one is not affected by a
            // voice still playing.
            m_mixer->StopChannel(c.channel);
            const auto mark = PlaysNow();
            Rand({i == 0 ? 0 : 0x7FFF});
            m_attacker->PlaySwingSound(c.weapon, nullptr);
            const CVoice* played = nullptr;
            // The voice that played is found by its source's play count: it differs from the count
            // in mark, where a source not yet listed counts as 0.
            for (int v = 0; v < m_mixer->GetVoiceCount(); ++v) {
                const CVoice* voice = m_mixer->GetVoice(v);
                const auto before = mark.find(voice->GetSourceId());
                const auto source = m_al.sources.find(voice->GetSourceId());
                if (source != m_al.sources.end() &&
                    source->second.plays != (before == mark.end() ? 0 : before->second))
                    played = voice;
            }
            ASSERT_NE(played, nullptr);
            EXPECT_EQ(played->GetChannel(), c.channel);
            gains[i] = m_al.sources.at(played->GetSourceId()).gain;
        }
        // Guards the division below. Taking the ratio cancels any gain common to both swings,
        // leaving 80 / 100 = 0.8.
        ASSERT_GT(gains[1], 0.0f);
        EXPECT_NEAR(gains[0] / gains[1], 0.8f, 0.01f);
    }
}

TEST_F(CGameSpriteAttackRoundTest, AShotIsFiredOnAHitAndOnAMissAndTheNextMadeReady)
{
    Equip(*m_attacker, 36, "LONGBOW");
    for (const char* arrows : {"ARROWHIT", "ARROWMIS"}) {
        SCOPED_TRACE(arrows);
        Equip(*m_attacker, 11, arrows);
        m_attacker->SetSelectedWeapon(11, 0);
        // Throws away a shot prepared earlier, so the one fired comes from the arrows just
        // selected. The pointer must be cleared along with it, or the step would find a deleted
        // object.
        delete m_attacker->m_attackProjectile;
        m_attacker->m_attackProjectile = nullptr;
        Drain();
        StepAt(kFrameLands, 1);
        const auto shots = Queued<CMessageFireProjectile>();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->m_projectileTargetId, m_target->m_id);
        EXPECT_EQ(shots[0]->m_projectileId, 2);
        EXPECT_EQ(shots[0]->m_targetPoint, m_target->m_position);
        // The damage rides the shot, never straight to the target (no file
        // names id 2, so the instant hands it over when fired).
        for (const CMessageAddEffect* m : Queued<CMessageAddEffect>())
            EXPECT_EQ(m->m_pEffect->m_projectileType, 1) << "carried by the shot";
        // Firing uses up the prepared shot; since the pointer was null before the step, a
        // projectile here was made during it.
        ASSERT_NE(m_attacker->m_attackProjectile, nullptr) << "the next shot is ready";
        EXPECT_EQ(m_attacker->m_attackProjectile->GetProjectileType(), 1);
        // No attack due: nothing is fired.
        Drain();
        StepAt(kFrameLands, 0);
        EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    }
}

// A shot carries, beside the arrow's own effects, those of the bow that
// fired it and the archer's ranged on-hit effects; a melee list stays home.
TEST_F(CGameSpriteAttackRoundTest, AShotCarriesTheLaunchersAndTheRangedOnHitEffects)
{
    // Makes a new marker on each call. The amount tells where a marker came from: 78 is the bow,
    // 79 the ranged list and 80 the melee list.
    const auto entry = [](int32_t amount) {
        auto* effect = new CGameEffect();
        effect->m_effectId = kOpcodeMarker;
        effect->m_effectAmount = amount;
        return effect;
    };
    m_attacker->m_derivedStats.m_rangedHitEffects.AddTail(entry(79));
    m_attacker->m_derivedStats.m_meleeHitEffects.AddTail(entry(80));
    Equip(*m_attacker, 36, "MARKBOW");
    Equip(*m_attacker, 11, "ARROWHIT");
    m_attacker->SetSelectedWeapon(11, 0);
    delete m_attacker->m_attackProjectile;
    m_attacker->m_attackProjectile = nullptr;
    Drain();
    StepAt(kFrameLands, 1);
    // A multiset, so that a marker delivered twice would fail the comparison as well as a missing
    // one.
    std::multiset<int32_t> amounts;
    for (const CMessageAddEffect* m : Queued<CMessageAddEffect>())
        if (m->m_pEffect != nullptr && m->m_pEffect->m_effectId == kOpcodeMarker && m->m_targetId == m_target->m_id) {
            EXPECT_EQ(m->m_pEffect->m_projectileType, 1) << "carried by the shot";
            amounts.insert(m->m_pEffect->m_effectAmount);
        }
    EXPECT_EQ(amounts, (std::multiset<int32_t>{78, 79}));
}

// A fighter felled in the same pass as his round's step asked for a swing, a
// shot or the ready stance: the change, run after the death, leaves him
// falling and then lying, never standing dead (a sequence 7 the riverbank's
// archer once showed dead).
TEST_F(CGameSpriteAttackRoundTest, AFighterFelledWhileHisRoundChangesSequenceStillFallsAndLies)
{
    // Each case pairs a frame and starting sequence with the sequence change the step must post.
    // That change is left waiting in the queue while the fighter dies.
    const struct {
        const char* what;
        int frame;
        uint8_t due;
        int16_t sequenceBefore;
        const char* weapon;
        int slot;
        int32_t posted;
    } cases[] = {
        {"a swing starts", kFrameSwing, 0, CGameSprite::kSeqReady, "SURE", 35, CGameSprite::kSeqAttack},
        {"a shot is due", kFrameLands, 1, CGameSprite::kSeqReady, "ARROWHIT", 11, CGameSprite::kSeqShoot},
        {"the round ends while walking", kFrameEnd, 0, CGameSprite::kSeqWalk, "SURE", 35, CGameSprite::kSeqReady},
    };
    Equip(*m_attacker, 36, "LONGBOW");
    Equip(*m_attacker, 11, "ARROWHIT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fighter for each case, because the one before is dead by the end of its pass.
        CGameSprite& fighter = Side(CPoint(8, 8), 2);
        Equip(fighter, c.slot, c.weapon);
        if (c.slot == 11)
            Equip(fighter, 36, "LONGBOW");
        fighter.SetSelectedWeapon(c.slot, 0);
        fighter.m_nSequence = c.sequenceBefore;
        // Sets the length of the fall: with 4 frames the first three sequence steps stay in
        // kSeqDie and the fourth moves on to kSeqTwitch.
        Body(fighter).m_nFrameCount = 4;
        Drain();
        // The counter, the due flag and the roll are set by hand, as the step is run on this
        // fighter and not on the fixture's attacker.
        fighter.m_nAttackStepCounter = int16_t(c.frame);
        fighter.m_bAttackDue = c.due;
        Rand({9});
        fighter.AttackRoundStep(m_target);
        ASSERT_EQ(SequencesPosted(), std::vector<int32_t>{c.posted});

        // The order matters: the death is applied after the change was posted and before the
        // router runs, so the fighter is already dying when the older request is delivered.
        CItemEffectRecord record;
        record.InitForOpcode(CGameEffectDeath::kOpcode);
        fighter.AddEffect(CGameEffect::CreateFromItemEffect(&record, fighter.m_position, -1, CPoint(-1, -1), -1), 1,
                          1, 1);
        ASSERT_FALSE(fighter.IsAlive());
        EXPECT_EQ(fighter.m_nSequence, CGameSprite::kSeqDie);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(fighter.m_nSequence, CGameSprite::kSeqDie) << "the change asked before the death";
        for (int step = 0; step < 3; ++step)
            fighter.StepSequence();
        EXPECT_EQ(fighter.m_nSequence, CGameSprite::kSeqDie);
        fighter.StepSequence();
        EXPECT_EQ(fighter.m_nSequence, CGameSprite::kSeqTwitch) << "the fall's last frame gives way to lying";
    }
}
