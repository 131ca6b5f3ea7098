// A creature's spell book through the real application: spells from their
// files named in a talk table, learning and forgetting, memorising within
// the slots of the statistics, using up and restoring levels, resting,
// sorting, the priest spells a priest knows by its calling, and the least
// caster levels.

#include "tarvon/game/CGameOptions.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Checks the spell lists of a creature by driving a real sprite and reading its lists, level
// records and quick buttons afterwards. Spell writes a spell file and gathers its name text, and
// Creature then writes the talk table and builds the sprite, so the spells of a test come first.
// Slot limits are set straight into m_derivedStats, while copies are counted in the separate
// m_memorizedSpellsLevel records. Lists are indexed from 0, but spell files and the count, deplete
// and restore calls number levels from 1, so level 1 is list 0.
constexpr uint16_t kMage = 1;
constexpr uint16_t kPriest = 2;
constexpr uint16_t kInnate = 4;

// Holds the texts of one test and the helpers that turn lists into plain strings, so that order
// and castable state can be compared in one line.
class CGameSpriteSpellBookTest : public CreatureAppTest {
protected:
    // A spell of a kind and level whose name is the talk-table text.
    void Spell(const std::string& name, uint16_t type, uint32_t level, const std::string& text = "",
               uint32_t exclusion = 0)
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        spell.exclusion = exclusion;
        if (!text.empty()) {
            // The name is the index the text is about to take, so it must be read before the push.
            // The first text given gets 1, because entry 0 is already filled.
            spell.name = uint32_t(m_texts.size());
            m_texts.push_back({1, "", 0, 0, text});
        }
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    // The application with the talk table of the texts given so far.
    CGameSprite& Creature(CreatureFile file = CreatureFile())
    {
        // The game has to be up before m_app is used below.
        Game();
        // Only texts gathered by now reach the file. A Spell call with a text made later would
        // name an entry the open table lacks until Creature runs again.
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(m_texts));
        m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        // Quick-button counts change only for a global creature or a familiar, so without this the
        // tests of m_quickSpells would see no change.
        sprite->m_bGlobal = 1;
        return *sprite;
    }
    template <class List>
    static std::vector<std::string> Names(List& list)
    {
        std::vector<std::string> names;
        for (POSITION at = list.GetHeadPosition(); at;) {
            const auto* entry = list.GetNext(at);
            // The id is a field of 8 characters that need not end in a zero, so the length is
            // bounded.
            names.emplace_back(entry->m_spellId, strnlen(entry->m_spellId, 8));
        }
        return names;
    }
    // The castable bits of a memorised list, one character per entry.
    static std::string Castable(CGameSprite::CMemorizedSpellList& list)
    {
        std::string bits;
        for (POSITION at = list.GetHeadPosition(); at;)
            bits += (list.GetNext(at)->m_flags & 1) ? 'c' : '-';
        return bits;
    }
    // Fills a list directly, past the slot and known-spell checks of MemorizeSpellMage, so a test
    // can start from any mix of castable and used copies.
    static void Memorized(CGameSprite::CMemorizedSpellList& list, CCreatureFileMemorizedSpellLevel& record,
                          const std::vector<std::pair<const char*, bool>>& entries)
    {
        for (const auto& [name, castable] : entries) {
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::strncpy(entry->m_spellId, name, 8);
            entry->m_flags = castable ? 1 : 0;
            list.AddTail(entry);
            // Keeps the record's count equal to the list length. Tests that want the two to
            // disagree change the count afterwards.
            ++record.m_nMemorizedSpells;
        }
    }
    // Entry 0 is an empty placeholder, which keeps index 0 from standing for a real text.
    std::vector<datakit::TlkEntry> m_texts{datakit::TlkEntry{0, "", 0, 0, ""}};
};

} // namespace

