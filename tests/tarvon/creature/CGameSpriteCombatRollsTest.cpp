// The to-hit and damage rolls of one attack between two creatures built
// from creature files, with data-kit weapons and the fixture's rule tables,
// the rolls scripted: the breakdown texts, critical hits and misses,
// backstab and sneak attack, the damage effect, and weapon proficiency.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/tarvon/creature/CombatFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace combat_rolls_test {

// Item types as the files store them. MoreFiles builds the swords, the bow and the arrow with
// these, and the proficiency table below uses the same numbers: 20 for a sword, 15 for a bow, 5
// for arrows.
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeSword = 20;
// The item flag works in opposite ways by slot: on headgear it lets a critical through, where
// plain headgear averts it, and on the weapon in the target's hand it averts the critical.
// CriticalHitsAndMisses pins both.
constexpr uint32_t kAvertsCritical = 0x2000000;
// Text references that Has() looks for among the feedback of the last attack.
constexpr uint32_t kRefCriticalMiss = 0xF0006F;
constexpr uint32_t kRefCriticalAverted = 0xF0006E;
constexpr uint32_t kRefCriticalHit = 0xF0006D;

// Weapons of the damage table, written as DMG<index>.
struct DamageCase {
    const char* what;
    datakit::ItemAbilityRecord ability;
    int32_t critical;
    int32_t amount;
};
const std::vector<DamageCase>& DamageCases()
{
    // Built on the first call and then shared. MoreFiles names the files by row index and
    // DamageAmounts loads them by the same index, so both must read this one list.
    static const std::vector<DamageCase> cases = {
        {"a bonus alone", CombatTest::Melee(0, 0, 3), 0, 3},
        {"a bonus alone doubled", CombatTest::Melee(0, 0, 3), 1, 6},
        {"dice at least 1", CombatTest::Melee(1, 1, -4), 0, 1},
        {"dice at least 1, doubled", CombatTest::Melee(1, 1, -4), 1, 2},
        {"nothing at all", CombatTest::Melee(0, 0, 0), 0, 0},
    };
    return cases;
}

// Weapons of the proficiency table, written as PROF<index>.
struct ProficiencyCase {
    // The item type, which picks the base proficiency byte where the type has one.
    uint16_t type;
    // The proficiency number stored in the item file itself; 0 means the item names none and the
    // type alone decides.
    uint8_t own;
    int32_t expected;
};
// The expected values depend on what the Proficiency test sets: base byte 0 is 2, base byte 2 is
// 3, and number 90 reads as 3. The sixth row therefore takes the larger of 2 and 3.
constexpr ProficiencyCase kProficiencyCases[] = {
    {20, 0, 2},  // a sword: base byte 0
    {15, 0, 3},  // a bow: base byte 2
    {28, 0, 1},  // fists are always known
    {5, 0, 0},   // arrows count with their launcher
    {12, 0, 1},  // no class of its own: used as if known
    {20, 90, 3}, // the larger of base and own
    {12, 91, 0}, // both 0
};

