// The dialog flow and dialog state messages over real dialog files and
// creatures: their payloads against the data-kit writer, the one line each
// refused frame leaves, and what each does where it runs (the dialog
// loaded, dialog mode entered and left, the start asked of another machine
// and its answer, the dialog values of creatures and of the world screen).
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"

#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/script/DialogAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/DialogMessageWriter.h"
#include "tools/datakit/MenuTextWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace message_dialog_test {

using datakit::DialogFileWriter;
// Marks an absent index in the dialog files written here. A state given it as its start condition
// cannot open a dialog, which is why "SHUT", whose one state has it, never starts.
constexpr uint32_t kNone = DialogFileWriter::kNone;
// Input states expected in dialog mode: this one where the machine leads the dialog, kFollows
// where another machine does. GetInControlOfDialog must agree with them, 1 for kLeads and 0 for
// kFollows.
constexpr int32_t kLeads = 0x502;
constexpr int32_t kFollows = 0x182;

// Gives the bytes Marshal writes, without the three header bytes. The caller of Marshal owns the
// buffer, so it is copied into the string and released with delete[].
std::string PayloadOf(CMessage& message)
{
    // Both start out empty, so a message that marshals nothing gives an empty string, and delete[]
    // does nothing on a null pointer.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Takes a whole frame, not a bare payload: 0xFF, 0x43 ('C') and the subtype must stand before the
// bytes from PayloadOf. Returns what Unmarshal returns, 1 when the frame is taken.
int32_t ReadBack(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

// An owner whose own dialog "TALK" has two states (the greeting with two
// replies, the second leading on to state 1 of its second dialog "QUIET",
// written alike); a party
// member who talks to it; a creature whose dialog "SHUT" never opens. Each
// is known under a pair of player 2's machine.
class CMessageDialogTest : public DialogAppTest {
protected:
    void SetUp() override
    {
        // Runs first because the app, the world screen and the area used below come from the base
        // fixture.
        DialogAppTest::SetUp();
        datakit::MenuTextWriter w;
        for (const char* name : {"WORLD_DIALOG", "WORLD_ACTIONBAR", "WORLD_CONTAINER"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        uiPushMenu("WORLD_ACTIONBAR");
        DialogFileWriter talk;
        // This condition always holds, so state 0 is the state that opens the dialog. State 1 has
        // no condition and is reached only through a reply.
        const uint32_t start = talk.AddStartCondition("!False()");
        // The second and third numbers are the index of the first reply and the count of replies:
        // state 0 takes replies 0 and 1, state 1 takes reply 2 alone. The order of the AddReply
        // calls must match these ranges.
        talk.AddState({10, 0, 2, start});
        talk.AddState({11, 2, 1, kNone});
        // The 0x8 flag is what ends the dialog. Reply 1 lacks it and names a dialog and a state to
        // go on with instead.
        talk.AddReply({0x1 | 0x8, 20, 0, kNone, kNone, "", 0}); // ends the dialog
        talk.AddReply({0x1, 21, 0, kNone, kNone, "QUIET", 1});  // on in the second dialog
        talk.AddReply({0x1 | 0x8, 22, 0, kNone, kNone, "", 0}); // state 1's farewell
        // All three files have the same content, so a test can tell them apart only by the dialog
        // object in use or its m_resRef, never by the number of states or replies.
        WriteDialog("TALK", talk);
        WriteDialog("QUIET", talk);
        WriteDialog("OTHER", talk);
        DialogFileWriter shut;
        shut.AddState({10, 0, 0, kNone});
        WriteDialog("SHUT", shut);
        m_owner = &Creature(1, "TALK", CPoint(300, 200));
        // The second dialog name of the creature. Its cached dialog is expected in
        // m_pDialogStates[1], while "TALK" belongs in m_pDialogStates[0].
        m_owner->m_interactionDialog = CResRef("QUIET");
        m_member = &Creature(2, "", CPoint(330, 200), 2);
        m_member->m_liveType.m_ea = 2;
        m_silent = &Creature(3, "SHUT", CPoint(360, 200));
        // Frames in the tests name the member as {2, 0x20}, the owner as {2, 0x10} and the silent
        // creature as {2, 0x30}. The object numbers 0x77 and 0x99 stay unregistered, for the cases
        // with an unknown creature.
        Remote(*m_member, 2, 0x20);
        Remote(*m_owner, 2, 0x10);
        Remote(*m_silent, 2, 0x30);
        m_app->SelectEngine(m_world);
        m_world->m_pDialog = m_world->m_pOwnDialog;
        // The clock starts out running, so that a test can see dialog mode stop it.
        Game().m_worldTime.m_active = 1;
        // Discards what the setup itself posted, so that Posted() later shows only what a test
        // caused.
        DropPosted();
    }
    void TearDown() override
    {
        // A test may leave m_pDialog null or at a cached dialog of a creature, so it goes back to
        // the screen's own dialog before the base class takes the rest down.
        m_world->m_pDialog = m_world->m_pOwnDialog;
        uiClearMenus();
        DialogAppTest::TearDown();
    }
    // Registers a creature in both directions. The controller fields give the pair written when a
    // message about it is marshalled, and the entry in m_remoteObjects turns that pair back into
    // the local id on reading. If the two disagreed, a frame would not come back to the creature
    // it was made for. A second call with another player changes the controller and adds a further
    // entry.
    void Remote(CGameObject& object, uint32_t player, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(player);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(player, remote, uint32_t(object.m_id), 0);
    }
    // A session of players 1 and 2; this machine is the host or player 2.
    void JoinSession(bool host)
    {
        CNetwork& network = m_app->m_network;
        // The session is set up by hand in the network object's fields; LeaveSession puts the
        // state, the host flag and the local slot back to 0.
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        // The argument is a slot index, not a player number: slot 0 holds player 1, the host, and
        // slot 1 holds player 2. Both slots are filled whichever machine is the local one.
        SetLocalSlot(network, host ? 0 : 1);
    }
    void LeaveSession()
    {
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
        SetLocalSlot(m_app->m_network, 0);
    }
    // Reads the frame back into a fresh message of the class and runs it
    // when it is taken, as the receiver does.
    template <class T>
    bool Receive(const std::string& frame)
    {
        // The message is run directly, past the messenger and the router, so most tests need no
        // session. False means that the frame was refused and nothing ran; a frame that is taken
        // may still change nothing when it runs.
        T message;
        if (!ReadBack(message, frame))
            return false;
        message.Run();
        return true;
    }

    // Set in SetUp from the references Creature returns. The tests only borrow these and do not
    // delete them.
    CGameSprite* m_owner = nullptr;
    CGameSprite* m_member = nullptr;
    CGameSprite* m_silent = nullptr;
};

// Every class's payload has its wire size; three are pinned byte for byte,
// and what reads back marshals the same again. Without a registered target
// only the exit, the start's answer and the dialog name are sent, with the
// null pair.
TEST_F(CMessageDialogTest, PayloadsHaveTheirWireSizesAndReadBack)
{
    const int32_t owner = m_owner->m_id;
    const int32_t member = m_member->m_id;
    CMessageLoadDialog load("DLGA", owner, member, member, 0);
    // The explicit length keeps the zero bytes inside the literal. The parts are the target pair
    // {2, 0x20}, a two-byte length 4 with the name, the four-byte number 0 and the owner's pair
    // {2, 0x10}: 8 + 6 + 4 + 8 = 26.
    EXPECT_EQ(PayloadOf(load), std::string("\x02\0\0\0\x20\0\0\0" "\x04\0DLGA" "\0\0\0\0" "\x02\0\0\0\x10\0\0\0", 26));
    CMessageRemoveReplies remove(1, 0, 0xBED7D7, "Rowan", member, member);
    // The wire order differs from the constructor's: the name comes first, then 1 and 0 as
    // four-byte numbers, then 0xBED7D7 with its low byte first, as D7 D7 BE 00. That makes 8 + 7 +
    // 4 + 4 + 4 = 27 bytes.
    EXPECT_EQ(PayloadOf(remove),
              std::string("\x02\0\0\0\x20\0\0\0" "\x05\0Rowan" "\x01\0\0\0" "\0\0\0\0" "\xD7\xD7\xBE\0", 27));
    CMessageSetInDialog inDialog(1, -1, member, member);
    // The first value takes one byte and the second two, so -1 travels as FF FF and has to be read
    // back as a signed 16-bit number.
    EXPECT_EQ(PayloadOf(inDialog), std::string("\x02\0\0\0\x20\0\0\0" "\x01\xFF\xFF", 11));

    // One message class: sent builds a filled message for a given target id, empty builds the one
    // that reads the frame. Both return new objects which the loop takes over. The last two
    // numbers are the payload sizes for a registered target and for an unknown one.
    struct Case {
        const char* name;
        std::function<CMessage*(int32_t target)> sent;
        std::function<CMessage*()> empty;
        uint32_t size;
        uint32_t sizeUnregistered;
    };
    // Each size is the eight-byte target pair plus the class's own fields. The start has a name of
    // 2 + 4 bytes and a second pair, 8 + 6 + 8 = 22; the wait has a four-byte number and a pair, 8
    // + 4 + 8 = 20; a single flag gives 9. The dialog name spends one byte besides its four
    // letters, 8 + 1 + 4 = 13. An unregistered size of 0 means that nothing is marshalled at all.
    const Case cases[] = {
        {"enter", [&](int32_t t) { return new CMessageEnterDialog(1, 1, 7, -1, t, t); },
         [] { return new CMessageEnterDialog; }, 21, 0},
        {"enter mode", [&](int32_t t) { return new CMessageEnterDialogMode(t, t); },
         [] { return new CMessageEnterDialogMode; }, 8, 0},
        {"exit mode", [&](int32_t t) { return new CMessageExitDialogMode(1, t, t); },
         [] { return new CMessageExitDialogMode; }, 9, 9},
        {"load", [&](int32_t t) { return new CMessageLoadDialog("TALK", owner, t, t, 3); },
         [] { return new CMessageLoadDialog; }, 26, 0},
        {"remove", [&](int32_t t) { return new CMessageRemoveReplies(1, 1, 5, "Rowan", t, t); },
         [] { return new CMessageRemoveReplies; }, 27, 0},
        {"forced end", [&](int32_t t) { return new CMessageCheckForForcedDialogEnd(1, t, t); },
         [] { return new CMessageCheckForForcedDialogEnd; }, 9, 0},
        {"start", [&](int32_t t) { return new CMessageNonControlledDialogStart("TALK", owner, t, t); },
         [] { return new CMessageNonControlledDialogStart; }, 22, 0},
        {"return", [&](int32_t t) { return new CMessageNonControlledDialogReturn(1, t, t); },
         [] { return new CMessageNonControlledDialogReturn; }, 9, 9},
        {"clear", [&](int32_t t) { return new CMessageClearDialogOnMachine(t, t); },
         [] { return new CMessageClearDialogOnMachine; }, 8, 0},
        {"wait", [&](int32_t t) { return new CMessageSetDialogWait(30, owner, t, t); },
         [] { return new CMessageSetDialogWait; }, 20, 0},
        {"talked", [&](int32_t t) { return new CMessageSetNumTimesTalkedTo(4, t, t); },
         [] { return new CMessageSetNumTimesTalkedTo; }, 12, 0},
        {"dialog name", [&](int32_t t) { return new CMessageSetDialogResRef(CResRef("TALK"), t, t); },
         [] { return new CMessageSetDialogResRef; }, 13, 13},
        {"in dialog", [&](int32_t t) { return new CMessageSetInDialog(1, 2, t, t); },
         [] { return new CMessageSetInDialog; }, 11, 0},
        {"pausing", [&](int32_t t) { return new CMessageSetDialogPausing(1, t, t); },
         [] { return new CMessageSetDialogPausing; }, 9, 0},
        {"banter time", [&](int32_t t) { return new CMessageSetBanterBlockTime(300, t, t); },
         [] { return new CMessageSetBanterBlockTime; }, 12, 0},
        {"banter flag", [&](int32_t t) { return new CMessageSetBanterBlockFlag(1, t, t); },
         [] { return new CMessageSetBanterBlockFlag; }, 9, 0},
        {"override time", [&](int32_t t) { return new CMessageSetStateOverrideTime(60, t, t); },
         [] { return new CMessageSetStateOverrideTime; }, 12, 0},
        {"override flag", [&](int32_t t) { return new CMessageSetStateOverrideFlag(1, t, t); },
         [] { return new CMessageSetStateOverrideFlag; }, 9, 0},
        {"interrupt", [&](int32_t t) { return new CMessageAllowDialogInterrupt(0, t, t); },
         [] { return new CMessageAllowDialogInterrupt; }, 9, 0},
    };
    for (const Case& k : cases) {
        std::unique_ptr<CMessage> sent(k.sent(member));
        const std::string payload = PayloadOf(*sent);
        EXPECT_EQ(payload.size(), k.size) << k.name;
        std::unique_ptr<CMessage> received(k.empty());
        // PayloadOf leaves out the header, so it is put back here. The subtype comes from the
        // message itself, which ties the frame to the class that reads it.
        const std::string frame = std::string("\xFF\x43", 2) + char(sent->GetSubtype()) + payload;
        ASSERT_EQ(ReadBack(*received, frame), 1) << k.name;
        // The pair in the frame must resolve to the same local id the message was sent with,
        // through the entry Remote made.
        EXPECT_EQ(received->m_targetId, member) << k.name;
        EXPECT_EQ(PayloadOf(*received), payload) << k.name;
        // No creature has the id 9999, so the target has no pair to write.
        std::unique_ptr<CMessage> unregistered(k.sent(9999));
        const std::string lone = PayloadOf(*unregistered);
        EXPECT_EQ(lone.size(), k.sizeUnregistered) << k.name;
        if (!lone.empty()) {
            // The null pair is player 0 with object 0xFFFFFFFF. The classes still sent in this
            // case must write it rather than a made-up reference.
            EXPECT_EQ(lone.substr(0, 8), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8)) << k.name;
        }
    }
}

// Every cut of a valid frame of each class is refused with one line naming
// the class; the pairs a class must know refuse the frame when unknown.
TEST_F(CMessageDialogTest, EveryRefusedFrameLeavesOneLine)
{
    JoinSession(true);
    CGameMessenger& messenger = m_app->m_messenger;
    const datakit::ObjectReference member{2, 0x20};
    const datakit::ObjectReference owner{2, 0x10};
    const datakit::ObjectReference unknown{2, 0x99};
    // A null second reference is valid, unlike an unknown one: the start frame below carries it
    // and still counts as a whole frame.
    const datakit::ObjectReference null{0, 0xFFFFFFFFu};
    // The rest field holds what follows the header and the target pair, which MessageFrame puts in
    // front. For the two classes with an empty rest the whole frame is 3 + 8 = 11 bytes, so their
    // cuts fall within those.
    const struct {
        const char* name;
        uint8_t subtype;
        std::string rest;
    } frames[] = {
        {"CMessageEnterDialog", 21, datakit::EnterDialogPayloadRest(0, 0, 0, 0)},
        {"CMessageEnterDialogMode", 22, ""},
        {"CMessageExitDialogMode", 24, std::string("\x01", 1)},
        {"CMessageLoadDialog", 30, datakit::LoadDialogPayloadRest("TALK", 0, owner)},
        {"CMessageRemoveReplies", 35, datakit::RemoveRepliesPayloadRest("Rowan", 5, 0, 0)},
        {"CMessageCheckForForcedDialogEnd", 92, std::string("\x00", 1)},
        {"CMessageNonControlledDialogStart", 93, datakit::DialogStartPayloadRest("TALK", null)},
        {"CMessageNonControlledDialogReturn", 94, std::string("\x01", 1)},
        {"CMessageClearDialogOnMachine", 100, ""},
        {"CMessageSetDialogWait", 40, datakit::DialogWaitPayloadRest(0, owner)},
        {"CMessageSetNumTimesTalkedTo", 48, datakit::Int32Bytes(2)},
        {"CMessageSetDialogResRef", 68, datakit::DialogNamePayloadRest("TALK")},
        {"CMessageSetInDialog", 91, datakit::InDialogPayloadRest(0, 1)},
        {"CMessageSetDialogPausing", 103, std::string("\x00", 1)},
        {"CMessageSetBanterBlockTime", 104, datakit::Int32Bytes(5)},
        {"CMessageSetBanterBlockFlag", 105, std::string("\x01", 1)},
        {"CMessageSetStateOverrideTime", 106, datakit::Int32Bytes(5)},
        {"CMessageSetStateOverrideFlag", 107, std::string("\x00", 1)},
        {"CMessageAllowDialogInterrupt", 121, std::string("\x01", 1)},
    };
    // All these frames aim at the registered member and are well formed when whole, so the missing
    // bytes are the reason for a refusal.
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, datakit::MessageFrame(f.subtype, member, f.rest), f.name));

    // These frames have their full length and are refused for their content: an unknown second
    // pair, a dialog name of eleven letters, or an unknown target in the classes that insist on
    // knowing it.
    const struct {
        const char* name;
        std::string frame;
    } refused[] = {
        {"CMessageLoadDialog", datakit::MessageFrame(30, member, datakit::LoadDialogPayloadRest("TALK", 0, unknown))},
        {"CMessageNonControlledDialogStart",
         datakit::MessageFrame(93, member, datakit::DialogStartPayloadRest("TALK", unknown))},
        {"CMessageSetDialogWait", datakit::MessageFrame(40, member, datakit::DialogWaitPayloadRest(9, unknown))},
        {"CMessageSetDialogResRef", datakit::MessageFrame(68, member, datakit::DialogNamePayloadRest("TOOLONGNAME"))},
        {"CMessageSetBanterBlockTime", datakit::MessageFrame(104, unknown, datakit::Int32Bytes(5))},
        {"CMessageSetDialogPausing", datakit::MessageFrame(103, unknown, std::string("\x01", 1))},
        {"CMessageCheckForForcedDialogEnd", datakit::MessageFrame(92, unknown, std::string("\x01", 1))},
        {"CMessageClearDialogOnMachine", datakit::MessageFrame(100, unknown)},
    };
    for (const auto& r : refused) {
        // A new capture for each frame keeps the count of one line from mixing with the lines of
        // the frames before it.
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 1, r.frame)) << r.name;
        // The 'C' in the expected text is the frame's second byte, 0x43. The class name and the
        // opening bracket after it keep a longer class name from matching.
        EXPECT_TRUE(LoggedOneLine(log, {std::string("Refused 'C' frame ") + r.name + " ("})) << r.name;
    }
    EXPECT_EQ(m_world->m_nBanterBlockTime, 5) << "the known target's setting ran, the unknown one's did not";
    LeaveSession();
}

