// Characters brought into the creation on the real screen: character files
// written by the engine's own export from data-kit creatures, imported with
// their experience fitted into the start range; the lists the import and
// pre-rolled menus show; the export under a cleaned name; the dual-class
// table and a class taken up; the raise and its undo copy.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/StartExperience.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tests/support/SessionByHand.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

using datakit::TwoDAWriter;

constexpr uint32_t kMageBarred = 0x40000;
constexpr uint32_t kUndroppable = 0x8;
constexpr int kArmourSlot = 1, kFourthWeapon = 38, kFirstWeapon = 35;

// Item record `index` of the creature file put into an equipment slot (the
// file keeps its slots in another order).
void PutItem(datakit::CreatureFile& file, int slot, const char* name, uint32_t flags = 0)
{
    static constexpr int8_t kSlotOfFileSlot[38] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38,
                                                   11, 12, 13, 14, 4,  15, 16, 17, 18, 19, 20, 21, 22,
                                                   23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    const uint16_t index = uint16_t(file.items.size());
    file.items.push_back(datakit::CreatureItem{name, 0, {0, 0, 0}, flags});
    for (int fileSlot = 0; fileSlot < 38; ++fileSlot)
        if (kSlotOfFileSlot[fileSlot] == slot)
            file.slots[fileSlot] = index;
}

constexpr uint8_t kImportSorcerer = 19;
// A weapon proficiency's statistic.
constexpr int32_t kImportSword = 89;
constexpr uint8_t kImportMage = 1, kImportFighter = 2, kImportDruid = 11, kImportThief = 4, kImportRanger = 12, kImportFighterMage = 7;

class CScreenCreateCharImportTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        Override("TARVON.GAM", EmptyStartGame());
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(datakit::CreatureFile()));
        Override("STARTARE.2DA", TwoDAWriter()
                                     .Columns({"VALUE"})
                                     .Row("START_AREA", {"AR0100"})
                                     .Row("START_XPOS", {"100"})
                                     .Row("START_YPOS", {"120"})
                                     .Row("START_XP", {"1000"})
                                     .Row("START_XP_CAP", {"2000"})
                                     .Row("START_MP_XP", {"3000"})
                                     .Row("START_MP_XP_CAP", {"4000"})
                                     .Build());
        Override("XPLEVEL.2DA", TwoDAWriter("0")
                                    .Columns({"1", "2", "3", "4"})
                                    .Row("FIGHTER", {"0", "500", "1500", "3000"})
                                    .Row("MAGE", {"0", "600", "1600", "3200"})
                                    .Build());
        // A sorcerer's known spells by level (rows) and spell level.
        Override("SPLSRCKN.2DA", TwoDAWriter("0")
                                     .Columns({"1", "2", "3"})
                                     .Row("1", {"2", "0", "0"})
                                     .Row("2", {"3", "0", "0"})
                                     .Row("3", {"3", "1", "0"})
                                     .Build());
        // The base proficiencies (rows 0 to 7) by class column (3 mage, 4
        // fighter): proficiency 1 is open to fighters, 2 to mages only.
        std::vector<std::string> profColumns = {"ID", "NAME", "DESC"};
        for (int c = 3; c < 12; ++c)
            profColumns.push_back("C" + std::to_string(c));
        TwoDAWriter profs("0");
        profs.Columns(profColumns);
        for (int id = 0; id < 8; ++id) {
            std::vector<std::string> cells(profColumns.size(), "0");
            cells[0] = std::to_string(id);
            cells[id == 1 ? 4 : 3] = id == 1 || id == 2 ? "2" : "0";
            profs.Row("BASE" + std::to_string(id), cells);
        }
        std::vector<std::string> sword(profColumns.size(), "2");
        sword[0] = std::to_string(kImportSword);
        profs.Row("SWORD", sword);
        Override("WEAPPROF.2DA", profs.Build());
        // A mage keeps three weapon slots.
        Override("NUMWSLOT.2DA", TwoDAWriter("4").Columns({"SLOTS"}).Row("MAGE", {"3"}).Row("FIGHTER", {"4"}).Build());
        // Movable (0x4) or not, cursed (0x10); the armour bars mages.
        for (const auto& [name, flags, barred] : {std::tuple{"SWORD", 0x4u, 0u}, {"CURSED", 0x14u, 0u},
                                                  {"ARMOUR", 0x4u, kMageBarred}, {"FIXED", 0x0u, kMageBarred},
                                                  {"GEAR", 0x4u, 0u}}) {
            datakit::ItemFileData item;
            item.flags = flags;
            item.usability = barred;
            item.weight = 1;
            Override(std::string(name) + ".ITM", datakit::ItemFile(item));
        }
    }
    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_game->ReadStartExperience("STARTARE");
        std::ifstream file(SourceTreeRoot() + "/data/sample/menus/chargen.menu", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        ASSERT_FALSE(text.empty());
        uiLoadMenuText(text.data(), int(text.size()));
        // The import lists are the menus' own; the sample has none.
        datakit::MenuTextWriter w;
        for (const char* name : {"CHARGEN_IMPORT", "CHARACTER_SELECT"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    }

    // A character file of that name written by the engine's export from a
    // data-kit creature; the version of its header may be replaced.
    void WriteCharacter(const char* name, const datakit::CreatureFile& file, const char* version = nullptr)
    {
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        ASSERT_NE(creature, nullptr);
        creature->m_sName = file.scriptName.c_str();
        m_game->ExportCharacter(uint32_t(creature->m_id), name, 0);
        if (m_game->m_objectRegistry.Delete(uint32_t(creature->m_id)) == CGameObjectRegistry::kSuccess)
            delete creature;
        if (version == nullptr)
            return;
        std::string bytes = HomeFile(std::string(name) + ".chr");
        ASSERT_GT(bytes.size(), 8u) << name;
        std::memcpy(bytes.data() + 4, version, 4);
        dimmWriteResFile("home:/characters", name, CharacterFile::kResType, bytes.data(), int(bytes.size()));
    }
    std::string HomeFile(const std::string& name) const
    {
        std::ifstream in(m_home.Path() + "/characters/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static datakit::CreatureFile Character(const char* name, uint8_t cls, uint32_t xp, uint8_t level)
    {
        datakit::CreatureFile file;
        file.scriptName = name;
        file.klass = cls;
        file.xp = xp;
        file.levels = {level, 0, 0};
        file.maxHitPoints = 12;
        file.hitPoints = 5;
        file.str = 18;
        file.slots.fill(0xFFFF);
        return file;
    }
    CGameSprite* NewCharacter(int32_t mode = CScreenCreateChar::kModeNewGame)
    {
        m_creation->StartNewCharacter(0, mode);
        m_app->SelectEngine(m_creation);
        return m_creation->Character();
    }
};

// The experience rules by source version: old files keep what fits the
// start experience or are cut to its cap, and restart at the skills step;
// current files are fitted into the session range and go on from the
// colours. Old files also lose their higher levels, and a fallen ranger of
// the fighter class is a ranger again.
TEST_F(CScreenCreateCharImportTest, ImportFitsTheExperienceIntoTheStartRange)
{
    struct Case {
        const char* name;
        datakit::CreatureFile file;
        const char* version;
        uint32_t xp;
        int32_t step;
        uint8_t kind, cls, level;
    } cases[] = {
        {"SMALL", Character("Small", kImportFighter, 800, 1), "V1.0", 800, 9, 0x10, kImportFighter, 1},
        {"LEVELS", Character("Levels", kImportFighter, 2600, 3), "V1.0", 2000, 9, 0x11, kImportFighter, 1},
        {"SAVED", Character("Saved", kImportFighter, 5000, 4), "V2.0", 4000, 15, 0x21, kImportFighter, 4},
        {"NEWER", Character("Newer", kImportFighter, 5000, 4), nullptr, 4000, 15, 0x21, kImportFighter, 4},
        {"MIDDLE", Character("Middle", kImportFighter, 3500, 4), nullptr, 2000, 15, 0x20, kImportFighter, 4},
        {"FALLEN", Character("Fallen", kImportFighter, 100, 1), "V1.0", 100, 9, 0x10, kImportRanger, 1},
    };
    cases[5].file.flags = CGameSprite::kFlagFallenRanger;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCharacter(c.name, c.file, c.version);
        ASSERT_NE(NewCharacter(), nullptr);
        m_creation->m_nImportSource = 0;
        m_creation->ImportCharacter(c.name);
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_baseStats.m_xp, c.xp);
        EXPECT_EQ(sprite->m_derivedStats.m_xp, int32_t(c.xp));
        EXPECT_EQ(m_creation->GetCurrentStep(), c.step);
        EXPECT_EQ(m_creation->m_nPreviousStep, c.step);
        EXPECT_EQ(m_creation->m_nImportKind, c.kind);
        EXPECT_EQ(sprite->m_liveType.GetClass(), c.cls);
        EXPECT_EQ(sprite->m_baseStats.m_level[0], c.level);
        EXPECT_EQ(m_creation->m_bImported, 1);
        // The current hit points are the maximum; the maximum is kept for
        // a later restore.
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 12);
        EXPECT_EQ(m_creation->m_nImportFlags, 12);
        m_creation->CancelCreation();
    }
}