class CGameSpriteCombatRollsTest : public CombatTest {
protected:
    // Writes the item files that the tests load by name. Most dice have one side, so their result
    // is fixed and an expected amount can be added up by hand; only SWORD and SURE roll 1d8.
    void MoreFiles() override
    {
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        Item("ONE", Weapon(kTypeSword, {Melee(1, 1, 0)}));
        datakit::ItemAbilityRecord sure = Melee(1, 8, 0);
        // This bonus marks an ability that hits without a roll; AutomaticHits expects no breakdown
        // and no report from it.
        sure.toHitBonus = 0x7FFF;
        Item("SURE", Weapon(kTypeSword, {sure}));
        // The last argument of Melee is the damage type, the same one the KIND files run through
        // from 1 to 9.
        datakit::ItemAbilityRecord shot = Melee(1, 1, 0, 1);
        shot.type = 2;
        shot.launcherKind = 1;
        Item("ARROW", Weapon(kTypeArrow, {shot}));
        // The bow brings its own die and a bonus of 5, which count when it is passed to Damage as
        // the launcher: 1 from the arrow, then 1 + 5 from the bow.
        datakit::ItemAbilityRecord fires = Melee(1, 1, 5);
        fires.type = 4;
        Item("BOW", Weapon(kTypeBow, {fires}));
        Item("HELM", Weapon(7, {}));
        // Differs from HELM by the flag alone, so a changed result can come from nothing else.
        Item("HELMX", Weapon(7, {}, kAvertsCritical));
        datakit::ItemFileData blunt = Weapon(kTypeSword, {Melee(1, 1, 0)});
        // This usability bit makes the weapon unfit for a backstab. The dice match those of ONE,
        // so the two differ in the backstab only.
        blunt.usability = 0x400000;
        Item("BLUNT", blunt);
        Item("NIL", Weapon(kTypeSword, {Melee(0, 0, 0)}));
        datakit::ItemAbilityRecord marked = Melee(1, 1, 0);
        // The second set of dice, 1d1 + 10, replaces the plain 1d1 against a target whose base
        // flags hold 0x2000: 11 instead of 1.
        marked.altDiceSides = 1;
        marked.altDiceCount = 1;
        marked.altDamageBonus = 10;
        marked.flags = 0x4;
        Item("MARKED", Weapon(kTypeSword, {marked}));
        for (size_t i = 0; i < DamageCases().size(); ++i)
            Item("DMG" + std::to_string(i), Weapon(kTypeSword, {DamageCases()[i].ability}));
        // Damage types 1 to 8 have a rule of their own in DamageKindByResistances; 9 is there to
        // show what a type beyond them gives.
        for (uint16_t type = 1; type <= 9; ++type)
            Item("KIND" + std::to_string(type), Weapon(kTypeSword, {Melee(1, 1, 0, type)}));
        for (size_t i = 0; i < std::size(kProficiencyCases); ++i) {
            datakit::ItemFileData file = Weapon(kProficiencyCases[i].type, {Melee(1, 1, 0)});
            file.proficiency = kProficiencyCases[i].own;
            Item("PROF" + std::to_string(i), file);
        }
    }
    void SetUp() override
    {
        // The base class must be set up first, since Fighter, Defaults and Game() below work on
        // what it builds.
        CombatTest::SetUp();
        datakit::CreatureFile file;
        file.klass = 2;
        file.thac0 = 10;
        m_attacker = Fighter(file);
        datakit::CreatureFile other;
        other.klass = 2;
        // The race that the hated-race cases name; Defaults writes the same 3 into the object
        // type.
        other.race = 3;
        m_target = Fighter(other);
        Defaults();
        // Without this option no breakdown line is composed, and nearly every test here reads that
        // line. Defaults does not touch it, so a test that switches it off keeps it off.
        Game().GetOptions()->m_bDisplayExtraCombatInfo = 1;
    }
    // Both creatures side by side, plain numbers, the attacker with a
    // sword in hand and the target with its fist.
    void Defaults()
    {
        // ToHitPieces runs this again before each case, so a field that a new case changes must be
        // reset here or it leaks into the next one. With THAC0 10 and armour class 5 a total of 5
        // is enough to hit.
        for (CGameSprite* creature : {m_attacker, m_target}) {
            creature->m_creatureFlags |= CGameSprite::kFlagFixedFootprint;
            creature->m_nFixedFootprint = 3;
            // Both stand on the same point, so the distance is 0 until a test moves the target.
            creature->m_position = CPoint(100, 120);
            creature->m_aiObjectType.m_class = 2;
            creature->m_aiObjectType.m_ea = 0;
            // A plain kit. ClassicBackstab swaps in 0x40000000, which cannot be backstabbed, and
            // puts this value back.
            creature->m_baseKit = 0x4000;
            creature->m_baseStats.m_flags = 0;
            // Clears the quiet attack, action 98, which would drop the critical report and mark
            // the damage effect.
            creature->SetCurrentAction(CAIAction(0, 0));
            CEffectiveStats& stats = creature->m_derivedStats;
            stats.m_thac0 = 10;
            stats.m_armorClass = 5;
            stats.m_acPiercing = stats.m_acCrushing = stats.m_acSlashing = stats.m_acMissile = 0;
            stats.m_hitBonus = 0;
            stats.m_luck = 0;
            stats.m_damageLuck = 0;
            stats.m_damageBonus = 0;
            stats.m_thac0BonusRight = stats.m_thac0BonusLeft = 0;
            stats.m_damageBonusRight = stats.m_damageBonusLeft = 0;
            stats.m_stateFlags = 0;
            stats.m_seeInvisible = 0;
            stats.m_strength = 10;
            stats.m_strengthExtra = 0;
            stats.m_backstabMultiplier = 0;
            stats.m_backstabImmunity = 0;
            stats.m_hatedRace = 0;
            stats.m_checkForBerserk = 0;
            stats.m_criticalEntries.ClearAll();
            // The creature owns its items, so each is deleted before its slot is cleared. The fist
            // slot is left out: a fist that a test replaces or removes stays that way through
            // later calls.
            for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
                if (slot != CGameSprite::kSlotFist) {
                    delete creature->m_items[slot];
                    creature->m_items[slot] = nullptr;
                }
            // With the fist in hand the target gives a sword attacker +4, the "Attack of
            // Opportunity" in most expected sums.
            creature->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        }
        m_target->m_aiObjectType.m_race = 3;
        // These two texts show up in brackets after the hand bonus of the breakdowns: "+Right:2
        // (X)" for the hit and "+Hand bonus:2 (Y)" for the damage.
        m_attacker->m_toHitTextMain = "X";
        m_attacker->m_damageTextMain = "Y";
        // Must follow the loop, which empties slot 35 and selects the fist.
        Equip(*m_attacker, 35, "SWORD");
        m_attacker->SetSelectedWeapon(35, 0);
    }
    struct ToHit {
        bool hit = false;
        int32_t critical = 0;
    };
    // One attack roll. Draws count from 0, so a draw of 11 is a roll of 12. Without a weapon
    // argument the sword in slot 35 is used; another item is passed in without being equipped, so
    // the attacker's selected slot stays as it was.
    ToHit Swing(const std::vector<int>& rolls, int32_t offHand = 0, CItem* weapon = nullptr)
    {
        // What earlier attacks queued has to go first, so that Texts, Has and Queued afterwards
        // see this attack alone.
        Drain();
        Rand(rolls);
        ToHit out;
        out.hit = m_attacker->RollToHit(m_target, weapon != nullptr ? weapon : m_attacker->m_items[35], 0,
                                        out.critical, offHand);
        return out;
    }
    // One damage roll. The first draw is for the weapon's die, the next ones for the launcher's
    // die or the sneak attack dice. The caller owns the effect that comes back. Without a target
    // its AI type is still passed, but nothing can be read from its resistances.
    std::unique_ptr<CGameEffect> Damage(const std::vector<int>& rolls, int32_t critical = 0, CItem* weapon = nullptr,
                                        CItem* launcher = nullptr, int16_t facing = 0, int16_t direction = 0,
                                        bool withTarget = true)
    {
        Drain();
        Rand(rolls);
        return std::unique_ptr<CGameEffect>(m_attacker->RollDamage(
            weapon != nullptr ? weapon : m_attacker->m_items[35], launcher, 0, critical, m_target->GetAIType(),
            facing, direction, withTarget ? m_target : nullptr, 0));
    }
    // The breakdown line among the composed lines.
    std::string Breakdown()
    {
        for (const std::string& text : Texts())
            if (text.rfind("Roll:", 0) == 0)
                return text;
        // An empty string holds none of the searched pieces, so a missing breakdown makes those
        // checks fail instead of passing unnoticed.
        return "";
    }
    bool Has(uint32_t ref)
    {
        const auto refs = FeedbackRefs();
        return std::find(refs.begin(), refs.end(), ref) != refs.end();
    }
    // Adds an entry to the attacker's critical list. Kind 0 answers a critical hit and kind 1 a
    // critical miss; slot -1 stands for either hand. The amount widens the critical range: 2 makes
    // 18 critical. Entries add up until Defaults clears the list.
    void Critical(int32_t kind, int32_t slot, int32_t amount, const char* spell = "")
    {
        auto* entry = new CCriticalEntry;
        entry->m_kind = kind;
        entry->m_slot = slot;
        entry->m_amount = amount;
        entry->m_resRef = CResRef(spell);
        m_attacker->m_derivedStats.m_criticalEntries.AddTail(entry);
    }
    CGameSprite* m_attacker = nullptr;
    CGameSprite* m_target = nullptr;
};

