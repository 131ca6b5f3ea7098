#include <algorithm>
#include <cmath>

#include "libgui/GuiFont.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/TextColors.h"
#include "pellix/text/Utf8.h"

namespace {

uint32_t CurrentColour() {
    uint32_t colour = GuiDraw().color(0);
    GuiDraw().color(colour);
    return colour;
}

struct DrawLinesArgs {
    int x, y, width;
    const GuiClip* clip;
    int count;
    int align;
    GuiFont* font;
    int size;
    int cursorIndex, cursorCodePoint;
    int selectionFirst, selectionLast;
    bool codes;
    bool hanging;
};

// Queues the laid-out lines of the module buffer.
void GuiTextDrawLines(const DrawLinesArgs& a) {
    const GuiFontMetrics* m = GuiFontGetMetrics(a.font, a.size);
    GuiGlyph* records = GuiFontFindPointSize(a.font, a.size);
    if (a.size == 0 || m == nullptr || records == nullptr) {
        return;
    }
    const GuiDrawOps& draw = GuiDraw();
    const GuiTextEntry* e = GuiTextBuffer();
    const int lineHeight = static_cast<int>(std::ceil(m->ascent - m->descent + m->lineGap));
    const int inkHeight = static_cast<int>(std::ceil(m->ascent - m->descent));
    const int ascent = static_cast<int>(std::lround(m->ascent));
    GuiGlyph* cursor = nullptr;
    if (a.cursorIndex != -1) {
        cursor = GuiFontMakeGlyph(a.font, a.cursorCodePoint, a.size);
    }
    const uint32_t start = CurrentColour();
    uint32_t running = start;

    auto drawCursor = [&](int x, int top) {
        if (cursor == nullptr) {
            return;
        }
        uint32_t old = draw.color(GuiCaretColor());
        GuiFontDrawGlyph(a.font, records, cursor->glyphIndex, 0, x, top + ascent, a.clip);
        draw.color(old);
    };

    int line = -1;
    int lineX = a.x;
    int lineTop = a.y;
    int lineWidth = 0;
    for (int i = 1; i < a.count; ++i) {
        if (e[i].glyph == -1) {
            if (a.cursorIndex == i - 2 && line >= 0) {
                drawCursor(lineX + lineWidth, lineTop);
            }
            ++line;
            lineWidth = e[i].x;
            lineTop = a.y + line * lineHeight;
            if (a.align == GUI_ALIGN_RIGHT) {
                lineX = a.x + a.width - lineWidth;
            } else if (a.align == GUI_ALIGN_CENTER) {
                lineX = a.x + (a.width - lineWidth) / 2;
            } else {
                lineX = a.x;
            }
            if (a.hanging && line > 0) {
                lineX += GUI_TEXT_HANGING_INDENT;
            }
            continue;
        }
        const char* at = e[i].text;
        if (at != nullptr && at[0] == '^' && i + 1 < a.count) {
            if (at[1] == '0' && at[2] == 'x' && i + 10 < a.count) {
                if (a.codes) {
                    running = (running & 0xFF000000u) | (GuiParseHex8(at + 3) & 0x00FFFFFFu);
                }
                // The code is never ink, shadow pass or not.
                i += 10;
                continue;
            }
            int next = static_cast<unsigned char>(at[1]);
            if (next != 0 && GuiIsColorCode(next)) {
                if (a.codes) {
                    running = next == '-' ? start : GuiColorCodeValue(next);
                }
                i += 1;
                continue;
            }
        }
        bool selected = i - 2 >= a.selectionFirst && i - 2 <= a.selectionLast && a.selectionFirst >= 0;
        if (selected) {
            int right = (i + 1 < a.count && e[i + 1].glyph >= 0) ? e[i + 1].x : lineWidth;
            draw.color(GuiSelectionColor());
            draw.fillRect(lineX + e[i].x, lineTop, right - e[i].x, lineHeight, a.clip);
            draw.color(0xFF000000u);
        } else {
            int alpha = GuiEdgeFadeAlpha(lineTop, lineTop + inkHeight, *a.clip, static_cast<int>(running >> 24));
            draw.color((running & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24));
        }
        const char* p = at;
        int c = p ? Utf8DecodeNext(&p) : 0;
        GuiGlyph* g = GuiFontMakeGlyph(a.font, c, a.size);
        if (g != nullptr) {
            GuiFontDrawGlyph(a.font, records, g->glyphIndex, e[i].x, lineX, lineTop + ascent, a.clip);
        }
        if (a.cursorIndex == i - 2) {
            drawCursor(lineX + e[i].x, lineTop);
        }
    }
    if (a.cursorIndex == a.count - 2 && line >= 0) {
        drawCursor(lineX + lineWidth, lineTop);
    }
    draw.color(start);
}

// Vertical offset of the text inside the rectangle (pixels).
int VerticalOffset(uint32_t vertical, const GuiFontMetrics& m, int rectHeight, int textHeight, int rise) {
    int lineHeight = static_cast<int>(std::ceil(m.ascent - m.descent + m.lineGap));
    switch (vertical & 3) {
    case GUI_ALIGN_BOTTOM:
        return rectHeight - textHeight;
    case GUI_ALIGN_CENTER:
        return (rise - static_cast<int>(std::ceil(m.ascent))) + ((lineHeight - textHeight - rise + rectHeight) >> 1);
    default:
        return static_cast<int>(std::ceil(m.lineGap));
    }
}

} // namespace

