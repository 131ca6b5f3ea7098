// The damage of one hit: the weapon's and launcher's dice, the attacker's
// bonuses, a backstab or sneak attack from behind, strength, a critical hit
// doubled, and the damage kind the target resists least.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CCombatBreakdown.h"
#include "pellix/base/EngineUtils.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the raw bytes of a weapon's ability into one damage effect, which is returned to the
// caller and not posted here. RollDamage decodes the dice of the weapon and of a launcher if there
// is one, then carries a running 16-bit sum through the bonuses and writes the breakdown text as
// it goes. The order decides the result: what is added before the backstab step can be multiplied
// by it, what comes later cannot, and the critical doubling is applied last. The flag hurts gates
// most of the bonuses, so an ability without dice or bonus gains nothing from strength or berserk.
constexpr int kDamageAltDiceSides = 0x03;
constexpr int kDamageAltDiceCount = 0x11;
constexpr int kDamageAltBonus = 0x13;
constexpr int kDamageDiceSides = 0x16;
constexpr int kDamageDiceCount = 0x18;
constexpr int kDamageBonusField = 0x1A;
constexpr int kDamageTypeField = 0x1C;
constexpr int kDamageFlagsField = 0x26;
constexpr uint32_t kDamageStrengthFlags = 0x1 | 0x4;
// Bit 0x20 of the creature file's flag byte at 0x11.
constexpr uint32_t kUsesAlternativeDice = 0x2000;
constexpr uint8_t kDamageRanged = 2;
constexpr uint8_t kDamageLauncher = 4;
constexpr uint8_t kDamageMonk = 20;
constexpr uint8_t kDamageRanger = 12;
constexpr uint8_t kDamageClericRanger = 18;
constexpr uint16_t kDamageShield = 12;
constexpr uint32_t kDamageBerserkBit = 0x2;
constexpr uint32_t kDamageInvisibleBit = 0x10;
constexpr uint32_t kKitNoBackstab = 0x40000000;
constexpr uint32_t kUsabilityNoBackstab = 0x400000;
constexpr int16_t kDamageQuietAttack = 98;
constexpr int32_t kRolledDamageOpcode = 12;
constexpr int32_t kOpcodeStaticCharge = 333;
constexpr uint32_t kSpecialQuietAttack = 32;

// Stands in when there is no weapon or no ability at the index. It must stay longer than the
// furthest field read, the four flag bytes at 0x26, so that the reads below need no null check.
constexpr uint8_t kNoAbility[56] = {};

// Damage kinds of the damage effect.
constexpr int32_t kKindCrushing = 0;
constexpr int32_t kKindPiercing = 0x100000;
constexpr int32_t kKindSlashing = 0x1000000;
constexpr int32_t kKindMissile = 0x800000;
constexpr int32_t kKindNonLethal = 0x8000000;

// Looks a value up by row label, not by row position: the number is turned into decimal text and
// compared with the labels one by one. A value without a row takes the table's default cell, and a
// cell that does not start with a number reads as 0.
int32_t DamageRowCell(const C2DATable& table, int32_t row, int column)
{
    const std::string label = std::to_string(row);
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label.c_str())
            return std::atoi(table.GetAtPosition(column, j));
    return std::atoi(table.GetDefault());
}

struct Dice {
    int32_t count = 0;
    int32_t sides = 0;
    int32_t bonus = 0;
};

// The ability's dice, or its alternative dice against a target that is
// marked for them.
Dice DiceOf(const uint8_t* ability, bool alternative)
{
    // Alternative dice with zero sides count as absent, so such an ability falls back to its
    // ordinary dice even against a marked target. The alternative bonus is one signed byte: 0xFF
    // means -1.
    if (alternative && ability[kDamageAltDiceSides] != 0)
        return {ability[kDamageAltDiceCount], ability[kDamageAltDiceSides], int8_t(ability[kDamageAltBonus])};
    return {ability[kDamageDiceCount], ability[kDamageDiceSides], int16_t(ItemBytes::U16(ability, kDamageBonusField))};
}

