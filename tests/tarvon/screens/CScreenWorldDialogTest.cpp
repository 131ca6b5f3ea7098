// Dialog mode of the world screen over real dialog files, creatures and the
// router's queue: starting (the checks, pausing or real time, the messages,
// the dialog state chosen, facing), ending, the tokens, and a session's
// machines in and out of control.

#include "pellix/base/PellixClock.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/messages/CMessageStores.h"
#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/script/DialogAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

using datakit::DialogFileWriter;
constexpr uint32_t kNone = DialogFileWriter::kNone;

class CScreenWorldDialogTest : public DialogAppTest {
protected:
    void SetUp() override
    {
        DialogAppTest::SetUp();
        datakit::MenuTextWriter w;
        for (const char* name : {"WORLD_DIALOG", "WORLD_ACTIONBAR", "WORLD_CONTAINER"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        uiPushMenu("WORLD_ACTIONBAR");
        // The owner's dialog opens; "SHUT" never does.
        WriteTalk("TALK", 0);
        WriteTalk("QUIET", 0x1);
        WriteTalk("OTHER", 0);
        DialogFileWriter shut;
        shut.AddState({10, 0, 0, kNone});
        WriteDialog("SHUT", shut);
        m_owner = &Creature(1, "TALK", CPoint(300, 200));
        m_talker = &Creature(2, "", CPoint(330, 200), 2);
        m_talker->m_liveType.m_ea = 2;
        m_owner->m_interactionDialog = CResRef("QUIET");
        m_app->SelectEngine(m_world);
        m_world->m_pDialog = m_world->m_pOwnDialog;
        Game().m_worldTime.m_active = 1;
        PellixFreezeTicks(5000);
        DropPosted();
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        m_world->m_pDialog = m_world->m_pOwnDialog;
        uiClearMenus();
        DialogAppTest::TearDown();
    }
    // A dialog of one opening state with two replies.
    void WriteTalk(const std::string& name, uint32_t flags)
    {
        DialogFileWriter w;
        w.Flags(flags);
        const uint32_t start = w.AddStartCondition("!False()");
        w.AddState({10, 0, 2, start});
        w.AddReply({0x1 | 0x8, 20, 0, kNone, kNone, "", 0});
        w.AddReply({0x1 | 0x8, 21, 0, kNone, kNone, "", 0});
        WriteDialog(name, w);
    }
    int32_t Start(const char* name = "", int32_t talkOrder = 1, int32_t interaction = 0)
    {
        return m_world->StartDialog(m_talker, m_owner, talkOrder, interaction, name, 7, 9);
    }
    template <class T>
    std::vector<T*> PostedOf() const
    {
        std::vector<T*> out;
        for (CMessage* message : Posted())
            if (auto* typed = dynamic_cast<T*>(message))
                out.push_back(typed);
        return out;
    }
    static int OnStack(const char* name)
    {
        int count = 0;
        for (int i = 0; i <= uiGetStackTop(); ++i)
            if (MenuRecord* menu = uiGetStackMenu(i); menu && menu->name && std::strcmp(menu->name, name) == 0)
                ++count;
        return count;
    }
    std::string Token(const char* name) const
    {
        CString value;
        return GameGetStringTable()->m_tokens.Lookup(name, value) ? value.GetString() : "<unset>";
    }
    void JoinSession(bool host, int32_t talkerController)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
        m_talker->m_controllerPlayer = talkerController;
        m_owner->m_controllerPlayer = 1;
    }
    // The talk table again, with these engine texts naming themselves.
    void UseEngineTexts(const std::vector<uint32_t>& refs)
    {
        WriteSelfNamingStrings(m_install, refs, 64, Texts(), Sounds());
        ASSERT_TRUE(m_app->m_stringTable.OpenFile(0, (m_install / "dialog.tlk").c_str()));
        std::vector<uint32_t> rows(CStringTable::kEngineCount, 0);
        for (size_t i = 0; i < refs.size(); ++i)
            rows[refs[i] - CStringTable::kEngineBase] = uint32_t(64 + i);
        m_app->m_stringTable.SetEngineStrings(CStringTable::kEngineBase, CStringTable::kEngineCount, rows.data());
    }
    // The frames this machine sent, by message subtype.
    int SentOf(int32_t subtype) const
    {
        int count = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == 'C' && packet->m_minor == char(subtype))
                ++count;
        }
        return count;
    }

    CGameSprite* m_owner = nullptr;
    CGameSprite* m_talker = nullptr;
};

} // namespace

