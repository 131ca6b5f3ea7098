// The projectile from a resource's header: the plain kind, and the first
// step of every data-driven kind.
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/projectiles/CProjectileFile.h"

CProjectile::CProjectile(const uint8_t* data, uint32_t size) : CProjectile()
{
    using namespace ProjectileFile;
    const uint32_t flags = ReadU32(data, size, kFlags);
    auto resRef = [&](uint32_t at) { return at + 8 <= size ? CResRef(data + at) : CResRef(); };

    m_drawList = DrawListOf(flags);
    m_speed = int16_t(ReadU16(data, size, kSpeed));
    m_parentId = -1;
    m_visualEffectId = -1;
    if (flags & kFlagSparkleTrail) {
        m_bSparkleTrail = 1;
        m_sparkleColor = ReadU16(data, size, kSparkleColor);
    }
    m_bLaunchHeight = (flags & kFlagLaunchHeight) != 0 ? 1 : 0;
    m_travelSound = resRef(kTravelSound);
    m_arrivalSound = resRef(kArrivalSound);
    m_bTravelSoundLoops = (flags & kFlagTravelSoundLoops) != 0 ? 1 : 0;
    m_bArrivalSoundLoops = (flags & kFlagArrivalSoundLoops) != 0 ? 1 : 0;
    m_bSkipCaster = (flags & kFlagSkipCaster) != 0 ? 1 : 0;

    m_visualEffectName = resRef(kVisualEffect).GetResRefStr();
    m_extendedFlags = ReadU32(data, size, kExtendedFlags);
    m_text = int32_t(ReadU32(data, size, kText));
    m_glowColor = ReadU32(data, size, kGlowColor);
    m_glowSpeed = ReadU16(data, size, kGlowSpeed);
    m_screenShake = ReadU16(data, size, kScreenShake);
    m_firstCheckValue = ReadU16(data, size, kFirstCheckValue);
    m_firstCheckRow = ReadU16(data, size, kFirstCheckRow);
    m_secondCheckValue = ReadU16(data, size, kSecondCheckValue);
    m_secondCheckRow = ReadU16(data, size, kSecondCheckRow);
    m_firstSpell = resRef(kFirstSpell);
    m_secondSpell = resRef(kSecondSpell);

    const int16_t secondSpeed = int16_t(ReadU16(data, size, kSecondSpeed));
    m_hitRadius = secondSpeed != 0 ? secondSpeed : m_speed;
    m_bounces = int32_t(ReadU32(data, size, kBounces));
    if (m_bounces == 0 && (m_extendedFlags & kExtBounce) != 0)
        m_bounces = kDefaultBounces;
    m_projectileFlags = flags;
}
