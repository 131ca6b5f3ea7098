// The text messages over real files: a talk table with and without a
// 3,000 ms sound (talk-table and wave writers), a party of three from
// creature files in an area, the world screen's log, floating texts in the
// area, the mixer on the recording OpenAL; payloads pinned against the
// frame writer.
#include "tarvon/messages/CMessageTextDisplay.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/FakeAL.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/MessageBoxText.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MessageFrameTexts.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace message_text_display_test {

// Marshal allocates the buffer and this helper frees it with delete[] once the bytes are copied.
// Both outputs start at null and zero, so a message that writes nothing comes back as an empty
// string, which the last test uses to check an unsendable message.
std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Takes the whole frame, header bytes included, unlike PayloadOf, which returns what follows the
// header. The tests read a result of 1 as accepted.
int32_t ReadBack(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

// String 1 "Plain words" has no sound, string 2 "Spoken words" the 3,000 ms
// wave "SPOKEN", string 3 "Voice line" the wave "VOICE".
constexpr uint32_t kPlain = 1;
constexpr uint32_t kSpoken = 2;
constexpr uint32_t kVoiceLine = 3;
// Index into the creature file's speech table. SetUp stores kVoiceLine there, so a voice message
// for this index leads to string 3.
constexpr int kVoiceIndex = 4;
// Input states handed to SetGameInputState. A leading machine logs a line when it is forced, a
// following one logs it without that flag.
constexpr int32_t kLeading = 1282;
constexpr int32_t kFollowing = 386;

// Builds the talk table, the waves, the area and the party afresh for each test, so ids, floating
// texts and log lines do not carry over from one test to another. Tests change options and input
// state freely for the same reason.
class CMessageTextDisplayTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        // The base fixture has to come first: the install, the application and the game used below
        // belong to it.
        CreatureAppTest::SetUp();
        // A game in progress: spoken lines reach the message box.
        m_bGameInProgress = true;
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        Wave("SPOKEN", 3000);
        Wave("VOICE", 500);
        // An entry's position in this list is its string number, so inserting one shifts the
        // constants above. The first field is 1 for text alone and 3 where a wave is named as
        // well; entry 0 is a filler that keeps the numbering starting at 1.
        std::vector<datakit::TlkEntry> entries = {
            {0, "", 0, 0, ""},
            {1, "", 0, 0, "Plain words"},
            {3, "SPOKEN", 0, 0, "Spoken words"},
            {3, "VOICE", 0, 0, "Voice line"},
        };
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        m_area = &Area(std::vector<std::string>(20, std::string(40, '.')));
        // The table is opened from the install, so dialog.tlk has to be written before this call.
        m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
        m_mixer->SetActiveArea(m_area);
        m_mixer->SetListenPosition(100, 100, 0);
        const char* names[] = {"Rowan", "Tamsin", "Maren"};
        // The members stand at x = 100, 160 and 220 on open ground, the first one exactly at the
        // listening position. Each gets the same voice entry but a name of its own, so a logged
        // name tells which slot was looked up.
        for (int slot = 0; slot < 3; ++slot) {
            datakit::CreatureFile file;
            file.ea = 2;
            file.speech[size_t(kVoiceIndex)] = kVoiceLine;
            CGameSprite* member = Build(file);
            ASSERT_NE(member, nullptr);
            member->m_sName = names[slot];
            Place(*member, *m_area, CPoint(100 + 60 * slot, 100));
            // The party table holds object ids, not pointers; m_party keeps the pointers for the
            // tests.
            Game().m_characters[slot] = member->m_id;
            m_party[slot] = member;
        }
        Game().GetOptions()->m_bDuplicateFloatingText = 1;
        Game().SetGameInputState(CVasGame::kInputNormal);
    }
    void TearDown() override
    {
        // The base takes its objects down while the mixer is still registered. The service pointer
        // is cleared next and the mixer deleted last, so nothing can reach a deleted mixer through
        // it.
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    void Wave(const std::string& name, uint32_t ms)
    {
        // 22,050 samples a second of 16-bit mono make 44.1 bytes per millisecond: 3,000 ms gives
        // 132,300 bytes and 500 ms gives 22,050. Lengths that are multiples of 20 ms come out as
        // whole samples without rounding. The expected floating times depend on this length.
        const std::string pcm(size_t(ms) * 441 / 10, '\x11');
        Override(name + ".wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    // Returns the live log by reference, so a test can clear it between cases.
    std::deque<CScreenWorld::CDialogLine>& Log() { return m_app->m_pScreenWorld->m_dialogLines; }
    // The text the object floats, or null.
    CGameText* Floating(const CGameObject& object)
    {
        // An object stores the id of its text, not a pointer. An id of -1, an id the registry no
        // longer resolves and an object of another type all read as no text.
        CGameObject* found = nullptr;
        if (object.m_floatingTextId == -1 ||
            Game().m_objectRegistry.GetShared(uint32_t(object.m_floatingTextId), &found) !=
                CGameObjectRegistry::kSuccess)
            return nullptr;
        return dynamic_cast<CGameText*>(found);
    }
    // Every text still registered in the area's flight list.
    std::vector<CGameText*> AreaTexts(CGameArea& area)
    {
        // Reads the list of pending additions, which stores object ids in pointer-sized slots. Ids
        // that no longer resolve are skipped, so a replaced text is not counted even if its id is
        // still listed.
        std::vector<CGameText*> texts;
        CPtrList& added = area.m_pendingAdd[DRAW_LIST_FLIGHT];
        for (POSITION p = added.GetHeadPosition(); p;) {
            const int32_t id = int32_t(reinterpret_cast<intptr_t>(added.GetNext(p)));
            CGameObject* object = nullptr;
            if (Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
                if (auto* text = dynamic_cast<CGameText*>(object))
                    texts.push_back(text);
        }
        return texts;
    }
    bool SomethingPlays() const
    {
        // Tells that some source has played, not which one, so it proves something just for the
        // first sound of a test.
        for (const auto& [name, source] : m_al.sources)
            if (source.plays > 0)
                return true;
        return false;
    }
    void Unfloat(CGameObject& object)
    {
        // The id is reset even when no text was found, so a stale one cannot make the next case
        // look as if it had floated something.
        if (CGameText* text = Floating(object))
            text->RemoveFromArea();
        object.m_floatingTextId = -1;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // mixer created and deleted between them.
    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_party[3] = {};
};

// Mode 0 logs, mode 2 floats, and mode 1 floats and also logs if duplicates are on: with the
// option at 0 its row expects a text but no log line. The dialog rows all use mode 0, so they vary
// the log alone.
TEST_F(CMessageTextDisplayTest, ModesDialogsAndTheDuplicateOptionDecideLogAndFloat)
{
    CGameSprite& speaker = *m_party[0];
    const int32_t id = speaker.m_id;
    const struct Case {
        const char* what;
        int32_t mode;
        int32_t duplicate;
        int32_t input;
        uint8_t forced;
        bool logged;
        bool floated;
    } cases[] = {
        {"mode 0", 0, 1, CVasGame::kInputNormal, 0, true, false},
        {"mode 1", 1, 1, CVasGame::kInputNormal, 0, true, true},
        {"mode 1 without duplicates", 1, 0, CVasGame::kInputNormal, 0, false, true},
        {"mode 2", 2, 1, CVasGame::kInputNormal, 0, false, true},
        {"leading a dialog", 0, 1, kLeading, 0, false, false},
        {"leading a dialog, forced", 0, 1, kLeading, 1, true, false},
        {"following a dialog", 0, 1, kFollowing, 0, true, false},
    };
    for (const Case& c : cases) {
        // The rows share one speaker and one log, so both are emptied first; otherwise a line or
        // text left by the row before could satisfy this one.
        Log().clear();
        Unfloat(speaker);
        Game().GetOptions()->m_bDuplicateFloatingText = c.duplicate;
        Game().SetGameInputState(c.input);
        CMessageDisplayTextRef(-1, kPlain, 0x112233, 0x445566, -1, 0, c.mode, c.forced, 1, id, id).Run();
        ASSERT_EQ(Log().size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged) {
            EXPECT_EQ(Log()[0].m_text, "Plain words") << c.what;
            // The two colours differ so that swapping name and text colour would show.
            EXPECT_EQ(Log()[0].m_nameColor, 0x112233u) << c.what;
            EXPECT_EQ(Log()[0].m_textColor, 0x445566u) << c.what;
        }
        CGameText* text = Floating(speaker);
        ASSERT_EQ(text != nullptr, c.floated) << c.what;
        if (text != nullptr) {
            EXPECT_EQ(text->m_text, "Plain words") << c.what;
            EXPECT_EQ(text->m_ownerId, id) << c.what;
            EXPECT_EQ(text->m_nRemaining, 40) << c.what; // 20, doubled for its one line
        }
    }

    // The literal line: a leader of a dialog logs it only when forced, a
    // follower always; an overhead line floats and goes to the log only
    // with duplicates on.
    const struct Literal {
        int32_t input;
        uint8_t forced;
        uint8_t overhead;
        int32_t duplicate;
        bool logged;
    } literals[] = {{kLeading, 0, 0, 1, false}, {kLeading, 1, 0, 1, true}, {kFollowing, 0, 0, 1, true},
                    {CVasGame::kInputNormal, 0, 1, 0, false}, {CVasGame::kInputNormal, 0, 1, 1, true}};
    for (const Literal& l : literals) {
        Log().clear();
        Unfloat(speaker);
        Game().SetGameInputState(l.input);
        Game().GetOptions()->m_bDuplicateFloatingText = l.duplicate;
        CMessageDisplayText line("Rowan", "Look out", 1, 2, -1, id, id);
        // The constructor takes neither flag, so both are set on the message before it runs.
        line.m_bForced = l.forced;
        line.m_bOverhead = l.overhead;
        line.Run();
        EXPECT_EQ(Log().size(), l.logged ? 1u : 0u) << l.input << " " << int(l.forced) << " " << int(l.overhead);
        // Floating follows the overhead flag alone: the row with duplicates off still floats,
        // though it logs nothing.
        EXPECT_EQ(Floating(speaker) != nullptr, l.overhead == 1);
    }
}

TEST_F(CMessageTextDisplayTest, NamesSoundsAndTheFloatingTextAnObjectKeeps)
{
    CGameSprite& speaker = *m_party[1];
    const int32_t id = speaker.m_id;

    // -4 names the member of slot 2; an empty slot names nobody and the
    // line still shows; a missing target still logs.
    CMessageDisplayTextRef(-4, kPlain, 0, 0, -1, 0, 0, 0, 1, id, id).Run();
    // In both references used here the slot is the negated number less 2: -4 gives slot 2 and -6
    // gives slot 4, which is emptied for this case.
    Game().m_characters[4] = -1;
    CMessageDisplayTextRef(-6, kPlain, 0, 0, -1, 0, 0, 0, 1, id, id).Run();
    // With no target there is nothing to float over, so this mode 1 line can show just in the log,
    // which it reaches because SetUp turned duplicates on.
    CMessageDisplayTextRef(-1, kPlain, 0, 0, -1, 0, 1, 0, 1, -1, -1).Run();
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].m_name, "Maren");
    EXPECT_EQ(Log()[1].m_name, "");
    EXPECT_EQ(Log()[1].m_text, "Plain words");
    EXPECT_EQ(Log()[2].m_text, "Plain words");

    // A text with a 3,000 ms sound floats for 3000 / 60 + 15 and keeps that
    // time; the sound plays, unpositioned, on the text channel.
    CMessageDisplayTextRef(-1, kSpoken, 0, 0, -1, 0, 2, 0, 1, id, id).Run();
    CGameText* spoken = Floating(speaker);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->m_text, "Spoken words");
    EXPECT_EQ(spoken->m_nRemaining, 65);
    // The lines before this one used string 1, which has no sound, so the play seen here comes
    // from the spoken text.
    EXPECT_TRUE(SomethingPlays());

    // Two sends for one creature reuse its text; two literal lines replace it.
    CMessageDisplayTextRefSend(-1, kPlain, 0, 0, -1, 0, 1, id, id).Run();
    CGameText* first = Floating(speaker);
    ASSERT_NE(first, nullptr);
    // Kept as an id because the literal lines below replace the text, after which the old pointers
    // should not be read.
    const int32_t firstId = speaker.m_floatingTextId;
    // The first send already reuses the text left by the spoken line above, rather than making one
    // of its own.
    EXPECT_EQ(firstId, spoken->m_id);
    CMessageDisplayTextRefSend(-1, kSpoken, 0, 0, -1, 0, 1, id, id).Run();
    EXPECT_EQ(speaker.m_floatingTextId, firstId);
    EXPECT_EQ(Floating(speaker)->m_text, "Spoken words");
    for (const char* words : {"One", "Two"}) {
        CMessageDisplayText line("", words, 0, 0, -1, id, id);
        line.m_bOverhead = 1;
        line.Run();
    }
    ASSERT_NE(Floating(speaker), nullptr);
    EXPECT_NE(speaker.m_floatingTextId, firstId);
    EXPECT_EQ(Floating(speaker)->m_text, "Two");
    // Of the texts made in this test, one still resolves: "Two" took the place of both the reused
    // text and "One".
    EXPECT_EQ(AreaTexts(*m_area).size(), 1u);

    // A creature out of every area floats nothing.
    CGameSprite& away = *m_party[2];
    // This member has not been the target of an earlier line, so an id of -1 afterwards shows that
    // no text was made for it. It keeps its object id, so the message still finds it.
    away.RemoveFromArea();
    CMessageDisplayTextRef(-1, kPlain, 0, 0, -1, 0, 2, 0, 1, away.m_id, away.m_id).Run();
    EXPECT_EQ(away.m_floatingTextId, -1);
}

TEST_F(CMessageTextDisplayTest, PointTextsBelongToTheirTargetUnlessItIsAnAreaScriptOwner)
{
    // It registers itself.
    CGameAIArea* owner = new CGameAIArea;
    // The owner has to stand in an area, since the text is placed in the area of its target.
    owner->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);

    CMessageDisplayTextRefPoint(kPlain, 0x7F7F7F, CPoint(200, 150), owner->m_id, owner->m_id).Run();
    EXPECT_EQ(owner->m_floatingTextId, -1);
    const auto texts = AreaTexts(*m_area);
    ASSERT_EQ(texts.size(), 1u);
    // The text has no owner and stays at the given point, while the owner object's own text id is
    // left at -1.
    EXPECT_EQ(texts[0]->m_ownerId, -1);
    EXPECT_EQ(texts[0]->m_position, CPoint(200, 150));

    // A creature's point text is its own (and so shows over it) and is
    // re-texted in place.
    CGameSprite& member = *m_party[0];
    CMessageDisplayTextRefPoint(kPlain, 0, CPoint(10, 20), member.m_id, member.m_id).Run();
    CGameText* text = Floating(member);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_ownerId, member.m_id);
    EXPECT_EQ(text->m_text, "Plain words");
    CMessageDisplayTextRefPoint(kSpoken, 0, CPoint(30, 40), member.m_id, member.m_id).Run();
    // Same object, new words: the time becomes 65 because string 2 brings its 3,000 ms sound with
    // it, 3000 / 60 + 15.
    EXPECT_EQ(Floating(member), text);
    EXPECT_EQ(text->m_nRemaining, 65);
}

