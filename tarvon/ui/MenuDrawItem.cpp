// One item drawn as its fixed sequence of layers; each layer is present only
// when its option is.

#include "tarvon/ui/MenuDraw.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tarvon/ui/MenuDrawItemLayers.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuTooltip.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Any nonzero integer counts as on, negative ones included.
bool ReadsTrue(const MenuVariant* v)
{
    return uiVariantInt(v) != 0;
}

// Turns sizes into right and bottom edges: {10, 20, 100, 50} becomes 10, 20, 110, 70.
MenuRect ToRect(const GuiClip& c)
{
    return MenuRect{c.x, c.y, c.x + c.width, c.y + c.height};
}

CRect ToCRect(const GuiClip& c)
{
    return CRect(c.x, c.y, c.x + c.width, c.y + c.height);
}

// The subtitle area (screen coordinates) filled, then every entry of the
// Lua table "movies" offered the movie's name, frame and area.
void DrawSubtitles(const MenuItem* item, CResWebm* movie)
{
    // Four zeros mean the item has no subtitle area, so neither the background nor any text is
    // drawn.
    const int* a = item->subtitleArea;
    if (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0)
        return;
    const GuiClip area{a[0], a[1], a[2], a[3]};
    uiFillRect(area, uint32_t(item->subtitleBackground), area);

    // A data set without subtitles has no such table: nothing to walk, and
    // no font to set up for this frame.
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // The global is only looked at to test its type and popped at once, which leaves the Lua stack
    // balanced on both paths; ParseLuaTable finds the table again by name.
    uiGetGlobal(L, "movies");
    const bool table = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!table)
        return;

    // Eight characters at most are kept. strncpy writes no terminator when it fills all eight, so
    // the zeroed ninth byte ends the string.
    char name[9] = {};
    std::strncpy(name, movie->m_pName ? movie->m_pName : "", 8);
    // The cast matters because tolower is undefined for negative char values.
    for (char* c = name; *c; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    CVidTextFont font;
    font.SetResRef(uiDrawServices().defaultFont);
    // Points at the local name and font, so it must not be kept beyond this call.
    CTarvonProjector::SubtitleContext context;
    context.movie = name;
    // Read after DrawMovie has decoded the next frame, so the subtitles belong to the picture just
    // rendered.
    context.frame = movie->GetFrameCount();
    context.font = &font;
    context.area = ToCRect(area);
    ParseLuaTable("movies", &CTarvonProjector::DrawSubtitle, &context);
}

// The movie the Lua library started in this item: into the item's
// rectangle, one frame further each draw, with its subtitles.
void DrawMovie(const MenuItem* item, const GuiClip& rect)
{
    // The cast gives null both when the item has no movie and when its object is of another class.
    auto* movie = dynamic_cast<CResWebm*>(uiGetItemMovie(item));
    if (!movie || !movie->IsParsed())
        return;
    // Set again on each draw, so the movie follows an item that moves or changes size.
    movie->SetRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    movie->DecodeNextFrame();
    movie->Render();
    DrawSubtitles(item, movie);
}

// An action bar button: the bar's background (or the menu's empty slot
// picture when the bar has none for it), then its icon.
void DrawActionBarButton(MenuItem* item, const GuiClip& rect, const GuiClip& clip)
{
    MenuDrawServices& s = uiDrawServices();
    if (!item->actionBar || !s.game)
        return;
    CVasButtonArray& bar = s.game->m_cButtonArray;
    const int index = uiVariantInt(item->actionBar);
    const bool captured = uiDrawState().capturedItem == item;
    const CPoint at(rect.x, rect.y);
    // The fallback picture shows frame 1 while the button is captured and frame 0 otherwise,
    // always at alpha 255 whatever the item's opacity.
    if (!bar.DrawButtonBackground(index, at, ToCRect(clip), captured)) {
        if (void* slot = s.findCell("STONSLOT"))
            s.drawCell(slot, 0, captured ? 1 : 0, rect.x, rect.y, ToRect(clip), ToRect(clip), 0, 0, 255);
    }
    // Drawn after either background so that it lies on top.
    bar.DrawButtonIcon(index, at, ToCRect(clip), captured);
}

