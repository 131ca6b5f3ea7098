/*
 * Lays out a projectile file as three sections of 0x100 bytes each. The fields of a section are
 * written in file order and zero filler then carries the writer to the next boundary, so the
 * sections start at fixed offsets. The requested length is applied only once the whole image
 * exists.
 */
#include "tools/datakit/ProjectileFileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteProjectileFile(const ProjectileFileData& d)
{
    ByteWriter w;
    // Header, 0x000-0x0FF.
    w.Fixed(d.signature, 8);
    w.U16(d.kind);
    // Signed values go out with their bit pattern unchanged, so -1 becomes 0xFFFF.
    w.U16(uint16_t(d.speed));
    w.U32(d.flags);
    w.Fixed(d.travelSound, 8);
    w.Fixed(d.arrivalSound, 8);
    w.Fixed(d.visualEffect, 8);
    w.U16(d.sparkleColor);
    w.U16(uint16_t(d.secondSpeed));
    w.U32(d.extendedFlags);
    w.U32(d.text);
    w.U32(d.glowColor);
    w.U16(d.glowSpeed);
    w.U16(d.screenShake);
    w.U16(d.firstCheckValue);
    w.U16(d.firstCheckRow);
    w.U16(d.secondCheckValue);
    w.U16(d.secondCheckRow);
    w.Fixed(d.firstSpell, 8);
    w.Fixed(d.secondSpell, 8);
    w.U32(d.bounces);
    // The fields above take 88 bytes, so 168 bytes of filler follow. A field added above shrinks
    // the filler and leaves the next section in place, as long as the fields stay within 0x100
    // bytes.
    w.Fixed("", 0x100 - w.Size());

    // Travelling section, 0x100-0x1FF.
    w.U32(d.cellFlags);
    w.Fixed(d.cell, 8);
    w.Fixed(d.shadowCell, 8);
    w.U8(d.cellSequence);
    w.U8(d.shadowSequence);
    w.U16(d.lightIntensity);
    w.U16(uint16_t(d.lightWidth));
    w.U16(uint16_t(d.lightHeight));
    w.Fixed(d.paletteBitmap, 8);
    for (uint8_t row : d.gradientRows)
        w.U8(row);
    w.U8(d.smokePeriod);
    for (uint8_t colour : d.smokeColors)
        w.U8(colour);
    w.U8(d.faceGranularity);
    w.U16(d.smokeAnimation);
    for (const std::string& trail : d.trailAnimations)
        w.Fixed(trail, 8);
    for (uint16_t period : d.trailPeriods)
        w.U16(period);
    w.U32(d.trailFlags);
    w.Fixed("", 0x200 - w.Size());

    // Area section, from 0x200.
    w.U16(d.areaFlags);
    w.U16(d.rayCount);
    w.U16(d.triggerRadius);
    w.U16(d.explosionRadius);
    w.Fixed(d.explosionSound, 8);
    w.U16(d.explosionDelay);
    w.U16(d.fragmentAnimation);
    w.U16(d.secondaryProjectile);
    w.U8(d.explosionCount);
    w.U8(d.ringKind);
    w.U8(d.ringColor);
    // Keeps the 16-bit field that follows on an even offset, 0x21A.
    w.U8(0);
    w.U16(d.perTargetProjectile);
    w.Fixed(d.explosionAnimation, 8);
    w.U16(d.coneWidth);
    w.U16(0);
    w.Fixed(d.secondRingAnimation, 8);
    w.Fixed(d.firstRingAnimation, 8);
    w.Fixed(d.ringSpreadAnimation, 8);
    w.U32(d.areaFlags2);
    w.U16(d.affectedDiceNumber);
    w.U16(d.affectedDiceSize);
    w.U16(d.spreadTimeNumerator);
    w.U16(d.spreadTimeDivisor);
    w.Fixed("", 0x300 - w.Size());

    std::string bytes = w.Str();
    // A length of 0x200 drops the area section, and one above 0x300 appends zeros. Zero means the
    // full image, so an empty file can't be requested.
    if (d.length != 0)
        bytes.resize(d.length, '\0');
    return bytes;
}

} // namespace datakit
