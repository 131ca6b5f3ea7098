#include "tarvon/messages/CMessageRouter.h"

#include "tarvon/messages/CMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs here; notes its run and its deletion, and may post a follower.
class ChainMessage : public CMessage {
public:
    ChainMessage(CMessageRouter* router, std::string* log, char name, int followers)
        : m_pRouter(router), m_pLog(log), m_name(name), m_nFollowers(followers)
    {
    }
    ~ChainMessage() override { *m_pLog += std::string("~") + m_name; }
    int32_t GetRoutingClass() const override { return kRoutingRunHere; }
    int32_t GetSubtype() const override { return 0; }
    void Run() override
    {
        *m_pLog += m_name;
        if (m_nFollowers > 0)
            m_pRouter->PostMessage(new ChainMessage(m_pRouter, m_pLog, char(m_name + 1), m_nFollowers - 1), 0);
    }
    CMessageRouter* m_pRouter;
    std::string* m_pLog;
    char m_name;
    int m_nFollowers;
};

TEST(CMessageRouterTest, RunsWhatRunningMessagesPostInTheSamePass)
{
    std::string log;
    CMessageRouter router;
    router.PostMessage(new ChainMessage(&router, &log, 'A', 2), 0);
    router.PostMessage(new ChainMessage(&router, &log, 'X', 0), 0);
    router.ProcessMessages();
    // First posted, first run; B and C, posted while A and B ran, follow.
    EXPECT_EQ(log, "A~AX~XB~BC~C");
    EXPECT_EQ(router.GetQueuedCount(), 0);
}

TEST(CMessageRouterTest, DiscardedAndLeftMessagesAreDeletedUnrun)
{
    std::string log;
    {
        CMessageRouter router;
        router.PostMessage(new ChainMessage(&router, &log, 'A', 1), 0);
        router.DiscardMessages();
        EXPECT_EQ(log, "~A");
        EXPECT_EQ(router.GetQueuedCount(), 0);
        router.PostMessage(new ChainMessage(&router, &log, 'P', 1), 0);
    }
    EXPECT_EQ(log, "~A~P");
}

} // namespace
