// The creation flow on the real screen, driven through the sample's own
// creation menus (their buttons' clickable tests and actions run as a click
// runs them): walks from the first step to acceptance, the done test of
// each step, the side buttons, and what acceptance gives the character and
// where it leads. Tables and spells are written by the data kit and read by
// the real resource manager.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/game/CTimerWorld.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionByHand.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/ShaderFolder.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstring>
#include <functional>
#include <tuple>
#include <fstream>
#include <iterator>

namespace {

using datakit::TwoDAWriter;

constexpr uint8_t kFlowMage = 1, kFlowFighter = 2, kFlowCleric = 3, kFlowRanger = 12, kFlowClericMage = 14;
constexpr uint32_t kBiographyOfSlot0 = 0xF0000D;

class CScreenCreateCharFlowTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        // A new game starts without a party: the made character is its first.
        Override("TARVON.GAM", EmptyStartGame());
        datakit::CreatureFile base;
        base.hitPoints = base.maxHitPoints = 10;
        base.str = base.dex = base.con = base.intel = base.wis = base.cha = 12;
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        Override("CLSRCREQ.2DA", TwoDAWriter()
                                     .Columns({"HUMAN"})
                                     .Row("FIGHTER", {"1"})
                                     .Row("CLERIC", {"1"})
                                     .Row("RANGER", {"1"})
                                     .Row("MAGE", {"1"})
                                     .Row("BERSERKER", {"1"})
                                     .Build());
        // A fighter and a ranger have one kit row (the plain class), a
        // cleric two.
        Override("KITTABLE.2DA", TwoDAWriter()
                                     .Columns({"HUMAN"})
                                     .Row("FIGHTER", {"KITONE"})
                                     .Row("RANGER", {"KITONE"})
                                     .Row("MAGE", {"KITONE"})
                                     .Row("CLERIC", {"KITTWO"})
                                     .Build());
        Override("KITONE.2DA", TwoDAWriter().Columns({"KIT"}).Row("A", {"0"}).Build());
        Override("KITTWO.2DA", TwoDAWriter().Columns({"KIT"}).Row("A", {"0"}).Row("B", {"1"}).Build());
        Override("KITLIST.2DA", TwoDAWriter()
                                    .Columns({"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROF", "UNUSABLE",
                                              "CLASS", "KITIDS"})
                                    .Row("0", {"NONE", "0", "0", "0", "*", "0", "0", "0", "0x00004000"})
                                    .Row("1", {"BERSERKER", "401", "402", "403", "*", "0", "0", "3", "0x40000001"})
                                    .Build());
        Override("HATERACE.2DA", TwoDAWriter().Columns({"NAME", "ID", "DESC"}).Row("0", {"501", "2", "601"}).Build());
        Override("REPSTART.2DA", TwoDAWriter("12").Columns({"VALUE"}).Build());
        // A mage and a cleric of the levels the start experience gives:
        // one slot of the first level each; the mage chooses one spell
        // more than its slots.
        Override("XPLEVEL.2DA", TwoDAWriter("0")
                                    .Columns({"1", "2"})
                                    .Row("MAGE", {"0", "2500"})
                                    .Row("CLERIC", {"0", "1500"})
                                    .Build());
        Override("SPELLS.2DA", TwoDAWriter("0").Columns({"1"}).Row("PRIEST", {"1"}).Build());
        for (const char* table : {"MXSPLWIZ.2DA", "MXSPLPRS.2DA"})
            Override(table, TwoDAWriter("0").Columns({"1", "2"}).Row("1", {"1", "0"}).Row("2", {"1", "0"}).Build());
        Override("HIDESPL.2DA", TwoDAWriter("0").Columns({"IS_HIDDEN", "IS_REMOVED"}).Row("SPWI109", {"0", "1"}).Build());
        Override("CAMPAIGN.2DA", TwoDAWriter("*").Columns({"KEEP_POWERS"}).Row("KEEPER", {"1"}).Row("PLAIN", {"0"}).Build());
        datakit::ItemFileData gear;
        gear.weight = 5;
        Override("GEAR.ITM", datakit::ItemFile(gear));
        // The class weapons: the fighter's is wielded, the mage's asks for
        // more strength than anyone has and is carried; the others have none.
        Override("STWEAPON.2DA", TwoDAWriter("*").Columns({"WEAPON"}).Row("FIGHTER", {"BLADE"}).Row("MAGE", {"HEAVY"}).Build());
        datakit::ItemFileData blade;
        blade.icon = "IBLADE";
        blade.weight = 3;
        datakit::ItemAbilityRecord swing;
        swing.location = 1;
        swing.icon = "IBLADE";
        swing.diceSides = 6;
        swing.diceCount = 1;
        blade.abilities.push_back(swing);
        Override("BLADE.ITM", datakit::ItemFile(blade));
        blade.minSTR = 25;
        Override("HEAVY.ITM", datakit::ItemFile(blade));
        // Custom portraits: one the game may show, one a pixel too wide.
        Override("FITL.BMP", datakit::WriteUniformBmp(1024, 2, 8));
        Override("WIDEL.BMP", datakit::WriteUniformBmp(1025, 2, 8));
        // The descriptions of the default biography: class c's is 700 + c,
        // the human's 801.
        TwoDAWriter classTexts("0");
        classTexts.Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN", "SHORT", "FALLTEXT"});
        for (const uint8_t cls : {kFlowMage, kFlowFighter, kFlowCleric, kFlowRanger})
            classTexts.Row("C" + std::to_string(cls),
                           {std::to_string(cls), "16384", "0", "0", "0", std::to_string(700 + cls), "0", "0", "0"});
        Override("CLASTEXT.2DA", classTexts.Build());
        Override("RACETEXT.2DA",
                 TwoDAWriter("0").Columns({"ID", "NAME", "TEXT", "SUMMARY", "DESC"}).Row("HUMAN", {"1", "0", "0", "0", "801"}).Build());
        for (const auto& [name, type, level] :
             {std::tuple{"SPWI101", 1, 1}, {"SPWI109", 1, 1}, {"SPPR101", 2, 1}, {"SPIN101", 4, 1}, {"SPIN102", 4, 1},
              {"SPIN103", 4, 1}, {"SPIN104", 4, 1}, {"SPIN105", 4, 1}, {"SPIN106", 4, 1}}) {
            datakit::SpellFileData spell;
            spell.spellType = uint16_t(type);
            spell.level = uint32_t(level);
            Override(std::string(name) + ".SPL", datakit::SpellFile(spell));
        }
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        // The creation's menus, and the record's, whose colour menu both
        // screens push.
        for (const char* menus : {"chargen.menu", "character.menu", "chargenspells.menu"}) {
            std::ifstream file(SourceTreeRoot() + "/data/sample/menus/" + menus, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), {});
            ASSERT_FALSE(text.empty()) << menus;
            uiLoadMenuText(text.data(), int(text.size()));
        }
        // The kit menu is a list of the menus' own; the sample has none.
        datakit::MenuTextWriter w;
        w.Open("menu").Line("name 'CHARGEN_KIT'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        StartScreensTest::TearDown();
    }

    CGameSprite* NewCharacter(int32_t mode = CScreenCreateChar::kModeNewGame)
    {
        m_creation->StartNewCharacter(0, mode);
        m_app->SelectEngine(m_creation);
        return m_creation->Character();
    }
    // A click on a button of the sample's menus: its action runs when its
    // clickable test allows it.
    bool Press(const char* menu, const char* button)
    {
        MenuRecord* record = uiFindMenu(menu, 0, 0);
        for (MenuItem* item = record ? record->items : nullptr; item; item = item->next)
            if (item->name && std::strcmp(item->name, button) == 0) {
                if (!uiClickable(item))
                    return false;
                uiRunItemAction(item, item->action);
                return true;
            }
        ADD_FAILURE() << "no button " << button << " in " << menu;
        return false;
    }
    static std::string TopMenu()
    {
        const MenuRecord* top = uiGetStackMenu(uiGetStackTop());
        return top && top->name ? top->name : "(none)";
    }
    // After a press: the step, the menu on top and a summary written.
    void ExpectAt(int32_t step, const char* menu, const std::string& press)
    {
        EXPECT_EQ(m_creation->GetCurrentStep(), step) << "after " << press;
        EXPECT_EQ(TopMenu(), menu) << "after " << press;
        EXPECT_NE(LuaText("chargen.information"), "nil") << "after " << press;
    }
    void SetClass(CGameSprite* sprite, uint8_t cls)
    {
        CAIObjectType type = sprite->m_liveType;
        type.m_class = cls;
        CScreenCreateChar::SetChosenType(sprite, type);
    }
};

