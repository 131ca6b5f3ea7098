// Spawn points and sight between whole machines: a host and one client,
// both with the area "AR0100" loaded, a spawn point the host controls and
// a party member the client controls, each machine running its own frames
// over the session harness.
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace message_area_sight_session_test {

class CMessageAreaSightSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        const auto members = MakeShared(1, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        const auto spawns = MakeShared(0, [this](int machine) -> CGameObject* {
            CAreaFileSpawnPoint record{};
            std::snprintf(record.m_name, sizeof record.m_name, "%s", "Gate");
            record.m_x = 200;
            record.m_y = 120;
            return CGameSpawning::Create(m_areas[machine], record);
        });
        for (int i = 0; i < 2; ++i) {
            m_members[i] = static_cast<CGameSprite*>(members[size_t(i)]);
            m_spawns[i] = static_cast<CGameSpawning*>(spawns[size_t(i)]);
            ASSERT_NE(m_members[i], nullptr);
            ASSERT_NE(m_spawns[i], nullptr);
            // The member is in the party on every machine.
            Use(i);
            m_apps[i]->m_pGame->m_characterPortraits[0] = m_members[i]->m_id;
        }
    }
    // Posts on a machine as its own code does, then lets both run frames
    // until the frames have arrived and run.
    void Post(int machine, CMessage* message)
    {
        Use(machine);
        m_apps[machine]->m_router.PostMessage(message, 0);
        Frame();
        Frame();
        Frame();
    }

    std::string m_image;
    CGameSprite* m_members[2] = {};
    CGameSpawning* m_spawns[2] = {};
};

TEST_F(CMessageAreaSightSessionTest, TheHostsSpawnPointAndAClientsSightReachTheOtherMachine)
{
    // The host switches its spawn point on: the client's copy is on too.
    m_spawns[0]->m_record.m_enabled = 0;
    m_spawns[1]->m_record.m_enabled = 0;
    Post(0, new CMessageSpawnPtActivate(1, m_spawns[0]->m_id, m_spawns[0]->m_id));
    EXPECT_EQ(m_spawns[0]->m_record.m_enabled, 1);
    EXPECT_EQ(m_spawns[1]->m_record.m_enabled, 1);

    // The client's member starts looking into the area: the host counts it
    // once, however often the sight is marked again.
    m_areas[0]->m_nPartyCount = 255;
    Post(1, new CMessageVisibilityMapMove(1, m_members[1]->m_id, m_members[1]->m_id));
    EXPECT_EQ(m_areas[0]->m_nPartyCount, 1);
    EXPECT_TRUE(m_areas[0]->m_visibility.HasViewer(m_members[0]->m_id));
    Post(1, new CMessageVisibilityMapMove(1, m_members[1]->m_id, m_members[1]->m_id));
    EXPECT_EQ(m_areas[0]->m_nPartyCount, 1);
    Post(1, new CMessageVisibilityMapMove(0, m_members[1]->m_id, m_members[1]->m_id));
    EXPECT_EQ(m_areas[0]->m_nPartyCount, 0);
    EXPECT_FALSE(m_areas[0]->m_visibility.HasViewer(m_members[0]->m_id));
}

} // namespace message_area_sight_session_test
