// The values that decide when and how dialogs may start, alike on every
// machine: the payloads of the dialog state messages and the value each
// sets where it runs. A creature value needs its creature here; a world
// screen setting is refused for an unknown target although it does not use
// it, so that every machine drops the same frames.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// The upper limit for the name loop in CMessageSetDialogResRef::Marshal, and so also the largest
// length byte it writes.
constexpr uint8_t kLongestDialogName = 8;

// Null without an application object, in which case the settings below are left alone.
CScreenWorld* StateWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The target reference then one value: nothing without a registered target.
void WriteU8Setting(int32_t targetId, uint8_t value, uint8_t** out, uint32_t* outSize)
{
    // Shared by the flag messages, so they all have the same layout: the reference, then one byte.
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false))
        writer.U8(value);
    writer.Take(out, outSize);
}

// The same layout with four bytes of value. Signed and unsigned numbers both pass through here,
// the talk count after a cast.
void WriteI32Setting(int32_t targetId, int32_t value, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false))
        writer.I32(value);
    writer.Take(out, outSize);
}

// The required mode is fixed here and not taken from the kReference of the calling class. A class
// that changes its constant would have to stop using this helper.
int32_t ReadU8Setting(const uint8_t* frame, uint32_t size, int32_t& targetId, uint8_t& value)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) && reader.U8(value) ? 1 : 0;
}

// The target is written before the value is read, so a frame that ends too early can change the
// target id and still return 0.
int32_t ReadI32Setting(const uint8_t* frame, uint32_t size, int32_t& targetId, int32_t& value)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) && reader.I32(value) ? 1 : 0;
}

} // namespace

void CMessageSetDialogWait::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The wait and the one waited for are written together or not at all.
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_wait);
        // No one waited for is a valid case, so this reference may be null and its result is not
        // tested.
        WriteObjectReference(writer, m_waitedForId, true);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetDialogWait::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Two different rules apply: the waiting creature must be accepted as required, while the one
    // waited for may be null but not unknown.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_wait)
                   && ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, m_waitedForId)
               ? 1
               : 0;
}

void CMessageSetDialogWait::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true)) {
        // Both fields change together, so a new wait never keeps the target of an earlier one; an
        // id of -1 clears it.
        creature->m_nDialogWait = m_wait;
        creature->m_dialogWaitTarget = m_waitedForId;
    }
}

void CMessageSetNumTimesTalkedTo::Marshal(uint8_t** out, uint32_t* outSize)
{
    WriteI32Setting(m_targetId, int32_t(m_count), out, outSize);
}

int32_t CMessageSetNumTimesTalkedTo::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // The helper fills a signed number, hence the local. The count of the message changes only
    // after the whole read succeeded.
    int32_t count = 0;
    if (!ReadI32Setting(frame, size, m_targetId, count))
        return 0;
    m_count = uint32_t(count);
    return 1;
}

void CMessageSetNumTimesTalkedTo::Run()
{
    // Overwrites the count. A machine where the target resolves to no creature skips it.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_nTalkCount = m_count;
}

void CMessageSetDialogResRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The result is not tested, as the target is optional: the length and the name follow in any
    // case.
    WriteObjectReference(writer, m_targetId, true);
    const char* name = m_dialog.GetResRef();
    uint8_t length = 0;
    // The limit is tested before the character, so a full name of eight characters needs no
    // terminator. A name ABC gives the length 3 and three bytes; an empty one gives 0 and no
    // bytes.
    while (length < kLongestDialogName && name[length] != '\0')
        ++length;
    writer.U8(length);
    writer.Bytes(name, length);
    writer.Take(out, outSize);
}

int32_t CMessageSetDialogResRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    // The length byte comes before the characters, and a name that cannot be read refuses the
    // whole message.
    return ReadShortName(reader, "a dialog name length", m_dialog) ? 1 : 0;
}

void CMessageSetDialogResRef::Run()
{
    // CMessageLoadDialog::Run compares against this name to decide whether the creature's own
    // dialog is used, so it has to be set before such a load.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_dialog = m_dialog;
}

