// A copy of a creature: built from the creature's own image, with its
// items kept, or only the ones that may be copied, marked as copies.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <cstdlib>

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

    // A party member's state travels in its party record; so far the
    // facing is what the copy reads of it.
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->GetPortraitSlot(m_id) != -1)
        copy->SetDirection(m_nDirection);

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
    return copy;
}
