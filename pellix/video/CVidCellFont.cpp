/*
 * Loads a cell animation as a font and measures text by frame sizes, a missing frame counting as
 * 0.
 */
#include "pellix/video/CVidCellFont.h"

CVidCellFont* CVidCellFont::Create(const char* name)
{
    CVidCellFont* font = new CVidCellFont(name);
    if (font->GetRes() == nullptr) {
        delete font;
        return nullptr;
    }
    return font;
}

int CVidCellFont::GetGlyphWidth(unsigned char code)
{
    VidPoint size{};
    return GetFrameSize(GlyphSequence(code), 0, size) ? size.x : 0;
}

int CVidCellFont::GetStringWidth(const char* text)
{
    int width = 0;
    // Null text measures 0, and bytes are read unsigned so that codes above 127 stay positive.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p != nullptr && *p != 0; ++p)
        width += GetGlyphWidth(*p);
    return width;
}

int CVidCellFont::GetLineHeight()
{
    VidPoint size{};
    return GetFrameSize(kLineHeightSequence, 0, size) ? size.y : 0;
}
