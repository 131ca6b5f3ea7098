/*
 * Keeps a container's item list and what hangs on it: lookup, counting, gold, the trap and the
 * icons of a pile. Additions usually travel as messages, which go to the router or, without one,
 * run on the spot. SetItem and CompressItemList change the list directly, then refresh the icons,
 * tell the world screen and, in a session, post the items. List entries may be null, so the walks
 * test an entry before they read from it.
 */
#include "tarvon/area/CGameContainer.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr const char* kGoldItem = "MISC07";

// The game hour of the clock, kept to 16 bits as item expiries are.
uint16_t CurrentHour()
{
    CVasGame* game = GameGetGame();
    // 4500 clock units make an hour, so a game time of 108000 gives hour 24. Without a game the
    // hour is 0.
    return game ? uint16_t(game->m_worldTime.m_gameTime / 4500) : 0;
}

bool HasExpired(const CItem& item)
{
    const uint16_t expiry = item.GetExpiry();
    // An expiry of 0 never runs out. Otherwise the limit lies 255 hours before the stored value:
    // 300 passes from hour 45 on, and 255 or less passes at once.
    return expiry != 0 && int32_t(CurrentHour()) >= int32_t(expiry) - 255;
}

// Takes the message over: callers must not use it afterwards, since it may already have run and
// been deleted.
void Post(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter()) {
        router->PostMessage(message, 0);
        return;
    }
    // No application: the message applies here at once.
    message->Run();
    delete message;
}

// Without a game the item is deleted at once, so callers must unlink it and read what they need
// from it first.
void QueueForDeletion(CItem* item)
{
    if (CVasGame* game = GameGetGame())
        game->QueueItemForDeletion(item);
    else
        delete item;
}

} // namespace

bool CGameContainer::ControlledHere() const
{
    return !GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId();
}

void CGameContainer::TakeItemsFrom(CGameSprite& creature, int32_t kind)
{
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        CItem* item = creature.m_items[slot];
        if (!CGameSprite::IsTakenOfKind(item, slot, kind))
            continue;
        // The button tied to the slot is cleared along with the item: slot 16 resets quick item 1,
        // slot 37 quick weapon 2.
        if (slot >= 15 && slot <= 17)
            creature.m_quickItems[slot - 15] = CButtonData();
        else if (slot >= 35 && slot <= 38)
            creature.m_quickWeapons[slot - 35] = CButtonData();
        // In a session only the host posts the addition, or the item would be added once per
        // machine that runs this. It is built while the item is still in its slot, ahead of the
        // removal.
        if (!GameInSession() || GameIsHost())
            Post(new CMessageContainerAddItem(*item, kAppendIndex, 1, m_id, m_id));
        Post(new CMessageRemoveItem(int16_t(slot), m_id, creature.m_id));
    }
    CVasGame* game = GameGetGame();
    if (game && game->m_group.GetGroupLeader() == creature.m_id)
        creature.RefreshButtonArray(255);
}

void CGameContainer::NotifyScreen(int32_t index)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && world->IsActive())
        world->OnContainerChanged(m_id, index);
}

void CGameContainer::PostItems()
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageContainerItems(m_id, m_id), 0);
}

// A lookup can change the list. An expired item turns into its replacement in place and loses its
// expiry; one without a replacement is unlinked, which moves each later item down one position.
// Null also stands for an empty entry or an index outside the list.
CItem* CGameContainer::GetItem(int32_t index)
{
    POSITION at = index >= 0 ? m_items.FindIndex(index) : nullptr;
    CItem* item = at ? m_items.GetAt(at) : nullptr;
    if (!item || !HasExpired(*item))
        return item;
    const CResRef replacement = item->GetReplacementItem();
    if (replacement.IsValid()) {
        item->SetResRef(replacement);
        item->SetExpiry(0);
        return item;
    }
    m_items.RemoveAt(at);
    QueueForDeletion(item);
    return nullptr;
}

// The old entry is overwritten, not deleted, so its owner must still hold the pointer. A null
// pItem leaves an empty entry and keeps the later positions; an index outside the list appends.
void CGameContainer::SetItem(int32_t index, CItem* pItem)
{
    POSITION at = index >= 0 ? m_items.FindIndex(index) : nullptr;
    if (at)
        m_items.SetAt(at, pItem);
    else
        m_items.AddTail(pItem);
    UpdatePileIcons();
    NotifyScreen(index);
    if (GameInSession() && ControlledHere())
        PostItems();
}

void CGameContainer::CompressItemList()
{
    if (!ControlledHere())
        return;
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        const POSITION here = at;
        // GetNext has moved on before the entry is removed, so the walk never stands on a removed
        // node.
        if (!m_items.GetNext(at))
            m_items.RemoveAt(here);
    }
    UpdatePileIcons();
    NotifyScreen(-1);
    if (GameInSession())
        PostItems();
}

