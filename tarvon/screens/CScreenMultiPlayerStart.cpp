// The lobby's way into the game. Before the game every machine must start
// from the same state: the host builds the game, saves it as "default",
// reloads it and hands the saved files to the clients, which load them.
// The machines wait for each other with two-byte signals ('C' 64 saved,
// 'C','C' reloaded, 'S','A' a client loaded, 'C','B' everybody is in) and
// show each other their progress through player states. Every wait blocks
// the frame loop, pumps the network itself and ends with the session or,
// leaving the session, on a quit request (the messenger's shared rule).

#include "tarvon/screens/CScreenMultiPlayer.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResRoots.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuInput.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kStartSaveName = "default";
constexpr uint8_t kStartSaved = 64;
constexpr uint8_t kStartReloaded = 'C';
constexpr uint8_t kStartLoaded = 'A';
constexpr uint8_t kStartRunning = 'B';
constexpr uint32_t kStartServingText = 0xF001F6;
constexpr uint32_t kStartFetchingText = 0xF001F7;
constexpr uint32_t kStartWelcomeText = 0xF00536;
constexpr int32_t kStartGameFileType = 1013;
constexpr int32_t kStartWorldMapType = 1015;
constexpr int32_t kStartStringsType = 1011;
constexpr uint32_t kStartTicksPerHour = 4500;
constexpr int kStartStatusCreating = 2;
constexpr const char* kStartGearVariable = "QV_TURNOFF_GEARSCRIPT";

int StartActivePlayers(const CNetwork& network)
{
    int count = 0;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (network.GetPlayerID(slot) != 0 && network.IsPlayerSlotActive(slot))
            ++count;
    return count;
}

// The whole game hour at or before the time (the saved hour field is 16
// bits wide, so the hour count wraps as it does there).
uint32_t StartWholeHour(uint32_t time)
{
    // The divisions undo 15 * 60 * 5 = 4500, so the two numbers have to change together. A time of
    // 10000 gives 666, then 11, then 2, and the result is 2 * 4500 = 9000. Hour 65536 wraps to 0.
    return ((time / 15 / 60 / 5) % 65536) * kStartTicksPerHour;
}

} // namespace

// State 2 passes at once, state 1 has to get through the checks below, and in other states the
// answer is no. A missing game or network also means no.
bool CScreenMultiPlayer::CanStartGame() const
{
    if (m_nScreenState == 2)
        return true;
    if (m_nScreenState != 1)
        return false;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network)
        return false;
    const CSessionSettings& settings = game->m_multiplayerSettings;
    if (settings.m_bWaitingForCharacters)
        return false;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t id = network->GetPlayerID(slot);
        if (id != 0 && network->IsPlayerSlotActive(slot) && !settings.IsPlayerListed(int32_t(id)))
            return false;
    }
    // The creating status blocks the start by itself, whether or not the slot has a character id.
    // The ready mark is asked only of slots with a character, so an empty slot (-1) holds nobody
    // up.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (settings.GetCharacterStatus(slot) == kStartStatusCreating)
            return false;
        if (game->GetCharacterSlotId(slot) != -1 && !settings.GetCharacterReady(slot))
            return false;
    }
    // While the settings are marked as coming from a running game, only the host may go on. The
    // clients are held until that mark is gone.
    if (!network->IsHosting() && settings.m_fromInGame)
        return false;
    return game->GetCharacterSlotId(0) != -1;
}

void CScreenMultiPlayer::OnMainDoneButtonClick(int32_t difficulty)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!app || !game || !network)
        return;
    // Set before CanStartGame is asked, so the choice stays even when the start is refused. Zero
    // or less leaves the difficulty as it is.
    if (difficulty > 0)
        game->m_options.SetDifficulty(difficulty, 1);
    if (!CanStartGame())
        return;
    if (m_nScreenState == 2) {
        SelectEngine(app->m_pScreenWorld);
        return;
    }
    m_bFollowHost = 0;
    // Copied now because the start destroys and reloads the game; StartAsHost and ArriveInGame
    // both have to work from the value of this moment.
    const uint8_t newGame = game->m_bNewGameStart;
    game->DeleteSaveGame(CString(kStartSaveName));
    game->m_sLastSaveName = kStartSaveName;
    // With no pictures counted the divisor becomes 1, which gives picture 0 instead of a division
    // by zero.
    game->m_nLoadingPicture = uint8_t(PellixRand() % (g_nLoadingPictureCount ? g_nLoadingPictureCount : 1));
    m_bStartingGame = 1;
    CLoadingProgress& progress = app->m_loadingProgress;
    progress.Start(network->IsHosting() ? kHostStartTotal : kStartTotal);

    // The client's result is not used here: its failed fetch and load steps leave the session,
    // which the IsMultiplayer check below notices.
    if (network->IsHosting())
        StartAsHost(newGame);
    else
        StartAsClient();

    CGameMessenger* messenger = GameGetMessenger();
    if (network->IsMultiplayer() && messenger)
        messenger->TakePlayerStates();
    progress.m_bytesB[0] = 0;
    m_bStartingGame = 0;
    if (!network->IsMultiplayer()) {
        PellixLog("Lobby: the session ended while the game started\n");
        EndLostSession();
        return;
    }
    ArriveInGame(newGame);
}

