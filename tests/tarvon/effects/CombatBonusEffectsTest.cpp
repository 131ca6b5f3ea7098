// The combat bonus effects on fighters of the real application, made by the
// effect factory and stepped by the creature's own statistics pass: armour
// class, attacks per round, THAC0, the simple modifiers, the list entries
// the combat code looks up, the damage modifiers by type and the prayers.

#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/rules/CSpell.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/CombatEffectFixture.h"

#include <vector>

namespace {

using CombatBonusEffectsTest = CombatEffectTest;

// Each row gets a fighter of its own, offers it one effect of opcode 0 and steps it once. The rows
// with timing 1 and those without show two different outcomes: for good, the base field itself may
// change and the effect leaves the lists; for a while, the base keeps the file's value, the
// statistic carries the change and the effect stays to be stepped again.
TEST_F(CombatBonusEffectsTest, ArmourClassBySelector)
{
    struct Row {
        const char* what;
        Offered effect;
        int16_t baseAc;
        // Offsets count from 8 bytes before m_baseStats, because BaseShort takes 8 off: 0x48 is
        // read at byte 0x40 of the block.
        int32_t offset, base;  // a base field afterwards
        int32_t stat, value;   // a statistic afterwards
        bool stays;
    };
    // Lower is better, and selector 16 takes its amount just where that beats the present value: 4
    // replaces 6, while 4 leaves 2 alone and 8 leaves 6 alone. Selectors 0, 1 and 8 subtract: 10 -
    // 30 = -20 and 0 - 2 = -2. The row's baseAc fills the first of the file's five armour classes,
    // so the crushing and piercing rows start from the fixture's 0.
    const Row rows[] = {
        {"crushing lowered by 2", {0, 2, 1, 0}, 6, 0x4A, 0, 3, -2, true},
        {"selector 3 does nothing", {0, 2, 3, 0}, 6, 0x48, 6, 2, 6, true},
        {"selector 8 is piercing", {0, 3, 8, 0}, 6, 0x4E, 0, 5, -3, true},
        {"for good 30 on 10", {0, 30, 0, 1}, 10, 0x48, -20, 2, -20, false},
        {"better for good 4 on 6", {0, 4, 16, 1}, 6, 0x48, 4, 2, 4, false},
        {"better for good 4 on 2", {0, 4, 16, 1}, 2, 0x48, 2, 2, 2, false},
        {"better 4 on 6", {0, 4, 16, 0}, 6, 0x48, 6, 2, 4, true},
        {"better 8 on 6", {0, 8, 16, 0}, 6, 0x48, 6, 2, 6, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Fighter([&](auto& f) { f.armorClass[0] = row.baseAc; });
        ASSERT_NE(creature, nullptr);
        // Kept for its address: Holds compares pointers and does not read through this one, so it
        // can also be asked about an effect the pass has dropped.
        CGameEffect* effect = Offer(*creature, row.effect.opcode, row.effect.param1, row.effect.param2,
                                    row.effect.timing);
        Pass(*creature);
        EXPECT_EQ(BaseShort(*creature, row.offset), row.base);
        EXPECT_EQ(Stat(*creature, row.stat), row.value);
        EXPECT_EQ(Holds(*creature, effect), row.stays);
    }
}

TEST_F(CombatBonusEffectsTest, AttacksPerRound)
{
    // Attack rates are codes, not counts. 1 to 5 stand for whole attacks and 6 to 10 for 0.5, 1.5,
    // 2.5, 3.5 and 4.5, so a larger code can mean a smaller rate, and the expected numbers must
    // not be compared by size.
    struct Row {
        const char* what;
        std::vector<Offered> effects;
        uint8_t baseCode;
        int32_t bonusCode, attacks, storedBase;
    };
    // In the first row 1 and 1.5 make 2.5 in the bonus block (code 8), and the file's 1 brings the
    // total to 3.5 (code 9). In the fourth, 150 percent of 1.5 is 2.25, which goes up to the next
    // half, 2.5 (code 8). In the last row param2 3 freezes the rate: the add before it, the set
    // and the percentage after it all come to nothing, and the file's 2 stands.
    const Row rows[] = {
        {"1.5 added to 1 in the bonus block", {{1, 1, 0, 0}, {1, 7, 0, 0}}, 1, 8, 9, 1},
        {"2 added to 4.5 stops at 5", {{1, 10, 0, 0}, {1, 2, 0, 0}}, 0, 5, 5, 0},
        {"150 percent of 2", {{1, 150, 2, 0}}, 2, 0, 3, 2},
        {"150 percent of 1.5 rounds to 2.5", {{1, 150, 2, 0}}, 7, 0, 8, 7},
        {"10 percent of 1 is at least 1", {{1, 10, 2, 0}}, 1, 0, 1, 1},
        {"set 12 for good stores 10", {{1, 12, 1, 1}}, 1, 0, 10, 10},
        {"set 12 stops at 10", {{1, 12, 1, 0}}, 1, 0, 10, 1},
        {"0.5 added for good to 2", {{1, 6, 0, 1}}, 2, 0, 8, 8},
        {"the freeze keeps the file's", {{1, 4, 0, 0}, {1, 5, 3, 0}, {1, 3, 1, 0}, {1, 300, 2, 1}}, 2, 0, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = With(row.effects, [&](auto& f) { f.attacks = row.baseCode; });
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        // The three reads tell the blocks apart. A plain add shows up in the bonus block, a set or
        // percentage for a while leaves that block at 0 and changes the total, and a set or add
        // for good reaches the stored base.
        EXPECT_EQ(creature->m_bonusStats.m_attacks, row.bonusCode);
        EXPECT_EQ(Stat(*creature, 8), row.attacks);
        EXPECT_EQ(BaseByte(*creature, 0x53), row.storedBase);
    }
}

TEST_F(CombatBonusEffectsTest, Thac0WithinItsBounds)
{
    struct Row {
        const char* what;
        Offered effect;
        int8_t fileThac0;
        int32_t base, thac0;
    };
    // A positive amount improves THAC0 by lowering it, 15 - 3 = 12. In the first row 20 + 120 =
    // 140 does not fit a signed byte and becomes -116, which the lower bound raises to 0. At the
    // other end 200 percent of 15 is 30 and is held to 25, in the base as well when the change is
    // for good.
    const Row rows[] = {
        {"-120 for good wraps in the byte and stops at 0", {54, -120, 0, 1}, 20, 0, 0},
        {"3 off for good", {54, 3, 0, 1}, 15, 12, 12},
        {"set 30 stops at 25", {54, 30, 1, 0}, 15, 15, 25},
        {"200 percent of 15 for good stops at 25", {54, 200, 2, 1}, 15, 25, 25},
        {"4 off for a while", {54, 4, 0, 0}, 15, 15, 11},
        {"param2 3 does nothing", {54, 4, 3, 0}, 15, 15, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = With({row.effect}, [&](auto& f) { f.thac0 = row.fileThac0; });
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        // BaseByte gives an unsigned byte; without the cast a stored negative THAC0 such as -116
        // would read as 140.
        EXPECT_EQ(int8_t(BaseByte(*creature, 0x52)), row.base);
        EXPECT_EQ(Stat(*creature, 7), row.thac0);
    }
}

// Each simple modifier, offered a set of 7 after an add of 5: an add into
// the bonus statistics survives the set, one into the current statistics
// does not. A percentage of 0x100C8 (200 in its low 16 bits) before an add
// of 5 is taken of what the last complete pass left: 5 after the first
// pass; after the second, 15 where the low 16 bits count and 5 x 657.36 + 5
// where all 32 do (the hands' THAC0 bonuses stop at 255).
TEST_F(CombatBonusEffectsTest, SimpleModifiersLandInTheirBlocks)
{
    // The row's addToBonus tells the two blocks apart: 12 is 5 + 7 with the add kept, 7 is the set
    // alone.
    struct Row {
        int32_t opcode, stat;
        bool addToBonus;
        int32_t scaled;
    };
    // 0x100C8 is 65736, so the full 32 bits give 657.36 times 5 = 3286.8, cut to 3286, and the add
    // makes 3291. The low 16 bits give 200 percent of 5, and 10 + 5 = 15.
    const Row rows[] = {
        {73, 50, true, 15},      {167, 72, false, 15},    {278, 151, true, 15},    {284, 166, false, 3291},
        {285, 167, false, 3291}, {286, 168, false, 3291}, {288, 170, false, 3291}, {289, 171, false, 3291},
        {305, 85, true, 255},    {306, 84, true, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opcode);
        CGameSprite* added = With({{row.opcode, 5, 0, 0}, {row.opcode, 7, 1, 0}});
        // The order of the two matters: the percentage has to be stepped before the add. In the
        // first pass it finds 0 and yields 0, leaving the 5 of the add; in the second it finds
        // that 5.
        CGameSprite* scaled = With({{row.opcode, 0x100C8, 2, 0}, {row.opcode, 5, 0, 1}});
        CGameSprite* other = With({{row.opcode, 5, 3, 0}});
        ASSERT_TRUE(added && scaled && other);
        Pass(*added);
        EXPECT_EQ(Stat(*added, row.stat), row.addToBonus ? 12 : 7);
        Pass(*scaled);
        EXPECT_EQ(Stat(*scaled, row.stat), 5);
        Pass(*scaled);
        EXPECT_EQ(Stat(*scaled, row.stat), row.scaled) << "the effect for good works like any other";
        Pass(*other);
        EXPECT_EQ(Stat(*other, row.stat), 0);
    }
}

TEST_F(CombatBonusEffectsTest, WhichModifiersClearTheirDoneFlag)
{
    // ApplyEffect is called directly here, with no list and no statistics pass between, so the
    // flag is read just as the effect leaves it. One creature serves all rows; whatever builds up
    // on it does not matter, as no statistic is checked.
    struct Row {
        int32_t opcode, param2;
        int32_t done;
    };
    // An unknown param2 is where the opcodes differ: 278 clears the flag even for 7, while 306
    // clears it for 2 and leaves it for 7.
    const Row rows[] = {
        {278, 0, 0}, {278, 7, 0}, {306, 2, 0}, {306, 7, 1}, {305, 1, 0}, {73, 0, 1}, {263, 0, 0}, {263, 1, 1},
    };
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.opcode << " param2 " << row.param2);
        // Never offered to the creature, so no list takes it over and the test has to free it.
        std::unique_ptr<CGameEffect> effect(Effect(row.opcode, 1, row.param2));
        // Set beforehand, so that a 0 afterwards proves the effect cleared it and a 1 proves it
        // was left alone.
        effect->m_done = 1;
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        EXPECT_EQ(effect->m_done, row.done);
    }
}

TEST_F(CombatBonusEffectsTest, BackstabForGoodStaysAndKeepsAdding)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // Set to 3, then three times what this pass has so far, then 2 added
    // for good.
    Offer(*creature, 263, 3, 1, 0);
    Offer(*creature, 263, 300, 2, 0);
    // Although offered with timing 1, this one is not used up by the pass. It turns to the
    // exported timing mode and stays, adding its 2 again each time.
    CGameEffect* backstab = Offer(*creature, 263, 2, 0, 1);
    for (int pass = 0; pass < 2; ++pass) {
        Pass(*creature);
        // Asserted before the next line reads through the pointer, which would be unsound if the
        // pass had dropped the effect.
        ASSERT_TRUE(Holds(*creature, backstab));
        EXPECT_EQ(backstab->m_durationType, CGameEffect::kTimingExported);
        // 3 x 300 percent = 9, and 9 + 2 = 11. The same 11 after the second pass shows that the
        // sum starts afresh instead of growing.
        EXPECT_EQ(Stat(*creature, 56), 11);
    }
}

TEST_F(CombatBonusEffectsTest, DamageLuckAddsWhateverItsMode)
{
    // Neither the odd param2 of 7 nor timing 1 changes the outcome: 3 + 4 = 7, and a second pass
    // does not pile another 7 on top.
    CGameSprite* creature = With({{250, 3, 0, 0}, {250, 4, 7, 1}});
    ASSERT_NE(creature, nullptr);
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(Stat(*creature, 145), 7);
}

TEST_F(CombatBonusEffectsTest, CriticalEntriesLiveOnePass)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // With param2 1 the entry is bound to the effect's own slot, 35. The special value becomes the
    // ability type and m_param3 the item type.
    CGameEffect* bySlot = Effect(301, 4, 1, 0, 2);
    bySlot->m_slotNum = 35;
    bySlot->m_param3 = 5;
    // It carries slot 35 as well, but with param2 0 the entry must come out with slot -1.
    CGameEffect* anySlot = Effect(301, 1, 0, 0, 0);
    anySlot->m_slotNum = 35;
    CGameEffect* miss = Effect(362, -2, 0, 0, 3);
    Offer(*creature, bySlot);
    Offer(*creature, anySlot);
    Offer(*creature, miss);
    for (int pass = 0; pass < 2; ++pass) {
        Pass(*creature);
        const CCriticalEntryList& entries = creature->m_derivedStats.m_criticalEntries;
        // Three and not six on the second pass: the list is built anew from the effects, in the
        // order they were offered.
        ASSERT_EQ(entries.GetCount(), 3);
        struct Expected {
            int32_t kind, slot, abilityType, itemType, amount;
        };
        const Expected expected[] = {{0, 35, 2, 5, 4}, {0, -1, 0, 0, 1}, {1, -1, 3, 0, -2}};
        POSITION at = entries.GetHeadPosition();
        for (const Expected& e : expected) {
            const CCriticalEntry* entry = entries.GetNext(at);
            EXPECT_FALSE(entry->m_resRef.IsValid());
            EXPECT_EQ(entry->m_kind, e.kind);
            EXPECT_EQ(entry->m_slot, e.slot);
            EXPECT_EQ(entry->m_abilityType, e.abilityType);
            EXPECT_EQ(entry->m_itemType, e.itemType);
            EXPECT_EQ(entry->m_amount, e.amount);
        }
    }
    // Taking both 301 effects away leaves their entries in place until the next pass, which
    // rebuilds the list with the entry of 362 alone.
    creature->m_timedEffectList.RemoveAllOfType(creature, 301, nullptr);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_criticalEntries.GetCount(), 1);
}

