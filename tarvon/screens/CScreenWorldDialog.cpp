// Dialog mode of the world screen: starting it (the checks, the pause or
// real time, the messages that put every machine into it, the tokens, the
// dialog state, facing, the panel), ending it, the reply click, and what the
// dialog runtime asks besides: the view move onto a speaker, the
// participants to release and the owner's portrait.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/FrameRate.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CGameDialog.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <lua.hpp>

namespace {

constexpr int32_t kDialogLeads = 0x502;
constexpr int32_t kDialogFollows = 0x182;
constexpr int32_t kRefusedSound = 33;
constexpr uint32_t kDayOfTicks = 108000;
constexpr const char* kDialogPanelMenu = "WORLD_DIALOG";
constexpr const char* kDialogActionBar = "WORLD_ACTIONBAR";

CGameSprite* DialogCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->ResolveCreature(id) : nullptr;
}

// The player controlling the creature (this machine's player outside a
// session).
int32_t ControllerOf(const CGameObject& object)
{
    return GameInSession() ? object.m_controllerPlayer : int32_t(GameLocalPlayerId());
}

void PostDialog(CMessage* message, int32_t fromNetwork)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, fromNetwork);
    else
        delete message;
}

void SetDialogToken(const char* token, const CString& value)
{
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token, value.GetString());
}

void ResetPointer()
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
}

} // namespace

void CScreenWorld::OpenPanelInterface()
{
    if (uiIsGuiHidden()) {
        ++m_nInterfaceHideCount;
        ShowInterface();
    } else if (m_nInterfaceHideCount > 0) {
        ++m_nInterfaceHideCount;
    }
}

void CScreenWorld::ClosePanelInterface()
{
    if (m_nInterfaceHideCount > 0) {
        --m_nInterfaceHideCount;
        HideInterface();
    }
}

