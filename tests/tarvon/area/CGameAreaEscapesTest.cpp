// An area about to be unloaded sends its escaping, travelling, following
// and chasing creatures on their way; the clairvoyance request opens the
// area map. Areas come from the data kit's area writer through the real
// loader; the "CHASE" list from its id-list writer.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/resman/ResOverrides.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

namespace {

// The tests give creatures in one loaded area a current action, call CompleteEscapes on that area,
// and read the outcome from each creature's m_areaMove: its kind, target area, point and facing.
// The fixture loads three areas into slots 0 to 2, so a destination, a leader or a quarry can be
// in an area other than the one being left. Creatures, party slots, familiars and chase targets
// refer to one another by registry id, so a creature has to be registered before anything can
// point at it. The last test calls ShowClairvoyanceMap instead and reads the active engine and the
// map screen's pending request.
constexpr int16_t kChaseAction = 42;

// Makes a plain grey picture: each palette entry has the same colour, and each pixel holds index
// 1, which is in range for both the 16-entry and the 256-entry palette.
std::string Bitmap(int width, int height, int bits)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels.assign(size_t(width) * height, 1);
    return datakit::WriteBmp(image);
}

class CGameAreaEscapesTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The overrides are registered before MakeWithEngines and the loads; one added later has
        // to be made findable by hand, as the clairvoyance test does.
        for (const char* name : {"AR7500", "AR7501", "AR7502"}) {
            Override(std::string(name) + ".wed", datakit::WedFile({datakit::WedOverlay{2, 2, name}}, 0));
            Override(std::string(name) + "LM.bmp", Bitmap(8, 8, 8));
            Override(std::string(name) + "SR.bmp", Bitmap(8, 11, 4));
        }
        // Both ids go in the list because they keep their quarry in different places: 42 in the
        // first target, 134 in the second.
        Override("CHASE.ids", datakit::IdsWriter().Entry(kChaseAction, "Chase").Entry(134, "ChaseSecond").Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = Load(0, "AR7500");
        m_other = Load(1, "AR7501");
        m_last = Load(2, "AR7502");
        // A fatal failure in SetUp keeps the test body from running, so the tests use the three
        // areas without checking them again.
        ASSERT_TRUE(m_area && m_other && m_last);
        m_game->SetVisibleAreaIndex(1);
    }
    // The area enters its game slot before it is loaded, and the slot keeps it even when a failed
    // load makes this return null.
    CGameArea* Load(int slot, const char* name)
    {
        auto* area = new CGameArea(uint8_t(slot));
        area->m_resourceName = name;
        m_game->m_gameAreas[slot] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, name, 8);
        // The image is kept in the fixture, so the bytes handed to the loader outlive this call.
        m_images[slot] = writer.Image();
        if (!area->LoadFromFile(m_images[slot].data(), uint32_t(m_images[slot].size()), 0))
            return nullptr;
        return area;
    }
    // Registers the creature first, since Add supplies the id that m_id must hold before the
    // creature is placed. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    CGameSprite* Creature(CGameArea* area, const CPoint& at, const CAIAction& action)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, creature, 0), CGameObjectRegistry::kSuccess);
        creature->m_id = int32_t(id);
        creature->AddToArea(area, at, 0, DRAW_LIST_FRONT);
        area->SortDrawLists();
        creature->m_curAction = action;
        return creature;
    }
    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameArea* m_other = nullptr;
    CGameArea* m_last = nullptr;
    std::string m_images[3];
};

CAIAction Action(int16_t id)
{
    CAIAction action;
    action.m_actionId = id;
    return action;
}

