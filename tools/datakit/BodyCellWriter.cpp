/*
 * Writes body cells whose every frame carries a badge of coloured squares that spells file, cycle
 * and frame in octal digits, and holds the matching decoding helpers. WriteBodyCell paints a
 * canvas, stamps the badge, compresses the pixels and collects frames and cycles for WriteCevV1.
 * To read a badge back, BadgeDigitOfColour turns each square's colour into a digit and
 * BadgeFromDigits joins eight digits into the code. Palette entry 0 is the key throughout: blank
 * canvas, compressed runs and rleColor all rely on it.
 */
#include "tools/datakit/BodyCellWriter.h"

#include "tools/datakit/CevWriter.h"

#include <algorithm>

namespace datakit {
namespace {

constexpr uint32_t kKeyColour = 0x00FF00;
constexpr int kRanges = 6;

uint32_t Scale(uint32_t rgb, int numerator, int denominator)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = int(rgb >> shift & 0xFF) * numerator / denominator;
        out |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

// Runs of the key as the key and the run's length less one (up to 256).
std::string Compress(const std::vector<uint8_t>& pixels, uint8_t key)
{
    std::string out;
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i] != key) {
            out.push_back(char(pixels[i++]));
            continue;
        }
        size_t run = 1;
        // A run stops at 256 because its length less one must fit a byte: 300 key pixels become
        // key 255, key 43. A single key pixel still takes two bytes, key and 0. Runs may cross row
        // ends.
        while (i + run < pixels.size() && pixels[i + run] == key && run < 256)
            ++run;
        out.push_back(char(key));
        out.push_back(char(run - 1));
        i += run;
    }
    return out;
}

void StampBadge(BodyCanvas& canvas, const BodyCellShape& shape, const BadgeCode& code)
{
    const std::array<int, 10> digits = BadgeDigits(code);
    for (int square = 0; square < 10; ++square) {
        const int x = shape.badgeX + kBadgeSquare * (square % kBadgeColumns);
        const int y = shape.badgeY + kBadgeSquare * (square / kBadgeColumns);
        canvas.Fill(x, y, x + kBadgeSquare, y + kBadgeSquare, uint8_t(kBadgeFirstEntry + digits[size_t(square)]));
    }
}

} // namespace

uint32_t BadgeColour(int digit)
{
    // Bit 0 is red, bit 1 green, bit 2 blue, so 5 gives 0xFF00FF; higher bits are ignored.
    return (digit & 1 ? 0xFF0000u : 0) | (digit & 2 ? 0x00FF00u : 0) | (digit & 4 ? 0x0000FFu : 0);
}

std::array<int, 10> BadgeDigits(const BadgeCode& code)
{
    // Three bits per place: file 83 gives 1, 2, 3 and frame 9 gives 1, 1. Higher bits are dropped,
    // so files and cycles are distinct up to 511 and frames up to 63.
    auto digit = [](int value, int place) { return (value >> (3 * place)) & 7; };
    return {kBadgeWhite,          kBadgeBlack,          digit(code.file, 2),  digit(code.file, 1),
            digit(code.file, 0),  digit(code.cycle, 2), digit(code.cycle, 1), digit(code.cycle, 0),
            digit(code.frame, 1), digit(code.frame, 0)};
}

bool BadgeFromDigits(const int (&digits)[8], BadgeCode& code)
{
    // All digits are checked before anything is stored, so a failure leaves code untouched. This
    // also rejects the -1 of BadgeDigitOfColour.
    for (const int d : digits)
        if (d < 0 || d > 7)
            return false;
    code.file = digits[0] << 6 | digits[1] << 3 | digits[2];
    code.cycle = digits[3] << 6 | digits[4] << 3 | digits[5];
    code.frame = digits[6] << 3 | digits[7];
    return true;
}

