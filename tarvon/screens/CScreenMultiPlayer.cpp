/*
 * Runs the multiplayer lobby, both before a game and over a running one. Each update moves the
 * session on (pending players, a client's character fetch, following the host into the game), then
 * hands the result to Lua. Two routes lead there: RefreshSlots caches slot texts and builds the
 * "multiplayer" table, while UpdateSlotsLua calls Lua functions slot by slot and ends with the
 * session data. The screen state steers it all: 2 keeps the world running behind the lobby, 1 is
 * the lobby in which characters are readied. Losing the session ends in EndLostSession, after
 * which the update must stop.
 */
#include "tarvon/screens/CScreenMultiPlayer.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/platform/PlatformDevice.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <lua.hpp>

#include <array>
#include <cstdio>

namespace {

// Text references: most are fetched here, but the fetching text goes to Lua as a number and the
// time format to the world clock.
constexpr uint32_t kLobbyLoadedText = 0xF0044A;
constexpr uint32_t kLobbyCharactersFetchedText = 0xF0035E;
constexpr uint32_t kLobbyFetchingText = 0xF003B1;
constexpr uint32_t kLobbyWaitingText = 0xF004D1;
constexpr uint32_t kLobbyNotLoadedText = 0xF004D2;
constexpr uint32_t kLobbyEmptySlotText = 0xF0044B;
constexpr uint32_t kLobbyCreatingText = 0xF003A5;
constexpr uint32_t kLobbyFreeSlotText = 0xF00460;
constexpr uint32_t kLobbyMissingText = 0xF003CD;
constexpr uint32_t kLobbyTimeFormat = 0xF0007C;
// The status is what the session settings say of a slot. Whether a character is really here is a
// separate question, answered by the game's slot id, and the two can disagree while characters are
// still to come.
constexpr int kLobbyStatusFree = 0;
constexpr int kLobbyStatusFilled = 1;
constexpr int kLobbyStatusCreating = 2;
constexpr int kLobbyPermissionAssign = 6;
constexpr uint32_t kLobbyRenameableFlag = 0x800;
constexpr int32_t kLobbyGameFileType = 1013;
constexpr int kLobbyChatFocusBinding = 26;
constexpr const char* kLobbyClosedMenus[] = {"MULTIPLAYER", "MP_PERMISSIONS",     "MP_OPTIONS",  "MP_PICKPLAYER",
                                        "MP_MODIFYCHARACTER", "MP_ERRORONE", "MP_ERRORTWO", "CHARACTER"};

// The 256 colours a colour number stands for. A few are fixed by the
// characters' looks (0 the grey of plain cloth, 27 the bright cyan, 74
// pure white); the others run through graded hues.
constexpr std::array<uint32_t, 256> LobbyMakeColours()
{
    std::array<uint32_t, 256> colours{};
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t hue = i % 8;
        // The level rises by 6 every eight colours, from 0x30 to 0xEA, so it fits a byte. The low
        // three bits of the number choose which channels get the full level; the others get half.
        // Number 13 has hue 5 and level 0x36: red and blue are 0x36, green 0x1b, giving 0x361b36.
        const uint32_t level = 0x30 + (i / 8) * 6;
        const uint32_t r = hue & 1 ? level : level / 2;
        const uint32_t g = hue & 2 ? level : level / 2;
        const uint32_t b = hue & 4 ? level : level / 2;
        colours[i] = r << 16 | g << 8 | b;
    }
    // The fixed colours come after the loop, which would otherwise overwrite them.
    colours[0] = 0x7b7174;
    colours[27] = 0x00fcff;
    colours[74] = 0xffffff;
    return colours;
}
constexpr std::array<uint32_t, 256> kLobbyColours = LobbyMakeColours();

