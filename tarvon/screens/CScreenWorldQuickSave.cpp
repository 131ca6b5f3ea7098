// The world screen's quick save, quick load and rest keys.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kSavedText = 0xF00479;
constexpr uint32_t kSavedColor = 0x0CFF3F;
constexpr uint32_t kRefusedColor = 0xFF;
// A refused save shows the reason alone; a refused rest under a white name.
constexpr uint32_t kSaveRefusedNameColor = 0;
constexpr uint32_t kRestRefusedNameColor = 0xFFFFFF;
// The quick saves: their own save kind, another one for the arena add-on.
constexpr int kQuickSaveKind = 1;
constexpr int kQuickSaveKindQES = 4;
constexpr int kRotateToFreeOrOldest = 1;
constexpr int kRotateToNewest = 2;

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
        game->GetSaveGameName(game->m_bMissionPackQES ? kQuickSaveKindQES : kQuickSaveKind, kRotateToFreeOrOldest);
    if (!game->SaveGame(1, false, true, exportZip != 0))
        return false;
    DisplayColoredText(CString(), GameFetchText(kSavedText), kSavedColor, kSavedColor);
    return true;
}

bool CScreenWorld::QuickLoad()
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!game || !app || GameInSession())
        return false;
    const CString name =
        game->GetSaveGameName(game->m_bMissionPackQES ? kQuickSaveKindQES : kQuickSaveKind, kRotateToNewest);
    if (name.IsEmpty() || !game->SaveGameExists(name, 0))
        return false;
    game->DestroyGame(0, 0);
    game->m_sLastSaveName = name;
    const bool loaded = game->LoadGame(1, 0) != 0;
    if (loaded) {
        app->SelectEngine(this);
        game->m_worldTime.AddCurrentTime(1);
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
