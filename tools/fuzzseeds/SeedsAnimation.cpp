// Seeds of the animation INI: the data kit's INIs as the animation tests
// write them, and damaged variants.

#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <string>

namespace fuzzseeds {

namespace {

// Six thousand keys ahead of the ones the animation asks for: every body of
// the animation reads this one INI.
std::string ManyKeys()
{
    // The section starts empty and is filled in file order, since the place of the keys is the
    // point of this seed: what matters comes after the filler.
    datakit::IniSection general{"general", {}};
    // The names run from k0 to k5999, all different, so a reader that merges equal keys still ends
    // up with 6000 of them. The value is the same short text each time, which makes the number of
    // keys the load here and not their length.
    for (int i = 0; i < 6000; ++i)
        general.keys.emplace_back("k" + std::to_string(i), "1");
    // Appended after the loop, so it is key number 6001 of the section. A reader that searches
    // from the top passes all the filler before it finds this one; put ahead of the loop, it would
    // be found at once and the seed would lose its use.
    general.keys.emplace_back("walk", "wal_04");
    // The monster section follows the long one, so its resref too is reached only after the whole
    // of general has been read.
    return datakit::WriteIni({general, {"monster", {{"resref", "MANY"}}}});
}

} // namespace

// Each seed is the full text of one INI and stands alone, so entries can be added or dropped
// without touching the others. Three sources are mixed: WriteAnimationIni for the plain form,
// WriteIni where a seed picks its own sections and keys, and literal text for broken lines. A
// literal becomes a std::string up to its first zero byte, so a seed with zero bytes inside would
// need an explicit length.
Seeds AnimationIniSeeds()
{
    // Only the resref is set on this one; the other fields keep the defaults of the struct, which
    // makes it the ordinary case beside the extreme ones.
    datakit::AnimationIni plain;
    plain.resref = "BODY";
    // Copied after the resref is set, so both seeds name the same body and differ only in the two
    // numbers below. A field set on plain after this line would not reach wide.
    datakit::AnimationIni wide = plain;
    // Still fits a signed 32-bit number, whose top is 2147483647, so it can be read without loss.
    // Arithmetic on it is what gets strained: doubled, it would be 4000000000, which no longer
    // fits.
    wide.ellipse = 2000000000;
    // The largest value an unsigned byte holds; one more would wrap to 0 there. The literal seed
    // with personal_space=0 covers the other end.
    wide.personalSpace = 255;
    // The literal seeds cover what tidy sections do not: a section header without its closing
    // bracket, a key without an equals sign, a word where a number belongs, and -2147483648, the
    // lowest signed 32-bit number, which has no positive counterpart in that type. The written
    // ones strain values instead: lists with empty entries between commas, a frame number of
    // -9999999999 that is beyond 32 bits, and 300 for keys that elsewhere hold 0 or 1, which would
    // turn into 44 if cut to a byte. Names of thousands of letters test prefixes from which file
    // names are made.
    return {
        datakit::WriteAnimationIni(plain),
        datakit::WriteAnimationIni(wide),
        "[general]\nellipse=-2147483648\nmove_scale=99999\nHEIGHT=abc\nwalk=wal_04\n",
        "[general]\npersonal_space=0\n[town_static]\nresref=\n",
        "[general\nellipse",
        datakit::WriteIni({{"general",
                            {{"movement", "9"},
                             {"color_bloodx", "9"},
                             {"combat_round_2", "otherrnd"},
                             {"new_palette", "PAL"},
                             {"walk", "wal_04"},
                             {"sound_ref", "sndtable"},
                             {"outline", "1"}}},
                           {"sounds",
                            {{"attack", "swing1,,swing2"},
                             {"attack_frame", "4,6,-9999999999"},
                             {"attack_slash_frame", "3"},
                             {"die", "fall"},
                             {"walk", ",,,,,,,,,,,,step1"},
                             {"battle_cry", "shout"}}}}),
        datakit::WriteIni({{"general", {{"walk", "*"}}}, {"sounds", {}}, {"monster", {{"resref", "MBOD"}}}}),
        // The monster kinds' sections: every key, keys known by their first
        // four letters, a prefix longer than any file name, empty values.
        datakit::WriteIni({{"general", {{"walk_sound", "-"}, {"new_palette", "MPAL"}}},
                           {"monster",
                            {{"can_lie_down", "0"},
                             {"detected_by_infravision", "300"},
                             {"false_color", "1"},
                             {"path_smooth", "1"},
                             {"resref", "MTST"},
                             {"split_cevs", "1"},
                             {"translucent", "1"},
                             {"palette1", "MTSTPAL1"},
                             {"palette2", "MTSTPAL2LONGER"},
                             {"pale", ""},
                             {"hide_weapons", "1"},
                             {"glow", "MGLO"},
                             {"new_palette", "MNEW"}}}}),
        datakit::WriteIni({{"general", {}}, {"monster", {{"resref", std::string(4000, 'M')}, {"glowing", ""}}}}),
        datakit::WriteIni({{"general", {{"walk_sound", "*"}}},
                           {"monster_old",
                            {{"detected_by_infravision", "0"},
                             {"false_color", "0"},
                             {"resref", "MOLD"},
                             {"translucent", "1"},
                             {"new_", "MOLDPAL"}}}}),
        datakit::WriteIni({{"general", {}}, {"monster_old", {{"resref", std::string(3000, 'O')}}}}),
        datakit::WriteIni({{"general", {}},
                           {"monster_kelvane",
                            {{"detected_by_infravision", "0"},
                             {"resref", "MKel"},
                             {"hide", "1"},
                             {"weapon_left_hand", "1"}}}}),
        datakit::WriteIni({{"general", {}}, {"monster_kelvane", {{"resref", std::string(3000, 'K')}}}}),
        // The single-file kinds' sections.
        datakit::WriteIni({{"general", {}},
                           {"ambient_static", {{"resref", "ACOW"}, {"false_color", "1"}, {"invulnerable", "1"}}},
                           {"ambient",
                            {{"resref", std::string(3000, 'A')},
                             {"list_type", "2"},
                             {"path_smooth", "1"},
                             {"invulnerable", "7"}}},
                           {"flying", {{"resref", "AEAGG1"}, {"false_color", "0"}}},
                           {"town_static", {{"resref", "TOWNBODYLONGER"}, {"can_lie_down", "0"}}}}),
        // The effect kind's section: every key, a shadow, a long name and
        // a height step past what the faller's byte holds.
        datakit::WriteIni({{"general", {{"walk_sound", "-"}}},
                           {"effect",
                            {{"resref", "SPRING"},
                             {"shadow", "SPSHADOW"},
                             {"palletized", "1"},
                             {"translucent", "1"},
                             {"random_render", "1"},
                             {"delta_z", "70000"},
                             {"alt_palette", std::string(3000, 'P')}}}}),
        datakit::WriteIni({{"general", {{"move_scale", "9"}}},
                           {"character",
                            {{"resref", "CHMB"},
                             {"resref_paperdoll", "CHMBLONGNAME"},
                             {"armor_max_code", ""},
                             {"resref_armor_specific", ""},
                             {"height_code", "WQLWQLWQLWQL"},
                             {"height_code_shield", "WQH"},
                             {"split_cevs", "1"},
                             {"hide_weapons", "1"},
                             {"false_color", "0"}}}}),
        "[general]\n[character]\nresref=AB\narmor_max_code=9\nequip_helmet=0\n",
        datakit::WriteIni({{"general", {{"walk", "-"}}},
                           {"monster_layered",
                            {{"resref", "MGNL"}, {"resref_weapon1", "S1"}, {"resref_weapon2", "longweaponcode"}}},
                           {"monster_layered_spell",
                            {{"resref", "MOGM"}, {"dual_attack", "1"}, {"false_color", "0"}, {"invulnerable", "1"}}}}),
        // The large and multi-part monster kinds' sections: no parts, the
        // most parts a byte holds, split files, a long prefix.
        datakit::WriteIni({{"general", {{"walk_sound", "*"}}},
                           {"monster_large", {{"resref", "MOGR"}, {"false_color", "0"}}},
                           {"monster_large16", {{"resref", std::string(3000, 'W')}, {"fals", "1"}}},
                           {"monster_multi",
                            {{"quadrants", "0"},
                             {"resref", "MDR1"},
                             {"split_cevs", "1"},
                             {"double_blit", "1"},
                             {"palette1", "MDR1_GR1"},
                             {"palette5", "MDR1_GR5LONGER"},
                             {"palettes", "X"}}},
                           {"monster_quadrant",
                            {{"quadrants", "0"},
                             {"resref", "MWYV"},
                             {"extend_direction", "0"},
                             {"extend_direction_test", "300"},
                             {"caster", "1"}}},
                           {"multi_new", {{"quadrants", "0"}, {"resref", "MDEM"}, {"split_cevs", "1"}}}}),
        datakit::WriteIni({{"general", {}},
                           {"monster_multi", {{"quadrants", "255"}, {"resref", std::string(300, 'D')}, {"split_cevs", "1"}}},
                           {"monster_quadrant", {{"quadrants", "255"}, {"resref", "MTAN"}, {"extend_direction_test", "8"}}},
                           {"multi_new",
                            {{"quadrants", "255"},
                             {"resref", "MDEM"},
                             {"split_cevs", "1"},
                             {"translucent", "1"},
                             {"can_lie_down", "0"}}}}),
        // The older character and the burrowing monster: every key, the
        // "heig" and "shad" rules, names longer than any file name.
        datakit::WriteIni({{"general", {{"walk_sound", "*"}}},
                           {"character_old",
                            {{"armor_max_code", "4"},
                             {"can_lie_down", "0"},
                             {"detected_by_infravision", "0"},
                             {"equip_helmet", "1"},
                             {"false_color", "1"},
                             {"height", "IGNORED"},
                             {"height_code", "WPLWPLWPLWPL"},
                             {"height_code_helmet", "WPM"},
                             {"resref", "UTAM"},
                             {"shadow", "XSHD"},
                             {"hide_weapons", "0"}}}}),
        datakit::WriteIni({{"general", {}},
                           {"character_old",
                            {{"resref", std::string(3000, 'C')},
                             {"height_code", std::string(3000, 'H')},
                             {"heig", ""},
                             {"armor_max_code", ""}}}}),
        datakit::WriteIni({{"general", {}},
                           {"monster_tunnek", {{"resref", "MAKH"}, {"mirror", "1"}, {"extend_direction", "300"}}}}),
        datakit::WriteIni({{"general", {}}, {"monster_tunnek", {{"resref", std::string(3000, 'T')}}}}),
        ManyKeys(),
    };
}

} // namespace fuzzseeds
