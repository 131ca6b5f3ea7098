// The course of a dialog over real files and objects: opening, offering and
// carrying out replies, the frame update, continuing in another dialog,
// rumours, and the whole course played by a Lua table of replies.

#include "pellix/base/PellixClock.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tests/tarvon/script/DialogAppFixture.h"

#include <gtest/gtest.h>

namespace {

using datakit::DialogFileWriter;
// Stands for "no index" in the state and reply records below. A state with it does not open, a
// reply condition with it asks False(), and an action with it queues no response.
constexpr uint32_t kNone = DialogFileWriter::kNone;

// Lists the action ids in queue order, so a test can compare contents and order in one step.
// GetNext returns the element at pos and moves pos on, which is why the loop has no step of its
// own.
std::vector<int16_t> ActionIds(const CTypedPtrList<CPtrList, CAIAction*>& actions)
{
    std::vector<int16_t> ids;
    for (POSITION pos = actions.GetHeadPosition(); pos != nullptr;)
        ids.push_back(actions.GetNext(pos)->m_actionId);
    return ids;
}

// SetUpParties has to run before a test uses m_owner or m_replier, which are null until then.
// OneState only writes the file; the test still has to call LoadDialog("ONE", ...).
class CGameDialogFlowTest : public DialogAppTest {
protected:
    // One state (text 10, opening) whose replies are given.
    void OneState(const std::vector<DialogFileWriter::Reply>& replies, const std::vector<std::string>& actions = {})
    {
        DialogFileWriter w;
        const uint32_t start = w.AddStartCondition("!False()");
        for (const std::string& action : actions)
            w.AddAction(action);
        // The fields are text, first reply, number of replies and starting condition index. The
        // single state claims every reply from 0 on, so a reply's index in the state equals its
        // position in the list passed in.
        w.AddState({10, 0, uint32_t(replies.size()), start});
        for (const auto& reply : replies)
            w.AddReply(reply);
        WriteDialog("ONE", w);
    }
    CGameSprite& Owner() { return *m_owner; }
    void SetUpParties()
    {
        // The owner carries the dialog name "ONE", the one OneState writes. The replier gets an
        // empty name, so a search for a creature by dialog name must not settle on it.
        m_owner = &Creature(1, "ONE", CPoint(300, 200));
        m_replier = &Creature(2, "", CPoint(330, 200), 2);
    }

    CGameSprite* m_owner = nullptr;
    CGameSprite* m_replier = nullptr;
};

TEST_F(CGameDialogFlowTest, StartOpensTheSmallestHoldingStartIndexElseSpeaksItsFallback)
{
    DialogFileWriter w;
    const uint32_t fails = w.AddStartCondition("False()");
    const uint32_t holds = w.AddStartCondition("!False()");
    // Its returned index is not kept; it is 2, the third condition added, and the state with text
    // 10 names it by that number.
    w.AddStartCondition("!False()");
    w.AddState({10, 0, 0, 2});  // holds, index 2
    w.AddState({11, 0, 0, holds});  // holds, index 1: opens
    w.AddState({12, 0, 0, fails});  // index 0 does not hold
    w.AddState({13, 0, 0, kNone});  // never opens
    WriteDialog("OPENS", w);
    SetUpParties();
    m_dialog.LoadDialog("OPENS", m_replier->m_id, m_owner->m_id, 5);
    m_dialog.m_replyValue = 9;

    // States are tried by starting index, not by file order: state 3 (none) cannot open, state 2
    // (index 0) fails, state 1 (index 1) holds and wins. State 0 holds too, but its index 2 comes
    // later.
    EXPECT_TRUE(m_dialog.Start(m_owner));
    ASSERT_EQ(PostedSubtypes(), std::vector<int>{CMessageEnterDialog::kSubtype});
    const auto* enter = PostedAt<CMessageEnterDialog>(0);
    // The message names the state by its position in the file. In the starting order this state
    // stands third, so a position taken from there would give 2.
    EXPECT_EQ(enter->m_state, 1);
    // A fresh start sends 1 here, while a reply that continues into another state sends 0, as the
    // update test checks.
    EXPECT_EQ(enter->m_flag, 1);
    EXPECT_EQ(enter->m_dialogValue, 5);
    EXPECT_EQ(enter->m_replyValue, 9);
    EXPECT_EQ(enter->m_targetId, m_owner->m_id);
    EXPECT_EQ(enter->m_callerId, m_owner->m_id);
    DropPosted();

    // Nothing opens: the owner's dialog fallback sound (category 34) when
    // its sound set has one.
    DialogFileWriter closed;
    closed.AddState({10, 0, 0, kNone});
    WriteDialog("CLOSED", closed);
    m_dialog.LoadDialog("CLOSED", m_replier->m_id, m_owner->m_id, 0);
    // With no sound set up for category 34 the failed start leaves no trace: no message, and
    // m_hasSpeech stays 0.
    EXPECT_FALSE(m_dialog.Start(m_owner));
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_dialog.m_hasSpeech, 0);

