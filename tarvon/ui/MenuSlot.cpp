// Item icons fitted into slots with their count and usage figures, and the
// icon that follows the pointer while a slot is dragged.

#include "tarvon/ui/MenuTooltip.h"

#include "pellix/text/FormatNumber.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The first sequence from 0 on that has the frame; false when none has it.
bool FindFrame(void* cell, int frame, int* sequence, MenuFrame* info)
{
    MenuDrawServices& s = uiDrawServices();
    const int count = s.cellSequenceCount(cell);
    int seq = 0;
    MenuFrame f = s.cellFrame(cell, seq, frame);
    // A count of 256 stops the search at sequence 0, whether or not that one has the frame.
    while (!f.Exists() && count != 256 && seq + 1 < count) {
        ++seq;
        f = s.cellFrame(cell, seq, frame);
    }
    *sequence = seq;
    *info = f;
    return f.Exists();
}

int FloorHalf(int v)
{
    // Rounds down for negative values too: -3 gives -2, where plain division would give -1.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

MenuRect Intersect(const MenuRect& a, const MenuRect& b)
{
    MenuRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give crossed edges, so the result is replaced by a default
    // one.
    if (r.IsEmpty())
        r = MenuRect{};
    return r;
}

// Figures of the "NUMBER" animation, each standing on bottom - 4: from the
// right edge leftwards (last figure first) or from the left edge rightwards.
void DrawFigures(const char* digits, bool fromRight, const MenuRect& slot, const MenuRect& clip, uint32_t flags,
                 int alpha)
{
    MenuDrawServices& s = uiDrawServices();
    // Without this animation no figures are drawn, though the icon itself still is.
    void* font = s.findCell("NUMBER");
    if (!font)
        return;
    const int length = int(std::strlen(digits));
    // The running edge where the next figure goes, starting 4 pixels inside the slot.
    int edge = fromRight ? slot.right - 4 : slot.left + 4;
    for (int i = 0; i < length; ++i) {
        // From the right, "12" is drawn as 2 first and then 1 to its left, so it still reads 12.
        const char c = digits[fromRight ? length - 1 - i : i];
        // Anything but a figure is skipped and takes no room, so -5 shows as 5.
        if (c < '0' || c > '9')
            continue;
        const int figure = c - '0';
        const MenuFrame f = s.cellFrame(font, 0, figure);
        if (!f.Exists())
            continue;
        // Takes the smaller of the frame's size and its converted size, so the conversion can
        // shrink a figure but not enlarge it.
        const int w = std::min(f.width, int(DrawToPixelsX(float(f.width))));
        const int h = std::min(f.height, int(DrawToPixelsY(float(f.height))));
        const int left = fromRight ? edge - w : edge;
        const MenuRect box{left, slot.bottom - 4 - h, left + w, slot.bottom - 4};
        s.drawCell(font, 0, figure, box.left + f.centerX, box.top + f.centerY, clip, box, flags, 0, alpha);
        edge += fromRight ? -w : w;
    }
}

} // namespace

