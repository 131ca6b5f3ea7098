// Creatures made by scripts from a data-kit creature file read by the real
// resource manager: where each action places them on the search map, the
// name index, the summoning disable, the expiry a container's "ACT" script
// gives, and the unseen edge spots of the view.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/effects/CGameEffect.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>

namespace {

// Runs creature-making script actions by number and reads back where the new creature stands and
// what it carries. SetUp queues the MADE and MODEL files before StartObjects and fixes the game
// time at 9000, so expiry times and durations are exact sums. The actions are run by a plain
// object or a chest, and Made looks the result up afresh through the area's name index, so a check
// after a second creation sees the newer creature. Most places are compared as search cells of 16
// by 12 pixels. The edge spot test also shrinks the view, marks cells as seen and scripts the
// rolls.
class ObjectStateCreateCreatureTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        datakit::CreatureFile file;
        file.scriptName = "MADE";
        m_files.push_back({"MADE.cre", datakit::WriteCreatureFile(file)});
        datakit::CreatureFile model;
        model.scriptName = "MODEL";
        model.name = 77;
        model.animation = 0x6100;
        model.colors = {1, 2, 3, 4, 5, 6, 7};
        m_files.push_back({"MODEL.cre", datakit::WriteCreatureFile(model)});
        StartObjects();
        m_game->m_worldTime.m_gameTime = 9000;
    }
    // The creature the name index names last.
    CGameSprite* Made()
    {
        // The type is checked before the cast because the index returns a plain object; a missing
        // name or another kind of object gives null.
        CGameObject* object = m_area->FindScriptingName("MADE");
        return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
                   ? static_cast<CGameSprite*>(object)
                   : nullptr;
    }
    static CAIAction At(int16_t id, const CPoint& point, const char* visual = "")
    {
        CAIAction action = Act(id, 0, 0, 0, "MADE", visual);
        action.m_point = point;
        return action;
    }
    static CPoint Cell(const CPoint& p) { return SearchCellOfPoint(p); }
    // A view of 160 x 96 pixels at the area's corner.
    void SmallView()
    {
        m_area->m_view.m_screenRect = CRect(0, 0, 160, 96);
        m_area->m_view.SetViewPosition(0, 0, false);
        m_area->m_visibility.Init(320, 120);
    }
};

TEST_F(ObjectStateCreateCreatureTest, PlacementAtAPoint)
{
    // A creature standing on the cell makes it occupied.
    const CPoint blocked(100, 60);
    CGameSprite* stander = Standing(blocked);
    // Without this precondition the 228 check below would prove nothing, as a free cell gives that
    // action no reason to move.
    ASSERT_EQ(m_area->m_searchMap.GetOccupiedCost(Cell(blocked), m_plain->GetTerrainTable(), 3, 1), 255)
        << "the fixture's creature must occupy its cell";
    (void)stander;

    EXPECT_EQ(Step(*m_plain, At(323, blocked)), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Made(), nullptr);
    EXPECT_EQ(Cell(Made()->m_position), Cell(blocked)) << "323 places unchecked";

    EXPECT_EQ(Step(*m_plain, At(228, blocked)), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Made(), nullptr);
    EXPECT_NE(Cell(Made()->m_position), Cell(blocked)) << "228 moves off an occupied cell";

    const CPoint open(250, 30);
    EXPECT_EQ(Step(*m_plain, At(228, open)), CGameAIBase::STEP_FINISHED);
    // A free cell is used as asked, but the position snaps to the cell's corner: (250, 30) is cell
    // (15, 2), so the creature stands at (240, 24).
    EXPECT_EQ(Made()->m_position, CPoint(Cell(open).x * 16, Cell(open).y * 12));
    EXPECT_EQ(Made()->m_expiryTime, -1) << "made by an object other than an ACT container";

    // 246: the point from a variable, the creature in string2.
    SetGlobal("THERE", (200 << 16) | 90);
    CAIAction fromVariable = Act(246, 0, 0, 0, "GLOBALTHERE", "MADE");
    EXPECT_EQ(Step(*m_plain, fromVariable), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Cell(Made()->m_position), Cell(CPoint(200, 90)));
    // A variable that does not exist is no failure: the creature lands within two cells of the
    // area's corner, clear of the (200, 90) the step before used.
    CAIAction absent = Act(246, 0, 0, 0, "GLOBALNOSUCH", "MADE");
    EXPECT_EQ(Step(*m_plain, absent), CGameAIBase::STEP_FINISHED);
    EXPECT_LE(Made()->m_position.x, 32);
    EXPECT_LE(Made()->m_position.y, 24);

    // The point is the open one from above, so the failure comes from the creature name having no
    // file.
    CAIAction missing = At(7, open);
    missing.m_name1 = "NOSUCH";
    EXPECT_EQ(Step(*m_plain, missing), CGameAIBase::STEP_FAILED);
}

