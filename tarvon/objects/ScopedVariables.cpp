/*
 * Picks one variable table by scope and looks the name up there; without a game even "MYAREA"
 * gives null.
 */
#include "tarvon/objects/ScopedVariables.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

CVariable* FindScopedVariable(CGameArea* area, const CString& scope, const CString& name)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    CString upper = scope;
    upper.MakeUpper();
    if (upper == "GLOBAL")
        return game->m_variables.Find(name);
    if (upper == "MYAREA")
        return area ? area->m_variables.Find(name) : nullptr;
    // The area lookup gets the scope as written, not the upper-cased copy.
    CGameArea* named = game->GetLoadedArea(scope);
    return named ? named->m_variables.Find(name) : nullptr;
}
