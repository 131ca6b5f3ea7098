// The render pass: every open menu from the background up, then the dragged
// icon, the transition fade and the tooltips.

#include "tarvon/ui/MenuDraw.h"

#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTooltip.h"
#include "tarvon/ui/MenuTransition.h"

#include <cstdio>

namespace {

// Laid over the screen beneath a modal menu and over the area of a greyscale one.
const uint32_t kDarken = 0xB0000000u;

GuiClip ToClip(const MenuRect& r)
{
    return GuiClip{r.left, r.top, r.Width(), r.Height()};
}

// A menu's opacity is a real; a constant written as a whole number is taken
// as that number, not dropped to 0.
float MenuOpacity(const MenuVariant* v)
{
    if (v->kind == MENU_VARIANT_NUMBER)
        return float(v->value.number);
    return uiVariantFloat(v);
}

// A frame `thickness` pixels wide just inside the rectangle, one strip.
void DrawOutline(const MenuRect& r, int thickness, uint32_t color)
{
    const MenuRect in{r.left + thickness, r.top + thickness, r.right - thickness, r.bottom - thickness};
    // Pairs of outer and inner corners, clockwise from the top left. The fifth pair repeats the
    // first to close the ring, so ten vertices make eight triangles, two for each side.
    const int ring[5][4] = {{r.left, r.top, in.left, in.top},
                            {r.right, r.top, in.right, in.top},
                            {r.right, r.bottom, in.right, in.bottom},
                            {r.left, r.bottom, in.left, in.bottom},
                            {r.left, r.top, in.left, in.top}};
    // The blend and texture changes below are undone by the matching pop, so the next item does
    // not inherit them.
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_ONE, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(color);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (const auto& c : ring) {
        DrawVertex(int16_t(c[0]), int16_t(c[1]));
        DrawVertex(int16_t(c[2]), int16_t(c[3]));
    }
    DrawEnd();
    DrawPopState();
}

void DrawEditorHandles(const MenuRect& r)
{
    const MenuDrawState& state = uiDrawState();
    const bool moving = (state.editorEdges & 1) != 0;
    // Bit 1 means the whole item is moving and lights all four bars; otherwise each bar has its
    // own bit. With editorEdges 10 (2 + 8) the left and top bars light up. The nearEdge index runs
    // left, top, right, bottom, which is not the order of the bits.
    auto color = [&](int edgeBit, int near) {
        return moving || (state.editorEdges & edgeBit) || state.nearEdge[near] ? 0x0000FF00u : 0x00FFBE00u;
    };
    uiDrawEditorBar(MenuRect{r.left, r.top, r.left + 4, r.bottom}, color(2, 0));
    uiDrawEditorBar(MenuRect{r.right - 4, r.top, r.right, r.bottom}, color(4, 2));
    uiDrawEditorBar(MenuRect{r.left, r.top, r.right, r.top + 4}, color(8, 1));
    uiDrawEditorBar(MenuRect{r.left, r.bottom - 4, r.right, r.bottom}, color(16, 3));

    CVidTextFont font;
    font.SetResRef(uiDrawServices().defaultFont);
    // Without a font the bars stay and only the figures are left out.
    if (!font.GetFont())
        return;
    const GuiClip label{r.left, r.top - 16, r.Width(), r.Height() + 32};
    char text[64];
    GuiDraw().color(0xFFFFFFFFu);
    std::snprintf(text, sizeof text, "%d, %d", label.x, label.y);
    GuiTextDraw(text, label, &label, 0, 0, font.GetFont(), -1, 0, -1, -1, 0, 8, 0, false, false);
    std::snprintf(text, sizeof text, "%dx%d", label.width, label.height);
    GuiTextDraw(text, label, &label, GUI_ALIGN_RIGHT, GUI_ALIGN_BOTTOM, font.GetFont(), -1, 0, -1, -1, 0, 8, 0, false,
                false);
}

bool MenusHidden()
{
    const CScreenWorld* world = uiDrawServices().worldScreen;
    // This flag hides the menus by itself, while the hidden GUI below counts only when the world
    // screen is active.
    if (world && world->m_nSuppressMenus)
        return true;
    return uiIsGuiHidden() && uiHooks().worldScreenActive();
}

void ArmHoverTooltip()
{
    MenuDrawServices& s = uiDrawServices();
    MenuHoverTooltip& hover = uiDrawState().hover;
    const int delay = s.tooltipDelay();
    // With a delay of 30 the tooltip is armed once the counter reads 31; a delay of 99 turns it
    // off. A touch interface also needs a finger down.
    if (hover.frames > delay && delay != 99 && (!s.isTouchUI() || uiDrawState().fingerDown))
        hover.shown = true;
    ++hover.frames;
}

} // namespace

