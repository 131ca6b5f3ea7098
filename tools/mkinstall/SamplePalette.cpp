/*
 * Turns one colour table into the gradient bitmap and gives creatures the seven row numbers that
 * index it, so the enum's order must match the table's.
 */
#include "tools/mkinstall/SamplePalette.h"

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/BodyCellWriter.h"

namespace mkinstall {

uint32_t SampleColourRgb(SampleColour colour)
{
    // The tunics are those the party's portraits show.
    static constexpr uint32_t kRgb[kColourCount] = {
        0x808080, 0xC89878, 0x2850D8, 0xC83028, 0x309040, 0x7838A8, 0xD08820,
        0x707070, 0x8C6430, 0x5A3C22, 0xA8B0B8, 0x7A5A30, 0xFFFFFF,
    };
    // A value of kColourCount or above gives black instead of reading past the table.
    return colour < kColourCount ? kRgb[colour] : 0;
}

std::array<uint8_t, 7> SampleColourChoices(SampleColour major, SampleColour minor)
{
    return {kColourSteel, minor, major, kColourSkin, kColourLeather, kColourSteel, kColourBadge};
}

SampleAreaFile SamplePaletteFile()
{
    datakit::BmpImage image;
    image.width = 12;
    image.height = kColourCount;
    image.bits = 24;
    for (int row = 0; row < kColourCount; ++row) {
        // The badge row bypasses the table, so its white there never reaches the bitmap.
        const auto shades = row == kColourBadge ? datakit::BadgeGradientRow()
                                                : datakit::ShadeRow(SampleColourRgb(SampleColour(row)));
        for (const uint32_t rgb : shades) {
            // Bytes go in as blue, green, red: 0xC83028 is pushed as 0x28, 0x30, 0xC8.
            image.pixels.push_back(uint8_t(rgb));
            image.pixels.push_back(uint8_t(rgb >> 8));
            image.pixels.push_back(uint8_t(rgb >> 16));
        }
    }
    return {"mpalette.bmp", datakit::WriteBmp(image)};
}

} // namespace mkinstall
