// Visuals an effect shows at a creature once: sparks, the casting glow,
// spell hits, damage visuals, attached and free-standing visual effects,
// the screen shake and the animation sequence. What other machines must see
// goes out as a message; the sparks, sky strikes and mushrooms are made only
// on the machine that applies the effect.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CProjectileSpellHit.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cstdio>

namespace {

// These bits are tested against m_stateFlags of the previous, derived or active stats, and the
// dead bit also against the base stats' m_generalState.
constexpr uint32_t kVisualStateDead = 0x800;
constexpr uint32_t kVisualStateHasted = 0x8000;
constexpr uint32_t kVisualStateSlowed = 0x10000;

// Without a game the clock reads 0, so VisualTicksLeft then gives the low 16 bits of the effect's
// end time itself.
uint32_t VisualGameTimeNow()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->m_gameTime : 0;
}

// The ticks until the effect's absolute end, in 16 bits.
uint16_t VisualTicksLeft(const CGameEffect& effect) { return uint16_t(effect.m_duration - VisualGameTimeNow()); }

CString VisualAreaName(const CGameSprite& creature)
{
    return creature.m_area != nullptr ? CString(creature.m_area->m_resourceName.GetResRefStr()) : CString();
}

// Posts the projectile for the other players and flies it here; from then
// on it is its area's.
void FireVisualProjectileHere(CProjectile* projectile, CGameSprite& creature, uint16_t type, int32_t targetId, const CPoint& at,
              bool announce)
{
    // The height is worked out once, so the message and the local flight use the same value.
    const int32_t height = projectile->GetTargetHitHeight(&creature);
    // The message carries the factory id, one above the projectile type: type 113 is announced as
    // 114. With announce false only this machine shows the projectile.
    if (announce)
        GamePostMessage(new CMessageFireProjectile(creature.m_id, uint16_t(type + 1), targetId, at, height));
    projectile->Fire(creature.m_area, creature.m_id, targetId, at, height, 0);
}

// The hit point and its target of opcodes 141 and 327: the effect's target
// point when param1 is set, else the creature itself.
void SpellHitPoint(const CGameEffect& effect, const CGameSprite& creature, CPoint& at, int32_t& targetId)
{
    // A target id of -1 means the hit belongs to the point alone and to no creature.
    if (effect.m_effectAmount != 0) {
        at = effect.m_target;
        targetId = -1;
    } else {
        at = creature.m_position;
        targetId = creature.m_id;
    }
}

// A visual by name at the point, aimed at the creature, for every player.
void StartNamedVisual(const CResRef& name, CGameSprite& creature, const CPoint& at, int32_t height)
{
    CVisualEffect::StartByResRef(name, creature.m_area, at, creature.m_id, creature.m_position, height, 0, -1);
    GamePostMessage(new CMessageStartVEF(name, VisualAreaName(creature), at, height, creature.m_id, creature.m_id));
}

} // namespace

// The effect is marked done before the area is checked, so on a creature outside any area it is
// used up without sparks.
int32_t CGameEffectSparkle::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    if (target->m_area == nullptr)
        return 1;
    CRect bounds;
    CPoint centre;
    if (target->m_pAnimation != nullptr)
        target->m_pAnimation->GetBoundingRect(bounds, centre);
    // Four fifths of the animation's bounding height in whole numbers: a box 50 high gives 40.
    const int32_t height = (bounds.bottom - bounds.top) * 8 / 10;
    const CPoint at(target->m_position.x, target->m_position.y + 1);
    CSparkleCluster* cluster = nullptr;
    // Only the low word of param2 chooses the kind. Values other than 1 and 3 show nothing, though
    // the effect is already done.
    switch (m_dWFlags & 0xFFFF) {
    case 1:
        cluster = new CSparkleCluster(m_effectAmount, CSparkleCluster::kExplosion, 25);
        // The explosion is also given the effect's source point as its target; the fountain
        // instead runs for the ticks the effect has left.
        cluster->m_target = m_source;
        break;
    case 3:
        cluster = new CSparkleCluster(m_effectAmount, CSparkleCluster::kFountain, VisualTicksLeft(*this));
        break;
    default:
        return 1;
    }
    cluster->AddToArea(target->m_area, at, height, 0);
    return 1;
}

int32_t CGameEffectSetSequence::ApplyEffect(CGameSprite* target)
{
    // A dead creature keeps its sequence, and the effect returns without being marked done.
    if (target->m_previousStats.m_stateFlags & kVisualStateDead)
        return 1;
    target->SetSequence(int16_t(m_dWFlags & 0xFF));
    m_done = 1;
    return 1;
}

