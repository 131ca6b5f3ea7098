/*
 * Holds one store or bag in memory: a copy of its header, a linked list of stock entries and three
 * arrays, loaded from a resource and written back to it. Load checks signature, size and list
 * bounds before ReadLists copies a list, and Save lays the lists out afresh and rewrites their
 * offsets. Stock is addressed by position, so an index holds only until RemoveEmptyItems drops
 * entries, which GetItem can also trigger. Bags follow rules of their own: entries match on flags
 * and charges, charges are kept as they are, and prices may be 0.
 */
#include "tarvon/rules/CStore.h"

#include "pellix/base/PellixLog.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSignature[8] = {'S', 'T', 'O', 'R', 'V', '1', '.', '0'};
constexpr uint16_t kItemTypeBag = 36;
// Abilities whose charges come back on rest count as full for the store.
constexpr uint32_t kAbilityRechargesOnRest = 0x800;

uint32_t Read32(const uint8_t* at)
{
    // Copying byte by byte avoids an unaligned read; the ability field at 0x26, for one, is not on
    // a 4-byte boundary.
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

CResRef EntryName(const CStoreFileItem& entry)
{
    return CResRef(reinterpret_cast<const uint8_t*>(entry.m_item.m_itemId));
}

bool IsTagged(const CRes* res)
{
    // The test against -1 comes first so that a resource without a folder cannot match a save set
    // index that is also -1.
    return res->m_nFolderIndex != -1 && res->m_nFolderIndex == dimmGetSaveSetIndex();
}

uint16_t CurrentGameHour16()
{
    CVasGame* game = GameGetGame();
    // The divisors make 4500 time units to one step, so a game time of 45000 gives 10. The result
    // is cut to 16 bits to compare with the 16-bit expiry, and is 0 when there is no game.
    return uint16_t(game ? game->m_worldTime.m_gameTime / 15 / 60 / 5 : 0);
}

// Price scaled by the charges left: S full, R left over abilities 0 to 2.
uint32_t ScaleByCharges(CItem& item, uint32_t price, bool bRestCountsFull)
{
    uint32_t full = 0;
    uint32_t left = 0;
    for (int32_t ability = 0; ability < 3; ++ability) {
        const uint16_t max = item.GetMaxUsageCount(ability);
        if (max == 0)
            continue;
        // Both sums run over all abilities with a maximum. With maxima 10 and 5 and 4 and 5
        // charges left, a price of 100 becomes 100 * 9 / 15 = 60.
        full += max;
        const uint8_t* record = item.GetAbility(ability);
        const bool recharges = bRestCountsFull && record && (Read32(record + 0x26) & kAbilityRechargesOnRest);
        left += recharges ? max : item.GetUsageCount(ability);
    }
    // An item without charges has a full sum of 0 and keeps its price, which also avoids dividing
    // by zero.
    return full > 0 ? price * left / full : price;
}

} // namespace

CStore::CStore() : m_lInventory(10) {}

CStore::CStore(const CResRef& resRef) : CStore()
{
    Load(resRef);
}

CStore::~CStore()
{
    Clear();
}

void CStore::Clear()
{
    // The list holds bare pointers to entries the store owns, so each one is deleted as it is
    // taken off.
    while (!m_lInventory.IsEmpty())
        delete m_lInventory.RemoveHead();
    delete[] m_pBuyTypes;
    delete[] m_pDrinks;
    delete[] m_pCures;
    // Null pointers and zero counts let Clear run again, as it does when a load is followed by the
    // destructor. The name, header and signature are left alone.
    m_pBuyTypes = nullptr;
    m_pDrinks = nullptr;
    m_pCures = nullptr;
    m_nBuyTypes = m_nDrinks = m_nCures = 0;
}

uint32_t CStore::GetField32(uint32_t fileOffset) const
{
    // The header copy starts after the 8 signature bytes, so file offset 0x14 is found at m_header
    // + 0x0C. Offsets below 8 must not be passed, since the unsigned subtraction would wrap.
    return Read32(m_header + (fileOffset - 8));
}

