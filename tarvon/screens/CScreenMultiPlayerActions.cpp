// The lobby's buttons: permissions and session options, the assignment,
// claim, ready state and deletion of character slots, the character sheet
// of a slot, opening a running game's party for changes, kicks, logging
// out, and a saved game's party brought into the lobby. Every change to
// the session goes through the session settings: the host changes its
// record, a client asks the host and waits for its answer where the next
// step depends on it.

#include "tarvon/screens/CScreenMultiPlayer.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformDevice.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CPartyImport.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuRegistry.h"

namespace {

// These four ids reach the popup's menu as `mpErrorText`. Lua numbers are doubles there, which
// hold a 32-bit id exactly.
constexpr uint32_t kActionsCannotSaveText = 0xF0036C;
constexpr uint32_t kActionsModifyText = 0xF0039A;
constexpr uint32_t kActionsKickText = 0xF00397;
constexpr uint32_t kActionsLogoutText = 0xF00399;
// The save refusal that still lets the party be opened for changes.
constexpr uint32_t kActionsHarmlessSaveRefusal = 0xF00390;
// Claim and free requests of a character slot's status.
constexpr int kActionsClaimSlot = 8;
// The status ImportParty requests for a slot once a saved character has joined the party. Like the
// claim and free numbers around it, it is a request passed to SetCharacterStatus, whereas the
// waits below compare against the kStatus values of the settings.
constexpr int kActionsFilledByImport = 11;
constexpr int kActionsFreeSlot = 12;

// Also turns away -1, the value m_nModifiedCharacterSlot holds while no slot is chosen, so actions
// on the modified slot need no test of their own for that.
bool ActionsValidSlot(int32_t slot)
{
    return slot >= 0 && slot < CScreenMultiPlayer::kSlots;
}

// Null for an empty slot (-1), for an id the registry does not return, and for an object that is
// not a CGameSprite. Callers have to test the result.
CGameSprite* ActionsSlotCharacter(CVasGame& game, int slot)
{
    const int32_t id = game.GetCharacterSlotId(slot);
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

// The character slot is controlled by this machine's player slot.
bool ActionsControlledHere(CVasGame& game, CNetwork& network, int slot)
{
    // A controller of 0 means that no player holds the slot. The lookup can also find no player
    // slot, and its negative result must not pass for the local slot, hence both tests ahead of
    // the comparison.
    const int32_t controller = game.m_multiplayerSettings.GetCharacterControllerId(slot);
    const int controllerSlot = network.FindPlayerSlot(uint32_t(controller), false);
    return controller != 0 && controllerSlot >= 0 && controllerSlot == network.m_nLocalSlot;
}

// Without a game this is false, so the action then runs at once instead of asking first.
bool ActionsConfirmEverything()
{
    CVasGame* game = GameGetGame();
    return game && game->m_options.m_bOverConfirmEverything;
}

} // namespace

void CScreenMultiPlayer::SetModifiedCharacterSlot(int32_t slot)
{
    // -1 is accepted here and clears the choice. Any other number outside 0 to 5 leaves the
    // previous choice standing.
    if (slot != -1 && !ActionsValidSlot(slot)) {
        PellixLog("Lobby: refused to modify character slot %d: there are slots 0 to %d", slot, kSlots - 1);
        return;
    }
    m_nModifiedCharacterSlot = slot;
}

// Unlike the modified slot, the shown slot has no "none" value: -1 is refused too and the earlier
// slot stays.
void CScreenMultiPlayer::SetCharacterSlot(int32_t slot)
{
    if (!ActionsValidSlot(slot)) {
        PellixLog("Lobby: refused to show character slot %d: there are slots 0 to %d", slot, kSlots - 1);
        return;
    }
    m_nCharacterSlot = slot;
}

// Guards the portrait button as well as the ready button. A true result also proves that a game
// exists, which both callers rely on when they use the game without testing it themselves.
bool CScreenMultiPlayer::ReadyButtonUsable(int slot) const
{
    CVasGame* game = GameGetGame();
    if (!game || !ActionsValidSlot(slot))
        return false;
    const CSessionSettings& settings = game->m_multiplayerSettings;
    return game->GetCharacterSlotId(slot) != -1 && settings.GetCharacterStatus(slot) == CSessionSettings::kStatusInPlay
           && settings.m_lobbyFlag && !settings.m_bWaitingForCharacters;
}

void CScreenMultiPlayer::OnReadyButtonClick(int32_t slot)
{
    if (!ReadyButtonUsable(slot))
        return;
    CSessionSettings& settings = GameGetGame()->m_multiplayerSettings;
    settings.SetCharacterReady(slot, settings.GetCharacterReady(slot) ? 0 : 1, 1);
}

void CScreenMultiPlayer::OnPermissionButtonClick(int32_t playerSlot, int32_t permission)
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network)
        return;
    // Both numbers come from the menu, so they are checked against their ranges before either is
    // used for a lookup.
    if (playerSlot < 0 || playerSlot >= CNetwork::kMaxPlayers || permission < 0
        || permission >= CSessionSettings::kPermissionCount) {
        PellixLog("Lobby: refused to toggle permission %d of player slot %d: no such permission or slot", permission,
                  playerSlot);
        return;
    }
    // A player that joined but is not yet active has nothing to toggle.
    if (!network->IsPlayerSlotActive(playerSlot))
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    settings.SetPermission(playerSlot, permission, settings.GetPermission(playerSlot, permission) ? 0 : 1, 1);
}