void uiDrawSlotIcon(int x, int y, const MenuRect& slot, const char* icon, uint32_t flags, int count, bool showCount,
                    int usages, bool showUsages, const MenuRect& clip, int alpha)
{
    // With no icon, the count and usage figures are left out as well.
    if (!icon || !icon[0])
        return;
    MenuDrawServices& s = uiDrawServices();
    void* cell = s.findCell(icon);
    if (!cell)
        return;
    int sequence = 0;
    MenuFrame f;
    // Slots show frame 1 of the icon, while the dragged icon uses frame 0.
    if (!FindFrame(cell, 1, &sequence, &f))
        return;
    const int W = slot.Width(), H = slot.Height();
    int w = f.width, h = f.height;
    // Icons are only ever shrunk.
    if (w > W - 4 && w > 0) {
        // The height must be worked out before w is overwritten. A 64x32 icon in a 36x36 slot
        // becomes 32x16; the height test then works on that result, so the proportions survive
        // both steps, apart from rounding.
        h = h * (W - 4) / w;
        w = W - 4;
    }
    if (h > H - 4 && h > 0) {
        w = w * (H - 4) / h;
        h = H - 4;
    }
    // Centred in a box of the slot's size that starts at x, y: the 32x16 icon in a 36x36 slot
    // lands 2 pixels right and 10 down. The figures further on are placed by the slot rectangle
    // instead.
    const MenuRect destination{x + FloorHalf(W - w), y + FloorHalf(H - h), x + FloorHalf(W - w) + w,
                               y + FloorHalf(H - h) + h};
    uint32_t drawFlags = MENU_DRAW_STRETCH | MENU_DRAW_BORDER | MENU_DRAW_ALPHA;
    uint32_t tint = 0;
    // Bit 1 wins when both are set, so the sepia look appears only with bit 2 alone.
    if (flags & 1) {
        tint = 0x3C3C3C;
        drawFlags |= MENU_DRAW_TINT;
    } else if (flags & 2) {
        tint = 0xB4B4B4;
        drawFlags |= MENU_DRAW_TINT | MENU_DRAW_SEPIA;
    }
    s.drawCell(cell, sequence, 1, destination.left + f.centerX, destination.top + f.centerY,
               Intersect(destination, clip), destination, drawFlags, tint, alpha);

    char digits[16];
    // A zero count is drawn only on request; any other count, 1 included, is always drawn. It
    // stands at the right edge and the usages at the left.
    if (count != 0 || showCount) {
        std::snprintf(digits, sizeof digits, "%d", count);
        DrawFigures(digits, true, slot, clip, MENU_DRAW_ALPHA, alpha);
    }
    if (usages != 0 || showUsages)
        DrawFigures(FormatNumber(usages, FORMAT_NO_SEPARATORS), false, slot, clip, MENU_DRAW_ALPHA, alpha);
}

void uiDrawDraggedSlot(const MenuRect& screen)
{
    const MenuSlotDrag& drag = uiDrawState().drag;
    // An empty icon name or a missing menu means there is nothing to draw.
    if (drag.icon.empty() || !drag.menu)
        return;
    MenuDrawServices& s = uiDrawServices();
    const MenuRect placed = uiGetMenuOrigin(drag.menu, screen);
    // The drag rectangle is relative to its menu, so the menu's origin is worked out again on each
    // draw and added.
    const int ox = placed.left + drag.menu->offsetX, oy = placed.top + drag.menu->offsetY;
    const MenuRect r{drag.rect.left + ox, drag.rect.top + oy, drag.rect.right + ox, drag.rect.bottom + oy};
    void* cell = s.findCell(drag.icon.c_str());
    if (!cell)
        return;
    int sequence = 0;
    MenuFrame f;
    if (!FindFrame(cell, 0, &sequence, &f))
        return;
    // The icon keeps its full size here and is centred on the rectangle: a 64 pixel wide frame
    // over a 32 pixel one starts 16 pixels further left.
    const int left = r.left - (f.width - r.Width()) / 2, top = r.top - (f.height - r.Height()) / 2;
    const MenuRect centred{left, top, left + f.width, top + f.height};
    // Clipped to the screen rather than the menu, so the icon can be carried outside the menu it
    // came from.
    s.drawCell(cell, sequence, 0, left + f.centerX, top + f.centerY, screen, centred, MENU_DRAW_ALPHA, 0, 255);
    char digits[16];
    // Unlike in a slot, only counts above zero are shown, and they sit on the icon's own
    // rectangle.
    if (drag.count > 0) {
        std::snprintf(digits, sizeof digits, "%d", drag.count);
        DrawFigures(digits, true, centred, screen, MENU_DRAW_STRETCH, 255);
    }
    if (drag.usages > 0)
        DrawFigures(FormatNumber(drag.usages, FORMAT_NO_SEPARATORS), false, centred, screen, MENU_DRAW_STRETCH, 255);
}