// The owner's own dialog name uses its first cached dialog, its second
// dialog name (in any case) its second, any other name the screen's own
// dialog; replier and owner take their places and remember each other.
TEST_F(CMessageDialogTest, LoadPicksTheOwnersCachedDialogOrTheScreensOwn)
{
    const struct {
        const char* name;
        int slot; // 0 first cached, 1 second, -1 the screen's own
    } cases[] = {{"TALK", 0}, {"quiet", 1}, {"OTHER", -1}};
    for (const auto& c : cases) {
        // Cleared before each case, so that a dialog left by the previous one cannot pass for the
        // result of this load.
        m_world->m_pDialog = nullptr;
        // Both memories are emptied first; the identity checks at the end of the case then show
        // that this load filled them, the owner's with the replier and the replier's with the
        // owner.
        m_owner->LastObject(9) = CAIObjectType::NoObject;
        m_member->LastObject(9) = CAIObjectType::NoObject;
        const std::string frame = datakit::MessageFrame(30, {2, 0x20}, datakit::LoadDialogPayloadRest(c.name, 5, {2, 0x10}));
        ASSERT_TRUE(Receive<CMessageLoadDialog>(frame)) << c.name;
        // The cached dialog is looked up after the message has run, so that the comparison uses
        // the owner's slot as the load left it.
        CGameDialog* expected = c.slot >= 0 ? m_owner->m_pDialogStates[c.slot] : m_world->m_pOwnDialog;
        ASSERT_NE(expected, nullptr) << c.name;
        EXPECT_EQ(m_world->m_pDialog, expected) << c.name;
        EXPECT_EQ(expected->m_replierId, m_member->m_id) << c.name;
        EXPECT_EQ(expected->m_ownerId, m_owner->m_id) << c.name;
        // Two entries are the two states of the file, which shows that the dialog was read and not
        // merely selected.
        EXPECT_EQ(expected->m_entries.GetSize(), 2) << c.name;
        EXPECT_TRUE(m_owner->LastObject(9).SameIdentity(m_member->GetAIType())) << c.name;
        EXPECT_TRUE(m_member->LastObject(9).SameIdentity(m_owner->GetAIType())) << c.name;
    }
    // The last case loaded "OTHER" into the screen's own dialog. As the three files are alike, the
    // name is what proves which one was read.
    EXPECT_EQ(m_world->m_pOwnDialog->m_resRef, CResRef("OTHER"));

    // A replier or an owner not known here loads nothing.
    m_world->m_pDialog = nullptr;
    // The frame is taken even though its target {2, 0x77} is unknown, and only running it comes to
    // nothing. An unknown owner, by contrast, has the frame refused on reading.
    ASSERT_TRUE(Receive<CMessageLoadDialog>(
        datakit::MessageFrame(30, {2, 0x77}, datakit::LoadDialogPayloadRest("TALK", 0, {2, 0x10}))));
    // Here the replier is known and the owner is the null pair, which reads without a refusal. The
    // single check below covers both frames, since m_pDialog was null before the first.
    ASSERT_TRUE(Receive<CMessageLoadDialog>(
        datakit::MessageFrame(30, {2, 0x20}, datakit::LoadDialogPayloadRest("TALK", 0, {0, 0xFFFFFFFFu}))));
    EXPECT_EQ(m_world->m_pDialog, nullptr);
}

