/*
 * Turns the race and class figures below into four 2DA tables, returned as file names with their
 * text. Every row is a plain list of cells, matched to its column by position alone, so all the
 * figures follow the ability order of kAbilityColumns. The race table feeds two files, limits and
 * adjustments, and the class table feeds requirements and a modifier table of zeros.
 */
#include "tools/mkinstall/SampleAbilities.h"

#include "tools/datakit/TwoDAWriter.h"

#include <string>

namespace mkinstall {
namespace {

using datakit::TwoDAWriter;
using Cells = std::vector<std::string>;

// Changing this order or length means changing every row of figures below, since nothing checks
// that they agree.
const Cells kAbilityColumns = {"STR", "DEX", "CON", "INT", "WIS", "CHR"};

// Puts the prefix before each ability name, so "MIN_" gives MIN_STR, MIN_DEX and so on to MIN_CHR.
Cells Labelled(const char* prefix)
{
    Cells out;
    for (const std::string& column : kAbilityColumns)
        out.push_back(prefix + column);
    return out;
}

// The sample's races, each with its lowest and highest roll per ability
// (before the adjustment) and the adjustment.
struct SampleRace {
    const char* label;
    Cells minimums, maximums, adjustments;
};

const SampleRace kRaces[] = {
    {"HUMAN", {"3", "3", "3", "3", "3", "3"}, {"18", "18", "18", "18", "18", "18"}, {"0", "0", "0", "0", "0", "0"}},
    {"ELF", {"3", "6", "7", "8", "3", "8"}, {"18", "18", "18", "18", "18", "18"}, {"0", "1", "-1", "0", "0", "0"}},
    {"HALF_ELF", {"3", "6", "6", "4", "3", "3"}, {"18", "18", "18", "18", "18", "18"}, {"0", "0", "0", "0", "0", "0"}},
    {"DWARF", {"8", "3", "11", "3", "3", "3"}, {"18", "17", "18", "18", "18", "17"}, {"0", "0", "1", "0", "0", "-1"}},
    {"HALFLING", {"7", "7", "10", "6", "3", "3"}, {"17", "18", "18", "18", "17", "18"}, {"-1", "1", "0", "0", "0", "0"}},
    {"GNOME", {"6", "3", "8", "6", "3", "3"}, {"18", "18", "18", "18", "18", "18"}, {"0", "0", "0", "1", "-1", "0"}},
    {"HALFORC", {"6", "3", "13", "3", "3", "3"}, {"18", "17", "18", "17", "14", "12"}, {"1", "0", "1", "-2", "0", "0"}},
};

// The classes' lowest scores and their modifiers (none in the sample).
const std::pair<const char*, Cells> kClassMinimums[] = {
    {"MAGE", {"0", "0", "0", "9", "0", "0"}},      {"FIGHTER", {"9", "0", "0", "0", "0", "0"}},
    {"CLERIC", {"0", "0", "0", "0", "9", "0"}},    {"THIEF", {"0", "9", "0", "0", "0", "0"}},
    {"BARD", {"0", "12", "0", "13", "0", "15"}},  {"PALADIN", {"12", "0", "9", "0", "13", "17"}},
    {"DRUID", {"0", "0", "0", "0", "12", "15"}},  {"RANGER", {"13", "13", "14", "0", "14", "0"}},
};

// Takes an rvalue, so callers must hand over their writer with std::move and should not add rows
// to it afterwards.
std::string Build(TwoDAWriter&& writer) { return writer.Build(); }

} // namespace

std::vector<SampleAreaFile> SampleAbilityFiles()
{
    Cells limits = Labelled("MIN_");
    const Cells maximums = Labelled("MAX_");
    // All six minimum columns come first, then the six maximums; the rows below are joined in the
    // same order.
    limits.insert(limits.end(), maximums.begin(), maximums.end());
    TwoDAWriter requirements("0"), adjustments("0"), classes("0"), modifiers("0");
    requirements.Columns(limits);
    adjustments.Columns(Labelled("MOD_"));
    for (const SampleRace& race : kRaces) {
        // Works on a copy, as kRaces is constant. The dwarf's row becomes 8 3 11 3 3 3 followed by
        // 18 17 18 18 18 17, twelve cells for twelve columns.
        Cells row = race.minimums;
        row.insert(row.end(), race.maximums.begin(), race.maximums.end());
        requirements.Row(race.label, row);
        adjustments.Row(race.label, race.adjustments);
    }
    classes.Columns(Labelled("MIN_"));
    modifiers.Columns(Labelled("MOD_"));
    for (const auto& [label, minimums] : kClassMinimums) {
        classes.Row(label, minimums);
        // Six zeros, one per ability, so this count must follow the length of kAbilityColumns.
        modifiers.Row(label, Cells(6, "0"));
    }
    return {
        {"abracerq.2da", Build(std::move(requirements))},
        {"abracead.2da", Build(std::move(adjustments))},
        {"abclasrq.2da", Build(std::move(classes))},
        {"abclsmod.2da", Build(std::move(modifiers))},
    };
}

} // namespace mkinstall
