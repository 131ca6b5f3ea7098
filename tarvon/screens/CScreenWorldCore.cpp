// The small operations of the world screen that its menus and the game
// call: the member it acts for, the help overlay, the highlight and
// selection buttons, dialog steps, the quick-loot bar, the dialog panel,
// the console and the party picker's end, and the key repeat modes.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <lua.hpp>

namespace {

constexpr const char* kHelpOverlay = "HELP";
constexpr const char* kWorldActionBar = "WORLD_ACTIONBAR";
constexpr const char* kWorldDialog = "WORLD_DIALOG";
constexpr const char* kQuickLoot = "WORLD_QUICKLOOT";
constexpr const char* kPickParty = "WORLD_PICKPARTY";
constexpr const char* kCheatConsole = "cheatConsole";
constexpr int32_t kDialogLeadState = 0x502;
// The pointer number that stands for none pending.
constexpr int32_t kWorldNoPendingPointer = 4;
// The character creation's step during which a dialog runs on it.
constexpr int32_t kCreationDialogState = 6;

void PushMenuOnce(const char* menu)
{
    if (!uiIsMenuOnStack(menu))
        uiPushMenu(menu);
}

} // namespace

// The height of a menu item as Vastrium_GetArea reports it; -1 when the
// call fails (logged by the Lua error path).
int32_t CScreenWorld::MenuItemHeight(const char* item)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return -1;
    const int top = lua_gettop(L);
    lua_getglobal(L, "Vastrium_GetArea");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return -1;
    }
    lua_pushstring(L, item);
    if (lua_pcall(L, 1, 4, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("LUA ERROR: %s", message ? message : "(error object is not a string)");
        lua_settop(L, top);
        return -1;
    }
    const int32_t height = int32_t(lua_tointeger(L, -1));
    lua_settop(L, top);
    return height;
}

int32_t CScreenWorld::GetSelectedCharacter() const
{
    CVasGame* game = GameGetGame();
    if (!game) {
        m_nSelectedCharacter = 0;
        return 0;
    }
    if (game->m_group.GetCount() > 0) {
        const int32_t slot = game->GetPortraitSlot(game->m_group.GetGroupLeader());
        m_nSelectedCharacter = slot < 0 ? 0 : slot;
        return m_nSelectedCharacter;
    }
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        const CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        if (member && CVasGame::IsControlledHere(member)) {
            m_nSelectedCharacter = slot;
            return slot;
        }
    }
    m_nSelectedCharacter = 0;
    return 0;
}

void CScreenWorld::OnHelpButtonClick()
{
    CVasGame* game = GameGetGame();
    if (uiIsMenuOnStack(kHelpOverlay)) {
        if (game) {
            game->UnselectAll();
            for (int32_t i = 0; i < m_nHelpSelectionCount; ++i)
                game->SelectCharacter(m_pHelpSelection[size_t(i)], 0);
            game->UpdateButtonArrayForSelection();
        }
        uiPopMenu(kHelpOverlay);
        return;
    }
    if (game) {
        m_nHelpSelectionCount = game->m_group.GetCount();
        m_pHelpSelection.reset(game->m_group.GetGroupList());
        if (!m_pHelpSelection)
            m_nHelpSelectionCount = 0;
        // The help speaks of one member at a time.
        if (g_engineIdentity.engineMode != 2) {
            game->UnselectAll();
            if (game->m_nCharacters > 0)
                game->SelectCharacter(game->m_characterPortraits[0], 0);
            game->UpdateButtonArrayForSelection();
        }
    }
    uiPushMenu(kHelpOverlay);
}

void CScreenWorld::SetHighlightEnabled(int32_t on)
{
    m_bHighlight = on;
    GameLuaSetNumber("highlightButtonToggle", on ? 1 : 0);
}

void CScreenWorld::StepDialog()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // Only the machine in control of the dialog steps it.
    if (GameInSession() && game->m_nGameInputState != kDialogLeadState)
        return;
    m_bDialogStepRequested = 1;
    if (!m_pDialog)
        return;
    if (!m_bReplyPending || game->m_options.m_bConfirmDialog)
        m_pDialog->SetChosenReply(m_nDialogReply);
    m_pDialog->ScheduleChatScroll();
}

void CScreenWorld::StartGroundItems()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (auto* active = app ? dynamic_cast<CTarvonEngine*>(app->GetActiveEngine()) : nullptr)
        active->OnGroundItemsUpdate();
    uiPushMenu(kQuickLoot);
}