// The character in a party slot, or null when the slot is empty, the id is not found in the
// registry, or the object is not a creature.
CGameSprite* LobbySlotCharacter(CVasGame& game, int slot)
{
    const int32_t id = game.GetCharacterSlotId(slot);
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

int32_t LobbyGameVariable(CVasGame& game, const char* name)
{
    // A variable that does not exist reads as 0, so callers cannot tell it from one that holds 0.
    const CVariable* variable = game.m_variables.Find(CString(name));
    return variable ? variable->m_intValue : 0;
}

// A Lua call of a global function with mixed arguments; a missing function
// is skipped and an error is logged by the protected call.
struct LobbyLuaArg {
    // The kind decides which member counts: text for kText, number for the other two, with a flag
    // held as 1.0 or 0.0. The text is only pointed to, so it must outlive the call; a temporary's
    // GetString() inside the argument list does.
    enum { kNumber, kText, kFlag } kind;
    double number;
    const char* text;
};
LobbyLuaArg LobbyNum(double value) { return {LobbyLuaArg::kNumber, value, nullptr}; }
LobbyLuaArg LobbyText(const char* value) { return {LobbyLuaArg::kText, 0, value}; }
LobbyLuaArg LobbyFlag(bool value) { return {LobbyLuaArg::kFlag, value ? 1.0 : 0.0, nullptr}; }

bool LobbyCallLua(const char* function, std::initializer_list<LobbyLuaArg> args, CString* result = nullptr)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return false;
    lua_getglobal(L, function);
    if (!lua_isfunction(L, -1)) {
        // The value that is not a function is taken off again to leave the Lua stack as it was.
        lua_pop(L, 1);
        return false;
    }
    for (const LobbyLuaArg& arg : args) {
        if (arg.kind == LobbyLuaArg::kNumber)
            lua_pushnumber(L, arg.number);
        else if (arg.kind == LobbyLuaArg::kText)
            lua_pushstring(L, arg.text ? arg.text : "");
        else
            lua_pushboolean(L, arg.number != 0);
    }
    // A return value is asked for only when the caller wants one, so there is nothing to pop
    // otherwise.
    if (!uiProtectedCall(L, int(args.size()), result ? 1 : 0))
        return false;
    // The text is copied before the pop, because Lua may free a string that is no longer on its
    // stack. A result that is neither string nor number becomes an empty text.
    if (result) {
        *result = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
    }
    return true;
}

// The three overloads expect the table on top of the stack; once the value is pushed the table
// lies at -2, and lua_setfield takes the value off again.
void LobbySetField(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

// A plain int would be ambiguous between this overload and the bool one, which is why callers cast
// numbers to double.
void LobbySetField(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

// Pass a real CString: a bare string literal would choose the bool overload, since a pointer
// converts to bool without a constructor.
void LobbySetField(lua_State* L, const char* key, const CString& value)
{
    lua_pushstring(L, value.GetString());
    lua_setfield(L, -2, key);
}

void LobbyShowPointer(bool shown)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = shown ? 1 : 0;
}

void LobbyUpdateMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

// The version string cut before its "v" and lower-cased ("KQYT-MAIN-v1"
// gives "kqyt-main").
CString LobbyGameTypeOf(const CString& version)
{
    // The last: a campaign name in the string may hold a "v" of its own.
    const int at = version.ReverseFind('v');
    // One character before the "v" goes too, the dash: in "KQYT-MAIN-v1" the "v" is at 10 and
    // Left(9) keeps "KQYT-MAIN". With no "v", or one at the very start, the whole string is kept.
    // The search comes before the lower-casing, so a capital "V" is not taken for the mark.
    CString type = at > 0 ? version.Left(at - 1) : version;
    type.MakeLower();
    return type;
}

} // namespace

void CScreenMultiPlayer::GetColorText(uint8_t colour, char out[7])
{
    // Six digits and the terminator fill the buffer exactly. Leading zeros are kept, so colour 27
    // gives "00fcff".
    snprintf(out, 7, "%06x", unsigned(kLobbyColours[colour]));
}

void CScreenMultiPlayer::NotifySessionState(int32_t nState)
{
    m_nNotifiedState = nState;
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (settings.m_bWaitingForCharacters)
        CScreenWorld::AddChatLine(GameFetchText(kLobbyWaitingText));
    if (nState == 1) {
        // Remembering the flag here lets OnUpdate announce the loaded lobby only when the flag
        // changes from clear to set, not when it was already set on entry.
        m_bLoadedSeen = settings.m_lobbyFlag;
        if (!settings.m_lobbyFlag)
            CScreenWorld::AddChatLine(GameFetchText(kLobbyNotLoadedText));
    }
}

