// The spell-hit, sky-strike and mushroom visuals: made, placed, gone after
// one update.

#include "tarvon/projectiles/CProjectileSpellHit.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

// The visual has been seen for one update: it leaves its area and, once the
// registry lets its id go, is deleted.
void LeaveAndDelete(CProjectile* visual)
{
    visual->CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_objectRegistry.Delete(uint32_t(visual->m_id)) == CGameObjectRegistry::kSuccess)
        delete visual;
}

} // namespace

bool ProjectileVisualEnterArea(CProjectile* visual, CGameArea* area, const CPoint& point, int32_t height)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (area == nullptr || game == nullptr ||
        game->m_objectRegistry.Add(&id, visual, 0) != CGameObjectRegistry::kSuccess) {
        delete visual;
        return false;
    }
    visual->m_id = int32_t(id);
    visual->CGameObject::AddToArea(area, point, height, 1);
    return true;
}

CProjectileSpellHit::CProjectileSpellHit(const CResRef& animation, const CResRef& sound, const CResRef& palette,
                                         int32_t speed, int32_t flags)
    : m_animation(animation), m_soundName(sound), m_palette(palette), m_speed(speed), m_flags(flags)
{
}

void CProjectileSpellHit::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                               int32_t height, int32_t flag)
{
    (void)flag;
    m_sourceId = sourceId;
    m_targetId = targetId;
    if (ProjectileVisualEnterArea(this, area, target, height))
        PlaySound(m_soundName, 0, 1);
}

void CProjectileSpellHit::AIUpdate() { LeaveAndDelete(this); }

CProjectileSkyStrike::CProjectileSkyStrike(const CResRef& animation, const CResRef& sound, uint8_t gradient,
                                           int32_t flag, int32_t value)
    : m_animation(animation), m_soundName(sound), m_gradient(gradient), m_strikeFlag(flag), m_value(value)
{
}

void CProjectileSkyStrike::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                int32_t height, int32_t flag)
{
    (void)flag;
    m_sourceId = sourceId;
    m_targetId = targetId;
    if (ProjectileVisualEnterArea(this, area, target, height))
        PlaySound(m_soundName, 0, 1);
}

void CProjectileSkyStrike::AIUpdate() { LeaveAndDelete(this); }

void CProjectileMushroom::PlaceAt(CGameArea* area, const CPoint& point) { ProjectileVisualEnterArea(this, area, point, 0); }

void CProjectileMushroom::AIUpdate() { LeaveAndDelete(this); }