int32_t CScreenWorld::StartDialog(CGameSprite* initiator, CGameSprite* owner, int32_t talkOrder,
                                  int32_t useInteraction, const CString& name, int32_t valueA, int32_t valueB)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || initiator == nullptr || owner == nullptr)
        return 0;
    // Whoever of the running dialog takes no part in the new one is told
    // that its dialog may have to end.
    if ((game->m_nGameInputState == kDialogLeads || game->m_nGameInputState == kDialogFollows)
        && m_pDialog != nullptr) {
        if (m_pDialog->m_ownerId != owner->m_id && m_pDialog->m_ownerId != -1) {
            auto* check = new CMessageCheckForForcedDialogEnd(m_pDialog->m_ownerId, m_pDialog->m_ownerId);
            check->m_flag = 1;
            PostDialog(check, 0);
        }
        if (m_pDialog->m_replierId != initiator->m_id && m_pDialog->m_replierId != -1) {
            auto* check = new CMessageCheckForForcedDialogEnd(m_pDialog->m_replierId, m_pDialog->m_replierId);
            check->m_flag = 1;
            PostDialog(check, 0);
        }
    }
    // The dialog: the one named, else the owner's own or interaction dialog;
    // without one there is no talk.
    CGameArea* visible = game->GetVisibleArea();
    const CPoint viewAtStart = visible != nullptr ? visible->m_view.GetViewPosition() : CPoint(0, 0);
    CResRef dialogName(name.GetString());
    if (name.IsEmpty())
        dialogName = useInteraction ? owner->m_interactionDialog : owner->m_dialog;
    if (!dialogName.IsValid()) {
        ResetPointer();
        return 0;
    }
    // Real time or pause by the dialog's flags (the "Force Dialog Pause" option
    // pauses every one), told to every machine; a real-time dialog ends a
    // cut-scene's mode; the dialog's tokens.
    const int32_t realTime =
        (CGameDialog::ReadDialogFlags(dialogName) & 0x7) != 0 && !game->m_options.m_bForceDialogPause ? 1 : 0;
    m_bNonPausingDialog = realTime;
    auto* pausing = new CMessageSetDialogPausing(initiator->m_id, initiator->m_id);
    pausing->m_realTime = uint8_t(realTime);
    PostDialog(pausing, realTime);
    if (realTime && game->m_nGameInputState == CVasGame::kInputCutScene) {
        auto* cutScene = new CMessageCutSceneModeStatus(uint8_t(0), initiator->m_id, initiator->m_id);
        PostDialog(cutScene, 0);
    }
    SetDialogTokens(initiator);
    m_nDialogExitValue = 0;
    // A pausing dialog holds the session's dialog lock for the
    // initiator's player.
    CGameMessenger* messenger = GameGetMessenger();
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (!realTime) {
        if (messenger != nullptr) {
            messenger->m_bDialogRequested = 0;
            messenger->m_bDialogReplied = 0;
        }
        if (GameInSession() && GameIsHost()) {
            settings.m_dialogPlayerId = ControllerOf(*initiator);
            settings.m_dialogCounter = 0;
            settings.m_dialogActive = 1;
        }
    }
    // A hostile owner does not talk to a party member ordered to.
    if (talkOrder && !useInteraction && owner->GetAIType().m_ea >= 200) {
        PostDialog(new CMessagePlaySound(kRefusedSound, 1, 1, owner->m_id, initiator->m_id), realTime);
        if (GameInSession() && GameIsHost()) {
            settings.m_dialogActive = 0;
            settings.m_dialogPlayerId = 0;
            settings.m_dialogCounter = 0;
        }
        if (!realTime && messenger != nullptr)
            messenger->SendDialogClose();
        return 0;
    }
    // Every machine enters dialog mode, with both speakers held at their
    // places.
    PostDialog(new CMessageEnterDialogMode(initiator->m_id, initiator->m_id), realTime);
    PostDialog(new CMessageForcePosition(owner->m_position, owner->m_id, owner->m_id), 0);
    PostDialog(new CMessageSetInDialog(1, 1, owner->m_id, owner->m_id), 0);
    PostDialog(new CMessageForcePosition(initiator->m_position, initiator->m_id, initiator->m_id), 0);
    PostDialog(new CMessageSetInDialog(1, 2, initiator->m_id, initiator->m_id), 0);
    // The machine of the initiator's player leads; the pointer and the hover
    // are reset, and the input state follows.
    m_bInControlOfDialog =
        !GameInSession() || initiator->m_controllerPlayer == int32_t(GameLocalPlayerId()) ? 1 : 0;
    ResetPointer();
    game->m_nDefaultPointer = 4;
    if (CGameArea* area = initiator->m_area) {
        area->m_hoverObjectId = -1;
        area->m_hoverTargetId = -1;
        area->m_hoverFound = 0;
    }
    const int32_t inputState = m_bInControlOfDialog ? kDialogLeads : kDialogFollows;
    game->SetGameInputState(inputState);
    PostDialog(new CMessageUpdateMachineState(inputState, initiator->m_id, initiator->m_id), 0);
    // A real-time dialog opens its panel over the running game; a pausing one
    // stops the clock.
    if (realTime) {
        OpenPanelInterface();
    } else {
        game->m_worldTime.StopTime();
        m_bPaused = 1;
    }
    // The message box makes room, and every machine loads the dialog.
    DisplayColoredText(CString(), CString(), 0, 0, -1);
    DisplayColoredText(CString(), CString(), 0, 0, -1);
    PostDialog(new CMessageLoadDialog(CString(dialogName.GetResRefStr()), owner->m_id, owner->m_id,
                                      initiator->m_id, valueB),
               realTime);
    // The owner keeps its place in its own two dialogs.
    CGameDialog* dialog = nullptr;
    if (dialogName == owner->m_dialog) {
        dialog = owner->GetDialogState(dialogName);
    } else if (dialogName == owner->m_interactionDialog) {
        dialog = owner->GetInteractionDialogState(dialogName);
    } else {
        dialog = m_pOwnDialog;
        dialog->LoadDialog(dialogName, initiator->m_id, owner->m_id, 0);
        dialog->m_replyValue = valueB;
    }
    m_pDialog = dialog;
    dialog->m_replierId = initiator->m_id;
    dialog->m_ownerId = owner->m_id;
    dialog->m_dialogValue = valueA;
    // Both turn to each other unless asleep.
    if (owner->GetDirectionTo(initiator->m_position) != owner->m_nDirection
        && !(owner->GetActiveStats().m_stateFlags & CGameSprite::kStateSleeping))
        PostDialog(new CMessageSetDirection(initiator->m_position, owner->m_id, owner->m_id), 0);
    if (initiator->GetDirectionTo(owner->m_position) != initiator->m_nDirection
        && !(initiator->GetActiveStats().m_stateFlags & CGameSprite::kStateSleeping))
        PostDialog(new CMessageSetDirection(owner->m_position, initiator->m_id, initiator->m_id), 0);
    // The view offset is kept for the end; nothing moves the view back
    // to it.
    visible = game->GetVisibleArea();
    if (visible != nullptr) {
        const CRect& rect = visible->m_view.m_viewRect;
        m_savedViewOffset = CPoint(viewAtStart.x - rect.left, viewAtStart.y - rect.top);
        m_dialogArea = visible->m_resourceName;
    } else {
        m_savedViewOffset = viewAtStart;
        m_dialogArea = CResRef();
    }
    game->m_nDefaultPointer = 0;
    if (visible != nullptr) {
        visible->CancelPick();
        game->m_nDefaultPointer = 4;
    }
    CTarvonPellix* app = g_pTarvonPellix;
    if (app != nullptr && app->m_pScreenStore != nullptr && app->GetActiveEngine() == app->m_pScreenStore)
        app->m_pScreenStore->LeaveStoreScreen();
    // The first state shows, or the dialog ends at once; without speech the
    // owner may greet aloud; the owner stops what it was doing.
    if (!dialog->Start(owner)) {
        EndDialog(0);
        return 0;
    }
    if (!dialog->m_hasSpeech) {
        const int32_t mode = g_engineIdentity.engineMode;
        if (mode == 1 || mode == 2 || (mode == 0 && owner->ShouldWaitForDialog()))
            owner->PlayDialogStartSound(initiator);
    }
    PostDialog(new CMessageClearActions(owner->m_id, owner->m_id), 0);
    if (app != nullptr && app->GetActiveEngine() != this)
        MakeActive();
    OpenDialogPanel();
    return 1;
}