// Whatever has to be in the clients' copy must be done before SaveGame: the campaign, the
// equipment, the gear variable and the join stamps. The signals then follow the state they
// announce.
void CScreenMultiPlayer::StartAsHost(uint8_t newGame)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    CSessionSettings& settings = game->m_multiplayerSettings;
    CLoadingProgress& progress = app->m_loadingProgress;

    game->RebuildParty();
    // Joining is closed during the exchange, since a player coming in midway would have missed
    // signals the others already had. The old setting returns after the running signal.
    const uint8_t acceptJoins = settings.m_acceptJoins;
    settings.SetAcceptJoins(0, 0);
    settings.SetMultiplayerFromInGame(0);

    game->EnterStartArea(1);
    // A continued campaign game takes neither branch, because the expansion branch needs
    // m_bCampaignSet to be clear. So its party does not get the starting equipment added again
    // here.
    if (game->m_bCampaignSet && !game->m_sCampaign.IsEmpty() && newGame) {
        game->LoadCampaign(game->m_sCampaign);
        // A first member already standing somewhere with its own kit turns
        // the area's gear script off; otherwise everybody gets the
        // campaign's starting equipment.
        CGameSprite* first = game->GetPartyMember(0);
        if (first && first->m_area && first->GetTotalWeight() > 0) {
            CVariableHash& variables = first->m_area->m_variables;
            if (CVariable* found = variables.Find(CString(kStartGearVariable))) {
                found->m_intValue = 1;
            } else {
                CVariable variable{};
                variable.SetName(kStartGearVariable);
                variable.m_intValue = 1;
                variables.Add(variable);
            }
        } else {
            for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
                if (CGameSprite* member = game->GetPartyMember(slot))
                    game->m_ruleTables.AddStartingEquipment(member, 0);
        }
    } else if (game->m_bMissionPack25 && !game->m_bCampaignSet) {
        game->BeginExpansionCampaign(0, 1, -1);
    }

    // The saved party must not carry a stamp later than the hour the game
    // is saved at: the save keeps whole hours.
    game->m_worldTime.StopTime();
    // The clock is stopped before it is read, so the hour cannot move on before the save. With the
    // time at 10000 the hour is 9000: a join stamp of 9500 is pulled back to 9000, one of 4000
    // stays.
    const uint32_t hour = StartWholeHour(game->m_worldTime.GetCurrentTime());
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
        if (CGameSprite* member = game->GetPartyMember(slot))
            if (member->m_statistics.m_nJoinPartyTime > hour)
                member->m_statistics.m_nJoinPartyTime = hour;

    for (CGameArea* area : game->m_gameAreas)
        if (area)
            area->SortDrawLists();
    if (!game->SaveGame(0, true, false, false))
        PellixLog("Lobby: the start could not save \"%s\"; the clients' requests decide\n", kStartSaveName);
    uiResetInputState();

    // Lets the clients out of their first wait. They ask for the game file right after it, so the
    // save has to come before this line.
    messenger->SendSignal('C', kStartSaved);
    progress.m_nValues[CLoadingProgress::kText] = int32_t(kStartServingText);
    progress.m_bytesA[0] = 1;
    ServeStartRequests();
    progress.m_bytesA[0] = 0;
    progress.Reset();
    // This function serves no requests during the reload, which is why a client waits for the
    // reloaded signal before it asks for the texts.
    game->DestroyGame(0, 1);
    if (!game->LoadGame(0, 1))
        PellixLog("Lobby: the start could not reload \"%s\"\n", kStartSaveName);
    if (!network->IsMultiplayer())
        return;
    messenger->SendSignal('C', kStartReloaded);
    ServeStartRequests();

    WaitForClientsLoaded();
    progress.m_bytesB[0] = 0;
    if (!network->IsMultiplayer())
        return;
    messenger->SendSignal('C', kStartRunning);
    settings.SetAcceptJoins(acceptJoins, 0);

    // A new game's characters bring their purses to the party (the arena
    // add-on keeps no party purse); either way nobody carries gold.
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameSprite* member = game->GetPartyMember(slot);
        if (!member)
            continue;
        // The message takes the amount before the lines below clear it; built after them it would
        // carry 0. A purse of 120 goes out as 120 and then reads 0 in both sets of statistics.
        if (newGame && !game->m_bMissionPackQES)
            GamePostMessage(new CMessagePartyGold(int32_t(member->m_baseStats.m_gold), 1, 1, member->m_id,
                                                  member->m_id));
        member->m_baseStats.m_gold = 0;
        member->m_derivedStats.m_gold = 0;
    }
}