// Walks from the first step to acceptance, press by press through the
// sample's menus; each ends with the creature alone in slot 0 of a party in
// the start area and the world screen active.
TEST_F(CScreenCreateCharFlowTest, WalksFromTheFirstStepToTheStartArea)
{
    struct Walk {
        const char* name;
        uint8_t cls;
        bool kitMenu, racialEnemy;
        // The spell steps after the proficiencies: none, the priest
        // memorisation, or the mage's choice and memorisation.
        enum { kNoSpells, kPriestMemorisation, kMageSpells } spells;
        // The class's starting weapon: none, wielded or carried.
        enum { kNoWeapon, kWielded, kCarried } weapon;
    } walks[] = {
        {"fighter", kFlowFighter, false, false, Walk::kNoSpells, Walk::kWielded},
        {"cleric with two kits", kFlowCleric, true, false, Walk::kPriestMemorisation, Walk::kNoWeapon},
        {"ranger", kFlowRanger, false, true, Walk::kNoSpells, Walk::kNoWeapon},
        {"mage", kFlowMage, false, false, Walk::kMageSpells, Walk::kCarried},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        PopMenus();
        while (uiGetStackDepth() > 0)
            uiStackPop();
        m_app->SelectEngine(m_start);
        Lua("startEngine:OnNewGameButtonClick()");
        ASSERT_TRUE(Active(m_creation));
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        const int32_t id = sprite->m_id;
        ExpectAt(0, "CHARGEN", "the start");
        const auto press = [&](const char* menu, const char* button, int32_t step, const char* next) {
            EXPECT_TRUE(Press(menu, button)) << button;
            ExpectAt(step, next, button);
        };
        press("CHARGEN", "chargenNextButton", 0, "CHARGEN_GENDER");
        EXPECT_FALSE(Press("CHARGEN_GENDER", "genderDone")) << "done without a gender";
        Press("CHARGEN_GENDER", "genderFemale");
        press("CHARGEN_GENDER", "genderDone", 1, "CHARGEN_PORTRAIT");
        press("CHARGEN_PORTRAIT", "portraitDone", 3, "CHARGEN");
        press("CHARGEN", "chargenNextButton", 3, "CHARGEN_RACE");
        Press("CHARGEN_RACE", "raceHuman");
        press("CHARGEN_RACE", "raceDone", 4, "CHARGEN");
        press("CHARGEN", "chargenNextButton", 4, "CHARGEN_CLASS");
        m_creation->OnClassSelectButtonClick(walk.cls);
        if (walk.kitMenu) {
            press("CHARGEN_CLASS", "classDone", 6, "CHARGEN_KIT");
            m_creation->OnDoneButtonClick();
            ExpectAt(7, "CHARGEN", "the kit's done");
        } else {
            press("CHARGEN_CLASS", "classDone", 7, "CHARGEN");
        }
        press("CHARGEN", "chargenNextButton", 7, "CHARGEN_ALIGNMENT");
        Press("CHARGEN_ALIGNMENT", "alignmentLawfulGood");
        press("CHARGEN_ALIGNMENT", "alignmentDone", 8, "CHARGEN");
        press("CHARGEN", "chargenNextButton", 8, "CHARGEN_ABILITIES");
        press("CHARGEN_ABILITIES", "abilitiesDone", 9, "CHARGEN");
        press("CHARGEN", "chargenNextButton", 14, "CHARGEN_PROFICIENCIES");
        if (walk.racialEnemy) {
            press("CHARGEN_PROFICIENCIES", "proficienciesDone", 10, "CHARGEN_HATEDRACE");
            EXPECT_FALSE(Press("CHARGEN_HATEDRACE", "hatedRaceDone")) << "done without a racial enemy";
            // Cancel gives the choice up and returns to the skill step.
            m_creation->OnCancelButtonClick();
            ExpectAt(9, "CHARGEN", "the racial enemy's cancel");
            press("CHARGEN", "chargenNextButton", 14, "CHARGEN_PROFICIENCIES");
            press("CHARGEN_PROFICIENCIES", "proficienciesDone", 10, "CHARGEN_HATEDRACE");
            Press("CHARGEN_HATEDRACE", "hatedRaceFirst");
            EXPECT_EQ(sprite->m_baseStats.m_racialEnemy, 2);
            press("CHARGEN_HATEDRACE", "hatedRaceDone", 15, "CHARGEN");
        } else if (walk.spells == Walk::kPriestMemorisation) {
            press("CHARGEN_PROFICIENCIES", "proficienciesDone", 13, "CHARGEN_MEMORIZE_PRIEST");
            // The class's spell of the first level, memorised into its slot.
            EXPECT_EQ(LuaText("chargen.choose_spell[1].key"), "SPPR101");
            EXPECT_EQ(LuaText("chargen.extraSpells"), "1");
            EXPECT_FALSE(Press("CHARGEN_MEMORIZE_PRIEST", "memorizePriestDone")) << "done with a slot to fill";
            Press("CHARGEN_MEMORIZE_PRIEST", "memorizePriestPlus1");
            press("CHARGEN_MEMORIZE_PRIEST", "memorizePriestDone", 15, "CHARGEN");
        } else if (walk.spells == Walk::kMageSpells) {
            // Two of the first level to learn, then one to memorise.
            press("CHARGEN_PROFICIENCIES", "proficienciesDone", 11, "CHARGEN_CHOOSE_SPELLS");
            EXPECT_EQ(LuaText("chargen.extraSpells"), "2");
            EXPECT_FALSE(Press("CHARGEN_CHOOSE_SPELLS", "chooseSpellsDone")) << "done with spells to choose";
            Press("CHARGEN_CHOOSE_SPELLS", "learnSpell1");
            Press("CHARGEN_CHOOSE_SPELLS", "learnSpell2");
            EXPECT_EQ(LuaText("chargen.extraSpells"), "0");
            press("CHARGEN_CHOOSE_SPELLS", "chooseSpellsDone", 12, "CHARGEN_MEMORIZE_MAGE");
            EXPECT_EQ(sprite->GetKnownSpellIndexMage(CResRef("SPWI101"), 0) != -1, true);
            EXPECT_EQ(sprite->GetKnownSpellIndexMage(CResRef("SPWI109"), 0) != -1, true);
            EXPECT_EQ(LuaText("chargen.extraSpells"), "1");
            EXPECT_FALSE(Press("CHARGEN_MEMORIZE_MAGE", "memorizeMageDone")) << "done with a slot to fill";
            Press("CHARGEN_MEMORIZE_MAGE", "memorizeMagePlus1");
            EXPECT_EQ(LuaText("chargen.choose_spell[1].count"), "1");
            press("CHARGEN_MEMORIZE_MAGE", "memorizeMageDone", 15, "CHARGEN");
            ASSERT_NE(sprite->GetMemorizedSpellMage(0, 0), nullptr);
        } else {
            press("CHARGEN_PROFICIENCIES", "proficienciesDone", 15, "CHARGEN");
        }
        press("CHARGEN", "chargenNextButton", 15, "CHARACTER_COLOR");
        press("CHARACTER_COLOR", "colorDone", 16, "CHARGEN_CUSTOMSOUNDS");
        // The class weapon came with the class steps' end.
        constexpr int kWeaponSlot = CGameSprite::kSlotFirstWeapon, kFirstCarried = 18;
        const CItem* wielded = sprite->m_items[kWeaponSlot];
        const CItem* carried = sprite->m_items[kFirstCarried];
        EXPECT_EQ(wielded ? std::string(wielded->GetResRef().GetResRefStr()) : "-", walk.weapon == Walk::kWielded ? "BLADE" : "-");
        EXPECT_EQ(carried ? std::string(carried->GetResRef().GetResRefStr()) : "-", walk.weapon == Walk::kCarried ? "HEAVY" : "-");
        if (walk.weapon == Walk::kWielded) {
            EXPECT_EQ(sprite->m_nSelectedWeaponSlot, kWeaponSlot);
            EXPECT_EQ(sprite->m_quickWeapons[0].m_nSlot, kWeaponSlot);
        }
        press("CHARGEN_CUSTOMSOUNDS", "soundsDone", 17, "CHARGEN");
        // The voice brings the default biography: the class's description
        // over the race's, stored as the slot's.
        EXPECT_EQ(sprite->GetBiographyStrRef(), kBiographyOfSlot0);
        CString biography;
        EXPECT_TRUE(m_app->m_stringTable.m_overrides.Fetch(kBiographyOfSlot0, biography));
        EXPECT_EQ(std::string(biography), SelfName(700 + walk.cls) + "\n\n" + SelfName(801));
        press("CHARGEN", "chargenNextButton", 17, "CHARGEN_NAME");
        Lua("charNameEdit = '   '");
        EXPECT_FALSE(Press("CHARGEN_NAME", "nameDone")) << "done with a blank name";
        Lua("charNameEdit = '  Wren '");
        EXPECT_FALSE(Press("CHARGEN", "chargenAcceptButton")) << "accept before the last step";
        press("CHARGEN_NAME", "nameDone", 18, "CHARGEN");
        EXPECT_EQ(std::string(sprite->GetName()), "Wren");
        EXPECT_EQ(sprite->m_baseStats.m_name, 0xFFFFFFFFu);
        EXPECT_FALSE(Press("CHARGEN", "chargenNextButton")) << "the next button after the last step";
        press("CHARGEN", "chargenAcceptButton", 18, "CHARGEN_DIFFICULTY");
        Lua("createCharScreen:AcceptCharacter(3)");
        EXPECT_TRUE(Active(m_app->m_pScreenWorld));
        EXPECT_EQ(m_game->GetCharacterSlotId(0), id);
        EXPECT_EQ(m_game->m_nCharacters, 1);
        ASSERT_NE(m_game->GetVisibleArea(), nullptr);
        EXPECT_EQ(sprite->m_area, m_game->GetVisibleArea());
        EXPECT_EQ(sprite->m_liveType.GetClass(), walk.cls);
        EXPECT_EQ(m_creation->m_nCreationMode, 0);
        EXPECT_FALSE(uiIsMenuOnStack("CHARGEN"));
        // The hit points rolled are the ones it has in the game.
        EXPECT_EQ(sprite->m_nHitPoints, sprite->m_baseStats.m_hitPoints);
    }
}

