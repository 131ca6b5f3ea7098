/*
 * Runs the life of a plain projectile, from taking over effects to arrival and removal. OnArrival
 * first makes sure that the parent still exists, then starts the sound, ends the carried visual
 * and delivers, and removes the projectile last because that step may delete it. Parent and visual
 * are held as ids and looked up in the registry at the moment of use, so either may have gone by
 * then. Outside Fire, an object is deleted once the registry has let its id go.
 */
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileFile.h"

CProjectile::CProjectile() : CAirEffectObject(kType, 0) {}

// The sound's own destructor stops it, or lets a fire-and-forget sound play
// to its end.
CProjectile::~CProjectile()
{
    ClearEffects();
}

bool CProjectile::CanSaveGame(uint32_t& strref)
{
    // Unsaved effects would be lost, so they block saving unless the flag allows it; -1 stands for
    // no message.
    if (m_effects.IsEmpty() || (m_projectileFlags & ProjectileFile::kFlagSaveWithEffects) != 0) {
        strref = uint32_t(-1);
        return true;
    }
    strref = kStrrefCannotSaveHere;
    return false;
}

void CProjectile::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
                       int32_t flag)
{
    (void)area, (void)sourceId, (void)targetId, (void)target, (void)height, (void)flag;
    delete this;
}

void CProjectile::OnArrival()
{
    // When the parent has gone, the projectile stays in its area with its effects undelivered.
    if (GameGetGame() == nullptr || !NotifyParent())
        return;
    PlaySound(m_arrivalSound, m_bArrivalSoundLoops, 1);
    EndCarriedVisualEffect();
    DeliverEffects();
    RemoveAndDelete();
}

bool CProjectile::NotifyParent()
{
    if (m_parentId == -1)
        return true;
    CVasGame* game = GameGetGame();
    CGameObject* parent = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(m_parentId), &parent) != CGameObjectRegistry::kSuccess)
        return false;
    // A parent of another class is not told anything but still counts as present, so the arrival
    // goes on.
    if (auto* projectile = dynamic_cast<CProjectile*>(parent))
        projectile->OnChildArrived(m_id);
    return true;
}

void CProjectile::EndCarriedVisualEffect()
{
    CVasGame* game = GameGetGame();
    if (m_visualEffectId == -1 || game == nullptr)
        return;
    CGameObject* visual = nullptr;
    if (game->m_objectRegistry.GetExclusive(uint32_t(m_visualEffectId), &visual) == CGameObjectRegistry::kSuccess) {
        visual->RemoveFromArea();
        if (game->m_objectRegistry.Delete(uint32_t(m_visualEffectId)) == CGameObjectRegistry::kSuccess)
            delete visual;
    }
    // Cleared even when the lookup failed, so a second call does nothing.
    m_visualEffectId = -1;
}

void CProjectile::Destroy()
{
    // Without an area the projectile still belongs to whoever built it, so it must not delete
    // itself.
    if (m_area != nullptr)
        RemoveAndDelete();
}

void CProjectile::RemoveAndDelete()
{
    // Callers must not touch a member after this returns, since the object may be gone.
    RemoveFromArea();
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

void CProjectile::AddEffect(CGameEffect* effect)
{
    if (effect == nullptr)
        return;
    // Stamped at this moment: a later SetProjectileType does not reach effects already added.
    effect->m_projectileType = m_projectileNumber;
    m_effects.AddEffect(effect);
}

void CProjectile::ClearEffects()
{
    while (!m_effects.IsEmpty())
        delete static_cast<CGameEffect*>(m_effects.RemoveHead());
}

void CProjectile::PlaySound(const CResRef& name, int32_t bLoop, int32_t bFireForget)
{
    // An empty name returns before the stop, so a sound already playing goes on.
    if (!name.IsValid())
        return;
    m_sound.Stop();
    m_sound.SetResRef(name);
    // A looping sound cannot be fire-and-forget: clear the flag first so
    // that the loop takes, and let a loop refuse the flag.
    m_sound.SetFireForget(0);
    m_sound.SetLooping(bLoop);
    m_sound.SetChannel(kSoundChannel, m_area);
    m_sound.SetFireForget(bFireForget);
    m_sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

void CProjectile::AddTargetingOverlay(CGameArea* area)
{
    if (area != nullptr)
        area->m_view.AddTargetCircle(CPoint(-1, -1), kOverlayRadius, kOverlayColour);
}
