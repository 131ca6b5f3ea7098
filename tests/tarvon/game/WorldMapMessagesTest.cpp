// The world-map messages on a running game: the one that changes the map
// every machine uses, and the one that sets or clears flags of its areas.

#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/WorldMapWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

datakit::WorldMapFile MapOf(const std::vector<std::pair<std::string, uint32_t>>& areas)
{
    datakit::WorldMapFile file;
    datakit::WorldMapMap map;
    for (const auto& [name, flags] : areas) {
        datakit::WorldMapArea area;
        area.name = name;
        area.flags = flags;
        map.areas.push_back(area);
    }
    file.maps.push_back(map);
    return file;
}

class WorldMapMessagesTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        Override("WMONE.WMP", datakit::WriteWorldMap(MapOf({{"AR0100", 0x4}, {"AR0200", 0x7}})));
        Override("WMTWO.WMP", datakit::WriteWorldMap(MapOf({{"AR0900", 0x1}})));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_game->m_worldMap.Load(CResRef("WMONE"));
    }
    // The message as it arrives from another machine: marshalled, read
    // back into a new message and run.
    template <class Message>
    bool Receive(Message& sent)
    {
        uint8_t* payload = nullptr;
        uint32_t size = 0;
        sent.Marshal(&payload, &size);
        std::string frame = std::string("\xFF" "C", 2) + char(sent.GetSubtype());
        frame.append(reinterpret_cast<const char*>(payload), size);
        delete[] payload;
        Message received;
        if (!received.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())))
            return false;
        received.Run();
        return true;
    }
    uint32_t Flags(const char* area)
    {
        const int32_t index = m_game->m_worldMap.FindAreaIndex(0, CResRef(area));
        return index < 0 ? 0xFFFFFFFF : m_game->m_worldMap.GetArea(0, uint32_t(index))->m_flags;
    }

    CVasGame* m_game = nullptr;
};

using CMessageSetWorldmapAreaFlagTest = WorldMapMessagesTest;
using CMessageSetWorldmapTest = WorldMapMessagesTest;

TEST_F(CMessageSetWorldmapAreaFlagTest, SetsOrClearsTheBitsOfTheNamedAreaOnly)
{
    CMessageSetWorldmapAreaFlag clear("AR0200", 0x3, 0, -1, -1);
    ASSERT_TRUE(Receive(clear));
    EXPECT_EQ(Flags("AR0200"), 0x4u);
    EXPECT_EQ(Flags("AR0100"), 0x4u);

    // Posted here: every machine runs it, this one too.
    m_app->m_router.PostMessage(new CMessageSetWorldmapAreaFlag("AR0100", 0x3, 1, -1, -1), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Flags("AR0100"), 0x7u);

    // An area the map does not hold changes nothing; a cut frame is refused.
    CMessageSetWorldmapAreaFlag elsewhere("AR0500", 0xFF, 1, -1, -1);
    ASSERT_TRUE(Receive(elsewhere));
    EXPECT_EQ(Flags("AR0100"), 0x7u);
    EXPECT_EQ(Flags("AR0200"), 0x4u);
    CMessageSetWorldmapAreaFlag cut;
    const uint8_t shortFrame[] = {0xFF, 'C', 140, 'A', 'R', '0', '1', '0', '0', 0, 0, 3, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(cut.Unmarshal(shortFrame, sizeof shortFrame), 0);
}

TEST_F(CMessageSetWorldmapTest, EveryMachineChangesToTheNamedMap)
{
    CMessageSetWorldmap change("WMTWO", -1, -1);
    ASSERT_TRUE(Receive(change));
    EXPECT_EQ(Flags("AR0900"), 0x1u);
    EXPECT_EQ(Flags("AR0100"), 0xFFFFFFFFu);
}

} // namespace
