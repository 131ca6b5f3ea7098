// Appearance effects: another body (animation change, polymorph into a form
// file, sex change), stone and frost, portraits, the name and class string,
// and the drawing and selection flags, on creatures of the real
// application stepped by their own statistics pass.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tests/tarvon/effects/LookEffectsFixture.h"

#include <cstring>

namespace {

// Built on a fixture whose helpers carry the tests: Effect takes opcode, param1, param2 and
// timing, Offer puts the effect on a creature, and Pass steps that creature. Whether a check
// stands before or after the next Pass is part of what is tested: some removals undo their work at
// once, others show it at the following pass.
class AppearanceEffectsTest : public LookEffectsTest {
protected:
    // A form file in the install root.
    void Form(const std::string& name, const std::function<void(datakit::CreatureFile&)>& change)
    {
        Game();
        datakit::CreatureFile file;
        // The callback changes just the fields a test cares about, and the rest keep the defaults
        // of CreatureFile. FORMSAME relies on this: it sets strength alone and so keeps the
        // default body.
        change(file);
        // The file must be written before the two override calls below, which let the game find
        // it. Effects name the form without the extension that is added here.
        Override(name + ".cre", datakit::WriteCreatureFile(file));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // Reads the id of the body object the creature holds now, not m_baseStats.m_animationType, so
    // a temporary change can be told from a permanent one. A creature without a body gives 0,
    // which fails a comparison instead of crashing the test.
    static uint16_t Shown(const CGameSprite& creature)
    {
        return creature.m_pAnimation != nullptr ? creature.m_pAnimation->m_animationID : 0;
    }
};

// Each row gets a fresh creature, so no flag or icon of one row can leak into the next. The
// statistic is read before the effect, while it lasts and after its removal.
TEST_F(AppearanceEffectsTest, DrawingAndSelectionFlagsWhileTheyLast)
{
    // The first four fields describe the effect; stat and value say which derived statistic must
    // hold what while it lasts. An icon of -1 means no portrait icon is looked for.
    struct Row {
        int32_t opcode, param1, param2, special, stat, value, icon;
    };
    // For opcode 299, param1 becomes the value and param2 picks the icon: 4 with param2 0 expects
    // 163, 2 with param2 1 expects 162. For opcode 290, param2 picks the statistic, 172 or 173.
    // Its special 0x10005 must end up as 5, just like the plain 5 of the last row, so the high
    // word must not get through.
    const Row rows[] = {
        {287, 0, 0, 0, 169, 1, -1},       {315, 0, 3, 0, 201, 3, -1},       {299, 4, 0, 0, 189, 4, 163},
        {299, 2, 1, 0, 189, 2, 162},      {299, 0, 0, 0, 189, 0, -1},       {290, 777, 0, 0x10005, 172, 777, -1},
        {290, 778, 1, 5, 173, 778, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode << " param2 " << row.param2);
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        // Read after a first pass, so that the baseline is a stepped creature's value and not
        // whatever the statistics held before any pass.
        const int32_t plain = creature->m_derivedStats.GetStat(row.stat);
        Offer(*creature, Effect(row.opcode, row.param1, row.param2, 0, {.special = uint32_t(row.special)}));
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), row.value);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
        if (row.icon != -1) {
            EXPECT_TRUE(creature->HasPortraitIcon(row.icon));
        }
        if (row.opcode == 290) {
            EXPECT_EQ(creature->m_derivedStats.m_classStringSpecial, 5);
        }
        // The table's -1 skips the icon check above, so the row with amount 0 needs its own proof
        // that neither icon appears.
        if (row.opcode == 299 && row.param1 == 0) {
            EXPECT_FALSE(creature->HasPortraitIcon(162));
            EXPECT_FALSE(creature->HasPortraitIcon(163));
        }
        // The derived statistic is compared after one more pass, which works it out again without
        // the effect.
        creature->m_timedEffectList.RemoveAllOfType(creature, row.opcode, nullptr);
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), plain);
    }
}

