// Stealth and thieving between creatures through the creature's real
// dispatcher: hiding, the modal actions, the call for help, the global
// ally, the marked action target and picking pockets. Creatures come from
// data-kit creature files, items from the item writer, "PPBEHAVE" and
// "SLTSTEAL" from the rule-table kit; messages are read from the router's
// local queue and the rolls are scripted.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageItems.h"
#include "tests/support/FilledWaves.h"
#include "tests/tarvon/actions/FightFixture.h"

#include <cstring>

namespace {

// Checks stealth and theft by running single actions on two fixture creatures, m_attacker as the
// one who acts and m_target as watcher or victim. Run makes an action current at step 0, restarts
// the scripted rolls and executes it; the tests then read the result, the creature's fields and
// the messages still in the router's queue. Because those messages stay undelivered, a stolen item
// remains with its victim until the test deletes it. Draining before a run keeps earlier messages
// out of the counts. The theft tests add a neutral victim and a party thief with fixed skills.
constexpr char kHideSound = 0x7A;

// Holds the rule tables, items and helpers that both the stealth tests and the derived theft
// fixture use.
class CGameSpriteStealthTest : public FightFixture {
protected:
    void MoreFiles() override
    {
        // The base fixture's files are written first, and the tables and items below add to them.
        FightFixture::MoreFiles();
        // A failed theft raises trigger 0x5D; invisibility does not break.
        Table("PPBEHAVE", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("HOSTILE", {"0"}).Row("TRIGGER", {"1"}).Row(
                              "BREAK", {"0"}));
        // Every slot may be robbed from skill 1, slot 9 never and slot 12
        // only from skill 90.
        datakit::TwoDAWriter slots("0");
        slots.Columns({"SKILL"});
        // Rows 0 to 38 cover the 39 slots that a theft may start from, so the search meets no slot
        // without a row.
        for (int slot = 0; slot < 39; ++slot)
            slots.Row(std::to_string(slot), {slot == 9 ? "0" : slot == 12 ? "90" : "1"});
        Table("SLTSTEAL", slots);
        // The sound is filled with one sample value, by which PlaysOf can count its plays among
        // others.
        Override("ACT_07.wav", FilledWave(kHideSound));
        Item("LOOT", Weapon(20, {Sure()}));
        Item("MISC84", Weapon(20, {Sure()}));
        Item("BADGE", Weapon(36, {Sure()}));
        // Arrows fired from a bow (launcher kind 1, item type 15).
        datakit::ItemAbilityRecord shot = Sure();
        // Ability type 2 with launcher kind 1 ties the arrows to the bow, so that GetAmmoSlot can
        // lead from the arrows' slot to the bow's.
        shot.type = 2;
        shot.launcherKind = 1;
        Item("ARROWS", Weapon(5, {shot}));
        Item("BOW", Weapon(15, {Sure()}));
        datakit::ItemFileData fixed = Weapon(20, {Sure()});
        // With the header flags at 0, this item lacks flag 0x4, without which a theft passes it
        // over. Otherwise it is made like LOOT.
        fixed.flags = 0;
        Item("FIXED", fixed);
    }
    // The action made current, then the scripted rolls restarted so that
    // the step alone draws them.
    int16_t Run(CGameSprite& c, const CAIAction& action)
    {
        // Every run is a first step, since the count is set to 0 here and not raised afterwards. A
        // test that calls Run twice therefore starts the action twice.
        c.SetCurrentAction(action);
        c.m_nActionStepCount = 0;
        if (!m_rolls.empty())
            PellixScriptRand(m_rolls.data(), m_rolls.size());
        return c.ExecuteAction();
    }
    static CAIAction At(int16_t id, const CGameObject& target)
    {
        // The type matches anyone, so the instance id alone picks the creature.
        CAIAction action(id, CAIObjectType::AnyObject, 0, 0, 0);
        action.m_target.m_instance = target.m_id;
        return action;
    }
    // The scripted value that makes a 1-to-100 roll give r.
    static int Percent(int r) { return r - 1; }
    // The scripted value that draws start slot s of 39.
    static int StartSlot(int s) { return (s * 32768 + 38) / 39; }
    // Looks for a trigger by its id and the creature it is sent to; the cause is not compared, so
    // tests check that apart.
    template <class T>
    static bool Has(const std::vector<T*>& list, int32_t triggerId, int32_t target)
    {
        for (T* m : list)
            if (m->m_trigger.m_triggerId == triggerId && m->m_targetId == target)
                return true;
        return false;
    }
    static CGameEffect* Charm()
    {
        // The effect is built from a bare record of opcode 5, with no source or target creature
        // (-1). It is allocated here and handed to whichever list the test adds it to.
        CItemEffectRecord record;
        record.InitForOpcode(5);
        return CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
    }
    // Counts effects of one opcode, so a test can show that a list has lost those and need not
    // know what else it holds.
    static int CountOpcode(CGameEffectList& list, uint16_t opcode)
    {
        int n = 0;
        for (POSITION at = list.GetHeadPosition(); at;)
            if (static_cast<CGameEffect*>(list.GetNext(at))->m_effectId == opcode)
                ++n;
        return n;
    }
    // A light level of 20 at the creature's spot, by the display's tint.
    void LightLevelTwenty(CGameSprite& c)
    {
        // The display's tint counts in an area of day and night.
        c.m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x2;
        CVidDisplay& display = g_pTarvonPellix->GetDisplay()->m_vid;
        // Walks from white towards black, since the tint that gives level 20 is not known
        // beforehand. The factor repeats the grey in all three colour bytes: 128 becomes 0x808080.
        // The display keeps the tint found, and the rolls of the test depend on it.
        for (uint32_t grey = 255; grey > 0; --grey) {
            display.m_tintColor = grey * 0x010101;
            if (c.GetLightLevel() == 20)
                return;
        }
        FAIL() << "no tint gives a light level of 20";
    }
    // An allegiance of 128 keeps the other creature from counting as an opposing watcher; 255
    // makes it one.
    void Neutral(CGameSprite& c) { c.SetAllegianceAll(128); }
};

} // namespace