void CScreenMultiPlayer::OnActivate()
{
    // The slots are published first, so the menu pushed below finds its table.
    RefreshSlots();
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    if (m_nScreenState == 1 && g_pTarvonPellix)
        g_pTarvonPellix->CheckGUISong();
    if (!uiIsMenuOnStack(kMenu))
        uiPushMenu(kMenu);
    CVasGame* game = GameGetGame();
    if (game && game->m_options.m_bEnableChatMenu)
        GameLuaRun("Vastrium_SetOverlay('MP_CHAT_OVERLAY')");
    // Forgets a request from an earlier visit, so the first one of this visit goes out without
    // waiting.
    m_bGameFileRequested = 0;
}

void CScreenMultiPlayer::OnDeactivate()
{
    uiResetInputState();
    // The whole list is popped without asking which menus are open, so a dialog left open does not
    // outlive the lobby.
    for (const char* menu : kLobbyClosedMenus)
        uiPopMenu(menu);
    m_nScreenState = 0;
    NotifySessionState(0);
}

void CScreenMultiPlayer::OnKeyDown(int32_t count)
{
    uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i) {
        const uint32_t key = keys[i];
        // Return and Escape do nothing here, so neither key leaves or starts the session by
        // accident.
        if (key == SDLK_RETURN || key == SDLK_ESCAPE)
            continue;
        if (key == SDLK_PRINTSCREEN) {
            ScreensRequestScreenshot();
            continue;
        }
        if (ScreensFindKeyBinding(key, m_bCtrlKey != 0) == kLobbyChatFocusBinding)
            uiFocusTextEdit("mpChatCharactersArea");
    }
}

void CScreenMultiPlayer::OnRender()
{
    CVasGame* game = GameGetGame();
    if (!game || !game->GetVisibleArea() || m_nScreenState != 2)
        return;
    ScreensRenderCoveredWorld();
}

// The text reaches the edit field through a Lua global; the second parameter is not used.
void CScreenMultiPlayer::SetChatText(const CString& text, int32_t)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, text.GetString());
        lua_setglobal(L, "mpChatEdit");
    }
}

void CScreenMultiPlayer::ClearChatEdit()
{
    SetChatText(CString(), 0);
}

void CScreenMultiPlayer::OnUpdate()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!app || !game || !network)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    // With the world behind the lobby, this screen has to drive the game state itself. The session
    // steps in the other branch belong to the time before the game.
    if (m_nScreenState == 2) {
        if (app->m_pScreenWorld)
            app->m_pScreenWorld->UpdateGameState(0);
    } else {
        if (settings.m_lobbyFlag && !m_bLoadedSeen)
            CScreenWorld::AddChatLine(GameFetchText(kLobbyLoadedText));
        m_bLoadedSeen = settings.m_lobbyFlag;
        // When waiting players have become active, the settings are sent out again.
        if (network->ActivatePendingPlayers())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendSessionSettings(CString());
        // Only a client that joins a running game fetches characters. FetchCharacters clears the
        // waiting flag itself, so one raised flag leads to one fetch.
        if (network->IsMultiplayer() && !network->IsHosting() && settings.m_bWaitingForCharacters
            && settings.m_fromInGame) {
            if (!FetchCharacters()) {
                EndLostSession();
                // The session is over and its game destroyed, so nothing below may run.
                return;
            }
        }
    }
    if (app->m_nUpdateCount % 10 != 0)
        RefreshSlots();
    // A client whose lobby is ready follows the host into the game: its
    // start waits for the host's.
    if (network->IsMultiplayer() && !network->IsHosting() && m_nScreenState == 1 && CanStartGame())
        m_bFollowHost = 1;
    // An in-game session turns into state 1 here, after the follow test above, so a client follows
    // the host at the next update at the earliest. The host first writes the party's location into
    // the settings.
    if (network->IsMultiplayer() && m_nScreenState == 2 && settings.m_fromInGame) {
        if (network->IsHosting())
            game->UpdatePartyLocationInSettings();
        m_nScreenState = 1;
        NotifySessionState(1);
    }
    if (m_bFollowHost) {
        // Cleared before the call, so one request leads to one attempt; the test above raises it
        // again if the lobby is still ready.
        m_bFollowHost = 0;
        OnMainDoneButtonClick(0);
        // Starting the game may have switched to another screen. Cursor and slot updates would
        // then be made for a screen no longer shown.
        if (app->GetActiveEngine() != this)
            return;
    }
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
    UpdateSlotsLua();
}

