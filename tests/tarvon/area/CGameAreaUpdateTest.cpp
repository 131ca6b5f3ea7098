// The area's per-frame update on a loaded area file: the pointer over the
// visible area (read from the program's cursor), the objects' updates with
// the hover test, and the upkeep after them.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CSpawnFile.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/lua/PellixLua.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// An object that counts its updates and answers the pointer over a box.
class Counted : public CGameObject {
public:
    Counted(const CRect& box, std::vector<std::string>* log, std::string name)
        : m_box(box), m_log(log), m_name(std::move(name))
    {
        m_updateMask = 0;
    }
    void AIUpdate() override { ++m_nUpdates; }
    bool IsOver(const CPoint& point) const override { return m_box.PtInRect(point); }
    int32_t CatchUpElapsedTime(uint32_t elapsed) override
    {
        m_log->push_back(m_name + ":" + std::to_string(elapsed));
        return 1;
    }
    CRect m_box;
    std::vector<std::string>* m_log;
    std::string m_name;
    int m_nUpdates = 0;
};

std::string Bitmap(int width, int height, int bits, const std::vector<uint8_t>& pixels)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels = pixels;
    return datakit::WriteBmp(image);
}

class CGameAreaUpdateTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // 2 x 2 tiles (128 x 128 pixels). Search cells: column 0 open
        // (class 1), column 1 blocked (0), column 2 travel (14), the rest
        // open.
        Override("AR7400.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7400"}}, 0));
        Override("AR7400LM.bmp", Bitmap(8, 8, 8, std::vector<uint8_t>(64, 1)));
        std::vector<uint8_t> cells(8 * 11, 1);
        for (int y = 0; y < 11; ++y) {
            cells[size_t(y) * 8 + 1] = 0;
            cells[size_t(y) * 8 + 2] = 14;
        }
        Override("AR7400SR.bmp", Bitmap(8, 11, 4, cells));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7400";
        m_game->m_gameAreas[0] = m_area;
        m_game->SetVisibleAreaIndex(0);
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7400", 8);
        // Every visibility cell explored but (3, 0): x 96..127 at the top.
        writer.Explored(std::string("\xF7\xFF\xFF\x01", 4));
        m_image = writer.Image();
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_area->SortDrawLists();
        m_area->m_settleCountdown = 0;
        // The view stands still and the world clock runs.
        m_area->m_lastViewPosition = m_area->m_view.GetViewPosition();
        m_game->m_worldTime.m_active = 1;
        m_app->SelectEngine(m_app->m_pScreenWorld);
        m_cursor = GameCursorGet();
        ASSERT_NE(m_cursor, nullptr);
    }
    void TearDown() override
    {
        m_game->m_group.RemoveAll();
        m_game->m_nActionMode = 0;
        TarvonAppTest::TearDown();
    }
    // The pointer over a world point of the area.
    void PointAt(const CPoint& world)
    {
        const CAreaView& view = m_area->m_view;
        m_area->m_pointerPosition = CPoint(world.x - view.GetViewPosition().x + view.m_viewRect.left,
                                           world.y - view.GetViewPosition().y + view.m_viewRect.top);
    }
    template <class T>
    T* Register(T* object)
    {
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        return object;
    }
    int32_t Frame()
    {
        m_cursor->SetCursor(99, true, -1);
        m_area->AIUpdate();
        return m_cursor->m_nCurrentCursor;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameCursor* m_cursor = nullptr;
    std::string m_image;
};

} // namespace

