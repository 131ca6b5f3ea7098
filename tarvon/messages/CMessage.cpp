/*
 * Writes and reads the heartbeat's payload: an optional reference to the target, then the caller's
 * id. Both methods must keep this order, and a failed read returns 0.
 */
#include "tarvon/messages/CMessage.h"

#include "tarvon/messages/CMessageFrame.h"

void CMessageHeartbeat::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.I32(m_callerId);
    writer.Take(out, outSize);
}

int32_t CMessageHeartbeat::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, CObjectReferenceMode::kOptional, m_targetId))
        return 0;
    return reader.I32(m_callerId) ? 1 : 0;
}