    // Category 34 gets exactly one slot, number 20, so the choice of sound cannot vary. The slot
    // must also be filled in the creature's own sound set, which the 7 below does.
    Game().m_ruleTables.m_speechFirst[34] = 20;
    Game().m_ruleTables.m_speechCount[34] = 1;
    m_owner->m_baseStats.m_speech[20] = 7;
    // Start still returns false when it speaks the fallback: the result tells whether a state
    // opened, not whether something was posted.
    EXPECT_FALSE(m_dialog.Start(m_owner));
    ASSERT_EQ(PostedSubtypes(), std::vector<int>{CMessagePlaySound::kSubtype});
    const auto* sound = PostedAt<CMessagePlaySound>(0);
    EXPECT_EQ(sound->m_category, 34);
    EXPECT_EQ(sound->m_showText, 1);
    EXPECT_EQ(sound->m_flag, 1);
    EXPECT_EQ(sound->m_targetId, m_owner->m_id);
    EXPECT_EQ(m_dialog.m_hasSpeech, 1);
}

TEST_F(CGameDialogFlowTest, ReplyConditionsCompileOnceOnFirstQuestion)
{
    DialogFileWriter w;
    const uint32_t holds = w.AddReplyCondition("!False()");
    const uint32_t fails = w.AddReplyCondition("False()");
    w.AddState({10, 0, 4, kNone});
    // The fields are flags, text, journal text, condition, action, next dialog and next state.
    // Flag 0x1 marks a text and 0x2 a condition; this reply lacks 0x2, so it holds without a
    // question and its condition stays pending.
    w.AddReply({0x1, 20, 0, kNone, kNone, "", 0});
    w.AddReply({0x1 | 0x2, 21, 0, holds, kNone, "", 0});
    w.AddReply({0x1 | 0x2, 22, 0, fails, kNone, "", 0});
    w.AddReply({0x1 | 0x2, 23, 0, kNone, kNone, "", 0});  // no text: False()
    WriteDialog("ASKS", w);
    SetUpParties();
    m_dialog.LoadDialog("ASKS", m_replier->m_id, m_owner->m_id, 0);
    CGameDialogEntry& state = *m_dialog.m_entries.GetAt(0);

    EXPECT_TRUE(state.GetAt(0)->ConditionHolds(m_owner));
    EXPECT_EQ(state.GetAt(0)->m_conditionPending, 1);  // nothing compiled
    const bool expected[] = {true, false, false};
    // The second pass asks again after the pending mark is gone, so it checks that the answer from
    // the compiled condition is the same as the one given while compiling.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(state.GetAt(i)->ConditionHolds(m_owner), expected[i - 1]) << i;
            EXPECT_EQ(state.GetAt(i)->m_conditionPending, 0);
        }
    // Compiled once: a changed text is not looked at again.
    state.GetAt(1)->m_conditionText = "False()\n";
    EXPECT_TRUE(state.GetAt(1)->ConditionHolds(m_owner));
    // One trigger, not two, shows that the later questions did not compile again and append to the
    // list.
    EXPECT_EQ(state.GetAt(1)->m_condition.m_triggers.GetCount(), 1);
}

