// Item moves with a place another machine controls: the requester sends
// 'I','R' with the held item to the controlling machine and waits; that
// machine carries the move out with its own rules and answers 'I','r' with
// the outcome and the item that ends up in the requester's hand.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/rules/CItem.h"

#include <cstring>

namespace {

constexpr uint32_t kSendReliable = 0x200;

// The item form: name length (1 to 8), name, the three usage counts,
// expiry and flags.
void WriteItemForm(CMessagePayloadWriter& writer, const CItem& item)
{
    const CItemFileRecord record = item.GetFileRecord();
    uint8_t length = 0;
    // A name of full length has no closing zero, so the count stops at 8 as well. "abc" is written
    // as 3 and three letters.
    while (length < 8 && record.m_itemId[length] != 0)
        ++length;
    writer.U8(length);
    writer.Bytes(record.m_itemId, length);
    for (uint16_t usage : record.m_usageCount)
        writer.U16(usage);
    writer.U16(record.m_wear);
    writer.U32(record.m_flags);
}

// The reverse of WriteItemForm, field by field; the two must change together. With three usage
// counts the form takes 13 bytes plus the name, at most 21.
bool ReadItemForm(CMessageFrameReader& reader, CItemFileRecord& record)
{
    // Cleared first, so a name shorter than 8 letters is followed by zeros.
    record = CItemFileRecord{};
    uint8_t length = 0;
    if (!reader.U8(length) || length < 1 || length > 8 || !reader.Bytes(record.m_itemId, length))
        return false;
    for (uint16_t& usage : record.m_usageCount)
        if (!reader.U16(usage))
            return false;
    return reader.U16(record.m_wear) && reader.U32(record.m_flags);
}

} // namespace

// Returns 1 if the other machine made the move, and 0 for a refusal, a lost player or an object
// this machine controls itself. Only 1 changes *hand.
int32_t CGameMessenger::RequestItemSwap(char kind, int32_t objectId, int32_t slot, int32_t count, int32_t arg1,
                                        int32_t arg2, CItem** hand, uint32_t& strref)
{
    // Set before any check, so each early return leaves "no text" behind.
    strref = uint32_t(-1);
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game || hand == nullptr || objectId == -1
        || game->m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess || !object)
        return 0;
    // The item move is asked of the machine that controls the object; if that is this one, the
    // caller has to do it locally.
    const int controllerSlot = m_pNetwork->FindPlayerSlot(uint32_t(object->m_controllerPlayer), false);
    CString controller;
    if (controllerSlot < 0 || controllerSlot == m_pNetwork->m_nLocalSlot)
        return 0;
    m_pNetwork->GetPlayerName(controllerSlot, controller);
    CMessagePayloadWriter writer;
    writer.U8(uint8_t(kind));
    // Object IDs differ between machines, so the object is named by its controller's player ID and
    // the ID it has there, not by objectId.
    writer.I32(object->m_controllerPlayer);
    writer.I32(object->m_controllerObjectId);
    writer.U16(uint16_t(int16_t(slot)));
    writer.U16(uint16_t(count));
    writer.U8(*hand ? 1 : 0);
    if (*hand)
        WriteItemForm(writer, **hand);
    writer.U8(uint8_t(arg1));
    writer.U8(uint8_t(arg2));
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    writer.Take(&payload, &size);
    const bool sent = m_pNetwork->SendMessage(controller, kSendReliable, 'I', 'R', payload, size);
    delete[] payload;
    // OnItemSwapReply sets this again inside the wait. The outcome fields are used only if it did,
    // so values of an earlier swap cannot pass for this one.
    m_bItemSwapReplied = 0;
    if (!sent || !WaitForReply(controller, 'I', 'r', 0) || !m_bItemSwapReplied)
        return 0;
    strref = uint32_t(m_nItemSwapCode);
    // The old item goes to the deletion queue and is not freed here. The new one is built from the
    // reply; an empty hand becomes null.
    if (m_nItemSwapResult == 1) {
        game->QueueItemForDeletion(*hand);
        *hand = m_bItemSwapHasItem ? new CItem(m_itemSwapItem) : nullptr;
    }
    return m_nItemSwapResult;
}

