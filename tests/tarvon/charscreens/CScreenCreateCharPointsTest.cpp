// Proficiency and thief skill points on the real creation screen, with the
// rule tables of the install written by the data kit: the points a class
// and level give, the rows the menus show with their bounds, and the plus
// and minus buttons that spend them.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/CreatureFileWriter.h"

namespace {

using datakit::TwoDAWriter;

constexpr uint8_t kFighterClass = 2, kClericClass = 3, kThiefClass = 4, kBardClass = 5, kRangerClass = 12, kMonkClass = 20;
constexpr int32_t kGruman = 0x1000000; // a cleric kit (its proficiency column is 47)
// Proficiency stat ids: a sword, a bow, a club and the ranger's style.
constexpr int32_t kSword = 89, kBow = 104, kClub = 115, kStyle = 114;

class CScreenCreateCharPointsTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        WriteSelfNamingStrings(m_install, {0xF003BF, 0xF003C0, 0xF003C1, 0xF003C2, 0xF003C3, 0xF00123}, 64);
        // A living base creature: the dead take no proficiency effects.
        datakit::CreatureFile base;
        base.hitPoints = base.maxHitPoints = 10;
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        // WeapProf: the stat id, name and description, then one column per
        // class (and kit) of the stars allowed. Rows 0 to 7 are the base
        // proficiencies.
        std::vector<std::string> columns = {"ID", "NAME", "DESC"};
        for (int c = 3; c < 60; ++c)
            columns.push_back("C" + std::to_string(c));
        TwoDAWriter profs("0");
        profs.Columns(columns);
        const auto row = [&](const std::string& label, int id, std::initializer_list<std::pair<int, int>> stars) {
            std::vector<std::string> cells(columns.size(), "0");
            cells[0] = std::to_string(id);
            cells[1] = std::to_string(id + 1000);
            cells[2] = std::to_string(id + 2000);
            for (const auto& [column, n] : stars)
                cells[size_t(column)] = std::to_string(n);
            profs.Row(label, cells);
        };
        for (int base = 0; base < 8; ++base)
            row("BASE" + std::to_string(base), base, {});
        // Columns: 4 fighter, 5 cleric, 6 thief, 7 bard, 10 ranger, 47 the
        // cleric kit, 50 monk.
        row("SWORD", kSword, {{4, 5}, {6, 2}, {7, 2}, {10, 5}, {50, 1}});
        row("BOW", kBow, {{4, 5}, {10, 5}, {6, 1}, {47, 2}});
        row("STYLE", kStyle, {{4, 3}, {10, 3}});
        row("CLUB", kClub, {{5, 2}, {47, 2}, {4, 2}});
        Override("WEAPPROF.2DA", profs.Build());
        Override("PROFS.2DA", TwoDAWriter("0")
                                  .Columns({"FIRST_LEVEL", "RATE"})
                                  .Row("FIGHTER", {"4", "3"})
                                  .Row("RANGER", {"4", "3"})
                                  .Row("CLERIC", {"2", "4"})
                                  .Row("THIEF", {"2", "4"})
                                  .Row("BARD", {"2", "4"})
                                  .Row("MONK", {"1", "4"})
                                  .Build());
        Override("PROFSMAX.2DA", TwoDAWriter("0")
                                     .Columns({"FIRST_LEVEL", "OTHER_LEVELS"})
                                     .Row("FIGHTER", {"2", "5"})
                                     .Row("RANGER", {"2", "2"})
                                     .Row("CLERIC", {"1", "1"})
                                     .Row("THIEF", {"1", "1"})
                                     .Row("BARD", {"1", "1"})
                                     .Row("MONK", {"1", "1"})
                                     .Build());
        Override("THIEFSKL.2DA", TwoDAWriter("0")
                                     .Columns({"START_POINTS", "LEVEL_POINTS"})
                                     .Row("THIEF", {"40", "25"})
                                     .Row("BARD", {"20", "15"})
                                     .Row("RANGER", {"10", "5"})
                                     .Row("MONK", {"0", "20"})
                                     .Build());
        Override("THIEFSCL.2DA", TwoDAWriter("0")
                                     .Columns({"THIEF", "BARD", "RANGER", "MONK"})
                                     .Row("PICK_POCKETS", {"100", "100", "0", "0"})
                                     .Row("OPEN_LOCKS", {"100", "0", "0", "0"})
                                     .Row("FIND_TRAPS", {"100", "0", "0", "100"})
                                     .Row("MOVE_SILENTLY", {"100", "0", "100", "100"})
                                     .Row("HIDE_IN_SHADOWS", {"100", "0", "100", "100"})
                                     .Build());
        Override("SKILLBRD.2DA", TwoDAWriter("0").Columns({"PICK_POCKETS"}).Row("1", {"10"}).Row("3", {"30"}).Build());
        Override("SKILLRNG.2DA", TwoDAWriter("0")
                                     .Columns({"MOVE_SILENTLY", "HIDE_IN_SHADOWS"})
                                     .Row("1", {"15", "10"})
                                     .Row("4", {"30", "25"})
                                     .Build());
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, 1);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
    }

    // A creature of a class and kit at a level, its skills all at a value.
    void Shape(uint8_t cls, int level, int32_t kit = CScreenCreateChar::kNoKit, int skills = 0)
    {
        CAIObjectType type = m_sprite->m_liveType;
        type.m_class = cls;
        m_sprite->SetAITypeAll(type, 1, 1);
        CScreenCreateChar::SetCreatureKit(m_sprite, uint32_t(kit));
        m_sprite->m_baseStats.m_level[0] = uint8_t(level);
        for (int i = 0; i < 7; ++i)
            m_sprite->SetBaseThiefSkill(i, skills);
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        m_creation->m_nCurrentStep = 12;
    }
    // The shown rows: "id:value/min-max" for proficiencies, "id:value" for
    // skills.
    std::string Proficiencies() const
    {
        return LuaText("(function() local out = {} for i, e in ipairs(chargen.proficiency) do out[i] = "
                       "string.format('%d:%d/%d-%d', e.id, e.value, e.min, e.max) end return table.concat(out, ' ') "
                       "end)()");
    }
    std::string Skills() const
    {
        return LuaText("(function() local out = {} for i, e in ipairs(chargen.thief_skill) do out[i] = "
                       "string.format('%d:%d', e.id, e.value) end return table.concat(out, ' ') end)()");
    }
    std::string Token(const char* name) const
    {
        CString value;
        return g_pTarvonPellix->m_stringTable.m_tokens.Lookup(name, value) ? value.GetString() : "<unset>";
    }
    void Press(const char* row, int what, bool plus) const
    {
        Lua(std::string("createCharScreen:") + row + "(" + std::to_string(what) + ", " + (plus ? "true" : "false")
            + ")");
    }

    CGameSprite* m_sprite = nullptr;
};