TEST_F(CGameSpriteCombatRollsTest, WorkedBreakdownsThroughRealFiles)
{
    CEffectiveStats& a = m_attacker->m_derivedStats;
    a.m_hitBonus = 1;
    a.m_thac0BonusRight = 2;
    // The sword deals slashing damage, so this value is the one that appears as SpecialAC.
    m_target->m_derivedStats.m_acSlashing = -1;
    // Roll 12 (a draw of 11).
    const ToHit result = Swing({11});
    EXPECT_TRUE(result.hit);
    EXPECT_EQ(result.critical, 0);
    EXPECT_EQ(Breakdown(), "Roll:12 +Luck:0 +SpecialAC:-1  +HitMod:1  +Attack of Opportunity:4  +Berserk:0 "
                           " +Right:2 (X) +Invisible:0  +Invisible Target:0  +Range:0  +Hated Race:0 "
                           " +Special Target:0  +Protections:0 ");
    // The report: roll 12, total 1 + 12 - 1 + 4 + 2.
    const auto texts = Texts();
    // The breakdown comes first and the report second.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("12 + 6 = 18"), std::string::npos) << texts[1];

    a.m_damageBonus = 1;
    a.m_damageBonusRight = 2;
    a.m_strength = 18;
    a.m_strengthExtra = 50;
    // The sword rolls 6 (a draw of 5); strength does not count for it.
    std::unique_ptr<CGameEffect> effect = Damage({5});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Breakdown(), "Roll:6  +DamageMod:1  +Hand bonus:2 (Y) +Attack of Opportunity:4  *Backstab:0 "
                           " +Berserk:0  +Strength:0  +Hated Race:0  +Special Bonus:0  +Min Damage:1 ");
    EXPECT_EQ(effect->m_effectId, 12);
    EXPECT_EQ(effect->m_effectAmount, 6 + 1 + 2 + 4);
    // The slashing kind, the same value that damage type 3 gives in DamageKindByResistances.
    EXPECT_EQ(effect->m_dWFlags, 0x1000000);
    EXPECT_EQ(effect->m_sourceId, m_attacker->m_id);
    // The quiet attack would put 32 here.
    EXPECT_EQ(effect->m_special, 0u);
}

TEST_F(CGameSpriteCombatRollsTest, BreakdownOnlyWhenAskedAndOutsideDialogs)
{
    // The rows are option, input state and whether the line is expected. The last two have the
    // option on and differ from the first in the input state alone, which is enough to keep the
    // line away.
    for (const auto& [option, state, shown] :
         {std::tuple<int32_t, int32_t, bool>{1, 0, true}, {0, 0, false}, {1, 0x182, false}, {1, 0x502, false}}) {
        SCOPED_TRACE(state);
        Game().GetOptions()->m_bDisplayExtraCombatInfo = option;
        Game().m_nGameInputState = state;
        Swing({11});
        bool breakdown = false;
        for (const std::string& text : Texts())
            breakdown = breakdown || text.rfind("Roll:", 0) == 0;
        EXPECT_EQ(breakdown, shown);
    }
    Game().m_nGameInputState = 0;
}

