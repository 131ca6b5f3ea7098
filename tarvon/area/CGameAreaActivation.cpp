// The area becoming the visible one and leaving that role.

#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuItems.h"

#include <utility>

// Makes an area the visible one and takes that role away again. OnActivation points the mixer, the
// map screen and the pointer state at this area, asks for a fresh look at the tiles and sets the
// music going; OnDeactivation drops any drag and leaves the mixer without an area. Weather
// restarts only when the area also takes over as the game's master area.
void CGameArea::OnActivation()
{
    CVasGame* game = GetGame();
    if (game && game->m_pMasterArea != this) {
        std::pair<int, int> cell;
        // An area missing from this table never becomes master: the earlier master stays in place
        // and the weather is not restarted here.
        if (game->m_ruleTables.m_tabMastArea.Find(m_resourceName.GetResRefStr().GetString(), cell, true)) {
            game->m_pMasterArea = this;
            RestartWeather();
        }
    }
    PlaceSoundListener();
    if (g_pTarvonPellix)
        m_pointerPosition = g_pTarvonPellix->m_lastMousePoint;
    m_nPointerLock = 0;
    m_nPointerFlags = 0;
    m_view.m_nScrollSettle = 15;
    m_view.m_bJustShown = 1;
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // The clock also stops when there is no world screen; only a world screen with the flag set
    // keeps it running.
    if (game && !(world && world->m_bKeepClockOnAreaActivation)) {
        game->m_worldTime.StopTime();
        if (world && uiIsGuiHidden())
            world->HideInterface();
    }
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(this);
    // The remainder is the place within one cycle of 108000: a game time of 250000 gives 34000.
    if (game)
        ApplyTimeOfDay(game->m_worldTime.m_gameTime % 108000);
    // The tiles are looked at again before the next drawing.
    m_view.m_bRefreshTiles = 1;
    m_view.m_bViewMoved = 1;
    m_weather.UpdateRainSound(this, 0);
    // While this is above zero, SortDrawLists skips its periodic re-sort and rebuilds the front
    // list only for new arrivals.
    m_settleCountdown = 8;
    ChooseSongOnActivation();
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

void CGameArea::RestartWeather()
{
    CVasGame* game = GetGame();
    m_weather.EndWeather(game ? game->m_worldTime.m_gameTime : 0);
    // A fog chance of exactly 100 forces the state; it must be set before Apply, which puts the
    // state into effect.
    if (GetFogProbability() == 100)
        m_weather.SetState(7);
    m_weather.Apply(this, 1);
}
