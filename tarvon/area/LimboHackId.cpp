/*
 * Carries creatures between areas through lists of owned records that name them by object id.
 * UpdateLimboDelays counts records down and either moves the creature or hands the record to the
 * game's pending list, from which MoveLimboCreaturesIntoArea can serve it once its area is there.
 * Ids are resolved through Creature at each use, so a creature may vanish while its record waits.
 * Around a save, MarshalLimboList sets marks that ClearLimboMarks takes off again through the same
 * records, so the list must not be destroyed in between.
 */
#include "tarvon/area/LimboHackId.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kOpcodeJumpToArea = 186;

CGameSprite* Creature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The type is read only after a successful lookup, and it must be a creature before the cast
    // below is valid.
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != OBJECT_CREATURE)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

bool Holds(const CPtrList& list, int32_t id)
{
    // The lists store the id itself in the pointer value, so the search must cast it the same way
    // as the code that adds it.
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

void Put16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value), at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

} // namespace

void AddLimboEntry(LimboHackIdList& list, LimboHackId* record)
{
    // The new record must not be in the list yet, or it would be deleted here and then added.
    // GetNext moves on before RemoveAt, which keeps the walk valid.
    for (POSITION at = list.GetHeadPosition(); at;) {
        const POSITION here = at;
        LimboHackId* old = list.GetNext(at);
        if (old->m_objectId == record->m_objectId) {
            list.RemoveAt(here);
            delete old;
        }
    }
    list.AddTail(record);
}

void UpdateLimboDelays(CVasGame& game, LimboHackIdList& list)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        const POSITION here = at;
        LimboHackId* record = list.GetNext(at);
        // A delay of 3 waits through two updates and is due on the third; 1, 0 or less is due at
        // once.
        if (record->m_delay >= 1 && --record->m_delay > 0)
            continue;
        list.RemoveAt(here);
        CGameArea* area = game.GetLoadedArea(record->m_targetArea.GetResRefStr());
        // Ownership passes to the pending list here, so the record must not reach the delete
        // below.
        if (!area) {
            AddLimboEntry(game.m_pendingMoveList, record);
            continue;
        }
        if (CGameSprite* creature = Creature(record->m_objectId))
            creature->MoveIntoArea(area, record->m_destination, record->m_facing);
        delete record;
    }
}

void MoveLimboCreaturesIntoArea(LimboHackIdList& list, CGameArea* area)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        const POSITION here = at;
        LimboHackId* record = list.GetNext(at);
        if (std::memcmp(record->m_targetArea.GetResRef(), area->m_resourceName.GetResRef(), 8) != 0)
            continue;
        CGameSprite* creature = Creature(record->m_objectId);
        // The record stays listed, so a later call can try the creature again.
        if (!creature)
            continue;
        creature->MoveIntoArea(area, record->m_destination, record->m_facing);
        list.RemoveAt(here);
        delete record;
    }
}

void MarshalLimboList(LimboHackIdList& list, CGameArea* masterArea)
{
    if (!masterArea)
        return;
    // One buffer serves all records: the loop rewrites the fields that vary, and the bytes it does
    // not set stay zero.
    uint8_t effect[CItemEffectRecord::kSize] = {};
    Put16(effect + 0x00, kOpcodeJumpToArea);
    // Two records count as the same move only when they name the same
    // creature: two creatures alike in name and move both arrive.
    std::vector<int32_t> seen;
    for (POSITION at = list.GetHeadPosition(); at;) {
        const LimboHackId* record = list.GetNext(at);
        Put32(effect + 0x04, uint32_t(record->m_delay));
        Put32(effect + 0x08, record->m_facing);
        Put16(effect + 0x0C, 1);
        std::memcpy(effect + 0x14, record->m_targetArea.GetResRef(), 8);
        CGameEffect* jump = CGameEffect::CreateFromItemEffect(effect, record->m_destination, record->m_objectId,
                                                              record->m_origin, -1);
        CGameSprite* creature = Creature(record->m_objectId);
        bool duplicate = false;
        for (int32_t id : seen)
            duplicate = duplicate || id == record->m_objectId;
        // The first record of a creature wins. The effect is already built at this point, so each
        // early way out has to delete it.
        if (!creature || duplicate) {
            delete jump;
            continue;
        }
        seen.push_back(record->m_objectId);
        // Marked before the list checks, so a creature already held by the master area carries the
        // mark too.
        creature->m_creatureFlags |= CGameSprite::kFlagWaitingMove;
        const int32_t id = creature->m_id;
        // The arriving list also catches creatures that an earlier call added for another list.
        if (Holds(masterArea->m_frontList, id) || Holds(masterArea->m_backList, id) ||
            Holds(masterArea->m_arrivingList, id)) {
            delete jump;
            continue;
        }
        masterArea->m_arrivingList.AddTail(reinterpret_cast<void*>(intptr_t(id)));
        if (jump)
            creature->AddEffect(jump, 1, 1, 0);
    }
}

void ClearLimboMarks(LimboHackIdList& list)
{
    for (POSITION at = list.GetHeadPosition(); at;)
        if (CGameSprite* creature = Creature(list.GetNext(at)->m_objectId))
            creature->m_creatureFlags &= ~CGameSprite::kFlagWaitingMove;
}

void DestroyLimboList(LimboHackIdList& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}