void CStore::SetField32(uint32_t fileOffset, uint32_t value)
{
    std::memcpy(m_header + (fileOffset - 8), &value, 4);
}

uint16_t CStore::GetField16(uint32_t fileOffset) const
{
    uint16_t value;
    std::memcpy(&value, m_header + (fileOffset - 8), 2);
    return value;
}

bool CStore::HasValidSignature() const
{
    return std::memcmp(m_signatureRead, kSignature, 8) == 0;
}

void CStore::Load(const CResRef& resRef)
{
    Clear();
    m_resRef = resRef;
    // Zeroing the signature first means that a load which finds no data leaves HasValidSignature
    // false instead of answering for the previous store.
    std::memset(m_signatureRead, 0, sizeof(m_signatureRead));
    m_bDataTagged = 0;
    CRes* res = resRef.IsValid() ? dimmGetRes(resRef, kResType, 0) : nullptr;
    if (res == nullptr || CRes::Demand(res) == nullptr || res->m_nSize < 8)
        return;
    const uint8_t* data = static_cast<const uint8_t*>(res->m_pData);
    const uint32_t size = uint32_t(res->m_nSize);
    std::memcpy(m_signatureRead, data, 8);
    if (!HasValidSignature())
        return;
    // Stores come from the host and from saved games: every list has to lie
    // inside the data before anything is read from it.
    if (size < kHeaderSize) {
        PellixLog("Store %s: refused, %u bytes is shorter than the %u-byte header\n", res->GetLabel().c_str(), size,
                  kHeaderSize);
        return;
    }
    m_bDataTagged = IsTagged(res) ? 1 : 0;
    // The header has to be in place before ReadLists, which takes the list offsets and counts from
    // it through GetField32.
    std::memcpy(m_header, data + 8, kHeaderCopySize);
    if (!ReadLists(data, size)) {
        PellixLog("Store %s: refused, a list lies outside the file's %u bytes\n", res->GetLabel().c_str(), size);
        Clear();
    }
}

bool CStore::ReadLists(const uint8_t* data, uint32_t size)
{
    auto fits = [size](uint32_t offset, uint32_t count, uint32_t width) {
        // The sum is made in 64 bits because 32 could wrap: offset 0xFFFFFFF0 plus 0x20 bytes
        // would come out as 0x10 and seem to fit.
        return uint64_t(offset) + uint64_t(count) * width <= size;
    };
    const uint32_t itemsAt = GetField32(kFieldItemsOffset);
    const uint32_t items = GetField32(kFieldItemsCount);
    const uint32_t typesAt = GetField32(kFieldTypesOffset);
    const uint32_t types = GetField32(kFieldTypesCount);
    const uint32_t drinksAt = GetField32(kFieldDrinksOffset);
    const uint32_t drinks = GetField32(kFieldDrinksCount);
    const uint32_t curesAt = GetField32(kFieldCuresOffset);
    const uint32_t cures = GetField32(kFieldCuresCount);
    // All four lists are checked before the first allocation, so a refusal leaves no list half
    // read.
    if (!fits(itemsAt, items, sizeof(CStoreFileItem)) || !fits(typesAt, types, 4)
        || !fits(drinksAt, drinks, sizeof(CStoreFileDrink)) || !fits(curesAt, cures, sizeof(CStoreFileCure)))
        return false;
    for (uint32_t i = 0; i < items; ++i) {
        // Each entry gets its own allocation because entries are later removed and deleted one at
        // a time.
        auto* entry = new CStoreFileItem;
        std::memcpy(entry, data + itemsAt + sizeof(CStoreFileItem) * i, sizeof(CStoreFileItem));
        m_lInventory.AddTail(entry);
    }
    // An empty list keeps its null pointer and zero count, the state Clear left behind.
    if (types) {
        m_pBuyTypes = new uint32_t[types];
        std::memcpy(m_pBuyTypes, data + typesAt, size_t(types) * 4);
        m_nBuyTypes = types;
    }
    if (drinks) {
        m_pDrinks = new CStoreFileDrink[drinks];
        std::memcpy(m_pDrinks, data + drinksAt, size_t(drinks) * sizeof(CStoreFileDrink));
        m_nDrinks = drinks;
    }
    if (cures) {
        m_pCures = new CStoreFileCure[cures];
        std::memcpy(m_pCures, data + curesAt, size_t(cures) * sizeof(CStoreFileCure));
        m_nCures = cures;
    }
    return true;
}

