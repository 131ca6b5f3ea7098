// The level change on the real creation screen, with rule tables written
// by the data kit and read by the real resource manager, and a talk table
// whose texts name their references: the lines of a change worked by hand
// for creatures of several classes, the cached hit-point roll, a second
// class passing the first, and the review texts levelInfo and charInfo.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

using datakit::TwoDAWriter;

constexpr uint8_t kLevelMage = 1, kLevelFighter = 2, kLevelCleric = 3, kLevelThief = 4, kLevelFighterMage = 7, kLevelSorcerer = 19, kLevelShaman = 21;
constexpr int32_t kLevelSword = 89;

class CScreenCreateCharLevelChangeTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        WriteSelfNamingStrings(m_install,
                               {0xF00449, 0xF00481, 0xF00330, 0xF003AC, 0xF004D3, 0xF00473, 0xF0035F, 0xF004AE,
                                0xF004BE, 0xF0032B, 0xF0032E, 0xF0032D, 0xF00448, 0xF0033B, 0xF0043C, 0xF0032F,
                                0xF0032C, 0xF0044E, 0xF004BB, 0xF00469, 0xF0044D, 0xF00483, 0xF00325, 0xF003A6,
                                0xF0033C, 0xF004C8, 0xF0043D, 0xF004A0, 0xF0049C, 0xF0049F, 0xF0049D, 0xF0049B,
                                0xF0049E},
                               64);
        datakit::CreatureFile base;
        base.hitPoints = base.maxHitPoints = 10;
        base.con = 12;
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        // Levels 1 to 4 at 0, 1000, 2000 and 4000 experience for every class.
        TwoDAWriter xp("0");
        xp.Columns({"1", "2", "3", "4"});
        for (const char* cls : {"FIGHTER", "MAGE", "CLERIC", "THIEF", "SORCERER", "SHAMAN"})
            xp.Row(cls, {"0", "1000", "2000", "4000"});
        Override("XPLEVEL.2DA", xp.Build());
        // Three hit points a level (three dice of one side), a thief's one
        // die of ten.
        TwoDAWriter hpClass("*");
        hpClass.Columns({"TABLE"});
        for (const char* cls : {"FIGHTER", "MAGE", "CLERIC", "SORCERER", "SHAMAN"})
            hpClass.Row(cls, {"HPFLAT"});
        hpClass.Row("THIEF", {"HPDIE"});
        Override("HPCLASS.2DA", hpClass.Build());
        TwoDAWriter flat("0"), die("0");
        flat.Columns({"SIDES", "ROLLS", "MODIFIER"});
        die.Columns({"SIDES", "ROLLS", "MODIFIER"});
        for (const char* level : {"1", "2", "3", "4"}) {
            flat.Row(level, {"1", "3", "0"});
            die.Row(level, {"10", "1", "0"});
        }
        Override("HPFLAT.2DA", flat.Build());
        Override("HPDIE.2DA", die.Build());
        // A warrior's death save improves at level 2 and its breath save at
        // 3; the other tables keep every save at 14.
        Override("SAVEWAR.2DA", TwoDAWriter("14")
                                    .Columns({"1", "2", "3", "4"})
                                    .Row("DEATH", {"16", "15", "15", "15"})
                                    .Row("BREATH", {"17", "17", "16", "16"})
                                    .Build());
        for (const char* table : {"SAVEWIZ.2DA", "SAVEPRS.2DA", "SAVEROG.2DA"})
            Override(table, TwoDAWriter("14").Columns({"1"}).Build());
        Override("THAC0.2DA", TwoDAWriter("20")
                                  .Columns({"1", "2", "3", "4"})
                                  .Row("FIGHTER", {"20", "19", "18", "17"})
                                  .Build());
        // Slots of the first spell level: one at level 1, two from 2.
        for (const char* table : {"MXSPLWIZ.2DA", "MXSPLSRC.2DA", "MXSPLPRS.2DA", "MXSPLSHM.2DA"})
            Override(table, TwoDAWriter("0")
                                .Columns({"1", "2"})
                                .Row("1", {"1", "0"})
                                .Row("2", {"2", "0"})
                                .Row("3", {"2", "1"})
                                .Row("4", {"2", "1"})
                                .Build());
        // A fighter gains a proficiency point at level 3 (every third).
        Override("PROFS.2DA", TwoDAWriter("0").Columns({"FIRST_LEVEL", "RATE"}).Row("FIGHTER", {"4", "3"}).Build());
        Override("PROFSMAX.2DA",
                 TwoDAWriter("0").Columns({"FIRST_LEVEL", "OTHER_LEVELS"}).Row("FIGHTER", {"2", "5"}).Build());
        std::vector<std::string> columns = {"ID", "NAME", "DESC"};
        for (int c = 3; c < 10; ++c)
            columns.push_back("C" + std::to_string(c));
        TwoDAWriter profs("0");
        profs.Columns(columns);
        for (int row = 0; row < 8; ++row)
            profs.Row("BASE" + std::to_string(row), {std::to_string(row), "0", "0", "0", "0", "0", "0", "0", "0", "0"});
        // Column 4 of the fighter: five stars of the sword.
        profs.Row("SWORD", {std::to_string(kLevelSword), "1089", "2089", "0", "5", "0", "0", "0", "0", "0"});
        Override("WEAPPROF.2DA", profs.Build());
        Override("BACKSTAB.2DA", TwoDAWriter("1").Columns({"1", "2", "3", "4"}).Row("THIEF", {"2", "2", "3", "3"}).Build());
        Override("SNEAKATT.2DA", TwoDAWriter("0").Columns({"1", "2", "3", "4"}).Row("THIEF", {"1", "1", "2", "2"}).Build());
        Override("CRIPPSTR.2DA", TwoDAWriter("0").Columns({"1", "2", "3", "4"}).Row("THIEF", {"0", "0", "1", "1"}).Build());
        Override("REPTXT.2DA", TwoDAWriter("0").Columns({"TEXT"}).Row("0", {"40"}).Row("1", {"41"}).Build());
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, CScreenCreateChar::kModeNewGame);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
    }

    // A creature of a class at levels (three level bytes) with experience;
    // its saves and THAC0 those of its levels before the change.
    void Shape(uint8_t cls, std::vector<uint8_t> levels, uint32_t xp, uint32_t flags = 0)
    {
        CAIObjectType type = m_sprite->m_liveType;
        type.m_class = cls;
        type.m_alignment = 0x11;
        m_sprite->SetAITypeAll(type, 1, 1);
        CScreenCreateChar::SetCreatureKit(m_sprite, CScreenCreateChar::kNoKit);
        m_sprite->m_creatureFlags = flags;
        m_sprite->m_baseStats.m_flags = flags;
        levels.resize(3, 0);
        for (int i = 0; i < 3; ++i)
            m_sprite->m_baseStats.m_level[i] = levels[size_t(i)];
        m_sprite->m_baseStats.m_xp = xp;
        CCreatureFileBaseStats& base = m_sprite->m_baseStats;
        base.m_saveDeath = base.m_saveWand = base.m_savePoly = base.m_saveBreath = base.m_saveSpell = 14;
        if (cls == kLevelFighter) {
            base.m_saveDeath = levels[0] >= 2 ? 15 : 16;
            base.m_saveBreath = levels[0] >= 3 ? 16 : 17;
        }
        m_sprite->m_baseStats.m_thac0 = int8_t(cls == kLevelFighter ? 21 - levels[0] : 20);
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        for (int level = 1; level <= 9; ++level)
            m_sprite->SetMemorizationSlotsMage(uint16_t(level - 1), 0);
        for (int level = 1; level <= 7; ++level)
            m_sprite->SetMemorizationSlotsPriest(uint16_t(level - 1), 0);
        const uint16_t first = levels[0] >= 2 ? 2 : 1;
        if (cls == kLevelMage || cls == kLevelSorcerer)
            m_sprite->SetMemorizationSlotsMage(0, first);
        if (cls == kLevelCleric || cls == kLevelShaman)
            m_sprite->SetMemorizationSlotsPriest(0, first);
        m_creation->m_nExtraProficiencySlots = 0;
        m_creation->m_nExtraSkillPoints = 0;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        if (const CStringList* list = m_creation->m_pLevelChanges)
            for (POSITION position = list->GetHeadPosition(); position;)
                lines.emplace_back(list->GetNext(position).GetString());
        return lines;
    }

    CGameSprite* m_sprite = nullptr;
};

