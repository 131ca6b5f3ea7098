#pragma once
// The game-wide script owner: an object of no area whose one script (the
// game script, slot 0) speaks for the game as a whole. It registers itself
// when made; the game keeps its id and the registry deletes it with the game.

#include "tarvon/objects/CGameAIBase.h"

class CGameAIGame : public CGameAIBase {
public:
    // m_id stays -1 when the registry has no room.
    CGameAIGame();
    // Replaces the game script by a new one of that name.
    void SetGameScript(const CResRef& name);
    CAIScript* GetGameScript() const { return m_scripts[0]; }
};