// The requester waits without a pump limit, so every way out of here sends a reply, even for a
// frame that cannot be read.
bool CGameMessenger::OnItemSwapRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint8_t kind = 0, hasItem = 0, extra1 = 0, extra2 = 0;
    int32_t player = 0, remoteId = 0;
    uint16_t slot = 0, count = 0;
    CItemFileRecord record{};
    // The item form is present only when the flag is 1, so the two extra bytes sit at different
    // places and must be read in this order.
    if (!reader.U8(kind) || !reader.I32(player) || !reader.I32(remoteId) || !reader.U16(slot) || !reader.U16(count)
        || !reader.U8(hasItem) || (hasItem == 1 && !ReadItemForm(reader, record)) || !reader.U8(extra1)
        || !reader.U8(extra2)) {
        PellixLog("Item swap request refused: the frame of %u bytes is cut short", unsigned(length));
        SendItemSwapReply(senderSlot, 0, nullptr, -1);
        return false;
    }
    CVasGame* game = GameGetGame();
    uint32_t localId = 0;
    // Two machines must never wait on each other's swaps.
    if (!game || m_bPumping
        || !game->m_remoteObjects.Find(uint32_t(player), uint32_t(remoteId), &localId)) {
        SendItemSwapReply(senderSlot, 0, nullptr, -1);
        return true;
    }
    CItem* held = hasItem == 1 ? new CItem(record) : nullptr;
    uint32_t code = uint32_t(-1);
    int32_t result = 0;
    const int32_t target = int32_t(localId);
    // The slot travels as 16 unsigned bits and regains its sign here: -1 is sent as 65535 and
    // becomes -1 again.
    const int32_t first = int16_t(slot);
    // The swap calls replace held with whatever comes out of the place. An unknown kind leaves
    // result 0 and code -1, which the requester sees as a refusal.
    if (kind == 'G') {
        result = game->SwapItemWithContainer(target, first, &held, code, count, 1);
    } else if (kind == 'P' || kind == 'g') {
        const int32_t portrait = game->GetPortraitSlot(target);
        if (portrait == -1)
            result = 0;
        else if (kind == 'P')
            result = game->SwapItemWithCharacterSlot(portrait, first, &held, code, count, 1);
        else
            result = game->SwapItemWithBackpackSlot(portrait, &held, first, code, count, 1, extra1, extra2);
    }
    // The menus show the selected member's items from its table.
    if (result == 1 && g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenInventory != nullptr)
        g_pTarvonPellix->m_pScreenInventory->UpdateSelectedCharacterTable();
    // The reply copies the item's data, so it must be written before held is queued for deletion.
    SendItemSwapReply(senderSlot, result, held, int32_t(code));
    // What the requester holds now lives on its machine; a container may
    // still list it until its own message runs, so it goes later.
    game->QueueItemForDeletion(held);
    return true;
}

bool CGameMessenger::SendItemSwapReply(int playerSlot, int32_t result, const CItem* item, int32_t code)
{
    CString name;
    if (!m_pNetwork)
        return false;
    m_pNetwork->GetPlayerName(playerSlot, name);
    if (name.IsEmpty())
        return false;
    CMessagePayloadWriter writer;
    writer.U8(uint8_t(result));
    // A refusal carries no item flag: the body is then the result and the code, 5 bytes, which is
    // the least the table allows.
    if (result == 1) {
        writer.U8(item ? 1 : 0);
        if (item)
            WriteItemForm(writer, *item);
    }
    writer.I32(code);
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    writer.Take(&payload, &size);
    const bool sent = m_pNetwork->SendMessage(name, kSendReliable, 'I', 'r', payload, size);
    delete[] payload;
    return sent;
}

// Runs inside the requester's WaitForReply and only stores the outcome; RequestItemSwap applies it
// to the hand.
bool CGameMessenger::OnItemSwapReply(int, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint8_t result = 0, hasItem = 0;
    CItemFileRecord record{};
    int32_t code = -1;
    if (!reader.U8(result) || (result == 1 && !reader.U8(hasItem))
        || (result == 1 && hasItem == 1 && !ReadItemForm(reader, record)) || !reader.I32(code)) {
        PellixLog("Item swap reply refused: the frame of %u bytes is cut short", unsigned(length));
        return false;
    }
    // Nothing is stored until the whole frame has been read, and any result other than 1 counts as
    // 0.
    m_nItemSwapResult = result == 1 ? 1 : 0;
    m_bItemSwapHasItem = result == 1 && hasItem == 1 ? 1 : 0;
    m_itemSwapItem = record;
    m_nItemSwapCode = code;
    m_bItemSwapReplied = 1;
    return true;
}
