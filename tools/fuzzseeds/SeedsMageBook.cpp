// Mage book seeds, in the format of fuzz_mage_book.cpp: memorising,
// unmemorising and erasing at pages in and out of the book, a sequencer and
// a contingency built, finished and dispelled, the exclusion and substitute
// tables read, and lists of odd entries cancelled and finished.
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

enum Step : char { kGlobal = 0, kNumberRow = 1, kTextRow = 2, kPlainRow = 3, kSetUp = 4, kTable = 5 };
enum NumberRow : char { kMemorize = 0, kUnmemorize = 1, kSetLevel = 2, kDispel = 3 };
enum TextRow : char { kSequence = 0, kUnSequence = 1, kErase = 2, kSwapped = 3, kAllowed = 4 };
enum PlainRow : char { kDone = 0, kCancel = 1 };
// The names the target offers without a text.
const std::string kSpell = {1, 1}, kSubstitutes = {1, 0};

std::string Word(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Name(const std::string& text)
{
    return std::string{0, char(text.size())} + text;
}

std::string SetUp(uint8_t level, uint8_t count, uint32_t kind, const std::string& name)
{
    return std::string{kSetUp, 0, char(level), char(count)} + Word(kind) + char(name.size()) + name;
}

// A global number (value kind 1, no fraction).
std::string Number(char global, uint32_t value)
{
    return std::string{kGlobal, global, 1} + Word(value) + char(0);
}

} // namespace

Seeds MageBookSeeds()
{
    Seeds seeds;
    // The book opened; the known spells memorised and removed, pages in and
    // out of the book, the spell erased.
    std::string book = {kSetUp, char(0x81)};
    for (uint32_t index : {0u, 1u, 0u, 5u, 0xFFFFFFFFu})
        book += std::string{kNumberRow, kMemorize} + Word(0) + Word(index);
    book += std::string{kNumberRow, kUnmemorize} + Word(0) + Word(0);
    for (uint32_t level : {8u, 9u, 0xFFFFFFFFu, 0u})
        book += std::string{kNumberRow, kSetLevel} + Word(level);
    book += std::string{kTextRow, kErase} + kSpell + std::string{kSetUp, char(0x80)};
    seeds.push_back(book);
    // A sequencer past its limits: the spell listed four times, finished.
    std::string sequencer = std::string{kNumberRow, kMemorize} + Word(0) + Word(0) + SetUp(12, 5, 2, "SEQSPELL");
    for (int n = 0; n < 4; ++n)
        sequencer += std::string{kTextRow, kSequence} + kSpell + Name("");
    sequencer += Number(1, 3) + Number(2, 0x80000000u) + std::string{kPlainRow, kDone};
    seeds.push_back(sequencer);
    // A contingency of kind 1 with a substitute, stored, then dispelled
    // at numbers before, at and past its place.
    std::string contingency = std::string{kNumberRow, kMemorize} + Word(0) + Word(0) + SetUp(9, 3, 1, "CONT");
    contingency += std::string{kTextRow, kSwapped} + kSubstitutes;
    contingency += std::string{kTextRow, kSequence} + kSpell + kSpell;
    contingency += std::string{kTextRow, kUnSequence} + kSpell + Name("");
    contingency += std::string{kPlainRow, kDone};
    for (uint32_t n : {0u, 2u, 0xFFFFFFFFu, 1u})
        contingency += std::string{kNumberRow, kDispel} + Word(n);
    seeds.push_back(contingency);
    // The tables: exclusions with an end mark part-way and a ragged row;
    // substitutes of odd names; then the lookups.
    std::string tables = std::string{kTable} + "2DA V1.0\n****\nA B\n0 MAGEFZSP ****\n1 **** X\n2 Y" + char(0) + char(0);
    tables += std::string{kTable} + "2DA V1.0\n*\nSPELL\n0 MAGEFZSP\n1 \n2 TOOLONGNAME\n3 MAGEFZSB" + char(0) + char(1);
    for (uint32_t column : {0u, 1u, 2u, 0xFFFFFFFFu})
        tables += std::string{kTextRow, kAllowed} + Word(column) + kSpell;
    tables += std::string{kTextRow, kSwapped} + kSubstitutes + std::string{kTextRow, kSwapped} + Name("TOOLONGNAME");
    seeds.push_back(tables);
    // Lists the menus could leave: four entries of numbers and nil, then a
    // number in place of the list, each cancelled and finished.
    std::string lists = SetUp(3, 3, 0, "");
    lists += std::string{kGlobal, char(0x80), 4};
    for (int n = 0; n < 4; ++n)
        lists += std::string{1} + Word(uint32_t(n)) + char(0) + std::string{2};
    lists += std::string{kPlainRow, kCancel, kPlainRow, kDone};
    lists += std::string{kGlobal, 0, 1} + Word(7) + char(0) + std::string{kPlainRow, kCancel, kPlainRow, kDone};
    seeds.push_back(lists);
    return seeds;
}

} // namespace fuzzseeds