TEST_F(CGameSpriteStealthTest, HidingByRollSkillsLightAndWatchers)
{
    CGameSprite& thief = *m_attacker;
    LightLevelTwenty(thief);
    // Rolls 48 and 49 stand on either side of the chance that skills of 60 give at light level 20.
    // The watched rows use roll 1, so a failure there can only come from the watcher.
    const struct {
        const char* name;
        int roll;
        int16_t skill;
        uint32_t kit;
        bool watched;
        bool hidden;
    } cases[] = {
        {"roll 100 fails whatever the skills", 100, 200, 0, false, false},
        {"chance 48: roll 48 hides", 48, 60, 0, false, true},
        {"chance 48: roll 49 fails", 49, 60, 0, false, false},
        {"an opposing creature in sight", 1, 60, 0, true, false},
        {"kit 33 hides in sight", 1, 60, 33, true, true},
        {"kit 33 with its marker bit", 1, 60, 0x4021, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A success leaves modal state 3 and a failure leaves a retry delay of 90, so both are
        // cleared before the next case.
        thief.m_nModalState = 0;
        thief.m_nAbilityRetryDelay = 0;
        thief.m_derivedStats.m_moveSilently = c.skill;
        thief.m_derivedStats.m_hideInShadows = c.skill;
        // Kit 0x4021 is 0x4000 plus 0x21, and 0x21 is 33: the marker bit must be masked off before
        // the kit is compared.
        thief.m_baseKit = c.kit;
        m_target->SetAllegianceAll(c.watched ? 255 : 128);
        // Pointer 4 is only a start value that differs from 11, so the change made by a hide is
        // visible.
        Game().m_nDefaultPointer = 4;
        Drain();
        Rand({Percent(c.roll)});
        // The action ends with -1 whether or not the hide succeeds, so the outcome has to be read
        // from the fields below.
        EXPECT_EQ(Run(thief, CAIAction(18, 0)), -1);
        EXPECT_EQ(thief.m_nModalState, c.hidden ? 3 : 0);
        EXPECT_EQ(thief.m_nLastFeedback, c.hidden ? 17 : 13);
        EXPECT_EQ(thief.m_nAbilityRetryDelay, c.hidden ? 0 : 90);
        EXPECT_EQ(Game().m_nDefaultPointer, c.hidden ? 11 : 4);
        EXPECT_EQ(Queued<CMessageAddEffect>().size(), c.hidden ? 1u : 0u);
    }
}

TEST_F(CGameSpriteStealthTest, AHideIsAnnouncedOnceUntilAFailureAndLastsThreeHundredTicks)
{
    CGameSprite& thief = *m_attacker;
    Neutral(*m_target);
    thief.m_derivedStats.m_moveSilently = 100;
    thief.m_derivedStats.m_hideInShadows = 100;
    Game().m_worldTime.m_gameTime = 1000;
    // The modal state is deliberately not reset between the steps: the second hide is silent
    // because the first still holds, and the failure at roll 100 makes the fourth sound again.
    const struct {
        int roll;
        bool hidden;
        bool sound;
    } steps[] = {{1, true, true}, {1, true, false}, {100, false, false}, {1, true, true}};
    for (const auto& s : steps) {
        Drain();
        Rand({Percent(s.roll)});
        // The count of plays runs on through the whole test, so only the difference over one step
        // is compared.
        const int before = PlaysOf(m_al, kHideSound);
        Run(thief, CAIAction(18, 0));
        EXPECT_EQ(thief.m_nModalState, s.hidden ? 3 : 0);
        EXPECT_EQ(PlaysOf(m_al, kHideSound) - before, s.sound ? 1 : 0);
    }
    // Each step drained the queue first, so this is the effect of the last hide alone.
    const auto effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    const CGameEffect& invisible = *effects[0]->m_pEffect;
    EXPECT_EQ(invisible.m_effectId, 20u);
    EXPECT_EQ(invisible.m_effectAmount, 1);
    EXPECT_EQ(invisible.m_durationType, 0x1000);
    // The duration is a point in game time and not a length: 1000 now plus 300 ticks is 1300.
    EXPECT_EQ(invisible.m_duration, 1300u);
    EXPECT_EQ(effects[0]->m_targetId, thief.m_id);
}

TEST_F(CGameSpriteStealthTest, ADisabledButtonOrAWaitingLeaderStopsTheHide)
{
    CGameSprite& thief = *m_attacker;
    Neutral(*m_target);
    thief.m_derivedStats.m_moveSilently = 100;
    thief.m_derivedStats.m_hideInShadows = 100;
    // Roll 1 with both skills at 100 would hide, so the disabled button alone causes the failure,
    // which looks just like a failed roll: feedback 13 and a delay of 90.
    thief.m_derivedStats.m_disableButton[0] = 1;
    Rand({Percent(1)});
    EXPECT_EQ(Run(thief, CAIAction(18, 0)), -1);
    EXPECT_EQ(thief.m_nLastFeedback, 13);
    EXPECT_EQ(thief.m_nAbilityRetryDelay, 90);
    EXPECT_EQ(thief.m_nModalState, 0);

    // The group leader while a button waits: nothing at all.
    thief.m_derivedStats.m_disableButton[0] = 0;
    // These values stand out from what a hide or a failure would write (modal 3 or 0, feedback 17
    // or 13, delay 90), so any touch of them shows below.
    thief.m_nAbilityRetryDelay = 0;
    thief.m_nLastFeedback = -1;
    thief.m_nModalState = 2;
    Game().m_group.Add(thief.m_id);
    Game().m_cButtonArray.m_nState = 3;
    Drain();
    Rand({Percent(1)});
    EXPECT_EQ(Run(thief, CAIAction(18, 0)), -1);
    EXPECT_EQ(thief.m_nModalState, 2);
    EXPECT_EQ(thief.m_nLastFeedback, -1);
    EXPECT_EQ(thief.m_nAbilityRetryDelay, 0);
    // Even the message queue stays empty, so the refusal is silent.
    EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 0);
    Game().m_cButtonArray.m_nState = 0;
}

