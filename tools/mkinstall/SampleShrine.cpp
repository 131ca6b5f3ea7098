#include "tools/mkinstall/SampleShrine.h"

#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleTraps.h"

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>

namespace mkinstall {
namespace {

// String references (strings.txt): the grace's name, the ward's and the
// heron's.
constexpr uint32_t kNameGrace = 431, kNameWard = 434, kNameHeron = 609;
// The heron's greeting and the one reply to it.
constexpr uint32_t kHeronBows = 435, kBowBack = 436;

// A lesser effect of the grace: opcode, amount (added, mode 0).
struct Lesser {
    uint16_t opcode;
    uint32_t amount;
};

// Charisma, constitution, intelligence, wisdom; lore and luck; the acid,
// cold, electricity and fire resistances and magic resistance; the five
// saving throws; to-hit; the four thief skills (moving silently, locks,
// traps, pockets); the missile, melee and fist to-hit and damage bonuses
// and the damage luck.
constexpr Lesser kLesser[] = {
    {6, 1},   {10, 1},  {19, 1},  {49, 1},  {21, 10}, {22, 1},  {27, 10}, {28, 10}, {29, 10}, {30, 10},
    {31, 5},  {33, 1},  {34, 1},  {35, 1},  {36, 1},  {37, 1},  {54, 1},  {59, 5},  {90, 5},  {91, 5},
    {92, 5},  {167, 1}, {284, 1}, {285, 1}, {286, 1}, {288, 1}, {289, 1}, {250, 1},
};

// The shrine's script applies it at once.
std::string GraceSpell()
{
    constexpr uint16_t kTimingSeconds = 0;
    constexpr uint8_t kToProjectileTarget = 2;
    constexpr uint16_t kInstant = 1;
    datakit::SpellFileData spell = SampleInnateSpell(kNameGrace, kInstant);
    for (const Lesser& lesser : kLesser) {
        datakit::EffectRecord e;
        e.opcode = lesser.opcode;
        e.targetType = kToProjectileTarget;
        e.timing = kTimingSeconds;
        e.duration = kGraceSeconds;
        e.param1 = lesser.amount;
        spell.abilities[0].effects.push_back(e);
    }
    return datakit::SpellFile(spell);
}

// A guard of the ward: opcode, its two parameters and its resource.
struct Guard {
    uint16_t opcode;
    uint32_t param1;
    uint32_t param2;
    const char* resource;
};

// The portrait icon of the ward and the immunities to an icon, a visual and
// a text; immunity to panic, to a projectile, to spells of the ninth
// level, to a spell, a school and a kind of spell, and each of them turned
// back as well; two spells of the ninth level, of a school and of a kind
// turned back or stopped before the guard wears out; two stone skins;
// better criticals; a level more for casting, quicker casting and quicker
// hands; immunity to backstabs, to the turning of the dead, to stopped
// time and to imprisonment in a gem, an aura that cleanses, any item to
// use, a weapon kind barred, a second wind against reputation's breaking
// and no tracking.
constexpr Guard kGuards[] = {
    {142, 0, 10, ""},  {169, 0, 99, ""},  {296, 0, 0, "SPNOTHNG"}, {267, 9999, 0, ""}, {101, 0, 24, ""},
    {83, 0, 99, ""},   {102, 9, 0, ""},   {206, 0, 0, "SPWI999"},  {204, 0, 1, ""},    {205, 0, 3, ""},
    {197, 0, 99, ""},  {198, 0, 24, ""},  {199, 9, 0, ""},         {202, 0, 1, ""},    {203, 0, 3, ""},
    {207, 0, 0, "SPWI999"}, {200, 2, 9, ""}, {201, 2, 9, ""},      {223, 2, 1, ""},    {226, 2, 3, ""},
    {227, 2, 1, ""},   {228, 2, 3, ""},   {218, 2, 0, ""},         {301, 1, 0, ""},    {362, 1, 0, ""},
    {191, 1, 0, ""},   {189, 1, 0, ""},   {190, 1, 0, ""},         {292, 0, 0, ""},    {297, 0, 0, ""},
    {310, 0, 0, ""},   {312, 0, 0, ""},   {188, 0, 0, ""},         {302, 0, 0, ""},    {181, 0, 15, ""},
    {360, 0, 0, ""},   {308, 0, 0, ""},
    // Resistances to magical fire and cold, to slashing, crushing, piercing
    // and missiles, to magic and poison, and every save; the thief's and
    // the ranger's skills; the turning of the dead and saves against a
    // school; exceptional strength; a glow, a light, a shimmer and a
    // see-through body; a proficiency and a floor to the hit points.
    {84, 5, 0, ""},    {85, 5, 0, ""},    {86, 5, 0, ""},          {87, 5, 0, ""},     {88, 5, 0, ""},
    {89, 5, 0, ""},    {166, 5, 0, ""},   {173, 5, 0, ""},         {325, 1, 0, ""},    {276, 5, 0, ""},
    {275, 5, 0, ""},   {95, 5, 0, ""},    {277, 5, 0, ""},         {323, 1, 0, ""},    {346, 1, 1, ""},
    {97, 10, 0, ""},   {8, 0xE8E0A000, 0xFF, ""}, {52, 0xF0E8C000, 0xFF, ""}, {114, 0, 0, ""}, {66, 96, 0, ""},
    {233, 1, 89, ""},  {208, 1, 0, ""},
};

// What the ward does at once: it wakes, cures and frees the first member
// (sight, hearing, wits, invisibility, confusion, drink, panic, pace,
// stun, voice, poison, disease), slows any poison, steadies his morale,
// pulses a glow over him and lets a glow fade from him, and marks him
// warded in a global and one of his own variables.
constexpr Guard kBlessings[] = {
    {2, 0, 0, ""},  {75, 0, 0, ""}, {81, 0, 0, ""},  {77, 0, 0, ""},  {116, 0, 0, ""}, {136, 0, 0, ""},
    {242, 0, 0, ""}, {164, 0, 0, ""}, {161, 0, 0, ""}, {163, 0, 0, ""}, {46, 0, 0, ""},  {47, 0, 0, ""},
    {48, 0, 0, ""},  {11, 0, 0, ""}, {79, 0, 0, ""},  {329, 0, 0, ""}, {23, 0, 0, ""},  {50, 0xF8F0D000, 4, ""},
    {61, 0xE0D09000, 8, ""}, {265, 1, 0, "WARDED"}, {309, 1, 0, "WARDED"},
};

// The shrine's script casts it at the first member of the party.
std::string WardSpell()
{
    constexpr uint16_t kTimingSeconds = 0;
    constexpr uint8_t kToProjectileTarget = 2;
    constexpr uint16_t kInstant = 1;
    constexpr uint16_t kTimingAtOnce = 1;
    datakit::SpellFileData spell = SampleInnateSpell(kNameWard, kInstant);
    auto add = [&spell](const Guard& guard, uint16_t timing, uint32_t duration) {
        datakit::EffectRecord e;
        e.opcode = guard.opcode;
        e.targetType = kToProjectileTarget;
        e.timing = timing;
        e.duration = duration;
        e.param1 = guard.param1;
        e.param2 = guard.param2;
        e.resource = guard.resource;
        spell.abilities[0].effects.push_back(e);
    };
    for (const Guard& guard : kGuards)
        add(guard, kTimingSeconds, kWardSeconds);
    for (const Guard& blessing : kBlessings)
        add(blessing, kTimingAtOnce, 0);
    return datakit::SpellFile(spell);
}

// The heron's dialog, which its script starts once the shrine has settled:
// it bows, and the one reply (bowing back) ends the talk and keeps in a
// global that the party bowed back.
std::string HeronDialog()
{
    using W = datakit::DialogFileWriter;
    constexpr uint32_t kReplyText = 0x1, kReplyAction = 0x4, kReplyEnds = 0x8;
    W dialog;
    const uint32_t always = dialog.AddStartCondition("!False()");
    const uint32_t bowed = dialog.AddAction("SetGlobal(\"HeronBowed\",\"GLOBAL\",1)");
    dialog.AddState({kHeronBows, 0, 1, always});
    dialog.AddReply({kReplyText | kReplyEnds | kReplyAction, kBowBack, 0, W::kNone, bowed, "", 0});
    return dialog.Image();
}

std::string Heron()
{
    datakit::CreatureFile heron;
    heron.name = heron.apparentName = kNameHeron;
    heron.scriptName = "Heron";
    // It preens by its own script (data/sample/scripts/heron.qsa).
    heron.scripts[0] = "HERON";
    heron.dialog = "HERON";
    heron.ea = 128;  // neutral
    heron.animation = kAnimBird;
    heron.hitPoints = heron.maxHitPoints = 3;
    return datakit::WriteCreatureFile(heron);
}

} // namespace

std::vector<std::pair<int16_t, int16_t>> SampleShrineVertices()
{
    return {{kShrineLeft, kShrineTop}, {kShrineRight, kShrineTop}, {kShrineRight, kShrineBottom},
            {kShrineLeft, kShrineBottom}};
}

datakit::AreaRecord SampleShrineContainer(uint32_t firstVertex)
{
    // An altar of the container kind with nothing in it, its trap armed for
    // good (it resets) and beyond any search: each opening raises its
    // script's trigger.
    constexpr uint16_t kContainerAltar = 2;
    constexpr uint32_t kTrapResets = 0x8;
    constexpr uint16_t kBeyondSearch = 100;
    datakit::AreaContainer altar;
    altar.name = "Shrine";
    altar.x = (kShrineLeft + kShrineRight) / 2;
    altar.y = (kShrineTop + kShrineBottom) / 2;
    altar.type = kContainerAltar;
    altar.flags = kTrapResets;
    altar.trapped = 1;
    altar.trapDetectDifficulty = kBeyondSearch;
    altar.trapRemoveDifficulty = kBeyondSearch;
    altar.outlineFirst = firstVertex;
    altar.outlineCount = 4;
    datakit::AreaRecord shrine = datakit::AreaContainerRecord(altar);
    shrine.I16(0x38, kShrineLeft).I16(0x3A, kShrineTop).I16(0x3C, kShrineRight).I16(0x3E, kShrineBottom);
    shrine.Text(0x48, "SHRINE", 8);
    return shrine;
}

std::vector<SampleAreaFile> SampleShrineFiles()
{
    return {
        {"sppr107.spl", GraceSpell()},
        {"sppr108.spl", WardSpell()},
        {"heron.cre", Heron()},
        {"heron.dlg", HeronDialog()},
    };
}

} // namespace mkinstall
