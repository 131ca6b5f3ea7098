/*
 * Lets the font code draw through a table of free functions that forward to the draw layer. They
 * keep nothing themselves, so texture binding, blending and program are the layer's current state;
 * BeginFont and Push save it and Pop brings it back. The conversion entries return their input
 * unchanged.
 */
#include "tests/support/DrawLayerTextOps.h"

#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

namespace {

VidRect Rect(int x, int y, int w, int h)
{
    // Turns a size into far edges: 10, 20, 30, 5 gives {10, 20, 40, 25}.
    return VidRect{x, y, x + w, y + h};
}

bool Ready()
{
    return DrawIsReady();
}
int CreateSheet(int width, int height)
{
    const int slot = DrawCreateTexture(GL_NEAREST, true, 0, false);
    DrawBindTexture(slot);
    DrawTexImage(width, height, nullptr, 0);
    return slot;
}
void Upload(int slot, int x, int y, int width, int height, const uint8_t* pixels)
{
    DrawBindTexture(slot);
    DrawTexSubImage(x, y, width, height, pixels, 0);
}
void Release(int slot)
{
    DrawReleaseTexture(slot);
}
void Blit(int slot, int x, int y, int tx, int ty, int width, int height, int, int, const GuiClip* clip)
{
    DrawBindTexture(slot);
    // Without a clip the destination rectangle serves as one, so nothing is cut off.
    const VidRect c = clip ? Rect(clip->x, clip->y, clip->width, clip->height) : Rect(x, y, width, height);
    DrawBlitClippedMirrored(x, y, width, height, c, VidPoint{tx, ty}, 0);
}
void Fill(int x, int y, int width, int height, const GuiClip* clip)
{
    DrawDisable(GL_TEXTURE_2D);
    const VidRect r = Rect(x, y, width, height);
    DrawRectQuad(r, clip ? Rect(clip->x, clip->y, clip->width, clip->height) : r);
}
uint32_t Color(uint32_t color)
{
    return DrawColor(color);
}
void BeginFont()
{
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawSetProgram(6);
}
void Pop()
{
    DrawPopState();
}
void Push()
{
    DrawPushState();
}
void Premultiplied()
{
    // Saves nothing, unlike BeginFont; a Push must come first if Pop is to undo it.
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_ONE, DRAW_ONE_MINUS_SRC_ALPHA);
}
float Same(float v)
{
    return v;
}
void SameRect(const GuiClip* s, GuiClip* d)
{
    *d = *s;
}
void Nothing() {}
void NoBox(int, int, int, int, int, int) {}

} // namespace

DrawLayerTextOps::DrawLayerTextOps()
{
    // Filled by position, so the order must follow GuiDrawOps.
    m_ops = {Ready, CreateSheet, Upload, Release, Blit, Fill,     Color,   BeginFont, Pop,     Premultiplied,
             Push,  Pop,         Same,   Same,    Same, Same,     SameRect, Nothing,  Nothing, NoBox};
    GuiSetDrawOps(&m_ops);
}

DrawLayerTextOps::~DrawLayerTextOps()
{
    GuiSetDrawOps(nullptr);
}