TEST_F(CGameDialogFlowTest, CompilerErrorsShowOnlyInDebugMode)
{
    DialogFileWriter w;
    const uint32_t start = w.AddStartCondition("NoSuchTrigger()");
    const uint32_t cond = w.AddReplyCondition("Unknown()");
    const uint32_t act = w.AddAction("NotAnAction()");
    w.AddState({10, 0, 1, start});
    w.AddReply({0x2 | 0x4 | 0x8, 0, 0, cond, act, "", 0});
    WriteDialog("BROKEN", w);
    SetUpParties();
    // The same three broken texts go through both modes. Compiling fails either way; the option
    // only decides whether the errors reach the dialog lines.
    for (int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        Game().m_options.m_bDebugMode = debug;
        // Loading a dialog under the name already loaded only renews the ids and the value.
        // Without Clear the second round would compile nothing and so show no errors.
        m_dialog.Clear();
        m_dialog.LoadDialog("BROKEN", m_replier->m_id, m_owner->m_id, 0);
        CGameDialogReply& reply = *m_dialog.m_entries.GetAt(0)->GetAt(0);
        // Loading has compiled the starting condition by now. This question compiles the reply
        // condition and Execute below compiles the action, which gives the order of the three
        // titles.
        reply.ConditionHolds(m_owner);
        CResRef next;
        int32_t state = 0;
        reply.Execute(m_owner, next, state);
        const auto& lines = m_world->m_dialogLines;
        if (!debug) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 3u);
        const char* titles[] = {"BROKENStarting Conditions Errors:", "Reply Condition Errors:", "Action Errors:"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_STREQ(lines[i].m_name.GetString(), titles[i]);
            EXPECT_NE(std::string(lines[i].m_text.GetString()).find("Line Number:"), std::string::npos);
            EXPECT_EQ(lines[i].m_nameColor, 0xD7C8A0u);
            EXPECT_EQ(lines[i].m_textColor, 0xD7C8A0u);
            EXPECT_EQ(lines[i].m_marker, -1);
        }
        TakeLines();
    }
}

TEST_F(CGameDialogFlowTest, ExecutePostsTheActionsOnceBracketedAndTheWait)
{
    OneState({{0x4 | 0x400, 0, 0, kNone, 0, "NEXT", 3}, {0x4, 0, 0, kNone, kNone, "", 0}},
             {"Wait(2)\nWait(3)"});
    SetUpParties();
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 0);
    CGameDialogReply& reply = *m_dialog.m_entries.GetAt(0)->GetAt(0);
    const int id = m_owner->m_id;
    // The second round must post exactly what the first did. If Execute compiled or bracketed the
    // kept actions again, the response would grow beyond four actions.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        CResRef next;
        int32_t state = 0;
        ASSERT_TRUE(reply.Execute(m_owner, next, state));
        EXPECT_EQ(next, "NEXT");
        EXPECT_EQ(state, 3);
        // Flag 0x400 adds the clearing of the owner's queue, and it must come first: posted after
        // the insertion it would wipe the reply's own actions.
        EXPECT_EQ(PostedSubtypes(), (std::vector<int>{CMessageClearActions::kSubtype, CMessageInsertResponse::kSubtype,
                                                       CMessageSetCommandPause::kSubtype,
                                                       CMessageSetDialogWait::kSubtype}));
        for (const CMessage* message : Posted()) {
            EXPECT_EQ(message->m_targetId, id);
            EXPECT_EQ(message->m_callerId, id);
        }
        // 63 is Wait, in the order of the text. The pair of 86 around it is added by Execute and
        // is not in the action text.
        EXPECT_EQ(ActionIds(PostedAt<CMessageInsertResponse>(1)->m_response.m_actions),
                  (std::vector<int16_t>{86, 63, 63, 86}));
        // The two bracketing actions differ only in their argument: 0 opens the bracket and 1
        // closes it.
        EXPECT_EQ(PostedAt<CMessageInsertResponse>(1)->m_response.m_actions.GetHead()->m_int1, 0);
        EXPECT_EQ(PostedAt<CMessageInsertResponse>(1)->m_response.m_actions.GetTail()->m_int1, 1);
        EXPECT_EQ(PostedAt<CMessageSetCommandPause>(2)->m_value, 75);
        EXPECT_EQ(PostedAt<CMessageSetDialogWait>(3)->m_wait, 0);
        EXPECT_EQ(PostedAt<CMessageSetDialogWait>(3)->m_waitedForId, -1);
        DropPosted();
    }
    // Actions without a text (-1): only the dialog wait.
    CResRef next;
    int32_t state = 0;
    m_dialog.m_entries.GetAt(0)->GetAt(1)->Execute(m_owner, next, state);
    EXPECT_EQ(PostedSubtypes(), std::vector<int>{CMessageSetDialogWait::kSubtype});
}

