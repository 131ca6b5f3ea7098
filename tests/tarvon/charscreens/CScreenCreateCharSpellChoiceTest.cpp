// The spell choice of new casters on the real creation screen: the counts
// by class from the rule tables, the spells offered on the choice menu
// (hidden, kit-excluded, a bard's and a shaman's filtered), the menus'
// titles and help, the automatic choice, and the memorisation lists with
// their counts. Spells come from the data kit's spell writer, tables from
// its table writer, all read by the real resource manager.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>

namespace {

using datakit::TwoDAWriter;

constexpr uint8_t kChoiceMage = 1, kChoiceBard = 5, kChoiceSorcerer = 19, kChoiceShaman = 21;
// An abjurer's kit: school 1.
constexpr uint32_t kChoiceAbjurer = 0x40;

class CScreenCreateCharSpellChoiceTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        WriteSelfNamingStrings(m_install, {0xF00505, 0xF00506, 0xF002A1, 0xF00531, 0xF00532, 0xF00533}, 64);
        datakit::CreatureFile base;
        base.hitPoints = base.maxHitPoints = 10;
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        Override("XPLEVEL.2DA", TwoDAWriter("0").Columns({"1"}).Row("MAGE", {"0"}).Row("BARD", {"0"}).Build());
        // First-level cells: a mage 2 (3 to choose), a bard 1 (2), a
        // sorcerer 3, a shaman 2.
        Override("MXSPLWIZ.2DA", TwoDAWriter("0").Columns({"1", "2"}).Row("1", {"2", "0"}).Build());
        Override("MXSPLBRD.2DA", TwoDAWriter("0").Columns({"1", "2"}).Row("1", {"1", "0"}).Build());
        Override("SPLSRCKN.2DA", TwoDAWriter("0").Columns({"1", "2"}).Row("1", {"3", "0"}).Build());
        Override("SPLSHMKN.2DA", TwoDAWriter("0").Columns({"1", "2"}).Row("1", {"2", "0"}).Build());
        Override("HIDESPL.2DA", TwoDAWriter("0").Columns({"IS_HIDDEN", "IS_REMOVED"}).Row("SPWI102", {"1", "0"}).Build());
        // Mage spells of the first level: plain, hidden, excluded for an
        // abjurer (0x40), excluded for a bard (0x4000), of the abjurer's
        // school; one of the second level.
        const struct {
            const char* name;
            uint32_t exclusion;
            uint8_t school;
            uint32_t level;
            uint16_t type;
        } spells[] = {
            {"SPWI101", 0, 0, 1, 1},      {"SPWI102", 0, 0, 1, 1}, {"SPWI103", kChoiceAbjurer, 0, 1, 1},
            {"SPWI104", 0x4000, 0, 1, 1}, {"SPWI105", 0, 1, 1, 1}, {"SPWI201", 0, 0, 2, 1},
            // Priest spells: usable by all, not by good (0x4), negative.
            {"SPPR101", 0, 0, 1, 2},      {"SPPR102", 0x4, 0, 1, 2}, {"SPPR103", 0x80000000, 0, 1, 2},
        };
        for (const auto& s : spells) {
            datakit::SpellFileData spell;
            spell.spellType = s.type;
            spell.level = s.level;
            spell.exclusion = s.exclusion;
            spell.school = s.school;
            spell.icon = std::string(s.name) + "C";
            Override(std::string(s.name) + ".SPL", datakit::SpellFile(spell));
        }
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, CScreenCreateChar::kModeNewGame);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
        Lua("autopicked = 0; function autopickMageSpells() autopicked = autopicked + 1 end");
    }

    void Shape(uint8_t cls, uint32_t kit = CScreenCreateChar::kNoKit, uint8_t alignment = 0x22)
    {
        CAIObjectType type = m_sprite->m_liveType;
        type.m_class = cls;
        type.m_alignment = alignment;
        m_sprite->SetAITypeAll(type, 1, 1);
        CScreenCreateChar::SetCreatureKit(m_sprite, kit);
        m_sprite->m_baseStats.m_level[0] = 1;
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        m_creation->m_nCurrentSpellLevel = 1;
        m_creation->m_nSpellKitFlags = int32_t(kit);
        m_creation->UpdateSpellBooksLua(m_sprite);
    }

    // The keys of choose_spell, sorted, joined by blanks.
    std::string Offered() const
    {
        return LuaText("(function() local t = {} for i, e in ipairs(chargen.choose_spell) do t[i] = e.key end "
                       "table.sort(t) return table.concat(t, ' ') end)()");
    }

    CGameSprite* m_sprite = nullptr;
};

