// The item side of a creature image: the 40-entry slot table and the item
// records in the order readers of creature files expect them.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/rules/CItem.h"

namespace {

constexpr uint16_t kItemTypeBag = 36;
constexpr uint16_t kSelectDefaultWeapon = 1000;
constexpr int kFirstWeaponSlot = 35;

struct SlotPlace {
    int slot;
    int fileSlot;
};

// Records go in this order: the worn slots, the cloak, the weapons, the
// quivers and then what is carried.
constexpr SlotPlace kWriteOrder[] = {
    {6, 0},   {1, 1},   {9, 2},   {5, 3},   {7, 4},   {8, 5},   {0, 6},   {2, 7},   {3, 8},   {4, 17},
    {35, 9},  {36, 10}, {37, 11}, {38, 12}, {11, 13}, {12, 14}, {13, 15}, {14, 16}, {15, 18}, {16, 19},
    {17, 20}, {18, 21}, {19, 22}, {20, 23}, {21, 24}, {22, 25}, {23, 26}, {24, 27}, {25, 28}, {26, 29},
    {27, 30}, {28, 31}, {29, 32}, {30, 33}, {31, 34}, {32, 35}, {33, 36}, {34, 37},
};
static_assert(sizeof(kWriteOrder) / sizeof(kWriteOrder[0]) == CGameSprite::kSlotCount - 1,
              "every slot but the fist has a place in the file");

} // namespace

void CGameSprite::WriteItems(uint16_t* slots, std::vector<CItemFileRecord>& records, int32_t bSavedGame, CItem* held)
{
    // Every slot starts empty, the default weapon selected.
    for (int entry = 0; entry < CCreatureFileReader::kSlotEntries; ++entry)
        slots[entry] = CCreatureFileReader::kSlotEmpty;
    slots[CCreatureFileReader::kSlotSelectedWeapon] = kSelectDefaultWeapon;
    slots[CCreatureFileReader::kSlotSelectedAbility] = 0;
    records.clear();
    // The held item is record 0 and has no slot; it is spent here.
    if (held != nullptr) {
        records.push_back(held->GetFileRecord());
        delete held;
    }
    for (const SlotPlace& place : kWriteOrder) {
        const CItem* item = m_items[place.slot];
        if (item == nullptr)
            continue;
        // An exported character leaves its bags behind.
        if (!bSavedGame && item->GetItemType() == kItemTypeBag)
            continue;
        slots[place.fileSlot] = uint16_t(records.size());
        records.push_back(item->GetFileRecord());
    }
    // A weapon other than the fist is written as the selected one, counted from
    // the first weapon slot.
    if (m_nSelectedWeaponSlot != kSlotFist) {
        slots[CCreatureFileReader::kSlotSelectedWeapon] = uint16_t(m_nSelectedWeaponSlot - kFirstWeaponSlot);
        slots[CCreatureFileReader::kSlotSelectedAbility] = uint16_t(m_nSelectedWeaponAbility);
    }
}
