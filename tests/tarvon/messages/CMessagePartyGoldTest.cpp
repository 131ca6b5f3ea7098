#include "tarvon/messages/CMessageGameWide.h"

#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CMessagePartyGoldTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    CVasGame* m_game = nullptr;
};

TEST_F(CMessagePartyGoldTest, RoutesByTheArenaFlagAndCarriesSixBytes)
{
    CMessagePartyGold gold(30, 1, 0, -1, -1);
    EXPECT_EQ(gold.GetSubtype(), 31);
    EXPECT_EQ(gold.GetMajorType(), 67);
    EXPECT_EQ(gold.GetRoutingClass(), ROUTE_ALL);
    m_game->m_bDeathmatch = 1;
    EXPECT_EQ(gold.GetRoutingClass(), ROUTE_LOCAL);
    m_game->m_bDeathmatch = 0;
    EXPECT_EQ(gold.GetRoutingClass(), ROUTE_ALL);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    gold.Marshal(&data, &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("\x1E\x00\x00\x00\x01\x00", 6));
    delete[] data;

    datakit::ByteWriter frame;
    frame.U8(0xFF);
    frame.U8('C');
    frame.U8(31);
    frame.I32(-80);
    frame.U8(1);
    frame.U8(1);
    const std::string& bytes = frame.Str();
    CMessagePartyGold received;
    EXPECT_EQ(received.Unmarshal(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())), 1);
    EXPECT_EQ(received.m_amount, -80);
    EXPECT_EQ(received.m_relative, 1);
    EXPECT_EQ(received.m_feedback, 1);
    CMessagePartyGold cut;
    EXPECT_EQ(cut.Unmarshal(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size() - 1)), 0);
}

TEST_F(CMessagePartyGoldTest, RunAddsNeverBelowZeroOrSetsAndShowsFeedbackWhereTheGameDecides)
{
    struct Case {
        uint32_t gold;
        int32_t amount;
        uint8_t relative;
        uint8_t feedback;
        bool session;
        bool host;
        uint32_t after;
        int32_t feedbackKind;
    };
    const Case cases[] = {
        {50, -80, 1, 0, false, false, 0, -1},  {50, 30, 1, 0, false, false, 80, -1},
        {50, 500, 0, 1, false, false, 500, -1}, {50, -50, 1, 1, false, false, 0, 1},
        {50, 10, 1, 1, true, true, 60, 1},      {50, 10, 1, 1, true, false, 60, -1},
        {0xFFFFFFF0u, -2147483647 - 1, 1, 0, false, false, 0xFFFFFFF0u - 0x80000000u, -1},
    };
    for (const Case& c : cases) {
        m_game->m_nPartyGold = c.gold;
        m_game->m_nLastFeedbackKind = -1;
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        m_app->m_network.m_bHosting = c.host ? 1 : 0;
        CMessagePartyGold(c.amount, c.relative, c.feedback, -1, -1).Run();
        EXPECT_EQ(m_game->m_nPartyGold, c.after) << c.amount;
        EXPECT_EQ(m_game->m_nLastFeedbackKind, c.feedbackKind) << c.amount;
        if (c.feedbackKind == 1) {
            EXPECT_EQ(m_game->m_nLastFeedbackAmount, c.amount);
        }
    }
    m_app->m_network.m_nSessionState = 0;
}

} // namespace