TEST_F(CGameSpriteStealthTest, AFormerThiefHidesOnlyOnceTheNewClassOutgrowsIt)
{
    CGameSprite& c = *m_attacker;
    Neutral(*m_target);
    c.m_derivedStats.m_moveSilently = 100;
    c.m_derivedStats.m_hideInShadows = 100;
    // Fighter and thief, now a fighter (flag 0x40) who was a thief.
    c.m_aiObjectType.m_class = 9;
    c.m_creatureFlags |= 0x40;
    // The old thief level is fixed at 5, and the loop moves the fighter level from 3, below it, to
    // 6, above it.
    c.m_derivedStats.SetClassLevel(9, 4, 5);
    for (const auto& [fighterLevel, hidden] : {std::pair{3, false}, std::pair{6, true}}) {
        SCOPED_TRACE(fighterLevel);
        c.m_nModalState = 0;
        c.m_derivedStats.SetClassLevel(9, 2, uint16_t(fighterLevel));
        // Roll 1 passes for either level, so the difference between the two runs comes from the
        // levels.
        Rand({Percent(1)});
        EXPECT_EQ(Run(c, CAIAction(18, 0)), -1);
        EXPECT_EQ(c.m_nModalState, hidden ? 3 : 0);
    }
}

TEST_F(CGameSpriteStealthTest, ModalActionsRefusedToAWaitingLeaderAndByClass)
{
    CGameSprite& c = *m_attacker;
    // While a button waits, both actions return -2 and leave the modal state at 0. Otherwise 13
    // gives state 2, and 296 gives state 1 to class 5 but state 5 to class 4.
    const struct {
        int16_t id;
        bool waiting;
        uint8_t cls;
        int16_t result;
        uint8_t modal;
    } cases[] = {{13, true, 2, -2, 0}, {296, true, 5, -2, 0}, {13, false, 2, -1, 2},
                 {296, false, 5, -1, 1}, {296, false, 4, -1, 5}};
    Game().m_group.Add(c.m_id);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        c.m_nModalState = 0;
        // The class is set in the live type, which these actions consult, and stays set after the
        // loop.
        c.m_liveType.m_class = k.cls;
        Game().m_cButtonArray.m_nState = k.waiting ? 1 : 0;
        EXPECT_EQ(Run(c, CAIAction(k.id, 0)), k.result);
        EXPECT_EQ(c.m_nModalState, k.modal);
    }
    Game().m_cButtonArray.m_nState = 0;
    // The last case left class 4 in place, so this is action 13 run by a class other than the 2
    // used above, and it answers with feedback 52.
    Run(c, CAIAction(13, 0));
    EXPECT_EQ(c.m_nLastFeedback, 52);
}