TEST_F(CGameAreaUpdateTest, PointerOverTheVisibleAreaFollowsGroundAndPick)
{
    CGameSprite* member = Register(new CGameSprite);
    const struct {
        const char* what;
        CPoint at;
        int selected;
        int16_t pick;
        uint8_t pending;
        int32_t edgeTravel;
        uint32_t areaFlags;
        int32_t expected;
    } cases[] = {
        {"unexplored, selection", {100, 6}, 1, 0, 255, 0, 0, 6},
        {"unexplored, none", {100, 6}, 0, 0, 255, 0, 0, 0},
        {"open ground", {8, 6}, 1, 0, 255, 0, 0, 4},
        {"blocked", {24, 6}, 1, 0, 255, 0, 0, 6},
        {"travel edge", {40, 6}, 1, 0, 255, 1, 0, 34},
        {"travel edge, area without", {40, 6}, 1, 0, 255, 1, 0x40, 6},
        {"travel edge, travel off", {40, 6}, 1, 0, 255, 0, 0, 6},
        {"ability pick", {8, 6}, 1, 1, 255, 0, 0, 20},
        {"ability pick with pointer", {8, 6}, 1, 1, 38, 0, 0, 38},
        {"formation pick", {8, 6}, 1, 3, 255, 0, 0, 16},
        {"nothing selected", {8, 6}, 0, 0, 255, 0, 0, 0},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        m_game->m_nDefaultPointer = 4;
        if (c.selected)
            m_game->m_group.Add(member->m_id);
        m_game->m_nActionMode = c.pick;
        m_game->m_nCursorNumber = c.pending;
        m_game->m_bEdgeTravelPointer = c.edgeTravel;
        m_area->SetAreaFlags(c.areaFlags);
        PointAt(c.at);
        EXPECT_EQ(Frame(), c.expected) << c.what;
        EXPECT_EQ(m_area->m_travelCursorShown, c.expected == 34 ? 1 : 0) << c.what;
    }
    m_game->m_nActionMode = 0;

    // Pointer hidden by the interface: the default pointer, 4 shown as 0.
    m_game->m_nGameInputState = 0;
    EXPECT_EQ(Frame(), 0);
    m_game->m_nDefaultPointer = 8;
    EXPECT_EQ(Frame(), 8);
    m_game->m_nDefaultPointer = 4;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    // A portrait being dragged.
    ASSERT_TRUE(LuaRunChunk(PellixGetLua(), "draggedPortrait = true", "test"));
    EXPECT_EQ(Frame(), 14);
    ASSERT_TRUE(LuaRunChunk(PellixGetLua(), "draggedPortrait = false", "test"));
    // The view scrolled under the pointer since the last frame: the plain
    // pointer.
    m_area->m_lastViewPosition = CPoint(-5, -5);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(m_game->m_nDefaultPointer, 0);
    EXPECT_EQ(m_area->m_lastViewPosition, m_area->m_view.GetViewPosition());
    m_game->m_nDefaultPointer = 4;
    // An area that is loaded but not shown updates its objects and leaves
    // the pointer alone.
    auto* counted = Register(new Counted(CRect(0, 0, 10, 10), nullptr, "C"));
    counted->AddToArea(m_area, CPoint(5, 5), 0, DRAW_LIST_FRONT);
    m_game->SetVisibleAreaIndex(3);
    EXPECT_EQ(Frame(), 99);
    EXPECT_EQ(counted->m_nUpdates, 1);
    m_game->SetVisibleAreaIndex(0);
}

// The pointer the area shows is the one its own pointer reactions leave:
// a scroll turns it plain, a release brings back the order pointer, and a
// drag rectangle shows the plain one while it is wider than a click.
TEST_F(CGameAreaUpdateTest, ThePointersMovesAndReleasesSetThePointerTheAreaShows)
{
    CGameSprite* member = Register(new CGameSprite);
    m_game->m_group.Add(member->m_id);
    const CPoint ground(8, 6);
    const auto screenOf = [&](const CPoint& world) {
        const CAreaView& view = m_area->m_view;
        return CPoint(world.x - view.GetViewPosition().x + view.m_viewRect.left,
                      world.y - view.GetViewPosition().y + view.m_viewRect.top);
    };
    PointAt(ground);
    ASSERT_EQ(Frame(), 4);
    m_area->m_lastViewPosition = CPoint(-5, -5);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 0);  // the scroll's plain pointer stays

    // A release (here on unexplored ground, which orders nothing).
    m_area->m_formationAnchor = CPoint(100, 6);
    m_area->OnLeftButtonUp(screenOf(CPoint(100, 6)));
    PointAt(ground);
    EXPECT_EQ(Frame(), 4);

    // A drag rectangle: plain beyond the click's slop, back within it.
    m_area->m_dragLeft = m_area->m_dragRight = 8;
    m_area->m_dragTop = m_area->m_dragBottom = 6;
    m_area->OnMouseMove(screenOf(CPoint(30, 6)));
    PointAt(ground);
    EXPECT_EQ(Frame(), 0);
    m_area->OnMouseMove(screenOf(CPoint(12, 6)));
    PointAt(ground);
    EXPECT_EQ(Frame(), 4);
    m_area->m_dragLeft = m_area->m_dragTop = m_area->m_dragRight = m_area->m_dragBottom = -1;

    // A right release cancels an ability's pick and the order pointer
    // returns with it.
    m_game->m_nActionMode = 1;
    m_game->m_nDefaultPointer = 0;
    m_area->OnRightButtonUp(screenOf(ground));
    EXPECT_EQ(m_game->m_nActionMode, 0);
    PointAt(ground);
    EXPECT_EQ(Frame(), 4);
}