// Worked by hand from the tables above: a fighter from level 1 to 2 gains
// no proficiency point, its death save by one, THAC0 by one and three hit
// points; from 2 to 3 one point and its breath save; a creature without a
// new level still has the heading and its hit points of 0; the casters'
// slot headings by class.
TEST_F(CScreenCreateCharLevelChangeTest, EachChangeGivesItsLineAndOnlyChangesDo)
{
    const struct {
        const char* name;
        uint8_t cls;
        uint8_t level;
        uint32_t xp;
        std::vector<std::string> lines;
    } cases[] = {
        {"fighter to 2", kLevelFighter, 1, 1000, {"F00449", "", "F003AC: 1", "", "F004BE: 1", "", "F0032C: 3"}},
        {"fighter to 3", kLevelFighter, 2, 2000,
         {"F00449", "", "F00330: 1", "", "F0035F: 1", "", "F004BE: 1", "", "F0032C: 3"}},
        {"no new level", kLevelFighter, 2, 1500, {"F00449", "", "", "", "F0032C: 0"}},
        {"mage", kLevelMage, 1, 1000, {"F00449", "", "", "", "F0032D", "F00448: 1", "", "F0032C: 3"}},
        {"sorcerer", kLevelSorcerer, 1, 1000, {"F00449", "", "", "", "F0032B", "F00448: 1", "", "F0032C: 3"}},
        {"cleric", kLevelCleric, 1, 1000, {"F00449", "", "", "", "F0032E", "F00448: 1", "", "F0032C: 3"}},
        {"shaman", kLevelShaman, 1, 1000, {"F00449", "", "", "", "F0032B", "F00448: 1", "", "F0032C: 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.cls, {c.level}, c.xp);
        const int16_t before = m_sprite->m_baseStats.m_maxHitPoints;
        m_sprite->m_nHitPointRoll = -1;
        m_creation->ComputeLevelChange(m_sprite);
        EXPECT_EQ(Lines(), c.lines);
        const int reached = c.xp >= 2000 ? 3 : c.xp >= 1000 ? 2 : 1;
        EXPECT_EQ(m_sprite->m_baseStats.m_level[0], reached);
        EXPECT_EQ(m_sprite->m_baseStats.m_maxHitPoints - before, reached > c.level ? 3 : 0);
        EXPECT_EQ(m_sprite->m_bLevelChanging, 1);
        // The state before is kept for the undo.
        ASSERT_NE(m_creation->m_pOldBaseStats, nullptr);
        EXPECT_EQ(m_creation->m_pOldBaseStats[offsetof(CCreatureFileBaseStats, m_level)], c.level);
    }
}

// The roll made for the new levels is taken again: the review entered a
// second time shows the same gain though the dice would now roll other
// numbers; the pending spell choices are cleared.
TEST_F(CScreenCreateCharLevelChangeTest, ReenteringTheReviewShowsTheSameHitPointGain)
{
    Shape(kLevelThief, {1}, 1000);
    m_sprite->m_pendingSpellChoices[2] = 4;
    const int low[] = {2, 1};
    PellixScriptRand(low, 2);
    const int16_t before = m_sprite->m_baseStats.m_hitPoints;
    m_creation->ComputeLevelChange(m_sprite);
    const std::vector<std::string> first = Lines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), "F0032C: 3");   // the larger of 2 and 1, plus one
    // The gain is the creature's current hit points too (what it shows and
    // writes into its file).
    EXPECT_EQ(m_sprite->m_baseStats.m_hitPoints, before + 3);
    EXPECT_EQ(m_sprite->m_nHitPoints, m_sprite->m_baseStats.m_hitPoints);
    EXPECT_EQ(m_sprite->m_pendingSpellChoices[2], 0);
    const int high[] = {8, 9};
    PellixScriptRand(high, 2);
    m_creation->ComputeLevelChange(m_sprite);
    EXPECT_EQ(Lines().back(), "F0032C: 3");
    PellixScriptRand(nullptr, 0);
}