void CScreenMultiPlayer::OnDoneButtonClick()
{
    if (CVasGame* game = GameGetGame())
        game->SaveDefaultPermissions();
}

void CScreenMultiPlayer::OnCancelButtonClick()
{
    if (CVasGame* game = GameGetGame())
        game->ApplyDefaultPermissions();
}

void CScreenMultiPlayer::ToggleListenToJoin()
{
    if (CVasGame* game = GameGetGame()) {
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.SetAcceptJoins(settings.m_acceptJoins ? 0 : 1, 1);
    }
}

void CScreenMultiPlayer::ToggleAllowReformParty()
{
    if (CVasGame* game = GameGetGame()) {
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.SetAllowReformParty(settings.m_allowReformParty ? 0 : 1, 1);
    }
}

void CScreenMultiPlayer::SetImportSetting(int32_t choice)
{
    // Each further choice drops the highest remaining bit: choice 0 stores 7 (binary 111), choice
    // 1 stores 3 (011) and choice 2 stores 1 (001). The range test below has to stay ahead of the
    // array access.
    static constexpr uint8_t kBits[] = {7, 3, 1};
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    if (choice < 0 || choice > 2) {
        PellixLog("Lobby: refused import choice %d: the choices are 0 to 2", choice);
        return;
    }
    game->m_multiplayerSettings.SetImportSetting(kBits[choice]);
}

void CScreenMultiPlayer::ShowConfirmation(int32_t state, uint32_t text, const char* menu)
{
    // Both values are set before the menu is pushed, so the popup finds its own state and text
    // rather than those of the previous one. The action being confirmed is not run here.
    GameLuaSetNumber("mpErrorState", state);
    GameLuaSetNumber("mpErrorText", double(text));
    uiPushMenu(menu);
}

// Needs a game: the pointer is used untested, and both callers have checked it beforehand.
bool CScreenMultiPlayer::CheckModifyAllowed()
{
    CVasGame* game = GameGetGame();
    uint32_t reason = 0;
    // CanSaveGame reports its refusal through `reason`. A refusal with 0xF00390 counts as
    // permission here, while any other one opens the popup and stops the action.
    if (game->CanSaveGame(reason, false, false, true) || reason == kActionsHarmlessSaveRefusal)
        return true;
    ShowConfirmation(kErrorCannotSave, kActionsCannotSaveText, kErrorOneMenu);
    return false;
}