TEST_F(CGameSpriteStealthTest, ACallForHelpReachesEveryoneInHearingAndTheCaller)
{
    CGameSprite& caller = *m_attacker;
    CGameSprite& far = Side(CPoint(23, 15), 128);
    // Hearing of 48 pixels: the neighbour one cell away, not the far one.
    caller.m_nVisualRangeFactor = 1;
    // The distances below rest on this range, so the test stops here if the factor no longer gives
    // 48 pixels.
    ASSERT_EQ(caller.GetAudibleRange(), 48);
    Drain();
    EXPECT_EQ(Run(caller, CAIAction(17, 0)), -1);
    const auto triggers = Queued<CMessageSetTrigger>();
    // The caller is among those who receive the trigger, and the cause names the caller for every
    // recipient.
    EXPECT_TRUE(Has(triggers, 3, caller.m_id));
    EXPECT_TRUE(Has(triggers, 3, m_target->m_id));
    EXPECT_FALSE(Has(triggers, 3, far.m_id));
    for (CMessageSetTrigger* t : triggers)
        EXPECT_EQ(t->m_trigger.m_cause.m_instance, caller.m_id);
}

TEST_F(CGameSpriteStealthTest, AGlobalAllyLeavesFamiliarsMembersAndGlobalsAlone)
{
    CGameSprite& member = *m_attacker;
    Member(member, 0);
    CGameSprite& familiar = Side(CPoint(1, 1), 5);
    // The list holds ids and not objects: the id is widened to pointer size and stored as the
    // pointer itself. The search at the end needs the same cast.
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar.m_id)));
    CGameSprite& global = Side(CPoint(2, 1), 6);
    Game().AddGlobalCreature(global.m_id);
    // Counted after the global creature was added, so an entry added twice would raise the count.
    const int globals = Game().m_lstGlobalCreatures.GetCount();
    for (CGameSprite* unchanged : {&member, &familiar, &global}) {
        const uint8_t ea = unchanged->GetAIType().m_ea;
        EXPECT_EQ(Run(*unchanged, CAIAction(242, 0)), -1);
        EXPECT_EQ(unchanged->GetAIType().m_ea, ea);
        EXPECT_EQ(Game().m_lstGlobalCreatures.GetCount(), globals);
    }

    CGameSprite& other = *m_target;
    // One effect of opcode 5 goes into each list, because the action has to clear both the timed
    // and the equipped effects.
    other.m_timedEffectList.AddTail(Charm());
    other.m_equipedEffectList.AddTail(Charm());
    EXPECT_EQ(Run(other, CAIAction(242, 0)), -1);
    // The new allegiance must reach the type in force, the live type and the start type alike.
    EXPECT_EQ(other.GetAIType().m_ea, 4);
    EXPECT_EQ(other.m_liveType.m_ea, 4);
    EXPECT_EQ(other.m_startType.m_ea, 4);
    EXPECT_EQ(CountOpcode(other.m_timedEffectList, 5), 0);
    EXPECT_EQ(CountOpcode(other.m_equipedEffectList, 5), 0);
    EXPECT_NE(Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(other.m_id))), nullptr);
}

