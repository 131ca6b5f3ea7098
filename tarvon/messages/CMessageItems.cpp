/*
 * Runs the messages that change what creatures and containers hold, and the one that makes a
 * creature global. Each Run resolves its ids to objects first and returns quietly when one it
 * needs is absent. Items then go straight into the creature's slot array: an item being removed or
 * replaced is unequipped while still in its slot, and a new one is equipped once it is there. Most
 * changes end in PostEquipment, but a displacement from a full pack does not. Items taken out of
 * slots are queued for deletion or dropped on the ground, not deleted on the spot.
 */
#include "tarvon/messages/CMessageItems.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <iterator>

namespace {

// Both ends are inclusive, so the pack is the 16 slots 18 to 33, and loops over it must use <=.
constexpr int kFirstPackSlot = 18;
constexpr int kLastPackSlot = 33;
// Header flags: an item that must not be lost, and one that may be dropped.
constexpr uint32_t kHeaderCritical = 0x1;
constexpr uint32_t kHeaderDroppable = 0x4;
constexpr int32_t kFeedbackPackFull = 48;
constexpr int32_t kGameFeedbackItemDropped = 8;
constexpr uint8_t kSoundPackFull = 40;

// Returns an object of whatever type the id names, or null, so callers must check the type before
// they cast.
CGameObject* ItemMessageObject(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

void PostEquipment(CGameSprite& creature)
{
    GamePostMessage(new CMessageSpriteEquipment(&creature, creature.m_id, creature.m_id));
}

// Quick buttons are numbered from the first weapon slot: kSlotFirstWeapon + 2 empties button 2.
// Any other slot is ignored, so callers can pass the slot they changed without testing it.
void ResetQuickWeapon(CGameSprite& creature, int32_t slot)
{
    if (slot >= CGameSprite::kSlotFirstWeapon && slot < CGameSprite::kSlotFirstWeapon + CGameSprite::kQuickWeapons)
        creature.m_quickWeapons[slot - CGameSprite::kSlotFirstWeapon] = CButtonData();
}

// The first pack slot whose item's header flags, masked, equal `want`, or -1.
int32_t FirstPackSlotWith(CGameSprite& creature, uint32_t mask, uint32_t want)
{
    // Bits outside the mask don't matter. With mask 0x5 and want 0x4, flags 0xC match (0xC & 0x5
    // is 0x4) but 0x5 does not. Empty slots are passed over, so a result other than -1 always
    // names a held item.
    for (int32_t slot = kFirstPackSlot; slot <= kLastPackSlot; ++slot)
        if (CItem* item = creature.m_items[slot]; item && (item->GetFlags() & mask) == want)
            return slot;
    return -1;
}

// A full pack: the new item takes the slot and the item there goes to the
// ground, the players being told. Nothing is posted for the equipment.
void PlaceWithoutRoom(CGameSprite& creature, CItem* item, int32_t slot)
{
    // The old pointer must be saved before the slot is overwritten, or the displaced item could no
    // longer be dropped.
    CItem* displaced = creature.m_items[slot];
    creature.m_items[slot] = item;
    creature.EquipSlot(slot, 0);
    creature.DisplayFeedback(kFeedbackPackFull);
    if (displaced == nullptr)
        return;
    // The name is read before the drop, while the item is still in this function's hands.
    const int32_t name = displaced->GetNameStrref();
    creature.DropItemOnGround(displaced);
    CVasGame* game = GameGetGame();
    // Only a creature with a portrait slot gets the message that names the dropped item.
    if (game && game->GetPortraitSlot(creature.m_id) != -1)
        game->DisplayFeedback(kGameFeedbackItemDropped, name);
}

int32_t FirstEmptyPackSlot(const CGameSprite& creature)
{
    for (int32_t slot = kFirstPackSlot; slot <= kLastPackSlot; ++slot)
        if (creature.m_items[slot] == nullptr)
            return slot;
    return -1;
}

// A new item of another kind that keeps the old one's counts and flags,
// with no expiry.
CItem* TransformedItem(CItem& old, const CItemFileRecord& to)
{
    // Starting from the old record is what carries the counts and flags over; from the new record
    // only the name is taken.
    CItemFileRecord record = old.GetFileRecord();
    // The whole array is copied, so a shorter new name leaves no tail of the old one behind.
    std::copy(std::begin(to.m_itemId), std::end(to.m_itemId), std::begin(record.m_itemId));
    record.m_wear = 0;
    return new CItem(record);
}

} // namespace

void CMessageAddItem::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    CVasGame* game = GameGetGame();
    // An item without a name is no item.
    if (!creature || !game || m_item.m_itemId[0] == '\0')
        return;
    if (creature->IsFamiliar()) {
        // The familiar becomes the caller and the leader the target. The run then goes on, so the
        // familiar gets the item as well.
        auto* copy = new CMessageAddItem(creature->m_id, game->GetPartyLeaderId());
        copy->m_item = m_item;
        GamePostMessage(copy);
    }
    const CResRef name(reinterpret_cast<const uint8_t*>(m_item.m_itemId));
    // One pass in slot order takes whichever comes first: with slot 20 empty and a matching stack
    // in slot 22, the item goes into 20 and the stack is not touched.
    for (int32_t slot = kFirstPackSlot; slot <= kLastPackSlot; ++slot) {
        CItem* held = creature->m_items[slot];
        if (held == nullptr) {
            creature->m_items[slot] = new CItem(m_item);
            creature->EquipSlot(slot, 0);
            PostEquipment(*creature);
            return;
        }
        const uint16_t most = held->GetMaxStackAmount();
        // With a maximum of 20, a held 15 and a new 4 make 19 and merge; a new 5 makes 20, which
        // does not, and the search moves on to the next slot.
        const int32_t sum = int32_t(held->GetUsageCount(0)) + m_item.m_usageCount[0];
        // The stack grows only while it stays below its maximum.
        if (held->GetResRef() == name && most > 1 && sum < most) {
            held->SetUsageCount(0, uint16_t(sum));
            PostEquipment(*creature);
            return;
        }
    }
    // Reached only when all the pack slots are taken and no stack could absorb the item. A
    // critical item first looks for a droppable item that is not itself critical.
    auto* item = new CItem(m_item);
    int32_t slot = -1;
    if (item->GetFlags() & kHeaderCritical)
        slot = FirstPackSlotWith(*creature, kHeaderCritical | kHeaderDroppable, kHeaderDroppable);
    // Used for ordinary items, and for critical ones whose first search failed; here a droppable
    // item qualifies even if it is critical too.
    if (slot == -1)
        slot = FirstPackSlotWith(*creature, kHeaderDroppable, kHeaderDroppable);
    // With nothing droppable in the pack, the item in slot 18 has to give way.
    if (slot == -1)
        slot = kFirstPackSlot;
    PlaceWithoutRoom(*creature, item, slot);
    if (game->GetPortraitSlot(creature->m_id) != -1)
        GamePostMessage(new CMessagePlaySound(kSoundPackFull, 1, 0, creature->m_id, creature->m_id));
}

