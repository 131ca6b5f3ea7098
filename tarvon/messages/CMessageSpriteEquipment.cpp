// A creature's item slots and weapon selection, sent whole by the machine
// that controls it whenever they change; the other machines swap only the
// slots that differ.

#include "tarvon/messages/CMessageSpriteUpdate.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest item name in a frame. Marshal cuts to it and ReadEntries refuses anything longer, so
// the two must change together.
constexpr uint8_t kEquipmentNameLimit = 8;

// One item as read from a frame, kept as plain values until the whole frame has been accepted. The
// name has a ninth, zeroed character, so eight received characters still end in a NUL.
struct EquipmentEntry {
    uint8_t slot = 0;
    char name[kEquipmentNameLimit + 1] = {};
    uint16_t usage[3] = {};
    uint16_t expiry = 0;
    uint32_t flags = 0;
};

// Compares by content, not by pointer, since a received item is always a new object. Two empty
// slots are equal and one empty slot differs from a filled one; otherwise the three usage counts,
// the expiry, the flags and the name must all match.
bool EquipmentDiffers(CItem* message, CItem* held)
{
    if ((message == nullptr) != (held == nullptr))
        return true;
    if (message == nullptr)
        return false;
    for (int ability = 0; ability < 3; ++ability)
        if (message->GetUsageCount(ability) != held->GetUsageCount(ability))
            return true;
    return message->GetExpiry() != held->GetExpiry() || message->GetItemFlags() != held->GetItemFlags() ||
           message->GetResRef() != held->GetResRef();
}

} // namespace

// Takes the item pointers without copying the items, so the creature's items must outlive the
// message's use of them. With no creature the slots and the selection keep their defaults.
CMessageSpriteEquipment::CMessageSpriteEquipment(CGameSprite* creature, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    if (creature == nullptr)
        return;
    for (int slot = 0; slot < kSlots; ++slot)
        m_items[slot] = creature->m_items[slot];
    m_selectedSlot = uint8_t(creature->m_nSelectedWeaponSlot);
    m_selectedAbility = int16_t(creature->m_nSelectedWeaponAbility);
}

CMessageSpriteEquipment::CMessageSpriteEquipment(int32_t nCallerId, int32_t nTargetId)
    : CMessageSpriteEquipment(GameResolveCreature(nTargetId, false), nCallerId, nTargetId)
{
}

CMessageSpriteEquipment::~CMessageSpriteEquipment()
{
    // A built message only points at the creature's items; a received one
    // that never ran still holds what it made.
    if (m_bOwnsItems)
        for (CItem*& item : m_items)
            delete item;
}

// Writes the reference, the item count and the selection, then one entry for each filled slot.
// Empty slots are not sent, and the receiver takes a slot without an entry as empty.
void CMessageSpriteEquipment::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (!WriteObjectReference(writer, m_targetId, false)) {
        writer.Take(out, outSize);
        return;
    }
    int16_t count = 0;
    // Counted in a pass of its own because the count stands ahead of the entries.
    for (CItem* item : m_items)
        count = int16_t(count + (item != nullptr ? 1 : 0));
    writer.U16(uint16_t(count));
    writer.U8(m_selectedSlot);
    writer.U16(uint16_t(m_selectedAbility));
    for (int slot = 0; slot < kSlots; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr)
            continue;
        const CString name = item->GetResRef().GetResRefStr();
        // The name has no NUL in the frame. An entry is 2 + 1 + length + 6 + 2 + 4 bytes, so a
        // name of six characters makes 21.
        const auto length = uint8_t(std::min<int32_t>(name.GetLength(), kEquipmentNameLimit));
        writer.U16(uint16_t(slot));
        writer.U8(length);
        writer.Bytes(name.GetString(), length);
        for (int ability = 0; ability < 3; ++ability)
            writer.U16(item->GetUsageCount(ability));
        writer.U16(item->GetExpiry());
        writer.U32(item->GetItemFlags());
    }
    writer.Take(out, outSize);
}

int32_t CMessageSpriteEquipment::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    return ReadEntries(reader) ? 1 : 0;
}

