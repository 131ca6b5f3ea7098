// The record sheet's breakdown texts: where a character's armor class, hit
// points, THAC0 and damage come from, line by line: the ability-score
// tables, proficiencies, race, the weapons, the effects of equipped items
// and the timed effects. Two-weapon fighters get a main-hand and an
// off-hand part, separated by a blank line.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ItemBytes::U16;
using ItemBytes::U32;

constexpr uint32_t kHeaderUnknownHitPoints = 0x1000;
constexpr int kSpellStateUnknownHitPoints = 35;
constexpr uint16_t kTypeFist = 28;
constexpr uint8_t kAbilityLauncher = 4;
constexpr uint8_t kAbilityRanged = 2;
// Either bit, 0x80 or 0x2, on the selected weapon or its launcher leaves the off-hand slot out of
// the item pass. Bit 0x2 is the one StyleOf reads as two-handed.
constexpr uint32_t kFlagsNoOffHand = 0x82;
constexpr uint32_t kFlagTwoHanded = 0x2;
constexpr uint32_t kFlagNoOffHandDice = 0x2000;
// Bit 0x1 grants the strength bonus to both THAC0 and damage. Bit 0x8 grants it to THAC0 alone,
// and 0x4 in the next constant to damage alone.
constexpr uint32_t kStrengthToHitFlags = 0x1 | 0x8;
constexpr uint32_t kStrengthDamageFlags = 0x1 | 0x4;
constexpr uint32_t kStateBlessed = 0x800000;
// Slots 15 to 33 are left out of the item pass, both ends included, so an item there adds no line
// even when its slot is the selected one. The pass ends with slot 38.
constexpr int kFirstSkippedSlot = 15;
constexpr int kLastSkippedSlot = 33;
constexpr int kLastVisitedSlot = 38;
constexpr int kCreatureResourceType = 1009;
// Ability fields.
constexpr int kAbilityToHit = 0x14;
constexpr int kAbilityDiceSides = 0x16;
constexpr int kAbilityDiceCount = 0x18;
constexpr int kAbilityDamageBonus = 0x1A;
constexpr int kAbilityFeatureCount = 0x1E;
constexpr int kAbilityFlags = 0x26;
// Used when an item has no ability to read. Each field then reads as zero: no bonus, no dice, no
// flags. The weapon code can read fields without testing for null each time.
constexpr uint8_t kEmptyAbility[CItem::kAbilitySize] = {};

// The two bonus fields are signed 16-bit values, so the cast is needed: stored bytes reading
// 0xFFFE mean -2, not 65534. The dice counts below stay unsigned.
int32_t AbilityToHit(const uint8_t* a) { return int16_t(U16(a, kAbilityToHit)); }
int32_t AbilityDamageBonus(const uint8_t* a) { return int16_t(U16(a, kAbilityDamageBonus)); }
int32_t AbilityDiceSides(const uint8_t* a) { return U16(a, kAbilityDiceSides); }
int32_t AbilityDiceCount(const uint8_t* a) { return U16(a, kAbilityDiceCount); }
uint32_t AbilityFlags(const uint8_t* a) { return U32(a, kAbilityFlags); }

CString ItemName(const CItem& item) { return ExportText(uint32_t(item.GetNameStrref())); }

// A cell that does not start with a number gives 0, which the callers treat as no bonus and print
// no line for.
int32_t Number(const CString& cell) { return std::atoi(cell.GetString()); }

// A to-hit bonus shown as the change it makes to THAC0.
CString Thac0Line(const CString& label, int32_t v)
{
    // A bonus lowers THAC0, so the sign is turned: v = 2 prints "-2" and v = -2 prints "+2". Zero
    // gives an empty text, which callers append without a test. The line break leads, because
    // these lines follow a base line that has none at its end.
    if (v > 0)
        return ExportFormat("\n%s: %d", label.GetString(), -v);
    if (v < 0)
        return ExportFormat("\n%s: %+d", label.GetString(), -v);
    return CString();
}

CString DamageLine(const CString& label, int32_t v)
{
    // Damage keeps the sign of the bonus, so 3 prints "+3" and -3 prints "-3". The break comes at
    // the end here, unlike in Thac0Line, because the damage text has no base line in front of it.
    if (v > 0)
        return ExportFormat("%s: %+d\n", label.GetString(), v);
    if (v < 0)
        return ExportFormat("%s: %d\n", label.GetString(), v);
    return CString();
}

// The working texts of THAC0 and damage: one each, or a main-hand and an
// off-hand part of each when the creature fights with two weapons.
struct HandTexts {
    // Decides where each of the methods below writes, so it has to be set before the first line is
    // added. Lines already written are not moved when it changes.
    bool dual = false;
    CString thac0, thac0Main, thac0Off;
    CString damage, damageMain, damageOff;

