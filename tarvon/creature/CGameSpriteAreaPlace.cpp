// Creatures placed and taken out by another machine's object updates, the
// release of a creature's area counters and global standing, and what
// leaving an area lets go of: the creature linked to it and the visual
// effect it carries.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"

namespace {

constexpr uint8_t kNeutralEA = 128;
// The visual effect kind a statistics link shows on the other creature.
constexpr uint8_t kLinkVisual = 2;

void* IdElement(int32_t id)
{
    return reinterpret_cast<void*>(intptr_t(id));
}

CGameObject* ResolveId(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (id == -1 || !game || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

} // namespace

void CGameSprite::ReleaseLinkedCreature()
{
    CEffectiveStats& stats = GetActiveStats();
    CGameObject* object = ResolveId(stats.m_puppetId);
    if (object == nullptr || object->GetObjectType() != kTypeCreature)
        return;
    auto* linked = static_cast<CGameSprite*>(object);
    linked->GetActiveStats().m_puppetMasterId = -1;
    linked->m_bStatsChanged = 1;
    if (stats.m_puppetType == 1) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageVisualEffect(kLinkVisual, 0, linked->m_id, linked->m_id), 0);
        stats.m_puppetType = 0;
    }
}

void CGameSprite::ReleaseVisualEffect()
{
    if (m_visualEffectId == -1)
        return;
    if (CGameObject* effect = ResolveId(m_visualEffectId)) {
        effect->RemoveFromArea();
        CVasGame* game = GameGetGame();
        if (game->m_objectRegistry.Delete(uint32_t(m_visualEffectId)) == CGameObjectRegistry::kSuccess)
            delete effect;
    }
    m_visualEffectId = -1;
    m_bStatsChanged = 1;
}

void CGameSprite::PlaceInArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType,
                              POSITION listPosition, uint8_t counted)
{
    m_area = area;
    m_position = point;
    DrawOrderRenew();
    m_height = height;
    m_drawListType = listType;
    SetListPosition(listPosition);
    m_bCounted = counted;
    // A counted creature is in the area's third counter until it leaves,
    // which lowers it again.
    if (area && counted)
        ++area->m_nCountedCreatures;
    EnterAreaSteps(listType, true);
}

void CGameSprite::TakeOutOfArea()
{
    CGameArea* area = m_area;
    if (!area)
        return;
    CVasGame* game = GameGetGame();
    const bool alive = IsAlive() != 0;
    if (m_pSounds)
        m_pSounds->m_sequenceSound.Stop();
    CancelPathSearch();
    if (m_bCounted) {
        m_bCounted = 0;
        --area->m_nCountedCreatures;
    }
    LeaveViewerSlot(area, alive);
    ClearPath();
    if (m_bClearActionsOnLeave)
        ClearActions(0);
    m_nTargetDirection = m_nDirection;
    if (game)
        game->RemoveGlobalCreature(m_id);
    LeaveMarkers(area, alive);
    if (m_bGlobal) {
        // The area's lists learn of it through the fresh copy's placement.
        m_area = nullptr;
        m_position = CPoint(-1, -1);
        DrawOrderRenew();
        m_height = 0;
        return;
    }
    if (m_actorValue == 1 && alive)
        --area->m_nCreatureCount;
    CGameObject::RemoveFromArea();
    if (game && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

void CGameSprite::ReleaseAreaCounters(int32_t keepGlobal)
{
    m_nBumpReturnTimer = 0;
    m_bumpHomeCell = CPoint(-1, -1);
    if (CGameArea* area = m_area) {
        if (m_actorValue == 1)
            --area->m_nCreatureCount;
        if (m_bSeen) {
            m_bSeen = 0;
            --area->m_nVisibleEnemies;
        }
        if (m_bCounted) {
            m_bCounted = 0;
            --area->m_nCountedCreatures;
        }
    }
    CVasGame* game = GameGetGame();
    if (keepGlobal || !game)
        return;
    const bool wasGlobalCreature = game->RemoveGlobalCreature(m_id) != 0;
    if (!wasGlobalCreature && !game->RemoveFamiliar(m_id))
        return;
    m_aiObjectType.m_ea = kNeutralEA;
    m_liveType.m_ea = kNeutralEA;
    m_startType.m_ea = kNeutralEA;
    // No longer kept by the game: the area holds it under its script name.
    if (m_bGlobal && m_area) {
        m_bGlobal = 0;
        if (POSITION at = game->m_lstGlobals.Find(IdElement(m_id)))
            game->m_lstGlobals.RemoveAt(at);
        m_area->AddScriptingName(m_scriptName, m_id);
    }
}
