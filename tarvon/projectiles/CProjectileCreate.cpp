// Making a projectile from the id an ability stores (the projectile type
// plus 1): a few dozen ids are hard-wired to fixed kinds with fixed names;
// the others are found through the identifier lists "VEFProj" (an invisible
// carrier of a visual effect) and "Projectl" (a projectile resource). Every
// path ends with a projectile: the instant is the fallback.
#include "tarvon/projectiles/CProjectile.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tarvon/projectiles/CProjectileLeastKinds.h"
#include "tarvon/projectiles/CProjectileSpellHit.h"

#include <cstdio>

namespace {

// Id 14 stands for id 4 everywhere, its stored type included.
constexpr uint16_t kAliasedId = 14;
// Only CreateProjectile applies this, before the id is used for anything: id 14 becomes 4 and is
// stored as type 3.
constexpr uint16_t kAliasTarget = 4;
// Resource data of this size or less holds no projectile.
constexpr uint32_t kSmallestResource = 8;
constexpr uint8_t kNoRow = 255;
constexpr int32_t kOneShotFlags = 8;
// The engine mode in which the bolt ids are data-driven.
constexpr int32_t kDataDrivenBoltsMode = 2;

// The name colours by a creature's colour index.
constexpr uint32_t kNameColors[16] = {0x7B7174, 0x4F7DA2, 0x6ABCED, 0x41A0D3, 0x2F89F1, 0xAEBBBF,
                                      0x8DA2A2, 0x47A085, 0x5071A9, 0x376CAA, 0x75A1B8, 0x9AA6F8,
                                      0xA2B8F1, 0xD7DBF3, 0xABACBC, 0xA7BD9E};
constexpr int32_t kShownTextColor = 0x00BED7D7;

CProjectile* SpellHit(const char* cell, const char* palette)
{
    return new CProjectileSpellHit(CResRef(cell), CResRef(), CResRef(palette), kOneShotFlags, 0);
}

CProjectile* SkyStrike(const char* cell, const char* sound, int32_t flag, int32_t life)
{
    return new CProjectileSkyStrike(CResRef(cell), CResRef(sound), kNoRow, flag, life);
}

// The spell hits of ids 122 to 142: three elements in seven colourings.
CProjectile* ElementHit(uint16_t id)
{
    static const char* const kElements[3] = {"SHAir", "SHEarth", "SHWater"};
    // The element changes with each id, the colouring with every third. Id 130 gives index 8, so
    // element 8 % 3 = 2 and number 8 / 3 + 1 = 3: cell SHWater with palette SHWater3. The range
    // check in HardWired keeps the index within 0 to 20; a lower id would index the table with a
    // negative number.
    const int index = id - 122;
    // Seven letters of the longest element name, one digit and the terminator fill the nine bytes
    // exactly; a longer name or a two-digit colouring would be cut short.
    char palette[9];
    std::snprintf(palette, sizeof palette, "%s%d", kElements[index % 3], index / 3 + 1);
    return SpellHit(kElements[index % 3], palette);
}

// The cones, beams and volleys leave from the caster's hand height.
template <class T>
T* Launched(T* projectile, const char* sound)
{
    // Returning T instead of the base type lets HardWired go on to set members of the concrete
    // kind, such as m_wallHits on the ground bolt.
    projectile->m_travelSound = CResRef(sound);
    projectile->m_bLaunchHeight = 1;
    return projectile;
}

// A storm strikes the other side: allegiance 200 and up for a caster below
// 200 (or none), below 200 otherwise.
CProjectile* Storm(uint16_t id, CGameObject* source)
{
    static constexpr uint8_t kFirstEnemy = 200;
    static constexpr uint8_t kBelowEnemies = 199;
    // Ids 81 to 91 pass 1 to 11 to the storm.
    auto* storm = new CProjectileLightningStorm(int16_t(id - 80));
    CAIObjectType type;
    // The null test comes first, so a missing source is not dereferenced. A caster of allegiance
    // 30 gives 200, one of 255 gives 199.
    type.m_ea = source == nullptr || source->GetAIType().m_ea < kFirstEnemy ? kFirstEnemy : kBelowEnemies;
    storm->SetTargetType(type);
    return storm;
}

// The kind of a hard-wired id, or null for an id the data decides.
CProjectile* HardWired(uint16_t id, CGameObject* source)
{
    // Indexed by id - 197: id 200 takes SHAREA4 and id 203 the last entry, SHAREA2. The null entry
    // falls to id 198, which has its own case above the lookup and so never reaches it.
    static const char* const kAreaPalettes[] = {"SHAREA1", nullptr, "SHAREA3", "SHAREA4", "SHAREA5", "SHAREA6",
                                                "SHAREA2"};
    switch (id) {
    case 1:
        return new CProjectileInstant;
    case 22:
        return Launched(new CProjectileFireHands, "TRA_30");
    case 25:
        return Launched(new CProjectileConeOfCold, "TRA_08");
    // The same kind as id 25 with another sound and its palette range set after construction.
    case 26: {
        auto* cone = Launched(new CProjectileConeOfCold, "EFF_M20");
        cone->SetPaletteRange(0, 67);
        return cone;
    }
    case 97:
        return Launched(new CProjectileColorSpray, "TRA_05");
    case 189: {
        // Set up by hand because it also needs an arrival sound, which Launched does not take.
        auto* fall = new CProjectileFall;
        fall->m_burstType = CAIObjectType();
        fall->m_faceGranularity = 1;
        fall->m_speed = int16_t(CProjectileCell::kCellNameSpeed * 2);
        fall->m_bLaunchHeight = 1;
        fall->m_travelSound = CResRef("AMB_E42A");
        fall->m_arrivalSound = CResRef("AMB_E42A");
        fall->m_slanted = 0;
        fall->m_slantStep = 10;
        return fall;
    }
    case 191:
        return Launched(new CProjectileScorcher("spscoric"), "TRA_08");
    case 206: {
        auto* bolt = Launched(new CProjectileLightningBoltGround, "TRA_09");
        bolt->m_wallHits = 1;
        return bolt;
    }
    case 207: {
        auto* bounce = new CProjectileLightningBounce;
        bounce->m_bounces = 1;
        return bounce;
    }
    case 45:
        return new CProjectileAmbiant(CResRef("Spsmkjet"), CResRef(), CResRef(), kOneShotFlags, 0);
    case 66:
    case 147:
        return SkyStrike("HLYMITE", "", 1, 30);
    case 67:
    case 146:
        return SkyStrike("FlmStrk", "", 0, 30);
    case 79:
        return new CProjectileInvisibleTravelling;
    case 110: {
        auto* door = new CProjectileTravelDoor(CResRef("SPDimDr"), CResRef(), CResRef(), 0, 0);
        door->m_travelSound = CResRef("EFF_M09");
        return door;
    }
    case 119:
        return SpellHit("SHAir", "");
    case 120:
        return SpellHit("SHEarth", "");
    case 121:
        return SpellHit("SHWater", "");
    case 143:
    case 144:
    case 145: {
        // Id 143 takes row 67, 144 row 65 and 145 row 69. The order of the case labels and of this
        // table must stay in step.
        static constexpr int32_t kRows[3] = {67, 65, 69};
        auto* cloud = new CProjectileMushroom;
        cloud->SetGradientRow(kRows[id - 143]);
        return cloud;
    }
    case 148:
        return SpellHit("SHAir", "SHAir7");
    case 195: {
        auto* strike = SkyStrike("HLYMITE", "EFF_M10", 1, 30);
        // SkyStrike returns the base type; the downcast holds because that helper creates nothing
        // but a CProjectileSkyStrike.
        static_cast<CProjectileSkyStrike*>(strike)->m_tint = 255;
        return strike;
    }
    case 196:
    case 198:
        return SpellHit("SHAREA", "");
    case 197:
    case 199:
    case 200:
    case 201:
    case 202:
    case 203:
        return SpellHit("SHAREA", kAreaPalettes[id - 197]);
    case 208:
        return new CProjectileSpellHit(CResRef("SPFDEATH"), CResRef("EFF_P17"), CResRef(), kOneShotFlags, 0);
    case 242:
        return SkyStrike("SPHOLYMT", "EFF_P78", 1, 30);
    case 255:
        return SkyStrike("SPgenHLa", "", 1, 29);
    default:
        if (id >= 122 && id <= 142)
            return ElementHit(id);
        // Ids 68 to 78 pass 1 to 11 as the first argument.
        if (id >= 68 && id <= 78)
            return Launched(new CProjectileMagicMissileMulti(id - 67, 1), "TRA_22");
        if (id >= 81 && id <= 91)
            return Storm(id, source);
        // Null sends CreateProjectile on to the identifier lists, so a new hard-wired id hides any
        // list entry of the same type.
        return nullptr;
    }
}

// The one-shot kinds say their sounds themselves, or not at all.
void EmptySoundsOfOneShots(CProjectile* projectile)
{
    // Runs on hard-wired projectiles only, after their case has set them up, so a sound assigned
    // to these two members there is lost. Resource-built projectiles keep theirs.
    if (dynamic_cast<CProjectileSpellHit*>(projectile) == nullptr
        && dynamic_cast<CProjectileSkyStrike*>(projectile) == nullptr)
        return;
    projectile->m_travelSound = CResRef();
    projectile->m_arrivalSound = CResRef();
}

// With its extended flag, the resource's text is shown under the casting
// creature's name in its name colour.
void ShowCasterText(const uint8_t* data, uint32_t size, CGameObject* source)
{
    using namespace ProjectileFile;
    if ((ReadU32(data, size, kExtendedFlags) & kExtShowText) == 0 || source == nullptr
        || source->GetObjectType() != OBJECT_CREATURE)
        return;
    auto* caster = dynamic_cast<CGameSprite*>(source);
    if (caster == nullptr)
        return;
    // An index of 16 or more takes the first colour instead of reading past the table.
    const uint8_t index = caster->m_nColorIndex < 16 ? caster->m_nColorIndex : 0;
    GamePostMessage(new CMessageDisplayTextRef(caster->GetNameStrRef(), ReadU32(data, size, kText),
                                               int32_t(kNameColors[index]), kShownTextColor, -1, 0, 0, 0, 1,
                                               caster->m_id, caster->m_id));
}

// Takes the type, which is the id less 1, and returns null whenever a lookup or check fails;
// CreateProjectile then falls back to the instant.
CProjectile* FromResource(uint16_t type, CGameObject* source)
{
    using namespace ProjectileFile;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    // This list is asked first, so a type named in both lists becomes a carrier and its projectile
    // resource is not loaded.
    if (const CAIId* visual = game->m_ruleTables.m_idsVEFProj.Find(type)) {
        auto* carrier = new CProjectileInvisibleTravelling;
        carrier->m_visualEffectName = visual->m_idName;
        return carrier;
    }
    const CAIId* entry = game->m_ruleTables.m_idsProjectl.Find(type);
    if (entry == nullptr)
        return nullptr;
    const CResRef name(entry->m_idName);
    if (!name.IsValid())
        return nullptr;
    CProjectileFileRef file;
    file.SetResRef(name);
    uint32_t size = 0;
    const uint8_t* data = file.GetData(size);
    if (data == nullptr || size <= kSmallestResource)
        return nullptr;
    // GetData lets an unknown kind through if it covers the header, so the kind has to be refused
    // here. The switch below relies on it: its default stands for the area kind.
    const uint16_t kind = ReadU16(data, size, kKind);
    if (kind != kKindPlain && kind != kKindTravelling && kind != kKindArea)
        return nullptr;
    // Comes after all the checks, so a refused resource shows no text.
    ShowCasterText(data, size, source);
    // Stays null for a missing source or one that is not a creature; the multi and area kinds are
    // then built without a caster.
    auto* caster = source != nullptr && source->GetObjectType() == OBJECT_CREATURE
                       ? dynamic_cast<CGameSprite*>(source)
                       : nullptr;
    switch (kind) {
    case kKindPlain:
        return new CProjectile(data, size);
    case kKindTravelling: {
        const uint32_t extended = ReadU32(data, size, kExtendedFlags);
        // The first matching flag wins: extended flags 0x480 hold both the sky strike and the
        // multi bit and give a sky strike.
        if (extended & kExtSkyStrike)
            return new CProjectileSkyStrikeCell(data, size);
        // Adding 1 turns the type back into the id. The cast wraps 65535 to 0, undoing the wrap
        // made for id 0.
        if (extended & kExtMulti)
            return new CProjectileMulti(uint16_t(type + 1), data, size, caster);
        if (extended & kExtScorcher)
            return new CProjectileNewScorcher(data, size);
        return new CProjectileCell(data, size);
    }
    default:
        return new CProjectileArea(data, size, caster, name);
    }
}

} // namespace

