#pragma once
// The game's side of program start-up: the application object with the
// game's screens, and the interface start (Lua functions, "includes", the
// menus) hooked into the resource manager's start.

class PellixStartupApplication;

PellixStartupApplication& TarvonGetStartupApplication();
