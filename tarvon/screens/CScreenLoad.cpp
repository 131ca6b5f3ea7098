/*
 * Lists saved games as slots and as a Lua table, then loads, imports or deletes the one the menu
 * names. RefreshForMode sets m_nLoadState, and that mode steers everything after it: which saves
 * are listed, whether LoadSavedGame loads or hands a path to character creation, and which screen
 * follows a load or a cancel. m_slots is shared by listing, import checks and deletion, and is
 * emptied when a load or a cancel is carried out. In a session the load also resets the lobby's
 * character slots and player list, and the host sends the new settings out.
 */
#include "tarvon/screens/CScreenLoad.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/CloudSave.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

#include <algorithm>

namespace {

constexpr int kCloudReady = 0;
constexpr int kCloudUnavailable = -1;
// Character slot status requests: filled by a member, free.
constexpr int kStatusFill = 11;
constexpr int kStatusFree = 12;
// The session-state byte of the settings that says the session is set up
// for the loaded game.
constexpr uint8_t kSessionSetUp = 1;

int ConnectedPlayers(const CNetwork& network)
{
    int players = 0;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (network.GetPlayerID(slot) != 0)
            ++players;
    return players;
}

} // namespace

// The order matters: cloud copies must be in place before the folder is listed, and
// RefreshSaveList reads m_nLoadState to choose between saves and imports. With 7 saves the first
// shown is 3, so 3 to 6 are in view; with 4 or fewer it is 0.
void CScreenLoad::RefreshForMode(int32_t mode)
{
    BringCloudCopiesIn();
    m_nLoadState = mode;
    const int count = RefreshSaveList();
    m_nFirstShownSave = std::max(0, count - 4);
}

void CScreenLoad::BringCloudCopiesIn()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game || !game->m_options.m_bCloudSavesEnabled || !app->CanCloudSave())
        return;
    dimmCreateDirectories("home:/save");
    dimmCreateDirectories("home:/cloudsave");
    app->m_steam.DownloadCloudSaves();
    // The ready state copies at once, the unavailable state leaves the local saves as they are,
    // and any other state opens the update menu.
    const int state = app->GetCloudSaveState();
    if (state == kCloudReady)
        dimmCopyFromCloud();
    else if (state != kCloudUnavailable)
        // The copy follows when the menu hears that the cloud is ready.
        uiPushMenu(kCloudUpdateMenu);
}

int CScreenLoad::RefreshSaveList()
{
    CVasGame* game = GameGetGame();
    m_slots.Free();
    m_nHighestNumber = -1;
    if (!game)
        return 0;
    const bool importing = m_nLoadState == kModeImport || m_nLoadState == kModeImportNewGame;
    const int expansion = game->m_bMissionPack25 ? 1 : 0;
    CStringList* names = importing ? game->ListImportSaveGames()
                                   : game->ListSaveGames(false, false, 0, 1 - expansion, expansion, false);
    // A list that got shorter, as after DeleteGame, pulls the view back: with first shown 2 and 5
    // names left it becomes 1.
    m_nFirstShownSave = std::max(0, std::min(m_nFirstShownSave, names->GetCount() - 4));

    CGameSavesTable table(m_slots);
    const CString folder = game->GetSaveFolder(0);
    for (POSITION at = names->GetHeadPosition(); at != nullptr;) {
        const CString& entry = names->GetNext(at);
        CString name = entry;
        CString path = folder + "/" + entry;
        // Import entries are full paths, so the folder name is what follows the last slash:
        // "saves/Camp" gives "Camp". Without a slash ReverseFind returns -1 and the whole entry is
        // kept.
        if (importing) {
            path = entry;
            name = entry.Mid(entry.ReverseFind('/') + 1);
        }
        if (name == "default")
            continue;
        CSaveGameSlot* slot = game->ReadSaveGameInfo(name, path, importing);
        if (!slot)
            continue;
        // The count before adding is the slot's index, so the number given to the table equals the
        // index DeleteGame takes. A skipped save uses up no number.
        table.Add(*slot, m_slots.GetCount());
        m_nHighestNumber = std::max(m_nHighestNumber, SaveFolderNumber(name));
        m_slots.Add(slot);
    }
    // The listing call hands its list over, so it is freed here; the entry references taken in the
    // loop end with it.
    delete names;
    table.SetNumber("isImporting", importing ? 1 : 0);
    table.Finish();
    return m_slots.GetCount();
}