TEST_F(AppearanceEffectsTest, UnselectableCountdownAndItsRemoval)
{
    SetTime(3000);
    CGameSprite* forever = Make();
    CGameSprite* timed = Make();
    ASSERT_NE(forever, nullptr);
    ASSERT_NE(timed, nullptr);
    Offer(*forever, Effect(365, 0, 0, 1));
    // Timing 0 with a duration of 30 seconds gives a countdown of 30 * 15 = 450 ticks. Param1,
    // param2 and special are all 1, and the flags are expected to be 7, the three lowest bits.
    Offer(*timed, Effect(365, 1, 1, 0, {.special = 1, .duration = 30}));
    Pass(*forever);
    Pass(*timed);
    // The largest 32-bit signed value stands for no end, since this effect was offered with timing
    // 1.
    EXPECT_EQ(forever->m_nUnselectableCountdown, 2147483647);
    EXPECT_EQ(timed->m_nUnselectableCountdown, 450);
    EXPECT_EQ(timed->m_unselectableFlags, 7u);
    // No pass follows: the removal itself must clear both the countdown and the flags.
    timed->m_timedEffectList.RemoveAllOfType(timed, 365, nullptr);
    EXPECT_EQ(timed->m_nUnselectableCountdown, 0);
    EXPECT_EQ(timed->m_unselectableFlags, 0u);
}

TEST_F(AppearanceEffectsTest, PortraitsNameAndTheirPermanence)
{
    CGameSprite* creature = Make([](datakit::CreatureFile& file) { file.portraitSmall = "OLDS"; });
    ASSERT_NE(creature, nullptr);
    // Reads the base statistics anew at each call, so the same check serves every stage below.
    auto small = [&] { return CResRef(reinterpret_cast<const uint8_t*>(creature->m_baseStats.m_portraitSmall)); };
    // A timed portrait gives the old one back when it goes.
    Offer(*creature, Effect(107, 0, 0, 0, {.res = "TIMEDS"}));
    Pass(*creature);
    EXPECT_TRUE(small() == "TIMEDS");
    // The old portrait is expected straight after the removal, without a pass, so the effect has
    // to restore it as it goes.
    creature->m_timedEffectList.RemoveAllOfType(creature, 107, nullptr);
    EXPECT_TRUE(small() == "OLDS");
    // A permanent one stays, and a later timed one comes back to it.
    Offer(*creature, Effect(107, 0, 0, 1, {.res = "KEPTS"}));
    // The name effect has timing 0, yet the empty list below shows that it ends in the same pass,
    // leaving the name in the base statistics.
    Offer(*creature, Effect(103, 4321, 0, 0));
    Pass(*creature);
    EXPECT_TRUE(small() == "KEPTS");
    EXPECT_EQ(creature->m_baseStats.m_name, 4321u);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    Offer(*creature, Effect(107, 0, 0, 0, {.res = "LATERS"}));
    Pass(*creature);
    creature->m_timedEffectList.RemoveAllOfType(creature, 107, nullptr);
    // The timed effect gives back the portrait it found, KEPTS, and not the OLDS of the creature
    // file.
    EXPECT_TRUE(small() == "KEPTS");
}

TEST_F(AppearanceEffectsTest, AnimationChangeTimingModesAndRemoval)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(Shown(*creature), 0x6000);
    // The body already shown: nothing is done, nothing is said.
    Offer(*creature, Effect(53, 0x6000, 0, 0));
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6000);
    // The effect stays on the list although it changed nothing, which gives the next step
    // something to end.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
    // Param2 2 ends the other changes at every pass while it lasts.
    CGameEffect* other = Effect(53, 0x7F01, 2, 0);
    Offer(*creature, other);
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x7F01);
    // The one effect left is the new one: its param2 of 2 has ended the earlier change to 0x6000.
    // The base id checked next stays untouched, as this change is temporary.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(creature->m_baseStats.m_animationType, 0x6000u);
    // Gone: the base body comes back at the next pass.
    creature->m_timedEffectList.RemoveAllOfType(creature, 53, nullptr);
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6000);
    // A body of another personal space moves the footprint; a flying one
    // takes none.
    const int walking = Marked();
    datakit::AnimationIni wings;
    // The size is deliberately not zero. With a personal space of 5 and still no marked cells, the
    // empty footprint must come from the body being a flying one, not from its size.
    wings.personalSpace = 5;
    Override(datakit::AnimationIniName(0xD000) + ".ini", datakit::WriteAnimationIni(wings));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Offer(*creature, Effect(53, 0xD000, 0, 0));
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0xD000);
    EXPECT_EQ(Marked(), 0);
    creature->m_timedEffectList.RemoveAllOfType(creature, 53, nullptr);
    Pass(*creature);
    EXPECT_EQ(Marked(), walking);
    // Permanent: the base id is written and the effect ends.
    Offer(*creature, Effect(53, 0x7F01, 0, 1));
    Pass(*creature);
    EXPECT_EQ(creature->m_baseStats.m_animationType, 0x7F01u);
    EXPECT_EQ(Shown(*creature), 0x7F01);
    // With the effect gone, the new body rests on the base id alone, so later passes have nothing
    // to undo.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
}