void CScreenWorld::EndDialog(int32_t force)
{
    ++m_nDialogEnds;
    // The party picker and the pause wait a moment after a dialog; only the
    // leading machine, or a forced end, ends it.
    m_nPickPartyDelay = 6;
    m_nPauseLockout = 50;
    if (!force && !m_bInControlOfDialog)
        return;
    CVasGame* game = GameGetGame();
    // The leader tells every machine that dialog mode ends.
    if (m_bInControlOfDialog) {
        auto* exit = new CMessageExitDialogMode(-1, -1);
        exit->m_exitValue = m_nDialogExitValue;
        PostDialog(exit, m_bNonPausingDialog);
        if (m_pDialog != nullptr)
            m_pDialog->Leave();
    }
    // The default pointer, and the panel closed or the clock running again.
    if (game != nullptr)
        game->m_nDefaultPointer = 4;
    if (m_bNonPausingDialog) {
        ClosePanelInterface();
    } else {
        if (game != nullptr)
            game->m_worldTime.StartTime();
        m_bPaused = 0;
    }
    // The panel counted a hidden interface of its own besides the clock's
    // or the real-time rule's: both are given back.
    ClosePanelInterface();
    // The input state back to normal, told for the speaker's machine.
    m_nChosenLine = -1;
    if (game != nullptr) {
        game->SetGameInputState(CVasGame::kInputNormal);
        if (CGameSprite* speaker = m_pDialog != nullptr ? DialogCreature(m_pDialog->m_replierId) : nullptr)
            PostDialog(new CMessageUpdateMachineState(-1, speaker->m_id, speaker->m_id), 0);
    }
    ResetPointer();
    // The host frees the session's dialog lock.
    if (game != nullptr && GameInSession() && GameIsHost()) {
        m_nLastDialogEndTime = int32_t(PellixGetTicks());
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.m_dialogActive = 0;
        settings.m_dialogPlayerId = 0;
        settings.m_dialogCounter = 0;
    }
    // A dialog begun in another loaded area takes the view back there.
    if (game != nullptr && m_dialogArea.IsValid()) {
        CGameArea* visible = game->GetVisibleArea();
        for (int32_t slot = 0; slot < CVasGame::kAreaSlots; ++slot) {
            CGameArea* area = game->m_gameAreas[slot];
            if (area == nullptr || area == visible || !(area->m_resourceName == m_dialogArea))
                continue;
            if (visible != nullptr) {
                visible->m_hoverObjectId = -1;
                visible->m_hoverTargetId = -1;
                visible->m_hoverFound = 0;
                visible->OnDeactivation();
            }
            game->SetVisibleAreaIndex(uint8_t(slot));
            area->OnActivation();
            const CRect& rect = area->m_view.m_viewRect;
            m_savedViewOffset = CPoint(m_savedViewOffset.x + rect.left, m_savedViewOffset.y + rect.top);
            break;
        }
    }
    // The dialog forgets its state and choice; the menus' reply table empties.
    if (m_pDialog != nullptr) {
        m_pDialog->Reset();
        m_pDialog->ResetChoice();
    }
    m_bDialogMode = 0;
    GameLuaSetNewTable("worldPlayerDialogChoices");
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, "");
        lua_setglobal(L, "worldNPCDialogText");
    }
    // The dialog panel gives way to the action bar, except during character
    // creation's own dialog.
    CTarvonPellix* app = g_pTarvonPellix;
    const bool creating = app != nullptr && app->m_pScreenCreateChar != nullptr
                          && app->GetActiveEngine() == app->m_pScreenCreateChar
                          && app->m_pScreenCreateChar->GetEngineState() == CScreenCreateChar::kModeChange;
    if (uiIsMenuOnStack(kDialogPanelMenu) && !creating) {
        uiPopMenu(kDialogPanelMenu);
        if (!uiIsMenuOnStack(kDialogActionBar))
            uiPushMenu(kDialogActionBar);
    }
}

