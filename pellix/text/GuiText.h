#pragma once
// TrueType text layout, measuring, fitting, drawing and hit testing over the
// glyph cache. Layout works in drawable pixels; callers give rectangles
// (x, y, width, height) and sizes in virtual units.

#include <cstdint>

#include "libgui/GuiDraw.h"

struct GuiFont;

// One entry of the layout buffer (16 bytes).
struct GuiTextEntry {
    int32_t glyph;     // -2 header, -1 line head, else the glyph index
    int32_t x;         // header: widest line; head: line width; glyph: x on the line
    const char* text;  // glyph: the character's first byte
};

enum {
    GUI_TEXT_MAX_ENTRIES = 262144,
    GUI_TEXT_HANGING_INDENT = 60,
    GUI_TEXT_UNBOUNDED_HEIGHT = 0xFFFFFF,
    GUI_TEXT_MAX_SIZE = 79,
};

// Flags: horizontal bits 0-1 alignment (0 left, 1 right, 2 centre), bit 2
// shrink to the clip's width, bit 3 to the rectangle's; vertical bits 0-1
// (0 top, 1 bottom, 2 centre), bit 2 shrink to the clip's height, bit 3 to the
// rectangle's, bits 16-27 maximum number of lines.
enum : uint32_t {
    GUI_ALIGN_RIGHT = 1,
    GUI_ALIGN_CENTER = 2,
    GUI_ALIGN_BOTTOM = 1,
    GUI_FIT_CLIP = 4,
    GUI_FIT_RECT = 8,
};
inline uint32_t GuiMaxLines(int lines) { return static_cast<uint32_t>(lines & 0xFFF) << 16; }

// The one module-level buffer (room for GUI_TEXT_MAX_ENTRIES + 2).
GuiTextEntry* GuiTextBuffer();

// Lays out text into buffer (capacity entries) at width pixels and point size
// `size`; returns the number of lines. extents[0]: tallest rise above the
// baseline on the first line, extents[1]: deepest fall below it (negative).
int GuiTextLayout(GuiTextEntry* buffer, int capacity, int* entryCount, const char* text, int width, GuiFont* font,
                  int size, int maxLines, int* lastLineHeight, int extents[2], bool hanging);

// Widest line in virtual units.
int GuiTextWidth(GuiFont* font, int width, const char* text, int size, bool hanging, bool atLeast10);
// ceil(line height x lines) in virtual units.
int MeasureTextHeight(GuiFont* font, int width, const char* text, int size, bool hanging, bool atLeast10);

// Converts rect, clip and size to pixels in place, shrinks the size while the
// fit bits ask, lays the text out in the module buffer and clears the fit
// bits; returns the text height in pixels.
int GuiTextFit(const char* text, GuiClip* rect, GuiClip* clip, uint32_t* horizontal, uint32_t* vertical,
               GuiFont* font, int* size, int* lines, int* entries, int extents[2], bool hanging, bool atLeast10);
int GuiTextLineCount(const char* text, GuiClip rect, GuiClip clip, uint32_t horizontal, uint32_t vertical,
                     GuiFont* font, int size, bool atLeast10);

// Draws text in the current colour; returns the bottom of the drawn text
// relative to the rectangle's top (virtual units), 0 when nothing was laid out.
int GuiTextDraw(const char* text, GuiClip rect, const GuiClip* clip, uint32_t horizontal, uint32_t vertical,
                GuiFont* font, int cursorIndex, int cursorCodePoint, int selectionFirst, int selectionLast,
                int shadow, int size, int box, bool hanging, bool atLeast10);

// Insertion index under a point (virtual units).
int GuiTextHitTest(const char* text, GuiClip rect, GuiClip clip, uint32_t horizontal, uint32_t vertical,
                   GuiFont* font, int size, int pointX, int pointY);

int GuiEdgeFadeAlpha(int top, int bottom, const GuiClip& clip, int alpha);
