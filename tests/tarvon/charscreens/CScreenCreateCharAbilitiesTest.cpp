// The ability scores and choices of a new character on the real creation
// screen, with the ability tables of the install (written by the data kit,
// read at start-up by the real resource manager) and dice scripted on the
// engine's one random source: the rolls and their limits, the published
// scores, the stored roll, the plus and minus buttons, the debug roll, and
// the choice buttons with the gender's texts and the kit.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/RuleKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/screens/StartScreensFixture.h"

#include <cstddef>
#include <cstring>

namespace {

using datakit::TwoDAWriter;

constexpr uint8_t kHuman = 1, kElf = 2, kDwarf = 4, kHalfling = 5, kGnome = 6;
constexpr uint8_t kMage = 1, kFighter = 2, kThief = 4, kMageThief = 13;
constexpr int32_t kConjurer = 0x80;

class CScreenCreateCharAbilitiesTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        WriteSelfNamingStrings(m_install, {0xF002FB, 0xF0026A, 0xF0026B, 0xF0026D, 0xF002B7, 0xF002B1}, 64);
        const std::vector<std::string> all3(6, "3"), all18(6, "18"), none(6, "0");
        auto limits = [](std::vector<std::string> minimums, std::vector<std::string> maximums) {
            minimums.insert(minimums.end(), maximums.begin(), maximums.end());
            return minimums;
        };
        // Elves are quick and frail; no gnome can be rolled at all, and no
        // dwarf's six scores reach 75.
        Override("ABRACERQ.2DA", TwoDAWriter()
                                     .Columns({"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR",
                                               "MAX_STR", "MAX_DEX", "MAX_CON", "MAX_INT", "MAX_WIS", "MAX_CHR"})
                                     .Row("HUMAN", limits(all3, all18))
                                     .Row("ELF", limits({"3", "6", "7", "8", "3", "8"}, all18))
                                     .Row("HALFLING", limits({"6", "7", "10", "6", "3", "3"}, {"17", "18", "18", "18", "17", "18"}))
                                     .Row("DWARF", limits(all3, std::vector<std::string>(6, "10")))
                                     .Row("HALFORC", limits(all3, all18))
                                     .Row("GNOME", limits({"19", "3", "3", "3", "3", "3"}, {"25", "18", "18", "18", "18", "18"}))
                                     .Build());
        Override("ABRACEAD.2DA", TwoDAWriter("0")
                                     .Columns({"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"})
                                     .Row("HUMAN", none)
                                     .Row("ELF", {"0", "1", "-1", "0", "0", "0"})
                                     .Row("HALFLING", {"-1", "1", "0", "0", "0", "0"})
                                     .Build());
        Override("ABCLASRQ.2DA", TwoDAWriter("0")
                                     .Columns({"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"})
                                     .Row("FIGHTER", {"9", "0", "0", "0", "0", "0"})
                                     .Row("MAGE", {"0", "0", "0", "9", "0", "0"})
                                     .Row("THIEF", {"0", "9", "0", "0", "0", "0"})
                                     .Row("MAGE_THIEF", {"0", "9", "0", "9", "0", "0"})
                                     .Row("CONJURER", {"0", "0", "15", "16", "0", "0"})
                                     .Build());
        Override("ABCLSMOD.2DA", TwoDAWriter("0")
                                     .Columns({"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"})
                                     .Row("THIEF", {"0", "2", "0", "0", "0", "0"})
                                     .Build());
        Override("KITLIST.2DA", TwoDAWriter()
                                    .Columns({"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROF", "UNUSABLE",
                                              "CLASS", "KITIDS"})
                                    .Row("0", {"NONE", "0", "0", "0", "*", "0", "0", "0", "0x00004000"})
                                    .Row("1", {"BERSERKER", "401", "402", "403", "*", "0", "0", "2", "0x40000001"})
                                    .Row("2", {"WIZARDSLAYER", "411", "412", "413", "*", "0", "0", "2", "0x40000002"})
                                    .Row("3", {"CONJURER", "421", "422", "423", "*", "0", "0", "1", "0x00000080"})
                                    .Build());
        Override("XPLEVEL.2DA", TwoDAWriter("0")
                                    .Columns({"1", "2", "3", "4"})
                                    .Row("MAGE", {"0", "2500", "5000", "10000"})
                                    .Row("THIEF", {"0", "1250", "2500", "5000"})
                                    .Row("PALADIN", {"0", "2250", "4500", "9000"})
                                    .Build());
        // Lore by level, backstab by level, and the colours of class and race.
        Override("LORE.2DA", TwoDAWriter("0").Columns({"RATE"}).Row("MAGE", {"3"}).Row("THIEF", {"2"}).Build());
        Override("BACKSTAB.2DA", TwoDAWriter("1").Columns({"1", "2", "3", "4"}).Row("THIEF", {"2", "2", "3", "4"}).Build());
        Override("CLASCOLR.2DA", TwoDAWriter("0")
                                     .Columns({"MAGE", "THIEF", "PALADIN"})
                                     .Row("METAL", {"11", "21", "31"})
                                     .Row("MINOR_CLOTH", {"12", "22", "32"})
                                     .Row("MAIN_CLOTH", {"13", "23", "33"})
                                     .Row("LEATHER", {"14", "24", "34"})
                                     .Row("ARMOR", {"15", "25", "35"})
                                     .Build());
        Override("RACECOLR.2DA", TwoDAWriter("0").Columns({"HUMAN"}).Row("SKIN", {"41"}).Row("HAIR", {"42"}).Build());
        Override("THAC0.2DA", TwoDAWriter("20").Columns({"1", "2", "3", "4"}).Row("MAGE", {"20", "20", "19", "19"}).Build());
        // The voices: the default one's entries by gender, and a voice of
        // the user's own with one sound.
        Override("CHARSND.2DA", TwoDAWriter("9")
                                    .Columns({"MALE", "FEMALE"})
                                    .Row("0", {"100", "200"})
                                    .Row("5", {"105", "205"})
                                    .Row("74", {"174", "274"})
                                    .Build());
        m_home.WriteFile("sounds/crowa.wav", "RIFF");
        Override("HPCLASS.2DA", TwoDAWriter().Columns({"TABLE"}).Row("MAGE", {"HPWIZ"}).Build());
        Override("HPWIZ.2DA", TwoDAWriter("0")
                                  .Columns({"SIDES", "ROLLS", "MODIFIER"})
                                  .Row("1", {"4", "1", "0"})
                                  .Row("2", {"4", "1", "0"})
                                  .Build());
        Override("SAVEWIZ.2DA", TwoDAWriter("20")
                                    .Columns({"1", "2"})
                                    .Row("DEATH", {"14", "13"})
                                    .Row("WANDS", {"11", "10"})
                                    .Row("POLY", {"13", "12"})
                                    .Row("BREATH", {"15", "14"})
                                    .Row("SPELL", {"12", "11"})
                                    .Build());
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, 1);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
        Lua("chargen = {ability = {{}, {}, {}, {}, {}, {}}}");
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        StartScreensTest::TearDown();
    }

    void Shape(uint8_t race, uint8_t cls, int32_t kit = CScreenCreateChar::kNoKit)
    {
        CAIObjectType type = m_sprite->m_liveType;
        type.m_race = race;
        type.m_class = cls;
        type.m_gender = 0;
        m_sprite->SetAITypeAll(type, 1, 1);
        CScreenCreateChar::SetCreatureKit(m_sprite, uint32_t(kit));
    }
    // Every die shows the same face (a value v answers v % 6 + 1).
    static void Dice(std::initializer_list<int> values)
    {
        const std::vector<int> v(values);
        PellixScriptRand(v.data(), v.size());
    }
    std::string Scores() const
    {
        const CCreatureFileBaseStats& s = m_sprite->m_baseStats;
        return std::to_string(s.m_str) + "/" + std::to_string(s.m_strExtra) + " " + std::to_string(s.m_dex) + " "
               + std::to_string(s.m_con) + " " + std::to_string(s.m_int) + " " + std::to_string(s.m_wis) + " "
               + std::to_string(s.m_cha);
    }
    int Total() const
    {
        const CCreatureFileBaseStats& s = m_sprite->m_baseStats;
        return s.m_str + s.m_dex + s.m_con + s.m_int + s.m_wis + s.m_cha;
    }
    std::string Limits() const
    {
        std::string out;
        for (int i = 0; i < 6; ++i)
            out += (i ? " " : "") + std::to_string(m_creation->m_nAbilityMinimum[i]) + "-"
                   + std::to_string(m_creation->m_nAbilityMaximum[i]);
        return out;
    }
    std::string Rolls() const
    {
        return LuaText("(function() local out = {} for i = 1, 6 do out[i] = chargen.ability[i].roll end return "
                       "table.concat(out, ' ') end)()");
    }
    std::string Token(const char* name) const
    {
        CString value;
        return g_pTarvonPellix->m_stringTable.m_tokens.Lookup(name, value) ? value.GetString() : "<unset>";
    }

    CGameSprite* m_sprite = nullptr;
};