// A fighter dual-classed to mage whose mage level passes its fighter level:
// the first class comes back, with one rating per proficiency.
TEST_F(CScreenCreateCharLevelChangeTest, ASecondClassPassingTheFirstRestoresItWithMergedRatings)
{
    // Class 7 with the former-class bit of a fighter: the mage is current.
    Shape(kLevelFighterMage, {2, 2}, 0, 0x8);
    const int mageField = CEffectiveStats::LevelFieldIndex(kLevelFighterMage, kLevelMage) - 1;
    m_sprite->m_baseStats.m_xp = 2000;
    m_sprite->SetProficiency(kLevelSword, 1, 1);
    m_sprite->SetProficiencyHigh(kLevelSword, 3, 1);
    m_sprite->m_bStatsChanged = 1;
    m_sprite->RefreshDerivedStats(1);
    m_creation->ComputeLevelChange(m_sprite);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "F00481");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(m_creation->m_bFirstClassRestored, 1);
    EXPECT_EQ(m_creation->m_nOldThiefSkills[7], 1);
    EXPECT_EQ(m_sprite->m_baseStats.m_level[mageField], 3);
    EXPECT_EQ(m_sprite->GetProficiency(kLevelSword), 3);
    EXPECT_EQ(m_sprite->GetProficiencyHigh(kLevelSword), 0);
}

