// The area projectile's set-up, its waiting and arming, saving rules and
// targeting preview.
#include "tarvon/projectiles/CProjectileArea.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/projectiles/CProjectileFile.h"

#include <algorithm>
#include <cstdint>

namespace {

// While a projectile of one of these types is in an area, AIUpdate adds it to the area's count.
constexpr uint16_t kCountedTypes[] = {213, 244, 266, 267, 268};
constexpr uint32_t kStrrefCannotSave = 0xF00378;
constexpr uint16_t kWaitFrame = 29;
// Allegiance groups of the targets by the caster's allegiance.
constexpr uint8_t kGoodEnd = 30;
constexpr uint8_t kEvilStart = 200;
constexpr uint8_t kEnemyOfAny = 198;
constexpr uint8_t kAllyOfAny = 128;

} // namespace

bool CProjectileArea::IsCountedType(uint16_t type)
{
    return std::find(std::begin(kCountedTypes), std::end(kCountedTypes), type) != std::end(kCountedTypes);
}

CProjectileArea::CProjectileArea(uint16_t projectileNumber) : CProjectileCell("SPMAGMIS")
{
    m_projectileNumber = projectileNumber;
}

CProjectileArea::CProjectileArea(const uint8_t* data, uint32_t size, CGameSprite* caster, const CResRef& resourceName)
    : CProjectileCell(data, size), m_resourceName(resourceName)
{
    using namespace ProjectileFile;
    m_type = kType;
    const uint16_t flags = ReadU16(data, size, kAreaFlags);
    m_bVisibleWhileWaiting = (flags & kAreaCellVisibleWhileWaiting) != 0;
    m_bSearchOption = (flags & kAreaSearchOption) != 0;
    m_bProximity = (flags & kAreaProximity) != 0;
    m_bNoNewcomerChecks = (flags & kAreaNoNewcomerChecks) != 0;
    m_bSecondary = (flags & kAreaSecondaryProjectile) != 0;
    m_bFragments = (flags & kAreaFragments) != 0;
    m_bExplosionIsVisual = (flags & kAreaExplosionIsVisual) != 0;
    m_bCone = (flags & kAreaCone) != 0;
    m_bIgnoreSight = (flags & kAreaIgnoreSight) != 0;
    m_bWaitFrame29 = (flags & kAreaWaitFrame29) != 0;
    m_bDelayFirst = (flags & kAreaDelayFirst) != 0;
    m_bLimitAffected = (flags & kAreaLimitAffected) != 0;

    // A name needs all 8 of its bytes inside the data: with size 100 the last usable offset is 92.
    // A shorter resource yields an empty name.
    auto resRef = [&](uint32_t at) { return at + 8 <= size ? CResRef(data + at) : CResRef(); };
    m_delay = ReadU16(data, size, kExplosionDelay);
    // With the delay-first flag the first explosion waits out the delay; otherwise the countdown
    // starts at 0 and the first armed tick may explode.
    m_delayCountdown = m_bDelayFirst ? int16_t(m_delay) : 0;
    m_explosionCount = 0;
    // The caster's level can set the number of explosions. The divine flag is tested last, so with
    // both flags set its level replaces the arcane one.
    if (caster != nullptr) {
        const uint8_t classId = caster->GetAIType().m_class;
        if (flags & kAreaArcaneCount)
            m_explosionCount = caster->m_derivedStats.GetMageLevel(classId);
        if (flags & kAreaDivineCount)
            m_explosionCount = caster->m_derivedStats.GetPriestLevel(classId);
    }
    // A level of 0, or no caster, falls back to the count in the resource.
    if (m_explosionCount == 0)
        m_explosionCount = ReadU8(data, size, kExplosionCount);
    m_triggerRadius = int16_t(ReadU16(data, size, kTriggerRadius));
    m_explosionRadius = int16_t(ReadU16(data, size, kExplosionRadius));
    m_explosionSound = resRef(kExplosionSound);
    m_fragmentAnimation = ReadU16(data, size, kFragmentAnimation);
    m_secondaryProjectile = ReadU16(data, size, kSecondaryProjectile);
    m_perTargetProjectile = ReadU16(data, size, kPerTargetProjectile);
    m_ringKind = ReadU8(data, size, kRingKind);
    m_ringColor = ReadU8(data, size, kRingColor);
    m_explosionAnimation = resRef(kExplosionAnimation);
    // A width of 0 becomes 1 and 360 becomes 359, so a cone is neither empty nor a full circle.
    m_coneWidth = uint16_t(std::clamp<int32_t>(ReadU16(data, size, kConeWidth), 1, 359));
    m_rayCount = ReadU16(data, size, kRayCount);
    m_ringSpreadAnimation = resRef(kRingSpreadAnimation);
    m_secondRingAnimation = resRef(kSecondRingAnimation);
    m_firstRingAnimation = resRef(kFirstRingAnimation);
    m_areaFlags2 = ReadU32(data, size, kAreaFlags2);
    m_ringTimeNumerator = int16_t(ReadU16(data, size, kSpreadTimeNumerator));
    m_ringTimeDivisor = int16_t(ReadU16(data, size, kSpreadTimeDivisor));

    const uint16_t number = ReadU16(data, size, kAffectedDiceNumber);
    const uint16_t sides = ReadU16(data, size, kAffectedDiceSize);
    // Under this flag the two dice fields are plain numbers: the first is the count and the second
    // a level limit.
    if (m_areaFlags2 & kArea2FixedCount) {
        m_affectedCount = number;
        m_levelLimit = sides;
    } else if (number != 0) {
        // Summed wide: the resource's dice can add up past 32 bits.
        int64_t total = 0;
        // The random value runs from 0 to 32767, so six sides give 1 + 0 up to 1 + 5. Zero sides
        // give 1 a die.
        for (uint16_t die = 0; die < number; ++die)
            total += 1 + ((int64_t(PellixRand() & 0x7FFF) * sides) >> 15);
        m_affectedCount = int32_t(std::min<int64_t>(total, INT32_MAX));
    } else {
        m_affectedCount = 1;
    }

    // Without a caster or the flag, the target type keeps its default.
    if (caster != nullptr && (flags & kAreaByAllegiance)) {
        const uint8_t a = caster->GetAIType().m_ea;
        const bool allies = (flags & kAreaAllies) != 0;
        // The group is relative to the caster: at 30 or below, allies are 30 and enemies 200; at
        // 200 or above these swap. In between, a caster of 128 gets 128 for allies and 198 for
        // enemies.
        if (a <= kGoodEnd)
            m_targetType.m_ea = allies ? kGoodEnd : kEvilStart;
        else if (a >= kEvilStart)
            m_targetType.m_ea = allies ? kEvilStart : kGoodEnd;
        else
            m_targetType.m_ea = allies ? kAllyOfAny : kEnemyOfAny;
    }
}