void CScreenWorld::OnDialogReplyClick(int32_t reply)
{
    m_nDialogReply = int16_t(reply);
    if (!m_bInControlOfDialog || m_pDialog == nullptr)
        return;
    m_pDialog->SetChosenReply(reply);
    m_pDialog->ScheduleChatScroll();
}

void CScreenWorld::SetDialogTokens(CGameSprite* speaker)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || speaker == nullptr)
        return;
    SetDialogToken("GABBER", speaker->GetName());
    const int32_t summonerSlot = game->m_nFamiliarSummonerSlot;
    if (summonerSlot >= 0 && summonerSlot < CVasGame::kPartySlots)
        if (CGameSprite* summoner = DialogCreature(game->m_characters[summonerSlot]))
            SetDialogToken("FAMILIAR_SUMMONER", summoner->GetName());
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        if (CGameSprite* member = DialogCreature(game->m_characters[slot])) {
            char token[24];
            std::snprintf(token, sizeof(token), "PLAYER%d", slot + 1);
            SetDialogToken(token, member->GetName());
        }
    }
    SetDialogToken("RACE", GameFetchText(uint32_t(game->m_ruleTables.GetRaceNameStrref(speaker->GetAIType().m_race))));
    struct GenderWord {
        const char* token;
        uint32_t female;
        uint32_t other;
    };
    static constexpr GenderWord kGenderWords[] = {
        {"SIRMAAM", 0xF002AA, 0xF002FD},       {"GIRLBOY", 0xF00261, 0xF00214},
        {"BROTHERSISTER", 0xF002FE, 0xF00215}, {"LADYLORD", 0xF0029D, 0xF002A9},
        {"MALEFEMALE", 0xF00252, 0xF002AF},    {"HESHE", 0xF002FB, 0xF0026A},
        {"HISHER", 0xF0026B, 0xF0026D},        {"HIMHER", 0xF0026B, 0xF0026C},
        {"MANWOMAN", 0xF00321, 0xF002B0},      {"SONDAUGHTER", 0xF0022F, 0xF00302},
    };
    const bool female = speaker->GetAIType().m_gender == 2;
    for (const GenderWord& word : kGenderWords)
        SetDialogToken(word.token, GameFetchText(female ? word.female : word.other));
    const uint32_t timeOfDay = game->m_worldTime.GetCurrentTime() % kDayOfTicks;
    SetDialogToken("DAYNIGHT", GameFetchText(timeOfDay >= 27000 && timeOfDay < 94500 ? 0xF00230 : 0xF002C8));
    uint32_t partOfDay = 0xF002C8;
    if (timeOfDay >= 27000 && timeOfDay < 54000)
        partOfDay = 0xF002BB;
    else if (timeOfDay >= 54000 && timeOfDay < 81000)
        partOfDay = 0xF00207;
    else if (timeOfDay >= 81000 && timeOfDay < 99000)
        partOfDay = 0xF00245;
    SetDialogToken("DAYNIGHTALL", GameFetchText(partOfDay));
    // TOKENTXT: a row with 0 in its second column words a token by one of
    // the speaker's statistics.
    const C2DATable& table = game->m_ruleTables.m_tabTOKENTXT;
    const CEffectiveStats& stats = speaker->GetActiveStats();
    for (int row = 0; row < table.GetRowCount(); ++row) {
        if (std::atol(table.GetAtPosition(1, row).GetString()) != 0)
            continue;
        const int32_t statistic = stats.GetStat(int32_t(table.GetAtLong(2, row)));
        const int16_t value = int16_t(table.GetAtLong(3, row));
        const bool greater = table.GetAtLong(4, row) != 0;
        const bool first = greater ? statistic > value : statistic == value;
        SetDialogToken(table.GetAtPosition(0, row).GetString(), table.GetAtPosition(first ? 5 : 6, row));
    }
}

