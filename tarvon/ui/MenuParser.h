#pragma once
// The parser of the menu language: a recursive-descent reading of the
// grammar with the behaviour of its LALR(1) automaton kept where menu
// authors can see it: a bad token is reported with its line and column and
// dropped, the next report waits for three accepted tokens, and more than
// 100 nested entries empty the parse, which starts over with the next token.

class MenuLexer;
class MenuCompiler;
struct MenuToken;
struct MenuItem;
struct MenuColumn;
struct MenuVariant;

constexpr int MENU_PARSER_STACK = 100;

class MenuParser {
public:
    MenuParser(MenuLexer& lexer, MenuCompiler& compiler, bool debugMode);
    // Parses to the end of the text; false when the parse failed there.
    bool Run();

private:
    struct Number {
        int value = 0;
        const char* start = nullptr; // the first figure or the minus sign
        const MenuToken* last = nullptr;
    };

    bool Alive() const { return !m_failed && !m_reset; }
    int Look() const;
    MenuToken* Shift();
    void Error();
    MenuToken* Expect(int code);

    bool ParseNumber(Number* out);
    MenuVariant* ParseVariant();
    MenuVariant* ParseColor();
    bool ParseAlign(int* out);
    bool ParseFourNumbers(int out[4], Number* first = nullptr, Number* last = nullptr);

    void ParseMenu();
    bool ParseMenuOption();
    MenuItem* ParseItem();
    MenuItem* ParseItemBody(int type, int depthBefore);
    MenuColumn* ParseColumn();
    MenuItem* ParseItems();
    bool ParseItemOption();
    bool ParseTextOption();

    MenuLexer& m_lexer;
    MenuCompiler& m_compiler;
    MenuToken* m_look = nullptr;
    int m_depth = 1; // entries an LALR stack would hold, its start state included
    int m_errorCount = -1;
    bool m_failed = false;
    bool m_reset = false;
    bool m_debug;
};