// The points of a class at a level: proficiency points from the first
// level and the rate, the star limit, thief skill points by class, and the
// rows shown with their values and bounds.
TEST_F(CScreenCreateCharPointsTest, TheClassAndLevelGiveThePointsAndTheRows)
{
    struct Row {
        const char* what;
        uint8_t cls;
        int level;
        int32_t kit;
        int skills; // each base skill before
        int proficiencyPoints, starLimit, skillPoints;
        const char *rows, *skillRows;
    } rows[] = {
        {"fighter at 1", kFighterClass, 1, 0x4000, 0, 4, 2, 0, "89:0/0-5 104:0/0-5 114:0/0-3 115:0/0-2", ""},
        {"fighter at 6", kFighterClass, 6, 0x4000, 0, 6, 5, 0, "89:0/0-5 104:0/0-5 114:0/0-3 115:0/0-2", ""},
        {"ranger at 1: two free stars", kRangerClass, 1, 0x4000, 0, 4, 2, 10, "89:0/0-5 104:0/0-5 114:2/2-3", "3:0 4:0"},
        {"ranger at 4: S + 4L + S", kRangerClass, 4, 0x4000, 0, 5, 2, 40, "89:0/0-5 104:0/0-5 114:2/2-3", "3:30 4:25"},
        {"thief at 1: the start points", kThiefClass, 1, 0x4000, 0, 2, 1, 40, "89:0/0-2 104:0/0-1", "0:0 1:0 2:0 3:0 4:0"},
        {"thief at 3", kThiefClass, 3, 0x4000, 0, 2, 1, 90, "89:0/0-2 104:0/0-1", "0:0 1:0 2:0 3:0 4:0"},
        {"thief at 3 near the top", kThiefClass, 3, 0x4000, 240, 2, 1, 70, "89:0/0-2 104:0/0-1",
         "0:240 1:240 2:240 3:240 4:240"},
        {"bard at 3: S + 2L + S", kBardClass, 3, 0x4000, 0, 2, 1, 70, "89:0/0-2", "0:30"},
        {"monk at 5: the room of three skills", kMonkClass, 5, 0x4000, 240, 2, 1, 30, "89:0/0-1",
         "2:240 3:240 4:240"},
        {"plain cleric", kClericClass, 1, 0x4000, 0, 2, 1, 0, "115:0/0-2", ""},
        {"cleric's kit opens no row the plain cleric lacks", kClericClass, 1, kGruman, 0, 2, 1, 0, "115:0/0-2", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Shape(row.cls, row.level, row.kit, row.skills);
        m_creation->SetupClassPoints(m_sprite);
        m_creation->UpdateProficienciesLua(m_sprite);
        EXPECT_EQ(m_creation->m_nExtraProficiencySlots, row.proficiencyPoints);
        EXPECT_EQ(m_creation->m_nProficiencyStarLimit, row.starLimit);
        EXPECT_EQ(m_creation->m_nExtraSkillPoints, row.skillPoints);
        EXPECT_EQ(Token("number"), std::to_string(row.skillPoints));
        EXPECT_EQ(Proficiencies(), row.rows);
        EXPECT_EQ(Skills(), row.skillRows);
        EXPECT_EQ(LuaText("chargen.extraProficiencySlots"), std::to_string(row.proficiencyPoints));
        EXPECT_EQ(LuaText("chargen.levelingUp"), "0");
        EXPECT_EQ(LuaText("currentID"), std::to_string(m_sprite->m_id));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(m_creation->m_nSkillMinimum[i], m_sprite->GetThiefSkill(i, 1)) << i;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Token(("DOTS" + std::to_string(i + 1)).c_str()), SelfName(0xF003BF + uint32_t(i)));
}

// Plus and minus on the proficiencies: within the allowance and the star
// limit, the ranger's free stars kept and not counted, a refused plus
// naming why; whether a point can still be spent follows.
TEST_F(CScreenCreateCharPointsTest, ProficiencyButtonsSpendWithinTheAllowanceAndTheStarLimit)
{
    Shape(kRangerClass, 1);
    m_creation->SetupClassPoints(m_sprite);
    ASSERT_EQ(m_creation->m_nExtraProficiencySlots, 4);
    EXPECT_EQ(m_creation->CanSpendProficiencyPoint(), 1);
    struct Row {
        int stat;
        bool plus;
        int rating, points;
        bool refusedText;
    } rows[] = {
        {kStyle, false, 2, 4, false}, // the two free stars stay
        {kStyle, true, 3, 3, false},  // the free stars do not count against the limit of 2
        {kStyle, true, 3, 3, true},   // the allowance of 3 is reached
        {kStyle, false, 2, 4, false},
        {kSword, true, 1, 3, false},
        {kSword, true, 2, 2, false},
        {kSword, true, 2, 2, true},   // the star limit of 2
        {kSword, false, 1, 3, false},
        {kClub, true, 0, 3, true},    // not allowed to the class
        {kClub, false, 0, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.stat) + (row.plus ? "+" : "-"));
        Lua("chargenProficiencyHelpText = nil");
        Press("OnProficiencyPlusMinusButtonClick", row.stat, row.plus);
        EXPECT_EQ(m_sprite->GetProficiency(row.stat), row.rating);
        EXPECT_EQ(m_creation->m_nExtraProficiencySlots, row.points);
        EXPECT_EQ(LuaText("chargenProficiencyHelpText"), row.refusedText ? "15728931" : "nil");
    }
    EXPECT_EQ(LuaText("chargen.extraProficiencySlots"), "3");
    EXPECT_EQ(Proficiencies(), "89:1/0-5 104:0/0-5 114:2/2-3");

    // With every allowed row at the limit, or no points, none can be spent.
    Press("OnProficiencyPlusMinusButtonClick", kSword, true);
    Press("OnProficiencyPlusMinusButtonClick", kBow, true);
    Press("OnProficiencyPlusMinusButtonClick", kBow, true);
    Press("OnProficiencyPlusMinusButtonClick", kStyle, true);
    EXPECT_EQ(m_creation->m_nExtraProficiencySlots, 0);
    m_creation->m_nExtraProficiencySlots = 1;
    EXPECT_EQ(m_creation->CanSpendProficiencyPoint(), 0);
    Press("OnProficiencyPlusMinusButtonClick", kBow, false);
    EXPECT_EQ(m_creation->CanSpendProficiencyPoint(), 1);
    m_creation->m_nExtraProficiencySlots = 0;
    EXPECT_EQ(m_creation->CanSpendProficiencyPoint(), 0);
}

