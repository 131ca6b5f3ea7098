// Making a projectile from the id an ability stores. So far every id gives
// the plain kind: read from its projectile resource when the identifier list
// "Projectl" names one of the plain kind, else with the defaults; the other
// kinds come with the projectile factory.
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileFile.h"

namespace {

// Id 14 stands for id 4 everywhere, its stored type included.
constexpr uint16_t kAliasedId = 14;
constexpr uint16_t kAliasTarget = 4;

CProjectile* FromResource(uint16_t type)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    const CAIId* entry = game->m_ruleTables.m_idsProjectl.Find(type);
    if (entry == nullptr)
        return nullptr;
    CProjectileFileRef file;
    file.SetResRef(CResRef(entry->m_idName));
    uint32_t size = 0;
    const uint8_t* data = file.GetData(size);
    if (data == nullptr
        || ProjectileFile::ReadU16(data, size, ProjectileFile::kKind) != ProjectileFile::kKindPlain)
        return nullptr;
    return new CProjectile(data, size);
}

} // namespace

CProjectile* CProjectile::CreateProjectile(uint16_t id, CGameObject* source)
{
    (void)source;
    if (id == kAliasedId)
        id = kAliasTarget;
    const uint16_t type = uint16_t(id - 1);
    CProjectile* projectile = FromResource(type);
    if (projectile == nullptr)
        projectile = new CProjectile;
    projectile->SetProjectileType(type);
    return projectile;
}