void CStore::Save()
{
    const uint32_t entries = uint32_t(m_lInventory.GetCount());
    // This sum must count the same lists and widths as the copies below, which write to the image
    // without any further bounds check.
    const uint32_t size = kHeaderSize + uint32_t(sizeof(CStoreFileItem)) * entries + 4 * m_nBuyTypes
                          + uint32_t(sizeof(CStoreFileDrink)) * m_nDrinks + uint32_t(sizeof(CStoreFileCure)) * m_nCures;
    auto* image = static_cast<uint8_t*>(std::calloc(size, 1));
    if (image == nullptr)
        return;
    uint32_t at = kHeaderSize;
    // Offsets are worked out anew because the stock may have grown or shrunk since loading. Items
    // follow the header, then types, drinks and cures; with two items the types begin two entry
    // widths after the header.
    SetField32(kFieldItemsOffset, at);
    SetField32(kFieldItemsCount, entries);
    for (POSITION pos = m_lInventory.GetHeadPosition(); pos;) {
        std::memcpy(image + at, m_lInventory.GetNext(pos), sizeof(CStoreFileItem));
        at += sizeof(CStoreFileItem);
    }
    SetField32(kFieldTypesOffset, at);
    SetField32(kFieldTypesCount, m_nBuyTypes);
    if (m_nBuyTypes)
        std::memcpy(image + at, m_pBuyTypes, size_t(m_nBuyTypes) * 4);
    at += 4 * m_nBuyTypes;
    SetField32(kFieldDrinksOffset, at);
    SetField32(kFieldDrinksCount, m_nDrinks);
    if (m_nDrinks)
        std::memcpy(image + at, m_pDrinks, size_t(m_nDrinks) * sizeof(CStoreFileDrink));
    at += uint32_t(sizeof(CStoreFileDrink)) * m_nDrinks;
    SetField32(kFieldCuresOffset, at);
    SetField32(kFieldCuresCount, m_nCures);
    if (m_nCures)
        std::memcpy(image + at, m_pCures, size_t(m_nCures) * sizeof(CStoreFileCure));
    // The signature comes from the constant, not from what was read, so a store that was loaded
    // from a spoilt signature is saved with a good one.
    std::memcpy(image, kSignature, 8);
    // The header is copied only now, after the offset and count fields have been updated in it;
    // copied earlier, the image would carry the old layout.
    std::memcpy(image + 8, m_header, kHeaderCopySize);
    CRes* res = m_resRef.IsValid() ? dimmGetRes(m_resRef, kResType, DIMM_CREATE) : nullptr;
    if (res == nullptr) {
        // The image is freed here only when there is no resource to take it; otherwise it is
        // handed to SetData and not touched again.
        std::free(image);
        return;
    }
    res->SetData(image, int(size), true, false);
}

void CStore::InvalidateStoreResource(const CResRef& resRef)
{
    CRes* res = resRef.IsValid() ? dimmGetRes(resRef, kResType, 0) : nullptr;
    // A resource from the current save set is left as it is; only one from elsewhere gets spoilt.
    if (res == nullptr || IsTagged(res) || CRes::Demand(res) == nullptr || res->m_nSize < 4)
        return;
    // The parse accepts the spoilt signature, so the data stays readable
    // while a load treats it as no store.
    static_cast<uint8_t*>(res->m_pData)[3] = 'O';
}

