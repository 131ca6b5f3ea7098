// What the facing, animation, position, area, party, presence and
// group-slot messages do where they run, and their wire forms. The path
// and sequence messages are in CMessagePath.cpp.

#include "tarvon/messages/CMessageMovement.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/SpriteSnapshotStats.h"

#include <algorithm>

namespace {

// Applied on both sides: the sender cuts a longer name to it and the receiver refuses one.
constexpr uint8_t kMoveAreaNameLimit = 8;

// The object may be of any type, so callers look at GetObjectType before they cast. An id of -1 is
// turned away without a lookup.
CGameObject* MoveLookUp(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The creature's changed state goes to the other machines with its next
// snapshot; only the machine that controls it sends one.
void MoveMarkChanged(CGameSprite& creature)
{
    // Outside a session the controller isn't compared and the creature is always marked.
    if (!GameInSession() || uint32_t(creature.m_controllerPlayer) == GameLocalPlayerId())
        creature.m_bSyncWanted = 1;
}

bool MoveReadI16(CMessageFrameReader& reader, int16_t& value)
{
    uint16_t raw = 0;
    if (!reader.U16(raw))
        return false;
    // Restores the sign of a value sent as 16 bits: 65535 becomes -1. The output is untouched when
    // the read fails.
    value = int16_t(raw);
    return true;
}

} // namespace

void CMessageAnimationChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U16(m_animationId);
    writer.Take(out, outSize);
}

int32_t CMessageAnimationChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U16(m_animationId) ? 1 : 0;
}

void CMessageAnimationChange::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // Equipment comes off while the old animation still exists and goes back on through EquipAll
    // once the new one is in place.
    creature->UnequipAll(1);
    // The footprint belongs to the old animation's size.
    if (creature->m_area != nullptr && !creature->IsFlat())
        creature->RemoveFromSearchMap();
    // The old object is deleted before its pointer is replaced, so nothing between here and the
    // assignment below may use m_pAnimation.
    delete creature->m_pAnimation;
    creature->m_animationId = m_animationId;
    // The base colours and the current direction are handed to the new animation.
    creature->m_pAnimation = CGameAnimationType::CreateAnimationType(m_animationId, creature->m_baseStats.m_colors,
                                                                      creature->m_nDirection);
    // The creature goes back on the search map only now, so that its footprint is taken with the
    // new animation.
    if (creature->m_area != nullptr && !creature->IsFlat())
        creature->AddToSearchMap(1);
    creature->EquipAll(1);
    // The creature jumps to the position it already has, which places it afresh with its new
    // animation.
    creature->JumpToPoint(creature->m_position, 1, 1, 0, 0);
}

void CMessageChangeDirection::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U16(uint16_t(m_facing));
    writer.Take(out, outSize);
}

int32_t CMessageChangeDirection::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && MoveReadI16(reader, m_facing) ? 1 : 0;
}

void CMessageChangeDirection::Run()
{
    // The mask wraps the facing into 0 to 15: 17 becomes 1 and -1 becomes 15, so no range check is
    // needed when the message is read.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->SetTargetDirection(int16_t(m_facing & 15));
}

void CMessageClearGroupSlot::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // This message names no object; the slot number is the whole payload.
    writer.U16(uint16_t(m_slot));
    writer.Take(out, outSize);
}

int32_t CMessageClearGroupSlot::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return MoveReadI16(reader, m_slot) ? 1 : 0;
}

void CMessageClearGroupSlot::Run()
{
    CVasGame* game = GameGetGame();
    // Unmarshal accepts any 16-bit slot, so this is the check that keeps the index inside
    // m_groupSlots.
    if (game == nullptr || m_slot < 0 || m_slot >= CVasGame::kGroupSlots)
        return;
    // Deleting an empty slot does nothing. The pointer is cleared afterwards so that a repeated
    // message can't delete the same object twice.
    delete game->m_groupSlots[m_slot];
    game->m_groupSlots[m_slot] = nullptr;
}

void CMessageLeaveParty::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.Take(out, outSize);
}

int32_t CMessageLeaveParty::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

void CMessageLeaveParty::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->LeaveParty();
}

void CMessageSetActive::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_value);
    writer.Take(out, outSize);
}

int32_t CMessageSetActive::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_value) ? 1 : 0;
}

void CMessageSetActive::Run()
{
    CGameObject* object = MoveLookUp(m_targetId);
    if (object == nullptr)
        return;
    // The type decides the cast, and with it what the value does; an object of any other type is
    // left unchanged.
    switch (object->GetObjectType()) {
    case CGameObject::kTypeCreature: {
        auto* creature = static_cast<CGameSprite*>(object);
        // The schedule is brought up to date first, so the value from the message is applied last.
        creature->UpdateSchedule();
        creature->SetActive(m_value);
        break;
    }
    case OBJECT_STATIC: {
        // A reference, so the flag changes in the static's own record and not in a copy.
        CAreaFileStatic& record = static_cast<CGameStatic*>(object)->m_record;
        // Only the low 16 bits count for a static: 1 sets the flag, while 0 and 0x10000 both clear
        // it. The other bits of m_flags are kept.
        if (m_value & 0xFFFF)
            record.m_flags |= 1u;
        else
            record.m_flags &= ~1u;
        break;
    }
    case OBJECT_SOUND:
        // A sound looks at the whole value, so anything but 0 switches it on.
        static_cast<CGameSound*>(object)->SetActive(m_value != 0);
        break;
    default:
        break;
    }
}