TEST_F(CGameSpriteSpellBookTest, LearningKeepsNameOrderOneRecordAndTheInnateUses)
{
    Spell("SPWI101", kMage, 1, "Bolt");
    Spell("SPWI102", kMage, 1, "Armor");
    Spell("SPWI103", kMage, 1, "Charm");
    Spell("SPWI104", kMage, 1, "Armor");
    // Levels 10 and 0 for a mage and 8 for a priest lie just outside the lists, which hold 9 mage
    // levels and 7 priest levels.
    Spell("SPWI110", kMage, 10, "Far");
    Spell("SPWI100", kMage, 0, "None");
    Spell("SPPR801", kPriest, 8, "High");
    Spell("SPPR301", kPriest, 3, "Prayer");
    Spell("SPIN101", kInnate, 1, "Gift");
    CGameSprite& sprite = Creature();
    for (const char* name : {"SPWI101", "SPWI102", "SPWI103", "SPWI104", "SPWI101", "SPWI110", "SPWI100", "SPPR801",
                             "SPPR301", "NOSPELL"})
        sprite.AddKnownSpell(CResRef(name), 0);
    // An equal name text goes before the older record.
    EXPECT_EQ(Names(sprite.m_knownSpellsMage[0]), (std::vector<std::string>{"SPWI104", "SPWI102", "SPWI101", "SPWI103"}));
    // A name held behind an equal name text is still held once.
    sprite.AddKnownSpell(CResRef("SPWI102"), 0);
    // SPWI104 has the same text and stands first, so a duplicate check that looked only at the
    // first equal text would add SPWI102 again.
    EXPECT_EQ(Names(sprite.m_knownSpellsMage[0]), (std::vector<std::string>{"SPWI104", "SPWI102", "SPWI101", "SPWI103"}));
    // A level too high is dropped, not moved to the top list: level 10 leaves index 8 empty, and
    // priest level 8 leaves index 6 empty.
    EXPECT_TRUE(sprite.m_knownSpellsMage[8].IsEmpty());
    EXPECT_EQ(Names(sprite.m_knownSpellsPriest[2]), (std::vector<std::string>{"SPPR301"}));
    EXPECT_TRUE(sprite.m_knownSpellsPriest[6].IsEmpty());
    EXPECT_EQ(sprite.m_knownSpellsMage[0].GetHead()->m_spellType, 1);
    // The record keeps the level counted from 0, so a level 3 spell holds 2.
    EXPECT_EQ(sprite.m_knownSpellsPriest[2].GetHead()->m_spellLevel, 2);
    // The calls so far passed 0 as second argument and left no feedback, refusals included. The
    // call with 1 below sets it.
    EXPECT_EQ(sprite.m_nLastFeedback, -1);

    // An innate learnt twice: one record, two slots, two castable copies.
    sprite.AddKnownSpell(CResRef("SPIN101"), 1);
    EXPECT_EQ(sprite.m_nLastFeedback, 36);
    sprite.AddKnownSpell(CResRef("SPIN101"), 0);
    EXPECT_EQ(Names(sprite.m_knownSpellsInnate), (std::vector<std::string>{"SPIN101"}));
    // Unlike mage and priest spells, an innate learnt again is not ignored: the known record stays
    // single, while the slots and the copies each go from 1 to 2.
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_nMemorizableSpells, 2);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_nMemorizedSpells, 2u);
    EXPECT_EQ(Castable(sprite.m_memorizedSpellsInnate), "cc");

    // The two entry points by list and level index.
    EXPECT_EQ(sprite.AddKnownSpellMage(CResRef("SPPR301"), 3), 1);
    EXPECT_EQ(sprite.AddKnownSpellMage(CResRef("SPPR301"), 3), 0);
    EXPECT_EQ(sprite.AddKnownSpellPriest(CResRef("SPWI101"), 7), 0);
    // The result is the position in the name order checked above: SPWI104, SPWI102, then SPWI101
    // at 2. An index out of range gives -1.
    EXPECT_EQ(sprite.GetKnownSpellIndexMage(CResRef("SPWI101"), 0), 2);
    EXPECT_EQ(sprite.GetKnownSpellIndexMage(CResRef("SPWI101"), 9), -1);
    EXPECT_EQ(sprite.GetKnownSpellIndexPriest(CResRef("SPPR301"), 2), 0);
}

