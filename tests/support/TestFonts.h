#pragma once
// The DejaVu fonts installed by the system's font package, read once per
// test program and kept for its life (fonts keep pointers into their data).

#include <string>
#include <vector>

// Bytes of /usr/share/fonts/truetype/dejavu/<file>; the test fails (and an
// empty vector comes back) when the file is missing.
const std::vector<unsigned char>& DejaVuBytes(const std::string& file = "DejaVuSans.ttf");

struct GuiFont;
// DejaVu Sans as a glyph cache, made once and kept for the program's life.
GuiFont* DejaVuGuiFont();
