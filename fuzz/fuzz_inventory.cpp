// The inventory screen's moves over arbitrary calls: a party member with a
// sword, arrows, a helmet and gold stands on a ground pile with items; the
// input is a sequence of calls, each an operation byte and four 32-bit
// arguments (button numbers, counts, portrait indices, page steps of any
// value), run on the application's inventory screen directly and through
// the menus' Vastrium_ functions: the moves, the item uses, identification,
// ability choices and loot descriptions. The held item goes back when the screen
// is left, and everything the member and the pile hold leaves with them.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kCallSize = 17;
constexpr size_t kMaxCalls = 32;

int32_t Argument(const uint8_t* call, int index)
{
    int32_t value = 0;
    std::memcpy(&value, call + 1 + 4 * index, 4);
    return value;
}

void CallLua(lua_State* L, const char* name, int32_t first, int32_t second)
{
    lua_getglobal(L, name);
    lua_pushinteger(L, first);
    lua_pushinteger(L, second);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

void Run(CScreenInventory& inventory, const uint8_t* call, lua_State* L)
{
    const int32_t a = Argument(call, 0), b = Argument(call, 1), c = Argument(call, 2), d = Argument(call, 3);
    CItem* item = nullptr;
    int32_t usages = 0, count = 0;
    CResRef icon, name;
    switch (call[0] % 20) {
    case 0: inventory.SwapSlot(a, b & 1, c, d & 1); break;
    case 1: inventory.SwapWithPortrait(a, b & 1); break;
    case 2: inventory.OnGroundPage(a); break;
    case 3: inventory.FindSlotForItem(); break;
    case 4: inventory.GetSlotHighlight(a); break;
    case 5: inventory.GetSlotItemInfo(a, item, usages, icon, name, count); break;
    case 6: inventory.FindFreeButton(a, b); break;
    case 7: inventory.CanStackOnButton(a); break;
    case 8: CallLua(L, "Vastrium_SwapSlot", a, b); break;
    case 9: CallLua(L, "Vastrium_SwapWithPortrait", a, b); break;
    case 10: CallLua(L, "Vastrium_OnGroundPage", a, b); break;
    case 12: inventory.GetItemUseKind(a); inventory.GetUseButtonText(a, b); break;
    // Kinds 3 and 5 leave the screen (a bag opens as a store, a talk goes
    // back to the world): the others only.
    case 13: inventory.OnUseButtonClick(a, (b & 7) == 3 || (b & 7) == 5 ? 0 : b); break;
    case 14: inventory.CheckItemIdentify(a); inventory.OnScrollIdentify(b); inventory.OnSpellIdentify(c); break;
    case 15: inventory.SelectItemAbility(a, b, c); break;
    case 16: FreeButtonList(inventory.GetItemAbilityList(a)); inventory.HasAbilityChoice(b); break;
    case 17: inventory.LearnSpellFromScroll(a); inventory.ReadScroll(b); inventory.ShowLearningPopup(); break;
    case 18: CallLua(L, "Vastrium_SelectItemAbility", a, b); CallLua(L, "Vastrium_GetGroundItemDescription", a, b); break;
    case 19: CallLua(L, "Vastrium_GetContainerItemDescription", a, b); CallLua(L, "Vastrium_GetGroupItemDescription", a, b); break;
    default:
        inventory.GetMaxGroundPage();
        inventory.GetGroundContainer(a, b & 1);
        inventory.ResetGroundLookup();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    CScreenInventory* inventory = g_pTarvonPellix->m_pScreenInventory;
    if (game == nullptr || inventory == nullptr)
        return 0;
    lua_State* L = FuzzSharedLua();
    uiRegisterInventoryFunctions(L);
    uiRegisterItemUseFunctions(L);

    CGameArea area(0);
    area.m_game = game;
    area.m_resourceName = CResRef("FZINV");
    area.m_loaded = 1;
    {
        FuzzPartyMember member(*game, 2);
        CGameSprite* creature = member.Get();
        if (creature == nullptr)
            return 0;
        creature->m_baseStats.m_hitPoints = creature->m_baseStats.m_maxHitPoints = 20;
        creature->m_area = &area;
        creature->m_position = CPoint(200, 200);
        creature->m_items[18] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 1);
        creature->m_items[11] = new CItem(CResRef("ARROW"), 20, 0, 0, 0, 1);
        creature->m_items[6] = new CItem(CResRef("HELM"), 1, 0, 0, 0, 1);
        creature->m_items[20] = new CItem(CResRef("MISC07"), 30, 0, 0, 0, 1);
        if (CGameContainer* pile = CGameContainer::CreatePile(&area, CRect(192, 192, 209, 205)))
            for (int i = 0; i < 9; ++i)
                pile->SetItem(i, new CItem(CResRef(i % 2 ? "ARROW" : "POTION"), 3, 0, 0, 0, 1));
        inventory->SetSelectedCharacterIndex(0);
        inventory->ResetGroundLookup();
        for (size_t at = 0, calls = 0; at + kCallSize <= size && calls < kMaxCalls; at += kCallSize, ++calls)
            Run(*inventory, data + at, L);
        inventory->CancelEngine();
        g_pTarvonPellix->m_router.ProcessMessages();
        creature = member.Get();
        if (creature != nullptr) {
            creature->m_area = nullptr;
            for (CItem*& slot : creature->m_items) {
                delete slot;
                slot = nullptr;
            }
        }
    }
    FuzzEmptyArea(area, *game);
    game->DeleteQueuedItems();
    return 0;
}
