#pragma once
// The fade between two menus: black over the screen rising in steps of 75,
// the swap at full black, then falling again.

// Starts a fade from the top menu to the menu (name, panel, state); without
// a top menu it just pushes, without the target it just pops the top.
void uiStartTransition(const char* name, int panel, int state);

// One frame of the fade, called once per rendered frame: returns the alpha
// (0-255) of the black rectangle to draw over the virtual screen, or -1
// when no fade runs. Swaps the menus at full black.
int uiTransitionFrame();

bool uiIsTransitionRunning();
void uiResetTransition();
