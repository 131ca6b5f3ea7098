/*
 * Turns code points of a TrueType font into glyph records and cached images on texture sheets, and
 * draws them through the GuiDraw() table. A code point is mapped to a glyph index by a per-font
 * hash, and that index selects a record in the block of the wanted point size. Measuring fills a
 * record without touching a sheet; making a glyph also rasterises, packs and uploads it, after
 * which it can be drawn. Loaded fonts are listed in a global array so that all their caches can be
 * flushed together. Caches must be reset after being freed, before the font is used again.
 */
#include "libgui/GuiFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pellix/base/PellixLog.h"

namespace {

// The first g_fontCount entries are the loaded fonts, without gaps. GuiFontLoad adds to the end
// and GuiFontFree closes the hole.
GuiFont* g_fonts[GUI_FONT_MAX_FONTS];
int g_fontCount = 0;

// Font tables are big-endian; the cast keeps the sign, so the bytes FF 38 give -200, as a
// descender needs.
int ReadInt16(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// Pixels per font unit of a point size: the pixel height (4 p) / 3 over the
// font's ascender-to-descender span.
float SizeScale(const GuiFont* font, int size) {
    int span = font->hheaAscender - font->hheaDescender;
    // The pixel height is an integer division: size 10 gives 40 / 3 = 13 pixels, and over a span
    // of 2000 units the scale is 0.0065. A span of zero or less gives 0 instead of dividing by it.
    return span > 0 ? static_cast<float>((4 * size) / 3) / static_cast<float>(span) : 0.0f;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int RoundUp4(int v) { return (v + 3) & ~3; }

// Starts an empty packing area for one sheet. The context keeps a pointer to the nodes, so both
// are owned by the font and replaced together. Glyphs already placed keep their records and
// textures; only the old sheet's free space is forgotten.
void NewPacker(GuiFont* font) {
    font->packer = std::make_unique<stbrp_context>();
    font->packNodes = std::make_unique<stbrp_node[]>(GUI_FONT_PACK_NODES);
    stbrp_init_target(font->packer.get(), GUI_FONT_SHEET_SIZE, GUI_FONT_SHEET_SIZE, font->packNodes.get(),
                      GUI_FONT_PACK_NODES);
}

void BuildMetrics(GuiFont* font) {
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetFontBoundingBox(&font->info, &x0, &y0, &x1, &y1);
    // How much taller the bounding box is than ascent to descent. With ascent 800, descent -200
    // and a box from -250 to 950 this is 1200 - 1000 = 200. A smaller line gap is raised to it,
    // but a gap of exactly 0 is kept.
    int boxGap = descent + y1 - ascent - y0;
    if (lineGap != 0 && lineGap < boxGap) {
        lineGap = boxGap;
    }
    // Replaced after the gap was worked out, so the gap still follows the font's own figures. The
    // scale is unaffected too, as SizeScale reads the hhea values.
    if (std::strcmp(font->name, "BOOKMANI") == 0) {
        ascent = 900;
        descent = -175;
    }
    // The cap is in font units, before scaling.
    lineGap = std::min(lineGap, 300);
    font->metrics = std::make_unique<GuiFontMetrics[]>(GUI_FONT_MAX_SIZES);
    // Entry 0 is not filled in; GuiFontGetMetrics refuses sizes below 1.
    for (int p = 1; p < GUI_FONT_MAX_SIZES; ++p) {
        float scale = SizeScale(font, p);
        font->metrics[p] = {p, lineGap * scale, ascent * scale, descent * scale, scale};
    }
}

// Appends a record block for a size not yet present. It does not look for duplicates;
// GuiFontFindPointSize does that before calling.
bool AddPointSize(GuiFont* font, int size) {
    if (size == 0) {
        PellixLog("Font: Cray Cray zero point size.");
        return false;
    }
    if (size < 0 || size >= GUI_FONT_MAX_SIZES) {
        // Metrics exist for 1..79 only; callers clamp, so this is a caller's fault.
        PellixLog("Font: point size (%d) out of range for font %s", size, font->name);
        return false;
    }
    if (font->sizeCount >= font->sizeCapacity) {
        PellixLog("Font: Could not add another point size (%d) to font %s, as we have reached the maximum number "
                  "of supported point sizes (%d)",
                  size, font->name, static_cast<int>(GUI_FONT_MAX_SIZES));
        return false;
    }
    int slot = font->sizeCount++;
    font->sizes[slot] = size;
    // One record for each glyph of the font, so a glyph index can be used directly as the
    // subscript. An index of -1 marks a record that has not been filled.
    font->glyphs[slot] = std::make_unique<GuiGlyph[]>(static_cast<size_t>(font->numGlyphs));
    for (int i = 0; i < font->numGlyphs; ++i) {
        font->glyphs[slot][i].glyphIndex = -1;
    }
    PellixLog("Font: Added point size (%d) for font %s", size, font->name);
    return true;
}

bool IsBlank(int codePoint) { return codePoint == ' ' || codePoint == '\t'; }

// Space and tab share the space's record: a tab has no glyph of its own in
// most fonts, and its record must not be the missing-glyph box.
int RecordIndex(GuiFont* font, int codePoint) {
    return IsBlank(codePoint) ? font->spaceGlyph : GuiFontGlyphIndex(font, codePoint);
}

// Scratch for padded glyph images; grows to the largest glyph once.
std::vector<uint8_t>& Scratch() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

} // namespace

// Returns null on bad input or when the font list is full, and the unique_ptr then frees the
// half-built font. The bytes are not copied: font->data and the stb_truetype info point into them,
// so they must stay in place until GuiFontFree.
GuiFont* GuiFontLoad(const char* name, const unsigned char* data, size_t size) {
    if (name == nullptr || data == nullptr) {
        return nullptr;
    }
    auto font = std::make_unique<GuiFont>();
    std::snprintf(font->name, sizeof font->name, "%s", name);
    font->data = data;
    font->dataSize = size;
    // stb_truetype trusts the table directory: check that it lies in the data
    // before handing the bytes over.
    if (size < 12 || 12 + 16 * static_cast<size_t>((data[4] << 8) | data[5]) > size ||
        !stbtt_InitFont(&font->info, data, 0) || font->info.hhea <= 0 ||
        static_cast<size_t>(font->info.hhea) + 8 > size || font->info.numGlyphs <= 0) {
        PellixLog("Font: could not parse font %s", font->name);
        return nullptr;
    }
    // The glyph count, the hhea values and the name must be set before the caches are built,
    // because the kerning rows and the metrics depend on them.
    font->numGlyphs = font->info.numGlyphs;
    font->hheaAscender = ReadInt16(data + font->info.hhea + 4);
    font->hheaDescender = ReadInt16(data + font->info.hhea + 6);
    if (font->hheaAscender - font->hheaDescender <= 0) {
        PellixLog("Font: could not parse font %s", font->name);
        return nullptr;
    }
    if (g_fontCount >= GUI_FONT_MAX_FONTS) {
        PellixLog("Font: too many fonts loaded (%d), font %s refused", static_cast<int>(GUI_FONT_MAX_FONTS),
                  font->name);
        return nullptr;
    }
    GuiFontResetCaches(font.get());
    // Needs the hash that GuiFontResetCaches has just built. Every blank shares this index, and it
    // survives a flush because it depends on the font data alone.
    font->spaceGlyph = GuiFontGlyphIndex(font.get(), ' ');
    GuiFont* result = font.release();
    g_fonts[g_fontCount++] = result;
    PellixLog("Font: loaded font %s", result->name);
    return result;
}

// Accepts null. Textures are released first, while the sheet slots are still known.
void GuiFontFree(GuiFont* font) {
    if (font == nullptr) {
        return;
    }
    GuiFontFreeCaches(font);
    for (int i = 0; i < g_fontCount; ++i) {
        if (g_fonts[i] == font) {
            // Closes the gap and keeps the order: freeing entry 1 of 3 moves one pointer down.
            std::memmove(&g_fonts[i], &g_fonts[i + 1], sizeof(GuiFont*) * static_cast<size_t>(g_fontCount - i - 1));
            --g_fontCount;
            break;
        }
    }
    delete font;
}

// Builds empty caches. It overwrites the sheet slots without releasing them, so a font that
// already has sheets must go through GuiFontFreeCaches first.
void GuiFontResetCaches(GuiFont* font) {
    font->currentSheet = 0;
    for (GuiSheet& sheet : font->sheets) {
        sheet = {-1, GUI_FONT_SHEET_SIZE, GUI_FONT_SHEET_SIZE};
    }
    font->sizeCount = 0;
    font->sizeCapacity = GUI_FONT_MAX_SIZES;
    std::fill(std::begin(font->sizes), std::end(font->sizes), 0);
    NewPacker(font);
    BuildMetrics(font);
    font->hash = std::make_unique<GuiHashEntry[]>(GUI_FONT_HASH_SIZE);
    for (int i = 0; i < GUI_FONT_HASH_SIZE; ++i) {
        font->hash[i] = {-1, 0};
    }
    font->hashCount = 0;
    font->kerning = std::make_unique<GuiKernRow[]>(static_cast<size_t>(font->numGlyphs));
}

// Releases textures and tables but keeps the font loaded. Record pointers handed out by
// GuiFontFindPointSize, GuiFontMeasureGlyph or GuiFontMakeGlyph are dangling afterwards.
void GuiFontFreeCaches(GuiFont* font) {
    for (GuiSheet& sheet : font->sheets) {
        if (sheet.slot != -1) {
            GuiDraw().releaseSheet(sheet.slot);
            sheet.slot = -1;
        }
    }
    font->packer.reset();
    font->packNodes.reset();
    font->kerning.reset();
    for (auto& block : font->glyphs) {
        block.reset();
    }
    font->sizeCount = 0;
    font->metrics.reset();
    font->hash.reset();
    font->hashCount = 0;
}

// Does nothing while the draw layer is not ready. Otherwise every font starts over, and glyphs are
// rasterised and uploaded again as they are asked for.
void GuiFontFlushAll() {
    if (!GuiDraw().isReady()) {
        return;
    }
    for (int i = 0; i < g_fontCount; ++i) {
        GuiFontFreeCaches(g_fonts[i]);
        GuiFontResetCaches(g_fonts[i]);
    }
}

int GuiFontLoadedCount() { return g_fontCount; }

// Linear probing, with each answer stored on first use, including 0 for a character the font
// lacks. A code point of -1 doubles as the empty mark, so it matches the first free slot and gives
// that slot's 0.
int GuiFontGlyphIndex(GuiFont* font, int codePoint) {
    // A full table would leave the probe loop without an empty slot to stop at. Past this check at
    // least one is free.
    if (font->hashCount > GUI_FONT_HASH_SIZE - 1) {
        PellixLog("Font: ERROR: number of glyphs has exceeded hash table size!");
        return stbtt_FindGlyphIndex(&font->info, codePoint);
    }
    // The unsigned cast keeps the slot in range for negative code points.
    unsigned slot = static_cast<unsigned>(codePoint) % GUI_FONT_HASH_SIZE;
    for (;;) {
        GuiHashEntry& entry = font->hash[slot];
        if (entry.codePoint == codePoint) {
            return entry.glyphIndex;
        }
        if (entry.codePoint == -1) {
            entry.codePoint = codePoint;
            entry.glyphIndex = stbtt_FindGlyphIndex(&font->info, codePoint);
            ++font->hashCount;
            return entry.glyphIndex;
        }
        slot = (slot + 1) % GUI_FONT_HASH_SIZE;
    }
}

// Finds the record block of a size, adding it on first use; null if the size is refused. Each
// block is its own allocation, so adding further sizes does not move the ones already returned.
GuiGlyph* GuiFontFindPointSize(GuiFont* font, int size) {
    for (int i = 0; i < font->sizeCount; ++i) {
        if (font->sizes[i] == size) {
            return font->glyphs[i].get();
        }
    }
    if (!AddPointSize(font, size)) {
        return nullptr;
    }
    return font->glyphs[font->sizeCount - 1].get();
}

const GuiFontMetrics* GuiFontGetMetrics(const GuiFont* font, int size) {
    if (font == nullptr || size < 1 || size >= GUI_FONT_MAX_SIZES || !font->metrics) {
        return nullptr;
    }
    return &font->metrics[size];
}

// Fills in size and advance only, with no packing or upload, so text can be laid out before its
// glyphs are drawn. The records must be the block of this same size, since nothing here checks it.
GuiGlyph* GuiFontMeasureGlyph(GuiFont* font, int codePoint, int size, GuiGlyph* records) {
    if (records == nullptr) {
        return nullptr;
    }
    int index = RecordIndex(font, codePoint);
    GuiGlyph& record = records[index];
    if (record.glyphIndex != -1) {
        return &record;
    }
    record = {};
    record.glyphIndex = index;
    record.sheet = font->currentSheet;
    if (IsBlank(codePoint)) {
        // Blanks advance by two fifths of the point size, rounded down: size 12 gives 24 / 5 = 4
        // pixels.
        record.advance = (2 * size) / 5;
        return &record;
    }
    float scale = SizeScale(font, size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&font->info, index, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    record.x0 = x0;
    record.y0 = y0;
    record.rect.w = x1 - x0 + 1;
    record.rect.h = y1 - y0 + 1;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font->info, index, &advance, &lsb);
    record.leftSideBearing = static_cast<float>(lsb) * scale;
    record.advance = static_cast<int>(std::lround(static_cast<float>(advance) * scale));
    return &record;
}

// Returns a record ready for drawing, or null if the size is refused. A record without an image is
// still a valid result, as its advance moves the text on.
GuiGlyph* GuiFontMakeGlyph(GuiFont* font, int codePoint, int size) {
    int index = RecordIndex(font, codePoint);
    GuiGlyph* records = GuiFontFindPointSize(font, size);
    if (records == nullptr) {
        return nullptr;
    }
    GuiGlyph& record = records[index];
    // The index alone is not enough: GuiFontMeasureGlyph sets it without making an image.
    if (record.glyphIndex != -1 && record.ready) {
        return &record;
    }
    if (IsBlank(codePoint)) {
        record = {};
        record.glyphIndex = index;
        record.sheet = font->currentSheet;
        record.advance = (2 * size) / 5;
        record.ready = true;
        return &record;
    }

    const GuiFontMetrics& metrics = font->metrics[size];
    float scale = metrics.scale;
    int width = 0, height = 0, x0 = 0, y0 = 0;
    unsigned char* bitmap = nullptr;
    std::vector<uint8_t> box;
    // Index 0 is the missing glyph. An ascent of 13.6 gives n = 13 and a box 6 wide and 13 high;
    // y0 = -13 puts its top that far above the baseline, and its advance is its width, 6.
    if (index == 0) {
        // A hollow box, as high as the ascent and half as wide.
        int n = static_cast<int>(std::floor(metrics.ascent));
        width = n / 2;
        height = n;
        x0 = 1;
        y0 = -n;
        box.assign(static_cast<size_t>(std::max(0, width * height)), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (y == 0 || y == height - 1 || x == 0 || x == width - 1) {
                    box[static_cast<size_t>(y * width + x)] = 255;
                }
            }
        }
    } else {
        bitmap = stbtt_GetGlyphBitmapSubpixel(&font->info, scale, scale, 0.0f, 0.0f, index, &width, &height, &x0,
                                              &y0);
    }
    const uint8_t* image = index == 0 ? box.data() : bitmap;

    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font->info, index, &advance, &lsb);
    record.glyphIndex = index;
    record.x0 = x0;
    record.y0 = y0;
    record.leftSideBearing = static_cast<float>(lsb) * scale;
    record.advance = index == 0 ? width : static_cast<int>(std::lround(static_cast<float>(advance) * scale));