TEST_F(AppearanceEffectsTest, SexChangeSetsTogglesAndSparesMonsters)
{
    CGameSprite* creature = Standing([](datakit::CreatureFile& file) { file.gender = 1; });
    ASSERT_NE(creature, nullptr);
    // Two toggles in one pass cancel.
    Offer(*creature, Effect(71, 0, 0, 0));
    Offer(*creature, Effect(71, 0, 0, 0));
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6000);
    EXPECT_EQ(creature->GetAIType().m_gender, 1);
    creature->m_timedEffectList.RemoveAllOfType(creature, 71, nullptr);
    Pass(*creature);
    // One toggle shows the female body and GENDER 2 while it lasts.
    Offer(*creature, Effect(71, 0, 0, 0));
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6010);
    EXPECT_EQ(creature->GetAIType().m_gender, 2);
    creature->m_timedEffectList.RemoveAllOfType(creature, 71, nullptr);
    // The body comes back with the removal itself, while the gender is checked after the next
    // pass.
    EXPECT_EQ(Shown(*creature), 0x6000);
    Pass(*creature);
    EXPECT_EQ(creature->GetAIType().m_gender, 1);
    // GENDER 3 keeps the body.
    Offer(*creature, Effect(71, 3, 1, 0));
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6000);
    EXPECT_EQ(creature->GetAIType().m_gender, 3);
    EXPECT_EQ(creature->m_liveType.m_gender, 3);

    creature->m_timedEffectList.RemoveAllOfType(creature, 71, nullptr);
    Pass(*creature);
    // For good: the base body and the start copy change, the effect ends.
    Offer(*creature, Effect(71, 2, 1, 1));
    // Two passes go by before the checks, so a change that held just for the pass applying it
    // would fail.
    Pass(*creature);
    Pass(*creature);
    // The base id is compared by its low 16 bits, the width that Shown returns. The female body is
    // the male one plus 0x10: 0x6000 becomes 0x6010.
    EXPECT_EQ(creature->m_baseStats.m_animationType & 0xFFFF, 0x6010u);
    EXPECT_EQ(Shown(*creature), 0x6010);
    EXPECT_EQ(creature->GetAIType().m_gender, 2);
    EXPECT_EQ(Listed(*creature, 71), nullptr);

    CGameSprite* monster = Standing([](datakit::CreatureFile& file) { file.animation = 0x7F01; });
    ASSERT_NE(monster, nullptr);
    Offer(*monster, Effect(71, 2, 1, 0));
    Pass(*monster);
    EXPECT_EQ(Shown(*monster), 0x7F01);
    // On a body the effect does not fit, it leaves the list even though its timing is 0, and the
    // body stays as it was.
    EXPECT_EQ(monster->m_timedEffectList.GetCount(), 0);
}

