// The game's store cache and the operations through which creatures,
// scripts and screens change a store's stock outside the store screen.
// Outside a session an operation works on its own copy of the store and
// writes it back. In a session the host's cached copy is the one that
// counts: the host applies each change to it at once, a client sends the
// change as a message and spoils its own copy, and a client without a
// current copy asks the host for the store first.

#include "tarvon/game/CVasGame.h"

#include "pellix/base/CString.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StoreChanges.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kNoRoomInBag = 0xF0033F;
constexpr int32_t kBagRefusesItem = 0xF00340;
constexpr int32_t kLeaveReasonNoStore = 1;
// A stock count comes from a file: copies of one entry stop here.
constexpr uint32_t kMostCopiesPerEntry = 64;

// Takes over the message: the router gets it, or without a router it is deleted here, so a caller
// must not touch the pointer afterwards.
void PostStoreMessage(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

// One operation's use of a store: its own loaded copy, opened as the
// session asks, and given back at the end.
class CStoreUse {
public:
    // Only remembers the name. Open has to succeed before Store or Changed is used; the destructor
    // then ends the use on every return path of an operation.
    CStoreUse(CVasGame& game, const CResRef& name) : m_game(game), m_name(name) {}
    ~CStoreUse() { Close(); }
    // A copy would run Close a second time and give back one use of the host's store twice.
    CStoreUse(const CStoreUse&) = delete;
    CStoreUse& operator=(const CStoreUse&) = delete;

    // False when a client cannot obtain the store from the host; it has
    // left the session then.
    bool Open(bool bForCounting)
    {
        m_bSession = GameInSession();
        m_bHost = m_bSession && GameIsHost();
        // The host counts a use of the cached store and has an already cached one written back, so
        // that the Load below reads its latest changes and not an older saved state. Close gives
        // the use back.
        if (m_bHost)
            m_game.GetStore(m_name, 1);
        m_store.Load(m_name);
        if (!m_bSession || m_bHost)
            return true;
        // A client may work on its own copy while it is tagged and its signature is valid. Changed
        // spoils that copy, so a later operation does not rely on it.
        if (m_store.m_bDataTagged && m_store.HasValidSignature())
            return true;
        CGameMessenger* messenger = GameGetMessenger();
        // A copy fetched for a change is never taken as current later.
        if (messenger == nullptr
            || !messenger->RequestResource(m_name.GetResRefStr(), CStore::kResType, 1, 1, bForCounting ? 1 : 0)) {
            if (CNetwork* network = GameGetNetwork())
                network->LeaveSession(kLeaveReasonNoStore);
            m_bSession = false;
            m_bFailed = true;
            return false;
        }
        // The first Load ran before the host was asked, so the store is read again. The demanded
        // flag makes Close send the matching release.
        m_store.Load(m_name);
        m_bDemanded = true;
        return true;
    }

    // A change made to the loaded copy: written back at the end outside a
    // session; in a session sent as `message`, applied to the host's copy
    // by `onHost`, and the client's copy spoilt.
    template <class OnHost>
    void Changed(CMessage* message, OnHost onHost)
    {
        // Outside a session only a flag is set, so several changes share one Save in Close. The
        // message is not sent but is still owned here, hence the delete.
        if (!m_bSession) {
            delete message;
            m_bChanged = true;
            return;
        }
        // A client working from a current copy has not asked for the store yet, so the demand goes
        // out once, ahead of its first change. If it only counts, it sends neither demand nor
        // release.
        if (!m_bHost && !m_bDemanded) {
            PostStoreMessage(new CMessageStoreDemand(m_name));
            m_bDemanded = true;
        }
        PostStoreMessage(message);
        // The callers' lambdas capture locals by reference, so onHost has to run before this
        // returns and must not be kept.
        if (m_bHost)
            StoreChanges::ApplyOnHost(m_game, m_name, onHost);
        else
            CStore::InvalidateStoreResource(m_name);
    }

    CStore& Store() { return m_store; }

private:
    void Close()
    {
        if (m_bFailed)
            return;
        if (!m_bSession) {
            if (m_bChanged) {
                // Emptied entries are dropped only here, because RemoveItemsFromStore and
                // EmptyStore walk the entries by index while they remove.
                m_store.RemoveEmptyItems();
                m_store.Save();
            }
        } else if (m_bHost) {
            // The host does not save its loaded copy: the changes already went to the cached
            // store, which ReleaseStore saves after the last use.
            m_game.ReleaseStore(m_name);
        } else if (m_bDemanded) {
            PostStoreMessage(new CMessageStoreRelease(m_name));
        }
    }

    CVasGame& m_game;
    CResRef m_name;
    CStore m_store;
    bool m_bSession = false;
    bool m_bHost = false;
    bool m_bDemanded = false;
    bool m_bChanged = false;
    bool m_bFailed = false;
};

CResRef ItemName(const CString& name)
{
    return CResRef(name);
}

} // namespace