// Dialog mode on a following machine: whether it leads, the host's record
// of the dialog's machine, the forced-end checks of a dialog still running,
// the stopped clock and the pointer.
TEST_F(CMessageDialogTest, EnterDialogModeLeadsOnlyWhereTheSpeakerIsControlled)
{
    // The local player is 1 on the host and 2 on the guest, and a case leads exactly when its
    // controller is that player. In the last case the input state already is one of dialog mode
    // when the message arrives.
    const struct {
        const char* name;
        bool host;
        int32_t controller;
        bool running;
        int32_t input;
    } cases[] = {
        {"host, its own speaker", true, 1, false, kLeads},
        {"host, a guest's speaker", true, 2, false, kFollows},
        {"guest, its own speaker", false, 2, false, kLeads},
        {"guest, the host's speaker, a dialog running", false, 1, true, kFollows},
    };
    for (const auto& c : cases) {
        JoinSession(c.host);
        CSessionSettings& settings = Game().m_multiplayerSettings;
        settings.m_dialogActive = 0;
        // Player 7 is not in the session, so finding 7 afterwards shows that a guest left the
        // host's record alone, while a host must have replaced it with the controller.
        settings.m_dialogPlayerId = 7;
        settings.m_dialogCounter = 3;
        // Changes the member's controller for this case. The payload built below then carries the
        // pair {controller, 0x20}, and the message finds out from the controller who leads.
        Remote(*m_member, uint32_t(c.controller), 0x20);
        Game().m_worldTime.m_active = 1;
        // The pointer and the scroll direction start from values other than those expected, 0
        // against 4 and 3 against 0, so that the checks cannot pass on leftovers.
        Game().m_nDefaultPointer = 0;
        m_area->m_nScrollDirection = 3;
        m_world->m_bDialogMode = 0;
        // A dialog counts as still running by the input state alone: kLeads here makes the message
        // check the old dialog, kInputNormal does not.
        Game().SetGameInputState(c.running ? kLeads : CVasGame::kInputNormal);
        // The parties of the old dialog are the owner and the silent creature, neither of them the
        // message's target, so the posted checks show whose ids were used.
        m_world->m_pOwnDialog->m_ownerId = m_owner->m_id;
        m_world->m_pOwnDialog->m_replierId = m_silent->m_id;
        DropPosted();

        CMessageEnterDialogMode message(m_member->m_id, m_member->m_id);
        // The third header byte 0x16 is subtype 22, the enter mode message.
        ASSERT_TRUE(Receive<CMessageEnterDialogMode>(std::string("\xFF\x43\x16", 3) + PayloadOf(message))) << c.name;

        EXPECT_EQ(Game().m_nGameInputState, c.input) << c.name;
        EXPECT_EQ(m_world->GetInControlOfDialog(), c.input == kLeads ? 1 : 0) << c.name;
        if (c.host) {
            EXPECT_EQ(settings.m_dialogActive, 1) << c.name;
            EXPECT_EQ(settings.m_dialogPlayerId, c.controller) << c.name;
            EXPECT_EQ(settings.m_dialogCounter, 0) << c.name;
        } else {
            EXPECT_EQ(settings.m_dialogPlayerId, 7) << c.name;
        }
        std::vector<CMessageCheckForForcedDialogEnd*> checks;
        // Other messages may be posted along with these, so they are sorted out by type. Their
        // order is kept, as the owner's check must come before the replier's.
        for (CMessage* posted : Posted())
            if (auto* check = dynamic_cast<CMessageCheckForForcedDialogEnd*>(posted))
                checks.push_back(check);
        if (c.running) {
            ASSERT_EQ(checks.size(), 2u) << c.name;
            EXPECT_EQ(checks[0]->m_targetId, m_owner->m_id);
            EXPECT_EQ(checks[1]->m_targetId, m_silent->m_id);
            EXPECT_EQ(checks[0]->m_flag, 1);
            EXPECT_EQ(checks[1]->m_flag, 1);
        } else {
            EXPECT_TRUE(checks.empty()) << c.name;
        }
        EXPECT_EQ(Game().m_worldTime.m_active, 0) << c.name;
        EXPECT_EQ(Game().m_nDefaultPointer, 4) << c.name;
        EXPECT_EQ(m_area->m_nScrollDirection, 0) << c.name;
        EXPECT_EQ(m_world->m_bDialogMode, 1) << c.name;
        EXPECT_EQ(m_world->m_dialogArea, m_area->m_resourceName) << c.name;
        // Back out for the next case.
        m_world->m_bInControlOfDialog = 0;
        m_world->EndDialog(1);
        DropPosted();
    }
    LeaveSession();
}