// The main path alone: a pausing dialog stops the clock, the machine in
// control leads, the panel replaces the action bar, the owner's own cached
// dialog state takes the caller's first value; the end gives everything
// back.
TEST_F(CScreenWorldDialogTest, APausingDialogStartsOnThePanelAndEndsBackOnTheActionBar)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Game().m_nGameInputState, 0x502);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(Game().m_worldTime.m_active, 0);
    EXPECT_EQ(m_world->m_bDialogMode, 1);
    EXPECT_EQ(m_world->m_bNonPausingDialog, 0);
    EXPECT_EQ(m_world->GetInControlOfDialog(), 1);
    EXPECT_EQ(OnStack("WORLD_DIALOG"), 1);
    EXPECT_EQ(OnStack("WORLD_ACTIONBAR"), 0);
    EXPECT_EQ(m_world->m_pDialog, m_owner->m_pDialogStates[0]);
    EXPECT_EQ(m_world->m_pDialog->m_replierId, m_talker->m_id);
    EXPECT_EQ(m_world->m_pDialog->m_ownerId, m_owner->m_id);
    EXPECT_EQ(m_world->m_pDialog->m_dialogValue, 7);
    // Outside a session the messages for the other machines go nowhere;
    // neither creature faces the other.
    const std::vector<int> expected = {
        CMessageForcePosition::kSubtype,      CMessageSetInDialog::kSubtype, CMessageForcePosition::kSubtype,
        CMessageSetInDialog::kSubtype,        CMessageUpdateMachineState::kSubtype, CMessageLoadDialog::kSubtype,
        CMessageSetDirection::kSubtype,       CMessageSetDirection::kSubtype, CMessageEnterDialog::kSubtype,
        CMessageClearActions::kSubtype};
    EXPECT_EQ(PostedSubtypes(), expected);
    ASSERT_EQ(PostedOf<CMessageUpdateMachineState>().size(), 1u);
    EXPECT_EQ(PostedOf<CMessageUpdateMachineState>()[0]->m_state, 0x502);
    ASSERT_EQ(PostedOf<CMessageLoadDialog>().size(), 1u);
    EXPECT_EQ(PostedOf<CMessageLoadDialog>()[0]->m_value, 9);
    const auto roles = PostedOf<CMessageSetInDialog>();
    EXPECT_EQ(roles[0]->m_targetId, m_owner->m_id);
    EXPECT_EQ(roles[0]->m_partner, 1);
    EXPECT_EQ(roles[1]->m_targetId, m_talker->m_id);
    EXPECT_EQ(roles[1]->m_partner, 2);
    DropPosted();

    // A reply click reaches the dialog on the machine in control.
    m_world->OnDialogReplyClick(1);
    EXPECT_EQ(m_world->m_nDialogReply, 1);
    EXPECT_EQ(m_world->m_pDialog->m_chosenReply, 1);

    m_world->EndDialog(0);
    EXPECT_EQ(m_world->m_nPickPartyDelay, 6);
    EXPECT_EQ(m_world->m_nPauseLockout, 50);
    EXPECT_EQ(Game().m_nGameInputState, -1);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(Game().m_worldTime.m_active, 1);
    EXPECT_EQ(m_world->m_bDialogMode, 0);
    EXPECT_EQ(OnStack("WORLD_DIALOG"), 0);
    EXPECT_EQ(OnStack("WORLD_ACTIONBAR"), 1);
    EXPECT_EQ(m_world->m_pDialog->m_currentState, -1);
    EXPECT_EQ(LuaString("worldNPCDialogText"), "");
    const auto left = PostedOf<CMessageSetInDialog>();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->m_inDialog, 0);
    EXPECT_EQ(left[1]->m_inDialog, 0);

    // Not in control and not forced: only the two counters.
    DropPosted();
    ASSERT_EQ(Start(), 1);
    DropPosted();
    m_world->m_bInControlOfDialog = 0;
    m_world->m_nPickPartyDelay = 0;
    m_world->EndDialog(0);
    EXPECT_EQ(m_world->m_nPickPartyDelay, 6);
    EXPECT_EQ(Game().m_nGameInputState, 0x502);
    EXPECT_EQ(m_world->m_bDialogMode, 1);
    EXPECT_TRUE(Posted().empty());
    m_world->EndDialog(1);
    EXPECT_EQ(Game().m_nGameInputState, -1);
    EXPECT_TRUE(PostedOf<CMessageExitDialogMode>().empty());
}

