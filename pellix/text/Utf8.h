#pragma once
// UTF-8 one code point at a time, and in-place case conversion through the
// engine's fixed case table (a table, not the C library's locale, so every
// platform upper-cases names the same way).

#include <cstddef>

// Decodes the code point at *cursor and moves the cursor past it.
// NUL: 0, cursor unchanged. A sequence cut short by a byte that is not a
// continuation: 0, cursor unchanged (callers take it as the end of the text).
// A stray byte (continuation or invalid lead): -65, cursor moves one byte.
int Utf8DecodeNext(const char** cursor);

// Appends the UTF-8 form of a code point at *writer and moves it; returns the
// bytes written (0 for 0xFFFE, 0xFFFF and values above 0x10FFFF).
int Utf8EncodeAppend(char** writer, int codePoint);

// In place; the text never grows (the one pair of different lengths, dotless
// i and I, shrinks when upper-cased and is never produced when lower-casing).
void Utf8MakeUpper(char* text);
void Utf8MakeLower(char* text);

// The case table: pairs of (lower, upper), sorted by the lower-case column.
struct Utf8CasePair {
    int lower;
    int upper;
};
const Utf8CasePair* Utf8CaseTable(size_t* count);