// Returns the cached store with one more use counted, or loads it into a free slot with a count of
// one. Null means that no valid store has this name or no slot is free, and no use is counted
// then. Each non-null result needs one ReleaseStore.
CStore* CVasGame::GetStore(const CResRef& name, int32_t bWriteBack)
{
    if (CStore* cached = FindStore(name)) {
        for (CStoreSlot& slot : m_stores)
            if (slot.m_pStore == cached) {
                if (bWriteBack)
                    cached->Save();
                ++slot.m_nUseCount;
                break;
            }
        return cached;
    }
    for (CStoreSlot& slot : m_stores) {
        if (slot.m_pStore != nullptr)
            continue;
        auto* store = new CStore(name);
        if (!store->m_resRef.IsValid() || !store->HasValidSignature()) {
            // No such store: nothing to keep.
            delete store;
            return nullptr;
        }
        store->RemoveEmptyItems();
        slot.m_pStore = store;
        slot.m_nUseCount = 1;
        return store;
    }
    return nullptr;
}

// Counts no use, so the pointer is good only while another use keeps the store cached.
CStore* CVasGame::FindStore(const CResRef& name) const
{
    for (const CStoreSlot& slot : m_stores)
        if (slot.m_pStore && slot.m_pStore->m_resRef == name)
            return slot.m_pStore;
    return nullptr;
}

void CVasGame::ReleaseStore(const CResRef& name)
{
    for (CStoreSlot& slot : m_stores) {
        if (slot.m_pStore == nullptr || slot.m_pStore->m_resRef != name)
            continue;
        // The count is tested before it drops: from 2 it goes to 1 and the store stays; from 1 the
        // store is saved and deleted and its slot is cleared for GetStore to fill again.
        if (slot.m_nUseCount-- == 1) {
            slot.m_pStore->Save();
            delete slot.m_pStore;
            slot = CStoreSlot();
        }
        return;
    }
}

// Returns 1 when the item went in. A 0 with refusalStrref still -1 means the store could not be
// obtained; the other refusals set a text. The checks come before the gold is paid, so a refused
// item earns nothing.
int32_t CVasGame::AddItemToBag(const CResRef& bag, CItem& item, int32_t& refusalStrref)
{
    refusalStrref = -1;
    CStoreUse use(*this, bag);
    if (!use.Open(false))
        return 0;
    CStore& store = use.Store();
    if (!store.IsBag() || !store.WillBuyItemType(item)) {
        refusalStrref = kBagRefusesItem;
        return 0;
    }
    const uint32_t capacity = store.GetField16(CStore::kFieldCapacity);
    // A stackable item takes as many places as its first usage count, anything else takes one.
    const uint32_t number = item.GetMaxStackAmount() >= 2 ? item.GetUsageCount(0) : 1;
    // Capacity 0 means no limit. With capacity 20 and 18 in stock, 2 more fit, since 20 < 20 is
    // false, while 3 are refused. The 64-bit sum cannot wrap.
    if (capacity != 0 && uint64_t(capacity) < uint64_t(number) + store.GetStockTotal()) {
        refusalStrref = kNoRoomInBag;
        return 0;
    }
    AddPartyGold(int32_t(store.GetBuyPrice(item)));
    store.AddItem(item);
    const CItemFileRecord record = item.GetFileRecord();
    use.Changed(new CMessageStoreAddItem(bag, record, 0),
                [&](CStore& cached) { StoreChanges::Add(cached, record, 0); });
    return 1;
}

