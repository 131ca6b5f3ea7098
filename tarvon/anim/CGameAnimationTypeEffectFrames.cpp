// The per-frame rules of the effect bodies and their drawing: each S has
// its own little state machine over visibility, cycle groups and height.

#include "tarvon/anim/CGameAnimationTypeEffect.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>

namespace {

// Chance 1 in k of one roll.
bool EffectFrameChance(int32_t k)
{
    // For k = 5 the rolls 0 to 6553 pass, since 6553 * 5 = 32765 and 6554 * 5 = 32770. The 64-bit
    // product cannot overflow for any k.
    return int64_t(PellixRand() & 0x7FFF) * k < 32768;
}

} // namespace

void CGameAnimationTypeEffect::Advance()
{
    m_currentCell->FrameAdvance();
}

// Moves the shadow on the same tick, so a pair started on one frame number stays in step.
void CGameAnimationTypeEffect::AdvanceBoth()
{
    m_currentCell->FrameAdvance();
    if (m_currentShadowCell != nullptr)
        m_currentShadowCell->FrameAdvance();
}

bool CGameAnimationTypeEffect::Ended() const
{
    return IsEndOfSequence() != 0;
}

void CGameAnimationTypeEffect::IncrementFrame()
{
    const int s = (m_animationID >> 8) & 0xF, u = m_animationID & 0xF0;
    switch (s) {
    case 0:
        // Group 0 is an opening that is played once; after the switch to group 1 this rule does
        // not return to it.
        if (m_cycleGroup == 0 && Ended())
            Restart(1);
        else
            Advance();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 11: AdvanceBoth(); break;
    case 12:
        // On average one call in five is skipped, which makes the pace uneven. Body and shadow
        // skip together.
        if (!EffectFrameChance(5))
            AdvanceBoth();
        break;
    case 5:
    case 7:
    case 8: IncrementFlicker(s, u); break;
    case 6:
    case 9: IncrementFaller(u); break;
    case 10: IncrementRandomGroups(); break;
    case 15: IncrementStorm(); break;
    default: break;
    }
}

// Clouds, grease and webs: plain loops, or phases that come and go.
void CGameAnimationTypeEffect::IncrementFlicker(int, int u)
{
    if (u == 0) {
        Advance();
        return;
    }
    if (u == 0x10) {
        // Phases change only at the end of a cycle, so a running animation is not cut off.
        if (!Ended()) {
            Advance();
            return;
        }
        // Phase 0 leads straight to 1. Phase 1 goes on until a 1 in 60 roll at the end of its
        // cycle starts 2. Once phase 2 has played out the body is hidden and its frame stands
        // still, so the roll is repeated on each call and the gap lasts about 30 calls.
        switch (m_cycleGroup) {
        case 0: Restart(1); break;
        case 1:
            if (EffectFrameChance(60))
                Restart(2);
            else
                Advance();
            break;
        case 2:
            if (EffectFrameChance(30)) {
                Restart(0);
                m_bVisible = 1;
            } else {
                m_bVisible = 0;
            }
            break;
        default: break;
        }
        return;
    }
    if (u != 0x20)
        return;
    // A hidden body has this small extra chance on each call, besides the switches at the end of a
    // cycle below. It is rewound so that it appears from its first frame.
    if (!m_bVisible && EffectFrameChance(500)) {
        m_bVisible = 1;
        m_currentCell->FrameSet(0);
    }
    if (!Ended()) {
        Advance();
        return;
    }
    // An odd group drops to the even one below it, 3 to 2, and switches visibility without a roll.
    // An even group replays and switches on a 1 in 60 roll.
    if (m_cycleGroup & 1) {
        Restart(int16_t(m_cycleGroup - 1));
        m_bVisible = m_bVisible ? 0 : 1;
    } else {
        if (EffectFrameChance(60))
            m_bVisible = m_bVisible ? 0 : 1;
        m_currentCell->FrameSet(0);
    }
}

