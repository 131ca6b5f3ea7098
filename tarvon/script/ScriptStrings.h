#pragma once
// Small text helpers of the script readers and the compiler.

#include "pellix/base/CString.h"

#include <cstdint>

// The text before the first occurrence of ch; the whole text when it does
// not occur.
CString StringBeforeChar(const CString& text, char ch);
// The text after the first occurrence of ch; empty when it does not occur.
CString StringAfterChar(const CString& text, char ch);

// The position of the first occurrence of marker at or after start in
// every byte of the text, -1 when there is none.
int FindText(const CString& text, const char* marker, int start = 0);
// The text before the first occurrence of marker: the whole text when it
// is shorter than the marker, empty when the marker does not occur. With
// bConsume the text becomes what follows the marker (when it occurs).
CString TextBefore(CString& text, const char* marker, bool bConsume);
// A script source line reduced to what the compiler reads: letters,
// numerals and ! " # ( ) * , - . [ ] _ / are kept, every other character
// dropped, and the line ends before the first two consecutive slashes.
CString CleanSourceLine(const CString& line);

struct CPoint;

// The section between the first two occurrences of marker. With one
// occurrence the section is everything after it and the text stays as it
// is; with none (or a text shorter than the marker) the section is empty.
// Otherwise the text becomes what follows the second occurrence.
CString TakeSection(CString& text, const char* marker);
// The larger of the absolute x and y differences.
int32_t GetChebyshevDistance(const CPoint& a, const CPoint& b);
