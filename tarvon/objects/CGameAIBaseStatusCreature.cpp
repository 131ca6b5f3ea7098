// Status triggers on one creature: hit points, morale, reputation, reaction,
// statistics, levels, experience, protections, class and kit, and the items
// a creature or a container holds.

#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/StatusTriggerEval.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>

namespace {

constexpr int32_t kStatMaxHitPoints = 1;
constexpr int32_t kStatExperience = 44;
constexpr int32_t kFeedbackReaction = 29;
constexpr int kSlotFist = CGameSprite::kSlotFist;
constexpr int kFirstPackSlot = 18;
constexpr int kLastPackSlot = 33;
constexpr int kFirstWeaponSlot = 11;
constexpr int kLastWeaponSlot = 14;
constexpr uint8_t kClassPaladin = 6;
constexpr uint8_t kClassRanger = 12;
constexpr uint32_t kFlagFallenPaladin = 0x200;
constexpr uint32_t kFlagFallenRanger = 0x400;
constexpr uint32_t kFlagCreatureFlag8000 = 0x8000;
constexpr uint8_t kAbilityRanged = 2;
constexpr uint8_t kAbilityLauncher = 4;
constexpr int kSpellLevels = 10;

// The form kind of a row counted from the row's first id: the rows come in
// threes of equal, greater, less or equal, less, greater.
int KindFrom(int16_t id, int16_t first, bool lessSecond = false)
{
    const int offset = id - first;
    if (!lessSecond)
        return offset;
    // Here the row runs equal, less, greater, while the kinds count 0 equal, 1 greater, 2 less.
    // Offsets 1 and 2 therefore change places: 0x402D becomes kind 2 and 0x402E kind 1.
    return offset == 0 ? 0 : offset == 1 ? 2 : 1;
}

bool ItemNamed(const CItem* item, const CString& name)
{
    return item != nullptr && item->GetResRef() == name;
}

// The range test comes before the array access because script numbers are passed in unchecked. A
// null name asks only whether the slot holds anything.
bool SlotHolds(CGameSprite& creature, int32_t slot, const CString* name)
{
    if (slot < 0 || slot >= CGameSprite::kSlotCount)
        return false;
    const CItem* item = creature.m_items[slot];
    return item != nullptr && (name == nullptr || ItemNamed(item, *name));
}

bool ContainerHolds(CGameContainer& container, const CString& name)
{
    for (POSITION at = container.m_items.GetHeadPosition(); at;)
        if (ItemNamed(container.m_items.GetNext(at), name))
            return true;
    return false;
}

CGameContainer* AsContainer(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeContainer
               ? static_cast<CGameContainer*>(object)
               : nullptr;
}

template <class List>
bool AnyNotEmpty(const List& list)
{
    return !list.IsEmpty();
}

bool AnyLevelFlag(const int32_t (&flags)[kSpellLevels])
{
    return std::any_of(std::begin(flags), std::end(flags), [](int32_t flag) { return flag != 0; });
}

bool AnyLevelActive(const CSpellLevelDecrement (&table)[kSpellLevels])
{
    return std::any_of(std::begin(table), std::end(table),
                       [](const CSpellLevelDecrement& entry) { return entry.m_active != 0; });
}

// Experience counted against the cap of the creature's kind.
uint32_t CappedExperience(const CGameSprite& creature)
{
    // The copy names its creature, whose flags tell the dual classes.
    CAIObjectType type = creature.m_liveType;
    type.m_instance = creature.m_id;
    // Both classes start out as the creature's own class, so they stay equal unless GetDualClasses
    // changes them. Equal classes use the plain experience statistic; different ones add up the
    // amounts for the two classes.
    uint8_t current = type.m_class;
    uint8_t former = type.m_class;
    type.GetDualClasses(&current, &former);
    const CEffectiveStats& stats = creature.GetActiveStats();
    uint32_t experience = 0;
    if (current == former)
        experience = uint32_t(stats.GetStat(kStatExperience));
    else
        experience = stats.GetClassExperience(type.m_class, current, current, former) +
                     stats.GetClassExperience(type.m_class, former, current, former);
    CVasGame* game = GameGetGame();
    // Without a game there are no rule tables to ask, and the experience is returned uncapped.
    return game != nullptr ? std::min(experience, game->m_ruleTables.GetXPCap(type)) : experience;
}

} // namespace

