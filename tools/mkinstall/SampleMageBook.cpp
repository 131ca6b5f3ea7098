#include "tools/mkinstall/SampleMageBook.h"

#include "tools/mkinstall/SampleMagic.h"

#include "tools/datakit/ItemFileWriter.h"

#include <cstdint>
#include <string>
#include <utility>

namespace mkinstall {

namespace {

// Their texts (strings.txt).
enum : uint32_t { kNameFrostNeedle = 1300, kNameWardingGlyph = 1301, kNameWaitingCharm = 1302 };
constexpr uint16_t kMageSpellType = 1;
constexpr uint16_t kKnownMage = 1;
constexpr uint8_t kClassMage = 1;
constexpr uint16_t kFirstLevelSlots = 2;
constexpr uint8_t kTargetCreature = 1, kTargetSelf = 5;
constexpr uint16_t kInstantProjectile = 1;
// The effect that opens the book for a contingency: its first parameter's
// low byte the highest spell level, its second's the spell count (kind 0 in
// the high word: a contingency).
constexpr uint16_t kOpContingencyStart = 234;
constexpr uint32_t kCharmHighestLevel = 1, kCharmSpells = 1;

std::string MageSpell(uint32_t name, uint32_t level, uint8_t target, std::vector<datakit::EffectRecord> features)
{
    return SampleSpellFile({name, kMageSpellType, level, "", ""}, target, kInstantProjectile, std::move(features));
}

} // namespace

datakit::CreatureFile TeachMageMagic(datakit::CreatureFile member)
{
    member.klass = kClassMage;
    member.knownSpells = {{kSpellFrostNeedle, 0, kKnownMage}, {kSpellWardingGlyph, 0, kKnownMage}};
    member.memorizationLevels = {{0, kFirstLevelSlots, kFirstLevelSlots, kKnownMage, 0, 0}};
    member.memorizedSpells.clear();
    return member;
}

std::vector<SampleAreaFile> SampleMageBookFiles()
{
    datakit::EffectRecord open;
    open.opcode = kOpContingencyStart;
    open.targetType = 1;
    open.param1 = kCharmHighestLevel;
    open.param2 = kCharmSpells;
    open.timing = 1;
    return {
        {"spwi101.spl", MageSpell(kNameFrostNeedle, 1, kTargetCreature, {})},
        {"spwi102.spl", MageSpell(kNameWardingGlyph, 1, kTargetSelf, {})},
        {"spwi617.spl", MageSpell(kNameWaitingCharm, 6, kTargetSelf, {open})},
    };
}

} // namespace mkinstall