    void Thac0Main(const CString& line) { (dual ? thac0Main : thac0) += line; }
    void Thac0Off(const CString& line) { (dual ? thac0Off : thac0) += line; }
    // With a single text the line is added once. Calling Thac0Main and Thac0Off in turn would
    // print it twice there.
    void Thac0Both(const CString& line)
    {
        if (!dual) {
            thac0 += line;
            return;
        }
        thac0Main += line;
        thac0Off += line;
    }
    void DamageMain(const CString& line) { (dual ? damageMain : damage) += line; }
    void DamageOff(const CString& line) { (dual ? damageOff : damage) += line; }
    // Follows the same rule as Thac0Both: one copy in the single text, or one in each hand's part.
    void DamageBoth(const CString& line)
    {
        if (!dual) {
            damage += line;
            return;
        }
        damageMain += line;
        damageOff += line;
    }
};

// The state one pass over the creature carries from line to line.
struct Breakdown {
    // Keeps references to the creature, its two stat blocks and the rule tables, copying none of
    // them. All of them must outlive this object.
    Breakdown(CGameSprite& sprite, const CRuleTables& tables)
        : creature(sprite), rules(tables), current(sprite.m_derivedStats), bonus(sprite.m_bonusStats)
    {
    }
    CGameSprite& creature;
    const CRuleTables& rules;
    const CEffectiveStats& current;
    const CEffectiveStats& bonus;
    HandTexts hands;
    // Bonus lines that follow the base armor class. Each starts with a line break, so the text can
    // be joined straight to baseArmor.
    CString armor;     // A
    CString baseThac0; // B
    CString baseArmor; // X
    // Sum of the armor bonuses that already have an item line. It is taken out of the creature's
    // total later, so that the general bonus line shows just the rest.
    int32_t itemArmor = 0;
    int32_t itemDamage = 0;
    // Starts above any usual armor class, so the first base value found is taken. After that a
    // value must be strictly lower to replace it, and on a tie the earlier item keeps its line.
    int32_t lowestBaseArmor = 65535;
    // While this stays false, the creature's own stored armor class is used as the base line.
    bool baseArmorSet = false;
    // Level of the effect that supplied baseThac0. With -1 for none, a timed effect of level 0 is
    // still strong enough to replace the plain base.
    int32_t thac0OverridePower = -1;

    int32_t Current(int32_t stat) const { return current.GetStat(stat); }
    int32_t Bonus(int32_t stat) const { return bonus.GetStat(stat); }
    int32_t Kit() const { return Current(152); }
};

// True when the off-hand slot holds something other than a shield and no two-handed weapon is
// selected. The answer decides whether the texts are split by hand.
bool FightsWithTwoWeapons(CGameSprite& creature)
{
    const CItem* offHand = creature.m_items[CGameSprite::kSlotOffHand];
    if (offHand == nullptr)
        return false;
    const uint16_t type = offHand->GetItemType();
    return type != CItem::kTypeShield && !creature.IsTwoHandedWeaponSelected(type);
}

