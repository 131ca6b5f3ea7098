/*
 * Fills a table of function pointers through which menu input reaches the display, SDL, the
 * clipboard and text measuring, and owns the one live copy of it. Defaults() gives each field a
 * function, so callers can call through the table without a null check, even before the
 * application installs its own. The SDL defaults test that their subsystem is up first and
 * otherwise do nothing. The text defaults share one font and have a fallback for when it cannot be
 * had.
 */
#include "tarvon/ui/MenuInputHooks.h"

#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuList.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// The conversion defaults change nothing, so window points, virtual coordinates and drawable
// pixels count as the same unit until real hooks are installed.
void Identity(int*, int*) {}
int SameValue(int v)
{
    return v;
}
void VirtualSize(int* w, int* h)
{
    uiHooks().virtualScreenSize(w, h);
}
int VirtualHeight()
{
    int w = 0, h = 0;
    uiHooks().virtualScreenSize(&w, &h);
    return h;
}
void NoOffset(int) {}
void StoredPointer(int* x, int* y)
{
    *x = uiDrawState().hover.pointerX;
    *y = uiDrawState().hover.pointerY;
}

int EditModeSetting()
{
    return GetPrivateProfileInt("Program Options", "UI Edit Mode", 0);
}
bool No()
{
    return false;
}
void Nothing() {}
bool NoPortrait(int)
{
    return false;
}

bool EventsUp()
{
    return SDL_WasInit(SDL_INIT_EVENTS) != 0;
}
void PushToQueue(const SDL_Event& event)
{
    if (EventsUp()) {
        // SDL_PushEvent takes a non-const pointer and copies the event into its queue, so a local
        // copy is enough.
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
    }
}
void StartText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}
void StopText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}
bool SdlClipboard(std::string* text)
{
    // Cleared first, so the caller has an empty string after each false return.
    text->clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    char* s = SDL_GetClipboardText();
    if (!s)
        return false;
    *text = s;
    // SDL hands over ownership of the buffer, so it is freed once the text is copied.
    SDL_free(s);
    return !text->empty();
}
void SdlSetClipboard(const char* text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(text);
}
void NoMap(int, int) {}
bool NothingPicked(int, int, std::string*, int*)
{
    return false;
}

int PointSize(const MenuItem* item)
{
    const int size = uiItemPointSize(item, false);
    return size == 0 ? 10 : size;
}

uint32_t AlignH(const MenuItem* item)
{
    return item->textAlignH == MENU_ALIGN_RIGHT ? GUI_ALIGN_RIGHT
           : item->textAlignH == MENU_ALIGN_CENTER ? GUI_ALIGN_CENTER
                                                   : 0u;
}
// Vertical aligns reuse the horizontal constants: MENU_ALIGN_RIGHT means bottom here.
uint32_t AlignV(const MenuItem* item)
{
    return item->textAlignV == MENU_ALIGN_RIGHT ? GUI_ALIGN_BOTTOM
           : item->textAlignV == MENU_ALIGN_CENTER ? GUI_ALIGN_CENTER
                                                   : 0u;
}

GuiFont* NormalFont()
{
    static CVidTextFont font;
    static bool loaded = false;
    // GetFont() is asked again on each call, so a font that was not available is requested anew
    // the next time. The result can still be null, and callers must test it.
    if (!loaded || !font.GetFont()) {
        font.SetResRef("NORMAL");
        loaded = true;
    }
    return font.GetFont();
}

// Turns edges into position and size: 10, 20, 110, 50 becomes 10, 20, 100, 30.
GuiClip Clip(const MenuRect& r)
{
    return GuiClip{r.left, r.top, r.Width(), r.Height()};
}

// Without a font the text counts as one line per newline; the hit test
// falls back to the end of the text.
int LineCount(const MenuItem* item, const char* text, const MenuRect& rect)
{
    if (GuiFont* font = NormalFont())
        return GuiTextLineCount(text, Clip(rect), Clip(rect), AlignH(item), AlignV(item), font, PointSize(item), false);
    // "a\nb" counts as 2 lines and an empty text as 1.
    return 1 + int(std::count(text, text + strlen(text), '\n'));
}
int TextHeight(const MenuItem* item, const char* text, int width)
{
    return uiMeasureTextHeight(item, "NORMAL", text, width);
}
int HitTest(const MenuItem* item, const char* text, const MenuRect& rect, int x, int y)
{
    if (GuiFont* font = NormalFont())
        return GuiTextHitTest(text, Clip(rect), Clip(rect), AlignH(item), AlignV(item), font, PointSize(item), x, y);
    return uiUtf8Length(text);
}

MenuInputHooks Defaults()
{
    MenuInputHooks h;
    h.windowToScreen = &Identity;
    h.windowSize = &VirtualSize;
    h.screenToPixelsY = &SameValue;
    h.displayHeightPixels = &VirtualHeight;
    h.keyboardToPixels = &SameValue;
    h.setViewportOffsetY = &NoOffset;
    h.lastPointer = &StoredPointer;
    h.editModeSetting = &EditModeSetting;
    h.touchPlatform = &No;
    h.setMenuClick = &Nothing;
    h.clearPointerPressed = &Nothing;
    h.portraitCursor = &NoPortrait;
    h.pushPlatformEvent = &PushToQueue;
    h.startTextInput = &StartText;
    h.stopTextInput = &StopText;
    h.getClipboard = &SdlClipboard;
    h.setClipboard = &SdlSetClipboard;
    h.clearWorldInput = &Nothing;
    h.mapMouseMove = &NoMap;
    h.pickInventoryItem = &NothingPicked;
    h.textLineCount = &LineCount;
    h.textHeight = &TextHeight;
    h.textHitTest = &HitTest;
    return h;
}

MenuInputHooks g_inputHooks = Defaults();

} // namespace

MenuInputHooks& uiInputHooks()
{
    return g_inputHooks;
}

// Assigns into the same object, so references from uiInputHooks() stay valid, but every hook
// installed earlier is replaced.
void uiResetInputHooks()
{
    g_inputHooks = Defaults();
}