TEST_F(CGameSpriteCombatRollsTest, CriticalHitsAndMisses)
{
    // A roll of 20 hits whatever the total.
    m_target->m_derivedStats.m_armorClass = -40;
    // The target number is 10 + 40 = 50 and the total only 20 + 4 = 24, so the hit comes from the
    // 20 alone.
    ToHit r = Swing({19});
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.critical, 1);

    // A roll of 1 misses whatever the total, and fires the miss entries at
    // the attacker itself.
    m_target->m_derivedStats.m_armorClass = 40;
    Critical(1, -1, 0, "FUMBLE");
    // Now the target number is 10 - 40 = -30, which any total reaches; only the rule for a 1 can
    // make this miss.
    r = Swing({0});
    EXPECT_FALSE(r.hit);
    EXPECT_TRUE(Has(kRefCriticalMiss));
    auto spells = Queued<CMessageFireSpell>();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->m_spell, CResRef("FUMBLE"));
    EXPECT_EQ(spells[0]->m_spellTargetId, m_attacker->m_id);
    EXPECT_EQ(spells[0]->m_targetId, m_attacker->m_id);

    // An off-hand entry of 2 makes 18 critical for off-hand attacks only.
    m_target->m_derivedStats.m_armorClass = 5;
    Critical(0, CCriticalEntry::kOffHandSlot, 2);
    EXPECT_EQ(Swing({17}, 1).critical, 1);
    EXPECT_EQ(Swing({17}, 0).critical, 0);
    // A roll of 17 lies just below the widened range of 18 to 20.
    EXPECT_EQ(Swing({16}, 1).critical, 0);

    // Headgear without the flag turns a critical into a plain hit.
    Equip(*m_target, 6, "HELM");
    r = Swing({19});
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.critical, 0);
    EXPECT_TRUE(Has(kRefCriticalAverted));
    Equip(*m_target, 6, "HELMX");
    EXPECT_EQ(Swing({19}).critical, 1);
    // The report from the swing at HELM is gone because Swing drains the queue before it rolls.
    EXPECT_FALSE(Has(kRefCriticalAverted));
    // A flagged weapon in the target's hand averts them too.
    Equip(*m_target, 36, "HELMX");
    m_target->SetSelectedWeapon(36, 0);
    EXPECT_EQ(Swing({19}).critical, 0);
}

TEST_F(CGameSpriteCombatRollsTest, AutomaticHits)
{
    // The always-hits field: no breakdown, no report, even on a 1.
    CItem sure(CResRef("SURE"));
    // The target number of 50 is out of reach, so each hit below has to come from a rule that
    // skips the roll.
    m_target->m_derivedStats.m_armorClass = -40;
    EXPECT_TRUE(Swing({0}, 0, &sure).hit);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(FeedbackRefs().empty());

    // A held target and a stopped world are hit at once.
    m_target->m_derivedStats.m_stateFlags = 0x20;
    EXPECT_TRUE(Swing({5}).hit);
    EXPECT_TRUE(Texts().empty());
    m_target->m_derivedStats.m_stateFlags = 0;
    Game().m_bTimeStop = 1;
    Game().m_nTimeStopCaster = m_attacker->m_id;
    EXPECT_TRUE(Swing({5}).hit);
    // The world is still stopped, but an immune target is rolled for as usual: 6 + 4 = 10 against
    // 50 misses.
    m_target->m_derivedStats.m_timeStopImmunity = 1;
    EXPECT_FALSE(Swing({5}).hit);
    Game().m_bTimeStop = 0;
}