TEST_F(CGameSpriteSpellBookTest, ForgettingTakesEveryCopyAndAQuickUse)
{
    Spell("SPWI201", kMage, 2, "Web");
    Spell("SPIN101", kInnate, 1, "Gift");
    CGameSprite& sprite = Creature();
    sprite.AddKnownSpell(CResRef("SPWI201"), 0);
    // Memorising is checked against these slots, so they must be set first. Three leave room for
    // both copies.
    sprite.m_derivedStats.m_memorizedSpellsLevelArcane[1].m_nMemorizableSpellsAfterEffects = 3;
    int32_t index = -1;
    ASSERT_EQ(sprite.MemorizeSpellMage(1, 0, index), 1);
    ASSERT_EQ(sprite.MemorizeSpellMage(1, 0, index), 1);
    // The out value is the position of the new copy, 1 for the second.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelMage[1].m_nMemorizedSpells, 2u);
    sprite.m_quickSpells[0].m_nKind = CButtonData::kKindSpell;
    sprite.m_quickSpells[0].m_resRef = "SPWI201";
    sprite.m_quickSpells[0].m_nCount = 2;
    sprite.RemoveKnownSpell(CResRef("SPWI201"));
    EXPECT_TRUE(sprite.m_knownSpellsMage[1].IsEmpty());
    EXPECT_TRUE(sprite.m_memorizedSpellsMage[1].IsEmpty());
    EXPECT_EQ(sprite.m_memorizedSpellsLevelMage[1].m_nMemorizedSpells, 0u);
    // The button loses one use for the forgotten spell, not one for each copy: two copies go, yet
    // the count falls from 2 to 1.
    EXPECT_EQ(sprite.m_quickSpells[0].m_nCount, 1);

    // Innate slots fall with the copies, never below 0.
    sprite.AddKnownSpell(CResRef("SPIN101"), 0);
    sprite.AddKnownSpell(CResRef("SPIN101"), 0);
    // Fewer slots than copies: taking 2 copies from 1 slot would give -1, and the result must stop
    // at 0.
    sprite.m_memorizedSpellsLevelInnate.m_nMemorizableSpells = 1;
    sprite.RemoveKnownSpell(CResRef("SPIN101"));
    EXPECT_TRUE(sprite.m_knownSpellsInnate.IsEmpty());
    EXPECT_TRUE(sprite.m_memorizedSpellsInnate.IsEmpty());
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_nMemorizableSpells, 0);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_nMemorizableSpellsAfterEffects, 0);

    // Forgetting at a level, and levels outside the kind's are refused.
    sprite.AddKnownSpell(CResRef("SPWI201"), 0);
    EXPECT_EQ(sprite.RemoveKnownSpellMageAtLevel(CResRef("SPWI201"), 9), 0);
    EXPECT_EQ(sprite.RemoveKnownSpellMageAtLevel(CResRef("SPWI201"), 1), 1);
    EXPECT_EQ(sprite.RemoveKnownSpellMageAtLevel(CResRef("SPWI201"), 1), 0);
    EXPECT_EQ(sprite.RemoveKnownSpellPriestAtLevel(CResRef("SPWI201"), -1), 0);
}

