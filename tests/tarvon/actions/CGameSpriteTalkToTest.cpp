// A creature walking up to another to start its own dialog with it (the
// talk actions 8 and 265), over real dialog files, creatures from creature
// files in an area drawn as a search map, the world screen's dialog start
// and the router's queue.

#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "pellix/app/EngineIdentity.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tarvon/network/CNetwork.h"
#include "tests/tarvon/script/DialogAppFixture.h"
#include "tests/support/SessionByHand.h"

#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using datakit::DialogFileWriter;
constexpr uint32_t kNoEntry = DialogFileWriter::kNone;

// Each test builds a pair of creatures with Pair, puts one action on the speaker and runs a single
// step of it. The step's result, the world screen's dialog and the messages left in the queue then
// show what happened. Cases in a loop share the game, so each one ends its dialog and drops its
// messages before the next begins.
class CGameSpriteTalkToTest : public DialogAppTest {
protected:
    // The base fixture gets these text references through the override. 0xF00041 is the one a
    // later test expects to read in a reported line.
    std::vector<uint32_t> EngineRefs() const override
    {
        return {0xF00000, 0xF00015, 0xF00016, 0xF00041, 0xF00468};
    }
    // The base comes first because WriteTalk writes through its WriteDialog. REAL and MULTIG carry
    // flag 0x1, which makes talk action 8 wait for a busy controller; TALK and MULTIJ do not.
    // MULTIG and MULTIJ differ in this so that a test can tell which of the two had its flags
    // read.
    void SetUp() override
    {
        DialogAppTest::SetUp();
        WriteTalk("TALK", 0);
        WriteTalk("REAL", 0x1);
        WriteTalk("MULTIG", 0x1);
        WriteTalk("MULTIJ", 0);
    }
    // Writes the smallest dialog that can start: one state with one reply. Only the flags differ
    // between the dialogs, so a difference in outcome comes from them.
    void WriteTalk(const std::string& name, uint32_t flags)
    {
        DialogFileWriter w;
        w.Flags(flags);
        // "!False()" is true at every check, so the condition never keeps the dialog from
        // starting.
        const uint32_t start = w.AddStartCondition("!False()");
        w.AddState({10, 0, 1, start});
        w.AddReply({0x1 | 0x8, 20, 0, kNoEntry, kNoEntry, "", 0});
        WriteDialog(name, w);
    }
    // The speaker (with its dialog) and its partner, `cells` search cells
    // apart on one row; both of personal space 3.
    void Pair(const std::string& dialog, int cells, const std::vector<std::string>& rows = {})
    {
        // Without rows the area already in m_area stays in use.
        if (!rows.empty())
            m_area = &Area(rows);
        // Search cells are 16 by 12 points, and 8 and 6 put a creature in the middle of its cell.
        // The speaker stands in column 2, row 2, at (40, 30); with `cells` 3 the partner stands in
        // column 5, at (88, 30).
        m_speaker = &Creature(1, dialog, CPoint(8 + 16 * 2, 6 + 12 * 2));
        m_partner = &Creature(2, "", CPoint(8 + 16 * (2 + cells), 6 + 12 * 2));
        // A fixed size keeps the distance limits in the tests the same whatever size the creatures
        // would have by themselves.
        for (CGameSprite* c : {m_speaker, m_partner}) {
            c->m_bPersonalSpaceOverride = 1;
            c->m_personalSpaceOverride = 3;
        }
        // At 0 the voice has not rested, so the line for a rested voice stays out of tests that do
        // not ask for it.
        m_speaker->m_nVoiceTimer = 0;
        m_speaker->m_liveType.m_ea = 128;
        // Messages posted while the creatures were set up would otherwise be found by Bookkeeping.
        DropPosted();
    }
    // Gives the speaker a new action and runs its first step. The target is the partner's type
    // with its own id as instance, so it names this one creature and not just its kind. To go on
    // with the same action, a test calls ExecuteAction directly.
    int16_t Talk(int16_t id = 8)
    {
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        m_speaker->SetCurrentAction(CAIAction(id, target, 0, 0, 0));
        return m_speaker->ExecuteAction();
    }
    // True only for a dialog the speaker leads; one owned by another creature does not count.
    bool Talking() const { return m_world->m_pDialog->m_ownerId == m_speaker->m_id; }
    // The dialog bookkeeping a start posts: the partner's dialog actions
    // cleared, whose talked-to counts and who gets the talked-to trigger.
    struct Kept {
        int cleared = 0;
        // Target ids in the order the messages were posted, so comparing the whole list checks the
        // order as well.
        std::vector<int32_t> countedFor;
        std::vector<int32_t> triggeredFor;
    };
    // Reads the queue without emptying it, so it can be called several times for one step but has
    // to come before DropPosted. Clearings are counted for the partner alone. Counts and triggers
    // are taken for whichever creature they name, so one sent to the wrong creature shows up too.
    Kept Bookkeeping() const
    {
        Kept kept;
        for (CMessage* m : Posted()) {
            if (auto* c = dynamic_cast<CMessageClearDialogActions*>(m); c && c->m_targetId == m_partner->m_id)
                ++kept.cleared;
            if (auto* n = dynamic_cast<CMessageSetNumTimesTalkedTo*>(m))
                kept.countedFor.push_back(n->m_targetId);
            if (auto* t = dynamic_cast<CMessageSetTrigger*>(m); t && t->m_trigger.m_triggerId == 0x0007)
                kept.triggeredFor.push_back(t->m_targetId);
        }
        return kept;
    }