// Whether done may be used, step by step, with the value that decides.
TEST_F(CScreenCreateCharFlowTest, DoneIsClickableOnlyWithTheStepsChoiceMade)
{
    CGameSprite* sprite = NewCharacter();
    ASSERT_NE(sprite, nullptr);
    struct Row {
        int32_t step;
        std::function<void()> refuse, allow;
    };
    const auto type = [&](auto set) {
        return [&, set] {
            CAIObjectType t = sprite->m_liveType;
            set(t);
            CScreenCreateChar::SetChosenType(sprite, t);
        };
    };
    const Row rows[] = {
        {0, type([](CAIObjectType& t) { t.m_gender = 0; }), type([](CAIObjectType& t) { t.m_gender = 2; })},
        // A large picture chosen, of at most 1024 by 1024, and the small
        // one when chosen (the menus' lists name them by row).
        {2,
         [&] {
             Lua("list_GUICG_18_2 = { 'FITL', 'WIDEL' } list_GUICG_18_4 = { { 'FITL' } }");
             m_creation->m_nPortraitIndexLarge = -1;
             m_creation->m_nPortraitIndexSmall = -1;
         },
         [&] { m_creation->m_nPortraitIndexLarge = 0; }},
        {2, [&] { m_creation->m_nPortraitIndexLarge = 1; }, [&] { m_creation->m_nPortraitIndexLarge = 0; }},
        {2, [&] { m_creation->m_nPortraitIndexSmall = 4; }, [&] { m_creation->m_nPortraitIndexSmall = 0; }},
        {3, type([](CAIObjectType& t) { t.m_race = 0; }), type([](CAIObjectType& t) { t.m_race = 1; })},
        {5, type([](CAIObjectType& t) { t.m_class = kFlowFighter; }), type([](CAIObjectType& t) { t.m_class = kFlowClericMage; })},
        {7, [&] { Lua("currentChargenAlignment = nil"); }, [&] { Lua("currentChargenAlignment = 1"); }},
        {9, [&] { m_creation->m_nExtraSkillPoints = 5; }, [&] { m_creation->m_nExtraSkillPoints = 0; }},
        {10, [&] { sprite->m_baseStats.m_racialEnemy = 255; }, [&] { sprite->m_baseStats.m_racialEnemy = 2; }},
        {16, [&] { m_creation->m_nCustomSoundIndex = -1; }, [&] { m_creation->m_nCustomSoundIndex = 0; }},
        {17, [&] { Lua("charNameEdit = ' \t '"); }, [&] { Lua("charNameEdit = ' A '"); }},
        {19, [&] { m_creation->m_nImportListSelection = -1; }, [&] { m_creation->m_nImportListSelection = 0; }},
        {20, [&] { Lua("chargenExportCharacterEdit = ''"); }, [&] { Lua("chargenExportCharacterEdit = 'x'"); }},
        {24, [&] { m_creation->m_nChosenDualClass = 0; }, [&] { m_creation->m_nChosenDualClass = 2; }},
        {29, [&] { m_creation->m_bHLAsDone = 0; }, [&] { m_creation->m_bHLAsDone = 1; }},
    };
    type([](CAIObjectType& t) { t.m_alignment = 0x11; })();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        m_creation->m_nCurrentStep = row.step;
        row.refuse();
        EXPECT_FALSE(m_creation->IsDoneButtonClickable());
        row.allow();
        EXPECT_TRUE(m_creation->IsDoneButtonClickable());
    }
    // Proficiency points left refuse the proficiency step.
    m_creation->m_nCurrentStep = 14;
    m_creation->m_nExtraSkillPoints = 3;
    EXPECT_FALSE(m_creation->IsDoneButtonClickable());
    m_creation->m_nExtraSkillPoints = 0;
    EXPECT_TRUE(m_creation->IsDoneButtonClickable());
    // The finished and the file steps have no done: a log line and no.
    for (int32_t step : {18, 22, 30}) {
        LogCapture log;
        m_creation->m_nCurrentStep = step;
        EXPECT_FALSE(m_creation->IsDoneButtonClickable()) << step;
        EXPECT_TRUE(log.Contains("You should probably handle this case")) << step;
    }
    // Without a creature nothing is clickable.
    m_creation->SetSpriteId(-1);
    m_creation->m_nCurrentStep = 1;
    EXPECT_FALSE(m_creation->IsDoneButtonClickable());
}

