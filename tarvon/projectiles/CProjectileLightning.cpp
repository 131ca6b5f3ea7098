// The lightning bolt's flight, reflections and strikes, and its launcher.
#include "tarvon/projectiles/CProjectileLightning.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectileKinds.h"

#include <cmath>

namespace {

constexpr int32_t kBoltAddedRenderFlag = 0x08;
constexpr int16_t kBoltGranularity = 5;
constexpr int32_t kBoltBlocked = 255;
constexpr int32_t kBoltCellWidth = 16;
constexpr int32_t kBoltCellHeight = 12;

CPoint BoltCell(const CPoint& world)
{
    return CPoint(world.x / kBoltCellWidth, world.y / kBoltCellHeight);
}

int64_t BoltLength(int64_t dx, int64_t dy)
{
    return std::llround(std::sqrt(double(dx * dx + dy * dy)));
}

} // namespace

CProjectileLightningBounce::CProjectileLightningBounce() : CProjectileCell("SPLightB")
{
    m_speed = int16_t(kCellNameSpeed * 2);
    m_cell->SequenceSet(0);
    m_bAreaLighting = 0;
    m_renderFlags |= kBoltAddedRenderFlag;
    m_bShadow = 0;
    m_faceGranularity = kBoltGranularity;
    m_travelSound = CResRef("TRA_09b");
    m_visualEffectName = CString();
    m_parentId = -1;
    m_bounces = -1;
}

void CProjectileLightningBounce::Fire(CGameArea* area, int32_t launcherId, int32_t ownerId, const CPoint& aimed,
                                      int32_t height, int32_t flag)
{
    (void)flag;
    CVasGame* game = GameGetGame();
    m_sourceId = ownerId;
    m_targetId = -1;
    CPoint start;
    // Nobody holds a bolt that cannot start: it goes, effects and all.
    if (game == nullptr || area == nullptr || GetAimPoint(launcherId, start, true) == -1) {
        delete this;
        return;
    }
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    CGameObject* owner = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(ownerId), &owner) != CGameObjectRegistry::kSuccess) {
        // A bolt without an owner would keep its registry slot and its
        // effects for the rest of the game without ever moving.
        if (game->m_objectRegistry.Delete(id) == CGameObjectRegistry::kSuccess)
            delete this;
        return;
    }
    AddToArea(area, start, height, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
    m_fixedPosition = FixedOf(start);
    m_destination = aimed;
    m_direction = FlightDirection(start, aimed);

    auto aimFrom = [&](const CPoint& from) {
        const int64_t dx = int64_t(aimed.x) - from.x;
        const int64_t dy = (int64_t(aimed.y) - from.y) * 4 / 3;
        const int64_t length = BoltLength(dx, dy);
        if (length == 0)
            return false;
        m_velocity = CPoint(int32_t((dx << 10) * m_speed / length), int32_t((dy << 10) * m_speed / length));
        return true;
    };
    // Aimed at its own start, the bolt flies along the line from its owner.
    if (!aimFrom(start) && !aimFrom(owner->m_position))
        m_life = 0;
}

void CProjectileLightningBounce::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (m_life <= 0) {
        ProjectileEnd(this);
        return;
    }
    --m_life;
    if (m_cell != nullptr)
        m_cell->FrameAdvance();

    const CPoint old = m_position;
    m_fixedPosition.x += m_velocity.x;
    m_fixedPosition.y += m_velocity.y;
    m_position = WorldOf(m_fixedPosition);
    if (m_position.x < 0 || m_position.y < 0 || m_position.x >= m_area->m_view.m_nAreaWidth
        || m_position.y >= m_area->m_view.m_nAreaHeight) {
        ProjectileEnd(this);
        return;
    }
    if (BoltCell(old) != BoltCell(m_position)) {
        // The line test leaves out the cell it ends in; a step into a wall
        // cell is blocked all the same.
        if (!m_area->HasLineOfSight(old, m_position, m_terrainTable, 0, 0)
            || m_area->m_searchMap.GetCellCost(BoltCell(m_position), m_terrainTable, nullptr, 0) >= kBoltBlocked) {
            if (m_bounces >= 1 && --m_bounces == 0) {
                ProjectileEnd(this);
                return;
            }
            Reflect();
        }
        LeaveSparkle();
    }
    CVasGame* game = GameGetGame();
    if (game == nullptr || (game->m_worldTime.m_gameTime & 1) != 0)
        return;
    Strike();
    m_sound.SetPosition(m_position.x, m_position.y, m_height);
}