TEST_F(CGameSpriteCombatRollsTest, ToHitPieces)
{
    // One change to the plain creatures, the draw to attack with, and the piece of the breakdown
    // it must produce. In the first case the roll is 18 and luck 5, and only 2 of it counts
    // because the roll stops at 20.
    struct Case {
        const char* what;
        std::function<void(CGameSprite&, CGameSprite&)> set;
        int draw;
        const char* piece;
    } cases[] = {
        {"luck stops at 20", [](CGameSprite& a, CGameSprite&) { a.m_derivedStats.m_luck = 5; }, 17, " +Luck:2"},
        {"an invisible attacker", [](CGameSprite& a, CGameSprite&) { a.m_derivedStats.m_stateFlags = 0x10; }, 5,
         " +Invisible:4 "},
        {"an invisible target", [](CGameSprite&, CGameSprite& t) { t.m_derivedStats.m_stateFlags = 0x400000; }, 5,
         " +Invisible Target:-4 "},
        {"seeing the invisible",
         [](CGameSprite& a, CGameSprite& t) {
             // Either invisibility bit, 0x10 or 0x400000, costs the attacker 4; seeing the
             // invisible takes that back to 0.
             t.m_derivedStats.m_stateFlags = 0x10;
             a.m_derivedStats.m_seeInvisible = 1;
         },
         5, " +Invisible Target:0 "},
        {"berserk", [](CGameSprite& a, CGameSprite&) { a.m_derivedStats.m_stateFlags = 0x2; }, 5, " +Berserk:2 "},
        {"a ranger's hated race",
         [](CGameSprite& a, CGameSprite&) {
             // Two things must agree: the hated race matches the target's race 3, and the class is
             // one that has a hated race. The fighter case below sets the first without the second
             // and gets 0.
             a.m_derivedStats.m_hatedRace = 3;
             a.m_aiObjectType.m_class = 12;
         },
         5, " +Hated Race:4 "},
        {"a cleric-ranger's hated race",
         [](CGameSprite& a, CGameSprite&) {
             a.m_derivedStats.m_hatedRace = 3;
             a.m_aiObjectType.m_class = 18;
         },
         5, " +Hated Race:4 "},
        {"a fighter has no hated race", [](CGameSprite& a, CGameSprite&) { a.m_derivedStats.m_hatedRace = 3; }, 5,
         " +Hated Race:0 "},
        {"no opportunity against a sword",
         [](CGameSprite&, CGameSprite& t) {
             // Defaults has emptied this slot, so there is nothing to delete first, unlike the
             // fist slot in the monk cases.
             t.m_items[35] = new CItem(CResRef("SWORD"));
             t.SetSelectedWeapon(35, 0);
         },
         5, " +Attack of Opportunity:0 "},
        {"opportunity against an empty selected slot", [](CGameSprite&, CGameSprite& t) { t.SetSelectedWeapon(37, 0); },
         5, " +Attack of Opportunity:4 "},
        {"no opportunity against a monk's fists",
         [](CGameSprite&, CGameSprite& t) {
             // A monk counts as armed through the item in the fist slot, while the fighter's fist
             // in the other cases still gives the attacker +4.
             t.m_aiObjectType.m_class = 20;
             delete t.m_items[CGameSprite::kSlotFist];
             t.m_items[CGameSprite::kSlotFist] = new CItem(CResRef("ONE"));
         },
         5, " +Attack of Opportunity:0 "},
        {"opportunity against a monk without fists",
         [](CGameSprite&, CGameSprite& t) {
             t.m_aiObjectType.m_class = 20;
             delete t.m_items[CGameSprite::kSlotFist];
             // With the slot empty the monk is unarmed after all. Defaults does not refill it, so
             // the case that follows runs with a target that has no fist.
             t.m_items[CGameSprite::kSlotFist] = nullptr;
         },
         5, " +Attack of Opportunity:4 "},
        {"never for an unarmed attacker", [](CGameSprite& a, CGameSprite&) { a.SetSelectedWeapon(10, 0); }, 5,
         " +Attack of Opportunity:0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Defaults();
        c.set(*m_attacker, *m_target);
        // The sword is rolled in every case, even when another slot is selected. The unarmed case
        // thus shows that the bonus looks at the attacker's selected slot, not at the weapon
        // passed in.
        Swing({c.draw});
        EXPECT_NE(Breakdown().find(c.piece), std::string::npos) << Breakdown();
    }
}

TEST_F(CGameSpriteCombatRollsTest, RangeByCellsBeyondPersonalSpace)
{
    CItem arrow(CResRef("ARROW"));
    // Personal spaces 3 and 3 take one cell off the squared distance.
    for (const auto& [cells, piece] : {std::pair<int, const char*>{4, " +Range:-8 "},
                                       {5, " +Range:0 "},
                                       {32, " +Range:0 "},
                                       {33, " +Range:-2 "},
                                       {64, " +Range:-2 "},
                                       {65, " +Range:-5 "}}) {
        SCOPED_TRACE(cells);
        // A cell is 16 units wide. At 4 cells the squared distance is 16 - 1 = 15 and costs 8, at
        // 5 it is 24 and costs nothing. The far rows sit on both sides of their steps: 1023 and
        // 1088, then 4095 and 4224.
        m_target->m_position = CPoint(m_attacker->m_position.x + 16 * cells, m_attacker->m_position.y);
        Swing({5}, 0, &arrow);
        EXPECT_NE(Breakdown().find(piece), std::string::npos) << Breakdown();
    }
}

// The reach the range takes off is the personal spaces', not the sizes of
// the footprints on the search map.
TEST_F(CGameSpriteCombatRollsTest, RangeTakesPersonalSpaceNotTheFootprint)
{
    CItem arrow(CResRef("ARROW"));
    // The footprint shrinks from 3 to 1, yet 4 cells must give the same -8 as in the test above.
    m_target->m_nFixedFootprint = 1;
    m_target->m_position = CPoint(m_attacker->m_position.x + 16 * 4, m_attacker->m_position.y);
    Swing({5}, 0, &arrow);
    EXPECT_NE(Breakdown().find(" +Range:-8 "), std::string::npos) << Breakdown();
}

TEST_F(CGameSpriteCombatRollsTest, UnseenBackstabberIgnoresDexterity)
{
    m_attacker->m_derivedStats.m_thac0 = 20;
    m_target->m_derivedStats.m_armorClass = 0;
    // Dexterity 18 is worth 4 points of the armour class, so leaving it out lowers the number to
    // reach from 20 to 16. The total is 18 in both swings.
    m_target->m_derivedStats.m_dexterity = 18;
    m_attacker->m_derivedStats.m_stateFlags = 0x10;
    // 10 + 4 (opportunity) + 4 (unseen) falls short of 20 ...
    EXPECT_FALSE(Swing({9}).hit);
    // ... but not of 20 - 4 once the target's dexterity no longer counts.
    m_attacker->m_derivedStats.m_backstabMultiplier = 2;
    EXPECT_TRUE(Swing({9}).hit);
}

TEST_F(CGameSpriteCombatRollsTest, HitMayStartBerserk)
{
    m_attacker->m_derivedStats.m_checkForBerserk = 1;
    // The first draw is the roll to hit, the second belongs to the berserk check that follows the
    // hit.
    Swing({11, 0});
    const CGameEffect* found = nullptr;
    // The effect may sit in either list, so both are searched.
    for (CGameEffectList* list : {&m_attacker->m_timedEffectList, &m_attacker->m_equipedEffectList})
        for (POSITION at = list->GetHeadPosition(); at != nullptr;)
            if (const CGameEffect* effect = list->GetNext(at); effect->m_effectId == 246)
                found = effect;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_dWFlags, 1);
}