TEST_F(CombatBonusEffectsTest, BonusesAgainstKindsOfCreature)
{
    CGameSprite* creature = Fighter([](auto& f) { f.race = 3; });
    CGameSprite* other = Fighter([](auto& f) { f.race = 4; });
    ASSERT_TRUE(creature && other);
    // Here param2 4 picks the race field and param1 the race, 3. The bonus of 2 comes from the
    // special value and is copied to the effect's m_param3.
    CGameEffect* toHit = Offer(*creature, 178, 3, 4, 0, 2);
    CGameEffect* damage = Offer(*creature, 179, 0x105, 9, 0, 0);
    // With a special value of 0 the bonus is taken from m_param3, which is set by hand here.
    damage->m_param3 = 6;
    Pass(*creature);
    Pass(*creature);
    const CSelectiveBonusList& toHitList = creature->m_derivedStats.m_toHitBonusVsTarget;
    ASSERT_EQ(toHitList.GetCount(), 1);
    const CSelectiveBonus* bonus = toHitList.GetHead();
    EXPECT_EQ(bonus->m_bonus, 2);
    EXPECT_EQ(toHit->m_param3, 2) << "the effect keeps the bonus";
    EXPECT_EQ(bonus->m_type.m_race, 3);
    EXPECT_TRUE(creature->GetAIType().Matches(bonus->m_type));
    EXPECT_FALSE(other->GetAIType().Matches(bonus->m_type));
    const CSelectiveBonusList& damageList = creature->m_derivedStats.m_damageBonusVsTarget;
    ASSERT_EQ(damageList.GetCount(), 1);
    EXPECT_EQ(damageList.GetHead()->m_bonus, 6);
    EXPECT_TRUE(other->GetAIType().Matches(damageList.GetHead()->m_type)) << "param2 9 matches every object";
}

TEST_F(CombatBonusEffectsTest, WeaponBonusPicksItsSlot)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    creature->SetSelectedWeapon(36, 0);
    // The slots expected for param3 1 to 4 in turn: the selected weapon's slot, 9, -1 for no
    // particular slot, and the effect's own m_slotNum.
    const int32_t expected[] = {36, 9, -1, 20};
    for (int32_t param3 = 1; param3 <= 4; ++param3) {
        CGameEffect* effect = Effect(344, 2, 5, 0, 77);
        effect->m_param3 = param3;
        // The bit above the low 16 has to be dropped: 0x10011 gives item type 0x11.
        effect->m_param4 = 0x10011;
        effect->m_slotNum = 20;
        Offer(*creature, effect);
    }
    Pass(*creature);
    const CSelectiveWeaponTypeList& list = creature->m_derivedStats.m_weaponTypeBonuses;
    ASSERT_EQ(list.GetCount(), 4);
    POSITION at = list.GetHeadPosition();
    for (const int32_t slot : expected) {
        const CSelectiveWeaponType* entry = list.GetNext(at);
        EXPECT_EQ(entry->m_slot, slot);
        EXPECT_EQ(entry->m_type.m_class, 2);
        EXPECT_EQ(entry->m_weapon.m_itemType, 0x11);
        EXPECT_EQ(entry->m_weapon.m_flags, 0u);
        EXPECT_EQ(entry->m_weapon.m_mask, 0u);
        EXPECT_EQ(entry->m_weapon.m_enchantment, 77u);
    }
}