// Writes the current and base hit points, then the share of the class hit dice and of the
// constitution bonus. The text must come in empty, since in some engine modes nothing is assigned
// before the later lines are appended.
void AddHitPointTexts(Breakdown& b, CString& text)
{
    CGameSprite& creature = b.creature;
    const CCreatureFileBaseStats& header = creature.m_baseStats;
    // Either the creature's own flag or the spell state is enough to hide both numbers behind
    // question marks. The hit dice and constitution lines below are still added.
    if ((header.m_flags & kHeaderUnknownHitPoints) != 0 || b.current.HasSpellState(kSpellStateUnknownHitPoints)) {
        text = ExportFormat("%s: ?\n%s: ?", ExportText(0xF004E3).GetString(), ExportText(0xF004E7).GetString());
    } else if (g_engineIdentity.engineMode == 2) {
        // In engine modes other than 2 no totals are written, and the text holds just the lines
        // appended further down.
        text = ExportFormat("%s: %d\n%s: %d", ExportText(0xF004E3).GetString(), int(header.m_hitPoints),
                            ExportText(0xF004E7).GetString(), b.Current(1));
        if (b.Bonus(1) != 0)
            text += ExportFormat("\n%s: %d", ExportText(0xF003FC).GetString(), b.Bonus(1));
    }

    const CAIObjectType& type = creature.GetAIType();
    // Both start as the plain class, so they differ only if GetDualClasses sets them apart. The
    // comparison below relies on that to recognise a dual-classed creature.
    uint8_t currentClass = type.GetClass(), formerClass = type.GetClass();
    type.GetDualClasses(&currentClass, &formerClass);
    const bool dualClassed = currentClass != formerClass;
    const uint8_t hitDiceClass = dualClassed ? currentClass : type.GetClass();
    // The class name is the key to the hit dice table's name. A dual-classed creature is looked up
    // by its current class with 0x4000 in place of its kit.
    const CString label = b.rules.GetClassString(hitDiceClass, dualClassed ? 0x4000 : b.Kit());
    const CString tableName = b.rules.m_tabHPCLASS.GetAt("TABLE", label.GetString());
    C2DATable hitDice;
    hitDice.Load(CResRef(tableName.GetString()));
    const std::string level = std::to_string(b.Current(34));
    // The most the dice can give at this level: 10 sides, 1 roll and a modifier of 0 give "+10".
    // With 0 rolls and a modifier of 3 the line shows "+3".
    const int32_t v = Number(hitDice.GetAt("SIDES", level.c_str())) * Number(hitDice.GetAt("ROLLS", level.c_str())) +
                      Number(hitDice.GetAt("MODIFIER", level.c_str()));
    if (v != 0)
        text += ExportFormat("\n%s %s: %+d", ExportText(0xF0038C).GetString(), ExportText(0xF003FC).GetString(), v);

    int32_t conBonus = 0, minRoll = 0;
    // Uses the same class as the hit dice, so a dual-classed creature gets the constitution bonus
    // of its current class. The minimum roll is returned as well but not shown.
    b.rules.GetConHitPointBonus(hitDiceClass, b.Current(41), conBonus, minRoll);
    if (conBonus != 0)
        text += ExportFormat("\n%s %s: %+d", ExportText(0xF0035B).GetString(), ExportText(0xF003FC).GetString(),
                             conBonus);
}

// The dice line of a weapon ability, to the hand's damage text.
CString DiceLine(const CString& name, const uint8_t* ability, CItem* item, int32_t abilityIndex,
                 bool withDamageEffect, CGameSprite& creature)
{
    // A bonus other than zero settles the form at once: 2 dice of 4 with -1 print as "2", the dice
    // word, "4 - 1". The sign is written in the format, so the negative value is turned positive
    // first.
    const int32_t n = AbilityDiceCount(ability), k = AbilityDiceSides(ability), bonus = AbilityDamageBonus(ability);
    const CString dice = ExportText(0xF00234);
    if (bonus < 0)
        return ExportFormat("%s: %d%s%d - %d\n", name.GetString(), n, dice.GetString(), k, -bonus);
    if (bonus > 0)
        return ExportFormat("%s: %d%s%d + %d\n", name.GetString(), n, dice.GetString(), k, bonus);
    // Past this point the ability has neither dice nor bonus, and the caller asked for the damage
    // effect to be tried. If that yields nothing either, a fixed text takes the place of the dice.
    if (n != 0 || k != 0 || !withDamageEffect)
        return ExportFormat("%s: %d%s%d\n", name.GetString(), n, dice.GetString(), k);
    CString effect;
    if (FormatDamageEffectDice(name, dice, item, abilityIndex, ability, effect, creature))
        return effect + "\n";
    return ExportFormat("%s: %s\n", name.GetString(), ExportText(0xF000E7).GetString());
}

// Picks the fighting style number, which the caller also uses as a proficiency number; 0 means no
// style. The order matters: a two-handed weapon wins over whatever is in the off hand, and the
// shield test must precede the null test because the caller clears offHandItem for a shield.
int32_t StyleOf(const CItem& item, bool shield, const CItem* offHandItem)
{
    if (item.GetItemType() == kTypeFist)
        return 0;
    if ((item.GetFlags() & kFlagTwoHanded) != 0)
        return 111;
    if (shield)
        return 112;
    if (offHandItem == nullptr)
        return 113;
    return 114;
}

