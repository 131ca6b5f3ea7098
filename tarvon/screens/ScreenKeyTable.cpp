// The key tables of the game screens (the full one and the short one of the
// screens that take little from the keyboard). Keys held down repeat with the
// "Keyboard" settings unless an entry gives its own delay and rate: 255
// practically never repeats, the arrows and zoom keys repeat early, Tab on
// every event.

#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/warp/CKeyRepeatEntry.h"

#include <SDL_keycode.h>

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

struct KeySpec {
    uint32_t key;
    uint8_t delay;
    uint8_t rate;
};

constexpr uint8_t kNever = 255;
constexpr uint8_t kEarly = 4;
// The code of the input method's composition key.
constexpr uint32_t kComposeKey = 229;

} // namespace

void InitScreenKeyTable(CKeyRepeatEntry* table, uint32_t* buffer, int count)
{
    std::memset(buffer, 0, sizeof(uint32_t) * size_t(count));
    KeySpec keys[98];
    int n = 0;
    auto add = [&](uint32_t key, uint8_t delay = 0, uint8_t rate = 0) { keys[n++] = {key, delay, rate}; };
    add(SDLK_ESCAPE, kNever);
    for (uint32_t key = '1'; key <= '9'; ++key)
        add(key);
    add(SDLK_SPACE, kNever);
    for (uint32_t key = 'a'; key <= 'z'; ++key)
        add(key);
    add('0');
    add(SDLK_BACKSPACE);
    add(SDLK_END, kNever);
    add(SDLK_HOME, kNever);
    for (uint32_t key : {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN})
        add(key, kEarly);
    add(SDLK_PRINTSCREEN, kNever);
    add(SDLK_INSERT, kNever);
    add(SDLK_DELETE);
    for (uint32_t key : {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                         SDLK_KP_8, SDLK_KP_9})
        add(key, kNever);
    add(SDLK_ASTERISK, kNever);
    add(SDLK_PLUS, kEarly);
    add(SDLK_SEPARATOR, kNever);
    add(SDLK_MINUS, kEarly);
    add(SDLK_PERIOD, kNever);
    add(SDLK_SLASH, kNever);
    for (uint32_t key : {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10,
                         SDLK_F11, SDLK_F12})
        add(key, kNever);
    add(SDLK_NUMLOCKCLEAR, kNever);
    add(SDLK_RETURN, kNever);
    for (uint32_t key : {'`', '[', ']', '\\', ';', '"', ',', '\'', '?', '_', '>', '<', '(', ')', '='})
        add(key);
    add(SDLK_TAB, 1, 1);
    add(kComposeKey, kNever);
    add(SDLK_KP_ENTER, kNever);
    add(SDLK_PAGEDOWN);
    add(SDLK_PAGEUP);
    for (int i = 0; i < count && i < n; ++i)
        table[i] = CKeyRepeatEntry(keys[i].key, keys[i].delay, keys[i].rate);
}

void InitShortScreenKeyTable(CKeyRepeatEntry* table, uint32_t* buffer, int count)
{
    std::memset(buffer, 0, sizeof(uint32_t) * size_t(count));
    const KeySpec keys[] = {
        {SDLK_ESCAPE, kNever, 0}, {SDLK_RETURN, kNever, 0}, {SDLK_PRINTSCREEN, kNever, 0}, {'8', 0, 0}, {SDLK_TAB, 1, 1},
    };
    for (int i = 0; i < count && i < int(std::size(keys)); ++i)
        table[i] = CKeyRepeatEntry(keys[i].key, keys[i].delay, keys[i].rate);
}