TEST_F(ObjectStateCreateCreatureTest, SummoningDisableAndExpiry)
{
    EXPECT_EQ(Step(*m_plain, At(231, CPoint(200, 60))), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Made(), nullptr);
    bool disabled = false;
    // GetNext moves the position on and leaves it null after the tail, which ends the loop. The
    // flag makes a missing effect 271 fail, since the checks inside would then not run.
    for (POSITION at = Made()->m_timedEffectList.GetHeadPosition(); at;) {
        const CGameEffect* effect = Made()->m_timedEffectList.GetNext(at);
        if (effect->m_effectId == 271) {
            disabled = true;
            EXPECT_EQ(effect->m_duration, 9000u + 45u);
            EXPECT_EQ(effect->m_dWFlags, 1);
            EXPECT_EQ(effect->m_sourceId, Made()->m_id);
        }
    }
    EXPECT_TRUE(disabled);

    // A container whose trap script is "ACT" and two digits.
    m_chest->m_trapScript = CResRef("ACT12");
    EXPECT_EQ(Step(*m_chest, At(7, CPoint(200, 60))), CGameAIBase::STEP_FINISHED);
    // The digits 12 give 216000, which is 12 times 18000, added to the game time of 9000.
    EXPECT_EQ(Made()->m_expiryTime, 9000 + 216000);
    // The prefix alone is not enough: with a letter in place of the first digit the creature gets
    // no expiry, the same -1 as one made by the plain object.
    m_chest->m_trapScript = CResRef("ACTX2");
    EXPECT_EQ(Step(*m_chest, At(7, CPoint(200, 60))), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Made()->m_expiryTime, -1);
}

TEST_F(ObjectStateCreateCreatureTest, BesideATarget)
{
    CGameSprite* target = Standing(CPoint(250, 60));
    CAIAction beside = Aimed(227, target);
    beside.m_name1 = "MADE";
    EXPECT_EQ(Step(*m_plain, beside), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Made(), nullptr);
    EXPECT_NE(Made(), target);
    // The target is in column 15, so columns 12 to 18 pass; the row is left open.
    EXPECT_LE(std::abs(Cell(Made()->m_position).x - Cell(target->m_position).x), 3);

    CAIAction offset = Aimed(252, target);
    offset.m_name1 = "MADE";
    // The offset counts from the target: 250 - 200 is x 50, and the limit of 80 leaves room for a
    // shift to a nearby free cell. Placement beside the target would fail it.
    offset.m_point = CPoint(-200, 0);
    EXPECT_EQ(Step(*m_plain, offset), CGameAIBase::STEP_FINISHED);
    EXPECT_LE(Made()->m_position.x, 80);

    beside.m_target.m_instance = 0x7FFFFF00;
    EXPECT_EQ(Step(*m_plain, beside), CGameAIBase::STEP_FAILED);
}

