// The text and edit-text layers of an item, and the point size rules.

#include "tarvon/ui/MenuDrawItemLayers.h"

#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuLua.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/text/Utf8.h"
#include "pellix/video/DrawLayer.h"

#include <lua.hpp>

#include <strings.h>

namespace {

// Puts alpha in the top byte, replacing whatever the stored colour had there: alpha 0x80 with
// 0x112233 gives 0x80112233. The return value is the previous colour, which callers must set back
// when done.
uint32_t SetTextColor(uint32_t rgb, int alpha)
{
    return GuiDraw().color((uint32_t(alpha & 0xFF) << 24) | (rgb & 0xFFFFFFu));
}

// Shrink-to-fit only where the text cannot scroll.
uint32_t FitFlag(const MenuItem* item)
{
    return item->scrollbar || item->scrollbarFunc ? 0u : uint32_t(GUI_FIT_RECT);
}

bool ReadsTrue(const MenuVariant* v)
{
    return uiVariantInt(v) != 0;
}

} // namespace

// Integer arithmetic drops the fraction: size 12 at zoom 112 is 1344 / 100 = 13. The result can be
// 0, which both drawing functions replace with 10. The edit field passes buttonRule false and so
// skips the font scaling below.
int uiItemPointSize(const MenuItem* item, bool buttonRule)
{
    const int zoom = item->useFontZoom == 1 ? uiDrawServices().fontZoom() : 100;
    int size = item->pointSize * zoom / 100;
    if (buttonRule && item->type == MENU_ITEM_BUTTON) {
        const char* language = GetTextFontServices().languageCode ? GetTextFontServices().languageCode() : nullptr;
        char name[8] = "";
        // Without a language code the name stays empty, matches no font below, and the size is
        // left as it is.
        if (language)
            GetPrivateProfileString("Fonts", language, "", name, sizeof name);
        const int mode = g_engineIdentity.engineMode;
        // The factor works on the size already zoomed and rounded: 13 becomes 26 here, and 20
        // (from 20.8) with the 1.6 factor.
        if (strcasecmp(name, "MEIRYO") == 0 && mode == 0)
            size *= 2;
        else if ((strcasecmp(name, "NANUM") == 0 || strcasecmp(name, "SIMSUN") == 0) && (mode == 0 || mode == 1))
            size = int(float(size) * 1.6f);
    }
    return size;
}

// The text is cleared first, so an item without a text variant returns false with an empty string.
// True means there is something to lay out, even if it is empty.
bool uiItemText(const MenuItem* item, std::string* text)
{
    text->clear();
    const MenuVariant* v = item->text;
    if (!v)
        return false;
    switch (v->kind) {
    case MENU_VARIANT_NUMBER:
        // The number is a string reference. The lookup's own result is ignored, because the text
        // may carry a message even when the table has no such entry.
        uiDrawServices().fetchString(v->value.number, text);
        return true;
    case MENU_VARIANT_LUA:
        return uiCallLuaText(v->value.ref, text);
    case MENU_VARIANT_TEXT:
        if (v->value.text)
            *text = v->value.text;
        return true;
    default:
        return false;
    }
}