TEST_F(CGameSpriteSpellBookTest, MemorisingWithinTheSlotsAndTheLevelRule)
{
    Spell("SPWI101", kMage, 1, "Bolt");
    Spell("SPWI201", kMage, 2, "Web");
    Spell("SPPR101", kPriest, 1, "Bless");
    // Each row gives the class, the level index, the slots, the type in the slot record, the
    // copies already held and the expected result. With 2 slots and 2 copies, type 1 refuses a
    // third and type 2 lets it in. Classes 19 and 21 are refused index 1 despite a free slot,
    // where class 1 is accepted. Index 9 is refused whatever the slots.
    const struct {
        uint8_t klass;
        int32_t levelIndex;
        uint16_t slots;
        uint16_t derivedType;
        int32_t already;
        int32_t result;
    } cases[] = {
        {1, 0, 2, 1, 0, 1},  {1, 0, 2, 1, 2, 0},  {1, 0, 2, 2, 2, 1},  {1, 1, 1, 1, 0, 1},
        {19, 1, 1, 1, 0, 0}, {19, 0, 1, 1, 0, 1}, {21, 1, 1, 1, 0, 0}, {1, 9, 9, 1, 0, 0},
    };
    for (const auto& k : cases) {
        CreatureFile file;
        file.klass = k.klass;
        CGameSprite& sprite = Creature(file);
        sprite.AddKnownSpell(CResRef("SPWI101"), 0);
        sprite.AddKnownSpell(CResRef("SPWI201"), 0);
        // The row with index 9 has no record to set up and must not touch the arrays. It still
        // reaches the call under test.
        if (k.levelIndex >= 0 && k.levelIndex < 9) {
            CCreatureFileMemorizedSpellLevel& limit = sprite.m_derivedStats.m_memorizedSpellsLevelArcane[k.levelIndex];
            limit.m_nMemorizableSpellsAfterEffects = k.slots;
            limit.m_spellType = k.derivedType;
            for (int32_t i = 0; i < k.already; ++i) {
                int32_t out = -1;
                // Type 2 lifts the slot limit while the earlier copies are put in. The type of the
                // row is put back after each one, before the checked call.
                limit.m_spellType = 2;
                ASSERT_EQ(sprite.MemorizeSpellMage(k.levelIndex, 0, out), 1);
                limit.m_spellType = k.derivedType;
            }
        }
        int32_t index = -1;
        EXPECT_EQ(sprite.MemorizeSpellMage(k.levelIndex, 0, index), k.result)
            << int(k.klass) << " at " << k.levelIndex << " with " << k.already;
        if (k.levelIndex >= 0 && k.levelIndex < 9) {
            EXPECT_EQ(int32_t(sprite.m_memorizedSpellsLevelMage[k.levelIndex].m_nMemorizedSpells),
                      k.already + k.result);
            if (k.result == 1) {
                // A new copy goes to the end, so its position equals the number held before.
                EXPECT_EQ(index, k.already);
                // A copy just memorised is not castable. It becomes so through a restore, as at
                // rest.
                EXPECT_EQ(Castable(sprite.m_memorizedSpellsMage[k.levelIndex]).back(), '-');
            }
        }
    }
    // Without a known record there is nothing to memorise; priest levels
    // stop at 6.
    CGameSprite& priest = Creature();
    priest.AddKnownSpell(CResRef("SPPR101"), 0);
    // Four free slots make sure the refusals below come from the missing known spell and the level
    // index, not from a full level.
    priest.m_derivedStats.m_memorizedSpellsLevelDivine[0].m_nMemorizableSpellsAfterEffects = 4;
    int32_t index = -1;
    EXPECT_EQ(priest.MemorizeSpellPriest(0, 1, index), 0);
    EXPECT_EQ(priest.MemorizeSpellPriest(7, 0, index), 0);
    EXPECT_EQ(priest.MemorizeSpellPriest(0, 0, index), 1);
    EXPECT_EQ(priest.UnmemorizeSpellPriest(0, 1), 0);
    EXPECT_EQ(priest.UnmemorizeSpellPriest(7, 0), 0);
    EXPECT_EQ(priest.UnmemorizeSpellPriest(0, 0), 1);
    EXPECT_EQ(priest.m_memorizedSpellsLevelPriest[0].m_nMemorizedSpells, 0u);
}

