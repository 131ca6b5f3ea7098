#include "tarvon/creature/CGameSprite.h"

#include "tarvon/projectiles/CBlood.h"

namespace {

constexpr int32_t kSprayVariant = 7;

} // namespace

// A spray (variant 7) flies the way the blow came; the other variants are
// the blood cells of the damage visual.
void CGameSprite::PlayBlood(int32_t direction, int32_t variant)
{
    if (variant != kSprayVariant) {
        PlayDamageVisual(0, variant, 0);
        return;
    }
    if (m_area == nullptr || m_pAnimation == nullptr)
        return;
    CRect bounds;
    CPoint centre;
    m_pAnimation->GetBoundingRect(bounds, centre);
    const int32_t height = bounds.Height();
    m_lstBlood.AddTail(
        new CBlood(m_area, m_position.x, m_position.y, height / 2, direction, uint16_t(kSprayVariant), height));
}
