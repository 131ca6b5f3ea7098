#pragma once
// The menu system's connections to the engine around it: the game screens'
// event pre-filter, the application's per-update frame event, the text box
// drawer, the texture pages and string table the drawing reads, and the
// display and pointer that input reads. The game
// application installs them with its services.

#include <cstddef>
#include <cstdint>

union SDL_Event;

// Installs the text box drawer, the texture pages of the rectangle styles,
// the string table lookup of the menus and the pointer, the display, screen
// size and pointer position of the application object, the display's pixel
// conversions and viewport lift for the on-screen keyboard, the platform's
// touch devices, and the application cursor's pressed state and default
// pointer.
void uiInstallEngineWiring();

// What a game screen's event pre-filter returns: true when a menu consumed
// the event.
bool uiScreenPreFilter(SDL_Event* event);
// The frame event (MENU_EVENT_FRAME), sent once per application update
// after the screens updated, so held presses act. Its two data words (the
// 32-bit words after the type and time stamp) are the virtual screen's
// width and height.
constexpr size_t kMenuEventWord0 = 8;
constexpr size_t kMenuEventWord1 = 12;
void uiScreenFrame(int32_t width, int32_t height);