// The bonus is added once, not per die. With two dice, a bonus of 1 and draws of 3 and 0, the sum
// is 1 + 4 + 1 = 6. With a count of zero the result is the bonus alone.
int32_t Roll(const Dice& dice, int32_t luck)
{
    int32_t sum = dice.bonus;
    for (int32_t i = 0; i < dice.count; ++i)
        sum += BiasedRandom(dice.sides, luck) + 1;
    return sum;
}

// The damage kind the target resists least among the ones the weapon
// allows.
int32_t DamageKind(uint16_t type, const CGameSprite* target)
{
    const CEffectiveStats* t = target != nullptr ? &target->GetActiveStats() : nullptr;
    switch (type) {
    case 1: return kKindPiercing;
    case 2: return kKindCrushing;
    case 3: return kKindSlashing;
    case 4: return kKindMissile;
    case 5: return kKindNonLethal;
    // The mixed types 6 and 7 leave piercing only when its resistance is strictly higher, so a
    // tie, or no target, gives piercing. With piercing 20 and crushing 10, type 6 becomes
    // crushing.
    case 6: return t != nullptr && t->m_resistPiercing > t->m_resistCrushing ? kKindCrushing : kKindPiercing;
    case 7: return t != nullptr && t->m_resistPiercing > t->m_resistSlashing ? kKindSlashing : kKindPiercing;
    case 8:
        if (t == nullptr)
            return kKindCrushing;
        // Here a tie goes to slashing, while the missing target above gives crushing.
        return t->m_resistCrushing < t->m_resistSlashing ? kKindCrushing : kKindSlashing;
    default: return kKindPiercing;
    }
}

} // namespace