TEST_F(AppearanceEffectsTest, FullPolymorphTakesTheFormsBodyAndFighting)
{
    Form("FORMBEAR", [](datakit::CreatureFile& file) {
        file.animation = 0x7F01;
        file.str = 19;
        file.attacks = 3;
        file.colors = {1, 2, 3, 4, 5, 6, 7};
    });
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    CGameEffect* polymorph = Effect(135, 0, 0, 0, {.res = "FORMBEAR"});
    Offer(*creature, polymorph);
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x7F01);
    // Statistic 59 reads 1 while a form is worn and 0 when the form could not be found, as the
    // missing-form test checks. Statistics 36 and 8 carry the form's strength and attacks.
    EXPECT_EQ(creature->m_derivedStats.GetStat(59), 1);
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), 19);
    EXPECT_EQ(creature->m_derivedStats.GetStat(8), 3);
    for (int button = 2; button <= 5; ++button)
        EXPECT_NE(creature->m_derivedStats.m_disableButton[button], 0) << button;
    EXPECT_NE(creature->m_derivedStats.m_disableSpellType[0], 0);
    EXPECT_NE(creature->m_derivedStats.m_disableSpellType[1], 0);
    // One range for each of the seven colours in the form file.
    EXPECT_EQ(creature->m_derivedStats.m_colorRanges.GetCount(), 7);
    // Every pass copies the form's statistics again.
    Pass(*creature);
    // The value must still be 19 after a second copy: the form's strength replaces the creature's
    // own and does not add to it.
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), 19);
    // An empty resource ends polymorphs of its param2 only.
    CGameEffect* looks = Effect(135, 0, 1, 0, {.res = "FORMBEAR"});
    Offer(*creature, looks);
    CGameEffect* ender = Effect(135, 0, 0, 0);
    // The ender has param2 0, like the first polymorph, while looks has param2 1. After the pass
    // looks must be what is found under opcode 135, so the first polymorph and the ender are both
    // gone.
    Offer(*creature, ender);
    Pass(*creature);
    EXPECT_EQ(Listed(*creature, 135), looks);
    creature->m_timedEffectList.RemoveAllOfType(creature, 135, nullptr);
    Pass(*creature);
    EXPECT_EQ(Shown(*creature), 0x6000);
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), 10);
    EXPECT_EQ(creature->m_derivedStats.m_disableButton[2], 0);
}

TEST_F(AppearanceEffectsTest, PolymorphIntoTheSameLookOrAMissingFormSaysNothing)
{
    Form("FORMSAME", [](datakit::CreatureFile& file) { file.str = 18; });
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    // The same body and colours: the animation is kept, not rebuilt.
    const CGameAnimationType* body = creature->m_pAnimation;
    Offer(*creature, Effect(135, 0, 0, 0, {.res = "FORMSAME"}));
    Pass(*creature);
    EXPECT_EQ(creature->m_pAnimation, body);
    EXPECT_TRUE(creature->m_derivedStats.m_colorRanges.IsEmpty());
    // Keeping the look does not skip the rest: the form's strength is still copied.
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), 18);

    CGameSprite* other = Standing();
    ASSERT_NE(other, nullptr);
    Offer(*other, Effect(135, 0, 0, 0, {.res = "NOSUCH"}));
    Pass(*other);
    EXPECT_EQ(Shown(*other), 0x6000);
    EXPECT_EQ(other->m_derivedStats.GetStat(59), 0);
    EXPECT_EQ(other->m_derivedStats.m_disableButton[2], 0);
    // A form that cannot be found changes neither body, statistics nor buttons, but the effect
    // stays on the list.
    EXPECT_EQ(other->m_timedEffectList.GetCount(), 1);
}

