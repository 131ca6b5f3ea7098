#pragma once
// Store files ("STORV1.0"): the 156-byte header, then the stock entries
// (28 bytes), the bought item types, drinks (20 bytes) and cures (12
// bytes). `order` lays the lists out in another order than the usual one,
// so that a reader is seen to follow the offsets.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct StoreEntry {
    std::string item;
    uint16_t expiry = 0;
    uint16_t usage[3] = {0, 0, 0};
    uint32_t itemFlags = 0;
    uint32_t inStock = 0;
    uint32_t entryFlags = 0;
};

struct StoreDrink {
    uint32_t name = 0;
    uint32_t price = 0;
    uint32_t rumorChance = 0;
};

struct StoreCure {
    std::string spell;
    uint32_t price = 0;
};

struct StoreFileData {
    std::string signature = "STORV1.0";
    uint32_t type = 0;
    uint32_t name = 0;
    uint32_t flags = 0;
    uint32_t sellMarkup = 100;
    uint32_t buyMarkup = 50;
    uint32_t depreciation = 0;
    uint16_t stealDifficulty = 0;
    uint16_t capacity = 0;
    uint32_t lore = 0;
    uint32_t identifyPrice = 0;
    std::string rumorsDrinks;
    std::string rumorsDonations;
    uint32_t roomFlags = 0;
    uint32_t roomPrices[4] = {};
    // Bytes 0x24-0x2B and 0x78-0x9B, which the game keeps without reading.
    std::string kept1 = std::string(8, '\0');
    std::string kept2 = std::string(36, '\0');
    std::vector<StoreEntry> items;
    std::vector<uint32_t> boughtTypes;
    std::vector<StoreDrink> drinks;
    std::vector<StoreCure> cures;
    // The lists in file order: 'I' items, 'T' types, 'D' drinks, 'C' cures.
    std::string order = "ITDC";
};

std::string StoreFile(const StoreFileData& store);

} // namespace datakit
