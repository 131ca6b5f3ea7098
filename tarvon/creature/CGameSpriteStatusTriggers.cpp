// The status triggers a creature answers for itself, and the weapon and
// spell questions they ask: castable spells, reach, weapons a target is not
// immune to, damage resistance and a ranged weapon at hand.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstring>

namespace {

using ItemBytes::U16;

// Limits for indexes that arrive in trigger parameters; a value outside them answers false instead
// of reading past the array.
constexpr int kInteractionCounters = 24;
constexpr int kMarks = 16;
constexpr int32_t kStatCannotBeTurned = 187;
constexpr int32_t kStatLevel = 34;
constexpr int32_t kStatTurnUndeadLevel = 55;
constexpr uint8_t kGeneralUndead = 4;
constexpr uint32_t kSpellFlagSilentCast = 0x2000000;
constexpr uint32_t kSpellFlagIgnoresBlock = 0x4000;
constexpr uint16_t kSpellTypeWizard = 1;
constexpr uint16_t kSpellTypePriest = 2;
// Casting blocks of the statistics: mage, priest, innate and general.
constexpr int kBlockMage = 0;
constexpr int kBlockPriest = 1;
constexpr int kBlockInnate = 2;
constexpr int kBlockGeneral = 3;
constexpr uint32_t kItemFlagOwnUseless = 0x1;
constexpr uint32_t kItemFlagAmmoRestricted = 0x2;
constexpr uint32_t kHeaderFlagBow = 0x10;
constexpr uint32_t kHeaderFlagNoOffHand = 0x2000;
constexpr uint8_t kAbilityMelee = 1;
constexpr uint16_t kDepletionStops = 3;
// These four are byte offsets into an item ability's raw record, read with U16. They must agree
// with the item format.
constexpr int kAbilityRange = 0x0E;
constexpr int kAbilityDamageType = 0x1C;
constexpr int kAbilityCharges = 0x22;
constexpr int kAbilityDepletion = 0x24;

// With needCastable a used copy does not count, but a later castable copy of the same spell still
// does.
bool IsMemorizedCastable(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list, const CResRef& name,
                         bool needCastable)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        const CCreatureFileMemorizedSpell* entry = list.GetNext(at);
        if (CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == name && (!needCastable || (entry->m_flags & 1)))
            return true;
    }
    return false;
}

bool IsKnown(CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>& list, const CResRef& name)
{
    for (POSITION at = list.GetHeadPosition(); at;)
        if (CResRef(reinterpret_cast<const uint8_t*>(list.GetNext(at)->m_spellId)) == name)
            return true;
    return false;
}

// The type is checked before the cast, so an object of another type gives null, as a null object
// does.
CGameSprite* SharedCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// The weapon as the attack round would strike with it: the attacker's
// weapon bonuses against this kind of target (a blessed blade counting as
// enchanted) apply before the target's immunities are asked.
bool ProtectedAgainst(const CGameSprite& attacker, int32_t slot, const CGameSprite& target, const CItem& weapon)
{
    // Works on a copy of the weapon's type, flags and enchantment. The bonuses change that copy,
    // and the target's immunities are matched against the result, so the item itself is not
    // altered.
    CWeaponProtectionKey key;
    weapon.GetWeaponProtectionKey(key);
    CWeaponIdentification identification;
    identification.m_itemType = key.m_itemType;
    identification.m_flags = key.m_flags;
    identification.m_enchantment = key.m_value;
    attacker.m_derivedStats.m_weaponTypeBonuses.Apply(target.GetAIType(), slot, weapon.GetItemType(),
                                                      identification);
    return target.GetActiveStats().m_weaponImmunities.Matches(identification);
}

} // namespace

// Null means either a selected slot outside the item array or an empty slot, so callers have one
// test for both.
CItem* CGameSprite::GetSelectedWeaponItem() const
{
    return m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount ? m_items[m_nSelectedWeaponSlot]
                                                                             : nullptr;
}

