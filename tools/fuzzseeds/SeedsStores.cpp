// Seeds of the store target, each a store file and an item file: a shop
// with every list, a bag, a store whose lists lie in another order, and a
// cut-off file.

#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds StoreSeeds()
{
    datakit::StoreFileData shop;
    shop.flags = 0x2083;
    shop.buyMarkup = 40;
    shop.depreciation = 10;
    shop.lore = 20;
    datakit::StoreEntry item;
    item.item = "FUZZITM";
    item.expiry = 300;
    item.usage[0] = 5;
    item.inStock = 3;
    datakit::StoreEntry infinite = item;
    infinite.entryFlags = 1;
    shop.items = {item, infinite};
    shop.boughtTypes = {1, 20, 36};
    shop.drinks = {{0x1234, 5, 40}};
    shop.cures = {{"SPWI101", 100}};

    datakit::StoreFileData bag = shop;
    bag.type = 5;
    bag.capacity = 10;
    datakit::StoreFileData shuffled = shop;
    shuffled.order = "CDTI";
    datakit::ItemFileData wand;
    wand.itemType = 35;
    wand.price = 1000;
    wand.lore = 10;
    datakit::ItemAbilityRecord zap;
    zap.charges = 10;
    zap.flags = 0x800;
    wand.abilities = {zap};
    datakit::ItemFileData arrows;
    arrows.itemType = 5;
    arrows.maxStack = 40;
    arrows.price = 2;
    const std::string full = datakit::StoreFile(shop);
    const std::string wandFile = datakit::ItemFile(wand);
    return {Pair(full, wandFile), Pair(datakit::StoreFile(bag), datakit::ItemFile(arrows)),
            Pair(datakit::StoreFile(shuffled), wandFile), Pair(full.substr(0, 170), wandFile)};
}

} // namespace fuzzseeds