TEST_F(CGameSpriteStealthTest, TwoSelectedMembersHoldTheMarkUntilBothRelease)
{
    CGameSprite& a = *m_attacker;
    CGameSprite& b = Side(CPoint(3, 5), 2);
    Member(a, 0);
    Member(b, 1);
    // Both members are selected party members before they act; each then takes one hold of its own
    // on the same victim.
    a.m_bSelected = 1;
    b.m_bSelected = 1;
    CGameSprite& victim = *m_target;
    EXPECT_EQ(Run(a, At(14, victim)), -1);
    EXPECT_EQ(Run(b, At(14, victim)), -1);
    EXPECT_EQ(victim.m_targetMarker.m_nHolders, 2);
    EXPECT_EQ(victim.m_targetMarker.m_bUnmarked, 0);
    // The target gone from the specifier: each releases its hold.
    CAIAction none(14, CAIObjectType::NoObject, 0, 0, 0);
    // Run without a target, the action gives back only the hold of the creature that runs it. The
    // mark therefore survives the first release (2 to 1) and goes with the second (1 to 0).
    Run(a, none);
    EXPECT_EQ(victim.m_targetMarker.m_nHolders, 1);
    EXPECT_EQ(victim.m_targetMarker.m_bUnmarked, 0);
    Run(b, none);
    EXPECT_EQ(victim.m_targetMarker.m_nHolders, 0);
    EXPECT_EQ(victim.m_targetMarker.m_bUnmarked, 1);
    // The member forgets its marked target on release.
    EXPECT_EQ(a.m_markedTargetId, -1);
}

TEST_F(CGameSpriteStealthTest, AMarkedTargetFoundByTypeIsKeptOrRefused)
{
    CGameSprite& seeker = *m_attacker;
    CGameSprite& found = *m_target;
    // The allegiance 77 is given to this creature alone here, so a search by that type has one
    // answer to find.
    found.SetAllegianceAll(77);
    CAIAction byType(14, CAIObjectType::AnyObject, 0, 0, 0);
    byType.m_target.m_ea = 77;
    // FindActionTargetMarked reads the current action, so it has to be set before the direct calls
    // below.
    seeker.SetCurrentAction(byType);
    EXPECT_EQ(seeker.FindActionTargetMarked(), &found);
    // The creature found is written back into the current action as an instance, which is how the
    // target is kept for later steps.
    EXPECT_EQ(seeker.m_curAction.m_target.m_instance, found.m_id);

    // Protected against the seeker's kind.
    found.m_derivedStats.m_creatureImmunities.Add(seeker.GetAIType());
    EXPECT_EQ(seeker.FindActionTargetMarked(), nullptr);
    found.m_derivedStats.m_creatureImmunities.ClearAll();
    // Shows that the target can be found again once the immunity is gone, so the null that follows
    // comes from the position alone.
    EXPECT_EQ(seeker.FindActionTargetMarked(), &found);
    // Not selectable: off its area's points.
    found.m_position.x = -5;
    EXPECT_EQ(seeker.FindActionTargetMarked(), nullptr);
}

