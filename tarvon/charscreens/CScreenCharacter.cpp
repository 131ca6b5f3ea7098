/*
 * Runs the record sheet over the game: it holds an index into the party's portrait order and turns
 * it into a creature anew for each use, so a member who has left is found missing rather than kept
 * by a stale pointer. Opening works out the access flags, takes the pause, pushes the menu and
 * fills the Lua side; closing gives the pause back and pops the menu. The button predicates read
 * the flags that UpdateAccessFlags left, so these must be worked out again when the shown member
 * changes. Questions go out as Lua popups and come back through OnErrorButtonClick, which acts by
 * the popup mode set beforehand.
 */
#include "tarvon/charscreens/CScreenCharacter.h"

#include "tarvon/charscreens/CharacterRecordLua.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CPtrList.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL.h>

namespace {

constexpr const char* kRecordMenu = "CHARACTER";
constexpr uint32_t kRecordPendingSpellsQuestion = 0xF003A2;
constexpr uint32_t kRecordRestQuestion = 0xF0039F;
// Both are indices into the session's permission table, read through RecordLocalPermission.
constexpr int kRecordPermissionCharacters = 3;
constexpr int kRecordPermissionParty = 6;
// Acts only while Ctrl is held; without Ctrl this key goes to the panel bindings like other keys.
constexpr uint32_t kRecordToggleKey = 0x38;

// Bindings 0-8 press these left-panel buttons (8 only in a session): the
// inventory key opens the inventory, the record's own keys go back.
constexpr int32_t kRecordBindingButtons[] = {
    CTarvonEngine::kButtonInventory,  CTarvonEngine::kButtonWorld,      CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,    CTarvonEngine::kButtonAreaMap,    CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonOptions,    CTarvonEngine::kButtonMultiplayer,
};

CScreenWorld* RecordWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// Deletes a panel's list with its strings.
void RecordFreeList(CStringList*& list)
{
    delete list;
    list = nullptr;
}

// Outside a session nobody else can own a character, so the player ids are not compared at all.
bool RecordOwnedByAnotherPlayer(const CGameSprite& character)
{
    return GameInSession() && uint32_t(character.m_controllerPlayer) != GameLocalPlayerId();
}

// The local player's permission of the session's table.
bool RecordLocalPermission(const CVasGame& game, int permission)
{
    return GetPlayerPermission(game.m_localPermissions, permission) != 0;
}

} // namespace

CScreenCharacter::CScreenCharacter() : CTarvonEngine(kFullKeyTable) {}

// Frees whatever lists are still held; a pointer that is already null costs nothing, since
// deleting null does nothing.
CScreenCharacter::~CScreenCharacter()
{
    RecordFreeList(m_pScripts);
    RecordFreeList(m_pExportFiles);
    RecordFreeList(m_pSoundSets);
}

// The index runs over the portrait order, not the party slots. With four characters 0 to 3 are
// valid; any other index, or no game, gives null, so callers must test the result.
CGameSprite* CScreenCharacter::GetShownCharacter(bool exclusive) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= game->m_nCharacters)
        return nullptr;
    return game->ResolveCreature(game->m_characterPortraits[m_nSelectedCharacter], exclusive);
}

int32_t CScreenCharacter::GetShownCharacterId() const
{
    const CGameSprite* character = GetShownCharacter();
    return character != nullptr ? character->m_id : -1;
}