// Leaves the effect not done while the creature has no area. Otherwise it is done after one try,
// even when the factory returns no projectile.
int32_t CGameEffectCastingGlow::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    static constexpr int32_t kFirstGlowParam = 9;
    static constexpr int32_t kLastGlowParam = 16;
    static constexpr int32_t kFirstGlowType = 110;
    // Params 9 to 16 map in order onto types 110 to 117, so 12 gives 110 + 12 - 9 = 113. Outside
    // that range param1 is taken as the type directly.
    const int32_t type = m_dWFlags >= kFirstGlowParam && m_dWFlags <= kLastGlowParam
                             ? kFirstGlowType + m_dWFlags - kFirstGlowParam
                             : m_effectAmount;
    CProjectile* projectile = CProjectile::CreateProjectile(uint16_t(uint16_t(type) + 1), target);
    m_done = 1;
    if (projectile == nullptr)
        return 1;
    projectile->m_duration = int16_t(VisualTicksLeft(*this));
    const uint32_t state = target->m_derivedStats.m_stateFlags;
    // Haste is tested first and so wins when both bits are set. With neither bit the projectile
    // keeps the mask it was created with. The mask and the duration must be set before the
    // projectile is fired and handed to its area.
    if (state & kVisualStateHasted)
        projectile->m_updateMask = 0;
    else if (state & kVisualStateSlowed)
        projectile->m_updateMask = 3;
    FireVisualProjectileHere(projectile, *target, uint16_t(type), target->m_id, target->m_position, true);
    return 1;
}

// Values 32 to 39 of param2 have visuals of their own and return from the switch; every other
// value is split into element and strength below it.
int32_t CGameEffectVisualSpellHit::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    m_done = 1;
    CPoint at;
    int32_t targetId = -1;
    SpellHitPoint(*this, *target, at, targetId);
    const int32_t n = m_dWFlags;
    static constexpr uint8_t kNoColor = 255;
    // The hit is built directly rather than by the factory, so its type is set by hand. It has to
    // match the type passed on for the message, from which the other players get their copy.
    auto spellHit = [&](const char* animation, const char* sound, const char* palette, int32_t type) {
        auto* hit = new CProjectileSpellHit(CResRef(animation), CResRef(sound), CResRef(palette), 8, 0);
        hit->SetProjectileType(uint16_t(type));
        FireVisualProjectileHere(hit, *target, uint16_t(type), targetId, at, true);
    };
    // The cloud is placed in the area here without any message, 2 units above the hit point in y.
    auto mushroom = [&](uint8_t gradient) {
        auto* cloud = new CProjectileMushroom();
        cloud->SetGradientRow(gradient);
        cloud->StartAt(target->m_area, CPoint(at.x, at.y - 2));
    };
    // The type 0 is never used, because with announce false no message is made from it.
    auto skyStrike = [&](const char* animation, int32_t flag) {
        auto* strike = new CProjectileSkyStrike(CResRef(animation), CResRef(), kNoColor, flag, 30);
        FireVisualProjectileHere(strike, *target, 0, targetId, at, false);
    };
    switch (n) {
    // The mushroom would be seen on this machine only, so a multiplayer game starts a named visual
    // that is also sent out.
    case 32: {
        CNetwork* network = GameGetNetwork();
        if (network != nullptr && network->IsMultiplayer())
            StartNamedVisual(CResRef("FIRENC01"), *target, at, 0);
        else
            mushroom(67);
        return 1;
    }
    case 33:
        mushroom(65);
        return 1;
    case 34:
        mushroom(69);
        return 1;
    case 35:
        skyStrike("FlmStrk", 0);
        return 1;
    case 36:
        skyStrike("HLYMITE", 1);
        return 1;
    case 37:
        spellHit("SHAir", "", "SHAir7", 147);
        return 1;
    case 38:
        StartNamedVisual(CResRef("SPDIMNDR"), *target, at, 0);
        return 1;
    case 39:
        spellHit("SPFDEATH", "EFF_P17", "", 207);
        return 1;
    default:
        break;
    }
    // The element (air, earth, water, none) by n mod 4 and the strength by
    // n / 4, shown in the palette's last character from strength 1 on.
    static const char* const kAnimations[3] = {"SHAir", "SHEarth", "SHWater"};
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // modulo to keep the index within 0 to 3: n = -1 gives 3, no element.
    const int32_t element = ((n % 4) + 4) % 4;
    const int32_t strength = n / 4;
    // Nine bytes hold an eight-character resource name and its terminator; "SHWater" with one
    // strength digit fills them exactly.
    char animation[9] = {};
    char palette[9] = {};
    if (element != 3) {
        std::snprintf(animation, sizeof animation, "%s", kAnimations[element]);
        if (strength >= 1)
            std::snprintf(palette, sizeof palette, "%s%c", kAnimations[element], char(48 + strength));
    }
    // For n = 5 the element is 1 and the strength 1: animation "SHEarth", palette "SHEarth1", type
    // 118 + 3 + 1 = 122. The highest listed value with an element, 30, gives 141. Values outside 0
    // to 31 and those without an element use type 118.
    const bool listed = n >= 0 && n < 32 && element != 3;
    spellHit(animation, "", palette, listed ? 118 + 3 * strength + element : 118);
    return 1;
}