// One roll against the tables: the racial window after the class modifier
// and the class requirement decide; the score, minimum and maximum are
// stored whatever the verdict.
TEST_F(CScreenCreateCharAbilitiesTest, ARollIsAcceptedOnlyWithinTheRaceAndClassLimits)
{
    using namespace RuleKeys;
    struct Row {
        const char* what;
        uint8_t race, cls;
        int32_t kit;
        int die; // every die shows this face
        const CString *min, *max, *mod;
        bool accepted;
        int score, minimum, maximum;
    } rows[] = {
        {"fighter below the strength requirement", kHuman, kFighter, 0x4000, 2, &MIN_STR, &MAX_STR, &MOD_STR, false, 6, 9, 18},
        {"fighter at the requirement", kHuman, kFighter, 0x4000, 3, &MIN_STR, &MAX_STR, &MOD_STR, true, 9, 9, 18},
        {"elf dexterity with its +1", kElf, kFighter, 0x4000, 2, &MIN_DEX, &MAX_DEX, &MOD_DEX, true, 7, 7, 19},
        {"elf below the racial minimum", kElf, kFighter, 0x4000, 1, &MIN_DEX, &MAX_DEX, &MOD_DEX, false, 4, 7, 19},
        {"elf constitution with its -1", kElf, kFighter, 0x4000, 6, &MIN_CON, &MAX_CON, &MOD_CON, true, 17, 6, 17},
        {"thief's +2 over the racial maximum", kHuman, kThief, 0x4000, 6, &MIN_DEX, &MAX_DEX, &MOD_DEX, false, 20, 9, 20},
        {"thief's +2 within it", kHuman, kThief, 0x4000, 5, &MIN_DEX, &MAX_DEX, &MOD_DEX, true, 17, 9, 20},
        {"halfling minimum over the class's", kHalfling, kFighter, 0x4000, 3, &MIN_STR, &MAX_STR, &MOD_STR, false, 8, 9, 16},
        {"specialist meets the school's row", kHuman, kMageThief, kConjurer, 5, &MIN_INT, &MAX_INT, &MOD_INT, false, 15, 16, 18},
        {"specialist at the school's row", kHuman, kMageThief, kConjurer, 6, &MIN_INT, &MAX_INT, &MOD_INT, true, 18, 16, 18},
        {"plain mage/thief", kHuman, kMageThief, 0x4000, 5, &MIN_INT, &MAX_INT, &MOD_INT, true, 15, 9, 18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Shape(row.race, row.cls, row.kit);
        Dice({row.die - 1});
        uint8_t score = 0, minimum = 0, maximum = 0;
        EXPECT_EQ(m_creation->RollAbility(m_sprite, *row.min, *row.max, *row.mod, score, minimum, maximum), row.accepted);
        EXPECT_EQ(score, row.score);
        EXPECT_EQ(minimum, row.minimum);
        EXPECT_EQ(maximum, row.maximum);
    }
}

// All six rolled on the real generator: every score lies within its stored
// limits, the limits respect the class, the total reaches 75, and only the
// warrior classes of races other than the halfling get exceptional
// strength.
TEST_F(CScreenCreateCharAbilitiesTest, RollingAllSixKeepsEveryScoreWithinItsLimits)
{
    PellixSeedRand(7);
    struct Row {
        uint8_t race, cls;
        int32_t kit;
        bool exceptional;
    } rows[] = {
        {kHuman, kFighter, 0x4000, true},
        {kHalfling, kFighter, 0x4000, false},
        {kElf, kThief, 0x4000, false},
        {kHuman, kMageThief, kConjurer, false},
    };
    for (const Row& row : rows)
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(std::to_string(row.race) + "/" + std::to_string(row.cls) + " round " + std::to_string(round));
            Shape(row.race, row.cls, row.kit);
            m_creation->m_nExtraAbilityPoints = 5;
            m_creation->RollAbilities(m_sprite, 1);
            const CCreatureFileBaseStats& s = m_sprite->m_baseStats;
            const uint8_t scores[6] = {s.m_str, s.m_dex, s.m_con, s.m_int, s.m_wis, s.m_cha};
            int total = 0;
            for (int i = 0; i < 6; ++i) {
                EXPECT_GE(scores[i], m_creation->m_nAbilityMinimum[i]) << i;
                EXPECT_LE(scores[i], m_creation->m_nAbilityMaximum[i]) << i;
                total += scores[i];
            }
            EXPECT_GE(total, 75);
            EXPECT_EQ(m_creation->m_nExtraAbilityPoints, 0);
            if (row.exceptional) {
                EXPECT_TRUE(s.m_strExtra >= 1 && s.m_strExtra <= 100) << int(s.m_strExtra);
            } else {
                EXPECT_EQ(s.m_strExtra, 0);
            }
            if (row.cls == kFighter) {
                EXPECT_GE(m_creation->m_nAbilityMinimum[0], 9);
            }
            if (row.kit == kConjurer) {
                EXPECT_GE(s.m_int, 16);
                EXPECT_EQ(m_creation->m_nAbilityMinimum[3], 16);
            }
            if (::testing::Test::HasFailure())
                return;
        }
}

