// Stores over arbitrary store data: the input is split into a store file
// and an item file (FuzzSplit), the store loaded, put through the stock,
// price and question operations over that item, saved, and loaded again
// from what was saved.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMaxEntries = 64;

bool Setup()
{
    static char pattern[] = "/tmp/fuzz_store_XXXXXX";
    const char* folder = mkdtemp(pattern);
    FuzzSharedLua();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZSTO", CStore::kResType, DIMM_CREATE);
    dimmGetResByName("FUZZITM", 1005, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

void Exercise(CStore& store)
{
    store.GetStockTotal();
    const int32_t entries = std::min(store.GetEntryCount(), kMaxEntries);
    for (int32_t i = -1; i <= entries; ++i) {
        store.GetItemStockCount(i);
        store.GetItemResRef(i);
        CItem item;
        if (store.GetItem(i, item)) {
            store.GetBuyPrice(item);
            store.GetSellPrice(item, 12, 10);
            store.WillBuyItemType(item);
            store.CanIdentifyItem(item);
            store.AddItem(item);
            store.AddItemWithStock(item, 0x2);
        }
        store.FindItem(store.GetItemResRef(i), true, true);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        int32_t a = 0, b = 0, c = 0;
        store.GetDrink(i, a, b, c);
        CResRef spell;
        store.GetCure(i, spell, a);
    }
    if (entries > 0) {
        store.ReplaceItemResRef(0, CResRef("FUZZITM"));
        store.RemoveItem(entries - 1, false);
        store.RemoveItem(0, true);
        store.RemoveEmptyItems();
    }
    CItem stack(CResRef("FUZZITM"), 20, 1, 1, 0, 0);
    store.AddItemWithStock(stack, 0x3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Another target's state, when one is installed, is put back after:
    // it may be held nowhere else.
    lua_State* previous = PellixGetLua();
    static const bool s_ready = Setup();
    (void)s_ready;
    FuzzSharedLua();
    const FuzzPair parts = FuzzSplit(data, size);
    std::string storeBytes, itemBytes;
    if (parts.first)
        storeBytes.assign(reinterpret_cast<const char*>(parts.first), parts.firstSize);
    if (parts.second)
        itemBytes.assign(reinterpret_cast<const char*>(parts.second), parts.secondSize);
    dimmGetResByName("FUZZSTO", CStore::kResType, 0)->SetData(storeBytes.data(), int(storeBytes.size()), false, true);
    dimmGetResByName("FUZZITM", 1005, 0)->SetData(itemBytes.data(), int(itemBytes.size()), false, true);
    {
        CStore store(CResRef("FUZZSTO"));
        Exercise(store);
        store.Save();
    }
    CStore::InvalidateStoreResource(CResRef("FUZZSTO"));
    CStore reloaded(CResRef("FUZZSTO"));
    Exercise(reloaded);
    if (previous)
        PellixSetLua(previous);
    return 0;
}