// What survives an import in a session is its setting: 1 makes the
// character again from its choices at the skills step (no items, levels
// from its experience: 1000 after the fitting, level 2), 3 and 7 keep its
// levels and go on from the colours, 3 losing its items for the starting
// equipment; outside a session everything is kept.
TEST_F(CScreenCreateCharImportTest, TheSessionsImportSettingDecidesWhatIsKept)
{
    datakit::CreatureFile file = Character("Keeps", kImportFighter, 100, 4);
    PutItem(file, kFirstWeapon, "SWORD");
    WriteCharacter("KEEPS", file);
    CNetwork& network = m_app->m_network;
    struct Case {
        int setting; // -1: no session
        int32_t step;
        uint8_t level;
        bool sword;
    } cases[] = {{1, 9, 2, false}, {3, 15, 4, false}, {7, 15, 4, true}, {-1, 15, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_NE(NewCharacter(), nullptr);
        network.m_nSessionState = c.setting >= 0 ? 1 : 0;
        network.m_bHosting = network.m_nSessionState;
        if (c.setting >= 0) {
            SetSessionSlot(network, 0, 1, "Host");
            m_game->m_multiplayerSettings.SetImportSetting(uint8_t(c.setting));
        }
        m_creation->ImportCharacter("KEEPS");
        network.m_nSessionState = 0;
        network.m_bHosting = 0;
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(m_creation->GetCurrentStep(), c.step);
        EXPECT_EQ(sprite->m_baseStats.m_level[0], c.level);
        EXPECT_EQ(sprite->m_items[kFirstWeapon] != nullptr, c.sword);
        m_creation->CancelCreation();
    }
}

// The import list's done goes on by the file's version: a current file of
// a ranger chooses the racial enemy next (the skills step before it), any
// other goes on from the colours.
TEST_F(CScreenCreateCharImportTest, TheImportListsDoneGoesOnByVersion)
{
    WriteCharacter("RANGER", Character("Rook", kImportRanger, 100, 1));
    WriteCharacter("FIGHTER", Character("Fern", kImportFighter, 100, 1));
    for (const auto& [file, step, previous] : {std::tuple{"RANGER", 10, 9}, {"FIGHTER", 15, 15}}) {
        SCOPED_TRACE(file);
        ASSERT_NE(NewCharacter(), nullptr);
        m_creation->OnImportCharacterFileButtonClick();
        int32_t row = -1;
        for (int32_t i = 0; i < m_creation->m_pImportList->GetCount(); ++i)
            if (m_creation->m_pImportList->GetAt(m_creation->m_pImportList->FindIndex(i)) == file)
                row = i;
        ASSERT_NE(row, -1);
        m_creation->OnCharacterImportItemSelect(row);
        m_creation->OnDoneButtonClick();
        EXPECT_EQ(m_creation->GetCurrentStep(), step);
        EXPECT_EQ(m_creation->m_nPreviousStep, previous);
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_HATEDRACE"), step == 10);
        m_creation->CancelCreation();
        PopMenus();
        while (uiGetStackDepth() > 0)
            uiStackPop();
    }
}

// Saved games come from the load screen: source 3 becomes 1 once it is
// open; the saved-game button leaves one list of saved games.
TEST_F(CScreenCreateCharImportTest, ASavedGameSourceOpensTheLoadScreen)
{
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->m_nImportSource = 3;
    m_creation->ShowImportList();
    EXPECT_EQ(m_creation->m_nImportSource, 1);
    EXPECT_TRUE(Active(m_app->m_pScreenLoad));
    // The saved-game button lists the saved games once.
    PopMenus();
    NewCharacter();
    m_creation->OnImportSaveButtonClick();
    EXPECT_TRUE(Active(m_app->m_pScreenLoad));
    uiPopMenu("LOAD");
    EXPECT_FALSE(uiIsMenuOnStack("LOAD"));
}

// After a level change a sorcerer goes on to the first spell level that
// has more spells known at the new level than at the old one; with none,
// the flow goes on to the colours.
TEST_F(CScreenCreateCharImportTest, ASorcerersLevelChangeContinuesWithTheNewSpells)
{
    datakit::CreatureFile file = Character("Ember", kImportSorcerer, 100, 3);
    WriteCharacter("EMBER", file);
    if (uiFindMenu("CHARGEN_CHOOSE_SPELLS", 0, 0) == nullptr) {
        datakit::MenuTextWriter w;
        w.Open("menu").Line("name 'CHARGEN_CHOOSE_SPELLS'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    }
    for (const auto& [oldLevel, step, current, extra] : {std::tuple{2, 11, 2, 1}, {3, 15, 1, 0}}) {
        SCOPED_TRACE(oldLevel);
        ASSERT_NE(NewCharacter(), nullptr);
        m_creation->ImportCharacter("EMBER");
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        sprite->m_baseStats.m_level[0] = 3;
        sprite->m_bStatsChanged = 1;
        sprite->RefreshDerivedStats(1);
        ASSERT_EQ(sprite->m_derivedStats.GetMageLevel(kImportSorcerer), 3);
        // What the level change kept: the sorcerer's level before it.
        m_creation->m_nOldLevel = oldLevel;
        m_creation->m_nCurrentSpellLevel = 1;
        m_creation->m_nExtraSpells = 0;
        m_creation->ContinueLevelChangeSpells(sprite);
        EXPECT_EQ(m_creation->GetCurrentStep(), step);
        EXPECT_EQ(m_creation->m_nCurrentSpellLevel, current);
        EXPECT_EQ(m_creation->m_nExtraSpells, extra);
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_CHOOSE_SPELLS"), step == 11);
        m_creation->CancelCreation();
        PopMenus();
        while (uiGetStackDepth() > 0)
            uiStackPop();
    }
}

// A level change's spell choice given up by its cancel: the change's flag
// and the old owed choices go, the value the record handed over is owed at
// the current level, each later level the sorcerer table gives at that
// value is owed too, and the record screen comes back.
TEST_F(CScreenCreateCharImportTest, AGivenUpLevelChangeSpellChoiceStaysOwed)
{
    WriteCharacter("EMBER", Character("Ember", kImportSorcerer, 100, 3));
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->ImportCharacter("EMBER");
    CGameSprite* sprite = m_creation->Character();
    ASSERT_NE(sprite, nullptr);
    std::memset(sprite->m_pendingSpellChoices, 7, sizeof sprite->m_pendingSpellChoices);
    m_creation->StartCharacterChange(sprite->m_id, CScreenCreateChar::kStepLevelSpells);
    ASSERT_TRUE(sprite->m_bLevelChanging);
    m_creation->m_nFlowValue = 3;
    m_creation->m_nCurrentSpellLevel = 1;
    m_creation->OnCancelButtonClick();
    EXPECT_FALSE(sprite->m_bLevelChanging);
    const std::vector<uint8_t> owed(std::begin(sprite->m_pendingSpellChoices), std::end(sprite->m_pendingSpellChoices));
    EXPECT_EQ(owed, (std::vector<uint8_t>{0, 3, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenCharacter));
}

// A saved game's party member, picked from the import list the load
// screen's choice opens: a first-version game's member loses its higher
// levels, proficiencies and thief skills and restarts at the skills step; a
// current one above the session cap is cut to it and goes on from the
// colours.
TEST_F(CScreenCreateCharImportTest, ASavedPartysMemberIsImportedByItsGamesVersion)
{
    struct Case {
        const char* version;
        uint32_t xp, fittedXp;
        int32_t step;
        uint8_t kind, level, skill;
        int32_t sword;
    } cases[] = {{"V1.0", 2600, 2000, 9, 0x11, 1, 0, 0}, {"V2.0", 5000, 4000, 15, 0x21, 3, 40, 2}};
    int folders = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        datakit::CreatureFile member = Character("Thorn", kImportFighter, c.xp, 3);
        member.skills[3] = 40; // the thief skill of index 2
        // Two stars in the sword, kept by a permanent proficiency effect.
        datakit::CreatureEffect stars;
        stars.opcode = 233;
        stars.param1 = 2;
        stars.param2 = kImportSword;
        stars.timing = 9;
        member.effects = {stars};
        datakit::GameFileContent content;
        content.version = c.version;
        datakit::GameFileCreature entry;
        entry.resRef = "*THORN";
        entry.data = datakit::WriteCreatureFile(member);
        entry.name = "Thorn";
        entry.portraitSlot = 0;
        content.party = {entry};
        const std::string folder = "save/000000001-Party" + std::to_string(++folders);
        m_home.WriteFile(folder + "/TARVON.gam", datakit::WriteGameFile(content));
        ASSERT_NE(NewCharacter(), nullptr);
        m_creation->OnSavedGameChosen((m_home.Path() + "/" + folder).c_str());
        EXPECT_EQ(m_creation->m_nImportSource, 2);
        EXPECT_TRUE(uiIsMenuOnStack("CHARGEN_IMPORT"));
        EXPECT_EQ(LuaText("list_GUICG_20_2[1]"), "Thorn");
        m_creation->m_nCurrentStep = CScreenCreateChar::kStepImport;
        m_creation->OnCharacterImportItemSelect(0);
        m_creation->OnDoneButtonClick();
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(std::string(sprite->GetName().GetString()), "Thorn");
        EXPECT_EQ(sprite->m_baseStats.m_xp, c.fittedXp);
        EXPECT_EQ(m_creation->m_nImportKind, c.kind);
        EXPECT_EQ(m_creation->GetCurrentStep(), c.step);
        EXPECT_EQ(sprite->m_baseStats.m_level[0], c.level);
        EXPECT_EQ(sprite->GetThiefSkill(2, 1), c.skill);
        EXPECT_EQ(sprite->GetProficiency(kImportSword), c.sword);
        m_creation->CancelCreation();
        PopMenus();
        while (uiGetStackDepth() > 0)
            uiStackPop();
    }
}

// The title screen's import in a party-creation game takes the saved
// party whole: both members join the party, the creature under
// construction is discarded, and the party stands in the start area.
TEST_F(CScreenCreateCharImportTest, ATitleImportInAPartyGameTakesTheWholeParty)
{
    datakit::GameFileContent content;
    for (const char* name : {"Thorn", "Ivy"}) {
        datakit::GameFileCreature entry;
        entry.resRef = std::string("*") + name;
        entry.data = datakit::WriteCreatureFile(Character(name, kImportFighter, 100, 1));
        entry.name = name;
        entry.portraitSlot = int16_t(content.party.size());
        content.party.push_back(entry);
    }
    const std::string folder = "save/000000001-Whole";
    m_home.WriteFile(folder + "/TARVON.gam", datakit::WriteGameFile(content));
    m_app->SelectEngine(m_start);
    Lua("startEngine:OnImportCharacterButtonClick()");
    ASSERT_EQ(m_creation->GetEngineState(), CScreenCreateChar::kModeImport);
    ASSERT_NE(m_creation->Character(), nullptr);
    // The arena's flag: its games start with a party made on party creation.
    m_game->m_bMissionPackQES = 1;
    m_creation->OnSavedGameChosen((m_home.Path() + "/" + folder).c_str());
    EXPECT_EQ(m_creation->m_nCharacterId, -1);
    EXPECT_FALSE(uiIsMenuOnStack("CHARGEN_IMPORT"));
    std::vector<std::string> names;
    for (int position = 0; position < m_game->m_nCharacters; ++position)
        if (CGameSprite* member = AtPosition(position))
            names.emplace_back(member->GetName().GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Thorn", "Ivy"}));
    ASSERT_NE(AtPosition(0), nullptr);
    EXPECT_NE(AtPosition(0)->m_area, nullptr) << "in the start area";
}

// A file that does not load leaves the flow where it was; the creature
// under construction is discarded.
TEST_F(CScreenCreateCharImportTest, AFileThatDoesNotLoadLeavesTheFlowAlone)
{
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->m_nCurrentStep = 0;
    m_creation->ImportCharacter("NOSUCH");
    EXPECT_EQ(m_creation->m_nCharacterId, -1);
    EXPECT_EQ(m_creation->GetCurrentStep(), 0);
    EXPECT_EQ(m_creation->m_bImported, 0);
}

// One cleaning for both screens' exports: forbidden characters become "_"
// (the length kept), device names get "_" appended, eight characters at
// most, blanks trimmed at the ends only.
TEST_F(CScreenCreateCharImportTest, ExportNamesAreCleaned)
{
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        {"a.b", "a_b"}, {"a?b", "a_b"}, {"a:b", "a_b"}, {"a<b", "a_b"}, {"a>b", "a_b"}, {"a|b", "a_b"},
        {"a*b", "a_b"}, {"a/b", "a_b"}, {"a\\b", "a_b"}, {"a\"b", "a_b"}, {"PRN", "PRN_"}, {"aux", "aux_"},
        {"prn1", "prn1"}, {"abcdefghijkl", "abcdefgh"}, {"  my hero ", "my hero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CScreenCharacter::CleanExportName(c.typed).GetString()), c.name) << c.typed;
}

// A pre-generated character: accepted, its export name asked, written
// under the cleaned name into the home's characters folder, and the start
// screen back.
TEST_F(CScreenCreateCharImportTest, APregeneratedCharacterIsExportedUnderItsCleanedName)
{
    m_creation->StartNewCharacter(-1, CScreenCreateChar::kModePregenerate);
    m_app->SelectEngine(m_creation);
    CGameSprite* sprite = m_creation->Character();
    ASSERT_NE(sprite, nullptr);
    sprite->m_sName = "Wren";
    m_creation->AcceptCharacter(-1);
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepExport);
    EXPECT_TRUE(uiIsMenuOnStack("CHARGEN_EXPORT"));
    EXPECT_EQ(LuaText("chargenExportCharacterEdit"), "");
    Lua("chargenExportCharacterEdit = ' my/wren '");
    m_creation->OnDoneButtonClick();
    EXPECT_TRUE(std::filesystem::exists(m_home.Path() + "/characters/my_wren.chr"));
    EXPECT_TRUE(Active(m_start));
    EXPECT_FALSE(uiIsMenuOnStack("CHARGEN_EXPORT"));
}

// The lists of character files: a file that does not load leaves no entry
// and, on the character-select list, its row, so the ids stay the rows;
// the pre-rolled list keeps it. Strength 18 shows its exceptional part only
// when there is one; the short description drops the statistics line. No
// listed creature stays registered.
TEST_F(CScreenCreateCharImportTest, TheListsShowTheFilesThatLoad)
{
    datakit::CreatureFile plain = Character("Ash", kImportFighter, 10, 1);
    datakit::CreatureFile strong = Character("Birch", kImportFighter, 10, 1);
    strong.strExtra = 5;
    WriteCharacter("ASH", plain);
    const std::string broken = "CHR V9.9 and nothing more than this line of bytes";
    dimmWriteResFile("home:/characters", "BAD", CharacterFile::kResType, broken.data(), int(broken.size()));
    WriteCharacter("BIRCH", strong);
    ASSERT_NE(NewCharacter(), nullptr);

    m_creation->GetImportableCharacters();
    EXPECT_EQ(LuaText("#prerollCharacters"), "2");
    EXPECT_EQ(m_creation->m_pImportList->GetCount(), 3);
    EXPECT_EQ(LuaText("prerollCharacters[1].file"), "ASH");
    EXPECT_EQ(LuaText("prerollCharacters[2].file"), "BIRCH");
    EXPECT_EQ(LuaText("prerollCharacters[1].description:match('18[^,]*')"), "18");
    EXPECT_EQ(LuaText("prerollCharacters[2].description:match('18[^,]*')"), "18\\5");
    EXPECT_EQ(LuaText("prerollCharacters[1].name:match('^[^ ]*')"), "Ash");

    WritePrivateProfileString("Program Options", "Short Pregen Description", "0");
    m_creation->ShowCharacterSelectList();
    EXPECT_EQ(LuaText("#character_select"), "2");
    ASSERT_EQ(m_creation->m_pImportList->GetCount(), 2);
    EXPECT_EQ(LuaText("character_select[2].id"), "1");
    EXPECT_EQ(std::string(m_creation->m_pImportList->GetAt(m_creation->m_pImportList->FindIndex(1)).GetString()), "BIRCH");
    EXPECT_EQ(LuaText("character_select[2].desc:match('18[^,]*')"), "18\\5");
    WritePrivateProfileString("Program Options", "Short Pregen Description", "1");
    m_creation->ShowCharacterSelectList();
    EXPECT_EQ(LuaText("character_select[1].desc:find('18', 1, true)"), "nil");

    // A tap selects a row; the same row again takes it as the import list's
    // done does (the menus' function reaches the screen).
    m_creation->OnImportCharacterFileButtonClick();
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepImport);
    Lua("Vastrium_OnCharacterImportItemSelect(1)");
    EXPECT_EQ(m_creation->m_nImportListSelection, 1);
    Lua("Vastrium_OnCharacterImportItemSelect(1)");
    ASSERT_NE(m_creation->Character(), nullptr);
    EXPECT_EQ(std::string(m_creation->Character()->GetName().GetString()), "Birch");
    EXPECT_EQ(std::string(m_creation->m_strImportFile.GetString()), "BIRCH");
    EXPECT_EQ(m_creation->m_pImportList, nullptr);
}

// A pre-rolled pick imports that row's file and keeps the new creature's
// id as the selection; outside engine mode 2 the summary names it.
TEST_F(CScreenCreateCharImportTest, APreRolledPickTakesThatFile)
{
    WriteCharacter("WREN", Character("Wren", kImportFighter, 10, 1));
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->GetImportableCharacters();
    m_creation->OnPrerollCharacterPick(0);
    CGameSprite* sprite = m_creation->Character();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(m_creation->m_nImportListSelection, sprite->m_id);
    EXPECT_EQ(LuaText("chargen.name"), "Wren");
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepColours);
}

// The dual-class table: the new class and the old class's flag bit; a pair
// without an entry keeps the old class but still has its bit.
TEST_F(CScreenCreateCharImportTest, TheDualClassTableGivesClassAndFlag)
{
    struct Case {
        uint8_t old, added;
        bool entry;
        uint8_t result;
        uint32_t flag;
    } cases[] = {
        {kImportMage, kImportFighter, true, kImportFighterMage, 0x10}, {kImportDruid, kImportThief, false, kImportDruid, 0x80},
        {kImportFighter, kImportDruid, true, 16, 0x08},         {3, 12, true, 18, 0x20},
        {12, 3, true, 18, 0x100},                   {5, kImportFighter, false, 5, 0},
    };
    for (const Case& c : cases) {
        uint8_t result = 0;
        uint32_t flag = 0;
        EXPECT_EQ(CScreenCreateChar::GetDualClassResult(c.old, c.added, result, flag), c.entry) << int(c.old);
        EXPECT_EQ(result, c.result) << int(c.old) << "+" << int(c.added);
        EXPECT_EQ(flag, c.flag) << int(c.old) << "+" << int(c.added);
    }
    // The body's class nibble follows the new class.
    EXPECT_EQ(CScreenCreateChar::DualClassAnimation(0x6211, kImportFighterMage), 0x6111);
    EXPECT_EQ(CScreenCreateChar::DualClassAnimation(0x6011, 13), 0x6311);
    EXPECT_EQ(CScreenCreateChar::DualClassAnimation(0x6311, 3), 0x6011);
}

// A mage taking up the fighter class becomes a fighter/mage with the mage
// flag, the mage level kept, fighter level 1 and no experience, and loses
// the base proficiency a fighter may not have. A druid taking up the thief
// class (no such pair) stays a druid with the druid flag.
TEST_F(CScreenCreateCharImportTest, AMageAddingTheFighterClass)
{
    datakit::CreatureFile mage = Character("Sage", kImportMage, 1700, 3);
    mage.kept006E[1] = 2;
    mage.kept006E[2] = 3;
    WriteCharacter("MAGE", mage);
    ASSERT_NE(NewCharacter(), nullptr);
    // A session's host, so that what the others hear is sent; the imported
    // creature is this machine's.
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    network.m_bHosting = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    m_creation->ImportCharacter("MAGE");
    CGameSprite* sprite = m_creation->Character();
    ASSERT_NE(sprite, nullptr);
    sprite->m_baseStats.m_level[0] = 3;
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
    m_creation->ResetForDualClass(sprite, kImportFighter, 1);
    network.ClearSentPackets();
    m_creation->ApplyDualClass(sprite, kImportFighter);
    int changes = 0;
    for (POSITION at = network.GetSentPackets().GetHeadPosition(); at;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(network.GetSentPackets().GetNext(at));
        changes += packet->m_major == 'C' && packet->m_minor == CMessageAnimationChange::kSubtype;
    }
    network.ClearSentPackets();
    network.m_nSessionState = 0;
    network.m_bHosting = 0;
    EXPECT_EQ(sprite->m_liveType.GetClass(), kImportFighterMage);
    EXPECT_NE(sprite->m_creatureFlags & 0x10, 0u);
    EXPECT_EQ(sprite->m_derivedStats.GetClassLevel(kImportFighterMage, kImportMage), 3);
    EXPECT_EQ(sprite->m_derivedStats.GetClassLevel(kImportFighterMage, kImportFighter), 1);
    EXPECT_EQ(sprite->m_baseStats.m_xp, 0u);
    EXPECT_EQ(sprite->m_animationId & 0x0F00, 0x100);
    EXPECT_EQ(changes, 1) << "the other machines hear of the new body once";
    EXPECT_EQ(sprite->GetProficiency(1), 2) << "a fighter's base proficiency is kept";
    EXPECT_EQ(sprite->GetProficiency(2), 0) << "a mage's only is lost";
    m_creation->CancelCreation();

    WriteCharacter("DRUID", Character("Moss", kImportDruid, 900, 2));
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->ImportCharacter("DRUID");
    CGameSprite* druid = m_creation->Character();
    ASSERT_NE(druid, nullptr);
    m_creation->ResetForDualClass(druid, kImportThief, 1);
    m_creation->ApplyDualClass(druid, kImportThief);
    EXPECT_EQ(druid->m_liveType.GetClass(), kImportDruid);
    EXPECT_NE(druid->m_creatureFlags & 0x80, 0u);
    EXPECT_EQ(druid->m_baseStats.m_xp, 0u);
}

// Item statuses for a mage of three weapon slots: a lost fourth slot holds
// a removable weapon (3) or one that cannot come off (cursed, or marked on
// its instance: 2); barred armour that can come off is 1, that cannot 2;
// a kept slot with a usable weapon and an empty slot are 0. The whole check
// keeps the largest.
TEST_F(CScreenCreateCharImportTest, EquippedItemsAreWeighedForTheClass)
{
    struct Case {
        const char* name;
        int slot;
        const char* item;
        uint32_t instanceFlags;
        int32_t status;
    } cases[] = {
        {"LOSTSWRD", kFourthWeapon, "SWORD", 0, 3}, {"LOSTCURS", kFourthWeapon, "CURSED", 0, 2},
        {"LOSTPIN", kFourthWeapon, "SWORD", kUndroppable, 2}, {"BARRED", kArmourSlot, "ARMOUR", 0, 1},
        {"FIXED", kArmourSlot, "FIXED", 0, 2}, {"KEPT", kFirstWeapon, "SWORD", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datakit::CreatureFile file = Character(c.name, kImportMage, 10, 1);
        PutItem(file, c.slot, c.item, c.instanceFlags);
        WriteCharacter(c.name, file);
        ASSERT_NE(NewCharacter(), nullptr);
        m_creation->ImportCharacter(c.name);
        ASSERT_NE(m_creation->Character(), nullptr);
        ASSERT_NE(m_creation->Character()->m_items[c.slot], nullptr);
        EXPECT_EQ(m_creation->CheckSlotForClass(c.slot, kImportMage, kImportMage, kImportMage, 0, 0,
                                                CScreenCreateChar::kNoKit),
                  c.status);
        EXPECT_EQ(m_creation->CheckSlotForClass(c.slot == kArmourSlot ? 2 : kArmourSlot, kImportMage, kImportMage,
                                                kImportMage, 0, 0, CScreenCreateChar::kNoKit),
                  0)
            << "an empty slot";
        EXPECT_EQ(m_creation->CheckEquipmentForClass(kImportMage, kImportMage, kImportMage, 0, 0,
                                                     CScreenCreateChar::kNoKit),
                  c.status);
        // A fighter keeps the fourth slot and may wear the armour.
        EXPECT_EQ(m_creation->CheckSlotForClass(c.slot, kImportFighter, kImportFighter, kImportFighter, 0, 0,
                                                CScreenCreateChar::kNoKit),
                  0);
        m_creation->CancelCreation();
    }
}

// An item the character can no longer use leaves its slot for the
// backpack; with the backpack full it goes to the ground pile at her feet,
// told to the other machines once with position 0x7FFF.
TEST_F(CScreenCreateCharImportTest, RefusedItemsGoToTheBackpackOrTheGround)
{
    for (const bool fullPack : {false, true}) {
        SCOPED_TRACE(fullPack ? "full backpack" : "room in the backpack");
        PopMenus();
        while (uiGetStackDepth() > 0)
            uiStackPop();
        datakit::CreatureFile file = Character("Sage", kImportMage, 10, 1);
        PutItem(file, kArmourSlot, "ARMOUR");
        if (fullPack)
            for (int slot = 18; slot <= 33; ++slot)
                PutItem(file, slot, "GEAR");
        WriteCharacter("SAGE", file);
        m_app->SelectEngine(m_start);
        Lua("startEngine:OnNewGameButtonClick()");
        ASSERT_TRUE(Active(m_creation));
        m_creation->ImportCharacter("SAGE");
        m_creation->AcceptCharacter(1);
        CGameSprite* sprite = m_game->ResolveCreature(m_game->m_characters[0]);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->m_area, nullptr) << "in the start area";
        m_creation->StartCharacterChange(sprite->m_id, 0);
        m_app->m_router.DiscardMessages();
        m_creation->RecheckSlot(kArmourSlot);
        EXPECT_EQ(sprite->m_items[kArmourSlot], nullptr);
        int inPack = 0;
        for (int slot = 18; slot <= 33; ++slot)
            inPack += sprite->m_items[slot] != nullptr && sprite->m_items[slot]->GetResRef() == "ARMOUR";
        EXPECT_EQ(inPack, fullPack ? 0 : 1);
        std::vector<CMessageContainerAddItem*> added;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* m = dynamic_cast<CMessageContainerAddItem*>(static_cast<CMessage*>(queue.GetNext(at))))
                added.push_back(m);
        ASSERT_EQ(added.size(), fullPack ? 1u : 0u);
        if (fullPack) {
            EXPECT_EQ(added[0]->m_index, 0x7FFF);
            m_app->m_router.ProcessMessages();
            const int32_t pile = m_game->FindOrCreateGroundPile(sprite->m_id);
            EXPECT_EQ(m_game->GetContainerItemCount(pile), 1);
            CItem* item = nullptr;
            int32_t nameStrref = 0, count = 0;
            CResRef icon, name;
            m_game->GetContainerItemInfo(pile, 0, item, nameStrref, icon, name, count);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetResRef(), "ARMOUR");
        }
        m_app->m_router.DiscardMessages();
        m_game->DestroyGame(1, 0);
    }
}

