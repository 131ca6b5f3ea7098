// The messages that carry dialog mode itself between the machines: a dialog
// about to pause or not, dialog mode entered for a speaker, and left.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// Null without an application object; the runs in this part then leave everything as it was.
CScreenWorld* DialogModeWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// Null unless the id names a registered creature, so a door or another object type counts as no
// speaker and the cast is never made on it.
CGameSprite* DialogModeSpeaker(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessageSetDialogPausing::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The flag is written only behind a target that could be referenced.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_realTime);
    writer.Take(out, outSize);
}

int32_t CMessageSetDialogPausing::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_realTime) ? 1 : 0;
}

void CMessageSetDialogPausing::Run()
{
    // Any nonzero byte is stored as 1. The target is not used for this setting.
    if (CScreenWorld* world = DialogModeWorld())
        world->m_bNonPausingDialog = m_realTime ? 1 : 0;
}

void CMessageEnterDialogMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // A null speaker may be sent, and the payload holds nothing else.
    WriteObjectReference(writer, m_targetId, true);
    writer.Take(out, outSize);
}

int32_t CMessageEnterDialogMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

void CMessageEnterDialogMode::Run()
{
    CScreenWorld* world = DialogModeWorld();
    if (world == nullptr)
        return;
    // A container left open is closed before the tokens are set.
    if (world->m_bContainerOpen)
        world->StopContainer();
    // The tokens are set in every case; without a creature for the id the call receives null.
    world->SetDialogTokens(DialogModeSpeaker(m_targetId));
}

void CMessageExitDialogMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // No target goes on the wire, so the reader leaves m_targetId untouched.
    writer.U8(m_exitValue);
    writer.Take(out, outSize);
}

int32_t CMessageExitDialogMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.U8(m_exitValue) ? 1 : 0;
}

void CMessageExitDialogMode::Run()
{
    CScreenWorld* world = DialogModeWorld();
    if (world == nullptr)
        return;
    // The stored exit value is reset before EndDialog, so that call finds 0 and not the value of
    // an earlier dialog.
    world->m_nDialogExitValue = 0;
    world->EndDialog(1);
}

void CMessageLoadDialog::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, true)) {
        const CResRef name(m_dialog.GetString());
        // The name takes a fixed eight bytes with no length in front, and the reader takes exactly
        // eight.
        writer.Bytes(name.GetResRef(), 8);
        // The owner goes as a bare id, not as a reference, so reading it involves no registry
        // check.
        writer.I32(m_ownerId);
        writer.I32(m_value);
    }
    writer.Take(out, outSize);
}

int32_t CMessageLoadDialog::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8];
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.Bytes(name, 8) || !reader.I32(m_ownerId)
        || !reader.I32(m_value))
        return 0;
    // The name is replaced only after every read succeeded, while the ids may already have changed
    // when 0 is returned.
    m_dialog = CResRef(name).GetResRefStr();
    return 1;
}