// Chooses both the evaluating method and the way the creature is found: most rows take
// TriggerCreature, while 0x40F1 and 0x40F9 take TargetCreature. ClassRow and ItemsRow find their
// own object. No creature makes the trigger false. An id not listed here goes to ItemsRow, so a
// new row for another method must be added to this switch.
int32_t CStatusTriggerEval::CreatureRow()
{
    switch (Id()) {
    case 0x4010:
    case 0x4011:
    case 0x4012:
    case 0x402C:
    case 0x402D:
    case 0x402E:
    case 0x4014:
    case 0x4015:
    case 0x4016:
    case 0x4019:
    case 0x401A:
    case 0x401B:
    case 0x4065:
    case 0x4066:
    case 0x4067:
    case 0x403C:
    case 0x403D:
    case 0x403E: {
        CGameSprite* creature = TriggerCreature();
        return creature != nullptr ? HitPointsRow(*creature) : 0;
    }
    case 0x40F1:
    case 0x40F9: {
        CGameSprite* creature = TargetCreature();
        return creature != nullptr ? StatsRow(*creature) : 0;
    }
    case 0x4037:
    case 0x4038:
    case 0x4044:
    case 0x4045:
    case 0x4046:
    case 0x4094:
    case 0x4095:
    case 0x4096:
    case 0x40FD:
    case 0x40FE:
    case 0x40FF:
    case 0x410A:
    case 0x410B:
    case 0x410C:
    case 0x40C3:
    case 0x40C4:
    case 0x40C5:
    case 0x40B0:
    case 0x40B1:
    case 0x4064: {
        CGameSprite* creature = TriggerCreature();
        return creature != nullptr ? StatsRow(*creature) : 0;
    }
    case 0x40BF:
    case 0x40C0:
    case 0x40DF:
    case 0x40EA:
        return ClassRow();
    default:
        return ItemsRow();
    }
}

// Relies on CreatureRow to pass only the ids it lists: the first test has no lower bound, and
// whatever passes all the range tests is taken as a reaction row, 0x403C to 0x403E. The distance
// from a row's first id gives the comparison, so 0x4011 is kind 1, greater.
int32_t CStatusTriggerEval::HitPointsRow(CGameSprite& creature)
{
    const int16_t id = Id();
    if (id <= 0x4012) {
        return Compare(creature.m_baseStats.m_hitPoints, I1(), id - 0x4010);
    }
    if (id >= 0x402C && id <= 0x402E) {
        // The maximum is held at 1 or more to keep the division below valid. Multiplying by 100
        // first keeps the percentage from collapsing to 0: 25 of 40 points gives 2500 / 40, cut to
        // 62.
        const int32_t maximum = std::max(1, creature.GetActiveStats().GetStat(kStatMaxHitPoints));
        const int32_t percent = int32_t(creature.m_baseStats.m_hitPoints) * 100 / maximum;
        return Compare(percent, I1(), KindFrom(id, 0x402C, true));
    }
    if (id >= 0x4014 && id <= 0x4016)
        return Compare(creature.m_baseStats.m_morale, I1Byte(), id - 0x4014);
    if (id >= 0x4019 && id <= 0x401B) {
        CVasGame* game = GameGetGame();
        // The party's reputation is kept in tenths and cut to whole points, so 125 compares as 12.
        // A creature outside the party uses its own value, which is not divided.
        const int32_t reputation =
            IsPartyMember(game, creature.m_id) ? game->m_nReputation / 10 : creature.m_baseStats.m_reputation;
        return Compare(reputation, I1(), id - 0x4019);
    }
    if (id >= 0x4065 && id <= 0x4067)
        return Compare(creature.m_nHappiness, I1(), id - 0x4065);
    const int32_t reaction = m_self.GetReactionTo(&creature);
    // The reaction is announced as feedback before it is compared; that
    // message shows no text.
    creature.DisplayFeedback(kFeedbackReaction, reaction, 0, 0, -1, 0, CString());
    return Compare(reaction, I1(), id - 0x403C);
}

