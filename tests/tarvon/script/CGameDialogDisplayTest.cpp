// Showing dialog states and echoing choices on the real world screen and
// Lua state, and a whole dialog played through by a Lua table of replies
// with the queued messages run as their Run operations will run them.

#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/FakeAL.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tests/tarvon/script/DialogAppFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

namespace {

using datakit::DialogFileWriter;
using Lines = std::vector<std::string>;
constexpr uint32_t kNone = DialogFileWriter::kNone;

class CGameDialogDisplayTest : public DialogAppTest {
protected:
    // One state, text 10, with the replies given; "False()" is reply
    // condition 0.
    void OneState(const std::vector<DialogFileWriter::Reply>& replies)
    {
        DialogFileWriter w;
        w.AddReplyCondition("False()");
        w.AddState({10, 0, uint32_t(replies.size()), kNone});
        for (const auto& reply : replies)
            w.AddReply(reply);
        // A new name each time: loading the loaded name again keeps it.
        const std::string name = "SHOWN" + std::to_string(m_written++);
        WriteDialog(name, w);
        m_dialog.LoadDialog(name.c_str(), m_replier->m_id, m_speaker->m_id, 0);
    }
    void SetUpParties()
    {
        m_speaker = &Creature(1, "SHOWN", CPoint(300, 200), 3);
        m_replier = &Creature(2, "", CPoint(330, 200), 2);
    }
    std::vector<int32_t> Numbers() const
    {
        std::vector<int32_t> out;
        const CGameDialogEntry& state = *m_dialog.m_entries.GetAt(0);
        for (int i = 0; i < state.GetSize(); ++i)
            out.push_back(state.GetAt(i)->m_number);
        return out;
    }