// Scripted dice: all sixes give a human fighter 18s and exceptional
// strength from the same source; without the re-roll flag a total above
// 74 is kept, and a lower total (or one with exceptional strength set) is
// rolled again.
TEST_F(CScreenCreateCharAbilitiesTest, TheRerollFlagDecidesWhetherAGoodTotalIsKept)
{
    Shape(kHuman, kFighter);
    Dice({41}); // dice 6, exceptional 42
    m_creation->RollAbilities(m_sprite, 1);
    EXPECT_EQ(Scores(), "18/42 18 18 18 18 18");
    EXPECT_EQ(Limits(), "9-18 3-18 3-18 3-18 3-18 3-18");

    CCreatureFileBaseStats& s = m_sprite->m_baseStats;
    s.m_str = s.m_dex = s.m_con = s.m_int = s.m_wis = s.m_cha = 12; // 72
    s.m_strExtra = 7;
    m_creation->m_nExtraAbilityPoints = 3;                         // 75
    Dice({2});
    m_creation->RollAbilities(m_sprite, 0);
    EXPECT_EQ(Scores(), "12/7 12 12 12 12 12");
    EXPECT_EQ(m_creation->m_nExtraAbilityPoints, 3);

    // 74 with exceptional strength: rolled again, the exceptional value kept.
    m_creation->m_nExtraAbilityPoints = 2;
    Dice({41});
    m_creation->RollAbilities(m_sprite, 0);
    EXPECT_EQ(Scores(), "18/7 18 18 18 18 18");
    EXPECT_EQ(m_creation->m_nExtraAbilityPoints, 0);
}