// An interface the player hid shows for a dialog and hides again at its
// end, pausing or not, with nothing left counted.
TEST_F(CScreenWorldDialogTest, AHiddenInterfaceShowsForTheDialogAndHidesAgain)
{
    for (int32_t interaction : {0, 1}) {
        SCOPED_TRACE(interaction ? "real time" : "pausing");
        uiSetGuiHidden(1);
        ASSERT_EQ(Start("", 1, interaction), 1);
        EXPECT_FALSE(uiIsGuiHidden());
        m_world->EndDialog(1);
        EXPECT_TRUE(uiIsGuiHidden());
        EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
        DropPosted();
    }
    uiSetGuiHidden(0);
}

// The checks and choices of a start, one case each.
TEST_F(CScreenWorldDialogTest, StartsRefusalsAndChoicesAsATable)
{
    struct Case {
        const char* what;
        const char* name;
        int32_t talkOrder, interaction;
        uint8_t ownerEa;
        int32_t forcePause;
        int32_t started;
        int32_t realTime;
        int posted;  // messages posted, -1 not counted
    };
    const Case cases[] = {
        {"own dialog", "", 1, 0, 0, 0, 1, 0, -1},
        {"interaction dialog runs in real time", "", 1, 1, 0, 0, 1, 1, -1},
        {"force pause", "", 1, 1, 0, 1, 1, 0, -1},
        {"hostile owner refuses a talk order", "", 1, 0, 200, 0, 0, 0, 1},
        {"hostile owner, no order", "", 0, 0, 200, 0, 1, 0, -1},
        {"hostile owner through the interaction dialog", "", 1, 1, 255, 0, 1, 1, -1},
        {"a dialog that never opens ends at once", "SHUT", 1, 0, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_owner->m_liveType.m_ea = c.ownerEa;
        m_owner->m_aiObjectType.m_ea = c.ownerEa;
        Game().m_options.m_bForceDialogPause = c.forcePause;
        const int32_t ends = m_world->m_nDialogEnds;
        EXPECT_EQ(Start(c.name, c.talkOrder, c.interaction), c.started);
        EXPECT_EQ(m_world->m_bNonPausingDialog, c.realTime);
        if (c.posted >= 0) {
            EXPECT_EQ(int(Posted().size()), c.posted);
        }
        if (c.ownerEa >= 200 && !c.started) {
            ASSERT_EQ(PostedOf<CMessagePlaySound>().size(), 1u);
            EXPECT_EQ(PostedOf<CMessagePlaySound>()[0]->m_category, 33);
            EXPECT_EQ(PostedOf<CMessagePlaySound>()[0]->m_showText, 1);
            EXPECT_EQ(PostedOf<CMessagePlaySound>()[0]->m_flag, 1);
            EXPECT_EQ(m_world->m_bDialogMode, 0);
        }
        if (!c.started && c.ownerEa < 200) {
            EXPECT_EQ(m_world->m_nDialogEnds, ends + 1);
            EXPECT_EQ(Game().m_nGameInputState, -1);
        }
        if (c.started) {
            EXPECT_EQ(m_world->m_pDialog, m_owner->m_pDialogStates[c.interaction ? 1 : 0]);
            EXPECT_EQ(Game().m_worldTime.m_active, c.realTime);
            m_world->EndDialog(1);
        }
        DropPosted();
    }
    Game().m_options.m_bForceDialogPause = 0;
    m_owner->m_liveType.m_ea = 0;
    m_owner->m_aiObjectType.m_ea = 0;

    // An empty name (no dialog of the owner): 0 and nothing posted.
    m_owner->m_dialog = CResRef();
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(Posted().empty());
    m_owner->m_dialog = CResRef("TALK");

    // Any other name goes through the screen's own dialog, with the second
    // caller value.
    ASSERT_EQ(Start("OTHER"), 1);
    EXPECT_EQ(m_world->m_pDialog, m_world->m_pOwnDialog);
    EXPECT_EQ(m_world->m_pDialog->m_replyValue, 9);
    m_world->EndDialog(1);
    DropPosted();

    // The owner's cached state keeps its load: asked again for the same
    // name it is not reloaded, only reset.
    CGameDialog* cached = m_owner->GetDialogState(CResRef("TALK"));
    cached->m_currentState = 3;
    const int states = cached->m_entries.GetSize();
    EXPECT_EQ(m_owner->GetDialogState(CResRef("TALK")), cached);
    EXPECT_EQ(cached->m_currentState, -1);
    EXPECT_EQ(cached->m_entries.GetSize(), states);
    EXPECT_TRUE(m_owner->GetDialogState(CResRef("OTHER"))->m_resRef == CResRef("OTHER"));
}

// A new dialog while one runs: each old participant that is not part of
// the new one is asked whether its dialog must end; a shared one is not.
TEST_F(CScreenWorldDialogTest, ANewDialogChecksTheOldParticipantsItLeavesOut)
{
    CGameSprite& other = Creature(3, "", CPoint(360, 200));
    CGameSprite& listener = Creature(4, "", CPoint(390, 200));
    auto run = [&](int32_t speaker, int32_t owner) {
        Game().m_nGameInputState = 0x502;
        m_world->m_pDialog->m_replierId = speaker;
        m_world->m_pDialog->m_ownerId = owner;
        DropPosted();
        EXPECT_EQ(Start(), 1);
        std::vector<int32_t> checked;
        for (auto* check : PostedOf<CMessageCheckForForcedDialogEnd>()) {
            EXPECT_EQ(check->m_flag, 1);
            checked.push_back(check->m_targetId);
        }
        m_world->EndDialog(1);
        return checked;
    };
    EXPECT_EQ(run(other.m_id, listener.m_id), (std::vector<int32_t>{listener.m_id, other.m_id}));
    EXPECT_EQ(run(m_talker->m_id, listener.m_id), (std::vector<int32_t>{listener.m_id}));
    EXPECT_EQ(run(other.m_id, m_owner->m_id), (std::vector<int32_t>{other.m_id}));
}

// Facing: a creature already facing the other gets no turn.
TEST_F(CScreenWorldDialogTest, OnlyACreatureNotFacingTheOtherIsTurned)
{
    m_owner->m_nDirection = m_owner->GetDirectionTo(m_talker->m_position);
    m_talker->m_nDirection = int16_t((m_talker->GetDirectionTo(m_owner->m_position) + 8) % 16);
    ASSERT_EQ(Start(), 1);
    const auto turns = PostedOf<CMessageSetDirection>();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0]->m_targetId, m_talker->m_id);
    EXPECT_EQ(turns[0]->m_point, m_owner->m_position);
}

