// The choice lists of character creation as the menus read them from
// `chargen`, built from the rule tables of the install (written by the data
// kit, read at start-up by the real resource manager) for the creature
// being made: races, classes, the dual-class candidates, kits, alignments,
// hated races and voices; the name, its editor and undoing a choice.

#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/RiffWriter.h"

namespace {

using datakit::TwoDAWriter;

class CScreenCreateCharListsTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        Override("RACETEXT.2DA", TwoDAWriter()
                                     .Columns({"ID", "NAME", "UNUSED", "SUMMARY", "DESCSTR"})
                                     .Row("HUMAN", {"1", "100", "0", "101", "102"})
                                     .Row("ELF", {"2", "110", "0", "111", "-1"})
                                     .Row("DWARF", {"4", "120", "0", "121", "122"})
                                     .Build());
        // Plain classes carry the no-kit value in decimal; a kit's row (hex)
        // and a fallen row are never offered.
        TwoDAWriter classes;
        classes.Columns({"CLASSID", "KITID", "FALLEN", "MIXED", "DESCSTR"});
        for (const auto& [label, id] : {std::pair{"MAGE", 1}, {"FIGHTER", 2}, {"CLERIC", 3}, {"THIEF", 4},
                                        {"DRUID", 11}, {"RANGER", 12}})
            classes.Row(label, {std::to_string(id), "16384", "0", std::to_string(200 + id), std::to_string(300 + id)});
        classes.Row("FALLEN_RANGER", {"12", "16384", "1", "290", "390"}).Row("BERSERKER", {"2", "0x4001", "0", "291", "391"});
        Override("CLASTEXT.2DA", classes.Build());
        Override("CLSRCREQ.2DA", TwoDAWriter()
                                     .Columns({"HUMAN", "ELF", "DWARF"})
                                     .Row("MAGE", {"1", "1", "0"})
                                     .Row("FIGHTER", {"1", "1", "1"})
                                     .Row("CLERIC", {"1", "1", "1"})
                                     .Row("THIEF", {"1", "1", "1"})
                                     .Row("DRUID", {"1", "0", "0"})
                                     .Row("RANGER", {"1", "1", "0"})
                                     .Row("BERSERKER", {"1", "0", "1"})
                                     .Row("WIZARDSLAYER", {"1", "1", "1"})
                                     .Build());
        Override("DUALCLAS.2DA", TwoDAWriter()
                                     .Columns({"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"})
                                     .Row("FIGHTER", {"0", "1", "1", "1", "1", "0"})
                                     .Row("SORCERER", {"1", "1", "1", "1", "1", "1"})
                                     .Build());
        TwoDAWriter alignments;
        alignments.Columns({"L_G", "L_N", "L_E", "N_G", "N_N", "N_E", "C_G", "C_N", "C_E"});
        for (const char* label : {"MAGE", "CLERIC", "DRUID", "RANGER", "WIZARDSLAYER"})
            alignments.Row(label, std::vector<std::string>(9, "1"));
        alignments.Row("FIGHTER", {"0", "1", "1", "1", "0", "1", "1", "1", "0"})
            .Row("THIEF", {"0", "1", "1", "1", "1", "1", "1", "1", "1"})
            .Row("BERSERKER", {"0", "1", "1", "1", "1", "1", "1", "1", "1"});
        Override("ALIGNMNT.2DA", alignments.Build());
        TwoDAWriter minimums;
        minimums.Columns({"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"});
        for (const char* label : {"FIGHTER", "CLERIC", "THIEF", "DRUID", "RANGER"})
            minimums.Row(label, std::vector<std::string>(6, "9"));
        minimums.Row("MAGE", {"3", "3", "3", "17", "3", "3"});
        Override("ABDCDSRQ.2DA", minimums.Build());
        Override("KITTABLE.2DA", TwoDAWriter()
                                     .Columns({"HUMAN", "ELF"})
                                     .Row("FIGHTER", {"KITFTR", "KITFTR"})
                                     .Row("CLERIC", {"KITCLR", "KITCLR"})
                                     .Build());
        Override("KITFTR.2DA", TwoDAWriter().Columns({"KIT"}).Row("A", {"0"}).Row("B", {"1"}).Row("C", {"2"}).Build());
        Override("KITCLR.2DA", TwoDAWriter().Columns({"KIT"}).Row("A", {"0"}).Build());
        Override("KITLIST.2DA", TwoDAWriter()
                                    .Columns({"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROF", "UNUSABLE",
                                              "CLASS", "KITIDS"})
                                    .Row("0", {"NONE", "0", "0", "0", "*", "0", "0", "0", "0x00004000"})
                                    .Row("1", {"BERSERKER", "401", "402", "403", "*", "0", "0", "2", "0x40000001"})
                                    .Row("2", {"WIZARDSLAYER", "411", "412", "413", "*", "0", "0", "2", "0x40000002"})
                                    .Build());
        Override("HATERACE.2DA", TwoDAWriter()
                                     .Columns({"NAME", "ID", "DESC"})
                                     .Row("0", {"501", "2", "601"})
                                     .Row("1", {"502", "4", "602"})
                                     .Build());
        // The voice's samples, each of its own bytes (one tenth of a second).
        for (const auto& [name, fill] : {std::pair{"crowa", 'a'}, {"crowb", 'b'}, {"crowd", 'd'}})
            m_home.WriteFile(std::string("sounds/") + name + ".wav",
                             datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                     {"data", std::string(4410, fill)}}));
        // A voice whose one file's letter is none the walk tries.
        m_home.WriteFile("sounds/mute-.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                                      {"data", std::string(4410, 'm')}}));
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, 1);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
    }
    void Shape(uint8_t race, uint8_t cls, uint8_t alignment)
    {
        CAIObjectType type = m_sprite->GetAIType();
        type.m_race = race;
        type.m_class = cls;
        type.m_alignment = alignment;
        m_sprite->SetAITypeAll(type, 1, 1);
    }
    // A list of chargen as "id:name:desc" per number (nil entries as "-").
    std::string Listed(const char* key) const
    {
        return LuaText("(function() local out = {} local t = chargen." + std::string(key)
                       + " for i = 1, table.maxn(t) do local e = t[i] out[#out + 1] = e and string.format('%d:%d:%d', "
                         "e.id, e.name, e.desc) or '-' end return table.concat(out, ' ') end)()");
    }

    CGameSprite* m_sprite = nullptr;
};

