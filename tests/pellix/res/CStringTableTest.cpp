/*
 * Checks talk-table lookup and text overrides on data built in memory. The fixture opens one table
 * in slot 0 and a copy that differs only in entry 1 in slot 1, then maps seven engine references
 * onto entries. Tests fetch through m_table, where an override comes before the entry's own text;
 * loading, packing and numbering of overrides are also tried on separate objects. The Lua pointer
 * and the resource table are global, so TearDown resets both for the next test.
 */
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/OverrideWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using datakit::TlkEntry;

namespace {

class CStringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_lua = luaL_newstate();
        PellixSetLua(m_lua);
        // In the first field, 1 marks text, 2 a sound and 4 tokens: entry 2 has only a sound, and
        // entry 3's 5 is text plus tokens.
        std::vector<TlkEntry> entries(1300);
        entries[0] = {1, "", 0, 0, "<NO TEXT>"};
        entries[1] = {1, "", 0, 0, "Normal one"};
        entries[2] = {2, "SNDHELLO", 7, 9, ""};
        entries[3] = {5, "", 0, 0, "Hello <CHARNAME>!\n\n"};
        entries[1234] = {1, "", 0, 0, "Engine text"};
        m_normal = Bytes(datakit::WriteTlk(entries));
        entries[1].text = "Female one";
        m_female = Bytes(datakit::WriteTlk(entries));
        ASSERT_TRUE(m_table.OpenData(0, m_normal));
        ASSERT_TRUE(m_table.OpenData(1, m_female));
        // Index 5 leads to entry 1234, so reference 0xF00005 reads "Engine text". Both 0 and
        // 0xFFFFFFFF stand for no string.
        uint32_t engine[7] = {0, 0, 0, 0, 0, 1234, 0xFFFFFFFFu};
        m_table.SetEngineStrings(CStringTable::kEngineBase, 7, engine);
    }
    void TearDown() override
    {
        dimmResetResTable();
        // The global pointer is cleared before lua_close, so it never refers to a closed state.
        PellixSetLua(nullptr);
        lua_close(m_lua);
    }
    // Ignores Fetch's result, so after a failed fetch it returns whatever text the call left in
    // the entry. With plain set, the number that m_bStrrefOn puts in front is left out.
    std::string Text(uint32_t strref, bool plain = false)
    {
        CStringTableEntry e;
        m_table.Fetch(strref, e, plain);
        return std::string(e.m_text.GetString(), size_t(e.m_text.GetLength()));
    }

    lua_State* m_lua = nullptr;
    std::vector<uint8_t> m_normal, m_female;
    CStringTable m_table;
};

} // namespace