void CGameContainer::AddItem(CItem* pItem, int32_t bCompress, int32_t index, int32_t bSend)
{
    if (!pItem)
        return;
    if (bSend) {
        // Built before the item is given up, because the queue may delete it at once.
        CMessageContainerAddItem* message = new CMessageContainerAddItem(*pItem, index, bCompress, m_id, m_id);
        QueueForDeletion(pItem);
        Post(message);
        return;
    }
    // Here the list itself takes over the pointer. The icons are not refreshed on the spot;
    // m_bRebuild is set instead.
    m_items.AddTail(pItem);
    m_bRebuild = true;
}

// A null pItem finds the first empty entry.
int32_t CGameContainer::GetItemIndex(const CItem* pItem) const
{
    int32_t index = 0;
    for (POSITION at = m_items.GetHeadPosition(); at; ++index) {
        if (m_items.GetNext(at) == pItem)
            return index;
    }
    return -1;
}

int32_t CGameContainer::GetItemIndex(const CResRef& name) const
{
    int32_t index = 0;
    for (POSITION at = m_items.GetHeadPosition(); at; ++index) {
        const CItem* item = m_items.GetNext(at);
        if (item != nullptr && item->GetResRef() == name)
            return index;
    }
    return -1;
}

int32_t CGameContainer::CountItems() const
{
    int32_t count = 0;
    for (POSITION at = m_items.GetHeadPosition(); at;)
        count += m_items.GetNext(at) ? 1 : 0;
    return count;
}

int32_t CGameContainer::CountItemsByName(const CResRef& name) const
{
    int32_t count = 0;
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        CItem* item = m_items.GetNext(at);
        // A stackable item counts by its usage count: a stack of 20 adds 20, an unstackable item
        // adds 1.
        if (item && item->GetResRef() == name)
            count += item->GetMaxStackAmount() >= 2 ? item->GetUsageCount(0) : 1;
    }
    return count;
}

int32_t CGameContainer::HasItemWithFlags(uint32_t mask, int32_t bSkipCritical) const
{
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        const CItem* item = m_items.GetNext(at);
        if (!item)
            continue;
        const uint32_t flags = item->GetFlags();
        // Every bit of the mask must be set, so a mask of 0 matches the first item that is not
        // skipped.
        if ((flags & mask) == mask && !(bSkipCritical && (flags & kItemCritical)))
            return 1;
    }
    return 0;
}

int32_t CGameContainer::HasItemOfType(uint16_t type) const
{
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        const CItem* item = m_items.GetNext(at);
        if (item && item->GetItemType() == type)
            return 1;
    }
    return 0;
}

void CGameContainer::AddGold(uint32_t amount)
{
    while (amount > 0) {
        // An amount of 120000 becomes stacks of 50000, 50000 and 20000; 0 adds nothing.
        const uint32_t stack = amount < kGoldStack ? amount : kGoldStack;
        AddItem(new CItem(CResRef(kGoldItem), int32_t(stack), 0, 0, 0, 0), 1, kAppendIndex, 1);
        amount -= stack;
    }
}

// Works on the list on this machine and posts nothing itself; empty entries stay where they are.
uint32_t CGameContainer::RemoveGold()
{
    uint32_t total = 0;
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        const POSITION here = at;
        CItem* item = m_items.GetNext(at);
        if (!item || item->GetResRef() != kGoldItem)
            continue;
        total += item->GetUsageCount(0);
        m_items.RemoveAt(here);
        QueueForDeletion(item);
    }
    UpdatePileIcons();
    return total;
}

void CGameContainer::FireTrap(const CAIObjectType& opener)
{
    if (!m_trapped)
        return;
    Post(new CMessageSetTrigger(CAITrigger(82, opener, 0), m_id, m_id));
    // A resetting trap stays armed, so its state is unchanged and no status needs to be sent.
    if (m_flags & kTrapResets)
        return;
    m_trapped = 0;
    Post(new CMessageContainerStatus(m_flags, m_trapDetected, 0, m_id, m_id));
}

void CGameContainer::SetDrawPoly(int16_t ticks, bool bSend)
{
    if (ticks == m_highlightTime)
        return;
    m_highlightTime = ticks;
    CMessageRouter* router = GameGetRouter();
    if (bSend && router)
        router->PostMessage(new CMessageSetDrawPoly(ticks, m_id, m_id), 0);
}

void CGameContainer::UpdatePileIcons()
{
    m_nPileIcons = 0;
    if (!IsPile())
        return;
    for (POSITION at = m_items.GetHeadPosition(); at && m_nPileIcons < kMaxPileIcons;) {
        const CItem* item = m_items.GetNext(at);
        if (!item)
            continue;
        const CResRef icon = item->GetGroundIconResRef();
        // An item without a ground icon uses up no slot, so the icons may come from items further
        // down the list.
        if (!icon.IsValid())
            continue;
        if (!m_pPileCells[m_nPileIcons])
            m_pPileCells[m_nPileIcons] = new CVidCell;
        // The cell is pointed at a resource only when the icon of its slot changed or it has none,
        // which spares a reload on each list change.
        if (!(m_pileIcons[m_nPileIcons] == icon) || !m_pPileCells[m_nPileIcons]->GetRes())
            m_pPileCells[m_nPileIcons]->SetResRef(icon.GetResRefStr().GetString());
        m_pileIcons[m_nPileIcons++] = icon;
    }
}
