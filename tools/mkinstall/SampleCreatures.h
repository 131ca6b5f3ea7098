#pragma once
// The sample's creature animations: the INI of each animation id the
// sample's creatures name (its [general] section, its kind's section and
// the sounds of its sequences), the badge-marked cells of SampleBodies.h,
// the colour gradient of SamplePalette.h, the beast's replacement palettes
// and the sounds the INIs name.
//
// - The party's six members wear one paper doll of the character kind,
//   coloured by their creature files' colour choices: split body files,
//   the armoured letter at the top armour level, layers for the sword, the
//   bow and the shield, a footstep sound every second step and sounds for
//   their blows, hurts, falls and spells.
// - The villager stands in the town-static kind's figure of one file, in
//   his colour choices, as does the pilgrim, whose id alone names his cell;
//   the fisher is an old-style character with a shadow.
// - The cow walks, grazes and lies down in the ambient kind's two files;
//   the horse stands in the ambient-static kind's, the dog of the
//   old-style monster kind in its four, coloured by the palette its id
//   names.
// - The birds fly in the flying kind's one file.
// - The ox stands, turns its head and walks in the large kind's three
//   files (its INI names them), the facings past the ninth mirrored.
// - The stag stands in the quadrant kind's two parts, sixteen facings a
//   group, the facings past the ninth mirrored.
// - The beast of the multi-part kind stands in three parts, its colours
//   changed with each group file by a palette of its own.
// - The riverbank's swordsman and lookout are general monsters with a
//   sword layer (the lookout with a glow over him), the poacher a layered
//   monster whose bow or sword the INI names.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

// Animation ids of the sample's bodies.
enum : uint16_t {
    kAnimPartyMember = 0x6000,
    kAnimVillager = 0x4003,
    kAnimFisher = 0x5440,
    kAnimPilgrim = 0x4310,
    kAnimCow = 0xC100,
    // Named by their ids alone: a horse of the ambient-static kind and a
    // dog of the old-style monster kind.
    kAnimHorse = 0xB100,
    kAnimDog = 0x7400,
    kAnimBird = 0xD300,
    kAnimBeast = 0x1200,
    // The ox of the large kind, the stag of the quadrant kind.
    kAnimOx = 0x9100,
    kAnimStag = 0x1100,
    // The riverbank's raiders.
    kAnimRaider = 0x7F50,
    kAnimLookout = 0x7F51,
    kAnimPoacher = 0x8300,
    // The riverbank's hedge witch, a layered spell-caster.
    kAnimWitch = 0x2010,
};

std::vector<SampleAreaFile> SampleCreatureAnimationFiles();

} // namespace mkinstall
