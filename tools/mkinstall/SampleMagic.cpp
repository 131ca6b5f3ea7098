#include "tools/mkinstall/SampleMagic.h"

#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleTraps.h"

#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/VvcWriter.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace mkinstall {
namespace {

// String references (strings.txt).
enum : uint32_t {
    kNameBlessing = 100,
    kNameMending = 101,
    kNameSpark = 400,
    kNameEmber = 401,
    kNameHold = 402,
    kNameRelease = 403,
    kNameDraught = 404,
    kNameWand = 405,
    kNameWitch = 406,
    kNameMotes = 411,
    kNameRime = 412,
};

// Effect opcodes the sample's magic uses.
enum : uint16_t {
    kOpDexterity = 15,
    kOpDamage = 12,
    kOpHeal = 17,
    kOpStrength = 44,
    kOpRemoveHold = 162,
    kOpHold = 175,
    kOpApplyEffectFile = 177,
    kOpVisual = 215,
    kOpGlowPulse = 9,
    kOpSparkle = 41,
    kOpTintSolid = 51,
    kOpScreenShake = 269,
    kOpRemoveSpellEffects = 321,
};
// Timing modes: for a while (seconds), at once and for good, while worn.
enum : uint16_t { kTimingSeconds = 0, kTimingPermanent = 1, kTimingEquipped = 2 };
// A feature's target: the creature the projectile brings it to.
constexpr uint8_t kToProjectileTarget = 2;
// Saving throw against spell; the damage's special bit: half on a save.
constexpr uint32_t kSaveSpell = 0x1;
constexpr uint32_t kSaveForHalf = 0x100;
// The damage type in the high half of param2: fire.
constexpr uint32_t kDamageFire = 0x80000;
constexpr uint32_t kDamageCold = 0x20000;
// A colour effect on every colour range; a sparkle's burst kind.
constexpr uint32_t kAllColourRanges = 0xFF;
constexpr uint32_t kSparkleBurst = 1;
// An ability's target: a creature, a point on the ground, the user.
enum : uint8_t { kTargetCreature = 1, kTargetPoint = 4, kTargetSelf = 5 };
// Item types and the ability's type and place.
constexpr uint16_t kItemPotion = 9, kItemWand = 35;
constexpr uint8_t kAbilityMagical = 3, kAbilityOnItem = 3;
constexpr uint16_t kDepletionVanishes = 1;
// Item flag: it may be moved between slots and dropped.
constexpr uint32_t kItemMovable = 0x4;
// Projectile flag: it leaves from the caster's hit height. Area flag: the
// burst's animation is a visual effect at the point.
constexpr uint32_t kFlagLaunchHeight = 0x2;
constexpr uint16_t kAreaAnimationIsVisual = 0x400;
// Palette entries of the drawn cells: 0 the transparent key, then a
// colour above the seven colour ranges (which keeps its own colour).
constexpr uint8_t kInk = 200, kRim = 201;

// A visual of one cell animation; `loops` keeps it going while its owner
// wants it.
std::string Visual(const char* cell, bool loops)
{
    datakit::VvcFileData vvc;
    vvc.animation = cell;
    vvc.sequenceFlags = loops ? 0x9u : 0x8u;
    return datakit::WriteVvcFile(vvc);
}

constexpr double kPi = 3.14159265358979323846;

// A short sound: a tone falling from `high` to `low` hertz.
std::string Chirp(double high, double low, int milliseconds)
{
    constexpr int kRate = 22050;
    const int samples = kRate * milliseconds / 1000;
    std::vector<int16_t> pcm;
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double hz = high + (low - high) * i / samples;
        phase += 2 * kPi * hz / kRate;
        pcm.push_back(int16_t(6000 * std::sin(phase) * (1.0 - double(i) / samples)));
    }
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, kRate, 16)}, {"data", datakit::PcmBytes(pcm)}});
}

datakit::EffectRecord Feature(uint16_t opcode, uint16_t timing, uint32_t duration = 0)
{
    datakit::EffectRecord e;
    e.opcode = opcode;
    e.targetType = kToProjectileTarget;
    e.timing = timing;
    e.duration = duration;
    return e;
}