    if (width <= 0 || height <= 0 || image == nullptr) {
        // Nothing to draw (an empty outline).
        stbtt_FreeBitmap(bitmap, nullptr);
        record.rect.w = 0;
        record.rect.h = 0;
        record.hasImage = false;
        record.sheet = font->currentSheet;
        record.ready = true;
        return &record;
    }

    // One free column and row at least, so that filtering never reads a neighbour.
    int packWidth = RoundUp4(width + 1);
    int packHeight = RoundUp4(height + 1);
    std::vector<uint8_t>& padded = Scratch();
    // Zeroed each time, because the buffer still holds the previous glyph and the padding is
    // uploaded as well.
    padded.assign(static_cast<size_t>(packWidth * packHeight), 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&padded[static_cast<size_t>(y * packWidth)], image + static_cast<size_t>(y * width),
                    static_cast<size_t>(width));
    }
    // The pixels are in the scratch buffer now. For the box the bitmap is null, and freeing null
    // does nothing.
    stbtt_FreeBitmap(bitmap, nullptr);

    stbrp_rect rect{};
    rect.id = index;
    rect.w = packWidth;
    rect.h = packHeight;
    stbrp_pack_rects(font->packer.get(), &rect, 1);
    if (!rect.was_packed) {
        if (font->currentSheet >= GUI_FONT_MAX_SHEETS - 1) {
            PellixLog("Font Error: Reached the limit of font sheets (%d) for font %s",
                      static_cast<int>(GUI_FONT_MAX_SHEETS), font->name);
            record.hasImage = false;
            // Left not ready, so a later request tries again rather than taking this as final.
            record.ready = false;
            return &record;
        }
        // Only the newest sheet is packed into; space left on earlier ones is not used again until
        // a reset.
        NewPacker(font);
        ++font->currentSheet;
        PellixLog("Font: Added sheet#%d for font %s", font->currentSheet + 1, font->name);
        stbrp_pack_rects(font->packer.get(), &rect, 1);
        if (!rect.was_packed) {
            // Larger than a whole sheet.
            record.hasImage = false;
            // Marked ready so that it is not tried again: each further attempt would open another
            // sheet for a glyph that cannot fit.
            record.ready = true;
            return &record;
        }
    }
    record.rect = rect;
    record.hasImage = true;
    record.sheet = font->currentSheet;

    GuiSheet& sheet = font->sheets[font->currentSheet];
    // The texture is created only when the first glyph lands on the sheet, so an unused sheet
    // costs no slot.
    if (sheet.slot == -1) {
        sheet.slot = GuiDraw().createSheet(GUI_FONT_SHEET_SIZE, GUI_FONT_SHEET_SIZE);
        sheet.width = GUI_FONT_SHEET_SIZE;
        sheet.height = GUI_FONT_SHEET_SIZE;
    }
    GuiDraw().uploadSheet(sheet.slot, rect.x, rect.y, packWidth, packHeight, padded.data());
    // The packed rectangle included the padding; drawing needs the glyph's own size, while x and y
    // stay as packed.
    record.rect.w = width;
    record.rect.h = height;
    record.ready = true;
    return &record;
}