TEST_F(CGameAreaUpdateTest, TheLastObjectUnderThePointerIsHoveredAndStrayEntriesGo)
{
    auto* low = Register(new Counted(CRect(0, 0, 50, 50), nullptr, "low"));
    auto* high = Register(new Counted(CRect(0, 0, 50, 50), nullptr, "high"));
    low->AddToArea(m_area, CPoint(20, 10), 0, DRAW_LIST_FRONT);
    high->AddToArea(m_area, CPoint(20, 30), 0, DRAW_LIST_FRONT);
    PointAt(CPoint(8, 6));
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_hoverObjectId, high->m_id);
    EXPECT_EQ(m_area->m_hoverTime, 0);
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_hoverTime, 1);  // the same object: the time runs on
    // Moved below the other, it is found first walking from the end.
    low->m_position.y = 40;
    DrawOrderRenew();
    m_game->m_worldTime.m_gameTime = 10;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_hoverObjectId, low->m_id);
    EXPECT_EQ(m_area->m_hoverTime, 0);
    // Away from both: nothing hovered.
    PointAt(CPoint(90, 90));
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_hoverObjectId, -1);

    // A back-list object with a stray front-list entry: the entry goes and
    // the object is updated once.
    auto* back = Register(new Counted(CRect(0, 0, 1, 1), nullptr, "back"));
    back->AddToArea(m_area, CPoint(60, 60), 0, DRAW_LIST_BACK);
    m_area->SortDrawLists();
    const POSITION own = back->GetListPosition();
    m_area->m_frontList.AddTail(reinterpret_cast<void*>(intptr_t(back->m_id)));
    const int before = back->m_nUpdates;
    m_area->AIUpdate();
    EXPECT_EQ(back->m_nUpdates, before + 1);
    EXPECT_EQ(m_area->m_frontList.Find(reinterpret_cast<void*>(intptr_t(back->m_id))), nullptr);
    EXPECT_EQ(back->GetListPosition(), own);
}

TEST_F(CGameAreaUpdateTest, UpkeepAfterTheObjects)
{
    // A time stop asks for battle music; a game-over countdown makes the
    // party's presence unknown.
    m_game->m_bTimeStop = 1;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_songType, 3);
    m_game->m_bTimeStop = 0;
    m_area->m_partyPresence = 0;
    m_game->m_nGameOverTimer = 5;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_partyPresence, 255);
    m_game->m_nGameOverTimer = 0;
    // A dead party leader ends the music.
    CGameSprite* leader = Register(new CGameSprite);
    leader->m_derivedState = CGameSprite::kStateDead;
    m_game->m_characters[0] = leader->m_id;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_songType, -1);
    m_game->m_characters[0] = -1;

    // Queued containers are sent once the area has settled; other ids go.
    auto* stray = Register(new Counted(CRect(), nullptr, "x"));
    CGameContainer* chest = CGameContainer::CreatePile(m_area, CRect(0, 0, 10, 10));
    m_area->m_containerSyncList.AddTail(reinterpret_cast<void*>(intptr_t(stray->m_id)));
    m_area->m_containerSyncList.AddTail(reinterpret_cast<void*>(intptr_t(chest->m_id)));
    m_area->m_settleCountdown = 2;
    const uint32_t posted = m_app->m_router.GetPostedCount();
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_containerSyncList.GetCount(), 2);
    m_area->AIUpdate();
    EXPECT_TRUE(m_area->m_containerSyncList.IsEmpty());
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
}

