/*
 * Applies one stock or price change to whichever store object the caller passes in. Adding wraps
 * the file record in a temporary item, while removing and replacing first look the entry up by
 * name and leave the store unchanged when it is absent.
 */
#include "tarvon/game/StoreChanges.h"

#include "tarvon/rules/CItem.h"

void StoreChanges::Add(CStore& store, const CItemFileRecord& record, int32_t stockFlags)
{
    CItem item(record);
    store.AddItemWithStock(item, uint32_t(stockFlags));
}

void StoreChanges::Remove(CStore& store, const CResRef& item, bool bWhole, bool bDropEmpty)
{
    const uint32_t index = store.FindItem(item, false, false);
    if (index == CStore::kNotFound)
        return;
    // The index must be used before the empty entries are dropped, because dropping them can shift
    // it.
    store.RemoveItem(int32_t(index), bWhole);
    if (bDropEmpty)
        store.RemoveEmptyItems();
}

void StoreChanges::Replace(CStore& store, const CResRef& oldItem, const CResRef& newItem)
{
    const uint32_t index = store.FindItem(oldItem, false, false);
    if (index != CStore::kNotFound)
        store.ReplaceItemResRef(int32_t(index), newItem);
}

void StoreChanges::Markup(CStore& store, int32_t sellMarkup, int32_t buyMarkup)
{
    store.SetField32(CStore::kFieldSellMarkup, uint32_t(sellMarkup));
    store.SetField32(CStore::kFieldBuyMarkup, uint32_t(buyMarkup));
}