TEST_F(AppearanceEffectsTest, PetrifiedMemberLeavesAndStoneToFleshBringsItBack)
{
    CGameSprite* leader = Standing([](datakit::CreatureFile& file) { file.ea = 2; });
    CGameSprite* member = Standing([](datakit::CreatureFile& file) { file.ea = 2; });
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(member, nullptr);
    // The party is built by hand, so the portrait order, the character order, the count and the
    // leader must all agree. The leader takes slot 0 and the member slot 1.
    Game().m_characterPortraits[0] = Game().m_characters[0] = leader->m_id;
    Game().m_characterPortraits[1] = Game().m_characters[1] = member->m_id;
    Game().m_nCharacters = 2;
    Game().SetPartyLeaderId(leader->m_id);
    // Saved before the stone, which turns this value into 6; the cure at the end must bring back
    // exactly this one.
    const uint8_t general = member->GetAIType().m_general;
    EXPECT_EQ(Game().m_bGameOverStarted, 0);
    CGameEffect* stone = Effect(134, 0, 0, 0);
    // Applied directly instead of through Offer and Pass, so the effect never joins a list and the
    // test deletes it itself.
    EXPECT_EQ(stone->ApplyEffect(member), 0);
    delete stone;
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 0);
    EXPECT_NE(member->m_baseStats.m_generalState & 0x80, 0u);
    EXPECT_EQ(member->GetAIType().m_general, 6);
    // Just bodies drawn with replaceable colours can be tinted, so the seven stone ranges are
    // checked for those alone.
    if (member->m_pAnimation->IsFalseColor()) {
        ASSERT_EQ(member->m_derivedStats.m_colorRanges.GetCount(), 7);
        EXPECT_EQ(member->m_derivedStats.m_colorRanges.GetHead()->m_color, 72);
    }
    const auto variables = Posted<CMessageSetVariable>();
    bool kicked = false;
    for (const CMessageSetVariable* message : variables)
        kicked = kicked || message->m_name == "KickedOut";
    EXPECT_TRUE(kicked);
    EXPECT_EQ(Game().GetPortraitSlot(member->m_id), -1);

    // The leader, in a game of one player outside the arena campaign: the
    // game is over and it stays.
    DropPosted();
    CGameEffect* leaderStone = Effect(134, 0, 0, 0);
    EXPECT_EQ(leaderStone->ApplyEffect(leader), 0);
    delete leaderStone;
    EXPECT_EQ(Game().GetPortraitSlot(leader->m_id), 0);
    EXPECT_EQ(Game().m_bGameOverStarted, 1);
    for (const CMessageSetVariable* message : Posted<CMessageSetVariable>())
        EXPECT_FALSE(message->m_name == "KickedOut");

    Offer(*member, Effect(43, 0, 0, 0));
    Pass(*member);
    // Stone had taken the hit points to 0, and the cure gives back 1, not the earlier amount.
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(member->m_baseStats.m_generalState & 0x80, 0u);
    EXPECT_EQ(member->GetAIType().m_general, general);
}

// Under a deathmatch the party's deaths do not end the game: stone to flesh
// is a death of kind 4 there.
TEST_F(AppearanceEffectsTest, StoneToFleshUnderDeathmatchIsADeath)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    Game().m_bDeathmatch = 1;
    CGameEffect* cure = Effect(43, 0, 0, 0);
    // An arbitrary id that must turn up on the death effect, proving that the source of the cure
    // is passed on.
    cure->m_sourceId = 77;
    EXPECT_EQ(cure->ApplyEffect(creature), 1);
    EXPECT_EQ(cure->m_done, 1);
    delete cure;
    // The cure does not kill by itself: it leaves an effect of opcode 13 on the creature's timed
    // list, with the kind of death in m_dWFlags.
    CGameEffect* death = Listed(*creature, 13);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->m_dWFlags, 4);
    EXPECT_EQ(death->m_sourceId, 77);
}

