#pragma once
// The cells of the sample's creature bodies, every frame marked with a
// badge (tools/datakit BodyCellWriter.h) that names its file, cycle and
// frame, so that a screenshot tells which frame of which file the game
// drew and whether it drew it mirrored:
// - the party's paper doll (the character kind): a body of the figure's
//   head, tunic and legs in its member's colours for each armour level,
//   its sequences in the files the kind names (split walking, head turn,
//   damage, dying, twitching and lying files, the casting file, the three
//   attack files of one-handed fighting and the three shooting files, for
//   no armour, leather and chain mail), and the sword, bow and shield
//   layers drawn beside it;
// - the raiders: two general monsters and a layered one with their weapon
//   layers and a glow;
// - the villagers' and the pilgrim's town-static figures, sixteen facings
//   in one file, and the fisher of the old-style character kind with his
//   shadow's files;
// - the cow of the ambient kind, its extend file holding the facings that
//   face east; the horse of the ambient-static kind and the dog of the
//   old-style monster kind likewise;
// - the birds of the flying kind;
// - the beast of the multi-part kind: three parts one above another, each
//   in five group files;
// - the ox of the large kind: three files of eight facing pairs, the pairs
//   past the fifth left empty (the program draws them mirrored);
// - the stag of the quadrant kind: two parts one above the other, each in
//   three group files of sixteen facings, facings 10 to 15 left empty;
// Tags run 1, 2, ... in the catalogue's order.

#include "tools/datakit/BodyCellWriter.h"
#include "tools/mkinstall/SampleArea.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

struct SampleBodyCell {
    std::string name;  // the resource name, upper case
    datakit::BodyCellSpec spec;
};

// Every marked cell of the sample.
const std::vector<SampleBodyCell>& SampleBodyCells();
// The cell a badge's tag names; null for none.
const SampleBodyCell* SampleBodyCellOfTag(int tag);
const SampleBodyCell* SampleBodyCellNamed(const std::string& name);
// The cells as override files ("<name>.cev").
std::vector<SampleAreaFile> SampleBodyFiles();

// Where a layer's badge lies from the foot point, in the file's own
// orientation: the offset of its top-left corner. Every badge lies wholly
// on one side of the foot point, so that a mirrored draw puts it where no
// badge lies unmirrored.
struct BadgeOffset {
    int dx = 0, dy = 0;
};
// The paper doll's and the monsters' layers (a monster's glow low in the
// shield's column), and the town-static figures' body.
constexpr BadgeOffset kHumanBodyBadge{1, -42}, kHumanWeaponBadge{13, -18},
    kHumanShieldBadge{-28, -18}, kHumanGlowBadge{-28, -34}, kHumanShadowBadge{1, 3};
constexpr BadgeOffset kCowBadge{1, -23}, kHorseBadge{1, -26}, kDogBadge{1, -16};
constexpr BadgeOffset kBirdBadge{1, -24};
constexpr BadgeOffset kOxBadge{1, -30};
// The stag's two parts, top and bottom.
constexpr int kStagParts = 2;
constexpr BadgeOffset kStagPartBadges[kStagParts] = {{1, -56}, {1, -24}};
// The beast's three parts, top to bottom.
constexpr BadgeOffset kBeastPartBadges[3] = {{1, -70}, {1, -44}, {1, -18}};

// The record screen's paper-doll pictures: kPaperDollWidth x
// kPaperDollHeight in two halves, each layer's badge at its own place in
// the top strip of each half (from the picture's or the half's top-left
// corner).
constexpr int kPaperDollWidth = 128, kPaperDollHeight = 160, kPaperDollHalf = 80;
constexpr BadgeOffset kDollBodyBadge{4, 2}, kDollWeaponBadge{24, 2}, kDollShieldBadge{44, 2};

// The paper doll's names: body prefix (the fourth letter the armour
// letter), weapon, shield and helmet prefix, and the item codes it has
// layers for.
inline constexpr const char* kPaperDollPrefix = "CPM";
inline constexpr const char* kPaperDollLayerPrefix = "WPQ";
inline constexpr const char* kSwordCode = "SW";
inline constexpr const char* kBowCode = "BW";
inline constexpr const char* kShieldCode = "D1";

// The weapon layers show their metal's colour, the shield its armour's,
// as a swatch under the first column of their badges.

// Cell names of the other bodies.
inline constexpr const char* kVillagerCell = "VILLGBDY";
inline constexpr const char* kPilgrimCell = "MSPLG1";  // the town-static kind's own name for the id
inline constexpr const char* kCowPrefix = "ACOW";
// The horse of the ambient-static kind and the dog of the old-style
// monster kind, named by their ids alone; the dog's colours come from the
// replacement palette its id names.
inline constexpr const char* kHorsePrefix = "AHRS";
inline constexpr const char* kDogPrefix = "MDOG";
inline constexpr const char* kDogPalette = "MDOG_WI";
std::array<uint32_t, 6> SampleDogColours();
inline constexpr const char* kBirdCell = "ABIRDG1";
inline constexpr const char* kBeastPrefix = "MBST";
// The ox of the large kind: files "MOXNG1" to "MOXNG3".
inline constexpr const char* kOxPrefix = "MOXN";
// The stag of the quadrant kind: files "MSTGG11" to "MSTGG32" (group file,
// part).
inline constexpr const char* kStagPrefix = "MSTG";
// The riverbank's raiders: a swordsman and a lookout (his glow over him)
// of the general monster kind, a poacher of the layered kind.
inline constexpr const char* kRaiderPrefix = "MRDR";
inline constexpr const char* kLookoutPrefix = "MLKT";
inline constexpr const char* kLookoutGlowPrefix = "MLKG";
inline constexpr const char* kPoacherPrefix = "MPOC";
// The hedge witch of the layered spell-casting kind.
inline constexpr const char* kWitchPrefix = "MWCH";
// The fisher, an old-style character with his shadow.
inline constexpr const char* kFisherPrefix = "CFSH";
inline constexpr const char* kFisherShadow = "CFSD";
constexpr uint32_t kPilgrimTunic = 0x20B0B0;
// The beast's hide and the other colours of its ranges: its own (0) and
// those of the replacement palettes of group files 1 to 5.
std::array<uint32_t, 6> SampleBeastColours(int groupFile);

// Frames of each cycle group of the paper doll's standing file and its
// split files: walk 0, ready 1, head turn 2, 7 and 8, two-handed ready 3,
// damage 4, die 5, twitch 6, awake 9, sleep 10.
int PaperDollFrames(int group);
// Frames of an attack, a shot and a cast.
constexpr int kPaperDollAttackFrames = 6, kPaperDollCastFrames = 5;
// The attack frame on which the blow lands: the blade fully out.
constexpr int kPaperDollHitFrame = 3;

} // namespace mkinstall