// The lines of the selected weapon, with its launcher and the off hand.
void AddSelectedWeaponTexts(Breakdown& b, CItem& item)
{
    // Runs before the item's own equipping effects are listed, so its lines come first. The
    // variable shown adds up the to-hit bonuses already explained, and whatever the creature's
    // total holds beyond them is credited to the weapon at the end.
    CGameSprite& creature = b.creature;
    HandTexts& hands = b.hands;
    const int32_t abilityIndex = creature.m_nSelectedWeaponAbility;
    const uint8_t* weapon = item.GetAbility(abilityIndex);
    if (weapon == nullptr)
        weapon = kEmptyAbility;
    int32_t launcherSlot = -1;
    CItem* launcher = creature.GetLauncher(launcherSlot);
    const uint8_t* launcherAbility = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
    // Whenever there is a launcher, its ability pointer is now valid, so the later code tests just
    // the launcher.
    if (launcher != nullptr && launcherAbility == nullptr)
        launcherAbility = kEmptyAbility;
    const CString name = ItemName(item);
    const uint16_t itemType = item.GetItemType();
    const uint8_t weaponType = weapon[0];
    const bool ranged = weaponType == kAbilityLauncher || weaponType == kAbilityRanged;
    // Without a launcher this is 0, so combining it with the weapon's flags changes nothing. With
    // one, a strength flag on either of the two is enough.
    const uint32_t launcherFlags = launcherAbility != nullptr ? AbilityFlags(launcherAbility) : 0;
    const CString bonusLabel = ExportText(0xF0035B);
    const CString proficiencyLabel = ExportText(0xF00478);
    int32_t shown = 0;

    if (itemType == kTypeFist) {
        // Fists have their own to-hit stat. The sign is turned as in Thac0Line, but the label is
        // made of two texts.
        const int32_t v = b.Current(170);
        if (v < 0)
            hands.Thac0Both(ExportFormat("\n%s %s: %+d", name.GetString(), bonusLabel.GetString(), -v));
        else if (v > 0)
            hands.Thac0Both(ExportFormat("\n%s %s: %d", name.GetString(), bonusLabel.GetString(), -v));
        shown += v;
    }
    const CRuleTables& rules = b.rules;
    if (((AbilityFlags(weapon) | launcherFlags) & kStrengthToHitFlags) != 0) {
        // Column 0 of both strength tables holds the to-hit bonus and column 1 the damage bonus.
        // The two tables are added up before the line is made, so 1 and 2 show as one line with
        // "-3".
        const int32_t v = CRuleTables::GetCellOfRow(rules.m_tabSTRMOD, b.Current(36), 0) +
                          CRuleTables::GetCellOfRow(rules.m_tabSTRMODEX, b.Current(37), 0);
        hands.Thac0Main(Thac0Line(ExportText(14042), v));
        shown += v;
    }
    if (ranged) {
        int32_t v = CRuleTables::GetCellOfRow(rules.m_tabDEXMOD, b.Current(40), 1);
        hands.Thac0Main(Thac0Line(ExportText(14024), v));
        shown += v;
        v = b.Current(72);
        hands.Thac0Main(Thac0Line(ExportText(0xF00458), v));
        shown += v;
        // The ammunition's own bonus gets a line here because the remainder line further down,
        // which would otherwise credit the weapon, is not written with a launcher.
        if (launcher != nullptr && AbilityToHit(weapon) != 0)
            hands.Thac0Main(Thac0Line(name, AbilityToHit(weapon)));
    }
    hands.Thac0Both(Thac0Line(bonusLabel, b.Bonus(151)));

    // When a launcher is in use, skill is judged by the launcher and not by the ammunition
    // selected.
    const CItem& proficiencyItem = launcher != nullptr ? *launcher : item;
    int32_t rating = creature.GetProficiency(proficiencyItem.GetProficiencyType());
    if (rating == 0)
        rating = creature.GetWeaponProficiency(&proficiencyItem);
    const bool proficient = rating != 0;
    const uint8_t classId = creature.GetAIType().GetClass();
    // Without skill the penalty is negated into a bonus below zero, so a penalty of 3 gives v = -3
    // and prints "+3". With skill, position 0 of the table row holds the to-hit bonus and position
    // 1 the damage bonus.
    int32_t v = proficient ? Number(rules.m_tabWSPECIAL.GetAtPosition(0, rating))
                           : -rules.GetZeroSkillTHAC0(classId, b.Kit());
    hands.Thac0Main(Thac0Line(proficiencyLabel, v));
    shown += v;

    CString raceText;
    rules.GetRaceDisplayText(creature.GetAIType().m_race, raceText);
    v = rules.GetRacialWeaponBonus(proficiencyItem.GetProficiencyType(), creature.GetAIType().m_race);
    hands.Thac0Both(Thac0Line(raceText, v));
    shown += v;
    // The racial bonus counts for both hands, so the off-hand total starts from it. The strength,
    // missile and main-hand proficiency bonuses counted above are left out.
    int32_t shownOff = v;
    if (launcher != nullptr && AbilityToHit(launcherAbility) != 0)
        hands.Thac0Main(Thac0Line(ItemName(*launcher), AbilityToHit(launcherAbility)));

    // Two pointers are kept on purpose. A shield clears offHandItem and sets the shield flag,
    // while an item beside a selected two-handed weapon stays in offHandItem but does not become
    // offHandWeapon. Off-hand dice and remainder lines depend on offHandWeapon.
    CItem* offHandItem = creature.m_items[CGameSprite::kSlotOffHand];
    bool shield = false;
    CItem* offHandWeapon = nullptr;
    if (offHandItem != nullptr && offHandItem->GetItemType() == CItem::kTypeShield) {
        shield = true;
        offHandItem = nullptr;
    } else if (offHandItem != nullptr && !creature.IsTwoHandedWeaponSelected(offHandItem->GetItemType())) {
        offHandWeapon = offHandItem;
    }
    const uint8_t* offHandAbility = offHandWeapon != nullptr ? offHandWeapon->GetAbility(0) : nullptr;
    int32_t offHandRating = -1;
    if (offHandWeapon != nullptr) {
        offHandRating = creature.GetProficiency(offHandWeapon->GetProficiencyType());
        if (offHandRating == 0)
            offHandRating = creature.GetWeaponProficiency(offHandWeapon);
    }
    if (launcher == nullptr && offHandWeapon == nullptr) {
        // The part of the total to-hit bonus that no line has explained yet goes to the weapon.
        // With a total of 5 and 3 shown, the line reads "-2"; with nothing left there is no line.
        const int32_t e = b.Current(84) - shown;
        if (e > 0)
            hands.Thac0Main(ExportFormat("\n%s: %d", name.GetString(), shown - b.Current(84)));
        else if (e < 0)
            hands.Thac0Main(ExportFormat("\n%s: %+d", name.GetString(), shown - b.Current(84)));
    }

    hands.DamageMain(DiceLine(name, weapon, &item, abilityIndex, true, creature));
    hands.DamageMain(DamageLine(bonusLabel, b.Bonus(86)));
    if (proficient)
        hands.DamageMain(DamageLine(proficiencyLabel, Number(rules.m_tabWSPECIAL.GetAtPosition(1, rating))));
    // Bit 0x2000 on the main weapon suppresses the off hand's dice and bonus lines.
    if (offHandAbility != nullptr && (item.GetFlags() & kFlagNoOffHandDice) == 0) {
        hands.DamageOff(DiceLine(ItemName(*offHandWeapon), offHandAbility, offHandWeapon, 0, false, creature));
        hands.DamageOff(DamageLine(bonusLabel, b.Bonus(87)));
    }
    hands.DamageOff(DamageLine(proficiencyLabel, Number(rules.m_tabWSPECIAL.GetAtPosition(1, offHandRating))));
    v = Number(rules.m_tabWSPECIAL.GetAtPosition(0, offHandRating));
    hands.Thac0Off(Thac0Line(proficiencyLabel, v));
    shownOff += v;
    if (launcher != nullptr) {
        const int32_t c = AbilityDamageBonus(launcherAbility);
        const CString launcherName = ItemName(*launcher);
        if (c > 0)
            hands.DamageMain(ExportFormat("%s: +%d\n", launcherName.GetString(), c));
        else if (c < 0)
            hands.DamageMain(ExportFormat("%s: %d\n", launcherName.GetString(), c));
    }
    // Damage bonuses that items already listed under their own names are taken out of the general
    // bonus: a total of 5 with 3 from items leaves "+2".
    hands.DamageMain(DamageLine(bonusLabel, b.Bonus(50) - b.itemDamage));
    if (itemType == kTypeFist) {
        v = b.Current(171);
        if (v > 0)
            hands.DamageMain(ExportFormat("%s %s: %+d\n", name.GetString(), bonusLabel.GetString(), v));
        else if (v < 0)
            hands.DamageMain(ExportFormat("%s %s: %d\n", name.GetString(), bonusLabel.GetString(), v));
    }

    int32_t thac0Right = 0, thac0Left = 0;
    // Abilities of type 2 get no style, so thac0Right and thac0Left keep the zeros they start with
    // and do not disturb the remainder below.
    const int32_t style = weaponType != kAbilityRanged ? StyleOf(item, shield, offHandItem) : 0;
    if (style != 0) {
        int32_t damageRight = 0, damageLeft = 0, armorBase = 0, armorMissile = 0;
        // The style's proficiency rating chooses the bonuses. The armor ones go to the armor text,
        // and the damage and THAC0 ones are split by hand.
        rules.GetWeaponStyleBonus(style, creature.GetProficiency(style), &damageRight, &damageLeft, &thac0Right,
                                  &thac0Left, &armorBase, &armorMissile, nullptr, nullptr);
        const CString label = ExportText(uint32_t(rules.GetProficiencyNameStrref(style)));
        hands.DamageMain(DamageLine(label, damageRight));
        if (damageLeft != 0)
            hands.DamageOff(ExportFormat("%s: %+d\n", label.GetString(), damageLeft));
        if (armorBase != 0)
            b.armor += ExportFormat("\n%s\n%s: %+d", label.GetString(), ExportText(0xF00336).GetString(), armorBase);
        if (armorMissile != 0)
            b.armor +=
                ExportFormat("\n%s\n%s: %+d", label.GetString(), ExportText(0xF00458).GetString(), armorMissile);
        // The style table gives changes to THAC0 itself, so the sign is printed unchanged, unlike
        // in Thac0Line: -1 is an improvement and prints "-1".
        const auto styleLine = [&](int32_t value) {
            if (value > 0)
                return ExportFormat("\n%s: %+d", label.GetString(), value);
            if (value < 0)
                return ExportFormat("\n%s: %d", label.GetString(), value);
            return CString();
        };
        hands.Thac0Main(styleLine(thac0Right));
        hands.Thac0Off(styleLine(thac0Left));
    }
    if (!shield && offHandWeapon != nullptr) {
        const auto remainder = [&](uint32_t strref, const CString& weaponName, int32_t e) {
            if (e > 0)
                return ExportFormat("\n%s-%s: %d", ExportText(strref).GetString(), weaponName.GetString(), -e);
            if (e < 0)
                return ExportFormat("\n%s-%s: %+d", ExportText(strref).GetString(), weaponName.GetString(), -e);
            return CString();
        };
        // A style change of -1 is a bonus of 1 already shown, hence the plus sign before
        // thac0Right. With a total of 4, a style change of -1 and 2 shown, 4 - 1 - 2 = 1 is left,
        // and the line prints "-1".
        hands.Thac0Main(remainder(0xF004BD, name, b.Current(84) + thac0Right - shown));
        hands.Thac0Off(remainder(0xF004BC, ItemName(*offHandWeapon), b.Current(85) + thac0Left - shownOff));
    }
    if (((AbilityFlags(weapon) | launcherFlags) & kStrengthDamageFlags) != 0) {
        const CEffectiveStats& inForce = creature.GetActiveStats();
        v = CRuleTables::GetCellOfRow(rules.m_tabSTRMOD, inForce.GetStat(36), 1) +
            CRuleTables::GetCellOfRow(rules.m_tabSTRMODEX, inForce.GetStat(37), 1);
        hands.DamageBoth(DamageLine(ExportText(0xF004BA), v));
    }
    if (ranged)
        hands.DamageMain(DamageLine(ExportText(0xF00458), b.Current(168)));
}