void CScreenMultiPlayer::OnPlayerSelection(int32_t playerSlot)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // The slot is copied once, so the checks and the assignment below work on the same number.
    const int slot = m_nModifiedCharacterSlot;
    if (!ActionsValidSlot(slot) || playerSlot < 0 || playerSlot >= CNetwork::kMaxPlayers) {
        PellixLog("Lobby: refused to give character slot %d to player slot %d: no such slot", slot, playerSlot);
        return;
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    // Before the game the assignment is made directly. Over a running game it needs the lobby
    // flag, a slot other than 0 and a party that may be opened. CheckModifyAllowed stands last in
    // that condition because it can open a popup, which a click on slot 0 must not cause.
    if (m_nScreenState == 1) {
        settings.SetCharacterController(slot, playerSlot, 1, 0);
    } else if (settings.m_lobbyFlag && slot != 0 && CheckModifyAllowed()) {
        if (!ActionsConfirmEverything()) {
            // The party is opened for changes before the controller is set, and the defaults are
            // saved last so that they follow the change.
            ModifyCharacters();
            settings.SetCharacterController(slot, playerSlot, 1, 1);
            game->SaveDefaultPermissions();
            return;
        }
        ShowConfirmation(kErrorModify, kActionsModifyText, kErrorTwoMenu);
    }
    game->SaveDefaultPermissions();
}

void CScreenMultiPlayer::OnPortraitButtonClick(int32_t slot)
{
    CVasGame* game = GameGetGame();
    if (!ReadyButtonUsable(slot))
        return;
    // Portrait positions are a separate order from character slots, so the position is searched by
    // id. If the character of slot 2 stands at portrait position 4, the update is requested for
    // position 4.
    const int32_t id = game->GetCharacterSlotId(slot);
    if (CGameMessenger* messenger = GameGetMessenger())
        for (int position = 0; position < kSlots; ++position)
            if (game->m_characterPortraits[position] == id)
                messenger->RequestCharacterUpdates(0, position, 0, 0);
    // The update may have replaced the character: it is looked up again.
    if (CGameSprite* character = ActionsSlotCharacter(*game, slot)) {
        // The slot, `currentID` and the character's Lua table are filled before the menu is
        // pushed, since the sheet draws on them.
        m_nCharacterSlot = slot;
        GameLuaSetNumber("currentID", character->m_id);
        character->UpdateLuaCharacterTable();
    }
    uiPushMenu(kCharacterMenu);
}

// Pumps the network until the slot's status differs from `status`, the slot is no longer
// controlled here, the host is gone or the blocking wait ends. The result tells only whether the
// session still exists, not that the status changed, so callers read the status again.
bool CScreenMultiPlayer::WaitForSlotStatusChange(int slot, uint8_t status)
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    CSessionSettings& settings = game->m_multiplayerSettings;
    // A quit request leaves the session as every session wait does: the
    // host would otherwise keep the slot claimed for a machine that no
    // longer waits for it.
    while (!messenger->BlockingWaitEnds("Lobby slot wait") && ActionsControlledHere(*game, *network, slot)
           && settings.GetCharacterStatus(slot) == status) {
        network->PumpMessages();
        // Looked up anew on each pass, because the messages just pumped can change who is in the
        // session.
        const int host = network->GetHostSlot();
        if (host < 0)
            break;
        bool applied = false;
        CString hostName;
        network->GetPlayerName(host, hostName);
        uint32_t length = 0;
        while (uint8_t* frame = network->FetchSpecificMessage(hostName, 'M', 'S', &length)) {
            messenger->ServiceBlockingMessages();
            // `|=` does not short-circuit, so every fetched frame is dispatched even after an
            // earlier one was applied. The frame belongs to this loop and is released with
            // delete[] once dispatched.
            applied |= messenger->DispatchFrame(host, frame, length);
            delete[] frame;
        }
        // The host's logout, a kick or the drop of a silent client ends the
        // session here; without it this wait would last until a quit.
        if (uint8_t* frame = network->FetchSpecificMessage(hostName, 'K', 'H', &length)) {
            messenger->DispatchFrame(host, frame, length);
            delete[] frame;
            applied = true;
        }
        // Pauses only when the pass applied nothing. After an applied message the status is tested
        // again at once.
        if (!applied)
            messenger->BlockingWaitPause();
    }
    return network->IsMultiplayer();
}

