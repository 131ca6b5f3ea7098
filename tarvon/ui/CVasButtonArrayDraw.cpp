// The action bar's slot backgrounds and icons, drawn for the menu items that
// show its buttons.

#include "tarvon/ui/CVasButtonArray.h"

#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuTooltip.h"

#include <cstring>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kDisabledTint = 0x3C3C3Cu;

// Holds eight name bytes plus a terminator; an eight-character name fills the copied bytes
// completely, so the ninth is what ends it.
struct Name {
    char text[9];
    explicit Name(const CResRef& ref)
    {
        std::memcpy(text, ref.GetResRef(), 8);
        text[8] = '\0';
    }
};

MenuRect ToMenuRect(const CRect& r)
{
    return MenuRect{r.left, r.top, r.right, r.bottom};
}

// Frame `frame` of sequence 0 with its centre point at the position.
void RenderFrame(const CResRef& cellName, int frame, const CPoint& at, const CRect& clip, uint32_t flags,
                 uint32_t tint)
{
    MenuDrawServices& s = uiDrawServices();
    void* cell = s.findCell(Name(cellName).text);
    if (!cell)
        return;
    const MenuRect c = ToMenuRect(clip);
    s.drawCell(cell, 0, frame, at.x, at.y, c, c, flags, tint, 255);
}

} // namespace

// Returns false in one case: a filled, inactive button without a usable standard frame, for which
// nothing is drawn. An index out of range or an unfilled button also draws nothing but returns
// true.
bool CVasButtonArray::DrawButtonBackground(int index, const CPoint& position, const CRect& clip, bool pressed)
{
    if (index < 0 || index >= kButtonCount)
        return true;
    const CVasButton& b = m_buttons[index];
    const uint32_t tint = b.m_bDisabled ? kDisabledTint : kWhite;
    if (!b.m_bFilled)
        return true;
    const int frame = b.m_bActive ? b.m_nFrameActive : b.m_nFrameNormal;
    // The pressed picture follows the released one in the cell, so frame 6 becomes 7. A negative
    // frame falls through to the background path.
    if (b.m_bStandardIcon && frame >= 0) {
        RenderFrame(m_cellActions, frame + (pressed ? 1 : 0), position, clip, 0, tint);
        return true;
    }
    if (!b.m_bActive)
        return false;
    // The slots use pairs of frames from 24 on: index 3 draws frame 30 when released and 31 when
    // pressed.
    RenderFrame(m_cellBackground, 2 * index + (pressed ? 25 : 24), position, clip, 0, tint);
    return true;
}

void CVasButtonArray::DrawButtonIcon(int index, const CPoint& position, const CRect& clip, bool pressed)
{
    if (index < 0 || index >= kButtonCount)
        return;
    const CVasButton& b = m_buttons[index];
    if (!b.m_bFilled || !b.m_bVisible)
        return;
    // A pressed button shifts its highlight and icons by two pixels, while the clip rectangle
    // stays where it is.
    CPoint at = position;
    if (pressed) {
        at.x += 2;
        at.y += 2;
    }
    if (b.m_bEquipped && !b.m_bActive)
        RenderFrame(CResRef("HIGHLGHT"), 0, at, clip, b.m_bDisabled ? uint32_t(MENU_DRAW_GREYSCALE) : 0u, kWhite);

    const uint32_t flags = b.m_bDisabled ? 2u : 0u;
    const MenuRect c = ToMenuRect(clip);
    const MenuRect slot{at.x, at.y, at.x + c.Width(), at.y + c.Height()};
    // Drawn before the main icon, which therefore lies over it.
    if (b.m_secondIcon.IsValid())
        uiDrawSlotIcon(at.x, at.y, slot, Name(b.m_secondIcon).text, flags, 0, false, 0, false, c, 255);
    if (!b.m_icon.IsValid())
        return;
    const int32_t f = m_functions[index];
    const bool quickSpell = f >= 24 && f <= 26;
    // The count is passed in either case, but its flag is set just for functions 24 to 26 whose
    // icon is not STONSPEL.
    const bool showCount = quickSpell && !(b.m_icon == CResRef("STONSPEL"));
    uiDrawSlotIcon(at.x, at.y, slot, Name(b.m_icon).text, flags, b.m_nCount, showCount,
                   b.m_nUsages > 0 ? b.m_nUsages : 0, false, c, 255);
}