void CScreenWorld::StartViewScroll(const CPoint& point, int16_t speed)
{
    m_lastViewScroll = point;
    m_nLastViewScrollSpeed = speed;
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return;
    if (speed == 0) {
        const CRect& rect = area->m_view.m_viewRect;
        area->m_view.SetViewPosition(point.x - rect.Width() / 2, point.y - rect.Height() / 2, false);
    } else {
        // A speed per update at 24 updates a second, kept at the same pace
        // at the frame rate in force; a negative speed is a fraction of the
        // distance and needs no scaling.
        int32_t scaled = speed;
        if (speed > 0)
            scaled = int32_t(speed) * int32_t(PellixGetFrameRate()) / 24;
        area->m_view.SetScrollDestination(point);
        area->m_view.m_nScrollSpeed = int16_t(scaled);
    }
}

void CScreenWorld::AddDialogParticipant(int32_t id)
{
    if (std::find(m_dialogParticipants.begin(), m_dialogParticipants.end(), id) == m_dialogParticipants.end())
        m_dialogParticipants.push_back(id);
}

void CScreenWorld::ReleaseDialogParticipants(int32_t keepId)
{
    CMessageRouter* router = GameGetRouter();
    for (int32_t id : m_dialogParticipants)
        if (id != keepId && router != nullptr)
            router->PostMessage(new CMessageSetInDialog(0, 1, id, id), 0);
    m_dialogParticipants.clear();
}

void CScreenWorld::SetDialogPortrait(const CString& name)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_pushstring(L, name.GetString());
    lua_setglobal(L, "worldNPCDialogPortrait");
}