TEST_F(CGameAreaUpdateTest, TheAreaScriptRunsOnEvenFramesAndScriptCountsAge)
{
    auto* script = new CGameAIArea;
    m_area->m_areaScriptId = script->m_id;
    script->AddAction(CAIAction(CAIAction::kContinue, CPoint(-1, -1), 0, -1));
    m_area->m_scriptsRun[0][0] = 5;
    m_area->m_scriptsRun[0][1] = 4;
    m_area->m_scriptsRun[1][0] = 7;
    m_game->m_worldTime.m_active = 1;
    m_app->m_nUpdateCount = 3;
    m_area->AIUpdate();
    EXPECT_EQ(script->m_actionQueue.GetCount(), 1);
    EXPECT_EQ(m_area->m_scriptsRun[0][0], 0);
    EXPECT_EQ(m_area->m_scriptsRun[0][1], 5);
    EXPECT_EQ(m_area->m_scriptsRun[0][2], 4);
    EXPECT_EQ(m_area->m_scriptsRun[1][1], 7);
    m_app->m_nUpdateCount = 4;
    m_area->AIUpdate();
    EXPECT_EQ(script->m_actionQueue.GetCount(), 0);
    // A stopped clock keeps the counts.
    m_game->m_worldTime.m_active = 0;
    m_area->m_scriptsRun[0][0] = 2;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_scriptsRun[0][0], 2);
}

TEST_F(CGameAreaUpdateTest, CatchUpVisitsEachListFromItsEndAndSkipsOthersObjects)
{
    std::vector<std::string> log;
    auto place = [&](const char* name, int y, uint8_t list) {
        auto* object = Register(new Counted(CRect(), &log, name));
        object->AddToArea(m_area, CPoint(5, y), 0, list);
        return object;
    };
    place("F1", 1, DRAW_LIST_FRONT);
    place("F2", 2, DRAW_LIST_FRONT);
    place("B", 3, DRAW_LIST_BACK);
    place("L", 4, DRAW_LIST_FLIGHT);
    Counted* remote = place("R", 5, DRAW_LIST_FRONT);
    remote->m_controllerPlayer = 7;
    m_area->SortDrawLists();
    m_area->m_combatCounter2 = 9;
    m_area->CatchUpElapsedTime(30);
    EXPECT_EQ(m_area->m_combatCounter2, 0);
    // The area script object and the markers are there too; only ours count.
    std::vector<std::string> ours;
    for (const std::string& entry : log)
        ours.push_back(entry);
    EXPECT_EQ(ours, (std::vector<std::string>{"L:30", "R:30", "F2:30", "F1:30", "B:30"}));
    log.clear();
    m_app->m_network.m_nSessionState = 1;
    m_area->CatchUpElapsedTime(5);
    EXPECT_EQ(log, (std::vector<std::string>{"L:5", "F2:5", "F1:5", "B:5"}));
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CGameAreaUpdateTest, SelectionToggleAndPointerReset)
{
    m_area->m_dragLeft = m_area->m_dragRight = 5;
    m_area->SetSelectionToggle(1);
    EXPECT_EQ(m_area->m_dragLeft, -1);
    ASSERT_TRUE(LuaRunChunk(PellixGetLua(), "selectionButtonToggle = true", "test"));
    m_area->SetSelectionToggle(0);
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "selectionButtonToggle");
    EXPECT_TRUE(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_pop(L, 1);

    m_area->m_hoverObjectId = 3;
    m_area->m_hoverTime = 9;
    m_area->m_formationDrag = 1;
    m_game->m_nDefaultPointer = 0;
    // A selected member's destination marker goes with the pointer state.
    CGameSprite* member = Register(new CGameSprite);
    member->m_destinationMarker = CPoint(30, 40);
    m_game->m_group.Add(member->m_id);
    m_area->m_dragRight = 7;
    m_area->ClearPointerState();
    EXPECT_NE(member->m_destinationMarker, CPoint(30, 40));
    EXPECT_EQ(m_area->m_dragRight, -1);
    EXPECT_EQ(m_area->m_hoverObjectId, -1);
    EXPECT_EQ(m_area->m_hoverTime, 0);
    EXPECT_EQ(m_area->m_formationDrag, 0);
    EXPECT_EQ(m_game->m_nDefaultPointer, 4);
}