datakit::EffectRecord Damage(uint32_t dice, uint32_t sides)
{
    datakit::EffectRecord e = Feature(kOpDamage, kTimingPermanent);
    e.param2 = kDamageFire;
    e.diceCount = dice;
    e.diceSize = sides;
    e.saveType = kSaveSpell;
    e.special = kSaveForHalf;
    return e;
}

datakit::EffectRecord HitVisual(const char* vvc)
{
    datakit::EffectRecord e = Feature(kOpVisual, kTimingPermanent);
    e.resource = vvc;
    return e;
}

datakit::EffectRecord Heal(uint32_t amount, uint32_t dice, uint32_t sides)
{
    datakit::EffectRecord e = Feature(kOpHeal, kTimingPermanent);
    e.param1 = amount;
    e.diceCount = dice;
    e.diceSize = sides;
    return e;
}

// A priest spell of the first level with one ability at caster level 1.
std::string PriestSpell(uint32_t name, uint8_t target, uint16_t projectile, const char* icon,
                        std::vector<datakit::EffectRecord> features)
{
    return SampleSpellFile({name, 2, 1, "CASTPR1", icon}, target, projectile, std::move(features));
}

std::string SparkProjectile()
{
    datakit::ProjectileFileData spark;
    spark.kind = 2;
    spark.speed = 14;
    spark.flags = kFlagLaunchHeight;
    spark.arrivalSound = "SPARKHIT";
    spark.cell = "SUNSPARK";
    return datakit::WriteProjectileFile(spark);
}

std::string EmberProjectile()
{
    datakit::ProjectileFileData ember;
    ember.kind = 3;
    ember.speed = 12;
    ember.flags = kFlagLaunchHeight;
    ember.cell = "EMBERBAL";
    ember.areaFlags = kAreaAnimationIsVisual;
    ember.explosionRadius = kEmberRadius;
    ember.explosionCount = 1;
    ember.explosionSound = "EMBERBOM";
    ember.explosionAnimation = "SPEMBERX";
    ember.perTargetProjectile = kInstantProjectile;
    return datakit::WriteProjectileFile(ember);
}

// The glow the hold brings: its visual over the creature for as long as the
// hold's wrapper lasts (the wrapper gives the file its time).
std::string HoldGlowFile()
{
    datakit::EffectFileData glow;
    glow.opcode = kOpVisual;
    glow.param2 = 1;
    glow.resource = "SPHOLDV";
    return datakit::EffectFile(glow);
}

// An item of the type and name with an icon of its own and one magical
// ability used from the item (which shows the same icon), movable.
datakit::ItemFileData MagicItem(uint16_t type, uint32_t name, const char* icon, uint32_t price, uint8_t target,
                                uint16_t range, uint16_t charges, uint16_t projectile,
                                std::vector<datakit::EffectRecord> features)
{
    datakit::ItemFileData item;
    item.itemType = type;
    item.identifiedName = item.unidentifiedName = name;
    item.icon = icon;
    item.price = price;
    item.flags = kItemMovable;
    datakit::ItemAbilityRecord use;
    use.type = kAbilityMagical;
    use.location = kAbilityOnItem;
    use.icon = icon;
    use.targetType = target;
    use.targetCount = 1;
    use.range = range;
    use.charges = charges;
    use.projectile = projectile;
    use.effects = std::move(features);
    item.abilities.push_back(use);
    return item;
}

// The draught heals its drinker and is gone with its one charge.
std::string Draught()
{
    datakit::ItemFileData item = MagicItem(kItemPotion, kNameDraught, "IPOTN01", 50, kTargetSelf, 1, 1,
                                           kInstantProjectile, {Heal(kDraughtHealing, 0, 0)});
    item.abilities[0].depletion = kDepletionVanishes;
    return datakit::ItemFile(item);
}

// The wand throws the spark at a creature while its charges last, and stays
// when they are spent.
std::string Wand()
{
    return datakit::ItemFile(MagicItem(kItemWand, kNameWand, "IWAND01", 300, kTargetCreature, 40, kWandCharges,
                                       kSparkProjectile, {Damage(1, 6), HitVisual("SPSPARKH")}));
}

