// Seeds of the inventory screen's target: sequences of calls of 17 bytes
// (an operation and four 32-bit arguments) that pick an item up, put it on
// the ground, page, give it through a portrait and read the slots back.
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace fuzzseeds {

namespace {

struct InventoryCall {
    uint8_t op;
    int32_t args[4];
};

std::string Calls(std::initializer_list<InventoryCall> calls)
{
    std::string bytes;
    for (const InventoryCall& call : calls) {
        bytes.push_back(char(call.op));
        char packed[16];
        std::memcpy(packed, call.args, sizeof packed);
        bytes.append(packed, sizeof packed);
    }
    return bytes;
}

} // namespace

Seeds InventorySeeds()
{
    return {
        // The sword from the backpack to the first weapon button, back.
        Calls({{0, {30, 1, 0xFFFF, 0}}, {0, {1, 1, 0xFFFF, 1}}, {0, {1, 1, 0xFFFF, 0}}, {3, {0, 0, 0, 0}}}),
        // Gold, the ground pile's pages and an entry past its end.
        Calls({{0, {32, 1, 0xFFFF, 0}}, {2, {1, 0, 0, 0}}, {0, {70, 1, 5, 0}}, {0, {75, 1, 0xFFFF, 1}},
               {2, {-1, 0, 0, 0}}, {11, {0, 1, 0, 0}}}),
        // Arrows split from the quiver, given through portraits, and the
        // menus' functions with numbers out of every range.
        Calls({{0, {15, 1, 7, 0}}, {1, {0, 1, 0, 0}}, {9, {5, 0, 0, 0}}, {8, {-2147483647 - 1, 0, 0, 0}},
               {10, {2147483647, 0, 0, 0}}, {4, {2, 0, 0, 0}}, {5, {68, 0, 0, 0}}, {6, {-5, 99, 0, 0}},
               {7, {16, 0, 0, 0}}, {0, {4, 1, 0, 0}}}),
    };
}

} // namespace fuzzseeds