TEST_F(CStringTableTest, FetchesTextsSoundsAndEngineStrings)
{
    CStringTableEntry e;
    // Entry 0 holds "<NO TEXT>", yet reference 0 succeeds with an empty text. So does 0xFFFFFFFF,
    // whose low 24 bits, 16777215, would otherwise lie far past the table.
    for (uint32_t empty : {0u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(m_table.Fetch(empty, e));
        EXPECT_EQ(e.m_text, "");
    }
    EXPECT_EQ(Text(1), "Normal one");
    EXPECT_EQ(Text(0xF00005), "Engine text");
    // Engine strings the data maps to no string say nothing, not the text
    // of the table's entry 0.
    for (uint32_t unmapped : {0xF00001u, 0xF00006u}) {
        EXPECT_TRUE(m_table.Fetch(unmapped, e)) << unmapped;
        EXPECT_EQ(e.m_text, "") << unmapped;
        EXPECT_EQ(e.m_soundResRef, "") << unmapped;
    }
    EXPECT_EQ(Text(0x5000001), "Normal one");   // only the low 24 bits index
    ASSERT_TRUE(m_table.Fetch(2, e));
    EXPECT_EQ(e.m_text, "");
    EXPECT_EQ(e.m_soundResRef, "SNDHELLO");
    EXPECT_EQ(e.m_volumeVariance, 7u);
    EXPECT_EQ(e.m_pitchVariance, 9u);
    // The last valid entry is 1299. A failed text fetch still fills in a message, while FetchSound
    // past the end returns true with an empty name.
    EXPECT_FALSE(m_table.Fetch(1300, e));
    EXPECT_EQ(e.m_text, "Invalid: 1300");
    EXPECT_TRUE(m_table.FetchSound(2, e));
    EXPECT_EQ(e.m_soundResRef, "SNDHELLO");
    EXPECT_TRUE(m_table.FetchSound(99999, e));
    EXPECT_EQ(e.m_soundResRef, "");
}

TEST_F(CStringTableTest, NumberDisplayPrefixesTexts)
{
    m_table.m_bStrrefOn = true;
    // The number shown is that of the entry reached, 1234, not the engine reference asked for.
    EXPECT_EQ(Text(0xF00005), "1234 : Engine text");
    EXPECT_EQ(Text(1, true), "Normal one");
    EXPECT_EQ(Text(2), "2 : NOTEXT");
    EXPECT_EQ(Text(0), "");
}

TEST_F(CStringTableTest, SubstitutesTokens)
{
    m_table.m_tokens["CHARNAME"] = "Ana";
    EXPECT_EQ(Text(3), "Hello Ana!");
    struct Case {
        const char* in;
        const char* out;
    };
    // Unknown tokens and bracketed parts vanish, a backslash keeps the next character literally,
    // and an unclosed < or [ cuts off the rest. Carriage returns go everywhere, newlines only at
    // the end.
    const Case cases[] = {
        {"Hello <CHARNAME>!", "Hello Ana!"}, {"x<MISSING>y", "xy"},  {"a[b]c", "ac"},
        {"a\\[b", "a[b"},                    {"a\\<b>", "a<b>"},     {"keep <unclosed", "keep "},
        {"open [bracket", "open "},          {"cr\r\nlf\n\n", "cr\nlf"}, {"caf\xC3\xA9 <CHARNAME>", "caf\xC3\xA9 Ana"},
        {"trailing\\", "trailing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_table.SubstituteTokens(c.in, 4), c.out) << c.in;
    EXPECT_EQ(m_table.SubstituteTokens("a[b]<c>\r", 1), "a[b]<c>\r");   // no token flag
}

TEST_F(CStringTableTest, FemaleTableFallsBackToNormal)
{
    TempDir dir;
    std::string missing = dir / "none.tlk";
    // SetUp had opened the female data in slot 1, so "Normal one" below shows that a failed open
    // leaves the slot without its earlier table.
    EXPECT_FALSE(m_table.OpenFile(1, missing.c_str()));
    m_table.m_nCurrentTable = 1;
    EXPECT_EQ(Text(1), "Normal one");
    std::string path = dir.WriteFile("dialogf.tlk", std::string(m_female.begin(), m_female.end()));
    EXPECT_TRUE(m_table.OpenFile(1, path.c_str()));
    EXPECT_EQ(Text(1), "Female one");
    m_table.m_nCurrentTable = 0;
    EXPECT_EQ(Text(1), "Normal one");
}

TEST_F(CStringTableTest, RejectsTablesAndTextsOutsideTheData)
{
    LogCapture log;
    CStringTable t;
    CStringTableEntry e;
    EXPECT_FALSE(t.Fetch(1, e));   // no table open
    auto shortTable = m_normal;
    // Keeps the 18-byte header, which still counts 1300 entries, but only 10 of the 26-byte
    // records.
    shortTable.resize(18 + 26 * 10);
    EXPECT_FALSE(t.OpenData(0, shortTable));
    EXPECT_FALSE(t.OpenData(0, Bytes("TLX V1  ")));
    auto badText = m_normal;
    badText[18 + 26 * 1 + 22] = 0xFF;   // length of entry 1 past the end
    badText[18 + 26 * 1 + 25] = 0x7F;
    // Opening checks that the records fit, not each text; the patched length, 0x7F0000FF, is
    // caught only when entry 1 is fetched.
    ASSERT_TRUE(t.OpenData(0, badText));
    EXPECT_FALSE(t.Fetch(1, e));
    EXPECT_EQ(e.m_text, "");
    EXPECT_TRUE(log.Contains("TLK"));
    EXPECT_TRUE(log.Contains("TLK: talk table data refused: no talk-table header (8 bytes)"));
    EXPECT_TRUE(log.Contains("TLK: talk table data refused: 1300 entries past the end"));
}

TEST_F(CStringTableTest, OverrideBlocksOfUnknownVersionsAreRefused)
{
    auto v1 = datakit::WriteOverridesV1({{10, "kept"}});
    auto p = Bytes(v1.pieces);
    // Version 2 is not in the list, as packed blocks carry it. The log prints the number signed,
    // so 0xFFFFFFFF must appear as -1.
    for (uint32_t version : {0u, 1u, 3u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        auto t = Bytes(datakit::WriteOverrideTableV1({{10, 0}}, version));
        CStringOverrides o;
        LogCapture log;
        o.Load(t.data(), t.size(), p.data(), p.size());
        CString text;
        const bool known = version <= 1;
        EXPECT_EQ(o.Fetch(10, text), known) << version;
        EXPECT_EQ(log.Contains("Override strings: default.toh refused: unknown version " + std::to_string(int32_t(version))),
                  !known)
            << version;
    }
}

TEST_F(CStringTableTest, OverridesWinAndRoundTrip)
{
    m_table.LoadOverrides();   // no block: enabled and empty
    EXPECT_TRUE(m_table.m_overrides.IsEnabled());
    m_table.m_overrides.Set(1234, "Changed");
    m_table.m_overrides.Set(1, "Also for the female table");
    m_table.m_nCurrentTable = 1;
    EXPECT_EQ(Text(0xF00005), "Engine text");   // the override is for 1234, not 0xF00005
    EXPECT_EQ(Text(1234), "Changed");
    EXPECT_EQ(Text(1), "Also for the female table");
    m_table.m_bStrrefOn = true;
    EXPECT_EQ(Text(1234), "Changed");           // no number in front
    EXPECT_EQ(m_table.m_overrides.Add("new"), CStringOverrides::kFirstAdded);
    // Removing the override uncovers the entry of the current table, here the female one.
    m_table.m_overrides.Remove(1);
    m_table.m_bStrrefOn = false;
    EXPECT_EQ(Text(1), "Female one");

    const size_t size = m_table.m_overrides.GetPackedSize();
    std::vector<uint8_t> block(size);
    ASSERT_EQ(m_table.m_overrides.CopyPacked(block.data(), size), size);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "TLK ");
    EXPECT_EQ(block[4], 2);
    // A new game drops the saved block with the rest of the save set.
    dimmDropSaveResources();
    m_table.LoadOverrides();
    EXPECT_EQ(Text(1234), "Engine text");
    CStringOverrides other;
    other.SetPacked(block.data(), block.size());
    EXPECT_EQ(Text(1234), "Changed");
    CString added;
    EXPECT_TRUE(other.Fetch(3000000, added));
    EXPECT_EQ(added, "new");
    EXPECT_EQ(other.Add("next"), 3000001);
}

TEST_F(CStringTableTest, AddContinuesAfterHighestLoaded)
{
    CStringOverrides o;
    o.Set(3000004, "a");
    o.Set(3000009, "b");
    o.Set(17, "c");
    std::vector<uint8_t> block = o.Pack();
    o.Load(block.data(), block.size());
    // One past the highest loaded number: the gap between 3000004 and 3000009 is not filled, and
    // 17 has no influence.
    EXPECT_EQ(o.Add("d"), 3000010);
    // References from 0xF0000D up each count one more.
    CStringOverrides engine;
    engine.Load(nullptr, 0);
    engine.Set(0xF0000D, "e");
    engine.Set(0xF00100, "f");
    block = engine.Pack();
    engine.Load(block.data(), block.size());
    // 3000000 plus two such references gives 3000002; counting on from the highest one, 0xF00100,
    // would give 15728897.
    EXPECT_EQ(engine.Add("g"), 3000002);
}

TEST_F(CStringTableTest, VersionOneOverridesJoinPiecesAndStopOnCycles)
{
    LogCapture log;
    // These 607 bytes exceed the 512 that one piece holds, so the text must be joined from two.
    // The blanks and newline at its end must not survive.
    const std::string longText = std::string(600, 'L') + "end   \n";
    auto v1 = datakit::WriteOverridesV1({{10, "short  "}, {11, longText}});
    // A third entry whose chain loops between two pieces.
    const uint32_t base = uint32_t(v1.pieces.size());
    // Each pair is a reference and the offset of its first piece. Pieces take 524 bytes, so 11
    // starts at the second piece, and 12 starts at base, where the looping pair is appended.
    auto table = datakit::WriteOverrideTableV1({{10, 0}, {11, 524}, {12, base}});
    std::string allPieces = v1.pieces + datakit::WriteOverridePieces({{"loop", base + 524}, {"again", base}});
    auto t = Bytes(table), p = Bytes(allPieces);
    CStringOverrides o;
    o.Load(t.data(), t.size(), p.data(), p.size());
    CString text;
    ASSERT_TRUE(o.Fetch(10, text));
    EXPECT_EQ(text, "short");
    ASSERT_TRUE(o.Fetch(11, text));
    EXPECT_EQ(text, (std::string(600, 'L') + "end").c_str());
    // The loop ends where it returns: 512 bytes of "loop", then "again".
    ASSERT_TRUE(o.Fetch(12, text));
    EXPECT_EQ(text, "loop");
    EXPECT_TRUE(log.Contains("loops"));
    EXPECT_EQ(o.Add("x"), 3000000);   // version-1 entries do not move the numbering
}
