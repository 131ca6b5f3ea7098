#pragma once
// What the travelling projectile and the visual-effect cell draw alike
// through the area view's effect buffer: the frame rectangle that holds the
// main frame with a second frame (shadow or underlay) or a light spot under
// it, the palette taken from a palette bitmap, and the start of the buffer
// (lit by the spot, or plain).

#include "pellix/base/CRect.h"

#include <cstdint>
#include <memory>

class CAreaView;
class CVidBitmapImage;
class CVidCell;

namespace effectcell {

struct LightSpot {
    int32_t width = 0;
    int32_t height = 0;
    int32_t intensity = 0;
};

// The rectangle (at 0, 0) and anchor that hold the main frame raised by the
// height over the second frame, else over the spot (null: no spot; with
// flipped the main frame's centre is turned upside down first), else the
// main frame alone; false when the main cell has no frame.
bool FrameRect(const CVidCell* main, const CVidCell* second, const LightSpot* spot, bool flipped, int32_t height,
               CRect& rect, CPoint& anchor);

// Gives the cell the palette bitmap's colours; the entries stay with the
// caller because the cell keeps a pointer to them until it draws.
void UsePaletteBitmap(CVidBitmapImage& bitmap, std::unique_ptr<uint32_t[]>& entries, CVidCell& cell);

// Starts the effect buffer over the screen rectangle: a ground glow of the
// spot's grey under the area light, or a plain buffer (null spot).
int32_t BeginBuffer(CAreaView& view, const CRect& screen, const CPoint& draw, const LightSpot* spot, uint32_t light,
                    uint32_t flags);

} // namespace effectcell
