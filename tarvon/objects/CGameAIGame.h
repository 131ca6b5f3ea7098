#pragma once
// The game-wide script owner: an object of no area whose game script (slot
// 6) speaks for the game as a whole. It registers itself when made; the game
// keeps its id and the registry deletes it with the game. Leaving an area
// does not end it.

#include "tarvon/objects/CGameAIBase.h"

class CGameAIGame : public CGameAIBase {
public:
    // m_id stays -1 when the registry has no room.
    CGameAIGame();
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = uint32_t(-1);
        return true;
    }
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
    // Replaces the game script by a new one of that name.
    void SetGameScript(const CResRef& name);
    CAIScript* GetGameScript() const { return m_scripts[kGameScriptSlot]; }

private:
    static constexpr int kGameScriptSlot = 6;
};