// Gives the selected ability if it can be used now. A launcher ability gives null, since what does
// the striking is the ammunition.
const uint8_t* CGameSprite::GetUsableSelectedAbility() const
{
    CItem* weapon = GetSelectedWeaponItem();
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(m_nSelectedWeaponAbility) : nullptr;
    if (ability == nullptr || ability[0] == kAbilityTypeLauncher)
        return nullptr;
    // A charged ability that stops when its charges are used up is spent.
    if (U16(ability, kAbilityDepletion) == kDepletionStops && U16(ability, kAbilityCharges) != 0 &&
        weapon->GetUsageCount(m_nSelectedWeaponAbility) == 0)
        return nullptr;
    // A usage count of 0 is not enough to refuse: an ability with no charges in its record, or
    // with another kind of depletion, gets here too.
    return ability;
}

// Asks whether the spell could be cast now, not just whether it is in a list. Silence and the
// general block come first, then the block for the spell's own kind, and last a castable copy at
// the spell's level.
bool CGameSprite::HasSpellMemorized(const CResRef& name)
{
    CSpell spell(name);
    if (name == CResRef() || !spell.IsValid())
        return false;
    const CEffectiveStats& stats = GetActiveStats();
    const uint32_t flags = spell.GetFlags();
    // Silence stops the spell unless its own flags allow silent casting.
    if ((stats.m_stateFlags & kStateSilenced) && !(flags & kSpellFlagSilentCast))
        return false;
    if (stats.m_disableSpellType[kBlockGeneral] && !(flags & kSpellFlagIgnoresBlock))
        return false;
    // Keeps the list index in range: level 0 is treated as 1 and reads list 0, and a wizard level
    // above 9 reads list 8.
    const int level = std::max<int>(1, spell.GetLevel());
    switch (spell.GetSpellType()) {
    case kSpellTypeWizard:
        return !stats.m_disableSpellType[kBlockMage] &&
               IsMemorizedCastable(m_memorizedSpellsMage[std::min(level, 9) - 1], name, true);
    case kSpellTypePriest:
        return !stats.m_disableSpellType[kBlockPriest] &&
               IsMemorizedCastable(m_memorizedSpellsPriest[std::min(level, 7) - 1], name, true);
    // Types other than wizard and priest are looked for among the innate abilities, which have no
    // levels.
    default:
        return !stats.m_disableSpellType[kBlockInnate] && IsMemorizedCastable(m_memorizedSpellsInnate, name, true);
    }
}

// Finds the list in the same way as HasSpellMemorized, but ignores silence, casting blocks and
// castable copies: knowing the spell is enough.
bool CGameSprite::HasSpellKnown(const CResRef& name)
{
    CSpell spell(name);
    if (name == CResRef() || !spell.IsValid())
        return false;
    const int level = std::max<int>(1, spell.GetLevel());
    switch (spell.GetSpellType()) {
    case kSpellTypeWizard:
        return IsKnown(m_knownSpellsMage[std::min(level, 9) - 1], name);
    case kSpellTypePriest:
        return IsKnown(m_knownSpellsPriest[std::min(level, 7) - 1], name);
    default:
        return IsKnown(m_knownSpellsInnate, name);
    }
}

// False only when the selected weapon carries both flags. With no weapon selected the answer is
// true.
bool CGameSprite::CheckSelectedWeaponFlag() const
{
    CItem* weapon = GetSelectedWeaponItem();
    return !(weapon != nullptr && (weapon->GetFlags() & kHeaderFlagBow) && (weapon->GetItemFlags() & kItemFlagOwnUseless));
}

// An item in the off-hand slot counts as a weapon if its first ability is melee, so one without
// such an ability gives null. A main weapon flagged against off-hand use rules it out; an empty
// main hand does not.
CItem* CGameSprite::GetOffHandWeapon() const
{
    CItem* main = GetSelectedWeaponItem();
    CItem* off = m_items[kSlotOffHand];
    if (off == nullptr || (main != nullptr && (main->GetFlags() & kHeaderFlagNoOffHand)))
        return nullptr;
    const uint8_t* first = off->GetAbility(0);
    return first != nullptr && first[0] == kAbilityMelee ? off : nullptr;
}