// Asks the host for the characters one slot after another and blocks until they are here. False
// means that the session has ended. The caller must have checked game and network, which are used
// unchecked.
bool CScreenMultiPlayer::FetchCharacters()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    CSessionSettings& settings = game->m_multiplayerSettings;
    // Cleared at the start, so neither a success nor a failure makes the next update fetch again.
    settings.m_bWaitingForCharacters = 0;
    GameLuaSetNumber("mpErrorState", 1);
    GameLuaSetNumber("mpErrorText", double(kLobbyFetchingText));
    LobbyShowPointer(false);
    for (int slot = 0; slot < kSlots && network->IsMultiplayer(); ++slot) {
        bool received = false;
        for (int attempt = 0; attempt < kFetchTries && !received && network->IsMultiplayer(); ++attempt) {
            // If the request cannot even be sent, further tries are pointless; the slot counts as
            // unanswered and the session is left below.
            if (!messenger || !messenger->RequestCharacter(slot))
                break;
            const uint32_t started = PellixGetTicks();
            // A quit request leaves the session (the main loop takes the
            // request afterwards): a half-fetched party cannot stay.
            while (!messenger->BlockingWaitEnds("Lobby character fetch") && PellixGetTicks() - started < kFetchWaitMs) {
                messenger->ServiceBlockingMessages();
                // The host is looked up on each pass because it can disappear during the wait;
                // that ends this try.
                const int host = network->GetHostSlot();
                if (host < 0)
                    break;
                CString hostName;
                network->GetPlayerName(host, hostName);
                uint32_t length = 0;
                // The frame belongs to this function once fetched and is freed after it has been
                // dispatched.
                uint8_t* frame = network->FetchSpecificMessage(hostName, 'P', 'd', &length);
                if (!frame) {
                    // The host's answer takes a round trip: the machine is
                    // given back meanwhile.
                    messenger->BlockingWaitPause();
                    continue;
                }
                // An answer for another slot (one asked for earlier) is
                // applied but does not answer this request.
                CMessageFrameReader reader(frame, length);
                int16_t answered = -1;
                // The first 16-bit number in the frame is the slot it answers. A frame from which
                // it cannot be read does not count as an answer.
                const bool forSlot = reader.I16(answered) && answered == slot;
                const bool applied = messenger->DispatchFrame(host, frame, length);
                delete[] frame;
                // Both are needed: an answer for this slot that could not be applied leaves the
                // loop waiting, and later trying again.
                if (forSlot && applied) {
                    received = true;
                    break;
                }
            }
        }
        // One missing character is enough to give up the whole session. The second test avoids
        // leaving a session that has already ended.
        if (!received && network->IsMultiplayer()) {
            PellixLog("Lobby: the host sent no character for slot %d in %d tries; leaving the session", slot,
                      kFetchTries);
            network->LeaveSession(1);
        }
    }
    // The pointer comes back before the result is tested, so it is also visible when the session
    // was lost.
    LobbyShowPointer(true);
    LobbyUpdateMusic();
    if (!network->IsMultiplayer())
        return false;
    CScreenWorld::AddChatLine(GameFetchText(kLobbyCharactersFetchedText));
    network->EnumeratePlayers(0);
    // Reached only when every slot was answered, so the local player is not listed with a partly
    // fetched party.
    settings.SetPlayerListed(int32_t(network->GetLocalPlayerID()), 1, 1);
    return true;
}

