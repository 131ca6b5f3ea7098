// Palette realisation: factors, fixed entries, alpha, timed effects and the
// range form.

#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidColorPalette.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Entry (blue, green, red, alpha) from red, green, blue.
uint32_t Entry(int r, int g, int b, int a = 0)
{
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

// Table pixel (red low) from red, green, blue, alpha.
uint32_t Pixel(int r, int g, int b, int a = 255)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

class CVidColorPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const int zero = 0;
        PellixScriptRand(&zero, 1);
        VidSetUpdateCounter(0);
        VidSetImageDisplay(nullptr);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        VidSetUpdateCounter(0);
    }
    // Realises `entries` as a simple palette and returns the table.
    std::vector<uint32_t> Realize(const std::vector<uint32_t>& entries, uint32_t flags, int alpha = 255)
    {
        m_entries = entries;  // the palette keeps a pointer to them
        m_image.m_palette.SetEntries(m_entries.data(), int(m_entries.size()), 0);
        std::vector<uint32_t> table(256, 0xDEADBEEFu);
        m_image.m_palette.Realize(table.data(), flags, m_image, alpha);
        return table;
    }
    CVidImage m_image;
    std::vector<uint32_t> m_entries;
};
}

TEST_F(CVidColorPaletteTest, ColourRulesOnOneEntry)
{
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t tint;
        uint32_t entry;
        uint32_t expected;
    };
    const Case cases[] = {
        {"greyscale", VIDFLAG_GREYSCALE, 0xFFFFFF, Entry(30, 60, 90), Pixel(45, 45, 45)},
        {"sepia", VIDFLAG_SEPIA, 0xFFFFFF, Entry(30, 60, 90), Pixel(66, 45, 13)},
        {"sepia of a dark entry", VIDFLAG_SEPIA, 0xFFFFFF, Entry(10, 10, 10), Pixel(28, 7, 0)},
        {"image tint red", VIDFLAG_IMAGE_TINT, 0x0000FF, Entry(200, 20, 10), Pixel(199, 0, 0)},
        {"no rule", 0, 0x0000FF, Entry(200, 20, 10), Pixel(200, 20, 10)},
    };
    for (const Case& c : cases) {
        m_image.SetTintColor(c.tint);
        const std::vector<uint32_t> table = Realize({0, 0, c.entry}, c.flags);
        EXPECT_EQ(table[2], c.expected) << c.name;
    }
}

TEST_F(CVidColorPaletteTest, FixedEntriesAndAlpha)
{
    m_image.SetTintColor(0x000080);
    const std::vector<uint32_t> entries = {Entry(0, 255, 0), 0, Entry(100, 100, 100), Entry(100, 100, 100, 40)};
    std::vector<uint32_t> table = Realize(entries, VIDFLAG_IMAGE_TINT | VIDFLAG_ENTRY0_TRANSPARENT);
    EXPECT_EQ(table[0], Pixel(0, 255, 0, 0));   // the green key, alpha dropped by flag 0x1
    EXPECT_EQ(table[1], Pixel(0, 0, 0));        // shadow: fixed, opaque
    EXPECT_EQ(table[2], Pixel(50, 0, 0));       // tinted
    EXPECT_EQ(table[4], 0xDEADBEEFu);           // past the count: untouched

    table = Realize(entries, VIDFLAG_IMAGE_TINT | VIDFLAG_NO_FIXED);
    EXPECT_EQ(table[0], Pixel(0, 0, 0, 255));   // entry 0 tinted as well

    // A non-black entry 1 makes only entry 0 fixed.
    table = Realize({Entry(0, 255, 0), Entry(10, 10, 10), Entry(1, 1, 1)}, VIDFLAG_IMAGE_TINT);
    EXPECT_EQ(table[1], Pixel(5, 0, 0));

    table = Realize(entries, VIDFLAG_CALLER_ALPHA, 128);
    EXPECT_EQ(table[2] >> 24, 128u);
    EXPECT_EQ(table[3] >> 24, 40u);
    table = Realize(entries, VIDFLAG_SHADOW_HALF);
    EXPECT_EQ(table[1] >> 24, 127u);
    table = Realize(entries, VIDFLAG_SHADOW_HALF | VIDFLAG_CALLER_ALPHA, 200);
    EXPECT_EQ(table[1] >> 24, 100u);

    // Tiles fix entry 0 only when it is the key.
    EXPECT_EQ(m_image.m_palette.GetFixedEntryCount(VIDFLAG_FIX_KEY_ONLY), 1);
    table = Realize({Entry(1, 2, 3), 0}, VIDFLAG_FIX_KEY_ONLY);
    EXPECT_EQ(m_image.m_palette.GetFixedEntryCount(VIDFLAG_FIX_KEY_ONLY), 0);
}