TEST_F(CGameSpriteCombatRollsTest, CriticalResultShakesAndFiresEntries)
{
    // Ten by three cells of 16 by 12 make 160 by 36, the size given to the view below.
    CGameArea& area = Area({"..........", "..........", ".........."});
    Place(*m_attacker, area, CPoint(40, 20));
    // The attacker stands in sight, inside the view of the area shown.
    area.m_visibility.SetCellAt(m_attacker->m_position, 0xFFFF);
    area.m_view.m_viewRect = CRect(0, 0, 160, 36);
    area.m_view.m_nAreaWidth = 160;
    area.m_view.m_nAreaHeight = 36;
    area.m_view.SetViewPosition(0, 0, false);
    // The shake is expected only from an attacker on screen, so a wrong view setup should stop the
    // test here and not look like a missing shake.
    ASSERT_TRUE(m_attacker->IsOnScreen(1));
    Game().GetOptions()->m_bCriticalHitScreenShake = 1;
    // Puts the attacker into the party, the other condition for the shake.
    Game().m_characterPortraits[0] = m_attacker->m_id;
    Game().m_nCharacters = 1;
    Critical(0, -1, 0, "SPARK");
    Critical(0, CCriticalEntry::kOffHandSlot, 0, "LEFTY");
    Critical(1, -1, 0, "FUMBLE");
    // OnCriticalResult is called directly in this test, without Swing, so the queue has to be
    // drained by hand before each call.
    Drain();
    m_attacker->OnCriticalResult(m_target, 0, kTypeSword, 1, 0);
    auto spells = Queued<CMessageFireSpell>();
    // Three entries exist, but LEFTY is for the off hand and FUMBLE for misses, so a main-hand hit
    // fires SPARK alone, at the target.
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->m_spell, CResRef("SPARK"));
    EXPECT_EQ(spells[0]->m_spellTargetId, m_target->m_id);
    EXPECT_TRUE(Has(kRefCriticalHit));
    ASSERT_EQ(Queued<CMessageScreenShake>().size(), 1u);
    const CMessageScreenShake* shake = Queued<CMessageScreenShake>()[0];
    EXPECT_EQ(shake->m_duration, 5);
    EXPECT_EQ(shake->m_x, 10);
    EXPECT_EQ(shake->m_y, -10);
    // Outside the party: no shake.
    Game().m_characterPortraits[0] = -1;
    Drain();
    m_attacker->OnCriticalResult(m_target, 0, kTypeSword, 1, 0);
    EXPECT_TRUE(Queued<CMessageScreenShake>().empty());
    Game().m_characterPortraits[0] = m_attacker->m_id;
    // The option off: no shake; the quiet attack: no report.
    Game().GetOptions()->m_bCriticalHitScreenShake = 0;
    m_attacker->SetCurrentAction(CAIAction(98, 0));
    Drain();
    m_attacker->OnCriticalResult(m_target, 1, kTypeSword, 1, 0);
    EXPECT_TRUE(Queued<CMessageScreenShake>().empty());
    EXPECT_FALSE(Has(kRefCriticalHit));
    // Off hand: the entries for any hand and for the off hand.
    spells = Queued<CMessageFireSpell>();
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0]->m_spell, CResRef("SPARK"));
    EXPECT_EQ(spells[1]->m_spell, CResRef("LEFTY"));
}

TEST_F(CGameSpriteCombatRollsTest, DamageAmounts)
{
    // The target answers in kind: no opportunity bonus.
    Equip(*m_target, 35, "SWORD");
    // An armed target removes the +4, leaving the amounts of the table as they are.
    m_target->SetSelectedWeapon(35, 0);
    for (size_t i = 0; i < DamageCases().size(); ++i) {
        const DamageCase& c = DamageCases()[i];
        SCOPED_TRACE(c.what);
        CItem item(CResRef(("DMG" + std::to_string(i)).c_str()));
        std::unique_ptr<CGameEffect> effect = Damage({0}, c.critical, &item);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_effectAmount, c.amount);
    }
}