    CGameSprite* m_speaker = nullptr;
    CGameSprite* m_replier = nullptr;
    int m_written = 0;
};

const Lines kStateText = {"||-1", "Warden|#10|-1", "||-1"};

Lines With(Lines lines)
{
    lines.insert(lines.begin(), kStateText.begin(), kStateText.end());
    return lines;
}

TEST_F(CGameDialogDisplayTest, ShowOffersNumberedRepliesALinkOrTheNoValidRepliesLine)
{
    SetUpParties();
    const struct {
        const char* name;
        std::vector<DialogFileWriter::Reply> replies;
        Lines lines;
        std::vector<int32_t> numbers;
        int32_t chosenLine;
        std::string button;
        uint8_t hasLink;
        int choices;
    } cases[] = {
        {"first pass numbered first, then all again from 1",
         {{0x1, 20, 0, kNone, kNone, "", 0},
          {0x1 | 0x20, 21, 0, kNone, kNone, "", 0},
          {0x1 | 0x8, 22, 0, kNone, kNone, "", 0},
          {0x1 | 0x2, 23, 0, 0, kNone, "", 0}},
         With({"1|#21|1", "1|#20|0", "2|#21|1", "3|#22|2"}),
         {1, 2, 3, 255},
         -1,
         "F00015",
         0,
         4},
        {"a continue link and nothing else",
         {{0x1 | 0x2, 20, 0, 0, kNone, "", 0}, {0x4, 0, 0, kNone, kNone, "NEXT", 1}, {0x1, 21, 0, kNone, kNone, "", 0}},
         With({"||1"}),
         {255, 255, 255},
         1,
         "F00015",
         1,
         0},
        {"an end link beside a numbered end",
         {{0x1 | 0x8, 20, 0, kNone, kNone, "", 0}, {0x8, 0, 0, kNone, kNone, "", 0}},
         With({"1|#20|0", "||1"}),
         {1, 2},
         1,
         "F00016",
         1,
         1},
        {"no reply offered",
         {{0x1 | 0x2, 20, 0, 0, kNone, "", 0}, {0x2, 0, 0, kNone, kNone, "", 0}},
         With({"|NO VALID REPLIES OR LINKS|-2"}),
         {255, 255},
         -2,
         "F00015",
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneState(c.replies);
        Lua("dialogButtonText = nil; worldPlayerDialogChoices = {1, 2, 3, 4, 5, 6}");
        ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_EQ(m_world->m_nChosenLine, c.chosenLine);
        EXPECT_EQ(LuaString("dialogButtonText"), c.button);
        EXPECT_EQ(m_dialog.m_entries.GetAt(0)->m_hasLink, c.hasLink);
        // A new table for the state, holding only its reply lines.
        EXPECT_EQ(LuaLength("worldPlayerDialogChoices"), c.choices);
        EXPECT_EQ(LuaString("worldNPCDialogPortrait"), "PORT1");
        EXPECT_EQ(m_dialog.m_awaitingReply, 1);
        EXPECT_EQ(m_dialog.m_chosenReply, -1);
    }
    // The link of the last case is the last reply examined.
    EXPECT_EQ(m_dialog.m_entries.GetAt(0)->GetAt(1)->m_isLink, 1);
    EXPECT_FALSE(m_dialog.EnterState(1, m_speaker, 1, 0, 0));
    EXPECT_EQ(m_dialog.m_currentState, 0);
}

TEST_F(CGameDialogDisplayTest, ShowColoursNamesAndHonoursTheSettings)
{
    SetUpParties();
    datakit::ItemFileData lantern;
    lantern.unidentifiedName = lantern.identifiedName = 4;
    Item("SHOWN0", lantern);
    OneState({{0x1, 20, 0, kNone, kNone, "", 0}, {0x1 | 0x20, 21, 0, kNone, kNone, "", 0}});

    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    const auto& lines = m_world->m_dialogLines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].m_nameColor, 0x41A0D3u);  // the speaker's colour index 3
    EXPECT_EQ(lines[1].m_textColor, 0xBED7D7u);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(lines[i].m_nameColor, 0x6ABCEDu);  // the replier's, index 2
        EXPECT_EQ(lines[i].m_textColor, 0xBED7D7u);
    }
    // The choice records carry their marker and coloured line.
    Lua("firstChoice = worldPlayerDialogChoices[1].text; firstMarker = worldPlayerDialogChoices[1].marker");
    EXPECT_EQ(LuaString("firstChoice"), "^0xff6abced1^-: ^0xffbed7d7#21^-");
    EXPECT_EQ(LuaString("firstMarker"), "1");
    TakeLines();

    // A reply value hides the name; a dialog value names the item.
    m_world->m_bAlternateReplyColors = 1;
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 7, 0));
    EXPECT_STREQ(m_world->m_dialogLines[1].m_name.GetString(), "");
    EXPECT_EQ(m_world->m_dialogLines[3].m_textColor, 0x212EFFu);
    TakeLines();
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 1));
    EXPECT_STREQ(m_world->m_dialogLines[1].m_name.GetString(), "Lantern");
    EXPECT_EQ(m_dialog.m_dialogValue, 1);
    TakeLines();

    // "Confirm Dialog" off: no button text for numbered replies; a link
    // clears the chosen-line flag and still sets its label.
    Game().m_options.m_bConfirmDialog = 0;
    Lua("dialogButtonText = nil");
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    EXPECT_EQ(LuaString("dialogButtonText"), "<none>");
    EXPECT_EQ(m_world->m_bChosenLineFlag, 1);
    OneState({{0x8, 0, 0, kNone, kNone, "", 0}});
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    EXPECT_EQ(LuaString("dialogButtonText"), "F00016");
    EXPECT_EQ(m_world->m_bChosenLineFlag, 0);
}

