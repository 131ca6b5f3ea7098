// Creatures entering and leaving an area built over a search map drawn as
// text, in the real application: footprints, selection markers and lying
// marks, the party's sight, the area's counters, the party seeing an
// enemy, the bookkeeping on leaving and the announcement data.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/WorldMapWriter.h"

#include <cstring>

namespace {

using datakit::CreatureFile;

// Checks what a creature changes in an area when it enters, leaves, goes inactive or is taken out,
// and which of those changes are undone. The helpers build creatures from file data and an area
// from rows of text; the tests then read the area's marks, lists and counters, the game's registry
// and the router's queue directly. Fields that entry acts on, such as state, activity and actor
// value, have to be set before AddToArea. SortDrawLists brings the draw lists up to date, and
// posted messages stay queued until they are processed or discarded, so the tests do both between
// steps.
class CGameSpriteAreaTest : public CreatureAppTest {
protected:
    // The default ea of 2 is the one the sight test uses for a friend, with 255 for an enemy.
    // EXPECT_NE records a failed build but does not stop the test, so null would still reach the
    // caller.
    CGameSprite* Creature(uint8_t ea = 2, uint8_t gender = 1)
    {
        CreatureFile file;
        file.ea = ea;
        file.gender = gender;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }
    // The open area with its two selection markers and lying marks.
    CGameArea& OpenArea(const std::vector<std::string>& rows)
    {
        CGameArea& area = Area(rows);
        area.m_resourceName = CResRef("AR0700");
        // Sized from the first row, so the rows must not be empty and should all be as wide as the
        // first. One entry per cell is more than Lying reads, since it finds two cells in each
        // entry.
        area.m_cellMarks.assign(rows.size() * rows[0].size(), 0);
        for (int32_t flight : {0, 1}) {
            // Pass 0 fills the front marker and pass 1 the flight marker, which is also the one
            // flagged as an overlay.
            int32_t* markerId = flight ? &area.m_flightMarkerId : &area.m_frontMarkerId;
            auto* marker = new CObjectMarker();
            marker->m_bOverlay = uint8_t(flight);
            uint32_t id = 0;
            // The registry chooses the id and writes it back through the pointer; the area then
            // refers to its marker by that id alone.
            EXPECT_EQ(Game().m_objectRegistry.Add(&id, marker, 0), 0);
            *markerId = int32_t(id);
        }
        return area;
    }
    // Looks only in the front marker, not the flight one. The lookup result is not checked before
    // the cast, so the area must come from OpenArea. The marker's list holds ids stored as pointer
    // values, hence the casts of the id.
    bool InMarkers(CGameArea& area, int32_t id)
    {
        CGameObject* object = nullptr;
        Game().m_objectRegistry.GetShared(uint32_t(area.m_frontMarkerId), &object);
        return static_cast<CObjectMarker*>(object)->m_ids.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
    }
    // Gives the masked creature bits of the cell under the point, not a number of creatures:
    // compare it with zero only.
    static int Creatures(CGameArea& area, const CPoint& point)
    {
        return area.m_searchMap.GetLiveMarks(SearchCellOfPoint(point)) & CAreaSearchMap::MARK_CREATURES;
    }
    // A search cell is 16 points wide and 12 high, and two neighbouring cells share one byte of
    // the marks. In an area 40 cells wide the point (168, 126) is cell (10, 10), so the index is
    // (40 * 10 + 10) / 2 = 205. A value of 16 or more means that something is set in the upper
    // four bits.
    static bool Lying(CGameArea& area, const CPoint& point)
    {
        const size_t index = (size_t(area.m_searchMap.m_nWidth) * size_t(point.y / 12) + size_t(point.x / 16)) / 2;
        return area.m_cellMarks[index] >= 16;
    }
    // Collects the queued messages of one type in queue order, leaving them in the queue. The
    // pointers still belong to the router and must not be used after DiscardMessages or
    // ProcessMessages.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos;)
            if (T* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(pos))))
                found.push_back(message);
        return found;
    }
    // The creature joins the party before it enters, because entry is what counts party members
    // and gives them sight. The global flag makes RemoveFromArea keep both the object and its
    // position.
    CGameSprite* PartyMember(CGameArea& area, const CPoint& point)
    {
        CGameSprite* member = Creature();
        EXPECT_EQ(Game().AddCharacterToParty(member->m_id, -1), 1);
        member->m_bGlobal = 1;
        member->AddToArea(&area, point, 0, DRAW_LIST_FRONT);
        return member;
    }
    // Forty by forty open cells, which is 640 by 480 points; positions used with this map have to
    // stay inside that.
    const std::vector<std::string> kOpen = std::vector<std::string>(40, std::string(40, '.'));
};

} // namespace

