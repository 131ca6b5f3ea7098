#pragma once
// The keywords of the menu language and their tokens, matched in any case.

#include <cstddef>

struct MenuKeyword {
    const char* keyword;
    int token;
};

// The keyword table as written (124 rows, two of them repeated).
const MenuKeyword* uiMenuKeywords(size_t* count);

// Token of the word (text, length), compared without case; 0 when the word
// is no keyword. Words of any length are accepted.
int uiLookupKeyword(const char* word, size_t length);
