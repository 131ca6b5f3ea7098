#include "tools/mkinstall/SampleImages.h"

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"

#include <cmath>

namespace mkinstall {

namespace {

enum : uint16_t { kTypeBitmap = 1, kTypeCell = 1000 };
// Palette indexes of the generated cells.
enum : uint8_t { kClear = 0, kInk = 2, kEdge = 3 };
constexpr uint32_t kParchment = 0x00F0E8D0u;

std::vector<uint32_t> Palette()
{
    std::vector<uint32_t> palette(256, 0);
    palette[kClear] = 0x0000FF00u;  // the green key
    palette[kInk] = kParchment;
    palette[kEdge] = 0x00302010u;
    return palette;
}

datakit::CevV1Frame Frame(int width, int height, const std::string& pixels)
{
    datakit::CevV1Frame frame;
    frame.width = uint16_t(width);
    frame.height = uint16_t(height);
    frame.plain = true;
    frame.data = pixels;
    return frame;
}

// A 16 x 16 arrow pointing up and left, its tip at (0, 0).
datakit::CevV1Frame Arrow()
{
    std::string pixels(16 * 16, char(kClear));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y && x + y < 20; ++x)
            pixels[size_t(y) * 16 + x] = char(x == 0 || x == y || x + y == 19 ? kEdge : kInk);
    return Frame(16, 16, pixels);
}

// One frame shared by `cycles` one-frame sequences.
std::string ArrowCell(int cycles)
{
    datakit::CevV1 cev;
    cev.palette = Palette();
    cev.frames = {Arrow()};
    cev.cycles.assign(size_t(cycles), std::vector<uint16_t>{0});
    return datakit::WriteCevV1(cev);
}

// The locator arrows: sequence d points d x 45 degrees counter-clockwise
// from east (screen y grows down). The frame's centre is the tip, which the
// game puts on the view's edge, so the head lies inside the view.
std::string LocatorArrowCell()
{
    constexpr int kSize = 33, kTip = 16, kLength = 14;
    datakit::CevV1 cev;
    cev.palette = Palette();
    for (int direction = 0; direction < 8; ++direction) {
        const double angle = direction * 3.14159265358979 / 4.0;
        const double ax = std::cos(angle), ay = -std::sin(angle);
        std::string pixels(size_t(kSize) * kSize, char(kClear));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double dx = x - kTip, dy = y - kTip;
                const double back = -(dx * ax + dy * ay), side = std::fabs(dx * ay - dy * ax);
                if (back < 0 || back > kLength || side > back * 0.6)
                    continue;
                const bool edge = back > kLength - 1.5 || side > back * 0.6 - 1.2;
                pixels[size_t(y) * kSize + x] = char(edge ? kEdge : kInk);
            }
        datakit::CevV1Frame frame = Frame(kSize, kSize, pixels);
        frame.centerX = frame.centerY = kTip;
        cev.frames.push_back(frame);
        cev.cycles.push_back({uint16_t(direction)});
    }
    return datakit::WriteCevV1(cev);
}

} // namespace

// The ten numerals of a 3 x 5 font and a slash after them (frame 10),
// doubled to 6 x 10, in one sequence, drawn in the ink (0xRRGGBB).
std::string NumeralCell(uint32_t ink)
{
    static const char* const kGlyphs[11] = {"111101101101111", "010110010010111", "111001111100111",
                                            "111001111001111", "101101111001001", "111100111001111",
                                            "111100111101111", "111001001001001", "111101111101111",
                                            "111101111001111", "001001010100100"};
    datakit::CevV1 cev;
    cev.palette = Palette();
    cev.palette[kInk] = ink;
    std::vector<uint16_t> sequence;
    for (int glyph = 0; glyph < 11; ++glyph) {
        std::string pixels(6 * 10, char(kClear));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                if (kGlyphs[glyph][(y / 2) * 3 + x / 2] == '1')
                    pixels[size_t(y) * 6 + x] = char(kInk);
        cev.frames.push_back(Frame(6, 10, pixels));
        sequence.push_back(uint16_t(glyph));
    }
    cev.cycles.push_back(sequence);
    return datakit::WriteCevV1(cev);
}

namespace {

// A white disc with a soft edge in a 32 x 32 image with alpha: its left
// half caps a line's start, its middle column stretches, its right half
// caps the end.
std::string Circle()
{
    datakit::BmpImage image;
    image.width = image.height = 32;
    image.bits = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
            const double alpha = std::fmin(1.0, std::fmax(0.0, 15.0 - d));
            image.pixels.insert(image.pixels.end(), {255, 255, 255, uint8_t(std::lround(alpha * 255))});
        }
    return datakit::WriteBmp(image);
}

} // namespace

std::vector<SampleImage> EngineImages()
{
    // Cursor numbers 0-46 with their pressed forms; eight scroll directions.
    return {{"CURSORS", kTypeCell, ArrowCell(48)},
            {"CURSARW", kTypeCell, ArrowCell(8)},
            {"NUMBER", kTypeCell, NumeralCell(kParchment)},
            {"LOCARROW", kTypeCell, LocatorArrowCell()},
            {"CIRCLE00", kTypeBitmap, Circle()}};
}

} // namespace mkinstall
