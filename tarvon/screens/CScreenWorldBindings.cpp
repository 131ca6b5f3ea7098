// What the player's key bindings do on the world screen: the screens of
// the left panel, the action-bar buttons by type, the interface, the party
// selection, scrolling and zoom. OnKeyDown (CScreenWorldInput.cpp) finds the
// binding; this file carries it out.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CString.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/CButtonData.h"

#include <SDL_keycode.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// PerformBinding sorts a binding index by number range and carries it out as a panel button, an
// action-bar click, a party selection, scrolling, zoom or a quick spell. The helpers that need the
// game or its visible area look them up at the time of the key press, so nothing is held between
// presses. Action-bar keys go through the buttons the bar has at that moment, so one key can act
// or do nothing. A quick spell takes a longer path: the menus' Lua gives a string reference, and
// its text is matched against the selection leader's spell buttons.
constexpr const char* kWorldQuickLoot = "WORLD_QUICKLOOT";
constexpr float kBindingZoomStep = 0.05f;
// The left-panel button of each of the bindings 0 to 8.
constexpr int32_t kPanelButtonOfBinding[] = {3, 4, 0, 2, 1, 5, 6, 7, 8};
// The action-bar button type each of the bindings 9 to 20 clicks.
constexpr int32_t kBarTypeOfBinding[] = {7, 13, 2, 3, 14, 5, 12, 11, 4, 15, 8, 10};
constexpr int32_t kBindingMultiplayer = 8;
constexpr int32_t kBindingWithFallback = 15;
// The action-bar button that stands for the weapon choice.
constexpr int32_t kBarTypeWeaponChoice = 27;

// An area whose m_loaded is not yet set counts as no area, so zooming, target picks and the
// pointer readout leave it alone.
CGameArea* ShownArea(CVasGame* game)
{
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

// The string reference the menus give as a binding's name; -1 when they
// give none (no function, an error or no number). Menus without the
// function name no quick spells, which is no error.
int64_t KeyNameStrref(int32_t id)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return -1;
    lua_getglobal(L, "findKeyNameById");
    const bool named = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (!named)
        return -1;
    char chunk[48];
    std::snprintf(chunk, sizeof(chunk), "return findKeyNameById(%d)", int(id));
    // The height is taken before the chunk is loaded. Restoring it at the end drops whatever was
    // left on the stack, be it the result, a compile error or a runtime error, so repeated key
    // presses cannot make the stack grow.
    const int top = lua_gettop(L);
    int64_t strref = -1;
    if (luaL_loadstring(L, chunk) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK) {
        int isNumber = 0;
        const lua_Integer value = lua_tointegerx(L, -1, &isNumber);
        // String references fill the whole unsigned 32-bit range. The wider signed return type
        // keeps -1 apart from 4294967295, which a 32-bit result could not do.
        if (isNumber && value >= 0 && value <= lua_Integer(UINT32_MAX))
            strref = int64_t(value);
    } else {
        const char* message = lua_tostring(L, -1);
        PellixLog("LUA ERROR: %s", message ? message : "(error object is not a string)");
    }
    lua_settop(L, top);
    return strref;
}

} // namespace

// Clicks the first enabled button of the type and reports whether there was one. A disabled button
// is passed over, so a later enabled one of the same type still gets the click. Callers use the
// result to decide on a fallback.
bool CScreenWorld::ClickActionBarType(int32_t type, bool right)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CVasButtonArray& bar = game->m_cButtonArray;
    for (int i = 0; i < CVasButtonArray::kButtonCount; ++i) {
        if (bar.GetButtonType(i) != type || !bar.GetButtonEnabled(i))
            continue;
        if (right)
            bar.OnRButtonPressed(i);
        else
            bar.OnLButtonPressed(i);
        return true;
    }
    return false;
}

void CScreenWorld::StepZoomBy(float step)
{
    CGameArea* area = ShownArea(GameGetGame());
    if (!area || !area->m_view.m_bZoomEnabled)
        return;
    CAreaView& view = area->m_view;
    view.AddZoom(step);
    // AddZoom may carry the zoom past a limit, so the sum is clamped before ApplyZoom puts it to
    // use. With a maximum of 2.0, a step of 0.05 from 1.98 ends at 2.0, not 2.03.
    view.SetZoom(std::clamp(view.m_fZoom, CAreaView::GetMinZoom(), CAreaView::GetMaxZoom()));
    view.ApplyZoom();
}

