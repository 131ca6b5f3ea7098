/*
 * Answers, for one action id, whether the creature carries it out itself and what it has to
 * resolve as the target first. A list of id and target pairs is turned into an array indexed by id
 * during compilation, so nothing needs initialising at start-up and the data stays constant. A
 * look-up checks the id's range, reads a position from that array and returns a pointer into the
 * list, or null where the id is handed on.
 */
#include "tarvon/actions/CreatureActionTable.h"

#include <array>

namespace CreatureActionTable {

namespace {

// An entry with kNone differs from a missing entry: the id still belongs to the creature and
// merely resolves no target. So id 0 yields an entry, while id 2, absent here, yields null.
// Look-ups do not depend on the ascending order, but if an id were listed twice its later entry
// would win.
constexpr Entry kEntries[] = {
    {0, kNone},          {1, kNone},          {3, kCreature},      {5, kCreature},      {6, kNone},
    {8, kCreature},      {9, kNone},          {10, kNone},         {11, kNone},         {12, kNone},
    {13, kNone},         {14, kNone},         {15, kCreature},     {17, kNone},         {18, kNone},
    {19, kNone},         {20, kCreature},     {21, kNone},         {22, kAnyScripted},  {23, kNone},
    {24, kNone},         {25, kCreature},     {27, kNone},         {28, kAnyScripted},  {29, kAnyScripted},
    {31, kAnyScripted},  {33, kNone},         {34, kAnyScripted},  {36, kNone},         {38, kNone},
    {39, kNone},         {40, kNone},         {47, kNone},         {48, kNone},         {69, kNone},
    {84, kNone},         {85, kNone},         {86, kNone},         {87, kAnyScripted},  {88, kNone},
    {89, kNone},         {90, kNone},         {91, kNone},         {92, kNone},         {93, kNone},
    {94, kCreature},     {95, kNone},         {96, kNone},         {97, kNone},         {98, kCreature},
    {99, kNone},         {100, kNone},        {101, kNone},        {102, kCreature},    {103, kCreature},
    {104, kCreature},    {105, kCreature},    {107, kNone},        {108, kNone},        {110, kNone},
    {111, kNone},        {112, kNone},        {119, kNone},        {124, kNone},        {127, kNone},
    {128, kNone},        {129, kNone},        {130, kNone},        {134, kNone},        {135, kNone},
    {137, kCreature},    {138, kNone},        {139, kCreature},    {142, kNone},        {145, kAnyScripted},
    {146, kNone},        {147, kNone},        {148, kAnyScripted}, {149, kNone},        {150, kCreature},
    {152, kNone},        {166, kNone},        {168, kCreature},    {174, kNone},        {175, kNone},
    {176, kNone},        {179, kNone},        {180, kAnyScripted}, {182, kNone},        {184, kAnyScripted},
    {191, kAnyScripted}, {192, kNone},        {194, kNone},        {198, kCreature},    {200, kNone},
    {206, kNone},        {207, kNone},        {208, kAnyScripted}, {215, kCreature},    {219, kNone},
    {221, kNone},        {222, kNone},        {223, kNone},        {224, kNone},        {225, kNone},
    {229, kAnyScripted}, {239, kNone},        {242, kNone},        {243, kNone},        {257, kNone},
    {258, kNone},        {260, kNone},        {265, kCreature},    {266, kCreature},    {267, kCreature},
    {270, kCreature},    {274, kNone},        {276, kNone},        {277, kAnyScripted}, {279, kNone},
    {280, kNone},        {281, kNone},        {282, kNone},        {283, kNone},        {284, kNone},
    {285, kCreature},    {288, kNone},        {289, kNone},        {290, kNone},        {293, kCreature},
    {294, kCreature},    {296, kNone},        {297, kNone},        {322, kCreature},    {324, kNone},
    {334, kCreature},    {336, kNone},        {339, kNone},        {345, kNone},        {350, kNone},
    {354, kAnyScripted}, {355, kAnyScripted}, {356, kNone},        {358, kAnyScripted}, {382, kNone},
    {383, kNone},        {386, kAnyScripted}, {389, kNone},        {409, kNone},        {410, kNone},
    {411, kNone},        {470, kNone},        {471, kNone},
};

constexpr size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];
// Adding or dropping an entry stops the build until this number is changed with it.
static_assert(kEntryCount == 153, "the creature knows 153 action ids of its own");

// Entry index by id, -1 for ids handed on: one look-up per step.
constexpr std::array<int16_t, kIdLimit> MakeIndex()
{
    // Value-initialising leaves zeros, and 0 is a real position (the entry of id 0), so the slots
    // must become -1 before positions are stored.
    std::array<int16_t, kIdLimit> index{};
    for (int16_t& slot : index)
        slot = -1;
    for (size_t i = 0; i < kEntryCount; ++i)
        index[size_t(kEntries[i].m_id)] = int16_t(i);
    return index;
}

// Being constexpr, this makes the compiler run MakeIndex: an entry whose id is negative or at
// least kIdLimit would index outside the array and fail to compile.
constexpr std::array<int16_t, kIdLimit> kIndex = MakeIndex();

} // namespace

const Entry* Find(int16_t actionId)
{
    if (actionId < 0 || actionId >= kIdLimit)
        return nullptr;
    // Id 3 reads position 2 and returns {3, kCreature}; id 2 reads -1 and returns null.
    const int16_t at = kIndex[size_t(actionId)];
    return at < 0 ? nullptr : &kEntries[at];
}

} // namespace CreatureActionTable
