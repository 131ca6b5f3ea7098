#include "tarvon/ui/MenuEngineWiring.h"

#include "libgui/GuiDraw.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawImages.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <SDL.h>

#include <cstring>

namespace {

CAppDisplay* Display()
{
    return g_pPellix ? g_pPellix->GetDisplay() : nullptr;
}

// The menu system's rectangle style behind text drawn with a box, clipped
// to its own rectangle.
void TextBox(int x, int y, int width, int height, int style, int value)
{
    const GuiClip rect{x, y, width, height};
    uiDrawBox(style, rect, value, rect);
}

void WindowToScreen(int* x, int* y)
{
    if (const CAppDisplay* display = Display()) {
        const CPoint p = display->WindowToScreen(*x, *y);
        *x = p.x;
        *y = p.y;
    }
}

// The size finger positions (fractions of the window) are scaled by before
// they are converted like any window point.
void WindowSize(int* width, int* height)
{
    if (const CAppDisplay* display = Display()) {
        *width = display->m_nRealWidth;
        *height = display->m_nRealHeight;
    } else {
        uiHooks().virtualScreenSize(width, height);
    }
}

void VirtualScreenSize(int* width, int* height)
{
    if (const CAppDisplay* display = Display(); display && display->m_nVirtualWidth > 0) {
        *width = display->m_nVirtualWidth;
        *height = display->m_nVirtualHeight;
    } else {
        *width = 1024;
        *height = 768;
    }
}

void LastPointer(int* x, int* y)
{
    if (g_pPellix) {
        *x = g_pPellix->m_lastMousePoint.x;
        *y = g_pPellix->m_lastMousePoint.y;
    }
}

void ClearPointerPressed()
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = 0;
}

} // namespace

bool uiScreenPreFilter(SDL_Event* event)
{
    return uiHandleEvent(event);
}

void uiScreenFrame()
{
    SDL_Event frame;
    std::memset(&frame, 0, sizeof frame);
    frame.type = MENU_EVENT_FRAME;
    uiHandleEvent(&frame);
}

void uiInstallEngineWiring()
{
    GuiSetBoxDrawer(&TextBox);
    // Rectangle styles and the tooltip frame come from the resource
    // manager's texture pages; string references read the application's
    // string table, for the menus and the pointer's tooltips alike.
    MenuDrawServices& drawing = uiDrawServices();
    drawing.texturePage = &uiTexturePage;
    drawing.fetchString = &uiFetchString;
    GameCursorGetServices().fetchString = &uiFetchString;

    uiHooks().virtualScreenSize = &VirtualScreenSize;
    MenuInputHooks& input = uiInputHooks();
    input.windowToScreen = &WindowToScreen;
    input.windowSize = &WindowSize;
    input.lastPointer = &LastPointer;
    input.clearPointerPressed = &ClearPointerPressed;
}
