/*
 * Implements the drawing table the font code calls through, by default with thin wrappers over the
 * draw layer. Callers reach whichever table is installed through GuiDraw(), so a replacement takes
 * effect at the next call. Sheet uploads and filled rectangles save and restore the draw state
 * themselves, while blits rely on the caller to bracket them with beginFont and endFont. The box
 * drawer is a separate hook, reached only through the default table's drawBox.
 */
#include "libgui/GuiDraw.h"

#include "pellix/base/CRect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

// The default table: the font code's drawing over the draw layer. Text is
// drawn under the screen projection, so positions here are drawable pixels.
namespace {

CRect ToRect(const GuiClip& c) { return CRect(c.x, c.y, c.x + c.width, c.y + c.height); }

int CreateSheet(int width, int height)
{
    const int slot = DrawCreateTexture(GL_NEAREST, true, 0, false);
    if (slot == 0)
        return 0;
    // Binding for the upload must not change what the caller draws next.
    DrawPushState();
    DrawBindTexture(slot);
    DrawTexImage(width, height, nullptr, 0);
    DrawPopState();
    return slot;
}

void UploadSheet(int slot, int x, int y, int width, int height, const uint8_t* pixels)
{
    DrawPushState();
    DrawBindTexture(slot);
    DrawTexSubImage(x, y, width, height, pixels, 0);
    DrawPopState();
}

void ReleaseSheet(int slot) { DrawReleaseTexture(slot); }

// The sheet size arguments are ignored here. The binding is not restored, so the state pushed by
// beginFont is what protects the caller.
void Blit(int slot, int x, int y, int tx, int ty, int width, int height, int, int, const GuiClip* clip)
{
    const CRect bounds = clip != nullptr ? ToRect(*clip) : CRect(x, y, x + width, y + height);
    DrawBindTexture(slot);
    DrawBlitClippedMirrored(x, y, width, height, bounds, CPoint(tx, ty), 0);
}

void FillRect(int x, int y, int width, int height, const GuiClip* clip)
{
    const CRect rect(x, y, x + width, y + height);
    DrawPushState();
    // With texturing left on, the rectangle would be drawn from whatever texture is bound.
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawRectQuad(rect, clip != nullptr ? ToRect(*clip) : rect);
    DrawPopState();
}

// Leaves one state pushed; the table's endFont entry is DrawPopState, so each call needs its
// match.
void BeginFont()
{
    DrawPushState();
    DrawSetProgram(6);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
}

// Pushes nothing, so this blending stays until the caller changes or pops it.
void BlendPremultiplied()
{
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_ONE, DRAW_ONE_MINUS_SRC_ALPHA);
}

void RectToPixels(const GuiClip* source, GuiClip* destination)
{
    CRect pixels;
    DrawRectToPixels(ToRect(*source), pixels);
    *destination = GuiClip{pixels.left, pixels.top, pixels.Width(), pixels.Height()};
}

GuiBoxDrawer g_boxDrawer = nullptr;

void DrawBox(int x, int y, int width, int height, int style, int value)
{
    if (g_boxDrawer != nullptr)
        g_boxDrawer(x, y, width, height, style, value);
}

// Filled by position, so the order must follow the members of GuiDrawOps. Swapping two entries of
// the same signature, such as the X and Y conversions, would still compile.
const GuiDrawOps kDefaultOps = {
    DrawIsReady,    CreateSheet,    UploadSheet,     ReleaseSheet,     Blit,
    FillRect,       DrawColor,      BeginFont,       DrawPopState,     BlendPremultiplied,
    DrawPushState,  DrawPopState,   DrawToPixelsX,   DrawToPixelsY,    DrawFromPixelsX,
    DrawFromPixelsY, RectToPixels,  DrawUseScreenProjection, DrawUseVirtualProjection, DrawBox};

// Only the pointer is kept, so an installed table must outlive its use.
const GuiDrawOps* g_ops = &kDefaultOps;

} // namespace

const GuiDrawOps& GuiDraw() { return *g_ops; }
void GuiSetDrawOps(const GuiDrawOps* ops) { g_ops = ops != nullptr ? ops : &kDefaultOps; }
const GuiDrawOps& GuiDefaultDrawOps() { return kDefaultOps; }
void GuiSetBoxDrawer(GuiBoxDrawer drawer) { g_boxDrawer = drawer; }
GuiBoxDrawer GuiGetBoxDrawer() { return g_boxDrawer; }
