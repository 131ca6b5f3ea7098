// Guarding a circle, protecting a ward and running away, between creatures
// of creature files in data-kit areas (a terrain-14 edge among them).

#include "tarvon/area/CGameTrigger.h"
#include "tests/tarvon/actions/FightFixture.h"
#include "tools/datakit/AreaFileWriter.h"

#include <cstdio>

namespace {

class CGameSpriteGuardTest : public FightFixture {
protected:
    void MoreFiles() override
    {
        FightFixture::MoreFiles();
        datakit::ItemAbilityRecord spear = Sure();
        spear.range = 2;
        Item("SPEAR", Weapon(20, {spear}));
    }
    void PlaceAt(CGameSprite& c, const CPoint& cell)
    {
        c.RemoveFromArea();
        Place(c, *m_area, SearchCellCentre(cell));
    }
    // Whether the creature set off walking this step.
    static bool Walking(const CGameSprite& c) { return c.m_pPathSearch != nullptr || c.m_pPath != nullptr; }
    std::vector<int16_t> QueuedIds(const CGameSprite& c) const
    {
        std::vector<int16_t> out;
        for (POSITION pos = c.m_actionQueue.GetHeadPosition(); pos != nullptr;)
            out.push_back(c.m_actionQueue.GetNext(pos)->m_actionId);
        return out;
    }
    static CAIObjectType Naming(const CGameSprite& c)
    {
        CAIObjectType spec;
        spec.m_instance = c.m_id;
        return spec;
    }
};

} // namespace

TEST_F(CGameSpriteGuardTest, AGuardEngagesWithinItsRadiusPlusReachAndWalksBack)
{
    Equip(*m_attacker, 35, "SPEAR"); // reach 2 + 1 + 1 = 4
    const struct {
        int enemyCells;
        bool walks;
    } cases[] = {{9, true}, {10, false}};
    for (const auto& c : cases) {
        m_attacker->CancelPathSearch();
        PlaceAt(*m_attacker, CPoint(2, 5));
        PlaceAt(*m_target, CPoint(2 + c.enemyCells, 5));
        m_attacker->SetCurrentAction(CAIAction(27, m_attacker->m_position, 5 * 16, 0));
        EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE) << c.enemyCells;
        EXPECT_EQ(Walking(*m_attacker), c.walks) << c.enemyCells;
    }
    // In reach it swings.
    PlaceAt(*m_target, CPoint(5, 5));
    m_attacker->SetCurrentAction(CAIAction(27, m_attacker->m_position, 5 * 16, 0));
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(m_attacker->m_nAttackStepCounter, 0);
    // Outside its circle the guard walks back, then guards again.
    m_attacker->ClearAllActions();
    m_attacker->SetCurrentAction(CAIAction(27, SearchCellCentre(CPoint(12, 5)), 5 * 16, 0));
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(QueuedIds(*m_attacker), (std::vector<int16_t>{23, 27}));
}

TEST_F(CGameSpriteGuardTest, AProtectorChoosesWhomToFightByAlignment)
{
    CGameSprite& ward = Side(CPoint(3, 5), 2);
    CGameSprite& enemyB = Side(CPoint(12, 5), 255);
    // A (the ward's attacker) stands in reach, B (the protector's own)
    // only within the radius: fighting A swings, fighting B walks.
    ward.m_lastAttacker = Naming(*m_target);
    m_attacker->m_lastAttacker = Naming(enemyB);
    const struct {
        uint8_t alignment;
        int roll;
        bool fightsOwn;
    } cases[] = {{0x23, 0, true}, {0x11, 0, false}, {0x12, 0x4000, false}, {0x12, 0, true}};
    for (const auto& c : cases) {
        m_attacker->m_aiObjectType.m_alignment = c.alignment;
        m_attacker->m_liveType.m_alignment = c.alignment;
        m_attacker->SetCurrentAction(CAIAction(87, Naming(ward), 0, 0, 0));
        m_attacker->m_nAttackStepCounter = -2;
        Rand({c.roll});
        m_attacker->ExecuteAction();
        EXPECT_EQ(Walking(*m_attacker), c.fightsOwn) << std::hex << int(c.alignment);
        EXPECT_EQ(m_attacker->m_nAttackStepCounter != -2, !c.fightsOwn) << std::hex << int(c.alignment);
        m_attacker->CancelPathSearch();
    }
    // Two party members never fight: the protector keeps to its ward.
    Member(*m_attacker, 0);
    Member(enemyB, 1);
    m_attacker->m_aiObjectType.m_alignment = m_attacker->m_liveType.m_alignment = 0x23;
    PlaceAt(ward, CPoint(12, 10));
    m_attacker->SetCurrentAction(CAIAction(87, Naming(ward), 0, 0, 0));
    m_attacker->m_nAttackStepCounter = -2;
    ward.m_lastAttacker = CAIObjectType::NoObject;
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_attacker->m_nAttackStepCounter, -2);
    EXPECT_TRUE(Walking(*m_attacker)) << "ten cells from the ward, more than 6";
}