// Falling ice and meteors: wait unseen, show the start, fall by deltaZ a
// frame, then play the impact and hide.
void CGameAnimationTypeEffect::IncrementFaller(int u)
{
    if (u == 0) {
        Advance();
        return;
    }
    if (u != 0x10)
        return;
    // While hidden, nothing but the roll happens, so the wait averages 30 calls. Group and height
    // are both reset on success, as the last fall left them at group 2 and 0.
    if (!m_bVisible) {
        if (EffectFrameChance(30)) {
            m_bVisible = 1;
            Restart(0);
            m_z = uint16_t(m_deltaZ * 10);
        }
        return;
    }
    switch (m_cycleGroup) {
    // The opening plays at full height; m_z starts to shrink in group 1.
    case 0:
        if (!Ended())
            Advance();
        else
            Restart(1);
        break;
    case 1:
        // From 200 with steps of 20, nine calls bring m_z down to 20, and the tenth sets 0 and
        // starts the impact. The strict comparison keeps the unsigned subtraction from reaching or
        // passing zero, and a m_deltaZ of 0 lands at once.
        if (m_z > m_deltaZ) {
            m_z = uint16_t(m_z - m_deltaZ);
            Advance();
        } else {
            m_z = 0;
            Restart(2);
        }
        break;
    case 2:
        if (!Ended()) {
            Advance();
        } else {
            m_bVisible = 0;
            m_currentCell->FrameSet(0);
        }
        break;
    default: break;
    }
}

// Holy and unholy fields, puffs and entangling plants: shown and hidden at
// random, each showing a random group.
void CGameAnimationTypeEffect::IncrementRandomGroups()
{
    // `low` joins U and the low nibble, so 0x12 means U 0x10 with low nibble 2.
    const int low = m_animationID & 0xFF, u = m_animationID & 0xF0;
    if (low == 0x10) {
        if (!m_bVisible && EffectFrameChance(60)) {
            m_bVisible = 1;
            m_currentCell->FrameSet(0);
        }
    } else if (low == 0x12) {
        // A hidden 0x12 is merely rewound here; it is shown again by the switch at the end of its
        // cycle. 0x11 has no early roll at all and relies on that switch alone.
        if (!m_bVisible && EffectFrameChance(60))
            m_currentCell->FrameSet(0);
    } else if (low != 0x11) {
        if (u == 0x10 || u == 0x20) {
            if (!m_bVisible && EffectFrameChance(30)) {
                m_bVisible = 1;
                m_currentCell->FrameSet(0);
            }
        } else {
            // U 0 plays on without ever reaching the visibility switch below; the remaining U
            // values stand still.
            if (u == 0)
                Advance();
            return;
        }
    }
    if (!Ended()) {
        Advance();
        return;
    }
    // Half of the time 0x12 replays its group with visibility unchanged.
    if (low == 0x12 && (PellixRand() & 0x4000) != 0) {
        m_currentCell->FrameSet(0);
        return;
    }
    m_bVisible = m_bVisible ? 0 : 1;
    m_cycleGroup = int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences()));
    m_cell.SequenceSet(m_cycleGroup);
    // The next switch comes at the end of the cycle, so a random first frame gives the hidden
    // spells of 0x12 different lengths.
    if (low == 0x12 && !m_bVisible)
        m_cell.FrameSet(MonsterAnimRandomFrame(m_cell.GetSequenceLength(m_cell.m_nCurrentSequence)));
    else
        m_cell.FrameSet(0);
}