// The main menu's back, cancel and completeness, and the logs of steps
// without a rule.
TEST_F(CScreenCreateCharFlowTest, TheMainMenusButtonsUndoAndStartOver)
{
    CGameSprite* sprite = NewCharacter();
    ASSERT_NE(sprite, nullptr);
    m_creation->m_nCurrentStep = 17;
    EXPECT_FALSE(m_creation->IsChargenComplete());
    m_creation->m_nCurrentStep = 18;
    EXPECT_TRUE(m_creation->IsChargenComplete());
    // An import may not go back below the voice step.
    m_creation->m_nImportFlags = 20;
    m_creation->m_nCurrentStep = 15;
    EXPECT_FALSE(m_creation->IsMainBackButtonClickable());
    m_creation->m_nCurrentStep = 16;
    EXPECT_TRUE(m_creation->IsMainBackButtonClickable());
    m_creation->m_nImportFlags = 0;
    EXPECT_TRUE(m_creation->IsMainBackButtonClickable());

    // Back at the skill step rolls again without the re-roll flag and
    // forgets the stored roll.
    m_creation->OnAbilityStoreButtonClick();
    ASSERT_FALSE(m_creation->IsStoredRollEmpty());
    m_creation->m_nCurrentStep = 9;
    Press("CHARGEN", "chargenBack");
    EXPECT_EQ(m_creation->GetCurrentStep(), 8);
    EXPECT_TRUE(m_creation->IsStoredRollEmpty());
    // Back at the last step opens the name editor with the name.
    sprite->m_sName = "Wren";
    Lua("charNameEdit = nil");
    m_creation->m_nCurrentStep = 18;
    Press("CHARGEN", "chargenBack");
    EXPECT_EQ(m_creation->GetCurrentStep(), 17);
    EXPECT_EQ(LuaText("charNameEdit"), "Wren");
    // An unhandled step logs and stays.
    {
        LogCapture log;
        m_creation->m_nCurrentStep = 12;
        Press("CHARGEN", "chargenBack");
        m_creation->OnMenuButtonClick();
        m_creation->m_nCurrentStep = 4;
        m_creation->OnCancelButtonClick();
        m_creation->m_nCurrentStep = 22;
        m_creation->OnDoneButtonClick();
        EXPECT_EQ(m_creation->GetCurrentStep(), 22);
        for (const char* line : {"You probably want to handle this case: 12", "You should probably handle this: 12",
                                 "You probably want to handle this case: 4", "You should probably handle this case"})
            EXPECT_TRUE(log.Contains(line)) << line;
    }
    // Start over at step 3 throws the creature away and starts a new one
    // in the same slot and mode.
    m_creation->m_nPartySlot = 2;
    m_creation->m_nCurrentStep = 3;
    const int32_t before = m_creation->m_nCharacterId;
    Press("CHARGEN", "chargenCancel");
    EXPECT_EQ(m_game->ResolveCreature(before), nullptr);
    EXPECT_NE(m_creation->Character(), nullptr);
    EXPECT_EQ(m_creation->m_nPartySlot, 2);
    EXPECT_EQ(m_creation->m_nCreationMode, CScreenCreateChar::kModeNewGame);
    EXPECT_EQ(m_creation->GetCurrentStep(), 0);
}

