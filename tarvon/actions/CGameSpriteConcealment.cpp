// Acting breaks concealment: an invisible creature that attacks, casts or
// opens something is made visible, and one in sanctuary loses it, by an
// effect sent to it, so that every machine sees the change. Some actions
// also ask whether the player can see the creature on the screen.
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"

#include <algorithm>

namespace {

constexpr uint16_t kOpcodeForceVisible = 136;
constexpr uint16_t kOpcodeDispelSanctuary = 160;
constexpr uint8_t kTimingInstantPermanent = 1;
constexpr uint16_t kCellSeen = 0x8000;

// An effect of the opcode, from the creature's place and id, sent to
// itself.
void PostEffectToSelf(CGameSprite& creature, uint16_t opcode)
{
    uint8_t record[CItemEffectRecord::kSize] = {};
    record[0x00] = uint8_t(opcode);
    record[0x01] = uint8_t(opcode >> 8);
    record[0x0C] = kTimingInstantPermanent;
    CGameEffect* effect =
        CGameEffect::CreateFromItemEffect(record, creature.m_position, creature.m_id, creature.m_position, creature.m_id);
    if (effect == nullptr)
        return;
    CMessageRouter* router = GameGetRouter();
    if (router == nullptr) {
        delete effect;
        return;
    }
    router->PostMessage(new CMessageAddEffect(effect, 0, creature.m_id, creature.m_id), 0);
}

} // namespace

void CGameSprite::BreakInvisibility()
{
    if ((GetActiveStats().m_stateFlags & kStateInvisible) == 0)
        return;
    PostEffectToSelf(*this, kOpcodeForceVisible);
}

void CGameSprite::BreakSanctuary()
{
    if (GetActiveStats().m_sanctuary == 0)
        return;
    PostEffectToSelf(*this, kOpcodeDispelSanctuary);
}

bool CGameSprite::IsOnScreen(int32_t flag) const
{
    if (m_area == nullptr || m_pAnimation == nullptr)
        return false;
    const CAreaView& areaView = m_area->m_view;
    const CPoint at(std::clamp(m_position.x, 0, std::max(areaView.m_nAreaWidth - 1, 0)),
                    std::clamp(m_position.y, 0, std::max(areaView.m_nAreaHeight - 1, 0)));
    const int32_t cell = CAreaVisibilityMap::CELL_PIXELS;
    if ((m_area->m_visibility.GetCell(at.x / cell, at.y / cell) & kCellSeen) == 0)
        return false;

    CRect drawn;
    CPoint centre;
    if (flag == 1)
        m_pAnimation->GetBoundingRect(drawn, centre);
    else
        m_pAnimation->GetExtent(drawn, centre, m_pAnimation->GetHeight());
    const int32_t dx = m_position.x - centre.x;
    const int32_t dy = m_position.y - centre.y + m_area->GetHeightOffsetAt(m_position, GetListType());
    const CRect placed(drawn.left + dx, drawn.top + dy, drawn.right + dx, drawn.bottom + dy);
    const CPoint corner = areaView.GetViewPosition();
    const CRect view(corner.x, corner.y, corner.x + areaView.m_viewRect.Width(),
                     corner.y + areaView.m_viewRect.Height());
    return std::max(placed.left, view.left) < std::min(placed.right, view.right)
           && std::max(placed.top, view.top) < std::min(placed.bottom, view.bottom);
}