int GuiEdgeFadeAlpha(int top, int bottom, const GuiClip& clip, int alpha) {
    int overshoot = 0;
    if (bottom > clip.y + clip.height) {
        overshoot = bottom - (clip.y + clip.height);
    } else if (top < clip.y) {
        overshoot = clip.y - top;
    }
    if (overshoot == 0 || bottom <= top) {
        return alpha;
    }
    int faded = static_cast<int>(static_cast<float>(alpha) *
                                 (1.0f - static_cast<float>(overshoot) / static_cast<float>(bottom - top)));
    return (faded < 0 || faded > 255) ? 0 : faded;
}

int GuiTextDraw(const char* text, GuiClip rect, const GuiClip* clip, uint32_t horizontal, uint32_t vertical,
                GuiFont* font, int cursorIndex, int cursorCodePoint, int selectionFirst, int selectionLast,
                int shadow, int size, int box, bool hanging, bool atLeast10) {
    GuiClip c = clip != nullptr ? *clip : rect;
    int lines = 0, entries = 0, extents[2] = {0, 0};
    int textHeight = GuiTextFit(text, &rect, &c, &horizontal, &vertical, font, &size, &lines, &entries, extents,
                                hanging, atLeast10);
    const GuiFontMetrics* m = GuiFontGetMetrics(font, size);
    if (lines == 0 || m == nullptr) {
        return 0;
    }
    const GuiDrawOps& draw = GuiDraw();
    int y0 = VerticalOffset(vertical, *m, rect.height, textHeight, extents[0]);
    draw.useScreenProjection();

    int widest = GuiTextBuffer()[0].x;
    if (box) {
        uint32_t old = draw.color(0xFF000000u);
        draw.drawBox(rect.x + rect.width / 2 - widest / 2 - 8, rect.y + y0 - 8, widest + 16, textHeight + 16, 1, 150);
        draw.color(old);
    }
    DrawLinesArgs args{rect.x,        rect.y + y0,    rect.width,     &c,   entries, static_cast<int>(horizontal & 3),
                       font,          size,           cursorIndex,    cursorCodePoint,
                       selectionFirst, selectionLast, true,           hanging};
    if (shadow & 1) {
        uint32_t colour = CurrentColour();
        DrawLinesArgs s = args;
        s.codes = false;
        s.cursorIndex = -1;
        s.selectionFirst = -1;
        s.selectionLast = -2;
        draw.color(colour & 0xFF000000u);
        for (int offset : {2, 1}) {
            s.x = args.x + offset;
            s.y = args.y + offset;
            GuiTextDrawLines(s);
        }
        draw.color(colour);
    }
    GuiTextDrawLines(args);
    draw.useVirtualProjection();
    return static_cast<int>(draw.fromPixelsY(static_cast<float>(y0 + textHeight)));
}

int GuiTextHitTest(const char* text, GuiClip rect, GuiClip clip, uint32_t horizontal, uint32_t vertical,
                   GuiFont* font, int size, int pointX, int pointY) {
    if (text == nullptr) {
        return 0;
    }
    int lines = 0, entries = 0, extents[2] = {0, 0};
    int textHeight = GuiTextFit(text, &rect, &clip, &horizontal, &vertical, font, &size, &lines, &entries, extents,
                                false, false);
    const GuiFontMetrics* m = GuiFontGetMetrics(font, size);
    if (lines == 0 || m == nullptr) {
        return 0;
    }
    const GuiDrawOps& draw = GuiDraw();
    auto vx = [&](int px) { return draw.fromPixelsX(static_cast<float>(px)); };
    auto vy = [&](int py) { return draw.fromPixelsY(static_cast<float>(py)); };
    const float x = static_cast<float>(pointX);
    const float y = static_cast<float>(pointY);
    const int lineHeight = static_cast<int>(std::ceil(m->ascent - m->descent + m->lineGap));
    const int top = rect.y + VerticalOffset(vertical, *m, rect.height, textHeight, extents[0]);
    const int align = static_cast<int>(horizontal & 3);
    const GuiTextEntry* e = GuiTextBuffer();

    int index = -2;
    int line = -1;
    int lineX = rect.x;
    int lineTop = top;
    int lineWidth = 0;
    for (int i = 1; i < entries; ++i) {
        ++index;
        if (e[i].glyph == -1) {
            int nextTop = top + (line + 1) * lineHeight;
            // A point above this line lies on the previous one, right of its
            // glyphs: before the line break, or after it when past the line's end.
            if (line >= 0 && y < vy(nextTop)) {
                return x < vx(lineX + lineWidth) ? index : index + 1;
            }
            ++line;
            lineTop = nextTop;
            lineWidth = e[i].x;
            lineX = align == GUI_ALIGN_RIGHT    ? rect.x + rect.width - lineWidth
                    : align == GUI_ALIGN_CENTER ? rect.x + (rect.width - lineWidth) / 2
                                                : rect.x;
            continue;
        }
        if (y < vy(lineTop)) {
            return 0;
        }
        if (y >= vy(lineTop + lineHeight)) {
            continue;
        }
        if (x < vx(lineX + e[i].x)) {
            return index;
        }
    }
    return x > vx(lineX + lineWidth) ? index + 1 : index;
}
