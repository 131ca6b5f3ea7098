#include "tools/mkinstall/SampleFight.h"

#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SamplePalette.h"
#include "tools/mkinstall/SampleVillage.h"

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mkinstall {
namespace {

// String references (strings.txt).
enum : uint32_t {
    kNameRaider = 133, kNamePoacher = 134, kNameLookout = 135,
    kNameSword = 140, kNameBow = 141, kNameArrows = 142, kNameLeather = 143, kNameChain = 144, kNameFist = 145,
    kNameWhistle = 146,
};

// Item types, ability types and damage types of the item format.
enum : uint16_t { kTypeArmour = 2, kTypeArrows = 5, kTypeBow = 15, kTypeSword = 20, kTypeHands = 28 };
enum : uint8_t { kMelee = 1, kRanged = 2, kLauncher = 4 };
enum : uint16_t { kPiercing = 1, kCrushing = 2, kSlashing = 3 };
// Ability location: a weapon. Ability flag: strength adds to the damage.
constexpr uint8_t kLocationWeapon = 1;
constexpr uint32_t kStrengthBonus = 0x1;
// Item flag: it may be dropped (and a body gives it up). Depletion: the
// item goes with its last charge (an arrow of a quiver's stack).
constexpr uint32_t kDroppable = 0x4;
constexpr uint16_t kGoesWhenSpent = 1;
// Classes of the object type.
enum : uint8_t { kClassFighter = 2, kClassCleric = 3 };
// The armour-class effect, set to its amount when that is better, in force
// while the item is worn.
constexpr uint16_t kOpcodeArmourClass = 0;
constexpr uint32_t kArmourClassSetIfBetter = 16;
constexpr uint16_t kTimingWhileEquipped = 2;

// Slots of the creature file's slot table: the worn armour, the first
// weapon, the first quiver, the first backpack slot; entry 38 selects the
// weapon by its number among the four weapon slots.
enum : size_t { kFileArmour = 1, kFileWeapon0 = 9, kFileQuiver0 = 13, kFileBackpack0 = 21, kFileSelected = 38 };

datakit::ItemAbilityRecord Weapon(uint8_t type, uint8_t count, uint8_t sides, uint16_t damageType, uint8_t speed)
{
    datakit::ItemAbilityRecord a;
    a.type = type;
    a.location = kLocationWeapon;
    a.diceCount = count;
    a.diceSides = sides;
    a.damageType = damageType;
    a.speed = speed;
    a.range = 1;
    a.flags = kStrengthBonus;
    return a;
}

// A melee ability's swings: the chances in 100 of the overhand, the
// backhand and the thrust a body plays for an attack (with none it only
// stands ready).
datakit::ItemAbilityRecord Swings(datakit::ItemAbilityRecord a, uint16_t overhand, uint16_t backhand, uint16_t thrust)
{
    a.animation[0] = overhand;
    a.animation[1] = backhand;
    a.animation[2] = thrust;
    return a;
}

// The layer a body draws the item in, by its two-letter code.
void Draw(datakit::ItemFileData& item, const char* code)
{
    item.animation[0] = code[0];
    item.animation[1] = code[1];
}

std::string Fist()
{
    datakit::ItemFileData item;
    item.itemType = kTypeHands;
    item.identifiedName = item.unidentifiedName = kNameFist;
    item.abilities.push_back(Swings(Weapon(kMelee, 1, 2, kCrushing, 1), 20, 30, 50));
    return datakit::ItemFile(item);
}

std::string Sword()
{
    datakit::ItemFileData item;
    item.itemType = kTypeSword;
    Draw(item, kSwordCode);
    item.identifiedName = item.unidentifiedName = kNameSword;
    item.flags = kDroppable;
    item.price = 15;
    item.weight = 4;
    item.icon = "ISWORD01";
    item.groundIcon = "ISWORD01";
    item.abilities.push_back(Swings(Weapon(kMelee, 1, 8, kSlashing, 5), 40, 35, 25));
    return datakit::ItemFile(item);
}

std::string Bow()
{
    datakit::ItemFileData item;
    item.itemType = kTypeBow;
    Draw(item, kBowCode);
    item.identifiedName = item.unidentifiedName = kNameBow;
    item.flags = kDroppable;
    item.price = 75;
    item.weight = 3;
    item.icon = "IBOW01";
    item.groundIcon = "IBOW01";
    datakit::ItemAbilityRecord shoot;
    shoot.type = kLauncher;
    shoot.location = kLocationWeapon;
    shoot.range = 12;
    shoot.speed = 4;
    // The bow's word of the attack kinds: the body draws its bow shots.
    shoot.animation[3] = 100;
    item.abilities.push_back(shoot);
    return datakit::ItemFile(item);
}

std::string Arrows()
{
    datakit::ItemFileData item;
    item.itemType = kTypeArrows;
    item.identifiedName = item.unidentifiedName = kNameArrows;
    item.flags = kDroppable;
    item.maxStack = 40;
    item.icon = "IARROW01";
    item.groundIcon = "IARROW01";
    datakit::ItemAbilityRecord arrow = Weapon(kRanged, 1, 6, kPiercing, 2);
    arrow.launcherKind = 1;  // shot from a bow
    arrow.range = 12;
    arrow.flags = 0;
    // Each shot spends one of the stack; the last one empties the quiver.
    arrow.charges = 1;
    arrow.depletion = kGoesWhenSpent;
    arrow.projectile = kArrowProjectile;
    item.abilities.push_back(arrow);
    return datakit::ItemFile(item);
}

// `level`: the paper doll's armour level its wearer's body shows ('2'
// leather, '3' mail).
std::string Armour(uint32_t name, int armourClass, char level)
{
    datakit::ItemFileData item;
    item.itemType = kTypeArmour;
    const char code[] = {level, 'A', 0};
    Draw(item, code);
    item.identifiedName = item.unidentifiedName = name;
    item.flags = kDroppable;
    item.weight = 15;
    item.icon = item.groundIcon = armourClass < 8 ? "ICHAIN01" : "ILEATHR1";
    datakit::EffectRecord ac;
    ac.opcode = kOpcodeArmourClass;
    ac.param1 = uint32_t(armourClass);
    ac.param2 = kArmourClassSetIfBetter;
    ac.timing = kTimingWhileEquipped;
    item.equipEffects.push_back(ac);
    return datakit::ItemFile(item);
}

// The lookout's whistle, which he drops when he falls.
std::string Whistle()
{
    datakit::ItemFileData item;
    item.identifiedName = item.unidentifiedName = kNameWhistle;
    item.flags = kDroppable;
    item.price = 5;
    item.icon = item.groundIcon = "IWHISTL1";
    return datakit::ItemFile(item);
}

// A creature's items: each record is named once in the slot table.
class Kit {
public:
    explicit Kit(datakit::CreatureFile& c) : m_c(c) {}
    Kit& Put(size_t fileSlot, const std::string& item, uint16_t count = 0)
    {
        datakit::CreatureItem record;
        record.name = item;
        record.usage[0] = count;
        m_c.slots[fileSlot] = uint16_t(m_c.items.size());
        m_c.items.push_back(record);
        return *this;
    }
    // The first weapon slot's item is the one in hand.
    Kit& HoldFirstWeapon()
    {
        m_c.slots[kFileSelected] = 0;
        m_c.slots[kFileSelected + 1] = 0;
        return *this;
    }

private:
    datakit::CreatureFile& m_c;
};

// Base statistics a fighter or a cleric reads in a fight.
void Fighter(datakit::CreatureFile& c, uint8_t klass, uint8_t level, int16_t hitPoints, int8_t thac0)
{
    c.klass = klass;
    c.levels = {level, 0, 0};
    c.hitPoints = c.maxHitPoints = hitPoints;
    c.thac0 = thac0;
    c.attacks = 1;
    c.morale = 10;
}

// A raider: a body of his own kind (tools/mkinstall SampleBodies.h), his
// weapon drawn in its layer, in colours of his own where his kind takes
// them from his colour choices.
datakit::CreatureFile Raider(uint32_t name, const char* scriptName, uint16_t animation, SampleColour tunic)
{
    datakit::CreatureFile c;
    c.name = c.apparentName = name;
    c.scriptName = scriptName;
    c.animation = animation;
    c.colors = SampleColourChoices(tunic);
    c.ea = 255;
    c.general = 1;
    c.race = 1;
    c.gender = 1;
    std::string script = scriptName;
    std::transform(script.begin(), script.end(), script.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    c.scripts[0] = script;
    return c;
}

// The swordsman: he fights in melee and flees when badly hurt.
datakit::CreatureFile RaiderFile()
{
    datakit::CreatureFile c = Raider(kNameRaider, "Raider", kAnimRaider, kColourGrey);
    Fighter(c, kClassFighter, 4, 30, 17);
    c.str = 16;
    c.dex = 12;
    c.con = 14;
    c.xpValue = 120;
    Kit(c).Put(kFileArmour, "LEATHER1").Put(kFileWeapon0, "SWORD01").Put(kFileBackpack0, "GEM0100").HoldFirstWeapon();
    return c;
}

// The archer: a bow in hand and twelve arrows in the quiver.
datakit::CreatureFile PoacherFile()
{
    datakit::CreatureFile c = Raider(kNamePoacher, "Poacher", kAnimPoacher, kColourWood);
    Fighter(c, kClassFighter, 2, 12, 19);
    c.str = 12;
    c.dex = 16;
    c.con = 12;
    c.xpValue = 100;
    Kit(c)
        .Put(kFileArmour, "LEATHER1")
        .Put(kFileWeapon0, "BOW01")
        .Put(kFileQuiver0, "ARROW01", 12)
        .HoldFirstWeapon();
    return c;
}

// The lookout: a sword and no armour; he guards the poacher.
datakit::CreatureFile LookoutFile()
{
    datakit::CreatureFile c = Raider(kNameLookout, "Lookout", kAnimLookout, kColourSteel);
    Fighter(c, kClassFighter, 1, 9, 20);
    c.str = 14;
    c.dex = 13;
    c.con = 12;
    c.xpValue = 65;
    Kit(c).Put(kFileWeapon0, "SWORD01").Put(kFileBackpack0, "WHISTLE1").HoldFirstWeapon();
    return c;
}

// The arrow's flight: a travelling cell that faces where it flies.
std::string ArrowProjectile()
{
    datakit::ProjectileFileData arrow;
    arrow.kind = 2;
    arrow.speed = 18;
    arrow.cell = "ARROWFLY";
    arrow.faceGranularity = 16;
    return datakit::WriteProjectileFile(arrow);
}

// One frame for every facing: a dyed shaft with a pale head, 12 pixels long.
std::string ArrowCell()
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    // A shaft dyed a dull violet, a colour nothing else on the riverbank
    // wears (the end-to-end test looks for it), and a pale tip.
    cell.palette[200] = kArrowShaftColour;
    cell.palette[201] = 0xE8E8E0;
    datakit::CevV1Frame frame;
    frame.width = 12;
    frame.height = 3;
    frame.centerX = 6;
    frame.centerY = 1;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            frame.data.push_back(char(y != 1 ? (x >= 9 ? 201 : 0) : x >= 9 ? 201 : 200));
    cell.frames.push_back(frame);
    for (int facing = 0; facing < 16; ++facing)
        cell.cycles.push_back({0});
    return datakit::WriteCevV1(cell);
}

// The combat round of `attacks` attacks, as step kinds by round frame
// (columns 0 to 100) and speed factor (rows 0 to 10): each attack starts
// (kind 10 + its number - 1), swings (7), lands on the hit frame (9),
// recovers (8) and waits (0); a slower weapon (a higher speed factor)
// starts every attack later. The round ends (15) on frame 45. The step
// that starts an attack starts the attack sequence, which moves on a frame
// a step: the blow lands two steps later, on the step that leaves the
// attack files' hit frame, the blade fully out, on screen.
std::string CombatRound(int attacks)
{
    constexpr int kColumns = 101, kRows = 11, kRoundEnd = 45, kSwing = kPaperDollHitFrame - 2;
    datakit::BmpImage image;
    image.width = kColumns;
    image.height = kRows;
    image.bits = 8;
    image.palette.resize(256);
    for (size_t i = 0; i < image.palette.size(); ++i)
        image.palette[i] = uint32_t(i * 0x0F0F0F) & 0xFFFFFF;
    image.pixels.assign(size_t(kColumns) * kRows, 0);
    const int spacing = (kRoundEnd - 1) / attacks;
    for (int row = 0; row < kRows; ++row) {
        uint8_t* line = &image.pixels[size_t(row) * kColumns];
        for (int k = 0; k < attacks; ++k) {
            const int start = k * spacing + std::min(row, spacing - kSwing - 3);
            line[start] = uint8_t(10 + k);
            for (int f = 1; f <= kSwing; ++f)
                line[start + f] = 7;
            line[start + kSwing + 1] = 9;
            line[start + kSwing + 2] = 8;
        }
        line[kRoundEnd] = 15;
    }
    return datakit::WriteBmp(image);
}

} // namespace

const std::vector<SampleHostile>& SampleHostiles()
{
    static const std::vector<SampleHostile> hostiles = {
        {"Raider", "RAIDER", 260, 560},
        {"Poacher", "POACHER", 200, 558},
        {"Lookout", "LOOKOUT", 230, 518},
    };
    return hostiles;
}

void ArmMember(datakit::CreatureFile& member)
{
    const std::string& name = member.scriptName;
    if (name == "Rowan") {
        // The party's swordsman, in chain mail.
        Fighter(member, kClassFighter, 3, 80, 18);
        member.str = 17;
        member.dex = 14;
        member.con = 16;
        member.xp = 4000;
        Kit(member).Put(kFileArmour, "CHAIN01").Put(kFileWeapon0, "SWORD01").HoldFirstWeapon();
    } else if (name == "Bryn" || name == "Dalla") {
        // The archers: a bow, a quiver of arrows, leather.
        Fighter(member, kClassFighter, 3, 70, 18);
        member.dex = 17;
        member.xp = 4000;
        Kit(member)
            .Put(kFileArmour, "LEATHER1")
            .Put(kFileWeapon0, "BOW01")
            .Put(kFileQuiver0, "ARROW01", 30)
            .HoldFirstWeapon();
    } else if (name == "Corin") {
        Fighter(member, kClassFighter, 3, 70, 18);
        member.xp = 4000;
        Kit(member).Put(kFileArmour, "LEATHER1").Put(kFileWeapon0, "SWORD01").HoldFirstWeapon();
    } else {
        // The priests fight with their fists.
        const uint8_t level = name == "Tamsin" ? 2 : 1;
        Fighter(member, kClassCleric, level, int16_t(40 + 10 * level), 20);
        member.wis = std::max<uint8_t>(member.wis, 14);
        member.xp = level == 2 ? 1500 : 0;
        Kit(member).Put(kFileArmour, "LEATHER1");
    }
}

std::vector<datakit::AreaRecord> SampleHostileActors()
{
    std::vector<datakit::AreaRecord> actors;
    for (const SampleHostile& h : SampleHostiles()) {
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        // Facing east, where the party will come from.
        actor.Text(0, h.scriptName, 32).I16(0x20, h.x).I16(0x22, h.y).I16(0x24, h.x).I16(0x26, h.y);
        actor.U16(0x34, 12).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, h.resref, 8);
        actors.push_back(actor);
    }
    return actors;
}