// Bit 1 of `which` asks for the main weapon and bit 2 for the off-hand one. With 3 and a main
// weapon present, the main weapon alone decides; the off-hand is asked only when there is no main
// weapon.
bool CGameSprite::CanHitWithWeapons(CGameSprite* target, int32_t which)
{
    if (target == nullptr)
        return false;
    CItem* main = GetSelectedWeaponItem();
    if ((which & 1) && main != nullptr)
        return !ProtectedAgainst(*this, m_nSelectedWeaponSlot, *target, *main);
    CItem* off = GetOffHandWeapon();
    if ((which & 2) && off != nullptr)
        return !ProtectedAgainst(*this, kSlotOffHand, *target, *off);
    return false;
}

// Reads `which` as CanHitWithWeapons does, but asks about damage resistance. A main weapon whose
// selected ability is missing falls through to the off-hand instead of answering.
bool CGameSprite::WeaponsNotResisted(CGameSprite* target, int32_t which)
{
    if (target == nullptr)
        return false;
    CItem* main = GetSelectedWeaponItem();
    if (which & 1) {
        const uint8_t* ability = main != nullptr ? main->GetAbility(m_nSelectedWeaponAbility) : nullptr;
        // At 100 or more the damage counts as fully resisted; 99 still gives true.
        if (ability != nullptr)
            return GetDamageResistance(target, ability) < 100;
    }
    CItem* off = GetOffHandWeapon();
    if ((which & 2) && off != nullptr)
        return GetDamageResistance(target, off->GetAbility(0)) < 100;
    return false;
}

// Picks the target's resistance for the ability's damage type. Missing arguments and types without
// a case give 0, which callers read as not resisted.
int32_t CGameSprite::GetDamageResistance(const CGameSprite* target, const uint8_t* ability)
{
    if (target == nullptr || ability == nullptr)
        return 0;
    const CEffectiveStats& stats = target->GetActiveStats();
    switch (U16(ability, kAbilityDamageType)) {
    case 1:
        return stats.m_resistPiercing;
    case 2:
    case 5:
        return stats.m_resistCrushing;
    case 3:
        return stats.m_resistSlashing;
    case 4:
        return stats.m_resistMissile;
    case 6:
        // A weapon with two damage types is judged by the weaker resistance: piercing 50 and
        // crushing 100 give 50, so the blow still gets through.
        return std::min(stats.m_resistPiercing, stats.m_resistCrushing);
    case 7:
        return std::min(stats.m_resistPiercing, stats.m_resistSlashing);
    case 8:
        return std::max(stats.m_resistCrushing, stats.m_resistSlashing);
    default:
        return 0;
    }
}

bool CGameSprite::HasRangedWeaponReady()
{
    // An item in the magic weapon slot rules out a ranged answer, whatever the quiver holds.
    if (!CheckSelectedWeaponFlag() || m_items[kSlotMagicWeapon] != nullptr)
        return false;
    CItem* off = m_items[kSlotOffHand];
    if (off != nullptr && off->GetItemType() != CItem::kTypeShield && (off->GetFlags() & kHeaderFlagBow))
        return false;
    // After the check above this can be true only for a shield that has the flag, and it then
    // limits which ammunition passes below.
    const bool bowInOffHand = off != nullptr && (off->GetFlags() & kHeaderFlagBow);
    CVasGame* game = GameGetGame();
    // A creature with a portrait slot may answer from its selected ability at once. If that is not
    // ranged, the search of the slots still runs.
    if (game != nullptr && game->GetPortraitSlot(m_id) != -1)
        if (const uint8_t* ability = GetUsableSelectedAbility())
            if (ability[0] == kAbilityTypeRanged)
                return true;
    // A slot is ready if its item's first ability is ranged, the off-hand does not forbid it and
    // CanUseAmmoAbility accepts it. The item's other abilities are not looked at.
    auto readyIn = [&](int slot) {
        CItem* item = m_items[slot];
        const uint8_t* first = item != nullptr ? item->GetAbility(0) : nullptr;
        if (first == nullptr || first[0] != kAbilityTypeRanged)
            return false;
        if (bowInOffHand && (item->GetFlags() & kItemFlagAmmoRestricted))
            return false;
        return CanUseAmmoAbility(first, nullptr);
    };
    for (int slot = kSlotFirstQuiver; slot <= kSlotLastQuiver; ++slot)
        if (readyIn(slot))
            return true;
    for (int slot = kSlotFirstWeapon; slot < kSlotCount; ++slot)
        if (readyIn(slot))
            return true;
    return false;
}