// The equipping effects of one item, each made into an effect, read and
// discarded; only those kept while the item is worn count.
void AddEquipEffectTexts(Breakdown& b, const CItem& item)
{
    constexpr int32_t kWhileEquipped = 2;
    const CString name = ItemName(item);
    for (int32_t i = 0; i < item.GetEquipEffectCount(); ++i) {
        // MakeEquipEffect hands over a new effect, which the pointer frees at the end of each
        // round, including those that are skipped.
        const std::unique_ptr<CGameEffect> effect(item.MakeEquipEffect(i));
        if (effect == nullptr || effect->m_durationType != kWhileEquipped)
            continue;
        const int32_t opcode = effect->m_effectId, second = effect->m_dWFlags, first = effect->m_effectAmount;
        // Sets the base THAC0 outright. A later item replaces an earlier one whatever their
        // levels, and the level is kept for the comparison with timed effects.
        if (opcode == 54 && second == 1) {
            b.baseThac0 = ExportFormat("%s\n%s: %d", name.GetString(), ExportText(0xF004FC).GetString(), first);
            b.thac0OverridePower = effect->m_spellLevel;
        } else if (opcode == 73 && second == 0) {
            b.hands.DamageBoth(ExportFormat("%s: +%d\n", name.GetString(), first));
            // Remembered so that the general damage bonus of a weapon handled later does not count
            // it again.
            b.itemDamage += first;
        } else if (opcode == 0 && second == 0) {
            if (first > 0)
                b.armor += ExportFormat("\n%s: %d", name.GetString(), -first);
            else if (first < 0)
                b.armor += ExportFormat("\n%s: %+d", name.GetString(), -first);
            // A positive amount improves, and therefore lowers, the armor class: 2 is printed as
            // "-2" but added here as 2.
            b.itemArmor += first;
        } else if (opcode == 0 && second == 16 && first < b.lowestBaseArmor) {
            b.baseArmor = ExportFormat("%s\n%s: %d", name.GetString(), ExportText(0xF004E2).GetString(), first);
            b.lowestBaseArmor = first;
            b.baseArmorSet = true;
        }
    }
}