TEST_F(CGameAreaUpdateTest, ViewpointsExpireOnTheAreasOwnFramesAndKeepCreaturesSeen)
{
    m_game->m_worldTime.m_gameTime = 1000;
    auto* caster = Register(new Counted(CRect(), nullptr, "caster"));
    auto* other = Register(new Counted(CRect(), nullptr, "other"));
    CGameSprite* watched = Register(new CGameSprite);
    watched->AddToArea(m_area, CPoint(20, 60), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    m_area->AddClairvoyance(caster, CPoint(16, 16), 10);
    m_area->AddClairvoyance(other, CPoint(100, 100), 100);
    ASSERT_EQ(m_area->m_clairvoyanceList.size(), 2u);
    EXPECT_EQ(m_area->m_clairvoyanceList[0].m_expiry, 1010);
    EXPECT_TRUE(m_area->m_visibility.IsVisible(CPoint(100, 100)));
    EXPECT_EQ(watched->m_subclassCounter, 8);

    // The area expires viewpoints on frames that match its script id mod 12.
    m_area->m_areaScriptId = 5;
    m_game->m_worldTime.m_gameTime = 1010;
    watched->m_subclassCounter = 0;
    m_app->m_nUpdateCount = 18;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_clairvoyanceList.size(), 2u);
    EXPECT_EQ(watched->m_subclassCounter, 0);
    m_app->m_nUpdateCount = 17;
    m_area->AIUpdate();
    // The first went; the shared slot's sight was cleared around it and the
    // second looks again in the same pass, seeing the creature.
    ASSERT_EQ(m_area->m_clairvoyanceList.size(), 1u);
    EXPECT_EQ(m_area->m_clairvoyanceList[0].m_objectId, other->m_id);
    EXPECT_TRUE(m_area->m_visibility.IsVisible(CPoint(100, 100)));
    EXPECT_TRUE(m_area->m_visibility.IsVisible(CPoint(16, 16)));
    EXPECT_TRUE(m_area->m_visibility.HasViewer(CGameArea::kClairvoyanceViewer));
    EXPECT_EQ(watched->m_subclassCounter, 8);
    // The last one frees the slot.
    m_game->m_worldTime.m_gameTime = 1100;
    EXPECT_TRUE(m_area->UpdateClairvoyance());
    EXPECT_TRUE(m_area->m_clairvoyanceList.empty());
    EXPECT_FALSE(m_area->m_visibility.HasViewer(CGameArea::kClairvoyanceViewer));
    EXPECT_FALSE(m_area->m_visibility.IsVisible(CPoint(100, 100)));
    EXPECT_FALSE(m_area->UpdateClairvoyance());

    // Another machine's viewpoint arrives as a message for a creature that
    // casts it: not for another kind of object, nor one in no area.
    caster->AddToArea(m_area, CPoint(10, 10), 0, DRAW_LIST_BACK);
    CMessageAddClairvoyance(caster->m_id, caster->m_id, CPoint(40, 40), 30).Run();
    EXPECT_EQ(m_area->m_clairvoyanceList.size(), 0u);
    CGameSprite* seer = Register(new CGameSprite);
    CMessageAddClairvoyance(seer->m_id, seer->m_id, CPoint(40, 40), 30).Run();
    EXPECT_EQ(m_area->m_clairvoyanceList.size(), 0u);
    seer->AddToArea(m_area, CPoint(10, 10), 0, DRAW_LIST_FRONT);
    CMessageAddClairvoyance(seer->m_id, seer->m_id, CPoint(40, 40), 30).Run();
    ASSERT_EQ(m_area->m_clairvoyanceList.size(), 1u);
    EXPECT_EQ(m_area->m_clairvoyanceList[0].m_expiry, 1130);
    EXPECT_EQ(m_area->m_clairvoyanceList[0].m_point, CPoint(40, 40));
}

