#pragma once
// Cell files of creature bodies whose every frame says which frame it is:
// each frame carries a badge, two rows of five squares of 3 x 3 pixels,
// that names the file (a tag), the cycle and the frame. The first two
// squares are a white and a black marker, so a reader finds the badge's
// orientation (a mirrored draw puts the white marker on the right) and
// the brightness the light left it; the eight others are base-8 digits,
// one bit per colour channel (red 1, green 2, blue 4), read against the
// white marker. The picture under the badge is painted by the caller.
//
// The badge's colours are palette entries 76 to 83, range 6 of a
// false-colour palette: a cell drawn through its own palette shows them
// as written, a false-colour body shows them when its seventh colour
// choice names the colour gradient's badge row (BadgeGradientRow). Ranges
// 0 to 5 (entries 4 + 12 r to 15 + 12 r) are shades of the colours the
// caller gives, mid-shade at entry 10 + 12 r.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datakit {

constexpr int kBadgeSquare = 3, kBadgeColumns = 5, kBadgeRows = 2;
constexpr int kBadgeWidth = kBadgeSquare * kBadgeColumns, kBadgeHeight = kBadgeSquare * kBadgeRows;
constexpr int kBadgeFirstEntry = 76;
// Digit 7 (all channels) is the white marker, digit 0 the black one.
constexpr int kBadgeWhite = 7, kBadgeBlack = 0;

// What a badge names; each field is bounded by its digits.
struct BadgeCode {
    int file = 0;   // 0 to 511
    int cycle = 0;  // 0 to 511
    int frame = 0;  // 0 to 63
    bool operator==(const BadgeCode&) const = default;
};

// 0xRRGGBB of a digit (0 to 7).
uint32_t BadgeColour(int digit);
// The ten squares, left to right and top row first, in the file's own
// orientation: the two markers, then the file's three digits, the cycle's
// three and the frame's two (most significant first).
std::array<int, 10> BadgeDigits(const BadgeCode& code);
// The code of the eight digits after the markers; false when one is not a
// digit.
bool BadgeFromDigits(const int (&digits)[8], BadgeCode& code);
// The digit of a colour read against the white marker's colour as drawn
// (each channel on when above half the marker's); -1 when the marker is
// too dark to judge.
int BadgeDigitOfColour(const uint8_t (&rgb)[3], const uint8_t (&white)[3]);

// The colour gradient's row of the badge: its entries 0 to 7 are the
// badge's digits, the rest white. 12 entries, 0xRRGGBB.
std::array<uint32_t, 12> BadgeGradientRow();
// The shades of a range around its colour, darkest first, the colour
// itself sixth (entry 6). 12 entries, 0xRRGGBB.
std::array<uint32_t, 12> ShadeRow(uint32_t rgb);

// The pixels of one frame, as palette entries (0 is the transparent key).
struct BodyCanvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    void Set(int x, int y, uint8_t entry);
    // [x0, x1) x [y0, y1), clipped to the canvas.
    void Fill(int x0, int y0, int x1, int y1, uint8_t entry);
    // A disc of radius r around (cx, cy).
    void Disc(int cx, int cy, int r, uint8_t entry);
};

// The mid-shade entry of a range (0 to 5), and the entry k steps lighter
// (positive) or darker (negative).
constexpr uint8_t RangeEntry(int range, int shade = 0) { return uint8_t(10 + 12 * range + shade); }

struct BodyCellShape {
    int width = 8, height = 8;
    int centerX = 4, centerY = 7;  // the foot point
    int badgeX = 0, badgeY = 0;    // the badge's top-left corner
};

struct BodyCellSpec {
    int file = 0;              // the tag every frame's badge names
    BodyCellShape shape;
    // Frames of each cycle; 0 leaves the cycle empty (a split file holds
    // only its own groups' cycles, at their numbers in the whole file).
    std::vector<int> framesPerCycle;
    // Paints the picture of a frame under its badge.
    std::function<void(BodyCanvas&, int cycle, int frame)> paint;
    // The colours of ranges 0 to 5 in the cell's own palette (0xRRGGBB).
    std::array<uint32_t, 6> ranges = {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080};
    // A palette entry shown as a swatch, a square the size of the badge's
    // below its first column, in every frame (0 for none): the colour a
    // layer's palette gives that entry, readable against the badge's white.
    uint8_t swatch = 0;
};

// A version 1 cell, its frames run-length compressed over the key.
std::string WriteBodyCell(const BodyCellSpec& spec);

// The cell's own palette as the writer stores it (256 entries, 0xRRGGBB):
// what a replacement palette bitmap must keep for the badge to read.
std::vector<uint32_t> BodyCellPalette(const std::array<uint32_t, 6>& ranges);

} // namespace datakit
