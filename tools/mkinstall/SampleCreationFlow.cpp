#include "tools/mkinstall/SampleCreationFlow.h"

#include "tools/datakit/TwoDAWriter.h"

#include <string>

namespace mkinstall {

std::vector<SampleAreaFile> SampleCreationFlowFiles()
{
    using datakit::TwoDAWriter;
    // One column for each class number from 3 on (4 the fighter, 5 the
    // cleric), after the stat, name and description.
    std::vector<std::string> columns = {"ID", "NAME", "DESC"};
    for (int c = 3; c < 24; ++c)
        columns.push_back("C" + std::to_string(c));
    // The first eight rows are the base proficiencies, which no class
    // spends points on here.
    TwoDAWriter proficiencies("0");
    proficiencies.Columns(columns);
    for (int base = 0; base < 8; ++base) {
        std::vector<std::string> row(columns.size(), "0");
        row[0] = std::to_string(base);
        row[1] = row[2] = "-1";
        proficiencies.Row("BASE" + std::to_string(base), row);
    }
    std::vector<std::string> sword(columns.size(), "0");
    sword[0] = std::to_string(kSampleSwordProficiency);
    sword[1] = sword[2] = "-1";
    sword[4] = "5";
    proficiencies.Row("SWORD", sword);

    TwoDAWriter mageSlots("0");
    mageSlots.Columns({"1", "2"});
    for (int level = 1; level <= 10; ++level)
        mageSlots.Row(std::to_string(level), {"1", "0"});

    const std::string fighterPoints = std::to_string(kSampleFighterProficiencyPoints);
    return {
        {"weapprof.2da", proficiencies.Build()},
        {"profs.2da",
         TwoDAWriter("0").Columns({"FIRST_LEVEL", "RATE"}).Row("FIGHTER", {fighterPoints, "3"}).Row("CLERIC", {"2", "4"}).Build()},
        {"profsmax.2da", TwoDAWriter("0")
                             .Columns({"FIRST_LEVEL", "OTHER_LEVELS"})
                             .Row("FIGHTER", {std::to_string(kSampleFighterSwordStars), "5"})
                             .Row("CLERIC", {"1", "1"})
                             .Build()},
        // No spell is hidden or removed; every alignment starts at the
        // reputation of 10 (kept in tenths).
        {"hidespl.2da", TwoDAWriter("0").Columns({"IS_HIDDEN", "IS_REMOVED"}).Build()},
        {"repstart.2da", TwoDAWriter("10").Columns({"VALUE"}).Build()},
        // A mage has one slot of the first spell level at every level (its
        // spells are the mage book's, SampleMageBook.cpp).
        {"mxsplwiz.2da", mageSlots.Build()},
        // A new fighter starts with the sample's sword; other classes with
        // no weapon.
        {"stweapon.2da", TwoDAWriter("*").Columns({"WEAPON"}).Row("FIGHTER", {"SWORD01"}).Build()},
    };
}

} // namespace mkinstall