// At the level review the new point can be spent and given back, but no
// rating goes below what it was before the change (the published minimum).
TEST_F(CScreenCreateCharLevelChangeTest, AtTheReviewNoRatingGoesBelowItsRatingBefore)
{
    Shape(kLevelFighter, {2}, 2000);
    m_sprite->SetProficiency(kLevelSword, 2, 1);
    m_creation->m_nCurrentStep = CScreenCreateChar::kStepLevelReview;
    m_creation->ComputeLevelChange(m_sprite);
    m_creation->UpdateProficienciesLua(m_sprite);
    ASSERT_EQ(m_creation->m_nExtraProficiencySlots, 1);
    EXPECT_EQ(LuaText("chargen.proficiency[1].min"), "2");
    struct Press {
        bool plus;
        int rating, points;
    } presses[] = {{false, 2, 1}, {true, 3, 0}, {false, 2, 1}, {false, 2, 1}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.plus ? "+" : "-");
        Lua(std::string("createCharScreen:OnProficiencyPlusMinusButtonClick(89, ") + (press.plus ? "true" : "false") + ")");
        EXPECT_EQ(m_sprite->GetProficiency(kLevelSword), press.rating);
        EXPECT_EQ(m_creation->m_nExtraProficiencySlots, press.points);
    }
}

// The review's character text: attacks in halves from 6 up, a thief's
// sneak attack with the game option and its backstab without, the saves
// with the difference an effect makes to the base.
TEST_F(CScreenCreateCharLevelChangeTest, TheReviewTextsShowTheLinesAndTheCharacter)
{
    Shape(kLevelFighter, {1}, 1000);
    m_sprite->m_baseStats.m_numberOfAttacks = 6;
    m_creation->m_nCurrentStep = CScreenCreateChar::kStepLevelReview;
    m_creation->ComputeLevelChange(m_sprite);
    m_creation->UpdateProficienciesLua(m_sprite);
    EXPECT_EQ(LuaText("chargen.levelInfo"), "F00449\n\nF003AC: 1\n\nF004BE: 1\n\nF0032C: 3\n");
    const std::string fighter = LuaText("chargen.charInfo");
    EXPECT_NE(fighter.find("\nF004BB: 19\nF00469: 1/2\nF0044D: 0\nF00483: #40 (0)\n\nF004A0\nF0049C: 15\n"),
              std::string::npos)
        << fighter;
    EXPECT_EQ(fighter.find("F0033C"), std::string::npos);
    EXPECT_NE(LuaText("type(chargen.classlevel)"), "nil");
    // A bonus to the death save: the derived value and its difference.
    CItemEffectRecord record;
    record.InitForOpcode(33);
    record.m_effectAmount = 2;
    record.m_durationType = 0;
    record.m_duration = 600;
    m_sprite->AddEffect(CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 1, 1);
    m_sprite->m_bStatsChanged = 1;
    m_sprite->RefreshDerivedStats(1);
    m_creation->UpdateProficienciesLua(m_sprite);
    const std::string saved = LuaText("chargen.charInfo");
    EXPECT_NE(saved.find("\nF0049C: 13 (-2)\nF0049F: 14\n"), std::string::npos) << saved;

    Shape(kLevelThief, {2}, 2000);
    for (int32_t option : {1, 0}) {
        m_game->m_options.m_bAltThiefSneakAttack = option;
        m_creation->ComputeLevelChange(m_sprite);
        m_creation->UpdateProficienciesLua(m_sprite);
        const std::string thief = LuaText("chargen.charInfo");
        if (option)
            EXPECT_NE(thief.find("F00325: 2d6\nF003A6: 1\n"), std::string::npos) << thief;
        else
            EXPECT_NE(thief.find("F0033C: x3\n"), std::string::npos) << thief;
    }
}

} // namespace