TEST_F(CGameDialogFlowTest, LeadingInstantActionsRunAtOnceAndTheRestIsQueued)
{
    // StartTimer is listed as instant, Wait is not.
    OneState({{0x4 | 0x200, 0, 0, kNone, 0, "", 0}}, {"StartTimer(4,10)\nWait(1)\nStartTimer(5,10)"});
    SetUpParties();
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 0);
    CResRef next;
    int32_t state = 0;
    m_dialog.m_entries.GetAt(0)->GetAt(0)->Execute(m_owner, next, state);

    // Counting the timers shows that StartTimer(5,10) has not run: although instant itself, it
    // stands behind Wait, and only the actions before the first one that is not instant run at
    // once.
    ASSERT_EQ(m_owner->m_timers.GetCount(), 1);  // the first ran at once
    EXPECT_EQ(m_owner->m_timers.GetHead()->m_nId, 4);
    EXPECT_EQ(PostedSubtypes(), (std::vector<int>{CMessageInsertResponse::kSubtype, CMessageSetCommandPause::kSubtype,
                                                   CMessageSetDialogWait::kSubtype}));
    const CAIResponse& rest = PostedAt<CMessageInsertResponse>(0)->m_response;
    // The queue holds Wait (63), the second StartTimer (61) and the closing 86. There is no
    // opening 86 in this response, unlike in the one without flag 0x200.
    EXPECT_EQ(ActionIds(rest.m_actions), (std::vector<int16_t>{63, 61, 86}));
    // The head is Wait(1) itself, so its argument is 1; an opening bracket would carry 0.
    EXPECT_EQ(rest.m_actions.GetHead()->m_int1, 1);
}

