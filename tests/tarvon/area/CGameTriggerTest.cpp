// Regions built from area records in a running application: construction
// and write-back, proximity firing as the area's update gate asks, clicks
// and the pointer, and the effects that reach a region.

#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tests/support/MessageBoxText.h"

#include <algorithm>
#include <cstring>

namespace {

using datakit::AreaRecord;

AreaRecord Region(const std::string& name, uint16_t kind, int16_t l, int16_t t, int16_t r, int16_t b)
{
    AreaRecord record = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
    record.Text(0x00, name, 32).U16(0x20, kind).I16(0x22, l).I16(0x24, t).I16(0x26, r).I16(0x28, b);
    return record;
}

class CGameTriggerTest : public AreaObjectTest {
protected:
    void StartWith(const std::vector<AreaRecord>& regions)
    {
        m_sections.push_back({datakit::AreaSection::Regions, regions});
        Start({});
        // Texts 1 "Old well", 2 "To the harbour".
        const std::string tlk =
            datakit::WriteTlk({{0, "", 0, 0, ""}, {1, "", 0, 0, "Old well"}, {1, "", 0, 0, "To the harbour"}});
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        for (uint32_t i = 0; i < m_reader->m_regions.GetCount(); ++i) {
            m_regions.push_back(
                CGameTrigger::Create(m_area, m_reader->m_regions[i], m_vertices.data(), uint32_t(m_vertices.size())));
            ASSERT_NE(m_regions.back(), nullptr);
        }
        m_area->SortDrawLists();
    }
    void Discard() { m_app->m_router.DiscardMessages(); }
    CGameSprite* Placed(CGameSprite* creature, const CPoint& at)
    {
        creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return creature;
    }
    // A walk that starts at one point and has reached another.
    static void Walk(CGameSprite* creature, const CPoint& from, const CPoint& to)
    {
        creature->m_position = from;
        creature->StartPathSearch(new CSearchRequest(), 0, 0);
        creature->m_position = to;
    }
    // Runs the region's update gate on its own frame.
    bool Gate(const CGameTrigger* region) { return region->ShouldAIUpdate(1, uint32_t(region->m_id)); }
    // Trigger ids posted to a target, in order.
    std::vector<int16_t> TriggersTo(int32_t targetId)
    {
        std::vector<int16_t> ids;
        for (CMessageSetTrigger* m : Queued<CMessageSetTrigger>())
            if (m->m_targetId == targetId)
                ids.push_back(m->m_trigger.m_triggerId);
        return ids;
    }

    // How often the region was told a creature walked in.
    size_t Fired(const CGameTrigger* region)
    {
        const std::vector<int16_t> ids = TriggersTo(region->m_id);
        return size_t(std::count(ids.begin(), ids.end(), int16_t(76)));
    }

