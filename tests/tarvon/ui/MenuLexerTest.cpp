/*
 * Checks the keyword lookup and the lexer that turns menu source into tokens. Lookups go straight
 * to the keyword table, while the lexer tests mostly collect a whole text through one helper and
 * compare codes and texts in order. Lua between backquotes runs while the text is being lexed, so
 * those tests need a Lua state and look at globals and the log as well.
 */
#include "tarvon/ui/MenuKeywords.h"
#include "tarvon/ui/MenuLexer.h"
#include "tarvon/ui/MenuTokens.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

// Owns a copy of the token's text, because the token records are gone when LexAll returns.
struct Lexed {
    int code;
    std::string text;
};

std::vector<Lexed> LexAll(const std::string& text)
{
    std::deque<MenuToken> records;
    MenuLexer lexer(text.data(), int(text.size()), &records);
    std::vector<Lexed> out;
    // Stops at the end token and leaves it out of the result. Token text is cut by its length, not
    // by a terminating null.
    for (MenuToken* t = lexer.Next(); t->code != TK_END; t = lexer.Next())
        out.push_back({t->code, std::string(t->text, size_t(t->length))});
    return out;
}

} // namespace

TEST(MenuKeywordTest, EveryRowMatchesInAnyCase)
{
    size_t count = 0;
    const MenuKeyword* rows = uiMenuKeywords(&count);
    ASSERT_EQ(count, 124u);
    std::set<std::string> distinct;
    for (size_t i = 0; i < count; ++i) {
        std::string word = rows[i].keyword;
        distinct.insert(word);
        std::string upper = word, lower = word;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        EXPECT_EQ(uiLookupKeyword(word.data(), word.size()), rows[i].token) << word;
        EXPECT_EQ(uiLookupKeyword(upper.data(), upper.size()), rows[i].token) << upper;
        EXPECT_EQ(uiLookupKeyword(lower.data(), lower.size()), rows[i].token) << lower;
    }
    // Two of the 124 rows repeat a spelling. The loop demands each row's own token back, so
    // repeated rows must agree on it. A new row changes both counts.
    EXPECT_EQ(distinct.size(), 122u);
    EXPECT_EQ(uiLookupKeyword("TransParent", 11), TK_USEALPHA);
    EXPECT_EQ(uiLookupKeyword("usealpha", 8), TK_USEALPHA);
    // Prefixes and extensions of keywords are plain words.
    EXPECT_EQ(uiLookupKeyword("men", 3), 0);
    EXPECT_EQ(uiLookupKeyword("menus", 5), 0);
    // The given length bounds the word: three characters of "menu" are "men", which is no keyword.
    EXPECT_EQ(uiLookupKeyword("menu", 3), 0);
    std::string longWord(300, 'a');
    EXPECT_EQ(uiLookupKeyword(longWord.data(), longWord.size()), 0);
}

TEST(MenuLexerTest, TokensOfEachLexicalForm)
{
    const std::string text = "MeNu { -- a comment with menu } inside\n"
                             "-5 'single \"q\"' \"\" bareWord 1.5 (x), = ; 12ab\n"
                             "\"unterminated";
    // The comment hides its brace up to the line's end. A minus is a token of its own, and 1.5
    // gives 1 and 5 because the dot is skipped, like parentheses, commas, equals signs and
    // semicolons. An unterminated string runs to the end of the text.
    std::vector<Lexed> expected = {
        {TK_MENU, "MeNu"}, {TK_LC, "{"}, {TK_MINUS, "-"}, {TK_NUMBER, "5"},
        {TK_STRING, "single \"q\""}, {TK_STRING, ""}, {TK_STRING, "bareWord"},
        {TK_NUMBER, "1"}, {TK_NUMBER, "5"}, {TK_STRING, "x"}, {TK_NUMBER, "12"},
        {TK_STRING, "ab"}, {TK_STRING, "unterminated"},
    };
    std::vector<Lexed> got = LexAll(text);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, expected[i].code) << i;
        EXPECT_EQ(got[i].text, expected[i].text) << i;
    }
}

TEST(MenuLexerTest, TokensKnowTheirLineAndColumn)
{
    const std::string text = "menu\n  'two\nlines' {";
    // The three token pointers are read after later calls of Next, so records must not move. A
    // deque keeps its elements in place when it grows at the end.
    std::deque<MenuToken> records;
    MenuLexer lexer(text.data(), int(text.size()), &records);
    MenuToken* menu = lexer.Next();
    MenuToken* str = lexer.Next();
    MenuToken* lc = lexer.Next();
    EXPECT_EQ(menu->line, 0);
    EXPECT_EQ(menu->column, 1);
    EXPECT_EQ(str->line, 1);
    EXPECT_EQ(str->column, 3);
    EXPECT_EQ(lc->line, 2);
    EXPECT_EQ(lc->column, 8);
    EXPECT_EQ(lexer.Newlines(), 2);
}

using MenuInlineLuaTest = MenuFixture;

TEST_F(MenuInlineLuaTest, RunsOnceWhenMetAndLeavesTheStackAlone)
{
    std::vector<Lexed> got = LexAll("menu `inlineRuns = (inlineRuns or 0) + 1 return 1, 2` {");
    // The chunk gives no token, and neither do its two return values.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].code, TK_LC);
    EXPECT_EQ(Number("inlineRuns"), 1);
}

TEST_F(MenuInlineLuaTest, LoadAndRunErrorsAreLogged)
{
    // Static, so that the hook's lambda can write it without a capture.
    static std::string s_title;
    uiHooks().errorBox = [](const char* title, const char*) { s_title = title; };
    LogCapture log;
    LexAll("`this is not lua`");
    ASSERT_TRUE(log.Contains("Err: [string \"menu\"]"));
    EXPECT_EQ(s_title, "Vastrium Engine - Ostrel");
    // This chunk compiles but fails when run, which logs the message together with the chunk's
    // source.
    LexAll("`error('boom')`");
    EXPECT_TRUE(log.Contains("Error [[string \"menu\"]:1: boom] with inline lua: error('boom')"));
    // The message handler logs the traceback as well.
    EXPECT_TRUE(log.Contains("stack traceback"));
}
