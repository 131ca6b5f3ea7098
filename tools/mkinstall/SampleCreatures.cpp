#include "tools/mkinstall/SampleCreatures.h"

#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SamplePalette.h"

#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/BodyCellWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <cctype>
#include <string>

namespace mkinstall {
namespace {

using datakit::IniSection;

SampleAreaFile Ini(uint16_t id, const std::vector<IniSection>& sections)
{
    return {datakit::AnimationIniName(id) + ".ini", datakit::WriteIni(sections)};
}

// A short tone falling from `hz`: the sequences' sounds.
std::string Tone(double hz, int tenths)
{
    constexpr int kRate = 22050;
    std::vector<int16_t> pcm;
    for (int part = 0; part < tenths; ++part) {
        const std::vector<int16_t> tone = datakit::Sine(kRate / 10, 1, kRate, hz - 40.0 * part, 4000);
        pcm.insert(pcm.end(), tone.begin(), tone.end());
    }
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, kRate, 16)}, {"data", datakit::PcmBytes(pcm)}});
}

// The paper doll: split files, the armoured letter 'C' at the top armour
// level 2, the sword, bow and shield layers under the layer prefix.
SampleAreaFile PaperDollIni()
{
    const std::string prefix = std::string(kPaperDollPrefix) + "B";
    return Ini(kAnimPartyMember,
               {{"general", {{"move_scale", "9"}, {"personal_space", "3"}, {"sound_freq", "2"},
                             {"walk_sound", "PQSTEP"}}},
                {"character",
                 {{"resref", prefix}, {"resref_paperdoll", prefix}, {"height_code", kPaperDollLayerPrefix},
                  {"height_code_helmet", kPaperDollLayerPrefix}, {"armor_max_code", "3"},
                  {"resref_armor_base", "B"}, {"resref_armor_specific", "C"}, {"split_cevs", "1"},
                  {"false_color", "1"}}},
                {"sounds",
                 {{"attack", "PQSWING"}, {"attack_frame", std::to_string(kPaperDollHitFrame)},
                  {"damage", "PQHURT"}, {"die", "PQFALL"}, {"cast", "PQCAST"}, {"cast_frame", "2"}}}});
}

SampleAreaFile VillagerIni()
{
    datakit::AnimationIni ini;
    ini.resref = kVillagerCell;
    ini.falseColor = 1;
    return {datakit::AnimationIniName(kAnimVillager) + ".ini", datakit::WriteAnimationIni(ini)};
}

SampleAreaFile FisherIni()
{
    return Ini(kAnimFisher, {{"general", {{"move_scale", "8"}, {"personal_space", "3"}}},
                             {"character_old",
                              {{"resref", kFisherPrefix},
                               {"shadow", kFisherShadow},
                               {"height_code", "WFQ"},
                               {"height_code_helmet", "WFQ"},
                               {"armor_max_code", "1"},
                               {"equip_helmet", "0"},
                               {"false_color", "1"}}}});
}

SampleAreaFile CowIni()
{
    return Ini(kAnimCow, {{"general", {{"personal_space", "5"}, {"sound_freq", "3"}, {"walk_sound", "*"}}},
                          {"ambient", {{"resref", kCowPrefix}, {"false_color", "0"}}},
                          {"sounds", {{"head_turn", "COWMOO"}, {"fall", "COWFALL"}}}});
}

SampleAreaFile BirdIni()
{
    return Ini(kAnimBird, {{"general", {{"move_scale", "7"}}},
                           {"flying", {{"resref", kBirdCell}, {"false_color", "0"}}},
                           {"sounds", {{"walk", "BIRDWING"}}}});
}

// The ox: the large kind's three files under its own name; it lows as it
// turns its head.
SampleAreaFile OxIni()
{
    return Ini(kAnimOx, {{"general", {{"move_scale", "5"}, {"personal_space", "5"}, {"sound_freq", "3"}}},
                         {"monster_large", {{"resref", kOxPrefix}, {"false_color", "0"}}},
                         {"sounds", {{"head_turn", "OXLOW"}}}});
}

// The stag: two parts under its own name.
SampleAreaFile StagIni()
{
    return Ini(kAnimStag, {{"general", {{"move_scale", "7"}, {"personal_space", "3"}}},
                           {"monster_quadrant",
                            {{"resref", kStagPrefix}, {"quadrants", std::to_string(kStagParts)}, {"false_color", "0"},
                             {"extend_direction", "1"}, {"extend_direction_test", "9"}}}});
}