void uiRender()
{
    // Leaving here also skips the hover counter and the transition, so neither is advanced by this
    // function while menus are hidden.
    if (MenusHidden())
        return;
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    ArmHoverTooltip();

    // Items are drawn one after the other, each switching between fills,
    // images and text; the draw layer may regroup what does not overlap so
    // that items sharing a state go in one call.
    DrawBatchBegin();
    // Later menus cover earlier ones, hence background, stack from the bottom up, then overlay.
    if (MenuRecord* background = uiGetBackgroundMenu())
        uiDrawMenu(background, screen);
    // The depth is read again on each turn, so a change of the stack by a script during drawing
    // does not lead past its end.
    for (int i = 0; i < uiGetStackDepth(); ++i)
        uiDrawMenu(uiGetStackMenu(i), screen);
    if (MenuRecord* overlay = uiGetOverlayMenu())
        uiDrawMenu(overlay, screen);

    uiDrawDraggedSlot(screen);
    // A negative value means no fade. Otherwise its low byte becomes the top byte of a black fill:
    // 128 gives 0x80000000. The tooltips come after it and so are not covered.
    const int fade = uiTransitionFrame();
    if (fade >= 0)
        uiFillRect(ToClip(screen), uint32_t(fade & 0xFF) << 24, ToClip(screen));
    uiFlushTooltips();
    DrawBatchEnd();
}

void uiDrawMenu(MenuRecord* menu, const MenuRect& screen)
{
    if (!menu)
        return;
    // Set up before the enabled script is called and kept until the function returns, so the items
    // are drawn within it too.
    const UiLuaMenuScope scope(menu->name);
    // A menu without an enabled script is drawn; one whose script answers 0 is skipped entirely.
    if (menu->enabled != 0 && uiCallLuaInt(menu->enabled) == 0)
        return;
    const MenuRect placed = uiGetMenuOrigin(menu, screen);
    const int ox = placed.left + menu->offsetX, oy = placed.top + menu->offsetY;
    // No opacity means fully opaque. A value of 0.5 gives 127, as the fraction is cut off.
    const int alpha = menu->opacity ? int(MenuOpacity(menu->opacity) * 255.0f) : 255;

    // Only the highest modal menu on the stack darkens the screen. With modal B above modal A, A
    // adds nothing and B's fill covers A as well, so the darkening does not add up.
    if (uiVariantInt(menu->modal) != 0 && !uiIsModalAboveMenu(menu))
        uiFillRect(ToClip(screen), kDarken, ToClip(screen));

    MenuDrawState& state = uiDrawState();
    MenuItem* captured = nullptr;
    for (MenuItem* item = menu->items; item; item = item->next) {
        const GuiClip rect{ox + item->x, oy + item->y, item->width, item->height};
        const bool drawn = uiDrawItem(item, ox, oy, rect, alpha, menu);
        // The captured item gets no outline here; its handles are drawn after the loop so that
        // later items cannot cover them.
        if (item == state.capturedItem)
            captured = item;
        else if (drawn && state.debugOverlay)
            DrawOutline(MenuRect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, 2, 0x1000FFFFu);
    }
    if (state.debugOverlay && captured)
        DrawEditorHandles(MenuRect{ox + captured->x, oy + captured->y, ox + captured->x + captured->width,
                                   oy + captured->y + captured->height});
    // Comes after the items, so the fill dims them rather than lying behind them.
    if (uiVariantInt(menu->greyscale) != 0) {
        const GuiClip area{ox, oy, menu->width, menu->height};
        uiFillRect(area, kDarken, area);
    }
}
