/*
 * Replaces the platform, clipboard, sound and text measuring behind the menus with small recorders
 * and fixed arithmetic, so input tests run without a window or font. A test loads a menu, builds
 * events with the helpers and passes them to Send, then reads the outcome from Lua globals, menu
 * items or the recorded lists. The recorders are static and shared by all tests, so SetUp empties
 * them.
 */
#pragma once
// Menus with the input state, the neighbour hooks and the Lua library set
// up fresh for every test; events are built as the platform sends them.
// Text is measured as a fixed-width font: 10 pixels a character, one line
// per newline.

#include "pellix/platform/PlatformGestures.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class InputFixture : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The resets come before the hooks are assigned below; the other way round they would wipe
        // the replacements again.
        uiInput() = MenuInputState();
        uiResetDrawState();
        uiResetDrawServices();
        uiResetInputHooks();
        uiResetVastriumHooks();
        s_pushed.clear();
        s_clipboard.clear();
        s_sounds.clear();
        uiInputHooks().pushPlatformEvent = [](const SDL_Event& e) { s_pushed.push_back(e); };
        // Reports false for an empty clipboard, so a paste with nothing to insert can be told from
        // a real one.
        uiInputHooks().getClipboard = [](std::string* t) {
            *t = s_clipboard;
            return !t->empty();
        };
        uiInputHooks().setClipboard = [](const char* t) { s_clipboard = t; };
        uiDrawServices().playSound = [](const char* name) { s_sounds.push_back(name); };
        uiDrawServices().tooltipDelay = [] { return 60; };
        uiInputHooks().editModeSetting = [] { return 0; };
        uiInputHooks().textLineCount = [](const MenuItem*, const char* text, const MenuRect&) {
            return 1 + int(std::count(text, text + strlen(text), '\n'));
        };
        uiInputHooks().textHeight = [](const MenuItem*, const char* text, int) {
            return 20 * (1 + int(std::count(text, text + strlen(text), '\n')));
        };
        // Adding 5 before dividing by 10 rounds to the nearest gap between characters: 14 pixels
        // in gives 1, 15 gives 2. The result is capped at the length in characters, not bytes, so
        // a point beyond the end lands after the last one.
        uiInputHooks().textHitTest = [](const MenuItem*, const char* text, const MenuRect& r, int x, int) {
            return std::min(uiUtf8Length(text), (x - r.left + 5) / 10);
        };
        uiRegisterLuaFunctions();
    }
    void TearDown() override
    {
        uiInput() = MenuInputState();
        uiResetDrawState();
        uiResetDrawServices();
        uiResetInputHooks();
        uiResetVastriumHooks();
        MenuFixture::TearDown();
    }

    // SDL_Event is a union, so it is zeroed as a whole; members a helper does not set then read as
    // 0.
    static SDL_Event Blank(uint32_t type)
    {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = type;
        return e;
    }
    static SDL_Event Motion(int x, int y)
    {
        SDL_Event e = Blank(SDL_MOUSEMOTION);
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(uint32_t type, int x, int y, int button = 1, int clicks = 1)
    {
        SDL_Event e = Blank(type);
        e.button.x = x;
        e.button.y = y;
        e.button.button = uint8_t(button);
        e.button.clicks = uint8_t(clicks);
        return e;
    }
    static SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = 0)
    {
        SDL_Event e = Blank(type);
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event TextInput(const char* text)
    {
        SDL_Event e = Blank(SDL_TEXTINPUT);
        // Copies at most one byte less than the buffer. The zeroed last byte ends the string even
        // when the text is cut.
        strncpy(e.text.text, text, sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event Wheel(int y)
    {
        SDL_Event e = Blank(SDL_MOUSEWHEEL);
        e.wheel.y = y;
        return e;
    }
    static SDL_Event Gesture(uint32_t type, float x, float y)
    {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        MakeGesturePointEvent(e, type, x, y);
        return e;
    }

    // Sends one event through the whole dispatch.
    static bool Send(SDL_Event e) { return uiHandleEvent(&e); }
    // A left click: button down and up at the point.
    static void Click(int x, int y, int button = 1)
    {
        Send(Button(SDL_MOUSEBUTTONDOWN, x, y, button));
        Send(Button(SDL_MOUSEBUTTONUP, x, y, button));
    }

    // A nil global reads as an empty string; IsNil tells the two apart.
    std::string Text(const char* global)
    {
        lua_getglobal(L, global);
        const char* s = lua_tostring(L, -1);
        // The characters belong to Lua, so they are copied before the value is popped.
        std::string text = s ? s : "";
        lua_pop(L, 1);
        return text;
    }
    bool IsNil(const char* global)
    {
        lua_getglobal(L, global);
        bool nil = lua_isnil(L, -1);
        lua_pop(L, 1);
        return nil;
    }
    // Lists the open menus from stack index 0 upwards.
    std::vector<std::string> StackNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < uiGetStackDepth(); ++i)
            names.push_back(uiGetStackMenu(i)->name);
        return names;
    }

    static inline std::vector<SDL_Event> s_pushed;
    static inline std::string s_clipboard;
    static inline std::vector<std::string> s_sounds;
};
