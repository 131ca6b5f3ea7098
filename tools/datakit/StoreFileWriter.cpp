/*
 * Builds a store file in two passes over one buffer. The header goes out first with real list
 * counts but zero offsets, because the place of each list depends on `order`. The lists are then
 * appended in that order, and each one patches its own offset in the header. The patch positions
 * are absolute, so a header field added or resized before them means changing those constants too.
 */
#include "tools/datakit/StoreFileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string StoreFile(const StoreFileData& store)
{
    ByteWriter w;
    w.Fixed(store.signature, 8);
    w.U32(store.type);
    w.U32(store.name);
    w.U32(store.flags);
    w.U32(store.sellMarkup);
    w.U32(store.buyMarkup);
    w.U32(store.depreciation);
    w.U16(store.stealDifficulty);
    w.U16(store.capacity);
    w.Fixed(store.kept1, 8);
    // Stays zero when `order` has no 'T', while the count after it still gives the vector's size;
    // the other three lists behave alike.
    w.U32(0); // 0x2C types offset
    w.U32(uint32_t(store.boughtTypes.size()));
    w.U32(0); // 0x34 items offset
    w.U32(uint32_t(store.items.size()));
    w.U32(store.lore);
    w.U32(store.identifyPrice);
    w.Fixed(store.rumorsDrinks, 8);
    w.U32(0); // 0x4C drinks offset
    w.U32(uint32_t(store.drinks.size()));
    w.Fixed(store.rumorsDonations, 8);
    w.U32(store.roomFlags);
    for (uint32_t price : store.roomPrices)
        w.U32(price);
    w.U32(0); // 0x70 cures offset
    w.U32(uint32_t(store.cures.size()));
    w.Fixed(store.kept2, 36);
    for (char list : store.order) {
        // Taken before the list is written, so it is the list's first byte. With the default order
        // and two items, the items start at 156 and the types at 156 + 2 * 28 = 212. An empty list
        // still gets the current position, and a repeated letter writes its list again, with the
        // last offset kept.
        const uint32_t at = uint32_t(w.Size());
        switch (list) {
        case 'I':
            w.PatchU32(0x34, at);
            for (const StoreEntry& entry : store.items) {
                w.Fixed(entry.item, 8);
                w.U16(entry.expiry);
                for (uint16_t usage : entry.usage)
                    w.U16(usage);
                w.U32(entry.itemFlags);
                w.U32(entry.inStock);
                w.U32(entry.entryFlags);
            }
            break;
        case 'T':
            w.PatchU32(0x2C, at);
            for (uint32_t type : store.boughtTypes)
                w.U32(type);
            break;
        case 'D':
            w.PatchU32(0x4C, at);
            for (const StoreDrink& drink : store.drinks) {
                w.Fixed("", 8);
                w.U32(drink.name);
                w.U32(drink.price);
                w.U32(drink.rumorChance);
            }
            break;
        case 'C':
            w.PatchU32(0x70, at);
            for (const StoreCure& cure : store.cures) {
                w.Fixed(cure.spell, 8);
                w.U32(cure.price);
            }
            break;
        // Unknown letters add no bytes and patch no offset.
        default:
            break;
        }
    }
    return w.Str();
}

} // namespace datakit