// Leaves the lobby for the connection screen and gives up the game. The reason is shown after that
// screen has been selected, and the game is destroyed last; callers should return at once, since
// the settings they hold are part of that game.
void CScreenMultiPlayer::EndLostSession()
{
    CTarvonPellix* app = g_pTarvonPellix;
    Logout();
    m_nScreenState = 0;
    NotifySessionState(0);
    if (app->m_pScreenConnection) {
        SelectEngine(app->m_pScreenConnection);
        app->m_pScreenConnection->ShowDisconnectReason(1);
    }
    if (CVasGame* game = GameGetGame())
        game->DestroyGame(1, 0);
}

// Chooses the text from the settings' status and the presence of a character. Status filled gives
// the character's name, a "missing" text when its object is not found, or the empty-slot text when
// the slot has no id. The creating and free texts come last and replace whatever was chosen
// before.
void CScreenMultiPlayer::RefreshSlotTexts(int slot)
{
    CVasGame* game = GameGetGame();
    CSessionSettings& settings = game->m_multiplayerSettings;
    const int status = settings.GetCharacterStatus(slot);
    const bool filled = game->GetCharacterSlotId(slot) != -1;
    CString name;
    CString portrait;
    if (filled && status == kLobbyStatusFilled) {
        if (CGameSprite* character = LobbySlotCharacter(*game, slot)) {
            // The stored long-name reference: a created character has none
            // and is known by its own name (the name code of
            // `GetNameStrRef` stands for a party slot, not a text).
            const uint32_t ref = character->m_baseStats.m_name;
            name = ref != 0xFFFFFFFFu ? GameFetchText(ref) : character->GetName();
            portrait = CString(character->m_baseStats.m_portraitSmall, 8);
            // The portrait field is eight bytes and need not end in a zero, so the length is given
            // first. Building the string again from its C text then drops the padding: a
            // five-letter name comes out five characters long.
            portrait = CString(portrait.GetString());
        } else {
            name = GameFetchText(kLobbyMissingText);
        }
    }
    if (!filled && status == kLobbyStatusFilled)
        name = GameFetchText(kLobbyEmptySlotText);
    if (status == kLobbyStatusCreating)
        name = GameFetchText(kLobbyCreatingText);
    if (status == kLobbyStatusFree)
        name = GameFetchText(kLobbyFreeSlotText);
    // Until the lobby is loaded the cached texts stay as they were, and the table goes on showing
    // them.
    if (settings.m_lobbyFlag) {
        m_slotNames[slot] = name;
        m_slotPortraits[slot] = portrait;
    }
}

void CScreenMultiPlayer::RefreshSlots()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    // While characters are still to be fetched the slots are not examined, but the Lua table is
    // built all the same.
    if (!settings.m_bWaitingForCharacters) {
        bool emptyFilledSlot = false;
        for (int slot = 0; slot < kSlots; ++slot) {
            RefreshSlotTexts(slot);
            if (settings.GetCharacterStatus(slot) == kLobbyStatusFilled && game->GetCharacterSlotId(slot) == -1)
                emptyFilledSlot = true;
        }
        const int32_t own = int32_t(network->GetLocalPlayerID());
        // The local player is listed once each slot marked filled has its character here. An id of
        // 0 is no player, and one already listed is not listed again.
        if (!emptyFilledSlot && own != 0 && !settings.IsPlayerListed(own))
            settings.SetPlayerListed(own, 1, 1);
    }
    BuildLuaTable();
}