// The wand of motes throws its volley at a creature once: each mote hurts
// by one, no saving throw.
std::string MotesWand()
{
    datakit::EffectRecord hurt = Feature(kOpDamage, kTimingPermanent);
    hurt.param1 = kMoteHurt;
    return datakit::ItemFile(
        MagicItem(kItemWand, kNameMotes, "IWAND02", 200, kTargetCreature, 40, 1, kMotesProjectile, {hurt}));
}

// The wand of rime sprays a cone of frost from the user's hand at a
// creature once: everyone in the cone is bitten by the cold for one, no
// saving throw, glows pale for two seconds, sparkles and shakes the view.
std::string RimeWand()
{
    datakit::EffectRecord bite = Feature(kOpDamage, kTimingPermanent);
    bite.param1 = kRimeBite;
    bite.param2 = kDamageCold;
    datakit::EffectRecord glow = Feature(kOpGlowPulse, kTimingSeconds, kRimeGlowSeconds);
    glow.param1 = 0xE0F0FF00;
    glow.param2 = kAllColourRanges | (4u << 16);
    datakit::EffectRecord tint = Feature(kOpTintSolid, kTimingSeconds, kRimeGlowSeconds);
    tint.param1 = 0xC0D8FF00;
    tint.param2 = kAllColourRanges;
    datakit::EffectRecord sparkle = Feature(kOpSparkle, kTimingPermanent);
    sparkle.param1 = 6;
    sparkle.param2 = kSparkleBurst;
    datakit::EffectRecord shake = Feature(kOpScreenShake, kTimingSeconds, 1);
    shake.param1 = 2;
    return datakit::ItemFile(MagicItem(kItemWand, kNameRime, "IWAND03", 250, kTargetCreature, 40, 1,
                                       kRimeProjectile, {bite, glow, tint, sparkle, shake}));
}

std::string MoteProjectile()
{
    datakit::ProjectileFileData mote;
    mote.kind = 2;
    mote.speed = 10;
    mote.flags = kFlagLaunchHeight;
    mote.cell = "MOTECELL";
    return datakit::WriteProjectileFile(mote);
}

// A square icon of one colour for the action bar's buttons (frame 0) and
// the inventory's slots (frame 1, the same picture).
std::string Icon(uint32_t rgb)
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[kInk] = rgb;
    cell.palette[kRim] = 0x101010;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 32;
    frame.centerX = frame.centerY = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            frame.data.push_back(char(x < 3 || y < 3 || x > 28 || y > 28 ? kRim : kInk));
    cell.frames.push_back(frame);
    cell.cycles.push_back({0, 0});
    return datakit::WriteCevV1(cell);
}

// Puts an item into a slot of the creature file (the file's slot order).
void PutItem(datakit::CreatureFile& file, int fileSlot, const char* name, uint16_t uses)
{
    datakit::CreatureItem item;
    item.name = name;
    item.usage[0] = uses;
    file.slots[size_t(fileSlot)] = uint16_t(file.items.size());
    file.items.push_back(item);
}

// The file slots of the three quick-item slots.
constexpr int kFileQuickItem0 = 18, kFileQuickItem1 = 19, kFileQuickItem2 = 20;

datakit::CreatureFile Witch()
{
    datakit::CreatureFile c;
    c.name = c.apparentName = kNameWitch;
    c.scriptName = "Witch";
    // Neutral: an enemy in the party's sight forbids the rest and the save
    // the play makes beside her.
    c.ea = 128;
    c.klass = 3;
    c.levels = {3, 0, 0};
    // Enough to outlast the party's magic and a blow or two after it.
    c.hitPoints = c.maxHitPoints = 45;
    // A layered spell-caster (tools/mkinstall SampleCreatures, SampleBodies).
    c.animation = kAnimWitch;
    c.wis = 15;
    c.saves = {13, 14, 15, 16, 15};
    // She knows the hold and the spark and keeps one of each memorised;
    // her script (WITCH, data/sample/scripts/witch.qsa) throws the spark.
    c.knownSpells = {{kSpellHold, 0, 0}, {kSpellSpark, 0, 0}};
    c.memorizationLevels = {{0, 2, 2, 0, 0, 2}};
    c.memorizedSpells = {{kSpellHold, 1}, {kSpellSpark, 1}};
    c.scripts[0] = "WITCH";
    return c;
}

} // namespace

