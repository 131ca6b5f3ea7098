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
    const bool made = visual == nullptr;
    if (made) {
        if (m_area == nullptr)
            return -1;
        visual = new CVisualEffect;
        visual->m_flags = CVisualEffect::kFlagPersistent | CVisualEffect::kFlagCellsFollowHeight
                          | CVisualEffect::kFlagEndsWithOwner;
        visual->m_followMode = 1;
        visual->m_ownerId = m_id;
        visual->m_targetPoint = m_position;
        // A visual the registry refuses has deleted itself.
        if (!visual->AddEffectToArea(m_area, m_position, 0, DRAW_LIST_FRONT))
            return -1;
    }
    const int32_t cells = visual->GetCells().GetCount();
    const int32_t result = visual->AddCell(name);
    if (result == 0 && visual->GetCells().GetCount() == cells) {
        // No resource of the name: a visual made for it alone is not kept.
        if (made)
            CVisualEffect::RemoveAndDelete(visual);
        return -1;
    }
    if (made)
        m_visualEffectId = visual->m_id;
    return result;
}

CVisualEffect* CGameSprite::GetVisualEffect() const
{
    return VisualOf(m_visualEffectId);
}

void CGameSprite::RemoveVisualCell(const CResRef& name, uint8_t kind)
{
    if (CVisualEffect* visual = VisualOf(m_visualEffectId))
        visual->RemoveCell(name, kind);
}
