// Filling the equipment from a creature file: the file's slot order, the
// default weapon, tables of items named in the backpack, the selected
// weapon and the item held by the pointer.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <cstdlib>
#include <strings.h>

namespace {

// Equipment slot of each file slot 0 to 37.
constexpr int8_t kSlotOfFileSlot[38] = {
    6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38, 11, 12, 13, 14, 4,  15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
};
constexpr int kFirstBackpackFileSlot = 18;
constexpr int kFirstPlacedSlot = 15;
constexpr int kLastPlacedSlot = 34;
constexpr int kSlotFist = 10;
constexpr int kFirstWeaponSlot = 35;
constexpr uint16_t kSelectDefaultWeapon = 1000;
constexpr uint16_t kSelectMagicWeapon = 0xFFFF;

bool IsItemTable(const char* name)
{
    // Compares the first two characters without regard to case, so "t2" marks a table as well as
    // "T2".
    return strncasecmp(name, "T2", 2) == 0;
}

CItem* MakeItem(const CItemFileRecord& record)
{
    auto* item = new CItem(record);
    // A record without a valid resource name yields null, which the caller stores as an empty
    // slot.
    if (!item->GetResRef().IsValid()) {
        delete item;
        return nullptr;
    }
    return item;
}

} // namespace

void CGameSprite::LoadEquipment(const CCreatureFileReader& file, bool bHeldItem)
{
    const uint32_t count = file.m_items.GetCount();
    // Table items wait here until all file slots are read; placed at once, one could take a slot
    // that a later file item belongs in and be deleted when that item arrives.
    CItem* tableItems[256];
    int nTableItems = 0;
    for (int fileSlot = 0; fileSlot < 38; ++fileSlot) {
        const uint16_t index = file.GetSlotEntry(fileSlot);
        const int slot = kSlotOfFileSlot[fileSlot];
        // An index at or past the item count means an empty file slot, for example 0xFFFF.
        if (index >= count)
            continue;
        const CItemFileRecord record = file.m_items[index];
        char name[9] = {};
        // The record's name may fill all 8 bytes without a terminator; the ninth, zeroed byte ends
        // the string.
        std::memcpy(name, record.m_itemId, 8);
        if (fileSlot >= kFirstBackpackFileSlot && IsItemTable(name)) {
            C2DATable table;
            table.Load(CResRef(name));
            for (int row = 0; row < table.GetRowCount() && nTableItems < 256; ++row) {
                // Columns are read as decimal text, and the first four are then cut to 16 bits, so
                // 65537 would become 1.
                auto number = [&](int column) { return std::strtoul(table.GetAtPosition(column, row), nullptr, 10); };
                auto* item = new CItem(CResRef(table.GetAtPosition(0, row)), int32_t(uint16_t(number(1))),
                                       int32_t(uint16_t(number(2))), int32_t(uint16_t(number(3))),
                                       uint16_t(number(4)), uint32_t(number(5)));
                if (item->GetResRef().IsValid())
                    tableItems[nTableItems++] = item;
                else
                    delete item;
            }
            // The table's own slot gets no item here, so if it is empty it can receive one of the
            // table's items later.
            continue;
        }
        // The creature owns its items, so the previous one is deleted before its pointer is
        // replaced.
        delete m_items[slot];
        m_items[slot] = MakeItem(record);
    }
    // No file slot maps to the fist, so it is rebuilt here. The pointer is cleared first so that
    // SetClassFist does not meet a deleted item.
    delete m_items[kSlotFist];
    m_items[kSlotFist] = nullptr;
    if (GetAIType().GetClass() == kClassFistByLevel)
        SetClassFist();
    else
        m_items[kSlotFist] = new CItem(CResRef("FIST"));

    // Items of the tables take the first free places from slot 15.
    for (int i = 0; i < nTableItems; ++i) {
        // Each search starts again at slot 15 and may go as far as 34. Once these are full, the
        // remaining table items are deleted.
        int slot = kFirstPlacedSlot;
        while (slot <= kLastPlacedSlot && m_items[slot] != nullptr)
            ++slot;
        if (slot <= kLastPlacedSlot)
            m_items[slot] = tableItems[i];
        else
            delete tableItems[i];
    }

    // The selected weapon, counted from the first weapon slot.
    const uint16_t selected = file.GetSlotEntry(CCreatureFileReader::kSlotSelectedWeapon);
    const uint16_t ability = file.GetSlotEntry(CCreatureFileReader::kSlotSelectedAbility);
    // The fist is the fallback. Values 0 to 3 pick slots 35 to 38, so 2 means slot 37, and 0xFFFF
    // picks the magic weapon; anything else, 1000 included, keeps the fist.
    int32_t slot = kSlotFist;
    if (count > 0 && selected <= 3)
        slot = kFirstWeaponSlot + selected;
    else if (count > 0 && selected == kSelectMagicWeapon)
        slot = kSlotMagicWeapon;
    // The fist is selected first so that a valid selection stands when the wanted slot is empty or
    // the ability number is not below the item's ability count.
    SetSelectedWeapon(kSlotFist, 0);
    if (slot != kSlotFist && m_items[slot] != nullptr && ability < m_items[slot]->GetAbilityCount())
        SetSelectedWeapon(slot, ability);

    // A file may hand over the item its pointer held.
    if (bHeldItem && count > 0) {
        // The held item is the file's first item record, whatever slot refers to it.
        if (CItem* held = MakeItem(file.m_items[0])) {
            CScreenInventory* inventory = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
            // In a session, or without an inventory screen, the creature keeps the held item;
            // otherwise the screen does. The one held there before is deleted in either case.
            if (GameInSession() || inventory == nullptr) {
                delete m_pHeldItem;
                m_pHeldItem = held;
            } else {
                delete inventory->m_pTempItem;
                inventory->m_pTempItem = held;
            }
        }
    }

    // Equipping waits until items are placed and the weapon is selected, because the launcher
    // lookup below depends on both.
    for (int worn = 0; worn < 10; ++worn)
        EquipSlot(worn, 0);
    if (m_nSelectedWeaponSlot != kSlotFist || m_items[kSlotFist] != nullptr)
        if (CItem* weapon = m_items[m_nSelectedWeaponSlot]) {
            // Ammunition in hand brings the launcher that fires it, first.
            int32_t launcherSlot = -1;
            if (CItem* launcher = GetLauncher(launcherSlot))
                launcher->Equip(this, launcherSlot, 0);
            weapon->Equip(this, m_nSelectedWeaponSlot, 0);
        }
}