TEST_F(CGameSpriteSpellBookTest, DepletingRestoringCountingAndResting)
{
    for (const char* name : {"SPWI101", "SPWI102", "SPWI103"})
        Spell(name, kMage, 1);
    CGameSprite& sprite = Creature();
    // References into the sprite, so the checks below see each change without fetching the list
    // and record again.
    CGameSprite::CMemorizedSpellList& level1 = sprite.m_memorizedSpellsMage[0];
    CCreatureFileMemorizedSpellLevel& record = sprite.m_memorizedSpellsLevelMage[0];
    Memorized(level1, record,
              {{"SPWI101", true}, {"SPWI101", true}, {"SPWI102", true}, {"SPWI103", false}, {"SPWI103", true}});
    sprite.m_quickSpells[0].m_nKind = CButtonData::kKindSpell;
    sprite.m_quickSpells[0].m_resRef = "SPWI102";
    sprite.m_quickSpells[0].m_nCount = 1;

    // An empty name counts the first castable spell met.
    EXPECT_EQ(sprite.CountCastableSpellMage(1, CResRef()), 2);
    EXPECT_EQ(sprite.CountCastableSpellMage(1, CResRef("SPWI103")), 1);
    EXPECT_EQ(sprite.CountCastableSpellMage(0, CResRef()), 0);
    EXPECT_EQ(sprite.CountCastableSpellMage(10, CResRef()), 0);

    // One copy of every other castable name is used up.
    sprite.DepleteSpellLevelMage(1, CResRef("SPWI101"), 1);
    EXPECT_EQ(Castable(level1), "cc---");
    // The button for SPWI102 follows the list, down to 0 here and back to 1 once its copy is
    // restored.
    EXPECT_EQ(sprite.m_quickSpells[0].m_nCount, 0);
    sprite.DepleteSpellLevelMage(1, CResRef(), 0);
    EXPECT_EQ(Castable(level1), "-c---");
    // Restoring mirrors it.
    sprite.RestoreSpellLevelMage(1, CResRef("SPWI102"), 1);
    EXPECT_EQ(Castable(level1), "cc-c-");
    sprite.RestoreSpellLevelMage(1, CResRef(), 0);
    EXPECT_EQ(Castable(level1), "ccccc");
    EXPECT_EQ(sprite.m_quickSpells[0].m_nCount, 1);
    // Outside the levels the call must simply do nothing; the list is left as it was.
    sprite.DepleteSpellLevelMage(10, CResRef(), 0);

    // At rest: the first entries up to the slots of the current statistics;
    // a shorter list than its count repairs the count.
    sprite.DepleteSpellLevelMage(1, CResRef(), 0);
    sprite.DepleteSpellLevelMage(1, CResRef(), 0);
    sprite.DepleteSpellLevelMage(1, CResRef(), 0);
    ASSERT_EQ(Castable(level1), "-----");
    sprite.m_derivedStats.m_memorizedSpellsLevelArcane[0].m_nMemorizableSpellsAfterEffects = 2;
    // Set above the five entries on purpose, so the restore has to end at the list's end and write
    // back 5.
    record.m_nMemorizedSpells = 7;
    sprite.RestoreMemorizedSpellsMage();
    EXPECT_EQ(Castable(level1), "cc---");
    EXPECT_EQ(record.m_nMemorizedSpells, 5u);

    // A sorcerer regains every copy.
    CreatureFile file;
    file.klass = 19;
    CGameSprite& sorcerer = Creature(file);
    Memorized(sorcerer.m_memorizedSpellsMage[0], sorcerer.m_memorizedSpellsLevelMage[0],
              {{"SPWI101", false}, {"SPWI102", false}, {"SPWI103", false}});
    sorcerer.RestoreMemorizedSpellsMage();
    EXPECT_EQ(Castable(sorcerer.m_memorizedSpellsMage[0]), "ccc");
    // Innate abilities: the first count entries.
    Memorized(sorcerer.m_memorizedSpellsInnate, sorcerer.m_memorizedSpellsLevelInnate,
              {{"SPWI101", false}, {"SPWI102", false}});
    // Two entries but a count of 1: the restore goes by the count, so the second ability stays
    // used.
    sorcerer.m_memorizedSpellsLevelInnate.m_nMemorizedSpells = 1;
    sorcerer.RestoreMemorizedSpellsInnate();
    EXPECT_EQ(Castable(sorcerer.m_memorizedSpellsInnate), "c-");

    // Forgetting everything empties both lists of every level.
    sorcerer.AddKnownSpell(CResRef("SPWI101"), 0);
    sorcerer.RemoveAllKnownSpellsMage();
    EXPECT_TRUE(sorcerer.m_memorizedSpellsMage[0].IsEmpty());
    EXPECT_TRUE(sorcerer.m_knownSpellsMage[0].IsEmpty());
    EXPECT_EQ(sorcerer.m_memorizedSpellsLevelMage[0].m_nMemorizedSpells, 0u);
    sprite.UnmemorizeAllMage();
    EXPECT_TRUE(level1.IsEmpty());
    EXPECT_EQ(record.m_nMemorizedSpells, 0u);
}

TEST_F(CGameSpriteSpellBookTest, SortingPutsCastableCopiesFirstAndDropsMissingSpells)
{
    Spell("SPWI101", kMage, 1, "Bolt");
    Spell("SPWI102", kMage, 1, "Armor");
    Spell("SPWI103", kMage, 1, "Armor");
    CGameSprite& sprite = Creature();
    CGameSprite::CMemorizedSpellList& level1 = sprite.m_memorizedSpellsMage[0];
    // GONE has no spell file, so it is dropped although it is castable. SPWI102 and SPWI103 share
    // the text "Armor", and SPWI102 comes first because it did so in this list.
    Memorized(level1, sprite.m_memorizedSpellsLevelMage[0],
              {{"SPWI101", false}, {"SPWI102", false}, {"GONE", true}, {"SPWI101", true}, {"SPWI103", false},
               {"SPWI102", true}});
    sprite.SortMemorizedSpells();
    // "Armor" twice by name text in their old order, the castable copy
    // first; then "Bolt", castable first.
    EXPECT_EQ(Names(level1), (std::vector<std::string>{"SPWI102", "SPWI102", "SPWI103", "SPWI101", "SPWI101"}));
    EXPECT_EQ(Castable(level1), "c--c-");
}

