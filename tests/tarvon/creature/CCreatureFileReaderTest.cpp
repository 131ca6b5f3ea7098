/*
 * Writes creature images with the data kit, reads them back through CCreatureFileReader and checks
 * fields, tables, limits and log lines. Sample supplies one well-formed creature, and the tests
 * use its image as it is or change a field first to provoke one outcome. A LogCapture is made just
 * before the calls it watches, because the number of lines matters as well as their text. An image
 * string has to outlive the reader when effect data is read, since GetEffectData points into it.
 */
#include "tarvon/creature/CCreatureFileReader.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using datakit::CreatureFile;
using datakit::WriteCreatureFile;

namespace {

CCreatureFileReader Read(const std::string& image, bool bCheck = true)
{
    return CCreatureFileReader(image.data(), uint32_t(image.size()), "GOBLIN", bCheck);
}

CreatureFile Sample()
{
    CreatureFile c;
    c.name = 1234;
    c.flags = 0x30000;
    c.state = 0x800;
    c.hitPoints = -3;
    c.animation = 0x7F3D;
    c.colors = {255, 199, 200, 3, 4, 5, 6};
    c.thac0 = -2;
    c.kit = 0x40001234;
    c.speech[99] = 77;
    c.con = 17;
    // LAST5678 uses all eight characters of a script name, which leaves no room for a terminator,
    // so the test compares it by length.
    c.scripts = {"SCRIPT1", "", "NONE", "", "LAST5678"};
    c.ea = 255;
    c.general = 4;
    c.specialCase = {1, 2, 3, 4, 5};
    c.alignment = 0x22;
    c.scriptName = "goblin_chief";
    c.dialog = "GOBDLG";
    c.knownSpells = {{"SPWI101", 0, 1}, {"SPPR101", 0, 0}};
    // Each level names its run of memorized spells by first index and count: the first level takes
    // entry 0 of the list below, the second entry 1.
    c.memorizationLevels = {{0, 2, 2, 1, 0, 1}, {1, 1, 1, 0, 1, 1}};
    c.memorizedSpells = {{"SPWI101", 1}, {"SPPR201", 0}};
    c.items = {{"SWORD", 5, {1, 2, 3}, 0x8}, {"HELM", 0, {0, 0, 0}, 0}};
    // Slots 0 and 9 hold item indices, so 1 means HELM and 0 means SWORD. Zero is a real entry; a
    // slot left unset reads 0xFFFF.
    c.slots[0] = 1;
    c.slots[9] = 0;
    c.slots[38] = 0;
    c.slots[39] = 1;
    c.effects = {{12, 1, 0, 5, 6, 0, 0, ""}, {13, 2, 0, 7, 8, 0, 0, ""}};
    return c;
}

} // namespace

TEST(CCreatureFileReaderTest, ReadsEveryTableOfAWrittenImage)
{
    const CreatureFile c = Sample();
    const std::string image = WriteCreatureFile(c);
    const CCreatureFileReader r = Read(image);
    ASSERT_TRUE(r.IsValid());
    const CCreatureFileHeader& h = r.GetHeader();
    const CCreatureFileBaseStats& b = h.m_baseStats;
    // The unary plus makes a promoted copy of the field, so the macro binds no reference to the
    // field itself and byte-sized values print as numbers.
    EXPECT_EQ(+b.m_name, 1234u);
    EXPECT_EQ(+b.m_flags, 0x30000u);
    EXPECT_EQ(+b.m_generalState, 0x800u);
    // The field has to be read as signed: an unsigned 16-bit value would promote to 65533.
    EXPECT_EQ(+b.m_hitPoints, -3);
    EXPECT_EQ(+b.m_animationType, 0x7F3Du);
    EXPECT_EQ(+b.m_colors[0], 255);
    EXPECT_EQ(+b.m_colors[6], 6);
    EXPECT_EQ(+b.m_thac0, -2);
    EXPECT_EQ(+b.m_speech[99], 77u);
    EXPECT_EQ(+b.m_con, 17);
    // The kit is stored with its 16-bit halves exchanged.
    EXPECT_EQ(uint32_t(b.m_kitHigh) << 16 | b.m_kitLow, 0x40001234u);
    EXPECT_EQ(std::string(b.m_scripts[4], 8), "LAST5678");
    EXPECT_EQ(+h.m_EA, 255);
    EXPECT_EQ(+h.m_General, 4);
    EXPECT_EQ(+h.m_SpecialCase[4], 5);
    EXPECT_EQ(+h.m_Alignment, 0x22);
    EXPECT_STREQ(h.m_scriptName, "goblin_chief");
    EXPECT_EQ(std::string(h.m_dialog, 6), "GOBDLG");

    ASSERT_EQ(r.m_knownSpells.GetCount(), 2u);
    EXPECT_STREQ(r.m_knownSpells[1].m_spellId, "SPPR101");
    EXPECT_EQ(r.m_knownSpells[0].m_spellType, 1);
    ASSERT_EQ(r.m_memorizationLevels.GetCount(), 2u);
    EXPECT_EQ(r.m_memorizationLevels[1].m_firstMemorizedSpell, 1u);
    EXPECT_EQ(r.m_memorizationLevels[0].m_spellType, 1);
    ASSERT_EQ(r.m_memorizedSpells.GetCount(), 2u);
    EXPECT_EQ(r.m_memorizedSpells[0].m_flags, 1u);
    ASSERT_EQ(r.m_items.GetCount(), 2u);
    EXPECT_EQ(std::string(r.m_items[0].m_itemId, 5), "SWORD");
    EXPECT_EQ(r.m_items[0].m_wear, 5);
    EXPECT_EQ(r.m_items[0].m_usageCount[2], 3);
    EXPECT_EQ(r.m_items[0].m_flags, 0x8u);
    EXPECT_EQ(r.GetSlotEntry(0), 1);
    EXPECT_EQ(r.GetSlotEntry(1), 0xFFFF);
    EXPECT_EQ(r.GetSlotEntry(9), 0);
    EXPECT_EQ(r.GetSlotEntry(CCreatureFileReader::kSlotSelectedAbility), 1);
    // Index 40 is one past the last slot and reads as empty, not as whatever bytes follow the
    // table.
    EXPECT_EQ(r.GetSlotEntry(40), 0xFFFF);
}