// The leader's exit ends the dialog on a follower whatever dialog-step flag
// it carries.
TEST_F(CMessageDialogTest, ExitDialogModeEndsTheFollowersDialog)
{
    for (uint8_t carried : {uint8_t(0), uint8_t(1)}) {
        // Builds a follower in the middle of a dialog by hand: following input, stopped clock, no
        // control and dialog mode on.
        Game().SetGameInputState(kFollows);
        Game().m_worldTime.StopTime();
        m_world->m_bInControlOfDialog = 0;
        m_world->m_bDialogMode = 1;
        // Starts at 1, so that the 0 expected afterwards shows the flag being cleared. With a
        // carried 1 it shows as well that the carried value does not remain in it.
        m_world->m_bDialogStepRequested = 1;
        const int32_t ends = m_world->m_nDialogEnds;
        // No creature is named; with target -1 the payload is the null pair and the carried flag,
        // 9 bytes. The 0x18 in the header is subtype 24.
        CMessageExitDialogMode exit(carried, -1, -1);
        ASSERT_TRUE(Receive<CMessageExitDialogMode>(std::string("\xFF\x43\x18", 3) + PayloadOf(exit)));
        // The count must rise by exactly one: the dialog ends once for each exit received.
        EXPECT_EQ(m_world->m_nDialogEnds, ends + 1);
        EXPECT_EQ(m_world->m_bDialogStepRequested, 0);
        EXPECT_EQ(m_world->m_bDialogMode, 0);
        EXPECT_EQ(Game().m_nGameInputState, CVasGame::kInputNormal);
        EXPECT_EQ(Game().m_worldTime.m_active, 1);
        DropPosted();
    }
}

