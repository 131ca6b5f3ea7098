#pragma once
// A bitmap font drawn from a cell animation: the glyph of character code c is
// frame 0 of sequence (c - 1) & 0xFF, and every line is as high as frame 0 of
// sequence 65.

#include "pellix/video/CVidCell.h"

class CVidCellFont : public CVidCell {
public:
    static constexpr int kLineHeightSequence = 65;

    CVidCellFont() = default;
    explicit CVidCellFont(const char* name) : CVidCell(name) {}

    // A new font over the cell animation of that name; null when there is no
    // such animation or it does not load.
    static CVidCellFont* Create(const char* name);

    static int GlyphSequence(unsigned char code) { return (code - 1) & 0xFF; }
    // The width of the glyph for the code; 0 when the font has no such glyph.
    int GetGlyphWidth(unsigned char code);
    // The sum of the glyph widths over the text's bytes.
    int GetStringWidth(const char* text);
    int GetLineHeight();
};
