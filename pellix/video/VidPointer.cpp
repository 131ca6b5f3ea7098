// The display's pointer: which cell is drawn at the pointer and with which
// number, and its drawing once per frame.

#include "pellix/video/VidPointer.h"

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/VidScreen.h"

#include <SDL.h>

#include <cstring>

namespace {
VidPointerHooks s_hooks;

// The number's numerals from the cell animation "NUMBER", right-aligned at
// the bottom of the pointer frame whose top-left corner is `frame`.
void DrawPointerNumber(int number, const CVidCell& pointer, CPoint frame, const CRect& pointerRect)
{
    CVidCell numerals("NUMBER");
    if (!numerals.GetRes())
        return;
    numerals.SetTintColor(pointer.GetTintColor());
    VidPoint size;
    pointer.GetCurrentFrameSize(size);
    CRect clip = pointerRect;
    // A frame smaller than 32 in either direction is treated as 32 x 32, and the clip is enlarged
    // with it so the digits are not cut off.
    if (size.x < 32 || size.y < 32) {
        size = VidPoint{32, 32};
        clip = CRect{pointerRect.left, pointerRect.top, pointerRect.left + 32, pointerRect.top + 32};
    }
    int x = size.x - 2;
    // Digits come out lowest first, so they are placed from right to left. For 47 in a frame 32
    // wide with digits 8 wide, the 7 goes to x 22 and the 4 to x 14. Digits that would start left
    // of the frame end the loop.
    for (int rest = number; rest > 0; rest /= 10) {
        const int digit = rest % 10;
        VidPoint digitSize;
        if (!numerals.GetFrameSize(0, digit, digitSize))
            return;
        x -= digitSize.x;
        if (x < 0)
            return;
        const int y = size.y - digitSize.y - 2;
        if (y >= 0 && x > 0) {
            numerals.SequenceSet(0);
            // Frame n of sequence 0 is the numeral n.
            numerals.FrameSet(digit);
            numerals.Render(frame.x + x, frame.y + y, clip, nullptr, 0, 0, -1);
        }
    }
}
}

void VidSetPointerHooks(const VidPointerHooks& hooks)
{
    s_hooks = hooks;
}

const VidPointerHooks& VidGetPointerHooks()
{
    return s_hooks;
}

int32_t* VidPointerDrawnFlag()
{
    return s_hooks.pointerDrawnFlag ? s_hooks.pointerDrawnFlag() : nullptr;
}

bool CVidDisplay::SetPointerCell(CVidCell* cell, int number)
{
    // Only the pointer is kept, so the cell must live until another one or null is set. A number
    // of 0 or less draws no numerals.
    m_pPointerCell = cell;
    m_nPointerNumber = number;
    return true;
}

bool CVidDisplay::SetPointerResRef(CVidCell& cell, const char* name, int number)
{
    cell.SetResRef(name);
    // On failure the display keeps its former cell and number, although `cell` has already been
    // given the new name.
    if (cell.GetRes() == nullptr)
        return false;
    return SetPointerCell(&cell, number);
}

bool CVidDisplay::DrawPointer()
{
    int32_t* drawn = VidPointerDrawnFlag();
    // The flag is set further down, only once there is a pointer to draw, so a call with the
    // pointer hidden does not use up the frame's one drawing. Nothing here clears it again.
    if (drawn && *drawn)
        return false;
    if (!m_pPointerCell || !m_nPointerShown) {
        if (s_hooks.systemPointer && s_hooks.systemPointer())
            SDL_ShowCursor(SDL_DISABLE);
        return false;
    }
    if (drawn)
        *drawn = 1;
    const CPoint at = s_hooks.pointerPosition ? s_hooks.pointerPosition() : CPoint{};
    const CRect screen{0, 0, VidVirtualWidth(), VidVirtualHeight()};
    // Drawn first so that it lies below the pointer. It also appears for "CURSORS", where the
    // return below leaves m_rPointer unchanged and the rectangle hook uncalled.
    if (m_pPointerUnderlay)
        m_pPointerUnderlay->Render(at.x, at.y, screen, nullptr, 0, 0, -1);
    // A touch interface shows no arrow pointers.
    if (std::strcmp(m_pPointerCell->GetResRef(), "CURSORS") == 0)
        return true;

    // Fills m_rPointer, which is the clip for the cell and its number and is then reported to the
    // hook, so this must come before them.
    m_pPointerCell->GetFrameRect(at.x, at.y, screen, m_rPointer, m_nPointerNumber > 0);
    VidPoint center;
    m_pPointerCell->GetCurrentCenterPoint(center);
    m_pPointerCell->Render(at.x, at.y, m_rPointer, nullptr, 0, uint32_t(m_nPointerFlags), -1);
    // The cell's centre point sits at the pointer position: at (100, 80) with centre (5, 3) the
    // frame's corner is (95, 77).
    if (m_nPointerNumber > 0)
        DrawPointerNumber(m_nPointerNumber, *m_pPointerCell, CPoint{at.x - center.x, at.y - center.y}, m_rPointer);
    if (s_hooks.pointerRectangle)
        s_hooks.pointerRectangle(m_rPointer);
    return true;
}
