// Record screen seeds, in the format of fuzz_record_screen.cpp: the record
// opened and every row without arguments run, each panel opened and
// answered by its number, the AI options at and beyond their ends, the
// list selections at stale rows, and a pending spell choice answered.
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

enum Step : char { kGlobal = 0, kRow = 1, kNumberRow = 2, kMenuFunction = 3, kOpen = 4, kPending = 5 };
enum Global : char { kPanel = 0, kBiography = 1, kExportName = 2, kScriptIndex = 3 };
enum NumberRow : char { kDoneClickable = 0, kError = 1, kGetOption = 2, kSetOption = 3 };

std::string Word(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The global takes a number (value kind 1, no fraction).
std::string Number(char global, uint32_t value)
{
    return std::string{kGlobal, global, 1} + Word(value) + char(0);
}

std::string Text(char global, const std::string& text)
{
    return std::string{kGlobal, global, 0, char(text.size())} + text;
}

} // namespace

Seeds RecordScreenSeeds()
{
    const std::string open = {kOpen, 0};
    Seeds seeds;
    // Every row without arguments on the first member's record.
    std::string rows = open;
    for (char row = 0; row < 21; ++row)
        rows += std::string{kRow, row};
    seeds.push_back(rows);
    // Each panel opened, then Done and Cancel by its number, with the
    // biography and the export name of every kind.
    std::string panels = open + Text(kBiography, "A life") + Text(kExportName, "  my hero.x ");
    for (uint32_t panel : {11u, 12u, 17u, 18u, 20u, 23u, 24u, 0u, 99u}) {
        panels += Number(kPanel, panel);
        panels += std::string{kRow, 0, kRow, 13, kRow, 11, kRow, 14};
        panels += std::string{kNumberRow, kDoneClickable} + Word(0);
        panels += std::string{kRow, 16, kRow, 15};
    }
    panels += std::string{kGlobal, kExportName, 2} + std::string{kGlobal, kScriptIndex, 4};
    seeds.push_back(panels);
    // The AI options at their ends and past them; the list selections at
    // rows -1, 0 and far beyond.
    std::string options = open + std::string{kRow, 0};
    for (uint32_t index : {0u, 1u, 11u, 12u, 0xFFFFFFFFu})
        options += std::string{kNumberRow, kSetOption} + Word(index) + char(1) + std::string{kNumberRow, kGetOption}
                   + Word(index);
    options += std::string{kRow, 13, kRow, 11};
    for (char function = 0; function < 7; ++function)
        for (uint32_t row : {0xFFFFFFFFu, 0u, 0x7FFFFFFFu})
            options += std::string{kMenuFunction, function} + Word(row);
    seeds.push_back(options);
    // A pending spell choice: the question on opening, its first answer,
    // the level up of a second one, a record on a member outside the party.
    seeds.push_back(std::string{kPending, 2, 3, kPending, 7, 1} + open + std::string{kNumberRow, kError} + Word(0)
                    + std::string{kOpen, 0, kRow, 4, kOpen, 0x40, kRow, 6, kOpen, char(0x80)});
    return seeds;
}

} // namespace fuzzseeds