// The levelling flag is read before it is cleared. Take a running game: the first opening stores
// "not paused" and pauses it. A level up sets the flag, so coming back skips this block; without
// that the pause made here would be stored as the player's own, and closing the sheet would leave
// the game stopped.
void CScreenCharacter::OnActivate()
{
    UpdateAccessFlags();
    if (!GameInSession() && !m_bLevelling) {
        if (CScreenWorld* world = RecordWorld()) {
            m_bPausedOnEntry = world->m_bPaused;
            if (!world->m_bPaused)
                world->TogglePauseGame(1, 1, 0, 1, 0);
        }
    }
    m_bLevelling = 0;
    UpdateActionBarState(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    uiPushMenu(kRecordMenu);
    // The sheet shows the member's table from the first frame.
    RefreshCharacterRecord();
    // The mode is set before the popup opens, because the answer carries only a button number and
    // OnErrorButtonClick needs the mode to know which question it belongs to.
    if (HasPendingSpellChoice(GetShownCharacter())) {
        m_nPopupMode = kPopupPendingSpells;
        AskTwoButtons(kRecordPendingSpellsQuestion, "'YES_BUTTON'", "'NO_BUTTON'");
    }
}

void CScreenCharacter::OnDeactivate()
{
    uiResetInputState();
    // Toggling is right only if the pause is this screen's own: not in a session, the game was
    // running on entry, no level up is taking over, and the world is still paused. A game already
    // paused on entry stays paused.
    if (!GameInSession() && !m_bPausedOnEntry && !m_bLevelling)
        if (CScreenWorld* world = RecordWorld(); world != nullptr && world->m_bPaused)
            world->TogglePauseGame(1, 1, 0, 1, 0);
    uiPopMenu(kRecordMenu);
}

void CScreenCharacter::OnGameReset()
{
    // The lists belong to the game being left: forgotten, not freed.
    m_nSelectedCharacter = 0;
    m_pScripts = nullptr;
    m_pExportFiles = nullptr;
    m_pSoundSets = nullptr;
    // -1 stands for no row chosen; for the script and voice panels IsPanelDone then refuses Done.
    m_nSelectedScript = -1;
    m_nSelectedExport = -1;
    m_nSelectedSound = -1;
}

// Handles the first count entries of the key buffer in order. Nothing is done when there is no
// buffer or no application.
void CScreenCharacter::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    CTarvonPellix* app = g_pTarvonPellix;
    for (int32_t i = 0; keys != nullptr && app != nullptr && i < count; ++i) {
        const uint32_t key = keys[i];
        // With Ctrl held and no member to show, the remaining keys of this batch are dropped too,
        // Escape included.
        if (m_bCtrlKey) {
            if (GetShownCharacter() == nullptr)
                return;
            if (key == kRecordToggleKey) {
                app->m_bApplicationToggle = app->m_bApplicationToggle ? 0 : 1;
                // The toggle uses the key up, so it does not reach the panel bindings as well.
                continue;
            }
        }
        if (key == uint32_t(SDLK_ESCAPE))
            SelectEngine(app->m_pScreenWorld);
        else if (key == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
        else
            ScreensRunPanelBinding(*this, key, m_bCtrlKey != 0, kRecordBindingButtons);
    }
}

// Left and right buttons drive one shared pressed state; the point is not used, as the menus find
// what was hit.
void CScreenCharacter::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenCharacter::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenCharacter::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenCharacter::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenCharacter::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    UpdateActionBarState(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenCharacter::OnRender()
{
    ScreensRenderCoveredWorld();
}

// Switches the sheet to another member. An index outside the party changes nothing, so the member
// shown before stays.
void CScreenCharacter::OnPortraitSelect(int32_t index)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || index < 0 || index >= game->m_nCharacters)
        return;
    m_nSelectedCharacter = index;
    // Portrait order and party slots can differ, so the slot is found by comparing ids. If the
    // clicked portrait holds the id kept in slot 2, the request goes out for slot 2, whatever the
    // portrait's own index is.
    if (GameInSession())
        if (CGameMessenger* messenger = GameGetMessenger())
            for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
                if (game->m_characters[slot] == game->m_characterPortraits[index])
                    messenger->RequestCharacterUpdates(0, slot, 0, 0);
    // The flags still describe the previous member here; they are renewed before the menu is
    // pushed again, because the button predicates depend on them.
    UpdateAccessFlags();
    UpdateActionBarState(0);
    RefreshCharacterRecord();
    // The menu rebuilds for the member now shown.
    uiPopMenu(kRecordMenu);
    uiPushMenu(kRecordMenu);
}

