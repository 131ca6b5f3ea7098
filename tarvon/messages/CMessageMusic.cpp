// Music changes of an area that every machine applies.
#include "tarvon/messages/CMessageSound.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameObject.h"

// The area is reached through the target object, so a target that is not found, or that has no
// area, leaves the music unchanged.
void CMessageStartCombatMusic::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess ||
        !object)
        return;
    if (CGameArea* area = object->m_area)
        area->SetSong(3, 3, 0);
}

void CMessageSetMusic::Run()
{
    CVasGame* game = GameGetGame();
    // Found by name, not through a target; without a game or a loaded area the change is dropped.
    if (CGameArea* area = game ? game->GetLoadedArea(m_area.GetResRefStr()) : nullptr)
        area->SetSongNumber(m_slot, m_song);
}