CProjectileArea::~CProjectileArea() = default;

void CProjectileArea::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
                           int32_t flag)
{
    (void)height, (void)flag;
    if (area == nullptr) {
        delete this;
        return;
    }
    // A cone does not travel, so it arrives as soon as the flight has started. The m_bArmed test
    // keeps the arrival from running twice. The result of StartFlight is checked first, and after
    // false no member is read.
    if (StartFlight(area, sourceId, targetId, target) && m_bCone && !m_bArmed)
        OnArrival();
}

// Unlike the plain kind, arrival neither delivers nor removes: it arms the projectile, and
// AIUpdate handles the explosions from the next tick on. When the parent has gone, it stays
// unarmed.
void CProjectileArea::OnArrival()
{
    if (!NotifyParent())
        return;
    PlaySound(m_arrivalSound, m_bArrivalSoundLoops, 1);
    EndCarriedVisualEffect();
    if (m_screenShake != 0) {
        const int32_t v = m_screenShake;
        GamePostMessage(new CMessageScreenShake(int16_t(v), int8_t(v), int8_t(v), 1, m_id, m_id));
    }
    m_bArmed = 1;
    if (!m_bVisibleWhileWaiting)
        m_bVisible = 0;
}

void CProjectileArea::AIUpdate()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return;
    // Counted ahead of the returns below, so a projectile in flight or held by a time stop is
    // included.
    if (IsCountedType(GetProjectileType()))
        ++m_area->m_nCountedProjectiles;
    if (m_bResolveCaster && m_casterPortrait != kNoPortrait) {
        // Cleared before the range check, so the portrait is looked up once even if it is out of
        // range. The carried effects get the new source too, as they hold their own copy of the
        // id.
        m_bResolveCaster = 0;
        if (m_casterPortrait < game->m_nCharacters) {
            m_sourceId = game->m_characterPortraits[m_casterPortrait];
            for (POSITION at = m_effects.GetHeadPosition(); at;)
                m_effects.GetNext(at)->m_sourceId = m_sourceId;
        }
    }
    if (!m_bArmed) {
        CProjectileCell::AIUpdate();
        return;
    }
    if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id)
        return;
    if (m_bVisibleWhileWaiting) {
        if (m_cell != nullptr)
            m_cell->FrameAdvance();
        if (m_shadowCell != nullptr)
            m_shadowCell->FrameAdvance();
        // Holds back both the countdown and the explosion until the animation reaches frame 29;
        // without a cell there is nothing to wait for.
        if (m_bWaitFrame29 && m_cell != nullptr && m_cell->m_nCurrentFrame < kWaitFrame)
            return;
    }
    // These ticks leave the explosion count alone.
    if (m_delayCountdown > 0) {
        if (!m_bNoNewcomerChecks)
            Explode(1);
        --m_delayCountdown;
        return;
    }
    // Reloaded before the result is known, so a try that returns false waits the full delay again.
    // A delay of 7 means seven countdown ticks and a try on the eighth.
    m_delayCountdown = int16_t(m_delay);
    if (Explode(0)) {
        --m_explosionCount;
        // Destroy may delete this object, so nothing may follow it here.
        if (m_explosionCount <= 0)
            Destroy();
    }
}

