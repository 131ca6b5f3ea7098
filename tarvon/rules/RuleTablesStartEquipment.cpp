// What a new character starts with: the items of its class placed in its
// equipment slots, a class's starting weapon, an alignment's familiar, the
// preset party, default colours and the animation that fits a class, race
// and gender.

#include "tarvon/rules/CRuleTables.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/RuleKeys.h"

#include <cstdlib>
#include <cstring>

namespace {

// The column used for the fixed set, in place of the one that class and kit would choose.
constexpr int32_t kFixedColumn = 53;
// Must agree with the last entry of kSlots, since the weapon selection below is triggered by
// comparing with it.
constexpr int32_t kFirstWeaponSlot = 35;

// The inventory slot an equipment row fills; -1: the pack.
int32_t RowSlot(int32_t row)
{
    // Indexed by table row, so the order must follow the rows of the equipment table: row 0 fills
    // slot 1 and row 19 fills slot 35. Rows 3, 17 and 18, and rows past the end, go to the pack.
    static const int8_t kSlots[] = {1, 9, 6, -1, 7, 8, 4, 3, 0, 5, 2, 11, 12, 13, 15, 16, 17, -1, -1, 35};
    return row >= 0 && row < int32_t(sizeof kSlots) ? kSlots[row] : -1;
}

// The item a cell names ("name" or "name,count"), or null when the cell
// names no item file.
CItem* ItemFromCell(const CString& cell)
{
    const char* text = cell.GetString();
    const char* comma = std::strchr(text, ',');
    const CString name = comma ? cell.Left(int(comma - text)) : cell;
    const char* countText = comma ? comma + 1 : "";
    // "NAME,20" gives a count of 20. Without a comma, or with nothing after it, the count is 1.
    const int32_t count = *countText ? std::atoi(countText) : 1;
    // Names over 8 characters are turned away before the lookup, as resource names hold no more
    // than 8.
    if (name.IsEmpty() || name.GetLength() > 8 || !dimmResExists(name.GetString(), 1005))
        return nullptr;
    // The item is newly allocated and passes to the caller, which has to place it somewhere. The
    // identified flag is added to the flags the item already has.
    CItem* item = new CItem(CResRef(name), uint16_t(count), 0, 0, 0, 0);
    item->SetItemFlags(item->GetItemFlags() | CItem::kIdentified);
    return item;
}

} // namespace

// Walks every row of one table column. Each item goes into its row's slot if that slot is free and
// accepts it, and otherwise into the pack.
void CRuleTables::AddStartingEquipment(CGameSprite* pCreature, int32_t bFixedSet) const
{
    CVasGame* game = GameGetGame();
    if (pCreature == nullptr || game == nullptr)
        return;
    uint8_t currentClass = pCreature->GetAIType().GetClass(), formerClass = currentClass;
    pCreature->GetAIType().GetDualClasses(&currentClass, &formerClass);
    // For a dual-classed creature the current class chooses the column; the former class is
    // fetched but plays no part.
    const int32_t column = bFixedSet ? kFixedColumn : GetProficiencyColumn(currentClass, pCreature->GetKit());
    const int32_t portraitSlot = game->GetPortraitSlot(pCreature->m_id);
    const C2DATable& table = m_tab25StWeap;
    for (int32_t row = 0; row < table.GetRowCount(); ++row) {
        const CString& cell = table.GetAtPosition(column, row);
        // A cell equal to the table's default means that this column has nothing in that row.
        if (cell == table.GetDefault())
            continue;
        CItem* item = ItemFromCell(cell);
        if (item == nullptr)
            continue;
        const int32_t slot = RowSlot(row);
        // Equipping goes through the game's portrait slots, so a creature without one gets
        // everything in the pack. An occupied slot is left alone, which also means that the first
        // of two rows for the same slot would win.
        if (slot != -1 && portraitSlot != -1 && pCreature->m_items[slot] == nullptr) {
            uint32_t strref = uint32_t(-1);
            // The swap runs only after the check has accepted the item. Both take the address of
            // item, so the pointer may be different afterwards and has to be tested again below.
            if (game->CheckPortraitItemSlot(portraitSlot, slot, &item, strref)
                && game->SwapItemWithCharacterSlot(portraitSlot, slot, &item, strref, 0xFFFF, 0)) {
                // A weapon placed in the first weapon slot also becomes the selected one, with
                // ability 0, and its first button is copied into the creature before the list is
                // freed.
                if (slot == kFirstWeaponSlot) {
                    pCreature->SetSelectedWeapon(kFirstWeaponSlot, 0);
                    constexpr int32_t kWeaponButtons = 1;
                    CGameButtonList* buttons = pCreature->GetItemAbilityButtons(kFirstWeaponSlot, kWeaponButtons, -1);
                    if (buttons && !buttons->IsEmpty())
                        pCreature->m_selectedWeaponButton = *buttons->GetHead();
                    FreeButtonList(buttons);
                }
                // The slot was empty, so the hand is too; anything else
                // still goes to the pack.
                if (item == nullptr)
                    continue;
            }
        }
        // Reached by items without a slot, by those whose slot was taken or refused them, and by
        // those of creatures without a portrait.
        pCreature->AddItemToInventory(item, 0, 1, 1, 1);
    }
}

