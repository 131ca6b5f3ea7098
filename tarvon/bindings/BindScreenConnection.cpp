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
bool ConnectionIsValidAddress(ConnectionScreen&, const CString& text)
{
    return ConnectionScreen::IsValidAddress(text);
}

constexpr BindRow kScreenConnectionRows[] = {
    Method<ConnectionScreen, "SelectServiceProvider", &ConnectionScreen::SelectServiceProvider, None, Int>(),
    Method<ConnectionScreen, "JoinGame", &ConnectionScreen::JoinGame, None>(),
    Method<ConnectionScreen, "JoinGameIPAddress", &ConnectionScreen::JoinGameIPAddress, None, String>(),
    Method<ConnectionScreen, "OnJoinGameButtonClick", &ConnectionScreen::OnJoinGameButtonClick, None>(),
    Method<ConnectionScreen, "OnNewGameButtonClick", &ConnectionScreen::OnNewGameButtonClick, None>(),
    Method<ConnectionScreen, "OnLoadGameButtonClick", &ConnectionScreen::OnLoadGameButtonClick, None>(),
    Method<ConnectionScreen, "OnMainCancelButtonClick", &ConnectionScreen::OnMainCancelButtonClick, None>(),
    Method<ConnectionScreen, "SetPlayerName", &ConnectionScreen::SetPlayerName, None, String>(),
    Method<ConnectionScreen, "ClearSessions", &ConnectionScreen::ClearSessions, None>(),
    Method<ConnectionScreen, "CancelJoinGame", &ConnectionScreen::CancelJoinGame, None>(),
    Method<ConnectionScreen, "HasServiceProvider", &ConnectionScreen::HasServiceProvider, Boolean>(),
    Method<ConnectionScreen, "StopConnectingToProvider", &ConnectionScreen::StopConnectingToProvider, None>(),
    Method<ConnectionScreen, "IsValidAddress", &ConnectionIsValidAddress, Boolean, String>(),
};

using LobbyScreen = CScreenMultiPlayer;

constexpr BindRow kScreenMultiPlayerRows[] = {
    Method<LobbyScreen, "GetEngineState", &LobbyScreen::GetEngineState, Number>(),
    Method<LobbyScreen, "UpdateSlotsLua", &LobbyScreen::UpdateSlotsLua, None>(),
    Method<LobbyScreen, "SetModifiedCharacterSlot", &LobbyScreen::SetModifiedCharacterSlot, None, Int>(),
    Method<LobbyScreen, "SetCharacterSlot", &LobbyScreen::SetCharacterSlot, None, Int>(),
    Method<LobbyScreen, "OnPermissionButtonClick", &LobbyScreen::OnPermissionButtonClick, None, Int, Int>(),
    Method<LobbyScreen, "OnDoneButtonClick", &LobbyScreen::OnDoneButtonClick, None>(),
    Method<LobbyScreen, "OnCancelButtonClick", &LobbyScreen::OnCancelButtonClick, None>(),
    Method<LobbyScreen, "ToggleListenToJoin", &LobbyScreen::ToggleListenToJoin, None>(),
    Method<LobbyScreen, "ToggleAllowReformParty", &LobbyScreen::ToggleAllowReformParty, None>(),
    Method<LobbyScreen, "SetImportSetting", &LobbyScreen::SetImportSetting, None, Int>(),
    Method<LobbyScreen, "OnPlayerSelection", &LobbyScreen::OnPlayerSelection, None, Int>(),
    Method<LobbyScreen, "OnReadyButtonClick", &LobbyScreen::OnReadyButtonClick, None, Int>(),
    Method<LobbyScreen, "OnPortraitButtonClick", &LobbyScreen::OnPortraitButtonClick, None, Int>(),
    Method<LobbyScreen, "UpdateModifyCharacterPanel", &LobbyScreen::UpdateModifyCharacterPanel, None>(),
    Method<LobbyScreen, "OnModifyCharacterDelete", &LobbyScreen::OnModifyCharacterDelete, None>(),
    Method<LobbyScreen, "OnModifyButtonClick", &LobbyScreen::OnModifyButtonClick, None>(),
    Method<LobbyScreen, "ModifyCharacters", &LobbyScreen::ModifyCharacters, None>(),
    Method<LobbyScreen, "OnKickPlayerButtonClick", &LobbyScreen::OnKickPlayerButtonClick, None, Int>(),
    Method<LobbyScreen, "KickPlayer", &LobbyScreen::KickPlayer, None>(),
    Method<LobbyScreen, "OnLogoutButtonClick", &LobbyScreen::OnLogoutButtonClick, None>(),
    Method<LobbyScreen, "Logout", &LobbyScreen::Logout, None>(),
    // The game start.
    Method<LobbyScreen, "OnMainDoneButtonClick", &LobbyScreen::OnMainDoneButtonClick, None, Int>(),
};

} // namespace

constinit const BindClassTable kBindScreenConnection = {"CScreenConnection", "CTarvonEngine",
                                                        kScreenConnectionRows};
constinit const BindClassTable kBindScreenMultiPlayer = {"CScreenMultiPlayer", "CTarvonEngine",
                                                         kScreenMultiPlayerRows};
