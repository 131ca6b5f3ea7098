// The connection and lobby screens as Lua sees them: the globals
// connectionScreen and multiplayerScreen (through the application's
// getters) and the operations their menus call.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

#include <tolua.h>

namespace {

enum class EConnectionArgs { kNone, kNumber, kText };

// The screen at argument 1 when the arguments after it are as asked; else
// the Lua error is raised through result and null returned.
template <class Screen>
Screen* SessionSelf(lua_State* L, const char* type, const char* name, EConnectionArgs args, int* result)
{
    tolua_Error error;
    *result = 0;
    int next = 2;
    bool fit = tolua_isusertype(L, 1, type, 0, &error);
    if (fit && args == EConnectionArgs::kNumber)
        fit = tolua_isnumber(L, next++, 0, &error);
    if (fit && args == EConnectionArgs::kText)
        fit = tolua_isstring(L, next++, 0, &error);
    if (!fit || !tolua_isnoobj(L, next, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<Screen*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

CScreenConnection* Connection(lua_State* L, const char* name, EConnectionArgs args, int* result)
{
    return SessionSelf<CScreenConnection>(L, "CScreenConnection", name, args, result);
}

CString ConnectionText(lua_State* L) { return CString(tolua_tostring(L, 2, "")); }

#define CONNECTION_CALL(function, call)                                                                               \
    int Connection##function(lua_State* L)                                                                            \
    {                                                                                                                 \
        int result = 0;                                                                                               \
        if (auto* screen = Connection(L, #function, EConnectionArgs::kNone, &result))                                 \
            screen->call();                                                                                           \
        return result;                                                                                                \
    }
CONNECTION_CALL(JoinGame, JoinGame)
CONNECTION_CALL(OnJoinGameButtonClick, OnJoinGameButtonClick)
CONNECTION_CALL(OnNewGameButtonClick, OnNewGameButtonClick)
CONNECTION_CALL(OnLoadGameButtonClick, OnLoadGameButtonClick)
CONNECTION_CALL(OnMainCancelButtonClick, OnMainCancelButtonClick)
CONNECTION_CALL(ClearSessions, ClearSessions)
CONNECTION_CALL(CancelJoinGame, CancelJoinGame)
CONNECTION_CALL(StopConnectingToProvider, StopConnectingToProvider)
#undef CONNECTION_CALL

int ConnectionSelectServiceProvider(lua_State* L)
{
    int result = 0;
    if (auto* screen = Connection(L, "SelectServiceProvider", EConnectionArgs::kNumber, &result))
        screen->SelectServiceProvider(BindToInt32(tolua_tonumber(L, 2, 0)));
    return result;
}

int ConnectionJoinGameIPAddress(lua_State* L)
{
    int result = 0;
    if (auto* screen = Connection(L, "JoinGameIPAddress", EConnectionArgs::kText, &result))
        screen->JoinGameIPAddress(ConnectionText(L));
    return result;
}

int ConnectionSetPlayerName(lua_State* L)
{
    int result = 0;
    if (auto* screen = Connection(L, "SetPlayerName", EConnectionArgs::kText, &result))
        screen->SetPlayerName(ConnectionText(L));
    return result;
}

int ConnectionHasServiceProvider(lua_State* L)
{
    int result = 0;
    auto* screen = Connection(L, "HasServiceProvider", EConnectionArgs::kNone, &result);
    if (!screen)
        return result;
    tolua_pushboolean(L, screen->HasServiceProvider());
    return 1;
}

int ConnectionIsValidAddress(lua_State* L)
{
    int result = 0;
    if (!Connection(L, "IsValidAddress", EConnectionArgs::kText, &result))
        return result;
    tolua_pushboolean(L, CScreenConnection::IsValidAddress(ConnectionText(L)));
    return 1;
}

int MultiPlayerGetEngineState(lua_State* L)
{
    int result = 0;
    auto* screen = SessionSelf<CScreenMultiPlayer>(L, "CScreenMultiPlayer", "GetEngineState", EConnectionArgs::kNone,
                                                   &result);
    if (!screen)
        return result;
    tolua_pushnumber(L, screen->GetEngineState());
    return 1;
}

int MultiPlayerUpdateSlotsLua(lua_State* L)
{
    int result = 0;
    if (auto* screen = SessionSelf<CScreenMultiPlayer>(L, "CScreenMultiPlayer", "UpdateSlotsLua",
                                                       EConnectionArgs::kNone, &result))
        screen->UpdateSlotsLua();
    return result;
}

// The lobby's buttons: multiplayerScreen:<operation>(...) with none, one or
// two numbers.
#define MULTIPLAYER_CALL(function)                                                                                    \
    int MultiPlayer##function(lua_State* L)                                                                           \
    {                                                                                                                 \
        int result = 0;                                                                                               \
        if (auto* screen = SessionSelf<CScreenMultiPlayer>(L, "CScreenMultiPlayer", #function,                       \
                                                           EConnectionArgs::kNone, &result))                          \
            screen->function();                                                                                       \
        return result;                                                                                                \
    }
MULTIPLAYER_CALL(OnDoneButtonClick)
MULTIPLAYER_CALL(OnCancelButtonClick)
MULTIPLAYER_CALL(ToggleListenToJoin)
MULTIPLAYER_CALL(ToggleAllowReformParty)
MULTIPLAYER_CALL(UpdateModifyCharacterPanel)
MULTIPLAYER_CALL(OnModifyCharacterDelete)
MULTIPLAYER_CALL(OnModifyButtonClick)
MULTIPLAYER_CALL(ModifyCharacters)
MULTIPLAYER_CALL(KickPlayer)
MULTIPLAYER_CALL(OnLogoutButtonClick)
MULTIPLAYER_CALL(Logout)
#undef MULTIPLAYER_CALL

#define MULTIPLAYER_NUMBER_CALL(function)                                                                             \
    int MultiPlayer##function(lua_State* L)                                                                           \
    {                                                                                                                 \
        int result = 0;                                                                                               \
        if (auto* screen = SessionSelf<CScreenMultiPlayer>(L, "CScreenMultiPlayer", #function,                       \
                                                           EConnectionArgs::kNumber, &result))                        \
            screen->function(BindToInt32(tolua_tonumber(L, 2, 0)));                                                   \
        return result;                                                                                                \
    }
MULTIPLAYER_NUMBER_CALL(SetModifiedCharacterSlot)
MULTIPLAYER_NUMBER_CALL(SetCharacterSlot)
MULTIPLAYER_NUMBER_CALL(SetImportSetting)
MULTIPLAYER_NUMBER_CALL(OnPlayerSelection)
MULTIPLAYER_NUMBER_CALL(OnReadyButtonClick)
MULTIPLAYER_NUMBER_CALL(OnPortraitButtonClick)
MULTIPLAYER_NUMBER_CALL(OnKickPlayerButtonClick)
#undef MULTIPLAYER_NUMBER_CALL

int MultiPlayerOnPermissionButtonClick(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CScreenMultiPlayer", 0, &error) || !tolua_isnumber(L, 2, 0, &error)
        || !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return BindRaiseArgumentError(L, "OnPermissionButtonClick", &error);
    auto* screen = static_cast<CScreenMultiPlayer*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        return BindRaiseInvalidSelf(L, "OnPermissionButtonClick");
    screen->OnPermissionButtonClick(BindToInt32(tolua_tonumber(L, 2, 0)), BindToInt32(tolua_tonumber(L, 3, 0)));
    return 0;
}

// The lobby's game start.
int MultiPlayerOnMainDoneButtonClick(lua_State* L)
{
    int result = 0;
    if (auto* screen = SessionSelf<CScreenMultiPlayer>(L, "CScreenMultiPlayer", "OnMainDoneButtonClick",
                                                       EConnectionArgs::kNumber, &result))
        screen->OnMainDoneButtonClick(BindToInt32(tolua_tonumber(L, 2, 0)));
    return result;
}

// e:GetEngineConnection(), e:GetEngineMultiPlayer()
template <class Screen, Screen* CTarvonPellix::*member>
int GetSessionEngine(lua_State* L, const char* type, const char* name)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, name, &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, name);
    tolua_pushusertype(L, application->*member, type);
    return 1;
}

int GetEngineConnection(lua_State* L)
{
    return GetSessionEngine<CScreenConnection, &CTarvonPellix::m_pScreenConnection>(L, "CScreenConnection",
                                                                                     "GetEngineConnection");
}

int GetEngineMultiPlayer(lua_State* L)
{
    return GetSessionEngine<CScreenMultiPlayer, &CTarvonPellix::m_pScreenMultiPlayer>(L, "CScreenMultiPlayer",
                                                                                       "GetEngineMultiPlayer");
}

} // namespace

void BindRegisterScreenConnection(lua_State* L)
{
    tolua_cclass(L, "CScreenConnection", "CScreenConnection", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenConnection");
    tolua_function(L, "SelectServiceProvider", ConnectionSelectServiceProvider);
    tolua_function(L, "JoinGame", ConnectionJoinGame);
    tolua_function(L, "JoinGameIPAddress", ConnectionJoinGameIPAddress);
    tolua_function(L, "OnJoinGameButtonClick", ConnectionOnJoinGameButtonClick);
    tolua_function(L, "OnNewGameButtonClick", ConnectionOnNewGameButtonClick);
    tolua_function(L, "OnLoadGameButtonClick", ConnectionOnLoadGameButtonClick);
    tolua_function(L, "OnMainCancelButtonClick", ConnectionOnMainCancelButtonClick);
    tolua_function(L, "SetPlayerName", ConnectionSetPlayerName);
    tolua_function(L, "ClearSessions", ConnectionClearSessions);
    tolua_function(L, "CancelJoinGame", ConnectionCancelJoinGame);
    tolua_function(L, "HasServiceProvider", ConnectionHasServiceProvider);
    tolua_function(L, "StopConnectingToProvider", ConnectionStopConnectingToProvider);
    tolua_function(L, "IsValidAddress", ConnectionIsValidAddress);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenMultiPlayer", "CScreenMultiPlayer", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenMultiPlayer");
    tolua_function(L, "GetEngineState", MultiPlayerGetEngineState);
    tolua_function(L, "UpdateSlotsLua", MultiPlayerUpdateSlotsLua);
    tolua_function(L, "SetModifiedCharacterSlot", MultiPlayerSetModifiedCharacterSlot);
    tolua_function(L, "SetCharacterSlot", MultiPlayerSetCharacterSlot);
    tolua_function(L, "OnPermissionButtonClick", MultiPlayerOnPermissionButtonClick);
    tolua_function(L, "OnDoneButtonClick", MultiPlayerOnDoneButtonClick);
    tolua_function(L, "OnCancelButtonClick", MultiPlayerOnCancelButtonClick);
    tolua_function(L, "ToggleListenToJoin", MultiPlayerToggleListenToJoin);
    tolua_function(L, "ToggleAllowReformParty", MultiPlayerToggleAllowReformParty);
    tolua_function(L, "SetImportSetting", MultiPlayerSetImportSetting);
    tolua_function(L, "OnPlayerSelection", MultiPlayerOnPlayerSelection);
    tolua_function(L, "OnReadyButtonClick", MultiPlayerOnReadyButtonClick);
    tolua_function(L, "OnPortraitButtonClick", MultiPlayerOnPortraitButtonClick);
    tolua_function(L, "UpdateModifyCharacterPanel", MultiPlayerUpdateModifyCharacterPanel);
    tolua_function(L, "OnModifyCharacterDelete", MultiPlayerOnModifyCharacterDelete);
    tolua_function(L, "OnModifyButtonClick", MultiPlayerOnModifyButtonClick);
    tolua_function(L, "ModifyCharacters", MultiPlayerModifyCharacters);
    tolua_function(L, "OnKickPlayerButtonClick", MultiPlayerOnKickPlayerButtonClick);
    tolua_function(L, "KickPlayer", MultiPlayerKickPlayer);
    tolua_function(L, "OnLogoutButtonClick", MultiPlayerOnLogoutButtonClick);
    tolua_function(L, "Logout", MultiPlayerLogout);
    // The game start.
    tolua_function(L, "OnMainDoneButtonClick", MultiPlayerOnMainDoneButtonClick);
    tolua_endmodule(L);
}

void BindRegisterApplicationConnection(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineConnection", GetEngineConnection);
    tolua_function(L, "GetEngineMultiPlayer", GetEngineMultiPlayer);
    tolua_endmodule(L);
}
