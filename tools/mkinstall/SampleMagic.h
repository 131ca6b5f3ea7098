#pragma once
// The sample's magic: the priest spells the party's priests learn (a spark
// that flies at one foe and burns, halved by a saving throw; an ember that
// bursts over everyone near where it lands; a hold with its portrait icon
// and a glow the spell brings from an effect file; the hold's release; a
// blessing of strength for a minute; a healing touch), the projectiles that
// carry them with their cells and arrival visuals, a healing draught, a wand
// of sparks with charges, a wand of motes, a wand of rime (a cone of frost
// with its fan on the ground), the ring's feature (dexterity while worn) and
// the hedge witch who knows the hold.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mkinstall {

// A spell's header: its name's text, its type (1 mage, 2 priest), level,
// casting sound and icon.
struct SampleSpellHeader {
    uint32_t name;
    uint16_t type;
    uint32_t level;
    const char* sound;
    const char* icon;
};
// A spell with one ability at caster level 1, at a range of 40, cast at
// once: the target kind, the projectile and the features it brings.
std::string SampleSpellFile(const SampleSpellHeader& header, uint8_t target, uint16_t projectile,
                            std::vector<datakit::EffectRecord> features);

// Spell resource names.
constexpr const char* kSpellBlessing = "SPPR101";
constexpr const char* kSpellMending = "SPPR102";
constexpr const char* kSpellSpark = "SPPR103";
constexpr const char* kSpellEmber = "SPPR104";
constexpr const char* kSpellHold = "SPPR105";
constexpr const char* kSpellRelease = "SPPR106";

// Projectile numbers the abilities store (the type plus 1): the hard-wired
// instant one that arrives where it is fired, the spark and the ember.
constexpr uint16_t kInstantProjectile = 1;
constexpr uint16_t kSparkProjectile = 6;
constexpr uint16_t kEmberProjectile = 7;
// The identifier list's names of the two and of the traps' bolt, by type.
std::vector<std::pair<uint16_t, const char*>> SampleMagicProjectileIds();

// The spark's damage: two six-sided dice, a save against spell for half.
constexpr uint32_t kSparkDice = 2, kSparkSides = 6;
// The ember's: one die of eight over everyone within the burst.
constexpr uint32_t kEmberDice = 1, kEmberSides = 8;
constexpr uint16_t kEmberRadius = 80;
// The blessing's strength and its seconds; the ring's dexterity.
constexpr uint32_t kBlessingStrength = 2, kBlessingSeconds = 12;
constexpr uint32_t kRingDexterity = 1;
// The hold's seconds; the draught's healing; the wand's charges.
constexpr uint32_t kHoldSeconds = 45;
constexpr uint32_t kDraughtHealing = 8;
constexpr uint16_t kWandCharges = 3;
// The wand of motes: a volley of three motes, each a fixed hurt of one,
// with one charge; the volley's projectile number (three magic missiles)
// and the type of its motes.
constexpr uint16_t kMotesProjectile = 70, kMoteType = 36;
constexpr uint32_t kMoteHurt = 1;
// The wand of rime: a cone of frost (the hard-wired cone of cold) that
// bites everyone in it by one, with a pale glow for two seconds.
constexpr uint16_t kRimeProjectile = 25;
constexpr uint32_t kRimeBite = 1, kRimeGlowSeconds = 2;

// A cell of one cycle of `frames` frames: a disc whose radius grows from
// `from` to `to` pixels over the cycle, in `rgb` with a darker rim.
std::string SampleDiscCell(int from, int to, uint32_t rgb, uint32_t rim, int frames);

// A priest of the party: the six spells known, slots for them at the first
// level, none memorised (the priest book memorises them).
void TeachPriestMagic(datakit::CreatureFile& priest, uint16_t slots);
// A draught, the wand and the wand of motes in the member's quick-item
// slots.
void GiveQuickItems(datakit::CreatureFile& member);
// The wand of rime in the member's first quick-item slot.
datakit::CreatureFile GiveRimeWand(datakit::CreatureFile member);
// The ring's feature: dexterity while it is worn.
void GiveRingFeature(datakit::ItemFileData& ring);

// Where the hedge witch stands in the riverbank, in the north, away from
// the raiders and from the corner a move without a point fills; and her
// actor record there.
constexpr int16_t kWitchX = 560, kWitchY = 80;
datakit::AreaRecord SampleWitchActor(int16_t x, int16_t y);

// The spells, projectiles, cells, visuals, the effect file, the draught,
// the wand and the witch's creature file.
std::vector<SampleAreaFile> SampleMagicFiles();

} // namespace mkinstall
