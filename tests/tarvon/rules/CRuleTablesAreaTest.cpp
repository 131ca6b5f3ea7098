// Area node limits, fog, sound environments and animation speeds.

#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/PathSearchNodes.h"
#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <cstdint>

// Checks per-area and per-animation lookups against small tables made for the purpose. A test
// writes its table first and then builds a CRuleTables over it. The getters either return one
// number or fill reference arguments and return 1 or 0. Those arguments start at marker values
// such as 99 or 77, so a value left unwritten can be told from one that was read.
TEST_F(CRuleTablesTest, AreaSearchNodesFallBackToTheEngineCount)
{
    Table("AREANODE", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("AR0100", {"5000"}).Row("AR0200", {"0"}));
    // A test before this one in the program may have started the path
    // search, which sets the engine count from the options.
    CPathFinder::ReleaseShared();
    CRuleTables rules;
    // The count is a global that outlives the test, so it is kept here and put back at the end. A
    // failed EXPECT does not leave the function, so the last line still runs.
    const int32_t saved = g_nPathSearchNodes;
    EXPECT_EQ(saved, 2000);   // before the path search sets it
    // 1234 matches neither the table nor the start value, which proves that the getter reads the
    // global when it is called.
    g_nPathSearchNodes = 1234;
    // The lower-case name still finds row AR0100.
    EXPECT_EQ(rules.GetAreaSearchNodes(CResRef("ar0100")), 5000);
    EXPECT_EQ(rules.GetAreaSearchNodes(CResRef("AR0200")), 1234);
    EXPECT_EQ(rules.GetAreaSearchNodes(CResRef("AR0300")), 1234);   // no row: default 0
    g_nPathSearchNodes = saved;
}

TEST_F(CRuleTablesTest, FogAreaSettings)
{
    // AR1 covers the replacements: a contrast of -1 becomes 85, a negative alpha becomes 0.85, and
    // one -1 among three colour parts turns that whole colour white.
    Table("FOGAREA", datakit::TwoDAWriter("0")
                         .Columns({"CONTRAST", "INNER_RED", "INNER_GREEN", "INNER_BLUE", "OUTER_RED", "OUTER_GREEN",
                                   "OUTER_BLUE", "ALPHA", "PRE_DISPERSE_SECONDS"})
                         .Row("AR1", {"-1", "10", "-1", "10", "300", "0", "0", "-0.5", "12"})
                         .Row("AR2", {"40", "1", "2", "3", "-1", "-1", "-1", "0.25", "x"}));
    CRuleTables rules;
    int32_t contrast = 0, inner = 0, outer = 0, seconds = 0;
    float alpha = 0;
    EXPECT_EQ(rules.GetFogAreaSettings(CResRef("AR1"), contrast, inner, outer, alpha, seconds), 1);
    EXPECT_EQ(contrast, 85);
    EXPECT_EQ(inner, 0xFFFFFF);
    EXPECT_EQ(outer, 44);   // the low byte of 300
    EXPECT_FLOAT_EQ(alpha, 0.85f);
    EXPECT_EQ(seconds, 12);
    EXPECT_EQ(rules.GetFogAreaSettings(CResRef("AR2"), contrast, inner, outer, alpha, seconds), 1);
    EXPECT_EQ(contrast, 40);
    // Red is the lowest byte and blue the highest: 1, 2, 3 gives 0x030201.
    EXPECT_EQ(inner, 0x030201);
    EXPECT_EQ(outer, 0xFFFFFF);
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    EXPECT_EQ(seconds, 0);
}