// Storms of falling pieces: hidden waits, then groups played in turn while
// the height runs down, or random groups for bit 4 of the id.
void CGameAnimationTypeEffect::IncrementStorm()
{
    if (!m_bVisible) {
        if (EffectFrameChance(30)) {
            m_bVisible = 1;
            Restart(0);
            m_z = uint16_t(m_deltaZ * 10);
        }
        return;
    }
    // Height and group change only when a cycle has ended, so m_z drops once per cycle here, not
    // once per frame as in IncrementFaller.
    if (!Ended()) {
        AdvanceBoth();
        return;
    }
    const auto restartBoth = [this](int16_t group) {
        Restart(group);
        if (m_currentShadowCell != nullptr) {
            m_currentShadowCell->SequenceSet(group);
            m_currentShadowCell->FrameSet(0);
        }
    };
    // Ids without bit 0 are hidden after a cycle, which sends the next call to the waiting branch
    // above unless the bit 4 rule shows them again.
    if ((m_animationID & 0x1) == 0)
        m_bVisible = 0;
    if (m_animationID & 0x10) {
        // Works on the result of the step above: on half of the rolls a body just hidden is shown
        // again, or one still visible is hidden.
        if ((PellixRand() & 0x4000) == 0)
            m_bVisible = m_bVisible ? 0 : 1;
        restartBoth(int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences())));
    } else if (m_z > m_deltaZ) {
        m_z = uint16_t(m_z - m_deltaZ);
        AdvanceBoth();
    } else {
        m_z = 0;
        // The group stops at the last cycle: with three cycles it runs 0, 1, 2, 2. The inner max
        // keeps it at 0 for a cell that reports no cycles.
        restartBoth(int16_t(std::min<int32_t>(m_cycleGroup + 1, std::max(m_cell.GetNumberSequences() - 1, 0))));
    }
}

void CGameAnimationTypeEffect::Render(const CAreaView& constView, const CPoint& point, uint32_t flags, uint32_t tint,
                                      int32_t transparency)
{
    if (!m_bVisible || m_currentCell == nullptr)
        return;
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const int32_t height = -int32_t(m_z);
    const CPoint drawPoint(point.x, point.y + height);
    const bool shadow = m_currentShadowCell != nullptr;
    const bool seeThrough = transparency != 0 || m_translucent != 0;
    uint32_t f = flags;
    if (IsMirrored())
        f |= kDrawMirror;
    if (m_brightest)
        f |= 0x8;
    if (m_multiplyBlend)
        f |= 0x2200;
    // The whole chain of conditions belongs to the ?:, so either 0x80 or 0x1 is added. It has to
    // follow the m_brightest step, whose 0x8 it tests, and a 0x8 passed in by the caller counts
    // too.
    f |= shadow || (f & 0x8) || seeThrough ? 0x80 : 0x1;
    if (shadow)
        f |= 0x4;
    if (seeThrough)
        f |= 0x2;
    // Lights and blends keep the colours they were given.
    if (m_brightest || m_lightSource || m_multiplyBlend)
        f &= ~uint32_t(kDrawKeepTint | kDrawTint);

    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    view.EffectBufferNoOp(frame, f, drawPoint);
    // When no buffer is granted, the method leaves before the cell's tint or palette is touched.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (!m_brightest && !m_lightSource && !m_multiplyBlend)
        m_currentCell->SetTintColor(tint);
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    // The shadow is drawn first so that the body covers it. height is negative, so subtracting it
    // moves the shadow down: with m_z 40 the body is raised by 40 and the shadow's anchor falls
    // back on point.y.
    if (shadow)
        view.DrawCellToEffectBuffer(*m_currentShadowCell, centre.x, centre.y - height, f, 0);
    // For bodies that are not translucent the level is limited to a byte: 300 becomes 255 and -5
    // becomes 0.
    const int32_t level = m_translucent ? MonsterAnimTranslucentLevel(transparency) : std::clamp(transparency, 0, 255);
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, level);
    // RenderRectOf gets the ground point and not drawPoint, because it subtracts m_z itself.
    if (GetListType() != 2)
        view.DrawWallMask(drawPoint, 0, centre, RenderRectOf(point, frame, centre), 0, f);
    view.FillEffectBufferRect(f, nullptr, CPoint(drawPoint.x + centre.x, drawPoint.y + centre.y));
    view.BlitEffectBuffer(frame, drawPoint.x, drawPoint.y, centre.x, centre.y, f);
}