// The raise starts every time from the same undo copy; the restore brings
// the creature back to it. The skill minimum of index 7 is index 3's.
TEST_F(CScreenCreateCharImportTest, RaisingTwiceStartsFromTheSameCopy)
{
    CGameSprite* sprite = NewCharacter();
    ASSERT_NE(sprite, nullptr);
    sprite->m_baseStats.m_xp = 10;
    m_creation->RaiseToStartExperience(sprite, 1000);
    EXPECT_EQ(sprite->m_baseStats.m_xp, 1000u);
    sprite->m_baseStats.m_xp = 5;
    m_creation->RaiseToStartExperience(sprite, 800);
    // From the copy (10), not from the 5 set in between.
    EXPECT_EQ(sprite->m_baseStats.m_xp, 800u);
    m_creation->RestoreCharacter(sprite);
    EXPECT_EQ(sprite->m_baseStats.m_xp, 800u) << "outside engine mode 2 the restore copies the creature as it is";
    EXPECT_EQ(m_creation->m_pSavedBaseStats, nullptr);

    m_creation->m_nSkillMinimum[3] = 35;
    EXPECT_EQ(m_creation->GetSkillMinimum(7), 35);
    EXPECT_EQ(m_creation->GetSkillMinimum(3), 35);
    EXPECT_EQ(m_creation->GetSkillMinimum(8), 0);
}

// The restore of an import imports the file again.
TEST_F(CScreenCreateCharImportTest, RestoringAnImportImportsTheFileAgain)
{
    WriteCharacter("AGAIN", Character("Again", kImportFighter, 800, 1));
    ASSERT_NE(NewCharacter(), nullptr);
    m_creation->m_strImportFile = "AGAIN";
    m_creation->ImportCharacter("AGAIN");
    CGameSprite* first = m_creation->Character();
    ASSERT_NE(first, nullptr);
    const int32_t firstId = first->m_id;
    const uint32_t imported = first->m_baseStats.m_xp;
    first->m_baseStats.m_xp = 3;
    m_creation->RestoreCharacter(first);
    CGameSprite* again = m_creation->Character();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->m_id, firstId);
    EXPECT_EQ(again->m_baseStats.m_xp, imported);
    EXPECT_EQ(std::string(again->GetName().GetString()), "Again");
}

} // namespace