int BadgeDigitOfColour(const uint8_t (&rgb)[3], const uint8_t (&white)[3])
{
    int digit = 0;
    for (int c = 0; c < 3; ++c) {
        // The white square shows how bright the badge was drawn; below 40 in any channel there is
        // too little range to tell on from off.
        if (white[c] < 40)
            return -1;
        // Set when above half of white: with white at 200, 101 counts and 100 does not.
        if (rgb[c] * 2 > white[c])
            digit |= 1 << c;
    }
    return digit;
}

std::array<uint32_t, 12> BadgeGradientRow()
{
    std::array<uint32_t, 12> row;
    // Digit d sits at entry d of the row, which StampBadge relies on; the last four entries repeat
    // white.
    for (int i = 0; i < 12; ++i)
        row[size_t(i)] = BadgeColour(i < 8 ? i : kBadgeWhite);
    return row;
}

std::array<uint32_t, 12> ShadeRow(uint32_t rgb)
{
    std::array<uint32_t, 12> row;
    for (int i = 0; i < 12; ++i)
        row[size_t(i)] = Scale(rgb, 4 + i, 10);
    return row;
}

void BodyCanvas::Set(int x, int y, uint8_t entry)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[size_t(y) * size_t(width) + size_t(x)] = entry;
}

void BodyCanvas::Fill(int x0, int y0, int x1, int y1, uint8_t entry)
{
    // x1 and y1 are exclusive, and parts outside the canvas are clipped silently, so a badge
    // placed over the edge loses squares.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = entry;
}

void BodyCanvas::Disc(int cx, int cy, int r, uint8_t entry)
{
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                Set(x, y, entry);
}

std::vector<uint32_t> BodyCellPalette(const std::array<uint32_t, 6>& ranges)
{
    std::vector<uint32_t> palette(256, 0);
    palette[0] = kKeyColour;
    for (int r = 0; r < kRanges; ++r) {
        const std::array<uint32_t, 12> shades = ShadeRow(ranges[size_t(r)]);
        // Six ranges of 12 fill entries 4 to 75; range 2 starts at 28. Entries 1 to 3 stay black.
        std::copy(shades.begin(), shades.end(), palette.begin() + 4 + 12 * r);
    }
    const std::array<uint32_t, 12> badge = BadgeGradientRow();
    std::copy(badge.begin(), badge.end(), palette.begin() + kBadgeFirstEntry);
    return palette;
}

std::string WriteBodyCell(const BodyCellSpec& spec)
{
    CevV1 cev;
    cev.rleColor = 0;
    cev.palette = BodyCellPalette(spec.ranges);
    const BodyCellShape& shape = spec.shape;
    for (size_t cycle = 0; cycle < spec.framesPerCycle.size(); ++cycle) {
        std::vector<uint16_t> frames;
        for (int f = 0; f < spec.framesPerCycle[cycle]; ++f) {
            BodyCanvas canvas;
            canvas.width = shape.width;
            canvas.height = shape.height;
            canvas.pixels.assign(size_t(shape.width) * size_t(shape.height), 0);
            if (spec.paint)
                spec.paint(canvas, int(cycle), f);
            // Stamped after paint, so the picture cannot cover the badge.
            StampBadge(canvas, shape, {spec.file, int(cycle), f});
            // Entry 0 is the transparent key, so it can serve as "no swatch". The square goes
            // directly below the badge.
            if (spec.swatch != 0) {
                const int y = shape.badgeY + kBadgeHeight;
                canvas.Fill(shape.badgeX, y, shape.badgeX + kBadgeSquare, y + kBadgeSquare, spec.swatch);
            }
            CevV1Frame frame;
            frame.width = uint16_t(shape.width);
            frame.height = uint16_t(shape.height);
            frame.centerX = int16_t(shape.centerX);
            frame.centerY = int16_t(shape.centerY);
            frame.plain = false;
            frame.data = Compress(canvas.pixels, 0);
            // The index is the list's size before the push, so this must come first; numbering
            // runs on across cycles.
            frames.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(std::move(frame));
        }
        cev.cycles.push_back(std::move(frames));
    }
    return WriteCevV1(cev);
}

} // namespace datakit
