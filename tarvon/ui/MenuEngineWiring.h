#pragma once
// The menu system's connections to the engine around it: the game screens'
// event pre-filter, the application's per-update frame event, the text box
// drawer, the texture pages and string table the drawing reads, and the
// display and pointer that input reads. The game
// application installs them with its services.

union SDL_Event;

// Installs the text box drawer, the texture pages of the rectangle styles,
// the string table lookup of the menus and the pointer, the display, screen
// size and pointer position of the application object, and the pointer's
// pressed flag.
void uiInstallEngineWiring();

// What a game screen's event pre-filter returns: true when a menu consumed
// the event.
bool uiScreenPreFilter(SDL_Event* event);
// The frame event (MENU_EVENT_FRAME), sent once per application update
// after the screens updated, so held presses act.
void uiScreenFrame();