TEST_F(CGameSpriteAreaTest, FootprintMarkersAndLyingMarkByListAndState)
{
    CGameArea& area = OpenArea(kOpen);
    // The centre of cell (10, 10) is (10 * 16 + 8, 10 * 12 + 6) = (168, 126).
    const CPoint at = SearchCellCentre(CPoint(10, 10));
    // In these cases an active creature in the front list has a footprint even when dead, but a
    // dead one gets no selection marker. In the back list a sleeping creature is treated like a
    // standing one, while one with no state set leaves just the lying mark. An inactive creature
    // leaves nothing in either list.
    struct Case {
        uint8_t listType;
        uint32_t state;
        uint8_t active;
        bool footprint, markers, lying;
    } cases[] = {
        {DRAW_LIST_FRONT, 0, 1, true, true, false},
        {DRAW_LIST_FRONT, CGameSprite::kStateDead, 1, true, false, false},
        {DRAW_LIST_BACK, CGameSprite::kStateSleeping, 1, true, true, false},
        {DRAW_LIST_BACK, 0, 1, false, false, true},
        {DRAW_LIST_FRONT, 0, 0, false, false, false},
        {DRAW_LIST_BACK, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Creature();
        creature->m_derivedState = c.state;
        creature->m_bActive = c.active;
        creature->AddToArea(&area, at, 0, c.listType);
        area.SortDrawLists();
        const std::string label = std::to_string(c.listType) + "/" + std::to_string(c.state) + "/" +
                                  std::to_string(c.active);
        EXPECT_EQ(Creatures(area, at) != 0, c.footprint) << label;
        EXPECT_EQ(InMarkers(area, creature->m_id), c.markers) << label;
        EXPECT_EQ(Lying(area, at), c.lying) << label;
        // Every case uses the same cell, so a mark left behind here would also spoil the results
        // of the next case.
        creature->RemoveFromArea();
        area.SortDrawLists();
        EXPECT_EQ(Creatures(area, at), 0) << label;
        EXPECT_FALSE(InMarkers(area, creature->m_id)) << label;
        EXPECT_FALSE(Lying(area, at)) << label;
        // Kept (delete-on-leave clear) and placed nowhere.
        EXPECT_EQ(creature->m_position, CPoint(-1, -1));
        EXPECT_EQ(creature->m_area, nullptr);
    }
}

// AddToSearchMap(1) restores a footprint only if RemoveFromSearchMap lifted one before, while
// AddToSearchMap(0) puts it down regardless. This lets a caller lift and restore footprints
// without giving one to a creature that had none.
TEST_F(CGameSpriteAreaTest, OnlyARemovedFootprintIsPutBackOnReadd)
{
    CGameArea& area = OpenArea(kOpen);
    const CPoint at = SearchCellCentre(CPoint(5, 5));
    CGameSprite* creature = Creature();
    creature->m_bActive = 0;  // enters without a footprint
    creature->AddToArea(&area, at, 0, DRAW_LIST_FRONT);
    creature->AddToSearchMap(1);
    EXPECT_EQ(Creatures(area, at), 0);
    creature->AddToSearchMap(0);
    EXPECT_NE(Creatures(area, at), 0);
    creature->RemoveFromSearchMap();
    EXPECT_EQ(Creatures(area, at), 0);
    creature->AddToSearchMap(1);
    EXPECT_NE(Creatures(area, at), 0);
    // A second put-back finds nothing to restore.
    creature->AddToSearchMap(1);
    // One removal must be enough to clear the cell. Had the second put-back stamped the footprint
    // again, a mark could remain after it.
    creature->RemoveFromSearchMap();
    EXPECT_EQ(Creatures(area, at), 0);

    // A group order lifts the members' footprints while it plans and puts
    // back only those it lifted.
    CGameSprite* a = Creature();
    CGameSprite* b = Creature();
    a->AddToArea(&area, SearchCellCentre(CPoint(20, 20)), 0, DRAW_LIST_FRONT);
    // Inactive, so it enters with no footprint and the group has nothing to lift for it. It must
    // still have none after the group's put-back, although it is a member like the other.
    b->m_bActive = 0;
    b->AddToArea(&area, SearchCellCentre(CPoint(30, 30)), 0, DRAW_LIST_FRONT);
    CSelectionGroup& group = Game().m_group;
    group.Add(a);
    group.Add(b);
    group.RemoveFromSearchMap();
    EXPECT_EQ(Creatures(area, a->m_position), 0);
    group.AddToSearchMap();
    EXPECT_NE(Creatures(area, a->m_position), 0);
    EXPECT_EQ(Creatures(area, b->m_position), 0);
}

TEST_F(CGameSpriteAreaTest, PartyMembersLookThroughTheFogAndAreCounted)
{
    // Eighty by eighty cells make 1280 by 960 points, so (1200, 900) lies inside the map but far
    // from the viewer at (320, 240).
    CGameArea& area = OpenArea(std::vector<std::string>(80, std::string(80, '.')));
    // The party count starts at 255, not 0. The first member to enter brings it to 1, so 255 has
    // to be handled apart from an ordinary increment; once the last member leaves, the count is 0
    // and does not go back to 255.
    ASSERT_EQ(area.m_nPartyCount, 255);
    CGameSprite* member = PartyMember(area, CPoint(320, 240));
    EXPECT_EQ(area.m_nPartyCount, 1);
    EXPECT_TRUE(area.m_visibility.HasViewer(member->m_id));
    EXPECT_TRUE(area.m_visibility.IsVisible(CPoint(320, 240)));
    // 128 points to the right is eight search cells, still within sight on open ground.
    EXPECT_TRUE(area.m_visibility.IsVisible(CPoint(320 + 128, 240)));
    EXPECT_FALSE(area.m_visibility.IsExplored(CPoint(1200, 900)));
    EXPECT_EQ(member->m_areaName, CResRef("AR0700"));

    // Another creature of actor value 1 counts while alive.
    CGameSprite* counted = Creature();
    // Set before entry, since that is when the area raises its count. Leaving lowers it again by
    // the same value.
    counted->m_actorValue = 1;
    counted->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    EXPECT_EQ(area.m_nCreatureCount, 1);
    counted->RemoveFromArea();
    EXPECT_EQ(area.m_nCreatureCount, 0);

    // Leaving frees the slot and the sight; the explored ground stays, and
    // a party member keeps its place for its return.
    area.SortDrawLists();
    member->RemoveFromArea();
    EXPECT_FALSE(area.m_visibility.HasViewer(member->m_id));
    EXPECT_FALSE(area.m_visibility.IsVisible(CPoint(320, 240)));
    EXPECT_TRUE(area.m_visibility.IsExplored(CPoint(320, 240)));
    EXPECT_EQ(area.m_nPartyCount, 0);
    EXPECT_EQ(member->m_position, CPoint(320, 240));
    EXPECT_EQ(member->m_area, nullptr);
}

// The first time the party enters an area on the world map, that area
// becomes the one the party last entered; entering it again changes
// nothing.
TEST_F(CGameSpriteAreaTest, AFirstVisitNotesTheAreaLastEntered)
{
    // Both areas are put on the map: AR0700, the name OpenArea gives its area, and AR0600 as the
    // place the party was in before.
    datakit::WorldMapMap map;
    for (const char* name : {"AR0600", "AR0700"}) {
        datakit::WorldMapArea entry;
        entry.name = name;
        map.areas.push_back(entry);
    }
    datakit::WorldMapFile file;
    file.maps.push_back(map);
    // Written before the application starts, which finds it as it scans.
    Override("WMVISIT.wmp", datakit::WriteWorldMap(file));
    CVasGame& game = Game();
    game.m_worldMap.Load(CResRef("WMVISIT"));
    ASSERT_EQ(game.m_worldMap.GetAreaCount(0), 2u);
    game.m_currentArea = CResRef("AR0600");
    // A value other than -1, so that the reset made by the first visit can be told from a field
    // that was never touched.
    game.m_nCurrentAreaValue = 3;

    CGameArea& area = OpenArea(kOpen);
    PartyMember(area, CPoint(100, 100));
    EXPECT_EQ(game.m_currentArea, CResRef("AR0700"));
    EXPECT_EQ(game.m_nCurrentAreaValue, -1);

    // Back in the other area by other means; a second member entering the
    // visited area notes nothing.
    game.m_currentArea = CResRef("AR0600");
    // Puts the earlier values back by hand. If the second entry were taken for a first visit, it
    // would overwrite them with AR0700 and -1 again.
    game.m_nCurrentAreaValue = 3;
    PartyMember(area, CPoint(200, 100));
    EXPECT_EQ(game.m_currentArea, CResRef("AR0600"));
    EXPECT_EQ(game.m_nCurrentAreaValue, 3);
}

TEST_F(CGameSpriteAreaTest, AnOpenedObstacleLetsThePartyLookAgainWhereItStands)
{
    CGameArea& area = OpenArea(kOpen);
    std::vector<CPoint> wall;
    for (int32_t y = 0; y < 40; ++y)
        wall.emplace_back(12, y);
    // The wall fills column 12 from top to bottom, x from 192 to 207, between the member at x 100
    // and the point at x 300. It must stand before the member enters: ground once explored stays
    // explored, and the checks below would then prove nothing.
    area.m_searchMap.MarkCells(wall.data(), int32_t(wall.size()), 0, 0);
    CGameSprite* member = PartyMember(area, CPoint(100, 200));
    const CPoint behind(300, 200);
    EXPECT_FALSE(area.m_visibility.IsExplored(behind));
    // Standing still, the sight is not cast again.
    member->MoveSight();
    EXPECT_FALSE(area.m_visibility.IsExplored(behind));
    // Clearing the cells does not cast the sight itself. It sets the refresh flag on the member,
    // and the next MoveSight casts again although the member has not moved, then clears the flag.
    area.m_searchMap.UnmarkCells(wall.data(), int32_t(wall.size()), 0, 0);
    EXPECT_EQ(member->m_bForceViewRefresh, 1);
    member->MoveSight();
    EXPECT_TRUE(area.m_visibility.IsVisible(behind));
    EXPECT_EQ(member->m_bForceViewRefresh, 0);
}

TEST_F(CGameSpriteAreaTest, AnEnemyComingIntoSightIsCountedOnceAndTriggersOnce)
{
    // A wall splits the area: the right half is out of the viewer's sight.
    std::vector<std::string> rows(40, std::string(20, '.') + "#" + std::string(19, '.'));
    // The wall is column 20, x from 320 to 335. Creatures at x 200 and 150 are on the member's
    // side of it, the one at x 500 is beyond it.
    CGameArea& area = OpenArea(rows);
    CGameSprite* member = PartyMember(area, CPoint(100, 200));
    // Drops whatever the member's own entry posted, so the trigger counts below start from zero.
    m_app->m_router.DiscardMessages();
    // The notice is recorded while the option asks for it and the world
    // screen is up.
    m_app->m_pGame->GetOptions()->m_nAutoPauseState = 128;
    // Without the world screen as the active engine the pause would not be noted, even with the
    // option set.
    m_app->m_pActiveEngine = m_app->m_pScreenWorld;

    CGameSprite* enemy = Creature(255);
    // Entry alone is enough for the enemy to be noticed; no separate look is needed. It raises the
    // area's count, notes the pause on the member and posts a trigger whose caller is the enemy
    // and whose target is the member who sees it.
    enemy->AddToArea(&area, CPoint(200, 200), 0, DRAW_LIST_FRONT);
    EXPECT_EQ(area.m_nVisibleEnemies, 1);
    EXPECT_EQ(member->m_nAutoPauses, 1);
    EXPECT_EQ(member->m_nLastAutoPause, 128u);
    ASSERT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    const CMessageSetTrigger* trigger = Queued<CMessageSetTrigger>()[0];
    EXPECT_EQ(trigger->m_trigger.m_triggerId, 51);
    EXPECT_EQ(trigger->m_callerId, enemy->m_id);
    EXPECT_EQ(trigger->m_targetId, member->m_id);
    // This counter is the seen timer. It starts at 8 when the creature is noticed, and while it
    // runs CheckSeenByParty neither counts the creature nor posts for it again.
    EXPECT_EQ(enemy->m_subclassCounter, 8);
    // While its seen timer runs, looking again changes nothing.
    enemy->CheckSeenByParty();
    EXPECT_EQ(area.m_nVisibleEnemies, 1);
    EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    // A second enemy: counted, but the game pauses only for the first.
    CGameSprite* second = Creature(255);
    second->AddToArea(&area, CPoint(150, 300), 0, DRAW_LIST_FRONT);
    EXPECT_EQ(area.m_nVisibleEnemies, 2);
    EXPECT_EQ(member->m_nAutoPauses, 1);
    // Behind the wall, or a friend: nothing.
    CGameSprite* hidden = Creature(255);
    hidden->AddToArea(&area, CPoint(500, 200), 0, DRAW_LIST_FRONT);
    CGameSprite* friendly = Creature(2);
    friendly->AddToArea(&area, CPoint(120, 220), 0, DRAW_LIST_FRONT);
    EXPECT_EQ(area.m_nVisibleEnemies, 2);
    EXPECT_EQ(hidden->m_subclassCounter, 0);
    // One trigger each for the first enemy, the second enemy and the friend. The friend adds a
    // trigger but not a visible enemy, and the hidden one adds neither.
    EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 3u);  // the friend is seen too
    // Leaving lowers the count.
    enemy->RemoveFromArea();
    EXPECT_EQ(area.m_nVisibleEnemies, 1);
    m_app->m_router.DiscardMessages();
}