// The slot is a position in the portrait order, not a creature id. The key has three meanings,
// tested in this order: target for a pick in progress, centring on a member who is already the
// whole selection, and selection. Ctrl or Shift adds the member to the selection instead of
// replacing it.
void CScreenWorld::SelectMemberKey(int32_t slot)
{
    CVasGame* game = GameGetGame();
    if (!game || slot < 0 || slot >= game->m_nCharacters || slot >= CVasGame::kPartySlots)
        return;
    const int32_t id = game->m_characterPortraits[slot];
    CGameSprite* member = game->ResolveCreature(id);
    CGameArea* visible = ShownArea(game);
    if (game->m_nActionMode != 0) {
        // A pick in progress takes the member as its target.
        if (!member || !visible || member->m_area != visible)
            return;
        // Mode 1 is given the member's position as a point on the ground; the other modes click
        // whatever object stands there.
        if (game->m_nActionMode == 1)
            visible->OnGroundClick(member->m_position);
        else
            visible->ClickObject(member->m_position);
        return;
    }
    if (game->m_group.GetCount() == 1 && game->m_group.GetGroupLeader() == id) {
        game->CenterOnCharacter(slot);
        return;
    }
    if (!m_bCtrlDown && !m_bShiftDown)
        game->UnselectAll();
    game->SelectCharacter(id, 1);
    game->UpdateButtonArrayForSelection();
}

void CScreenWorld::SelectMembersKey(int32_t first, int32_t count)
{
    CVasGame* game = GameGetGame();
    if (!game || first >= game->m_nCharacters)
        return;
    // The range is cut to the members present. In a party of five, the key for slots 4 and 5 gets
    // last = min(6, 5) = 5 and so handles slot 4 alone.
    const int32_t last = std::min<int32_t>(first + count, std::min<int32_t>(game->m_nCharacters, CVasGame::kPartySlots));
    // The count is compared as well as the membership. Without it, a larger selection that happens
    // to include these members would centre the view instead of being narrowed to them.
    bool same = game->m_group.GetCount() == last - first;
    for (int32_t slot = first; same && slot < last; ++slot)
        same = game->m_group.Contains(game->m_characterPortraits[slot]);
    if (same) {
        game->CenterOnCharacter(first);
        return;
    }
    if (!m_bCtrlDown && !m_bShiftDown)
        game->UnselectAll();
    // The flag is 1 for the first member of the range and 0 for the others. The button array is
    // refreshed once after the loop, when the selection is complete.
    for (int32_t slot = first; slot < last; ++slot)
        game->SelectCharacter(game->m_characterPortraits[slot], slot == first ? 1 : 0);
    game->UpdateButtonArrayForSelection();
}

void CScreenWorld::ToggleQuickLoot()
{
    // The menu stack decides which way to toggle, so the key stays right when the menu was opened
    // or closed by other means. The Lua variable is then set to match.
    if (uiIsMenuOnStack(kWorldQuickLoot)) {
        StopGroundItems();
        GameLuaSetNumber("groundItemsButtonToggle", 0);
    } else {
        StartGroundItems();
        GameLuaSetNumber("groundItemsButtonToggle", 1);
    }
}

void CScreenWorld::ShowPointerPosition()
{
    CGameArea* area = ShownArea(GameGetGame());
    CPoint world(0, 0);
    // Without a loaded area the line still appears, with position 0, 0 and an empty area name.
    if (area && g_pTarvonPellix)
        world = area->m_view.ScreenToWorld(g_pTarvonPellix->m_lastMousePoint);
    char line[96];
    std::snprintf(line, sizeof(line), "Mouse Position: x=%d, y=%d  ", int(world.x), int(world.y));
    CString text(line);
    text += " Area: ";
    if (area)
        text += area->m_resourceName.GetResRefStr();
    DisplayText(CString(), text);
}

