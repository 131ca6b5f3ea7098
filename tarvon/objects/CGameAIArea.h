#pragma once
// The owner of an area's scripts: the area script named by the area file in
// slot 6 and the game-wide achievement script "ACHIEVEM" in slot 7, which
// runs at every script pass. It registers itself when made (its id stays -1
// when the registry has no room, and its maker then deletes it), and ends
// with its area.

#include "tarvon/objects/CGameAIBase.h"

class CGameAIArea : public CGameAIBase {
public:
    CGameAIArea();
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = uint32_t(-1);
        return true;
    }
    // Nothing to catch up: it lives and ends with its area.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
};
