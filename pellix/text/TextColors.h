#pragma once
// In-text colour codes: "^" followed by "-" (back to the starting colour) or
// by a character that the Lua table fontcolors knows; "^0x" followed by eight
// hexadecimal characters sets red, green and blue, keeping the alpha.
// And the two colours of edit fields: the text cursor and the selection.

#include <cstdint>

bool GuiIsColorCode(int c);
// The fontcolors value of c read as hexadecimal (0 when unknown).
uint32_t GuiColorCodeValue(int c);
// Value of up to eight hexadecimal characters (stops at the first other one).
uint32_t GuiParseHex8(const char* text);

void GuiSetCaretColor(uint32_t colour);
void GuiSetSelectionColor(uint32_t colour);
uint32_t GuiCaretColor();
uint32_t GuiSelectionColor();
