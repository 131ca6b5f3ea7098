// The spell-book tables of the character table, through the real export:
// casters from the data-kit creature writer with known and memorised
// spells, contingencies and sequencers from effect records in the creature
// file, and spells from the SPL writer.

#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <string>

namespace {

datakit::CreatureFile Caster(uint8_t klass)
{
    datakit::CreatureFile file;
    file.name = 3;
    file.klass = klass;
    file.levels = {5, 0, 0};
    return file;
}

datakit::EffectFileData StoredSpells(uint32_t opcode, const std::string& source, bool listed,
                                     const std::string& first, const std::string& second, const std::string& third)
{
    datakit::EffectFileData record;
    record.opcode = opcode;
    record.targetType = 1;
    record.timing = 1;
    record.param1 = 2; // the target as stored
    record.param2 = 3; // the condition as stored
    record.param3 = listed ? 1 : 0;
    record.resource = first;
    record.resource2 = second;
    record.resource3 = third;
    record.sourceType = 1;
    record.sourceResource = source;
    return record;
}

} // namespace

class CharacterSpellBookTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        for (const char* name : {"SPWI101", "SPWI102"}) {
            datakit::SpellFileData spell;
            spell.name = name[6] == '1' ? 21 : 23;
            spell.description = name[6] == '1' ? 22 : 24;
            spell.icon = std::string(name) + "C";
            spell.abilities.push_back({});
            Override(std::string(name) + ".spl", datakit::SpellFile(spell));
        }
    }
    // Exports the creature built from the file; R is its record.
    CGameSprite* Export(const datakit::CreatureFile& file)
    {
        Game();
        EXPECT_EQ(LuaRunText("characters = {} function t(key) return key end"), "");
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature == nullptr)
            return nullptr;
        creature->m_bStatsChanged = 1;
        creature->RefreshDerivedStats(1);
        creature->UpdateLuaCharacterTable();
        EXPECT_EQ(LuaRunText("R = characters[" + std::to_string(creature->m_id) + "]"), "");
        return creature;
    }
    // The fields of a spell entry, in the order of the entry's table.
    static std::string Entry(const std::string& entry)
    {
        return LuaValueText("(function(e) return table.concat({e.resref, e.icon, e.name, e.description, "
                            "e.memorizedCount, e.castableCount, e.level, e.index, e.memorizedIndex, "
                            "'[' .. e.masterResref .. ']'}, ' ') end)(" +
                            entry + ")");
    }
};

// A known spell memorised three times (once in lower case) with one copy
// cast; one not memorised, though a longer name that begins with it is;
// one whose resource is missing. The priest levels of a mage
// are there, empty.
TEST_F(CharacterSpellBookTest, KnownSpellsCountTheirMemorisedAndCastableCopies)
{
    datakit::CreatureFile file = Caster(1);
    file.knownSpells = {{"SPWI101", 0, 1}, {"SPWI102", 0, 1}, {"NOSPELL", 0, 1}};
    file.memorizationLevels = {{0, 4, 4, 1, 0, 4}};
    file.memorizedSpells = {{"SPWI101", 1}, {"spwi101", 0}, {"SPWI102X", 1}, {"SPWI101", 1}};
    CGameSprite* creature = Export(file);
    ASSERT_NE(creature, nullptr);
    // The creature keeps its known spells in name order.
    EXPECT_EQ(Entry("R.mageSpells[1][1]"), "NOSPELL  -1 -1 0 0 0 0 -1 []");
    EXPECT_EQ(Entry("R.mageSpells[1][2]"), "SPWI101 SPWI101C 21 22 3 2 0 1 3 []");
    EXPECT_EQ(Entry("R.mageSpells[1][3]"), "SPWI102 SPWI102C 23 24 0 0 0 2 -1 []");
    EXPECT_EQ(LuaValueText("#R.mageSpells[1]"), "3");
    EXPECT_EQ(LuaValueText("#R.mageSpells .. ' ' .. #R.mageDetails"), "9 9");
    // Four slots; the castable copies of the first castable spell remain.
    EXPECT_EQ(LuaValueText("R.mageDetails[1].maxMemorized"), "4");
    EXPECT_EQ(LuaValueText("R.mageDetails[1].slotsRemaining"), "2");
    EXPECT_EQ(LuaValueText("#R.priestSpells .. ' ' .. #R.priestDetails"), "7 7");
    EXPECT_EQ(LuaValueText("(function() local n = 0 for l = 1, 7 do n = n + #R.priestSpells[l] + "
                           "R.priestDetails[l].maxMemorized end return n end)()"),
              "0");
}

// The four kinds of spell book by class, the paladin's by its kit.
TEST_F(CharacterSpellBookTest, BookFlagsFollowTheClassAndThePaladinsKit)
{
    struct Case {
        uint8_t klass;
        uint32_t kit;
        std::string flags; // mage, sorcerer, cleric, shaman
    } cases[] = {
        {1, 0, "true false false false"},  {5, 0, "true false false false"}, {19, 0, "false true false false"},
        {3, 0, "false false true false"},  {11, 0, "false false true false"}, {12, 0, "false false true false"},
        {6, 0, "false false true false"},  {6, 0x10, "false false false false"}, {21, 0, "false false false true"},
        {2, 0, "false false false false"}, {8, 0, "false false true false"},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Caster(c.klass);
        file.kit = c.kit;
        ASSERT_NE(Export(file), nullptr);
        EXPECT_EQ(LuaValueText("table.concat({tostring(R.hasMageBook), tostring(R.hasSorcererBook), "
                               "tostring(R.hasClericBook), tostring(R.hasShamanBook)}, ' ')"),
                  c.flags)
            << int(c.klass) << "/" << c.kit;
    }
}

// Stored contingencies and sequencers with the single-use bit are listed,
// an empty spell slot leaving a hole; one without the bit is not.
TEST_F(CharacterSpellBookTest, ListedContingenciesAndSequencersWithTheirSpells)
{
    datakit::CreatureFile file = Caster(1);
    file.effectVersion = 1;
    file.effectRecords = {StoredSpells(232, "CONTSPL", true, "SPWI101", "", "SPWI102"),
                          StoredSpells(232, "HIDDEN", false, "SPWI101", "", ""),
                          StoredSpells(256, "SEQSPL", true, "SPWI102", "SPWI101", "")};
    file.effects.resize(file.effectRecords.size());
    CGameSprite* creature = Export(file);
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 2);
    EXPECT_EQ(LuaValueText("#R.contingencySpells"), "1");
    EXPECT_EQ(LuaValueText("(function(c) return table.concat({c.condition, c.target, c.resref, "
                           "tostring(c.dispellable), tostring(c.spells[2])}, ' ') end)(R.contingencySpells[1])"),
              "3 2 CONTSPL true nil");
    EXPECT_EQ(Entry("R.contingencySpells[1].spells[1]"), "SPWI101 SPWI101C 21 22 1 1 0 0 0 []");
    EXPECT_EQ(Entry("R.contingencySpells[1].spells[3]"), "SPWI102 SPWI102C 23 24 1 1 0 0 0 []");
    EXPECT_EQ(LuaValueText("#R.sequencerSpells"), "1");
    EXPECT_EQ(LuaValueText("(function(c) return table.concat({c.resref, tostring(c.dispellable), "
                           "tostring(c.condition), c.spells[1].resref, c.spells[2].resref, tostring(c.spells[3])}, "
                           "' ') end)(R.sequencerSpells[1])"),
              "SEQSPL false nil SPWI102 SPWI101 nil");
}