// An enemy the party has just seen keeps the game from being saved; one
// behind a wall does not.
TEST_F(CGameSpriteAreaTest, AnEnemyInSightKeepsTheGameFromBeingSaved)
{
    // The same split as in the sight test: column 20 is wall, so only the enemy at x 200 can be
    // seen from x 100.
    std::vector<std::string> rows(40, std::string(20, '.') + "#" + std::string(19, '.'));
    CGameArea& area = OpenArea(rows);
    PartyMember(area, CPoint(100, 200));
    CGameSprite* seen = Creature(255);
    seen->AddToArea(&area, CPoint(200, 200), 0, DRAW_LIST_FRONT);
    CGameSprite* hidden = Creature(255);
    hidden->AddToArea(&area, CPoint(500, 200), 0, DRAW_LIST_FRONT);
    uint32_t strref = 0;
    // Each creature answers for itself. The refusal also writes the string reference of its
    // reason, which is why the variable starts at 0.
    EXPECT_FALSE(seen->CanSaveGame(strref, 1));
    EXPECT_EQ(strref, 0xF0037Du);
    EXPECT_TRUE(hidden->CanSaveGame(strref, 1));
    m_app->m_router.DiscardMessages();
}

// The area holds a single counter variable, and of the four cases only the living creature of
// gender 10 posts a change to it. The others must leave without posting any variable message.
TEST_F(CGameSpriteAreaTest, LeavingKeepsTheAreasCountsOfLivingKinds)
{
    CGameArea& area = OpenArea(kOpen);
    CVariable variable{};
    variable.SetName("EXTRACOUNT2");
    variable.m_intValue = 3;
    area.m_variables.Add(variable);
    // Enters the area in the game's own table as a loaded one for the length of the test. Both
    // settings are taken back at the end, so the game is not left pointing at it.
    Game().m_gameAreas[area.m_areaSlot] = &area;
    area.m_loaded = 1;
    struct Case {
        uint8_t gender;
        uint32_t state;
        bool posted;
    } cases[] = {{9, 0, false}, {10, 0, true}, {8, CGameSprite::kStateDead, false}, {8, 0, false}};
    for (const Case& c : cases) {
        m_app->m_router.DiscardMessages();
        CGameSprite* creature = Creature(2, c.gender);
        creature->m_derivedState = c.state;
        creature->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        creature->RemoveFromArea();
        const auto posted = Queued<CMessageSetVariable>();
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u) << int(c.gender);
        if (c.posted) {
            EXPECT_EQ(posted[0]->m_name, CString("EXTRACOUNT2"));
            EXPECT_EQ(posted[0]->m_scope, CString("AR0700"));
            // The message carries the change, -1 with mode 1, and not the result, which would be 3
            // - 1 = 2. It is discarded unprocessed, so the variable itself is not lowered here.
            EXPECT_EQ(posted[0]->m_nValue, -1);
            EXPECT_EQ(posted[0]->m_nMode, 1);
        }
    }
    m_app->m_router.DiscardMessages();
    area.m_loaded = 0;
    Game().m_gameAreas[area.m_areaSlot] = nullptr;
}