// Tables no roll can meet end both loops after their bound with the last
// roll standing and one line naming the race, class, kit and tables.
TEST_F(CScreenCreateCharAbilitiesTest, TablesNoRollCanMeetEndTheLoopsWithOneLogLine)
{
    Shape(kGnome, kFighter);
    LogCapture log;
    m_creation->RollAbilities(m_sprite, 1);
    EXPECT_EQ(log.Count("no roll meets the ability tables AbRaceRq, AbRaceAd, AbClasRq and AbClsMod for race 6, "
                        "class 2 and kit 0x4000"),
              1u);
    EXPECT_EQ(m_creation->m_nAbilityMinimum[0], 19);

    // Six scores that can never reach 75 (no dwarf above 10) end the outer loop the same way.
    log.Clear();
    PellixSeedRand(3);
    Shape(kDwarf, kMage);
    m_creation->RollAbilities(m_sprite, 1);
    EXPECT_LE(m_sprite->m_baseStats.m_cha, 10);
    EXPECT_EQ(log.Count("no roll meets the ability tables"), 1u);
}

// The scores as the abilities menu shows them, exceptional strength after
// a slash only at 18, and the totals with the spare points.
TEST_F(CScreenCreateCharAbilitiesTest, TheScoresArePublishedAsTheMenuShowsThem)
{
    CCreatureFileBaseStats& s = m_sprite->m_baseStats;
    struct Row {
        uint8_t str, extra;
        const char* rolls;
    } rows[] = {{18, 100, "18/00 10 11 12 13 14"}, {18, 5, "18/05 10 11 12 13 14"}, {17, 60, "17 10 11 12 13 14"},
                {18, 0, "18 10 11 12 13 14"}};
    for (const Row& row : rows) {
        s.m_str = row.str;
        s.m_strExtra = row.extra;
        s.m_dex = 10, s.m_con = 11, s.m_int = 12, s.m_wis = 13, s.m_cha = 14;
        m_creation->m_nExtraAbilityPoints = 4;
        m_creation->UpdateAbilitiesLua(m_sprite);
        EXPECT_EQ(Rolls(), row.rolls);
        EXPECT_EQ(LuaText("chargen.totalRoll"), std::to_string(row.str + 60 + 4));
        EXPECT_EQ(LuaText("chargen.extraAbilityPoints"), "4");
    }
}

