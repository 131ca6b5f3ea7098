#include "tools/mkinstall/SampleSmokeBolt.h"

#include "tools/mkinstall/SampleFight.h"
#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SamplePoses.h"

#include "tools/datakit/CevWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <string>

namespace mkinstall {
namespace {

// Projectile flag: it leaves from the caster's hit height. Cell flag: it
// leaves smoke puffs.
constexpr uint32_t kFlagLaunchHeight = 0x2;
constexpr uint32_t kCellSmoke = 0x2;
// Palette indices: a colour above the seven colour ranges, which keeps
// its own colour, and the middle shade of the first range, which a body's
// colour range replaces.
constexpr uint8_t kOwnColour = 200;
constexpr uint8_t kFirstRangeShade = 4 + 6;

// A cell of one cycle of `frames` frames, each a filled square of the side
// around its centre, in one palette entry (of colour rgb) on the
// transparent key.
std::string SquareCell(int side, uint8_t ink, uint32_t rgb, int frames)
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[ink] = rgb;
    datakit::CevV1Frame frame;
    frame.width = frame.height = uint16_t(side);
    frame.centerX = frame.centerY = int16_t(side / 2);
    frame.data.assign(size_t(side) * size_t(side), char(ink));
    std::vector<uint16_t> cycle;
    for (int i = 0; i < frames; ++i) {
        cell.frames.push_back(frame);
        cycle.push_back(uint16_t(i));
    }
    cell.cycles.push_back(cycle);
    return datakit::WriteCevV1(cell);
}

} // namespace

std::string SampleSmokeBoltSpell(uint16_t projectile)
{
    datakit::SpellFileData spell;
    spell.spellType = 1;  // wizard
    spell.level = 1;
    datakit::SpellAbilityRecord ability;
    ability.minLevel = 1;
    ability.targetType = 4;  // a point on the ground
    ability.range = 30;
    ability.castingTime = 1;
    ability.projectile = projectile;
    spell.abilities.push_back(ability);
    return datakit::SpellFile(spell);
}

std::string SampleSmokeBoltProjectile(int16_t speed)
{
    datakit::ProjectileFileData bolt;
    bolt.kind = 2;  // a travelling cell
    bolt.speed = speed;
    bolt.flags = kFlagLaunchHeight;
    bolt.cellFlags = kCellSmoke;
    bolt.cell = kSmokeBoltName;
    bolt.smokePeriod = kSmokePuffPeriod;
    bolt.smokeAnimation = kSmokePuffAnimation;
    return datakit::WriteProjectileFile(bolt);
}

namespace {

// The projectile list, in ascending order: the bolt, the arrow, the
// spells' projectiles and the play's slow bolt.
std::string ProjectileIds()
{
    datakit::IdsWriter ids;
    ids.Entry(kSmokeBoltProjectile - 1, kSmokeBoltName);
    ids.Entry(kArrowProjectile - 1, "ARROW");
    for (const auto& [type, name] : SampleMagicProjectileIds())
        ids.Entry(type, name);
    ids.Entry(kSlowSmokeProjectile - 1, kSlowSmokeName);
    return ids.Build();
}

} // namespace

std::vector<SampleAreaFile> SampleSmokeBoltFiles()
{
    const std::string lower = "smokbolt";
    return {
        {lower + ".spl", SampleSmokeBoltSpell(kSmokeBoltProjectile)},
        {lower + ".pro", SampleSmokeBoltProjectile(kSmokeBoltSpeed)},
        {lower + ".cev", SquareCell(8, kOwnColour, kSmokeBoltColour, 4)},
        // The puff id's cell: cycle 0 plays through once in a puff's life;
        // its own palette gives the shade a pale grey for viewers of the
        // file.
        {"spsmpuff.cev", SquareCell(kSmokePuffSide, kFirstRangeShade, 0xD0D4DC, 8)},
        {"projectl.ids", ProjectileIds()},
    };
}

} // namespace mkinstall