TEST_F(AppearanceEffectsTest, StoneToFleshAndDefrostOnlyWhereTheyFit)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    const int16_t hp = creature->m_baseStats.m_hitPoints;
    // The creature is neither stone nor frozen, so both cures must be used up without touching its
    // hit points.
    Offer(*creature, Effect(43, 0, 0, 0));
    Offer(*creature, Effect(14, 0, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, hp);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    // Frost is set by hand as a state bit, and a pass runs before the cure is offered. Defrosting
    // then clears the bit and sets the hit points to 1.
    creature->m_baseStats.m_generalState |= 0x40;
    Pass(*creature);
    Offer(*creature, Effect(14, 0, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(creature->m_baseStats.m_generalState & 0x40, 0u);
}

TEST_F(AppearanceEffectsTest, PersonalSpaceOverrideMovesTheFootprintOnce)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    const int plain = Marked();
    ASSERT_GT(plain, 0);
    CGameEffect* wide = Effect(342, 7, 4, 0);
    Offer(*creature, wide);
    Pass(*creature);
    EXPECT_EQ(creature->GetFootprintSize(), 7);
    const int widened = Marked();
    EXPECT_GT(widened, plain);
    // A second pass with the effect still active must not lay the footprint again: size and marked
    // cells stay as they were.
    Pass(*creature);
    EXPECT_EQ(creature->GetFootprintSize(), 7);
    EXPECT_EQ(Marked(), widened);
    creature->m_timedEffectList.RemoveAllOfType(creature, 342, nullptr);
    // No pass is run here, so the removal itself must restore the body's own size and put the
    // smaller footprint back in the search map.
    EXPECT_EQ(creature->GetFootprintSize(), creature->m_pAnimation->GetPersonalSpace());
    EXPECT_EQ(creature->m_bInSearchMap, 1);
    EXPECT_EQ(Marked(), plain);

    // Removed while the footprint is not placed: the search map is left alone.
    CGameSprite* away = Make();
    ASSERT_NE(away, nullptr);
    Offer(*away, Effect(342, 7, 4, 0));
    Pass(*away);
    away->m_timedEffectList.RemoveAllOfType(away, 342, nullptr);
    EXPECT_EQ(away->m_bInSearchMap, 0);
    EXPECT_EQ(away->m_bPersonalSpaceOverride, 1);
}

// A party member read from its creature file drinks a potion of a bear's
// form: for the potion's 20 seconds it has the bear's body, strength and
// attacks and no spell or item buttons; then it is itself again, its ring
// still worn.
TEST_F(AppearanceEffectsTest, PotionOfAFormThroughRealFiles)
{
    Form("FORMBEAR", [](datakit::CreatureFile& file) {
        file.animation = 0x7F01;
        file.str = 19;
        file.attacks = 3;
    });
    datakit::EffectRecord armour;
    armour.opcode = 0;
    armour.param1 = 2;
    // Timing 2 ties the armour effect to the ring being worn, so it is counted in the list of
    // equipped effects, apart from the timed ones.
    armour.timing = 2;
    datakit::ItemFileData ring;
    ring.equipEffects = {armour};
    Item("RINGAC", ring);
    datakit::EffectRecord bear;
    bear.opcode = 135;
    bear.timing = 0;
    bear.duration = 20;
    bear.resource = "FORMBEAR";
    datakit::ItemAbilityRecord drink;
    drink.type = 3;
    drink.effects = {bear};
    datakit::ItemFileData potion;
    potion.abilities = {drink};
    Item("POTBEAR", potion);

    SetTime(1000);
    CGameSprite* member = Standing([](datakit::CreatureFile& file) {
        file.items = {datakit::CreatureItem{"RINGAC", 0, {1, 0, 0}, 0}};
        // Slot 0 holds index 0 of the items list, which is the ring.
        file.slots[0] = 0;
    });
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(Game().AddCharacterToParty(member->m_id, 0), 1);
    // Counted before the potion, so that the last check can show the change of form left the worn
    // effects alone.
    const int worn = int(member->m_equipedEffectList.GetCount());
    ASSERT_GT(worn, 0);
    CItem bottle(CResRef("POTBEAR"));
    // Takes the first effect of the bottle's first ability. The pointer is then handed to
    // AddEffect, and the test does not delete it.
    CGameEffect* drunk = bottle.GetAbilityEffect(0, 0, member);
    ASSERT_NE(drunk, nullptr);
    member->AddEffect(drunk, 1, 0, 0);
    Pass(*member);
    EXPECT_EQ(Shown(*member), 0x7F01);
    EXPECT_EQ(member->m_derivedStats.GetStat(36), 19);
    EXPECT_EQ(member->m_derivedStats.GetStat(8), 3);
    for (int button = 2; button <= 5; ++button)
        EXPECT_FALSE(member->MayUseActionButton(button)) << button;

    // The potion was drunk at tick 1000 and lasts 20 seconds of 15 ticks, so it runs out at 1300.
    // Two passes follow before the creature must be itself again.
    SetTime(1000 + 20 * 15);
    Pass(*member);
    Pass(*member);
    EXPECT_EQ(Listed(*member, 135), nullptr);
    EXPECT_EQ(Shown(*member), 0x6000);
    EXPECT_EQ(member->m_derivedStats.GetStat(36), 10);
    EXPECT_EQ(member->m_derivedStats.GetStat(8), 1);
    EXPECT_TRUE(member->MayUseActionButton(2));
    EXPECT_EQ(int(member->m_equipedEffectList.GetCount()), worn);
}

} // namespace
