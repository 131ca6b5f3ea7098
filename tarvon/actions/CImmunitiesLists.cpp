/*
 * Copies, searches and serialises the lists in a creature's statistics. Lookups walk from the head
 * and mostly stop at the first match, so entry order can decide the answer; Apply instead merges
 * every entry that fits. Weapon immunities can be turned into a byte image and back, with both
 * directions sharing one layout. Where a record or template holds an effect, copying duplicates
 * it, so each list can free its own.
 */
#include "tarvon/actions/CImmunitiesLists.h"

#include <cstring>

namespace {

// Writes the low byte first whatever the machine's byte order; GetU16 reads it back the same way.
void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

uint32_t GetU32(const uint8_t* at)
{
    // Each byte is widened to unsigned before shifting, since a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

void CImmunitiesEffect::Copy(const CImmunitiesEffect& source)
{
    // The entries already held are copied over in place, so a statistics
    // pass that copies the same list again allocates nothing for them.
    POSITION from = source.GetHeadPosition();
    POSITION to = GetHeadPosition();
    while (from != nullptr) {
        const CGameEffect* entry = source.GetNext(from);
        CGameEffect* copy = nullptr;
        if (to != nullptr) {
            // The node is remembered because GetNext moves on before the result is known. CopyOnto
            // may return a different object, which is why the node is set again, or null, in which
            // case the node is removed and the next source entry uses the next held one.
            const POSITION at = to;
            copy = entry->CopyOnto(GetNext(to));
            if (copy == nullptr) {
                RemoveAt(at);
                continue;
            }
            SetAt(at, copy);
        } else {
            copy = entry->Copy();
            if (copy == nullptr)
                continue;
            AddTail(copy);
        }
        copy->m_compareIdOnly = entry->m_compareIdOnly;
        copy->m_compareIdAndFlagsOnly = entry->m_compareIdAndFlagsOnly;
        copy->m_compareIdAndEffectAmountOnly = entry->m_compareIdAndEffectAmountOnly;
        copy->m_compareIdAndResrefOnly = entry->m_compareIdAndResrefOnly;
    }
    // Entries left over when the source is shorter are freed; the position advances before its
    // node is removed.
    while (to != nullptr) {
        const POSITION at = to;
        delete GetNext(to);
        RemoveAt(at);
    }
}

// A template without a match mode covers only an equal effect. Otherwise the effect id must agree
// and one satisfied mode is enough: a template in flags mode with flags 2 covers the same id with
// flags 2, not with 3.
bool EffectListCovers(const CImmunitiesEffect& list, const CGameEffect& effect)
{
    POSITION position = list.GetHeadPosition();
    while (position != nullptr) {
        const CGameEffect* entry = list.GetNext(position);
        if (entry->IsSameEffect(effect))
            return true;
        if (entry->m_effectId != effect.m_effectId)
            continue;
        if (entry->m_compareIdOnly || (entry->m_compareIdAndFlagsOnly && entry->m_dWFlags == effect.m_dWFlags)
            || (entry->m_compareIdAndResrefOnly && entry->m_res == effect.m_res)
            || (entry->m_compareIdAndEffectAmountOnly && entry->m_effectAmount == effect.m_effectAmount))
            return true;
    }
    return false;
}

bool CImmunitiesWeapon::Matches(const CWeaponIdentification& weapon) const
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CWeaponIdentification* entry = GetNext(position);
        if (entry->m_itemType != 0 && entry->m_itemType != weapon.m_itemType)
            continue;
        // Only bits that are both in the entry's mask and among the compared flags count. With
        // mask 0x42 and flags 0x40, a weapon with 0x50 passes, since 0x10 is not in the mask,
        // while one with 0x42 fails. A mask of 0 accepts any flags.
        const uint32_t cared = entry->m_mask & CWeaponIdentification::kComparedFlags;
        if ((weapon.m_flags & cared) != (entry->m_flags & cared))
            continue;
        // An entry of 2 covers enchantments 0 to 2, and a weapon of 3 gets through unless a later
        // entry covers it.
        if (entry->m_enchantment >= weapon.m_enchantment)
            return true;
    }
    return false;
}

uint32_t CImmunitiesWeapon::Marshal(uint8_t** out) const
{
    *out = nullptr;
    const uint32_t length = uint32_t(GetCount()) * CWeaponIdentification::kImageSize;
    if (length == 0)
        return 0;
    // The buffer starts zeroed because bytes 2 and 3 of each 16-byte image are not written below.
    // Three entries take 48 bytes.
    uint8_t* buffer = new uint8_t[length]();
    uint8_t* at = buffer;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CWeaponIdentification* entry = GetNext(position);
        PutU16(at, entry->m_itemType);
        PutU32(at + 4, entry->m_flags);
        PutU32(at + 8, entry->m_mask);
        PutU32(at + 12, entry->m_enchantment);
        at += CWeaponIdentification::kImageSize;
    }
    *out = buffer;
    return length;
}