void CScreenWorld::StopGroundItems()
{
    uiPopMenu(kQuickLoot);
}

void CScreenWorld::OnSelectionButtonClick()
{
    CVasGame* game = GameGetGame();
    if (CGameArea* area = game ? game->GetVisibleArea() : nullptr)
        area->SetSelectionToggle(area->m_selectionMode ? 0 : 1);
}

void CScreenWorld::OpenDialogPanel()
{
    if (m_bContainerOpen)
        StopContainer();
    // A dialog the character creation runs in its dialog state stays on that
    // screen: the world and its panel come once the creation is done.
    CTarvonPellix* app = g_pTarvonPellix;
    const bool inCreation = app && app->m_pScreenCreateChar && app->GetActiveEngine() == app->m_pScreenCreateChar &&
                            app->m_pScreenCreateChar->GetEngineState() == kCreationDialogState;
    // Back on the world screen first: only there does the interface read
    // as hidden, so only there can it be shown for the dialog and counted;
    // and its activation, before dialog mode is set, opens no second panel
    // that would count it again.
    if (!inCreation)
        OnLeftPanelButtonClick(0);
    if (uiIsGuiHidden()) {
        ++m_nInterfaceHideCount;
        ShowInterface();
    } else if (m_nInterfaceHideCount > 0) {
        ++m_nInterfaceHideCount;
    }
    m_bDialogMode = 1;
    if (!inCreation) {
        uiPopMenu(kWorldActionBar);
        PushMenuOnce(kWorldDialog);
    }
    const int32_t height = CScreenWorld::MenuItemHeight("worldDialogBackground");
    if (height >= 0)
        GameLuaSetNumber("startingDialogHeight", height);
}

void CScreenWorld::CloseCheatConsole()
{
    m_nConsoleState = 0;
    PushMenuOnce(kWorldActionBar);
    uiPopMenu(kCheatConsole);
    m_bConsoleOpen = 0;
}

void CScreenWorld::EndPickParty()
{
    CVasGame* game = GameGetGame();
    const bool decides = !GameInSession() || GameIsHost();
    if (game && decides && game->m_nPartyTransactions <= 0) {
        if (GameInSession())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendPickPartyEnd(uint8_t(m_bPausedBeforePick));
        m_nPickPartyPlayer = -1;
        if (m_bPausedBeforePick) {
            if (m_nInterfaceHideCount > 0) {
                --m_nInterfaceHideCount;
                HideInterface();
            }
        } else {
            game->m_worldTime.StartTime();
            m_bPaused = 0;
        }
    }
    if (game) {
        game->m_nDefaultPointer = kWorldNoPendingPointer;
        game->SetGameInputState(CVasGame::kInputNormal);
    }
    m_bPickParty = 0;
    m_nPickCount = -1;
    uiPopMenu(kPickParty);
    PushMenuOnce(kWorldActionBar);
}

bool CScreenWorld::CanEscapeAct() const
{
    return !m_bContainerOpen && !m_bConsoleOpen && !m_bPickParty && !m_bDeathScreen && !uiIsEditFocused();
}

namespace {

// Keypad 1 to 9 and the four arrows in the world screen's key table.
bool IsKeypadDigit(uint32_t key)
{
    return key >= uint32_t(SDLK_KP_1) && key <= uint32_t(SDLK_KP_9);
}

bool IsArrowKey(uint32_t key)
{
    return key == uint32_t(SDLK_LEFT) || key == uint32_t(SDLK_UP) || key == uint32_t(SDLK_RIGHT)
           || key == uint32_t(SDLK_DOWN);
}

} // namespace

void CScreenWorld::SetKeypadRepeatDefault()
{
    for (CKeyRepeatEntry& entry : m_keyTable)
        if (IsKeypadDigit(entry.m_nKeyCode))
            entry.Reset(0, 0);
}

void CScreenWorld::SetKeypadRepeatFast()
{
    for (CKeyRepeatEntry& entry : m_keyTable)
        if (IsKeypadDigit(entry.m_nKeyCode))
            entry.Reset(1, 1);
}

void CScreenWorld::SetArrowKeyRepeatDefault()
{
    for (CKeyRepeatEntry& entry : m_keyTable)
        if (IsArrowKey(entry.m_nKeyCode))
            entry.Reset(0, 0);
}

void CScreenWorld::SetArrowKeyRepeatFast()
{
    for (CKeyRepeatEntry& entry : m_keyTable)
        if (IsArrowKey(entry.m_nKeyCode))
            entry.Reset(1, 1);
}
