// Start areas and the party's start positions.

#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <string>

// Checks that the start area and start position getters for the normal, tutorial and multiplayer
// game each read their own rows. The tables are written before the CRuleTables object is built,
// and their cells differ from row to row, so a getter that used another game type's row would
// fail. Both tests run their three getters through one loop by way of member function pointers.
TEST_F(CRuleTablesTest, StartAreasReadTheirOwnRows)
{
    Table("STARTARE", datakit::TwoDAWriter("*")
                          .Columns({"VALUE"})
                          .Row("START_AREA", {"ar0100long"})
                          .Row("START_XPOS", {"1200"})
                          .Row("START_YPOS", {"abc"})
                          .Row("START_AREA_TUTORIAL", {"tu0001"})
                          .Row("START_XPOS_TUTORIAL", {"30"})
                          .Row("START_YPOS_TUTORIAL", {"40"})
                          .Row("START_AREA_MP", {"mp0002"})
                          .Row("START_XPOS_MP", {"-5"})
                          .Row("START_YPOS_MP", {"60"}));
    CRuleTables rules;
    const struct {
        void (CRuleTables::*get)(CResRef&, CPoint&) const;
        const char* area;
        int x, y;
    } cases[] = {
        {&CRuleTables::GetStartArea, "AR0100LO", 1200, 0},   // cut to 8, upper-cased; no number gives 0
        {&CRuleTables::GetTutorialStartArea, "TU0001", 30, 40},
        {&CRuleTables::GetMultiplayerStartArea, "MP0002", -5, 60},
    };
    for (const auto& c : cases) {
        CResRef area;
        // 99 is in no cell, so a coordinate the getter left untouched would show. The cell "abc"
        // has to turn it into 0.
        CPoint point(99, 99);
        (rules.*c.get)(area, point);
        // The name is taken as a field of eight bytes, since AR0100LO fills it completely. c_str()
        // then ends a shorter name such as TU0001 at its first zero byte.
        EXPECT_EQ(std::string(area.GetResRef(), 8).c_str(), std::string(c.area)) << c.area;
        EXPECT_EQ(point.x, c.x) << c.area;
        EXPECT_EQ(point.y, c.y) << c.area;
    }
}

TEST_F(CRuleTablesTest, StartPointsReadTheSlotColumn)
{
    // The default 55 lies below every cell, which run from 100 to 605, so it cannot be mistaken
    // for one.
    datakit::TwoDAWriter positions("55");
    positions.Columns({"1", "2", "3", "4", "5", "6"});
    // Cell values: row base + slot.
    const std::pair<const char*, int> rows[] = {{"START_XPOS", 100},          {"START_YPOS", 200},
                                                {"START_XPOS_TUTORIAL", 300}, {"START_YPOS_TUTORIAL", 400},
                                                {"START_XPOS_MP", 500},       {"START_YPOS_MP", 600}};
    for (const auto& [label, base] : rows) {
        std::vector<std::string> cells;
        // Slots count from 0 but column labels from 1: slot 3 of START_YPOS is 203 and stands
        // under "4".
        for (int slot = 0; slot < 6; ++slot)
            cells.push_back(std::to_string(base + slot));
        positions.Row(label, cells);
    }
    Table("STARTPOS", positions);
    CRuleTables rules;
    const struct {
        CPoint (CRuleTables::*get)(int) const;
        int xBase, yBase;
    } cases[] = {
        {&CRuleTables::GetStartPoint, 100, 200},
        {&CRuleTables::GetStartPointTutorial, 300, 400},
        {&CRuleTables::GetStartPointMultiplayer, 500, 600},
    };
    for (const auto& c : cases) {
        for (int slot : {0, 3, 5}) {
            const CPoint p = (rules.*c.get)(slot);
            EXPECT_EQ(p.x, c.xBase + slot) << c.xBase << " slot " << slot;
            EXPECT_EQ(p.y, c.yBase + slot) << c.xBase << " slot " << slot;
        }
        // Slot 6 asks for column "7", which the table lacks: the default value.
        const CPoint outside = (rules.*c.get)(6);
        EXPECT_EQ(outside.x, 55);
        EXPECT_EQ(outside.y, 55);
    }
}
