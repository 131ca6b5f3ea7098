// Thief skills and the global ally in a session of two machines: a locked
// door the host controls, forced by a creature of the client, opens through
// the host; a creature the host controls that becomes a global ally shows
// its new side on the client.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ThiefSkillsSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // Strength 18 forces by 15; exceptional strength adds nothing.
        datakit::TwoDAWriter strength("0");
        strength.Columns({"TO_HIT", "DAMAGE", "BEND_BARS", "WEIGHT"});
        for (int row = 0; row <= 18; ++row)
            strength.Row(std::to_string(row), {"0", "0", row == 18 ? "15" : "0", "0"});
        Override("STRMOD.2da", strength.Build());
        Override("STRMODEX.2da",
                 datakit::TwoDAWriter("0").Columns({"TO_HIT", "DAMAGE", "BEND_BARS"}).Row("0", {"0", "0", "0"}).Build());
        datakit::CreatureFile brute;
        brute.str = 18;
        brute.ea = 2;
        m_brute = datakit::WriteCreatureFile(brute);
        datakit::CreatureFile stranger;
        stranger.ea = 128;
        m_stranger = datakit::WriteCreatureFile(stranger);
        StartMachines(2, true);
        ListEveryone();
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        SessionMachinesTest::TearDown();
    }
    // A closed door locked at difficulty 10 on every machine, controlled by
    // the host, used from (150, 120).
    std::vector<CGameDoor*> SharedLockedDoor()
    {
        CAreaFileDoor record{};
        std::strncpy(record.m_name, "Gate", sizeof record.m_name);
        std::memcpy(record.m_doorId, "GATE\0\0\0\0", 8);
        for (int16_t* box : {record.m_openBox, record.m_closedBox}) {
            box[0] = 200;
            box[1] = 100;
            box[2] = 216;
            box[3] = 140;
        }
        record.m_flags = CGameDoor::kLocked;
        record.m_lockDifficulty = 10;
        for (int16_t* point : {record.m_approach1, record.m_approach2}) {
            point[0] = 150;
            point[1] = 120;
        }
        const auto objects = MakeShared(0, [&](int machine) -> CGameObject* {
            return CGameDoor::Create(m_areas[machine], record, nullptr, 0);
        });
        std::vector<CGameDoor*> out;
        for (CGameObject* object : objects)
            out.push_back(static_cast<CGameDoor*>(object));
        return out;
    }
    // The frames of a message kind a machine has sent since the log was
    // cleared.
    template <class T>
    int Sent(int machine)
    {
        int count = 0;
        T sample;
        const CPtrList& sent = m_apps[machine]->m_network.GetSentPackets();
        for (POSITION at = sent.GetHeadPosition(); at;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
            count += packet->m_major == sample.GetMajorType() && packet->m_minor == sample.GetSubtype() ? 1 : 0;
        }
        return count;
    }
    static int16_t Run(CGameSprite& actor, const CAIAction& action)
    {
        actor.m_curAction = action;
        actor.m_nActionStepCount = 0;
        return actor.ExecuteAction();
    }

    std::string m_brute;
    std::string m_stranger;
    int m_roll = 0;
};

} // namespace