// Never returns null, so callers can use the result unchecked. The source may be null.
CProjectile* CProjectile::CreateProjectile(uint16_t id, CGameObject* source)
{
    if (id == kAliasedId)
        id = kAliasTarget;
    // Id 0 wraps to type 65535.
    const uint16_t type = uint16_t(id - 1);
    CProjectile* projectile = nullptr;
    const bool bBolt = id == 206 || id == 207;
    // In the data-driven mode ids 206 and 207 skip their cases and are looked up as types 205 and
    // 206. The other ids try HardWired first in every mode.
    if (!bBolt || g_engineIdentity.engineMode != kDataDrivenBoltsMode)
        projectile = HardWired(id, source);
    if (projectile != nullptr)
        EmptySoundsOfOneShots(projectile);
    else
        projectile = FromResource(type, source);
    if (projectile == nullptr)
        projectile = new CProjectileInstant;
    // Set last and for every path, the fallback included, so an instant made for an unknown id
    // still carries the type asked for.
    projectile->SetProjectileType(type);
    return projectile;
}

// Unlike CreateProjectile this can return null, when the budget refuses the child, so callers must
// check. Without a game the budget is not asked and the child is made.
CProjectile* CProjectile::MakeChild(uint16_t id) const
{
    const CSpawnLineage lineage = ChildLineage();
    if (CVasGame* game = GameGetGame()) {
        char name[16];
        std::snprintf(name, sizeof(name), "%u", unsigned(id));
        if (!game->m_sourceBudget.Admit(lineage, "Projectile", name, true))
            return nullptr;
    }
    // With no source, a resource's text is not shown, a storm strikes allegiance 200 and up, and
    // the multi and area kinds get no caster.
    CProjectile* child = CreateProjectile(id, nullptr);
    child->m_lineage = lineage;
    return child;
}