int32_t CVasGame::CountItemsInStore(const CResRef& name, const CString& item, int32_t bIdentifiedOnly)
{
    CStoreUse use(*this, name);
    if (!use.Open(true))
        return 0;
    CStore& store = use.Store();
    const CResRef wanted = ItemName(item);
    int32_t count = 0;
    for (int32_t i = 0; i < store.GetEntryCount(); ++i) {
        if (store.GetItemResRef(i) != wanted)
            continue;
        if (bIdentifiedOnly) {
            // Whether an item is identified is a flag of the built item, so an entry that cannot
            // be built is not counted.
            CItem built;
            if (!store.GetItem(i, built) || !(built.GetItemFlags() & CItem::kIdentified))
                continue;
        }
        count += int32_t(store.GetItemStockCount(i));
    }
    return count;
}

int32_t CVasGame::RemoveItemsFromStore(const CResRef& name, const CString& item, int32_t count)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    CStore& store = use.Store();
    const CResRef wanted = ItemName(item);
    int32_t removed = 0;
    int32_t wantedCount = count;
    for (int32_t i = 0; i < store.GetEntryCount(); ++i) {
        if (store.GetItemResRef(i) != wanted)
            continue;
        if (count == 0xFFFF) {
            store.RemoveItem(i, true);
            use.Changed(new CMessageStoreRemoveItem(name, wanted, 1),
                        [&](CStore& cached) { StoreChanges::Remove(cached, wanted, true, true); });
            continue;
        }
        // Units are taken entry by entry. A count of 5 against entries of 3 and 4 takes 3, lowers
        // wantedCount to 2, takes 2 from the second entry and stops.
        const int32_t here = std::min<int32_t>(int32_t(store.GetItemStockCount(i)), wantedCount);
        for (int32_t n = 0; n < here; ++n) {
            store.RemoveItem(i, false);
            use.Changed(new CMessageStoreRemoveItem(name, wanted, 0),
                        [&](CStore& cached) { StoreChanges::Remove(cached, wanted, false, true); });
        }
        removed += here;
        if (removed >= count)
            break;
        wantedCount -= here;
    }
    return removed;
}

// Returns a new item that the caller must delete. Null means the store could not be obtained,
// holds no such item or could not build it; the stock is untouched then.
CItem* CVasGame::TakeItemFromStore(const CResRef& name, const CString& item)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return nullptr;
    CStore& store = use.Store();
    const CResRef wanted = ItemName(item);
    const uint32_t index = store.FindItem(wanted, false, false);
    if (index == CStore::kNotFound)
        return nullptr;
    auto* taken = new CItem();
    if (!store.GetItem(int32_t(index), *taken)) {
        delete taken;
        return nullptr;
    }
    store.RemoveItem(int32_t(index), false);
    use.Changed(new CMessageStoreRemoveItem(name, wanted, 0),
                [&](CStore& cached) { StoreChanges::Remove(cached, wanted, false, true); });
    return taken;
}

int32_t CVasGame::ReplaceItemInStore(const CResRef& name, const CString& item, const CString& newItem)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    CStore& store = use.Store();
    const CResRef wanted = ItemName(item);
    const CResRef replacement = ItemName(newItem);
    const uint32_t index = store.FindItem(wanted, false, false);
    if (index == CStore::kNotFound)
        return 0;
    store.ReplaceItemResRef(int32_t(index), replacement);
    use.Changed(new CMessageStoreReplaceItem(name, wanted, replacement),
                [&](CStore& cached) { StoreChanges::Replace(cached, wanted, replacement); });
    return 1;
}

