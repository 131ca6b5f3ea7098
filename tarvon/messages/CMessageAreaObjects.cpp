/*
 * Applies messages about doors, containers, regions, item charges, sounds and air effects to the
 * running game. Most Run methods look the target id up in the game's object registry, check the
 * object's type and then change it; a target that is missing or of another type is passed over
 * without an error. Requests such as unlocking, adding an item or spending charges change the
 * object first and may then post a second message that carries the new state onward, so the change
 * has to stay ahead of the post.
 */
#include "tarvon/messages/CMessageAreaObjects.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>

namespace {

// The menus hear which of the inventory's ground slots took an item (the
// Lua function checkDoubleClickScheduled, given the slot's button name; ""
// past the first page), so that a screen showing the pile reads it again.
void TellMenusOfGroundSlot(int32_t index)
{
    // Index 3 gives kFirstGroundButton + 3, while 8, a negative index or the append index 0x7FFF
    // all give -1.
    const int32_t button = index >= 0 && index < 8 ? CScreenInventory::kFirstGroundButton + index : -1;
    PellixCallLuaGlobal("checkDoubleClickScheduled", CScreenInventory::GetInventorySlotName(button));
}

// Null covers both "no game" and "id not in the registry", so callers need a single test. The
// pointer is borrowed: callers use it within one Run and do not delete it.
CGameObject* Resolve(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The exact type match is what makes the static_cast valid, so the type passed must be the
// constant that belongs to T.
template <class T>
T* ResolveAs(int32_t id, uint8_t type)
{
    CGameObject* object = Resolve(id);
    return object && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

} // namespace

// Takes a snapshot: changes to the door must be made before the message is built, or they are not
// carried. The door is both caller and target.
CMessageDoorStatus::CMessageDoorStatus(const CGameDoor& door)
    : CMessage(door.m_id, door.m_id), m_flags(door.m_flags), m_bOpen(door.IsOpen() ? 1 : 0),
      m_trapped(door.m_trapped), m_detected(door.m_trapDetected)
{
}

void CMessageDoorStatus::Run()
{
    if (CGameDoor* door = ResolveAs<CGameDoor>(m_targetId, CGameDoor::kTypeDoor))
        door->SetStatus(m_bOpen, m_flags, m_trapped, m_detected);
}

void CMessageDoorOpen::Run()
{
    CGameDoor* door = ResolveAs<CGameDoor>(m_targetId, CGameDoor::kTypeDoor);
    // A door already in the wanted state is left alone, so a repeated request has no second
    // effect.
    if (!door || door->IsOpen() == (m_bOpen != 0))
        return;
    // An opener this machine does not know opens nothing: the door's
    // triggers would name no one.
    CGameObject* caller = Resolve(m_callerId);
    if (!caller)
        return;
    CAIObjectType opener = caller->GetAIType();
    // The caller's id becomes the instance, so that the opener handed to the door identifies this
    // particular object.
    opener.m_instance = m_callerId;
    door->SetDoorOpen(opener, 0);
}

void CMessagePlaySoundRef::Run()
{
    if (!m_sound.IsValid())
        return;
    CSound sound;
    if (!sound.SetResRef(m_sound))
        return;
    // Decided before the two ways of playing part, so it holds for the positioned and the
    // unpositioned sound alike.
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    CGameObject* object = Resolve(m_targetId);
    // Both tests are needed: an object that is registered but in no area has no place to play at
    // and falls through to the unpositioned sound.
    if (object != nullptr && object->m_area != nullptr) {
        sound.SetChannel(m_channel, object->m_area);
        sound.PlayAtPosition(object->m_position.x, object->m_position.y, 0, 0);
        return;
    }
    // The object has left (or is unknown here): the sound is still heard,
    // from nowhere in particular.
    CVasGame* game = GameGetGame();
    sound.SetChannel(kDefaultChannel, game ? game->GetVisibleArea() : nullptr);
    sound.Play(0);
}

void CMessageCleanAir::Run()
{
    CVasGame* game = GameGetGame();
    // The area is found by name, not by object id, so the message's target plays no part here.
    if (CGameArea* area = game ? game->GetLoadedArea(m_area.GetResRefStr()) : nullptr)
        area->ClearAirEffects(m_table);
}

void CMessageSetTrigger::Run()
{
    CGameObject* object = Resolve(m_targetId);
    // This is a mask test, unlike the exact matches elsewhere: an object type sharing a bit with
    // OBJECT_SCRIPTED is treated as a CGameAIBase.
    if (object && (object->GetObjectType() & OBJECT_SCRIPTED))
        static_cast<CGameAIBase*>(object)->AddTrigger(m_trigger);
}

void CMessageSetDrawPoly::Run()
{
    CGameObject* object = Resolve(m_targetId);
    if (!object)
        return;
    // SetDrawPoly is called through the concrete class, hence one cast per type; objects of other
    // types are ignored.
    if (object->GetObjectType() == CGameDoor::kTypeDoor)
        static_cast<CGameDoor*>(object)->SetDrawPoly(m_ticks, false);
    else if (object->GetObjectType() == CGameContainer::kTypeContainer)
        static_cast<CGameContainer*>(object)->SetDrawPoly(m_ticks, false);
    else if (object->GetObjectType() == CGameTrigger::kTypeRegion)
        static_cast<CGameTrigger*>(object)->SetDrawPoly(m_ticks, false);
}

void CMessageTriggerStatus::Run()
{
    if (CGameTrigger* region = ResolveAs<CGameTrigger>(m_targetId, CGameTrigger::kTypeRegion)) {
        // The fields are overwritten directly and nothing is posted from here, so receiving a
        // status does not set off another one.
        region->m_flags = m_flags;
        region->m_trapDetected = m_detected;
        region->m_trapped = m_trapped;
    }
}

void CMessageUseItemCharges::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The three fields follow only when the creature's reference could be written; the reader
    // expects them in this order.
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U16(uint16_t(m_slot));
        writer.U16(uint16_t(m_count));
        writer.U16(uint16_t(m_flag));
    }
    writer.Take(out, outSize);
}

