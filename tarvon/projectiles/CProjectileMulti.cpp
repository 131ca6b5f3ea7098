// The volley: its missiles are made when the multi is made and fired
// together, pair by pair, with equal and opposite sideways drifts.
#include "tarvon/projectiles/CProjectileMulti.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kVolleyRenderFlag = 0x08;

int32_t Clamped32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The drift of one missile and how fast it dies away; the keep-height flag
// holds the missile to its height while it swerves.
void SetSwerve(CProjectile& missile, int64_t dx, int64_t dy, int64_t decay)
{
    missile.m_drift = CPoint(Clamped32(dx), Clamped32(dy));
    missile.m_driftDecay = uint16_t(std::clamp<int64_t>(decay, 0, std::numeric_limits<uint16_t>::max()));
    missile.m_bKeepHeight = dx != 0 || dy != 0 ? 1 : 0;
}

} // namespace

CProjectileMulti::CProjectileMulti(uint16_t missileType, const char* cellName, int32_t count, int32_t colourFlag)
    : CProjectileCell(cellName), m_missileType(missileType), m_missileCount(count)
{
    m_cell->SequenceSet(0);
    m_renderFlags |= kVolleyRenderFlag;
    if (colourFlag == 1)
        SetPaletteRange(0, kColourRow);
    for (int32_t i = 0; i < std::min(count, kMostMissiles); ++i) {
        CProjectile* missile = CreateProjectile(uint16_t(missileType + 1), nullptr);
        if (i > 0)
            missile->m_travelSound = CResRef();
        m_missiles.push_back(missile);
    }
    m_visualEffectName = CString();
    m_parentId = -1;
}

CProjectileMulti::CProjectileMulti(uint16_t id, const uint8_t* data, uint32_t size, CGameSprite* caster)
    : CProjectileCell(data, size), m_missileType(uint16_t(id - 1))
{
    if (caster == nullptr) {
        m_singleMissile = 1;
        return;
    }
    for (uint32_t k = id; k >= 1; --k) {
        if (m_missiles.size() >= size_t(kMostMissiles)) {
            PellixLog("projectile %u: run of missiles cut at %d\n", unsigned(id), kMostMissiles);
            break;
        }
        CProjectile* missile = CreateProjectile(uint16_t(k), nullptr);
        m_missiles.push_back(missile);
        const auto* multi = dynamic_cast<const CProjectileMulti*>(missile);
        if (multi == nullptr || !multi->m_singleMissile)
            break;
    }
    m_missileCount = int32_t(m_missiles.size());
}

CProjectileMulti::~CProjectileMulti()
{
    for (CProjectile* missile : m_missiles)
        delete missile;
}

void CProjectileMulti::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                            int32_t height, int32_t flag)
{
    if (m_singleMissile) {
        CProjectileCell::Fire(area, sourceId, targetId, target, height, flag);
        return;
    }
    CVasGame* game = GameGetGame();
    CGameObject* targetObject = nullptr;
    CGameObject* source = nullptr;
    if (game == nullptr || m_missiles.empty()
        || game->m_objectRegistry.GetShared(uint32_t(targetId), &targetObject) != CGameObjectRegistry::kSuccess
        || game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_position = source->m_position;
    const int16_t speed = m_missiles.back()->m_speed;

    const int64_t dx = int64_t(targetObject->m_position.x) - source->m_position.x;
    const int64_t dy = (int64_t(targetObject->m_position.y) - source->m_position.y) * 4 / 3;
    const int64_t distance = std::llround(std::sqrt(double(dx * dx + dy * dy)));
    int64_t vx = 1;
    int64_t vy = 1;
    if (distance != 0) {
        vx = dx * 1024 * m_speed / distance;
        vy = dy * 1024 * m_speed / distance;
    }
    const int64_t length = int64_t(std::sqrt(double(vx * vx + vy * vy)));

    // The drifts are set before each missile leaves: a missile may end (and
    // be deleted) inside its own Fire, and nothing in Fire reads them.
    int64_t pair = 0;
    auto launch = [&](CProjectile* missile) {
        missile->m_speed = speed;
        if (m_extendedFlags & ProjectileFile::kExtJitter) {
            missile->m_jitterMin = CPoint(0, 0);
            missile->m_jitterMax = CPoint(Clamped32(length), Clamped32(length));
        }
        for (POSITION at = m_effects.GetHeadPosition(); at != nullptr;)
            missile->AddEffect(m_effects.GetNext(at)->Copy());
        missile->Fire(area, sourceId, targetId, target, 0, flag);
    };
    while (!m_missiles.empty()) {
        CProjectile* first = m_missiles.front();
        m_missiles.pop_front();
        if (m_missiles.empty()) {
            SetSwerve(*first, 0, 0, m_speed);
            launch(first);
            break;
        }
        CProjectile* second = m_missiles.front();
        m_missiles.pop_front();
        ++pair;
        const int64_t decay = pair * length / Speed() / 2;
        SetSwerve(*first, pair * vy, -pair * vx, decay);
        SetSwerve(*second, -pair * vy, pair * vx, decay);
        launch(first);
        launch(second);
    }
    delete this;
}

CProjectileMagicMissileMulti::CProjectileMagicMissileMulti(int32_t count, int32_t colourFlag)
    : CProjectileMulti(kMissileType, "SPMAGMIS", count, colourFlag)
{
    m_faceGranularity = 1;
    m_travelSound = CResRef();
}
