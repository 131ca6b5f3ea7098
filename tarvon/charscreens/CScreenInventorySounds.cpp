// The sounds of items put down and picked up: the item-type table's
// DROPSOUND and TAKESOUND cells where they name one, else a sound by type.

#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <cstdio>

namespace {

// The number n of the pair "GAM_nA"/"GAM_nB" by item type (0: the default,
// 21); armour (type 2) is told apart by its animation code.
int SoundNumber(uint16_t type)
{
    switch (type) {
    case 1: return 14;
    case 3: case 4: case 6: return 18;
    case 5: case 31: return 20;
    case 7: return 22;
    case 8: return 23;
    case 9: return 38;
    case 10: return 43;
    case 11: case 37: return 25;
    case 12: return 26;
    case 14: return 27;
    case 15: return 28;
    case 16: return 29;
    case 17: return 30;
    case 18: return 31;
    case 19: case 20: return 41;
    case 21: case 25: return 33;
    case 22: case 23: return 34;
    case 26: case 29: case 35: return 39;
    case 27: return 40;
    case 30: return 32;
    case 32: return 36;
    case 33: return 37;
    case 34: return 24;
    default: return 21;
    }
}

int ArmourSoundNumber(uint16_t code)
{
    const char first = char(code >> 8);
    const char second = char(code & 0xFF);
    if (first == 'W' || first == 'w')
        return 36;
    if ((first == 'A' || first == 'a') && second >= '2' && second <= '4')
        return 15 + (second - '2');
    return 21;
}

} // namespace

CResRef CScreenInventory::GetItemSound(CItem* item, bool pickedUp)
{
    if (item == nullptr)
        return CResRef();
    const uint16_t type = item->GetItemType();
    if (CVasGame* game = GameGetGame()) {
        const CResRef cell =
            pickedUp ? game->m_ruleTables.GetItemTypeTakeSound(type) : game->m_ruleTables.GetItemTypeDropSound(type);
        if (cell.IsValid() && !(cell == CResRef("0")))
            return cell;
    }
    const int number = type == 2 ? ArmourSoundNumber(item->GetAnimationCode()) : SoundNumber(type);
    char name[16];
    std::snprintf(name, sizeof name, "GAM_%02d%c", number, pickedUp ? 'A' : 'B');
    return CResRef(name);
}

void CScreenInventory::PlayItemSound(CItem* putDown, CItem* pickedUp)
{
    const CResRef sound = putDown != nullptr ? GetItemSound(putDown, false) : GetItemSound(pickedUp, true);
    if (sound.IsValid())
        PlayGUISound(sound);
}