int32_t CGameEffectVisualSpellHitKFM::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    m_done = 1;
    CPoint at;
    int32_t targetId = -1;
    SpellHitPoint(*this, *target, at, targetId);
    at.y += 1;
    // The low 12 bits of param2 are moved into the range 0x1000 to 0x1FFF: 5 becomes type 0x1005,
    // created with factory id 0x1006.
    const auto type = uint16_t(0x1000 + (m_dWFlags & 0xFFF));
    CProjectile* projectile = CProjectile::CreateProjectile(uint16_t(type + 1), target);
    if (projectile != nullptr)
        FireVisualProjectileHere(projectile, *target, type, targetId, at, true);
    return 1;
}

int32_t CGameEffectDamageVisualEffect::ApplyEffect(CGameSprite* target)
{
    struct Visual {
        int32_t kind;
        int32_t variant;
    };
    // Indexed by param2 - 1, so param2 = 2 plays kind 0, variant 4. Rows 4 to 6 are equal, so
    // those three params look the same.
    static constexpr Visual kVisuals[] = {{0, 5}, {0, 4}, {0, 3}, {1, 0}, {1, 0}, {1, 0},
                                          {2, 0}, {2, 1}, {2, 2}, {4, 0}};
    // Params outside 1 to 10 play nothing but still finish the effect.
    m_done = 1;
    if (m_dWFlags >= 1 && m_dWFlags <= 10) {
        const Visual& visual = kVisuals[m_dWFlags - 1];
        target->PlayDamageVisual(visual.kind, visual.variant, 128);
    }
    return 1;
}

int32_t CGameEffectVisualEffect::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    // This test comes before the switch because the attached visual of case 1 never marks the
    // effect done itself; a dead creature whose countdown has reached 1 ends it here.
    if ((target->GetActiveStats().m_stateFlags & kVisualStateDead) && target->m_nDeathCountdown == 1) {
        m_done = 1;
        return 1;
    }
    static constexpr int32_t kHeight = 32;
    switch (m_dWFlags) {
    case 0:
        StartNamedVisual(m_res, *target, target->m_position, kHeight);
        m_done = 1;
        break;
    case 1:
        // The effect stays active, so the visual is requested again at each application for as
        // long as the base state is not dead.
        if (!(target->m_baseStats.m_generalState & kVisualStateDead))
            target->AddVisualEffect(m_res);
        break;
    case 2:
        CVisualEffect::StartByResRef(m_res, target->m_area, target->m_position, target->m_id, m_target, kHeight, 0,
                                     -1);
        GamePostMessage(
            new CMessageStartVEF(m_res, VisualAreaName(*target), m_target, kHeight, target->m_id, target->m_id));
        m_done = 1;
        break;
    default:
        break;
    }
    return 1;
}

int32_t CGameEffectScreenShake::ApplyEffect(CGameSprite* target)
{
    const auto amplitude = int8_t(m_effectAmount);
    // The negation is done unsigned, so even the lowest int32 value does not overflow. An amount
    // of 10 with param2 = 1 gives amplitude 10 and vertical -10; otherwise both are 10.
    const auto vertical = int8_t(m_dWFlags == 1 ? 0u - uint32_t(m_effectAmount) : uint32_t(m_effectAmount));
    // Nothing is shaken directly here; the shake exists only as this message.
    GamePostMessage(
        new CMessageScreenShake(int16_t(VisualTicksLeft(*this)), amplitude, vertical, 1, target->m_id, target->m_id));
    m_done = 1;
    return 1;
}