void CScreenMultiPlayer::ServeStartRequests()
{
    CGameMessenger* messenger = GameGetMessenger();
    CNetwork* network = GameGetNetwork();
    int served = 0;
    for (int pass = 0; pass < kServePasses && !messenger->BlockingWaitEnds("Lobby start, serving the saved game");
         ++pass) {
        // Two requests for each active player but one: three players make 2 * 3 - 2 = 4, and a
        // host alone gets 0 and returns at once. The players are counted anew on each pass, so one
        // who drops out lowers the number still to be served.
        if (served >= 2 * StartActivePlayers(*network) - 2)
            return;
        // A pass handles at most one request, and one that did skips the sleep, so requests
        // already waiting follow each other without delay.
        if (messenger->ServeOneResourceRequest()) {
            ++served;
            if (g_pTarvonPellix)
                g_pTarvonPellix->m_bRenderPending = 1;
        } else {
            // A pass is a time for the clients to ask, not a spin: a
            // hundred polls in a row would be over before any request
            // could come.
            PellixSleep(kServePassWaitMs - 1);
            messenger->BlockingWaitPause();
        }
    }
}

void CScreenMultiPlayer::WaitForClientsLoaded()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CGameMessenger* messenger = GameGetMessenger();
    CNetwork* network = GameGetNetwork();
    CLoadingProgress& progress = app->m_loadingProgress;
    const int32_t timeout = messenger->m_nClientTimeout;
    progress.m_nValues[CLoadingProgress::kDone] = progress.m_nValues[CLoadingProgress::kTotal] - 1;
    progress.m_bytesB[0] = 1;
    progress.m_nExtra = timeout;
    messenger->SendPlayerState();
    const uint32_t start = PellixGetTicks();
    uint32_t overdueSince = 0;
    bool overdue = false;
    while (!messenger->BlockingWaitEnds("Lobby start, waiting for the clients")
           && messenger->WaitForSignal('S', kStartLoaded) == 0) {
        const int32_t before = progress.m_nExtra;
        const uint32_t now = PellixGetTicks();
        // The time-out is in seconds and the ticks in milliseconds: with 60 and 12500 gone, 60 -
        // 12 = 48 are left. The unsigned subtraction survives a wrap of the tick counter.
        int32_t left = timeout - int32_t((now - start) / 1000);
        if (left <= 0) {
            left = 0;
            if (!overdue) {
                // The countdown everybody sees ran out: the first silent
                // player is named and gets one more full time-out.
                overdue = true;
                // The second time-out is measured from here and not from the start of the wait.
                // With a time-out of 60, the log line comes after 60 seconds and CheckSignal after
                // 120.
                overdueSince = now;
                const int missing = messenger->FindMissingSignal('S', kStartLoaded);
                PellixLog("Lobby: player %u has not loaded the game within %d seconds\n",
                          missing >= 0 ? network->GetPlayerID(missing) : 0u, timeout);
            } else if (now - overdueSince >= uint32_t(timeout) * 1000u) {
                // Silent for that one too: one machine must not hold every
                // other for ever.
                messenger->CheckSignal('S', kStartLoaded);
                // Begins the next period, so while the wait lasts CheckSignal is called once per
                // time-out and not on every pass.
                overdueSince = now;
            }
        }
        // The state goes out when the second changes, not on each pass through the loop. Once the
        // countdown stands at 0 nothing more is sent from here.
        if (left != before) {
            progress.m_nExtra = left;
            messenger->SendPlayerState();
        }
        messenger->ServeWaitingPlayers();
        messenger->BlockingWaitPause();
    }
}

// True only when WaitForSignal answers 1. Another non-zero answer, an ended session and a quit
// request all give false, and the caller cannot tell them apart.
bool CScreenMultiPlayer::WaitForHostSignal(uint8_t kind, uint8_t value, bool takeStates)
{
    CGameMessenger* messenger = GameGetMessenger();
    while (!messenger->BlockingWaitEnds("Lobby start, waiting for the host")) {
        const uint8_t result = messenger->WaitForSignal(kind, value);
        if (result == 1)
            return true;
        if (result != 0)
            break;
        if (takeStates)
            messenger->TakePlayerStates();
        // Meanwhile the host may ask this machine for its characters.
        messenger->ServiceBlockingMessages();
        messenger->BlockingWaitPause();
    }
    return false;
}