TEST_F(CGameSpriteCombatRollsTest, HarmlessWeaponTakesNoBonuses)
{
    CItem nil(CResRef("NIL"));
    CEffectiveStats& a = m_attacker->m_derivedStats;
    // Berserk, strength and a ranger's hated race would each add damage to a real weapon. With no
    // dice and no bonus all of them stay 0, as does the opportunity bonus, and the text in
    // brackets is empty.
    a.m_stateFlags = 0x2;
    a.m_strength = 18;
    a.m_hatedRace = 3;
    m_attacker->m_aiObjectType.m_class = 12;
    std::unique_ptr<CGameEffect> effect = Damage({0}, 0, &nil);
    EXPECT_EQ(effect->m_effectAmount, 0);
    EXPECT_EQ(Breakdown(), "Roll:0  +Hand bonus:0 () +Attack of Opportunity:0  *Backstab:0  +Berserk:0 "
                           " +Strength:0  +Hated Race:0  +Special Bonus:0  +Min Damage:0 ");
}

TEST_F(CGameSpriteCombatRollsTest, AlternativeDiceStrengthAndLauncher)
{
    Equip(*m_target, 35, "SWORD");
    m_target->SetSelectedWeapon(35, 0);
    CItem item(CResRef("MARKED"));
    EXPECT_EQ(Damage({0}, 0, &item)->m_effectAmount, 1);
    m_target->m_baseStats.m_flags |= 0x2000;
    EXPECT_EQ(Damage({0}, 0, &item)->m_effectAmount, 11);
    // Strength 18/50: both tables' damage column.
    m_attacker->m_derivedStats.m_strength = 18;
    m_attacker->m_derivedStats.m_strengthExtra = 50;
    // The table gives 3 for strength 18 and 1 more for the extra 50, on top of 11.
    EXPECT_EQ(Damage({0}, 0, &item)->m_effectAmount, 11 + 3 + 1);

    // An arrow's die and the bow's die and bonus.
    CItem arrow(CResRef("ARROW"));
    CItem bow(CResRef("BOW"));
    // The strength set above is still there, but this pair gets nothing from it: 1 + 1 + 5 = 7.
    EXPECT_EQ(Damage({0, 0}, 0, &arrow, &bow)->m_effectAmount, 1 + 1 + 5);
}

TEST_F(CGameSpriteCombatRollsTest, ClassicBackstab)
{
    CEffectiveStats& a = m_attacker->m_derivedStats;
    // The classic rule needs an unseen attacker as well as a multiplier and a position behind the
    // target.
    a.m_stateFlags = 0x10;
    a.m_backstabMultiplier = 3;
    CItem one(CResRef("ONE"));
    CItem blunt(CResRef("BLUNT"));
    // From behind: (1 + 4) x 3.
    std::unique_ptr<CGameEffect> effect = Damage({0}, 0, &one, nullptr, 4, 6);
    // The opportunity bonus is multiplied too; otherwise the sum would be 1 x 3 + 4 = 7.
    EXPECT_EQ(effect->m_effectAmount, 15);
    EXPECT_NE(Breakdown().find(" *Backstab:3 "), std::string::npos);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 1);
    // From the front: no backstab.
    EXPECT_EQ(Damage({0}, 0, &one, nullptr, 4, 12)->m_effectAmount, 5);
    // Unless the attacker's EA is above 30.
    m_attacker->m_aiObjectType.m_ea = 31;
    EXPECT_EQ(Damage({0}, 0, &one, nullptr, 4, 12)->m_effectAmount, 15);
    m_attacker->m_aiObjectType.m_ea = 0;
    // A weapon that cannot backstab.
    m_attacker->m_nLastFeedback = -1;
    EXPECT_EQ(Damage({0}, 0, &blunt, nullptr, 4, 4)->m_effectAmount, 5);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 28);
    // A target that cannot be backstabbed.
    m_target->m_derivedStats.m_backstabImmunity = 1;
    EXPECT_EQ(Damage({0}, 0, &one, nullptr, 4, 4)->m_effectAmount, 5);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 64);
    m_target->m_derivedStats.m_backstabImmunity = 0;
    m_target->m_baseKit = 0x40000000;
    // The immunity case above also left 64 here, so it must be cleared for this check to mean
    // anything.
    m_attacker->m_nLastFeedback = -1;
    EXPECT_EQ(Damage({0}, 0, &one, nullptr, 4, 4)->m_effectAmount, 5);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 64);
    m_target->m_baseKit = 0x4000;

    // A backstab spell goes to the target with the thief level.
    a.m_backstabSpell = CResRef("BSPELL");
    Damage({0}, 0, &one, nullptr, 4, 4);
    auto added = Queued<CMessageAddEffect>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, m_target->m_id);
    // The spell travels inside an effect, not as a fired spell, so it is looked for among the
    // added effects.
    EXPECT_EQ(added[0]->m_pEffect->m_effectId, 333);
    EXPECT_EQ(added[0]->m_pEffect->m_res, CResRef("BSPELL"));
    EXPECT_EQ(added[0]->m_pEffect->m_effectAmount, 1);
}

TEST_F(CGameSpriteCombatRollsTest, SneakAttackRule)
{
    // Switches from multiplying to extra dice. The attacker is not made unseen here, so being
    // behind the target is enough.
    Game().GetOptions()->m_bAltThiefSneakAttack = 1;
    m_attacker->m_aiObjectType.m_class = 4;
    m_attacker->m_derivedStats.m_level1 = 5;
    m_attacker->m_derivedStats.m_backstabMultiplier = 3;
    CItem one(CResRef("ONE"));
    // From behind: 1 + 4 + two dice of 3 and 4 (draws 3 and 4).
    std::unique_ptr<CGameEffect> effect = Damage({0, 3, 4}, 0, &one, nullptr, 4, 5);
    // Weapon dice count a draw of 0 as 1, while the sneak dice take their draws as they are, so
    // the extra is 3 + 4 = 7. It is added, and the multiplier of 3 plays no part: 12 in all.
    EXPECT_EQ(effect->m_effectAmount, 1 + 4 + 3 + 4);
    EXPECT_NE(Breakdown().find(" *Backstab:7 "), std::string::npos);
    auto added = Queued<CMessageAddEffect>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_pEffect->m_res, CResRef("BACKSTAB"));
    EXPECT_EQ(added[0]->m_pEffect->m_dWFlags, 2);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 82);
    // Refused: 83 for the target, 81 for the weapon.
    m_target->m_derivedStats.m_backstabImmunity = 1;
    // One draw is enough, since a refused sneak attack rolls no extra dice.
    EXPECT_EQ(Damage({0}, 0, &one, nullptr, 4, 5)->m_effectAmount, 5);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 83);
    m_target->m_derivedStats.m_backstabImmunity = 0;
    CItem blunt(CResRef("BLUNT"));
    EXPECT_EQ(Damage({0}, 0, &blunt, nullptr, 4, 5)->m_effectAmount, 5);
    EXPECT_EQ(m_attacker->m_nLastFeedback, 81);
}

TEST_F(CGameSpriteCombatRollsTest, DamageKindByResistances)
{
    // Types 1 to 5 have a fixed kind. Types 6, 7 and 8 choose between two kinds and take the one
    // the target resists less: type 6 with piercing 50 and crushing 10 becomes crushing, kind 0. A
    // tie, or no target, gives the first of the pair, and type 9 falls back to piercing.
    struct Case {
        uint16_t type;
        int16_t piercing, crushing, slashing;
        bool withTarget;
        int32_t kind;
    } cases[] = {
        {1, 0, 0, 0, true, 0x100000},  {2, 0, 0, 0, true, 0},          {3, 0, 0, 0, true, 0x1000000},
        {4, 0, 0, 0, true, 0x800000},  {5, 0, 0, 0, true, 0x8000000},  {6, 50, 10, 0, true, 0},
        {6, 10, 10, 0, true, 0x100000}, {7, 50, 0, 10, true, 0x1000000}, {7, 0, 0, 10, true, 0x100000},
        {8, 0, 10, 50, true, 0},        {8, 0, 50, 10, true, 0x1000000}, {6, 50, 10, 0, false, 0x100000},
        {7, 50, 0, 10, false, 0x100000}, {8, 0, 50, 10, false, 0},       {9, 0, 0, 0, true, 0x100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " target " << c.withTarget);
        CItem item(CResRef(("KIND" + std::to_string(c.type)).c_str()));
        CEffectiveStats& t = m_target->m_derivedStats;
        t.m_resistPiercing = c.piercing;
        t.m_resistCrushing = c.crushing;
        t.m_resistSlashing = c.slashing;
        // Direction 8 is opposite to facing 0, so the attack comes from the front.
        EXPECT_EQ(Damage({0}, 0, &item, nullptr, 0, 8, c.withTarget)->m_dWFlags, c.kind);
    }
    // The quiet attack marks its damage.
    m_attacker->SetCurrentAction(CAIAction(98, 0));
    EXPECT_EQ(Damage({0})->m_special, 32u);
}

TEST_F(CGameSpriteCombatRollsTest, Proficiency)
{
    CEffectiveStats& a = m_attacker->m_derivedStats;
    // Numbers from 89 up are kept in the derived statistics, counted from 89, so 90 is entry 1.
    // The stored 0x13 reads as 3: the upper part of the byte does not count as skill.
    a.m_proficiency[90 - 89] = 0x13;
    m_attacker->m_baseStats.m_proficiencies[0] = 2;
    m_attacker->m_baseStats.m_proficiencies[2] = 3;
    EXPECT_EQ(m_attacker->GetProficiency(90), 3);
    EXPECT_EQ(m_attacker->GetProficiency(0), 2);
    EXPECT_EQ(m_attacker->GetProficiency(2), 3);
    // Numbers that belong to neither the base bytes nor the derived entries give -1, which differs
    // from a known number with skill 0.
    EXPECT_EQ(m_attacker->GetProficiency(8), -1);
    EXPECT_EQ(m_attacker->GetProficiency(135), -1);

    for (size_t i = 0; i < std::size(kProficiencyCases); ++i) {
        const ProficiencyCase& c = kProficiencyCases[i];
        SCOPED_TRACE(testing::Message() << "type " << c.type << " own " << int(c.own));
        CItem item(CResRef(("PROF" + std::to_string(i)).c_str()));
        // The item is not equipped; its type and its own number decide, together with the
        // attacker's skills.
        EXPECT_EQ(m_attacker->GetWeaponProficiency(&item), c.expected);
    }
}

} // namespace combat_rolls_test
