#include "libgui/GuiDraw.h"

// Until the draw layer is linked in, the default table draws nothing and
// treats virtual units as drawable pixels.
namespace {

bool NotReady() { return false; }
int NoSheet(int, int) { return 0; }
void NoUpload(int, int, int, int, int, const uint8_t*) {}
void NoRelease(int) {}
void NoBlit(int, int, int, int, int, int, int, int, int, const GuiClip*) {}
void NoFill(int, int, int, int, const GuiClip*) {}
uint32_t g_colour = 0xFFFFFFFFu;
uint32_t SetColour(uint32_t c) {
    uint32_t old = g_colour;
    g_colour = c;
    return old;
}
void Nothing() {}
float Same(float v) { return v; }
void SameRect(const GuiClip* s, GuiClip* d) { *d = *s; }
void NoBox(int, int, int, int, int, int) {}

const GuiDrawOps kDefaultOps = {NotReady, NoSheet, NoUpload, NoRelease, NoBlit,  NoFill,  SetColour,
                                Nothing,  Nothing, Nothing,  Nothing,   Nothing, Same,    Same,
                                Same,     Same,    SameRect, Nothing,   Nothing, NoBox};

const GuiDrawOps* g_ops = &kDefaultOps;

} // namespace

const GuiDrawOps& GuiDraw() { return *g_ops; }
void GuiSetDrawOps(const GuiDrawOps* ops) { g_ops = ops != nullptr ? ops : &kDefaultOps; }
const GuiDrawOps& GuiDefaultDrawOps() { return kDefaultOps; }