    std::vector<CGameTrigger*> m_regions;
};

std::string Bytes(const CAreaFileRegion& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST_F(CGameTriggerTest, BuildsFromItsRecordAndWritesItBack)
{
    // Vertices 0..3 outline a box at x 40..48, y 20..80; 12..14 lie on one
    // horizontal line.
    const struct {
        const char* name;
        uint16_t kind;
        int16_t box[4];
        uint32_t first, count;
        uint32_t cursor, flags;
        CPoint use;
        CPoint position;
        uint8_t list;
        int16_t radius;
        size_t vertices;
        uint32_t cursorKept;
    } cases[] = {
        {"Pit", 0, {40, 20, 48, 80}, 0, 4, 30, 0x2, {0, 0}, {44, 50}, DRAW_LIST_FRONT, 40, 4, 42},
        {"Line", 0, {10, 10, 30, 10}, 12, 3, 0, 0, {0, 0}, {20, 10}, DRAW_LIST_FRONT, 10, 2, 0},
        {"Wide", 1, {0, 0, 100, 30}, 0, 0, 22, 0, {0, 0}, {50, 15}, DRAW_LIST_BACK, 50, 0, 22},
        {"Tall", 2, {0, 0, 40, 90}, 0, 0, 0, 0, {7, 8}, {20, 45}, DRAW_LIST_BACK, 60, 0, 0},
        {"Well", 1, {0, 0, 40, 90}, 0, 0, 22, 0x400, {7, 8}, {20, 45}, DRAW_LIST_BACK, 60, 0, 22},
        {"Gate", 2, {0, 0, 40, 90}, 0, 0, 30, 0x400, {7, 8}, {7, 8}, DRAW_LIST_BACK, 60, 0, 42},
        {"Past", 0, {0, 0, 4, 4}, 17, 5, 0, 0, {0, 0}, {2, 2}, DRAW_LIST_FRONT, 2, 0, 0},
    };
    std::vector<AreaRecord> records;
    for (const auto& c : cases) {
        AreaRecord r = Region(c.name, c.kind, c.box[0], c.box[1], c.box[2], c.box[3]);
        r.U16(0x2A, uint16_t(c.count)).U32(0x2C, c.first).U32(0x34, c.cursor).U32(0x60, c.flags);
        r.I16(0x84, int16_t(c.use.x)).I16(0x86, int16_t(c.use.y));
        r.Text(0x38, "AR0700", 8).Text(0x40, std::string(32, 'E'), 32).U32(0x64, 1).U16(0x68, 30).U16(0x6A, 40);
        r.U16(0x6C, 1).U16(0x6E, 0).I16(0x70, 11).I16(0x72, 12).Text(0x74, "KEY01", 8);
        records.push_back(r);
    }
    StartWith(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        CGameTrigger* region = m_regions[i];
        EXPECT_EQ(region->GetObjectType(), 0x41);
        EXPECT_EQ(region->m_position, c.position);
        EXPECT_EQ(region->GetListType(), c.list);
        EXPECT_EQ(region->m_scanRadius, c.radius);
        EXPECT_EQ(region->m_outline.size(), c.vertices);
        EXPECT_EQ(region->m_cursorType, int32_t(c.cursorKept));
        EXPECT_EQ(region->m_floatingTextId, -1);
        CString upper(c.name);
        upper.MakeUpper();
        EXPECT_EQ(m_area->FindScriptingName(upper.GetString()), region);
        EXPECT_EQ(region->m_aiObjectType.m_name, CString(c.name));

        // Written back: every field as read, the cursor as kept, the
        // alternative point the use point of an info region or else the
        // position, the outline handed out with its count.
        CAreaFileRegion written;
        std::vector<CAreaFileVertex> outline;
        region->Marshal(written, outline);
        CAreaFileRegion expected = m_reader->m_regions[uint32_t(i)];
        expected.m_outlineFirst = 0;
        expected.m_outlineCount = uint16_t(c.vertices);
        expected.m_cursor = c.cursorKept;
        const CPoint alternative = c.kind == 1 && (c.flags & 0x400) ? c.use : c.position;
        expected.m_useX = int16_t(alternative.x);
        expected.m_useY = int16_t(alternative.y);
        EXPECT_EQ(Bytes(written), Bytes(expected));
        ASSERT_EQ(outline.size(), c.vertices);
        // Built again from what it wrote, it writes the same.
        CGameTrigger again(written, outline.data(), uint32_t(outline.size()));
        CAreaFileRegion twice;
        std::vector<CAreaFileVertex> outline2;
        again.Marshal(twice, outline2);
        if (c.kind != 1 || !(c.flags & 0x400)) {
            twice.m_useX = written.m_useX;  // a bare region stands nowhere
            twice.m_useY = written.m_useY;
        }
        EXPECT_EQ(Bytes(twice), Bytes(written));
    }
    // The info region with a use point keeps it.
    EXPECT_EQ(m_regions[4]->m_usePoint, CPoint(7, 8));
    // Three points on one line keep the outer two.
    EXPECT_EQ(m_regions[1]->m_outline, (std::vector<CPoint>{{10, 10}, {30, 10}}));

    // Without an outline the whole box is hit, the record's right and
    // bottom edges included; with one, only its inside.
    const struct {
        int region;
        CPoint point;
        bool inside;
    } hits[] = {
        {2, {0, 0}, true},    {2, {100, 30}, true}, {2, {101, 30}, false}, {2, {100, 31}, false},
        {2, {-1, 5}, false},  {0, {44, 50}, true},  {0, {48, 80}, true},   {0, {49, 50}, false},
    };
    for (const auto& h : hits)
        EXPECT_EQ(m_regions[size_t(h.region)]->IsPointInside(h.point), h.inside) << h.point.x << "," << h.point.y;
}

TEST_F(CGameTriggerTest, PartyMembersWalkingInSetOffATrapOnce)
{
    // A trap without outline over x 100..199, y 100..159; scan radius 49.
    StartWith({Region("Trap", 0, 100, 100, 199, 159).U16(0x6C, 1)});
    CGameTrigger* trap = m_regions[0];
    CGameSprite* member = Placed(Member(0), CPoint(300, 130));
    CGameSprite* near = Placed(Creature(), CPoint(400, 130));
    CGameSprite* far = Placed(Creature(), CPoint(1500, 130));
    member->m_aiObjectType.m_name = "RUNNER";
    const CPoint outside(300, 130), inside(150, 130);
    Discard();

    // A walk from outside: the region hears of it, and so does everything
    // within its audible range (48 x 14 = 672), with the creature as cause.
    Walk(member, outside, inside);
    EXPECT_TRUE(Gate(trap));
    EXPECT_EQ(TriggersTo(trap->m_id).front(), 76);
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_FALSE(triggers.empty());
    EXPECT_EQ(triggers[0]->m_callerId, trap->m_id);
    EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_name, CString("RUNNER"));
    EXPECT_EQ(TriggersTo(near->m_id), std::vector<int16_t>{135});
    EXPECT_EQ(TriggersTo(member->m_id), std::vector<int16_t>{135});
    EXPECT_TRUE(TriggersTo(far->m_id).empty());
    for (CMessageSetTrigger* m : triggers)
        EXPECT_EQ(m->m_trigger.m_cause.m_name, CString("RUNNER"));
    EXPECT_EQ(trap->m_trapped, 0);
    EXPECT_EQ(member->m_lastTriggerPoint, inside);
    Discard();

    // Disarmed by firing: the next entry sets nothing off.
    Walk(member, outside, inside);
    EXPECT_TRUE(Gate(trap));
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
}

TEST_F(CGameTriggerTest, WhoSetsOffAProximityRegionAndWhen)
{
    StartWith({Region("Trap", 0, 100, 100, 199, 159).U16(0x6C, 1)});
    CGameTrigger* trap = m_regions[0];
    CGameSprite* member = Placed(Member(0), CPoint(300, 130));
    CGameSprite* stranger = Placed(Creature(), CPoint(300, 140));
    CGameSprite* familiar = Placed(Creature(), CPoint(300, 150));
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar->m_id)));
    const CPoint outside(300, 130), inside(150, 130);
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());

    const struct {
        const char* name;
        CGameSprite* who;
        uint32_t flags;
        int32_t tutorial;
        int32_t session;  // 0 none, 1 controlled here, 2 controlled elsewhere
        int16_t action;
        bool fires;
        bool gate;
    } cases[] = {
        {"member", member, 0, 0, 0, 0, true, true},
        {"familiar", familiar, 0, 0, 0, 0, true, true},
        {"stranger", stranger, 0, 0, 0, 0, false, true},
        {"stranger, any creature", stranger, 0x40, 0, 0, 0, true, true},
        {"tutorial off", member, 0x20, 0, 0, 0, false, false},
        {"tutorial on", member, 0x20, 1, 0, 0, true, true},
        {"deactivated", member, 0x100, 0, 0, 0, false, false},
        {"door closed", member, 0x800, 0, 0, 0, false, false},
        {"session, here", member, 0, 0, 1, 0, true, true},
        {"session, elsewhere", member, 0, 0, 2, 0, false, false},
        {"session, disarming", member, 0, 0, 1, 28, false, true},
        {"disarming alone", member, 0, 0, 0, 28, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trap->m_flags = c.flags;
        trap->m_trapped = 1;
        m_game->GetOptions()->m_nTutorialState = c.tutorial;
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        trap->m_controllerPlayer = c.session == 2 ? local + 1 : local;
        c.who->m_curAction.m_actionId = c.action;
        Discard();
        Walk(c.who, outside, inside);
        EXPECT_EQ(Gate(trap), c.gate);
        EXPECT_EQ(Fired(trap), c.fires ? 1u : 0u);
        c.who->m_curAction.m_actionId = 0;
        c.who->m_position = outside;
    }
    m_app->m_network.m_nSessionState = 0;
    m_game->GetOptions()->m_nTutorialState = 0;

    // A creature that joined inside, or started its walk there, does not
    // set the trap off, even stepping out and back in.
    trap->m_flags = 0x2;
    trap->m_trapped = 1;
    Discard();
    CGameSprite* arrival = Placed(Member(1), inside);
    EXPECT_TRUE(Gate(trap));
    arrival->m_position = outside;
    EXPECT_TRUE(Gate(trap));
    arrival->m_position = inside;
    EXPECT_TRUE(Gate(trap));
    Walk(member, CPoint(160, 130), CPoint(300, 130));
    member->m_position = inside;
    EXPECT_TRUE(Gate(trap));
    EXPECT_EQ(Fired(trap), 0u);

    // With the reset bit every walk in fires and the trap stays armed.
    for (int entry = 0; entry < 2; ++entry) {
        Discard();
        Walk(member, outside, inside);
        EXPECT_TRUE(Gate(trap));
        EXPECT_EQ(Fired(trap), 1u) << entry;
    }
    EXPECT_EQ(trap->m_trapped, 1);

    // Not on its frame, or while the world stands: nothing.
    Discard();
    Walk(member, outside, inside);
    EXPECT_FALSE(trap->ShouldAIUpdate(0, uint32_t(trap->m_id)));
    EXPECT_FALSE(trap->ShouldAIUpdate(1, uint32_t(trap->m_id) ^ 1));
    EXPECT_EQ(Fired(trap), 0u);

    // Unarmed, a proximity region still runs; others only with a script.
    trap->m_trapped = 0;
    EXPECT_TRUE(Gate(trap));
}

