// Escapes, the area a creature belongs to, the pending forced encounter,
// the campaign and an area's flag bits, on every machine of a session.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/messages/ShortNameWire.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <string>

namespace {

// Carries travel-related changes between machines and applies them on arrival. Each message writes
// its fields with a payload writer in Marshal, reads them back in the same order in Unmarshal,
// which returns 1 or 0, and applies them in Run. The creature and area messages name a target by
// object id and look it up afresh in Run, so an object that is gone by then leaves the game
// unchanged. The encounter and campaign messages carry no target and act on the world map screen
// and the game itself.
CGameObject* TravelObject(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The exact type comparison is what makes the downcast valid; an object of another type gives
// null, as an unknown id does.
CGameSprite* TravelCreature(int32_t id)
{
    CGameObject* object = TravelObject(id);
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// The true passed here pairs with kOptional in UnmarshalReferenceOnly. Both sides must agree,
// since the reference is the whole payload.
void MarshalReferenceOnly(int32_t targetId, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, targetId, true);
    writer.Take(out, outSize);
}

int32_t UnmarshalReferenceOnly(const uint8_t* frame, uint32_t size, int32_t& targetId)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kOptional, targetId) ? 1 : 0;
}

} // namespace

void CMessageEscapeArea::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageEscapeArea::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

void CMessageEscapeArea::Run()
{
    // An optional reference may have been read as -1; the lookup then gives null and nothing is
    // changed.
    if (CGameSprite* creature = TravelCreature(m_targetId))
        creature->m_bEscaping = 1;
}

void CMessageStopEscapeArea::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageStopEscapeArea::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

void CMessageStopEscapeArea::Run()
{
    if (CGameSprite* creature = TravelCreature(m_targetId))
        creature->m_bEscaping = 0;
}

void CMessageSetCurrentArea::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_area.GetResRef());
    writer.Take(out, outSize);
}

int32_t CMessageSetCurrentArea::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The reads run in wire order and stop at the first failure, so the name is not attempted
    // without a valid reference.
    return ReadObjectReference(reader, kReference, m_targetId) && ReadShortName(reader, m_area, "an area name length")
               ? 1
               : 0;
}

void CMessageSetCurrentArea::Run()
{
    // Only the recorded area name changes here. The creature's m_area pointer is left alone.
    if (CGameSprite* creature = TravelCreature(m_targetId))
        creature->m_areaName = m_area;
}

void CMessageForceRandomEncounter::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The area name goes out as eight fixed bytes with no length, unlike the entrance after it,
    // which is preceded by a 16-bit count.
    writer.Bytes(m_area.GetResRef(), 8);
    const uint32_t length = uint32_t(m_entrance.GetLength());
    // Clamps instead of letting the cast wrap: an entrance of 70000 characters is cut to 65535,
    // where a bare cast would announce 4464.
    const uint16_t sent = uint16_t(length > 0xFFFF ? 0xFFFF : length);
    writer.U16(sent);
    writer.Bytes(m_entrance.GetString(), sent);
    writer.Take(out, outSize);
}

int32_t CMessageForceRandomEncounter::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t area[8] = {};
    uint16_t length = 0;
    if (!reader.Bytes(area, sizeof area) || !reader.U16(length))
        return 0;
    // The length is bounded by the frame: a short frame fails the read.
    std::string entrance(length, '\0');
    if (length != 0 && !reader.Bytes(entrance.data(), length))
        return 0;
    // The members are assigned only after every read has succeeded, so a short frame leaves the
    // message as it was. Going through c_str() ends the entrance at its first zero byte.
    m_area = area;
    m_entrance = CString(entrance.c_str());
    return 1;
}

void CMessageForceRandomEncounter::Run()
{
    CScreenWorldMap* map = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorldMap : nullptr;
    if (map == nullptr)
        return;
    // Run only stores the destination and its entrance as a pair on the map screen; it starts no
    // travel itself.
    map->m_destinationArea = m_area;
    map->m_sDestinationEntrance = m_entrance;
}

void CMessageSetCampaign::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.Bytes(m_campaign.GetResRef(), 8);
    writer.Take(out, outSize);
}

int32_t CMessageSetCampaign::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8] = {};
    if (!reader.Bytes(name, sizeof name))
        return 0;
    m_campaign = name;
    return 1;
}

void CMessageSetCampaign::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // The name is converted once, so the set and the load that follows it work on the same string.
    const CString name = m_campaign.GetResRefStr();
    game->SetCampaign(name);
    game->LoadCampaign(name);
}

void CMessageSetAreaFlag::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U32(m_flags);
        writer.U8(m_set);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetAreaFlag::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U32(m_flags) && reader.U8(m_set) ? 1 : 0;
}

void CMessageSetAreaFlag::Run()
{
    CGameObject* object = TravelObject(m_targetId);
    // The type is tested by its low bit, not by equality, and an object that is in no area has no
    // flags to change.
    if (object == nullptr || (object->GetObjectType() & 1) == 0 || object->m_area == nullptr)
        return;
    CGameArea* area = object->m_area;
    const uint32_t flags = area->GetAreaFlags();
    // Only a value of exactly 1 sets bits; any other value clears them. With area flags 5 and
    // m_flags 4, m_set 1 keeps 5, while 0 or 2 gives 1. Bits outside m_flags keep their state.
    area->SetAreaFlags(m_set == 1 ? flags | m_flags : flags & ~m_flags);
}