TEST(CCreatureFileReaderTest, EffectVersionChoosesTheRecordSize)
{
    // Version 0 selects the 48-byte record; 1 and 7 both select the 264-byte one, so the long form
    // is not tied to the value 1.
    for (const auto& [version, size] : {std::pair{0, 48u}, std::pair{1, 264u}, std::pair{7, 264u}}) {
        CreatureFile c = Sample();
        c.effectVersion = uint8_t(version);
        const std::string image = WriteCreatureFile(c);
        const CCreatureFileReader r = Read(image);
        EXPECT_EQ(r.GetEffectRecordSize(), size) << version;
        ASSERT_EQ(r.GetEffectCount(), 2u) << version;
        // The effect table is the image's last bytes: 96 or 528 of them.
        EXPECT_EQ(r.GetEffectData() + 2 * size, reinterpret_cast<const uint8_t*>(image.data()) + image.size());
        // The long record opens with eight bytes before its opcode.
        uint16_t opcode;
        // Reads the second record, whose opcode is 13 in Sample: at offset 48 in the short form
        // and at 264 + 8 = 272 in the long one. memcpy is used because the address need not be
        // aligned for a uint16_t.
        std::memcpy(&opcode, r.GetEffectData() + size + (size == 48u ? 0 : 8), 2);
        EXPECT_EQ(opcode, 13) << version;
    }
}

TEST(CCreatureFileReaderTest, RefusesShortOrUnsignedImages)
{
    const std::string image = WriteCreatureFile(Sample());
    {
        LogCapture log;
        const CCreatureFileReader r = Read(image.substr(0, 723));
        EXPECT_FALSE(r.IsValid());
        EXPECT_EQ(r.m_items.GetCount(), 0u);
        EXPECT_EQ(r.GetSlotEntry(0), 0xFFFF);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("GOBLIN"), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("shorter"), std::string::npos);
    }
    CreatureFile unsigned_ = Sample();
    unsigned_.signature = "XXXX";
    const std::string bad = WriteCreatureFile(unsigned_);
    {
        LogCapture log;
        EXPECT_FALSE(Read(bad, true).IsValid());
        EXPECT_TRUE(log.Contains("not signed"));
    }
    // Images embedded in saves and areas are read without the signature test.
    EXPECT_TRUE(Read(bad, false).IsValid());
    EXPECT_EQ(Read(bad, false).m_items.GetCount(), 2u);
    // Nothing is read through a null image.
    EXPECT_FALSE(CCreatureFileReader(nullptr, 5000, "NULL", false).IsValid());
}