// Measures in search cells of 16 by 12 pixels, compares squared distances and leaves line of sight
// for last. A missing target, area or usable ability gives false.
bool CGameSprite::IsTargetInWeaponReach(CGameSprite* target)
{
    const uint8_t* ability = GetUsableSelectedAbility();
    if (target == nullptr || ability == nullptr || m_area == nullptr)
        return false;
    int64_t distance = 0;
    int32_t range = int32_t(U16(ability, kAbilityRange)) + 1;
    // Ranged attacks divide the pixel difference, while the others subtract cell numbers. For x at
    // 15 and 16 the first gives 1 / 16 = 0 and the second 1 - 0 = 1, so the two branches cannot be
    // merged freely.
    if (ability[0] == kAbilityTypeRanged) {
        const int64_t dx = (target->m_position.x - m_position.x) / 16;
        const int64_t dy = (target->m_position.y - m_position.y) / 12;
        distance = dx * dx + dy * dy;
        int32_t slot = -1;
        if (CItem* launcher = GetLauncher(slot))
            if (const uint8_t* fired = launcher->GetAbility(0))
                range = std::max(range, int32_t(U16(fired, kAbilityRange)) + 1);
    } else {
        const int64_t dx = target->m_position.x / 16 - m_position.x / 16;
        const int64_t dy = target->m_position.y / 12 - m_position.y / 12;
        distance = dx * dx + dy * dy;
    }
    const int32_t own = (GetFootprintSize() - 1) / 2;
    const int32_t other = (target->GetFootprintSize() - 1) / 2;
    const int64_t reach = int64_t(uint8_t(own + other - 1)) + range;
    // Both sides are squares in 64 bits, so no root is needed. A target exactly at the reach
    // passes.
    if (reach * reach < distance)
        return false;
    // Sight is traced from the target to this creature, with the target's terrain table and
    // visible distance.
    return m_area->HasLineOfSight(target->m_position, m_position, target->GetVisibleTerrainTable(), 0,
                                  target->GetVisibleDistance());
}

