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

#include <SDL_keycode.h>

#include <algorithm>
#include <cstdio>

namespace {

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

CGameArea* ShownArea(CVasGame* game)
{
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

} // namespace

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
    view.SetZoom(std::clamp(view.m_fZoom, CAreaView::GetMinZoom(), CAreaView::GetMaxZoom()));
    view.ApplyZoom();
}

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
    const int32_t last = std::min<int32_t>(first + count, std::min<int32_t>(game->m_nCharacters, CVasGame::kPartySlots));
    bool same = game->m_group.GetCount() == last - first;
    for (int32_t slot = first; same && slot < last; ++slot)
        same = game->m_group.Contains(game->m_characterPortraits[slot]);
    if (same) {
        game->CenterOnCharacter(first);
        return;
    }
    if (!m_bCtrlDown && !m_bShiftDown)
        game->UnselectAll();
    for (int32_t slot = first; slot < last; ++slot)
        game->SelectCharacter(game->m_characterPortraits[slot], slot == first ? 1 : 0);
    game->UpdateButtonArrayForSelection();
}

void CScreenWorld::ToggleQuickLoot()
{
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
    // The quick spells wait for the creature's spell button lists; the key
    // is still taken as bound.
    return true;
}