void CScreenMultiPlayer::BuildLuaTable()
{
    lua_State* L = PellixGetLua();
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!L || !game || !network)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    const bool loaded = settings.m_lobbyFlag != 0;
    const bool waiting = settings.m_bWaitingForCharacters != 0;
    const bool host = network->IsHosting();
    const int ownSlot = network->FindPlayerSlot(network->GetLocalPlayerID(), true);
    const uint32_t own = network->GetLocalPlayerID();
    // A local player without a slot has no permissions, so the slot is tested before it is used as
    // an index.
    const bool assign = ownSlot >= 0 && settings.GetPermission(ownSlot, kLobbyPermissionAssign);

    // The outer table becomes the global "multiplayer"; the second is its "player" array, filled
    // first and then attached.
    lua_newtable(L);
    lua_newtable(L);
    int row = 0;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        CString name;
        network->GetPlayerName(slot, name);
        // Unused player slots are skipped and rows are counted separately: with slots 0 and 2
        // taken, the rows are 1 and 2. A row number is therefore not a slot number, unlike in the
        // character array below.
        if (network->GetPlayerID(slot) == 0 || name.IsEmpty())
            continue;
        lua_newtable(L);
        LobbySetField(L, "name", name);
        lua_newtable(L);
        for (int permission = 0; permission < 8; ++permission) {
            lua_pushboolean(L, settings.GetPermission(slot, permission) != 0);
            // Permissions keep their own numbers, so this table starts at 0 and not at Lua's usual
            // 1.
            lua_rawseti(L, -2, permission);
        }
        lua_setfield(L, -2, "permissions");
        lua_rawseti(L, -2, ++row);
    }
    lua_setfield(L, -2, "player");

    lua_newtable(L);
    for (int slot = 0; slot < kSlots; ++slot) {
        const int status = settings.GetCharacterStatus(slot);
        const bool filled = game->GetCharacterSlotId(slot) != -1;
        const bool ready = settings.GetCharacterReady(slot) != 0;
        const bool owned = filled && status == kLobbyStatusFilled;
        CGameSprite* character = filled ? LobbySlotCharacter(*game, slot) : nullptr;
        const int controllerSlot = network->FindPlayerSlot(uint32_t(settings.GetCharacterControllerId(slot)), false);
        const uint32_t controllerId = controllerSlot >= 0 ? network->GetPlayerID(controllerSlot) : 0;
        // A slot without a known controller has id 0. The first test keeps it from matching a
        // local player whose id is also 0.
        const bool mine = controllerId != 0 && controllerId == own;
        bool readyState = false;
        bool controllerState = false;
        bool nameState = false;
        // Over a running game only the controller of an existing character can be changed. In
        // state 1 free slots can be assigned too, and a player can ready or name the slots under
        // their control; in any other state nothing is clickable.
        if (m_nScreenState == 2) {
            controllerState = (assign || host) && owned;
        } else if (m_nScreenState == 1) {
            readyState = mine && owned && loaded;
            controllerState = (assign || host) && (owned || status == kLobbyStatusFree) && loaded;
            // Naming needs a slot that is the player's own, not ready and not being created, nor
            // marked filled while its character is absent. An existing character must also carry
            // the renameable flag.
            nameState = status != kLobbyStatusCreating && !(!filled && status == kLobbyStatusFilled) && mine && !ready
                        && (!character || (character->m_creatureFlags & kLobbyRenameableFlag)) && loaded;
        }
        CString controller;
        network->GetPlayerName(controllerSlot, controller);
        lua_newtable(L);
        LobbySetField(L, "name", m_slotNames[slot]);
        LobbySetField(L, "nameclickable", !ready && loaded && nameState);
        LobbySetField(L, "ready", double(settings.GetCharacterReady(slot)));
        LobbySetField(L, "readyclickable", owned && loaded && !waiting && readyState);
        LobbySetField(L, "portrait", m_slotPortraits[slot]);
        LobbySetField(L, "portraitclickable", !waiting && owned && loaded);
        LobbySetField(L, "controlled", controller);
        // The first character slot's controller cannot be changed from the menu.
        LobbySetField(L, "controlledclickable", slot > 0 && loaded && controllerState);
        lua_rawseti(L, -2, slot + 1);
    }
    lua_setfield(L, -2, "character");

    LobbySetField(L, "donebuttonclickable", CanStartGame());
    LobbySetField(L, "modifybuttonclickable", ModifyButtonUsable());
    LobbySetField(L, "listentojoin", settings.m_acceptJoins != 0);
    LobbySetField(L, "allowreformparty", settings.m_allowReformParty != 0);
    const uint8_t import = settings.GetImportSetting();
    // Turns the import setting into the menu's choice: 7 gives 0, 3 gives 1, 1 gives 2, and
    // another value gives -1.
    LobbySetField(L, "importsetting", double(import == 7 ? 0 : import == 3 ? 1 : import == 1 ? 2 : -1));
    lua_setglobal(L, "multiplayer");
}