TEST_F(CGameAreaUpdateTest, BattleMusicHoldsAndTheHighlightShowsTooltips)
{
    // A battle request renews the counter only once it ran down to 30.
    const struct {
        int32_t before;
        int32_t after;
        uint32_t notices;
    } cases[] = {{31, 31, 0}, {30, 150, 1}, {-45, 150, 1}};
    for (const auto& k : cases) {
        m_area->m_combatCounter = k.before;
        const uint32_t posted = m_app->m_router.GetPostedCount();
        m_area->SetSong(3, 3, 1);
        EXPECT_EQ(m_area->m_combatCounter, k.after) << k.before;
        EXPECT_EQ(m_area->m_songType, 3);
        EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + k.notices) << k.before;
    }
    m_area->SetSong(0, 3, 1);
    EXPECT_EQ(m_area->m_songType, 0);
    // A time stop asks every frame; an area out of sight lets it run out.
    m_game->m_bTimeStop = 1;
    m_area->m_combatCounter = 20;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_combatCounter, 150);
    m_game->m_bTimeStop = 0;
    CGameArea hidden(1);
    hidden.m_resourceName = "AR7400";
    ASSERT_TRUE(hidden.LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
    hidden.m_combatCounter = 2;
    hidden.AIUpdate();
    EXPECT_EQ(hidden.m_combatCounter, 1);

    // Under the highlight the visible area shows the creatures' tooltips,
    // not in a cutscene.
    CScreenWorld* world = m_app->m_pScreenWorld;
    world->m_nHighlightObjects = 1;
    m_game->m_bCutSceneMode = 1;
    m_area->AIUpdate();
    EXPECT_EQ(world->m_nHighlightState, 0);
    m_game->m_bCutSceneMode = 0;
    hidden.AIUpdate();
    EXPECT_EQ(world->m_nHighlightState, 0);
    m_area->AIUpdate();
    EXPECT_EQ(world->m_nHighlightState, 3);
    world->m_nHighlightObjects = 0;
}