// Only a change to the shown member refills the Lua side. The test against -1 is needed because
// GetShownCharacterId also gives -1 when nobody is shown, and the two would match.
int32_t CScreenCharacter::OnCharacterUpdate(int32_t creatureId)
{
    const int32_t portrait = CTarvonEngine::OnCharacterUpdate(creatureId);
    if (GameGetGame() != nullptr && creatureId != -1 && creatureId == GetShownCharacterId())
        RefreshCharacterRecord();
    return portrait;
}

// Sets "currentID" even without a member, to -1, and then stops, leaving the other Lua data as it
// was. Otherwise the member's table and the text tokens are filled before the Lua function runs
// over them.
void CScreenCharacter::RefreshCharacterRecord()
{
    CGameSprite* character = GetShownCharacter();
    GameLuaSetNumber("currentID", character != nullptr ? character->m_id : -1);
    if (character == nullptr)
        return;
    character->UpdateLuaCharacterTable();
    if (CScreenWorld* world = RecordWorld())
        world->SetDialogTokens(character);
    GameLuaRun("updateAttrTable()");
}

// Both flags start at 0, so a missing member or game denies everything. One's own character may be
// changed; another player's needs the host or either permission, and an open session lock. A
// client with one of the permissions gets 1 while the lock is off and 0 while it is on, and the
// lock stops the host as well.
void CScreenCharacter::UpdateAccessFlags()
{
    m_bMayChange = 0;
    m_bControllable = 0;
    CGameSprite* character = GetShownCharacter();
    CVasGame* game = GameGetGame();
    if (character == nullptr || game == nullptr)
        return;
    m_bControllable = character->IsControllable(0) ? 1 : 0;
    m_bMayChange = 1;
    if (RecordOwnedByAnotherPlayer(*character))
        m_bMayChange = (GameIsHost() || RecordLocalPermission(*game, kRecordPermissionParty)
                        || RecordLocalPermission(*game, kRecordPermissionCharacters))
                               && !game->m_bSessionLock
                           ? 1
                           : 0;
}

// False while one of these three menus is on the stack, even if a member can be resolved.
bool CScreenCharacter::IsInGame() const
{
    if (GetShownCharacter() == nullptr)
        return false;
    return !uiIsMenuOnStack("IMPORTPARTY") && !uiIsMenuOnStack("CHARGEN") && !uiIsMenuOnStack("MULTIPLAYER");
}

// In a session, a client without the characters permission may still view a member it can control.
bool CScreenCharacter::IsCharacterViewable() const
{
    CGameSprite* character = GetShownCharacter();
    CVasGame* game = GameGetGame();
    if (character == nullptr || game == nullptr)
        return false;
    if (!GameInSession() || GameIsHost())
        return true;
    if (RecordLocalPermission(*game, kRecordPermissionCharacters))
        return true;
    return character->IsControllable(0) != 0;
}

bool CScreenCharacter::IsReformPartyButtonClickable() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || GetShownCharacter() == nullptr)
        return false;
    // Either of the two low area flag bits is enough to forbid the reform. Without a visible area
    // this test is passed.
    if (const CGameArea* area = game->GetVisibleArea(); area != nullptr && (area->GetAreaFlags() & 0x3) != 0)
        return false;
    if (game->m_nCharacters < 2 || !m_bMayChange)
        return false;
    // Stricter than the may-change flag: a client holding only the characters permission can have
    // that flag set and is still refused here.
    return !GameInSession() || GameIsHost() || RecordLocalPermission(*game, kRecordPermissionParty);
}