// Follows StartAsHost step by step: each request waits for the signal that says the host is ready
// to serve it. A true result means that the running signal came.
bool CScreenMultiPlayer::StartAsClient()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    CLoadingProgress& progress = app->m_loadingProgress;

    uiResetInputState();
    if (game->m_bGameInProgress)
        game->DestroyGame(0, 1);
    const CString folder = game->GetSaveGamePath();
    std::error_code error;
    // With the error code argument a folder that is missing or cannot be read counts as no
    // directory, and nothing is thrown. Clearing it before the first request keeps files of an
    // earlier game away from the host's.
    if (std::filesystem::is_directory(folder.GetString(), error))
        dimmDeleteDirectory(folder.GetString());

    progress.m_nValues[CLoadingProgress::kText] = int32_t(kStartFetchingText);
    progress.m_bytesA[0] = 1;
    // Puts the progress display back and leaves the session if there still is one; a session that
    // has already ended is not logged again. Returns false so that a step can fail in one line.
    const auto fail = [&](const char* what) {
        progress.m_bytesA[0] = 0;
        progress.Reset();
        if (network->IsMultiplayer()) {
            PellixLog("Lobby: %s; leaving the session\n", what);
            network->LeaveSession(1);
        }
        return false;
    };
    if (!WaitForHostSignal('C', kStartSaved, false))
        return fail("the host did not save the game");
    if (!messenger->RequestResource(CString("TARVON"), kStartGameFileType, 1, 1, 1))
        return fail("the host's game file did not come");
    const CString worldMap = game->GetSavedWorldMapName();
    if (!messenger->RequestResource(worldMap, kStartWorldMapType, 1, 1, 1))
        return fail("the host's world map did not come");
    progress.m_bytesA[0] = 0;

    progress.Reset();
    if (!game->LoadGame(0, 1))
        return fail("the host's game did not load");
    if (!WaitForHostSignal('C', kStartReloaded, false))
        return fail("the host did not reload the game");
    if (!messenger->RequestResource(CString("DEFAULT"), kStartStringsType, 1, 1, 1))
        return fail("the host's texts did not come");
    progress.m_nValues[CLoadingProgress::kDone] = progress.m_nValues[CLoadingProgress::kTotal] - 1;
    messenger->SendPlayerState();
    // Sent only after the load and the texts, because WaitForClientsLoaded on the host takes it as
    // the word that this machine is done.
    messenger->SendSignal('S', kStartLoaded);
    return WaitForHostSignal('C', kStartRunning, true);
}

void CScreenMultiPlayer::ArriveInGame(uint8_t newGame)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CScreenWorld* world = app->m_pScreenWorld;
    if (!world)
        return;
    if (newGame)
        world->m_bFrozen = 1;
    SelectEngine(world);
    const int32_t leader = game->GetPartyLeaderId();
    if (leader != -1)
        game->SelectCharacter(leader, 0);
    game->UpdateButtonArrayForSelection();

    if (network->IsHosting()) {
        world->DisplayText(CString(), GameFetchText(kStartWelcomeText));
        return;
    }
    CResRef startArea;
    CPoint startPoint;
    if (game->m_bMissionPack25)
        game->m_ruleTables.GetMultiplayerStartArea(startArea, startPoint);
    else if (game->m_bMissionPack)
        game->m_ruleTables.GetTutorialStartArea(startArea, startPoint);
    else
        game->m_ruleTables.GetStartArea(startArea, startPoint);
    // The view goes to the first character this player controls.
    const CSessionSettings& settings = game->m_multiplayerSettings;
    const int32_t own = int32_t(network->GetLocalPlayerID());
    // The search goes by party order, not by lobby slot, so the foremost own character wins. One
    // that stands in no area is passed over and the search goes on.
    for (int position = 0; position < CVasGame::kPartySlots; ++position) {
        CGameSprite* member = game->GetPartyMember(position);
        if (!member)
            continue;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (game->GetCharacterSlotId(slot) != member->m_id || settings.GetCharacterControllerId(slot) != own)
                continue;
            if (member->m_area) {
                CAreaView& view = member->m_area->m_view;
                // Half the view is taken off to put the character in the middle: one at (1000,
                // 700) in a view of 800 by 600 puts the view at (600, 400).
                view.SetViewPosition(member->m_position.x - view.m_viewRect.Width() / 2,
                                     member->m_position.y - view.m_viewRect.Height() / 2, true);
                return;
            }
        }
    }
    CGameArea* area = game->GetVisibleArea();
    // Reached when no own character stands in an area. A view still at (0, 0) is taken as not yet
    // placed and is sent to the start point; one that has moved is left alone.
    if (area && area->m_view.GetViewPosition() == CPoint(0, 0)) {
        world->m_bCenterRequest = 1;
        world->m_centerPoint = startPoint;
    }
}