int32_t CMessageUseItemCharges::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    // Remembered before the reads so that a refusal can point at the faulty field: slot at +0,
    // count at +2, ability at +4.
    const uint32_t slotAt = reader.GetOffset();
    if (!reader.I16(m_slot) || !reader.I16(m_count) || !reader.I16(m_flag))
        return 0;
    // A slot of the creature's, charges spent (never given) and one of the
    // three usage counts.
    if (m_slot < 0 || m_slot >= CGameSprite::kSlotCount)
        return reader.Refuse(CFrameRefusal::kOutOfRange, slotAt, uint16_t(m_slot), "an item slot of");
    if (m_count < 0)
        return reader.Refuse(CFrameRefusal::kOutOfRange, slotAt + 2, uint16_t(m_count), "a charge count of");
    if (m_flag < 0 || m_flag > 2)
        return reader.Refuse(CFrameRefusal::kOutOfRange, slotAt + 4, uint16_t(m_flag), "an ability index of");
    return 1;
}

void CMessageUseItemCharges::Run()
{
    CGameSprite* creature = ResolveAs<CGameSprite>(m_targetId, CGameObject::kTypeCreature);
    // The slot is tested here as well because the constructor stores whatever it is given; only
    // Unmarshal checks the range.
    if (!creature || m_slot < 0 || m_slot >= CGameSprite::kSlotCount)
        return;
    if (CItem* item = creature->m_items[m_slot]) {
        const int16_t ability = m_flag;
        // The count stops at zero instead of wrapping in the unsigned cast: 3 charges less 5 gives
        // 0, not 65534.
        item->SetUsageCount(ability, uint16_t(std::max(0, int32_t(item->GetUsageCount(ability)) - m_count)));
        creature->UseItemCharges(m_slot, ability);
    }
    // Posted even if the slot was empty, since only a missing creature or a bad slot returns
    // early.
    GamePostMessage(new CMessageSpriteEquipment(creature, creature->m_id, creature->m_id));
}

// Copies the item's record rather than keeping a pointer, so the message does not depend on the
// item living on until Run.
CMessageContainerAddItem::CMessageContainerAddItem(const CItem& item, int32_t index, int32_t bCompress,
                                                   int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_item(item.GetFileRecord()), m_index(index), m_bCompress(bCompress)
{
}

void CMessageContainerAddItem::Run()
{
    CGameContainer* container = ResolveAs<CGameContainer>(m_targetId, CGameContainer::kTypeContainer);
    if (!container)
        return;
    // An empty name carries "no item": the slot is emptied.
    const bool empty = m_item.m_itemId[0] == 0;
    // The container receives a new CItem built from the record, not the sender's object.
    container->SetItem(m_index, empty ? nullptr : new CItem(m_item));
    if (m_bCompress == 1)
        container->CompressItemList();
    else if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageContainerItems(container->m_id, container->m_id), 0);
    if (!empty)
        TellMenusOfGroundSlot(m_index);
}

void CMessageContainerItems::Run()
{
    CVasGame* game = GameGetGame();
    CGameContainer* container = ResolveAs<CGameContainer>(m_targetId, CGameContainer::kTypeContainer);
    if (!game || !container)
        return;
    // Covers the longer of the two lists so that surplus slots are cleared: with 3 slots sent and
    // 5 held, slots 3 and 4 are set to null and their items queued.
    const int32_t slots = std::max<int32_t>(m_slotCount, container->m_items.GetCount());
    auto record = m_records.begin();
    for (int32_t i = 0; i < slots; ++i) {
        // Must be read before SetItem replaces it, or the old item could no longer be queued for
        // deletion.
        CItem* old = container->GetItem(i);
        CItem* item = nullptr;
        // A single forward pass, which relies on the records being in ascending slot order, as
        // Marshal writes them. Slots without a record keep a null item and are emptied.
        while (record != m_records.end() && record->first < i)
            ++record;
        if (record != m_records.end() && record->first == i && record->second.m_itemId[0] != 0)
            item = new CItem(record->second);
        container->SetItem(i, item);
        if (old != nullptr && old != item)
            game->QueueItemForDeletion(old);
    }
}

void CMessageContainerStatus::Run()
{
    if (CGameContainer* container = ResolveAs<CGameContainer>(m_targetId, CGameContainer::kTypeContainer)) {
        container->SetFlags(m_flags);
        container->SetTrapped(m_trapped);
        container->SetTrapDetected(m_detected);
    }
}

void CMessageUnlock::Run()
{
    CGameObject* object = Resolve(m_targetId);
    if (!object)
        return;
    if (object->GetObjectType() == CGameDoor::kTypeDoor) {
        auto* door = static_cast<CGameDoor*>(object);
        // The flags are set before the status message is built, because its constructor copies
        // them from the door.
        door->m_flags = m_flags;
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageDoorStatus(*door), 0);
    } else if (object->GetObjectType() == CGameContainer::kTypeContainer) {
        auto* container = static_cast<CGameContainer*>(object);
        container->SetFlags(m_flags);
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageContainerStatus(container->m_flags, container->m_trapDetected,
                                                            container->m_trapped, container->m_id, container->m_id),
                                0);
    }
}
