// The messages the creature's inline actions send: its talk count, whether
// a dialog may interrupt it, its dialog resource, the early end of its
// expiring effects and the sound-set entry it speaks. Each payload names
// its target creature first; a frame too short for its fields is refused.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageSound.h"

namespace {

constexpr uint32_t kResRefLength = 8;

CGameSprite* ActionStateTarget(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessageSetNumTimesTalkedTo::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U32(m_count);
    writer.Take(out, outSize);
}

int32_t CMessageSetNumTimesTalkedTo::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U32(m_count) ? 1 : 0;
}

void CMessageSetNumTimesTalkedTo::Run()
{
    if (CGameSprite* creature = ActionStateTarget(m_targetId))
        creature->m_nTalkCount = m_count;
}

void CMessageAllowDialogInterrupt::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_allow);
    writer.Take(out, outSize);
}

int32_t CMessageAllowDialogInterrupt::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_allow) ? 1 : 0;
}

void CMessageAllowDialogInterrupt::Run()
{
    if (CGameSprite* creature = ActionStateTarget(m_targetId))
        creature->m_bAllowDialogInterrupt = m_allow;
}

void CMessageSetDialogResRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, true))
        writer.Bytes(m_dialog.GetResRef(), kResRefLength);
    writer.Take(out, outSize);
}

int32_t CMessageSetDialogResRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[kResRefLength] = {};
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.Bytes(name, sizeof name))
        return 0;
    m_dialog = CResRef(name);
    return 1;
}

void CMessageSetDialogResRef::Run()
{
    if (CGameSprite* creature = ActionStateTarget(m_targetId))
        creature->m_dialog = m_dialog;
}

void CMessageFakeExpireCheck::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U32(m_ticks);
    writer.Take(out, outSize);
}

int32_t CMessageFakeExpireCheck::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U32(m_ticks) ? 1 : 0;
}

void CMessagePlaySound::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U8(m_category);
        writer.U8(m_showText == 1 ? 1 : 0);
        writer.U8(m_flag == 1 ? 1 : 0);
    }
    writer.Take(out, outSize);
}

int32_t CMessagePlaySound::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t showText = 0;
    uint8_t flag = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U8(m_category) || !reader.U8(showText)
        || !reader.U8(flag))
        return 0;
    // A flag byte counts only as exactly 1.
    m_showText = showText == 1 ? 1 : 0;
    m_flag = flag == 1 ? 1 : 0;
    return 1;
}
