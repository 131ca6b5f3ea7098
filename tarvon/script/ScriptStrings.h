#pragma once
// Small text helpers of the script readers and the compiler.

#include "pellix/base/CString.h"

// The text before the first occurrence of ch; the whole text when it does
// not occur.
CString StringBeforeChar(const CString& text, char ch);
// The text after the first occurrence of ch; empty when it does not occur.
CString StringAfterChar(const CString& text, char ch);