int32_t CStatusTriggerEval::StatsRow(CGameSprite& creature)
{
    const int16_t id = Id();
    const CEffectiveStats& stats = creature.GetActiveStats();
    const uint8_t cls = creature.GetAIType().m_class;
    const int32_t second = m_trigger.m_int2;
    switch (id) {
    case 0x4037:
        // One shared bit is enough, and the result is the masked bits themselves, not 1: state 0x4
        // against mask 0x6 gives 4. Callers should test for non-zero.
        return int32_t(stats.m_stateFlags & uint32_t(I1()));
    case 0x4038:
        // The opposite test holds only when none of the given bits is set, and so it also holds
        // for a mask of 0.
        return (stats.m_stateFlags & uint32_t(I1())) == 0;
    case 0x4044:
    case 0x4045:
    case 0x4046:
        // In this row the second number picks the statistic and the first is the value compared.
        // The rows from 0x40FD and 0x410A work the other way round, with the selector first and
        // the value second.
        return Compare(stats.GetStat(int16_t(second)), I1(), id - 0x4044);
    case 0x4094:
    case 0x4095:
    case 0x4096:
        return Compare(stats.GetEffectiveLevel(cls), I1(), id - 0x4094);
    case 0x40FD:
    case 0x40FE:
    case 0x40FF:
        return Compare(creature.m_derivedStats.GetLevelByType(cls, I1Byte()), second, id - 0x40FD);
    case 0x410A:
    case 0x410B:
    case 0x410C:
        return Compare(creature.GetProficiency(I1()), second, id - 0x410A);
    case 0x40C3:
    case 0x40C4:
    case 0x40C5:
        // Compared unsigned on both sides, so that totals above 2147483647 are not taken for
        // negative numbers.
        return CompareUnsigned(CappedExperience(creature), uint32_t(I1()), id - 0x40C3);
    case 0x40B0:
        // True as soon as one of the lists has an entry, one of the ten level flags is set or one
        // level entry is active. The kind of protection found is not reported.
        return AnyNotEmpty(stats.m_projectileBounces) || AnyNotEmpty(stats.m_effectBounces) ||
               AnyLevelFlag(stats.m_spellLevelBounces) || AnyLevelActive(stats.m_spellLevelTable1) ||
               AnyNotEmpty(stats.m_schoolBounces) || AnyNotEmpty(stats.m_secondaryTypeBounces) ||
               AnyNotEmpty(stats.m_spellBounces) || AnyNotEmpty(stats.m_schoolBounceDecrements) ||
               AnyNotEmpty(stats.m_secondaryTypeBounceDecrements);
    case 0x40B1:
        // The spell list is left out: it holds the immunities to single
        // spells, which say nothing about a general protection.
        return AnyNotEmpty(stats.m_projectileImmunities) || AnyNotEmpty(stats.m_effectImmunities) ||
               AnyLevelFlag(stats.m_spellLevelImmunities) || AnyLevelActive(stats.m_spellLevelTable2) ||
               AnyNotEmpty(stats.m_schoolImmunities) || AnyNotEmpty(stats.m_secondaryTypeImmunities) ||
               AnyNotEmpty(stats.m_schoolImmunityDecrements) || AnyNotEmpty(stats.m_secondaryTypeImmunityDecrements);
    case 0x40F1:
        return creature.m_nModalState == I1();
    case 0x40F9:
        // The level is checked against the table size before it is used as an index: 9 is the last
        // one looked up, and 10 gives false.
        return I1Byte() < kSpellLevels && stats.m_spellLevelImmunities[I1Byte()] != 0;
    case 0x4064:
        return creature.m_nSelectedWeaponSlot != kSlotFist;
    default:
        return 0;
    }
}