TEST_F(CGameTriggerTest, ClicksShowInfoTextsAndSendTheGroupThrough)
{
    StartWith({Region("Well", 1, 0, 0, 40, 90).U32(0x64, 1).U32(0x60, 0x400).I16(0x84, 7).I16(0x86, 8),
               Region("Harbour", 2, 100, 0, 140, 90).U32(0x64, 2),
               Region("Quiet", 2, 200, 0, 240, 90).U32(0x64, 0),
               Region("Pit", 0, 300, 0, 340, 90).U16(0x6C, 1).U16(0x6E, 1)});
    m_app->m_pGame->m_bGameInProgress = 1;
    CGameTrigger* well = m_regions[0];
    CGameTrigger* harbour = m_regions[1];
    CGameTrigger* quiet = m_regions[2];
    CGameTrigger* pit = m_regions[3];
    CGameSprite* leader = Member(0);
    m_game->m_group.Add(leader);
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    m_game->m_lastOrderPoint = CPoint(5, 5);

    // An info region: the clicked trigger names the leader, the text floats
    // 20 ticks a line plus 20, fading over 7, then the group walks to the
    // use point.
    well->OnLeftClick(CPoint(10, 10));
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    ASSERT_EQ(TriggersTo(well->m_id), std::vector<int16_t>{112});
    EXPECT_EQ(Queued<CMessageSetTrigger>()[0]->m_trigger.m_cause.m_instance, leader->m_id);
    CGameObject* object = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(well->m_floatingTextId), &object),
              CGameObjectRegistry::kSuccess);
    auto* text = dynamic_cast<CGameText*>(object);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->m_text.GetString(), "Old well");
    EXPECT_EQ(text->m_nRemaining, 40);
    EXPECT_EQ(text->m_nFade, 7);
    EXPECT_EQ(text->m_position, well->m_position);
    EXPECT_EQ(GivenActions(), (std::vector<GivenAction>{{leader->m_id, 329, 0, CPoint(0, 0), well->m_id},
                                                     {leader->m_id, 23, 0, CPoint(7, 8), -1}}));
    EXPECT_TRUE(MessageBoxLines().empty());
    Discard();

    // A second click gives the same text object its time again; with
    // "Duplicate Floating Text" the text also goes to the message box.
    const int32_t textId = well->m_floatingTextId;
    text->m_nRemaining = 3;
    m_game->GetOptions()->m_bDuplicateFloatingText = 1;
    well->OnLeftClick(CPoint(10, 10));
    EXPECT_EQ(well->m_floatingTextId, textId);
    EXPECT_EQ(text->m_nRemaining, 40);
    EXPECT_EQ(MessageBoxMarkedLines(), std::vector<std::string>{"^0xffffb4b4Old well^-"});
    // A text that went away is made again.
    text->RemoveFromArea();
    well->OnLeftClick(CPoint(10, 10));
    EXPECT_NE(well->m_floatingTextId, textId);
    m_game->GetOptions()->m_bDuplicateFloatingText = 0;
    ClearMessageBox();
    Discard();

    // A travel region: use it, walk to it, remember it, and say where.
    harbour->OnLeftClick(CPoint(110, 10));
    const CPoint at = harbour->m_position;
    EXPECT_EQ(GivenActions(), (std::vector<GivenAction>{{leader->m_id, 93, harbour->m_id, CPoint(-1, -1), -1},
                                                     {leader->m_id, 23, 0, at, -1}}));
    EXPECT_EQ(leader->m_nTravelRegionTarget, harbour->m_id);
    EXPECT_EQ(MessageBoxMarkedLines(), std::vector<std::string>{"^0xffffb4b4To the harbour^-"});
    Discard();
    // Texts 0 and -1 say nothing.
    for (uint32_t none : {0u, 0xFFFFFFFFu}) {
        quiet->m_description = none;
        quiet->OnLeftClick(CPoint(210, 10));
        EXPECT_EQ(GivenActions().size(), 2u);
        EXPECT_EQ(MessageBoxLines().size(), 1u);
        Discard();
    }

    // Pick mode: a thief's button on a found trap disarms it and ends the
    // pick; on a region that is no found trap it is a click on the ground.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 36;
    pit->OnLeftClick(CPoint(310, 10));
    ASSERT_EQ(GivenActions().size(), 1u);
    EXPECT_EQ(GivenActions()[0].id, 28);
    EXPECT_EQ(GivenActions()[0].aimedAt, pit->m_id);
    EXPECT_EQ(m_game->m_nActionMode, 0);
    EXPECT_EQ(m_game->m_cButtonArray.m_nActiveFunction, 100);
    Discard();
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 7;
    pit->OnLeftClick(CPoint(310, 10));
    EXPECT_TRUE(GivenActions().empty());
    EXPECT_EQ(m_game->m_nActionMode, 2);
    m_game->EndPick();
    Discard();

    // A clicked proximity region is the ground under it; so is any region
    // while clicks give no orders (and then nobody hears of the click).
    m_game->m_group.m_orders.clear();
    pit->OnLeftClick(CPoint(310, 10));
    EXPECT_EQ(TriggersTo(pit->m_id), std::vector<int16_t>{112});
    EXPECT_FALSE(m_game->m_group.m_orders.empty());
    Discard();
    m_game->m_bInputAccepted = 0;
    m_game->m_group.m_orders.clear();
    harbour->OnLeftClick(CPoint(110, 10));
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    EXPECT_TRUE(GivenActions().empty());
    EXPECT_FALSE(m_game->m_group.m_orders.empty());
    m_game->m_bInputAccepted = 1;
}

