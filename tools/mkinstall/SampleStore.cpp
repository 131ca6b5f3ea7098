#include "tools/mkinstall/SampleStore.h"

#include "tools/datakit/PngWriter.h"

#include <cstdint>
#include <string>

namespace mkinstall {

namespace {

// The item types the stall buys: arrows, draughts, swords.
constexpr uint32_t kBoughtTypes[] = {5, 9, 20};
constexpr uint32_t kFlagsBuyAndSell = 0x1 | 0x2;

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
    store.flags = kFlagsBuyAndSell;
    store.sellMarkup = 120;
    store.buyMarkup = 40;
    store.items = {Stock("SWORD01", 3), Stock("ARROW01", 4, 20), Stock("POTN01", 0, 0, 0x1)};
    store.boughtTypes.assign(std::begin(kBoughtTypes), std::end(kBoughtTypes));
    return store;
}

std::vector<SampleAreaFile> SampleStoreFiles()
{
    return {
        {"merch01.sto", datakit::StoreFile(SampleStoreData())},
        {"storstor.png", Icon(150, 100, 40)},
        {"stortvrn.png", Icon(120, 40, 40)},
        {"storinn.png", Icon(40, 80, 130)},
        {"stortmpl.png", Icon(200, 200, 120)},
        {"storbag.png", Icon(90, 70, 50)},
    };
}

} // namespace mkinstall