std::string SampleSpellFile(const SampleSpellHeader& header, uint8_t target, uint16_t projectile,
                            std::vector<datakit::EffectRecord> features)
{
    datakit::SpellFileData spell;
    spell.name = header.name;
    spell.spellType = header.type;
    spell.level = header.level;
    spell.sound = header.sound;
    spell.icon = header.icon;
    datakit::SpellAbilityRecord ability;
    ability.location = 2;
    ability.icon = header.icon;
    ability.minLevel = 1;
    ability.targetType = target;
    ability.targetCount = 1;
    ability.range = 40;
    ability.castingTime = 1;
    ability.projectile = projectile;
    ability.effects = std::move(features);
    spell.abilities.push_back(ability);
    return datakit::SpellFile(spell);
}

std::string SampleDiscCell(int from, int to, uint32_t rgb, uint32_t rim, int frames)
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[kInk] = rgb;
    cell.palette[kRim] = rim;
    std::vector<uint16_t> cycle;
    for (int i = 0; i < frames; ++i) {
        const int r = frames > 1 ? from + (to - from) * i / (frames - 1) : from;
        const int side = 2 * r + 1;
        datakit::CevV1Frame frame;
        frame.width = frame.height = uint16_t(side);
        frame.centerX = frame.centerY = int16_t(r);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int dx = x - r, dy = y - r, d = dx * dx + dy * dy;
                frame.data.push_back(char(d > r * r ? 0 : d > (r - 2) * (r - 2) ? kRim : kInk));
            }
        cell.frames.push_back(frame);
        cycle.push_back(uint16_t(i));
    }
    cell.cycles.push_back(cycle);
    return datakit::WriteCevV1(cell);
}

std::vector<std::pair<uint16_t, const char*>> SampleMagicProjectileIds()
{
    return {{uint16_t(kSparkProjectile - 1), "SUNSPARK"},
            {uint16_t(kEmberProjectile - 1), "EMBERBRS"},
            {uint16_t(kTrapBoltProjectile - 1), "TRAPBOLT"},
            {kMoteType, "MOTE"}};
}

void TeachPriestMagic(datakit::CreatureFile& priest, uint16_t slots)
{
    priest.knownSpells.clear();
    for (const char* spell : {kSpellBlessing, kSpellMending, kSpellSpark, kSpellEmber, kSpellHold, kSpellRelease})
        priest.knownSpells.push_back({spell, 0, 0});
    priest.memorizationLevels = {{0, slots, slots, 0, 0, 0}};
    priest.memorizedSpells.clear();
}

void GiveQuickItems(datakit::CreatureFile& member)
{
    PutItem(member, kFileQuickItem0, "POTN01", 1);
    PutItem(member, kFileQuickItem1, "WAND01", kWandCharges);
    PutItem(member, kFileQuickItem2, "WAND02", 1);
}

datakit::CreatureFile GiveRimeWand(datakit::CreatureFile member)
{
    PutItem(member, kFileQuickItem0, "WAND03", 1);
    return member;
}

void GiveRingFeature(datakit::ItemFileData& ring)
{
    // It may be taken off and put on.
    ring.flags |= kItemMovable;
    datakit::EffectRecord dexterity;
    dexterity.opcode = kOpDexterity;
    dexterity.targetType = 1;
    dexterity.param1 = kRingDexterity;
    dexterity.timing = kTimingEquipped;
    ring.equipEffects.push_back(dexterity);
}

datakit::AreaRecord SampleWitchActor(int16_t x, int16_t y)
{
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    // Facing east, where the party comes from.
    actor.Text(0, "Witch", 32).I16(0x20, x).I16(0x22, y).I16(0x24, x).I16(0x26, y);
    actor.U16(0x34, 12).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "WITCH", 8);
    return actor;
}