namespace {

// Prepares a theft by a party member with skill 60 from a neutral victim with skill 20, which
// leaves a margin of 40. Each test then puts items on the victim and steals with scripted rolls.
class CGameSpritePickPocketTest : public CGameSpriteStealthTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the two creatures changed here.
        CGameSpriteStealthTest::SetUp();
        Neutral(*m_target);
        m_attacker->m_derivedStats.m_pickPockets = 60;
        m_target->m_derivedStats.m_pickPockets = 20;
        Member(*m_attacker, 0);
        Drain();
    }
    void Loot(int slot, const char* name = "LOOT") { Equip(*m_target, slot, name); }
    // One theft with a roll and a start slot; the slot taken (-1 none).
    int Steal(int roll, int start, int16_t expected = -1)
    {
        Drain();
        // The rolls are drawn in this order: success, start slot, gold chance, gold amount.
        // StartSlot rounds up: slot 3 gives 98342 / 39 = 2521, and 2521 * 39 / 32768 is again 3,
        // while 2520 would fall back to 2. The value 32767 lies outside the third of the range
        // that yields gold.
        Rand({Percent(roll), StartSlot(start), 32767, 0});
        EXPECT_EQ(Run(*m_attacker, At(25, *m_target)), expected);
        const auto removed = Queued<CMessageRemoveItem>();
        // The slot is read from the removal message, and no message means that nothing was taken.
        return removed.empty() ? -1 : removed[0]->m_slot;
    }
};

} // namespace

