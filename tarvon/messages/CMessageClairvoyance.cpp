/*
 * Carries out two sight messages on the receiving machine: one adds clairvoyance to the area its
 * caster, a registered creature, is in, the other explores the whole of a loaded area found by
 * name. A target that cannot be resolved ends the run quietly.
 */
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/objects/CGameObject.h"

void CMessageAddClairvoyance::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* caster = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &caster) != CGameObjectRegistry::kSuccess ||
        caster->GetObjectType() != CGameObject::kTypeCreature || caster->m_area == nullptr)
        return;
    caster->m_area->AddClairvoyance(caster, m_point, m_duration);
}

void CMessageExploreArea::Run()
{
    CVasGame* game = GameGetGame();
    if (!game || m_areaName.IsEmpty())
        return;
    if (CGameArea* area = game->GetLoadedArea(m_areaName))
        area->m_visibility.ExploreAll();
}