// The result is false only when there is no game. A binding that has no effect at the moment, or
// an index no branch knows, still returns true. The actionBar argument gates the bar bindings 9 to
// 22 and 40 to 54.
bool CScreenWorld::PerformBinding(int32_t index, bool actionBar)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const bool right = m_bShiftDown != 0;
    if (index >= 0 && index <= kBindingMultiplayer) {
        if (index != kBindingMultiplayer || GameInSession())
            OnLeftPanelButtonClick(kPanelButtonOfBinding[index]);
        return true;
    }
    if (index >= 9 && index <= 22 && !actionBar)
        return true;
    if (index == 21 || index == 22) {
        // With a weapon-choice button on the bar, the leader takes up its
        // best weapon, or its first ranged one.
        CVasButtonArray& bar = game->m_cButtonArray;
        bool weaponChoice = false;
        for (int i = 0; i < CVasButtonArray::kButtonCount && !weaponChoice; ++i)
            weaponChoice = bar.GetButtonType(i) == kBarTypeWeaponChoice;
        CGameSprite* leader = weaponChoice ? game->ResolveCreature(game->GetPartyLeaderId()) : nullptr;
        if (leader && index == 21)
            leader->SelectBestWeapon();
        else if (leader)
            leader->SelectRangedWeapon();
        return true;
    }
    if (index >= 9 && index <= 20) {
        const int32_t type = kBarTypeOfBinding[index - 9];
        // Binding 15 stands for type 12. If that type has no enabled button, type 10 is clicked
        // and type 12 is tried again. If it is still absent, the bar is rebuilt for the selection,
        // so the player is not left in the list that was opened on the way.
        if (index == kBindingWithFallback && !ClickActionBarType(type, false)) {
            // The list of abilities may have to be opened first.
            if (ClickActionBarType(10, false) && !ClickActionBarType(type, false))
                game->UpdateButtonArrayForSelection();
        } else if (index != kBindingWithFallback) {
            ClickActionBarType(type, false);
        }
        return true;
    }
    if (index >= 40 && index <= 54) {
        if (!actionBar)
            return true;
        // Three runs of bindings map to three runs of button types: 40 to 46 give 24 to 30, 47 to
        // 49 give 21 to 23, and 50 to 54 give 16 to 20. Binding 48, for example, is 48 - 26 = 22.
        const int32_t type = index <= 46 ? index - 16 : index <= 49 ? index - 26 : index - 34;
        ClickActionBarType(type, right);
        return true;
    }
    switch (index) {
    case 26:
        uiFocusTextEdit("mpChatWorldArea");
        return true;
    case 27:
        ShowPointerPosition();
        return true;
    case 31:
        OnRestButtonClick();
        return true;
    case 32:
        if (game->m_worldTime.m_active)
            TogglePauseGame(1, 1, 0, 1, 0);
        return true;
    case 33:
        ScrollKeyDown(SDLK_UP);
        return true;
    case 34:
        ScrollKeyDown(SDLK_RIGHT);
        return true;
    case 35:
        ScrollKeyDown(SDLK_DOWN);
        return true;
    case 36:
        ScrollKeyDown(SDLK_LEFT);
        return true;
    case 37:
    case 38:
        StepZoomBy(index == 37 ? -kBindingZoomStep : kBindingZoomStep);
        return true;
    case 39:
        ToggleQuickLoot();
        return true;
    case 61:
    case 62:
    case 63:
        // Bindings 61, 62 and 63 take the pairs starting at slots 0, 2 and 4.
        SelectMembersKey(2 * (index - 61), 2);
        return true;
    case 64:
        SelectMembersKey(0, 3);
        return true;
    case 65:
        if (game->m_nCharacters >= 4)
            SelectMembersKey(3, 3);
        return true;
    case 66:
        if (!game->SelectAll(1))
            game->CenterOnGroupLeader();
        return true;
    default:
        break;
    }
    if (index >= 55 && index <= 60) {
        SelectMemberKey(index - 55);
        return true;
    }
    // The quick-spell bindings lie in three separate ranges, the last one open up to the binding
    // count. A new binding above 66 needs its own branch before this test, or it is looked up as a
    // spell.
    if ((index >= 23 && index <= 25) || (index >= 28 && index <= 30) ||
        (index >= 67 && index < CVasGame::kKeyBindingCount))
        QuickSpellLookup(index);
    return true;
}

// A quick-spell binding names its spell through the menus (the name's string
// reference); the selection leader readies its castable spell of that name.
void CScreenWorld::QuickSpellLookup(int32_t index)
{
    CVasGame* game = GameGetGame();
    CGameSprite* leader =
        game && game->m_group.GetCount() > 0 ? game->ResolveCreature(game->m_group.GetGroupLeader()) : nullptr;
    if (!leader)
        return;
    CGameButtonList* list = leader->GetSpellButtonList(2, 0);
    int64_t strref = -1;
    // The menus are asked for the binding index plus one, so binding 23 asks for id 24. An empty
    // spell list skips the Lua call altogether.
    if (list && !list->IsEmpty())
        strref = KeyNameStrref(index + 1);
    if (strref >= 0) {
        const CString name = FetchString(uint32_t(strref));
        for (POSITION at = list->GetHeadPosition(); at;) {
            const CButtonData* button = list->GetNext(at);
            // The texts are compared, not the references, so a spell matches even when its name is
            // stored under another reference. Buttons with name -1 have no text to fetch and are
            // passed over.
            if (button->m_nName == -1 || FetchString(uint32_t(button->m_nName)) != name)
                continue;
            leader->SetModalState(0, 1);
            leader->SelectSpellButton(*button, 0);
        }
    }
    // The list belongs to this method once GetSpellButtonList has returned it. It is released here
    // whether or not a name was found, so the steps above must not return early.
    FreeButtonList(list);
}