TEST_F(CGameTriggerTest, PointerAndHitTestByModeAndPendingButton)
{
    StartWith({Region("Well", 1, 0, 0, 40, 90).U32(0x34, 30), Region("Pit", 0, 300, 0, 340, 90)});
    CGameTrigger* well = m_regions[0];
    CGameTrigger* pit = m_regions[1];
    CGameSprite* leader = Member(0);
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    const struct {
        CGameTrigger* region;
        bool grouped;
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        int16_t trap;  // trapped and detected
        int32_t cursor;
        bool over;
    } cases[] = {
        {well, true, 0, 255, 0, 0, 42, true},     {well, false, 0, 255, 0, 0, 0, false},
        {pit, true, 0, 255, 0, 1, 4, false},      {pit, true, 2, 36, 0, 1, 38, true},
        {pit, true, 2, 36, 0, 0, 36, false},      {well, true, 2, 36, 0, 0, 36, true},
        {well, true, 2, 18, 0, 0, 18, true},      {well, true, 2, 7, 0, 0, 2, true},
        {well, true, 3, 255, 0, 0, 16, true},     {well, true, 5, 255, 0, 0, 2, true},
        {well, true, 0, 255, 0x100, 0, 4, false}, {pit, true, 2, 36, 0x800, 1, 36, false},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        if (c.grouped)
            m_game->m_group.Add(leader);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        c.region->m_flags = c.flags;
        c.region->m_trapped = c.region->m_trapDetected = c.trap;
        cursor->SetCursor(2, true, -1);
        c.region->SetCursor(0);
        const CPoint inside = c.region->m_position;
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.region->m_name << " " << c.mode << " " << int(c.button);
        EXPECT_EQ(c.region->IsOver(inside), c.over) << c.region->m_name << " " << c.mode << " " << int(c.button);
    }
    // Outside the box, or with a leader who is no party member, no hit.
    m_game->m_nActionMode = 0;
    well->m_flags = 0;
    m_game->m_group.RemoveAll();
    m_game->m_group.Add(leader);
    EXPECT_FALSE(well->IsOver(CPoint(41, 10)));
    m_game->m_group.RemoveAll();
    m_game->m_group.Add(Creature());
    EXPECT_FALSE(well->IsOver(CPoint(10, 10)));
    m_game->EndPick();
    cursor->SetGreyed(false);
}