// An import only passes the chosen path to character creation; the other modes load the game here
// and pick the next screen by mode. A return of 0 means that the name was refused or that the
// application or game object was absent. A load that was tried and failed still returns 1.
int32_t CScreenLoad::LoadSavedGame(const CString& name)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game)
        return 0;
    ScreensStopMusic(1);
    if (m_nLoadState == kModeImport || m_nLoadState == kModeImportNewGame) {
        // An import names a folder by its full path: only a path this list
        // offered is handed on.
        bool listed = false;
        for (int i = 0; i < m_slots.GetCount() && !listed; ++i)
            listed = m_slots.Get(i)->m_fileName == name;
        if (!listed) {
            PellixLog("Load screen: refused to import from \"%.*s\": not a listed saved game", kMaxSaveFolderName,
                      name.GetString());
            return 0;
        }
        if (app->m_pScreenCreateChar) {
            SelectEngine(app->m_pScreenCreateChar);
            app->m_pScreenCreateChar->OnSavedGameChosen(name);
        }
        return 1;
    }
    // The name comes from the menus: it must name a folder inside the save
    // folder and nothing else.
    if (!IsSafeSaveFolderName(name, "Load screen") || !game->SaveGameExists(name, 0))
        return 0;
    // LoadGame is given no name, so the choice is stored before either call below.
    game->m_sLastSaveName = name;

    CSessionSettings& settings = game->m_multiplayerSettings;
    int32_t loaded = 0;
    if (m_nLoadState == kModeSessionGame && GameIsHost()) {
        // The host holds every character while the game comes in.
        settings.SaveControllers(int32_t(GameLocalPlayerId()));
        loaded = game->LoadGame(1, 0);
        // Runs whether or not the load worked, so the controllers saved above are put back in both
        // cases.
        settings.RestoreControllers();
    } else {
        settings.m_saveName = SaveSlotName(name);
        loaded = game->LoadGame(1, 0);
    }
    // This frees the slots, so name must not be read below: a caller may have passed a slot's own
    // string.
    FreeSlotsAndInput();
    if (!loaded) {
        game->DestroyGame(0, 0);
        if (CStringTable* strings = GameGetStringTable())
            strings->m_tokens.SetAt("MISSING_CONTENT", "unknown");
        return 1;
    }
    switch (m_nLoadState) {
    case kModeFromStart:
    case kModeSingleGame:
        SelectEngine(app->m_pScreenWorld);
        break;
    case kModeLobby:
    case kModeSessionGame:
        SetUpSessionAfterLoad();
        break;
    default:
        break;
    }
    return 1;
}

void CScreenLoad::SetUpSessionAfterLoad()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CSessionSettings& settings = game->m_multiplayerSettings;
    CGameMessenger* messenger = GameGetMessenger();
    // A game loaded during the session: the players in it get the party's
    // characters of the loaded game.
    if (m_nLoadState == kModeSessionGame && GameIsHost() && messenger)
        messenger->SendAllCharacterData(1, 0, 1);
    settings.SetLobbyFlag(1);
    // The pairs of the game before name nothing in this one.
    game->m_objectRegistry.ClearRemoteMap();
    game->UpdatePartyLocationInSettings();
    // An id of -1 means no character in the slot: with four characters in the party, four slots
    // are marked filled and the rest free.
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot)
        settings.SetCharacterStatus(slot, game->GetCharacterSlotId(slot) != -1 ? kStatusFill : kStatusFree, 0, 0);
    settings.SetSessionState(kSessionSetUp);
    // The connected players are unlisted first and the host alone is listed again. The settings go
    // out after that, once the slots and the listing have their new state.
    if (GameIsHost() && network) {
        // The lobby lists the players again as they join the loaded game.
        for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
            if (network->GetPlayerID(slot) != 0)
                settings.SetPlayerListed(int32_t(network->GetPlayerID(slot)), 0, 0);
        settings.SetPlayerListed(int32_t(GameLocalPlayerId()), 1, 0);
        if (messenger)
            messenger->SendSessionSettings(CString());
    }
    game->ApplyDefaultPermissions();
    if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
        lobby->m_nScreenState = 1;
        lobby->NotifySessionState(1);
        SelectEngine(lobby);
    }
}