int32_t CVasGame::AddItemToStore(const CResRef& name, const CString& item, int32_t count, uint32_t itemFlags)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    CItem added(ItemName(item), count, count, count, 0, itemFlags);
    // The same flags go to the local copy, the message and the host's copy, so that the entry is
    // added alike in each.
    const int32_t stockFlags = count == 0 ? 3 : 2;
    use.Store().AddItemWithStock(added, uint32_t(stockFlags));
    const CItemFileRecord record = added.GetFileRecord();
    use.Changed(new CMessageStoreAddItem(name, record, stockFlags),
                [&](CStore& cached) { StoreChanges::Add(cached, record, stockFlags); });
    return 1;
}

// Takes one unit out and puts it back with fewer charges, so the entry's other units keep theirs.
// The session sees this as a removal followed by an addition.
int32_t CVasGame::UseItemChargesInStore(const CResRef& name, const CString& item, int32_t amount, int32_t ability)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    CStore& store = use.Store();
    const CResRef wanted = ItemName(item);
    const uint32_t index = store.FindItem(wanted, false, false);
    if (index == CStore::kNotFound)
        return 0;
    CItem used;
    if (!store.GetItem(int32_t(index), used))
        return 0;
    store.RemoveItem(int32_t(index), false);
    use.Changed(new CMessageStoreRemoveItem(name, wanted, 0),
                [&](CStore& cached) { StoreChanges::Remove(cached, wanted, false, true); });
    const int16_t left = int16_t(used.GetUsageCount(ability) - amount);
    // At least one charge stays: 5 minus 2 leaves 3, while 2 minus 5 gives -3 and is raised to 1.
    used.SetUsageCount(ability, uint16_t(std::max<int16_t>(1, left)));
    store.AddItem(used);
    const CItemFileRecord record = used.GetFileRecord();
    use.Changed(new CMessageStoreAddItem(name, record, 0),
                [&](CStore& cached) { StoreChanges::Add(cached, record, 0); });
    return 1;
}

int32_t CVasGame::ChangeStoreMarkup(const CResRef& name, int32_t sellMarkup, int32_t buyMarkup)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    StoreChanges::Markup(use.Store(), sellMarkup, buyMarkup);
    use.Changed(new CMessageChangeStoreMarkup(name, sellMarkup, buyMarkup),
                [&](CStore& cached) { StoreChanges::Markup(cached, sellMarkup, buyMarkup); });
    return 1;
}

// Hands the stock over in taken as new items, which the caller then owns. Entries without stock
// are removed too but add nothing to the list.
int32_t CVasGame::EmptyStore(const CResRef& name, CTypedPtrList<CPtrList, CItem*>& taken)
{
    CStoreUse use(*this, name);
    if (!use.Open(false))
        return 0;
    CStore& store = use.Store();
    for (int32_t i = 0; i < store.GetEntryCount(); ++i) {
        const CStoreFileItem* entry = store.GetItemEntry(i);
        const CResRef item = store.GetItemResRef(i);
        const uint32_t units = (entry->m_nFlags & CStore::kInfinite) ? 1 : entry->m_nInStock;
        if (units > 0) {
            auto* copy = new CItem(entry->m_item);
            if (copy->GetMaxStackAmount() >= 2) {
                // Stackable units merge into one item: 3 units of 20 make 60. The product is
                // formed in 64 bits and capped, so 2000 units of 20 give 32767 and not 40000.
                const uint64_t count = uint64_t(units) * std::max<uint16_t>(1, entry->m_item.m_usageCount[0]);
                copy->SetUsageCount(0, uint16_t(std::min<uint64_t>(count, 0x7FFF)));
            } else {
                // Starts at 1 because copy itself is the last unit: 3 units make two duplicates
                // plus copy, and 200 units stop at 64 items.
                for (uint32_t n = 1; n < std::min(units, kMostCopiesPerEntry); ++n)
                    taken.AddTail(new CItem(*copy));
            }
            taken.AddTail(copy);
        }
        store.RemoveItem(i, true);
        use.Changed(new CMessageStoreRemoveItem(name, item, 1),
                    [&](CStore& cached) { StoreChanges::Remove(cached, item, true, true); });
    }
    return 1;
}