// Finds its creature by itself, then judges it by its present class and, for a dual class, by both
// of its classes. A creature that cannot be found makes the trigger false.
int32_t CStatusTriggerEval::ClassRow()
{
    CGameSprite* creature = nullptr;
    if (Id() == 0x40DF && !m_trigger.m_name1.IsEmpty()) {
        // The name is put into a copy of the trigger's cause, which is decoded and searched for.
        // The trigger itself stays unchanged for its next evaluation.
        CAIObjectType named = m_trigger.m_cause;
        named.m_name = m_trigger.m_name1;
        named.Decode(&m_self);
        creature = AsCreature(named.FindObjectOfType(&m_self, CGameObject::kTypeCreature, 0));
    } else {
        creature = NamedCreature();
    }
    if (creature == nullptr)
        return 0;
    CAIObjectType live = creature->GetAIType();
    // Set on the local copy before GetDualClasses is called, which needs the instance to reach the
    // creature's flags.
    live.m_instance = creature->m_id;
    uint8_t current = live.m_class;
    uint8_t former = live.m_class;
    live.GetDualClasses(&current, &former);
    // The creature's flag word as it stands (the one its file keeps), which
    // the falls from grace and action 324 change.
    const uint32_t flags = creature->m_creatureFlags;
    // Accepts the combined class as well as either of the two dual classes, so a fallen creature
    // is still recognised by the class it has left.
    auto isClass = [&](uint8_t cls) { return live.m_class == cls || current == cls || former == cls; };
    switch (Id()) {
    case 0x40BF:
        return isClass(kClassRanger) && (flags & kFlagFallenRanger) != 0;
    case 0x40C0:
        return isClass(kClassPaladin) && (flags & kFlagFallenPaladin) != 0;
    case 0x40DF:
        return (flags & kFlagCreatureFlag8000) != 0;
    default:
        // Equal classes mean that there is no former class and the answer is false. Otherwise an
        // I1 of 0 accepts any former class, and another value must match it: with 6, only a former
        // class of 6 will do.
        return current != former && (I1() == 0 || int32_t(former) == I1());
    }
}