void uiDrawItemText(MenuItem* item, const GuiClip& rect, const GuiClip& clip, int alpha, bool* springAllowed)
{
    std::string text;
    if (!uiItemText(item, &text))
        return;
    // The bar is drawn before the text so that the text lies on top of it.
    const bool highlighted = ReadsTrue(item->textHighlight);
    if (highlighted)
        uiDrawHighlightBar(rect, rect);

    uint32_t color;
    // A selectedRow of 0 means no row is selected, so it never matches, even when currentRow is 0
    // too.
    if (item->highlightColor && item->selectedRow != 0 && item->selectedRow == item->currentRow && highlighted)
        color = uint32_t(uiVariantInt(item->highlightColor));
    else
        color = uint32_t(uiVariantInt(item->textColor));
    const bool captured = uiDrawState().capturedItem == item;
    // Comes after the choice above because the grey of a disabled button overrides both colours.
    if (item->type == MENU_ITEM_BUTTON && item->clickable && !ReadsTrue(item->clickable))
        color = 0x808080u;

    CVidTextFont font;
    font.SetResRef(item->font ? item->font : uiDrawServices().defaultFont);
    if (!font.GetFont())
        return;
    // Case is changed in place on the local copy, so the item's own text stays as it was.
    if (item->upper)
        Utf8MakeUpper(text.data());
    if (item->lower)
        Utf8MakeLower(text.data());

    // The padding order is left, top, right, bottom.
    GuiClip box{rect.x + item->pad[0], rect.y + item->pad[1], rect.width - item->pad[0] - item->pad[2],
                rect.height - item->pad[1] - item->pad[3]};
    // The label moves 2 pixels right and down while the button is held, alongside the pressed
    // frame uiItemCellFrame picks.
    if (captured && item->type == MENU_ITEM_BUTTON) {
        box.x += 2;
        box.y += 2;
    }
    // The bar's 16 pixels come off before any measuring, so lines wrap at the width they are drawn
    // with.
    if (item->scrollbar)
        box.width -= 16;
    int size = uiItemPointSize(item, true);
    if (size == 0)
        size = 10;
    if (item->scrollbarFunc) {
        // The function places the text this frame: it gets the height of
        // the text as it stands now, not as the last frame drew it.
        item->contentExtent = MeasureTextHeight(font.GetFont(), box.width, text.c_str(), size, false, false);
        *springAllowed = uiCallScrollbarFunc(item);
    }
    // Applied after the scroll function has run, so a position it sets counts in this frame. A
    // negative position moves the text up.
    box.y += item->scrollPosition;

    // All early returns lie above this point, which keeps the push and pop paired.
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = SetTextColor(color, alpha);
    const uint32_t fit = FitFlag(item);
    // The extent the draw reports replaces any height measured above and is what the item keeps
    // until the next frame.
    item->contentExtent = GuiTextDraw(text.c_str(), box, &clip, uint32_t(item->textAlignH) | fit,
                                      uint32_t(item->textAlignV) | fit, font.GetFont(), -1, 0, -1, -1,
                                      ReadsTrue(item->textShadow) ? 1 : 0, size, 0, false, false);
    GuiDraw().color(previous);
    DrawPopState();
}

void uiDrawItemEdit(MenuItem* item, const GuiClip& rect, int alpha)
{
    lua_State* L = PellixGetLua();
    if (!L || !item->var)
        return;
    std::string text;
    bool has = false;
    uiGetGlobal(L, item->var);
    // Only strings and numbers count as content; nil, tables and booleans leave the field without
    // text. Converting a number changes the stack copy, not the global, and the bytes must be
    // copied before the pop because Lua owns them.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        text.assign(s, length);
        has = true;
    }
    lua_pop(L, 1);
    // The placeholder also stands in for an empty string. Without one, an empty string is still
    // drawn, so the cursor can show, while a nil global draws nothing.
    if (item->placeholder && text.empty()) {
        text = uiVariantText(item->placeholder);
        has = true;
    }
    if (!has)
        return;

    CVidTextFont font;
    font.SetResRef("NORMAL");
    if (!font.GetFont())
        return;
    GuiClip box{rect.x, rect.y + item->scrollPosition, rect.width - (item->scrollbar ? 16 : 0), rect.height};
    // A size that works out to 0 is measured and drawn at 10 alike, so the
    // field never measures text it does not show.
    int size = uiItemPointSize(item, false);
    if (size == 0)
        size = 10;
    item->contentExtent = MeasureTextHeight(font.GetFont(), box.width, text.c_str(), size, false, false);

    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    const uint32_t previous = SetTextColor(uint32_t(uiVariantInt(item->textColor)), alpha);
    const uint32_t fit = FitFlag(item);
    // Clipped to the field itself, so scrolled text is cut at its edges. The cursor is -1 once
    // uiEndEdit has run, the same value the plain text layer passes.
    GuiTextDraw(text.c_str(), box, &rect, uint32_t(item->textAlignH) | fit, uint32_t(item->textAlignV) | fit,
                font.GetFont(), item->editCursor, 'I', item->editSelectionStart + 2, item->editSelectionEnd + 1, 0,
                size, 0, false, false);
    GuiDraw().color(previous);
    DrawPopState();
}