TEST_F(CGameDialogFlowTest, JournalEntriesTakeTheirTypeAndTheEndFlagEnds)
{
    // The flags rank 0x40 before 0x80 before 0x100, and with none of them the type is 4. All rows
    // write journal text 30, so the entry ends with the type of the last row; a new order of rows
    // changes what is checked below.
    const struct {
        uint32_t flags;
        uint8_t type;
    } rows[] = {{0x40 | 0x80 | 0x100, 1}, {0x80 | 0x100, 4}, {0x100, 2}, {0, 4}};
    std::vector<DialogFileWriter::Reply> replies;
    for (const auto& row : rows)
        replies.push_back({0x10 | row.flags, 0, 30, kNone, kNone, "GOES", 1});
    replies.push_back({0x8, 0, 31, kNone, kNone, "GOES", 1});  // no 0x10: no entry
    OneState(replies);
    SetUpParties();
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 0);
    // Set before the replies are carried out, because the entry takes its time from the game
    // clock.
    Game().m_worldTime.m_gameTime = 4500;
    Game().m_journal.RemoveAll();
    for (int i = 0; i < 5; ++i) {
        CResRef next;
        int32_t state = 0;
        // The result says whether the dialog goes on. The fifth reply names a next dialog as well,
        // but its flag 0x8 ends the dialog, so only replies 0 to 3 return true.
        EXPECT_EQ(m_dialog.m_entries.GetAt(0)->GetAt(i)->Execute(m_owner, next, state), i < 4) << i;
    }
    // One entry of that text: each later reply only changes its type.
    ASSERT_EQ(Game().m_journal.CountEntries(), 1);
    const CGameJournalEntry* entry = Game().m_journal.Find(30);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_type, rows[3].type);
    EXPECT_EQ(entry->m_time, 4500);
    // None of these replies has the action flag 0x4, so not even the dialog wait is posted.
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CGameDialogFlowTest, UpdateCarriesOutTheChoiceOrEndsDialogMode)
{
    // Reply 0 has a text and an action and leads back to state 0 of the same dialog. Reply 1 has
    // only a text; it is there to make the valid choices 0 and 1.
    OneState({{0x1 | 0x4, 20, 0, kNone, 0, "ONE", 0}, {0x1, 21, 0, kNone, kNone, "", 0}}, {"Wait(1)"});
    SetUpParties();
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 3);
    m_dialog.m_replyValue = 4;
    // The later check for kInputNormal means something only if the game is in the dialog input
    // state first.
    Game().SetGameInputState(CGameDialog::kDialogInputState);
    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 4, 3));
    TakeLines();

    // Nothing chosen, or a choice outside the state: nothing happens.
    for (int chosen : {-1, 2, -3}) {
        // With two replies, 2 is the first index past the end, -1 means nothing chosen, and -3
        // lies just beyond the special value -2 used below.
        m_dialog.SetChosenReply(chosen);
        m_dialog.Update();
        EXPECT_TRUE(Posted().empty()) << chosen;
        EXPECT_EQ(m_dialog.m_entries.GetAt(0)->m_replyTaken, 0);
        EXPECT_EQ(m_world->m_nDialogEnds, 0);
    }

    // The no-valid-replies line: the replies go, dialog mode ends (every
    // machine told this one plays on), no reply is carried out.
    m_dialog.SetChosenReply(-2);
    m_dialog.Update();
    ASSERT_EQ(PostedSubtypes(),
              (std::vector<int>{CMessageRemoveReplies::kSubtype, CMessageUpdateMachineState::kSubtype}));
    const auto* remove = PostedAt<CMessageRemoveReplies>(0);
    EXPECT_EQ(remove->m_state, 0);
    // The special choice is passed on as it is, so the receiver can tell it from the index of a
    // reply.
    EXPECT_EQ(remove->m_reply, -2);
    EXPECT_EQ(remove->m_replierColor, int32_t(CGameDialog::NameColor(2)));
    EXPECT_STREQ(remove->m_replierName.GetString(), "Traveller");
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    EXPECT_EQ(Game().m_nGameInputState, CVasGame::kInputNormal);
    EXPECT_EQ(m_dialog.m_awaitingReply, 0);
    DropPosted();

    // A reply that continues in the same dialog: its actions, the echo,
    // the load and the next state for the same owner.
    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 4, 3));
    m_dialog.SetChosenReply(0);
    m_dialog.Update();
    // Execute posts the first three messages, then the replies are removed, then ContinueWith
    // posts the load. Entering comes last because it names a state of the dialog that the load
    // brings in.
    EXPECT_EQ(PostedSubtypes(),
              (std::vector<int>{CMessageInsertResponse::kSubtype, CMessageSetCommandPause::kSubtype,
                                CMessageSetDialogWait::kSubtype, CMessageRemoveReplies::kSubtype,
                                CMessageLoadDialog::kSubtype, CMessageEnterDialog::kSubtype}));
    const auto* load = PostedAt<CMessageLoadDialog>(4);
    EXPECT_STREQ(load->m_dialog.GetString(), "ONE");
    EXPECT_EQ(load->m_ownerId, m_owner->m_id);
    EXPECT_EQ(load->m_targetId, m_replier->m_id);
    EXPECT_EQ(load->m_callerId, m_replier->m_id);
    const auto* enter = PostedAt<CMessageEnterDialog>(5);
    // 0 marks a continuation; Start sends 1. The dialog value 3 and reply value 4 are carried over
    // unchanged from the state before.
    EXPECT_EQ(enter->m_flag, 0);
    EXPECT_EQ(enter->m_dialogValue, 3);
    EXPECT_EQ(enter->m_replyValue, 4);
    EXPECT_EQ(enter->m_targetId, m_owner->m_id);
    // Still the one end from the -2 choice: going on to another state must not leave dialog mode
    // in between.
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    DropPosted();

    // The owner is gone, or the shown state went with a reload: dialog
    // mode ends without reading the state.
    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 0, 0));
    // An id that belongs to none of the creatures made here, so looking up the owner finds
    // nothing.
    m_dialog.m_ownerId = 123456;
    m_dialog.SetChosenReply(0);
    m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 2);
    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 0, 0));
    // The entries are gone while the dialog still waits for a reply. A single Update has to end
    // the mode, so this is not the watchdog, which needs seven steps.
    m_dialog.Clear();
    m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 3);
    // Each end tells the machines this one plays on; nothing else is posted.
    for (const CMessage* message : Posted())
        EXPECT_EQ(message->GetSubtype(), CMessageUpdateMachineState::kSubtype);
}

