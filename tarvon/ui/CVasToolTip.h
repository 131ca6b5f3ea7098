#pragma once
// The tooltip the pointer carries: a cell-derived drawable whose Render
// draws a text box through the menus' tooltip drawing, and whose selection
// plays a paper sound.

#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/CVidCell.h"

#include <cstdint>

class CVasToolTip : public CVidCell {
public:
    static constexpr uint16_t kNoKey = 0xFFFF;
    // Engine string of the modifier prefix.
    static constexpr uint32_t kModifierPrefixString = 0xF003A3;

    CVasToolTip();

    // Draws the text box at (x, y): at the point when the placement is 0,
    // else to the right of the reference rectangle (the display hands an
    // empty one). The polygon arguments of a cell draw are not used.
    bool Render(int x, int y, const VidRect& clip, CVidPoly* polygons, int polygonCount, uint32_t flags,
                int alpha) override;

    // The key-name prefix of a tooltip: empty when the game hides key names;
    // else the first bound key of the two ("CTRL-" before it when bound with
    // the modifier) and " : ".
    static CString FormatTooltipPrefix(const CString& text, uint16_t key1, uint16_t key2);

    CString m_text;
    int32_t m_nPlacement = 0;
    CVidTextFont m_font;
    CSound m_sound;
};