TEST_F(CombatBonusEffectsTest, DamageModifiersByType)
{
    // Amounts for one type add up, 25 + 10 = 35 for type 4. Types 11 and -1 lie just outside the
    // array of 11 and must leave all of its entries alone.
    CGameSprite* creature =
        With({{332, 25, 4, 0}, {332, 10, 4, 0}, {332, -5, 0, 0}, {332, 40, 11, 0}, {332, 40, -1, 0}});
    ASSERT_NE(creature, nullptr);
    Pass(*creature);
    const int16_t expected[11] = {-5, 0, 0, 0, 35, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(creature->m_derivedStats.m_damagePercentBonus[i], expected[i]) << i;
}

TEST_F(CombatBonusEffectsTest, PrayersCountOnce)
{
    // The doubled effects must count singly: THAC0 goes from 15 to 13 and not to 11. The amounts
    // 0xFF and 0x1FF share the low byte 255, which takes the abilities to their limit of 25; read
    // as signed it would be -1.
    CGameSprite* creature =
        With({{130, 2, 0, 0}, {130, 2, 0, 0}, {131, 3, 0, 0}, {131, 3, 0, 0}, {137, 1, 0, 0}, {137, 1, 0, 0},
              {132, 0xFF, 0, 0}, {132, 0xFF, 0, 0}, {133, 0x1FF, 0, 0}});
    ASSERT_NE(creature, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        Pass(*creature);
        EXPECT_EQ(Stat(*creature, 7), 13);
        EXPECT_EQ(Stat(*creature, 50), 2);
        EXPECT_EQ(Stat(*creature, 32), 3 - 1 - 1);
        for (const int32_t ability : {36, 40, 41})
            EXPECT_EQ(Stat(*creature, ability), 25) << "the unsigned byte";
        EXPECT_EQ(BaseByte(*creature, 0x23F), 12) << "bless raises morale once";
        EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x17800000u, 0x17800000u);
    }
}

