// A creature's items as its file gives them, the emptying of the
// equipment record, and taking an item out of a slot.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Equipment slot of each file slot 0 to 37.
constexpr int8_t kReadSlotOfFileSlot[38] = {
    6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38, 11, 12, 13, 14, 4,  15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
};
// The worn file slots in the order they are read and equipped.
constexpr int kReadWornFileSlots[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 17};
constexpr int kReadFirstCarriedFileSlot = 18;
constexpr int kReadLastCarriedFileSlot = 37;
constexpr int kReadFirstPlacedSlot = 15;
constexpr int kReadLastPlacedSlot = 34;
constexpr int kReadSelectedEntry = 38;
constexpr int kReadAbilityEntry = 39;
constexpr uint16_t kReadNoEntry = 0xFFFF;
constexpr uint16_t kReadSelectFist = 1000;
constexpr int kReadWornSlots = 10;

CItem* ReadItemRecord(const CItemFileRecord& record)
{
    auto* item = new CItem(record);
    if (!item->GetResRef().IsValid()) {
        delete item;
        return nullptr;
    }
    return item;
}

// A table names one item per row: name, three usage counts, expiry and
// flags; rows whose item does not exist are dropped.
void ReadItemTable(const char* name, std::vector<CItem*>& out)
{
    C2DATable table;
    table.Load(CResRef(name));
    for (int row = 0; row < table.GetRowCount(); ++row) {
        auto shortAt = [&](int column) { return int16_t(std::atoi(table.GetAtPosition(column, row))); };
        auto* item = new CItem(CResRef(table.GetAtPosition(0, row)), uint16_t(shortAt(1)), uint16_t(shortAt(2)),
                               uint16_t(shortAt(3)), uint16_t(shortAt(4)),
                               uint32_t(std::atoi(table.GetAtPosition(5, row))));
        if (item->GetResRef().IsValid())
            out.push_back(item);
        else
            delete item;
    }
}

} // namespace

void CGameSpriteEquipment::Clear(int32_t bUnequip)
{
    CGameSprite* owner = m_pOwner;
    if (owner == nullptr)
        return;
    const int32_t selected = owner->m_nSelectedWeaponSlot;
    if (bUnequip && selected >= 0 && selected < CGameSprite::kSlotCount && owner->m_items[selected] != nullptr)
        owner->m_items[selected]->Unequip(owner, selected, 0, 0);
    owner->m_nSelectedWeaponSlot = CGameSprite::kSlotFist;
    owner->m_nSelectedWeaponAbility = 0;
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        CItem* item = owner->m_items[slot];
        if (item == nullptr)
            continue;
        if (bUnequip && slot < kReadWornSlots)
            item->Unequip(owner, slot, 1, 0);
        owner->m_items[slot] = nullptr;
        delete item;
    }
    delete owner->m_pHeldItem;
    owner->m_pHeldItem = nullptr;
}