TEST_F(CGameSpriteGuardTest, AProtectorNeverTurnsOnTheWardWhoseSwingsItGuards)
{
    // The ward (the target of the fixture, in reach of the protector) lands
    // a swing on an enemy; the enemy never strikes back.
    CGameSprite& enemy = Side(CPoint(6, 5), 2);
    Equip(*m_target, 35, "SURE");
    m_target->SetSelectedWeapon(35, 0);
    m_target->m_nAttackStepCounter = kFrameLands;
    m_target->m_bAttackDue = 1;
    Rand({9});
    m_target->AttackRoundStep(&enemy);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(enemy.m_lastAttacker.m_instance, m_target->m_id);
    // The protector finds nobody to fight: the ward's record names no
    // attacker, and it stands by its ward.
    m_attacker->m_aiObjectType.m_ea = m_attacker->m_liveType.m_ea = 255;
    m_attacker->SetCurrentAction(CAIAction(87, Naming(*m_target), 0, 0, 0));
    m_attacker->m_nAttackStepCounter = -2;
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_attacker->m_nAttackStepCounter, -2) << "no swing at its own ward";
    EXPECT_FALSE(Walking(*m_attacker));
}

TEST_F(CGameSpriteGuardTest, RunningAwayCountsAcrossActionsAndEndsStanding)
{
    PlaceAt(*m_target, CPoint(6, 5));
    const struct {
        int16_t action;
        int16_t running;
    } kinds[] = {{29, 1}, {355, 1}, {184, 0}, {354, 0}};
    Member(*m_attacker, 0); // members never leave the area
    for (const auto& k : kinds) {
        m_attacker->m_nRunAwayCounter = 0;
        m_attacker->SetCurrentAction(CAIAction(k.action, Naming(*m_target), 0, 0, 0));
        // Parameter 1 of 0: one step of running, then it stands.
        EXPECT_EQ(m_attacker->ExecuteAction(), k.running) << k.action;
        EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_FINISHED) << k.action;
        EXPECT_EQ(m_attacker->m_nRunAwayCounter, 0);
    }
    // A run replaced by another action keeps its count.
    m_attacker->SetCurrentAction(CAIAction(29, Naming(*m_target), 10, 0, 0));
    m_attacker->ExecuteAction();
    m_attacker->ExecuteAction();
    m_attacker->SetCurrentAction(CAIAction(0, 0));
    EXPECT_EQ(m_attacker->m_nRunAwayCounter, 2);
}

TEST_F(CGameSpriteGuardTest, AStrangerAtATerrain14EdgeVanishesOrLeaves)
{
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[5][0] = 'E';
    CGameArea& edge = Area(rows);
    for (int16_t kind : {int16_t(1), int16_t(0)}) {
        m_attacker->RemoveFromArea();
        m_target->RemoveFromArea();
        Place(*m_attacker, edge, SearchCellCentre(CPoint(1, 5)));
        Place(*m_target, edge, SearchCellCentre(CPoint(6, 5)));
        m_attacker->m_nCreatureKind = kind;
        m_attacker->m_bRemoveMe = 0;
        m_attacker->m_baseStats.m_morale = 3;
        m_attacker->SetCurrentAction(CAIAction(184, Naming(*m_target), 10, 0, 0));
        EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_FINISHED) << kind;
        EXPECT_EQ(m_attacker->m_bRemoveMe, kind == 1 ? 1 : 0);
        EXPECT_EQ(m_attacker->m_baseStats.m_morale, kind == 1 ? 3 : 20);
    }
}

