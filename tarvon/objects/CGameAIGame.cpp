#include "tarvon/objects/CGameAIGame.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIScript.h"

CGameAIGame::CGameAIGame()
{
    m_type = kTypeGameScript;
    if (CVasGame* game = GameGetGame()) {
        uint32_t id = uint32_t(-1);
        if (game->m_objectRegistry.Add(&id, this, 0) == CGameObjectRegistry::kSuccess)
            m_id = int32_t(id);
    }
}

void CGameAIGame::SetGameScript(const CResRef& name)
{
    // Every machine sets the game script itself, so no message goes out.
    delete m_scripts[kGameScriptSlot];
    m_scripts[kGameScriptSlot] = new CAIScript(name, false);
}