// The path runs from index 4 through the member's speech table to string 3, and from there to both
// the words "Voice line" and the wave "VOICE".
TEST_F(CMessageTextDisplayTest, AVoiceSetEntryIsSpokenOnTheVoiceChannelLoggedAndFloated)
{
    CGameSprite& member = *m_party[0];
    Game().GetOptions()->m_bDuplicateFloatingText = 1;
    Game().GetOptions()->m_displayVerbalText = 1;
    // Emptied first so that the last line read below can come from this message alone.
    ClearMessageBox();
    CMessageVerbalConstant(kVoiceIndex, 1, member.m_id, member.m_id).Run();
    CSound& voice = member.Sounds().m_voice;
    EXPECT_TRUE(voice.IsSoundPlaying(0));
    EXPECT_EQ(voice.GetResRef(), CResRef("VOICE"));
    EXPECT_EQ(voice.GetChannel(), member.GetVoiceChannel());
    EXPECT_EQ(MessageBoxLastLine(), "Rowan: Voice line");
    ASSERT_NE(Floating(member), nullptr);
    EXPECT_EQ(Floating(member)->m_text, "Voice line");
}

TEST_F(CMessageTextDisplayTest, PayloadsMatchTheFrameWriterAndEveryCutIsRefused)
{
    // Lines go to the log alone, without the running game's message box.
    Game().m_bGameInProgress = 0;
    CGameSprite& member = *m_party[0];
    // On the wire an object is named by its controlling player and that player's id for it.
    // Marshal writes the pair {2, 0x20} from these two fields, and the registration below lets a
    // received pair find the same member again.
    member.m_controllerPlayer = 2;
    member.m_controllerObjectId = 0x20;
    Game().m_remoteObjects.Add(2, 0x20, uint32_t(member.m_id), 0);
    m_app->m_network.m_nSessionState = 1;
    SetSessionSlot(m_app->m_network, 0, 1, "player1");
    // Player 2 sits in slot 1, and the frames below are delivered as coming from slot 1, so the
    // sender agrees with the player named in the pair.
    SetSessionSlot(m_app->m_network, 1, 2, "player2");
    const int32_t id = member.m_id;
    const struct {
        const char* name;
        std::function<CMessage*()> sent;
        std::function<CMessage*()> empty;
        std::string rest;
        size_t size;
    } cases[] = {
        {"CMessageDisplayText",
         [&] {
             auto* line = new CMessageDisplayText("Rowan", "Hello there", 7, 8, -1, id, id);
             line->m_spare = 3;
             line->m_bOverhead = 1;
             line->m_bForced = 1;
             return line;
         },
         [] { return new CMessageDisplayText; }, datakit::DisplayTextRest("Rowan", "Hello there", 7, 8, -1, 3, 1, 1),
         27 + 5 + 11},
        {"CMessageDisplayTextRef",
         [&] { return new CMessageDisplayTextRef(-4, kSpoken, 12507095, 14141600, 9, 3, 1, 1, 0, id, id); },
         [] { return new CMessageDisplayTextRef; },
         datakit::DisplayTextRefRest(-4, kSpoken, 12507095, 14141600, 9, 3, 1, 0, 1), 32},
        {"CMessageDisplayTextRefSend",
         [&] { return new CMessageDisplayTextRefSend(-2, kPlain, 1, 2, -1, 5, 1, id, id); },
         [] { return new CMessageDisplayTextRefSend; }, datakit::DisplayTextRefSendRest(-2, kPlain, 1, 2, -1, 5, 1),
         30},
        {"CMessageDisplayTextRefPoint",
         [&] { return new CMessageDisplayTextRefPoint(kPlain, 99, CPoint(-3, 400), id, id); },
         [] { return new CMessageDisplayTextRefPoint; }, datakit::DisplayTextRefPointRest(kPlain, 99, -3, 400), 24},
        {"CMessageVerbalConstant", [&] { return new CMessageVerbalConstant(kVoiceIndex, 1, id, id); },
         [] { return new CMessageVerbalConstant; }, datakit::VerbalConstantRest(kVoiceIndex, 1), 13},
    };
    for (const auto& k : cases) {
        // The factories return new objects, owned here by the unique pointers for one pass of the
        // loop.
        std::unique_ptr<CMessage> sent(k.sent());
        const std::string payload = PayloadOf(*sent);
        EXPECT_EQ(payload, datakit::MessagePayload({2, 0x20}, k.rest)) << k.name;
        EXPECT_EQ(payload.size(), k.size) << k.name;
        const uint8_t subtype = uint8_t(sent->GetSubtype());
        const std::string frame = datakit::MessageFrame(subtype, {2, 0x20}, k.rest);
        std::unique_ptr<CMessage> received(k.empty());
        ASSERT_EQ(ReadBack(*received, frame), 1) << k.name;
        // The pair has been turned back into this machine's own id.
        EXPECT_EQ(received->m_targetId, id) << k.name;
        // Marshalling the received message again compares all the transmitted fields at once,
        // without naming each member.
        EXPECT_EQ(PayloadOf(*received), payload) << k.name;
        EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 1, frame, k.name));
    }

    // Received empty, a line by reference plays its sound and only logs.
    CMessageDisplayTextRef empty;
    EXPECT_EQ(empty.m_nameRef, -1);
    // The reference is unsigned, so its empty value is compared after a cast to signed.
    EXPECT_EQ(int32_t(empty.m_textRef), -1);
    EXPECT_EQ(empty.m_mode, 0);
    EXPECT_EQ(empty.m_bForced, 0);
    EXPECT_EQ(empty.m_bPlaySound, 1);

    // The text classes go with the empty pair and run for an unknown one;
    // the voice needs its creature at both ends.
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageDisplayTextRefPoint>(kPlain, 0, CPoint(1, 2), 424242, 424242)),
              datakit::MessagePayload({0, 0xFFFFFFFFu}, datakit::DisplayTextRefPointRest(kPlain, 0, 1, 2)));
    // No object has the id 424242. The point text above is still written, with the empty pair,
    // while the voice message writes nothing at all.
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageVerbalConstant>(kVoiceIndex, 0, 424242, 424242)), "");
    Log().clear();
    // The pair {2, 0x99} was not registered, yet the frame is accepted: a mode 0 line needs no
    // object to appear in the log.
    EXPECT_TRUE(RunFrame(m_app->m_messenger, 1,
                         datakit::MessageFrame(17, {2, 0x99},
                                               datakit::DisplayTextRefRest(-1, kPlain, 0, 0, -1, 0, 0, 1, 0))));
    EXPECT_EQ(Log().size(), 1u);
    // Captures the program's diagnostic log, not the dialog log that Log() returns. It starts just
    // before the refused frame so that the single line expected is that frame's.
    LogCapture log;
    EXPECT_FALSE(RunFrame(m_app->m_messenger, 1,
                          datakit::MessageFrame(65, {2, 0x99}, datakit::VerbalConstantRest(kVoiceIndex, 0))));
    EXPECT_TRUE(LoggedOneLine(log, {"CMessageVerbalConstant"}));
    // The session set up by hand is ended before the fixture is torn down.
    m_app->m_network.m_nSessionState = 0;
}

} // namespace message_text_display_test