TEST_F(CGameDialogDisplayTest, RemoveRepliesEchoesOnlyANumberedChoiceOfTheState)
{
    SetUpParties();
    OneState({{0x1, 20, 0, kNone, kNone, "", 0},
              {0x1 | 0x20, 21, 0, kNone, kNone, "", 0},
              {0x1 | 0x2, 22, 0, 0, kNone, "", 0}});
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    CGameDialogEntry& state = *m_dialog.m_entries.GetAt(0);
    EXPECT_NE(state.GetAt(0)->m_lineHandle, nullptr);
    EXPECT_NE(state.GetAt(1)->m_lineHandle, nullptr);
    TakeLines();

    state.RemoveReplies(0, 0x123456, "Traveller");
    EXPECT_EQ(TakeLines(), (Lines{"Traveller|#20|-1", "||-1"}));
    EXPECT_EQ(state.GetAt(0)->m_lineHandle, nullptr);
    EXPECT_NE(state.GetAt(1)->m_lineHandle, nullptr);  // first-pass lines stay
    ASSERT_FALSE(MessageBoxMarkedLines().empty());
    EXPECT_EQ(MessageBoxMarkedLines().back(), "^0xff123456Traveller^-: ^0xffd7c8a0#20^-");

    state.GetAt(2)->m_isLink = 1;
    for (int reply : {1, 2, -2, 3, -7})
        state.RemoveReplies(reply, 0x123456, "Traveller");
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CGameDialogDisplayTest, TheViewJumpsToAFarSpeakerAndScrollsToANearOne)
{
    SetUpParties();
    OneState({{0x8, 0, 0, kNone, kNone, "", 0}});
    m_app->SelectEngine(m_world);
    CAreaView& view = m_area->m_view;
    view.m_viewRect = CRect(0, 0, 400, 300);
    view.m_viewPosition = CPoint(0, 0);  // centre (200, 150)
    const struct {
        CPoint at;
        int16_t speed;
    } cases[] = {
        {CPoint(300, 200), -4},  // inside the view
        {CPoint(850, 150), -4},  // outside, 650 from the centre
        {CPoint(200, 851), 0},   // outside, 701 from the centre
    };
    for (const auto& c : cases) {
        m_speaker->m_position = c.at;
        view.m_viewPosition = CPoint(0, 0);
        ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
        EXPECT_EQ(m_world->m_lastViewScroll, c.at);
        EXPECT_EQ(m_world->m_nLastViewScrollSpeed, c.speed) << c.at.x << "," << c.at.y;
    }
    // In a session a jump also resets the area's overlay; a scroll does not.
    m_app->m_network.m_nSessionState = 1;
    for (const auto& c : cases) {
        m_speaker->m_position = c.at;
        view.m_viewPosition = CPoint(0, 0);
        view.m_nMessageTextRef = -1;
        ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
        EXPECT_EQ(view.m_nMessageTextRef, c.speed == 0 ? 0xF00000 : -1) << c.at.x << "," << c.at.y;
    }
    m_app->m_network.m_nSessionState = 0;
}

