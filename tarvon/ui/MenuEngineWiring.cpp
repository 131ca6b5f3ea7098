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

#include <cstdint>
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

// A press on an item that acts: the pressed pointer shows until the release.
void SetMenuClick()
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = 1;
}

// A modal menu came up: the default pointer (set again even when current),
// with the platform's pointer shown.
void ShowDefaultPointer()
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, true, -1);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
    if (CAppDisplay* display = Display())
        display->m_vid.m_nPointerShown = 1;
}

bool TouchPlatform()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0;
}

// The on-screen keyboard's height against the display: drawable pixels.
int ScreenToPixelsY(int y)
{
    const CAppDisplay* display = Display();
    if (!display || display->m_nVirtualHeight <= 0 || display->m_vid.m_nImageHeight <= 0)
        return y;
    return int(int64_t(y) * display->m_vid.m_nImageHeight / display->m_nVirtualHeight);
}

int DisplayHeightPixels()
{
    const CAppDisplay* display = Display();
    if (display && display->m_vid.m_nImageHeight > 0)
        return display->m_vid.m_nImageHeight;
    int width = 0, height = 0;
    uiHooks().virtualScreenSize(&width, &height);
    return height;
}

// The keyboard reports window points; the drawable may have more pixels.
int KeyboardToPixels(int height)
{
    const CAppDisplay* display = Display();
    if (!display || !display->m_vid.m_pWindow || display->m_vid.m_nImageHeight <= 0)
        return height;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(display->m_vid.m_pWindow, &windowWidth, &windowHeight);
    return windowHeight > 0 ? int(int64_t(height) * display->m_vid.m_nImageHeight / windowHeight) : height;
}

void SetViewportOffsetY(int offset)
{
    if (CAppDisplay* display = Display())
        display->m_vid.SetViewportOffsetY(offset);
}

} // namespace

bool uiScreenPreFilter(SDL_Event* event)
{
    return uiHandleEvent(event);
}

void uiScreenFrame(int32_t width, int32_t height)
{
    SDL_Event frame;
    std::memset(&frame, 0, sizeof frame);
    frame.type = MENU_EVENT_FRAME;
    std::memcpy(reinterpret_cast<char*>(&frame) + kMenuEventWord0, &width, sizeof width);
    std::memcpy(reinterpret_cast<char*>(&frame) + kMenuEventWord1, &height, sizeof height);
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
    input.setMenuClick = &SetMenuClick;
    input.touchPlatform = &TouchPlatform;
    input.screenToPixelsY = &ScreenToPixelsY;
    input.displayHeightPixels = &DisplayHeightPixels;
    input.keyboardToPixels = &KeyboardToPixels;
    input.setViewportOffsetY = &SetViewportOffsetY;
    uiHooks().showDefaultPointer = &ShowDefaultPointer;
}