TEST_F(CGameDialogFlowTest, WatchdogEndsDialogModeWithoutAStateOnItsSeventhStep)
{
    SetUpParties();
    Game().SetGameInputState(CGameDialog::kDialogInputState);
    // The counter starts at 6 and each Update takes one off, so six frames bring it to 0 without
    // ending anything. The seventh finds it at 0, ends dialog mode and sets it back to 6.
    for (int frame = 1; frame <= 6; ++frame)
        m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 0);
    EXPECT_EQ(m_dialog.m_watchdog, 0);
    m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    EXPECT_EQ(m_dialog.m_watchdog, 6);
    // In a session every eleventh frame counts.
    m_app->m_network.m_nSessionState = 1;
    // Ending dialog mode put the input state back to normal, where the watchdog does not count, so
    // it must be set again.
    Game().SetGameInputState(CGameDialog::kDialogInputState);
    // Seven steps of eleven frames make 77. These are the first 76 frames, and the one below is
    // the last.
    for (int frame = 1; frame < 77; ++frame)
        m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 2);
    m_app->m_network.m_nSessionState = 0;
    // Only in the leading dialog state.
    Game().SetGameInputState(0x182);
    // Twenty frames would be enough for two full countdowns of seven, as the session is off again
    // and every frame would count.
    for (int frame = 0; frame < 20; ++frame)
        m_dialog.Update();
    EXPECT_EQ(m_world->m_nDialogEnds, 2);
}

TEST_F(CGameDialogFlowTest, ScriptedRepliesFromLuaOnlyInDeveloperModeAndOnlyInsideTheState)
{
    // Both replies carry the end flag 0x8, so the one chosen ends the dialog without a load or a
    // new state.
    OneState({{0x1 | 0x8, 20, 0, kNone, kNone, "", 0}, {0x1 | 0x8, 21, 0, kNone, kNone, "", 0}});
    SetUpParties();
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 0);
    // Lua counts from 1, both for the index into the table and for the reply numbers in it.
    Lua("debugResponseTable = {5, -1, 2}; debugResponseIndex = 1");
    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 0, 0));
    m_dialog.Update();  // developer mode off: not read
    EXPECT_EQ(LuaString("debugResponseIndex"), "1");
    EXPECT_TRUE(Posted().empty());

    Game().m_options.m_bDeveloperMode = 1;
    // A refused number is used up too: reading 5 moves the index to 2, reading -1 moves it to 3.
    // One number is read per Update. Counted from 0, the -1 would become -2, the no-valid-replies
    // choice, so the range check must stop it.
    for (int step = 2; step <= 3; ++step) {  // 5 and -1 are no replies of the state
        m_dialog.Update();
        EXPECT_EQ(LuaString("debugResponseIndex"), std::to_string(step));
        EXPECT_TRUE(Posted().empty());
    }
    m_dialog.Update();
    ASSERT_EQ(PostedSubtypes(),
              (std::vector<int>{CMessageRemoveReplies::kSubtype, CMessageUpdateMachineState::kSubtype}));
    // The 2 in the table is the second reply, index 1 in the state.
    EXPECT_EQ(PostedAt<CMessageRemoveReplies>(0)->m_reply, 1);
    EXPECT_EQ(m_world->m_nDialogEnds, 1);
    DropPosted();

    ASSERT_TRUE(m_dialog.EnterState(0, m_owner, 1, 0, 0));
    // The index is 4 now and the table has three numbers. Removing the table leaves no scripted
    // reply, so the state goes on waiting.
    m_dialog.Update();  // the table is exhausted: removed
    EXPECT_EQ(LuaType("debugResponseTable"), LUA_TNIL);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CGameDialogFlowTest, ChatScrollsOnce100MsAfterItWasScheduled)
{
    // A frozen clock makes the limit exact: scheduled at 5000, the scroll is not due at 5099 and
    // is due at 5100.
    PellixFreezeTicks(5000);
    Lua("chatboxScrollToBottom = 0");
    m_dialog.ScheduleChatScroll();
    PellixAdvanceTicks(99);
    m_dialog.Update();
    EXPECT_EQ(LuaString("chatboxScrollToBottom"), "0");
    PellixAdvanceTicks(1);
    m_dialog.Update();
    EXPECT_EQ(LuaString("chatboxScrollToBottom"), "1");
    EXPECT_EQ(m_dialog.m_scrollTime, 0u);
    // Put back to 0 so that a second scroll would show. A scroll time of 0 means none is
    // scheduled, and Update then leaves the variable alone.
    Lua("chatboxScrollToBottom = 0");
    m_dialog.Update();
    EXPECT_EQ(LuaString("chatboxScrollToBottom"), "0");
    // The frozen clock is shared, so it must run again for other tests. Keep to EXPECT above: a
    // failing ASSERT would return before this line.
    PellixUnfreezeTicks();
}

