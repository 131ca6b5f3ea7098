/*
 * Maps the action ids shared by all scripted objects to their dispatch data: who carries the step
 * out and which target is resolved before it. The list is the single source; a second array,
 * computed from it by the compiler, gives the list position for an id, with -1 where there is
 * none. Callers either ask for one id and get a pointer or null, or walk the whole list with its
 * count. Both ways hand out pointers into the same constant data, which lives as long as the
 * program and is not the caller's to free.
 */
#include "tarvon/actions/ObjectActionTable.h"

#include <array>

namespace ObjectActionTable {

namespace {

// Each row reads id, carried out by the dispatcher itself, target kind. {62, false, kCurrent}
// calls a handler with the target whatever its type, {143, false, kDoor} calls one after resolving
// a door, and {68, true, kCreature} resolves a creature for a step done in the dispatcher. Keep
// the rows in ascending id order: Find would work without it, but Entries promises that order to
// its callers.
constexpr Entry kEntries[] = {
    {0, true, kNone}, {1, true, kNone}, {7, false, kNone},
    {16, false, kAnyScripted}, {26, false, kNone}, {28, false, kAnyScripted},
    {30, false, kNone}, {36, true, kNone}, {49, false, kNone},
    {50, false, kCurrent}, {51, false, kNone}, {52, false, kCurrent},
    {53, false, kNone}, {54, false, kCurrent}, {55, false, kNone},
    {56, false, kCurrent}, {57, false, kNone}, {58, false, kCurrent},
    {59, false, kNone}, {60, false, kNone}, {61, false, kNone},
    {62, false, kCurrent}, {63, false, kNone}, {64, true, kNone},
    {65, true, kNone}, {66, true, kNone}, {67, true, kNone},
    {68, true, kCreature}, {82, false, kNone}, {83, false, kNone},
    {86, true, kNone}, {106, false, kNone}, {109, false, kNone},
    {113, false, kAnyScripted}, {114, false, kNone}, {115, false, kNone},
    {116, false, kNone}, {117, false, kNone}, {118, false, kNone},
    {120, false, kNone}, {121, true, kNone}, {122, true, kNone},
    {123, false, kNone}, {125, true, kCreature}, {126, true, kCreature},
    {131, true, kCreature}, {132, true, kCreature}, {133, true, kCurrent},
    {136, true, kNone}, {140, false, kNone}, {141, false, kNone},
    {143, false, kDoor}, {144, false, kDoor}, {151, false, kAnyScripted},
    {153, true, kCreature}, {154, true, kCreature}, {155, true, kCreature},
    {156, true, kCreature}, {157, true, kCreature}, {158, true, kCreature},
    {159, true, kCreature}, {160, false, kCreature}, {161, false, kNone},
    {162, true, kNone}, {163, true, kNone}, {164, true, kNone},
    {165, false, kNone}, {167, false, kNone}, {169, false, kNone},
    {170, false, kNone}, {171, false, kNone}, {172, false, kTiled},
    {173, true, kNone}, {177, false, kRegion}, {178, true, kNone},
    {181, false, kAnyScripted}, {183, false, kNone}, {185, true, kNone},
    {186, true, kNone}, {187, true, kNone}, {188, false, kNone},
    {189, false, kNone}, {190, true, kNone}, {193, false, kNone},
    {195, false, kAnyScripted}, {196, false, kAnyScripted}, {197, false, kCreature},
    {199, false, kNone}, {201, false, kDoor}, {202, false, kNone},
    {203, false, kNone}, {204, false, kNone}, {205, false, kNone},
    {209, false, kSpawnPoint}, {210, false, kSpawnPoint}, {211, false, kSpawnPoint},
    {212, false, kNone}, {213, false, kStatic}, {214, false, kStatic},
    {216, true, kNone}, {217, true, kNone}, {218, true, kNone},
    {220, false, kNone}, {223, true, kNone}, {226, false, kNone},
    {227, false, kAnyScripted}, {228, false, kNone}, {230, true, kNone},
    {231, false, kNone}, {232, false, kAnyScripted}, {233, false, kAnyScripted},
    {234, false, kCreature}, {235, true, kNone}, {236, true, kNone},
    {237, true, kNone}, {238, false, kNone}, {240, false, kAnyScripted},
    {241, true, kCreature}, {244, false, kNone}, {245, false, kCurrent},
    {246, false, kNone}, {247, true, kNone}, {248, true, kCreature},
    {249, false, kCreature}, {250, false, kAnyScripted}, {251, false, kNone},
    {252, false, kAnyScripted}, {253, false, kContainer}, {254, true, kNone},
    {255, false, kNone}, {256, false, kNone}, {259, true, kCreature},
    {261, true, kNone}, {262, false, kAnyScripted}, {263, true, kNone},
    {264, true, kNone}, {268, false, kNone}, {269, false, kAnyScripted},
    {271, true, kCreature}, {272, false, kNone}, {273, false, kAnyScripted},
    {275, true, kNone}, {278, false, kCreature}, {280, true, kNone},
    {286, true, kNone}, {287, true, kNone}, {291, false, kCreature},
    {292, true, kNone}, {295, false, kAnyScripted}, {298, true, kCreature},
    {299, true, kNone}, {300, true, kNone}, {301, true, kStatic},
    {302, false, kDoor}, {303, false, kNone}, {304, false, kNone},
    {305, false, kNone}, {306, true, kCreature}, {307, false, kNone},
    {308, true, kNone}, {309, true, kNone}, {310, true, kNone},
    {311, false, kAnyScripted}, {312, true, kNone}, {313, true, kNone},
    {314, true, kNone}, {315, true, kNone}, {316, true, kAmbientSound},
    {317, true, kNone}, {320, true, kCreature}, {321, true, kNone},
    {323, false, kNone}, {325, true, kNone}, {326, true, kNone},
    {327, false, kNone}, {328, true, kNone}, {329, true, kRegion},
    {330, true, kNone}, {331, true, kNone}, {332, true, kNone},
    {333, true, kNone}, {335, true, kNone}, {337, false, kNone},
    {338, true, kNone}, {340, false, kStatic}, {341, false, kStatic},
    {342, false, kAnyScripted}, {343, true, kNone}, {344, true, kNone},
    {346, false, kAnyScripted}, {347, true, kNone}, {348, false, kNone},
    {349, false, kCreature}, {351, false, kNone}, {352, true, kNone},
    {353, true, kNone}, {357, true, kNone}, {359, true, kNone},
    {360, true, kNone}, {361, false, kNone}, {362, false, kNone},
    {363, false, kNone}, {364, false, kNone}, {365, true, kNone},
    {366, true, kNone}, {367, true, kNone}, {368, true, kNone},
    {369, true, kNone}, {370, false, kCreature}, {371, true, kNone},
    {372, true, kNone}, {373, true, kNone}, {374, true, kNone},
    {376, false, kAnyScripted}, {377, false, kNone}, {378, false, kNone},
    {379, true, kCreature}, {380, false, kAnyScripted}, {381, false, kAnyScripted},
    {384, true, kCreature}, {385, false, kCreature}, {387, true, kNone},
    {388, false, kAnyScripted}, {390, true, kCreature}, {394, false, kNone},
    {404, true, kNone}, {405, true, kNone}, {406, true, kNone},
    {408, false, kNone}, {412, true, kNone}, {446, true, kNone},
    {457, false, kNone}, {463, true, kNone}, {464, true, kNone},
    {465, true, kNone}, {469, false, kNone},
};

// Taken from the list itself, so a new row is counted without further edits; only a row beyond
// kLastId also needs that constant raised.
constexpr size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

// Entry index by id, -1 for gaps: one look-up per step without a search.
constexpr std::array<int16_t, kLastId + 1> MakeIndex()
{
    // One slot more than kLastId, because that id is itself valid: ids 0 to 469 need 470 slots.
    std::array<int16_t, kLastId + 1> index{};
    // Has to run before the positions are filled in: a slot left at zero would claim the entry of
    // id 0 for an id that has none.
    for (int16_t& slot : index)
        slot = -1;
    // Stores list positions, not ids: id 7 is the third row, so slot 7 receives 2, while slots 2
    // to 6 keep -1. A repeated id would silently overwrite the earlier position.
    for (size_t i = 0; i < kEntryCount; ++i)
        index[size_t(kEntries[i].m_id)] = int16_t(i);
    return index;
}

// Evaluated at compile time, which also checks the list: a row with a negative id or one above
// kLastId would write outside the array and break the build.
constexpr std::array<int16_t, kLastId + 1> kIndex = MakeIndex();

} // namespace

// Null means the id has no row; a row whose target is kNone is still returned, so callers must
// test the pointer and the target separately.
const Entry* Find(int16_t actionId)
{
    // The upper test is > because kLastId is the last valid id, not one past it. The negative test
    // must precede the cast below, since -1 as size_t would be an enormous index.
    if (actionId < 0 || actionId > kLastId)
        return nullptr;
    const int16_t at = kIndex[size_t(actionId)];
    // The position has to be tested before it is used, as -1 would point in front of the list.
    return at < 0 ? nullptr : &kEntries[at];
}

// Gives the whole list for walking. No closing row marks its end, so the count must bound the
// loop.
const Entry* Entries(size_t& count)
{
    count = kEntryCount;
    return kEntries;
}

} // namespace ObjectActionTable