TEST_F(CVidColorPaletteTest, PulsingMultiplyEffectFollowsATriangleWave)
{
    m_image.SetColorEffect(0, 0x000000, 4);
    const uint32_t expected[8] = {254, 191, 127, 63, 0, 63, 127, 191};
    for (uint32_t tick = 0; tick < 8; ++tick) {
        VidSetUpdateCounter(tick);
        const std::vector<uint32_t> table = Realize({0, 0, Entry(255, 255, 255)}, 0);
        EXPECT_EQ(table[2] & 0xFF, expected[tick]) << "phase " << tick;
    }
    // A constant effect multiplies by its colour; kinds above 3 are ignored.
    m_image.SetColorEffect(0, 0x808080, 1);
    m_image.SetColorEffect(7, 0x000000, 1);
    EXPECT_EQ(Realize({0, 0, Entry(255, 255, 255)}, 0)[2], Pixel(127, 127, 127));
    m_image.ClearColorEffects();
    EXPECT_EQ(Realize({0, 0, Entry(255, 255, 255)}, 0)[2], Pixel(255, 255, 255));
}

TEST_F(CVidColorPaletteTest, LightenAndBrightenEffectsAndTheirCoupling)
{
    // Lighten 0x404040 constant: 255 - (255 - c) * (255 - 64) >> 8.
    m_image.SetColorEffect(1, 0x404040, 1);
    EXPECT_EQ(Realize({0, 0, Entry(100, 100, 100)}, 0)[2] & 0xFF, uint32_t(255 - ((155 * 191) >> 8)));
    m_image.ClearColorEffects();
    // Brighten 8 constant: c * 16 >> 3, capped.
    m_image.SetColorEffect(2, 0x080808, 1);
    EXPECT_EQ(Realize({0, 0, Entry(100, 200, 10)}, 0)[2], Pixel(200, 255, 20));
    // Coupled to a tint: the multiply factor moves all the way to its maximum.
    m_image.SetTintColor(0x000000);
    EXPECT_EQ(Realize({0, 0, Entry(100, 100, 100)}, VIDFLAG_IMAGE_TINT)[2], Pixel(0, 0, 0));
    m_image.SetRangeEffectFlag(0);
    EXPECT_EQ(Realize({0, 0, Entry(100, 100, 100)}, VIDFLAG_IMAGE_TINT)[2] & 0xFF, 198u);  // 100*255>>8, doubled
}

TEST_F(CVidColorPaletteTest, RangePaletteMixesRangesAndAvoidsTheKey)
{
    CVidImage image;
    CVidColorPalette& palette = image.m_palette;
    palette.SetType(1);
    ASSERT_EQ(palette.m_nCount, 256);
    EXPECT_EQ(palette.m_pEntries[0], 0x0000FF00u);
    for (int r = 0; r < 7; ++r)
        for (int i = 0; i < 12; ++i)
            palette.m_pEntries[4 + 12 * r + i] = Entry(20 * r, 10 * i, 7);
    palette.m_pEntries[4 + 12 * 6 + 11] = Entry(0, 255, 0);  // would collide with the key
    std::vector<uint32_t> table(256, 0);
    palette.Realize(table.data(), VIDFLAG_ENTRY0_TRANSPARENT, image, 255);

    EXPECT_EQ(table[0], Pixel(0, 255, 0, 0));
    EXPECT_EQ(table[1], Pixel(0, 0, 0, 128));
    EXPECT_EQ(table[4 + 12 * 3 + 5], Pixel(60, 50, 7));
    EXPECT_EQ(table[4 + 12 * 6 + 11], Pixel(0, 254, 0));
    // Pair (0, 1) mix 0 averages entry 2 of ranges 0 and 1.
    EXPECT_EQ(table[88], Pixel(10, 20, 7));
    // Pair (1, 2) is the seventh pair: mix 3 from entry 5 of ranges 1 and 2.
    EXPECT_EQ(table[88 + 6 * 8 + 3], Pixel(30, 50, 7));
    // Pair (5, 6), the last, mix 7.
    EXPECT_EQ(table[255], Pixel(110, 90, 7));

    // A range's own multiply effect recolours that range only.
    image.SetRangeColorEffect(0, 2, 0x000000, 1);
    palette.Realize(table.data(), 0, image, 255);
    EXPECT_EQ(table[4 + 12 * 2 + 5], Pixel(0, 0, 0));
    EXPECT_EQ(table[4 + 12 * 3 + 5], Pixel(60, 50, 7));
    image.ClearRangeColorEffects(2);
    palette.Realize(table.data(), 0, image, 255);
    EXPECT_EQ(table[4 + 12 * 2 + 5], Pixel(40, 50, 7));
}