void DrawImages(MenuItem* item, const GuiClip& rect, const GuiClip& clip, int alpha)
{
    MenuDrawServices& s = uiDrawServices();
    if (item->bitmap) {
        // An empty name means no picture and skips the lookup.
        const std::string name = uiVariantText(item->bitmap);
        if (void* bitmap = name.empty() ? nullptr : s.findBitmap(name.c_str()))
            s.drawBitmapStretched(bitmap, ToRect(rect), ToRect(clip));
    }
    if (item->bitmapResName) {
        // Here the bitmap comes from a Lua call made on each draw, not from a name.
        if (void* bitmap = uiCallLuaPointer(item->bitmapResName)) {
            const int* a = item->bitmapArea;
            // The area is relative to the item and counts once its width or height is nonzero. For
            // an item at 100, 50 the area {10, 10, 64, 64} lands at 110, 60, while {10, 10, 0, 0}
            // falls back to the whole item.
            const GuiClip area = a[2] != 0 || a[3] != 0 ? GuiClip{rect.x + a[0], rect.y + a[1], a[2], a[3]} : rect;
            s.drawBitmapStretched(bitmap, ToRect(area), ToRect(clip));
        }
    }
    if (item->mosaic) {
        const std::string name = uiVariantText(item->mosaic);
        if (void* image = name.empty() ? nullptr : s.findImage(name.c_str())) {
            uint32_t flags = 0x1000001u;
            if (ReadsTrue(item->greyscale))
                flags |= MENU_DRAW_GREYSCALE;
            // Without respectClipping the image is cut at the item's own rectangle and the
            // caller's clip is ignored. With it only the clip applies, so an image larger than its
            // item may show beyond it.
            const GuiClip& cut = item->respectClipping ? clip : rect;
            s.drawImage(image, rect.x, rect.y, ToRect(cut), flags, (uint32_t(alpha & 0xFF) << 24) | 0xFFFFFFu);
        }
    }
}

// Portraits, paper dolls, maps and the other drawings owned elsewhere.
void DrawOwnedPictures(MenuItem* item, const GuiClip& rect)
{
    MenuDrawServices& s = uiDrawServices();
    const CRect r = ToCRect(rect);
    const bool captured = uiDrawState().capturedItem == item;
    if (item->portrait && s.game) {
        s.game->DrawPortraitCharacter(uiVariantInt(item->portrait), r, r, uiHooks().worldScreenActive() ? 1 : 0);
        // Only an option that is present and reads zero darkens the portrait, with black at alpha
        // 170 of 255; an item without the option stays bright.
        if (item->clickable && !ReadsTrue(item->clickable))
            uiFillRect(rect, 0xAA000000u, rect);
    }
    if (item->paperdoll && s.game)
        s.game->DrawPaperDoll(CPoint(r.left, r.top), uiVariantInt(item->paperdoll));
    if (item->encumbrance && s.inventoryScreen)
        s.inventoryScreen->DrawEncumbrance(r);
    // Kind 1 is the area map and kind 2 the world map; either is skipped while its screen is not
    // set in the services.
    if (item->mapKind == 1 && s.areaMapScreen)
        s.areaMapScreen->DrawMap(r);
    if (item->mapKind == 2 && s.worldMapScreen)
        s.worldMapScreen->DrawMap(r);
    // The pressed look is kept to buttons: other item types pass 0 even while captured.
    if (item->colorDisplay && s.game)
        s.game->DrawColorGradient(r, item->colorDisplay, captured && item->type == MENU_ITEM_BUTTON ? 1 : 0);
    if (item->frameTimes && s.worldScreen)
        s.worldScreen->DrawFrameTimes(r);
}

} // namespace

