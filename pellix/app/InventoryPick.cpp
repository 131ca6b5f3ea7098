/*
 * Swaps an inventory slot with the pointer through the inventory screen, then describes the item
 * now held for drawing.
 */
#include "pellix/app/InventoryPick.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"

bool HookPickInventoryItem(int button, int count, std::string* icon, int* shownCount)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr || app->m_pScreenInventory == nullptr)
        return false;
    CScreenInventory& inventory = *app->m_pScreenInventory;
    if (!inventory.SwapSlot(button, true, count, true) || inventory.m_pTempItem == nullptr)
        return false;
    CItem* held = inventory.m_pTempItem;
    if (icon)
        *icon = held->GetIconResRef().GetResRefStr().GetString();
    if (shownCount) {
        // A stack always reports its usage count; a single item does so only if its maximum is not
        // 0, and otherwise gives 0.
        const bool charges = !held->IsStackable() && held->GetMaxUsageCount(0) != 0;
        *shownCount = held->IsStackable() || charges ? held->GetUsageCount(0) : 0;
    }
    return true;
}