bool CProjectileArea::CanSaveGame(uint32_t& strref)
{
    // An armed trap may be saved although it still carries effects; one in flight with effects
    // blocks the save unless its flag allows it.
    if ((m_bArmed && IsArmedArea()) || m_effects.IsEmpty()
        || (m_projectileFlags & ProjectileFile::kFlagSaveWithEffects) != 0) {
        strref = uint32_t(-1);
        return true;
    }
    strref = kStrrefCannotSave;
    return false;
}

int32_t CProjectileArea::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    // A short absence changes nothing, and the projectile carries on where it was.
    if (elapsedTicks <= kKeepTicks)
        return 1;
    if (!IsArmedArea()) {
        // The 0 tells the caller that the projectile has left the area and may have been deleted.
        RemoveAndDelete();
        return 0;
    }
    if (!m_bArmed) {
        // The rest of the flight is skipped. Both positions are set together so that screen and
        // flight space agree, and before OnArrival, which plays its sound at m_position.
        m_position = m_destination;
        m_fixedPosition = FixedOf(m_destination);
        OnArrival();
    }
    return 1;
}

void CProjectileArea::AddTargetingOverlay(CGameArea* area)
{
    // Stored even when null, so an earlier area does not linger in the preview.
    m_area = area;
    if (area == nullptr)
        return;
    CAreaView& view = area->m_view;
    uint32_t colour = 0xFF0000;
    if (m_targetType.m_ea > kEvilStart)
        colour = 0x0000FF;
    else if (m_targetType.m_ea < kGoodEnd)
        colour = 0x00FF00;
    // One shape is chosen, in this order: rectangle, rays, cone, circle. A cone that also has rays
    // is therefore shown as rays.
    if (m_extendedFlags & ProjectileFile::kExtRotatedRect) {
        view.AddTargetRect(m_position, m_explosionRadius, m_triggerRadius, colour);
    } else if (m_rayCount > 0) {
        for (uint16_t ray = 0; ray < m_rayCount; ++ray)
            view.AddTargetLine(m_position, ray, m_rayCount, colour);
    } else if (m_bCone) {
        view.AddTargetCone(m_position, m_explosionRadius, m_coneWidth, colour);
    } else {
        view.AddTargetCircle(CPoint(0, 0), m_explosionRadius, colour);
        // The trigger radius gets a second circle, told apart by flipping the low colour byte:
        // 0xFF0000 becomes 0xFF00FF.
        if (m_bProximity)
            view.AddTargetCircle(CPoint(0, 0), m_triggerRadius, colour ^ 0xFF);
    }
}