// Leaving without a character, and the import cancel of mode 7, end where
// the creation mode says.
TEST_F(CScreenCreateCharFlowTest, GivingUpEndsOnTheScreenOfTheMode)
{
    struct Row {
        int32_t mode;
        const void* (*screen)(CTarvonPellix&);
    } rows[] = {
        {CScreenCreateChar::kModeNewGame, [](CTarvonPellix& a) -> const void* { return a.m_pScreenStart; }},
        {CScreenCreateChar::kModePregenerate, [](CTarvonPellix& a) -> const void* { return a.m_pScreenStart; }},
        {CScreenCreateChar::kModePartyMember, [](CTarvonPellix& a) -> const void* { return a.m_pScreenCreateParty; }},
        {CScreenCreateChar::kModeSession, [](CTarvonPellix& a) -> const void* { return a.m_pScreenMultiPlayer; }},
        {2, [](CTarvonPellix& a) -> const void* { return a.m_pScreenConnection; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_NE(NewCharacter(row.mode), nullptr);
        const int32_t id = m_creation->m_nCharacterId;
        Press("CHARGEN", "chargenBack");
        EXPECT_TRUE(Active(row.screen(*m_app)));
        EXPECT_EQ(m_game->ResolveCreature(id), nullptr) << "the unfinished creature is gone";
        EXPECT_EQ(m_creation->m_nCreationMode, 0);
    }
    EXPECT_EQ(m_app->m_pScreenConnection->GetEngineState(), 1);
    // Cancelling the import list of an import start goes back to the title.
    ASSERT_NE(NewCharacter(CScreenCreateChar::kModeImport), nullptr);
    m_creation->m_nCurrentStep = CScreenCreateChar::kStepImport;
    m_creation->OnCancelButtonClick();
    EXPECT_TRUE(Active(m_app->m_pScreenStart));
    EXPECT_EQ(m_creation->GetCurrentStep(), 0);
}

// A party member's portrait changed from the record: the portrait done
// hands the member's portraits to the record's customisation, whose accept
// writes them back, and returns to the record with its panel.
TEST_F(CScreenCreateCharFlowTest, ARecordsPortraitChangeHandsThePortraitsBack)
{
    CGameSprite* member = NewCharacter();
    ASSERT_NE(member, nullptr);
    std::memcpy(member->m_baseStats.m_portraitSmall, "KEEPS\0\0\0", 8);
    std::memcpy(member->m_baseStats.m_portraitLarge, "KEEPL\0\0\0", 8);
    CScreenCharacter* record = m_app->m_pScreenCharacter;
    record->m_editedPortraitSmall = "OTHERS";
    record->m_editedPortraitLarge = "OTHERL";
    m_creation->StartCharacterChange(member->m_id, 1);
    ASSERT_TRUE(uiIsMenuOnStack("CHARGEN_PORTRAIT"));
    Press("CHARGEN_PORTRAIT", "portraitDone");
    EXPECT_EQ(record->m_editedPortraitSmall, CResRef("KEEPS"));
    EXPECT_EQ(record->m_editedPortraitLarge, CResRef("KEEPL"));
    EXPECT_TRUE(Active(record));
    EXPECT_TRUE(uiIsMenuOnStack("CHARACTER_CUSTOMIZE"));
}

// The name is trimmed, and the biography moves to the slot's reference,
// replacing an older text there.
TEST_F(CScreenCreateCharFlowTest, TheBiographyTakesTheSlotsReference)
{
    CGameSprite* sprite = NewCharacter();
    ASSERT_NE(sprite, nullptr);
    CStringTable& strings = m_app->m_stringTable;
    strings.m_overrides.Load(nullptr, 0);
    for (const char* text : {"First text.", "Second text."}) {
        SCOPED_TRACE(text);
        m_creation->OnBiographyButtonClick();
        ASSERT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepBiography);
        Lua(std::string("createBioEdit = '") + text + "'");
        Press("CHARGEN_BIO", "biographyDone");
        EXPECT_EQ(m_creation->GetCurrentStep(), 0);
        EXPECT_FALSE(uiIsMenuOnStack("CHARGEN_BIO"));
        EXPECT_EQ(sprite->GetBiographyStrRef(), kBiographyOfSlot0);
        CString stored;
        ASSERT_TRUE(strings.m_overrides.Fetch(kBiographyOfSlot0, stored));
        EXPECT_EQ(std::string(stored), text);
    }
}

// The starting equipment by where the game runs: a session whose import
// setting lacks the equipment bit takes the carried items and the gold
// first; the first slot gets the protagonist's powers (two of each of the
// three pairs) only with a campaign that keeps them.
TEST_F(CScreenCreateCharFlowTest, StartingEquipmentFollowsTheSessionAndTheCampaign)
{
    CNetwork& network = m_app->m_network;
    struct Row {
        const char* name;
        int setting; // -1: no session
        const char* campaign;
        bool itemKept;
        int powers;
        int engineMode = 0;
    } rows[] = {
        {"a session stripping imports", 3, nullptr, false, 0},
        {"a session keeping them", 7, nullptr, true, 0},
        {"a campaign keeping the powers", -1, "KEEPER", true, 6},
        {"a campaign without them", -1, "PLAIN", true, 0},
        {"engine mode 1 without a campaign keeps them", -1, nullptr, true, 6, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_engineIdentity.engineMode = row.engineMode;
        CGameSprite* sprite = NewCharacter();
        ASSERT_NE(sprite, nullptr);
        SetClass(sprite, kFlowCleric);
        sprite->m_items[20] = new CItem(CResRef("GEAR"), 1, 0, 0, 0, 0);
        m_game->m_bCampaignSet = row.campaign != nullptr;
        m_game->m_sCampaign = row.campaign ? row.campaign : "";
        network.m_nSessionState = row.setting >= 0 ? 1 : 0;
        network.m_bHosting = network.m_nSessionState;
        if (row.setting >= 0) {
            SetSessionSlot(network, 0, 1, "Host");
            m_game->m_multiplayerSettings.SetImportSetting(uint8_t(row.setting));
        }
        m_creation->GiveStartingEquipment(sprite);
        network.m_nSessionState = 0;
        network.m_bHosting = 0;
        EXPECT_EQ(sprite->m_items[20] != nullptr, row.itemKept);
        EXPECT_EQ(sprite->m_memorizedSpellsInnate.GetCount(), row.powers);
        m_creation->DiscardCharacter();
    }
    g_engineIdentity.engineMode = 0;
    m_game->m_bCampaignSet = 0;
}

// What acceptance gives the character: no exceptional strength below 18,
// hit points from its levels, the player script, the reputation of its
// alignment, the spells its classes keep (castable), the protagonist's
// powers only with a campaign that keeps them, and a start gold.
TEST_F(CScreenCreateCharFlowTest, FinishingKeepsWhatTheClassesAndTheCampaignAllow)
{
    struct Row {
        const char* name;
        uint8_t cls, str;
        const char* campaign; // null: none
        bool priestKept, mageKept, powersKept;
    } rows[] = {
        {"mage", kFlowMage, 17, nullptr, false, true, false},
        {"cleric/mage keeping powers", kFlowClericMage, 18, "KEEPER", true, true, true},
        {"fighter", kFlowFighter, 17, "PLAIN", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CGameSprite* sprite = NewCharacter();
        ASSERT_NE(sprite, nullptr);
        SetClass(sprite, row.cls);
        CAIObjectType type = sprite->m_liveType;
        type.m_alignment = 0x11;
        CScreenCreateChar::SetChosenType(sprite, type);
        sprite->m_baseStats.m_str = row.str;
        sprite->m_baseStats.m_strExtra = 40;
        sprite->m_baseStats.m_level[0] = sprite->m_baseStats.m_level[1] = 1;
        sprite->m_bStatsChanged = 1;
        sprite->RefreshDerivedStats(1);
        ASSERT_TRUE(sprite->AddKnownSpellMage(CResRef("SPWI101"), 0));
        ASSERT_TRUE(sprite->AddKnownSpellMage(CResRef("SPWI109"), 0));
        ASSERT_TRUE(sprite->AddKnownSpellPriest(CResRef("SPPR101"), 0));
        ASSERT_TRUE(sprite->AddKnownSpellMage(CResRef("SPIN101"), 0));
        // One copy of each memorised, not castable yet.
        for (auto* list : {&sprite->m_memorizedSpellsMage[0], &sprite->m_memorizedSpellsPriest[0]}) {
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, list == &sprite->m_memorizedSpellsMage[0] ? "SPWI101" : "SPPR101", 7);
            list->AddTail(entry);
        }
        m_game->m_bCampaignSet = row.campaign != nullptr;
        m_game->m_sCampaign = row.campaign ? row.campaign : "";
        m_creation->FinalizeCharacter(sprite);
        EXPECT_EQ(sprite->m_baseStats.m_strExtra, row.str == 18 ? 40 : 0);
        EXPECT_GE(sprite->m_baseStats.m_hitPoints, 1);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, sprite->m_baseStats.m_maxHitPoints);
        EXPECT_EQ(sprite->m_baseStats.m_reputation, 120);
        // Script level 7 is the last slot.
        ASSERT_NE(sprite->m_scripts[6], nullptr);
        EXPECT_EQ(sprite->m_scripts[6]->m_resRef, CResRef("DPLAYER3"));
        EXPECT_EQ(sprite->GetKnownSpellIndexMage(CResRef("SPWI109"), 0), -1) << "a removed spell stays";
        EXPECT_EQ(sprite->GetKnownSpellIndexPriest(CResRef("SPPR101"), 0) != -1, row.priestKept);
        EXPECT_EQ(sprite->GetKnownSpellIndexMage(CResRef("SPWI101"), 0) != -1, row.mageKept);
        EXPECT_EQ(sprite->GetKnownSpellIndexMage(CResRef("SPIN101"), 0) != -1, row.powersKept);
        // The kept memorised copies are castable.
        for (auto [list, kept] : {std::pair{&sprite->m_memorizedSpellsMage[0], row.mageKept},
                                  {&sprite->m_memorizedSpellsPriest[0], row.priestKept}}) {
            if (!kept)
                continue;
            ASSERT_EQ(list->GetCount(), 1);
            EXPECT_EQ(list->GetHead()->m_flags & 1, 1u) << "castable";
        }
        m_creation->DiscardCharacter();
    }
    m_game->m_bCampaignSet = 0;
}

// Acceptance by the creation mode: the difficulty first in a new game
// (story mode turns both highlights on), the party gold and the other slots
// cleared outside the party creation game, the time stamp to the hour, the
// export step of pre-generation, and the leader of a party member.
TEST_F(CScreenCreateCharFlowTest, AcceptancePlacesTheCharacterByTheMode)
{
    CGameSprite* sprite = NewCharacter();
    ASSERT_NE(sprite, nullptr);
    m_creation->AcceptCharacter(-1);
    EXPECT_TRUE(uiIsMenuOnStack(CScreenCreateChar::kDifficultyMenu));
    EXPECT_TRUE(Active(m_creation)) << "nothing starts before the difficulty";
    EXPECT_EQ(m_game->GetCharacterSlotId(0), sprite->m_id);

    // A new game whose slot 1 holds another character, at game time 13499.
    CGameSprite* other = NewCharacter(CScreenCreateChar::kModePartyMember);
    ASSERT_NE(other, nullptr);
    m_game->SetCharacterSlot(1, other->m_id);
    m_creation->SetSpriteId(sprite->m_id);
    m_creation->m_nPartySlot = 0;
    m_creation->SetEngineState(CScreenCreateChar::kModeNewGame);
    sprite->m_baseStats.m_gold = 70;
    m_game->GetWorldTimer()->m_gameTime = 13499;
    const uint32_t partyGold = m_game->GetPartyGold();
    Lua("highlightButtonToggle = 0 groundItemsButtonToggle = 0");
    m_creation->AcceptCharacter(1);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_game->GetPartyGold(), partyGold + 70);
    EXPECT_EQ(sprite->m_baseStats.m_gold, 0u);
    EXPECT_EQ(m_game->GetCharacterSlotId(1), -1) << "the other slots are cleared";
    EXPECT_EQ(LuaText("highlightButtonToggle") + LuaText("groundItemsButtonToggle"), "11");
    EXPECT_EQ(sprite->m_nTimeStamp, 9000u);
    EXPECT_EQ(sprite->m_nSequence, 6);
    EXPECT_TRUE(sprite->m_bGlobal);
    EXPECT_EQ(m_game->GetPartyLeaderId(), sprite->m_id);
    EXPECT_TRUE(Active(m_app->m_pScreenWorld));
    EXPECT_EQ(m_app->m_pScreenWorld->m_bHoldAfterCreation, 1);

    // Pre-generation goes on to the export step.
    PopMenus();
    ASSERT_NE(NewCharacter(CScreenCreateChar::kModePregenerate), nullptr);
    m_creation->AcceptCharacter(-1);
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepExport);
}

