/*
 * Implements the behaviour that animation kinds inherit: default settings, direction points,
 * selection ellipse, speed and frame bounds. A kind's constructor first reads its id and INI
 * through ReadKindINI, since the speed look-up needs the id, and computes the ellipse last, from
 * the values gathered by then. Later calls mostly read that state, though measuring a frame can
 * still fill in a missing height.
 */
#include "tarvon/anim/CGameAnimationType.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

CGameAnimationType::CGameAnimationType()
{
    // Without a game the outline stays off, as the member's default is 0.
    if (CVasGame* game = GameGetGame())
        m_bOutline = game->GetOptions()->m_bUseSpriteOutlines != 0 ? 1 : 0;
    for (int n = 0; n < 5; ++n) {
        const char name[9] = {'R', 'N', 'D', 'B', 'A', 'S', 'E', char('1' + n), 0};
        m_combatRound[n].SetResRef(name);
    }
}

// Members go in reverse order: the replacement palette, the sound lists
// (last first, each with its entries), the walk sound, the combat rounds.
CGameAnimationType::~CGameAnimationType() = default;

uint32_t CGameAnimationType::GetDirectionOffset(int32_t facing) const
{
    // Two neighbouring facings share a point. Facing 5 gives pair 2, by default (-10, 0), packed
    // as 0x0000FFF6; the uint16_t casts keep a negative x from spilling into y.
    const int32_t pair = (facing >> 1) & 7;
    return uint32_t(uint16_t(m_directionOffsets[2 * pair])) | uint32_t(uint16_t(m_directionOffsets[2 * pair + 1])) << 16;
}

void CGameAnimationType::GetExtent(CRect& rect, CPoint& centre, int32_t height) const
{
    (void)height;
    rect = CRect(0, 0, 512, 512);
    centre = CPoint(256, 256);
}

void CGameAnimationType::CalculateEllipse()
{
    // The result overwrites the input, so a second call would enlarge the ellipse again. Personal
    // space 3 gives radius 16 and half height 9, which at scale 1.1 ends as (-17, -9, 17, 9).
    int32_t radius = m_rEllipse.right;
    if (radius == 0) {
        radius = 8 * int32_t(m_personalSpace) - 8;
        if (radius <= 1)
            radius = 1;
    }
    // The radius comes from data: bound it so the scaled edges stay in range.
    radius = std::clamp(radius, -65536, 65536);
    const int32_t half = int32_t(double(radius) * 0.6);
    // A finger covers more than a pointer: the ellipse grows on touch.
    const float scale = CTarvonPellix::IsTouchUI() ? 1.4f : 1.1f;
    m_rEllipse = CRect(int32_t(float(-radius) * scale), int32_t(float(-half) * scale), int32_t(float(radius) * scale),
                       int32_t(float(half) * scale));
}

void CGameAnimationType::SetDirectionOffsets(const int16_t (&offsets)[16])
{
    std::copy(std::begin(offsets), std::end(offsets), m_directionOffsets);
}

bool CGameAnimationType::ReadKindINI(uint16_t id)
{
    m_animationID = id;
    SetStandardDirectionOffsets();
    char name[5];
    GetININame(id, name);
    // Virtual: called from a kind's constructor it reaches that kind's reader, from the base
    // constructor it would reach only the base's. The id and offsets stay set even when it fails.
    return ReadINI(name);
}

void CGameAnimationType::SetStandardDirectionOffsets()
{
    static constexpr int16_t kTenAway[16] = {0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10};
    SetDirectionOffsets(kTenAway);
}

uint8_t CGameAnimationType::GetCombatRoundEntry(uint32_t bitmap, uint32_t row, uint32_t column) const
{
    // Tested before the column, so a bad bitmap or row gives 0 even with a column past 100.
    if (bitmap < 1 || bitmap > 5 || row > 10)
        return 0;
    if (column > 100)
        return 15;
    return uint8_t(m_combatRound[bitmap - 1].GetIndexedPixelValue(int(column), int(row)));
}

void CGameAnimationType::GetOutlineClipRect(CRect& rect) const
{
    // With an outline, (0, 0, 100, 80) becomes (2, 2, 97, 77); without one, (1, 1, 99, 79).
    const int32_t inset = m_bOutline ? 5 : 2;
    const int32_t shift = m_bOutline ? 2 : 1;
    rect.right -= inset;
    rect.bottom -= inset;
    rect.left += shift;
    rect.right += shift;
    rect.top += shift;
    rect.bottom += shift;
}

void CGameAnimationType::SetMoveScaleFromTable(uint8_t fallback)
{
    int32_t speed = fallback;
    if (CVasGame* game = GameGetGame())
        speed = game->m_ruleTables.GetAnimationSpeed(m_animationID, fallback);
    // Clamped before narrowing, as 300 would otherwise wrap to 44.
    m_moveScale = uint8_t(std::clamp(speed, 0, 255));
    m_moveScaleCurrent = m_moveScale;
}

void CGameAnimationType::GetCellBoundingRect(const CVidCell& cell, CRect& rect, CPoint& centre) const
{
    VidPoint size{0, 0}, middle{0, 0};
    const bool hasFrame = cell.GetCurrentFrameSize(size);
    cell.GetCurrentCenterPoint(middle);
    rect = CRect(0, 0, size.x, size.y);
    centre = CPoint(middle.x, middle.y);
    // Keeps the first measured frame's height, taken before the margin is added; later frames
    // leave it alone.
    if (GetHeight() == 0 && hasFrame)
        m_height = size.y;
    // Growth is twice the shift, so the margin is even on both sides: an outlined 40 by 60 frame
    // becomes 48 by 68 with its centre moved by 4.
    const int32_t grow = m_bOutline ? 8 : 2;
    const int32_t move = m_bOutline ? 4 : 1;
    rect.right += grow;
    rect.bottom += grow;
    centre.x += move;
    centre.y += move;
}