    // A session of two players in which this machine is the host; the
    // partner is controlled by the player given.
    void JoinSession(int32_t partnerController)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = 1;
        // Slot 0 holds player 1 and slot 1 player 2. SetLocalSlot takes the slot, while
        // m_controllerPlayer takes the player number, so the local host in slot 0 controls
        // creatures marked 1.
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, 0);
        // SentOf then counts only what the tested step sends.
        network.ClearSentPackets();
        // This writes to the current pair, so Pair has to run before JoinSession.
        m_speaker->m_controllerPlayer = 1;
        m_partner->m_controllerPlayer = partnerController;
    }
    // Counts the sent packets of major type 'C' whose minor type is the given message subtype.
    int SentOf(int32_t subtype) const
    {
        int count = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        // GetNext returns the packet at the position and moves the position on; it becomes null
        // after the last one, which ends the loop.
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == 'C' && packet->m_minor == char(subtype))
                ++count;
        }
        return count;
    }

    // Pair replaces both pointers, so a test must not carry one over from an earlier case.
    CGameSprite* m_speaker = nullptr;
    CGameSprite* m_partner = nullptr;
};

} // namespace

// Three cells is the last distance at which the talk starts and four the first at which the
// speaker walks. The third case is near enough at two cells, so only the missing line of sight can
// stop it.
TEST_F(CGameSpriteTalkToTest, ReachAndSightDecideBetweenTalkingAndWalking)
{
    struct Case {
        const char* what;
        int cells;
        std::vector<std::string> rows;
        bool talks;
    };
    const std::vector<std::string> open(12, std::string(20, '.'));
    std::vector<std::string> walled = open;
    // The speaker is in column 2 and the partner in column 4, both in row 2. The wall fills column
    // 3 from row 1 to row 3, which blocks the view but leaves a way round, so the speaker walks
    // instead of failing.
    walled[1][3] = walled[2][3] = walled[3][3] = '#';
    const Case cases[] = {
        {"reach 1 + 2 = 3 cells", 3, open, true},
        {"four cells is too far", 4, open, false},
        {"a wall between them", 2, walled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair("TALK", c.cells, c.rows);
        const int16_t result = Talk();
        EXPECT_EQ(Talking(), c.talks);
        if (c.talks) {
            EXPECT_EQ(result, CGameAIBase::STEP_FINISHED);
            // Starting the talk also records the speaker's type as the partner's last talker.
            EXPECT_EQ(m_partner->m_lastTalker.m_ea, m_speaker->m_liveType.m_ea);
            m_world->EndDialog(1);
        } else {
            // Either result means the action goes on with the walk; finished or failed would be
            // wrong here.
            EXPECT_TRUE(result == CGameAIBase::STEP_BUSY || result == CGameAIBase::STEP_INTERRUPTIBLE) << result;
            EXPECT_TRUE(Bookkeeping().triggeredFor.empty());
        }
        DropPosted();
    }
}

// A target the speaker cannot walk to (a flyer, which no walk may aim at),
// five cells away: in sight the talk starts from where the speaker stands,
// without the rested-voice line; behind a wall it fails.
TEST_F(CGameSpriteTalkToTest, AnUnreachableTargetIsTalkedToOnlyInSight)
{
    struct Case {
        const char* what;
        bool wall;
        int16_t result;
    };
    const Case cases[] = {
        {"in sight", false, CGameAIBase::STEP_FINISHED},
        {"behind a wall", true, CGameAIBase::STEP_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows(12, std::string(20, '.'));
        // The wall runs through all rows of column 4, between the speaker in column 2 and the
        // flyer in column 7, so no line of sight passes it.
        if (c.wall)
            for (std::string& row : rows)
                row[4] = '#';
        Pair("TALK", 1, rows);
        datakit::CreatureFile file;
        file.name = 2;
        // The partner made by Pair is replaced by one built by hand, because it has to enter the
        // area on the flight list.
        m_partner = Build(file);
        ASSERT_NE(m_partner, nullptr);
        m_partner->m_bPersonalSpaceOverride = 1;
        m_partner->m_personalSpaceOverride = 3;
        m_partner->AddToArea(m_area, CPoint(8 + 16 * 7, 6 + 12 * 2), 0, DRAW_LIST_FLIGHT);
        // The voice is rested, so a missing entry 6 is due to the distance and not to the timer.
        m_speaker->m_nVoiceTimer = -300;
        m_speaker->m_nLastSoundCategory = -1;
        const CPoint from = m_speaker->m_position;
        DropPosted();
        EXPECT_EQ(Talk(), c.result);
        EXPECT_EQ(Talking(), !c.wall);
        // The speaker has not taken a step, whether the talk started or failed.
        EXPECT_EQ(m_speaker->m_position, from);
        EXPECT_NE(m_speaker->m_nLastSoundCategory, 6);
        // A start triggers both creatures, which makes two; a failed talk triggers neither.
        EXPECT_EQ(Bookkeeping().triggeredFor.size(), c.wall ? 0u : 2u);
        if (Talking())
            m_world->EndDialog(1);
        DropPosted();
    }
}

TEST_F(CGameSpriteTalkToTest, AStartKeepsCountsAndTriggersBothWays)
{
    Pair("TALK", 1);
    ASSERT_EQ(Talk(), CGameAIBase::STEP_FINISHED);
    Kept kept = Bookkeeping();
    EXPECT_EQ(kept.cleared, 1);
    // The speaker is counted first and the partner second, and the triggers follow the same order.
    EXPECT_EQ(kept.countedFor, (std::vector<int32_t>{m_speaker->m_id, m_partner->m_id}));
    EXPECT_EQ(kept.triggeredFor, (std::vector<int32_t>{m_speaker->m_id, m_partner->m_id}));
    m_world->EndDialog(1);
    DropPosted();

    // A player character's count is not kept; a charmed speaker keeps none.
    m_partner->m_liveType.m_ea = 2;
    ASSERT_EQ(Talk(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Bookkeeping().countedFor, (std::vector<int32_t>{m_speaker->m_id}));
    m_world->EndDialog(1);
    DropPosted();
    // The partner is no longer a player character, so the counts missing below come from the charm
    // alone.
    m_partner->m_liveType.m_ea = 0;
    // Flag 0x2000 marks the charmed state and m_charmed stands for a charmer. The last part of the
    // test clears only m_charmed and leaves the flag set.
    m_speaker->GetActiveStats().m_stateFlags |= 0x2000;
    m_speaker->GetActiveStats().m_charmed = 1;
    ASSERT_EQ(Talk(), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Bookkeeping().countedFor.empty());
    // Charm stops the counting but not the triggers.
    EXPECT_EQ(Bookkeeping().triggeredFor.size(), 2u);
    m_world->EndDialog(1);
    DropPosted();
    // Charmed without a charmer: it may not talk at all.
    m_speaker->GetActiveStats().m_charmed = 0;
    EXPECT_EQ(Talk(), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Bookkeeping().triggeredFor.empty());
}

// m_nDialogStartState holds how the offer to another machine stands: 1 still waits, 2 was accepted
// and 3 was refused. Only an accepted offer clears the dialog actions and sends the two triggers,
// although no dialog opens here.
TEST_F(CGameSpriteTalkToTest, AnOfferMadeElsewhereDecidesTheStep)
{
    Pair("TALK", 1);
    struct Case {
        int32_t state;
        int16_t result;
        bool kept;
    };
    for (const Case& c : {Case{1, CGameAIBase::STEP_BUSY, false}, Case{2, CGameAIBase::STEP_FINISHED, true},
                          Case{3, CGameAIBase::STEP_FAILED, false}}) {
        SCOPED_TRACE(c.state);
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        m_speaker->SetCurrentAction(CAIAction(8, target, 0, 0, 0));
        // Set once the action is in place, so the step finds an offer already made and does not
        // begin with a new one.
        m_speaker->m_nDialogStartState = c.state;
        EXPECT_EQ(m_speaker->ExecuteAction(), c.result);
        EXPECT_FALSE(Talking()) << "the dialog runs on the other machine";
        EXPECT_EQ(Bookkeeping().cleared, c.kept ? 1 : 0);
        EXPECT_EQ(Bookkeeping().triggeredFor.size(), c.kept ? 2u : 0u);
        DropPosted();
    }
}

// Only action 8 with a dialog of flag 0x1 waits. Action 265 starts the same dialog regardless, and
// a dialog without the flag is not held at all. Leading and following a dialog count as busy
// alike.
TEST_F(CGameSpriteTalkToTest, ABusyControllerHoldsTheTalkButNotTheInsistentOne)
{
    struct Case {
        const char* dialog;
        int16_t id;
        int16_t result;
    };
    const Case cases[] = {
        {"REAL", 8, CGameAIBase::STEP_BUSY},
        {"REAL", 265, CGameAIBase::STEP_FINISHED},
        {"TALK", 8, CGameAIBase::STEP_FINISHED},
    };
    for (int32_t state : {CVasGame::kMachineStateLeadsDialog, CVasGame::kMachineStateFollowsDialog}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dialog << " " << c.id << " state " << state);
            Pair(c.dialog, 1);
            Game().m_machineStates[0] = state;
            EXPECT_EQ(Talk(c.id), c.result);
            // Back to normal before the dialog is ended, so the busy state covers just the step
            // under test.
            Game().m_machineStates[0] = CVasGame::kMachineStateNormal;
            if (Talking())
                m_world->EndDialog(1);
            DropPosted();
        }
    }
}

// The speaker has no dialog of its own, and creature flag 0x800 makes it use the shared ones. The
// first step is held although MULTIJ lacks flag 0x1, so the flags were read from MULTIG. The
// dialog it is then given is MULTIJ.
TEST_F(CGameSpriteTalkToTest, ACreatureForEveryPlayerSpeaksThroughTheSharedDialogs)
{
    Pair("", 1);
    m_speaker->m_creatureFlags |= 0x800;
    // The flags come from the shared greeting: a busy controller holds it.
    Game().m_machineStates[0] = CVasGame::kMachineStateLeadsDialog;
    EXPECT_EQ(Talk(), CGameAIBase::STEP_BUSY);
    // A held step has not yet given the creature a dialog.
    EXPECT_FALSE(m_speaker->m_dialog.IsValid());
    Game().m_machineStates[0] = CVasGame::kMachineStateNormal;
    EXPECT_EQ(Talk(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_speaker->m_dialog, CResRef("MULTIJ"));
    EXPECT_TRUE(Talking());
    m_world->EndDialog(1);
}

TEST_F(CGameSpriteTalkToTest, InASessionTheControllingMachineIsAskedFirst)
{
    // Controlled elsewhere: the start is offered there and the step waits.
    Pair("REAL", 1);
    JoinSession(2);
    EXPECT_EQ(Talk(), CGameAIBase::STEP_BUSY);
    // 1 is the waiting state, which keeps the next step from asking again.
    EXPECT_EQ(m_speaker->m_nDialogStartState, 1);
    EXPECT_EQ(SentOf(CMessageNonControlledDialogStart::kSubtype), 1);
    EXPECT_FALSE(Talking());
    // The same action goes on here; no new one is set.
    EXPECT_EQ(m_speaker->ExecuteAction(), CGameAIBase::STEP_BUSY) << "still waiting for the answer";
    EXPECT_EQ(SentOf(CMessageNonControlledDialogStart::kSubtype), 1) << "asked once";

    // Controlled here: it starts at once.
    m_speaker->m_nDialogStartState = 0;
    // The offer is forgotten and the partner handed to player 1, the local host, so nobody else
    // has to be asked.
    m_partner->m_controllerPlayer = 1;
    m_app->m_network.ClearSentPackets();
    EXPECT_EQ(Talk(), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Talking());
    EXPECT_EQ(SentOf(CMessageNonControlledDialogStart::kSubtype), 0);
    m_world->EndDialog(1);
    // Leaves the session, so what follows runs as a single game again.
    m_app->m_network.m_nSessionState = 0;
}

namespace {

// The creature's own dialog started by script (137, 198, 266, 267, 293,
// 294, 334), its interaction dialog (168) and the naming of its dialog
// (138).
class CGameSpriteOwnDialogTest : public CGameSpriteTalkToTest {
protected:
    // Works like Talk, but also fills the action's name and third number, which some of these
    // actions read: the name of a dialog, or for 293 the reply value.
    int16_t Own(int16_t id, const char* name = "", int32_t int3 = 0)
    {
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        CAIAction action(id, target, 0, 0, 0);
        action.m_name1 = name;
        action.m_int3 = int3;
        m_speaker->SetCurrentAction(action);
        return m_speaker->ExecuteAction();
    }
    // Ends a dialog only if one is open, since a step that waited or failed opened none. The input
    // state shows a pausing dialog by not being -1; a non-pausing one is known by its own flag.
    void End()
    {
        if (Game().m_nGameInputState != -1 || m_world->m_bNonPausingDialog)
            m_world->EndDialog(1);
        DropPosted();
    }
};

} // namespace

// All the named rows start OTHER, but 137, 266 and 334 also make it the creature's own dialog,
// while 198 and 293 leave TALK in place. 293 passes its number on as the reply value, and 334 sets
// the dialog value to 1.
TEST_F(CGameSpriteOwnDialogTest, WhichDialogStartsWithWhatAndWhatTheCreatureKeeps)
{
    struct Case {
        int16_t id;
        const char* name;
        int16_t result;
        const char* kept;
        int32_t replyValue;
        int32_t dialogValue;
    };
    const Case cases[] = {
        {137, "OTHER", CGameAIBase::STEP_FINISHED, "OTHER", 0, 0},
        {266, "OTHER", CGameAIBase::STEP_FINISHED, "OTHER", 0, 0},
        {198, "OTHER", CGameAIBase::STEP_FINISHED, "TALK", 0, 0},
        {293, "OTHER", CGameAIBase::STEP_FINISHED, "TALK", 5, 0},
        {334, "OTHER", CGameAIBase::STEP_FINISHED, "OTHER", 0, 1},
        // An empty name leaves the creature without a dialog to start.
        {137, "", CGameAIBase::STEP_FAILED, "", 0, 0},
    };
    WriteTalk("OTHER", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.name);
        Pair("TALK", 1);
        // Every row passes 5 as the third number; the table expects it back as the reply value of
        // 293.
        EXPECT_EQ(Own(c.id, c.name, 5), c.result);
        EXPECT_EQ(m_speaker->m_dialog, CResRef(c.kept));
        if (c.result == CGameAIBase::STEP_FINISHED) {
            EXPECT_TRUE(Talking());
            EXPECT_EQ(m_world->m_pDialog->m_replierId, m_partner->m_id);
            EXPECT_EQ(m_world->m_pDialog->m_dialogValue, c.dialogValue);
            if (c.id == 293) {
                EXPECT_EQ(m_world->m_pDialog->m_replyValue, c.replyValue);
            }
            EXPECT_EQ(Bookkeeping().triggeredFor.size(), 2u);
        } else {
            EXPECT_TRUE(Bookkeeping().triggeredFor.empty());
        }
        End();
    }
}

// 137, 198, 293 and 334 wait for the busy controller; 266, 267 and 294 start anyway. REAL is both
// the creature's own dialog and the one named, so flag 0x1 applies whichever of them an action
// reads.
TEST_F(CGameSpriteOwnDialogTest, SomeWaitForABusyControllerAndOthersGoOn)
{
    for (int16_t id : {137, 198, 293, 334, 266, 267, 294}) {
        SCOPED_TRACE(id);
        Pair("REAL", 1);
        Game().m_machineStates[0] = CVasGame::kMachineStateLeadsDialog;
        const bool waits = id == 137 || id == 198 || id == 293 || id == 334;
        EXPECT_EQ(Own(id, "REAL"), waits ? CGameAIBase::STEP_BUSY : CGameAIBase::STEP_FINISHED);
        Game().m_machineStates[0] = CVasGame::kMachineStateNormal;
        End();
    }
}

TEST_F(CGameSpriteOwnDialogTest, TheInteractionDialogComesFromTheTableWhenEmpty)
{
    WriteTalk("IDLG", 0);
    // The row is found by the creature's script name, so its name has to match the one copied to
    // the speaker below.
    const std::string table = datakit::TwoDAWriter("*").Columns({"FILE"}).Row("SPEAKR", {"IDLG"}).Build();
    Game().m_ruleTables.m_tabINTERDIA.LoadText(table.data(), table.size());
    Pair("TALK", 1);
    std::strcpy(m_speaker->m_scriptName, "SPEAKR");
    // Only an empty interaction dialog is looked up in the table.
    m_speaker->m_interactionDialog = CResRef();
    // A value chosen to be recognised again in the specifier the speaker stores.
    m_partner->m_liveType.m_ea = 7;
    EXPECT_EQ(Own(168), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_speaker->m_interactionDialog, CResRef("IDLG"));
    EXPECT_EQ(m_speaker->m_storedSpecifier.m_ea, m_partner->m_liveType.m_ea);
    EXPECT_TRUE(Talking());
    EXPECT_EQ(Bookkeeping().triggeredFor.size(), 2u);
    End();

    // Naming the dialog tells the other machines only in a session.
    Own(138, "OTHER");
    EXPECT_EQ(m_speaker->m_dialog, CResRef("OTHER"));
    // JoinSession empties the list of sent packets, so the one counted below belongs to the second
    // naming.
    JoinSession(1);
    Own(138, "TALK");
    EXPECT_EQ(m_speaker->m_dialog, CResRef("TALK"));
    EXPECT_EQ(SentOf(CMessageSetDialogResRef::kSubtype), 1);
    m_app->m_network.m_nSessionState = 0;
}

// A creature ordered to talk to a target (139): who may be talked to, and
// the talker's sanctuary ending as it speaks.
TEST_F(CGameSpriteTalkToTest, TalkingToATargetChecksItsStateAndEndsTheTalkersSanctuary)
{
    struct Case {
        const char* what;
        uint32_t targetState;
        uint32_t talkerState;
        bool escaping;
        int16_t result;
    };
    const Case cases[] = {
        {"berserk target, calm talker", 0x2, 0, false, CGameAIBase::STEP_FINISHED},
        {"berserk target, berserk talker", 0x2, 0x2, false, CGameAIBase::STEP_FAILED},
        {"stunned target", 0x8, 0, false, CGameAIBase::STEP_FAILED},
        {"a target that will not wait", 0, 0, true, CGameAIBase::STEP_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair("", 1);
        m_partner->m_dialog = CResRef("TALK");
        m_partner->GetActiveStats().m_stateFlags |= c.targetState;
        m_speaker->GetActiveStats().m_stateFlags |= c.talkerState;
        m_partner->m_bEscaping = c.escaping ? 1 : 0;
        // -1 shows that no feedback was given. Of these cases only the target that will not wait
        // produces one, number 67.
        m_speaker->m_nLastFeedback = -1;
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        m_speaker->SetCurrentAction(CAIAction(139, target, 0, 0, 0));
        EXPECT_EQ(m_speaker->ExecuteAction(), c.result);
        EXPECT_EQ(m_speaker->m_nLastFeedback, c.escaping ? 67 : -1);
        if (c.result == CGameAIBase::STEP_FINISHED)
            m_world->EndDialog(1);
        DropPosted();
    }

    Pair("", 1);
    m_partner->m_dialog = CResRef("TALK");
    // Sanctuary is set on the talker, not on the target, as it is the talker's that ends.
    m_speaker->GetActiveStats().m_sanctuary = 1;
    CAIObjectType target = m_partner->m_liveType;
    target.m_instance = m_partner->m_id;
    m_speaker->SetCurrentAction(CAIAction(139, target, 0, 0, 0));
    ASSERT_EQ(m_speaker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    int dispels = 0;
    // The end of sanctuary is looked for as a posted effect 160 on the talker, and it must be
    // posted exactly once.
    for (CMessage* m : Posted())
        if (auto* added = dynamic_cast<CMessageAddEffect*>(m);
            added && added->m_targetId == m_speaker->m_id && added->m_pEffect->m_effectId == 160)
            ++dispels;
    EXPECT_EQ(dispels, 1);
    m_world->EndDialog(1);
}

// TALK has no flag 0x1 and pauses the game, so in a session it needs the one dialog lock the host
// gives out. The host decides at once: it grants the lock, or refuses it if a dialog is active or
// the game is paused. A client has to ask and wait.
TEST_F(CGameSpriteTalkToTest, APausingTalkInASessionNeedsTheHostsLock)
{
    struct Case {
        const char* what;
        bool host;
        bool dialogElsewhere;
        int16_t result;
        // Defaults to false, so only the last row needs to give it.
        bool paused = false;
    };
    const Case cases[] = {
        {"the host grants itself the lock", true, false, CGameAIBase::STEP_FINISHED},
        {"another dialog holds it", true, true, CGameAIBase::STEP_FAILED},
        {"a client waits for the host's answer", false, false, CGameAIBase::STEP_BUSY},
        {"the paused host refuses it", true, false, CGameAIBase::STEP_FAILED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair("TALK", 1);
        JoinSession(1);
        // For a client, the local slot and both creatures' controller move to player 2. The pair
        // is thus controlled on this machine in every case, so no offer goes to another one and
        // only the lock decides.
        m_app->m_network.m_bHosting = c.host ? 1 : 0;
        SetLocalSlot(m_app->m_network, c.host ? 0 : 1);
        m_speaker->m_controllerPlayer = c.host ? 1 : 2;
        m_partner->m_controllerPlayer = c.host ? 1 : 2;
        Game().m_multiplayerSettings.m_dialogActive = c.dialogElsewhere ? 1 : 0;
        m_world->m_bPaused = c.paused ? 1 : 0;
        EXPECT_EQ(Talk(), c.result);
        m_world->m_bPaused = 0;
        EXPECT_EQ(Talking(), c.result == CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(SentOf(CMessageNonControlledDialogStart::kSubtype), 0);
        if (!c.host) {
            EXPECT_EQ(m_app->m_messenger.m_bDialogRequested, 1) << "the lock was asked of the host";
        }
        if (Talking())
            m_world->EndDialog(1);
        // The lock, the request and the session outlive the pair, so they are put back by hand
        // before the next case.
        Game().m_multiplayerSettings.m_dialogActive = 0;
        m_app->m_messenger.m_bDialogRequested = 0;
        m_app->m_network.m_nSessionState = 0;
        DropPosted();
    }
}

// The speaker's voice as its talk starts: on the first step in engine mode
// 0 the greeting (entry 1 for a first talk), and on a start within
// speaking distance entry 6 once its voice has rested (timer -300 or
// less) and no effect of opcode 360 silences it.
TEST_F(CGameSpriteTalkToTest, TheSpeakersVoiceAsTheTalkStarts)
{
    // Says which of the creature's two effect lists gets the silencing effect; both have to be
    // searched.
    enum Silencer { kNone, kTimed, kEquipped };
    struct Case {
        const char* what;
        int32_t mode;
        int16_t timer;
        Silencer silencer;
        int32_t step;
        int requests;
        int32_t last;
    };
    // In the first row the greeting (entry 1) and then the rested-voice line (entry 6) are asked
    // for, which makes two requests with 6 the last. At -299 the second falls away, leaving one
    // request with 1 the last. A later step gives no greeting either, so nothing is asked for and
    // the last stays -1.
    const Case cases[] = {
        {"mode 0, first step, rested voice", 0, -300, kNone, 0, 2, 6},
        {"mode 0, voice not rested", 0, -299, kNone, 0, 1, 1},
        {"mode 0, a later step", 0, -299, kNone, 1, 0, -1},
        {"mode 1, rested voice", 1, -301, kNone, 0, 1, 6},
        {"mode 1, voice not rested", 1, 0, kNone, 0, 0, -1},
        {"silenced by a timed effect", 1, -300, kTimed, 0, 0, -1},
        {"silenced by an equipped effect", 1, -300, kEquipped, 0, 0, -1},
    };
    // The engine mode is global to the program, so it is put back once all cases have run.
    const int32_t savedMode = g_engineIdentity.engineMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_engineIdentity.engineMode = c.mode;
        Pair("TALK", 1);
        m_speaker->m_nVoiceTimer = c.timer;
        if (c.silencer != kNone) {
            CItemEffectRecord record;
            record.InitForOpcode(360);
            CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
            ASSERT_NE(effect, nullptr);
            (c.silencer == kTimed ? m_speaker->m_timedEffectList : m_speaker->m_equipedEffectList).AddEffect(effect);
        }
        // Cleared right before the step, so sounds from setting up the pair are not counted.
        m_speaker->m_nSoundRequests = 0;
        m_speaker->m_nLastSoundCategory = -1;
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        m_speaker->SetCurrentAction(CAIAction(8, target, 0, 0, 0));
        // Set after the action is in place, since this count tells the step whether it is the
        // first.
        m_speaker->m_nActionStepCount = c.step;
        EXPECT_EQ(m_speaker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_speaker->m_nSoundRequests, c.requests);
        EXPECT_EQ(m_speaker->m_nLastSoundCategory, c.last);
        m_world->EndDialog(1);
        DropPosted();
    }
    g_engineIdentity.engineMode = savedMode;
}

// A target whose dialog does not start (it has none) still ends the talk
// quietly when its sound set holds a line for being spoken to; otherwise
// the talker reports 0xF00041 under the target's name.
TEST_F(CGameSpriteTalkToTest, ATargetWithoutADialogAnswersWithItsVoiceOrIsReported)
{
    // Categories 34, 21 and 33 each own one entry of the sound set.
    CRuleTables& rules = Game().m_ruleTables;
    const std::pair<int, int> entries[] = {{34, 40}, {21, 41}, {33, 42}};
    // With a count of 1 each category can choose just one entry, so the outcome does not depend on
    // which line is picked.
    for (auto [category, entry] : entries) {
        rules.m_speechFirst[category] = entry;
        rules.m_speechCount[category] = 1;
    }
    struct Case {
        const char* what;
        int entry;
        uint8_t ea;
        int16_t result;
    };
    const Case cases[] = {
        {"no entry", -1, 128, CGameAIBase::STEP_FAILED},
        {"entry 34", 40, 128, CGameAIBase::STEP_FINISHED},
        {"entry 21", 41, 128, CGameAIBase::STEP_FINISHED},
        {"entry 33 for EA 255", 42, 255, CGameAIBase::STEP_FINISHED},
        {"entry 33 for another EA", 42, 128, CGameAIBase::STEP_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair("", 1);
        // Only the entry under test gets a line in the target's sound set. Entry 42, category 33,
        // is used by a target of EA 255 alone, so the same line does not help one of EA 128.
        if (c.entry != -1)
            m_partner->m_baseStats.m_speech[c.entry] = 3;
        m_partner->m_liveType.m_ea = c.ea;
        // Takes away lines shown earlier, so the comparison below sees only those of this step.
        TakeLines();
        CAIObjectType target = m_partner->m_liveType;
        target.m_instance = m_partner->m_id;
        m_speaker->SetCurrentAction(CAIAction(139, target, 0, 0, 0));
        EXPECT_EQ(m_speaker->ExecuteAction(), c.result);
        EXPECT_FALSE(Talking());
        const std::vector<std::string> reported = {"Traveller|F00041|-1"};
        EXPECT_EQ(TakeLines(), c.result == CGameAIBase::STEP_FAILED ? reported : std::vector<std::string>{});
        // An answer by voice finishes the action but is no dialog, so even then nobody gets the
        // talked-to trigger.
        EXPECT_TRUE(Bookkeeping().triggeredFor.empty());
        DropPosted();
    }
}

// A store for a party member opens between the two; for anyone else every
// machine is told 0xF003E0 and the action ends; without a target it fails.
TEST_F(CGameSpriteTalkToTest, AStoreOpensOnlyForAPartyMember)
{
    datakit::StoreFileData store;
    Override("SHOP.sto", datakit::StoreFile(store));
    // The store file has just been added, so the override files are listed again for it to be
    // found.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Pair("", 1);
    m_app->SelectEngine(m_world);
    CScreenStore& screen = *m_app->m_pScreenStore;
    // The speaker is the seller and `to` the buyer; a null `to` sends the action with no object as
    // its target.
    auto sell = [&](CGameSprite* to) {
        CAIObjectType target = to != nullptr ? to->m_liveType : CAIObjectType::NoObject;
        if (to != nullptr)
            target.m_instance = to->m_id;
        CAIAction action(150, target, 0, 0, 0);
        action.m_name1 = "SHOP";
        m_speaker->SetCurrentAction(action);
        return m_speaker->ExecuteAction();
    };

    // Refusing the customer still finishes the action; only the text tells that no store opened.
    EXPECT_EQ(sell(m_partner), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(screen.HasStoreOpen());
    std::vector<CMessageDisplayTextRef*> texts;
    for (CMessage* m : Posted())
        if (auto* text = dynamic_cast<CMessageDisplayTextRef*>(m))
            texts.push_back(text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, 0xF003E0u);
    EXPECT_EQ(texts[0]->m_nameRef, -1);
    EXPECT_EQ(texts[0]->m_mode, 0);
    EXPECT_EQ(texts[0]->m_bPlaySound, 1);
    DropPosted();

    // The partner becomes a party member by taking the first place in both lists.
    Game().m_characterPortraits[0] = Game().m_characters[0] = m_partner->m_id;
    EXPECT_EQ(sell(m_partner), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(screen.HasStoreOpen());
    EXPECT_EQ(screen.m_proprietor.m_instance, m_speaker->m_id);
    EXPECT_EQ(screen.m_customer.m_instance, m_partner->m_id);
    EXPECT_EQ(screen.m_storeName, CResRef("SHOP"));
    screen.EndStore();
    // The store is closed and the party emptied again, so the last case starts without either.
    Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
    DropPosted();

    EXPECT_EQ(sell(nullptr), CGameAIBase::STEP_FAILED);
    // A missing target fails silently, without the text sent for a stranger.
    EXPECT_TRUE(Posted().empty());
}