TEST_F(CGameAreaUpdateTest, TheSpawnIniOfTheAreasBaseNameIsReadAndKept)
{
    // The INI goes by the base name the area file gives its companion
    // files, whatever name the area resource itself has; one named like
    // the resource is not read.
    Override("AR7400.ini", "[spawn_main]\nevents= day, night.dusk\nenter = arrive \nexit=leave\n[day]\ncritters=x\n");
    Override("AR7499.ini", "[spawn_main]\nenter=wrong\n");
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CGameArea area(1);
    area.m_resourceName = "AR7499";
    ASSERT_TRUE(area.LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
    ASSERT_NE(area.m_spawnFile, nullptr);
    // The whole value is trimmed, not the names: " night" keeps its space.
    EXPECT_EQ(area.m_spawnFile->m_eventLists,
              (std::vector<CString>{CString("day"), CString(" night"), CString("dusk")}));
    EXPECT_EQ(area.m_spawnFile->m_enterList, CString("arrive"));
    EXPECT_EQ(area.m_spawnFile->m_exitList, CString("leave"));
    ASSERT_NE(area.m_spawnFile->m_ini->FindSection("DAY"), nullptr);
    EXPECT_EQ(area.RunSpawnEnter(), 0);
    // Without an INI the area has an empty spawn file.
    ASSERT_NE(m_area->m_spawnFile, nullptr);
    EXPECT_TRUE(m_area->m_spawnFile->m_eventLists.empty());
    EXPECT_TRUE(m_area->m_spawnFile->m_enterList.IsEmpty());
}

TEST_F(CGameAreaUpdateTest, TheFirstViewerOfTheVisibleAreaPlacesTheSoundListener)
{
    // A mixer of this test's own, put back as it was afterwards.
    CSoundMixer* const outer = SoundGetMixer();
    auto owned = std::make_unique<CSoundMixer>();
    SoundSetMixer(owned.get());
    owned->Initialize(8, 21);
    struct Restore {
        CSoundMixer* outer;
        ~Restore() { SoundSetMixer(outer); }
    } restore{outer};
    CSoundMixer* mixer = owned.get();
    int x = 0, y = 0, z = 0;
    // Another area's viewer leaves the listener without a place.
    CGameArea hidden(1);
    hidden.m_resourceName = "AR7400";
    ASSERT_TRUE(hidden.LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
    mixer->SetListenPosition(-1, -1, 0);
    hidden.m_visibility.AddViewer(CPoint(40, 40), 77, m_area->m_visibleTerrainTable, 5);
    mixer->GetListenPosition(&x, &y, &z);
    EXPECT_EQ(CPoint(x, y), CPoint(-1, -1));
    // The visible area's places it at the view's centre (explored ground of
    // a 64-pixel view); a placed listener stays where it is.
    m_area->m_view.m_viewRect = CRect(0, 0, 64, 64);
    m_area->m_view.m_viewPosition = CPoint(0, 0);
    m_area->m_visibility.AddViewer(CPoint(40, 40), 77, m_area->m_visibleTerrainTable, 5);
    mixer->GetListenPosition(&x, &y, &z);
    const CPoint view = m_area->m_view.GetViewPosition();
    EXPECT_EQ(CPoint(x, y), CPoint(view.x + m_area->m_view.m_viewRect.Width() / 2,
                                   view.y + m_area->m_view.m_viewRect.Height() / 2));
    mixer->SetListenPosition(5, 6, 0);
    m_area->m_visibility.AddViewer(CPoint(40, 40), 78, m_area->m_visibleTerrainTable, 5);
    mixer->GetListenPosition(&x, &y, &z);
    EXPECT_EQ(CPoint(x, y), CPoint(5, 6));
}

TEST_F(CGameAreaUpdateTest, ScrollingUnderAStillPointerCarriesTheDragAndTheFormation)
{
    CSelectionGroup& group = m_game->m_group;
    const CPoint view = m_area->m_view.GetViewPosition();
    // The view moved by (16, 12) since the last frame.
    const auto scrolled = [&] { m_area->m_lastViewPosition = view - CPoint(16, 12); };
    PointAt(CPoint(60, 40));

    // An open drag rectangle's far corner moves with the ground.
    m_area->m_dragLeft = m_area->m_dragTop = 10;
    m_area->m_dragRight = m_area->m_dragBottom = 20;
    m_game->m_nDefaultPointer = 4;
    scrolled();
    Frame();
    EXPECT_EQ(CPoint(m_area->m_dragRight, m_area->m_dragBottom), CPoint(36, 32));
    EXPECT_EQ(m_game->m_nDefaultPointer, 0);
    EXPECT_EQ(m_area->m_lastViewPosition, view);

    // In a formation drag the markers face away from the pointer, mirrored
    // through the anchor; the rectangle moves only in formation pick mode.
    const struct {
        const char* what;
        CPoint anchor;
        int16_t pick;
        bool markers;
        CPoint dragEnd;
        int32_t pointer;
    } cases[] = {
        {"near the anchor", {64, 36}, 0, false, {20, 20}, 4},
        {"away, no pick", {50, 30}, 0, true, {20, 20}, 8},
        {"away, formation pick", {50, 30}, 3, true, {36, 32}, 99},
    };
    for (const auto& k : cases) {
        m_area->m_formationDrag = 1;
        m_area->m_formationAnchor = k.anchor;
        m_area->m_dragRight = m_area->m_dragBottom = 20;
        m_game->m_nActionMode = k.pick;
        m_game->m_nDefaultPointer = 99;
        group.m_orders.clear();
        scrolled();
        Frame();
        if (k.markers) {
            ASSERT_EQ(group.m_orders.size(), 1u) << k.what;
            EXPECT_EQ(group.m_orders[0].m_kind, CSelectionGroup::COrder::kFormationMarkers) << k.what;
            EXPECT_EQ(group.m_orders[0].m_point, k.anchor) << k.what;
            EXPECT_EQ(group.m_orders[0].m_facing, CPoint(2 * k.anchor.x - 60, 2 * k.anchor.y - 40)) << k.what;
        } else {
            EXPECT_TRUE(group.m_orders.empty()) << k.what;
        }
        EXPECT_EQ(CPoint(m_area->m_dragRight, m_area->m_dragBottom), k.dragEnd) << k.what;
        EXPECT_EQ(m_game->m_nDefaultPointer, k.pointer) << k.what;
    }
    m_area->m_formationDrag = 0;
    m_area->m_dragLeft = m_area->m_dragTop = m_area->m_dragRight = m_area->m_dragBottom = -1;
}
