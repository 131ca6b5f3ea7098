// A creature made out of sight by an area's own script, from files alone:
// the area file names its script, a data-kit compiled script, and holds a
// creature from its creature file; the game loads the area and only the
// area's update runs the script. The view's unseen edge has a wall before
// part of it, so not every unseen spot reaches the target.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ObjectStateAreaScriptTest : public TarvonAppTest {
protected:
    static constexpr int kColumns = 40; // 640 pixels
    static constexpr int kRows = 30;    // 360 pixels
    // The view: the area's top-left 320 x 240 pixels.
    static constexpr int kViewWidth = 320;
    static constexpr int kViewHeight = 240;

    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // Once: create MADE out of sight near VICTIM (233), then remember it.
        datakit::CompiledTrigger once;
        once.id = 0x400F;
        once.name1 = "GLOBALMADE";
        datakit::CompiledAction create;
        create.id = 233;
        create.target.name = "VICTIM";
        create.name1 = "MADE";
        datakit::CompiledAction remember;
        remember.id = 30;
        remember.int1 = 1;
        remember.name1 = "GLOBALMADE";
        datakit::CompiledBlock block;
        block.triggers.push_back(once);
        block.responses.push_back({100, {create, remember}});
        Override("AR5200.qsc", datakit::CompiledScriptWriter().Block(block).Build());

        datakit::CreatureFile victim;
        victim.scriptName = "VICTIM";
        Override("VICTIM.cre", datakit::WriteCreatureFile(victim));
        datakit::CreatureFile made;
        made.scriptName = "MADE";
        Override("MADE.cre", datakit::WriteCreatureFile(made));

        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR5200", 8).Text(0x94, "AR5200", 8);
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        actor.I16(0x20, 160).I16(0x22, 126).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "VICTIM", 8);
        writer.Section(datakit::AreaSection::Actors, {actor});
        Override("AR5200.ARE", writer.Image());
        Override("AR5200.WED", datakit::WedFile({datakit::WedOverlay{10, 6, "AR5200"}}, 0));
        Override("AR5200LM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR5200HT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        // A wall at pixels x 240..255 from the top down to y 119: straight
        // lines from the upper right edge to the victim cross it.
        std::vector<std::string> rows(kRows, std::string(kColumns, '.'));
        for (int y = 0; y < 10; ++y)
            rows[size_t(y)][15] = '#';
        Override("AR5200SR.BMP", SearchBitmap(rows));
        MakeWithEngines();
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        TarvonAppTest::TearDown();
    }
};

TEST_F(ObjectStateAreaScriptTest, TheAreasScriptMakesACreatureOnAnUnseenEdgeCellThatReachesItsTarget)
{
    CVasGame& game = *m_app->m_pGame;
    CGameArea* area = game.LoadArea("AR5200", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    game.SetVisibleAreaIndex(0);
    auto* victim = dynamic_cast<CGameSprite*>(area->FindScriptingName("VICTIM"));
    ASSERT_NE(victim, nullptr);
    area->m_view.m_screenRect = CRect(0, 0, kViewWidth, kViewHeight);
    area->m_view.SetViewPosition(0, 0, false);
    // Everything in view has been seen but the right edge (x 320).
    for (int y = 0; y <= kViewHeight; y += 32)
        for (int x = 0; x < kViewWidth; x += 32)
            area->m_visibility.SetCellAt(CPoint(x, y), 1);
    game.m_worldTime.m_active = 1;
    // Every roll 0: the search starts at the top corner and goes down the
    // right edge, past the spots the wall hides the victim from.
    static const int kRolls[] = {0};
    PellixScriptRand(kRolls, 1);

    CGameSprite* made = nullptr;
    for (int tick = 0; tick < 60 && made == nullptr; ++tick) {
        ++m_app->m_nUpdateCount;
        area->AIUpdate();
        m_app->m_router.ProcessMessages();
        made = dynamic_cast<CGameSprite*>(area->FindScriptingName("MADE"));
    }
    ASSERT_NE(made, nullptr) << "the area's script ran 233";
    EXPECT_NE(made, victim);
    EXPECT_EQ(made->m_area, area);
    // It stands on the corner of the edge spot's search cell: the spot is
    // on the line x = 320 within that cell's rows, and from it the victim
    // is reached in a straight line.
    const CPoint at = made->m_position;
    EXPECT_EQ(at.x, kViewWidth) << "on the only unseen edge";
    EXPECT_LE(at.y, kViewHeight);
    EXPECT_FALSE(area->m_visibility.IsExplored(at));
    const uint8_t* sight = made->GetVisibleTerrainTable();
    const int32_t space = made->GetFootprintSize();
    bool reached = false;
    for (int y = at.y; y < at.y + 12; ++y)
        reached |= area->IsStraightPathClear(CPoint(at.x, y), victim->m_position, sight, space, 0);
    EXPECT_TRUE(reached) << "(" << at.x << ", " << at.y << ")";
    // The wall is in the way from the upper edge, so the path test chose.
    EXPECT_FALSE(area->IsStraightPathClear(CPoint(kViewWidth, 12), victim->m_position, sight, space, 0));

    // The script remembers it and makes no second one (a later creature
    // would take the name).
    for (int tick = 0; tick < 30; ++tick) {
        ++m_app->m_nUpdateCount;
        area->AIUpdate();
        m_app->m_router.ProcessMessages();
    }
    const CVariable* remembered = game.m_variables.Find("MADE");
    ASSERT_NE(remembered, nullptr);
    EXPECT_EQ(remembered->m_intValue, 1);
    EXPECT_EQ(area->FindScriptingName("MADE"), made);
}

} // namespace
