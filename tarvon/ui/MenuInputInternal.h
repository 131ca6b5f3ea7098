#pragma once
// Small helpers shared by the input files: Lua globals and event kinds.

#include "tarvon/ui/MenuTypes.h"

#include <SDL.h>

#include <string>

void uiSetGlobalInt(const char* name, int value);
void uiSetGlobalText(const char* name, const char* text);
void uiSetGlobalNil(const char* name);
// The global's value as text ("" when it is neither text nor number).
std::string uiGlobalText(const char* name);
int uiGlobalInt(const char* name);
// Runs an action reference (0: nothing) with `instanceId` set first.
void uiRunItemAction(const MenuItem* item, int ref);
// The clickable value reads true, or the item has none.
bool uiClickable(const MenuItem* item);
// The editor's near-edge flags (left, top, right, bottom within 16 px).
void uiSetNearEdges(const MenuRect& rect, int x, int y, bool near[4]);

inline bool uiIsGestureType(uint32_t type)
{
    return type == 0x805 || type == 0x806 || type == 0x807;
}
inline bool uiIsButtonUpLike(uint32_t type)
{
    return type == SDL_MOUSEBUTTONUP || type == SDL_FINGERUP || uiIsGestureType(type);
}
// The button number of a button event (1 for the others).
inline int uiEventButton(const SDL_Event* e)
{
    return e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP ? e->button.button : 1;
}
inline int uiEventClicks(const SDL_Event* e)
{
    return e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP ? e->button.clicks : 1;
}