std::vector<SampleAreaFile> SampleMagicFiles()
{
    datakit::EffectRecord strength = Feature(kOpStrength, kTimingSeconds, kBlessingSeconds);
    strength.param1 = kBlessingStrength;
    datakit::EffectRecord hold = Feature(kOpHold, kTimingSeconds, kHoldSeconds);
    datakit::EffectRecord glow = Feature(kOpApplyEffectFile, kTimingSeconds, kHoldSeconds);
    glow.param2 = 3;  // creatures of any GENERAL
    glow.resource = "SPHOLDGL";
    const datakit::EffectRecord release = Feature(kOpRemoveHold, kTimingPermanent);
    // The release also ends what else the hold brought (its glow).
    datakit::EffectRecord unglow = Feature(kOpRemoveSpellEffects, kTimingPermanent);
    unglow.resource = kSpellHold;
    return {
        {"sppr101.spl", PriestSpell(kNameBlessing, kTargetCreature, kInstantProjectile, "ISPPR101", {strength})},
        {"sppr102.spl", PriestSpell(kNameMending, kTargetCreature, kInstantProjectile, "ISPPR102",
                                    {Heal(4, 1, 6), HitVisual("SPHEALV")})},
        {"sppr103.spl", PriestSpell(kNameSpark, kTargetCreature, kSparkProjectile, "ISPPR103",
                                    {Damage(kSparkDice, kSparkSides), HitVisual("SPSPARKH")})},
        {"sppr104.spl", PriestSpell(kNameEmber, kTargetPoint, kEmberProjectile, "ISPPR104",
                                    {Damage(kEmberDice, kEmberSides)})},
        {"sppr105.spl", PriestSpell(kNameHold, kTargetCreature, kInstantProjectile, "ISPPR105", {hold, glow})},
        {"sppr106.spl", PriestSpell(kNameRelease, kTargetCreature, kInstantProjectile, "ISPPR106", {release, unglow})},
        {"sunspark.pro", SparkProjectile()},
        {"emberbrs.pro", EmberProjectile()},
        {"sunspark.cev", SampleDiscCell(4, 6, 0xFFE040, 0xF08010, 6)},
        {"emberbal.cev", SampleDiscCell(5, 7, 0xF06020, 0xA02010, 6)},
        {"sparkhit.cev", SampleDiscCell(4, 16, 0xFFF0A0, 0xF0A020, 8)},
        {"emberbst.cev", SampleDiscCell(8, 40, 0xF08030, 0xC03010, 10)},
        {"holdglow.cev", SampleDiscCell(14, 18, 0x80C8F0, 0x3070C0, 8)},
        {"healglow.cev", SampleDiscCell(6, 18, 0x80F090, 0x208040, 8)},
        {"spsparkh.vvc", Visual("SPARKHIT", false)},
        {"spemberx.vvc", Visual("EMBERBST", false)},
        {"spholdv.vvc", Visual("HOLDGLOW", true)},
        {"sphealv.vvc", Visual("HEALGLOW", false)},
        {"spholdgl.eff", HoldGlowFile()},
        {"potn01.itm", Draught()},
        {"wand01.itm", Wand()},
        {"wand02.itm", MotesWand()},
        {"wand03.itm", RimeWand()},
        {"iwand03.cev", Icon(0xC0E0FF)},
        {"spbrnhnd.cev", SampleDiscCell(4, 12, 0xD8ECFF, 0x90B8F0, 6)},
        {"mote.pro", MoteProjectile()},
        {"motecell.cev", SampleDiscCell(3, 4, 0xF0F0FF, 0x8080F0, 4)},
        {"iwand02.cev", Icon(0xE0E0FF)},
        {"witch.cre", datakit::WriteCreatureFile(Witch())},
        {"ipotn01.cev", Icon(0xD03040)},
        {"iwand01.cev", Icon(0x8060C0)},
        {"isppr101.cev", Icon(0xF0C040)},
        {"isppr102.cev", Icon(0x40C060)},
        {"isppr103.cev", Icon(0xFFE040)},
        {"isppr104.cev", Icon(0xF06020)},
        {"isppr105.cev", Icon(0x80C8F0)},
        {"isppr106.cev", Icon(0xC0E0F0)},
        {"castpr1.wav", Chirp(900, 1400, 300)},
        {"sparkhit.wav", Chirp(1800, 600, 200)},
        {"emberbom.wav", Chirp(300, 80, 400)},
    };
}

} // namespace mkinstall