// Races by row, a row with no description leaving its number empty;
// classes open to the race, never a kit's or a fallen row.
TEST_F(CScreenCreateCharListsTest, RacesAndClassesComeFromTheirTextTables)
{
    m_creation->UpdateRaceListLua();
    EXPECT_EQ(Listed("races"), "1:100:102 - 4:120:122");
    for (const auto& [race, expected] :
         {std::pair{1, "1:201:301 2:202:302 3:203:303 4:204:304 11:211:311 12:212:312"},
          {4, "2:202:302 3:203:303 4:204:304"}}) {
        SCOPED_TRACE(race);
        Shape(uint8_t(race), 0, 0);
        m_creation->UpdateClassListLua(m_sprite);
        EXPECT_EQ(Listed("class"), expected);
    }
}

// The dual-class candidates in their order with the base classes'
// descriptions, each only when the change, the alignment, the race and
// the abilities allow it.
TEST_F(CScreenCreateCharListsTest, TheDualClassListOffersTheCandidatesThatPassEveryCondition)
{
    CCreatureFileBaseStats& stats = m_sprite->m_baseStats;
    stats.m_str = stats.m_dex = stats.m_con = stats.m_int = stats.m_wis = stats.m_cha = 18;
    Shape(1, 19, 0x21);
    m_creation->UpdateDualClassListLua(m_sprite);
    EXPECT_EQ(Listed("class"), "2:202:" + std::to_string(0xF00143) + " 3:203:" + std::to_string(0xF00141) + " 1:201:"
                                   + std::to_string(0xF00144) + " 4:204:" + std::to_string(0xF00147) + " 11:211:"
                                   + std::to_string(0xF00142) + " 12:212:" + std::to_string(0xF00145));
    // An elf fighter, lawful good, of intelligence 16: no change to a
    // fighter or ranger, a thief may not be lawful good, a druid not an elf,
    // a mage needs 17; the cleric is left.
    stats.m_int = 16;
    Shape(2, 2, 0x11);
    m_creation->UpdateDualClassListLua(m_sprite);
    EXPECT_EQ(Listed("class"), "3:203:" + std::to_string(0xF00141));
    stats.m_cha = 8;
    m_creation->UpdateDualClassListLua(m_sprite);
    EXPECT_EQ(Listed("class"), "") << "the cleric's charisma";
    EXPECT_EQ(CScreenCreateChar::GetDualClassBaseCount(), 6);
}

