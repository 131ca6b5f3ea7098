// Creation screen seeds, in the format of fuzz_creation_screen.cpp: a new
// character with portraits of every shape paged through both ways, the
// biography and name edits of every kind, the summary at each threshold,
// stale ids handed to the rows, the choices and ability buttons with the
// ability table of every shape, and the flow's buttons at every step in
// each creation mode.
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <tuple>

namespace fuzzseeds {

namespace {

enum Step : char {
    kPortraits = 0, kEdit = 1, kStart = 2, kRow = 3, kSummary = 4, kAbilityTable = 5, kPoints = 6, kSpellTable = 7,
    kLevelChange = 8, kSpellResource = 9
};
enum Row : char {
    kState, kStep, kPanel, kPortrait, kNext, kPrevious, kBiography, kReRoll, kStore, kRecall, kRecallClickable,
    kCheat, kSkillClickable, kDone, kCancel, kMainBack, kMenu, kDoneClickable, kComplete, kMainBackClickable,
    kAdvancedClickable, kImport, kImportFile, kPrerolled, kSetState, kSetSprite, kGender, kRace, kClass, kKit,
    kAlignment, kEnemy, kSound, kHelp, kPlusMinus, kProficiency, kSkill, kPick, kImportSelect, kExportSelect,
    kMoreMageLevels, kAbilitiesClickable, kAbilities, kLearn, kAbility, kMemorizeMage, kMemorizePriest
};

std::string Word(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Text(const std::string& text) { return char(text.size()) + text; }

// A portraits entry of an integer key and a table of a name and a gender.
std::string Portrait(char key, const std::string& name, uint32_t gender)
{
    return std::string{0, 0, key} + Text(name) + Word(gender) + char(0);
}

} // namespace

Seeds CreationScreenSeeds()
{
    const std::string start = {kStart, 1, 1};
    const std::string paging = std::string{kRow, kPanel, kRow, kPortrait, kRow, kNext, kRow, kPortrait, kRow,
                                           kPrevious, kRow, kPrevious, kRow, kPortrait};
    Seeds seeds;
    // Three portraits of gender 0 and one of another, paged through.
    seeds.push_back(start + std::string{kPortraits, 4} + Portrait(1, "TWINM", 0) + Portrait(2, "LONE", 0)
                    + Portrait(3, "OTHER", 2) + Portrait(4, "LAST", 0) + paging);
    // Entries of every other shape: text keys, a number and a text, two
    // texts, an empty table, plain values.
    seeds.push_back(start
                    + std::string{kPortraits, 6, 1, 1} + Text("k") + Word(3) + char(0) + Text("name")
                    + std::string{2, 2, 1} + Text("a") + Text("b") + std::string{3, 3, 7} + std::string{0, 4, 9}
                    + Text("plain") + std::string{0, 5, 10} + Word(1) + char(1) + std::string{0, 6, 11, 1} + paging);
    // The edits of every kind, the biography opened, the summary past each
    // threshold.
    std::string edits = start;
    for (char kind = 0; kind < 5; ++kind) {
        edits += std::string{kEdit, kind};
        edits += kind == 0 ? Text("Ash") : kind == 1 ? Word(42) + char(1) : kind == 3 ? std::string(1, 1) : "";
        edits += std::string{kEdit, char(0x80 | kind)};
        edits += kind == 0 ? Text("A life") : kind == 1 ? Word(7) + char(0) : kind == 3 ? std::string(1, 0) : "";
    }
    edits += std::string{kRow, kBiography};
    for (char step : {0, 1, 4, 5, 8, 9, 10, 18, 30})
        edits += std::string{kSummary, step};
    seeds.push_back(edits);
    // Stale and foreign ids, the mode set by the menus, no creature at all.
    seeds.push_back(std::string{kRow, kSetSprite} + Word(0x7FFF1234) + paging + std::string{kRow, kBiography}
                    + std::string{kRow, kSetState} + Word(6) + std::string{kRow, kState, kRow, kStep} + start
                    + std::string{kRow, kSetSprite} + Word(0xFFFFFFFF) + paging + std::string{kStart, 0, 5, kStart, 6, 3}
                    + std::string{kSummary, 20});
    // The choices and the ability buttons: six tables to publish into, then
    // a plain value and a table of other kinds in their place.
    std::string abilities = start + std::string{kAbilityTable, char(0x84), 4, 4, 4, 4, 4, 4};
    for (const auto& [row, value] : {std::pair{kGender, 2u}, {kGender, 2u}, {kRace, 2u}, {kRace, 0xFFFFFFFFu},
                                     {kClass, 2u}, {kKit, 3u}, {kKit, 0x7FFFFFFFu}, {kAlignment, 17u},
                                     {kEnemy, 300u}, {kSound, 4u}, {kHelp, 4u}, {kHelp, 0x80000000u}})
        abilities += std::string{kRow, row} + Word(value);
    abilities += std::string{kRow, kReRoll, kRow, kStore, kRow, kReRoll, kRow, kRecallClickable, kRow, kRecall};
    for (uint32_t ability : {1u, 6u, 0u, 7u})
        for (char plus : {0, 1})
            abilities += std::string{kRow, kPlusMinus} + Word(ability) + plus;
    abilities += std::string{kRow, kCheat, kAbilityTable, 0, 3, 'x', kRow, kReRoll, kAbilityTable, char(0x80), 0, 1,
                             'a', 1, 0, 0, 0, 5, 0, 2, 3, 1, 4}
                 + std::string{kRow, kStore, kRow, kRecall};
    seeds.push_back(abilities);
    // The points of a ranger, a thief, a bard and a class out of range, at
    // levels 1, 3 and 255, spent and taken back.
    std::string points = start;
    for (const auto& [cls, level] : {std::pair{12, 1}, {4, 3}, {5, 3}, {200, 255}}) {
        points += std::string{kPoints, char(cls), char(level), kRow, kSkillClickable};
        for (uint32_t stat : {114u, 89u, 0u, 0xFFFFFFFFu})
            for (char plus : {1, 0})
                points += std::string{kRow, kProficiency} + Word(stat) + plus;
        for (uint32_t skill : {0u, 6u, 7u, 0x80000000u})
            for (char plus : {1, 0})
                points += std::string{kRow, kSkill} + Word(skill) + plus;
    }
    seeds.push_back(points);
    // The flow's buttons and tests at each step, in a new game, for a
    // party member and on a change of a party member.
    // (A run takes 24 steps.)
    for (char mode : {1, 5, 6}) {
        std::string done = std::string{kStart, 1, mode, kRow, kGender} + Word(2);
        for (char step : {0, 9, 14, 18, 27, 28, 30})
            done += std::string{kSummary, step, kRow, kDone, kRow, kCancel};
        seeds.push_back(done);
        std::string menus = std::string{kStart, 1, mode, kRow, kDoneClickable, kRow, kComplete, kRow, kAdvancedClickable};
        for (char step : {3, 8, 9, 17, 18, 24, 25})
            menus += std::string{kSummary, step, kRow, kMenu, kRow, kMainBack};
        seeds.push_back(menus + std::string{kRow, kMainBackClickable});
    }
    // A mage levelled at spell levels 1, 0 and 11 with its spells learnt
    // and picks granted; the ability and spell rows with rows out of range,
    // and the two tables of every shape in between.
    std::string spells = start + std::string{kPoints, 1, 3, kLevelChange, 1, 3, kLevelChange, 0, 1, kLevelChange, 11, 2};
    for (char row : {kMoreMageLevels, kAbilitiesClickable, kAbilities})
        spells += std::string{kRow, row};
    for (const auto& [row, value] : {std::pair{kLearn, 1u}, {kLearn, 0x7FFFFFFFu}, {kAbility, 1u}, {kAbility, 0u},
                                     {kMemorizeMage, 1u}, {kMemorizePriest, 0xFFFFFFFFu}})
        spells += std::string{kRow, row} + Word(value) + char(row == kLearn ? 0 : 1);
    spells += std::string{kSpellTable, char(0x40), 2, 0} + Text("x") + std::string{1, 0, 2, 0, 3, 0};
    spells += std::string{kSpellTable, char(0xC0), 1, 3} + Text("SPWI101") + std::string{2, 1, 2, 0};
    spells += std::string{kSpellTable, 3, kRow, kAbility} + Word(1) + char(1);
    spells += std::string{kRow, kLearn} + Word(1) + std::string{kRow, kMemorizeMage} + Word(1) + char(0xFF);
    seeds.push_back(spells);
    // Spell resources of every type, of exclusion flags with the sign bit,
    // a level past the books' and a level of the book, then the books read.
    std::string resources = start;
    for (const auto& [type, exclusion, level] :
         {std::tuple{char(1), 0x80004000u, 1u}, {char(2), 0x4u, 0xFFFFFFFFu}, {char(4), 0u, 3u}, {char(1), 0x40u, 1u}})
        resources += std::string{kSpellResource, type} + Word(exclusion) + Word(level) + char(1) + Text("ICONC")
                     + std::string{char(level == 3 ? 2 : 0), char(type)};
    resources += std::string{kLevelChange, 1, 1, kLevelChange, 3, 0};
    seeds.push_back(resources);
    // The import buttons, the pre-rolled list and picks of rows in and out
    // of it, the same import row twice (its done), the export rows.
    std::string import = start + std::string{kRow, kImport, kRow, kImportFile, kRow, kPrerolled};
    for (uint32_t row : {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu})
        import += std::string{kRow, kPick} + Word(row) + std::string{kRow, kImportSelect} + Word(row)
                  + std::string{kRow, kImportSelect} + Word(row) + std::string{kRow, kExportSelect} + Word(row);
    seeds.push_back(import + std::string{kSummary, 19, kRow, kDone, kSummary, 20, kRow, kCancel});
    return seeds;
}

} // namespace fuzzseeds