void CProjectileLightningBounce::Reflect()
{
    auto blocked = [this](int32_t fixedX, int32_t fixedY) {
        const CPoint world = WorldOf(CPoint(fixedX, fixedY));
        return m_area->m_searchMap.GetCellCost(BoltCell(world), m_terrainTable, nullptr, 0) >= kBoltBlocked;
    };
    auto reverseY = [this] {
        m_fixedPosition.y -= 2 * m_velocity.y;
        m_velocity.y = -m_velocity.y;
    };
    auto reverseX = [this] {
        m_fixedPosition.x -= 2 * m_velocity.x;
        m_velocity.x = -m_velocity.x;
    };
    if (std::abs(m_velocity.x) < std::abs(m_velocity.y)) {
        if (!blocked(m_fixedPosition.x, m_fixedPosition.y - 2 * m_velocity.y)) {
            reverseY();
        } else {
            reverseX();
            if (blocked(m_fixedPosition.x, m_fixedPosition.y))
                reverseY();
        }
    } else {
        if (!blocked(m_fixedPosition.x - 2 * m_velocity.x, m_fixedPosition.y)) {
            reverseX();
        } else {
            reverseY();
            if (blocked(m_fixedPosition.x, m_fixedPosition.y))
                reverseX();
        }
    }
    m_position = WorldOf(m_fixedPosition);
    m_direction =
        FlightDirection(m_position, WorldOf(CPoint(m_fixedPosition.x + m_velocity.x, m_fixedPosition.y + m_velocity.y)));
}

void CProjectileLightningBounce::Strike()
{
    CVasGame* game = GameGetGame();
    const CAIObjectType& anyone = CAIObjectType::AnyObject;
    const int32_t reach = std::max<int32_t>(m_speed - 1, 0);
    CPtrList found{10};
    // Outwards from the bolt's own place in the front list, when it has one.
    if (GetListType() == DRAW_LIST_FRONT && GetListPosition() != nullptr)
        m_area->GetObjectsInRangeFrom(GetListPosition(), GetListPosition(), m_position, anyone, reach, m_terrainTable,
                                      found, 1, 1);
    else
        m_area->GetObjectsInRange(m_position, anyone, reach, m_terrainTable, found, 1, 1);
    m_area->GetBackObjectsInRange(m_position, anyone, reach, m_terrainTable, found, 1, 0, 1);
    bool bFirst = true;
    for (POSITION at = found.GetHeadPosition(); at != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
        CGameObject* object = nullptr;
        // The bolt is never its own target.
        if (id == m_id || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
            continue;
        const bool bMark = bFirst;
        bFirst = false;
        if ((object->GetObjectType() & OBJECT_SCRIPTED) == 0)
            continue;
        if (object->GetObjectType() == OBJECT_CREATURE) {
            const auto* creature = dynamic_cast<const CGameSprite*>(object);
            if (creature != nullptr && creature->m_derivedStats.m_projectileImmunities.Contains(GetProjectileType()))
                continue;
        }
        for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
            const CGameEffect* effect = m_effects.GetNext(e);
            if (effect->m_targetType != kTargetKindCaster)
                GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, id));
            else if (bMark)
                GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, m_sourceId));
        }
    }
}

CProjectileLightningBoltGround::CProjectileLightningBoltGround() : CProjectileCell("SPLightB")
{
    m_travelSound = CResRef("TRA_09");
}

void CProjectileLightningBoltGround::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                          int32_t height, int32_t flag)
{
    (void)targetId;
    auto* bolt = new CProjectileLightningBounce;
    for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
        const CGameEffect* effect = m_effects.GetNext(e);
        if (effect->m_targetType == kTargetKindCaster)
            GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, sourceId, sourceId));
        else
            bolt->AddEffect(effect->Copy());
    }
    bolt->m_bounces = m_wallHits;
    bolt->Fire(area, sourceId, sourceId, target, height, flag);
    delete this;
}