// A creature controlled elsewhere asks the one controlled here: the dialog
// starts here and the requester's machine learns whether it did.
TEST_F(CMessageDialogTest, NonControlledStartAnswersWhetherTheDialogStarted)
{
    // The owner's "TALK" can open and the silent creature's "SHUT" cannot. The last number is the
    // requester's start state once the answer has run, 2 for started and 3 for not.
    const struct {
        CGameSprite* requester;
        int32_t started;
        int32_t state;
    } cases[] = {{m_owner, 1, 2}, {m_silent, 0, 3}};
    for (const auto& c : cases) {
        // The request is pending at 1, a value neither outcome leaves behind, so a missing answer
        // would show.
        c.requester->m_nDialogStartState = 1;
        const datakit::ObjectReference requester{2, uint32_t(c.requester->m_controllerObjectId)};
        // No dialog file has the name "IGNORED", so a dialog that starts has to come from the
        // requester itself and not from the name in the frame.
        ASSERT_TRUE(Receive<CMessageNonControlledDialogStart>(
            datakit::MessageFrame(93, {2, 0x20}, datakit::DialogStartPayloadRest("IGNORED", requester))));
        CMessageNonControlledDialogReturn* answer = nullptr;
        for (CMessage* posted : Posted())
            if (auto* typed = dynamic_cast<CMessageNonControlledDialogReturn*>(posted))
                answer = typed;
        ASSERT_NE(answer, nullptr);
        // The answer goes back the other way: its target is the creature that asked, its caller
        // the member who was asked.
        EXPECT_EQ(answer->m_started, c.started);
        EXPECT_EQ(answer->m_targetId, c.requester->m_id);
        EXPECT_EQ(answer->m_callerId, m_member->m_id);
        // Up to here the answer is only posted. Processing the queue runs it and moves the
        // requester's state from 1 to 2 or 3.
        GameGetRouter()->ProcessMessages();
        EXPECT_EQ(c.requester->m_nDialogStartState, c.state);
        if (c.started) {
            EXPECT_EQ(m_world->m_pDialog->m_ownerId, c.requester->m_id);
        }
        // Ends the dialog and empties the queue before the next requester, whose answer is
        // searched for among the posted messages.
        m_world->EndDialog(1);
        DropPosted();
    }
}

