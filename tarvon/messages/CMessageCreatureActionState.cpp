// The messages the creature's inline actions send: the early end of its
// expiring effects and the sound-set entry it speaks. Each payload names
// its target creature first; a frame too short for its fields is refused.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageSound.h"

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
