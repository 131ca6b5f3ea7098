// The messages that keep visual effects alike on every machine of a
// session: a nested effect started by a component, and the cells a
// creature's persistent visual gained or lost.
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cstring>

namespace {

uint32_t PayloadOf(uint32_t size)
{
    return size > PAYLOAD_OFFSET ? uint32_t(size - PAYLOAD_OFFSET) : 0u;
}

bool ReadName(CMessageFrameReader& reader, CResRef& name)
{
    uint8_t field[8] = {};
    if (!reader.Bytes(field, sizeof(field)))
        return false;
    name = CResRef(field);
    return true;
}

void WriteName(CMessagePayloadWriter& writer, const CResRef& name)
{
    uint8_t field[8] = {};
    name.CopyTo(field);
    writer.Bytes(field, sizeof(field));
}

CGameSprite* CreatureById(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessageStartVEF::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, true)) {
        writer.I32(m_effectId);
        WriteName(writer, m_visual);
        const uint32_t length = std::min<uint32_t>(uint32_t(m_area.GetLength()), kAreaNameMax);
        writer.U8(uint8_t(length));
        writer.Bytes(m_area.GetString(), length);
        writer.I32(m_point.x);
        writer.I32(m_point.y);
        writer.I32(m_target.x);
        writer.I32(m_target.y);
        writer.U16(uint16_t(m_height));
    }
    writer.Take(out, outSize);
}

int32_t CMessageStartVEF::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t length = 0;
    char area[kAreaNameMax] = {};
    int16_t height = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.I32(m_effectId)
        || !ReadName(reader, m_visual) || !reader.U8(length) || length > kAreaNameMax
        || !reader.Bytes(area, length) || !reader.I32(m_point.x) || !reader.I32(m_point.y)
        || !reader.I32(m_target.x) || !reader.I32(m_target.y) || !reader.I16(height)) {
        PellixLog("Start visual effect message refused: a payload of %u bytes, %u needed and an area name of at "
                  "most %u",
                  PayloadOf(size), unsigned(kPayloadSize), unsigned(kAreaNameMax));
        return 0;
    }
    m_area = CString(area, length);
    m_height = height;
    m_callerId = m_targetId;
    return 1;
}

void CMessageStartVEF::Run()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetLoadedArea(m_area) : nullptr;
    if (area == nullptr)
        return;
    CVisualEffect::StartByResRef(m_visual, area, m_point, m_targetId, m_target, m_height, 0, -1);
}

void CMessageRemoveVVCInternal::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_cellId);
        WriteName(writer, m_name);
        writer.U8(m_kind);
    }
    writer.Take(out, outSize);
}

int32_t CMessageRemoveVVCInternal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.I32(m_cellId) || !ReadName(reader, m_name)
        || !reader.U8(m_kind)) {
        PellixLog("Remove VVC message refused: a payload of %u bytes, %u needed", PayloadOf(size),
                  unsigned(kPayloadSize));
        return 0;
    }
    m_callerId = m_targetId;
    return 1;
}

void CMessageRemoveVVCInternal::Run()
{
    if (CGameSprite* creature = CreatureById(m_targetId))
        creature->RemoveVisualEffect(m_name, m_kind);
}

void CMessageAddVVCInternal::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        WriteName(writer, m_name);
    writer.Take(out, outSize);
}

int32_t CMessageAddVVCInternal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadName(reader, m_name)) {
        PellixLog("Add VVC message refused: a payload of %u bytes, %u needed", PayloadOf(size),
                  unsigned(kPayloadSize));
        return 0;
    }
    m_callerId = m_targetId;
    return 1;
}

void CMessageAddVVCInternal::Run()
{
    if (CGameSprite* creature = CreatureById(m_targetId))
        creature->AddVisualCell(m_name);
}
