// A copy of a creature: built from the creature's own image, with its
// items kept, or only the ones that may be copied, marked as copies.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kItemCopyable = 0x4;
constexpr uint32_t kInstanceCopied = 0x8;
constexpr uint32_t kFlagMayFallCopy = 0x800;
constexpr int kScriptSlotCopy = 7;

} // namespace

CGameSprite* CGameSprite::CreateCopy(int32_t bKeepItems, int32_t bMarkItems, uint64_t placement)
{
    uint8_t* image = nullptr;
    uint32_t size = 0;
    if (!Marshal(&image, &size))
        return nullptr;
    CGameSprite* copy = Create(image, size, 0, -1, 0, 0, 0xFFFFFF, m_position, placement,
                                m_resRef.GetResRefStr().GetString());
    std::free(image);
    if (copy == nullptr)
        return nullptr;
    copy->m_bIsCopy = 1;
    copy->SetResRef(m_resRef);
    copy->m_creatureFlags &= ~kFlagMayFallCopy;
    copy->m_baseStats.m_flags &= ~kFlagMayFallCopy;
    copy->SetScript(kScriptSlotCopy, nullptr);
    copy->m_dialog = CResRef();
    copy->m_interactionDialog = CResRef();

    // The written image does not carry the equipment yet: the copy takes
    // its own copies of the items, the fist aside.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == kSlotFist || m_items[slot] == nullptr)
            continue;
        delete copy->m_items[slot];
        copy->m_items[slot] = new CItem(*m_items[slot]);
    }
    copy->m_nSelectedWeaponSlot = m_nSelectedWeaponSlot;
    copy->m_nSelectedWeaponAbility = m_nSelectedWeaponAbility;

    // A party member's state travels in its party record (facing, modal
    // state, statistics); anybody else's in its area actor record (scripts).
    // The copy never talks as its source: the dialog the area writer keeps
    // in the record stays out. The records' own images are thrown away, so
    // the held item, which writing an image takes, is kept out of them.
    CScreenInventory* inventory = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
    CItem* const pointerItem = inventory != nullptr ? std::exchange(inventory->m_pTempItem, nullptr) : nullptr;
    CItem* const ownHeldItem = std::exchange(m_pHeldItem, nullptr);
    if (m_bPartyEntryRead || IsPartyMember()) {
        uint8_t entry[kPartyEntrySize];
        uint8_t* entryImage = nullptr;
        uint32_t entryImageSize = 0;
        WritePartyEntry(entry, 0, &entryImage, &entryImageSize);
        std::free(entryImage);
        copy->ReadPartyEntry(entry, 0, 0);
    } else {
        CAreaFileActor record;
        uint8_t* recordImage = nullptr;
        uint32_t recordImageSize = 0;
        FillAreaActorRecord(record, &recordImage, &recordImageSize);
        std::free(recordImage);
        std::memset(record.m_dialog, 0, sizeof(record.m_dialog));
        copy->ApplyAreaActorRecord(record);
    }
    if (inventory != nullptr)
        inventory->m_pTempItem = pointerItem;
    m_pHeldItem = ownHeldItem;

    if (!bKeepItems) {
        copy->m_baseStats.m_gold = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CItem* item = copy->m_items[slot];
            if (slot == kSlotFist || item == nullptr)
                continue;
            if ((item->GetFlags() & kItemCopyable) && !(item->GetItemFlags() & kInstanceCopied))
                continue;
            item->Unequip(copy, slot, 0, 0);
            delete item;
            copy->m_items[slot] = nullptr;
        }
    }
    if (bMarkItems)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (slot != kSlotFist && copy->m_items[slot] != nullptr)
                copy->m_items[slot]->SetItemFlags(copy->m_items[slot]->GetItemFlags() | kInstanceCopied);
    // The copy is nobody's party member.
    copy->m_bPartyEntryRead = 0;
    return copy;
}