TEST_F(CGameSpriteAreaTest, LeavingStopsTheWalkAndDeletesOnlyWhenAsked)
{
    CGameArea& area = OpenArea(kOpen);
    CGameSprite* walker = Creature();
    walker->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    walker->SetSequence(CGameSprite::kSeqWalk);
    walker->RemoveFromArea();
    EXPECT_EQ(walker->m_nSequence, CGameSprite::kSeqReady);

    CGameSprite* passing = Creature();
    // The id is copied first because leaving deletes the creature, and its pointer must not be
    // read afterwards.
    const int32_t id = passing->m_id;
    passing->m_bDeleteOnLeave = 1;
    passing->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    passing->RemoveFromArea();
    CGameObject* object = nullptr;
    EXPECT_NE(Game().m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);

    CGameSprite* global = Creature();
    global->m_bGlobal = 1;
    // The global flag wins over the delete flag: the creature stays registered and also keeps its
    // position, where an ordinary kept creature is set to (-1, -1).
    global->m_bDeleteOnLeave = 1;
    global->AddToArea(&area, CPoint(140, 160), 0, DRAW_LIST_FRONT);
    global->RemoveFromArea();
    EXPECT_EQ(Game().m_objectRegistry.GetShared(uint32_t(global->m_id), &object), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(global->m_position, CPoint(140, 160));
}

// The data is a run of fields without padding: a length byte and the name, a length byte and the
// area name, four bytes each for x and y with the low byte first, and one byte for the ea. For
// GUARD in AR0701 that is 1 + 5 + 1 + 6 + 4 + 4 + 1 = 22 bytes.
TEST_F(CGameSpriteAreaTest, AnnouncementNamesTheCreatureItsAreaAndPlace)
{
    CGameArea& area = OpenArea(kOpen);
    area.m_resourceName = CResRef("AR0701");
    CGameSprite* creature = Creature();
    creature->SetResRef(CResRef("GUARD"));
    creature->m_startType.m_ea = 128;
    creature->AddToArea(&area, CPoint(300, 200), 0, DRAW_LIST_FRONT);
    std::vector<uint8_t> data = creature->BuildAnnounceData();
    ASSERT_EQ(data.size(), 22u);
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 6), "GUARD");
    EXPECT_EQ(data[6], 6);
    EXPECT_EQ(std::string(data.begin() + 7, data.begin() + 13), "AR0701");
    // 300 is 0x012C, so byte 13 holds 0x2C and byte 14 holds 0x01.
    EXPECT_EQ(data[13] | data[14] << 8, 300);
    EXPECT_EQ(data[17] | data[18] << 8, 200);
    EXPECT_EQ(data[21], 128);

    // An embedded creature: its kept first letter, or with a source the
    // source's controller pair.
    creature->SetResRef(CResRef("*ORC"));
    // The kept letter takes the place of the leading star, so *ORC is sent as GORC with its length
    // unchanged.
    creature->m_nameFirstLetter = 'G';
    data = creature->BuildAnnounceData();
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 5), "GORC");
    CGameSprite* source = Creature();
    source->m_controllerObjectId = 0x01020304;
    source->m_controllerPlayer = 2;
    creature->m_bHasSourceObject = 1;
    creature->m_sourceObjectId = source->m_id;
    data = creature->BuildAnnounceData();
    ASSERT_EQ(data.size(), 1u + 8u + 1u + 6u + 8u + 1u);
    // 255 stands where the name's length would be and tells a reader that eight bytes follow
    // instead of a name: four of object id, then four of player. The id has four different bytes,
    // so a wrong byte order would show.
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[1] | data[2] << 8 | data[3] << 16 | data[4] << 24, 0x01020304);
    EXPECT_EQ(data[5], 2);
}