class CGameTriggerEffectTest : public CGameTriggerTest {
protected:
    static CGameEffect* Effect(int32_t opcode, int32_t sourceId = -1)
    {
        auto* effect = new CGameEffect(opcode, 0, 0);
        effect->m_sourceId = sourceId;
        return effect;
    }
};

TEST_F(CGameTriggerEffectTest, DetectTrapsFindsArmedActiveTrapsAndLightsThemUp)
{
    const struct {
        const char* name;
        uint32_t flags;
        uint16_t difficulty;
        int16_t trapped, detected;
        int32_t textLevel;
        bool found;
        bool finderTold;
        int16_t highlight;
    } cases[] = {
        {"found, told", 0x8, 99, 1, 0, 0x10, true, true, 400},
        {"found, finder not told", 0x0, 20, 1, 0, 0, true, false, 400},
        {"too hard", 0x8, 100, 1, 0, 0x10, false, false, 0},
        {"not armed", 0x8, 20, 0, 0, 0x10, false, false, 0},
        {"inactive", 0x108, 20, 1, 0, 0x10, false, false, 0},
        {"already found", 0x8, 20, 1, 1, 0x10, false, false, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_regions.clear();
        m_sections.clear();
        StartWith({Region("Pit", 0, 300, 0, 340, 90)
                       .U32(0x60, c.flags)
                       .U16(0x68, c.difficulty)
                       .U16(0x6C, uint16_t(c.trapped))
                       .U16(0x6E, uint16_t(c.detected))});
        CGameTrigger* pit = m_regions[0];
        m_game->GetOptions()->m_nEffectTextLevel = c.textLevel;
        CGameSprite* thief = Member(0);
        Discard();
        pit->AddEffect(Effect(150, thief->m_id));
        EXPECT_EQ(pit->m_trapDetected, c.found || c.detected ? 1 : 0);
        EXPECT_EQ(pit->m_highlightTime, c.highlight);
        const auto status = Queued<CMessageTriggerStatus>();
        ASSERT_EQ(status.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(status[0]->m_flags, c.flags);
            EXPECT_EQ(status[0]->m_detected, 1);
            EXPECT_EQ(status[0]->m_trapped, 1);
        }
        const auto triggers = Queued<CMessageSetTrigger>();
        ASSERT_EQ(triggers.size(), c.finderTold ? 1u : 0u);
        if (c.finderTold) {
            EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 84);
            EXPECT_EQ(triggers[0]->m_targetId, pit->m_id);
        }
        const auto texts = Queued<CMessageDisplayTextRef>();
        EXPECT_EQ(texts.size(), c.found && c.textLevel ? 1u : 0u);
        if (!texts.empty()) {
            EXPECT_EQ(texts[0]->m_textRef, 0xF000BEu);
        }
    }

    // The status and the highlight arrive on every machine as sent.
    CGameTrigger* pit = m_regions[0];
    Discard();
    m_app->m_router.PostMessage(new CMessageTriggerStatus(0x4, 0, 0, pit->m_id, pit->m_id), 0);
    m_app->m_router.ProcessMessages();
    CMessageSetDrawPoly(12, pit->m_id, pit->m_id).Run();
    EXPECT_EQ(pit->m_flags, 0x4u);
    EXPECT_EQ(pit->m_trapDetected, 0);
    EXPECT_EQ(pit->m_trapped, 0);
    EXPECT_EQ(pit->m_highlightTime, 12);
}

