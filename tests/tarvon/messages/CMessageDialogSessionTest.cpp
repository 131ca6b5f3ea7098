// A dialog between whole machines: a host and one client, both with the
// area "AR0100" and the same data-kit dialog files, a party member the host
// controls and a talker the client controls, each machine running its own
// frames over the session harness.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CGameDialog.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using datakit::DialogFileWriter;
constexpr uint32_t kNoEntry = DialogFileWriter::kNone;

class CMessageDialogSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // The identifiers the dialog's start condition compiles against;
        // status triggers read false, so the condition that holds is a
        // negated one.
        using datakit::IdsWriter;
        Override("TRIGGER.ids", IdsWriter().Entry(0x4001, "False()", IdsWriter::kHex).Build());
        Override("OBJECT.ids", IdsWriter().Entry(1, "Myself").Build());
        // The talker's dialog: a greeting with two replies, the second on
        // to state 1 and its farewell.
        DialogFileWriter talk;
        const uint32_t start = talk.AddStartCondition("!False()");
        talk.AddState({10, 0, 2, start});
        talk.AddState({11, 2, 1, kNoEntry});
        talk.AddReply({0x1 | 0x8, 20, 0, kNoEntry, kNoEntry, "", 0});
        talk.AddReply({0x1, 21, 0, kNoEntry, kNoEntry, "TALK", 1});
        talk.AddReply({0x1 | 0x8, 22, 0, kNoEntry, kNoEntry, "", 0});
        Override("TALK.dlg", talk.Image());
        StartMachines(2, true);
        ListEveryone();
        m_member = Shared(0, "", 2, CPoint(100, 100));
        m_talker = Shared(1, "TALK", 128, CPoint(130, 100));
        // A game in progress, whose world update steps the dialog; a click
        // on a reply takes it at once.
        for (int i = 0; i < 2; ++i) {
            Game(i).m_bGameInProgress = 1;
            Game(i).m_options.m_bConfirmDialog = 0;
        }
    }
    struct Pair {
        CGameSprite* onHost = nullptr;
        CGameSprite* onClient = nullptr;
    };
    Pair Shared(int controller, const std::string& dialog, uint8_t ea, const CPoint& at)
    {
        datakit::CreatureFile file;
        file.ea = ea;
        file.dialog = dialog;
        const std::string image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(controller, [&](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(0, 0), 0, "");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], at, 0, 0);
            return creature;
        });
        return {static_cast<CGameSprite*>(objects[0]), static_cast<CGameSprite*>(objects[1])};
    }
    CScreenWorld& World(int machine) { return *m_apps[machine]->m_pScreenWorld; }
    CVasGame& Game(int machine) { return *m_apps[machine]->m_pGame; }
    std::vector<std::string> Lines(int machine)
    {
        std::vector<std::string> out;
        for (const CScreenWorld::CDialogLine& line : World(machine).m_dialogLines)
            out.push_back(std::string(line.m_name.GetString()) + "|" + line.m_text.GetString() + "|"
                          + std::to_string(line.m_marker));
        return out;
    }
    std::vector<std::string> FromGreeting(int machine)
    {
        std::vector<std::string> lines = Lines(machine);
        size_t first = 0;
        while (first < lines.size() && lines[first] == "||-1")
            ++first;
        return std::vector<std::string>(lines.begin() + long(first), lines.end());
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    Pair m_member;
    Pair m_talker;
};

// The host's party member starts the dialog: the client follows it with
// its own copy of the talker's dialog, shows the same states, and leaves
// when the host's exit arrives.
TEST_F(CMessageDialogSessionTest, TheClientFollowsADialogTheHostLeads)
{
    ASSERT_NE(m_member.onHost, nullptr);
    ASSERT_NE(m_talker.onClient, nullptr);
    Use(0);
    ASSERT_EQ(World(0).StartDialog(m_member.onHost, m_talker.onHost, 1, 0, CString(), 0, 0), 1);
    EXPECT_EQ(Game(0).m_nGameInputState, 0x502);
    Frames(4);

    Use(1);
    EXPECT_EQ(Game(1).m_nGameInputState, 0x182);
    EXPECT_EQ(World(1).GetInControlOfDialog(), 0);
    EXPECT_EQ(Game(1).m_worldTime.m_active, 0);
    ASSERT_EQ(World(1).m_pDialog, m_talker.onClient->m_pDialogStates[0]);
    EXPECT_EQ(World(1).m_pDialog->m_replierId, m_member.onClient->m_id);
    EXPECT_EQ(World(1).m_pDialog->m_ownerId, m_talker.onClient->m_id);
    EXPECT_EQ(World(1).m_pDialog->m_currentState, 0);
    EXPECT_EQ(Settings(0).m_dialogActive, 1);
    EXPECT_EQ(Settings(0).m_dialogPlayerId, 1);

    // The leader's choice: the client shows state 1 too.
    Use(0);
    World(0).OnDialogReplyClick(1);
    for (int i = 0; i < 20 && World(1).m_pDialog->m_currentState != 1; ++i)
        Frame();
    EXPECT_EQ(World(0).m_pDialog->m_currentState, 1);
    EXPECT_EQ(World(1).m_pDialog->m_currentState, 1);
    // Both showed the same lines from the greeting on (the leader's start
    // writes one more empty line before it): the offered replies, the
    // chosen one's echo in their place, state 1 and its reply.
    EXPECT_EQ(FromGreeting(0), FromGreeting(1));
    EXPECT_GE(FromGreeting(1).size(), 4u);

    // The farewell ends it on both.
    Use(0);
    World(0).OnDialogReplyClick(0);
    for (int i = 0; i < 20 && Game(1).m_nGameInputState != CVasGame::kInputNormal; ++i)
        Frame();
    EXPECT_EQ(Game(0).m_nGameInputState, CVasGame::kInputNormal);
    EXPECT_EQ(Game(1).m_nGameInputState, CVasGame::kInputNormal);
    EXPECT_EQ(World(1).m_bDialogMode, 0);
    EXPECT_EQ(Game(1).m_worldTime.m_active, 1);
}

// A talker the client controls asks for a dialog with the host's party
// member: the host starts it with the talker's dialog and the client's
// talker learns that it started.
TEST_F(CMessageDialogSessionTest, AStartAskedOfTheControllingMachineIsAnswered)
{
    Use(1);
    m_talker.onClient->m_nDialogStartState = 1;
    m_apps[1]->m_router.PostMessage(new CMessageNonControlledDialogStart("TALK", m_talker.onClient->m_id,
                                                                         m_member.onClient->m_id,
                                                                         m_member.onClient->m_id),
                                    0);
    for (int i = 0; i < 10 && m_talker.onClient->m_nDialogStartState == 1; ++i)
        Frame();
    EXPECT_EQ(m_talker.onClient->m_nDialogStartState, 2);
    Use(0);
    EXPECT_EQ(World(0).GetInControlOfDialog(), 1);
    ASSERT_NE(World(0).m_pDialog, nullptr);
    EXPECT_EQ(World(0).m_pDialog->m_ownerId, m_talker.onHost->m_id);
    EXPECT_EQ(World(0).m_pDialog->m_replierId, m_member.onHost->m_id);
    Use(1);
    EXPECT_EQ(Game(1).m_nGameInputState, 0x182);
}

} // namespace