// Store, re-roll and recall through the bound buttons as the menu calls
// them: the recall gives back the stored scores and points; nothing stored
// leaves the recall unclickable and the scores alone.
TEST_F(CScreenCreateCharAbilitiesTest, ARecalledRollIsTheStoredOne)
{
    PellixSeedRand(11);
    Shape(kHuman, kFighter);
    m_creation->ClearStoredRoll();
    EXPECT_EQ(LuaText("createCharScreen:IsAbilityRecallButtonClickable()"), "false");
    Lua("createCharScreen:OnAbilityReRollButtonClick()");
    const std::string rolled = Scores();
    Lua("createCharScreen:OnAbilityRecallButtonClick()");
    EXPECT_EQ(Scores(), rolled);

    m_creation->m_nExtraAbilityPoints = 2;
    Lua("createCharScreen:OnAbilityStoreButtonClick()");
    const std::string stored = Scores(), published = Rolls();
    EXPECT_EQ(LuaText("createCharScreen:IsAbilityRecallButtonClickable()"), "true");
    do
        Lua("createCharScreen:OnAbilityReRollButtonClick()");
    while (Scores() == stored);
    EXPECT_EQ(m_creation->m_nExtraAbilityPoints, 0);
    Lua("createCharScreen:OnAbilityRecallButtonClick()");
    EXPECT_EQ(Scores(), stored);
    EXPECT_EQ(Rolls(), published);
    EXPECT_EQ(m_creation->m_nExtraAbilityPoints, 2);

    // A partly stored roll gives back only what it holds.
    m_creation->ClearStoredRoll();
    m_creation->m_nStoredAbilities[2] = 4;
    uint8_t b[7] = {1, 2, 3, 4, 5, 6, 7};
    int32_t points = 9;
    m_creation->GetStoredRoll(b[0], b[1], b[2], b[3], b[4], b[5], b[6], points);
    EXPECT_EQ(std::string(b, b + 7), std::string("\x01\x02\x04\x04\x05\x06\x07", 7));
    EXPECT_EQ(points, 9);
    EXPECT_FALSE(m_creation->IsStoredRollEmpty());
}

// Plus and minus within the limits and the spare points, with the tokens
// of the limits and the reached flags after each press.
TEST_F(CScreenCreateCharAbilitiesTest, PlusAndMinusMoveAScoreWithinItsLimitsAndThePoints)
{
    Shape(kHuman, kFighter);
    Dice({41});
    m_creation->RollAbilities(m_sprite, 1); // all 18, strength 9-18
    struct Row {
        int ability;
        bool plus;
        int str, points; // before the press
        int strAfter, pointsAfter;
        const char *reachedMax, *reachedMin;
    } rows[] = {
        {1, true, 10, 0, 10, 0, "false", "false"}, // no points: nothing
        {1, false, 10, 0, 9, 1, "false", "true"},  // down to the minimum
        {1, false, 9, 1, 9, 1, "false", "true"},   // at the minimum: nothing
        {1, true, 9, 1, 10, 0, "false", "false"},
        {1, true, 17, 2, 18, 1, "true", "false"},  // up to the maximum
        {1, true, 18, 1, 18, 1, "true", "false"},  // at the maximum: nothing
        {7, false, 18, 1, 18, 1, nullptr, nullptr}, // no such ability
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.ability) + (row.plus ? "+ at " : "- at ") + std::to_string(row.str) + " with "
                     + std::to_string(row.points));
        m_sprite->m_baseStats.m_str = uint8_t(row.str);
        m_creation->m_nExtraAbilityPoints = row.points;
        Lua("chargen.abilityReachedMax = nil chargen.abilityReachedMin = nil");
        Lua("createCharScreen:OnAbilityPlusMinusButtonClick(" + std::to_string(row.ability) + ", "
            + (row.plus ? "true" : "false") + ")");
        EXPECT_EQ(m_sprite->m_baseStats.m_str, row.strAfter);
        EXPECT_EQ(m_creation->m_nExtraAbilityPoints, row.pointsAfter);
        if (row.reachedMax == nullptr) {
            EXPECT_EQ(LuaText("chargen.abilityReachedMax"), "nil");
            continue;
        }
        EXPECT_EQ(LuaText("chargen.abilityReachedMax"), row.reachedMax);
        EXPECT_EQ(LuaText("chargen.abilityReachedMin"), row.reachedMin);
        EXPECT_EQ(Token("MINIMUM"), "9");
        EXPECT_EQ(Token("MAXIMUM"), "18");
        EXPECT_EQ(LuaText("chargen.ability[1].roll"), std::to_string(row.strAfter) + (row.strAfter == 18 ? "/42" : ""));
    }

    // The help limits change the tokens only when they differ.
    m_creation->SetAbilityHelpInfo(2);
    EXPECT_EQ(Token("MINIMUM"), "3");
    g_pTarvonPellix->m_stringTable.m_tokens.SetAt("MINIMUM", "x");
    m_creation->SetAbilityHelpInfo(2);
    EXPECT_EQ(Token("MINIMUM"), "x");
    m_creation->SetAbilityHelpInfo(9);
    EXPECT_EQ(Token("MINIMUM"), "0");
    EXPECT_EQ(Token("MAXIMUM"), "0");
}

