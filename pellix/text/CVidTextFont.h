#pragma once
// The font object that screens, menus and tooltips hold: a TrueType font (with
// a per-language override) or, for two cell-animation fonts, a bitmap font;
// its colour and point size come from the settings.

#include <cstdint>

#include "libgui/GuiDraw.h"

struct GuiFont;
class CVidCellFont;

class CVidTextFont {
public:
    CVidTextFont();
    ~CVidTextFont();
    CVidTextFont(const CVidTextFont&) = delete;
    CVidTextFont& operator=(const CVidTextFont&) = delete;

    // Picks the font, colour and size for a resource name; returns the point
    // size, or 0 when no TrueType font exists.
    int SetResRef(const char* name);
    void SetColor(uint32_t colour) { m_color = colour; }
    void SetSecondColor(uint32_t colour) { m_secondColor = colour; }
    void SetZoom(int percent) { m_zoom = percent; }

    int GetStringWidth(const char* text, int width);
    int GetStringHeight(const char* text, int width);
    int GetLineHeight();
    // Draws text fitted into (x, y, width, height); clip is (x, y, width,
    // height) too. options: bits 0-31 vertical flags, 32-39 shadow, 40-47 box.
    void DrawString(const char* text, int x, int y, int width, int height, const GuiClip& clip,
                    uint32_t horizontal, uint64_t options);

    const char* GetResRef() const { return m_resName; }
    GuiFont* GetFont() const { return m_font; }
    CVidCellFont* GetBitmapFont() const { return m_bitmapFont; }
    uint32_t GetColor() const { return m_color; }
    int GetPointSize() const { return m_pointSize; }

private:
    int ScaledSize() const { return m_pointSize * m_zoom / 100; }

    char m_resName[9];               // the TrueType resource in use
    GuiFont* m_font = nullptr;       // its glyph cache (owned by the resource)
    CVidCellFont* m_bitmapFont = nullptr;  // owned
    uint32_t m_color = 0;
    uint32_t m_secondColor = 0xFFFFFFFFu;
    int m_pointSize = 10;
    int m_zoom = 100;
};