// Sends the same session to Lua a second way, through functions that take a slot number. Here
// numbers are slot + 1 without closing gaps, so they agree with multiplayerLocalPlayerID.
void CScreenMultiPlayer::UpdateSlotsLua()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network || !PellixGetLua())
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    GameLuaSetNumber("multiplayerLocalPlayerID", network->m_nLocalSlot + 1);
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const double n = slot + 1;
        CString name;
        network->GetPlayerName(slot, name);
        if (network->GetPlayerID(slot) == 0 || name.IsEmpty()) {
            // An empty slot is cleared explicitly, or Lua would keep showing a player who has
            // left.
            LobbyCallLua("clearPlayerSlot", {LobbyNum(n), LobbyFlag(false)});
            continue;
        }
        LobbyCallLua("updateMultiplayerPlayerSlot", {LobbyNum(n), LobbyText("id"), LobbyNum(double(network->GetPlayerID(slot)))});
        LobbyCallLua("updateMultiplayerPlayerSlot", {LobbyNum(n), LobbyText("name"), LobbyText(name.GetString())});
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const double n = slot + 1;
        CGameSprite* character = LobbySlotCharacter(*game, slot);
        if (!character) {
            LobbyCallLua("clearCharacterSlot", {LobbyNum(n), LobbyFlag(false)});
        } else {
            CString classText;
            const CAIObjectType& type = character->GetAIType();
            const CCreatureFileBaseStats& stats = character->m_baseStats;
            // The kit is stored as two 16-bit halves; high 0x0001 and low 0x4000 make 0x00014000.
            // The cast comes before the shift so that it is done unsigned.
            game->m_ruleTables.GetClassStringMixed(type.GetClass(), uint32_t(stats.m_kitHigh) << 16 | stats.m_kitLow,
                                                   stats.m_flags, classText, character);
            char colour[7];
            GetColorText(stats.m_colors[2], colour);
            const CString portrait(CString(stats.m_portraitSmall, 8).GetString());
            LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("name"), LobbyText(character->GetName().GetString())});
            LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("class"), LobbyText(classText.GetString())});
            LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("portrait"), LobbyText(portrait.GetString())});
            LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("color"), LobbyText(colour)});
        }
        // Sent for empty slots as well, after the clearing, so a slot still shows its controller
        // and whether a character is being made. A controller not found is -1 and reaches Lua as
        // player 0.
        const int controllerSlot = network->FindPlayerSlot(uint32_t(settings.GetCharacterControllerId(slot)), true);
        LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("ready"), LobbyFlag(settings.GetCharacterReady(slot))});
        LobbyCallLua("updateMultiplayerCharacterSlot",
                {LobbyNum(n), LobbyText("inprogress"), LobbyFlag(settings.GetCharacterStatus(slot) == kLobbyStatusCreating)});
        LobbyCallLua("updateMultiplayerCharacterSlot", {LobbyNum(n), LobbyText("player"), LobbyNum(controllerSlot + 1)});
    }
    PublishSessionData();
}