void CGameSprite::ReadItems(CGameSpriteEquipment& equipment, uint16_t* slots, const CItemFileRecord* records,
                            uint32_t count, int32_t bHeldItem)
{
    // The equipment record belongs to this creature.
    equipment.m_pOwner = this;
    // The default weapon.
    delete m_items[kSlotFist];
    m_items[kSlotFist] = nullptr;
    if (GetAIType().GetClass() == kClassFistByLevel)
        SetClassFist();
    else
        m_items[kSlotFist] = new CItem(CResRef("FIST"), 0, 0, 0, 0, 0);
    // A file without items leaves the fist selected.
    if (count == 0 || records == nullptr) {
        SetSelectedWeapon(kSlotFist, 0);
        // The class fist is put on here, as its own renewal does for a
        // selected fist.
        if (GetAIType().GetClass() == kClassFistByLevel && m_items[kSlotFist] != nullptr)
            m_items[kSlotFist]->Equip(this, kSlotFist, 0);
        return;
    }
    // The item the pointer held when the file was written.
    if (bHeldItem) {
        if (CItem* held = ReadItemRecord(records[0])) {
            CScreenInventory* inventory = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
            if (GameInSession() || inventory == nullptr) {
                delete m_pHeldItem;
                m_pHeldItem = held;
            } else {
                delete inventory->m_pTempItem;
                inventory->m_pTempItem = held;
            }
        }
    }
    // An entry naming no record is dropped from the table.
    auto take = [&](int fileSlot) -> CItem* {
        const uint16_t index = slots[fileSlot];
        if (index == kReadNoEntry)
            return nullptr;
        if (index >= count) {
            slots[fileSlot] = kReadNoEntry;
            return nullptr;
        }
        return ReadItemRecord(records[index]);
    };
    auto place = [&](int slot, CItem* item) {
        delete m_items[slot];
        m_items[slot] = item;
    };
    // Worn items, each equipped as it is read.
    for (int fileSlot : kReadWornFileSlots) {
        const int slot = kReadSlotOfFileSlot[fileSlot];
        place(slot, take(fileSlot));
        if (m_items[slot] != nullptr)
            m_items[slot]->Equip(this, slot, 0);
    }
    // Weapons and quivers.
    for (int fileSlot = 9; fileSlot <= 16; ++fileSlot)
        place(kReadSlotOfFileSlot[fileSlot], take(fileSlot));
    // Quick items, backpack and the created weapon; a record named
    // "T2..." is a table of items placed after the selection.
    std::vector<CItem*> tableItems;
    for (int fileSlot = kReadFirstCarriedFileSlot; fileSlot <= kReadLastCarriedFileSlot; ++fileSlot) {
        const uint16_t index = slots[fileSlot];
        if (index != kReadNoEntry && index < count) {
            char name[9] = {};
            std::memcpy(name, records[index].m_itemId, 8);
            if (strncasecmp(name, "T2", 2) == 0) {
                ReadItemTable(name, tableItems);
                continue;
            }
        }
        place(kReadSlotOfFileSlot[fileSlot], take(fileSlot));
    }
    // The selected weapon, counted from the first weapon slot (0xFFFF,
    // -1, the created weapon).
    SetSelectedWeapon(kSlotFist, 0);
    if (slots[kReadSelectedEntry] != kReadSelectFist) {
        const int32_t slot = int32_t(int16_t(slots[kReadSelectedEntry])) + kSlotFirstWeapon;
        const int32_t ability = slots[kReadAbilityEntry];
        if (slot >= 0 && slot < kSlotCount && m_items[slot] != nullptr && ability < m_items[slot]->GetAbilityCount())
            SetSelectedWeapon(slot, ability);
    }
    // Ammunition in hand brings the launcher that fires it, first.
    if (CItem* weapon = m_items[m_nSelectedWeaponSlot]) {
        int16_t launcherSlot = -1;
        if (CItem* launcher = GetLauncher(weapon->GetAbility(m_nSelectedWeaponAbility), launcherSlot))
            launcher->Equip(this, launcherSlot, 0);
        weapon->Equip(this, m_nSelectedWeaponSlot, 0);
        const uint8_t* first = weapon->GetAbility(0);
        if (first != nullptr && first[0] == kAbilityTypeLauncher)
            SelectAmmunition(weapon, CString());
    }
    // The items of the random tables take the free placed slots last.
    for (CItem* item : tableItems) {
        int slot = kReadFirstPlacedSlot;
        while (slot <= kReadLastPlacedSlot && m_items[slot] != nullptr)
            ++slot;
        if (slot <= kReadLastPlacedSlot)
            m_items[slot] = item;
        else
            delete item;
    }
}

void CGameSprite::RemoveItemFromSlot(int slot, int32_t flag)
{
    // The slot number comes from effects, scripts and other machines.
    if (slot < 0 || slot >= kSlotCount)
        return;
    CItem* item = m_items[slot];
    if (item != nullptr && flag && (item->GetFlags() & kItemFlagUndroppable))
        return;
    if (item != nullptr) {
        const bool selected = slot == m_nSelectedWeaponSlot;
        if (slot < kReadWornSlots) {
            item->Unequip(this, slot, 1, 0);
        } else if (selected) {
            int16_t launcherSlot = -1;
            CItem* launcher = GetLauncher(item->GetAbility(m_nSelectedWeaponAbility), launcherSlot);
            item->Unequip(this, slot, 1, 0);
            if (launcher != nullptr)
                launcher->Unequip(this, launcherSlot, 1, 0);
        }
        m_items[slot] = nullptr;
        if (CVasGame* game = GameGetGame())
            game->QueueItemForDeletion(item);
        else
            delete item;
        if (GameInSession() && CVasGame::IsControlledHere(this))
            GamePostMessage(new CMessageSpriteEquipment(this, m_id, m_id));
        if (selected) {
            SetSelectedWeapon(kSlotFist, 0);
            SelectBestWeapon();
        }
    }
    for (int16_t ability = 0; ability < 3; ++ability) {
        CButtonData key;
        key.m_nKind = CButtonData::kKindItemAbility;
        key.m_nSlot = int16_t(slot);
        key.m_nAbility = ability;
        UpdateQuickSlotCount(key, 0, 1, 0);
    }
    RefreshButtonArray(255);
}
