/*
 * Holds the reading and writing steps that message payloads share: names, object references and
 * the growing output buffer. A failed read returns false, so callers can chain reads and stop at
 * the first failure, while Refuse records the reason. BeginFrameRefusals has to run before each
 * frame, or GetFrameRefusal still gives the reason of an earlier one.
 */
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageFrameNames.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdio>
#include <cstring>

namespace {

CFrameRefusal g_frameRefusal;

} // namespace

bool ReadCountedName(CMessageFrameReader& reader, uint8_t longest, const char* what, CString& name)
{
    const uint32_t at = reader.GetOffset();
    uint8_t length = 0;
    if (!reader.U8(length))
        return false;
    // Refused at the offset of the length byte, before any text is read; name keeps its old value.
    if (length > longest)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, length, what);
    // A one-byte length is at most 255, so the text fits with a zero after it.
    char text[256] = {};
    if (!reader.Bytes(text, length))
        return false;
    name = CString(text, length);
    return true;
}

bool ReadShortName(CMessageFrameReader& reader, const char* what, CResRef& name)
{
    CString text;
    if (!ReadCountedName(reader, 8, what, text))
        return false;
    name = text.GetString();
    return true;
}

bool ReadNameField(CMessageFrameReader& reader, CResRef& name)
{
    uint8_t field[8];
    if (!reader.Bytes(field, 8))
        return false;
    name = CResRef(field);
    return true;
}

void BeginFrameRefusals()
{
    g_frameRefusal = CFrameRefusal();
}

const CFrameRefusal& GetFrameRefusal()
{
    return g_frameRefusal;
}

void FormatFrameRefusal(const CFrameRefusal& r, char* out, uint32_t outSize)
{
    switch (r.kind) {
    case CFrameRefusal::kCutShort:
        snprintf(out, outSize, "cut short at offset %u of a frame of %u bytes", unsigned(r.offset), unsigned(r.length));
        return;
    case CFrameRefusal::kPastEnd:
        snprintf(out, outSize, "%s %u at offset %u runs past the end of a frame of %u bytes",
                 r.what ? r.what : "a count or length of", unsigned(r.value), unsigned(r.offset), unsigned(r.length));
        return;
    case CFrameRefusal::kUnknownObject:
        snprintf(out, outSize, "the object reference at offset %u names an object unknown here", unsigned(r.offset));
        return;
    case CFrameRefusal::kOutOfRange:
        snprintf(out, outSize, "%s at offset %u is %u, out of range", r.what ? r.what : "a value", unsigned(r.offset),
                 unsigned(r.value));
        return;
    case CFrameRefusal::kUnknownArea:
        snprintf(out, outSize, "the area named at offset %u is not loaded here", unsigned(r.offset));
        return;
    case CFrameRefusal::kNone:
        break;
    }
    snprintf(out, outSize, "this build does not read its payload");
}

bool CMessageFrameReader::Refuse(CFrameRefusal::Kind kind, uint32_t offset, uint32_t value, const char* what)
{
    // Only the first reason is kept, in the reader and in the shared record, since later failures
    // tend to follow from it. The what pointer is stored, not copied, so its text must outlive the
    // record.
    if (m_refusal.kind == CFrameRefusal::kNone) {
        m_refusal.kind = kind;
        m_refusal.offset = offset;
        m_refusal.length = m_nLength;
        m_refusal.value = value;
        m_refusal.what = what;
        if (g_frameRefusal.kind == CFrameRefusal::kNone)
            g_frameRefusal = m_refusal;
    }
    return false;
}

void CMessagePayloadWriter::Grow(uint32_t length)
{
    // Doubling keeps repeated small writes cheap: 60 bytes held and 10 more needed turn 64 into
    // 128.
    uint32_t capacity = m_nCapacity ? m_nCapacity : 64;
    while (capacity < m_nSize + length)
        capacity *= 2;
    auto* grown = new uint8_t[capacity];
    if (m_nSize)
        memcpy(grown, m_pData, m_nSize);
    delete[] m_pData;
    m_pData = grown;
    m_nCapacity = capacity;
}

void CMessagePayloadWriter::Take(uint8_t** out, uint32_t* outSize)
{
    *out = m_nSize ? m_pData : nullptr;
    *outSize = m_nSize;
    // A non-empty buffer now belongs to the caller; an empty one is freed here because the caller
    // gets null.
    if (!m_nSize)
        delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nCapacity = 0;
}

bool CMessageFrameReader::Skip(uint32_t length)
{
    if (!Has(length))
        return Refuse(CFrameRefusal::kPastEnd, m_nOffset, length);
    m_nOffset += length;
    return true;
}

bool WriteObjectReference(CMessagePayloadWriter& writer, int32_t targetId, bool nullWhenMissing)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(targetId), &object) != CGameObjectRegistry::kSuccess) {
        if (!nullWhenMissing)
            return false;
        writer.I32(0);
        writer.I32(-1);
        return true;
    }
    // The pair sent is the controller's, not the local targetId; ReadObjectReference maps it back
    // to an id valid on the receiving side.
    writer.I32(object->m_controllerPlayer);
    writer.I32(object->m_controllerObjectId);
    return true;
}

bool ReadObjectReference(CMessageFrameReader& reader, CObjectReferenceMode mode, int32_t& targetId)
{
    if (mode == CObjectReferenceMode::kNone)
        return true;
    const uint32_t offset = reader.GetOffset();
    uint8_t pair[8];
    if (!reader.Bytes(pair, sizeof pair))
        return false;
    const uint32_t player = uint32_t(pair[0]) | uint32_t(pair[1]) << 8 | uint32_t(pair[2]) << 16 | uint32_t(pair[3]) << 24;
    const uint32_t remote = uint32_t(pair[4]) | uint32_t(pair[5]) << 8 | uint32_t(pair[6]) << 16 | uint32_t(pair[7]) << 24;
    CVasGame* game = GameGetGame();
    uint32_t local = 0;
    // The pair (0, -1) stands for no object, so it is not looked up.
    const bool known = game && !(player == 0 && remote == 0xFFFFFFFFu)
                       && game->m_remoteObjects.Find(player, remote, &local) == 1;
    if (known) {
        targetId = int32_t(local);
        return true;
    }
    const bool null = player == 0 && remote == 0xFFFFFFFFu;
    // kRequired refuses both null and unknown pairs, kNullOrKnown only unknown ones. What remains
    // is accepted with target -1.
    if (mode == CObjectReferenceMode::kRequired || (mode == CObjectReferenceMode::kNullOrKnown && !null))
        return reader.Refuse(CFrameRefusal::kUnknownObject, offset);
    targetId = -1;
    return true;
}