// The counts: a mage its cell and one, a specialist one more again when its
// school has a spell on the level (none on the second); a bard its cell and
// one; a sorcerer and a shaman their cells.
TEST_F(CScreenCreateCharSpellChoiceTest, TheCountIsTheClassTablesCell)
{
    const struct {
        const char* name;
        uint8_t cls;
        uint32_t kit;
        uint8_t level;
        int32_t count;
    } cases[] = {
        {"mage", kChoiceMage, CScreenCreateChar::kNoKit, 1, 3}, {"abjurer", kChoiceMage, kChoiceAbjurer, 1, 4},
        {"abjurer, second level", kChoiceMage, kChoiceAbjurer, 2, 1}, {"bard", kChoiceBard, CScreenCreateChar::kNoKit, 1, 2},
        {"sorcerer", kChoiceSorcerer, CScreenCreateChar::kNoKit, 1, 3}, {"shaman", kChoiceShaman, CScreenCreateChar::kNoKit, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.cls, c.kit);
        m_creation->m_nCurrentSpellLevel = c.level;
        m_creation->m_nSchoolSpellsChosen = 5;
        m_creation->SetSpellChoiceCount(m_sprite);
        EXPECT_EQ(m_creation->m_nExtraSpells, c.count);
        EXPECT_EQ(m_creation->m_nSchoolSpellsChosen, 0);
        EXPECT_EQ(m_creation->m_strrefInfoText, 0xF0012B);
    }
    // A change of a party member keeps the count it has.
    m_creation->m_nCreationMode = CScreenCreateChar::kModeChange;
    m_creation->m_nExtraSpells = 7;
    m_creation->SetSpellChoiceCount(m_sprite);
    EXPECT_EQ(m_creation->m_nExtraSpells, 7);
}

// The list offered: never a hidden spell or one the kit excludes, a bard
// none of the exclusion 0x4000, a shaman only priest spells its alignment
// may use; the title and help by list and mode, and the automatic choice
// outside a party member's change.
TEST_F(CScreenCreateCharSpellChoiceTest, TheListLeavesOutWhatTheCasterMayNotLearn)
{
    const struct {
        const char* name;
        uint8_t cls;
        uint32_t kit;
        uint8_t alignment;
        std::string offered, title;
        int help;
    } cases[] = {
        {"mage", kChoiceMage, CScreenCreateChar::kNoKit, 0x22, "SPWI101 SPWI103 SPWI105", "MAGE_BOOK_LABEL", 0xF00531},
        {"abjurer", kChoiceMage, kChoiceAbjurer, 0x22, "SPWI101 SPWI104 SPWI105", "MAGE_BOOK_LABEL", 0xF00531},
        // A bard never gets a spell of the exclusion 0x4000, even with a kit
        // that would let a mage have it.
        {"bard", kChoiceBard, kChoiceAbjurer, 0x22, "SPWI101 SPWI105", "MAGE_BOOK_LABEL", 0xF00531},
        // A sorcerer's list is filtered as a mage's without a kit.
        {"sorcerer", kChoiceSorcerer, kChoiceAbjurer, 0x22, "SPWI101 SPWI105", "MAGE_BOOK_LABEL", 0xF00531},
        {"good shaman", kChoiceShaman, CScreenCreateChar::kNoKit, 0x11, "SPPR101", "PRIEST_SCROLL_TITLE", 0xF00532},
        {"neutral shaman", kChoiceShaman, CScreenCreateChar::kNoKit, 0x22, "SPPR101 SPPR102", "PRIEST_SCROLL_TITLE",
         0xF00532},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.cls, c.kit, c.alignment);
        Lua("autopicked = 0");
        m_creation->UpdateSpellChoiceLua(m_sprite);
        EXPECT_EQ(Offered(), c.offered);
        EXPECT_EQ(LuaText("chargen.title"), c.title);
        EXPECT_EQ(LuaText("chargen.helpText"), std::to_string(c.help));
        EXPECT_EQ(LuaText("autopicked"), "1");
        EXPECT_EQ(LuaText("chargen.currentSpellLevelChoice"), "1");
    }
    // In a party member's change the automatic choice does not run.
    Shape(kChoiceMage);
    m_creation->m_nCreationMode = CScreenCreateChar::kModeChange;
    Lua("autopicked = 0");
    m_creation->UpdateSpellChoiceLua(m_sprite);
    EXPECT_EQ(LuaText("autopicked"), "0");
    EXPECT_EQ(LuaText("chargen.helpText"), std::to_string(0xF00533));
}