// A dialog begun in another loaded area brings the view back there at its
// end.
TEST_F(CScreenWorldDialogTest, TheEndReturnsTheViewToTheDialogsArea)
{
    CGameArea& first = *Game().GetVisibleArea();
    ASSERT_EQ(Start(), 1);
    CGameArea& second = Area(std::vector<std::string>(10, std::string(10, '.')));
    ASSERT_EQ(Game().GetVisibleArea(), &second);
    m_world->EndDialog(1);
    EXPECT_EQ(Game().GetVisibleArea(), &first);
}

// In a session: the machine in control leads (0x502), another follows
// (0x182); a real-time dialog's enter and pausing messages go nowhere and
// its load runs only here, a pausing one's reach the other machines; the
// host takes and gives back the dialog lock and records the end.
TEST_F(CScreenWorldDialogTest, ASessionsMachinesLeadOrFollowAndRealTimeStaysHere)
{
    JoinSession(true, 1);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Game().m_nGameInputState, 0x502);
    EXPECT_EQ(Game().m_multiplayerSettings.m_dialogActive, 1);
    EXPECT_EQ(Game().m_multiplayerSettings.m_dialogPlayerId, 1);
    EXPECT_EQ(SentOf(CMessageEnterDialogMode::kSubtype), 1);
    EXPECT_EQ(SentOf(CMessageSetDialogPausing::kSubtype), 1);
    EXPECT_EQ(SentOf(CMessageLoadDialog::kSubtype), 1);
    PellixFreezeTicks(7000);
    m_world->EndDialog(0);
    EXPECT_EQ(m_world->m_nLastDialogEndTime, 7000);
    EXPECT_EQ(SentOf(CMessageExitDialogMode::kSubtype), 1);
    EXPECT_EQ(Game().m_multiplayerSettings.m_dialogActive, 0);
    DropPosted();

    m_app->m_network.ClearSentPackets();
    ASSERT_EQ(Start("", 1, 1), 1);  // QUIET: real time
    EXPECT_EQ(m_world->m_bNonPausingDialog, 1);
    EXPECT_EQ(SentOf(CMessageEnterDialogMode::kSubtype), 0);
    EXPECT_EQ(SentOf(CMessageSetDialogPausing::kSubtype), 0);
    EXPECT_EQ(SentOf(CMessageLoadDialog::kSubtype), 0);
    EXPECT_EQ(PostedOf<CMessageLoadDialog>().size(), 1u);
    EXPECT_TRUE(PostedOf<CMessageEnterDialogMode>().empty());
    m_world->EndDialog(1);
    DropPosted();

    // A client whose player does not control the talker follows.
    JoinSession(false, 1);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_world->GetInControlOfDialog(), 0);
    EXPECT_EQ(Game().m_nGameInputState, 0x182);
    ASSERT_EQ(PostedOf<CMessageUpdateMachineState>().size(), 1u);
    EXPECT_EQ(PostedOf<CMessageUpdateMachineState>()[0]->m_state, 0x182);
    m_world->EndDialog(1);
    m_app->m_network.m_nSessionState = 0;
}