std::vector<SampleAreaFile> SampleFightFiles()
{
    std::vector<SampleAreaFile> files = {
        {"fist.itm", Fist()},
        {"sword01.itm", Sword()},
        {"bow01.itm", Bow()},
        {"arrow01.itm", Arrows()},
        {"leather1.itm", Armour(kNameLeather, 8, '2')},
        {"chain01.itm", Armour(kNameChain, 5, '3')},
        {"whistle1.itm", Whistle()},
        {"raider.cre", datakit::WriteCreatureFile(RaiderFile())},
        {"poacher.cre", datakit::WriteCreatureFile(PoacherFile())},
        {"lookout.cre", datakit::WriteCreatureFile(LookoutFile())},
        {"arrow.pro", ArrowProjectile()},
        {"arrowfly.cev", ArrowCell()},
        // Their icons, in the pack and on the ground: steel, wood, a paler
        // wood, leather brown and mail grey.
        {"isword01.cev", InventoryIcon(0xB8C0C8)},
        {"ibow01.cev", InventoryIcon(0x8C5A2C)},
        {"iarrow01.cev", InventoryIcon(0xC8A060)},
        {"ileathr1.cev", InventoryIcon(0x6E4420)},
        {"ichain01.cev", InventoryIcon(0x808890)},
        {"iwhistl1.cev", InventoryIcon(0xE8E0C8)},
    };
    for (int attacks = 1; attacks <= 5; ++attacks)
        files.push_back({"rndbase" + std::to_string(attacks) + ".bmp", CombatRound(attacks)});
    return files;
}

} // namespace mkinstall