// The debug roll needs the debug setting, Ctrl held and the abilities step.
TEST_F(CScreenCreateCharAbilitiesTest, TheDebugRollNeedsTheSettingCtrlAndTheAbilitiesStep)
{
    struct Row {
        const char* debug;
        int ctrl, step;
        bool acts;
    } rows[] = {{"1", 1, 8, true}, {"0", 1, 8, false}, {"1", 0, 8, false}, {"1", 1, 7, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.debug) + " " + std::to_string(row.ctrl) + " " + std::to_string(row.step));
        WritePrivateProfileString("Program Options", "Debug Mode", row.debug);
        m_creation->m_bCtrlKeyDown = row.ctrl;
        m_creation->m_nCurrentStep = row.step;
        CCreatureFileBaseStats& s = m_sprite->m_baseStats;
        s.m_str = s.m_dex = s.m_con = s.m_int = s.m_wis = s.m_cha = 10;
        s.m_strExtra = 0;
        Lua("createCharScreen:OnCheatyMcCheaterson()");
        EXPECT_EQ(Scores(), row.acts ? "18/100 18 18 18 18 18" : "10/0 10 10 10 10 10");
        if (row.acts) {
            EXPECT_EQ(Rolls(), "18/00 18 18 18 18 18");
        }
    }
    WritePrivateProfileString("Program Options", "Debug Mode", "0");
}

// The gender: a second click on the chosen gender clears the live choice
// but keeps the sex byte; female and male set the pronoun texts and the
// table of female texts, anything else empties them.
TEST_F(CScreenCreateCharAbilitiesTest, TheGenderSetsThePronounTextsAndItsHelp)
{
    struct Row {
        int gender;
        int liveGender, sex;
        const char *heShe, *masterMistress, *help;
        int table;
    } rows[] = {
        {2, 2, 2, "F002FB", "F002B7", "15728987", 1},
        {2, 0, 2, "F002FB", "F002B7", "15728987", 1}, // second click
        {1, 1, 1, "F0026A", "F002B1", "15729064", 0},
        {3, 3, 3, "", "", "4294967295", 0},
    };
    CStringTable& strings = g_pTarvonPellix->m_stringTable;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gender);
        Lua("createCharScreen:OnGenderSelectButtonClick(" + std::to_string(row.gender) + ")");
        // The choice outlasts a statistics pass.
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        EXPECT_EQ(m_sprite->m_liveType.m_gender, row.liveGender);
        EXPECT_EQ(m_sprite->GetAIType().m_gender, row.liveGender);
        EXPECT_EQ(m_sprite->m_baseStats.m_sex, row.sex);
        EXPECT_EQ(Token("PRO_HESHE"), row.heShe);
        EXPECT_EQ(Token("PRO_MASTERMISTRESS"), row.masterMistress);
        EXPECT_EQ(LuaText("string.format('%d', createCharGenderHelp)"), row.help);
        EXPECT_EQ(strings.m_nCurrentTable, row.table);
    }
}