// The tokens of a start: the gendered words, the time of day at its
// boundaries, and the rows of TOKENTXT.
TEST_F(CScreenWorldDialogTest, TheTokensFollowGenderTimeAndTheTokenTable)
{
    UseEngineTexts({0xF0026B, 0xF0026C, 0xF0026D, 0xF00230, 0xF002C8, 0xF002BB, 0xF00207, 0xF00245});
    datakit::TwoDAWriter table("*");
    table.Columns({"TOKEN", "KIND", "STAT", "VALUE", "COMPARE", "YES", "NO"});
    table.Row("0", {"STRONG", "0", "36", "12", "1", "mighty", "feeble"});
    table.Row("1", {"EXACT", "0", "36", "12", "0", "just", "not"});
    table.Row("2", {"IGNORED", "1", "36", "12", "1", "x", "y"});
    const std::string tableText = table.Build();
    Game().m_ruleTables.m_tabTOKENTXT.LoadText(tableText.data(), tableText.size());
    struct Case {
        uint8_t gender;
        uint32_t time;
        int32_t strength;
        const char* hisher;
        const char* himher;
        const char* daynight;
        const char* daynightall;
        const char* strong;
        const char* exact;
    };
    const Case cases[] = {
        {2, 94499, 13, "F0026B", "F0026B", "F00230", "F00245", "mighty", "not"},
        {1, 94500, 12, "F0026D", "F0026C", "F002C8", "F00245", "feeble", "just"},
        {2, 98999, 12, "F0026B", "F0026B", "F002C8", "F00245", "feeble", "just"},
        {2, 99000 + 108000, 11, "F0026B", "F0026B", "F002C8", "F002C8", "feeble", "not"},
        {1, 27000, 12, "F0026D", "F0026C", "F00230", "F002BB", "feeble", "just"},
    };
    for (const Case& c : cases) {
        m_talker->m_aiObjectType.m_gender = c.gender;
        m_talker->m_liveType.m_gender = c.gender;
        Game().m_worldTime.m_gameTime = c.time;
        m_talker->GetActiveStats().m_strength = int16_t(c.strength);
        GameGetStringTable()->m_tokens.RemoveKey("IGNORED");
        m_world->SetDialogTokens(m_talker);
        SCOPED_TRACE(c.time);
        EXPECT_NE(Token("HISHER").find(c.hisher), std::string::npos) << Token("HISHER");
        EXPECT_NE(Token("HIMHER").find(c.himher), std::string::npos) << Token("HIMHER");
        EXPECT_NE(Token("DAYNIGHT").find(c.daynight), std::string::npos) << Token("DAYNIGHT");
        EXPECT_NE(Token("DAYNIGHTALL").find(c.daynightall), std::string::npos) << Token("DAYNIGHTALL");
        EXPECT_EQ(Token("STRONG"), c.strong);
        EXPECT_EQ(Token("EXACT"), c.exact);
        EXPECT_EQ(Token("IGNORED"), "<unset>");
    }
    EXPECT_EQ(Token("GABBER"), m_talker->GetName().GetString());
}