// A protector's radius of 0 has no bound: an attacker of the ward far off is
// still gone after, where a radius of two cells lets it be.
TEST_F(CGameSpriteGuardTest, AProtectorsRadiusOfZeroReachesAnyDistance)
{
    CGameSprite& ward = Side(CPoint(3, 5), 2);
    PlaceAt(*m_target, CPoint(20, 5));
    ward.m_lastAttacker = Naming(*m_target);
    const struct {
        int32_t radius;
        bool walks;
    } cases[] = {{0, true}, {2 * 16, false}};
    for (const auto& c : cases) {
        m_attacker->CancelPathSearch();
        m_attacker->SetCurrentAction(CAIAction(87, Naming(ward), c.radius, 0, 0));
        EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE) << c.radius;
        EXPECT_EQ(Walking(*m_attacker), c.walks) << c.radius;
    }
}

// A stranger running away heads for the nearest travel region and, there,
// leaves the area through it with its courage back.
TEST_F(CGameSpriteGuardTest, AStrangerRunsOutThroughTheNearestTravelRegion)
{
    PlaceAt(*m_target, CPoint(6, 5));
    auto* exit = new CGameTrigger;
    exit->m_triggerType = 2;
    exit->m_newArea = CResRef("AR9000");
    std::snprintf(exit->m_newEntryPoint, sizeof exit->m_newEntryPoint, "%s", "FROMEAST");
    // The area beyond, not loaded: its file names the entrance the region
    // leads to.
    datakit::AreaFileWriter beyond;
    beyond.Header().Text(0x08, "AR9000", 8);
    datakit::AreaRecord entrance = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
    entrance.Text(0x00, "FROMEAST", 32).U16(0x20, 40).U16(0x22, 30).I32(0x24, 12);
    beyond.Section(datakit::AreaSection::Entrances, {entrance});
    Override("AR9000.are", beyond.Image());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    uint32_t id = 0;
    Game().m_objectRegistry.Add(&id, exit, 0);
    exit->m_id = int32_t(id);
    exit->AddToArea(m_area, SearchCellCentre(CPoint(20, 12)), 0, DRAW_LIST_BACK);
    m_area->SortDrawLists();
    m_attacker->m_baseStats.m_morale = 3;

    // Away from the way out: it sets off toward it.
    m_attacker->SetCurrentAction(CAIAction(29, Naming(*m_target), 10, 0, 0));
    m_attacker->ExecuteAction();
    EXPECT_TRUE(Walking(*m_attacker));
    EXPECT_EQ(m_attacker->m_baseStats.m_morale, 3);
    EXPECT_EQ(m_attacker->m_areaMove.m_kind, CGameSprite::CAreaMove::kNone);

    // At the way out: through it.
    m_attacker->CancelPathSearch();
    PlaceAt(*m_attacker, CPoint(20, 12));
    m_attacker->m_nRunAwayCounter = 0;
    m_attacker->SetCurrentAction(CAIAction(29, Naming(*m_target), 10, 0, 0));
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_attacker->m_baseStats.m_morale, 20);
    EXPECT_STREQ(m_attacker->m_areaMove.m_area.GetString(), "AR9000");
}

// Far from its pursuer a runner picks a goal it can see: away on both axes,
// else away on one, else toward, trying each way in turn.
TEST_F(CGameSpriteGuardTest, AFarRunnerTriesGoalsAwayThenMixedThenTowardEachInSight)
{
    std::vector<std::string> open(16, std::string(24, '.'));
    std::vector<std::string> south = open;
    for (int x = 13; x < 24; ++x)
        south[10][size_t(x)] = '#';
    std::vector<std::string> east = open;
    for (auto& row : east)
        row[14] = '#';
    // Every roll 40: offsets of 56 and 52 pixels, the mixed tries turn the
    // rows round. From (200, 102): away (256, 154), mixed (256, 50),
    // toward (144, 50).
    const struct {
        const char* what;
        std::vector<std::string> rows;
        CPoint goal;
    } cases[] = {{"open: away", open, CPoint(256, 154)},
                 {"south walled: mixed", south, CPoint(256, 50)},
                 {"east walled: toward", east, CPoint(144, 50)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameArea& area = Area(c.rows);
        m_attacker->CancelPathSearch();
        m_attacker->RemoveFromArea();
        m_target->RemoveFromArea();
        Place(*m_attacker, area, SearchCellCentre(CPoint(12, 8)));
        Place(*m_target, area, SearchCellCentre(CPoint(2, 8)));
        m_attacker->m_nRunAwayCounter = 0;
        m_attacker->SetCurrentAction(CAIAction(355, Naming(*m_target), 100, 0, 0));
        Rand({40});
        EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
        EXPECT_EQ(m_attacker->m_lastSearchDestination, c.goal);
        EXPECT_TRUE(Walking(*m_attacker));
    }
}
