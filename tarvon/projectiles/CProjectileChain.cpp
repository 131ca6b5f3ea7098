// The chain's strikes: the first at Fire, each next one when the last child
// has arrived and the delay has run out, at the nearest matching object in
// reach of the last target.
#include "tarvon/projectiles/CProjectileChain.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileKinds.h"

// Runs a series of strikes in which one child projectile at a time carries the effects. Fire
// registers the chain and sends the first child. The child's arrival sets m_ready; AIUpdate then
// counts m_delayLeft down, looks for the next target and goes through ArmChild and FireChild
// again, or through Finish when strikes or targets run out. Between strikes m_child holds the next
// child, still without effects, so ArmChild has to come before FireChild. The chain needs its id
// before a child leaves, because the child is given that id as its parent.
CProjectileChain::CProjectileChain(uint16_t childType, const char* cellName, int16_t strikes, int16_t delay,
                                   int32_t keepSource, const CAIObjectType& targetType)
    : CProjectileCell(cellName), m_strikesLeft(strikes), m_delay(delay), m_keepSource(keepSource),
      m_childType(childType), m_targetType(targetType)
{
    m_cell->SequenceSet(0);
    m_ready = 0;
    m_child = CreateProjectile(uint16_t(m_childType + 1), nullptr);
    m_visualEffectName = CString();
    m_parentId = -1;
}

CProjectileChain::~CProjectileChain()
{
    delete m_child;
}

void CProjectileChain::ArmChild()
{
    if (m_child == nullptr)
        return;
    for (POSITION at = m_effects.GetHeadPosition(); at != nullptr;) {
        const auto* effect = static_cast<const CGameEffect*>(m_effects.GetNext(at));
        m_child->AddEffect(effect->Copy());
    }
}

void CProjectileChain::FireChild(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& point,
                                 int32_t flag)
{
    // The child belongs to its area from Fire on (or deletes itself there).
    CProjectile* child = m_child;
    m_child = nullptr;
    // Cleared before the child's Fire, so that an arrival reported during that very call is not
    // lost.
    m_ready = 0;
    if (child != nullptr) {
        child->m_parentId = m_id;
        child->Fire(area, sourceId, targetId, point, m_fireHeight, flag);
    }
    m_child = CreateProjectile(uint16_t(m_childType + 1), nullptr);
    // The first strike counts too: 3 strikes are one from Fire and two from AIUpdate.
    --m_strikesLeft;
    m_delayLeft = m_delay;
}

void CProjectileChain::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                            int32_t height, int32_t flag)
{
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_destination = target;
    m_direction = 0;
    ArmChild();
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (area == nullptr || game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        // The armed child goes as well, through the destructor.
        delete this;
        return;
    }
    m_id = int32_t(id);
    AddToArea(area, target, height, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
    m_fireHeight = height;
    FireChild(area, sourceId, targetId, target, flag);
}

bool CProjectileChain::Finish()
{
    if (m_parentId != -1) {
        CVasGame* game = GameGetGame();
        CGameObject* parent = nullptr;
        if (game == nullptr
            || game->m_objectRegistry.GetExclusive(uint32_t(m_parentId), &parent) != CGameObjectRegistry::kSuccess)
            return false;
        if (auto* projectile = dynamic_cast<CProjectile*>(parent))
            projectile->OnChildArrived(m_id);
    }
    ProjectileEnd(this);
    return true;
}

void CProjectileChain::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this) || !m_ready)
        return;
    // The delay runs only after the child has arrived: with a delay of 90, 90 ticks pass and the
    // strike falls on the one after.
    if (m_delayLeft >= 1) {
        --m_delayLeft;
        return;
    }
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (m_strikesLeft > 0) {
        if (m_child != nullptr)
            m_child->m_parentId = m_id;
        // The search starts from the last target, so that one must still resolve and stand in this
        // area.
        CGameObject* current = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(m_targetId), &current) != CGameObjectRegistry::kSuccess
            || current->m_area != m_area) {
            Destroy();
            return;
        }
        // A target standing outside the front list is searched from its
        // position.
        const int32_t next = m_area->GetNearestObject(m_targetId, m_targetType, kJumpRange, m_terrainTable,
                                                      m_lineOfSight, 0, 0, 0);
        if (next != -1) {
            // Taken before m_targetId moves on: after a strike from A on B, the next one, on C,
            // comes from B. With m_keepSource set it still comes from A.
            if (m_keepSource == 0)
                m_sourceId = m_targetId;
            m_targetId = next;
            CGameObject* found = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(next), &found) != CGameObjectRegistry::kSuccess)
                return;
            m_destination = found->m_position;
            ArmChild();
            FireChild(m_area, m_sourceId, m_targetId, m_destination, 0);
            return;
        }
    }
    Finish();
}

// The children get id 23 (kChildType + 1). The 1 after the delay is keepSource, so later strikes
// stay in the name of the first source.
CProjectileLightningStorm::CProjectileLightningStorm(int16_t strikes)
    : CProjectileChain(kChildType, "SPMAGMIS", strikes, kDelay, 1, [] {
          CAIObjectType type;
          type.m_ea = kAnyoneAbove30;
          return type;
      }())
{
    m_lineOfSight = 1;
    m_faceGranularity = 1;
    m_travelSound = CResRef();
}
