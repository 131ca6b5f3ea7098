#include "tarvon/messages/CMessageStores.h"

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

// The shared pattern of the stock messages: the host changes its copy, a
// client spoils its own so that it asks the host on the next use.
template <class Change>
void ApplyStockChange(const CResRef& store, Change change)
{
    if (CVasGame* game = HostGame())
        StoreChanges::ApplyOnHost(*game, store, change);
    else if (GameInSession())
        CStore::InvalidateStoreResource(store);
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
    ApplyStockChange(m_store, [&](CStore& store) { StoreChanges::Add(store, item, stockFlags); });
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
    ApplyStockChange(m_store, [&](CStore& store) { StoreChanges::Remove(store, item, whole, true); });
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
    ApplyStockChange(m_store, [&](CStore& store) { StoreChanges::Replace(store, oldItem, newItem); });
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
    ApplyStockChange(m_store, [&](CStore& store) { StoreChanges::Markup(store, sell, buy); });
}