uint32_t CStore::GetStockTotal() const
{
    uint32_t total = 0;
    for (POSITION pos = m_lInventory.GetHeadPosition(); pos;) {
        const CStoreFileItem* entry = m_lInventory.GetNext(pos);
        if (entry->m_nFlags & kInfinite) {
            // One infinite entry makes a store's total 0x7FFFFFFF at once, whatever was summed
            // before. In a bag it adds just 1.
            if (!IsBag())
                return 0x7FFFFFFF;
            total += 1;
        } else {
            total += entry->m_nInStock;
        }
    }
    return total;
}

// The pointer stays owned by the list and dangles once RemoveEmptyItems drops the entry or
// ReplaceItemResRef swaps it.
CStoreFileItem* CStore::GetItemEntry(int32_t nIndex) const
{
    POSITION pos = m_lInventory.FindIndex(nIndex);
    return pos ? m_lInventory.GetAt(pos) : nullptr;
}

uint32_t CStore::GetItemStockCount(int32_t nIndex) const
{
    const CStoreFileItem* entry = GetItemEntry(nIndex);
    if (entry == nullptr)
        return 0;
    // Infinite stock is reported as 0xFFFF, a number a finite entry could also hold, so the flag
    // is the only sure sign.
    return (entry->m_nFlags & kInfinite) ? 0xFFFF : entry->m_nInStock;
}

CResRef CStore::GetItemResRef(int32_t nIndex) const
{
    const CStoreFileItem* entry = GetItemEntry(nIndex);
    return entry ? EntryName(*entry) : CResRef();
}

bool CStore::RemoveItem(int32_t nIndex, bool bAll)
{
    CStoreFileItem* entry = GetItemEntry(nIndex);
    if (entry == nullptr)
        return false;
    if (bAll) {
        // The entry stays in the list with no stock, so other indices keep their meaning until
        // RemoveEmptyItems is called. The infinite flag must go too, or the entry would never
        // count as empty.
        entry->m_nInStock = 0;
        entry->m_nFlags &= ~kInfinite;
        return true;
    }
    // Taking one from infinite stock succeeds and changes nothing.
    if (entry->m_nFlags & kInfinite)
        return true;
    if (entry->m_nInStock == 0)
        return false;
    --entry->m_nInStock;
    return true;
}

void CStore::RemoveEmptyItems()
{
    for (POSITION pos = m_lInventory.GetHeadPosition(); pos;) {
        // The position is kept before GetNext moves on, so the entry can be removed while the loop
        // already stands on the next one.
        POSITION at = pos;
        CStoreFileItem* entry = m_lInventory.GetNext(pos);
        if (entry->m_nInStock == 0 && !(entry->m_nFlags & kInfinite)) {
            m_lInventory.RemoveAt(at);
            delete entry;
        }
    }
}

uint32_t CStore::FindItem(const CResRef& itemName, bool bMatchIdentified, bool bIdentified) const
{
    uint32_t index = 0;
    // The index is raised in the loop header so that skipped entries are counted too; the first
    // match wins.
    for (POSITION pos = m_lInventory.GetHeadPosition(); pos; ++index) {
        const CStoreFileItem* entry = m_lInventory.GetNext(pos);
        if (EntryName(*entry) != itemName)
            continue;
        if (bMatchIdentified && bool(entry->m_item.m_flags & CItem::kIdentified) != bIdentified)
            continue;
        return index;
    }
    return kNotFound;
}

int32_t CStore::ReplaceItemResRef(int32_t nIndex, const CResRef& newName)
{
    POSITION pos = m_lInventory.FindIndex(nIndex);
    if (pos == nullptr)
        return 0;
    CStoreFileItem* old = m_lInventory.GetAt(pos);
    // The new entry takes the old one's place with the same stock, flags and first charge count;
    // only the name and the other two counts change. The result is 0 whether or not the index
    // exists.
    auto* entry = new CStoreFileItem(*old);
    newName.CopyTo(reinterpret_cast<uint8_t*>(entry->m_item.m_itemId));
    entry->m_item.m_usageCount[1] = 0;
    entry->m_item.m_usageCount[2] = 0;
    m_lInventory.SetAt(pos, entry);
    delete old;
    return 0;
}

