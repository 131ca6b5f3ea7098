/*
 * Counts the entries of the global creature list that the object registry can still resolve, that
 * carry one of two summon genders and that are in an area.
 */
#include "pellix/base/CPtrList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>

namespace {

constexpr uint8_t kGenderSummoned = 6;
constexpr uint8_t kGenderSummonedDemon = 9;

} // namespace

int32_t CVasGame::CountGlobalSummons() const
{
    int32_t count = 0;
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        // The list keeps object ids in its pointer slots, so an entry is cast, never dereferenced.
        const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(m_lstGlobalCreatures.GetNext(pos)));
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess)
            continue;
        const uint8_t gender = object->GetAIType().m_gender;
        if ((gender == kGenderSummoned || gender == kGenderSummonedDemon) && object->m_area != nullptr)
            ++count;
    }
    return count;
}
