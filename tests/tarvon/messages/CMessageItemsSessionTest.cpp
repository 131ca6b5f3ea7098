// Items, doors and their sounds across a session: a host and one client,
// both with the area "AR0100" loaded and a creature built from a data-kit
// creature file that the client controls, each machine running its own
// frames over the session harness; sounds on the recording OpenAL behind
// the program's one mixer.
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/FakeAL.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

class CMessageItemsSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData arrow;
        arrow.maxStack = 20;
        arrow.flags = 0x4;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        Override("DOORSND.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                        {"data", std::string(400, 'x')}}));
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(1, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        m_onHost = static_cast<CGameSprite*>(objects[0]);
        m_onClient = static_cast<CGameSprite*>(objects[1]);
    }

    void TearDown() override
    {
        SessionMachinesTest::TearDown();
        SoundSetMixer(nullptr);
    }
    // The door "Door A" of a data-kit area image, as the area reader gives
    // it: shut, opening with the wave DOORSND, at (300, 200).
    static CAreaFileDoor DoorRecord()
    {
        datakit::AreaRecord door = datakit::AreaSectionRecord(datakit::AreaSection::Doors);
        door.Text(0x00, "Door A", 32).Text(0x20, "DOOR01", 8).Text(0x58, "DOORSND", 8).Text(0x60, "DOORSND", 8);
        door.I16(0x38, 290).I16(0x3A, 190).I16(0x3C, 310).I16(0x3E, 210);
        door.I16(0x40, 290).I16(0x42, 190).I16(0x44, 310).I16(0x46, 210);
        datakit::AreaFileWriter writer;
        writer.Section(datakit::AreaSection::Doors, {door});
        const std::string image = writer.Image();
        CAreaFileReader reader(image.data(), uint32_t(image.size()), "AR0100");
        EXPECT_EQ(reader.m_doors.GetCount(), 1u);
        return reader.m_doors.GetCount() == 1 ? reader.m_doors[0] : CAreaFileDoor{};
    }
    // Sources started so far on the one mixer of every machine, also those
    // the mixer has let go since (source ids are never reused).
    int Plays()
    {
        Note();
        int plays = 0;
        for (const auto& [id, count] : m_plays)
            plays += count;
        return plays;
    }
    void Note()
    {
        for (const auto& [id, source] : m_al.sources)
            m_plays[id] = std::max(m_plays[id], source.plays);
    }
    // One frame of one machine only; the one mixer hears that machine's
    // area from the listening point, as a machine of its own would, and
    // the other machine's sounds are not playing on its device.
    void FrameOf(int machine)
    {
        m_now += 1000;
        PellixFreezeTicks(m_now);
        Note();
        if (machine != m_current)
            for (auto& [id, source] : m_al.sources)
                source.state = AL_STOPPED;
        Use(machine);
        m_mixer.SetActiveArea(m_areas[machine]);
        m_mixer.SetListenPosition(m_listenAt.x, m_listenAt.y, 0);
        m_apps[machine]->Tick();
        Note();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            FrameOf(0);
            FrameOf(1);
        }
    }

    FakeAL m_al;
    CSoundMixer m_mixer;
    std::map<ALuint, int> m_plays;
    CPoint m_listenAt{0, 0};
    std::string m_image;
    CGameSprite* m_onHost = nullptr;
    CGameSprite* m_onClient = nullptr;
};

TEST_F(CMessageItemsSessionTest, AnItemGivenByTheHostLandsOnTheClientAndComesBackAsEquipment)
{
    ASSERT_NE(m_onHost, nullptr);
    ASSERT_NE(m_onClient, nullptr);
    Use(0);
    CItem arrows(CResRef("ARROW"), 7, 0, 0, 0, 0);
    m_apps[0]->m_router.PostMessage(new CMessageAddItem(arrows, m_onHost->m_id, m_onHost->m_id), 0);
    // The host's copy is not the one that takes it.
    EXPECT_EQ(m_onHost->m_items[18], nullptr);
    for (int i = 0; i < 6; ++i)
        Frame();
    ASSERT_NE(m_onClient->m_items[18], nullptr);
    EXPECT_EQ(m_onClient->m_items[18]->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(m_onClient->m_items[18]->GetUsageCount(0), 7);
    EXPECT_EQ(m_onClient->m_items[19], nullptr);
    // The client's equipment message has updated the host's copy.
    ASSERT_NE(m_onHost->m_items[18], nullptr);
    EXPECT_EQ(m_onHost->m_items[18]->GetResRef(), CResRef("ARROW"));
}

// The client's creature opens a door the host controls: the host opens it
// and plays its sound, and the client's copy opens through the host's
// status and plays the sound the host sent, once each; asking again to open
// the open door does nothing anywhere.
TEST_F(CMessageItemsSessionTest, AClientOpensTheHostsDoorAndEachMachineHearsItOnce)
{
    ASSERT_NE(m_onClient, nullptr);
    const CAreaFileDoor record = DoorRecord();
    const auto doors = MakeShared(0, [this, &record](int machine) -> CGameObject* {
        return CGameDoor::Create(m_areas[machine], record, nullptr, 0);
    });
    auto* onHost = static_cast<CGameDoor*>(doors[0]);
    auto* onClient = static_cast<CGameDoor*>(doors[1]);
    ASSERT_NE(onHost, nullptr);
    ASSERT_NE(onClient, nullptr);
    ASSERT_FALSE(onHost->IsOpen());
    ASSERT_FALSE(onClient->IsOpen());
    m_listenAt = onHost->m_position;

    // As the creature's door action posts it on the client.
    const auto open = [&] {
        Use(1);
        m_apps[1]->m_router.PostMessage(new CMessageDoorOpen(1, m_onClient->m_id, onClient->m_id), 0);
    };
    open();
    EXPECT_FALSE(onClient->IsOpen()) << "the client does not open the host's door itself";
    // The client's frame sends it; the host's frames take it in and run it.
    FrameOf(1);
    EXPECT_EQ(Plays(), 0);
    FrameOf(0);
    FrameOf(0);
    EXPECT_TRUE(onHost->IsOpen());
    EXPECT_EQ(Plays(), 1) << "heard on the host";
    EXPECT_FALSE(onClient->IsOpen());
    FrameOf(1);
    FrameOf(1);
    EXPECT_TRUE(onClient->IsOpen());
    EXPECT_EQ(Plays(), 2) << "heard on the client";
    Frames(4);
    EXPECT_EQ(Plays(), 2) << "and never again";

    open();
    Frames(4);
    EXPECT_TRUE(onHost->IsOpen());
    EXPECT_TRUE(onClient->IsOpen());
    EXPECT_EQ(Plays(), 2) << "opening an open door plays nothing";
}

} // namespace