// Answers the triggers it knows from the creature's state and hands the rest to the base class.
// Many numeric triggers come as three neighbouring ids for equal, greater and less.
int32_t CGameSprite::EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
{
    const int32_t param = trigger.m_int1;
    const int32_t second = trigger.m_int2;
    const CEffectiveStats& stats = GetActiveStats();
    // A spell can be given by name or by number. The name wins when it is not empty; otherwise the
    // first integer is turned into a resource name.
    auto spellOf = [&](const CString& text) {
        if (!text.IsEmpty())
            return CResRef(text);
        CString name;
        GetSpellResRefFromId(param, name);
        return CResRef(name);
    };
    // Finds the creature the trigger refers to. The result can be null, so each case either tests
    // it or passes it to a method that does.
    auto causeCreature = [&]() {
        return SharedCreature(FindTargetOfType(trigger.m_cause, kTypeCreature));
    };
    // The kind is the id's distance from the first of its three: 0x403A - 0x4039 is 1, meaning
    // greater than.
    auto compare = [](int64_t value, int64_t against, int kind) {
        return kind == 0 ? value == against : kind == 1 ? value > against : value < against;
    };
    switch (uint16_t(trigger.m_triggerId)) {
    case 0x4031:
        return HasSpellMemorized(spellOf(trigger.m_name1));
    case 0x4032:
        // Goes through the seven priest and nine mage lists until a castable copy turns up. Unlike
        // HasSpellMemorized it does not ask about silence or casting blocks.
        for (auto* lists : {m_memorizedSpellsPriest, m_memorizedSpellsMage})
            for (int level = 0; level < (lists == m_memorizedSpellsPriest ? 7 : 9); ++level)
                for (POSITION at = lists[level].GetHeadPosition(); at;)
                    if (lists[level].GetNext(at)->m_flags & 1)
                        return true;
        for (POSITION at = m_memorizedSpellsInnate.GetHeadPosition(); at;)
            if (m_memorizedSpellsInnate.GetNext(at)->m_flags & 1)
                return true;
        return false;
    case 0x4039:
    case 0x403A:
    case 0x403B:
        return compare(m_nTalkCount, param, trigger.m_triggerId - 0x4039);
    case 0x4058:
        return GetUsableSelectedAbility() != nullptr;
    case 0x4059:
    case 0x405A:
    case 0x405B:
        // The index comes from compiled scripts: both ends are checked.
        if (param < 0 || param >= kInteractionCounters)
            return false;
        return compare(m_interactionCounts[param], second, trigger.m_triggerId - 0x4059);
    case 0x4062: {
        // Decoding changes the specifier, so it is done on a copy and the stored one can be
        // decoded afresh next time.
        CAIObjectType stored = m_storedSpecifier;
        stored.Decode(this);
        return stored.Matches(trigger.m_cause);
    }
    case 0x4063:
        return IsTargetInWeaponReach(causeCreature());
    case 0x406D:
    case 0x406E:
    case 0x406F:
        return compare(m_nForcedPauseTimer, param, trigger.m_triggerId - 0x406D);
    case 0x40C9:
        return m_nModalState == param;
    case 0x40CD:
    case 0x40CE:
    case 0x40CF:
        return compare(m_nTriggerCount, param, trigger.m_triggerId - 0x40CD);
    case 0x40E7: {
        if (param < 0 || param >= kMarks)
            return false;
        // The cast allows the call to ScriptingWord on statistics held as const; the word is then
        // only read.
        CEffectiveStats& marks = const_cast<CEffectiveStats&>(stats);
        const int32_t* mark = marks.ScriptingWord(param);
        return mark != nullptr && *mark != 0;
    }
    case 0x40EC: {
        CGameSprite* target = causeCreature();
        // The parameter is passed on as the hand bits: 1 for the main weapon, 2 for the off-hand.
        return target != nullptr && CanHitWithWeapons(target, param);
    }
    case 0x40F2: {
        CGameSprite* target = causeCreature();
        return target != nullptr && WeaponsNotResisted(target, param);
    }
    case 0x40F6: {
        CGameSprite* target = causeCreature();
        CVasGame* game = GameGetGame();
        // A target whose statistics say it cannot be turned answers false before levels are
        // compared.
        if (target == nullptr || target->GetActiveStats().GetStat(kStatCannotBeTurned) != 0)
            return false;
        // A creature listed among the game's global creatures never gets a true answer from this
        // trigger.
        if (game != nullptr)
            for (POSITION at = game->m_lstGlobalCreatures.GetHeadPosition(); at;)
                if (int32_t(reinterpret_cast<intptr_t>(game->m_lstGlobalCreatures.GetNext(at))) == m_id)
                    return false;
        // The parameter is a margin over the target's level: against a level 5 undead with a
        // parameter of 2, a turning level of 7 is enough and 6 is not.
        return target->GetAIType().m_general == kGeneralUndead &&
               stats.GetStat(kStatTurnUndeadLevel) >= target->GetActiveStats().GetStat(kStatLevel) + param;
    }
    case 0x40F8:
        return HasRangedWeaponReady();
    case 0x4102:
        return HasSpellKnown(spellOf(trigger.m_name1));
    // The pending list is used here alone; the cases above answer without it.
    default:
        return CGameAIBase::EvaluateStatusTrigger(trigger, pending);
    }
}