// Works in two passes: the first reads and checks every entry, the second makes the items. A frame
// refused halfway through has therefore created no item and replaced none.
bool CMessageSpriteEquipment::ReadEntries(CMessageFrameReader& reader)
{
    const uint32_t countAt = reader.GetOffset();
    uint16_t raw = 0;
    uint16_t ability = 0;
    if (!reader.U16(raw) || !reader.U8(m_selectedSlot) || !reader.U16(ability))
        return false;
    const auto count = int16_t(raw);
    // At most one entry per slot, each at least 15 bytes.
    if (count < 0 || count > kSlots)
        return reader.Refuse(CFrameRefusal::kOutOfRange, countAt, raw, "an item count of");
    // Checked before any entry is read: three entries need at least 45 bytes, the 15 being an
    // entry with an empty name.
    if (reader.GetRemaining() < uint32_t(count) * 15u)
        return reader.Refuse(CFrameRefusal::kPastEnd, countAt, raw, "an item count of");
    m_selectedAbility = int16_t(ability);
    EquipmentEntry entries[kSlots];
    for (int16_t i = 0; i < count; ++i) {
        EquipmentEntry& entry = entries[i];
        const uint32_t at = reader.GetOffset();
        uint16_t slot = 0;
        uint8_t length = 0;
        if (!reader.U16(slot) || !reader.U8(length))
            return false;
        // The slot becomes an index into the message's items below, so it has to be in range
        // before it is kept.
        if (slot >= kSlots)
            return reader.Refuse(CFrameRefusal::kOutOfRange, at, slot, "an item slot of");
        // Tested before the characters are read, because they go straight into the entry's fixed
        // buffer.
        if (length > kEquipmentNameLimit)
            return reader.Refuse(CFrameRefusal::kOutOfRange, at + 2, length, "an item name's length");
        if (!reader.Bytes(entry.name, length) || !reader.U16(entry.usage[0]) || !reader.U16(entry.usage[1]) ||
            !reader.U16(entry.usage[2]) || !reader.U16(entry.expiry) || !reader.U32(entry.flags))
            return false;
        entry.slot = uint8_t(slot);
    }
    for (int16_t i = 0; i < count; ++i) {
        const EquipmentEntry& entry = entries[i];
        // A slot named twice keeps its last entry.
        delete m_items[entry.slot];
        m_items[entry.slot] = new CItem(CResRef(entry.name), entry.usage[0], entry.usage[1], entry.usage[2],
                                        entry.expiry, entry.flags);
    }
    // From here the destructor frees the items, until Run hands them over.
    m_bOwnsItems = true;
    return true;
}

// Swaps in the received slots one by one, then applies the received selection. The item in use is
// worked out first, from the old equipment, because the loop needs it to decide what must be
// unequipped.
void CMessageSpriteEquipment::Run()
{
    CVasGame* game = GameGetGame();
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    // Only a creature has these slots; the message keeps what it made and
    // its destructor frees it.
    if (game == nullptr || creature == nullptr)
        return;
    // The weapon in use: the launcher of the selected ability's
    // ammunition, else the selected item itself.
    const int32_t selected = creature->m_nSelectedWeaponSlot;
    CItem* weapon = selected >= 0 && selected < kSlots ? creature->m_items[selected] : nullptr;
    if (weapon != nullptr) {
        weapon->IsValid();
        if (weapon->GetAbility(creature->m_nSelectedWeaponAbility) != nullptr) {
            int32_t launcherSlot = -1;
            if (CItem* launcher = creature->GetLauncher(launcherSlot))
                weapon = launcher;
        } else {
            weapon = nullptr;
        }
    } else {
        // Nothing is held in the selected slot, so the selection falls back to the fist before the
        // slots change.
        creature->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    }
    // Only the slots whose items differ change: a received item takes the slot,
    // the held one goes.
    for (int slot = 0; slot < kSlots; ++slot) {
        CItem* received = m_items[slot];
        CItem* held = creature->m_items[slot];
        // The message lets go of each item as it is dealt with, so no item is left with two
        // owners.
        m_items[slot] = nullptr;
        if (!EquipmentDiffers(received, held)) {
            // The slot already holds an equal item, which stays in place with its effects
            // untouched; the received duplicate is the one to go.
            if (received != nullptr)
                game->QueueItemForDeletion(received);
            continue;
        }
        if (held != nullptr) {
            const bool weaponSlot = (slot >= CGameSprite::kSlotFirstQuiver && slot <= CGameSprite::kSlotLastQuiver) ||
                                    slot >= CGameSprite::kSlotFirstWeapon;
            // Slots before the fist are unequipped whenever their item changes. Quiver and weapon
            // slots are unequipped only when their item is the weapon in use or their slot is the
            // selected one. This comes before the slot is cleared, while the old item is still in
            // it.
            if (slot < CGameSprite::kSlotFist ||
                (weaponSlot && (held == weapon || slot == creature->m_nSelectedWeaponSlot)))
                creature->UnequipSlot(slot, 0);
            creature->m_items[slot] = nullptr;
            game->QueueItemForDeletion(held);
        }
        // A null here empties the slot, which is how an item the sender no longer has disappears.
        creature->m_items[slot] = received;
        if (slot < CGameSprite::kSlotFist)
            creature->EquipSlot(slot, 0);
        // The selection still names this slot but the item behind it is new, so it is selected
        // again.
        if (received != nullptr && slot == creature->m_nSelectedWeaponSlot)
            creature->SetSelectedWeapon(slot, creature->m_nSelectedWeaponAbility);
    }
    // Every slot was cleared in the loop, so the destructor has nothing left to free.
    m_bOwnsItems = false;
    // Last, the weapon in use, when it changed.
    if (m_selectedSlot != creature->m_nSelectedWeaponSlot || m_selectedAbility != creature->m_nSelectedWeaponAbility)
        creature->SetSelectedWeapon(m_selectedSlot, uint8_t(m_selectedAbility));
}
