#pragma once
// The lexer of the menu language. It scans the text in place and makes one
// token at a time; inline Lua between backticks runs as soon as it is met.

#include "tarvon/ui/MenuTypes.h"

#include <deque>

class MenuLexer {
public:
    // `records` receives one fresh record per token; its addresses name the
    // Lua functions compiled from that token, so they must stay put.
    MenuLexer(const char* text, int length, std::deque<MenuToken>* records);

    // The next token; code 0 (TK_END) at the end of the text.
    MenuToken* Next();

    // Newlines passed so far.
    int Newlines() const { return m_newlines; }
    const char* Text() const { return m_text; }

private:
    void SkipSpace();
    MenuToken* Make(int code, int start, int length);
    void RunInlineLua(int start, int length);

    const char* m_text;
    int m_length;
    int m_pos = 0;
    int m_newlines = 0;
    int m_lineStart = 0;
    std::deque<MenuToken>* m_records;
};