TEST_F(CGameSpriteAreaTest, LeavingLetsGoOfItsLinkItsVisualItsViewpointsAndItsBlood)
{
    CGameArea& area = OpenArea(kOpen);
    CGameSprite* linked = Creature();
    // Something other than -1, so that the reset made when the caster leaves can be seen.
    linked->GetActiveStats().m_puppetMasterId = 1;
    CGameSprite* caster = Creature();
    caster->GetActiveStats().m_puppetId = linked->m_id;
    // With this set, the break of the link is also announced by a visual effect message to the
    // linked creature; the last part of the test clears it and expects silence.
    caster->GetActiveStats().m_puppetType = 1;
    // The caster is read again and put back into the area after leaving, so it must not be
    // deleted.
    caster->m_bDeleteOnLeave = 0;
    caster->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    area.SortDrawLists();
    // A visual effect object it carries, registered in the area.
    auto* visual = new CGameObject;
    uint32_t visualId = 0;
    ASSERT_EQ(Game().m_objectRegistry.Add(&visualId, visual, 0), 0);
    visual->m_id = int32_t(visualId);
    visual->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FLIGHT);
    caster->m_visualEffectId = int32_t(visualId);
    // Two viewpoints of its own and one of another caster.
    area.AddClairvoyance(caster, CPoint(300, 300), 100);
    area.AddClairvoyance(caster, CPoint(400, 300), 100);
    // All viewpoints share one viewer entry in the visibility map. It has to remain as long as any
    // of them is left, so this one keeps it alive when the caster's two go.
    area.AddClairvoyance(linked, CPoint(200, 200), 100);
    caster->PlayBlood(3, 7);
    ASSERT_EQ(caster->m_lstBlood.GetCount(), 1);
    m_app->m_router.DiscardMessages();

    caster->RemoveFromArea();
    EXPECT_EQ(linked->GetActiveStats().m_puppetMasterId, -1);
    const auto visuals = Queued<CMessageVisualEffect>();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0]->m_targetId, linked->m_id);
    EXPECT_EQ(visuals[0]->m_effectType, 2);
    EXPECT_EQ(visuals[0]->m_bOn, 0);
    CGameObject* found = nullptr;
    // Leaving takes the carried object out of the registry too, and the caster's id for it goes
    // back to -1 so that it does not refer to something gone.
    EXPECT_NE(Game().m_objectRegistry.GetShared(visualId, &found), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(caster->m_visualEffectId, -1);
    ASSERT_EQ(area.m_clairvoyanceList.size(), 1u);
    EXPECT_EQ(area.m_clairvoyanceList[0].m_objectId, linked->m_id);
    EXPECT_TRUE(area.m_visibility.HasViewer(CGameArea::kClairvoyanceViewer));
    EXPECT_TRUE(caster->m_lstBlood.IsEmpty());
    // Without the flag the link goes quietly.
    m_app->m_router.DiscardMessages();
    caster->GetActiveStats().m_puppetType = 0;
    caster->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    caster->RemoveFromArea();
    EXPECT_TRUE(Queued<CMessageVisualEffect>().empty());
    // False because leaving already removed the caster's viewpoints. Removing the linked
    // creature's, the last one, also drops the shared viewer.
    EXPECT_FALSE(area.RemoveClairvoyance(caster->m_id));
    EXPECT_TRUE(area.RemoveClairvoyance(linked->m_id));
    EXPECT_FALSE(area.m_visibility.HasViewer(CGameArea::kClairvoyanceViewer));
}