// The creature values and the world-screen settings as each message sets
// them where it runs.
TEST_F(CMessageDialogTest, DialogValuesAreSetWhereTheyRun)
{
    const datakit::ObjectReference member{2, 0x20};
    // Makes the member a viewer of the area before the sighting that an in-dialog value of 1 is to
    // run.
    m_area->m_visibility.AddViewer(m_member->m_id);

    // In dialog 0: the wait ends, 0 stored, no sighting; 1 runs the sighting.
    for (uint8_t inDialog : {uint8_t(0), uint8_t(1)}) {
        m_member->m_nDialogWait = 40;
        // Serves as the trace of the sighting: set to 0 in each round, it must stay 0 for the
        // value 0 and change for 1.
        m_member->m_subclassCounter = 0;
        ASSERT_TRUE(Receive<CMessageSetInDialog>(
            datakit::MessageFrame(91, member, datakit::InDialogPayloadRest(inDialog, -1))));
        EXPECT_EQ(m_member->m_nDialogWait, 0);
        EXPECT_EQ(m_member->m_nInDialog, inDialog);
        EXPECT_EQ(m_member->m_nInDialogMode, -1) << "the partner value keeps its sign";
        EXPECT_EQ(m_member->m_subclassCounter != 0, inDialog == 1);
    }

    ASSERT_TRUE(Receive<CMessageSetDialogWait>(
        datakit::MessageFrame(40, member, datakit::DialogWaitPayloadRest(30, {2, 0x10}))));
    EXPECT_EQ(m_member->m_nDialogWait, 30);
    EXPECT_EQ(m_member->m_dialogWaitTarget, m_owner->m_id);
    // The null pair is accepted here and gives the target -1, replacing the owner's id stored by
    // the message before.
    ASSERT_TRUE(Receive<CMessageSetDialogWait>(
        datakit::MessageFrame(40, member, datakit::DialogWaitPayloadRest(5, {0, 0xFFFFFFFFu}))));
    EXPECT_EQ(m_member->m_dialogWaitTarget, -1);

    // A dialog name for a creature the sender no longer had changes nothing.
    CMessageSetDialogResRef gone(CResRef("OTHER"), 9999, 9999);
    // The sender writes the null pair for the id 9999, so the frame is well formed and taken, but
    // no creature answers to it. The owner's name is compared before the next frame really changes
    // it.
    ASSERT_TRUE(Receive<CMessageSetDialogResRef>(std::string("\xFF\x43\x44", 3) + PayloadOf(gone)));
    EXPECT_EQ(m_owner->m_dialog, CResRef("TALK"));
    ASSERT_TRUE(Receive<CMessageSetDialogResRef>(
        datakit::MessageFrame(68, {2, 0x10}, datakit::DialogNamePayloadRest("OTHER"))));
    EXPECT_EQ(m_owner->m_dialog, CResRef("OTHER"));

    ASSERT_TRUE(Receive<CMessageSetNumTimesTalkedTo>(datakit::MessageFrame(48, member, datakit::Int32Bytes(6))));
    EXPECT_EQ(m_member->m_nTalkCount, 6u);
    ASSERT_TRUE(Receive<CMessageAllowDialogInterrupt>(datakit::MessageFrame(121, member, std::string("\x00", 1))));
    EXPECT_EQ(m_member->m_bAllowDialogInterrupt, 0);

    // These five set values of the world screen, yet they still carry the member's pair, because a
    // frame with an unknown target can be refused.
    ASSERT_TRUE(Receive<CMessageSetDialogPausing>(datakit::MessageFrame(103, member, std::string("\x01", 1))));
    // A negative time is stored as it comes, neither clamped to 0 nor turned into a large positive
    // number.
    ASSERT_TRUE(Receive<CMessageSetBanterBlockTime>(datakit::MessageFrame(104, member, datakit::Int32Bytes(-2))));
    ASSERT_TRUE(Receive<CMessageSetBanterBlockFlag>(datakit::MessageFrame(105, member, std::string("\xFF", 1))));
    ASSERT_TRUE(Receive<CMessageSetStateOverrideTime>(datakit::MessageFrame(106, member, datakit::Int32Bytes(60))));
    ASSERT_TRUE(Receive<CMessageSetStateOverrideFlag>(datakit::MessageFrame(107, member, std::string("\x01", 1))));
    EXPECT_EQ(m_world->m_bNonPausingDialog, 1);
    EXPECT_EQ(m_world->m_nBanterBlockTime, -2);
    EXPECT_EQ(m_world->m_bBanterBlocked, 255) << "a flag byte widens without its sign";
    EXPECT_EQ(m_world->m_nStateOverrideTime, 60);
    EXPECT_EQ(m_world->m_bStateOverride, 1);
}

