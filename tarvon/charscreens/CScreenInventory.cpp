#include "tarvon/charscreens/CScreenInventory.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <lua.hpp>

namespace {

constexpr uint32_t kDifficultyWarning = 0xF001BB;

} // namespace

CScreenInventory::~CScreenInventory()
{
    delete m_pTempItem;
}

void CScreenInventory::MaybeShowInventoryError()
{
    const CVasGame* game = GameGetGame();
    if (!game || GameInSession() || game->m_options.m_nDifficultyMultiplier < 0)
        return;
    ShowInventoryError(kDifficultyWarning);
}

void CScreenInventory::ShowInventoryError(uint32_t strref)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(strref, entry);
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, entry.m_text.GetString());
        lua_setglobal(L, "TEXT_inventoryError");
    }
    if (entry.m_soundResRef.IsEmpty())
        return;
    CSound sound;
    if (!sound.SetResRef(CResRef(entry.m_soundResRef)))
        return;
    sound.SetFireForget(1);
    sound.Play(0);
}

// No character is shown yet.
void CScreenInventory::DrawEncumbrance(const CRect&) {}

int32_t CScreenInventory::GetSlotFromButton(int32_t nButton)
{
    // Buttons 1 to 29; 30 to 45 are the backpack slots 18 to 33.
    static const int8_t kSlots[29] = {35, 36, 37, 38, 15, 16, 17, -1, -1, -1, 1, 5, 6, 0, 11,
                                      12, 13, -1, -1, -1, 2,  7,  8,  4,  3, 9, -1, -1, -1};
    if (nButton >= 1 && nButton <= 29)
        return kSlots[nButton - 1];
    if (nButton >= 30 && nButton <= 45)
        return 18 + (nButton - 30);
    return -1;
}

int32_t CScreenInventory::FindSlotForItem(const CItem* item)
{
    if (item == nullptr)
        return -1;
    // The paper-doll button an item of each type goes to when picked up.
    switch (item->GetItemType()) {
    case 1: return 14;  // amulet
    case 2: return 11;  // armour
    case 3: return 21;  // belt
    case 4: return 25;  // boots
    case 5:
    case 14:
    case 31: return 15; // ammunition: the first quiver slot
    case 6: return 12;  // gauntlets
    case 7: return 13;  // headgear
    case 9:
    case 11: return 5;  // potions and scrolls: the first quick item
    case 10: return 22; // ring
    case 12: return 26; // shield
    case 32: return 24; // cloak
    case 0:
    case 8:
    case 13:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37: return 30; // the backpack
    default: return 1;  // weapons: the first weapon slot
    }
}

void CScreenInventory::PlayItemSound(CItem* item, bool taken)
{
    CVasGame* game = GameGetGame();
    if (item == nullptr || game == nullptr)
        return;
    const uint16_t type = item->GetItemType();
    const CResRef sound =
        taken ? game->m_ruleTables.GetItemTypeTakeSound(type) : game->m_ruleTables.GetItemTypeDropSound(type);
    if (sound.IsValid())
        PlayGUISound(sound);
}
