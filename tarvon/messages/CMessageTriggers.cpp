// What the trigger, AI state, record, walking-target and machine-state
// messages carry, and what they do where they run.
#include "tarvon/messages/CMessageTriggers.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstring>
#include <iterator>

namespace {

// Serialises changes to an object's AI state, its records of other objects, its walking target and
// a player's machine state, then applies them where the message runs. Marshal and Unmarshal mirror
// each other field by field, so a change to one needs the same change in the other. Run resolves
// the target id again and does nothing when no suitable object is found. The walking target is the
// largest record: ReadWalkingTarget rebuilds a search request from the frame, the message owns it
// meanwhile, and Run passes it to the creature.
constexpr uint32_t kMaxTargetAreaName = 8;

CGameObject* TriggerTarget(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// Tests a type bit, so every object type that includes OBJECT_SCRIPTED passes, not creatures
// alone. The bit is what justifies the cast to CGameAIBase.
CGameAIBase* TriggerTargetScripted(int32_t id)
{
    CGameObject* object = TriggerTarget(id);
    return object != nullptr && (object->GetObjectType() & OBJECT_SCRIPTED) != 0
               ? static_cast<CGameAIBase*>(object)
               : nullptr;
}

// The target reference and one byte: the whole payload of the AI speed
// and AI switch messages.
void MarshalTriggerByte(int32_t targetId, uint8_t value, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false))
        writer.U8(value);
    writer.Take(out, outSize);
}

bool UnmarshalTriggerByte(const uint8_t* frame, uint32_t size, int32_t& targetId, uint8_t& value)
{
    CMessageFrameReader reader(frame, size);
    // A required reference that cannot be read fails the whole message before the byte is looked
    // at.
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) && reader.U8(value);
}

// A list entry or the searcher: the local id of a reference, -1 when this
// machine does not know the object (the empty pair included).
bool ReadTriggerLocalId(CMessageFrameReader& reader, int32_t& id)
{
    return ReadObjectReference(reader, CObjectReferenceMode::kOptional, id);
}

} // namespace

void CMessageClearTriggers::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageClearTriggers::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) ? 1 : 0;
}

void CMessageClearTriggers::Run()
{
    if (CGameAIBase* object = TriggerTargetScripted(m_targetId))
        object->ClearTriggers();
}

void CMessageSetAISpeed::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalTriggerByte(m_targetId, m_updateMask, out, outSize);
}

int32_t CMessageSetAISpeed::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalTriggerByte(frame, size, m_targetId, m_updateMask) ? 1 : 0;
}

void CMessageSetAISpeed::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_updateMask = m_updateMask;
}

void CMessageDisableAI::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The cast keeps the low byte: 1 travels as 1 and -1 as 255, while 256 becomes 0.
    MarshalTriggerByte(m_targetId, uint8_t(m_value), out, outSize);
}

int32_t CMessageDisableAI::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // Read into a byte first because m_value is 32 bits wide; the widening is unsigned, so the
    // result lies between 0 and 255.
    uint8_t value = 0;
    if (!UnmarshalTriggerByte(frame, size, m_targetId, value))
        return 0;
    m_value = value;
    return 1;
}

void CMessageDisableAI::Run()
{
    if (CGameAIBase* object = TriggerTargetScripted(m_targetId))
        object->m_bAIDisabled = m_value;
}

void CMessageUpdateMachineState::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_state);
    writer.Take(out, outSize);
}

int32_t CMessageUpdateMachineState::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) && reader.I32(m_state) ? 1 : 0;
}

void CMessageUpdateMachineState::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // Outside a session the state goes straight to slot 0, and neither the target nor the network
    // is consulted.
    if (!GameInSession()) {
        game->m_machineStates[0] = m_state;
        return;
    }
    CGameObject* object = nullptr;
    CNetwork* network = GameGetNetwork();
    if (network == nullptr ||
        game->m_objectRegistry.GetShared(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess)
        return;
    // The slot comes from the player who controls the target object, not from the sender of the
    // message.
    const int slot = network->FindPlayerSlot(uint32_t(object->m_controllerPlayer), false);
    // Both bounds are needed: a negative slot or one past the end of m_machineStates is dropped
    // instead of being written outside the array.
    if (slot >= 0 && slot < int(std::size(game->m_machineStates)))
        game->m_machineStates[slot] = m_state;
}

