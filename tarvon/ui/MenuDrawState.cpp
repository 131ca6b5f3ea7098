/*
 * Hands out the one draw state that input and drawing share; a reset overwrites it in place, so
 * references stay valid.
 */
#include "tarvon/ui/MenuDrawState.h"

namespace {
MenuDrawState g_state;
}

MenuDrawState& uiDrawState()
{
    return g_state;
}

void uiResetDrawState()
{
    g_state = MenuDrawState();
}

void uiHoverPointerMoved(int x, int y)
{
    MenuHoverTooltip& hover = g_state.hover;
    hover.pointerX = x;
    hover.pointerY = y;
    hover.frames = 0;
    hover.shown = false;
    hover.text.clear();
}
