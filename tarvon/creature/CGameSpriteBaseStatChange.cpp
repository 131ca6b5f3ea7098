// Scripts change a creature's base statistics by number: each number names
// one field of the creature file's statistics block, of one, two or four
// bytes.

#include "tarvon/creature/CGameSprite.h"

#include <cstring>

namespace {

struct BaseStatField {
    int32_t stat;
    uint16_t fileOffset; // in the creature file; the block starts at 8
    uint8_t width;
};

constexpr BaseStatField kBaseStatFields[] = {
    {1, 0x026, 2},  {2, 0x046, 2},  {3, 0x04A, 2},  {4, 0x04C, 2},  {5, 0x04E, 2},  {6, 0x050, 2},
    {7, 0x052, 1},  {8, 0x053, 1},  {9, 0x054, 1},  {10, 0x055, 1}, {11, 0x056, 1}, {12, 0x057, 1},
    {13, 0x058, 1}, {14, 0x059, 1}, {15, 0x05A, 1}, {16, 0x05B, 1}, {17, 0x05C, 1}, {18, 0x05D, 1},
    {19, 0x05E, 1}, {20, 0x05F, 1}, {21, 0x060, 1}, {22, 0x061, 1}, {23, 0x062, 1}, {24, 0x063, 1},
    {25, 0x066, 1}, {26, 0x067, 1}, {27, 0x068, 1}, {28, 0x069, 1}, {29, 0x06A, 1}, {30, 0x06B, 1},
    {31, 0x06C, 1}, {32, 0x06D, 1}, {33, 0x083, 1}, {34, 0x234, 1}, {35, 0x237, 1}, {36, 0x238, 1},
    {37, 0x239, 1}, {38, 0x23A, 1}, {39, 0x23B, 1}, {40, 0x23C, 1}, {41, 0x23D, 1}, {42, 0x23E, 1},
    {43, 0x014, 4}, {44, 0x018, 4}, {45, 0x01C, 4}, {46, 0x240, 1}, {47, 0x242, 2}, {48, 0x044, 1},
    {49, 0x241, 1}, {55, 0x082, 1}, {60, 0x07E, 1}, {68, 0x235, 1}, {69, 0x236, 1},
};

constexpr size_t kBlockStart = 8;

} // namespace

int32_t CGameSprite::ChangeBaseStat(int32_t stat, int32_t value, int32_t mode)
{
    const BaseStatField* field = nullptr;
    for (const BaseStatField& f : kBaseStatFields)
        if (f.stat == stat)
            field = &f;
    if (field == nullptr)
        return -2;
    uint8_t* at = reinterpret_cast<uint8_t*>(&m_baseStats) + (field->fileOffset - kBlockStart);
    // Only the low bytes of the sum are kept: the same bits whether the
    // field is read signed or not.
    uint32_t stored = 0;
    std::memcpy(&stored, at, field->width);
    const uint32_t result = mode == 1 ? stored + uint32_t(value) : uint32_t(value);
    std::memcpy(at, &result, field->width);
    m_bStatsChanged = 1;
    RefreshDerivedStats(1);
    return -1;
}