// The banter block time runs on its sender as well; dialog pausing only on
// the other machines, since its sender sets its own screen itself.
TEST_F(CMessageDialogTest, BanterTimeRunsOnItsSenderPausingDoesNot)
{
    // Both start at 0, so that the one pass of the router shows which of the two messages acted on
    // this machine.
    m_world->m_nBanterBlockTime = 0;
    m_world->m_bNonPausingDialog = 0;
    GameGetRouter()->PostMessage(new CMessageSetBanterBlockTime(90, m_member->m_id, m_member->m_id), 0);
    GameGetRouter()->PostMessage(new CMessageSetDialogPausing(1, m_member->m_id, m_member->m_id), 0);
    GameGetRouter()->ProcessMessages();
    EXPECT_EQ(m_world->m_nBanterBlockTime, 90);
    EXPECT_EQ(m_world->m_bNonPausingDialog, 0);
}

// The whole course through the router alone: the party member talks to the
// owner, the router runs what the dialog posts, the greeting shows, the
// chosen reply leaves only its echo, state 1 of the owner's second dialog
// follows and its farewell ends the dialog.
TEST_F(CMessageDialogTest, ADialogRunsThroughTheRouterFromStartToEnd)
{
    Game().m_options.m_bConfirmDialog = 0;
    ASSERT_EQ(m_world->StartDialog(m_member, m_owner, 1, 0, CString(), 0, 0), 1);
    CMessageRouter* router = GameGetRouter();
    // StartDialog leaves part of its work in posted messages, so the state and the replies are
    // checked after the router has run them.
    router->ProcessMessages();
    EXPECT_EQ(m_world->m_pDialog, m_owner->m_pDialogStates[0]);
    EXPECT_EQ(m_world->m_pDialog->m_currentState, 0);
    EXPECT_EQ(LuaLength("worldPlayerDialogChoices"), 2);
    // Takes away the lines shown so far, so that the later call returns only what the chosen reply
    // and state 1 add.
    TakeLines();

    // The index counts the offered replies from 0, so 1 is the reply that leads on to state 1 of
    // "QUIET".
    m_world->OnDialogReplyClick(1);
    // The limit of 20 rounds lets a dialog that never moves on fail the checks below instead of
    // hanging the test. m_pDialog is read anew in each round, since it changes from the first
    // cached dialog to the second on the way.
    for (int i = 0; i < 20 && m_world->m_pDialog->m_currentState != 1; ++i) {
        // Zeroed before each update, so that the loop does not have to wait for the scroll time to
        // run out.
        m_world->m_pDialog->m_scrollTime = 0;
        m_world->m_pDialog->Update();
        router->ProcessMessages();
    }
    EXPECT_EQ(m_world->m_pDialog, m_owner->m_pDialogStates[1]);
    EXPECT_EQ(m_world->m_pDialog->m_currentState, 1);
    const std::vector<std::string> lines = TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(LuaLength("worldPlayerDialogChoices"), 1) << "state 1 offers its farewell alone";

    // Recorded before the click, so that the loop can tell the end of this dialog from earlier
    // ones.
    const int32_t ends = m_world->m_nDialogEnds;
    // The farewell is reply 2 in the file, but state 1 offers it alone, so its index here is 0.
    m_world->OnDialogReplyClick(0);
    for (int i = 0; i < 20 && m_world->m_nDialogEnds == ends; ++i) {
        m_world->m_pDialog->Update();
        router->ProcessMessages();
    }
    EXPECT_GT(m_world->m_nDialogEnds, ends);
    EXPECT_EQ(Game().m_nGameInputState, CVasGame::kInputNormal);
}

} // namespace message_dialog_test