// Race, alignment and racial enemy are written as given; the class only
// on the class and dual-class steps; the kit from the kit list's value
// column, in the creature and any saved copy of its statistics.
TEST_F(CScreenCreateCharAbilitiesTest, TheChoicesAreWrittenIntoTheCreature)
{
    Lua("createCharScreen:OnRaceSelectButtonClick(2) createCharScreen:OnAlignmentSelectButtonClick(17) "
        "createCharScreen:OnRacialEnemySelectButtonClick(115)");
    m_sprite->m_bStatsChanged = 1;
    m_sprite->RefreshDerivedStats(1);
    EXPECT_EQ(m_sprite->m_liveType.m_race, 2);
    EXPECT_EQ(m_sprite->m_liveType.m_alignment, 17);
    EXPECT_EQ(m_sprite->m_baseStats.m_racialEnemy, 115);

    struct ClassRow {
        int step;
        int cls, chosenDual, spellKit;
        int32_t kit;
    } classes[] = {{4, 12, 0, 0, 0x4000}, {24, 0, 3, 0x4000, kConjurer}, {5, 0, 0, 0, kConjurer}};
    for (const ClassRow& row : classes) {
        SCOPED_TRACE(row.step);
        Shape(kElf, 0, kConjurer);
        m_creation->m_nCurrentStep = row.step;
        m_creation->m_nChosenDualClass = m_creation->m_nSpellKitFlags = 0;
        Lua(std::string("createCharScreen:OnClassSelectButtonClick(") + (row.step == 24 ? "3" : "12") + ")");
        EXPECT_EQ(m_sprite->m_liveType.m_class, row.cls);
        EXPECT_EQ(m_creation->m_nChosenDualClass, row.chosenDual);
        EXPECT_EQ(m_creation->m_nSpellKitFlags, row.spellKit);
        EXPECT_EQ(m_sprite->GetKit(), row.kit);
    }

    struct KitRow {
        int row;
        uint32_t kit;
    } kits[] = {{0, 0x4000}, {-2, 0x4000}, {3, 0x80}, {1, 0x40000001}, {9, 0}};
    uint8_t saved[sizeof(CCreatureFileBaseStats)] = {};
    m_creation->m_pSavedBaseStats = saved;
    for (const KitRow& row : kits) {
        SCOPED_TRACE(row.row);
        Lua("createCharScreen:OnKitSelectButtonClick(" + std::to_string(row.row) + ")");
        EXPECT_EQ(m_sprite->m_baseStats.m_kitHigh, row.kit >> 16);
        EXPECT_EQ(m_sprite->m_baseStats.m_kitLow, row.kit & 0xFFFF);
        uint16_t words[2];
        std::memcpy(words, saved + offsetof(CCreatureFileBaseStats, m_kitHigh), sizeof(words));
        EXPECT_EQ(words[0], row.kit >> 16);
        EXPECT_EQ(words[1], row.kit & 0xFFFF);
    }
    m_creation->m_pSavedBaseStats = nullptr;

    m_creation->m_nCustomSoundIndex = 2;
    m_creation->m_nSoundSetLetter = '5';
    Lua("createCharScreen:OnSoundItemSelect(2)");
    EXPECT_EQ(m_creation->m_nSoundSetLetter, '5');
    Lua("createCharScreen:OnSoundItemSelect(3)");
    EXPECT_EQ(m_creation->m_nCustomSoundIndex, 3);
    EXPECT_EQ(m_creation->m_nSoundSetLetter, 'a');
}

// The class applied: levels raised to the experience into the level
// bytes, THAC0 for them, a new body for class, race and gender, a new roll
// unless imported, and the stored roll cleared.
TEST_F(CScreenCreateCharAbilitiesTest, AnAppliedClassGivesLevelsCombatValuesABodyAndARoll)
{
    struct Row {
        int32_t imported;
        bool rolled;
    } rows[] = {{0, true}, {1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.imported);
        Shape(7, kMage); // a half-orc
        Lua("createCharScreen:OnGenderSelectButtonClick(2)");
        CCreatureFileBaseStats& s = m_sprite->m_baseStats;
        s.m_xp = 5000;
        s.m_str = s.m_dex = s.m_con = s.m_int = s.m_wis = s.m_cha = 3;
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        m_creation->m_bImported = row.imported;
        Lua("createCharScreen:OnAbilityStoreButtonClick()");
        ASSERT_FALSE(m_creation->IsStoredRollEmpty());
        m_creation->ApplyClass(m_sprite);
        EXPECT_EQ(s.m_level[0], 3);
        EXPECT_EQ(m_sprite->m_derivedStats.GetClassLevel(kMage, kMage), 3);
        EXPECT_EQ(s.m_thac0, 19);
        EXPECT_EQ(s.m_animationType, 0x6215u);
        EXPECT_EQ(m_sprite->m_animationId, 0x6215);
        EXPECT_NE(m_sprite->m_pAnimation, nullptr);
        EXPECT_TRUE(m_creation->IsStoredRollEmpty());
        if (row.rolled) {
            EXPECT_GE(Total(), 75);
        } else {
            EXPECT_EQ(Total(), 18);
        }
    }
}