// The armor class of the form a polymorph effect names, as that creature
// computes it; 0 without the resource.
int32_t FormArmorClass(const CResRef& name)
{
    CResHelper<CResCRE, kCreatureResourceType> resource;
    resource.SetResRef(name);
    const void* image = resource.Demand();
    if (image == nullptr)
        return 0;
    // A temporary creature is built from the resource so that its own stats are worked out, and is
    // destroyed on return. The creature being described is not touched.
    auto form = std::make_unique<CGameSprite>();
    form->LoadFromCreatureData(image, uint32_t(resource.GetRes()->m_nSize));
    return form->m_derivedStats.GetStat(2);
}

// Has to run after the item pass, because it compares against and replaces the base armor class
// the items left behind.
void AddTimedEffectTexts(Breakdown& b)
{
    CGameSprite& creature = b.creature;
    const CString baseLabel = ExportText(0xF004E2);
    // GetNext moves the position on, which is why the loop header has no step of its own.
    for (POSITION pos = creature.m_timedEffectList.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = creature.m_timedEffectList.GetNext(pos);
        const int32_t opcode = effect->m_effectId, second = effect->m_dWFlags, first = effect->m_effectAmount;
        if (opcode == 135) {
            if (second == 0) {
                // The form's armor class replaces the base even when it is higher than an item's.
                // It also becomes the value that later effects in the list have to beat.
                const int32_t armor = FormArmorClass(effect->m_res);
                b.baseArmor = ExportFormat("%s: %d", baseLabel.GetString(), armor);
                b.lowestBaseArmor = armor;
            }
            b.baseArmorSet = true;
        } else if (opcode == 0 && second == 16 && first < b.lowestBaseArmor) {
            b.baseArmor = ExportFormat("%s: %d", baseLabel.GetString(), first);
            b.lowestBaseArmor = first;
            b.baseArmorSet = true;
        } else if (opcode == 130 && (creature.m_derivedState & kStateBlessed) != 0 && first != 0) {
            const CString label = ExportText(0xF00535);
            // Goes to the shared text, which with two weapons stands ahead of both hand parts,
            // while the damage line is repeated in each. An amount of 1 prints "-1" for THAC0 and
            // "+1" for damage.
            b.hands.thac0 += ExportFormat(first > 0 ? "\n%s: %d" : "\n%s: %+d", label.GetString(), -first);
            b.hands.DamageBoth(ExportFormat(first > 0 ? "%s: %+d\n" : "%s: %d\n", label.GetString(), first));
        }
    }
}