void CMessageRemoveItem::Run()
{
    CVasGame* game = GameGetGame();
    // A slot out of range leaves the creature null, so the single test below also guards the
    // indexing of m_items.
    CGameSprite* creature =
        m_slot >= 0 && m_slot < CGameSprite::kSlotCount ? GameResolveCreature(m_targetId, true) : nullptr;
    if (!game || !creature)
        return;
    if (CItem* item = creature->m_items[m_slot]) {
        // The item is unequipped while it is still in its slot, and the slot is cleared before
        // SelectBestWeapon runs, so the removed weapon is no longer there to be chosen.
        creature->UnequipSlot(m_slot, 0);
        creature->m_items[m_slot] = nullptr;
        game->QueueItemForDeletion(item);
        if (creature->m_nSelectedWeaponSlot == m_slot)
            creature->SelectBestWeapon();
    }
    // Done even if the slot was already empty.
    PostEquipment(*creature);
    ResetQuickWeapon(*creature, m_slot);
}

void CMessageReplaceItem::Run()
{
    CVasGame* game = GameGetGame();
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (!game || !creature)
        return;
    const int32_t slot = creature->FindItemSlot(m_oldName, 0, 0, 0);
    if (slot >= 0 && slot < CGameSprite::kSlotCount) {
        // The old item has to be unequipped and queued before the slot is overwritten, since the
        // slot holds the pointer used here.
        creature->UnequipSlot(slot, 0);
        game->QueueItemForDeletion(creature->m_items[slot]);
        ResetQuickWeapon(*creature, slot);
        creature->m_items[slot] = new CItem(m_item);
        creature->EquipSlot(slot, 0);
    } else if (const int32_t bag = creature->FindItemInBags(m_oldName, 0, 0); bag != -1) {
        creature->RemoveItemsFromBags(m_oldName, 2147483647, bag);
        // A bag is given a local item that ends with this block, unlike the heap items that are
        // stored in slots.
        CItem item(m_item);
        creature->AddItemToBags(item, bag);
    } else if (const int32_t empty = FirstEmptyPackSlot(*creature); empty != -1) {
        creature->m_items[empty] = new CItem(m_item);
        creature->EquipSlot(empty, 0);
    } else {
        auto* item = new CItem(m_item);
        int32_t displaced = -1;
        // The test is looser than in CMessageAddItem: any item without the critical flag may be
        // displaced, droppable or not. An ordinary new item does not search and displaces slot 18.
        if (item->GetFlags() & kHeaderCritical)
            displaced = FirstPackSlotWith(*creature, kHeaderCritical, 0);
        PlaceWithoutRoom(*creature, item, displaced != -1 ? displaced : kFirstPackSlot);
        // Leaves before PostEquipment, as a displacement posts no equipment.
        return;
    }
    PostEquipment(*creature);
}

void CMessageMakeGlobal::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->MakeGlobal(0);
}

void CMessageTransformItem::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = ItemMessageObject(m_targetId);
    if (!game || !object)
        return;
    const CResRef newName(reinterpret_cast<const uint8_t*>(m_item.m_itemId));
    if (object->GetObjectType() == CGameContainer::kTypeContainer) {
        auto* container = static_cast<CGameContainer*>(object);
        const int32_t index = container->GetItemIndex(m_oldName);
        if (index == -1)
            return;
        CItem* old = container->GetItem(index);
        // The new item is built from the old record, so this comes before the old item is queued
        // for deletion. The index stays valid because the entry is replaced, not removed.
        CItem* item = TransformedItem(*old, m_item);
        game->QueueItemForDeletion(old);
        container->SetItem(index, item);
        return;
    }
    if (object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    const int32_t slot = creature->FindItemSlot(m_oldName, 0, 0, 0);
    if (slot >= 0 && slot < CGameSprite::kSlotCount) {
        CItem* old = creature->m_items[slot];
        // Same order as a replacement, except that the old pointer is kept aside because its
        // record is still needed for the new item.
        creature->UnequipSlot(slot, 0);
        creature->m_items[slot] = TransformedItem(*old, m_item);
        game->QueueItemForDeletion(old);
        ResetQuickWeapon(*creature, slot);
        creature->EquipSlot(slot, 0);
    } else if (const int32_t bag = creature->FindItemInBags(m_oldName, 0, 0); bag != -1) {
        // Only the two names and the bag are passed on; no CItem is built here.
        creature->ReplaceItemInBag(m_oldName, newName, bag);
    } else {
        // The old item was found nowhere, so nothing changed and no equipment is posted.
        return;
    }
    PostEquipment(*creature);
}

void CMessageTakeCreatureItems::Run()
{
    CGameSprite* victim = GameResolveCreature(m_targetId, true);
    // The caller is the one who takes and the target the one who loses items. The taker is looked
    // up only once the victim is known.
    CGameObject* taker = victim ? ItemMessageObject(m_callerId) : nullptr;
    if (!taker)
        return;
    if (taker->GetObjectType() == CGameObject::kTypeCreature)
        static_cast<CGameSprite*>(taker)->TakeItemsFrom(*victim, m_kind);
    else if (taker->GetObjectType() == CGameContainer::kTypeContainer)
        static_cast<CGameContainer*>(taker)->TakeItemsFrom(*victim, m_kind);
}
