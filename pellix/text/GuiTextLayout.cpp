#include <algorithm>
#include <cmath>
#include <cstring>

#include "libgui/GuiFont.h"
#include "pellix/base/PellixLog.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/TextColors.h"
#include "pellix/text/Utf8.h"

namespace {

GuiTextEntry g_buffer[GUI_TEXT_MAX_ENTRIES + 2];

// Characters of a colour code that start at p ("^"): 2 for "^-" or "^c" with
// c in fontcolors, 11 for "^0x" + eight characters, 0 for none.
int ColourCodeLength(const char* p) {
    if (p[0] != '^') {
        return 0;
    }
    if (p[1] == '0' && p[2] == 'x') {
        return 11;
    }
    if (p[1] != '\0' && GuiIsColorCode(static_cast<unsigned char>(p[1]))) {
        return 2;
    }
    return 0;
}

} // namespace

GuiTextEntry* GuiTextBuffer() { return g_buffer; }

int GuiTextLayout(GuiTextEntry* buffer, int capacity, int* entryCount, const char* text, int width, GuiFont* font,
                  int size, int maxLines, int* lastLineHeight, int extents[2], bool hanging) {
    buffer[0] = {-2, 0, nullptr};
    *entryCount = 1;
    *lastLineHeight = 0;
    extents[0] = 0;
    extents[1] = 0;
    if (font == nullptr) {
        PellixLog("Uninitialized font!");
        return 0;
    }
    if (text == nullptr) {
        return 0;
    }
    GuiGlyph* records = GuiFontFindPointSize(font, size);
    const GuiFontMetrics* metrics = GuiFontGetMetrics(font, size);
    if (records == nullptr || metrics == nullptr) {
        return 0;
    }
    const int lineHeight = static_cast<int>(std::ceil(metrics->ascent - metrics->descent + metrics->lineGap));
    const int limit = std::min(capacity - 2, static_cast<int>(GUI_TEXT_MAX_ENTRIES));

    int n = 1;           // next free entry
    int lines = 0;
    int head = -1;       // entry of the open line's head, -1 when no line is open
    int pen = 0;
    int space = -1;      // remembered break opportunity on the open line
    int previous = -1;   // previous glyph entry (for kerning), codes excluded
    bool firstGlyph = true;
    int codeLeft = 0;    // entries of a colour code still to come (no width)
    bool full = false;

    auto closeLine = [&](int lineWidth) {
        buffer[head].x = lineWidth;
        buffer[0].x = std::max(buffer[0].x, lineWidth);
    };

    const char* cursor = text;
    for (;;) {
        const char* at = cursor;
        int c = Utf8DecodeNext(&cursor);
        if (c == 0) {
            break;
        }
        if (n >= limit) {
            full = true;
            break;
        }
        if (head == -1) {
            if (maxLines != 0 && lines >= maxLines) {
                break;
            }
            head = n;
            buffer[n++] = {-1, 0, nullptr};
            ++lines;
            pen = 0;
            space = -1;
            previous = -1;
            firstGlyph = true;
            codeLeft = 0;
            if (n >= limit) {
                full = true;
                break;
            }
        }
        if (c == '\n') {
            closeLine(pen);
            head = -1;
            continue;
        }
        if (c == ' ') {
            space = n;
        }
        if (codeLeft == 0) {
            codeLeft = ColourCodeLength(at);
        }
        if (codeLeft > 0) {
            // Colour codes keep their entries so indices follow the text, but take no width.
            buffer[n++] = {GuiFontGlyphIndex(font, c), pen, at};
            --codeLeft;
            continue;
        }

        GuiGlyph* g = GuiFontMeasureGlyph(font, c, size, records);
        if (g == nullptr) {
            continue;
        }
        int x;
        if (firstGlyph) {
            x = std::max(0, static_cast<int>(g->leftSideBearing));
            if (g->x0 < 0) {
                x -= g->x0;
            }
        } else {
            int kern = previous >= 0 ? GuiFontKerning(font, buffer[previous].glyph, g->glyphIndex) : 0;
            x = pen + static_cast<int>(g->leftSideBearing + static_cast<float>(kern) * metrics->scale);
        }
        int entry = n;
        buffer[n++] = {g->glyphIndex, x, at};
        int penBefore = pen;
        pen = x + g->advance;
        firstGlyph = false;
        previous = entry;

        int below = g->y0 + g->rect.h;
        *lastLineHeight = std::max(*lastLineHeight, lineHeight + below);
        if (lines == 1) {
            extents[0] = std::max(extents[0], std::abs(g->y0));
        }
        extents[1] = std::min(extents[1], -below);

        bool overflow = pen > width || (hanging && lines > 1 && pen > width - GUI_TEXT_HANGING_INDENT);
        if (!overflow) {
            continue;
        }
        if (space != -1) {
            // Break at the remembered space: it becomes the next line's head.
            closeLine(buffer[space].x);
            if (maxLines != 0 && lines >= maxLines) {
                n = space;
                head = -1;
                break;
            }
            buffer[space] = {-1, 0, nullptr};
            head = space;
            ++lines;
            if (space + 1 < n) {
                int shift = buffer[space + 1].x - static_cast<int>(g->leftSideBearing);
                for (int i = space + 1; i < n; ++i) {
                    buffer[i].x -= shift;
                }
                pen -= shift;
            } else {
                pen = 0;
                firstGlyph = true;
                previous = -1;
            }
            space = -1;
            *lastLineHeight = lineHeight + below;
            extents[1] = -below;
        } else if (c > 8192) {
            // Ideographic text breaks between any two characters.
            if (maxLines != 0 && lines >= maxLines) {
                n = entry;
                closeLine(penBefore);
                head = -1;
                break;
            }
            closeLine(penBefore);
            if (n >= limit) {
                n = entry;
                head = -1;
                full = true;
                break;
            }
            buffer[entry + 1] = buffer[entry];
            buffer[entry] = {-1, 0, nullptr};
            head = entry;
            ++lines;
            ++n;
            buffer[entry + 1].x = 0;
            pen = g->advance;
            previous = entry + 1;
            *lastLineHeight = lineHeight + below;
            extents[1] = -below;
        }
        // Latin text without a space overflows its line.
    }
    if (head != -1) {
        closeLine(pen);
    }
    if (full) {
        PellixLog("Text: layout stopped at %d entries; the rest of the text is not shown", limit);
    }
    *entryCount = n;
    return lines;
}