TEST_F(CGameSpriteAreaTest, PlacedCreaturesCountAndTakingOutKeepsOnlyGlobals)
{
    CGameArea& area = OpenArea(std::vector<std::string>(80, std::string(80, '.')));
    // Another machine's copy arrives already in the list.
    CGameSprite* member = Creature();
    ASSERT_EQ(Game().AddCharacterToParty(member->m_id, -1), 1);
    member->m_bGlobal = 1;
    POSITION at = area.m_frontList.AddTail(reinterpret_cast<void*>(intptr_t(member->m_id)));
    // The list position is handed in, so the creature adopts that entry and is not queued in the
    // pending list as well; otherwise its id could end up in the list twice.
    member->PlaceInArea(&area, CPoint(320, 240), 0, DRAW_LIST_FRONT, at, 1);
    EXPECT_EQ(member->GetListPosition(), at);
    EXPECT_EQ(area.m_nCountedCreatures, 1);
    EXPECT_EQ(area.m_nPartyCount, 1);
    EXPECT_TRUE(area.m_visibility.HasViewer(member->m_id));
    EXPECT_TRUE(InMarkers(area, member->m_id));
    EXPECT_NE(Creatures(area, CPoint(320, 240)), 0);
    EXPECT_TRUE(area.m_pendingAdd[DRAW_LIST_FRONT].IsEmpty());

    // Taken out, a global creature only loses its place.
    member->TakeOutOfArea();
    EXPECT_EQ(area.m_nCountedCreatures, 0);
    EXPECT_EQ(area.m_nPartyCount, 0);
    EXPECT_FALSE(area.m_visibility.HasViewer(member->m_id));
    EXPECT_FALSE(InMarkers(area, member->m_id));
    EXPECT_EQ(Creatures(area, CPoint(320, 240)), 0);
    EXPECT_EQ(member->m_area, nullptr);
    // Unlike RemoveFromArea, which lets a global creature keep its position, TakeOutOfArea clears
    // it.
    EXPECT_EQ(member->m_position, CPoint(-1, -1));
    CGameObject* found = nullptr;
    EXPECT_EQ(Game().m_objectRegistry.GetShared(uint32_t(member->m_id), &found), CGameObjectRegistry::kSuccess);

    // Any other is unregistered and deleted, whatever its delete flag.
    CGameSprite* other = Creature();
    other->m_actorValue = 1;
    // Copied while the creature exists, since TakeOutOfArea deletes it and only the id can be
    // looked up afterwards.
    const int32_t otherId = other->m_id;
    other->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    area.SortDrawLists();
    EXPECT_EQ(area.m_nCreatureCount, 1);
    other->TakeOutOfArea();
    EXPECT_EQ(area.m_nCreatureCount, 0);
    EXPECT_NE(Game().m_objectRegistry.GetShared(uint32_t(otherId), &found), CGameObjectRegistry::kSuccess);
    area.SortDrawLists();
    EXPECT_EQ(area.m_frontList.Find(reinterpret_cast<void*>(intptr_t(otherId))), nullptr);
}

