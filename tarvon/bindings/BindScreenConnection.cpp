// The connection and lobby screens as Lua sees them: the operations the
// menus of connectionScreen and multiplayerScreen call.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

using namespace bindkit;

namespace {

using ConnectionScreen = CScreenConnection;

// Asked of the screen object, answered by the class.
bool ConnectionIsValidAddress(ConnectionScreen&, const char* text) { return ConnectionScreen::IsValidAddress(CString(text)); }

// Only HasServiceProvider and IsValidAddress give a result; after any other call, JoinGame
// included, the script gets nothing back that tells how it went. Text hands the function a const
// char*, as ConnectionIsValidAddress shows by building a CString from it. That adapter has two
// parameters but lists one argument kind, because the screen comes from the object before the
// colon and is not counted.
constexpr BindRow kScreenConnectionRows[] = {
    Method<ConnectionScreen, "JoinGame", &ConnectionScreen::JoinGame, None>(),
    Method<ConnectionScreen, "OnJoinGameButtonClick", &ConnectionScreen::OnJoinGameButtonClick, None>(),
    Method<ConnectionScreen, "OnNewGameButtonClick", &ConnectionScreen::OnNewGameButtonClick, None>(),
    Method<ConnectionScreen, "OnLoadGameButtonClick", &ConnectionScreen::OnLoadGameButtonClick, None>(),
    Method<ConnectionScreen, "OnMainCancelButtonClick", &ConnectionScreen::OnMainCancelButtonClick, None>(),
    Method<ConnectionScreen, "SelectServiceProvider", &ConnectionScreen::SelectServiceProvider, None, Int>(),
    Method<ConnectionScreen, "JoinGameIPAddress", &ConnectionScreen::JoinGameIPAddress, None, Text>(),
    Method<ConnectionScreen, "SetPlayerName", &ConnectionScreen::SetPlayerName, None, Text>(),
    Method<ConnectionScreen, "ClearSessions", &ConnectionScreen::ClearSessions, None>(),
    Method<ConnectionScreen, "CancelJoinGame", &ConnectionScreen::CancelJoinGame, None>(),
    Method<ConnectionScreen, "HasServiceProvider", &ConnectionScreen::HasServiceProvider, Boolean>(),
    Method<ConnectionScreen, "StopConnectingToProvider", &ConnectionScreen::StopConnectingToProvider, None>(),
    Method<ConnectionScreen, "IsValidAddress", &ConnectionIsValidAddress, Boolean, Text>(),
};

using LobbyScreen = CScreenMultiPlayer;

// Several operations come in pairs that are bound to different members and are not
// interchangeable: OnKickPlayerButtonClick takes a number while KickPlayer takes none, and
// OnLogoutButtonClick stands beside Logout. Of these rows only GetEngineState gives a result. Its
// pointer names a CWarp member, which can be called on the lobby screen because that class derives
// from CWarp.
constexpr BindRow kScreenMultiPlayerRows[] = {
    Method<LobbyScreen, "OnLogoutButtonClick", &LobbyScreen::OnLogoutButtonClick, None>(),
    Method<LobbyScreen, "Logout", &LobbyScreen::Logout, None>(),
    Method<LobbyScreen, "OnReadyButtonClick", &LobbyScreen::OnReadyButtonClick, None, Int>(),
    Method<LobbyScreen, "OnPortraitButtonClick", &LobbyScreen::OnPortraitButtonClick, None, Int>(),
    // The game start.
    Method<LobbyScreen, "OnMainDoneButtonClick", &LobbyScreen::OnMainDoneButtonClick, None, Int>(),
    Method<LobbyScreen, "OnModifyButtonClick", &LobbyScreen::OnModifyButtonClick, None>(),
    // The two slot words, stored by the screen (which refuses a slot
    // outside the six).
    Method<LobbyScreen, "SetModifiedCharacterSlot", &LobbyScreen::SetModifiedCharacterSlot, None, Int>(),
    Method<LobbyScreen, "SetCharacterSlot", &LobbyScreen::SetCharacterSlot, None, Int>(),
    Method<LobbyScreen, "UpdateModifyCharacterPanel", &LobbyScreen::UpdateModifyCharacterPanel, None>(),
    Method<LobbyScreen, "OnDoneButtonClick", &LobbyScreen::OnDoneButtonClick, None>(),
    Method<LobbyScreen, "OnCancelButtonClick", &LobbyScreen::OnCancelButtonClick, None>(),
    Method<LobbyScreen, "OnPermissionButtonClick", &LobbyScreen::OnPermissionButtonClick, None, Int, Int>(),
    Method<LobbyScreen, "OnKickPlayerButtonClick", &LobbyScreen::OnKickPlayerButtonClick, None, Int>(),
    Method<LobbyScreen, "KickPlayer", &LobbyScreen::KickPlayer, None>(),
    Method<LobbyScreen, "ToggleListenToJoin", &LobbyScreen::ToggleListenToJoin, None>(),
    Method<LobbyScreen, "ToggleAllowReformParty", &LobbyScreen::ToggleAllowReformParty, None>(),
    Method<LobbyScreen, "SetImportSetting", &LobbyScreen::SetImportSetting, None, Int>(),
    Method<LobbyScreen, "OnPlayerSelection", &LobbyScreen::OnPlayerSelection, None, Int>(),
    Method<LobbyScreen, "OnModifyCharacterDelete", &LobbyScreen::OnModifyCharacterDelete, None>(),
    Method<LobbyScreen, "ModifyCharacters", &LobbyScreen::ModifyCharacters, None>(),
    // Through the screen base: the screen's own state answers.
    Method<LobbyScreen, "GetEngineState", &CWarp::GetEngineState, Number>(),
};

} // namespace

// This class and the lobby's share the base CTarvonEngine but do not depend on each other, so
// their places in the registration order matter only in relation to that base.
constinit const BindClassTable kBindScreenConnection = {"CScreenConnection", "CTarvonEngine",
                                                        kScreenConnectionRows};
// Needs its own entry in kRegistrationOrder, apart from the connection screen's: defining a table
// here and declaring it in BindRegistry.h does not register it.
constinit const BindClassTable kBindScreenMultiPlayer = {"CScreenMultiPlayer", "CTarvonEngine",
                                                         kScreenMultiPlayerRows};
