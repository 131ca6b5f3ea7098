// Making a projectile from the id an ability stores: read from its
// projectile resource when the identifier list "Projectl" names one (the
// plain, travelling or area kind by the resource's kind), else the plain kind
// with the defaults; the other hard-wired kinds come with the factory.
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileFile.h"

namespace {

// Id 14 stands for id 4 everywhere, its stored type included.
constexpr uint16_t kAliasedId = 14;
constexpr uint16_t kAliasTarget = 4;

CProjectile* FromResource(uint16_t type, CGameObject* source)
{
    using namespace ProjectileFile;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    const CAIId* entry = game->m_ruleTables.m_idsProjectl.Find(type);
    if (entry == nullptr)
        return nullptr;
    const CResRef name(entry->m_idName);
    CProjectileFileRef file;
    file.SetResRef(name);
    uint32_t size = 0;
    const uint8_t* data = file.GetData(size);
    if (data == nullptr)
        return nullptr;
    switch (ReadU16(data, size, kKind)) {
    case kKindPlain:
        return new CProjectile(data, size);
    case kKindTravelling:
        return new CProjectileCell(data, size);
    case kKindArea: {
        auto* caster = source != nullptr && source->GetObjectType() == OBJECT_CREATURE
                           ? dynamic_cast<CGameSprite*>(source)
                           : nullptr;
        return new CProjectileArea(data, size, caster, name);
    }
    default:
        return nullptr;
    }
}

} // namespace

CProjectile* CProjectile::CreateProjectile(uint16_t id, CGameObject* source)
{
    if (id == kAliasedId)
        id = kAliasTarget;
    const uint16_t type = uint16_t(id - 1);
    CProjectile* projectile = FromResource(type, source);
    if (projectile == nullptr)
        projectile = new CProjectile;
    projectile->SetProjectileType(type);
    return projectile;
}