// Plus and minus on the skills: never below the value before spending,
// never above 250, only with points; the clickable test follows the class.
TEST_F(CScreenCreateCharPointsTest, SkillButtonsStayAboveTheValueBeforeSpendingAndAt250)
{
    Shape(kThiefClass, 1, 0x4000, 248);
    m_creation->SetupClassPoints(m_sprite);
    EXPECT_EQ(LuaText("createCharScreen:IsThiefSkillPlusMinusButtonClickable()"), "true");
    m_creation->m_nOldThiefSkills[1] = 248;
    m_creation->m_nOldThiefSkills[2] = -1;
    struct Row {
        int skill;
        bool plus;
        int value, points;
    } rows[] = {
        {1, false, 248, 40}, // at its value before spending
        {1, true, 249, 39},  {1, true, 250, 38}, {1, true, 250, 38}, // at 250
        {1, false, 249, 39}, {1, false, 248, 40}, {1, false, 248, 40},
        {2, false, 247, 41}, // no value before spending: down it goes
        {7, true, 248, 41},  // no such skill
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.skill) + (row.plus ? "+" : "-"));
        Press("OnThiefSkillPlusMinusButtonClick", row.skill, row.plus);
        EXPECT_EQ(m_sprite->GetThiefSkill(row.skill == 7 ? 0 : row.skill, 1), row.value);
        EXPECT_EQ(m_creation->m_nExtraSkillPoints, row.points);
    }
    EXPECT_EQ(LuaText("chargen.extraSkillPoints"), "41");
    m_creation->m_nExtraSkillPoints = 0;
    Press("OnThiefSkillPlusMinusButtonClick", 3, true);
    EXPECT_EQ(m_sprite->GetThiefSkill(3, 1), 248);

    Shape(kFighterClass, 1);
    EXPECT_EQ(LuaText("createCharScreen:IsThiefSkillPlusMinusButtonClickable()"), "false");
    m_creation->m_nChosenDualClass = kThiefClass;
    EXPECT_EQ(LuaText("createCharScreen:IsThiefSkillPlusMinusButtonClickable()"), "true");
}

} // namespace