// A new game of a campaign that was not imported: a character standing in
// an area with gear turns the area's gear script off (the variable added);
// after an import it stays untouched.
TEST_F(CScreenCreateCharFlowTest, ACampaignsCharacterWithGearTurnsTheGearScriptOff)
{
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported);
        m_app->SelectEngine(m_start);
        Lua("startEngine:OnNewGameButtonClick()");
        CGameSprite* sprite = m_creation->Character();
        ASSERT_NE(sprite, nullptr);
        sprite->m_items[18] = new CItem(CResRef("GEAR"), 1, 0, 0, 0, 0);
        ASSERT_GT(sprite->GetTotalWeight(), 0);
        m_game->m_bCampaignSet = 1;
        m_game->m_sCampaign = "PLAIN";
        if (imported)
            GameAddGlobal("PLAIN_fromimport", 1);
        m_creation->AcceptCharacter(3);
        ASSERT_NE(sprite->m_area, nullptr);
        const CVariable* gearScript = sprite->m_area->m_variables.Find(CString("QV_TURNOFF_GEARSCRIPT"));
        EXPECT_EQ(gearScript != nullptr, !imported);
        if (gearScript != nullptr) {
            EXPECT_EQ(gearScript->m_intValue, 1);
        }
    }
    m_game->m_bCampaignSet = 0;
}

