#pragma once
// Projectile files (resource type 1021): a 0x100-byte header, a 0x100-byte
// travelling section and an area section from 0x200, every field settable.
// The whole image is 0x300 bytes; `length` cuts or pads it to any size, so
// short and truncated files are written the same way.

#include <array>
#include <cstdint>
#include <string>

namespace datakit {

struct ProjectileFileData {
    std::string signature = "PRO V1.0";
    uint16_t kind = 1;
    int16_t speed = 20;
    uint32_t flags = 0;
    std::string travelSound;
    std::string arrivalSound;
    std::string visualEffect;
    uint16_t sparkleColor = 0;
    int16_t secondSpeed = 0;
    uint32_t extendedFlags = 0;
    uint32_t text = 0xFFFFFFFF;
    uint32_t glowColor = 0;
    uint16_t glowSpeed = 0;
    uint16_t screenShake = 0;
    uint16_t firstCheckValue = 0, firstCheckRow = 0;
    uint16_t secondCheckValue = 0, secondCheckRow = 0;
    std::string firstSpell;
    std::string secondSpell;
    uint32_t bounces = 0;

    // Travelling section.
    uint32_t cellFlags = 0;
    std::string cell;
    std::string shadowCell;
    uint8_t cellSequence = 0, shadowSequence = 0;
    uint16_t lightIntensity = 0;
    int16_t lightWidth = 0, lightHeight = 0;
    std::string paletteBitmap;
    std::array<uint8_t, 7> gradientRows{};
    uint8_t smokePeriod = 0;
    std::array<uint8_t, 7> smokeColors{};
    uint8_t faceGranularity = 1;
    uint16_t smokeAnimation = 0;
    std::array<std::string, 3> trailAnimations;
    std::array<uint16_t, 3> trailPeriods{};
    uint32_t trailFlags = 0;

    // Area section.
    uint16_t areaFlags = 0;
    uint16_t rayCount = 0;
    uint16_t triggerRadius = 0;
    uint16_t explosionRadius = 0;
    std::string explosionSound;
    uint16_t explosionDelay = 0;
    uint16_t fragmentAnimation = 0;
    uint16_t secondaryProjectile = 0;
    uint8_t explosionCount = 0;
    uint8_t ringKind = 255;
    uint8_t ringColor = 0;
    uint16_t perTargetProjectile = 0;
    std::string explosionAnimation;
    uint16_t coneWidth = 0;
    std::string secondRingAnimation;
    std::string firstRingAnimation;
    std::string ringSpreadAnimation;
    uint32_t areaFlags2 = 0;
    uint16_t affectedDiceNumber = 0, affectedDiceSize = 0;
    uint16_t spreadTimeNumerator = 0, spreadTimeDivisor = 0;

    // 0 writes the whole 0x300-byte image.
    size_t length = 0;
};

std::string WriteProjectileFile(const ProjectileFileData& data);

} // namespace datakit
