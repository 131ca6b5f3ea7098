// The area becoming the visible one and leaving that role.

#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"

#include <utility>

void CGameArea::OnActivation()
{
    CVasGame* game = GetGame();
    if (game && game->m_pMasterArea != this) {
        std::pair<int, int> cell;
        if (game->m_ruleTables.m_tabMastArea.Find(m_resourceName.GetResRefStr().GetString(), cell, true))
            game->m_pMasterArea = this;
    }
    PlaceSoundListener();
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (game && !(world && world->m_bKeepClockOnAreaActivation))
        game->m_worldTime.StopTime();
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(this);
    if (game)
        ApplyTimeOfDay(game->m_worldTime.m_gameTime % 108000);
    m_settleCountdown = 8;
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenMap)
        g_pTarvonPellix->m_pScreenMap->SetArea(this);
}

void CGameArea::OnDeactivation()
{
    m_dragLeft = m_dragTop = m_dragRight = m_dragBottom = -1;
    m_formationDrag = 0;
    CVasGame* game = GetGame();
    if (game && !game->m_bCutSceneMode)
        game->m_nDefaultPointer = 4;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    m_settleCountdown = 0;
}
