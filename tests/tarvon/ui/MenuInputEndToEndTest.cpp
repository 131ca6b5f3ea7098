// A player's road through the menus with events on the platform queue:
// a click opens a menu, typing fills its field, Return ends the edit and
// Escape closes the menu again.

#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/ui/InputFixture.h"

class MenuInputEndToEndTest : public InputFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        InputFixture::SetUp();
        // The real platform queue: pushed events come back through the pump.
        uiInputHooks().pushPlatformEvent = [](const SDL_Event& e) {
            SDL_Event copy = e;
            SDL_PushEvent(&copy);
        };
    }
    void TearDown() override
    {
        InputFixture::TearDown();
        SDL_Quit();
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // What the frame loop does: every queued event goes to the menus first.
    static int Pump()
    {
        int consumed = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            consumed += uiHandleEvent(&e) ? 1 : 0;
        return consumed;
    }
};

TEST_F(MenuInputEndToEndTest, ClickOpensMenuTypingFillsFieldEscapeCloses)
{
    Load("menu { name 'MAIN' button { area 100 100 200 50 action \"Vastrium_PushMenu('NAMING')\" } }"
         "menu { name 'NAMING' modal edit { name 'who' area 300 300 400 40 var 'playerName' maxlines 1 } }");
    Run("playerName = ''");
    Run("Vastrium_PushMenu('MAIN')");

    Push(Motion(150, 120));
    Push(Button(SDL_MOUSEBUTTONDOWN, 150, 120));
    Push(Button(SDL_MOUSEBUTTONUP, 150, 120));
    Pump();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MAIN", "NAMING"}));

    Push(Button(SDL_MOUSEBUTTONDOWN, 310, 310));
    Push(Button(SDL_MOUSEBUTTONUP, 310, 310));
    for (const char* piece : {"Al", "d", "\xC3\xA9"})
        Push(TextInput(piece));
    Push(Key(SDL_KEYDOWN, SDLK_LEFT));
    Push(TextInput("r"));
    Pump();
    EXPECT_EQ(Text("playerName"), "Aldr\xC3\xA9");
    Run("focused = Vastrium_TextEditHasFocus()");
    EXPECT_EQ(Number("focused"), 1);

    Push(Key(SDL_KEYDOWN, SDLK_RETURN));
    Pump();
    EXPECT_EQ(Number((Run("focused = Vastrium_TextEditHasFocus()"), "focused")), 0);
    EXPECT_EQ(uiFindItem("who")->editCursor, -1);

    // The modal menu keeps clicks from the menu below; Escape closes it.
    Push(Button(SDL_MOUSEBUTTONDOWN, 150, 120));
    Push(Button(SDL_MOUSEBUTTONUP, 150, 120));
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Pump();
    EXPECT_EQ(StackNames(), std::vector<std::string>{"MAIN"});
}