void CScreenMultiPlayer::UpdateModifyCharacterPanel()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    const int slot = m_nModifiedCharacterSlot;
    if (!app || !game || !network || !ActionsValidSlot(slot) || m_nScreenState != 1)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    // The claim needs all three: an empty slot, the local permission to modify characters, and
    // control of the slot by this machine.
    if (settings.GetCharacterStatus(slot) != CSessionSettings::kStatusEmpty
        || !GetPlayerPermission(game->m_localPermissions, PERMISSION_MODIFY_CHARACTERS)
        || !ActionsControlledHere(*game, *network, slot))
        return;
    settings.SetCharacterStatus(slot, kActionsClaimSlot, 0, 1);
    if (!WaitForSlotStatusChange(slot, CSessionSettings::kStatusEmpty))
        return;
    // The wait can also end with a status other than creating, or with the slot given to another
    // player. Creation starts only if the claim was really granted.
    if (settings.GetCharacterStatus(slot) != CSessionSettings::kStatusCreating || !app->m_pScreenCreateChar)
        return;
    // The creation screen receives its slot before it becomes the active engine, so its activation
    // already finds the new character set up.
    app->m_pScreenCreateChar->StartNewCharacter(slot, 3);
    SelectEngine(app->m_pScreenCreateChar);
}

void CScreenMultiPlayer::OnModifyCharacterDelete()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    const int slot = m_nModifiedCharacterSlot;
    if (!game || !network || !ActionsValidSlot(slot))
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (game->GetCharacterSlotId(slot) == -1 || settings.GetCharacterStatus(slot) != CSessionSettings::kStatusInPlay)
        return;
    // The id is taken first: the host's answer may already take the slot's
    // character out of the party.
    const CGameSprite* before = ActionsSlotCharacter(*game, slot);
    // Stays -1 when the slot's id leads to no character. The slot is still freed in that case, and
    // the removal further down is skipped.
    const int32_t id = before ? before->m_id : -1;
    settings.SetCharacterStatus(slot, kActionsFreeSlot, 0, 1);
    if (!WaitForSlotStatusChange(slot, CSessionSettings::kStatusInPlay))
        return;
    // Anything but empty means the slot was not freed, so the character and its belongings are
    // left alone.
    if (settings.GetCharacterStatus(slot) != CSessionSettings::kStatusEmpty)
        return;
    game->SaveDefaultPermissions();
    if (slot == 0)
        game->SetReputation(-1, 0);
    // Looked up again by id: the wait ran the host's messages, which may
    // have deleted the character, and a pointer kept across it proves
    // nothing.
    CGameSprite* character = id == -1 ? nullptr : game->ResolveCreature(id);
    if (!character)
        return;
    // The character's gold leaves with it: with 250 gold the message carries -250. The amount is
    // read here, while the character still exists.
    GamePostMessage(new CMessagePartyGold(-int32_t(character->m_baseStats.m_gold), 1, 1, id, id));
    character->DropAllItems(1, 0);
    game->ClearCharacterSlot(slot);
    // The items are dropped and the slot cleared while the character is still registered. The
    // memory is released only after the registry has given up the id; if that fails, the object
    // stays alive because the registry may still hand it out.
    if (game->m_objectRegistry.Delete(uint32_t(id)) == CGameObjectRegistry::kSuccess)
        delete character;
}

bool CScreenMultiPlayer::ModifyButtonUsable() const
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network)
        return false;
    const CSessionSettings& settings = game->m_multiplayerSettings;
    // The host may always open the party as far as permissions go. A client needs the permission
    // on its own player slot, and a slot that is not found (negative) must not be used for that
    // lookup.
    const int ownSlot = network->FindPlayerSlot(network->GetLocalPlayerID(), true);
    return !settings.m_bWaitingForCharacters
           && (network->IsHosting()
               || (ownSlot >= 0 && settings.GetPermission(ownSlot, PERMISSION_MODIFY_CHARACTERS)))
           && m_nScreenState == 2 && settings.m_lobbyFlag;
}

void CScreenMultiPlayer::OnModifyButtonClick()
{
    // The order matters: ModifyButtonUsable proves that a game exists, which CheckModifyAllowed
    // needs, and an unusable button must not bring up the save popup.
    if (!ModifyButtonUsable() || !CheckModifyAllowed())
        return;
    if (ActionsConfirmEverything())
        ShowConfirmation(kErrorModify, kActionsModifyText, kErrorTwoMenu);
    else
        ModifyCharacters();
}

