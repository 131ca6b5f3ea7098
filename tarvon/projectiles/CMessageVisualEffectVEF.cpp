// The messages that keep visual effects alike on every machine of a
// session: a nested effect started by a component, and the cells a
// creature's persistent visual gained or lost.
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/messages/ShortNameWire.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <algorithm>

// The refusals of these readers are named by the receiver's one line (the
// class and the reason the reader recorded), so they log nothing here.

void CMessageStartVEF::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_visual.GetResRefStr().GetString());
    WriteShortName(writer, m_area.GetString());
    writer.I32(m_point.x);
    writer.I32(m_point.y);
    writer.I32(m_target.x);
    writer.I32(m_target.y);
    writer.U16(uint16_t(int16_t(m_height)));
    writer.Take(out, outSize);
}

int32_t CMessageStartVEF::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    int16_t height = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId)
        || !ReadShortName(reader, "an effect name length", m_visual)
        || !ReadCountedName(reader, uint8_t(kAreaNameMax), "an area name length", m_area)
        || !reader.I32(m_point.x) || !reader.I32(m_point.y) || !reader.I32(m_target.x) || !reader.I32(m_target.y)
        || !reader.I16(height))
        return 0;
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
    WriteObjectReference(writer, m_targetId, true);
    const CString name = m_name.GetResRefStr();
    const uint32_t length = std::min<uint32_t>(uint32_t(name.GetLength()), 8u);
    writer.U8(uint8_t(length));
    writer.U8(m_kind);
    writer.Bytes(name.GetString(), length);
    writer.Take(out, outSize);
}

int32_t CMessageRemoveVVCInternal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    // The match kind sits between the name's length and its characters.
    const uint32_t lengthAt = reader.GetOffset();
    uint8_t length = 0;
    char text[8] = {};
    if (!reader.U8(length))
        return 0;
    if (length > 8) {
        reader.Refuse(CFrameRefusal::kOutOfRange, lengthAt, length, "a name length");
        return 0;
    }
    if (!reader.U8(m_kind) || !reader.Bytes(text, length))
        return 0;
    m_name = CString(text, length).GetString();
    m_callerId = m_targetId;
    return 1;
}

void CMessageRemoveVVCInternal::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId))
        creature->RemoveVisualEffect(m_name, m_kind);
}

void CMessageAddVVCInternal::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_name.GetResRefStr().GetString());
    writer.Take(out, outSize);
}

int32_t CMessageAddVVCInternal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadShortName(reader, "a name length", m_name))
        return 0;
    m_callerId = m_targetId;
    return 1;
}

void CMessageAddVVCInternal::Run()
{
    // The creature's own attachment, which announces only from the machine
    // that controls it: here it only attaches.
    if (CGameSprite* creature = GameResolveCreature(m_targetId))
        creature->AddVisualEffect(m_name);
}