// The state's sound goes through the speaker's voice on the real mixer
// over the recording OpenAL stand-in.
class CGameDialogSoundTest : public CGameDialogDisplayTest {
protected:
    std::map<uint32_t, std::string> Sounds() const override { return {{10, "SAY10"}, {11, "SAY11"}}; }
    void SetUp() override
    {
        CGameDialogDisplayTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
        m_mixer->SetListenPosition(300, 200, 0);
        for (const char* name : {"SAY10", "SAY11"})
            Override(std::string(name) + ".wav",
                     datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                             {"data", std::string(22050, '\x11')}}));
    }
    void TearDown() override
    {
        CGameDialogDisplayTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

TEST_F(CGameDialogSoundTest, TheStateSpeaksThroughTheSpeakersVoiceUnlessItSaysSomethingElse)
{
    SetUpParties();
    DialogFileWriter w;
    const uint32_t start = w.AddStartCondition("!False()");
    w.AddState({10, 0, 0, start});
    w.AddState({12, 0, 0, kNone});
    WriteDialog("SPOKEN", w);
    m_dialog.LoadDialog("SPOKEN", m_replier->m_id, m_speaker->m_id, 0);
    ASSERT_TRUE(m_dialog.Start(m_speaker));
    EXPECT_EQ(m_dialog.m_hasSpeech, 1);  // the opening text has a sound
    DropPosted();

    CSound& voice = m_speaker->Sounds().m_voice;
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    EXPECT_TRUE(voice.IsSoundPlaying(0));
    EXPECT_EQ(voice.GetResRef(), "SAY10");
    EXPECT_EQ(voice.GetChannel(), 6);
    EXPECT_EQ(voice.GetArea(), m_area);
    EXPECT_EQ(voice.GetFireForget(), 1);

    // A voice busy with another line keeps it; the same line goes on.
    voice.Stop();
    voice.SetResRef("SAY11");
    voice.Play(0);
    const ALuint source = voice.GetSourceId();
    ASSERT_TRUE(m_dialog.EnterState(0, m_speaker, 1, 0, 0));
    EXPECT_EQ(voice.GetResRef(), "SAY11");
    EXPECT_EQ(voice.GetSourceId(), source);
    // A text without a sound leaves the voice alone.
    ASSERT_TRUE(m_dialog.EnterState(1, m_speaker, 1, 0, 0));
    EXPECT_EQ(voice.GetResRef(), "SAY11");
}

// The whole course: a greeting whose second reply (a journal entry and an
// action) continues in the same dialog, a continue link whose instant
// action runs at once and which hands over to a helper's dialog, and the
// helper's end link; played by "debugResponseTable" outside a session.
class CGameDialogCourseTest : public DialogAppTest {
protected:
    std::map<uint32_t, std::string> Texts() const override
    {
        auto texts = DialogAppTest::Texts();
        texts[10] = "Well met.";
        texts[11] = "Who are you?";
        texts[12] = "Tell me more.";
        texts[13] = "Learned of the warden.";
        texts[14] = "Farewell.";
        texts[15] = "Ask my helper.";
        texts[16] = "Go safely.";
        return texts;
    }
    // Runs the queued messages in order as their Run will: entering a
    // state, removing the replies and loading a dialog into the world
    // screen's own dialog; the others are only noted.
    std::vector<int> RunQueued()
    {
        std::vector<int> ran;
        CMessageRouter* router = GameGetRouter();
        while (router->GetQueuedCount() > 0) {
            std::vector<CMessage*> posted = Posted();
            CMessage* message = posted.front();
            const_cast<CPtrList&>(router->GetQueue()).RemoveHead();
            ran.push_back(message->GetSubtype());
            CGameObject* target = nullptr;
            Game().m_objectRegistry.GetShared(uint32_t(message->m_targetId), &target);
            if (auto* enter = dynamic_cast<CMessageEnterDialog*>(message)) {
                if (target != nullptr && target->GetObjectType() == CGameObject::kTypeCreature)
                    m_dialog.EnterState(enter->m_state, static_cast<CGameSprite*>(target), enter->m_flag,
                                        enter->m_replyValue, enter->m_dialogValue);
            } else if (auto* remove = dynamic_cast<CMessageRemoveReplies*>(message)) {
                if (remove->m_state >= 0 && remove->m_state < m_dialog.m_entries.GetSize())
                    m_dialog.m_entries.GetAt(remove->m_state)
                        ->RemoveReplies(remove->m_reply, uint32_t(remove->m_replierColor), remove->m_replierName);
            } else if (auto* load = dynamic_cast<CMessageLoadDialog*>(message)) {
                m_dialog.LoadDialog(load->m_dialog, load->m_targetId, load->m_ownerId, 0);
            } else if (auto* insert = dynamic_cast<CMessageInsertResponse*>(message)) {
                m_inserted.push_back(insert->m_response.m_actions.GetCount());
            }
            delete message;
        }
        return ran;
    }
    std::vector<int> m_inserted;
};

TEST_F(CGameDialogCourseTest, ADialogPlaysThroughFromALuaTableOfReplies)
{
    DialogFileWriter talk;
    const uint32_t never = talk.AddStartCondition("False()");
    const uint32_t always = talk.AddStartCondition("!False()");
    const uint32_t closed = talk.AddReplyCondition("False()");
    const uint32_t wait = talk.AddAction("Wait(2)");
    const uint32_t timer = talk.AddAction("StartTimer(7,2)\nWait(1)");
    talk.AddState({10, 0, 3, always});
    talk.AddState({15, 3, 1, kNone});
    talk.AddState({99, 0, 0, never});  // tried first, does not open
    talk.AddReply({0x1 | 0x2, 11, 0, closed, kNone, "", 0});
    talk.AddReply({0x1 | 0x4 | 0x10 | 0x40, 12, 13, kNone, wait, "TALK", 1});
    talk.AddReply({0x1 | 0x8, 14, 0, kNone, kNone, "", 0});
    talk.AddReply({0x4 | 0x200, 0, 0, kNone, timer, "HELPER", 0});
    WriteDialog("TALK", talk);
    DialogFileWriter helper;
    helper.AddState({16, 0, 1, kNone});
    helper.AddReply({0x8, 0, 0, kNone, kNone, "", 0});
    WriteDialog("HELPER", helper);

    CGameSprite& warden = Creature(1, "TALK", CPoint(300, 200), 1);
    CGameSprite& traveller = Creature(2, "", CPoint(330, 200), 2);
    CGameSprite& aide = Creature(3, "HELPER", CPoint(360, 260), 0);
    Game().m_options.m_bDeveloperMode = 1;
    Game().m_journal.RemoveAll();
    Game().SetGameInputState(CGameDialog::kDialogInputState);
    Lua("debugResponseTable = {2, 1, 1}; debugResponseIndex = 1");
    m_dialog.LoadDialog("TALK", traveller.m_id, warden.m_id, 0);
    ASSERT_TRUE(m_dialog.Start(&warden));

    // The greeting: the closed reply is not offered.
    EXPECT_EQ(RunQueued(), std::vector<int>{CMessageEnterDialog::kSubtype});
    EXPECT_EQ(TakeLines(), (Lines{"||-1", "Warden|Well met.|-1", "||-1", "1|Tell me more.|1", "2|Farewell.|2"}));
    EXPECT_EQ(LuaLength("worldPlayerDialogChoices"), 2);

    // Reply 2: its action and journal entry, then the next state.
    m_dialog.Update();
    EXPECT_EQ(LuaString("debugResponseIndex"), "2");
    EXPECT_EQ(RunQueued(), (std::vector<int>{CMessageInsertResponse::kSubtype, CMessageSetCommandPause::kSubtype,
                                              CMessageSetDialogWait::kSubtype, CMessageRemoveReplies::kSubtype,
                                              CMessageLoadDialog::kSubtype, CMessageEnterDialog::kSubtype}));
    EXPECT_EQ(TakeLines(), (Lines{"Traveller|Tell me more.|-1", "||-1", "||-1", "Warden|Ask my helper.|-1", "||-1",
                                  "||0"}));
    EXPECT_EQ(LuaString("dialogButtonText"), "F00015");
    ASSERT_EQ(Game().m_journal.CountEntries(), 1);
    ASSERT_NE(Game().m_journal.Find(13), nullptr);
    EXPECT_EQ(Game().m_journal.Find(13)->m_type, 1);

    // The link: the timer starts at once, the wait is queued, and the
    // helper takes the dialog over.
    m_dialog.Update();
    EXPECT_EQ(warden.m_timers.GetCount(), 1);
    EXPECT_EQ(RunQueued(), (std::vector<int>{CMessageInsertResponse::kSubtype, CMessageSetCommandPause::kSubtype,
                                              CMessageSetDialogWait::kSubtype, CMessageRemoveReplies::kSubtype,
                                              CMessageForcePosition::kSubtype, CMessageSetInDialog::kSubtype,
                                              CMessageLoadDialog::kSubtype, CMessageEnterDialog::kSubtype}));
    EXPECT_EQ(m_inserted, (std::vector<int>{3, 2}));  // 86, Wait, 86 / Wait, 86
    EXPECT_EQ(m_dialog.m_resRef, "HELPER");
    EXPECT_EQ(m_dialog.m_ownerId, aide.m_id);
    EXPECT_EQ(m_world->m_dialogParticipants, std::vector<int32_t>{warden.m_id});
    EXPECT_EQ(TakeLines(), (Lines{"||-1", "Helper|Go safely.|-1", "||-1", "||0"}));
    EXPECT_EQ(LuaString("dialogButtonText"), "F00016");
    EXPECT_EQ(LuaString("worldNPCDialogPortrait"), "PORT3");

    // The end link ends dialog mode.
    m_dialog.Update();
    EXPECT_EQ(RunQueued(),
              (std::vector<int>{CMessageRemoveReplies::kSubtype, CMessageUpdateMachineState::kSubtype}));
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    EXPECT_EQ(Game().m_nGameInputState, CVasGame::kInputNormal);
    EXPECT_EQ(m_dialog.m_awaitingReply, 0);
    EXPECT_EQ(LuaString("debugResponseIndex"), "4");
    m_dialog.Update();
    EXPECT_TRUE(Posted().empty());
}

} // namespace