void CScreenMultiPlayer::ModifyCharacters()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    if (!game || !network || !network->IsMultiplayer())
        return;
    if (network->IsHosting()) {
        // The host records the party's location in the settings before it switches the session
        // over. A client changes nothing itself and only sends the request below.
        game->UpdatePartyLocationInSettings();
        game->m_multiplayerSettings.SetMultiplayerFromInGame(1);
    } else if (CGameMessenger* messenger = GameGetMessenger()) {
        messenger->RequestModifyCharacters(1);
    }
}

void CScreenMultiPlayer::OnKickPlayerButtonClick(int32_t playerSlot)
{
    if (playerSlot < 0 || playerSlot >= CNetwork::kMaxPlayers) {
        PellixLog("Lobby: refused to kick player slot %d: no such slot", playerSlot);
        return;
    }
    // Stored even when no popup follows, because KickPlayer takes no argument and reads the slot
    // from here on both paths.
    m_nKickSlot = playerSlot;
    if (ActionsConfirmEverything())
        ShowConfirmation(kErrorKick, kActionsKickText, kErrorTwoMenu);
    else
        KickPlayer();
}

void CScreenMultiPlayer::KickPlayer()
{
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    if (!network || !messenger)
        return;
    CString name;
    network->GetPlayerName(m_nKickSlot, name);
    messenger->KickPlayer(name);
}

void CScreenMultiPlayer::OnLogoutButtonClick()
{
    if (ActionsConfirmEverything())
        ShowConfirmation(kErrorLogout, kActionsLogoutText, kErrorTwoMenu);
    else
        Logout();
}

// The order is kicks first, then the change to the start screen, and leaving the session last,
// since the kicks can only be sent while the session still exists. A client skips the kicks.
void CScreenMultiPlayer::Logout()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    if (network && messenger && network->IsMultiplayer() && network->IsHosting()) {
        for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
            CString name;
            network->GetPlayerName(slot, name);
            // The messenger never sends the host itself away.
            if (!name.IsEmpty())
                messenger->KickPlayer(name);
            // Pumped after each slot so that the kick messages get moving before the session is
            // left.
            network->PumpMessages();
        }
    }
    if (app && app->m_pScreenStart) {
        app->m_pScreenStart->SetEngineState(0);
        SelectEngine(app->m_pScreenStart);
    }
    if (network)
        network->LeaveSession(1);
}

void CScreenMultiPlayer::ImportParty(CPartyImport& import)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // The list serves only for its count and is owned here, hence the delete at the end. If it is
    // null, no character joins, but the gold, reputation and variables are still taken over.
    CStringList* names = import.GetCharacterNames(1);
    import.ImportVariables(*game, g_engineIdentity.engineMode != 1 ? 1 : 0);
    for (int index = 0; names && index < int(names->GetCount()); ++index) {
        const int32_t id = import.GetCharacterId(index);
        CGameSprite* character = id == -1 ? nullptr : game->ResolveCreature(id);
        if (!character)
            continue;
        character->m_bImported = 1;
        game->AddCharacterToParty(id, -1);
        // Records the character's id under its name among the named creatures, so that it can be
        // found by name.
        CVariable named = {};
        named.SetName(character->GetName().GetString());
        named.m_intValue = id;
        game->m_namedCreatures.Add(named);
        // `index` is both the position in the imported party and the slot whose status is set. An
        // entry without a character is skipped and leaves its slot's status untouched.
        game->m_multiplayerSettings.SetCharacterStatus(index, kActionsFilledByImport, 0, 1);
    }
    game->AddPartyGold(import.m_nPartyGold);
    // The saved reputation is in tenths: 120 becomes 12.
    game->SetReputation(import.m_nReputation / 10, 1);
    if (game->m_bCampaignSet) {
        CVariable flag = {};
        // For a campaign named ABC this sets the game variable ABC_fromimport to 1.
        flag.SetName((game->m_sCampaign + "_fromimport").GetString());
        flag.m_intValue = 1;
        game->m_variables.Add(flag);
    }
    // Runs once, after all members have been added, and the slot display is refreshed last so that
    // it shows the rebuilt party.
    game->RebuildParty();
    delete names;
    RefreshSlots();
}
