#pragma once
// What the end-to-end run checks of the screens' menus: the five option
// menus with one option each written to the settings when the options
// closed, the rest's question and its answer, the refused save name, the
// save list's own modes and deletes, the world's quick-loot bar and death
// screen, the connection screen's dialogs with the refused join, and the
// start menu's campaign choice; the console's lines, the debug keys, the
// chapter card, the text screen and the riverbank's area map.

#include <string>

class GameProcess;

void ExpectScreensMenus(const GameProcess& game, const std::string& home);