void CScreenCharacter::OnReformPartyButtonClick()
{
    if (!IsReformPartyButtonClickable())
        return;
    // A client changes nothing locally; it sends the request and stays on the sheet.
    if (GameInSession() && !GameIsHost()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestPickParty();
        return;
    }
    CScreenWorld* world = RecordWorld();
    // A pick already under way is left alone, so its list is not thrown away halfway.
    if (world == nullptr || world->m_bPickParty)
        return;
    // A fresh list: the party may have changed since the last pick.
    world->m_nPickCount = -1;
    if (!GameInSession()) {
        // The world gives back the pause the game had before the record.
        world->m_bPausedBeforePick = m_bPausedOnEntry;
        SelectEngine(world);
        world->StartPickParty();
        return;
    }
    // A busy game (a dialog, the session's hold, players awaited) keeps
    // the pick for the world screen's upkeep.
    if (!world->IsFreeForSharedEvent()) {
        world->RequestPickParty();
        return;
    }
    world->BeginPickParty();
}

// Unless Lua has a value for the panel, the id reads as -1 and Done is refused. Script and voice
// need a chosen row; export needs a name that is more than blanks, so three spaces count as empty.
bool CScreenCharacter::IsPanelDone() const
{
    switch (int32_t(GameLuaGetNumber("currentPanelID", -1))) {
    case kPanelNone:
    case kPanelColors:
    case kPanelCustomize:
    case kPanelPortrait:
    case kPanelRecord:
    case kPanelBiography:
        return true;
    case kPanelScript:
        return m_nSelectedScript >= 0;
    case kPanelSound:
        return m_nSelectedSound >= 0;
    case kPanelExport: {
        CString typed = RecordLuaEvalString("return characterExportCharacterEdit");
        typed.TrimLeft();
        typed.TrimRight();
        return !typed.IsEmpty();
    }
    default:
        return false;
    }
}

bool CScreenCharacter::IsDoneButtonClickable(int32_t id)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->ResolveCreature(id, true) == nullptr)
        return false;
    return IsPanelDone();
}

// The button texts are pasted into the chunk as Lua source, so callers must bring the inner quotes
// themselves. For the pending spells the chunk starts
// popup2Button(15729570,'YES_BUTTON',function() and so on. The first button reports 0, the second
// 1.
void CScreenCharacter::AskTwoButtons(uint32_t strref, const char* first, const char* second)
{
    CString chunk;
    chunk.Format("popup2Button(%d,%s,%s,%s,%s)", int(strref), first,
                 "function() characterScreen:OnErrorButtonClick(0) end", second,
                 "function() characterScreen:OnErrorButtonClick(1) end");
    GameLuaRun(chunk.GetString());
}

void CScreenCharacter::OnRestButtonClick()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    uint32_t reason = 0;
    // A party that is not gathered gets no rest: the call fills in the reason, which is shown as a
    // popup text.
    if (!game->IsPartyGathered(reason, 0)) {
        CString chunk;
        chunk.Format("popupInfo(%d)", int(reason));
        GameLuaRun(chunk.GetString());
        return;
    }
    // Without the confirm option the rest starts at once; with it the same RestParty call is made
    // from OnErrorButtonClick, so the arguments of the two calls must stay alike.
    if (!game->m_options.m_bOverConfirmEverything) {
        game->RestParty(255, 1, 0, 1, 0);
        return;
    }
    m_nPopupMode = kPopupRest;
    AskTwoButtons(kRecordRestQuestion, "'REST_BUTTON'", "'CANCEL_BUTTON'");
}

void CScreenCharacter::OnErrorButtonClick(int32_t button)
{
    // The second button only closes the popup, which the menu does.
    if (button != 0)
        return;
    switch (m_nPopupMode) {
    case kPopupRest:
        if (CVasGame* game = GameGetGame())
            game->RestParty(255, 1, 0, 1, 0);
        break;
    // The name was put aside when the question was asked; the member is resolved again, since it
    // may be gone by the time of the answer.
    case kPopupOverwrite:
        if (CGameSprite* character = GetShownCharacter(true))
            ExportAndClose(character, m_strPendingExport);
        break;
    // Answering no returns above and leaves the choices pending, so the question comes again the
    // next time the sheet opens for this member.
    case kPopupPendingSpells:
        StartPendingSpellChoice();
        break;
    default:
        break;
    }
}