// A party member made on the party creation screen becomes the leader when
// the leader is not a made character, and the screen comes back.
TEST_F(CScreenCreateCharFlowTest, APartyMemberLeadsAPartyWithoutAMadeLeader)
{
    for (const bool madeLeader : {false, true}) {
        SCOPED_TRACE(madeLeader);
        m_game->DestroyGame(0, 1);
        CGameSprite* leader = NewCharacter(CScreenCreateChar::kModePartyMember);
        ASSERT_NE(leader, nullptr);
        leader->m_baseStats.m_flags = madeLeader ? 0x800 : 0;
        m_game->SetCharacterSlot(0, leader->m_id);
        m_game->RebuildParty();
        m_creation->EndCreation();
        CGameSprite* member = NewCharacter(CScreenCreateChar::kModePartyMember);
        ASSERT_NE(member, nullptr);
        m_creation->m_nPartySlot = 3;
        m_creation->AcceptCharacter(-1);
        EXPECT_TRUE(Active(m_app->m_pScreenCreateParty));
        EXPECT_EQ(m_game->GetPartyLeaderId(), madeLeader ? leader->m_id : member->m_id);
        EXPECT_NE(m_game->FindCharacterSlot(member->m_id), -1);
    }
}

// The advanced button: only outside the session and pre-generation modes,
// at the first or the last step; at the last it accepts into the party
// being made, else it gives the character up for party creation.
TEST_F(CScreenCreateCharFlowTest, TheAdvancedButtonTurnsToPartyCreation)
{
    ASSERT_NE(NewCharacter(), nullptr);
    for (const auto& [mode, step, clickable] : {std::tuple{1, 0, true}, {1, 18, true}, {1, 9, false}, {4, 0, false},
                                                 {2, 18, false}, {7, 0, true}}) {
        m_creation->SetEngineState(mode);
        m_creation->m_nCurrentStep = step;
        EXPECT_EQ(m_creation->IsAdvancedButtonClickable(), clickable) << mode << "/" << step;
    }
    m_creation->SetEngineState(1);
    m_creation->m_nCurrentStep = 0;
    const int32_t id = m_creation->m_nCharacterId;
    m_creation->OnAdvancedButtonClick();
    EXPECT_TRUE(Active(m_app->m_pScreenCreateParty));
    EXPECT_EQ(m_game->ResolveCreature(id), nullptr);
}