TEST_F(CombatBonusEffectsTest, AidRollsItsHitPointsOnce)
{
    // The single scripted value serves for all the dice below: 0x5000 shifted right by 12 is 5,
    // and plus 1 makes 6.
    const int rolls[] = {0x5000};
    PellixScriptRand(rolls, 1);
    CGameSprite* fallen = Fighter([](auto& f) { f.hitPoints = 5; });
    CGameSprite* standing = Fighter([](auto& f) { f.hitPoints = 5; });
    ASSERT_TRUE(fallen && standing);
    // Offered while the creature still has 5 hit points, so it is the state at the pass, not at
    // the casting, that decides.
    CGameEffect* none = Offer(*fallen, 129, 2, 0, 0);
    // Down to 0 after the aid was cast on it.
    fallen->m_baseStats.m_hitPoints = 0;
    // Two dice of 6 are kept in m_dWFlags, which lets later passes reuse the 12 instead of rolling
    // again. The second aid, offered with 3, adds nothing: THAC0 is 15 - 2 = 13.
    CGameEffect* aid = Offer(*standing, 129, 2, 0, 0);
    Offer(*standing, 129, 3, 0, 0);
    Pass(*fallen);
    EXPECT_EQ(none->m_dWFlags, 0);
    EXPECT_EQ(Stat(*fallen, 7), 15);
    EXPECT_EQ(BaseShort(*fallen, 0x24), 0);
    // Each die is bits 12 to 14 of a roll, plus 1: 6 and 6.
    for (int pass = 0; pass < 2; ++pass) {
        Pass(*standing);
        EXPECT_EQ(aid->m_dWFlags, 12);
        EXPECT_EQ(BaseShort(*standing, 0x24), 17) << "the base gains the roll once";
        EXPECT_EQ(Stat(*standing, 1), 24) << "the maximum gains it on every pass";
        EXPECT_EQ(Stat(*standing, 7), 13);
        EXPECT_EQ(Stat(*standing, 9), 12);
        EXPECT_EQ(Stat(*standing, 50), 2);
    }
    // A dice count from damaged data is held to 255 dice.
    CGameSprite* damaged = Fighter();
    ASSERT_NE(damaged, nullptr);
    CGameEffect* huge = Offer(*damaged, 129, 0x7FFFFFFF, 0, 0);
    // Opened before the pass, because the message about the dice count is logged while the effect
    // is stepped.
    LogCapture log;
    Pass(*damaged);
    EXPECT_EQ(huge->m_dWFlags, 255 * 6);
    EXPECT_EQ(log.Count("asks for 2147483647 dice; rolled 255"), 1u);
    // With the aid gone the maximum falls from 24 to the file's 12, and the base hit points, 5 +
    // 12 = 17, are cut to it.
    standing->m_timedEffectList.RemoveAllOfType(standing, 129, nullptr);
    Pass(*standing);
    EXPECT_EQ(Stat(*standing, 1), 12);
    EXPECT_EQ(BaseShort(*standing, 0x24), 12) << "held to the maximum again";
}

} // namespace