void CMessageSetLastAttacker::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        WriteObjectSpecifier(writer, m_attacker);
    writer.Take(out, outSize);
}

int32_t CMessageSetLastAttacker::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) &&
                   ReadObjectSpecifier(reader, m_attacker)
               ? 1
               : 0;
}

void CMessageSetLastAttacker::Run()
{
    // Writes record 0 only and leaves m_lastObjectsSent alone, unlike CMessageSetLastObject::Run,
    // which updates both sets.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->LastObject(0) = m_attacker;
}

void CMessageSetLastObject::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The trigger id sits inside the specifier record, after its seven
        // identifier bytes.
        WriteObjectSpecifierHead(writer, m_object);
        writer.U16(uint16_t(m_kind));
        WriteObjectSpecifierTail(writer, m_object);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetLastObject::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    CString name;
    uint8_t ids[7];
    uint16_t kind = 0;
    // The name and the seven identifier bytes read by the head are held in locals until the tail
    // completes m_object from them, because the trigger id lies between the two parts. The order
    // must stay head, id, tail.
    if (!ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) ||
        !ReadObjectSpecifierHead(reader, name, ids) || !reader.U16(kind) ||
        !ReadObjectSpecifierTail(reader, name, ids, m_object))
        return 0;
    // The cast through int16_t restores the sign: -1 is sent as 65535 and becomes -1 again, where
    // a plain assignment would keep 65535.
    m_kind = int16_t(kind);
    return 1;
}

void CMessageSetLastObject::Run()
{
    CGameObject* object = TriggerTarget(m_targetId);
    if (object == nullptr || (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return;
    if (object->GetObjectType() == CGameObject::kTypeCreature) {
        // A frozen creature notices nothing.
        const auto* creature = static_cast<const CGameSprite*>(object);
        // The flag counts from either the base or the derived stats, so the two words are joined
        // before the test.
        if (((creature->m_baseStats.m_generalState | creature->m_derivedStats.m_stateFlags) &
             CGameSprite::kStateFrozen) != 0)
            return;
    }
    auto* scripted = static_cast<CGameAIBase*>(object);
    // One index, worked out from the trigger id, serves both sets, so the record and its copy as
    // last sent end up equal.
    const int32_t index = CGameAIBase::LastObjectIndexOfKind(m_kind);
    scripted->LastObject(index) = m_object;
    scripted->m_lastObjectsSent[index] = m_object;
}

CMessageSetTarget::~CMessageSetTarget()
{
    // Frees a request that Run has not handed over. Run clears the pointer before passing the
    // request on, so it is not deleted twice.
    delete m_pRequest;
}

void CMessageSetTarget::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    // The target object itself is needed, not just its id, because its area's name goes into the
    // payload further down. If the lookup fails, nothing is written before Take.
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &target) != CGameObjectRegistry::kSuccess ||
        !WriteObjectReference(writer, m_targetId, false)) {
        writer.Take(out, outSize);
        return;
    }
    writer.U8(m_bPathFlag);
    // This byte tells the reader which form follows: 0 for the two coordinates of the point,
    // otherwise the full request. The point is not sent along with a request.
    writer.U8(m_pRequest != nullptr ? 1 : 0);
    if (m_pRequest == nullptr) {
        writer.I32(m_point.x);
        writer.I32(m_point.y);
        writer.Take(out, outSize);
        return;
    }
    const CSearchRequest& r = *m_pRequest;
    // A missing list is counted as zero whatever its stored count says. With a null
    // m_pOtherObjects and a count of 3, 0 is sent and the loop below does not touch the pointer.
    const uint8_t others = r.m_pOtherObjects != nullptr ? r.m_nOtherObjects : 0;
    const uint8_t targets = r.m_pTargetObjects != nullptr ? r.m_nTargetObjects : 0;
    const uint8_t goals = r.m_pTargetPoints != nullptr ? r.m_nTargetPoints : 0;
    writer.U8(r.m_nViewerClass);
    writer.U8(others);
    writer.U8(targets);
    writer.U8(goals);
    writer.I32(r.m_bClearOwnFootprint);
    writer.U8(r.m_bAlternateMode);
    // The area the target stands in; the receiver finds its own search map
    // by this name.
    char area[kMaxTargetAreaName] = {};
    uint32_t areaLength = 0;
    if (target->m_area != nullptr) {
        const char* name = target->m_area->m_resourceName.GetResRef();
        // The scan stops at eight characters because a name of full length need not end in a zero
        // byte. A five-letter name sends the length 5 and five bytes, without padding.
        while (areaLength < kMaxTargetAreaName && name[areaLength] != 0)
            ++areaLength;
        memcpy(area, name, areaLength);
    }
    writer.U8(uint8_t(areaLength));
    writer.Bytes(area, areaLength);
    writer.Bytes(r.m_terrainTable, sizeof r.m_terrainTable);
    writer.I32(r.m_bSmooth);
    writer.I32(r.m_bExactMode);
    writer.U8(r.m_nDelay);
    writer.I32(r.m_bFirstPointOnly);
    // The searcher may be absent, so it is written as an optional reference, matching
    // ReadTriggerLocalId on the other side.
    WriteObjectReference(writer, r.m_searcherId, true);
    writer.I32(r.m_startCell.x);
    writer.I32(r.m_startCell.y);
    // The lists follow in the order of their counts: other objects, target objects, then goal
    // points. The reader relies on this order to split them.
    for (uint8_t i = 0; i < others; ++i)
        WriteObjectReference(writer, r.m_pOtherObjects[i], true);
    for (uint8_t i = 0; i < targets; ++i)
        WriteObjectReference(writer, r.m_pTargetObjects[i], true);
    for (uint8_t i = 0; i < goals; ++i) {
        writer.I32(r.m_pTargetPoints[i].x);
        writer.I32(r.m_pTargetPoints[i].y);
    }
    // These five 32-bit values are the fixed 20 bytes that ReadWalkingTarget adds to its size
    // check. Adding or removing one changes that sum too.
    writer.I32(r.m_nFirstNodeLimit);
    writer.I32(r.m_nSecondNodeLimit);
    writer.I32(r.m_nAlternateFirstNodeLimit);
    writer.I32(r.m_nAlternateSecondNodeLimit);
    writer.I32(r.m_bUseCounter);
    writer.Take(out, outSize);
}

