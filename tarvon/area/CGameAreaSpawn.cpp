// The area's spawn file runs.
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CSpawnFile.h"
#include "tarvon/game/CVasGame.h"

int32_t CGameArea::RunSpawnEnter()
{
    CVasGame* game = GetGame();
    // A suppressed enter run gives 0, the same answer as an area without a spawn file; the exit
    // run below ignores the suppression.
    if (!m_spawnFile || (game && game->m_bSpawningSuppressed))
        return 0;
    return m_spawnFile->RunEnter(this);
}

int32_t CGameArea::RunSpawnExit()
{
    return m_spawnFile ? m_spawnFile->RunExit(this) : 0;
}
