// The messages on spawn points, statics, highlights, sight and exploring:
// their frames against the data-kit frame writer, the one line each cut or
// refused frame leaves, and what they change where they run, on objects of
// an area read from a data-kit area file, each known here under a pair of
// another player's machine as a session's copies are.
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageStatics.h"

#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/AreaSightMessageWriter.h"
#include "tools/datakit/ItemMessageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace message_area_sight_test {

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Player 2 (slot 1) controls every object of the area; this machine is
// player 1.
class CMessageAreaSightTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        StartObjects();
        if (HasFatalFailure())
            return;
        m_member = Member(0);
        m_member->AddToArea(m_area, CPoint(100, 60), 0, DRAW_LIST_FRONT);
        m_stranger = Standing(CPoint(150, 60));
        m_area->SortDrawLists();
        m_area->m_visibility.Init(20 * 16, 10 * 12);
        Remote(*m_door, 0x30);
        Remote(*m_region, 0x31);
        Remote(*m_chest, 0x32);
        Remote(*m_static, 0x33);
        Remote(*m_spawn, 0x34);
        Remote(*m_member, 0x20);
        Remote(*m_stranger, 0x21);
        m_app->m_network.m_nSessionState = 1;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
        m_app->m_router.DiscardMessages();
    }
    void Remote(CGameObject& object, uint32_t remote)
    {
        object.m_controllerPlayer = 2;
        object.m_controllerObjectId = int32_t(remote);
        m_game->m_remoteObjects.Add(2, remote, uint32_t(object.m_id), 0);
    }
    bool Run(const std::string& frame) { return RunFrame(m_app->m_messenger, 1, frame); }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_stranger = nullptr;
};

TEST_F(CMessageAreaSightTest, FramesMatchTheWriterAndEveryCutOrUnknownObjectIsRefused)
{
    // The spawn point's reference heads its payload, so a receiver finds it.
    CMessageSpawnPtActivate activate(1, m_spawn->m_id, m_spawn->m_id);
    EXPECT_EQ(PayloadOf(activate), datakit::MessagePayload({2, 0x34}, std::string("\x01", 1)));
    EXPECT_EQ(PayloadOf(activate).size(), 9u);
    // An object that is not registered is not sent.
    CMessageSpawnPtActivate nobody(1, 9999, 9999);
    EXPECT_TRUE(PayloadOf(nobody).empty());
    // Names travel in their 8-byte form and are upper-cased on receipt.
    CMessageCleanAir air(CResRef("AR0100"), CResRef("myair"), -1, -1);
    EXPECT_EQ(PayloadOf(air), datakit::NameBytes("AR0100") + datakit::NameBytes("MYAIR"));
    const std::string lower = datakit::BareMessageFrame(119, datakit::NameBytes("ar0100") + datakit::NameBytes("myair"));
    CMessageCleanAir read;
    ASSERT_TRUE(read.Unmarshal(reinterpret_cast<const uint8_t*>(lower.data()), uint32_t(lower.size())));
    EXPECT_EQ(std::memcmp(read.m_table.GetResRef(), "MYAIR\0\0\0", 8), 0);
    CMessageStaticPalette palette(CResRef("pal01"), m_static->m_id, m_static->m_id);
    EXPECT_EQ(PayloadOf(palette), datakit::MessagePayload({2, 0x33}, datakit::NameBytes("PAL01")));

    const struct {
        const char* name;
        std::string frame;
    } frames[] = {
        {"CMessageSetDrawPoly", datakit::MessageFrame(42, {2, 0x30}, datakit::Int16Bytes({30}))},
        {"CMessageVisibilityMapMove", datakit::MessageFrame(66, {2, 0x20}, std::string("\x01", 1))},
        {"CMessageSpawnPtActivate", datakit::MessageFrame(75, {2, 0x34}, std::string("\x01", 1))},
        {"CMessageSpawnPtSpawn",
         datakit::MessageFrame(76, {2, 0x34}, datakit::Int32Bytes(120) + datakit::Int32Bytes(60))},
        {"CMessageStaticStart", datakit::MessageFrame(77, {2, 0x33}, std::string("\x01", 1))},
        {"CMessageAddClairvoyance", datakit::MessageFrame(110, {2, 0x20}, datakit::Int32Bytes(40) +
                                                                              datakit::Int32Bytes(50) +
                                                                              datakit::Int32Bytes(9))},
        {"CMessageExploreArea", datakit::BareMessageFrame(111, datakit::ShortNameBytes("TESTAR"))},
        {"CMessageCleanAir", datakit::BareMessageFrame(119, datakit::NameBytes("TESTAR") + datakit::NameBytes(""))},
        {"CMessageStaticSequence", datakit::MessageFrame(124, {2, 0x33}, datakit::Int16Bytes({0}))},
        {"CMessageStaticPalette", datakit::MessageFrame(125, {2, 0x33}, datakit::NameBytes(""))},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 1, f.frame, f.name)) << f.name;

    const struct {
        std::string frame;
        std::string reason;
    } refused[] = {
        {datakit::MessageFrame(75, {2, 0x99}, std::string("\x01", 1)),
         "the object reference at offset 3 names an object unknown here"},
        {datakit::MessageFrame(66, {2, 0x99}, std::string("\x01", 1)),
         "the object reference at offset 3 names an object unknown here"},
        {datakit::BareMessageFrame(111, datakit::ShortNameBytes("AR0100XYZ")), "out of range"},
    };
    for (const auto& r : refused) {
        LogCapture log;
        EXPECT_FALSE(Run(r.frame));
        EXPECT_TRUE(LoggedOneLine(log, {std::to_string(r.frame.size()) + " bytes", r.reason}));
    }
}