TEST_F(CGameSpriteSpellBookTest, PriestsKnowTheSpellsTheirCallingAllows)
{
    datakit::TwoDAWriter counts("0");
    counts.Columns({"1", "2"});
    // The row gives the number of priest spells per level: 5 at level 1, which covers SPPR101 to
    // SPPR105, and 0 at level 2.
    counts.Row("PRIEST", {"5", "0"});
    Table("SPELLS", counts);
    datakit::TwoDAWriter hidden("0");
    hidden.Columns({"IS_HIDDEN", "IS_REMOVED"});
    // SPPR105 is kept out by this table alone, since its file has no exclusion bits.
    hidden.Row("SPPR105", {"1", "0"});
    Table("HIDESPL", hidden);
    Spell("SPPR101", kPriest, 1);
    Spell("SPPR102", kPriest, 1, "", 0x40000000u);
    Spell("SPPR103", kPriest, 1, "", 0x80000000u);
    Spell("SPPR104", kPriest, 1, "", 0x4);
    Spell("SPPR105", kPriest, 1);
    // SPPR102 and SPPR103 carry different exclusion bits. Classes 3 and 6 get SPPR103, 11 and 12
    // get SPPR102, and 18 gets both only with the option at 0. SPPR104 is in no row's result, and
    // kit 0x10 leaves class 6 with nothing.
    const struct {
        uint8_t klass;
        uint32_t kit;
        int32_t clericRangerOption;
        std::vector<std::string> known;
    } cases[] = {
        {3, 0, 1, {"SPPR101", "SPPR103"}},
        {6, 0, 1, {"SPPR101", "SPPR103"}},
        {6, 0x10, 1, {}},
        {11, 0, 1, {"SPPR101", "SPPR102"}},
        {12, 0, 1, {"SPPR101", "SPPR102"}},
        {18, 0, 1, {"SPPR101", "SPPR103"}},
        {18, 0, 0, {"SPPR101", "SPPR102", "SPPR103"}},
    };
    for (const auto& k : cases) {
        CreatureFile file;
        file.klass = k.klass;
        file.kit = k.kit;
        file.alignment = 0x11;
        file.levels = {5, 5, 0};
        CGameSprite& sprite = Creature(file);
        // Set in each round and before the spells are added, because the option decides what class
        // 18 learns.
        Game().GetOptions()->m_bClericRangerSpells = k.clericRangerOption;
        sprite.m_derivedStats.m_memorizedSpellsLevelDivine[0].m_nMemorizableSpellsAfterEffects = 1;
        sprite.AddKnownPriestSpells();
        // The second call must add nothing: a spell already known keeps its one record.
        sprite.AddKnownPriestSpells();
        std::vector<std::string> names = Names(sprite.m_knownSpellsPriest[0]);
        // The spells have no name text to order them, so the ids are sorted to compare the set and
        // not the list order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, k.known) << int(k.klass) << "/" << k.kit << "/" << k.clericRangerOption;
        // No slots at a level: nothing offered there.
        EXPECT_TRUE(sprite.m_knownSpellsPriest[1].IsEmpty());
    }
}

// The function is static, so no application or creature is needed.
TEST(CGameSpriteSpellBookLevels, MinimumCasterLevels)
{
    // Entry 0 is for spell level 1. The last entry of each table lies past the highest level of
    // its kind and repeats the value before it: priest 8 gives 14 like 7, mage 10 gives 18 like 9.
    const int32_t priest[] = {1, 3, 5, 7, 9, 11, 14, 14};
    const int32_t mage[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 18};
    for (int32_t level = 1; level <= 8; ++level)
        EXPECT_EQ(CGameSprite::GetMinimumCasterLevel(level, 2), priest[level - 1]) << level;
    for (int32_t level = 1; level <= 10; ++level)
        EXPECT_EQ(CGameSprite::GetMinimumCasterLevel(level, 1), mage[level - 1]) << level;
    // Level 0 gives the same as a level too high, 14 for a priest. A type that is neither mage nor
    // priest gives 1 at level 3.
    EXPECT_EQ(CGameSprite::GetMinimumCasterLevel(0, 2), 14);
    EXPECT_EQ(CGameSprite::GetMinimumCasterLevel(3, 4), 1);
}