int32_t CMessageSetTarget::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Drops a request left from an earlier read, so unmarshalling into the same message twice does
    // not leak it. Clearing the pointer keeps the destructor from deleting it again.
    delete m_pRequest;
    m_pRequest = nullptr;
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) &&
                   ReadWalkingTarget(reader, m_bPathFlag, m_point, m_pRequest)
               ? 1
               : 0;
}

// Reads everything into locals, then finds the area, and allocates the request last. Each failing
// return therefore comes before the allocation, which is how the caller is left with a null
// request on failure.
bool ReadWalkingTarget(CMessageFrameReader& reader, uint8_t& pathFlag, CPoint& point, CSearchRequest*& request)
{
    request = nullptr;
    uint8_t hasRequest = 0;
    if (!reader.U8(pathFlag) || !reader.U8(hasRequest))
        return false;
    if (hasRequest == 0)
        return reader.I32(point.x) && reader.I32(point.y);

    uint8_t kind = 0;
    uint8_t counts[3] = {};
    int32_t ground = 0;
    uint8_t requestByte = 0;
    uint8_t areaLength = 0;
    // Taken before the kind byte is read, hence the 1: if that byte is at offset 20, the counts
    // start at 21. It is kept for reporting a refusal.
    const uint32_t countsOffset = reader.GetOffset() + 1;
    if (!reader.U8(kind) || !reader.Bytes(counts, 3) || !reader.I32(ground) || !reader.U8(requestByte))
        return false;
    const uint32_t areaOffset = reader.GetOffset();
    if (!reader.U8(areaLength))
        return false;
    // Must come before the name is read, since the length decides how many bytes are copied into
    // the buffer. The buffer has one zeroed byte more than the limit, so a name of eight
    // characters is still terminated.
    if (areaLength > kMaxTargetAreaName)
        return reader.Refuse(CFrameRefusal::kOutOfRange, areaOffset, areaLength, "the area name's length");
    char area[kMaxTargetAreaName + 1] = {};
    uint8_t terrain[16];
    int32_t personalSpace = 0;
    int32_t mode = 0;
    uint8_t delay = 0;
    int32_t requestInt = 0;
    int32_t searcher = -1;
    int32_t pairX = 0;
    int32_t pairY = 0;
    if (!reader.Bytes(area, areaLength) || !reader.Bytes(terrain, sizeof terrain) || !reader.I32(personalSpace) ||
        !reader.I32(mode) || !reader.U8(delay) || !reader.I32(requestInt) || !ReadTriggerLocalId(reader, searcher) ||
        !reader.I32(pairX) || !reader.I32(pairY))
        return false;
    // The lists and the five values must all be in the frame before any of
    // them is read.
    const uint32_t listBytes = 8u * (uint32_t(counts[0]) + counts[1] + counts[2]) + 20;
    if (reader.GetRemaining() < listBytes)
        return reader.Refuse(CFrameRefusal::kPastEnd, countsOffset, listBytes,
                             "the counted lists and values, in bytes,");
    int32_t lists[2][CSearchRequest::MAX_LIST];
    int32_t kept[2] = {};
    for (int list = 0; list < 2; ++list)
        for (uint8_t i = 0; i < counts[list]; ++i) {
            int32_t id = -1;
            // The result can be ignored because the size check has covered these bytes; an unknown
            // object shows up as the id -1. Entries known, unknown, known leave two ids, packed at
            // indexes 0 and 1.
            ReadTriggerLocalId(reader, id);
            // An object this machine does not have is left out; the rest
            // keep their order.
            if (id != -1)
                lists[list][kept[list]++] = id;
        }
    CPoint goals[CSearchRequest::MAX_LIST];
    for (uint8_t i = 0; i < counts[2]; ++i) {
        reader.I32(goals[i].x);
        reader.I32(goals[i].y);
    }
    int32_t values[5] = {};
    for (int32_t& value : values)
        reader.I32(value);

    CVasGame* game = GameGetGame();
    // Looked up only after the whole record has been read, so a cut frame is refused as such
    // before the area matters.
    CGameArea* loaded = game != nullptr ? game->GetLoadedArea(CString(area)) : nullptr;
    // Without the area there is no search map to walk on; the controller's
    // next snapshot puts this copy right.
    if (loaded == nullptr)
        return reader.Refuse(CFrameRefusal::kUnknownArea, areaOffset + 1);

    request = new CSearchRequest;
    // The locals are matched to fields by their place on the wire, as written in
    // CMessageSetTarget::Marshal, not by their names: personalSpace fills m_bSmooth and requestInt
    // fills m_bFirstPointOnly.
    request->m_nViewerClass = kind;
    request->m_bClearOwnFootprint = ground;
    request->m_bAlternateMode = requestByte;
    // Points into this machine's own loaded area, which is why a name travels and not the map. The
    // request does not own the map.
    request->m_pSearchMap = &loaded->m_searchMap;
    memcpy(request->m_terrainTable, terrain, sizeof terrain);
    request->m_bSmooth = personalSpace;
    request->m_bExactMode = mode;
    request->m_nDelay = delay;
    request->m_bFirstPointOnly = requestInt;
    request->m_searcherId = searcher;
    request->m_startCell = CPoint(pairX, pairY);
    // The two object lists use the counts kept after unknown ids were left out. The goal points
    // are not filtered, so they use the count from the frame.
    request->SetOtherObjects(lists[0], kept[0]);
    request->SetTargetObjects(lists[1], kept[1]);
    request->SetTargetPoints(goals, counts[2]);
    request->m_nFirstNodeLimit = values[0];
    request->m_nSecondNodeLimit = values[1];
    request->m_nAlternateFirstNodeLimit = values[2];
    request->m_nAlternateSecondNodeLimit = values[3];
    request->m_bUseCounter = values[4];
    return true;
}

void CMessageSetTarget::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    // When the creature is not found, the request stays with the message and the destructor frees
    // it.
    if (creature == nullptr)
        return;
    if (m_pRequest != nullptr) {
        CSearchRequest* request = m_pRequest;
        // The pointer is cleared before the call, so the message has already given up the request
        // when the creature receives it. Otherwise the destructor would delete a request the
        // creature is using.
        m_pRequest = nullptr;
        creature->StartPathSearch(request, 0, m_bPathFlag);
        return;
    }
    // Reached only without a request. The path flag plays no part in this form, although it is
    // still sent.
    creature->MoveToPoint(m_point, 0);
}
