// A creature's persistent visual: one visual effect that follows it, ends
// with it and holds the cells of its spell glows.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CVisualEffect.h"

namespace {

CVisualEffect* VisualOf(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CVisualEffect*>(object);
}

} // namespace

int32_t CGameSprite::AddVisualCell(const CResRef& name)
{
    CVisualEffect* visual = VisualOf(m_visualEffectId);
    if (visual == nullptr) {
        if (m_area == nullptr)
            return 0;
        visual = new CVisualEffect;
        visual->m_flags = CVisualEffect::kFlagPersistent | CVisualEffect::kFlagCellsFollowHeight
                          | CVisualEffect::kFlagEndsWithOwner;
        visual->m_followMode = 1;
        visual->m_ownerId = m_id;
        visual->m_targetPoint = m_position;
        if (!visual->AddEffectToArea(m_area, m_position, 0, DRAW_LIST_FRONT))
            return 0;
        m_visualEffectId = visual->m_id;
    }
    return visual->AddCell(name);
}

void CGameSprite::RemoveVisualCell(const CResRef& name, uint8_t kind)
{
    if (CVisualEffect* visual = VisualOf(m_visualEffectId))
        visual->RemoveCell(name, kind);
}