TEST_F(CGameDialogFlowTest, ContinueWithFindsTheNextOwnerAndLeaveReleasesEveryone)
{
    OneState({});
    SetUpParties();
    m_owner->m_interactionDialog = "SECOND";
    // Both creatures answer to "OTHER", so the choice between them rests on distance alone. This
    // one starts out nearer and is moved away before the search, which makes the other the
    // nearest.
    CGameSprite& near = Creature(3, "OTHER", CPoint(400, 260));
    CGameSprite& far = Creature(4, "OTHER", CPoint(900, 400));
    m_dialog.LoadDialog("ONE", m_replier->m_id, m_owner->m_id, 0);

    // The loaded dialog or one of the owner's own: the owner goes on.
    for (const char* name : {"ONE", "SECOND"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_dialog.ContinueWith(name, m_owner));
        ASSERT_EQ(PostedSubtypes(), std::vector<int>{CMessageLoadDialog::kSubtype});
        EXPECT_STREQ(PostedAt<CMessageLoadDialog>(0)->m_dialog.GetString(), name);
        EXPECT_EQ(PostedAt<CMessageLoadDialog>(0)->m_value, 0);
        DropPosted();
    }
    EXPECT_FALSE(m_dialog.ContinueWith("NOBODY", m_owner));
    // The replier was made with an empty dialog name, so comparing names alone would match it. An
    // empty name has to be refused before the search.
    EXPECT_FALSE(m_dialog.ContinueWith("", m_owner));
    EXPECT_TRUE(Posted().empty());

    // Another creature of the area, the nearest, however far.
    near.m_position = CPoint(2000, 2000);
    ASSERT_TRUE(m_dialog.ContinueWith("OTHER", m_owner));
    // The new owner is set on the dialog object at once, not when the posted messages are handled;
    // Leave and the next ContinueWith rely on it.
    EXPECT_EQ(m_dialog.m_ownerId, far.m_id);
    EXPECT_EQ(PostedSubtypes(), (std::vector<int>{CMessageForcePosition::kSubtype, CMessageSetInDialog::kSubtype,
                                                   CMessageLoadDialog::kSubtype}));
    EXPECT_EQ(PostedAt<CMessageForcePosition>(0)->m_targetId, far.m_id);
    // The creature is sent its own position, so it stays where it stands.
    EXPECT_EQ(PostedAt<CMessageForcePosition>(0)->m_point, far.m_position);
    EXPECT_EQ(PostedAt<CMessageSetInDialog>(1)->m_inDialog, 1);
    EXPECT_EQ(PostedAt<CMessageSetInDialog>(1)->m_partner, 1);
    EXPECT_EQ(PostedAt<CMessageLoadDialog>(2)->m_ownerId, far.m_id);
    EXPECT_EQ(PostedAt<CMessageLoadDialog>(2)->m_targetId, m_replier->m_id);
    DropPosted();
    // Back to the first owner: the far one is listed, the first only once.
    m_dialog.m_ownerId = m_owner->m_id;
    ASSERT_TRUE(m_dialog.ContinueWith("OTHER", m_owner));
    // Changing owner lists the one being left. The first owner has been left twice by now and must
    // still appear once, or Leave would release it more than once.
    EXPECT_EQ(m_world->m_dialogParticipants, std::vector<int32_t>{m_owner->m_id});
    m_dialog.m_ownerId = far.m_id;
    m_dialog.ContinueWith("ONE", m_owner);  // from the far one back to the owner
    EXPECT_EQ(m_world->m_dialogParticipants, (std::vector<int32_t>{m_owner->m_id, far.m_id}));
    DropPosted();

    m_dialog.Leave();
    const std::vector<CMessage*> posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    const struct {
        int32_t target;
        int16_t role;
    } expected[] = {{m_owner->m_id, 1}, {m_replier->m_id, 2}, {far.m_id, 1}};
    // The current owner comes first, then the replier with role 2, then the listed participants.
    // The first owner is both current and listed, and gets only one message.
    for (size_t i = 0; i < 3; ++i) {
        const auto* message = dynamic_cast<CMessageSetInDialog*>(posted[i]);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->m_targetId, expected[i].target) << i;
        EXPECT_EQ(message->m_partner, expected[i].role) << i;
        EXPECT_EQ(message->m_inDialog, 0);
    }
    // The list must end up empty, or the next dialog's Leave would release these creatures again.
    EXPECT_TRUE(m_world->m_dialogParticipants.empty());
}