TEST_F(CGameTriggerEffectTest, ShakesSummonsAndSpellsAreSentOnAndTheEffectDeleted)
{
    m_files.push_back({"IMP.cre", datakit::WriteCreatureFile(datakit::CreatureFile())});
    datakit::SpellFileData spell;
    spell.abilities.push_back({});
    spell.abilities[0].range = 0xFFFF;
    spell.abilities[0].projectile = 1;
    m_files.push_back({"SPWI102.spl", datakit::SpellFile(spell)});
    StartWith({Region("Pit", 0, 300, 0, 340, 90)});
    CGameTrigger* pit = m_regions[0];
    const struct {
        int32_t param1, param2;
        int8_t x, y;
    } shakes[] = {{5, 0, 5, 5}, {0xF0, 1, -16, 16}, {0x1FF, 2, -1, -1}};
    for (const auto& s : shakes) {
        Discard();
        CGameEffect* effect = Effect(269);
        effect->m_effectAmount = s.param1;
        effect->m_dWFlags = s.param2;
        effect->m_duration = 4;
        pit->AddEffect(effect);
        const auto posted = Queued<CMessageScreenShake>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->m_duration, 60);
        EXPECT_EQ(posted[0]->m_x, s.x);
        EXPECT_EQ(posted[0]->m_y, s.y);
        EXPECT_EQ(posted[0]->m_force, 1);
        EXPECT_EQ(posted[0]->m_callerId, pit->m_id);
    }
    // Run, the shake starts on the visible area's view.
    m_app->m_router.ProcessMessages();
    EXPECT_NE(m_area->m_view.m_bShakeActive, 0);

    // A cast at the region with parameter 2 clear queues the casting for
    // the source; set, the region casts at the point itself.
    CGameSprite* caster = Member(0);
    Discard();
    CGameEffect* cast = Effect(146, caster->m_id);
    cast->m_res = CResRef("SPWI101");
    pit->AddEffect(cast);
    ASSERT_EQ(GivenActions().size(), 1u);
    EXPECT_EQ(GivenActions()[0].id, 113);
    EXPECT_EQ(GivenActions()[0].target, caster->m_id);
    CGameEffect* atPoint = Effect(148, caster->m_id);
    atPoint->m_res = CResRef("SPWI102");
    atPoint->m_dWFlags = 1;
    atPoint->m_target = CPoint(320, 40);
    pit->AddEffect(atPoint);
    const auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u) << "the region casts at the point";
    EXPECT_EQ(fired[0]->m_callerId, pit->m_id);
    EXPECT_EQ(fired[0]->m_projectileTargetId, -1);
    EXPECT_EQ(fired[0]->m_targetPoint, CPoint(320, 40));
    // A summoning at the region: the creature joins the area at the open
    // cell of the target, on the enemies' side for parameter 2 = 5, and
    // leaves again when the effect would have ended.
    m_game->m_worldTime.m_gameTime = 3000;
    CGameEffect* summon = Effect(67);
    summon->m_res = CResRef("IMP");
    summon->m_dWFlags = 5;
    summon->m_duration = 3000 + 15 * 60;
    summon->m_target = CPoint(130, 90);
    pit->AddEffect(summon);
    m_area->SortDrawLists();
    CGameSprite* imp = nullptr;
    for (POSITION at = m_area->m_frontList.GetHeadPosition(); at;) {
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(at))),
                                           &object);
        if (object && object->GetObjectType() == OBJECT_CREATURE && object->m_position != CPoint(-1, -1)
            && static_cast<CGameSprite*>(object) != caster)
            imp = static_cast<CGameSprite*>(object);
    }
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->m_position, SearchCellCentre(SearchCellOfPoint(CPoint(130, 90))));
    EXPECT_EQ(imp->m_aiObjectType.m_ea, 4);
    int unsummons = 0;
    for (POSITION at = imp->m_timedEffectList.GetHeadPosition(); at;)
        unsummons += static_cast<const CGameEffect*>(imp->m_timedEffectList.GetNext(at))->m_effectId == 68;
    EXPECT_EQ(unsummons, 1);

    // Opcodes without meaning for a region do nothing.
    Discard();
    pit->AddEffect(Effect(125));
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}

