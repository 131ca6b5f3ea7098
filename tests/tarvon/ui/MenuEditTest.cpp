/*
 * Checks text editing from the bottom up: the UTF-8 insert and delete helpers on plain strings
 * first, then a focused edit field driven by simulated input. The edited text lives in the Lua
 * global "txt" while the cursor and selection live in the MenuItem, so tests look at both after an
 * event. Send returns whether the event was consumed. Field leaves the item focused with its
 * cursor at the end, which is where the tests start counting from.
 */
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/ui/InputFixture.h"

TEST(uiInsertTextTest, InsertsBeforeCharacterCountedInUtf8)
{
    const std::string e2 = "\xC3\xA9"; // two-byte letter
    // Positions count characters, not bytes: in the accented cases position 2 is byte 3. With
    // single-byte letters the result may reach 8191, so 8190 + 1 still fits.
    struct Case {
        std::string text;
        int position;
        std::string insertion;
        std::string expected;
    } cases[] = {
        {"abc", 0, "X", "Xabc"},
        {"abc", 3, "X", "abcX"},
        {"a" + e2 + "c", 2, "X", "a" + e2 + "Xc"},
        {"a" + e2 + "c", 3, "X", "a" + e2 + "cX"},
        {std::string(8190, 'a'), 0, "X", "X" + std::string(8190, 'a')},
        {std::string(8191, 'a'), 0, "X", std::string(8191, 'a')}, // over the limit: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiInsertText(c.text, c.position, c.insertion), c.expected) << c.position;
}

TEST(uiDeleteCharsTest, RemovesWholeCharacters)
{
    const std::string three = "\xE2\x82\xAC", four = "\xF0\x9F\x98\x80";
    EXPECT_EQ(uiDeleteChars("a" + three + "b", 1, 1), "ab");
    EXPECT_EQ(uiDeleteChars(four + "x", 0, 1), "x");
    EXPECT_EQ(uiDeleteChars("abcdef", 2, 3), "abf");
    // A position past the end removes nothing.
    EXPECT_EQ(uiDeleteChars("ab", 5, 1), "ab");
    // Seven bytes, four characters: 1 + 1 + 2 + 3.
    EXPECT_EQ(uiUtf8Length("ab\xC3\xA9" + three), 4);
}

class uiEditKeyHandlerTest : public InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        // Makes ^R a known colour code; the tests of colour closing depend on it.
        Run("fontcolors = { R = 'FF0000' }");
    }
    // An edit field at (100, 100), 300 x 40, editing the global "txt".
    MenuItem* Field(const std::string& options = "", const std::string& value = "")
    {
        Load("menu { name 'A' edit { name 'field' area 100 100 300 40 var 'txt' " + options + " } }");
        uiPushMenu("A");
        // The value must be set before the focus call, which places the cursor after the last
        // character of the text it finds.
        lua_pushstring(L, value.c_str());
        lua_setglobal(L, "txt");
        uiFocusTextEdit("field");
        return uiFindItem("field");
    }
};

TEST_F(uiEditKeyHandlerTest, FocusPutsCursorAfterLastCharacter)
{
    MenuItem* field = Field("", "ab\xC3\xA9");
    EXPECT_EQ(field->editCursor, 3);
    EXPECT_TRUE(uiIsEditFocused());
    // Focusing a name that no item has drops the current focus, and the old field's cursor goes
    // back to -1.
    uiFocusTextEdit("nothing");
    EXPECT_FALSE(uiIsEditFocused());
    EXPECT_EQ(field->editCursor, -1);
}

TEST_F(uiEditKeyHandlerTest, TypingAndCursorKeys)
{
    MenuItem* field = Field("", "ac");
    Send(Key(SDL_KEYDOWN, SDLK_LEFT));
    Send(TextInput("b"));
    EXPECT_EQ(Text("txt"), "abc");
    EXPECT_EQ(field->editCursor, 2);
    Send(Key(SDL_KEYDOWN, SDLK_HOME));
    Send(Key(SDL_KEYDOWN, SDLK_DELETE));
    EXPECT_EQ(Text("txt"), "bc");
    Send(Key(SDL_KEYDOWN, SDLK_END));
    // The cursor is already behind the last character, so Right leaves it at 2.
    Send(Key(SDL_KEYDOWN, SDLK_RIGHT));
    EXPECT_EQ(field->editCursor, 2);
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(Text("txt"), "b");
    // A key the field has no use for here is reported as not consumed.
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_UP)));
}

TEST_F(uiEditKeyHandlerTest, BackspaceDeletesSelectionOrWholeCharacter)
{
    MenuItem* field = Field("actionalt \"changes = (changes or 0) + 1\"", "abcdefg");
    // The selection is half open: 2 to 5 covers "cde". Backspace removes it in one step, moves the
    // cursor to its start and runs actionalt once.
    field->editSelectionStart = 2;
    field->editSelectionEnd = 5;
    field->editCursor = 5;
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(Text("txt"), "abfg");
    EXPECT_EQ(field->editCursor, 2);
    EXPECT_EQ(Number("changes"), 1);

    // The text is replaced behind the field's back, so End sets the cursor for the new text. One
    // Backspace then takes all three bytes of the last character.
    Run("txt = 'x\xE2\x82\xAC'");
    Send(Key(SDL_KEYDOWN, SDLK_END));
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(Text("txt"), "x");
}