TEST_F(CGameSpritePickPocketTest, TheRollAgainstBothSkills)
{
    Loot(3);
    // With skills 60 and 20 the margin is 40: roll 39 succeeds and 40 fails. A victim's skill of
    // 255 takes the margin below zero, so even roll 1 fails.
    const struct {
        int roll;
        int16_t victimSkill;
        bool taken;
    } cases[] = {{1, 20, true}, {39, 20, true}, {40, 20, false}, {100, 0, false}, {1, 255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        m_target->m_derivedStats.m_pickPockets = c.victimSkill;
        // The loot lands in slot 18, which must be empty again for the check of the next case. The
        // pointer is nulled as well, because it would otherwise refer to a deleted item.
        delete m_attacker->m_items[18];
        m_attacker->m_items[18] = nullptr;
        // One LOOT serves all the cases, since the theft only posts its removal from slot 3.
        EXPECT_EQ(Steal(c.roll, 3) == 3, c.taken);
        EXPECT_EQ(m_attacker->m_items[18] != nullptr, c.taken);
        EXPECT_EQ(m_attacker->m_nLastFeedback, c.taken ? 35 : 32);
    }
}

TEST_F(CGameSpritePickPocketTest, TheSearchRunsFromTheStartSlotByItsParity)
{
    Loot(3);
    Loot(8);
    Loot(38);
    // Odd starts search downward, even ones upward, both wrapping.
    EXPECT_EQ(Steal(1, 7), 3);
    EXPECT_EQ(Steal(1, 8), 8);
    EXPECT_EQ(Steal(1, 1), 38);
    // The test removes the item itself, as the posted removal is never carried out here.
    delete m_target->m_items[38];
    m_target->m_items[38] = nullptr;
    // With 38 empty, the upward search passes 36, 37 and 38 and wraps through 0 to 3. Once 3 is
    // gone too, the downward search from 7 wraps at 0 and comes down to 8.
    EXPECT_EQ(Steal(1, 36), 3);
    delete m_target->m_items[3];
    m_target->m_items[3] = nullptr;
    EXPECT_EQ(Steal(1, 7), 8);
}

TEST_F(CGameSpritePickPocketTest, ItemsThatCannotBeTaken)
{
    // Every row starts at its item's own slot with roll 1, so neither the roll nor the search can
    // be why nothing is taken. Each must end in feedback 33.
    const struct {
        const char* name;
        int slot;
        const char* item;
        uint32_t flags;
        const char* scriptName;
    } cases[] = {
        {"flag 0x2", 3, "LOOT", 0x2, ""},
        {"flag 0x8", 3, "LOOT", 0x8, ""},
        {"no header flag 0x4", 3, "FIXED", 0, ""},
        {"item type 36", 3, "BADGE", 0, ""},
        {"the companion's own", 3, "MISC84", 0, "brunk"},
        {"slot never stolen", 9, "LOOT", 0, ""},
        {"slot above the skill", 12, "LOOT", 0, ""},
        {"the selected weapon", 35, "LOOT", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The victim is stripped first, or the search would go on to an item left by an earlier
        // case and take that.
        for (CItem*& item : m_target->m_items) {
            delete item;
            item = nullptr;
        }
        Loot(c.slot, c.item);
        m_target->m_items[c.slot]->SetItemFlags(c.flags);
        std::strcpy(m_target->m_scriptName, c.scriptName);
        // Slot 35 is selected in every case, but holds an item only in the last, where the
        // selection is what protects it.
        m_target->SetSelectedWeapon(35, 0);
        EXPECT_EQ(Steal(1, c.slot), -1);
        EXPECT_EQ(m_attacker->m_nLastFeedback, 33);
    }
    // The selected ammunition and the bow that fires it stay; once another
    // weapon is selected the bow may go.
    for (CItem*& item : m_target->m_items) {
        delete item;
        item = nullptr;
    }
    std::strcpy(m_target->m_scriptName, "");
    Loot(35, "BOW");
    Loot(36, "ARROWS");
    m_target->SetSelectedWeapon(36, 0);
    // Makes sure that the arrows in 36 really lead to the bow in 35, since the refusal below
    // depends on that link.
    ASSERT_EQ(m_target->GetAmmoSlot(36, 0), 35);
    EXPECT_EQ(Steal(1, 36), -1);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 33);
    // Selecting slot 10 frees both items, and the odd start 35 meets the bow at once.
    m_target->SetSelectedWeapon(10, 0);
    EXPECT_EQ(Steal(1, 35), 35);
    // Another companion's item is fair game.
    std::strcpy(m_target->m_scriptName, "TIPPA");
    Loot(3, "MISC84");
    // The same MISC84 was refused under the script name "brunk", so the item's name alone does not
    // protect it.
    EXPECT_EQ(Steal(1, 3), 3);
}

TEST_F(CGameSpritePickPocketTest, RefusalsAndAFullPack)
{
    Loot(3);
    // A victim of allegiance 255 is refused with -2 and feedback 31 before any theft is tried.
    m_target->SetAllegianceAll(255);
    EXPECT_EQ(Run(*m_attacker, At(25, *m_target)), -2);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 31);
    Neutral(*m_target);
    m_target->SetInStore(1);
    // Set to -1 to show that the refusal for a victim in a store gives no feedback.
    m_attacker->m_nLastFeedback = -1;
    EXPECT_EQ(Run(*m_attacker, At(25, *m_target)), -2);
    EXPECT_EQ(m_attacker->m_nLastFeedback, -1);
    m_target->SetInStore(0);
    // Entry 1 of the disabled buttons stops thefts, as entry 0 stops hiding.
    m_attacker->m_derivedStats.m_disableButton[1] = 1;
    EXPECT_EQ(Run(*m_attacker, At(25, *m_target)), -2);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 30);
    m_attacker->m_derivedStats.m_disableButton[1] = 0;

    // Slots 18 to 33 are the sixteen that a party member's loot can go to. With all of them taken,
    // even roll 1 ends in -2 and feedback 34, and the victim keeps its item.
    for (int slot = 18; slot <= 33; ++slot)
        Equip(*m_attacker, slot, "LOOT");
    EXPECT_EQ(Steal(1, 3, -2), -1);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 34);
}

