#include "tools/mkinstall/SampleStore.h"

#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

namespace {

// The item types the stall buys: amulets, arrows, draughts, swords.
constexpr uint32_t kBoughtTypes[] = {1, 5, 9, 20};
constexpr uint32_t kFlagsBuySellIdentify = 0x1 | 0x2 | 0x4;
// The price of identifying one item.
constexpr uint32_t kIdentifyPrice = 10;
// The charm's texts (strings.txt): unidentified and identified name and
// description.
enum : uint32_t { kCharmName = 1200, kCharmTrueName = 1201, kCharmText = 1202, kCharmTrueText = 1203 };

// A carved charm the stall sells unidentified: it takes some lore to know.
std::string Charm()
{
    datakit::ItemFileData charm;
    charm.itemType = 1; // an amulet
    charm.flags = 0x4;  // it can be carried off
    charm.price = 30;
    charm.lore = 20;
    charm.icon = "IGEM01";
    charm.unidentifiedName = kCharmName;
    charm.identifiedName = kCharmTrueName;
    charm.description = kCharmText;
    charm.identifiedDescription = kCharmTrueText;
    return datakit::ItemFile(charm);
}

datakit::StoreEntry Stock(const char* item, uint32_t count, uint16_t stack = 0, uint32_t entryFlags = 0)
{
    datakit::StoreEntry entry;
    entry.item = item;
    entry.inStock = count;
    entry.usage[0] = stack;
    entry.entryFlags = entryFlags;
    return entry;
}

// A 32 x 32 icon: a coloured tile in a light frame.
std::string Icon(uint8_t r, uint8_t g, uint8_t b)
{
    const uint32_t side = 32;
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
            const bool frame = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
            p[0] = frame ? 230 : r;
            p[1] = frame ? 220 : g;
            p[2] = frame ? 190 : b;
            p[3] = 255;
        }
    return datakit::WritePng(side, side, 6, pixels);
}

} // namespace

datakit::StoreFileData SampleStoreData()
{
    datakit::StoreFileData store;
    store.type = 0;
    store.name = kSampleStoreTitle;
    store.flags = kFlagsBuySellIdentify;
    store.identifyPrice = kIdentifyPrice;
    store.sellMarkup = 120;
    store.buyMarkup = 40;
    store.items = {Stock("SWORD01", 3), Stock("ARROW01", 4, 20), Stock("POTN01", 0, 0, 0x1),
                   Stock(kSampleStoreCharm, 2)};
    store.boughtTypes.assign(std::begin(kBoughtTypes), std::end(kBoughtTypes));
    return store;
}

std::vector<SampleAreaFile> SampleStoreFiles()
{
    return {
        {"merch01.sto", datakit::StoreFile(SampleStoreData())},
        {"charm01.itm", Charm()},
        {"storstor.png", Icon(150, 100, 40)},
        {"stortvrn.png", Icon(120, 40, 40)},
        {"storinn.png", Icon(40, 80, 130)},
        {"stortmpl.png", Icon(200, 200, 120)},
        {"storbag.png", Icon(90, 70, 50)},
    };
}

} // namespace mkinstall
