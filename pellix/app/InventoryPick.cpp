#include "pellix/app/InventoryPick.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"

bool HookPickInventoryItem(int button, int count, std::string* icon, int* shownCount)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr || app->m_pGame == nullptr || app->m_pScreenInventory == nullptr)
        return false;
    CVasGame& game = *app->m_pGame;
    CScreenInventory& inventory = *app->m_pScreenInventory;
    const int32_t slot = CScreenInventory::GetSlotFromButton(button);
    if (slot == -1)
        return false;
    int32_t member = inventory.GetSelectedCharacter();
    if (member < 0 || member >= game.m_nCharacters)
        member = 0;
    uint32_t strref = uint32_t(-1);
    const bool backpack = slot >= 18 && slot <= 33;
    const int32_t moved = backpack
        ? game.SwapItemWithBackpackSlot(member, &inventory.m_pTempItem, slot, strref, count, 0, 0, 0)
        : game.SwapItemWithCharacterSlot(member, slot, &inventory.m_pTempItem, strref, count, 0);
    CItem* held = inventory.m_pTempItem;
    if (!moved || held == nullptr)
        return false;
    if (icon)
        *icon = held->GetIconResRef().GetResRefStr().GetString();
    if (shownCount) {
        const bool charges = !held->IsStackable() && held->GetMaxUsageCount(0) != 0;
        *shownCount = held->IsStackable() || charges ? held->GetUsageCount(0) : 0;
    }
    return true;
}