// Fills the item from the entry without taking it from stock. On false the item may already have
// been changed, so its content should not be used.
bool CStore::GetItem(int32_t nIndex, CItem& item)
{
    CStoreFileItem* entry = GetItemEntry(nIndex);
    if (entry == nullptr)
        return false;
    item.SetResRef(EntryName(*entry));
    item.RebuildUsabilityEffects();
    bool replaced = false;
    const uint16_t expiry = entry->m_item.m_wear;
    // Values below 256 are not treated as a due time. From 256 on, 255 is taken off: an expiry of
    // 300 falls due at hour 45.
    if (expiry >= 256 && CurrentGameHour16() >= uint16_t(expiry - 255)) {
        const CResRef replacement = item.GetReplacementItem();
        if (!replacement.IsValid()) {
            // An expired item with nothing to turn into costs the entry one unit. If that was the
            // last one, the entry goes and the same index then names the one after it.
            RemoveItem(nIndex, false);
            RemoveEmptyItems();
            return false;
        }
        item.SetResRef(replacement);
        item.RebuildUsabilityEffects();
        item.SetExpiry(0);
        replaced = true;
    }
    // This covers both the entry's own name and a replacement's: either may have failed to bind.
    if (!item.GetResRef().IsValid())
        return false;
    if (!replaced)
        item.SetExpiry(expiry);
    uint32_t flags = entry->m_item.m_flags;
    // Items that need no lore and items in infinite stock are handed out as identified, whatever
    // the entry's flags say.
    if (item.GetLoreToIdentify() == 0 || (entry->m_nFlags & kInfinite))
        flags |= CItem::kIdentified;
    item.SetItemFlags(flags);
    for (int32_t ability = 0; ability < 3; ++ability) {
        const uint16_t count = entry->m_item.m_usageCount[ability];
        // A store never hands out a count of 0, but a bag gives back exactly what was put in.
        item.SetUsageCount(ability, IsBag() ? count : std::max<uint16_t>(1, count));
    }
    return true;
}

bool CStore::FindsEntryForBag(const CStoreFileItem& entry, CItem& item) const
{
    if (entry.m_item.m_flags != item.GetItemFlags())
        return false;
    for (int32_t ability = 0; ability < 3; ++ability) {
        if (item.GetMaxUsageCount(ability) == 0)
            continue;
        // An entry count of 0 is compared as 1. Abilities without a maximum are skipped, so stray
        // counts there cannot keep equal items apart.
        if (std::max<uint16_t>(1, entry.m_item.m_usageCount[ability]) != item.GetUsageCount(ability))
            return false;
    }
    return true;
}