CResRef CRuleTables::GetStartingWeapon(uint8_t nClass) const
{
    // Passing kKitListBit as the kit asks for the row of the class itself, so all kits of a class
    // share one starting weapon.
    return CResRef(m_tabSTWEAPON.GetAt("WEAPON", GetClassString(nClass, kKitListBit)));
}

CResRef CRuleTables::GetDefaultPartyMember(int32_t nIndex) const
{
    return CResRef(m_tabQESPARTY.GetAt("CHAR", RuleKeys::Number(nIndex)));
}

void CRuleTables::SetDefaultColors(CGameSprite* pCreature) const
{
    if (pCreature == nullptr)
        return;
    // The type the creature keeps, not the AI type of the moment.
    const CAIObjectType& type = pCreature->m_liveType;
    const CString classKey = GetClassString(type.GetClass(), pCreature->GetKit());
    const CString raceKey = GetRaceString(type.m_race);
    // Class and race select the column, the body part selects the row. The number is cut to 8 bits
    // to fit the colour array.
    auto classColor = [&](const char* row) { return uint8_t(std::atoi(m_tabCLASCOLR.GetAt(classKey, row))); };
    auto raceColor = [&](const char* row) { return uint8_t(std::atoi(m_tabRACECOLR.GetAt(raceKey, row))); };
    uint8_t* colors = pCreature->m_baseStats.m_colors;
    // The positions in the array are fixed, and the two tables interleave: skin (3) and hair (6)
    // come from the race, the other five from class and kit.
    colors[0] = classColor("METAL");
    colors[1] = classColor("MINOR_CLOTH");
    colors[2] = classColor("MAIN_CLOTH");
    colors[3] = raceColor("SKIN");
    colors[4] = classColor("LEATHER");
    colors[5] = classColor("ARMOR");
    colors[6] = raceColor("HAIR");
}

// The id is put together from parts that occupy different digits, so they can be combined with OR:
// class in the upper byte, gender in the 0x10 bit, race in the lowest digit. Class 1, race 2 and
// gender 2 give 0x6200, 1 and 0x10, so 0x6211.
uint16_t CRuleTables::GetCharacterAnimationId(const CAIObjectType& type)
{
    static const uint16_t kClassParts[22] = {0x6000, 0x6200, 0x6100, 0x6000, 0x6300, 0x6300, 0x6100, 0x6100,
                                             0x6100, 0x6100, 0x6100, 0x6000, 0x6100, 0x6300, 0x6000, 0x6000,
                                             0x6100, 0x6100, 0x6100, 0x6200, 0x6500, 0x6000};
    const uint8_t cls = type.GetClass();
    // Class numbers past the table use the same part as class 0.
    const uint16_t classPart = cls < 22 ? kClassParts[cls] : 0x6000;
    uint16_t racePart = 0;
    // Several races share a part; those not listed keep 0.
    switch (type.m_race) {
    case 2:
    case 3:
    case 153: racePart = 1; break;
    case 4: racePart = 2; break;
    case 5: racePart = 3; break;
    case 6: racePart = 4; break;
    case 7: racePart = 5; break;
    default: break;
    }
    const uint16_t genderPart = type.m_gender == 2 ? 0x10 : 0;
    return uint16_t(classPart | racePart | genderPart);
}