TEST_F(CGameAreaEscapesTest, EscapingAndTravellingCreaturesLeaveForTheirAreas)
{
    CAIAction escape = Action(108);
    // Action 108 carries its destination in the integers, x, y and facing in that order, while 110
    // below uses m_point for the place and m_int1 for the facing.
    escape.m_name1 = "AR7501";
    escape.m_int1 = 300;
    escape.m_int2 = 200;
    escape.m_int3 = 6;
    CGameSprite* escaping = Creature(m_area, CPoint(40, 40), escape);
    // Raised here so that the later check for 0 shows the call clearing it.
    escaping->m_bEscaping = 1;
    CAIAction travel = Action(110);
    travel.m_name1 = "AR7502";
    travel.m_point = CPoint(64, 80);
    travel.m_int1 = 3;
    travel.m_name2 = "Exit1";
    travel.m_int2 = 7;
    CGameSprite* travelling = Creature(m_area, CPoint(60, 40), travel);
    // A familiar that travels goes where its travel leads, not after the
    // leader.
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(travelling->m_id)));
    CGameSprite* idle = Creature(m_area, CPoint(80, 40), Action(0));
    // Has the same action id as the escaping creature but no area name, so the missing name alone
    // decides the result.
    CGameSprite* unnamed = Creature(m_area, CPoint(90, 40), Action(108));
    m_app->m_router.DiscardMessages();

    m_area->CompleteEscapes();

    EXPECT_EQ(escaping->m_areaMove.m_kind, CGameSprite::CAreaMove::kMove);
    EXPECT_STREQ(escaping->m_areaMove.m_area.GetString(), "AR7501");
    EXPECT_EQ(escaping->m_areaMove.m_point, CPoint(300, 200));
    EXPECT_EQ(escaping->m_areaMove.m_facing, 6);
    EXPECT_EQ(escaping->m_bEscaping, 0);

    EXPECT_EQ(travelling->m_areaMove.m_kind, CGameSprite::CAreaMove::kTravel);
    EXPECT_STREQ(travelling->m_areaMove.m_area.GetString(), "AR7502");
    EXPECT_EQ(travelling->m_areaMove.m_point, CPoint(64, 80));
    EXPECT_EQ(travelling->m_areaMove.m_facing, 3);
    EXPECT_STREQ(travelling->m_areaMove.m_entrance.GetString(), "Exit1");
    EXPECT_EQ(travelling->m_areaMove.m_param, 7);

    EXPECT_EQ(idle->m_areaMove.m_kind, CGameSprite::CAreaMove::kNone);
    EXPECT_EQ(unnamed->m_areaMove.m_kind, CGameSprite::CAreaMove::kNone) << "an escape without an area stays";
}

// The order of the cases matters: the second takes the leader out of its area for good, so the
// case that needs it placed runs first. With the leader in no area, slots 1 and 2 are the other
// loaded areas and the later one, AR7502, is chosen.
TEST_F(CGameAreaEscapesTest, FamiliarsFollowTheLeaderOrStay)
{
    CGameSprite* familiar = Creature(m_area, CPoint(40, 40), Action(0));
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar->m_id)));
    CGameSprite* leader = Creature(m_other, CPoint(120, 90), Action(0));
    const struct {
        const char* name;
        bool leaderKnown, leaderPlaced;
        uint8_t kind;
        const char* area;
    } cases[] = {
        {"to the leader's area", true, true, CGameSprite::CAreaMove::kTravel, "AR7501"},
        {"to the last other loaded area", true, false, CGameSprite::CAreaMove::kTravel, "AR7502"},
        {"no leader: nowhere", false, false, CGameSprite::CAreaMove::kNone, ""},
    };
    for (const auto& c : cases) {
        m_game->m_characters[0] = c.leaderKnown ? leader->m_id : -1;
        // The third case also has leaderPlaced false, but the leader is already out by then, so
        // the m_area test prevents a second removal.
        if (!c.leaderPlaced && leader->m_area)
            leader->RemoveFromArea();
        // Without this reset the last case would still see the kTravel left by the case before it.
        familiar->m_areaMove = CGameSprite::CAreaMove();
        m_area->CompleteEscapes();
        EXPECT_EQ(familiar->m_areaMove.m_kind, c.kind) << c.name;
        EXPECT_STREQ(familiar->m_areaMove.m_area.GetString(), c.area) << c.name;
        if (c.leaderKnown) {
            // The point is the leader's own position even when the destination is not the leader's
            // area.
            EXPECT_EQ(familiar->m_areaMove.m_point, leader->m_position) << c.name;
        }
    }
    m_game->m_characters[0] = -1;
}