// A table that leaves the image reads as empty with one line naming the
// resource; the other tables still read.
TEST(CCreatureFileReaderTest, TablesOutsideTheImageReadEmpty)
{
    struct Case {
        const char* what;
        std::function<void(CreatureFile&)> damage;
        std::function<uint32_t(const CCreatureFileReader&)> count;
    };
    // All but the levels offset, which is simply past the end, catch sums done in 32 bits. Two
    // known spells of 12 bytes at 0xFFFFFFF8 would wrap to an end of 0x10, and 0x40000000
    // memorized spells of 12 bytes would multiply to 0; either would then seem to fit.
    const Case cases[] = {
        {"known spells", [](CreatureFile& c) { c.knownSpellsOffset = 0xFFFFFFF8; },
         [](const CCreatureFileReader& r) { return r.m_knownSpells.GetCount(); }},
        {"memorisation levels", [](CreatureFile& c) { c.levelsOffset = 5000; },
         [](const CCreatureFileReader& r) { return r.m_memorizationLevels.GetCount(); }},
        {"memorised spells", [](CreatureFile& c) { c.memorizedCount = 0x40000000; },
         [](const CCreatureFileReader& r) { return r.m_memorizedSpells.GetCount(); }},
        {"items", [](CreatureFile& c) { c.itemsOffset = 0xFFFFFFFF; },
         [](const CCreatureFileReader& r) { return r.m_items.GetCount(); }},
        {"item slot", [](CreatureFile& c) { c.slotsOffset = 0xFFFFFFF0; },
         [](const CCreatureFileReader& r) { return uint32_t(r.HasSlotTable() ? 1 : 0); }},
        {"effects", [](CreatureFile& c) { c.effectsCount = 0x20000000; },
         [](const CCreatureFileReader& r) { return r.GetEffectCount(); }},
    };
    for (const Case& k : cases) {
        CreatureFile c = Sample();
        k.damage(c);
        const std::string image = WriteCreatureFile(c);
        LogCapture log;
        const CCreatureFileReader r = Read(image);
        ASSERT_TRUE(r.IsValid()) << k.what;
        EXPECT_EQ(k.count(r), 0u) << k.what;
        // One damaged table gives exactly one line, so the intact tables must not be reported.
        ASSERT_EQ(log.Lines().size(), 1u) << k.what;
        EXPECT_NE(log.Lines()[0].find("GOBLIN"), std::string::npos) << k.what;
        EXPECT_NE(log.Lines()[0].find(k.what), std::string::npos) << log.Lines()[0];
        // An undamaged table still reads.
        EXPECT_EQ(r.m_knownSpells.GetCount() + r.m_items.GetCount() > 0, true) << k.what;
    }
    // Without a slot table every entry reads empty.
    CreatureFile c = Sample();
    // The slot table is 40 entries of two bytes, 80 in all, so a start 79 bytes before the end
    // leaves it one byte short. The creature is written once to learn the size and again with the
    // new offset.
    c.slotsOffset = uint32_t(WriteCreatureFile(c).size()) - 79;
    const std::string image = WriteCreatureFile(c);
    EXPECT_EQ(Read(image).GetSlotEntry(38), 0xFFFF);
}

TEST(CCreatureFileReaderTest, LevelLimitsPerSpellType)
{
    const std::string image = WriteCreatureFile(Sample());
    const CCreatureFileReader r = Read(image);
    struct Case {
        uint16_t type, level;
        bool usable, logged;
    };
    // Levels count from zero. Type 0 goes up to 6, type 1 up to 8, and type 2 has level 0 alone;
    // one higher is refused with a log line. The types above 2 are refused silently.
    const Case cases[] = {
        {0, 6, true, false}, {0, 7, false, true}, {1, 8, true, false}, {1, 9, false, true},
        {2, 0, true, false}, {2, 1, false, true}, {3, 0, false, false}, {0xFFFF, 0, false, false},
    };
    for (const Case& k : cases) {
        LogCapture log;
        CCreatureFileKnownSpell spell = {};
        spell.m_spellType = k.type;
        spell.m_spellLevel = k.level;
        CCreatureFileMemorizedSpellLevel level = {};
        level.m_spellType = k.type;
        level.m_spellLevel = k.level;
        EXPECT_EQ(r.IsKnownSpellUsable(spell), k.usable) << k.type << " " << k.level;
        EXPECT_EQ(r.IsLevelUsable(level), k.usable) << k.type << " " << k.level;
        // Each of the two checks logs once for a level over the limit, which makes two lines in
        // this capture.
        EXPECT_EQ(log.Lines().size(), k.logged ? 2u : 0u) << k.type << " " << k.level;
    }
}

TEST(CCreatureFileReaderTest, MemorizedRangesStayInsideTheTable)
{
    CreatureFile c = Sample();
    // Six copies join Sample's two spells, so valid indices run from 0 to 7.
    c.memorizedSpells.resize(8, {"SPWI102", 1});
    const std::string image = WriteCreatureFile(c);
    const CCreatureFileReader r = Read(image);
    struct Case {
        uint32_t first, count;
        bool inside;
    };
    // A range fits when first + count is at most 8: 5 + 3 does, 5 + 4 does not. A count of 0
    // touches nothing and fits wherever it starts. 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and
    // must still be refused.
    const Case cases[] = {
        {5, 3, true}, {0, 0, true}, {0xFFFFFFFF, 0, true}, {5, 4, false}, {8, 1, false}, {0xFFFFFFFF, 2, false},
    };
    for (const Case& k : cases) {
        LogCapture log;
        CCreatureFileMemorizedSpellLevel level = {};
        level.m_firstMemorizedSpell = k.first;
        level.m_nMemorizedSpells = k.count;
        EXPECT_EQ(r.IsMemorizedRangeInside(level), k.inside) << k.first << "+" << k.count;
        EXPECT_EQ(log.Count("GOBLIN"), k.inside ? 0u : 1u);
    }
}