// The beast: three parts, a palette for each group file.
SampleAreaFile BeastIni()
{
    std::vector<std::pair<std::string, std::string>> multi = {
        {"resref", kBeastPrefix}, {"quadrants", "3"}, {"split_cevs", "0"}};
    for (int k = 1; k <= 5; ++k)
        multi.push_back({"palette" + std::to_string(k), std::string(kBeastPrefix) + "PL" + std::to_string(k)});
    return Ini(kAnimBeast,
               {{"general", {{"move_scale", "4"}, {"personal_space", "7"}, {"sound_freq", "4"},
                             {"new_palette", std::string(kBeastPrefix) + "PL2"}}},
                {"monster_multi", multi},
                {"sounds", {{"attack", "BSTROAR"}, {"attack_frame", "2"}, {"die", "BSTFALL"}}}});
}

// The riverbank's hostiles keep their bodies when a blow would burst them
// (no chunk colour): the sample draws no pieces for a burst body, so it
// would vanish; they bleed, fall and lie.
constexpr std::pair<const char*, const char*> kWhole = {"color_chunks", "255"};

// The raiders: their swords swing as the paper doll's, the blow's sound on
// the hit frame.
SampleAreaFile MonsterIni(uint16_t id, const char* prefix, const char* glow)
{
    std::vector<std::pair<std::string, std::string>> keys = {{"resref", prefix}, {"false_color", "0"}};
    if (glow)
        keys.push_back({"glow", glow});
    return Ini(id, {{"general", {{"move_scale", "8"}, {"sound_freq", "3"}, kWhole}},
                    {"monster", keys},
                    {"sounds", {{"attack", "PQSWING"}, {"attack_frame", std::to_string(kPaperDollHitFrame)},
                                {"die", "PQFALL"}}}});
}

SampleAreaFile PoacherIni()
{
    return Ini(kAnimPoacher, {{"general", {{"move_scale", "8"}, kWhole}},
                              {"monster_layered",
                               {{"resref", kPoacherPrefix}, {"resref_weapon1", kSwordCode}, {"resref_weapon2", kBowCode}}}});
}

// The hedge witch, a layered spell-caster: without false colour her
// body's files keep their own palettes (her dark green robe), no weapon
// of hers in a layer; the cast's sound on its frame.
SampleAreaFile WitchIni()
{
    return Ini(kAnimWitch, {{"general", {{"move_scale", "7"}, {"personal_space", "3"}, kWhole}},
                            {"monster_layered_spell", {{"resref", kWitchPrefix}, {"false_color", "0"}}},
                            {"sounds", {{"cast", "PQCAST"}, {"cast_frame", "2"}, {"die", "PQFALL"}}}});
}

// A replacement palette: a one-pixel bitmap whose colour table is a body
// cell's palette in other colours (the beast's hide of a group file, the
// dog's coat).
SampleAreaFile ReplacementPalette(const std::string& name, const std::array<uint32_t, 6>& colours)
{
    datakit::BmpImage image;
    image.width = image.height = 1;
    image.bits = 8;
    image.palette = datakit::BodyCellPalette(colours);
    image.pixels = {0};
    std::string file = name;
    for (char& c : file)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return {file + ".bmp", datakit::WriteBmp(image)};
}

SampleAreaFile BeastPalette(int groupFile)
{
    return ReplacementPalette(std::string(kBeastPrefix) + "PL" + char('0' + groupFile), SampleBeastColours(groupFile));
}

} // namespace

std::vector<SampleAreaFile> SampleCreatureAnimationFiles()
{
    std::vector<SampleAreaFile> files = {PaperDollIni(),
                                         VillagerIni(),
                                         FisherIni(),
                                         CowIni(),
                                         BirdIni(),
                                         BeastIni(),
                                         OxIni(),
                                         StagIni(),
                                         MonsterIni(kAnimRaider, kRaiderPrefix, nullptr),
                                         MonsterIni(kAnimLookout, kLookoutPrefix, kLookoutGlowPrefix),
                                         PoacherIni(),
                                         WitchIni(),
                                         SamplePaletteFile()};
    for (int k = 1; k <= 5; ++k)
        files.push_back(BeastPalette(k));
    files.push_back(ReplacementPalette(kDogPalette, SampleDogColours()));
    // The sounds the INIs name: footsteps in three variants, the blows,
    // hurts, falls and spells, the cow's, the birds', the beast's and the ox's.
    const struct {
        const char* name;
        double hz;
        int tenths;
    } sounds[] = {
        {"pqstep", 180, 1},  {"pqstepa", 200, 1}, {"pqstepb", 220, 1}, {"pqswing", 900, 2}, {"pqhurt", 500, 2},
        {"pqfall", 240, 4},  {"pqcast", 1400, 4}, {"cowmoo", 160, 6},  {"cowfall", 120, 3}, {"birdwing", 2600, 1},
        {"bstroar", 110, 5}, {"bstfall", 90, 5},  {"oxlow", 140, 5},
    };
    for (const auto& s : sounds)
        files.push_back({std::string(s.name) + ".wav", Tone(s.hz, s.tenths)});
    for (SampleAreaFile& file : SampleBodyFiles())
        files.push_back(std::move(file));
    return files;
}

} // namespace mkinstall