TEST_F(CRuleTablesTest, FogPointStopsAtTheFirstMinusOne)
{
    // Cells are read from left to right and -1 ends the reading with 0. Other negative numbers are
    // values, as the -1.5 in P2 shows.
    Table("FOGPT", datakit::TwoDAWriter("-1")
                       .Columns({"AMOUNT", "DURATION", "X", "Y", "U_VEC", "V_VEC"})
                       .Row("P1", {"5", "-1", "7", "8", "0.5", "0.5"})
                       .Row("P2", {"6", "30", "70", "80", "0.5", "-1.5"})
                       .Row("P3", {"6", "30", "70", "-1", "0.5", "-1.5"}));
    CRuleTables rules;
    int32_t amount = 99, duration = 99;
    CPoint point(99, 99);
    float u = 9, v = 9;
    EXPECT_EQ(rules.GetFogPointSettings("P1", amount, duration, point, u, v), 0);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(duration, -1);
    EXPECT_EQ(point.x, 99);   // not read
    EXPECT_FLOAT_EQ(u, 9);
    EXPECT_EQ(rules.GetFogPointSettings("P2", amount, duration, point, u, v), 1);
    EXPECT_EQ(amount, 6);
    EXPECT_EQ(duration, 30);
    EXPECT_EQ(point.x, 70);
    EXPECT_EQ(point.y, 80);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, -1.5f);
    EXPECT_EQ(rules.GetFogPointSettings("P3", amount, duration, point, u, v), 0);
    EXPECT_EQ(rules.GetFogPointSettings("NONE", amount, duration, point, u, v), 0);   // default -1
}

TEST_F(CRuleTablesTest, SoundEnvironmentsClampTheirValues)
{
    // The lookup takes two steps: SndResRf turns a sound into an environment name, and SndEnvrn
    // holds that environment's numbers.
    Table("SndResRf", datakit::TwoDAWriter("****")
                          .Columns({"ENVIRONMENT"})
                          .Row("CAVE1", {"CAVE"})
                          .Row("HALL1", {"HALL"})
                          .Row("PLAIN", {"****"})
                          .Row("LOST", {"NOWHERE"}));
    Table("SndEnvrn", datakit::TwoDAWriter("****")
                          .Columns({"ENVIRONMENT", "DAMPING", "DECAY", "VOLUME", "REVERB_LEVEL"})
                          .Row("CAVE", {"40", "0.5", "0", "2.5", "-1"})
                          .Row("HALL", {"-3", "x", "150", "0.75", "1"}));
    CRuleTables rules;
    int32_t id = 99;
    float damping = 9, decay = 9, volume = 9, reverb = 9;
    EXPECT_EQ(rules.GetSoundEnvironment(CResRef("cave1"), id, damping, decay, volume, reverb), 1);
    // 40 is cut to 25, the top of the id range. Below it a decay of 0 rises to 0.1, and volume 2.5
    // and reverb -1 are brought into 0 to 1.
    EXPECT_EQ(id, 25);
    EXPECT_FLOAT_EQ(damping, 0.5f);
    EXPECT_FLOAT_EQ(decay, 0.1f);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FLOAT_EQ(reverb, 0.0f);
    EXPECT_EQ(rules.GetSoundEnvironment(CResRef("HALL1"), id, damping, decay, volume, reverb), 1);
    EXPECT_EQ(id, 0);
    EXPECT_FLOAT_EQ(damping, 0.0f);   // no number
    EXPECT_FLOAT_EQ(decay, 100.0f);
    EXPECT_FLOAT_EQ(volume, 0.75f);
    EXPECT_FLOAT_EQ(reverb, 1.0f);
    // Three ways to fail: a cell equal to the table default, an environment without a row, and a
    // sound without a row. Each must leave id alone.
    for (const char* sound : {"PLAIN", "LOST", "UNKNOWN"}) {
        id = 77;
        EXPECT_EQ(rules.GetSoundEnvironment(CResRef(sound), id, damping, decay, volume, reverb), 0) << sound;
        EXPECT_EQ(id, 77) << sound;
    }
}

TEST_F(CRuleTablesTest, AnimationSpeedUsesTheGivenDefaultForTheTableDefault)
{
    Table("EXTSPEED",
          datakit::TwoDAWriter("****").Columns({"SPEED"}).Row("100", {"9"}).Row("101", {"****"}).Row("102", {"0"}));
    CRuleTables rules;
    EXPECT_EQ(rules.GetAnimationSpeed(100, 7), 9);
    EXPECT_EQ(rules.GetAnimationSpeed(101, 7), 7);
    // A written 0 is a real speed and does not give way to the 7.
    EXPECT_EQ(rules.GetAnimationSpeed(102, 7), 0);
    EXPECT_EQ(rules.GetAnimationSpeed(103, 7), 7);
    // Id 100 has a row in EXTSPEED and still gives 0.
    for (uint16_t id : {0, 1, 100, 0x7F00, 0xFFFF})
        EXPECT_EQ(CRuleTables::HasExtendedAnimation(id), 0) << id;
}
