/*
 * Steps, measures and draws monster bodies whose picture is split over several cells. The plain
 * functions take an array of parts and a count; the class at the end passes them its current cell
 * set, asks part 0 alone for the cycle and frame, and moves all parts together so that this one
 * answer holds for the whole body. Measuring joins the parts around a shared foot point, while
 * drawing runs a separate effect-buffer pass for one part at a time.
 */
#include "tarvon/anim/MonsterParts.h"

#include "pellix/video/CVidCell.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>

void MonsterPartsClearCell(CVidCell& cell, bool falseColor, bool wholeImage, int range)
{
    // With false colour the tint stays as it is, and the other ranges keep their effects.
    if (falseColor) {
        cell.ClearRangeColorEffects(range);
        cell.ClearRangeEffectFlag(range);
        return;
    }
    cell.SetTintColor(0xFFFFFF);
    if (wholeImage) {
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    }
}

void MonsterPartsBoundingRect(const CGameAnimationType& animation, const CVidCell* parts, int count, CRect& rect,
                              CPoint& centre)
{
    rect = CRect(0, 0, 0, 0);
    centre = CPoint(0, 0);
    if (parts == nullptr || count <= 0)
        return;
    CPoint size0, centre0;
    // The result can be ignored: without a frame both values are zero, and part 0 then adds
    // nothing to the joined frame.
    MonsterAnimFrame(&parts[0], size0, centre0);
    centre = centre0;
    // Two passes are needed, because far edges can only be measured once the joined centre is
    // final. Part 0 of 100x80 with centre (50,60) and part 1 of 40x60 with centre (70,20) join at
    // (70,60). Part 0 then reaches 120 by 80 and part 1 reaches 40 by 100, which gives the
    // rectangle (0,0,120,100).
    for (int i = 1; i < count; ++i) {
        CPoint size, middle;
        if (MonsterAnimFrame(&parts[i], size, middle))
            centre = CPoint(std::max(centre.x, middle.x), std::max(centre.y, middle.y));
    }
    rect = CRect(0, 0, centre.x - centre0.x + size0.x, centre.y - centre0.y + size0.y);
    for (int i = 1; i < count; ++i) {
        CPoint size, middle;
        if (!MonsterAnimFrame(&parts[i], size, middle))
            continue;
        rect.right = std::max(rect.right, centre.x - middle.x + size.x);
        rect.bottom = std::max(rect.bottom, centre.y - middle.y + size.y);
    }
    // Measuring has a side effect here: the height is stored on the animation although it is
    // passed as const. Once it is nonzero, later calls leave it alone.
    if (animation.GetHeight() == 0)
        animation.m_height = size0.y;
}

void MonsterPartsAdvance(CVidCell* parts, int count)
{
    for (int i = 0; i < count; ++i)
        parts[i].FrameAdvance();
}

void MonsterPartsStepBack(CVidCell* parts, int count)
{
    for (int i = 0; i < count; ++i)
        MonsterAnimStepBack(parts[i]);
}

void MonsterPartsSetCycle(CVidCell* parts, int count, int cycle)
{
    for (int i = 0; i < count; ++i)
        parts[i].SequenceSet(cycle);
}

void MonsterPartsSetFrame(CVidCell* parts, int count, int frame)
{
    for (int i = 0; i < count; ++i)
        parts[i].FrameSet(frame);
}

CRect MonsterPartsVisibleRect(const CAreaView& view)
{
    const CPoint at = view.GetViewPosition();
    return CRect(at.x, at.y, at.x + view.m_viewRect.Width(), at.y + view.m_viewRect.Height());
}

bool MonsterPartsDrawPart(CAreaView& view, CVidCell& part, const CPoint& point, const MonsterPartPass& pass)
{
    CPoint size, centre;
    if (!MonsterAnimFrame(&part, size, centre))
        return false;
    const CRect frame(0, 0, size.x, size.y);
    const CRect world = MonsterAnimRenderRect(point, frame, centre, pass.mirrored);
    if (pass.cull) {
        // Edges that only touch count as outside, since right and bottom are exclusive.
        const CRect visible = MonsterPartsVisibleRect(view);
        if (world.right <= visible.left || world.left >= visible.right || world.bottom <= visible.top ||
            world.top >= visible.bottom)
            return false;
    }
    if (!view.BeginEffectBuffer(frame, pass.flags))
        return false;
    if (pass.palette != nullptr && pass.paletteEntries != nullptr)
        MonsterAnimApplyNewPalette(*pass.palette, part, *pass.paletteEntries);
    // The cell's own tint is put back after drawing. Otherwise the lowering would add up from draw
    // to draw: a channel of 255 under a tint of 192 would be 192 the first time and 129 the next.
    const uint32_t own = part.GetTintColor();
    if (pass.lowerTint)
        part.SetTintColor(MonsterAnimLowerTint(own, pass.tint));
    view.DrawCellToEffectBuffer(part, centre.x, centre.y, pass.flags, pass.level);
    part.SetTintColor(own);
    // The height above the ground is already in the foot point.
    view.DrawWallMask(point, 0, centre, world, 0, pass.flags);
    view.FillEffectBufferRect(pass.flags, nullptr, CPoint(point.x + centre.x, point.y + centre.y));
    view.BlitEffectBuffer(frame, point.x, point.y, centre.x, centre.y, pass.flags);
    return true;
}

int32_t CGameAnimationTypeMonsterParts::IsBeginningOfSequence() const
{
    // The frame queries read through m_currentCell without a check, so a cell set must be chosen
    // before they are called.
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A body without its files has no frames to wait for.
int32_t CGameAnimationTypeMonsterParts::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeMonsterParts::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeMonsterParts::IncrementFrame()
{
    MonsterPartsAdvance(m_currentCell, m_quadrants);
}

void CGameAnimationTypeMonsterParts::DecrementFrame()
{
    MonsterPartsStepBack(m_currentCell, m_quadrants);
}

bool CGameAnimationTypeMonsterParts::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

void CGameAnimationTypeMonsterParts::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    MonsterPartsBoundingRect(*this, m_currentCell, m_quadrants, rect, centre);
}

// Calls the virtual GetBoundingRect, so an override of it shifts this rectangle too. With no cell
// set the frame is empty.
CRect CGameAnimationTypeMonsterParts::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}
