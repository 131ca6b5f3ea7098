/*
 * Works out the rectangle and anchor an effect's frames need, then supplies the palette and buffer
 * for drawing them. Frames are joined by laying their centres on one shared anchor, so a raised
 * main frame and its shadow or light fit one buffer. The steps share no state; the caller keeps
 * the rectangle, anchor and palette entries between them.
 */
#include "tarvon/projectiles/EffectCellDrawing.h"

#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstring>

namespace effectcell {

namespace {

struct Frame {
    CPoint centre;
    CPoint size;
};

// Fails on a null cell or when either query fails, and leaves out unchanged.
bool FrameOf(const CVidCell* cell, Frame& out)
{
    VidPoint centre{}, size{};
    if (cell == nullptr || !cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size))
        return false;
    out = {CPoint(centre.x, centre.y), CPoint(size.x, size.y)};
    return true;
}

// Both frames on one anchor: the larger centre per axis, the rectangle
// holding both placed on it.
void Join(const Frame& main, const Frame& other, CRect& rect, CPoint& anchor)
{
    // Centres (10, 20) and (16, 8) with sizes (30, 40) and (32, 16) give anchor (16, 20) and a
    // rectangle 36 by 40.
    anchor = CPoint(std::max(main.centre.x, other.centre.x), std::max(main.centre.y, other.centre.y));
    const int32_t right = std::max(anchor.x - main.centre.x + main.size.x, anchor.x - other.centre.x + other.size.x);
    const int32_t bottom = std::max(anchor.y - main.centre.y + main.size.y, anchor.y - other.centre.y + other.size.y);
    rect = CRect(0, 0, right, bottom);
}

} // namespace

bool FrameRect(const CVidCell* main, const CVidCell* second, const LightSpot* spot, bool flipped, int32_t height,
               CRect& rect, CPoint& anchor)
{
    Frame frame;
    if (!FrameOf(main, frame))
        return false;
    Frame other;
    // A second frame takes precedence over the spot; one without a current frame falls through to
    // it.
    if (second != nullptr && FrameOf(second, other)) {
        frame.centre.y += height;
        Join(frame, other, rect, anchor);
        return true;
    }
    if (spot != nullptr) {
        // Mirroring is within the frame, so it comes before the height is added: size 40 and
        // centre 12 give 28.
        if (flipped)
            frame.centre.y = frame.size.y - frame.centre.y;
        frame.centre.y += height;
        // The spot's width and height count outward from its centre, so the box is twice as large
        // each way.
        const Frame light{CPoint(spot->width, spot->height), CPoint(spot->width * 2, spot->height * 2)};
        Join(frame, light, rect, anchor);
        return true;
    }
    // Alone, the frame is returned as it is; height and flipped have no effect.
    rect = CRect(0, 0, frame.size.x, frame.size.y);
    anchor = frame.centre;
    return true;
}

void UsePaletteBitmap(CVidBitmapImage& image, std::unique_ptr<uint32_t[]>& entries, CVidCell& cell)
{
    CResBitmap* bitmap = image.GetRes();
    if (bitmap == nullptr || CRes::Demand(bitmap) == nullptr || bitmap->GetPalette() == nullptr)
        return;
    const int count = std::clamp(bitmap->GetColorCount(), 0, 256);
    // The buffer is allocated once at full size and reused, so the pointer a cell holds stays
    // valid when the palette is loaded again.
    if (!entries)
        entries = std::make_unique<uint32_t[]>(256);
    std::memcpy(entries.get(), bitmap->GetPalette(), size_t(count) * sizeof(uint32_t));
    cell.SetPaletteEntries(entries.get(), count, 1);
}

int32_t BeginBuffer(CAreaView& view, const CRect& screen, const CPoint& draw, const LightSpot* spot, uint32_t light,
                    uint32_t flags)
{
    if (spot == nullptr)
        return view.BeginEffectBuffer(screen, flags);
    // Only the low byte is kept, so 0x40 becomes 0x404040 and 300 wraps to 44.
    const uint32_t grey = uint32_t(spot->intensity) & 0xFF;
    return view.DrawGroundGlow(screen, draw, spot->width, grey | grey << 8 | grey << 16, light, flags);
}

} // namespace effectcell