TEST_F(ObjectStateCreateCreatureTest, InTheGuiseOfAnotherCreature)
{
    CAIAction makeModel = At(7, CPoint(250, 60));
    makeModel.m_name1 = "MODEL";
    ASSERT_EQ(Step(*m_plain, makeModel), CGameAIBase::STEP_FINISHED);
    auto* model = static_cast<CGameSprite*>(m_area->FindScriptingName("MODEL"));
    ASSERT_NE(model, nullptr);
    // The name is set on the live creature and not in its file, so finding it on the copy shows
    // that it was taken from the object aimed at.
    model->m_sName = "Model";

    CAIAction guise = Aimed(250, model);
    guise.m_name1 = "MADE";
    EXPECT_EQ(Step(*m_plain, guise), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Made(), nullptr);
    // MADE.cre sets neither animation, colors nor name, so matching values can come only from the
    // model.
    EXPECT_EQ(Made()->m_animationId, model->m_animationId);
    EXPECT_EQ(std::vector<uint8_t>(Made()->m_baseStats.m_colors, Made()->m_baseStats.m_colors + 7),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_STREQ(Made()->GetName().GetString(), "Model");
    EXPECT_EQ(Made()->m_baseStats.m_name, 77u);

    // At a container: the plain creature of the file.
    guise = Aimed(250, m_chest);
    guise.m_name1 = "MADE";
    EXPECT_EQ(Step(*m_plain, guise), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(Made()->m_animationId, model->m_animationId);
    EXPECT_EQ(Made()->m_baseStats.m_colors[0], 0);
}

TEST_F(ObjectStateCreateCreatureTest, UnseenEdgeSpots)
{
    // In cells the view is 10 wide and 8 high, so its far edges, x 160 and y 96, fall in column 10
    // and row 8. The cell check below relies on these numbers.
    SmallView();
    // Off screen: no search, beside the target.
    CGameSprite* away = Standing(CPoint(250, 100));
    CAIAction edge = Aimed(233, away);
    edge.m_name1 = "MADE";
    Rolls({0, 0});
    EXPECT_EQ(Step(*m_plain, edge), CGameAIBase::STEP_FINISHED);
    // 48 pixels is three cell widths, the same reach as in the test beside a target.
    EXPECT_LE(std::abs(Made()->m_position.x - 250), 48);

    // On screen and nothing seen: a spot on the view's edge.
    CGameSprite* near = Standing(CPoint(80, 48));
    edge = Aimed(233, near);
    edge.m_name1 = "MADE";
    Rolls({0x4000, 0});
    EXPECT_EQ(Step(*m_plain, edge), CGameAIBase::STEP_FINISHED);
    const CPoint cell = Cell(Made()->m_position);
    EXPECT_TRUE(cell.y == 0 || cell.y == 8 || cell.x == 0 || cell.x == 10)
        << "cell (" << cell.x << ", " << cell.y << ")";
    EXPECT_NE(m_plain->m_curAction.m_int2, 0) << "the personal space is kept";

    // 238 with every spot seen: 1 on its tries, 0 between them.
    for (int y = 0; y < 120; y += 32)
        for (int x = 0; x < 320; x += 32)
            m_area->m_visibility.SetCellAt(CPoint(x, y), 1);
    m_area->m_view.SetViewPosition(0, 0, false);
    CAIAction hidden = Act(238, 0, 0, 0, "MADE");
    // The action and its step count are set by hand so that the raw result of each call can be
    // compared across a run of calls.
    m_plain->m_curAction = hidden;
    m_plain->m_nActionStepCount = 0;
    Rolls({0, 0, 0, 0});
    EXPECT_EQ(m_plain->ExecuteAction(), 1);
    EXPECT_NE(m_plain->m_curAction.m_int2, 0) << "the personal space is kept for later tries";
    EXPECT_EQ(Again(*m_plain), 0);
    // Moving the count to 19 skips the wait, so the next call is a try again; it returns 1 as the
    // first did, with every spot still seen.
    m_plain->m_nActionStepCount = 19;
    EXPECT_EQ(Again(*m_plain), 1);
}

} // namespace