// With keepGlobal at 0, a creature listed as a global creature or a familiar becomes an ordinary
// one: its ea turns to 128, the global flag and list entry go, and the area can find it by script
// name. With keepGlobal at 1 that standing stays. The area's counters are released in every case.
TEST_F(CGameSpriteAreaTest, ReleasingCountersCanEndGlobalStanding)
{
    CGameArea& area = OpenArea(kOpen);
    struct Case {
        const char* name;
        int list;  // 0 global creatures, 1 familiars, 2 neither
        int32_t keepGlobal;
        bool neutral;
    } cases[] = {
        {"global creature", 0, 0, true},
        {"familiar", 1, 0, true},
        {"kept global", 0, 1, false},
        {"ordinary", 2, 0, false},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(30);
        // The id makes each name unique, so the search by script name cannot find a creature from
        // an earlier case.
        std::snprintf(creature->m_scriptName, sizeof(creature->m_scriptName), "KEPT%d", creature->m_id & 0xFFFF);
        creature->m_actorValue = 1;
        creature->m_bGlobal = c.list != 2;
        if (c.list == 0)
            Game().AddGlobalCreature(creature->m_id);
        else if (c.list == 1)
            Game().AddFamiliar(creature->m_id);
        if (creature->m_bGlobal)
            Game().m_lstGlobals.AddTail(reinterpret_cast<void*>(intptr_t(creature->m_id)));
        creature->AddToArea(&area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        // Flag and counter are set in pairs, as if the creature had been seen and counted. Release
        // lowers a counter for a creature that holds its flag, here from 1 to 0.
        creature->m_bSeen = 1;
        area.m_nVisibleEnemies = 1;
        creature->m_bCounted = 1;
        area.m_nCountedCreatures = 1;
        creature->m_nBumpReturnTimer = 5;
        creature->ReleaseAreaCounters(c.keepGlobal);
        EXPECT_EQ(area.m_nCreatureCount, 0) << c.name;
        EXPECT_EQ(area.m_nVisibleEnemies, 0) << c.name;
        EXPECT_EQ(area.m_nCountedCreatures, 0) << c.name;
        EXPECT_EQ(creature->m_nBumpReturnTimer, 0) << c.name;
        EXPECT_EQ(creature->m_bumpHomeCell, CPoint(-1, -1)) << c.name;
        const uint8_t ea = c.neutral ? 128 : 30;
        EXPECT_EQ(creature->m_aiObjectType.m_ea, ea) << c.name;
        EXPECT_EQ(creature->m_startType.m_ea, c.neutral ? 128 : creature->m_startType.m_ea) << c.name;
        EXPECT_EQ(creature->m_bGlobal != 0, c.list != 2 && !c.neutral) << c.name;
        const bool listed = Game().m_lstGlobals.Find(reinterpret_cast<void*>(intptr_t(creature->m_id))) != nullptr;
        EXPECT_EQ(listed, c.list != 2 && !c.neutral) << c.name;
        EXPECT_EQ(area.FindScriptingName(creature->m_scriptName) == creature, c.neutral) << c.name;
        EXPECT_EQ(Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(creature->m_id))) != nullptr,
                  c.list == 0 && c.keepGlobal)
            << c.name;
        // Made global again so that leaving does not delete it, then taken out to give the next
        // case an empty area.
        creature->m_bGlobal = 1;
        creature->RemoveFromArea();
        area.SortDrawLists();
    }
}