TEST_F(CGameTriggerTest, HighlightRunsDownWithTheOptionAndCatchUpForgetsTheText)
{
    StartWith({Region("Pit", 0, 300, 0, 340, 90).U16(0x6C, 1), Region("Well", 1, 0, 0, 40, 90)});
    CGameTrigger* pit = m_regions[0];
    CGameTrigger* well = m_regions[1];
    pit->SetDrawPoly(400);
    pit->AIUpdate();
    EXPECT_EQ(pit->m_highlightTime, 400);
    m_game->GetOptions()->m_bExpireTrapHighlights = 1;
    pit->AIUpdate();
    EXPECT_EQ(pit->m_highlightTime, 399);
    pit->m_floatingTextId = 77;
    EXPECT_EQ(pit->CatchUpElapsedTime(300), 1);
    EXPECT_EQ(pit->m_highlightTime, 99);
    EXPECT_EQ(pit->m_floatingTextId, -1);
    pit->CatchUpElapsedTime(500);
    EXPECT_EQ(pit->m_highlightTime, 0);
    // Only proximity regions count their highlight down on catching up.
    well->m_highlightTime = 50;
    well->CatchUpElapsedTime(10);
    EXPECT_EQ(well->m_highlightTime, 50);
    uint32_t reason = 0;
    EXPECT_TRUE(pit->CanSaveGame(reason));
    EXPECT_FALSE(pit->IsInRect(CRect(0, 0, 1000, 1000)));

    // Leaving the area unregisters and deletes it.
    const int32_t id = pit->m_id;
    pit->RemoveFromArea();
    CGameObject* object = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
}