TEST_F(CGameDialogFlowTest, RumoursWalkTheHoldingStatesInTurn)
{
    DialogFileWriter w;
    const uint32_t holds = w.AddStartCondition("!False()");
    const uint32_t fails = w.AddStartCondition("False()");
    w.AddState({40, 0, 0, holds});
    w.AddState({41, 0, 0, fails});
    // States 40, 42 and 43 hold, so the count is 3 and this one is second among them. It is also
    // the only one with a reply, which carries the journal text.
    w.AddState({42, 0, 1, holds});
    w.AddState({43, 1, 0, holds});
    w.AddReply({0x10 | 0x100, 0, 44, kNone, kNone, "", 0});
    WriteDialog("RUMOURS", w);
    CGameSprite& teller = Creature(1, "", CPoint(100, 100));
    Game().m_journal.RemoveAll();

    int32_t index = 7;
    CString text;
    ASSERT_TRUE(m_dialog.CollectTrueStates("RUMOURS", &teller, index, text));
    EXPECT_STREQ(text.GetString(), "#42");  // 7 mod 3 = 1: the second holding state
    EXPECT_EQ(index, 2);
    // Telling the rumour carries out the state's reply without anyone choosing it; flag 0x100
    // gives the entry type 2.
    ASSERT_EQ(Game().m_journal.CountEntries(), 1);
    ASSERT_NE(Game().m_journal.Find(44), nullptr);
    EXPECT_EQ(Game().m_journal.Find(44)->m_type, 2);
    ASSERT_TRUE(m_dialog.CollectTrueStates("RUMOURS", &teller, index, text));
    EXPECT_STREQ(text.GetString(), "#43");
    // The index is left at position plus one and is not wrapped here. The next call would take 3
    // mod 3 = 0 and tell the state with text 40 again.
    EXPECT_EQ(index, 3);

    // A negative index draws count * (rand & 0x7FFF) >> 15.
    Rand({0x5555});  // 3 * 0x5555 >> 15 = 1
    index = -1;
    ASSERT_TRUE(m_dialog.CollectTrueStates("RUMOURS", &teller, index, text));
    // The product is 65535, one short of 65536, so the shift cuts it down to 1. Rounding would
    // have given 2 and the text #43.
    EXPECT_STREQ(text.GetString(), "#42");
    EXPECT_EQ(index, 2);

    DialogFileWriter none;
    none.AddState({40, 0, 0, kNone});
    WriteDialog("SILENT", none);
    index = 0;
    // No state holds, so the count is 0 and there is nothing to take the index modulo; the call
    // has to return false before that step.
    EXPECT_FALSE(m_dialog.CollectTrueStates("SILENT", &teller, index, text));
}

TEST(CGameDialogNameColorTest, TheTableStartsAndEndsWithTheDialogColours)
{
    const uint32_t first[] = {0x7B7174, 0x4F7DA2, 0x6ABCED, 0x41A0D3};
    for (uint8_t i = 0; i < 4; ++i)
        EXPECT_EQ(CGameDialog::NameColor(i), first[i]);
    EXPECT_EQ(CGameDialog::NameColor(255), 0x626261u);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // The colours use only the lower three bytes.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(CGameDialog::NameColor(uint8_t(i)) & 0xFF000000u, 0u) << i;
}

} // namespace