// Merges the item into the first matching entry or appends a new one, and returns its index. An
// item without a name also returns 0, the same as the first entry, so callers must check the name
// themselves.
int32_t CStore::AddItem(CItem& item)
{
    const CResRef name = item.GetResRef();
    if (!name.IsValid())
        return 0;
    const bool stackable = item.GetMaxStackAmount() >= 2;
    const uint16_t type = item.GetItemType();
    int32_t index = 0;
    for (POSITION pos = m_lInventory.GetHeadPosition(); pos; ++index) {
        CStoreFileItem* entry = m_lInventory.GetNext(pos);
        if (EntryName(*entry) != name || (IsBag() && !FindsEntryForBag(*entry, item)))
            continue;
        if (entry->m_nFlags & kInfinite)
            return index;
        uint32_t amount = 1;
        uint32_t unit = 1;
        if (stackable) {
            amount = item.GetUsageCount(0);
            unit = std::max<uint32_t>(1, entry->m_item.m_usageCount[0]);
            if (type == 9 || type == 11)
                entry->m_item.m_usageCount[0] = 1;
        }
        // Division rounds up so that a part stack still counts: 45 pieces in units of 20 add (45 +
        // 19) / 20 = 3.
        entry->m_nInStock += (amount + unit - 1) / unit;
        // The merged entry has a single expiry for all its units, so the smaller value is kept.
        entry->m_item.m_wear = std::min(entry->m_item.m_wear, item.GetExpiry());
        return index;
    }
    auto* entry = new CStoreFileItem{};
    name.CopyTo(reinterpret_cast<uint8_t*>(entry->m_item.m_itemId));
    entry->m_item.m_wear = item.GetExpiry();
    entry->m_item.m_flags = item.GetItemFlags();
    uint32_t unit = 1;
    // Outside bags, a stackable item without a price is stocked by full stacks: 30 pieces with a
    // stack limit of 20 give (30 - 1 + 20) / 20 = 2 units. Others are stocked piece by piece.
    if (stackable && !IsBag() && item.GetPrice() == 0)
        unit = item.GetMaxStackAmount();
    const uint32_t amount = stackable ? item.GetUsageCount(0) : 1;
    entry->m_nInStock = (amount - 1 + unit) / unit;
    entry->m_item.m_usageCount[0] = uint16_t(unit);
    for (int32_t ability = 0; ability < 3; ++ability)
        if (const uint16_t max = item.GetMaxUsageCount(ability))
            entry->m_item.m_usageCount[ability] = IsBag() ? item.GetUsageCount(ability) : max;
    // This comes last because it overrides both earlier results: a count of 25 becomes 25 units of
    // one, and a count of 0 still gives 1.
    if ((stackable && type == 9) || type == 11) {
        entry->m_item.m_usageCount[0] = 1;
        entry->m_nInStock = std::max<uint32_t>(1, item.GetUsageCount(0));
    }
    m_lInventory.AddTail(entry);
    return m_lInventory.GetCount() - 1;
}

int32_t CStore::AddItemWithStock(CItem& item, uint32_t nFlags)
{
    const int32_t index = AddItem(item);
    // Bit 0x2 switches the override on; without it bit 0x1 has no effect. The name is tested again
    // because AddItem's 0 may mean that nothing was added.
    if (!(nFlags & 0x2) || !item.GetResRef().IsValid())
        return index;
    CStoreFileItem* entry = GetItemEntry(index);
    if (entry == nullptr)
        return index;
    if (nFlags & 0x1)
        entry->m_nFlags = kInfinite;
    else
        entry->m_nInStock = item.GetFileRecord().m_usageCount[0] / std::max<uint32_t>(1, entry->m_item.m_usageCount[0]);
    return index;
}

uint32_t CStore::GetBuyPrice(CItem& item) const
{
    if (!item.GetResRef().IsValid())
        return 0;
    const uint32_t buyMarkup = GetField32(kFieldBuyMarkup);
    // An unidentified item is worth 1 whatever its real price, or 0 if the markup is 0.
    if (!(item.GetItemFlags() & CItem::kIdentified))
        return std::min<uint32_t>(1, buyMarkup);
    uint32_t price = item.GetPrice();
    if (price == 0)
        return 0;
    const uint16_t type = item.GetItemType();
    const bool stackable = item.GetMaxStackAmount() >= 2;
    uint32_t markup = buyMarkup;
    if (type != 1 && type != 10 && type != 34) {
        // The lowest markup is 20, or the store's own when that is smaller, so depreciation never
        // raises a price.
        const uint32_t floor = std::min<uint32_t>(buyMarkup, 20);
        bool infinite = false;
        int64_t held = 0;
        const CResRef name = item.GetResRef();
        for (POSITION pos = m_lInventory.GetHeadPosition(); pos;) {
            const CStoreFileItem* entry = m_lInventory.GetNext(pos);
            if (EntryName(*entry) != name)
                continue;
            if (entry->m_nFlags & kInfinite) {
                infinite = true;
                break;
            }
            // Several entries may carry the same name, so units are summed over the whole list,
            // with stacks counted in pieces.
            held += int64_t(entry->m_nInStock) * (stackable ? std::max<uint16_t>(1, entry->m_item.m_usageCount[0]) : 1);
        }
        if (infinite) {
            markup = floor;
        } else {
            // The arithmetic is signed so that a large holding goes below zero instead of
            // wrapping. With markup 80 and depreciation 10, holding 3 gives 50, while holding 7
            // gives 10 and is lifted to 20.
            const int32_t lowered =
                int32_t(buyMarkup) - int32_t(held) * int32_t(GetField32(kFieldDepreciation));
            markup = uint32_t(std::max<int32_t>(int32_t(floor), lowered));
        }
    }
    if (!stackable)
        price = ScaleByCharges(item, price, true);
    const uint32_t least = IsBag() ? 0 : 1;
    // Rounding down could make a cheap item worth nothing, so outside bags the result is at least
    // 1.
    return std::max(least, markup * price / 100);
}