TEST_F(CGameTriggerTest, DebugDumpWritesTheRegionByKind)
{
    StartWith({Region("Pit", 0, 300, 0, 340, 90).U16(0x6C, 1).U32(0x60, 0x2).Text(0x74, "KEY01", 8).U16(0x68, 35),
               Region("Well", 1, 0, 0, 40, 90).U32(0x64, 1),
               Region("Harbour", 2, 100, 0, 140, 90).Text(0x38, "AR0700", 8).Text(0x40, "Dock", 32).U32(0x60, 0x4)});
    m_app->m_pGame->m_bGameInProgress = 1;
    std::vector<std::string> lines;
    for (CGameTrigger* region : m_regions) {
        ClearMessageBox();
        region->DebugDump("caller", 0);
        EXPECT_TRUE(MessageBoxLines().empty());
        region->DebugDump("caller", 1);
        for (const std::string& line : MessageBoxLines())
            lines.push_back(line);
    }
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("DEBUG DUMP: CGameTrigger - Proximity"));
    EXPECT_TRUE(has("DEBUG DUMP: CGameTrigger - Info"));
    EXPECT_TRUE(has("DEBUG DUMP: CGameTrigger - Travel"));
    EXPECT_TRUE(has("caller"));
    EXPECT_TRUE(has("Current Area: TESTAR"));
    EXPECT_TRUE(has("Key Type: KEY01"));
    EXPECT_TRUE(has("Trapped: TRUE"));
    EXPECT_TRUE(has("Reset Trap: TRUE"));
    EXPECT_TRUE(has("Trap Detection Difficulty: 35%"));
    EXPECT_TRUE(has("STRREF: 1"));
    EXPECT_TRUE(has("Description: Old well"));
    EXPECT_TRUE(has("Target Area: AR0700"));
    EXPECT_TRUE(has("Entry Point Name: Dock"));
    EXPECT_TRUE(has("Party Required: TRUE"));
}

} // namespace

// A tap is drawn to regions by their kind: an exit before an armed trap, an
// armed trap before any other region, and a trap that cannot be used or is
// only a marker weighs no more than an information region. Each pair stands
// far from the others, so every tap meets only its own pair.
TEST_F(CGameTriggerTest, SnappingWeighsExitsThenArmedTrapsThenOtherRegions)
{
    const auto trap = [](const char* name, int16_t x, uint32_t flags) {
        return Region(name, 0, x, 20, int16_t(x + 40), 60).U16(0x6C, 1).U32(0x60, flags);
    };
    StartWith({Region("Exit", 2, 20, 20, 60, 60), trap("Armed", 20, 0),
               trap("Armed2", 110, 0), Region("Info", 1, 100, 20, 140, 60),
               trap("Unusable", 180, 0x100), trap("Near", 190, 0),
               trap("Marker", 260, 0x800), trap("Near2", 270, 0)});
    // Traps are tapped only while found and a party leader picks a target
    // to disarm; exits and information regions are met then as well.
    m_game->m_group.RemoveAll();
    m_game->m_group.Add(Member(0));
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 36;
    for (CGameTrigger* region : m_regions)
        if (region->m_triggerType == 0)
            region->m_trapDetected = 1;
    struct Case {
        CPoint tap;
        const char* wins;
    } cases[] = {
        {{40, 40}, "Exit"},    // same box: the exit outweighs the trap
        {{120, 40}, "Armed2"}, // the information region right under the finger loses
        {{200, 40}, "Near"},   // an unusable trap under the finger weighs nothing
        {{280, 40}, "Near2"},  // nor does a marker trap
    };
    for (const Case& c : cases) {
        const int32_t id = m_area->SnapToObject(c.tap, 24);
        const auto found = std::find_if(m_regions.begin(), m_regions.end(),
                                        [&](const CGameTrigger* region) { return region->m_id == id; });
        ASSERT_NE(found, m_regions.end()) << c.wins;
        EXPECT_STREQ((*found)->m_name, c.wins) << c.tap.x;
    }
}
