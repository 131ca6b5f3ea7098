// The inventory's weight display: the pack's backdrop, plain and full, and
// the weight's numerals in the colours of a heavy and an overloaded pack.

#include "tools/mkinstall/SampleImages.h"

#include "tools/datakit/CevWriter.h"

namespace mkinstall {

namespace {

enum : uint16_t { kTypeCell = 1000 };
enum : uint8_t { kClear = 0, kEdge = 1, kPlain = 2, kFull = 3 };
constexpr int kWidth = 150, kHeight = 36;

// A box with a one-pixel edge filled with the palette entry.
datakit::CevV1Frame Backdrop(uint8_t fill)
{
    datakit::CevV1Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.plain = true;
    frame.data.assign(size_t(kWidth) * kHeight, char(fill));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
                frame.data[size_t(y) * kWidth + x] = char(kEdge);
    return frame;
}

std::string BackdropCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[kClear] = 0x0000FF00u;
    cev.palette[kEdge] = 0x00A0A8B0u;
    cev.palette[kPlain] = 0x00283848u;
    cev.palette[kFull] = 0x00782020u;
    cev.frames = {Backdrop(kPlain), Backdrop(kFull)};
    cev.cycles.push_back({0, 1});
    return datakit::WriteCevV1(cev);
}

} // namespace

std::vector<SampleImage> InventoryImages()
{
    return {{"CONTBACK", kTypeCell, BackdropCell()},
            {"NUMBER3", kTypeCell, NumeralCell(0x00F0C040u)},
            {"NUMBER2", kTypeCell, NumeralCell(0x00F04030u)}};
}

} // namespace mkinstall
