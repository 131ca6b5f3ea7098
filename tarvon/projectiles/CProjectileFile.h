#pragma once
// The projectile resource (type 1021): one data-driven projectile, held raw
// and read in place. A header every kind reads, a travelling section the
// travelling and area kinds read and an area section only the area kind
// reads, each at its fixed offset; the offsets and flag bits are named here
// so that every kind and the area's traps read the same layout.
// CProjectileFileRef holds one such resource and hands its data out only
// when the data covers the sections its kind reads.

#include "pellix/res/CResBinary.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

namespace ProjectileFile {

constexpr int kResourceType = 1021;

// Header.
constexpr uint32_t kSignature = 0x000;
constexpr uint32_t kKind = 0x008;
constexpr uint32_t kSpeed = 0x00A;
constexpr uint32_t kFlags = 0x00C;
constexpr uint32_t kTravelSound = 0x010;
constexpr uint32_t kArrivalSound = 0x018;
constexpr uint32_t kVisualEffect = 0x020;
constexpr uint32_t kSparkleColor = 0x028;
constexpr uint32_t kSecondSpeed = 0x02A;
constexpr uint32_t kExtendedFlags = 0x02C;
constexpr uint32_t kText = 0x030;
constexpr uint32_t kGlowColor = 0x034;
constexpr uint32_t kGlowSpeed = 0x038;
constexpr uint32_t kScreenShake = 0x03A;
constexpr uint32_t kFirstCheckValue = 0x03C;
constexpr uint32_t kFirstCheckRow = 0x03E;
constexpr uint32_t kSecondCheckValue = 0x040;
constexpr uint32_t kSecondCheckRow = 0x042;
constexpr uint32_t kFirstSpell = 0x044;
constexpr uint32_t kSecondSpell = 0x04C;
constexpr uint32_t kBounces = 0x054;
constexpr uint32_t kHeaderEnd = 0x058;

// Kinds.
constexpr uint16_t kKindPlain = 1;
constexpr uint16_t kKindTravelling = 2;
constexpr uint16_t kKindArea = 3;

// Projectile flags (kFlags).
constexpr uint32_t kFlagSparkleTrail = 0x1;
constexpr uint32_t kFlagLaunchHeight = 0x2;
constexpr uint32_t kFlagTravelSoundLoops = 0x4;
constexpr uint32_t kFlagArrivalSoundLoops = 0x8;
constexpr uint32_t kFlagSkipCaster = 0x10;
constexpr uint32_t kFlagBackList = 0x20;
constexpr uint32_t kFlagSaveWithEffects = 0x40;
constexpr uint32_t kFlagEndless = 0x80;
constexpr uint32_t kFlagFlightList = 0x100;

// Extended flags (kExtendedFlags).
constexpr uint32_t kExtBounce = 0x1;
constexpr uint32_t kExtStraightBounce = 0x2;
constexpr uint32_t kExtExplosionOnce = 0x4;
constexpr uint32_t kExtArriveAtOnce = 0x8;
constexpr uint32_t kExtExplosionAtCaster = 0x10;
constexpr uint32_t kExtSkyStrike = 0x80;
constexpr uint32_t kExtMulti = 0x400;
constexpr uint32_t kExtFallFromTop = 0x1000;
constexpr uint32_t kExtFallWithDrift = 0x2000;
constexpr uint32_t kExtScorcher = 0x4000;
constexpr uint32_t kExtRotatedRect = 0x8000;
constexpr uint32_t kExtThreePhase = 0x20000;
constexpr uint32_t kExtShowText = 0x100000;
constexpr uint32_t kExtJitter = 0x200000;
constexpr uint32_t kExtArrivalGlow = 0x800000;
constexpr uint32_t kExtNegateFirstCheck = 0x2000000;
constexpr uint32_t kExtNegateSecondCheck = 0x4000000;
constexpr uint32_t kExtBothChecks = 0x8000000;
constexpr uint32_t kExtTimedFlight = 0x20000000;
constexpr uint32_t kExtChecksChooseTargets = 0x40000000;
constexpr uint32_t kExtCasterEffectsEveryTarget = 0x80000000;

// Bounces when the bounce field is 0 and bouncing is allowed.
constexpr int32_t kDefaultBounces = 5;

// Travelling section.
constexpr uint32_t kCellFlags = 0x100;
constexpr uint32_t kCell = 0x104;
constexpr uint32_t kShadowCell = 0x10C;
constexpr uint32_t kCellSequence = 0x114;
constexpr uint32_t kShadowSequence = 0x115;
constexpr uint32_t kLightIntensity = 0x116;
constexpr uint32_t kLightWidth = 0x118;
constexpr uint32_t kLightHeight = 0x11A;
constexpr uint32_t kPaletteBitmap = 0x11C;
constexpr uint32_t kGradientRows = 0x124;
constexpr uint32_t kGradientRowCount = 7;
constexpr uint32_t kSmokePeriod = 0x12B;
constexpr uint32_t kSmokeColors = 0x12C;
constexpr uint32_t kSmokeColorCount = 7;
constexpr uint32_t kFaceGranularity = 0x133;
constexpr uint32_t kSmokeAnimation = 0x134;
constexpr uint32_t kTrailAnimations = 0x136;
constexpr uint32_t kTrailPeriods = 0x14E;
constexpr uint32_t kTrailCount = 3;
constexpr uint32_t kTrailFlags = 0x154;
constexpr uint32_t kTravellingEnd = 0x158;

// Cell-animation flags (kCellFlags).
constexpr uint32_t kCellGradients = 0x1;
constexpr uint32_t kCellSmoke = 0x2;
constexpr uint32_t kCellAreaTint = 0x8;
constexpr uint32_t kCellHeightMap = 0x10;
constexpr uint32_t kCellShadow = 0x20;
constexpr uint32_t kCellLightSpot = 0x40;
constexpr uint32_t kCellRender8 = 0x80;
constexpr uint32_t kCellRender200 = 0x200;

// Area section.
constexpr uint32_t kAreaFlags = 0x200;
constexpr uint32_t kRayCount = 0x202;
constexpr uint32_t kTriggerRadius = 0x204;
constexpr uint32_t kExplosionRadius = 0x206;
constexpr uint32_t kExplosionSound = 0x208;
constexpr uint32_t kExplosionDelay = 0x210;
constexpr uint32_t kFragmentAnimation = 0x212;
constexpr uint32_t kSecondaryProjectile = 0x214;
constexpr uint32_t kExplosionCount = 0x216;
constexpr uint32_t kRingKind = 0x217;
constexpr uint32_t kRingColor = 0x218;
constexpr uint32_t kPerTargetProjectile = 0x21A;
constexpr uint32_t kExplosionAnimation = 0x21C;
constexpr uint32_t kConeWidth = 0x224;
constexpr uint32_t kSecondRingAnimation = 0x228;
constexpr uint32_t kFirstRingAnimation = 0x230;
constexpr uint32_t kRingSpreadAnimation = 0x238;
constexpr uint32_t kAreaFlags2 = 0x240;
constexpr uint32_t kAffectedDiceNumber = 0x244;
constexpr uint32_t kAffectedDiceSize = 0x246;
constexpr uint32_t kSpreadTimeNumerator = 0x248;
constexpr uint32_t kSpreadTimeDivisor = 0x24A;
constexpr uint32_t kAreaEnd = 0x24C;

// Area flags (kAreaFlags).
constexpr uint16_t kAreaCellVisibleWhileWaiting = 0x1;
constexpr uint16_t kAreaSearchOption = 0x2;
constexpr uint16_t kAreaProximity = 0x4;
constexpr uint16_t kAreaNoNewcomerChecks = 0x8;
constexpr uint16_t kAreaSecondaryProjectile = 0x10;
constexpr uint16_t kAreaFragments = 0x20;
constexpr uint16_t kAreaByAllegiance = 0x40;
constexpr uint16_t kAreaAllies = 0x80;
constexpr uint16_t kAreaArcaneCount = 0x100;
constexpr uint16_t kAreaDivineCount = 0x200;
constexpr uint16_t kAreaExplosionIsVisual = 0x400;
constexpr uint16_t kAreaCone = 0x800;
constexpr uint16_t kAreaIgnoreSight = 0x1000;
constexpr uint16_t kAreaWaitFrame29 = 0x2000;
constexpr uint16_t kAreaDelayFirst = 0x4000;
constexpr uint16_t kAreaLimitAffected = 0x8000;

// Area flags 2 (kAreaFlags2).
constexpr uint32_t kArea2RingDraw4 = 0x4;
constexpr uint32_t kArea2PassExplosion = 0x8;
constexpr uint32_t kArea2RingDraw200 = 0x200;
constexpr uint32_t kArea2CostByLevel = 0x400;
constexpr uint32_t kArea2FixedCount = 0x8000;

// Little-endian fields; 0 for a field that does not lie wholly inside the
// data (the holder has checked the sections, this is a second fence).
uint8_t ReadU8(const uint8_t* data, uint32_t size, uint32_t at);
uint16_t ReadU16(const uint8_t* data, uint32_t size, uint32_t at);
uint32_t ReadU32(const uint8_t* data, uint32_t size, uint32_t at);
// The bytes a resource of the kind needs: through the area section for the
// area kind, the travelling section for the travelling kind, the header for
// the rest.
uint32_t RequiredSize(uint16_t kind);
// The draw list chosen by the projectile flags 0x20 and 0x100.
uint8_t DrawListOf(uint32_t flags);

} // namespace ProjectileFile

class CProjectileFileRef : public CResHelper<CResBinary, ProjectileFile::kResourceType> {
public:
    // The held resource's data and its size; null, with one log line naming
    // the resource, when it has 8 bytes or less or ends before the sections
    // its kind reads. Null without a line when nothing is held or the data
    // cannot be had.
    const uint8_t* GetData(uint32_t& size) const;
};