// The effect is only built here, so delivering it is up to the caller. Callers should expect null,
// since the factory's result is tested for null wherever this method uses it itself. The target
// may be null too; the steps that need one are then skipped.
CGameEffect* CGameSprite::RollDamage(CItem* weapon, CItem* launcher, int16_t abilityIndex, int32_t critical,
                                     const CAIObjectType& targetType, int16_t targetFacing, int16_t direction,
                                     CGameSprite* target, int32_t offHand)
{
    const CEffectiveStats& a = GetActiveStats();
    CVasGame* game = GameGetGame();
    const CRuleTables* rules = game != nullptr ? &game->m_ruleTables : nullptr;
    const bool quiet = m_curAction.m_actionId == kDamageQuietAttack;
    CCombatBreakdown text(CombatBreakdownShown());

    // A swing counts as off-hand only with a real weapon there. An empty slot or a shield turns it
    // into a main-hand swing, which changes both the hand bonus and the text shown below.
    if (offHand && (m_items[kSlotOffHand] == nullptr || m_items[kSlotOffHand]->GetItemType() == kDamageShield))
        offHand = 0;
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr)
        ability = kNoAbility;
    const bool alternative = target != nullptr && (target->m_baseStats.m_flags & kUsesAlternativeDice) != 0;
    const int32_t luck = a.m_luck + a.m_damageLuck;
    const Dice dice = DiceOf(ability, alternative);
    // The floor comes from the weapon's dice alone. A launcher's dice can set hurts further down,
    // but they do not raise this minimum.
    const int32_t minimum = dice.count != 0 ? 1 : 0;
    int16_t rolled = int16_t(Roll(dice, luck));
    bool hurts = (dice.count != 0 && dice.sides != 0) || dice.bonus != 0;
    const uint8_t* launcherAbility = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
    // The launcher is read at ability 0 whatever abilityIndex says, and its dice use the same luck
    // and the same choice of alternative dice as the weapon's.
    if (launcherAbility != nullptr) {
        const Dice extra = DiceOf(launcherAbility, alternative);
        rolled = int16_t(rolled + Roll(extra, luck));
        hurts = hurts || (extra.count != 0 && extra.sides != 0) || extra.bonus != 0;
    }
    text.Add("Roll:%d ", rolled);

    int32_t hand = 0;
    if (hurts) {
        text.Add(" +DamageMod:%d ", a.m_damageBonus);
        hand = offHand ? a.m_damageBonusLeft : a.m_damageBonusRight;
        rolled = int16_t(rolled + a.m_damageBonus + hand);
    }
    // Entries are written even when the bonus is 0, so the breakdown keeps the same sequence for
    // each hit.
    text.Add(" +Hand bonus:%d ", hand);
    text.AddText("(");
    if (hurts)
        text.AddText(offHand ? m_damageTextOff : m_damageTextMain);
    text.AddText(")");

    const uint8_t abilityType = ability[0];
    // A monk's fists count as a weapon, so only other classes in the fist slot are unarmed and
    // lose the opportunity bonus.
    const bool unarmed = m_nSelectedWeaponSlot == kSlotFist && GetAIType().GetClass() != kDamageMonk;
    bool opportunity = abilityType != kDamageRanged && abilityType != kDamageLauncher && !unarmed
                       && dice.count != 0 && dice.sides != 0 && target != nullptr;
    if (opportunity) {
        // The slot is range-checked before it indexes the target's items. An out-of-range slot
        // ends up as an empty hand, which leaves the target open.
        const int32_t slot = target->m_nSelectedWeaponSlot;
        CItem* held = slot >= 0 && slot < kSlotCount ? target->m_items[slot] : nullptr;
        const uint8_t* answer = held != nullptr ? held->GetAbility(target->m_nSelectedWeaponAbility) : nullptr;
        opportunity = (slot == kSlotFist && target->GetAIType().GetClass() != kDamageMonk) || held == nullptr
                      || answer == nullptr || answer[0] == kDamageRanged || answer[0] == kDamageLauncher;
    }
    int16_t damage = rolled;
    if (opportunity) {
        // Added before the backstab step, so it is multiplied with the roll: 6 + 4 = 10, and a
        // multiplier of 3 makes 30.
        damage = int16_t(damage + 4);
        text.Add(" +Attack of Opportunity:4 ");
    } else {
        text.Add(" +Attack of Opportunity:0 ");
    }

    int32_t backstab = 0;
    if (hurts && abilityType != kDamageRanged) {
        // Directions lie on a circle of 16. The double remainder brings a negative difference into
        // 0 to 15, and the smaller way round is compared with 2. Direction 1 against facing 15
        // gives -14, then 2, and counts as behind.
        const int32_t apart = ((direction - targetFacing) % 16 + 16) % 16;
        const bool behind = std::min(apart, 16 - apart) <= 2 || GetAIType().m_ea > 30 || (a.m_assassination & 0x5);
        const bool immune =
            target != nullptr
            && ((uint32_t(target->GetKit()) & kKitNoBackstab) || target->GetActiveStats().m_backstabImmunity);
        const bool bluntWeapon = weapon != nullptr && (weapon->GetUsabilityFlags() & kUsabilityNoBackstab);
        // Sends the target a permanent effect that names a spell and carries a level. Without a
        // target it does nothing, so the backstab branches may call it unconditionally.
        auto postCharge = [&](const CResRef& spell, int32_t level) {
            if (target == nullptr)
                return;
            CItemEffectRecord record;
            record.InitForOpcode(uint16_t(kOpcodeStaticCharge));
            record.m_durationType = uint16_t(CGameEffect::kTimingPermanent);
            record.m_effectAmount = 1;
            record.m_dWFlags = uint32_t(level);
            std::memcpy(record.m_res, spell.GetResRef(), sizeof record.m_res);
            if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, CPoint(-1, -1), -1))
                GamePostMessage(new CMessageAddEffect(effect, 0, m_id, target->m_id));
        };
        const bool sneakRule = game != nullptr && game->GetOptions()->m_bAltThiefSneakAttack;
        if (!sneakRule) {
            // Bits of m_assassination waive conditions: 0x2 only the need to be invisible, 0x4
            // only the position, and 0x1 both. A multiplier of 1 or less ends the matter without
            // any feedback.
            if (((a.m_stateFlags & kDamageInvisibleBit) || (a.m_assassination & 0x3)) && a.m_backstabMultiplier > 1
                && behind) {
                if (immune) {
                    DisplayFeedback(64);
                } else if (bluntWeapon) {
                    DisplayFeedback(28);
                } else {
                    const int32_t multiplier = std::max<int32_t>(1, a.m_backstabMultiplier);
                    if (a.m_backstabSpell != CResRef())
                        postCharge(a.m_backstabSpell, a.GetThiefLevel(GetAIType().GetClass()));
                    DisplayFeedback(1);
                    // The whole sum so far is multiplied, hand bonus included. Berserk, strength
                    // and the racial bonuses are added afterwards and stay single.
                    damage = int16_t(damage * multiplier);
                    backstab = multiplier;
                }
            }
        } else if (rules != nullptr) {
            const int32_t sneakDice = rules->GetSneakAttackDice(GetAIType(), a, GetKit());
            // This rule does not ask for invisibility, only for sneak dice and the position. Its
            // result is added to the damage instead of multiplying it.
            if (sneakDice > 0 && behind) {
                if (immune) {
                    DisplayFeedback(83);
                } else if (bluntWeapon) {
                    DisplayFeedback(81);
                } else {
                    int32_t extra = 0;
                    for (int32_t i = 0; i < sneakDice; ++i)
                        extra += BiasedRandom(6, a.m_luck);
                    const int32_t crippling = rules->GetCripplingStrike(GetAIType(), a, GetKit());
                    if (a.m_backstabSpell != CResRef())
                        postCharge(a.m_backstabSpell, crippling + 1);
                    // The fixed spell goes out in addition to the creature's own backstab spell,
                    // both with the crippling value plus one as level, so a value of 0 still sends
                    // level 1.
                    postCharge(CResRef("BACKSTAB"), crippling + 1);
                    DisplayFeedback(82, crippling);
                    damage = int16_t(damage + extra);
                    backstab = extra;
                }
            }
        }
    }
    text.Add(" *Backstab:%d ", backstab);

    int32_t berserk = 0;
    if (hurts && (a.m_stateFlags & kDamageBerserkBit)) {
        berserk = 2;
        damage = int16_t(damage + 2);
    }
    text.Add(" +Berserk:%d ", berserk);

    int32_t strength = 0;
    // Either of the two bits, on the weapon or on the launcher, is enough to let strength count.
    // The two table cells are summed and may lower the damage as well.
    const uint32_t strengthFlags = (ItemBytes::U32(ability, kDamageFlagsField) & kDamageStrengthFlags)
                                   | (launcherAbility != nullptr
                                          ? ItemBytes::U32(launcherAbility, kDamageFlagsField) & kDamageStrengthFlags
                                          : 0);
    if (hurts && strengthFlags != 0 && rules != nullptr) {
        strength = DamageRowCell(rules->m_tabSTRMOD, a.m_strength, 1)
                   + DamageRowCell(rules->m_tabSTRMODEX, a.m_strengthExtra, 1);
        damage = int16_t(damage + strength);
    }
    text.Add(" +Strength:%d ", strength);

    const uint8_t attackerClass = GetAIType().GetClass();
    int32_t hated = 0;
    if (hurts && target != nullptr && target->GetAIType().m_race == a.m_hatedRace
        && (attackerClass == kDamageRanger || attackerClass == kDamageClericRanger)) {
        hated = 4;
        damage = int16_t(damage + 4);
    }
    text.Add(" +Hated Race:%d ", hated);
    // Unlike the bonuses above, this one does not depend on hurts, so it can give damage to an
    // ability that has none of its own.
    const int32_t versus = a.m_damageBonusVsTarget.GetBonus(targetType);
    text.Add(" +Special Bonus:%d ", versus);
    text.Add(" +Min Damage:%d ", minimum);
    const int16_t sum = int16_t(damage + versus);
    // The floor is applied before the doubling. A roll of 1 with a strength modifier of -3 gives
    // -2, which is raised to 1, and a critical hit then makes it 2.
    int32_t result = sum < minimum ? minimum : sum;
    if (critical)
        result *= 2;
    const int32_t kind = DamageKind(ItemBytes::U16(ability, kDamageTypeField), target);

    if (text.IsShown())
        PostCombatBreakdown(text.GetText());

    // The amount and the damage kind travel in two separate fields of the record. A quiet attack
    // is marked in m_special so that the effect itself carries that fact.
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kRolledDamageOpcode));
    record.m_effectAmount = uint32_t(result);
    record.m_dWFlags = uint32_t(kind);
    if (quiet)
        record.m_special = kSpecialQuietAttack;
    const CPoint aim = target != nullptr ? target->m_position : CPoint(-1, -1);
    return CGameEffect::CreateFromItemEffect(&record, m_position, m_id, aim, -1);
}