// Timed effects that set THAC0 outright, when stronger than an item's.
void ApplyThac0Overrides(Breakdown& b)
{
    const CGameEffectList& timed = b.creature.m_timedEffectList;
    const CString label = ExportText(0xF00344);
    // The level must be strictly higher, so on a tie the item's value stays.
    if (const CGameEffect* set = timed.FindEffect(54, 1); set != nullptr && set->m_spellLevel > b.thac0OverridePower) {
        b.baseThac0 = ExportFormat("%s: %d", label.GetString(), set->m_effectAmount);
        b.thac0OverridePower = set->m_spellLevel;
    }
    // Checked second and against the level just stored, so a percentage effect replaces a fixed
    // value only when it is stronger still.
    if (const CGameEffect* scale = timed.FindEffect(54, 2);
        scale != nullptr && scale->m_spellLevel > b.thac0OverridePower) {
        // The amount is a percentage of the creature's stored THAC0, with the fraction cut off: 50
        // percent of 19 is 9.5 and shows as 9.
        const float value = float(scale->m_effectAmount) / 100.0f * float(b.creature.m_baseStats.m_thac0);
        b.baseThac0 = ExportFormat("%s: %d", label.GetString(), int32_t(value));
    }
}

} // namespace

// Describes the damage an ability deals through an effect rather than through its own dice. On
// false, out is left as it was, so the caller must choose another text.
bool FormatDamageEffectDice(const CString& label, const CString& diceWord, CItem* item, int32_t abilityIndex,
                            const uint8_t* ability, CString& out, CGameSprite& creature)
{
    if (item == nullptr || ability == nullptr)
        return false;
    int32_t total = 0, dice = 0, size = 0;
    if (!creature.GetAbilityDamageEffect(item, abilityIndex, U16(ability, kAbilityFeatureCount), total, dice, size))
        return false;
    // The fixed part is left out when zero: 1 die of 6 with a total of 2 ends in " + 2", and
    // without one the text stops after the 6.
    const CString extra = total != 0 ? ExportFormat(" + %d", total) : CString();
    out = ExportFormat("\n%s: %d%s%d%s", label.GetString(), dice, diceWord.GetString(), size, extra.GetString());
    return true;
}

