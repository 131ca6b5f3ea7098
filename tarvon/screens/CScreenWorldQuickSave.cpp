// The world screen's quick save, quick load and rest keys.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"

namespace {

constexpr uint32_t kSavedText = 0xF00479;
constexpr uint32_t kSavedColor = 0x0CFF3F;
constexpr uint32_t kRefusedColor = 0xFF;
// A refused save shows the reason alone; a refused rest under a white name.
constexpr uint32_t kSaveRefusedNameColor = 0;
constexpr uint32_t kRestRefusedNameColor = 0xFFFFFF;
// The quick saves: their own save kind, another one in the expansion
// campaign.
constexpr int kQuickSaveKind = 1;
constexpr int kQuickSaveKindExpansion = 4;
constexpr int kRotateToFreeOrOldest = 1;
constexpr int kRotateToNewest = 2;
// The left-panel button of the options screen.
constexpr int32_t kQuickLoadOptionsButton = 7;

} // namespace

bool CScreenWorld::OnQuickSaveButtonClick(int32_t exportZip)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    uint32_t reason = 0;
    if (!game->CanSaveGame(reason, false, false, true) || game->m_bMovingBetweenAreas) {
        if (reason != uint32_t(-1))
            DisplayColoredText(CString(), GameFetchText(reason), kSaveRefusedNameColor, kRefusedColor);
        return false;
    }
    game->m_sLastSaveName =
        game->GetSaveGameName(game->m_bExpansionCampaign ? kQuickSaveKindExpansion : kQuickSaveKind, kRotateToFreeOrOldest);
    if (!game->SaveGame(1, false, true, exportZip != 0))
        return false;
    DisplayColoredText(CString(), GameFetchText(kSavedText), kSavedColor, kSavedColor);
    return true;
}

bool CScreenWorld::QuickLoad()
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!game || !app)
        return false;
    const CString name =
        game->GetSaveGameName(game->m_bExpansionCampaign ? kQuickSaveKindExpansion : kQuickSaveKind, kRotateToNewest);
    if (name.IsEmpty() || !game->SaveGameExists(name, 0))
        return false;
    bool loaded = false;
    if (GameInSession()) {
        // Every player must follow the load: it goes the way the menus take
        // (the options screen, its load, the load screen), a frame between
        // the steps so that each screen is up before the next one acts.
        CScreenOptions* options = app->m_pScreenOptions;
        CScreenLoad* load = app->m_pScreenLoad;
        CTarvonEngine* active = dynamic_cast<CTarvonEngine*>(app->GetActiveEngine());
        if (!options || !load || !active)
            return false;
        active->OnLeftPanelButtonClick(kQuickLoadOptionsButton);
        app->Tick();
        options->LoadGame();
        app->Tick();
        loaded = load->LoadSavedGame(name) != 0 && game->m_bGameInProgress;
        app->Tick();
    } else {
        game->DestroyGame(0, 0);
        game->m_sLastSaveName = name;
        loaded = game->LoadGame(1, 0) != 0;
        if (loaded)
            app->SelectEngine(this);
    }
    if (loaded) {
        // The clock's own one-tick step: AddCurrentTime leaves jumps this
        // short alone.
        game->m_worldTime.UpdateTime(1);
        game->m_worldTime.ApplyTimeOfDay();
    }
    return loaded;
}

void CScreenWorld::OnRestButtonClick()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    uint32_t reason = 0;
    if (game->IsPartyGathered(reason, 0))
        game->RestParty(255, 1, 0, 1, 0);
    else
        DisplayColoredText(CString(), GameFetchText(reason), kRestRefusedNameColor, kRefusedColor);
}