TEST_F(uiEditKeyHandlerTest, LimitsOfLinesAndCharacters)
{
    // The limit is exclusive: with maxchars 10 a field of nine characters refuses the tenth, and
    // the cursor stays put.
    MenuItem* field = Field("maxchars 10", "123456789");
    Send(TextInput("0"));
    EXPECT_EQ(Text("txt"), "123456789");
    EXPECT_EQ(field->editCursor, 9);

    uiClearMenus();
    Field("maxlines 1", "one");
    // On a single-line field Return is consumed but ends editing instead of adding a line.
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_EQ(Text("txt"), "one");
    EXPECT_FALSE(uiIsEditFocused());

    uiClearMenus();
    Field("maxlines 2", "one");
    Send(Key(SDL_KEYDOWN, SDLK_RETURN));
    Send(TextInput("x"));
    EXPECT_EQ(Text("txt"), "one\nx");
    Send(Key(SDL_KEYDOWN, SDLK_RETURN)); // a third line is refused
    EXPECT_EQ(Text("txt"), "one\nx");
}

TEST_F(uiEditKeyHandlerTest, ClipboardCopyAndPaste)
{
    MenuItem* field = Field("", "hello");
    field->editSelectionStart = 1;
    field->editSelectionEnd = 4;
    Send(Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(s_clipboard, "ell");
    Send(Key(SDL_KEYDOWN, SDLK_END));
    // Either Ctrl key works. The paste goes in at the cursor, 5 + 3 = 8, and the earlier selection
    // is not replaced.
    Send(Key(SDL_KEYDOWN, SDLK_v, KMOD_RCTRL));
    EXPECT_EQ(Text("txt"), "helloell");
    EXPECT_EQ(field->editCursor, 8);

    // Setting the global directly gets past the insertion limit, so the copy's own cap of 32766
    // bytes can be seen.
    Run("txt = string.rep('a', 40000)");
    field->editSelectionStart = 0;
    field->editSelectionEnd = 40000;
    Send(Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(s_clipboard.size(), 32766u);
}

TEST_F(uiEditKeyHandlerTest, HookResultDecides)
{
    Field("action \"seen = key_pressed or letter_pressed; return verdict\"", "ab");
    struct Case {
        int verdict;
        bool consumed;
        const char* text;
    } cases[] = {{0, false, "ab"}, {-1, true, "ab"}, {1, true, "abz"}};
    // Verdict 0 leaves the event unconsumed, -1 consumes it without editing, and 1 lets the edit
    // go ahead. The inserting case comes last so that the cursor is still at 2 for each.
    for (const Case& c : cases) {
        Run("txt = 'ab' verdict = " + std::to_string(c.verdict));
        EXPECT_EQ(Send(TextInput("z")), c.consumed) << c.verdict;
        EXPECT_EQ(Text("txt"), c.text) << c.verdict;
        EXPECT_EQ(Text("seen"), "z");
        // The global is set only while the action runs.
        EXPECT_TRUE(IsNil("letter_pressed"));
    }
    Send(Key(SDL_KEYDOWN, SDLK_END));
    // For keys the action gets the key code as a number, in key_pressed rather than
    // letter_pressed.
    EXPECT_EQ(Number("seen"), SDLK_END);
    EXPECT_TRUE(IsNil("key_pressed"));
}

TEST_F(uiEditKeyHandlerTest, EndingClosesAnOpenColour)
{
    // Only a colour still open at the end gets ^- appended; ^Z is not in fontcolors, so it opens
    // nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"^Rred", "^Rred^-"},
        {"^Rred^- plain", "^Rred^- plain"},
        {"^R\xC3\xA9t\xC3\xA9", "^R\xC3\xA9t\xC3\xA9^-"},
        {"no colour ^Z", "no colour ^Z"},
    };
    for (const auto& [value, expected] : cases) {
        uiClearMenus();
        Field("", value);
        uiEndEdit();
        EXPECT_EQ(Text("txt"), expected);
    }
}

TEST_F(uiEditKeyHandlerTest, PressPlacesCursorAndDragSelects)
{
    MenuItem* field = Field("", "abcdefgh");
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, 120, 110))); // 20 px in: before 'c'
    EXPECT_EQ(field->editCursor, 2);
    // Characters are 10 px wide here: release at 150 is 50 px in, so the selection runs from 2 to
    // 5.
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONUP, 150, 110)));
    EXPECT_EQ(field->editSelectionStart, 2);
    EXPECT_EQ(field->editSelectionEnd, 5);
    EXPECT_FALSE(Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10))); // outside ends editing
    EXPECT_FALSE(uiIsEditFocused());
}

// The platform's text input runs while an edit is focused and stops with
// the edit when the menu holding it leaves the stack.
TEST_F(uiEditKeyHandlerTest, ClosingTheMenuEndsTheEditAndItsTextInput)
{
    // The offscreen driver needs no display, and override priority beats a driver set in the
    // environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL may start with text input already active; stopping it first proves that focusing the
    // field turned it on.
    SDL_StopTextInput();
    MenuItem* field = Field("", "^Rred");
    EXPECT_TRUE(SDL_IsTextInputActive());
    uiPopMenu("A");
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(uiIsEditFocused());
    EXPECT_EQ(field->editCursor, -1);
    // Popping the menu ends the edit the same way uiEndEdit does, open colour included.
    EXPECT_EQ(Text("txt"), "^Rred^-");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Later tests in this process must not inherit the forced driver.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}