// Learning: a known spell cannot be switched; the chosen ones become known
// on the level; memorising a mage level never asks for more spells than it
// lists, a priest level can; the title names the level.
TEST_F(CScreenCreateCharSpellChoiceTest, ChosenSpellsAreLearntAndMemorised)
{
    Shape(kChoiceMage, kChoiceAbjurer);
    m_sprite->AddKnownSpellMage(CResRef("SPWI104"), 0);
    m_creation->SetSpellChoiceCount(m_sprite);
    m_creation->UpdateSpellChoiceLua(m_sprite);
    ASSERT_EQ(m_creation->m_nExtraSpells, 4);
    const std::string known = LuaText(
        "(function() for i, e in ipairs(chargen.choose_spell) do if e.key == 'SPWI104' then return i end end end)()");
    const std::string school = LuaText(
        "(function() for i, e in ipairs(chargen.choose_spell) do if e.key == 'SPWI105' then return i end end end)()");
    m_creation->OnLearnMageSpellButtonClick(std::stoi(known));
    EXPECT_EQ(m_creation->m_nExtraSpells, 4) << "a known spell is switched";
    m_creation->OnLearnMageSpellButtonClick(std::stoi(school));
    EXPECT_EQ(m_creation->m_nExtraSpells, 3);
    EXPECT_EQ(LuaText("chargen.extraSpells"), "3");
    m_creation->LearnChosenSpells(m_sprite);
    EXPECT_NE(m_sprite->GetKnownSpellIndexMage(CResRef("SPWI105"), 0), -1);
    EXPECT_EQ(m_sprite->GetKnownSpellIndexMage(CResRef("SPWI101"), 0), -1);

    // Five slots, two spells known: two to memorise.
    m_sprite->SetMemorizationSlotsMage(0, 5);
    m_sprite->m_bStatsChanged = 1;
    m_sprite->RefreshDerivedStats(1);
    m_creation->PrepareMageMemorisation(m_sprite);
    EXPECT_EQ(LuaText("chargen.title"), "F00505: F002A1 1");
    m_creation->UpdateMageMemorisationLua(m_sprite);
    EXPECT_EQ(LuaText("chargen.extraSpells"), "2");
    EXPECT_EQ(LuaText("#chargen.choose_spell"), "2");
    m_creation->OnMemorizeMageSpellButtonClick(1, 1);
    EXPECT_EQ(LuaText("chargen.choose_spell[1].count"), "1");
    EXPECT_EQ(m_creation->m_nExtraSpells, 1);
    m_creation->OnMemorizeMageSpellButtonClick(1, -1);
    EXPECT_EQ(LuaText("chargen.choose_spell[1].count"), "0");
    EXPECT_EQ(m_creation->m_nExtraSpells, 2);
    // Minus with nothing memorised changes nothing.
    m_creation->OnMemorizeMageSpellButtonClick(1, -1);
    EXPECT_EQ(m_creation->m_nExtraSpells, 2);
    // A listed spell the creature no longer knows is not memorised.
    const std::string first = LuaText("chargen.choose_spell[1].key");
    ASSERT_TRUE(m_sprite->RemoveKnownSpellMage(CResRef(first.c_str())));
    m_creation->OnMemorizeMageSpellButtonClick(1, 1);
    EXPECT_EQ(m_creation->m_nExtraSpells, 2);
    EXPECT_EQ(LuaText("chargen.choose_spell[1].count"), "0");
    EXPECT_EQ(m_sprite->GetMemorizedSpellMage(0, 0), nullptr);

    m_sprite->AddKnownSpellPriest(CResRef("SPPR101"), 0);
    m_sprite->SetMemorizationSlotsPriest(0, 4);
    m_creation->PreparePriestMemorisation(m_sprite);
    EXPECT_EQ(LuaText("chargen.title"), "F00506: F002A1 1");
    m_creation->UpdatePriestMemorisationLua(m_sprite);
    EXPECT_EQ(LuaText("chargen.extraSpells"), "4");
    EXPECT_EQ(LuaText("#chargen.choose_spell"), "1");
}

// The spell books: hidden spells marked, the icons' ground form, the
// specialist's school spells, only spells of the table's level.
TEST_F(CScreenCreateCharSpellChoiceTest, TheSpellBooksMarkTheirEntries)
{
    Shape(kChoiceMage, kChoiceAbjurer);
    EXPECT_EQ(LuaText("mageSpells[1].SPWI102.hidden"), "true");
    EXPECT_EQ(LuaText("mageSpells[1].SPWI103.hidden"), "true");   // the kit's exclusion
    EXPECT_EQ(LuaText("mageSpells[1].SPWI101.hidden"), "false");
    EXPECT_EQ(LuaText("mageSpells[1].SPWI105.specialist"), "true");
    EXPECT_EQ(LuaText("mageSpells[1].SPWI101.specialist"), "false");
    EXPECT_EQ(LuaText("mageSpells[1].SPWI101.icon .. ' ' .. mageSpells[1].SPWI101.groundicon"), "SPWI101C SPWI101B");
    EXPECT_EQ(LuaText("mageSpells[1].SPWI201"), "nil");
    EXPECT_EQ(LuaText("mageSpells[2].SPWI201.resref"), "SPWI201");
    EXPECT_EQ(LuaText("priestSpells[1].SPPR102.hidden"), "false");
    EXPECT_EQ(m_creation->GetSchoolBonusSpells(1, m_sprite), 1);
    EXPECT_EQ(m_creation->GetSchoolBonusSpells(2, m_sprite), 0);
}

} // namespace