TEST_F(CGameSpritePickPocketTest, AThiefOutsideThePartyTakesGoldOneTimeInThree)
{
    Loot(3);
    // Undoes the party membership given in the set-up: portrait, character entry and count all
    // have to go.
    Game().m_characterPortraits[0] = -1;
    Game().m_characters[0] = -1;
    Game().m_nCharacters = 0;
    // A chance roll yields gold while it lies in the first third of 32768: 10922 * 3 = 32766 is
    // below it and 10923 * 3 = 32769 is not. The amount is the gold roll plus one, so 0 gives 1
    // and 4 gives 5.
    const struct {
        int chance;
        int goldRoll;
        int32_t gold;
    } cases[] = {{10922, 0, 1}, {10922, 4, 5}, {10923, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        Drain();
        Rand({Percent(1), StartSlot(3), c.chance, c.goldRoll});
        EXPECT_EQ(Run(*m_attacker, At(25, *m_target)), -1);
        const auto gold = Queued<CMessagePartyGold>();
        EXPECT_EQ(gold.size(), c.gold ? 1u : 0u);
        if (!gold.empty()) {
            EXPECT_EQ(gold[0]->m_amount, c.gold);
        }
        // Gold comes instead of an item and not on top of it, so just one of the two messages is
        // posted.
        EXPECT_EQ(Queued<CMessageRemoveItem>().size(), c.gold ? 0u : 1u);
        // Outside the party the item lands in slots 15 to 34.
        if (!c.gold) {
            EXPECT_NE(m_attacker->m_items[15], nullptr);
        }
    }
}

TEST_F(CGameSpritePickPocketTest, AFailedTheftTellsTheVictimAndEndsItsDialog)
{
    Loot(3);
    m_target->m_nInDialog = 1;
    // Roll 90 is far above the margin of 40, so each theft in this test fails.
    Steal(90, 3);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 32);
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 0x5D);
    // The victim is both caller and receiver of trigger 0x5D; the thief appears only as its cause.
    EXPECT_EQ(triggers[0]->m_callerId, m_target->m_id);
    EXPECT_EQ(triggers[0]->m_targetId, m_target->m_id);
    EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, m_attacker->m_id);
    const auto ends = Queued<CMessageCheckForForcedDialogEnd>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->m_targetId, m_target->m_id);
    m_target->m_nInDialog = 0;
    // The same failure outside a dialog posts no message to end one.
    Steal(90, 3);
    EXPECT_TRUE(Queued<CMessageCheckForForcedDialogEnd>().empty());
    // A thief of EA 31 or more leaves the dialog alone.
    m_target->m_nInDialog = 1;
    // 31 is the lowest allegiance that spares the dialog; with the 2 set again below, the thief
    // counts as before.
    m_attacker->SetAllegianceAll(31);
    Steal(90, 3);
    EXPECT_TRUE(Queued<CMessageCheckForForcedDialogEnd>().empty());
    m_attacker->SetAllegianceAll(2);
    m_target->m_nInDialog = 0;

    // The first switch: the victim is attacked, by the thief; the second
    // off: neither feedback 32 nor trigger 0x5D.
    Game().m_ruleTables.m_ppBehave[0] = 1;
    Game().m_ruleTables.m_ppBehave[1] = 0;
    m_attacker->m_nLastFeedback = -1;
    Steal(90, 3);
    const auto attacked = Queued<CMessageSetTrigger>();
    ASSERT_EQ(attacked.size(), 1u);
    EXPECT_EQ(attacked[0]->m_trigger.m_triggerId, 0x02);
    // Unlike with trigger 0x5D, the caller of trigger 0x02 is the thief, while the victim still
    // receives it.
    EXPECT_EQ(attacked[0]->m_callerId, m_attacker->m_id);
    EXPECT_EQ(attacked[0]->m_targetId, m_target->m_id);
    EXPECT_EQ(m_attacker->m_nLastFeedback, -1);
}