// Kits of the class and race's kit table: in the alignment step a kit the
// alignment does not allow is hidden, the plain class always shown; the
// current kit is marked; the table is read again only for a new name, as
// a second class gives.
TEST_F(CScreenCreateCharListsTest, KitsFollowTheKitTableAndTheAlignmentStep)
{
    Shape(1, 2, 0x11);
    m_sprite->m_baseKit = 0x4002;
    struct Row {
        int step;
        const char* listed;
        int current;
    } rows[] = {{9, "0:202:302 2:411:413", 2}, {5, "0:202:302 1:401:403 2:411:413", 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        m_creation->m_nCurrentStep = row.step;
        Lua("currentChargenKit = nil");
        m_creation->UpdateKitListLua(m_sprite);
        EXPECT_EQ(Listed("kit"), row.listed);
        EXPECT_EQ(LuaText("currentChargenKit"), std::to_string(row.current));
        EXPECT_EQ(m_creation->m_nKitCount, row.current);
    }
    EXPECT_EQ(m_creation->m_tKitList.GetResHelper().GetResRef(), CResRef("KITFTR"));
    // The same name: the table in hand is used, not read again (it now
    // holds only the berserker's row).
    const std::string berserker = TwoDAWriter().Columns({"KIT"}).Row("B", {"1"}).Build();
    m_creation->m_tKitList.LoadText(berserker.data(), berserker.size());
    m_creation->UpdateKitListLua(m_sprite);
    EXPECT_EQ(Listed("kit"), "1:401:403");
    m_creation->m_nDualClass = 3;
    m_creation->UpdateKitListLua(m_sprite);
    EXPECT_EQ(m_creation->m_tKitList.GetResHelper().GetResRef(), CResRef("KITCLR"));
    EXPECT_EQ(Listed("kit"), "0:203:303");
}

// Alignments in their fixed order, those the class allows; hated races by
// row with the creature's marked; voices after "DEFAULT".
TEST_F(CScreenCreateCharListsTest, AlignmentsHatedRacesAndVoices)
{
    Shape(1, 2, 0);
    m_creation->UpdateAlignmentListLua(m_sprite);
    std::string expected;
    for (uint8_t alignment : {0x21, 0x31, 0x12, 0x32, 0x13, 0x23})
        expected += (expected.empty() ? "" : " ") + std::to_string(alignment) + ":"
                    + std::to_string(CRuleTables::GetAlignmentNameStrref(alignment)) + ":"
                    + std::to_string(CRuleTables::GetAlignmentTextStrref(alignment));
    EXPECT_EQ(Listed("alignment"), expected);
    m_sprite->m_baseStats.m_racialEnemy = 4;
    m_creation->UpdateHatedRaceListLua(m_sprite);
    EXPECT_EQ(Listed("hatedRace"), "2:501:601 4:502:602");
    EXPECT_EQ(LuaText("currentChargenHatedRace"), "2");
    m_creation->m_nSoundSetLetter = 0;
    Lua("currentChargenCustomSound = 5");
    m_creation->UpdateSoundListLua();
    EXPECT_EQ(LuaText("table.concat(chargen.customSound, ' ')"), "DEFAULT CROW MUTE");
    EXPECT_EQ(LuaText("currentChargenCustomSound"), "1");
    EXPECT_EQ(m_creation->m_nSoundSetLetter, 97);
    EXPECT_EQ(m_creation->m_nCustomSoundIndex, 0);
}

// The voice sample: each press tries the chosen voice's letters from the
// current one on, plays the first that has a sound and moves past it,
// wrapping after '_'; the DEFAULT voice moves one letter a press through
// 'a' to 'm' and passes over the rest.
TEST_F(CScreenCreateCharListsTest, EachVoiceSamplePressMovesPastTheLetterItPlayed)
{
    m_creation->UpdateSoundListLua();
    Lua("createCharScreen:OnSoundItemSelect(1)");
    std::string letters;
    for (int press = 0; press < 4; ++press) {
        Lua("createCharScreen:OnPlayButtonClick()");
        letters += char(m_creation->m_nSoundSetLetter);
    }
    EXPECT_EQ(letters, "bceb") << "crowa, crowb, crowd, then crowa again";

    Lua("createCharScreen:OnSoundItemSelect(0)");
    m_creation->m_nSoundSetLetter = 'l';
    letters.clear();
    for (int press = 0; press < 3; ++press) {
        Lua("createCharScreen:OnPlayButtonClick()");
        letters += char(m_creation->m_nSoundSetLetter);
    }
    EXPECT_EQ(letters, "mnb") << "'l', 'm', then past 'n' to '_' round to 'a'";
}

// A press stops the sample still sounding before it plays the next, one
// sample a press; a voice with no sample plays nothing and ends its walk
// where it began.
TEST_F(CScreenCreateCharListsTest, EachSamplePressStopsTheOneBeforeAndPlaysOne)
{
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    // The samples sounding now, by their first byte.
    const auto sounding = [&] {
        std::string out;
        for (const auto& [id, source] : al.sources) {
            const auto buffer = al.buffers.find(ALuint(source.buffer));
            if (source.state == AL_PLAYING && buffer != al.buffers.end() && !buffer->second.data.empty())
                out += buffer->second.data[0];
        }
        return out;
    };
    m_creation->UpdateSoundListLua();
    Lua("createCharScreen:OnSoundItemSelect(1)");
    Lua("createCharScreen:OnPlayButtonClick()");
    EXPECT_EQ(sounding(), "a");
    Lua("createCharScreen:OnPlayButtonClick()");
    EXPECT_EQ(sounding(), "b") << "crowa stopped, crowb alone";
    // A voice of no sample the walk can find: one lap, nothing plays.
    ASSERT_EQ(LuaText("chargen.customSound[3]"), "MUTE");
    Lua("createCharScreen:OnSoundItemSelect(2)");
    const int start = m_creation->m_nSoundSetLetter;
    Lua("createCharScreen:OnPlayButtonClick()");
    EXPECT_EQ(sounding(), "");
    EXPECT_EQ(m_creation->m_nSoundSetLetter, start);
    SoundSetMixer(nullptr);
}

// The name for the name menu and its editor, focused by the mode; each
// clearing undoes its own choice only.
TEST_F(CScreenCreateCharListsTest, TheNameAndUndoingAChoice)
{
    m_sprite->m_sName = "Ash";
    m_creation->UpdateNameLua(m_sprite);
    EXPECT_EQ(LuaText("chargen.name"), "Ash");
    m_creation->ShowNameEditor(m_sprite);
    EXPECT_EQ(LuaText("charNameEdit"), "Ash");
    Shape(2, 12, 0x33);
    CAIObjectType type = m_sprite->GetAIType();
    type.m_gender = 2;
    m_sprite->SetAITypeAll(type, 1, 1);
    m_sprite->m_baseKit = 0x4001;
    Lua("chargen.portrait = 'FACEL'");
    m_creation->ClearClassChoice(m_sprite);
    EXPECT_EQ(m_sprite->GetAIType().m_class, 0);
    EXPECT_EQ(m_sprite->m_baseKit, 0u);
    EXPECT_EQ(m_sprite->GetAIType().m_race, 2);
    m_creation->ClearGenderChoice(m_sprite);
    EXPECT_EQ(m_sprite->GetAIType().m_gender, 0);
    EXPECT_EQ(LuaText("chargen.portrait"), "");
    m_creation->ClearRaceChoice(m_sprite);
    EXPECT_EQ(m_sprite->GetAIType().m_race, 0);
    EXPECT_EQ(m_sprite->GetAIType().m_alignment, 0x33);
    m_creation->ClearAlignmentChoice(m_sprite);
    EXPECT_EQ(m_sprite->GetAIType().m_alignment, 0);
}

} // namespace