TEST_F(CMessageAreaSightTest, AreaObjectsTakeTheReceivedStateWithoutSendingItOn)
{
    // The spawn point's enabled value is the byte as sent.
    for (uint8_t active : {0, 1, 0}) {
        m_spawn->m_record.m_enabled = uint16_t(1 - active);
        ASSERT_TRUE(Run(datakit::MessageFrame(75, {2, 0x34}, std::string(1, char(active)))));
        EXPECT_EQ(m_spawn->m_record.m_enabled, active);
    }
    // Start on a running static leaves its flags; stop sets the stopped bit
    // and start clears it again.
    m_static->m_record.m_flags &= ~CGameStatic::kStopped;
    const uint32_t running = m_static->m_record.m_flags;
    ASSERT_TRUE(Run(datakit::MessageFrame(77, {2, 0x33}, std::string("\x01", 1))));
    EXPECT_EQ(m_static->m_record.m_flags, running);
    ASSERT_TRUE(Run(datakit::MessageFrame(77, {2, 0x33}, std::string("\x00", 1))));
    EXPECT_EQ(m_static->m_record.m_flags, running | CGameStatic::kStopped);
    ASSERT_TRUE(Run(datakit::MessageFrame(77, {2, 0x33}, std::string("\x01", 1))));
    EXPECT_EQ(m_static->m_record.m_flags, running);

    // A highlight received for a door, a region or a container is set there
    // and not posted again; a static has none.
    const uint32_t posted = m_app->m_router.GetPostedCount();
    ASSERT_TRUE(Run(datakit::MessageFrame(42, {2, 0x30}, datakit::Int16Bytes({45}))));
    ASSERT_TRUE(Run(datakit::MessageFrame(42, {2, 0x31}, datakit::Int16Bytes({46}))));
    ASSERT_TRUE(Run(datakit::MessageFrame(42, {2, 0x32}, datakit::Int16Bytes({47}))));
    ASSERT_TRUE(Run(datakit::MessageFrame(42, {2, 0x33}, datakit::Int16Bytes({48}))));
    EXPECT_EQ(m_door->m_highlightTime, 45);
    EXPECT_EQ(m_region->m_highlightTime, 46);
    EXPECT_EQ(m_chest->m_highlightTime, 47);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted);
    // The same change made here is posted for the others.
    m_door->SetDrawPoly(10);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);

    // Exploring: an empty name does nothing, an area not loaded here does
    // nothing, the loaded area's name (in any case) sets every cell.
    auto explored = [&] {
        int count = 0;
        for (int y = 6; y < 10 * 12; y += 32)
            for (int x = 16; x < 20 * 16; x += 32)
                count += m_area->m_visibility.IsExplored(CPoint(x, y)) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(explored(), 0);
    ASSERT_TRUE(Run(datakit::BareMessageFrame(111, datakit::ShortNameBytes(""))));
    ASSERT_TRUE(Run(datakit::BareMessageFrame(111, datakit::ShortNameBytes("AR0999"))));
    EXPECT_EQ(explored(), 0);
    ASSERT_TRUE(Run(datakit::BareMessageFrame(111, datakit::ShortNameBytes("testar"))));
    EXPECT_EQ(explored(), 40);
    for (int cy = 0; cy < 10 * 12 / 32 + 1; ++cy)
        for (int cx = 0; cx < 20 * 16 / 32 + 1; ++cx)
            EXPECT_NE(m_area->m_visibility.GetCell(cx, cy) & 0x8000, 0) << cx << "," << cy;
}

// A party member's sight counts in its area's presence counter once while
// it holds a viewer slot; 255 means "not known yet" and is never lowered.
TEST_F(CMessageAreaSightTest, ThePresenceCounterFollowsPartyMembersViewerSlots)
{
    const struct {
        const char* what;
        bool member;
        bool holdsSlot;
        uint8_t add;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {"member adds at unknown", true, false, 1, 255, 1},
        {"member adds", true, false, 1, 3, 4},
        {"member already seeing adds", true, true, 1, 3, 3},
        {"member removes", true, true, 0, 4, 3},
        {"member removes at unknown", true, true, 0, 255, 255},
        {"member removes at 0", true, true, 0, 0, 0},
        {"member without a slot removes", true, false, 0, 4, 4},
        {"non-member adds", false, false, 1, 3, 3},
        {"non-member removes", false, true, 0, 3, 3},
    };
    CAreaVisibilityMap& map = m_area->m_visibility;
    for (const auto& c : cases) {
        CGameSprite* creature = c.member ? m_member : m_stranger;
        const uint32_t remote = c.member ? 0x20 : 0x21;
        if (c.holdsSlot && !map.HasViewer(creature->m_id))
            map.AddViewer(creature->m_position, creature->m_id, creature->GetVisibleTerrainTable(), 4);
        if (!c.holdsSlot && map.HasViewer(creature->m_id))
            map.RemoveViewer(creature->m_position, creature->m_id, 4, 1);
        creature->m_lastVisibilityPoint = CPoint(-1, -1);
        m_area->m_nPartyCount = c.before;
        ASSERT_TRUE(Run(datakit::MessageFrame(66, {2, remote}, std::string(1, char(c.add))))) << c.what;
        EXPECT_EQ(m_area->m_nPartyCount, c.after) << c.what;
        EXPECT_EQ(map.HasViewer(creature->m_id), c.add == 1) << c.what;
        // An add marks the sight from where the creature stands.
        if (c.add) {
            EXPECT_EQ(creature->m_lastVisibilityPoint, creature->m_position) << c.what;
            EXPECT_TRUE(map.IsVisible(creature->m_position)) << c.what;
        }
    }
}

} // namespace message_area_sight_test