TEST_F(CGameAreaEscapesTest, ChasersFollowTheirQuarryIntoAnotherLoadedArea)
{
    CGameSprite* near = Creature(m_area, CPoint(100, 100), Action(0));
    CGameSprite* far = Creature(m_other, CPoint(50, 50), Action(0));
    CAIAction toFar = Action(kChaseAction);
    toFar.m_target.m_instance = far->m_id;
    CAIAction toNear = Action(kChaseAction);
    toNear.m_target.m_instance = near->m_id;
    // Action 134 names its quarry in the second target.
    CAIAction second = Action(134);
    // The first target is in this area and would keep the creature here, so a kLeave result can
    // only come from the second target.
    second.m_target.m_instance = near->m_id;
    second.m_target2.m_instance = far->m_id;
    CGameSprite* chaser = Creature(m_area, CPoint(20, 20), toFar);
    CGameSprite* stayer = Creature(m_area, CPoint(30, 20), toNear);
    CGameSprite* byTheSecond = Creature(m_area, CPoint(40, 20), second);
    // Set beforehand so that the 0 expected after the call is a real change.
    m_area->m_savedToCache = 1;

    m_area->CompleteEscapes();

    EXPECT_EQ(chaser->m_areaMove.m_kind, CGameSprite::CAreaMove::kLeave);
    EXPECT_STREQ(chaser->m_areaMove.m_area.GetString(), "AR7501");
    EXPECT_EQ(byTheSecond->m_areaMove.m_kind, CGameSprite::CAreaMove::kLeave);
    EXPECT_EQ(stayer->m_areaMove.m_kind, CGameSprite::CAreaMove::kNone) << "a quarry in this area keeps it here";
    EXPECT_EQ(m_area->m_savedToCache, 0);

    // Cleared also when no chaser leaves.
    chaser->m_curAction = toNear;
    // Now all three chasers have a quarry in this area, so the second clearing of the flag cannot
    // be due to one leaving.
    byTheSecond->m_curAction = toNear;
    m_area->m_savedToCache = 1;
    m_area->CompleteEscapes();
    EXPECT_EQ(m_area->m_savedToCache, 0);
}

// The local player has id 5. The same creature with the same action is tried under controller 9
// and then 5, so only the controller explains the different results. m_bEscaping stays unset,
// which shows that the action alone is enough for a move.
TEST_F(CGameAreaEscapesTest, AnotherPlayersCreatureIsLeftToItsMachine)
{
    CAIAction escape = Action(108);
    escape.m_name1 = "AR7501";
    CGameSprite* theirs = Creature(m_area, CPoint(40, 40), escape);
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    network->m_nSessionState = 1;
    SetSessionSlot(*network, 0, 5, "Host");
    SetLocalSlot(*network, 0);
    theirs->m_controllerPlayer = 9;
    m_area->CompleteEscapes();
    EXPECT_EQ(theirs->m_areaMove.m_kind, CGameSprite::CAreaMove::kNone);
    theirs->m_controllerPlayer = 5;
    m_area->CompleteEscapes();
    EXPECT_EQ(theirs->m_areaMove.m_kind, CGameSprite::CAreaMove::kMove);
    // The session is closed again before the fixture is torn down.
    network->m_nSessionState = 0;
}

TEST_F(CGameAreaEscapesTest, TheClairvoyanceRequestOpensTheAreaMapWhenItHasOne)
{
    CGameSprite* caster = Creature(m_area, CPoint(40, 40), Action(0));
    // The caster's area is the one in view, as in play: the map shows the
    // visible area when no party member is selected.
    m_game->SetVisibleAreaIndex(0);
    CScreenMap* map = m_app->m_pScreenMap;
    CScreenWorld* world = m_app->m_pScreenWorld;
    // No map picture: from the world screen nothing happens.
    m_app->SelectEngine(world);
    m_area->ShowClairvoyanceMap(caster, 300, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(world));
    // An id of -1 means that no request is waiting on the map.
    EXPECT_EQ(map->m_nPendingClairvoyanceId, -1);
    // From another screen the map opens all the same.
    m_app->SelectEngine(m_app->m_pScreenStart);
    m_area->ShowClairvoyanceMap(caster, 300, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(map));
    EXPECT_EQ(map->m_nPendingClairvoyanceId, -1);

    // With a map picture the request waits on the map for its point.
    Override("AR7500.mos", "MOS V1  ");
    // The override was added after the engines were made, so the list is rebuilt and scanned
    // before the area looks for it.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    // The previous step left the map active. Returning to the world screen repeats the starting
    // point that was refused above, so the picture is what makes the difference.
    m_app->SelectEngine(world);
    m_area->ShowClairvoyanceMap(caster, 300, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(map));
    EXPECT_EQ(map->m_nPendingClairvoyanceId, caster->m_id);
    EXPECT_EQ(map->m_nPendingClairvoyanceDuration, 300);
    EXPECT_EQ(map->m_bPendingClairvoyanceAnywhere, 1);
    EXPECT_STREQ(map->m_areaName.GetResRefStr().GetString(), "AR7500");
}

} // namespace