void CMessageSetDirection::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // x goes before y, and Unmarshal reads them back in that order.
        writer.I32(m_point.x);
        writer.I32(m_point.y);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetDirection::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_point.x) && reader.I32(m_point.y)
               ? 1
               : 0;
}

void CMessageForcePosition::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_point.x);
        writer.I32(m_point.y);
    }
    writer.Take(out, outSize);
}

int32_t CMessageForcePosition::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_point.x) && reader.I32(m_point.y)
               ? 1
               : 0;
}

void CMessageForcePosition::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // The path and any search still under way are dropped before the jump, so that neither can
    // walk the creature off its new position.
    creature->ClearPath();
    creature->CancelPathSearch();
    // Only walking is interrupted; a creature in another sequence keeps it.
    if (creature->m_nSequence == CGameSprite::kSeqWalk)
        creature->SetSequence(CGameSprite::kSeqReady);
    // Exactly on the point, not on the nearest open cell: stat 75 is held
    // set for the call only.
    CEffectiveStats& active = creature->GetActiveStats();
    // The former value is saved and not assumed to be 0, so a creature that already had the stat
    // set keeps it after the jump.
    const int32_t exact = active.GetStat(SnapshotStats::kExactPlacement);
    SnapshotStats::PutStat(active, SnapshotStats::kExactPlacement, 1);
    creature->JumpToPoint(m_point, 1, 0, 0, 0);
    // Must follow the jump on every way out, or later placements would be exact as well; a return
    // added in between would break this.
    SnapshotStats::PutStat(active, SnapshotStats::kExactPlacement, exact);
    MoveMarkChanged(*creature);
}

void CMessageMoveGlobal::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The length is capped before it is narrowed to a byte: a name of 10 characters is sent as
        // its first 8, with a length of 8.
        const auto length = uint8_t(std::min<int32_t>(m_area.GetLength(), kMoveAreaNameLimit));
        writer.U8(length);
        writer.Bytes(m_area.GetString(), length);
        writer.I32(m_point.x);
        writer.I32(m_point.y);
    }
    writer.Take(out, outSize);
}

int32_t CMessageMoveGlobal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t length = 0;
    // One byte longer than the limit and zeroed, so even a name of 8 characters stays terminated.
    char name[kMoveAreaNameLimit + 1] = {};
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U8(length))
        return 0;
    // Tested before the bytes are read into the buffer. The length byte has already been consumed,
    // so the offset is stepped back by 1 to point at it.
    if (length > kMoveAreaNameLimit)
        return reader.Refuse(CFrameRefusal::kOutOfRange, reader.GetOffset() - 1, length, "the area name's length");
    if (!reader.Bytes(name, length) || !reader.I32(m_point.x) || !reader.I32(m_point.y))
        return 0;
    m_area = CString(name, length);
    return 1;
}

void CMessageMoveGlobal::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = MoveLookUp(m_targetId);
    if (game == nullptr || object == nullptr)
        return;
    // A familiar goes where the party leader is.
    bool familiar = false;
    // The list stores ids in its pointer-sized entries, so an entry is cast back to a number and
    // never dereferenced. The loop ends at the first match.
    for (POSITION at = game->m_lstFamiliars.GetHeadPosition(); at && !familiar;)
        familiar = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(at))) == m_targetId;
    // If the leader can't be resolved or is in no area, the destination from the message stands.
    if (familiar)
        if (CGameSprite* leader = GameResolveCreature(game->GetPartyLeaderId(), true); leader && leader->m_area) {
            const CString leaderArea = leader->m_area->m_resourceName.GetResRefStr();
            // The names are compared without regard to case. When the leader is already in the
            // area named, the message's own point is kept; otherwise area and point are replaced
            // together, since a point only makes sense in its own area.
            if (leaderArea.CompareNoCase(m_area.GetString()) != 0) {
                m_area = leaderArea;
                m_point = leader->m_position;
            }
        }
    // The lookup accepts any type, so this has to come before the cast.
    if (object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    // In a session every machine shows the portraits it was given.
    if (!GameInSession())
        creature->AvoidLeadersPortraits();
    // It no longer expires and moves into the area; its periodic snapshot is
    // held back while the move lands.
    creature->m_expiryTime = -1;
    // By now the area and point may be the leader's and no longer the ones that were sent.
    creature->MoveGlobalToArea(m_area, m_point);
    creature->m_bHoldSnapshot = 1;
}
