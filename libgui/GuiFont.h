#pragma once
// The glyph cache behind all TrueType text: one GuiFont per loaded font,
// glyphs rasterised on first use at the exact pixel size and packed into
// one-channel 1024 x 1024 sheets. Sizes are point sizes in drawable pixels;
// a point size p is rasterised at a pixel height of (4 p) / 3.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "libgui/GuiDraw.h"

enum {
    GuiDefaultPointSize = 10,
    GUI_FONT_MAX_SIZES = 80,     // point-size slots per font; metrics for 1..79
    GUI_FONT_MAX_SHEETS = 16,
    GUI_FONT_SHEET_SIZE = 1024,
    GUI_FONT_PACK_NODES = 1024,
    GUI_FONT_HASH_SIZE = 32749,
    GUI_FONT_MAX_FONTS = 32,
    GUI_FONT_NAME_LENGTH = 64,
};

struct GuiGlyph {
    stbrp_rect rect;  // packing rectangle; after the image is made w, h are the image's own size
    int glyphIndex;   // -1: record not made
    int x0, y0;       // image position relative to the pen point on the baseline
    float leftSideBearing;  // pixels
    int advance;            // pixels, rounded
    int sheet;
    bool hasImage;
    bool ready;  // the image step was done (not tried again)
};

struct GuiFontMetrics {
    int pointSize;
    float lineGap, ascent, descent;  // pixels; descent is negative
    float scale;                     // pixels per font unit
};

struct GuiSheet {
    int slot;  // -1: no texture yet
    int width, height;
};

struct GuiHashEntry {
    int32_t codePoint;  // -1: empty
    int32_t glyphIndex;
};

struct GuiKernRow {
    int state = -1;  // -1 not computed, 0 no kerning, else the number of glyphs
    std::unique_ptr<int[]> row;
};

struct GuiFont {
    char name[GUI_FONT_NAME_LENGTH + 1];
    int spaceGlyph;
    stbtt_fontinfo info;
    const unsigned char* data;  // the resource's bytes, not owned
    size_t dataSize;
    int numGlyphs;
    int hheaAscender, hheaDescender;

    GuiSheet sheets[GUI_FONT_MAX_SHEETS];
    std::unique_ptr<stbrp_context> packer;
    std::unique_ptr<stbrp_node[]> packNodes;
    int currentSheet;

    int sizeCount, sizeCapacity;
    int sizes[GUI_FONT_MAX_SIZES];
    // One block of numGlyphs records per point-size slot, made when the size is added.
    std::unique_ptr<GuiGlyph[]> glyphs[GUI_FONT_MAX_SIZES];
    std::unique_ptr<GuiFontMetrics[]> metrics;  // indexed by the point size

    std::unique_ptr<GuiHashEntry[]> hash;
    int hashCount;
    std::unique_ptr<GuiKernRow[]> kerning;
};

// Parses the font (size bytes of data, kept by the caller for the font's
// life) and adds it to the list of loaded fonts; nullptr when the data is no
// usable font or the list is full (both logged).
GuiFont* GuiFontLoad(const char* name, const unsigned char* data, size_t size);
void GuiFontFree(GuiFont* font);
void GuiFontResetCaches(GuiFont* font);
void GuiFontFreeCaches(GuiFont* font);
// Drops every glyph and sheet of every loaded font (the drawable's pixel
// size changed); does nothing before the draw layer is ready.
void GuiFontFlushAll();
int GuiFontLoadedCount();

int GuiFontGlyphIndex(GuiFont* font, int codePoint);
// The glyph records of a size (indexed by glyph index), adding the size when
// new; nullptr when it cannot be added.
GuiGlyph* GuiFontFindPointSize(GuiFont* font, int size);
// Metrics of a point size 1..79, nullptr otherwise.
const GuiFontMetrics* GuiFontGetMetrics(const GuiFont* font, int size);
// Fills a record's metrics without an image; returns the record or nullptr.
GuiGlyph* GuiFontMeasureGlyph(GuiFont* font, int codePoint, int size, GuiGlyph* records);
// Makes a record's image (rasterise, pack, upload); returns the record or nullptr.
GuiGlyph* GuiFontMakeGlyph(GuiFont* font, int codePoint, int size);
// Kerning between two glyph indices, in font units.
int GuiFontKerning(GuiFont* font, int glyphA, int glyphB);
// ceil(ascent - descent + line gap) of the size, in virtual units.
int GuiFontLineHeight(GuiFont* font, int size);
// Queues a glyph with an image at (x + entryX + x0, y + y0), clipped.
void GuiFontDrawGlyph(GuiFont* font, const GuiGlyph* records, int glyphIndex, int entryX, int x, int y,
                      const GuiClip* clip);