// The class applied gives the combat values of its levels and the colours
// of class and race: lore by the class's rate, a thief's backstab, a
// paladin's laying on of hands.
TEST_F(CScreenCreateCharAbilitiesTest, AnAppliedClassTakesItsCombatValuesAndColours)
{
    constexpr uint8_t kPaladin = 6;
    struct Row {
        uint8_t cls;
        uint32_t xp;
        int level, lore, backstab, layOnHands;
        uint8_t metal;
    } rows[] = {
        {kMage, 5000, 3, 9, 1, 0, 11},
        {kThief, 5000, 4, 8, 4, 0, 21},
        {kPaladin, 4500, 3, 0, 1, 6, 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.cls));
        Shape(kHuman, row.cls);
        CCreatureFileBaseStats& s = m_sprite->m_baseStats;
        s.m_xp = row.xp;
        std::memset(s.m_colors, 0, sizeof s.m_colors);
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        m_creation->m_bImported = 1; // no new roll
        m_creation->ApplyClass(m_sprite);
        const CEffectiveStats& stats = m_sprite->m_derivedStats;
        EXPECT_EQ(s.m_level[0], row.level);
        EXPECT_EQ(s.m_skills[0], row.lore);
        EXPECT_EQ(stats.m_backstabMultiplier, row.backstab);
        EXPECT_EQ(stats.m_layOnHandsAmount, row.layOnHands);
        const uint8_t colours[7] = {row.metal, uint8_t(row.metal + 1), uint8_t(row.metal + 2), 41,
                                    uint8_t(row.metal + 3), uint8_t(row.metal + 4), 42};
        EXPECT_EQ(std::string(s.m_colors, s.m_colors + 7), std::string(colours, colours + 7));
    }
    m_creation->m_bImported = 0;
}

// The voice applied: the default voice's entries of the character's
// gender, or a voice of the user's own by name; entry 74 is kept.
TEST_F(CScreenCreateCharAbilitiesTest, TheVoiceGivesItsSoundTextsAndKeepsEntry74)
{
    m_creation->UpdateSoundListLua();
    Lua("createCharScreen:OnGenderSelectButtonClick(2)");
    m_sprite->m_baseStats.m_speech[74] = 40;
    m_creation->ApplyVoice(m_sprite);
    EXPECT_EQ(m_sprite->m_voiceSet.GetResRefStr(), "");
    EXPECT_EQ(m_sprite->m_baseStats.m_speech[0], 200u);
    EXPECT_EQ(m_sprite->m_baseStats.m_speech[5], 205u);
    EXPECT_EQ(m_sprite->m_baseStats.m_speech[6], 9u);
    EXPECT_EQ(m_sprite->m_baseStats.m_speech[74], 40u);

    Lua("createCharScreen:OnSoundItemSelect(1)");
    m_creation->ApplyVoice(m_sprite);
    EXPECT_EQ(m_sprite->m_voiceSet.GetResRefStr(), "CROW");
    EXPECT_EQ(m_sprite->m_baseStats.m_speech[74], 40u);
}

// The abilities applied: hit points rolled twice, the second roll kept
// (the first level at its maximum, each later die the better of two), and
// the saving throws of the level.
TEST_F(CScreenCreateCharAbilitiesTest, AppliedAbilitiesKeepTheSecondHitPointRollAndTakeTheSaves)
{
    Shape(kHuman, kMage);
    m_sprite->m_baseStats.m_level[0] = 2;
    m_sprite->m_baseStats.m_con = 10;
    m_sprite->m_bStatsChanged = 1;
    m_sprite->RefreshDerivedStats(1);
    Dice({0, 0, 3, 3}); // level 2's die: 1 on the first roll, 4 on the second
    m_creation->ApplyAbilities(m_sprite);
    const CCreatureFileBaseStats& s = m_sprite->m_baseStats;
    EXPECT_EQ(s.m_maxHitPoints, 8);
    EXPECT_EQ(s.m_hitPoints, 8);
    EXPECT_EQ(m_sprite->m_nConstitutionBonus, 0);
    const uint8_t saves[5] = {s.m_saveDeath, s.m_saveWand, s.m_savePoly, s.m_saveBreath, s.m_saveSpell};
    EXPECT_EQ(std::string(saves, saves + 5), std::string("\x0D\x0A\x0C\x0E\x0B", 5));
}

} // namespace
