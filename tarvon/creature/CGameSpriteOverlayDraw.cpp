#include "tarvon/creature/CGameSprite.h"

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImage.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteOverlays.h"

namespace {

constexpr uint32_t kOverlayFlags = 0x30000;
constexpr int32_t kGlobeBlend = 128;
constexpr uint32_t kOwnAlpha = 0x80;
constexpr uint32_t kRaisedVisual = 0x8;

} // namespace

bool CGameSprite::RenderOverlayCell(CVidCell& cell, uint32_t flags, bool bAdditive, int32_t blend, bool bFill,
                                    int32_t raise)
{
    CGameArea* area = m_area;
    if (!area || !cell.GetRes() || !cell.GetFrame())
        return false;
    uint32_t own = flags | (bAdditive ? uint32_t(VIDFLAG_ADDITIVE) : blend ? uint32_t(VIDFLAG_CALLER_ALPHA) : 0u);
    own |= (bAdditive || blend) ? kOwnAlpha : uint32_t(VIDFLAG_ENTRY0_TRANSPARENT);
    VidPoint size{0, 0}, centre{0, 0};
    if (!cell.GetCurrentFrameSize(size) || !cell.GetCurrentCenterPoint(centre) || size.x <= 0 || size.y <= 0)
        return false;
    const CPoint anchor(m_position.x,
                        m_position.y + area->GetHeightOffsetAt(m_position, GetListType()) + 1 + m_height - raise);
    const CRect rect(anchor.x - centre.x, anchor.y - centre.y, anchor.x - centre.x + size.x,
                     anchor.y - centre.y + size.y);
    CAreaView& view = area->m_view;
    if (!view.BeginEffectBuffer(rect, own))
        return false;
    view.DrawCellToEffectBuffer(cell, centre.x, centre.y, own, blend);
    view.DrawWallMask(anchor, m_height, CPoint(centre.x, centre.y), rect, 0, own);
    if (bFill) {
        const CRect whole(0, 0, size.x, size.y);
        view.FillEffectBufferRect(own, &whole, CPoint(0, 0));
    }
    view.BlitEffectBuffer(rect, anchor.x, anchor.y, centre.x, centre.y, own);
    return true;
}

void CGameSprite::RenderGroundOverlay()
{
    if (m_bGreasePool && m_pOverlays)
        RenderOverlayCell(m_pOverlays->m_greasePoolCell, kOverlayFlags, false, 0, false, 0);
}

void CGameSprite::RenderProtectiveOverlay()
{
    CGameSpriteOverlays* o = m_pOverlays;
    if (!o)
        return;
    // Only the first that is on shows.
    if (m_bSanctuary)
        RenderOverlayCell(o->m_sanctuaryCell, kOverlayFlags, true, 0, false, 0);
    else if (m_bMinorGlobe)
        RenderOverlayCell(o->m_minorGlobeCell, 0, false, kGlobeBlend, false, 0);
    else if (m_bShieldGlobe)
        RenderOverlayCell(o->m_shieldGlobeCell, 0, false, kGlobeBlend, false, 0);
    else if (m_bEntangle)
        RenderOverlayCell(o->m_entangleCell, kOverlayFlags, true, 0, false, 0);
    else if (m_bWebHold)
        RenderOverlayCell(o->m_webHoldCell, kOverlayFlags, false, 0, false, 0);
}

void CGameSprite::RenderDamageVisual(bool bFill)
{
    CGameSpriteOverlays* o = m_pOverlays;
    if (!o || o->m_nSprayEndCounter <= 0)
        return;
    CVidCell& cell = o->m_damageCell;
    if (cell.GetResRef()[0] == '\0' || !cell.GetRes() || cell.IsEndOfSequence())
        return;
    uint32_t flags = o->m_nDamageFlags;
    if (m_pAnimation && m_pAnimation->MirrorsDamageVisual())
        flags |= CGameAnimationType::kDrawMirror;
    // A raised visual sits at the body's middle, the others at the feet.
    const bool raised = (o->m_nDamageFlags & kRaisedVisual) != 0;
    RenderOverlayCell(cell, flags, raised, 0, bFill, raised ? o->m_nDamageHeight / 2 : 0);
}