// Takes glyph indices, not code points, and returns font units that the caller has to scale.
// Indices out of range give 0.
int GuiFontKerning(GuiFont* font, int a, int b) {
    if (a < 0 || a >= font->numGlyphs || b < 0 || b >= font->numGlyphs) {
        return 0;
    }
    GuiKernRow& row = font->kerning[a];
    // A state of -1 means the row has not been scanned. Afterwards 0 means no pair starting with a
    // kerns, and no row is allocated for it.
    if (row.state == -1) {
        row.state = 0;
        for (int i = 0; i < font->numGlyphs; ++i) {
            if (stbtt_GetGlyphKernAdvance(&font->info, a, i) != 0) {
                row.row = std::make_unique<int[]>(static_cast<size_t>(font->numGlyphs));
                for (int j = 0; j < font->numGlyphs; ++j) {
                    // The scan has already shown that everything before i is zero. If the first
                    // kerning partner is glyph 40, entries 0 to 39 are filled without asking
                    // again.
                    row.row[j] = j < i ? 0 : stbtt_GetGlyphKernAdvance(&font->info, a, j);
                }
                row.state = font->numGlyphs;
                break;
            }
        }
    }
    return row.row ? row.row[b] : 0;
}

int GuiFontLineHeight(GuiFont* font, int size) {
    const GuiFontMetrics* m = GuiFontGetMetrics(font, size);
    if (m == nullptr) {
        return 0;
    }
    // The descent is negative, so subtracting it adds: 12.8 + 3.2 + 1.6 = 17.6, rounded up to 18
    // pixels. The result is then converted to virtual units and its fraction cut off.
    float pixels = std::ceil(m->ascent - m->descent + m->lineGap);
    return static_cast<int>(GuiDraw().fromPixelsY(pixels));
}

// Draws nothing for a null block, a bad index or a record without an image, so GuiFontMakeGlyph
// has to come first. The records must belong to this font, whose sheets they refer to.
void GuiFontDrawGlyph(GuiFont* font, const GuiGlyph* records, int glyphIndex, int entryX, int x, int y,
                      const GuiClip* clip) {
    if (records == nullptr || glyphIndex < 0 || glyphIndex >= font->numGlyphs) {
        return;
    }
    const GuiGlyph& record = records[glyphIndex];
    if (!record.hasImage) {
        return;
    }
    const GuiSheet& sheet = font->sheets[record.sheet];
    const GuiDrawOps& draw = GuiDraw();
    draw.beginFont();
    // y is the baseline and y0 is negative above it: x 100, entryX 20 and x0 1 give 121, while y
    // 50 and y0 -9 give 41.
    draw.blit(sheet.slot, x + entryX + record.x0, y + record.y0, record.rect.x, record.rect.y, record.rect.w,
              record.rect.h, sheet.width, sheet.height, clip);
    draw.endFont();
}