uint32_t CStore::GetSellPrice(CItem& item, int32_t nCharisma, int32_t nReputation) const
{
    if (!item.GetResRef().IsValid())
        return 0;
    uint32_t price = item.GetPrice();
    // A stack is priced for all its pieces, unlike in GetBuyPrice, which prices one. Other items
    // are scaled by the charges really left, even those that return on rest.
    if (item.GetMaxStackAmount() >= 2)
        price *= item.GetUsageCount(0);
    else
        price = ScaleByCharges(item, price, false);
    uint32_t markup = GetField32(kFieldSellMarkup);
    if (GetField32(kFieldFlags) & kFlagIgnoresReputation)
        nReputation = 10;
    // Without a running game the store's markup is used unmodified.
    if (CVasGame* game = GameGetGame())
        game->m_ruleTables.ApplyPriceModifiers(nCharisma, nReputation, markup);
    const uint32_t least = IsBag() ? 0 : 1;
    return std::max(least, markup * price / 100);
}

bool CStore::WillBuyItemType(CItem& item) const
{
    if (!item.GetResRef().IsValid())
        return false;
    const uint16_t type = item.GetItemType();
    // A bag cannot go into another bag, even if its type is on the list.
    if (type == kItemTypeBag && IsBag())
        return false;
    return std::find(m_pBuyTypes, m_pBuyTypes + m_nBuyTypes, uint32_t(type)) != m_pBuyTypes + m_nBuyTypes;
}

bool CStore::CanIdentifyItem(CItem& item) const
{
    if (!item.GetResRef().IsValid())
        return false;
    const bool unidentified = !(item.GetItemFlags() & CItem::kIdentified);
    const bool knows = GetField32(kFieldLore) >= item.GetLoreToIdentify();
    // With this flag the list of types does not matter; without it the item's type must be on that
    // list as well. Either way the store's lore must reach the item's.
    if ((GetField32(kFieldFlags) & kFlagIdentifiesAny) && unidentified && knows)
        return true;
    const uint32_t type = item.GetItemType();
    if (std::find(m_pBuyTypes, m_pBuyTypes + m_nBuyTypes, type) == m_pBuyTypes + m_nBuyTypes)
        return false;
    return unidentified && knows;
}

bool CStore::GetDrink(uint32_t nIndex, int32_t& strref, int32_t& nPrice, int32_t& nRumorChance) const
{
    // The outputs are left untouched when the index is out of range, which includes any index when
    // the list is empty.
    if (nIndex >= m_nDrinks)
        return false;
    strref = m_pDrinks[nIndex].m_strref;
    nPrice = m_pDrinks[nIndex].m_nPrice;
    nRumorChance = m_pDrinks[nIndex].m_nRumorChance;
    return true;
}

bool CStore::GetCure(uint32_t nIndex, CResRef& spell, int32_t& nPrice) const
{
    if (nIndex >= m_nCures)
        return false;
    // The name is taken from the raw bytes of the array entry, so the caller gets a CResRef and no
    // pointer into the store.
    spell = CResRef(reinterpret_cast<const uint8_t*>(m_pCures[nIndex].m_spell));
    nPrice = m_pCures[nIndex].m_nPrice;
    return true;
}
