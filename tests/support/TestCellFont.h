#pragma once
// A cell-animation font written by the datakit CEV writer: sequences 0..65
// (the glyphs of character codes 1..66, 'A' is sequence 64), one frame each,
// glyph sequence s being (s % 9) + 1 pixels wide; every glyph is `height`
// high except sequence 65 (the font's line height), which is `lineHeight`.

#include <string>

std::string WriteTestCellFont(int height, int lineHeight);