// Collects the lines in one Breakdown and joins them at the end, since items and timed effects can
// still replace the base lines after bonus lines have been written.
void BuildCombatDetailTexts(CGameSprite& creature, CString& armorText, CString& hitPointText, CString& thac0Text,
                            CString& damageText)
{
    // Cleared first, so without a game the caller gets four empty texts and not old ones.
    armorText = hitPointText = thac0Text = damageText = CString();
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    Breakdown b(creature, game->m_ruleTables);
    b.hands.dual = FightsWithTwoWeapons(creature);

    AddHitPointTexts(b, hitPointText);
    b.baseThac0 = ExportFormat("%s: %d", ExportText(0xF00344).GetString(), int(creature.m_baseStats.m_thac0));
    if (b.Bonus(7) != 0)
        b.hands.Thac0Both(ExportFormat("\n%s: %d", ExportText(0xF004C2).GetString(), b.Bonus(7)));
    const int32_t dexterity = CRuleTables::GetCellOfRow(b.rules.m_tabDEXMOD, b.Current(40), 2);
    if (dexterity > 0)
        b.armor += ExportFormat("\n%s: %+d", ExportText(0xF003B3).GetString(), dexterity);
    else if (dexterity < 0)
        b.armor += ExportFormat("\n%s: %d", ExportText(0xF003B3).GetString(), dexterity);

    const int32_t selectedSlot = creature.m_nSelectedWeaponSlot;
    const CItem* selected =
        selectedSlot >= 0 && selectedSlot < CGameSprite::kSlotCount ? creature.m_items[selectedSlot] : nullptr;
    bool skipOffHand = selected != nullptr && (selected->GetFlags() & kFlagsNoOffHand) != 0;
    int32_t launcherSlot = -1;
    if (const CItem* launcher = creature.GetLauncher(launcherSlot);
        launcher != nullptr && (launcher->GetFlags() & kFlagsNoOffHand) != 0)
        skipOffHand = true;
    for (int32_t slot = 0; slot <= kLastVisitedSlot; ++slot) {
        if ((slot >= kFirstSkippedSlot && slot <= kLastSkippedSlot) ||
            (slot == CGameSprite::kSlotOffHand && skipOffHand))
            continue;
        CItem* item = creature.m_items[slot];
        if (item == nullptr)
            continue;
        // The weapon's lines come before its equipping effects, and both can be written for the
        // same item.
        if (slot == selectedSlot)
            AddSelectedWeaponTexts(b, *item);
        AddEquipEffectTexts(b, *item);
    }

    // The stat counts improvements as negative and itemArmor counts them as positive, so adding
    // removes what the items explained: -3 with 2 from items leaves -1.
    int32_t v = b.Bonus(2) + b.itemArmor;
    if (v > 0)
        b.armor += ExportFormat("\n%s: %+d", ExportText(0xF0035B).GetString(), v);
    else if (v < 0)
        b.armor += ExportFormat("\n%s: %d", ExportText(0xF0035B).GetString(), v);
    // The heading is written once, and just when at least one of stats 3 to 6 is not zero. Stat 5,
    // for example, takes labels[2].
    if (b.Current(3) != 0 || b.Current(4) != 0 || b.Current(5) != 0 || b.Current(6) != 0) {
        b.armor += "\n" + ExportText(0xF00337);
        const uint32_t labels[] = {0xF00327, 0xF00328, 0xF00329, 0xF0032A};
        for (int32_t stat = 3; stat <= 6; ++stat)
            if (b.Current(stat) != 0)
                b.armor += ExportFormat("\n%s: %+d", ExportText(labels[stat - 3]).GetString(), b.Current(stat));
    }
    AddTimedEffectTexts(b);
    if (!b.baseArmorSet)
        b.baseArmor = ExportFormat("%s: %d", ExportText(0xF004E2).GetString(),
                                   int(creature.m_baseStats.m_armorClassEffective));
    armorText = b.baseArmor + b.armor;
    // Must come before the texts are joined below, because it may replace baseThac0.
    ApplyThac0Overrides(b);

    const HandTexts& hands = b.hands;
    if (hands.dual) {
        // Each hand's part opens with the same base line, followed by its own bonuses. The double
        // break makes the blank line between them.
        thac0Text = hands.thac0 + "\n" + b.baseThac0 + hands.thac0Main + "\n\n" + b.baseThac0 + hands.thac0Off;
        // Damage lines end in a break of their own, so one more is enough for the blank line here.
        damageText = hands.damage + hands.damageMain + "\n" + hands.damageOff;
    } else {
        thac0Text = b.baseThac0 + hands.thac0;
        damageText = hands.damage;
    }
}