// The order of the steps is the painting order, so moving one changes what covers what: fill and
// movie lie lowest, then images, box, cell, pictures, icon and text, with the glow and scroll bar
// near the top.
bool uiDrawItem(MenuItem* item, int originX, int originY, const GuiClip& clip, int alpha, MenuRecord* menu)
{
    // Leaving here also stops the item's movie from advancing and keeps the item from capturing a
    // hover tooltip.
    if (!uiIsItemEnabled(item))
        return false;
    MenuDrawServices& s = uiDrawServices();
    const GuiClip rect{item->x + originX, item->y + originY, item->width, item->height};
    // Replaces the alpha passed in rather than multiplying it: an item with opacity 255 in a menu
    // drawn at 128 is drawn at 255.
    if (item->opacity)
        alpha = uiVariantInt(item->opacity);

    // Uses the alpha inside the colour itself; the item's opacity has no effect on it.
    if (item->fill)
        uiFillRect(rect, uint32_t(uiVariantInt(item->fill)), clip);
    DrawMovie(item, rect);
    DrawImages(item, rect, clip, alpha);
    if (item->palette && s.game)
        s.game->DrawColorChoices(ToCRect(rect), item->palette);
    // Stored one higher than the style so that 0 can mean no box: 1 draws style 0, BOX1, and 6
    // draws style 5, BOX8. The rectangle's opacity overrides the alpha for the box alone.
    if (item->rectangle)
        uiDrawBox(item->rectangle - 1, rect, item->rectangleOpacity ? uiVariantInt(item->rectangleOpacity) : alpha,
                  clip);
    if (item->cev)
        uiDrawItemCell(item, rect, clip, alpha);
    DrawOwnedPictures(item, rect);
    if (item->progressBar)
        uiDrawProgressBar(ToRect(rect), uiVariantInt(item->progressBar), uint32_t(uiVariantInt(item->progressBarColor)),
                          uint32_t(uiVariantInt(item->progressBarFullColor)), ReadsTrue(item->greyscale));
    DrawActionBarButton(item, rect, clip);
    // Count and usages are narrowed to 16 bits, so 65536 would arrive as 0.
    if (item->icon) {
        const std::string icon = uiVariantText(item->icon);
        if (!icon.empty())
            uiDrawSlotIcon(rect.x, rect.y, ToRect(rect), icon.c_str(), ReadsTrue(item->greyscale) ? 2u : 0u,
                           uint16_t(uiVariantInt(item->count)), false, uint16_t(uiVariantInt(item->usages)), false,
                           ToRect(clip), alpha);
    }
    // Collected from the text and the list rows, then handed to the scroll bar, which must
    // therefore come after both.
    bool springAllowed = true;
    if (item->text)
        uiDrawItemText(item, rect, clip, alpha, &springAllowed);
    if (item->type == MENU_ITEM_EDIT && item->var)
        uiDrawItemEdit(item, rect, alpha);
    // Top tooltips are queued with the item, its rectangle and its alpha instead of being shown
    // during this item's turn; the item pointer has to stay valid until the queue is used.
    if (item->tooltipForce && ReadsTrue(item->tooltipForce)) {
        if (item->tooltipForceTop)
            uiDrawState().forcedTop.push_back(MenuForcedTooltip{item, ToRect(rect), alpha});
        else
            uiShowItemTooltip(item, ToRect(rect), alpha);
    }
    // The call stands first in the condition so that the rows are drawn even when the text has
    // already cleared the flag.
    if (item->type == MENU_ITEM_LIST && item->table)
        springAllowed = uiDrawListRows(item, rect, alpha, menu) && springAllowed;
    if (ReadsTrue(item->glow) || ReadsTrue(item->pulse)) {
        const int left = std::max(rect.x, clip.x), top = std::max(rect.y, clip.y);
        const int width = std::min(rect.width, clip.width), height = std::min(rect.height, clip.height);
        uiDrawGlow(MenuRect{left, top, left + width, top + height}, ReadsTrue(item->pulse));
    }
    if (item->scrollbar)
        uiDrawScrollBar(item, rect, springAllowed);
    uiCaptureHoverTooltip(item, ToRect(rect));
    return true;
}
