/*
 * Builds three spells and a projectile as named files; the two instant spells differ only in the
 * feature handed to PoseSpell, while the bolt's pair comes from the smoke bolt's own builders.
 */
#include "tools/mkinstall/SamplePoses.h"

#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SampleSmokeBolt.h"

#include "tools/datakit/ItemFileWriter.h"

#include <string>

namespace mkinstall {
namespace {

enum : uint16_t { kOpDamage = 12, kOpSleep = 39 };
enum : uint16_t { kTimingSeconds = 0, kTimingPermanent = 1 };
constexpr uint8_t kToTarget = 2;
constexpr uint8_t kTargetCreature = 1;
constexpr uint16_t kInstantProjectile = 1;
constexpr uint16_t kWizard = 1;
constexpr uint32_t kNoName = 0xFFFFFFFF;

std::string PoseSpell(datakit::EffectRecord feature)
{
    // Overwrites whatever target the caller's feature held.
    feature.targetType = kToTarget;
    return SampleSpellFile({kNoName, kWizard, 9, "", ""}, kTargetCreature, kInstantProjectile, {feature});
}

} // namespace

std::vector<SampleAreaFile> SamplePoseFiles()
{
    datakit::EffectRecord sting;
    sting.opcode = kOpDamage;
    sting.param1 = 1;
    // The hurt stays once dealt, so no duration is set; the sleep below is timed and needs one.
    sting.timing = kTimingPermanent;
    datakit::EffectRecord drowse;
    drowse.opcode = kOpSleep;
    drowse.timing = kTimingSeconds;
    drowse.duration = kDrowseSeconds;
    // These names repeat the header's constants in lower case, so change both together.
    return {
        {"spwi971.spl", PoseSpell(sting)},
        {"spwi972.spl", PoseSpell(drowse)},
        {"spwi973.spl", SampleSmokeBoltSpell(kSlowSmokeProjectile)},
        {"smokslow.pro", SampleSmokeBoltProjectile(kSlowSmokeSpeed)},
    };
}

} // namespace mkinstall