void CMessageSetInDialog::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U8(m_inDialog);
        // The cast keeps the bit pattern, and Unmarshal reads the same two bytes as a signed
        // number.
        writer.U16(uint16_t(m_partner));
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetInDialog::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_inDialog) && reader.I16(m_partner)
               ? 1
               : 0;
}

void CMessageSetInDialog::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // The wait ends on entering and on leaving alike, before the dialog state itself changes.
    creature->m_nDialogWait = 0;
    creature->SetInDialog(m_inDialog, int32_t(m_partner));
    // Asked only after SetInDialog, so the check runs on a creature already in its new state.
    if (m_inDialog != 0)
        creature->CheckSeenByParty();
}

void CMessageAllowDialogInterrupt::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The byte goes out unchanged; the helper leaves the payload empty without a valid target.
    WriteU8Setting(m_targetId, m_allow, out, outSize);
}

int32_t CMessageAllowDialogInterrupt::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // The helper writes straight into the fields of the message, so no copying is needed after
    // success.
    return ReadU8Setting(frame, size, m_targetId, m_allow);
}

void CMessageAllowDialogInterrupt::Run()
{
    // Changes only the permission. A dialog already running is not touched here.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_bAllowDialogInterrupt = m_allow;
}

void CMessageSetDialogPausing::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The target is needed for the frame even though the run uses only the world screen.
    WriteU8Setting(m_targetId, m_realTime, out, outSize);
}

int32_t CMessageSetDialogPausing::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return ReadU8Setting(frame, size, m_targetId, m_realTime);
}

void CMessageSetDialogPausing::Run()
{
    // The value is stored as it came, and no creature is looked up.
    if (CScreenWorld* world = StateWorld())
        world->m_bNonPausingDialog = int32_t(m_realTime);
}

void CMessageSetBanterBlockTime::Marshal(uint8_t** out, uint32_t* outSize)
{
    WriteI32Setting(m_targetId, m_time, out, outSize);
}

int32_t CMessageSetBanterBlockTime::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // A refused frame returns 0 before the time is read, so the world screen's value is never set
    // from half a message.
    return ReadI32Setting(frame, size, m_targetId, m_time);
}

void CMessageSetBanterBlockTime::Run()
{
    // Only the time is set; whether banter is blocked is a separate field with its own message.
    if (CScreenWorld* world = StateWorld())
        world->m_nBanterBlockTime = m_time;
}

void CMessageSetBanterBlockFlag::Marshal(uint8_t** out, uint32_t* outSize)
{
    WriteU8Setting(m_targetId, m_flag, out, outSize);
}

int32_t CMessageSetBanterBlockFlag::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return ReadU8Setting(frame, size, m_targetId, m_flag);
}

void CMessageSetBanterBlockFlag::Run()
{
    // The block time stays as it is, whichever way the flag changes.
    if (CScreenWorld* world = StateWorld())
        world->m_bBanterBlocked = int32_t(m_flag);
}

void CMessageSetStateOverrideTime::Marshal(uint8_t** out, uint32_t* outSize)
{
    WriteI32Setting(m_targetId, m_time, out, outSize);
}

int32_t CMessageSetStateOverrideTime::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // Reads the target first and then the time, in the order WriteI32Setting wrote them.
    return ReadI32Setting(frame, size, m_targetId, m_time);
}

void CMessageSetStateOverrideTime::Run()
{
    // Overwrites any time still held, and does not turn the override on or off.
    if (CScreenWorld* world = StateWorld())
        world->m_nStateOverrideTime = m_time;
}

void CMessageSetStateOverrideFlag::Marshal(uint8_t** out, uint32_t* outSize)
{
    WriteU8Setting(m_targetId, m_flag, out, outSize);
}

int32_t CMessageSetStateOverrideFlag::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return ReadU8Setting(frame, size, m_targetId, m_flag);
}

void CMessageSetStateOverrideFlag::Run()
{
    // Sets the flag alone; a time sent earlier or later is kept apart from it, so the two messages
    // may arrive in either order.
    if (CScreenWorld* world = StateWorld())
        world->m_bStateOverride = int32_t(m_flag);
}
