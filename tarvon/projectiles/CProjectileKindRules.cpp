// The rules every projectile kind's update follows.
#include "tarvon/projectiles/CProjectileKinds.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

bool ProjectileTimeStopped(const CProjectile& projectile)
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_bTimeStop && game->m_nTimeStopCaster != projectile.m_id;
}

void ProjectileEnd(CProjectile* projectile)
{
    // The qualified call runs the base version even if the projectile's class overrides it.
    projectile->CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    // Without a game nothing is deleted. After a successful end the pointer is dead, so callers
    // must not touch the projectile again.
    if (game != nullptr && game->m_objectRegistry.Delete(uint32_t(projectile->m_id)) == CGameObjectRegistry::kSuccess)
        delete projectile;
}