void CScreenLoad::DeleteGame(int32_t slotIndex)
{
    CVasGame* game = GameGetGame();
    CSaveGameSlot* slot = m_slots.Get(slotIndex);
    if (!game || !slot) {
        PellixLog("Load screen: no saved game in slot %d to delete", int(slotIndex));
        return;
    }
    if (IsSafeSaveFolderName(slot->m_fileName, "Load screen delete"))
        game->DeleteSaveGame(slot->m_fileName);
    // Frees the old slots, so the slot pointer is dead from here on and indices taken from the
    // earlier list may name other saves. The list is rebuilt even when the name was refused.
    RefreshSaveList();
}

void CScreenLoad::OnMainCancelButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    switch (m_nLoadState) {
    case kModeLobby:
    case kModeSessionGame: {
        // OnUpdate raises the from-in-game flag while this screen runs in a session; leaving
        // lowers it again and sets the lobby flag.
        const auto settle = [&settings] {
            if (GameInSession() && settings.m_fromInGame) {
                settings.SetLobbyFlag(1);
                settings.SetMultiplayerFromInGame(0);
            }
        };
        settle();
        FreeSlotsAndInput();
        CNetwork* network = GameGetNetwork();
        // Counted before LeaveSession, while the players are still connected; two or more IDs make
        // the value passed to ShowDisconnectReason 1.
        const bool others = GameInSession() && network && ConnectedPlayers(*network) > 1;
        settle();
        if (network)
            network->LeaveSession(1);
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->Logout();
            lobby->m_nScreenState = 0;
            lobby->NotifySessionState(0);
        }
        if (app->m_pScreenConnection) {
            SelectEngine(app->m_pScreenConnection);
            app->m_pScreenConnection->ShowDisconnectReason(others ? 1 : 0);
        }
        return;
    }
    case kModeImport:
        FreeSlotsAndInput();
        if (CScreenCreateChar* creation = app->m_pScreenCreateChar) {
            creation->m_bImportFromSave = 0;
            SelectEngine(creation);
        }
        return;
    // The creation's own game is destroyed here, so cancelling leads to the start screen and not
    // back to character creation.
    case kModeImportNewGame:
        FreeSlotsAndInput();
        game->DestroyGame(0, 0);
        break;
    case kModeSingleGame:
        FreeSlotsAndInput();
        // The list was opened over the game, which waits under it.
        if (game->m_bGameInProgress && app->m_pScreenWorld) {
            SelectEngine(app->m_pScreenWorld);
            return;
        }
        break;
    case kModeFromStart:
        FreeSlotsAndInput();
        break;
    default:
        return;
    }
    if (app->m_pScreenStart) {
        app->m_pScreenStart->m_nEngineState = 1;
        SelectEngine(app->m_pScreenStart);
    }
}

void CScreenLoad::FreeSlotsAndInput()
{
    m_slots.Free();
    uiResetInputState();
}

void CScreenLoad::OnActivate()
{
    UpdateCursorShape(0);
    if (g_pTarvonPellix)
        g_pTarvonPellix->CheckGUISong();
    uiPushMenu(kLoadMenu);
}

void CScreenLoad::OnDeactivate()
{
    uiResetInputState();
    uiPopMenu(kLoadMenu);
}

void CScreenLoad::OnUpdate()
{
    // Players who joined while the host picks the game are let in, and
    // everybody learns of them.
    if (m_nLoadState == kModeLobby || m_nLoadState == kModeSessionGame)
        if (CNetwork* network = GameGetNetwork(); network && network->ActivatePendingPlayers())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendSessionSettings(CString());
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
    CVasGame* game = GameGetGame();
    // Written only when not yet set, so the setter is not called again on each update.
    if (game && GameInSession() && !game->m_multiplayerSettings.m_fromInGame)
        game->m_multiplayerSettings.SetMultiplayerFromInGame(1);
}

void CScreenLoad::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenLoad::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i)
        if (keys[i] == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
}

void CScreenLoad::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenLoad::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }
void CScreenLoad::OnRightButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenLoad::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }
