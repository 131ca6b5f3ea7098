// Who may use an item and which inventory slot takes it: alignment, race,
// class (with the dual-class rule), kit, level and ability minimums, the
// item's own usability effects, the slot table of the 39 inventory slots,
// the exclusion table and the items bound to one creature.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CPellix.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <memory>
#include <strings.h>

using namespace ItemSlots;

namespace {

// Ties a bit of an item's not-usable mask to the race it shuts out. A set bit forbids; it does not
// permit.
struct RaceBit {
    uint32_t bit;
    uint8_t race;
};
constexpr RaceBit kRaceBits[] = {{0x800000, 2}, {0x1000000, 4}, {0x2000000, 3}, {0x4000000, 5},
                                 {0x8000000, 1}, {0x10000000, 6}, {0x80000000, 7}};

// A race without an entry passes. With mask 0x800000, race 2 is refused and race 4 is accepted,
// because its own bit 0x1000000 is clear.
bool IsUsableByRace(uint32_t notUsableBy, uint8_t race)
{
    for (const RaceBit& entry : kRaceBits)
        if (entry.race == race && (notUsableBy & entry.bit))
            return false;
    return true;
}

bool IsWeaponType(uint16_t type, bool withLaunchers)
{
    // The flag only moves the lower bound from 16 to 15. Types 18 and 27, which IsLauncherType
    // also names, lie inside the range either way, so OffHandAccepts goes on to look at the
    // abilities.
    return (type >= (withLaunchers ? 15 : 16) && type <= 27) || type == 29 || type == 30;
}

bool IsQuickItemType(uint16_t type)
{
    return type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || type == 35;
}

// These names are barred on top of the type test. CheckItemSlot and MoveSlotRuleAccepts both ask
// here and both report the ordinary wrong-slot text.
bool IsQuickItemBarred(const CItem& item)
{
    const CResRef name = item.GetResRef();
    return name == "SCRL75" || name == "MISC3P" || name == "MISC86";
}

// The off-hand rule both rule sets share: a shield, or a one-handed weapon
// without a ranged or launcher ability.
bool OffHandAccepts(CItem& item, uint32_t& strref)
{
    const uint16_t type = item.GetItemType();
    if (type == CItem::kTypeShield)
        return true;
    if (!IsWeaponType(type, false)) {
        strref = kStrrefWrongSlot;
        return false;
    }
    // The tests run from type to hands to abilities, and the first that fails sets the text. A
    // two-handed weapon with a ranged ability is therefore reported as two-handed.
    if (item.GetFlags() & CItem::kFlagTwoHanded) {
        strref = 0xF00013;
        return false;
    }
    if (HasAbilityOfType(item, kAttackRanged) || HasAbilityOfType(item, kAttackLauncher)) {
        strref = 0xF00042;
        return false;
    }
    return true;
}

// A launcher may not go beside another of its type in the weapon slots.
bool LauncherAccepted(CGameSprite& creature, int32_t slot, CItem& item, uint32_t& strref)
{
    const uint16_t type = item.GetItemType();
    if (!IsLauncherType(type))
        return true;
    for (int32_t other = kSlotFirstWeapon; other <= kSlotLastWeapon; ++other) {
        CItem* held = creature.m_items[other];
        // The target slot is left out of the search, so a launcher can replace one of its own type
        // there. One of the same type in another weapon slot refuses the move.
        if (other != slot && held && held->GetItemType() == type) {
            strref = 0xF00031;
            return false;
        }
    }
    return true;
}

} // namespace

namespace ItemSlots {

// The identification rule of quick items: an item may show itself to be
// unusable there once identified (0x200) or while not (0x100).
bool QuickItemIdentificationAccepts(CItem& item, uint32_t flags, uint32_t& strref)
{
    if (item.GetAbility(0) == nullptr) {
        strref = 0xF00040;
        return false;
    }
    const bool identified = (item.GetItemFlags() & CItem::kIdentified) != 0;
    // With flags 0x200 an identified item is refused and an unidentified one passes; 0x100 works
    // the other way round. With both bits set the item is refused in either state.
    if ((identified && (flags & 0x200)) || (!identified && (flags & 0x100))) {
        strref = 0xF0003C;
        return false;
    }
    return true;
}

// The first byte of an ability record is its attack type. All abilities are searched, so a weapon
// with a melee ability first and a ranged one second still counts as ranged. Null records are
// skipped.
bool HasAbilityOfType(CItem& item, uint8_t attackType)
{
    const int32_t count = item.GetAbilityCount();
    for (int32_t n = 0; n < count; ++n) {
        const uint8_t* ability = item.GetAbility(n);
        if (ability && ability[0] == attackType)
            return true;
    }
    return false;
}

bool IsLauncherType(uint16_t type)
{
    return type == 15 || type == 18 || type == 27;
}

// Slots 7 and 8 share type 10, and slot 4 takes type 32. A slot outside the table gives 0xFFFF,
// which the callers compare with an item's type.
uint16_t OwnTypeOfWornSlot(int32_t slot)
{
    static const uint16_t kTypes[10] = {1, 2, 3, 4, 32, 6, 7, 10, 10, 12};
    return slot >= 0 && slot < 10 ? kTypes[slot] : 0xFFFF;
}

// Tells whether the item use table keeps an item where it is. Flag 3 holds it for everyone and
// flag 1 holds it for its named user. Flag 4 holds it only if the hand is empty and the slot lies
// outside the range from the first quick slot to the magic weapon slot, so an exchange gets past
// it.
bool ItemUseRefusesLeaving(CVasGame& game, CGameSprite& creature, CItem* item, int32_t slot, bool handEmpty,
                           uint32_t& strref)
{
    if (item == nullptr)
        return false;
    const CResRef name = item->GetResRef();
    const int32_t flag = game.m_ruleTables.GetItemUseFlag(name);
    if (flag == 0)
        return false;
    const bool isUser = IsItemUser(game, creature, name);
    const bool refused = flag == 3 || (flag == 1 && isUser)
        || (flag == 4 && handEmpty && (slot < kSlotFirstQuick || slot > kSlotMagicWeapon));
    if (refused)
        strref = uint32_t(game.m_ruleTables.GetItemUseStrRef(name));
    return refused;
}

// Going into the backpack, flag 7 refuses the named user and flag 5 refuses everyone else. For
// other slots, flags 6 and 2 do the same, except that the range from the first quick slot to the
// magic weapon slot is not tested.
bool ItemUseRefusesEntering(CVasGame& game, CGameSprite& creature, CItem* item, int32_t slot, bool backpack,
                            uint32_t& strref)
{
    if (item == nullptr)
        return false;
    const CResRef name = item->GetResRef();
    const int32_t flag = game.m_ruleTables.GetItemUseFlag(name);
    if (flag == 0)
        return false;
    const bool isUser = IsItemUser(game, creature, name);
    bool refused = false;
    if (backpack)
        refused = (flag == 7 && isUser) || (flag == 5 && !isUser);
    else if (slot < kSlotFirstQuick || slot > kSlotMagicWeapon)
        refused = (flag == 6 && isUser) || (flag == 2 && !isUser);
    if (refused)
        strref = uint32_t(game.m_ruleTables.GetItemUseStrRef(name));
    return refused;
}

bool IsItemUser(CVasGame& game, CGameSprite& creature, const CResRef& item)
{
    const CString user = game.m_ruleTables.GetItemUseUser(item);
    // The user is matched by script name without regard to case, so a creature whose script name
    // changes also changes its standing with these items.
    return strcasecmp(user.GetString(), creature.m_scriptName) == 0;
}

bool CheckRestrictions(CGameSprite& creature, CItem& item, uint32_t& strref)
{
    const CEffectiveStats& stats = creature.GetActiveStats();
    int32_t text = -1;
    // The refusal's effect (a copy for the caller) is not used by the move.
    CGameEffect* effect = nullptr;
    // The list by item name is searched before the list by type, and the second search is skipped
    // after a hit. If both would refuse, the text of the name entry is reported.
    const bool refused = stats.m_itemEquipRestrictions.Find(item.GetResRef(), text, effect)
                         || stats.m_itemTypeEquipRestrictions.Find(item.GetItemType(), text, effect);
    delete effect;
    if (refused) {
        strref = uint32_t(text);
        return false;
    }
    return true;
}

} // namespace ItemSlots

CGameSprite* CVasGame::GetPartyMember(int32_t portraitSlot)
{
    // A slot below 0 comes from Lua or a peer's request as readily as one
    // past the party; both name nobody.
    if (portraitSlot < 0 || portraitSlot >= m_nCharacters || portraitSlot >= kPartySlots)
        return nullptr;
    const int32_t id = m_characterPortraits[portraitSlot];
    CGameObject* object = nullptr;
    // An id can name something other than a creature, so the object type is tested before the
    // static cast. Callers get null for an empty portrait and must be ready for it.
    if (id == -1 || m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// Returns 1 if the class is barred, the opposite sense of the usability functions that call it. A
// class value without a case leaves the bits at 0 and so is never barred.
int32_t CVasGame::IsClassRestricted(uint8_t classId, uint32_t notUsableBy, uint32_t creatureFlags)
{
    uint32_t bits = 0;
    switch (classId) {
    case 1:
    case 19: bits = 0x40000; break;
    case 2: bits = 0x800; break;
    case 3: bits = 0x80; break;
    case 4: bits = 0x400000; break;
    case 5: bits = 0x40; break;
    // A creature flag can add a second bit to the class's own. With flag 0x200 set, class 6 is
    // tested against 0x100800, so an item whose mask is just 0x800 is refused; without the flag it
    // passes. Classes 12 and 18 work alike with flag 0x400.
    case 6: bits = 0x100000 | ((creatureFlags & 0x200) ? 0x800 : 0); break;
    case 7: bits = 0x2000; break;
    case 8: bits = 0x4000; break;
    case 9: bits = 0x20000; break;
    case 10: bits = 0x10000; break;
    case 11:
    case 21: bits = 0x40000000; break;
    case 12: bits = 0x200000 | ((creatureFlags & 0x400) ? 0x800 : 0); break;
    case 13: bits = 0x80000; break;
    case 14: bits = 0x100; break;
    case 15: bits = 0x200; break;
    case 16: bits = 0x1000; break;
    case 17: bits = 0x8000; break;
    case 18: bits = 0x400 | ((creatureFlags & 0x400) ? 0x800 : 0); break;
    case 20: bits = 0x20000000; break;
    default: break;
    }
    return (notUsableBy & bits) != 0 ? 1 : 0;
}

// A missing item counts as usable. The text is written only on refusal, so the caller should set
// it before the call.
int32_t CVasGame::CheckClassUsability(CItem* item, uint8_t classValue, uint8_t currentClass, uint8_t formerClass,
                                      int32_t formerActive, uint32_t& strref, uint32_t creatureFlags)
{
    if (item == nullptr)
        return 1;
    const uint32_t notUsableBy = item->GetUsabilityFlags();
    bool usable = !IsClassRestricted(classValue, notUsableBy, creatureFlags);
    // The current class is tested as well when it differs from the former one and the former is
    // not active. Take class value 7, current class 2 and mask 0x800: class 7 passes on its bit
    // 0x2000, but class 2 fails on 0x800. With formerActive set, the same item is accepted.
    if (usable && currentClass != formerClass)
        usable = formerActive || !IsClassRestricted(currentClass, notUsableBy, creatureFlags);
    if (!usable)
        strref = kStrrefNotUsable;
    return usable ? 1 : 0;
}

// Gathers failures in one flag and decides at the end, since the use-any-item value can overrule
// all of them. Slot rules and equip restrictions are not looked at here; CheckItemSlot and
// CanCharacterUseItem add their own.
int32_t CVasGame::IsItemUsableBy(CGameSprite* creature, CItem* item, uint32_t& strref)
{
    strref = uint32_t(-1);
    if (item == nullptr)
        return 1;
    if (creature == nullptr)
        return 0;
    bool failed = false;
    const CGameEffectUsabilityList& effects = item->GetUsabilityEffects();
    for (POSITION position = effects.GetHeadPosition(); position;)
        if (!effects.GetNext(position)->IsUsableBy(creature))
            failed = true;
    const CAIObjectType& type = creature->GetAIType();
    const uint32_t notUsableBy = item->GetUsabilityFlags();
    if (!CRuleTables::IsUsableByAlignment(notUsableBy, type.m_alignment))
        failed = true;
    if (!IsUsableByRace(notUsableBy, type.m_race))
        failed = true;
    const CEffectiveStats& stats = creature->GetActiveStats();
    if (!failed) {
        if (item->GetKitUsabilityFlags() & uint32_t(creature->GetKit()))
            failed = true;
        const uint8_t classId = type.GetClass();
        // Each minimum on its own: a high strength does not stand in for
        // exceptional strength.
        const bool belowMinimum = stats.GetEffectiveLevel(classId) < item->GetMinLevel()
            || stats.m_strength < item->GetMinSTR() || stats.m_strengthExtra < item->GetMinSTRExtra()
            || stats.m_intelligence < item->GetMinINT() || stats.m_dexterity < item->GetMinDEX()
            || stats.m_wisdom < item->GetMinWIS() || stats.m_constitution < item->GetMinCON()
            || stats.m_charisma < item->GetMinCHR();
        if (belowMinimum)
            failed = true;
        if (!failed) {
            uint8_t current = classId, former = classId;
            // The two variables start equal, so the second class test in CheckClassUsability
            // applies only if this call makes them differ.
            type.GetDualClasses(&current, &former);
            uint32_t classRef = uint32_t(-1);
            if (!CheckClassUsability(item, classId, current, former, type.HasClass(former) ? 1 : 0, classRef,
                                     creature->m_creatureFlags))
                failed = true;
        }
    }
    if (failed)
        strref = kStrrefNotUsable;
    // The conditional operator binds last, so this reads as use-any-item or not failed, then 1 or
    // 0. The return value decides and not strref, which is filled in by then if a test failed.
    return stats.m_useAnyItem != 0 || !failed ? 1 : 0;
}

int32_t CVasGame::CanCharacterUseItem(int32_t portraitSlot, CItem* item, uint32_t& strref)
{
    strref = uint32_t(-1);
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (creature == nullptr) {
        strref = kStrrefNoMember;
        return 0;
    }
    if (!IsItemUsableBy(creature, item, strref))
        return 0;
    int32_t text = -1;
    CGameEffect* effect = nullptr;
    // This restriction by item type is tested after the use-any-item value has had its say, so
    // that value does not lift it. A null item skips the search and is accepted.
    const bool refused =
        item && creature->GetActiveStats().m_itemTypeEquipRestrictions.Find(item->GetItemType(), text, effect);
    delete effect;
    if (refused) {
        strref = uint32_t(text);
        return 0;
    }
    return 1;
}

// The first match decides: unidentified, then unusable by the shown character, then a scroll whose
// spell that character can learn. An empty name means no tint.
CResRef CVasGame::GetItemUsabilityTint(CItem* item)
{
    if (item == nullptr)
        return CResRef();
    if ((item->GetItemFlags() & CItem::kIdentified) == 0)
        return CResRef("STORTIN2");
    // The character the active screen shows; one outside the party counts
    // as the first.
    int32_t portraitSlot = 0;
    if (g_pTarvonPellix)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            portraitSlot = screen->GetSelectedCharacter();
    if (portraitSlot < 0 || portraitSlot >= m_nCharacters)
        portraitSlot = 0;
    uint32_t strref = uint32_t(-1);
    if (!CanCharacterUseItem(portraitSlot, item, strref))
        return CResRef("STORTINT");
    constexpr uint16_t kTypeScroll = 11;
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (item->GetItemType() == kTypeScroll && m_options.m_bShowLearnableSpells && creature) {
        // The unique pointer owns the effect and frees it on both ways out of this block.
        std::unique_ptr<CGameEffect> effect(item->GetAbilityEffect(1, 0, creature));
        if (effect && creature->CanLearnSpell(effect.get()))
            return CResRef("STORTIN3");
    }
    return CResRef();
}

// Returns 1 on a conflict, the opposite of the checks that return 1 to accept. An item without an
// exclusion value never conflicts.
int32_t CVasGame::CheckItemExclusion(CGameSprite* creature, int32_t slot, CItem* item, uint32_t& strref)
{
    if (creature == nullptr || item == nullptr || m_ruleTables.GetItemExclusion(item) == 0)
        return 0;
    for (int32_t worn : {7, 8, 1, 4, 0}) {
        // The target slot is skipped because its item is about to be replaced. An excluding item
        // can therefore take over slot 7 from another, but it is refused if slot 8, 1, 4 or 0
        // holds one.
        if (worn == slot)
            continue;
        CItem* other = creature->m_items[worn];
        if (other && m_ruleTables.GetItemExclusion(other) != 0) {
            strref = 0xF003CF;
            return 1;
        }
    }
    return 0;
}

int32_t CVasGame::CheckPortraitItemSlot(int32_t portraitSlot, int32_t slot, CItem** hand, uint32_t& strref)
{
    strref = uint32_t(-1);
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (creature == nullptr) {
        strref = kStrrefNoMember;
        return 0;
    }
    return CheckItemSlot(creature, slot, hand, strref);
}

// Answers whether the item in the hand could go into the slot, without moving anything. An empty
// hand is accepted for a valid slot other than the fist. The real move uses MoveSlotRuleAccepts,
// whose rules differ in places, so a change here does not change the move.
int32_t CVasGame::CheckItemSlot(CGameSprite* creature, int32_t slot, CItem** hand, uint32_t& strref)
{
    strref = uint32_t(-1);
    if (slot == kSlotFist) {
        strref = kStrrefWrongSlot;
        return 0;
    }
    if (slot < 0 || slot >= CGameSprite::kSlotCount) {
        strref = kStrrefBadSlot;
        return 0;
    }
    CItem* item = hand ? *hand : nullptr;
    if (creature == nullptr)
        return 0;
    if (item == nullptr)
        return 1;
    if (!IsItemUsableBy(creature, item, strref))
        return 0;
    const uint16_t type = item->GetItemType();
    const int32_t tableSlot = m_ruleTables.GetItemTypeSlot(type);
    bool accepted = true;
    if (slot <= 8) {
        const bool ringSlot = slot == 7 || slot == 8;
        // The slot's own type or the slot table may let the item in; one is enough. An item the
        // table sends to slot 7 also fits slot 8, and the reverse.
        accepted = type == OwnTypeOfWornSlot(slot) || tableSlot == slot
            || (ringSlot && (tableSlot == 7 || tableSlot == 8));
    } else if (slot == kSlotOffHand) {
        if (!OffHandAccepts(*item, strref))
            return 0;
        // All weapon slots are searched, not just the selected one. A two-handed weapon in one of
        // them refuses the off hand even to a shield, while launcher and ranged abilities conflict
        // only with an off-hand weapon.
        for (int32_t weapon = kSlotFirstWeapon; weapon <= kSlotLastWeapon; ++weapon) {
            CItem* held = creature->m_items[weapon];
            if (held == nullptr)
                continue;
            if (held->GetFlags() & CItem::kFlagTwoHanded) {
                strref = 0xF0004A;
                return 0;
            }
            if (type != CItem::kTypeShield && HasAbilityOfType(*held, kAttackLauncher)) {
                strref = 0xF00044;
                return 0;
            }
            if (type != CItem::kTypeShield && HasAbilityOfType(*held, kAttackRanged)) {
                strref = 0xF00045;
                return 0;
            }
        }
    } else if (slot >= kSlotFirstQuiver && slot <= kSlotLastQuiver) {
        accepted = type == 5 || type == 14 || type == 31;
    } else if (slot >= kSlotFirstQuick && slot <= kSlotLastQuick) {
        if (!IsQuickItemType(type) || IsQuickItemBarred(*item)) {
            strref = kStrrefWrongSlot;
            return 0;
        }
        if (!QuickItemIdentificationAccepts(*item, item->GetFlags(), strref))
            return 0;
    } else if (slot >= kSlotFirstWeapon) {
        if (!IsWeaponType(type, true)) {
            strref = kStrrefWrongSlot;
            return 0;
        }
        if (!LauncherAccepted(*creature, slot, *item, strref))
            return 0;
        CItem* offHand = creature->m_items[kSlotOffHand];
        // The same conflict seen from the weapon's side: with a weapon in the off hand, a launcher
        // or ranged weapon is refused. A shield there allows both.
        if (offHand && offHand->GetItemType() != CItem::kTypeShield) {
            if (IsLauncherType(type) || HasAbilityOfType(*item, kAttackLauncher)) {
                strref = 0xF00043;
                return 0;
            }
            if (HasAbilityOfType(*item, kAttackRanged)) {
                strref = 0xF00046;
                return 0;
            }
        }
    }
    if (!accepted) {
        strref = kStrrefWrongSlot;
        return 0;
    }
    return CheckRestrictions(*creature, *item, strref) ? 1 : 0;
}

namespace ItemSlots {

// The move's own slot rule. If the table names a slot for the item's type, that decides; the
// built-in type lists serve only types the table gives as -1. Slots outside the tested ranges
// accept the item at this stage.
bool MoveSlotRuleAccepts(CVasGame& game, CGameSprite& creature, int32_t slot, CItem* item, uint32_t& strref)
{
    if (slot == kSlotFist) {
        strref = kStrrefWrongSlot;
        return false;
    }
    // This comes before the test for an empty hand, so while the area's combat counter is 1 or
    // more, slot 1 can be neither filled nor emptied.
    if (slot == 1 && creature.m_area && creature.m_area->m_combatCounter >= 1) {
        strref = 0xF0002B;
        return false;
    }
    if (item == nullptr)
        return true;
    const uint16_t type = item->GetItemType();
    const int32_t tableSlot = game.m_ruleTables.GetItemTypeSlot(type);
    const bool untabled = tableSlot == -1;
    bool accepted = true;
    if (slot <= 8) {
        accepted = untabled ? type == OwnTypeOfWornSlot(slot) : tableSlot == slot;
    } else if (slot == kSlotOffHand) {
        // OffHandAccepts judges only items without a table entry. For the others, an entry naming
        // the off hand is enough, and the two-handed test below still applies.
        if (untabled) {
            if (!OffHandAccepts(*item, strref))
                return false;
        } else if (tableSlot != kSlotOffHand) {
            accepted = false;
        }
        CItem* fist = creature.m_items[kSlotFist];
        if (accepted && fist && (fist->GetFlags() & CItem::kFlagTwoHanded)) {
            strref = 0xF0004A;
            return false;
        }
    } else if (slot >= kSlotFirstQuiver && slot <= kSlotLastQuiver) {
        // For a type in the table, an entry naming the first quiver slot opens all quiver slots.
        // The weapon slots below work the same way, while worn and quick slots need the exact
        // number.
        accepted = untabled ? (type == 5 || type == 14 || type == 31) : tableSlot == kSlotFirstQuiver;
    } else if (slot >= kSlotFirstQuick && slot <= kSlotLastQuick) {
        // The identification rule follows later in the move.
        accepted = (untabled ? IsQuickItemType(type) : tableSlot == slot) && !IsQuickItemBarred(*item);
    } else if (slot >= kSlotFirstWeapon) {
        accepted = untabled ? IsWeaponType(type, true) : tableSlot == kSlotFirstWeapon;
        // Applies to table entries as well as to the built-in types, and sets its own text, so it
        // returns before the general wrong-slot text can replace it.
        if (accepted && !LauncherAccepted(creature, slot, *item, strref))
            return false;
    }
    if (!accepted)
        strref = kStrrefWrongSlot;
    return accepted;
}

} // namespace ItemSlots

namespace ItemSlots {

bool MoveIdentificationAccepts(CItem& item, uint32_t& strref)
{
    // This rule set reads the rule from the first two bytes of ability 0
    // rather than from the header.
    const uint8_t* ability = item.GetAbility(0);
    // The low byte comes first, so bytes 1 and 2 give 0x0201, whose 0x200 bit refuses the item
    // once it is identified. With no ability 0 the flags are 0, and QuickItemIdentificationAccepts
    // then refuses the item for lacking an ability.
    const uint32_t flags = ability ? uint32_t(ability[0] | ability[1] << 8) : 0;
    return QuickItemIdentificationAccepts(item, flags, strref);
}

} // namespace ItemSlots
