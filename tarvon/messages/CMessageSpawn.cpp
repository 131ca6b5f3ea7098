// Script orders to spawn points and rest encounters.
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTravel.h"

namespace {

// Finds the spawn point of an id for both spawn orders, and gives null for no game, an id of -1,
// an unknown id or an object of another type. The type test is what makes the cast at the end
// valid.
CGameSpawning* TargetSpawnPoint(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != OBJECT_SPAWN_POINT)
        return nullptr;
    return static_cast<CGameSpawning*>(object);
}

} // namespace

void CMessageSpawnPtActivate::Run()
{
    // Only the enabled mark in the point's record changes; nothing is spawned by this order.
    if (CGameSpawning* point = TargetSpawnPoint(m_targetId))
        point->m_record.m_enabled = m_active;
}

void CMessageSpawnPtSpawn::Run()
{
    if (CGameSpawning* point = TargetSpawnPoint(m_targetId))
        point->Spawn(m_point, 0);
}

// A fixed payload of ten bytes: eight for the area's name, then the value and the day byte, in the
// order Unmarshal expects.
void CMessageSetRestEncounterProbability::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.Bytes(m_area.GetResRef(), 8);
    writer.U8(m_value);
    writer.U8(m_day);
    writer.Take(out, outSize);
}

int32_t CMessageSetRestEncounterProbability::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8];
    if (!reader.Bytes(name, 8) || !reader.U8(m_value) || !reader.U8(m_day))
        return 0;
    m_area = name;
    return 1;
}

void CMessageSetRestEncounterProbability::Run()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetLoadedArea(m_area.GetResRefStr()) : nullptr;
    // An area that is not loaded on this machine is skipped.
    if (area == nullptr)
        return;
    area->SetRestEncounterProbability(m_value, m_day);
}