void CImmunitiesWeapon::Unmarshal(const uint8_t* buffer, uint32_t length)
{
    if (buffer == nullptr)
        return;
    // The position advances only after 16 whole bytes were available, so the unsigned subtraction
    // cannot wrap. A length of 40 yields two entries and the last 8 bytes are ignored.
    for (uint32_t at = 0; length - at >= CWeaponIdentification::kImageSize && at < length;
         at += CWeaponIdentification::kImageSize) {
        auto* entry = new CWeaponIdentification;
        entry->m_itemType = GetU16(buffer + at);
        entry->m_flags = GetU32(buffer + at + 4);
        entry->m_mask = GetU32(buffer + at + 8);
        entry->m_enchantment = GetU32(buffer + at + 12);
        AddTail(entry);
    }
}

int32_t CSelectiveBonusList::GetBonus(const CAIObjectType& type) const
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CSelectiveBonus* entry = GetNext(position);
        // Bonuses do not add up: matching entries of 2 and then 5 give 2.
        if (type.Matches(entry->m_type))
            return entry->m_bonus;
    }
    return 0;
}

void CSelectiveWeaponTypeList::Apply(const CAIObjectType& type, int32_t slot, uint16_t itemType,
                                     CWeaponIdentification& accumulator) const
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CSelectiveWeaponType* entry = GetNext(position);
        const CWeaponIdentification& weapon = entry->m_weapon;
        // An item type of 0 on either side stands for any weapon.
        const bool typeApplies = weapon.m_itemType == 0 || itemType == 0 || weapon.m_itemType == itemType;
        if ((entry->m_slot != -1 && entry->m_slot != slot) || !typeApplies || !type.Matches(entry->m_type))
            continue;
        // The first entry with a specific item type fixes the accumulator's type, and later
        // entries of another type are skipped whole, flags and enchantment included. The result
        // therefore depends on list order.
        if (weapon.m_itemType != 0 && accumulator.m_itemType != 0 && weapon.m_itemType != accumulator.m_itemType)
            continue;
        if (weapon.m_itemType != 0)
            accumulator.m_itemType = weapon.m_itemType;
        // Flags and masks add up, but enchantments do not: 1 and 3 give 3.
        accumulator.m_flags |= weapon.m_flags;
        accumulator.m_mask |= weapon.m_mask;
        if (weapon.m_enchantment > accumulator.m_enchantment)
            accumulator.m_enchantment = weapon.m_enchantment;
    }
}

// The effect is duplicated because each record deletes its own in the destructor; a shared pointer
// would be freed twice.
CImmunitiesItemEquip::CImmunitiesItemEquip(const CImmunitiesItemEquip& other)
    : m_resRef(other.m_resRef), m_strref(other.m_strref),
      m_effect(other.m_effect != nullptr ? other.m_effect->Copy() : nullptr)
{
}

CImmunitiesItemTypeEquip::CImmunitiesItemTypeEquip(const CImmunitiesItemTypeEquip& other)
    : m_itemType(other.m_itemType), m_strref(other.m_strref),
      m_effect(other.m_effect != nullptr ? other.m_effect->Copy() : nullptr)
{
}

bool CImmunitiesItemEquipList::Find(const CResRef& item, int32_t& strref, CGameEffect*& effect) const
{
    // Both results are reset first, so a miss leaves -1 and null. An effect pointer the caller
    // already held is overwritten, not freed.
    strref = -1;
    effect = nullptr;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CImmunitiesItemEquip* entry = GetNext(position);
        if (entry->m_resRef != item)
            continue;
        strref = entry->m_strref;
        effect = entry->m_effect != nullptr ? entry->m_effect->Copy() : nullptr;
        return true;
    }
    return false;
}

// Works as the search by item does: the first entry of the type decides, and the effect handed out
// is a copy the caller must delete, as UseItemSteps does.
bool CImmunitiesItemTypeEquipList::Find(int32_t itemType, int32_t& strref, CGameEffect*& effect) const
{
    strref = -1;
    effect = nullptr;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CImmunitiesItemTypeEquip* entry = GetNext(position);
        if (entry->m_itemType != itemType)
            continue;
        strref = entry->m_strref;
        effect = entry->m_effect != nullptr ? entry->m_effect->Copy() : nullptr;
        return true;
    }
    return false;
}

// The entry returned is the list's own, not a copy: the caller may change it but must not delete
// it, and it is gone once the list is emptied.
CImmunitySpell* CImmunitiesSpellList::Find(const CResRef& spell, bool onlyFlagged) const
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        CImmunitySpell* entry = GetNext(position);
        if (onlyFlagged && entry->m_flag == 0)
            continue;
        if (entry->m_resRef == spell)
            return entry;
    }
    return nullptr;
}

bool CImmunitiesSchoolAndSecondaryDecrementing::Contains(int32_t value) const
{
    POSITION position = GetHeadPosition();
    // Only the value is compared, so an entry with no levels left still counts while it stays in
    // the list.
    while (position != nullptr)
        if (GetNext(position)->m_value == value)
            return true;
    return false;
}