// The client's creature forces the host's door: the client asks the host to
// open it; the host's door ends open, unlocked and marked as forced, and the
// client's copy follows the host's status.
TEST_F(ThiefSkillsSessionTest, AForcedDoorOfAnotherMachineOpensThroughItsController)
{
    const std::vector<CGameDoor*> doors = SharedLockedDoor();
    ASSERT_TRUE(doors[0] && doors[1]);
    const std::vector<CGameSprite*> brutes = SharedCreature(1, m_brute, CPoint(150, 120));
    ASSERT_TRUE(brutes[0] && brutes[1]);
    ASSERT_TRUE(doors[0]->IsLocked());
    ASSERT_FALSE(doors[0]->IsOpen());

    Use(1);
    m_apps[1]->m_router.DiscardMessages();
    m_apps[1]->m_network.ClearSentPackets();
    PellixScriptRand(&m_roll, 1);
    CAIAction force;
    force.m_actionId = 148;
    force.m_target.m_instance = doors[1]->m_id;
    EXPECT_EQ(Run(*brutes[1], force), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(brutes[1]->m_nLastFeedback, 24);
    EXPECT_FALSE(doors[1]->IsOpen()) << "the client leaves the door to its controller";
    EXPECT_EQ(Sent<CMessageDoorOpen>(1), 1);

    for (int step = 0; step < 10 && !(doors[0]->IsOpen() && doors[1]->IsOpen()); ++step)
        Frame();
    EXPECT_TRUE(doors[0]->IsOpen()) << "the host opened it";
    EXPECT_TRUE(doors[1]->IsOpen()) << "the host's status reached the client";
    for (CGameDoor* door : doors) {
        EXPECT_FALSE(door->IsLocked());
        EXPECT_NE(door->m_flags & 0x10u, 0u) << "forced";
    }
}

// A stranger the host controls joins as a global ally: its new side is sent
// and the client's copy takes it; the same action run on the client's copy
// sends nothing of its own.
TEST_F(ThiefSkillsSessionTest, AGlobalAllysNewSideReachesTheOtherMachine)
{
    const std::vector<CGameSprite*> strangers = SharedCreature(0, m_stranger, CPoint(100, 120));
    ASSERT_TRUE(strangers[0] && strangers[1]);
    ASSERT_EQ(strangers[1]->GetAIType().m_ea, 128);

    // On the client first: the copy changes here but the client has no say.
    Use(1);
    EXPECT_EQ(Run(*strangers[1], CAIAction(242, 0)), -1);
    EXPECT_EQ(strangers[1]->m_bSyncWanted, 0);
    strangers[1]->SetAllegianceAll(128);
    m_apps[1]->m_pGame->m_lstGlobalCreatures.RemoveAll();

    // The host's area runs its creatures (these frames do not); the frames
    // carry what they post. First the creature's first snapshot goes out.
    auto hostFrame = [this] {
        Use(0);
        m_areas[0]->AIUpdate();
        Frame();
    };
    for (int step = 0; step < 6; ++step)
        hostFrame();
    ASSERT_EQ(strangers[1]->GetAIType().m_ea, 128);

    Use(0);
    EXPECT_EQ(Run(*strangers[0], CAIAction(242, 0)), -1);
    EXPECT_EQ(strangers[0]->GetAIType().m_ea, 4);
    EXPECT_EQ(strangers[0]->m_liveType.m_ea, 4);
    for (int step = 0; step < 10 && strangers[1]->GetAIType().m_ea != 4; ++step)
        hostFrame();
    EXPECT_EQ(strangers[1]->GetAIType().m_ea, 4) << "the host's update reached the client";
    EXPECT_EQ(strangers[1]->m_liveType.m_ea, 4);
}

// Turning hostile (action 10) on the controlling machine reaches the copy
// on the other machine through the creature's next snapshot.
TEST_F(ThiefSkillsSessionTest, TurningHostileReachesTheOtherMachine)
{
    const std::vector<CGameSprite*> strangers = SharedCreature(0, m_stranger, CPoint(100, 120));
    ASSERT_TRUE(strangers[0] && strangers[1]);
    ASSERT_EQ(strangers[1]->GetAIType().m_ea, 128);
    auto hostFrame = [this] {
        Use(0);
        m_areas[0]->AIUpdate();
        Frame();
    };
    for (int step = 0; step < 6; ++step)
        hostFrame();

    Use(0);
    EXPECT_EQ(Run(*strangers[0], CAIAction(10, 0)), -1);
    EXPECT_EQ(strangers[0]->GetAIType().m_ea, 255);
    for (int step = 0; step < 10 && strangers[1]->GetAIType().m_ea != 255; ++step)
        hostFrame();
    EXPECT_EQ(strangers[1]->GetAIType().m_ea, 255) << "the host's update reached the client";
}