// Works out campaign, chapter, time and difficulty for the session line. UpdateSlotsLua has
// already checked the game and network that are used here.
void CScreenMultiPlayer::PublishSessionData()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CSessionSettings& settings = game->m_multiplayerSettings;
    const CString& campaign = game->m_sCampaign;
    CString gameType = campaign;
    // A campaign with a name of its own is shown by that name; an empty or "default" one gets a
    // label from the game's flags.
    if (gameType.IsEmpty() || gameType == "default") {
        const char* keys[3] = {"EXPANSION_LABEL", "ARENA_MODE_LABEL", "MAIN_GAME_LABEL"};
        CString texts[3];
        switch (g_engineIdentity.engineMode) {
        case 1:
            keys[0] = "EXPANSION_KQ2_LABEL", keys[1] = "ARENA_MODE_KQ2_LABEL", keys[2] = "MAIN_GAME_KQ2_LABEL";
            break;
        case 2:
            // A null key means there is no label to translate, and the text fetched at the same
            // index is used instead.
            keys[0] = nullptr, keys[1] = "ARENA_MODE_KFM_LABEL", keys[2] = nullptr;
            texts[0] = GameFetchText(26799);
            texts[2] = GameFetchText(16509);
            break;
        default:
            break;
        }
        // The order decides when several flags are set: the first pair gives index 0 and wins over
        // the arena label at 1; the main game is what remains.
        const int pick = game->m_bMissionPack25 || game->m_bCampaignSet ? 0 : game->m_bMissionPackQES ? 1 : 2;
        gameType = keys[pick] ? GameLuaTranslate(keys[pick]) : texts[pick];
    }

    // These values stay when no game is in progress, along with an empty time text.
    int32_t chapter = game->m_bMissionPackQES ? -1 : 0;
    CString timeText;
    const auto readChapterAndTime = [&] {
        if (!game->m_bGameInProgress)
            return;
        chapter = LobbyGameVariable(*game, "CHAPTER");
        game->m_worldTime.GetTimeText(game->m_worldTime.GetCurrentTime(), kLobbyTimeFormat, &timeText);
    };
    if (network->IsHosting()) {
        readChapterAndTime();
        // The host fills in the type once; later updates find it set and leave it alone.
        if (settings.m_gameType.IsEmpty())
            settings.m_gameType = LobbyGameTypeOf(network->m_sGameVersion);
    } else {
        if (!settings.m_gameType.IsEmpty() && settings.m_gameType != LobbyGameTypeOf(network->m_sGameVersion)) {
            LobbyCallLua("matchMultiplayerGameType", {LobbyText(settings.m_gameType.GetString())});
            // Taking over the host's type ends the mismatch: "kqyt-main" holds no "v", so the next
            // comparison finds it equal and Lua is not called again.
            network->m_sGameVersion = settings.m_gameType;
        }
        if (!campaign.IsEmpty()) {
            // The host's game file tells the chapter and time. One request
            // is out at a time: it is asked for again a while after an
            // answer that held no game, or when no answer came at all.
            if (!game->m_bGameInProgress)
                RequestGameFile();
            readChapterAndTime();
        }
    }
    // Set before chapterText is called, because that function gets no arguments.
    GameLuaSetNumber("chapter", chapter);
    CString chapterText;
    LobbyCallLua("chapterText", {}, &chapterText);

    int32_t difficulty = LobbyGameVariable(*game, "GameDifficulty");
    if (g_engineIdentity.engineMode != 2) {
        // Outside engine mode 2 the special modes replace the stored difficulty. Nightmare is
        // tested last, so it wins with 7 if both variables are 1.
        if (LobbyGameVariable(*game, "QV_STORY_MODE") == 1)
            difficulty = 1;
        if (LobbyGameVariable(*game, "QV_NIGHTMARE_MODE") == 1)
            difficulty = 7;
    }
    LobbyCallLua("updateMultiplayerSessionData",
            {LobbyText(network->m_sSessionName.GetString()), LobbyText(gameType.GetString()), LobbyText(chapterText.GetString()),
             LobbyText(timeText.GetString()), LobbyNum(difficulty)});
}

void CScreenMultiPlayer::RequestGameFile()
{
    CGameMessenger* messenger = GameGetMessenger();
    if (!messenger)
        return;
    const CString name("TARVON");
    const uint32_t now = PellixGetTicks();
    // Unsigned subtraction stays right when the tick counter wraps: a request at 0xFFFFFFF0 and a
    // call at 0x10 give 32.
    const uint32_t waited = now - m_nGameFileRequestTime;
    if (m_bGameFileRequested) {
        // A request no longer pending counts as answered, whatever it brought, and has the retry
        // wait; one still pending has the timeout.
        const bool answered = !messenger->IsResourcePending(name, kLobbyGameFileType);
        if (!(answered ? waited >= kGameFileRetryMs : waited >= kGameFileTimeoutMs))
            return;
    }
    // If the request could not be made the flag stays 0, so the next call tries again without
    // waiting.
    m_bGameFileRequested = messenger->RequestResource(name, kLobbyGameFileType, 1, 0, 0) ? 1 : 0;
    m_nGameFileRequestTime = now;
}

void CScreenMultiPlayer::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenMultiPlayer::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

// Both buttons share one pressed state, so letting go of either one clears it.
void CScreenMultiPlayer::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenMultiPlayer::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}
