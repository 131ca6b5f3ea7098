// A creature taking another creature's items, as a take message asks.
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/rules/CItem.h"

bool CGameSprite::IsTakenOfKind(const CItem* item, int32_t slot, int32_t kind)
{
    constexpr uint32_t kDroppable = 0x4;
    constexpr uint32_t kUndroppable = 0x8;
    if (item == nullptr || slot == kSlotFist || !(item->GetFlags() & kDroppable) || (item->GetItemFlags() & kUndroppable))
        return false;
    const bool pack = slot >= 18 && slot <= 34;
    switch (kind) {
    case 0: return true;
    case 1: return pack;
    case 2: return !pack;
    case 3: return slot == kSlotOffHand || (slot >= kSlotFirstWeapon && slot < kSlotFirstWeapon + kQuickWeapons);
    case 4: return slot >= 15 && slot <= 17;
    default: return false;
    }
}

void CGameSprite::TakeItemsFrom(CGameSprite& victim, int32_t kind)
{
    // The take runs on every machine; only the victim's controller moves
    // the items, so each item changes hands once.
    const bool mover = !GameInSession() || CVasGame::IsControlledHere(&victim);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = victim.m_items[slot];
        if (!IsTakenOfKind(item, slot, kind))
            continue;
        if (slot >= 15 && slot <= 17)
            victim.m_quickItems[slot - 15] = CButtonData();
        if (slot >= kSlotFirstWeapon && slot < kSlotFirstWeapon + kQuickWeapons)
            victim.m_quickWeapons[slot - kSlotFirstWeapon] = CButtonData();
        if (!mover)
            continue;
        GamePostMessage(new CMessageAddItem(*item, m_id, m_id));
        GamePostMessage(new CMessageRemoveItem(int16_t(slot), m_id, victim.m_id));
    }
    // Whichever of the two the action bar shows has new buttons or items.
    RefreshButtonArray(255);
    victim.RefreshButtonArray(255);
}