// The dialog-mode and store-mode messages as another machine sends them:
// each whole frame runs without a line, each cut of it is refused with
// one line naming the class.
TEST_F(CScreenWorldDialogTest, EveryCutOfTheModeMessagesIsRefusedWithOneLine)
{
    JoinSession(false, 1);
    // The talker and the owner as the host's objects, known here by their
    // pairs.
    m_talker->m_controllerObjectId = m_talker->m_id;
    Game().m_remoteObjects.Add(1, uint32_t(m_talker->m_id), uint32_t(m_talker->m_id), 0);
    // The merchant too: a specifier naming an object unknown here is refused.
    m_owner->m_controllerPlayer = m_talker->m_controllerPlayer;
    m_owner->m_controllerObjectId = m_owner->m_id;
    Game().m_remoteObjects.Add(uint32_t(m_talker->m_controllerPlayer), uint32_t(m_owner->m_id),
                               uint32_t(m_owner->m_id), 0);
    CAIObjectType merchant;
    merchant.m_instance = m_owner->m_id;
    CAIObjectType customer;
    customer.m_instance = m_talker->m_id;
    auto pausing = std::make_unique<CMessageSetDialogPausing>(m_talker->m_id, m_talker->m_id);
    pausing->m_realTime = 1;
    auto exit = std::make_unique<CMessageExitDialogMode>(-1, -1);
    exit->m_exitValue = 3;
    std::vector<std::pair<std::unique_ptr<CMessage>, const char*>> messages;
    messages.emplace_back(std::move(pausing), "CMessageSetDialogPausing");
    messages.emplace_back(std::make_unique<CMessageEnterDialogMode>(m_talker->m_id, m_talker->m_id),
                          "CMessageEnterDialogMode");
    messages.emplace_back(std::move(exit), "CMessageExitDialogMode");
    messages.emplace_back(std::make_unique<CMessageLoadDialog>("TALK", m_owner->m_id, m_talker->m_id,
                                                               m_talker->m_id, 9),
                          "CMessageLoadDialog");
    messages.emplace_back(std::make_unique<CMessageExitStoreMode>(-1, -1), "CMessageExitStoreMode");
    messages.emplace_back(std::make_unique<CMessageEnterStoreMode>(merchant, customer, CResRef("NOSTORE")),
                          "CMessageEnterStoreMode");
    for (auto& [message, name] : messages) {
        uint8_t* payload = nullptr;
        uint32_t size = 0;
        message->Marshal(&payload, &size);
        ASSERT_GT(size, 0u) << name;
        const std::string frame = std::string("\xFF", 1) + char(message->GetMajorType()) + char(message->GetSubtype())
                                  + std::string(reinterpret_cast<const char*>(payload), size);
        delete[] payload;
        EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 0, frame, name));
    }
    m_app->m_network.m_nSessionState = 0;
}

// A party member ordered to talk (action 139) next to the creature starts
// the creature's dialog with itself as the speaker, as a talk order.
TEST_F(CScreenWorldDialogTest, TheTalkActionStartsTheTargetsDialog)
{
    CAIObjectType target = m_owner->m_liveType;
    target.m_instance = m_owner->m_id;
    m_talker->SetCurrentAction(CAIAction(139, target, 0, 0, 0));
    EXPECT_EQ(m_talker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Game().m_nGameInputState, 0x502);
    EXPECT_EQ(m_world->m_pDialog->m_ownerId, m_owner->m_id);
    EXPECT_EQ(m_world->m_pDialog->m_replierId, m_talker->m_id);
    const auto counts = PostedOf<CMessageSetNumTimesTalkedTo>();
    ASSERT_EQ(counts.size(), 1u);  // the member's own count is not kept
    EXPECT_EQ(counts[0]->m_targetId, m_owner->m_id);
    m_world->EndDialog(1);

    // A hostile creature refuses the order.
    DropPosted();
    m_owner->m_liveType.m_ea = 255;
    m_owner->m_aiObjectType.m_ea = 255;
    m_talker->SetCurrentAction(CAIAction(139, target, 0, 0, 0));
    EXPECT_EQ(m_talker->ExecuteAction(), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Game().m_nGameInputState, -1);
}