// The start game seats a party of its own (as the sample's does): the
// creation started by the start menu's new game frees slot 0 of it, and
// the made character enters the start area alone, selected, under its own
// name.
class CScreenCreateCharStartPartyTest : public CScreenCreateCharFlowTest {
protected:
    void AddFiles() override
    {
        CScreenCreateCharFlowTest::AddFiles();
        Override("TARVON.GAM", datakit::WriteGameFile(StartGame()));
    }
};

TEST_F(CScreenCreateCharStartPartyTest, TheMadeCharacterTakesTheSlotTheStartGameSeated)
{
    m_app->SelectEngine(m_start);
    LogCapture log;
    Lua("startEngine:OnNewGameButtonClick()");
    EXPECT_TRUE(log.Contains("slot 0 holds the start game's member"));
    CGameSprite* sprite = m_creation->Character();
    ASSERT_NE(sprite, nullptr);
    const int32_t made = sprite->m_id;
    EXPECT_EQ(m_game->GetCharacterSlotId(0), -1);
    EXPECT_EQ(m_game->GetCharacterSlotId(1), -1);
    sprite->m_sName = "Wren";

    m_creation->AcceptCharacter(-1);
    EXPECT_EQ(m_game->GetCharacterSlotId(0), made);
    m_creation->AcceptCharacter(3);
    EXPECT_TRUE(Active(m_app->m_pScreenWorld));
    EXPECT_EQ(m_game->m_nCharacters, 1);
    EXPECT_EQ(m_game->m_characterPortraits[0], made);
    EXPECT_EQ(m_game->GetPartyLeaderId(), made);
    EXPECT_TRUE(sprite->m_bSelected);
    ASSERT_NE(sprite->m_area, nullptr);
    EXPECT_EQ(std::string(sprite->GetName()), "Wren");
}

} // namespace
