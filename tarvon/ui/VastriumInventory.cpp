// The menus' inventory functions: the pointer against a slot, a portrait or
// the slot that suits the held item, stack splits, and the ground pile's
// pages, each on the inventory screen's shown member.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lua.h>
}

#include <iterator>

namespace {

CScreenInventory* Inventory()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
}

// The pointer shows the held item: its icon, the charges of an identified
// item that has them, or the size of a stack.
void ShowHeldItem(CItem& held)
{
    uiResetInputState();
    MenuSlotDrag& drag = uiDrawState().drag;
    drag.icon = held.GetIconResRef().GetResRefStr().GetString();
    drag.count = 0;
    drag.usages = 0;
    if (held.IsStackable())
        drag.count = held.GetUsageCount(0);
    else if ((held.GetItemFlags() & 1) != 0 && held.GetMaxUsageCount(0) != 0)
        drag.usages = held.GetUsageCount(0);
}

// Vastrium_SwapSlot(slot): 0 refused, 2 moved with nothing held now, 1
// moved with an item held now.
int SwapSlot(lua_State* L)
{
    CScreenInventory* inventory = Inventory();
    int result = 0;
    if (inventory != nullptr && inventory->SwapSlot(VasInt(L, 1), true, 0xFFFF, false)) {
        result = 2;
        if (inventory->m_pTempItem != nullptr) {
            ShowHeldItem(*inventory->m_pTempItem);
            result = 1;
        }
    }
    lua_pushinteger(L, result);
    return 1;
}

// Vastrium_SwapWithPortrait(index): 2 given, else 0 (the pointer's count
// then shows what is still held).
int SwapWithPortrait(lua_State* L)
{
    CScreenInventory* inventory = Inventory();
    if (inventory != nullptr && inventory->SwapWithPortrait(VasInt(L, 1), true)) {
        lua_pushinteger(L, 2);
        return 1;
    }
    if (inventory != nullptr && inventory->m_pTempItem != nullptr)
        uiDrawState().drag.count = inventory->m_pTempItem->GetUsageCount(0);
    lua_pushinteger(L, 0);
    return 1;
}

// Vastrium_SwapWithAppearance(): the held item goes to the slot that suits
// it; 0 when none does, else the drag's result from that slot.
int SwapWithAppearance(lua_State* L)
{
    CScreenInventory* inventory = Inventory();
    const int slot = inventory != nullptr ? inventory->FindSlotForItem() : 0;
    if (slot == 0) {
        lua_pushinteger(L, 0);
        return 1;
    }
    uiResetInputState();
    lua_pushinteger(L, uiBeginInventoryDrag(slot, -1));
    return 1;
}

// Vastrium_SplitItemStack(slot, count): picks that many of the stack.
int SplitItemStack(lua_State* L)
{
    const int count = VasInt(L, 2);
    if (count > 0)
        uiBeginInventoryDrag(VasInt(L, 1), count);
    return 0;
}

int ActivateInventory(lua_State*)
{
    if (CScreenInventory* inventory = Inventory()) {
        inventory->ResetGroundLookup();
        inventory->UpdateSelectedCharacterTable();
    }
    return 0;
}

int OnGroundPage(lua_State* L)
{
    if (CScreenInventory* inventory = Inventory())
        inventory->OnGroundPage(VasInt(L, 1));
    return 0;
}

int GetCurrentGroundPage(lua_State* L)
{
    CScreenInventory* inventory = Inventory();
    lua_pushinteger(L, inventory ? inventory->GetCurrentGroundPage() : 0);
    return 1;
}

int GetMaxGroundPage(lua_State* L)
{
    CScreenInventory* inventory = Inventory();
    lua_pushinteger(L, inventory ? inventory->GetMaxGroundPage() : 0);
    return 1;
}

const VasEntry kInventoryFunctions[] = {
    {"Vastrium_SwapSlot", SwapSlot},
    {"Vastrium_SwapWithPortrait", SwapWithPortrait},
    {"Vastrium_SwapWithAppearance", SwapWithAppearance},
    {"Vastrium_SplitItemStack", SplitItemStack},
    {"Vastrium_ActivateInventory", ActivateInventory},
    {"Vastrium_OnGroundPage", OnGroundPage},
    {"Vastrium_GetCurrentGroundPage", GetCurrentGroundPage},
    {"Vastrium_GetMaxGroundPage", GetMaxGroundPage},
};

} // namespace

void uiRegisterInventoryFunctions(lua_State* L)
{
    VasRegisterEntries(L, kInventoryFunctions, std::size(kInventoryFunctions));
}

void VasRegisterEntries(lua_State* L, const VasEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        lua_pushcfunction(L, entries[i].function);
        lua_setglobal(L, entries[i].name);
    }
}