// Leaving the world and coming back by activity: what each list kind and
// state takes out and puts back, the restore flag, and the jump to a free
// cell when someone took the creature's place meanwhile.
TEST_F(CGameSpriteAreaTest, ActivityTakesTheCreatureOutOfTheWorldAndBackByItsListKind)
{
    CGameArea& area = OpenArea(kOpen);
    // Every case uses this cell, and so do the two creatures that compete for it afterwards.
    const CPoint at = SearchCellCentre(CPoint(10, 10));
    struct Case {
        uint8_t listType;
        uint32_t state;
        bool footprint, markers, lying;
    } cases[] = {
        {DRAW_LIST_FRONT, 0, true, true, false},
        {DRAW_LIST_FRONT, CGameSprite::kStateDead, true, false, false},
        {DRAW_LIST_BACK, CGameSprite::kStateSleeping, true, true, false},
        {DRAW_LIST_BACK, 0, false, false, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.listType) + "/" + std::to_string(c.state);
        CGameSprite* creature = Creature();
        creature->m_derivedState = c.state;
        // The state is written in both places that hold it, so they agree whichever one is read.
        creature->m_derivedStats.m_stateFlags = c.state;
        creature->AddToArea(&area, at, 0, c.listType);
        area.SortDrawLists();
        creature->SetActive(0);
        EXPECT_EQ(Creatures(area, at), 0) << label;
        EXPECT_FALSE(InMarkers(area, creature->m_id)) << label;
        EXPECT_FALSE(Lying(area, at)) << label;
        // The flag remembers that a footprint was really lifted. A lying creature had none, so its
        // flag stays 0 and coming back gives it only the lying mark; SetActive(1) uses the flag
        // up.
        EXPECT_EQ(creature->m_bSearchMapRestore, c.footprint ? 1 : 0) << label;
        creature->SetActive(1);
        EXPECT_EQ(Creatures(area, at) != 0, c.footprint) << label;
        EXPECT_EQ(InMarkers(area, creature->m_id), c.markers) << label;
        EXPECT_EQ(Lying(area, at), c.lying) << label;
        EXPECT_EQ(creature->m_bSearchMapRestore, 0) << label;
        creature->RemoveFromArea();
        area.SortDrawLists();
    }

    // Someone stood in its cell meanwhile: it comes back on a free one.
    CGameSprite* away = Creature();
    away->AddToArea(&area, at, 0, DRAW_LIST_FRONT);
    // Imprisoned and freed by the message every machine runs.
    m_app->m_router.PostMessage(new CMessageSetActiveImprisonment(0, away->m_id, away->m_id), 0);
    // Posting only queues the change; the creature is still active until the router runs the
    // message.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(away->m_bActiveAI, 0);
    CGameSprite* taker = Creature();
    // The cell is free for this creature because the imprisoned one's footprint was lifted with
    // it.
    taker->AddToArea(&area, at, 0, DRAW_LIST_FRONT);
    area.SortDrawLists();
    away->SetActiveImprisonment(0);  // the same value changes nothing
    EXPECT_FALSE(InMarkers(area, away->m_id));
    m_app->m_router.PostMessage(new CMessageSetActiveImprisonment(1, away->m_id, away->m_id), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(InMarkers(area, away->m_id));
    // The creature was moved to another cell, and its footprint must lie there and not at the
    // place it left.
    EXPECT_NE(SearchCellOfPoint(away->m_position), SearchCellOfPoint(at));
    EXPECT_NE(Creatures(area, away->m_position), 0);

    // Without an area only the flag changes.
    CGameSprite* nowhere = Creature();
    nowhere->SetActive(0);
    EXPECT_EQ(nowhere->m_bActive, 0);
    nowhere->SetActive(1);
    EXPECT_EQ(nowhere->m_bActive, 1);
    EXPECT_EQ(nowhere->m_area, nullptr);
}
