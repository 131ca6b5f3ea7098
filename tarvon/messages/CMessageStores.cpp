#include "tarvon/messages/CMessageStores.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StoreChanges.h"
#include "tarvon/rules/CStore.h"

namespace {

void WriteName(CMessagePayloadWriter& writer, const CResRef& name)
{
    writer.Bytes(name.GetResRef(), 8);
}

bool ReadName(CMessageFrameReader& reader, CResRef& name)
{
    uint8_t field[8];
    if (!reader.Bytes(field, 8))
        return false;
    name = CResRef(field);
    return true;
}

CVasGame* HostGame()
{
    return GameInSession() && GameIsHost() ? GameGetGame() : nullptr;
}

// Refreshes of one side of the store screen.
void RefreshStoreSide(CScreenStore& screen)
{
    screen.UpdateStoreItems();
    screen.UpdateStoreCost();
}

void RefreshPartySide(CScreenStore& screen)
{
    screen.UpdateGroupItems();
    screen.UpdateGroupCost();
}

// The shared pattern of the stock messages: the host changes its cached
// copy, a client spoils its own so that it asks the host on the next use,
// and every machine's store screen that shows a store of that name, on its
// store side or else on its party side, takes the change and is refreshed.
// `change` is called with the store and whether it is the host's cached
// copy. A side that shows the host's cached copy itself is changed once.
template <class Change>
void ApplyStockChange(const CResRef& name, bool bRefreshBoth, Change change)
{
    CStore* hostCopy = nullptr;
    if (CVasGame* game = HostGame()) {
        hostCopy = game->FindStore(name);
        StoreChanges::ApplyOnHost(*game, name, [&](CStore& store) { change(store, true); });
    } else if (GameInSession()) {
        CStore::InvalidateStoreResource(name);
    }
    CScreenStore* screen = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenStore : nullptr;
    if (screen == nullptr)
        return;
    if (screen->m_pStore != nullptr && screen->m_storeName == name) {
        if (screen->m_pStore != hostCopy)
            change(*screen->m_pStore, false);
        RefreshStoreSide(*screen);
        if (bRefreshBoth)
            RefreshPartySide(*screen);
    } else if (screen->m_pBag != nullptr && screen->m_bagName == name) {
        if (screen->m_pBag != hostCopy)
            change(*screen->m_pBag, false);
        RefreshPartySide(*screen);
        if (bRefreshBoth)
            RefreshStoreSide(*screen);
    }
}

} // namespace

void CMessageStoreDemand::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    writer.Take(out, outSize);
}

int32_t CMessageStoreDemand::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadName(reader, m_store) ? 1 : 0;
}

void CMessageStoreDemand::Run()
{
    if (CVasGame* game = HostGame())
        game->GetStore(m_store, 0);
}

void CMessageStoreRelease::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    writer.Take(out, outSize);
}

int32_t CMessageStoreRelease::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadName(reader, m_store) ? 1 : 0;
}

void CMessageStoreRelease::Run()
{
    if (CVasGame* game = HostGame())
        game->ReleaseStore(m_store);
}

void CMessageStoreAddItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    writer.Bytes(&m_item, sizeof(m_item));
    writer.I32(m_stockFlags);
    writer.Take(out, outSize);
}

int32_t CMessageStoreAddItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadName(reader, m_store) || !reader.Bytes(&m_item, sizeof(m_item)) || !reader.I32(m_stockFlags))
        return 0;
    CResRef name(reinterpret_cast<const uint8_t*>(m_item.m_itemId));
    name.CopyTo(reinterpret_cast<uint8_t*>(m_item.m_itemId));
    return 1;
}

void CMessageStoreAddItem::Run()
{
    const CItemFileRecord item = m_item;
    const int32_t stockFlags = m_stockFlags;
    ApplyStockChange(m_store, false, [&](CStore& store, bool) { StoreChanges::Add(store, item, stockFlags); });
}

void CMessageStoreRemoveItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    WriteName(writer, m_itemName);
    writer.I32(m_whole);
    writer.Take(out, outSize);
}

int32_t CMessageStoreRemoveItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadName(reader, m_store) || !ReadName(reader, m_itemName))
        return 0;
    m_whole = 0;
    if (reader.GetRemaining() >= 4)
        reader.I32(m_whole);
    return 1;
}

void CMessageStoreRemoveItem::Run()
{
    const CResRef item = m_itemName;
    const bool whole = (m_whole & 1) != 0;
    // Only the host's cached copy drops the entries left empty: a copy on a
    // screen keeps showing a sold-out entry until it is fetched again.
    ApplyStockChange(m_store, false,
                     [&](CStore& store, bool bHostCopy) { StoreChanges::Remove(store, item, whole, bHostCopy); });
}

void CMessageStoreReplaceItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    WriteName(writer, m_oldItem);
    WriteName(writer, m_newItem);
    writer.Take(out, outSize);
}

int32_t CMessageStoreReplaceItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadName(reader, m_store) && ReadName(reader, m_oldItem) && ReadName(reader, m_newItem) ? 1 : 0;
}

void CMessageStoreReplaceItem::Run()
{
    const CResRef oldItem = m_oldItem;
    const CResRef newItem = m_newItem;
    ApplyStockChange(m_store, false,
                     [&](CStore& store, bool) { StoreChanges::Replace(store, oldItem, newItem); });
}

void CMessageChangeStoreMarkup::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteName(writer, m_store);
    writer.I32(m_sellMarkup);
    writer.I32(m_buyMarkup);
    writer.Take(out, outSize);
}

int32_t CMessageChangeStoreMarkup::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadName(reader, m_store) && reader.I32(m_sellMarkup) && reader.I32(m_buyMarkup) ? 1 : 0;
}

void CMessageChangeStoreMarkup::Run()
{
    const int32_t sell = m_sellMarkup;
    const int32_t buy = m_buyMarkup;
    // Prices show on both sides: all four lists are refreshed.
    ApplyStockChange(m_store, true, [&](CStore& store, bool) { StoreChanges::Markup(store, sell, buy); });
}