namespace {

int PixelSize(int size, bool atLeast10) {
    int pixels = static_cast<int>(GuiDraw().toPixelsY(static_cast<float>(size)));
    if (atLeast10) {
        pixels = std::max(pixels, 10);
    }
    return std::min(pixels, static_cast<int>(GUI_TEXT_MAX_SIZE));
}

int PixelLineHeight(GuiFont* font, int size) {
    const GuiFontMetrics* m = GuiFontGetMetrics(font, size);
    return m ? static_cast<int>(std::ceil(m->ascent - m->descent + m->lineGap)) : 0;
}

} // namespace

int GuiTextWidth(GuiFont* font, int width, const char* text, int size, bool hanging, bool atLeast10) {
    int count, last, extents[2];
    int pixels = static_cast<int>(GuiDraw().toPixelsX(static_cast<float>(width)));
    GuiTextLayout(g_buffer, GUI_TEXT_MAX_ENTRIES + 2, &count, text, pixels, font, PixelSize(size, atLeast10), 0,
                  &last, extents, hanging);
    return static_cast<int>(GuiDraw().fromPixelsX(static_cast<float>(g_buffer[0].x)));
}

int MeasureTextHeight(GuiFont* font, int width, const char* text, int size, bool hanging, bool atLeast10) {
    int count, last, extents[2];
    int pixels = static_cast<int>(GuiDraw().toPixelsX(static_cast<float>(width)));
    int pixelSize = PixelSize(size, atLeast10);
    int lines = GuiTextLayout(g_buffer, GUI_TEXT_MAX_ENTRIES + 2, &count, text, pixels, font, pixelSize, 0, &last,
                              extents, hanging);
    float height = GuiDraw().fromPixelsY(static_cast<float>(PixelLineHeight(font, pixelSize) * lines));
    return static_cast<int>(std::ceil(height));
}

int GuiTextFit(const char* text, GuiClip* rect, GuiClip* clip, uint32_t* horizontal, uint32_t* vertical,
               GuiFont* font, int* size, int* lines, int* entries, int extents[2], bool hanging, bool atLeast10) {
    int maxLines = static_cast<int>((*vertical >> 16) & 0xFFF);
    uint32_t verticalLow = rect->height == GUI_TEXT_UNBOUNDED_HEIGHT ? 0 : (*vertical & 0xFFFF);

    GuiClip r, c;
    GuiDraw().rectToPixels(rect, &r);
    GuiDraw().rectToPixels(clip, &c);
    int fitWidth = (*horizontal & GUI_FIT_RECT) ? r.width : (*horizontal & GUI_FIT_CLIP) ? c.width : -1;
    int fitHeight = (verticalLow & GUI_FIT_RECT) ? r.height : (verticalLow & GUI_FIT_CLIP) ? c.height : -1;
    int pixelSize = PixelSize(*size, atLeast10);

    int last = 0;
    int laidOutSize = -1;
    auto layOut = [&](int s) {
        *lines = GuiTextLayout(g_buffer, GUI_TEXT_MAX_ENTRIES + 2, entries, text, r.width, font, s, maxLines, &last,
                               extents, hanging);
        laidOutSize = s;
    };

    if ((fitWidth >= 0 || fitHeight >= 0) && pixelSize >= 2) {
        int chosen = 1;
        for (int s = pixelSize; s >= 2; --s) {
            const GuiFontMetrics* m = GuiFontGetMetrics(font, s);
            if (m == nullptr) {
                break;
            }
            float lineHeight = m->ascent - m->descent + m->lineGap;
            bool fails = false;
            if (fitHeight >= 0) {
                if (lineHeight - 0.001f > static_cast<float>(fitHeight)) {
                    fails = true;
                } else {
                    layOut(s);
                    fails = lineHeight * static_cast<float>(*lines) > static_cast<float>(fitHeight);
                }
            } else {
                layOut(s);
            }
            if (!fails && fitWidth >= 0 && laidOutSize == s && g_buffer[0].x > fitWidth) {
                fails = true;
            }
            if (!fails) {
                chosen = s;
                break;
            }
        }
        pixelSize = chosen;
    }
    *rect = r;
    *clip = c;
    *size = pixelSize;
    *horizontal &= ~(GUI_FIT_CLIP | GUI_FIT_RECT);
    *vertical = verticalLow & ~(GUI_FIT_CLIP | GUI_FIT_RECT);
    // The buffer must hold the layout of the size finally taken.
    if (laidOutSize != pixelSize) {
        layOut(pixelSize);
    }
    return *lines * PixelLineHeight(font, pixelSize);
}

int GuiTextLineCount(const char* text, GuiClip rect, GuiClip clip, uint32_t horizontal, uint32_t vertical,
                     GuiFont* font, int size, bool atLeast10) {
    int lines = 0, entries = 0, extents[2];
    GuiTextFit(text, &rect, &clip, &horizontal, &vertical, font, &size, &lines, &entries, extents, false, atLeast10);
    return lines;
}
