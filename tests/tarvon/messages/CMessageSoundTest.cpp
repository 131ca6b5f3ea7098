// The sound and music messages: their payloads against the data-kit frame
// writers, what they do where they run on a data-kit creature and a door in
// an area with sounds on the recording OpenAL, and the one line each
// refused frame leaves.
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageSound.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tests/support/FakeAL.h"
#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFrameWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named so that the batched build keeps its helpers apart from the other
// message tests' helpers of the same names.
namespace message_sound_test {

constexpr uint32_t kPlayer = 2;

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// A frame as a peer sends it, read by the class its subtype names.
std::unique_ptr<CMessage> Receive(const std::string& frame, int32_t* result)
{
    std::unique_ptr<CMessage> message(CreateMessageOfSubtype(uint8_t(frame[2])));
    *result = message->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    return message;
}

void ReceiveAndRun(const std::string& frame)
{
    int32_t result = 0;
    std::unique_ptr<CMessage> message = Receive(frame, &result);
    ASSERT_EQ(result, 1) << "subtype " << int(uint8_t(frame[2]));
    message->Run();
}

// A frame without an object reference.
std::string BareFrame(uint8_t subtype, const std::string& payload)
{
    return datakit::MessageFrame(subtype, {}).substr(0, 3) + payload;
}

// A party member (player 2's 0x30) and a door (0x32) in the visible area,
// the mixer on the recording OpenAL and one wave "DOORSND".
class CMessageSoundTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        Override("DOORSND.wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(400, 'x')}}));
        datakit::CreatureFile file = StandInFile();
        file.ea = 2;
        m_member = Build(file);
        ASSERT_NE(m_member, nullptr);
        m_area = &Area(std::vector<std::string>(20, std::string(40, '.')));
        Place(*m_member, *m_area, CPoint(100, 100));
        Game().SetVisibleAreaIndex(m_area->m_areaSlot);
        // Sounds are heard from their place.
        Game().m_options.m_bEnvironmentalAudio = 1;
        m_mixer->SetActiveArea(m_area);
        m_door = new CGameDoor;
        uint32_t id = 0;
        Game().m_objectRegistry.Add(&id, m_door, 0);
        m_door->m_id = int32_t(id);
        m_door->m_area = m_area;
        m_door->m_position = CPoint(320, 200);
        Remote(*m_member, 0x30);
        Remote(*m_door, 0x32);
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    void Remote(CGameObject& object, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(kPlayer);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(kPlayer, remote, uint32_t(object.m_id), 0);
    }
    void StartSession()
    {
        m_app->m_network.m_nSessionState = 1;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
    }
    // The sources that have been started, and those of them heard from a place.
    int Plays() const
    {
        int plays = 0;
        for (const auto& [id, source] : m_al.sources)
            plays += source.plays;
        return plays;
    }
    int PositionedPlays() const
    {
        int plays = 0;
        for (const auto& [id, source] : m_al.sources)
            plays += source.relative == 0 ? source.plays : 0;
        return plays;
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    CGameSprite* m_member = nullptr;
    CGameDoor* m_door = nullptr;
    CGameArea* m_area = nullptr;
    const datakit::ObjectReference kMember{kPlayer, 0x30};
    const datakit::ObjectReference kDoor{kPlayer, 0x32};
};

TEST_F(CMessageSoundTest, PayloadsMatchTheFrameWriter)
{
    Game();
    CMessagePlaySoundRef soundRef(CResRef("DOORSND"), 0, m_door->m_id, m_door->m_id);
    CMessagePlaySoundRef unregistered(CResRef("DOORSND"), 0, 12345, 12345);
    unregistered.m_channel = 2;
    unregistered.m_extra = 0;
    // A flag field other than 1 travels as 0.
    CMessagePlaySound voice(7, 1, 2, m_member->m_id, m_member->m_id);
    CMessageStartCombatMusic battle(m_member->m_id, m_member->m_id);
    CMessageSetSound entry(0xABCDEF, 5, m_member->m_id, m_member->m_id);
    CMessageSetMusic music(CResRef("AR1"), 42, 3, -1, -1);
    CMessageStartSong song(2, 3, -1, -1);
    const struct {
        const char* name;
        CMessage& message;
        std::string expected;
        size_t size;
    } cases[] = {
        {"sound at an object", soundRef, datakit::MessagePayload(kDoor, datakit::PlaySoundRefPayloadRest("DOORSND", 14, 1)),
         11 + 7},
        {"sound at no object", unregistered, datakit::MessagePayload({}, datakit::PlaySoundRefPayloadRest("DOORSND", 2, 0)),
         11 + 7},
        {"voice", voice, datakit::MessagePayload(kMember, datakit::PlaySoundPayloadRest(7, 1, 0)), 11},
        {"battle music", battle, datakit::MessagePayload(kMember), 8},
        {"voice entry", entry, datakit::MessagePayload(kMember, datakit::SetSoundPayloadRest(5, 0xABCDEF)), 13},
        {"music slot", music, datakit::SetMusicPayload("AR1", 42, 3), 13},
        {"song", song, datakit::StartSongPayload(2, 3), 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload = PayloadOf(c.message);
        EXPECT_EQ(payload, c.expected);
        EXPECT_EQ(payload.size(), c.size);
    }
    // No payload for a target that is not registered where a reference is required.
    CMessagePlaySound lost(7, 1, 0, 12345, 12345);
    EXPECT_EQ(PayloadOf(lost).size(), 0u);

    // Received: the flag bytes count only as 1, the play-here flag stays behind.
    int32_t result = 0;
    auto received = Receive(datakit::MessageFrame(32, kMember, datakit::PlaySoundPayloadRest(9, 2, 1)), &result);
    ASSERT_EQ(result, 1);
    auto* play = static_cast<CMessagePlaySound*>(received.get());
    EXPECT_EQ(play->m_targetId, m_member->m_id);
    EXPECT_EQ(play->m_category, 9);
    EXPECT_EQ(play->m_showText, 0);
    EXPECT_EQ(play->m_flag, 1);
    received = Receive(datakit::MessageFrame(33, kDoor, datakit::PlaySoundRefPayloadRest("DOORSND", 2, 1)), &result);
    ASSERT_EQ(result, 1);
    auto* ref = static_cast<CMessagePlaySoundRef*>(received.get());
    EXPECT_STREQ(ref->m_sound.GetResRefStr().GetString(), "DOORSND");
    EXPECT_EQ(ref->m_channel, 2);
    EXPECT_EQ(ref->m_flag, 0);
    EXPECT_EQ(ref->GetRoutingClass(), ROUTE_OTHERS);
}

TEST_F(CMessageSoundTest, SoundsAreHeardFromTheObjectOrUnpositioned)
{
    Game();
    // From the door, on the message's channel (a positional one).
    ReceiveAndRun(datakit::MessageFrame(33, kDoor, datakit::PlaySoundRefPayloadRest("DOORSND", 8, 1)));
    EXPECT_EQ(Plays(), 1);
    EXPECT_EQ(PositionedPlays(), 1);
    // The door has left (an unknown reference): still heard, from nowhere.
    ReceiveAndRun(datakit::MessageFrame(33, {kPlayer, 0x99}, datakit::PlaySoundRefPayloadRest("DOORSND", 8, 1)));
    EXPECT_EQ(Plays(), 2);
    EXPECT_EQ(PositionedPlays(), 1);
    // A sound that does not exist plays nothing.
    ReceiveAndRun(datakit::MessageFrame(33, kDoor, datakit::PlaySoundRefPayloadRest("NOSUCH", 2, 1)));
    EXPECT_EQ(Plays(), 2);

    // The door's machine played it already and sends it with play-here 0:
    // posting it runs nothing here.
    StartSession();
    auto* sent = new CMessagePlaySoundRef(CResRef("DOORSND"), 0, m_door->m_id, m_door->m_id);
    m_app->m_router.PostMessage(sent, 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Plays(), 2);
    m_app->m_router.PostMessage(new CMessagePlaySoundRef(CResRef("DOORSND"), 1, m_door->m_id, m_door->m_id), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Plays(), 3);
}

TEST_F(CMessageSoundTest, VoiceEntriesAndPreloadedStrings)
{
    CVasGame& game = Game();
    // Entries 4 to 6 are preloaded; the second range starts at 0 and so is unused.
    game.m_ruleTables.m_speechFirst[12] = 4;
    game.m_ruleTables.m_speechCount[12] = 3;
    game.m_ruleTables.m_speechFirst[21] = 0;
    game.m_ruleTables.m_speechCount[21] = 50;
    const struct {
        uint8_t index;
        bool stored, reloaded;
    } cases[] = {
        {5, true, true},
        {7, true, false},
        {20, true, false}, // inside the unused second range
        {99, true, false},
        {100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.index));
        const int kept = c.index < 100 ? c.index : 5;
        m_member->m_baseStats.m_speech[kept] = 0;
        const_cast<CStringTableEntry*>(m_member->GetVoiceString(kept))->m_text = "stale";
        ReceiveAndRun(datakit::MessageFrame(112, kMember, datakit::SetSoundPayloadRest(c.index, 0xFFFFFFFFu)));
        EXPECT_EQ(m_member->m_baseStats.m_speech[kept], c.stored ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(m_member->GetVoiceString(kept)->m_text.IsEmpty(), c.reloaded);
    }
    // The door is no creature: nothing happens.
    ReceiveAndRun(datakit::MessageFrame(112, kDoor, datakit::SetSoundPayloadRest(5, 7)));
}

TEST_F(CMessageSoundTest, SongsAndBattleMusic)
{
    CVasGame& game = Game();
    ReceiveAndRun(BareFrame(133, datakit::SetMusicPayload(m_area->m_resourceName.GetResRefStr().GetString(), 42, 3)));
    EXPECT_EQ(m_area->m_music.m_songs[3], 42);
    // Slot 10 and an area that is not loaded change nothing.
    ReceiveAndRun(BareFrame(133, datakit::SetMusicPayload(m_area->m_resourceName.GetResRefStr().GetString(), 43, 10)));
    ReceiveAndRun(BareFrame(133, datakit::SetMusicPayload("NOWHERE", 44, 3)));
    EXPECT_EQ(m_area->m_music.m_songs[3], 42);

    // The battle song: posts battle music only when the counter ran down.
    const struct {
        int32_t counter;
        int32_t after;
        uint32_t posted;
    } cases[] = {{40, 40, 0}, {20, 150, 1}, {30, 150, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        m_area->m_combatCounter = c.counter;
        const uint32_t before = m_app->m_router.GetPostedCount();
        ReceiveAndRun(BareFrame(144, datakit::StartSongPayload(0, 3)));
        EXPECT_EQ(m_area->m_combatCounter, c.after);
        EXPECT_EQ(m_area->m_songType, 3);
        EXPECT_EQ(m_app->m_router.GetPostedCount() - before, c.posted);
    }
    // The battle music message never posts another, even with the counter low.
    m_area->m_combatCounter = 0;
    m_area->m_songType = 0;
    const uint32_t before = m_app->m_router.GetPostedCount();
    ReceiveAndRun(datakit::MessageFrame(97, kMember));
    EXPECT_EQ(m_area->m_combatCounter, 150);
    EXPECT_EQ(m_area->m_songType, 3);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), before);
    (void)game;
}

TEST_F(CMessageSoundTest, EveryCutAndOverlongNameIsRefusedWithOneLine)
{
    Game();
    StartSession();
    CGameMessenger& messenger = m_app->m_messenger;
    const struct {
        const char* name;
        std::string frame;
    } frames[] = {
        {"CMessagePlaySound", datakit::MessageFrame(32, kMember, datakit::PlaySoundPayloadRest(7, 1, 0))},
        {"CMessagePlaySoundRef", datakit::MessageFrame(33, kDoor, datakit::PlaySoundRefPayloadRest("DOORSND", 2, 1))},
        {"CMessageStartCombatMusic", datakit::MessageFrame(97, kMember)},
        {"CMessageSetSound", datakit::MessageFrame(112, kMember, datakit::SetSoundPayloadRest(5, 7))},
        {"CMessageSetMusic", BareFrame(133, datakit::SetMusicPayload("AR1", 42, 3))},
        {"CMessageStartSong", BareFrame(144, datakit::StartSongPayload(0, 2))},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, f.frame, f.name));

    LogCapture log;
    EXPECT_FALSE(RunFrame(messenger, 1,
                          datakit::MessageFrame(33, kDoor, datakit::PlaySoundRefPayloadRest("ABCDEFGHI", 2, 1))));
    EXPECT_TRUE(LoggedOneLine(log, {"Refused 'C' frame", "sound name length"}));
}

} // namespace message_sound_test
