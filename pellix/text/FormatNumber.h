#pragma once
// Numbers for display: separators, money, percent, ordinals, abbreviations,
// clock times, month names and colour codes; and short names packed into
// 32-bit codes.

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    FORMAT_MONEY = 0x1,        // "$"; a negative amount is coloured like FORMAT_RED
    FORMAT_GREY = 0x2,         // "^8" ... "^-"
    FORMAT_GREEN = 0x4,        // "^2" ... "^-" unless another colour applies
    FORMAT_RED = 0x8,          // "^1" ... "^-"
    FORMAT_CLOCK = 0x10,       // h:mm:ss from seconds
    FORMAT_ABBREVIATE = 0x20,  // "1.23M"; month names cut to three characters
    FORMAT_ORDINAL = 0x40,     // "1st", "2nd", "11th"
    FORMAT_NO_SEPARATORS = 0x80,
    FORMAT_PERCENT = 0x200,
    FORMAT_MONTH = 0x400,      // month name of the value 0-11
};

// Writes the text into buffer (size bytes, NUL included); returns the length
// including the NUL, or 0 (empty text, logged) when it would not fit.
int FormatNumberInto(char* buffer, size_t size, int value, uint32_t flags);

// The text in the next of four rotating 64-byte buffers: valid until four
// more numbers are formatted.
const char* FormatNumber(int value, uint32_t flags);

// First one, two or four bytes of the text (three characters take the NUL as
// the fourth) packed little-endian, every byte with bit 5 cleared; 0 for none.
uint32_t MakeUpperFourCC(const char* text);