TEST_F(CVidColorPaletteTest, UnknownTypesRealiseNothingAndCopiesDoNotOwn)
{
    CVidImage image;
    const std::vector<uint32_t> entries(4, Entry(1, 2, 3));
    image.m_palette.SetEntries(entries.data(), 4, 5);
    std::vector<uint32_t> table(256, 0xDEADBEEFu);
    image.m_palette.Realize(table.data(), 0, image, 255);
    EXPECT_EQ(table[2], 0xDEADBEEFu);

    CVidColorPalette range(1);
    range.m_rangeRows[3] = 9;
    CVidColorPalette copy;
    copy.CopyFrom(range);
    EXPECT_EQ(copy.m_pEntries, range.m_pEntries);
    EXPECT_EQ(copy.m_rangeRows[3], 9);
    EXPECT_EQ(copy.m_bOwnsEntries, 0);
    EXPECT_EQ(copy.SetEntryRGB(5, 0x0A0B0C), 0u);
    EXPECT_EQ(range.m_pEntries[5], Entry(0x0C, 0x0B, 0x0A) & 0xFFFFFF);
}

// A palette stored at an odd offset inside a resource (an archive packs its
// files without padding) is realised through an aligned copy of its own,
// with the same colours, and a palette copied from it keeps its colours
// after the first is given other entries.
TEST_F(CVidColorPaletteTest, APaletteAtAnOddOffsetIsReadThroughAnAlignedCopy)
{
    std::vector<uint32_t> words(5, 0);
    std::vector<uint32_t> straight(4);
    for (int i = 0; i < 4; ++i)
        straight[size_t(i)] = Entry(10 * i + 1, 10 * i + 2, 10 * i + 3);
    unsigned char* odd = reinterpret_cast<unsigned char*>(words.data()) + 1;
    std::memcpy(odd, straight.data(), straight.size() * sizeof(uint32_t));

    CVidImage oddImage;
    oddImage.m_palette.SetEntries(reinterpret_cast<const uint32_t*>(odd), 4, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(oddImage.m_palette.m_pEntries) % alignof(uint32_t), 0u);
    EXPECT_EQ(oddImage.m_palette.m_bOwnsEntries, 1);
    CVidImage straightImage;
    straightImage.m_palette.SetEntries(straight.data(), 4, 0);
    EXPECT_EQ(straightImage.m_palette.m_pEntries, straight.data()) << "an aligned palette is read in place";

    std::vector<uint32_t> fromOdd(256, 0), fromStraight(256, 0);
    oddImage.m_palette.Realize(fromOdd.data(), 0, oddImage, 255);
    straightImage.m_palette.Realize(fromStraight.data(), 0, straightImage, 255);
    EXPECT_EQ(fromOdd, fromStraight);
    // Handed in again, as a cell does on every draw, the copy is refreshed
    // where it is.
    const uint32_t* const held = oddImage.m_palette.m_pEntries;
    odd[0] = 0x7F;
    oddImage.m_palette.SetEntries(reinterpret_cast<const uint32_t*>(odd), 4, 0);
    EXPECT_EQ(oddImage.m_palette.m_pEntries, held);
    EXPECT_EQ(oddImage.m_palette.m_pEntries[0] & 0xFF, 0x7Fu);

    CVidColorPalette copy;
    copy.CopyFrom(oddImage.m_palette);
    oddImage.m_palette.SetEntries(straight.data(), 4, 0);
    ASSERT_NE(copy.m_pEntries, nullptr);
    EXPECT_EQ(copy.m_pEntries[2], straight[2]);
    EXPECT_EQ(copy.m_nCount, 4);
}

// Writing one colour effect to all ranges at once leaves the image as seven
// single-range writes would, for every kind (an unknown kind writes nothing).
TEST_F(CVidColorPaletteTest, AllRangesMatchSevenRangeWrites)
{
    for (int kind : {0, 1, 2, 3, 7}) {
        CVidImage together;
        CVidImage oneByOne;
        together.SetAllRangesColorEffect(kind, 0x102030, 5);
        for (int range = 0; range < 7; ++range)
            oneByOne.SetRangeColorEffect(kind, range, 0x102030, 5);
        int written = 0;
        for (int set = 0; set < 3; ++set)
            for (int range = 0; range < 7; ++range) {
                EXPECT_EQ(together.m_effects[set][range].set, oneByOne.m_effects[set][range].set)
                    << "kind " << kind << " set " << set << " range " << range;
                EXPECT_EQ(together.m_effects[set][range].color, oneByOne.m_effects[set][range].color);
                EXPECT_EQ(together.m_effectPeriods[set][range], oneByOne.m_effectPeriods[set][range]);
                written += together.m_effects[set][range].set ? 1 : 0;
            }
        EXPECT_EQ(written, kind == 7 ? 0 : 7) << "kind " << kind;
    }
}