// The first two ids find their objects in their own way and return early. The rest share one named
// object, seen as a creature or as a container; at most one of the two pointers is set, and a case
// with no branch for the kind found yields false.
int32_t CStatusTriggerEval::ItemsRow()
{
    const CString& name = m_trigger.m_name1;
    const int16_t id = Id();
    if (id == 0x4075) {
        CGameContainer* container = AsContainer(FoundObject());
        if (container == nullptr || container->m_items.IsEmpty())
            return 0;
        const int32_t count = int32_t(container->m_items.GetCount());
        for (int32_t index = 0; index < count; ++index)
            if (ItemNamed(container->GetItem(index), name))
                return 1;
        return 0;
    }
    if (id == 0x40E6) {
        CGameSprite* creature = TargetCreature();
        // SlotHolds confirms that the selected slot is in range and occupied, which the
        // dereference just below depends on.
        if (creature == nullptr || !SlotHolds(*creature, creature->m_nSelectedWeaponSlot, nullptr))
            return 0;
        const uint8_t* ability =
            creature->m_items[creature->m_nSelectedWeaponSlot]->GetAbility(creature->m_nSelectedWeaponAbility);
        // The first byte of the ability record decides, and only the values 2 and 4 count. A
        // selected ability that the item does not have returns null and makes the trigger false.
        return ability != nullptr && (ability[0] == kAbilityRanged || ability[0] == kAbilityLauncher);
    }
    CGameObject* object = NamedObject();
    CGameSprite* creature = AsCreature(object);
    CGameContainer* container = AsContainer(object);
    switch (id) {
    case 0x4061:
        // The first number switches the meaning. At 0 the item is looked for by name, for a
        // creature in its slots and then in its bags; otherwise the number is a flag mask and the
        // name is ignored.
        if (I1() == 0) {
            if (creature != nullptr)
                return creature->FindItemSlot(name, 0, 0, 0) != -1 || creature->FindItemInBags(name, 1, 0) != -1;
            return container != nullptr && ContainerHolds(*container, name);
        }
        if (creature != nullptr)
            return creature->HasItemWithFlags(uint32_t(I1()), m_trigger.m_int2) != 0;
        return container != nullptr && container->HasItemWithFlags(uint32_t(I1()), m_trigger.m_int2) != 0;
    case 0x4077:
    case 0x4078:
    case 0x4079: {
        int32_t count = 0;
        if (creature != nullptr)
            count = int16_t(creature->CountItemsCarried(name));
        else if (container != nullptr)
            count = int16_t(container->CountItemsByName(name));
        else
            return 0;
        // A count of 0 is compared too, so "equal 0" is true for a creature without the item. When
        // the object is neither creature nor container the answer is false for all three forms.
        return Compare(count, I1(), id - 0x4077);
    }
    case 0x407F:
        // This row and 0x40C2 differ only in the last argument given to FindItemSlot; both look at
        // creatures alone and leave the bags out.
        return creature != nullptr && creature->FindItemSlot(name, 0, 1, 0) != -1;
    case 0x40C2:
        return creature != nullptr && creature->FindItemSlot(name, 0, 1, 1) != -1;
    case 0x40B2:
        return creature != nullptr && SlotHolds(*creature, I1(), nullptr);
    case 0x4103:
        return creature != nullptr && SlotHolds(*creature, I1(), &name);
    case 0x4104:
        // Here the selected slot must also lie from 11 to 14. The same item in a selected slot
        // outside that range does not count.
        return creature != nullptr && creature->m_nSelectedWeaponSlot >= kFirstWeaponSlot &&
               creature->m_nSelectedWeaponSlot <= kLastWeaponSlot &&
               SlotHolds(*creature, creature->m_nSelectedWeaponSlot, &name);
    case 0x40C1:
        if (creature == nullptr)
            return 0;
        // True only for a full pack: the first empty slot from 18 to 33 ends the search with
        // false.
        for (int slot = kFirstPackSlot; slot <= kLastPackSlot; ++slot)
            if (creature->m_items[slot] == nullptr)
                return 0;
        return 1;
    case 0x40E8:
        // A container is asked for the item type alone. For a creature the item has to be
        // equipped, and the second number is passed along, cut to 8 bits.
        if (container != nullptr)
            return container->HasItemOfType(uint16_t(I1())) != 0;
        return creature != nullptr && creature->HasItemTypeEquipped(uint16_t(I1()), uint8_t(m_trigger.m_int2)) != 0;
    case 0x40E1:
        // One shared bit satisfies this mask test, while 0x40E2 asks for a single state by number.
        return creature != nullptr && (creature->m_derivedStats.GetSpellStateMask() & uint32_t(I1())) != 0;
    case 0x40E2:
        return creature != nullptr && creature->m_derivedStats.HasSpellState(I1());
    case 0x40BB: {
        if (creature == nullptr)
            return 0;
        // The kit is stored as two halves and joined with the high one in the upper 16 bits:
        // 0x0001 and 0x0002 give 0x00010002. Both sides are compared unsigned, so a kit using the
        // top bit still matches the signed script number.
        const uint32_t kit = uint32_t(creature->m_baseStats.m_kitHigh) << 16 | creature->m_baseStats.m_kitLow;
        return kit == uint32_t(I1());
    }
    default:
        return 0;
    }
}
