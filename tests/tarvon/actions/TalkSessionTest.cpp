// Talking and trading between whole machines: a host and one client, both
// with the area "AR0100", the same data-kit dialog and creature files and a
// talk table whose texts name their references. A party member the host
// controls walks up to a villager the client controls; each machine runs
// its own frames over the session harness.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CGameDialog.h"
#include "tests/support/SelfNamingStrings.h"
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
constexpr uint32_t kStoreNotForParty = 0xF003E0;

class TalkSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        using datakit::IdsWriter;
        Override("TRIGGER.ids", IdsWriter().Entry(0x4001, "False()", IdsWriter::kHex).Build());
        Override("OBJECT.ids", IdsWriter().Entry(1, "Myself").Build());
        WriteSelfNamingStrings(m_install, {kStoreNotForParty});
        // The member's dialog pauses the game (flag 1): a greeting with a
        // farewell.
        DialogFileWriter chat;
        chat.Flags(0x1);
        const uint32_t start = chat.AddStartCondition("!False()");
        chat.AddState({10, 0, 1, start});
        chat.AddReply({0x1 | 0x8, 20, 0, kNoEntry, kNoEntry, "", 0});
        Override("CHAT.dlg", chat.Image());
        StartMachines(2, true);
        ListEveryone();
        // The villager stands six search cells from the member.
        m_member = Shared(0, "CHAT", 2, CPoint(40, 100));
        m_villager = Shared(1, "", 128, CPoint(40 + 16 * 6, 100));
        for (int i = 0; i < 2; ++i) {
            Use(i);
            Game(i).m_bGameInProgress = 1;
            Game(i).m_options.m_bConfirmDialog = 0;
            // The first-time help, which pauses the game, has been seen.
            World(i).m_nUpdatesSinceActivation = 30;
            Game(i).m_characterPortraits[0] = Game(i).m_characters[0] = Copy(m_member, i)->m_id;
        }
        Use(0);
    }
    struct Pair {
        CGameSprite* onHost = nullptr;
        CGameSprite* onClient = nullptr;
    };
    static CGameSprite* Copy(const Pair& pair, int machine) { return machine == 0 ? pair.onHost : pair.onClient; }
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
    // The host's member is given an action aimed at the villager.
    void Order(int16_t id, const char* name = "")
    {
        Use(0);
        CAIObjectType target = m_villager.onHost->m_liveType;
        target.m_instance = m_villager.onHost->m_id;
        CAIAction action(id, target, 0, 0, 0);
        action.m_name1 = name;
        m_member.onHost->AddAction(action);
    }
    bool ClientTalking()
    {
        const CGameDialog* dialog = World(1).m_pDialog;
        return dialog != nullptr && dialog->m_ownerId == m_member.onClient->m_id
               && dialog->m_replierId == m_villager.onClient->m_id;
    }

    Pair m_member;
    Pair m_villager;
};

} // namespace

// The member walks into speaking distance and offers its pausing dialog to
// the machine controlling the villager: the dialog runs there, and once it
// is over the villager's talked-to count has gone up on both machines. The
// member, a player character, keeps no count on either.
TEST_F(TalkSessionTest, AMemberTalksToAVillagerControlledElsewhere)
{
    ASSERT_NE(m_member.onHost, nullptr);
    ASSERT_NE(m_villager.onClient, nullptr);
    const CPoint from = m_member.onHost->m_position;
    Order(8);
    for (int i = 0; i < 400 && !ClientTalking(); ++i)
        Frame();
    ASSERT_TRUE(ClientTalking()) << "the dialog runs on the villager's machine";
    EXPECT_NE(m_member.onHost->m_position.x, from.x) << "the member walked";
    EXPECT_NE(Game(0).m_nGameInputState, 0x502) << "not started on the host";
    for (int i = 0; i < 10 && m_member.onHost->m_nDialogStartState != 2; ++i)
        Frame();
    EXPECT_EQ(m_member.onHost->m_nDialogStartState, 2) << "the host learned that it started";
    EXPECT_EQ(m_villager.onClient->m_nTalkCount, 0u) << "counted once the talk is over";

    // The client's player says farewell; the member's action closes with
    // the bookkeeping, which every machine runs.
    Use(1);
    World(1).OnDialogReplyClick(0);
    for (int i = 0; i < 40 && (m_villager.onHost->m_nTalkCount == 0 || m_villager.onClient->m_nTalkCount == 0);
         ++i)
        Frame();
    Use(0);
    EXPECT_EQ(m_member.onHost->m_curAction.m_actionId, 0) << "the talk ended";
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine);
        EXPECT_EQ(Copy(m_member, machine)->m_nTalkCount, 0u);
        EXPECT_EQ(Copy(m_villager, machine)->m_nTalkCount, 1u);
    }
}

// A store offered to a creature outside the party is refused with a text
// every machine shows, and the action ends.
TEST_F(TalkSessionTest, AStoreForACreatureOutsideThePartyIsRefusedEverywhere)
{
    Use(0);
    CAIObjectType target = m_villager.onHost->m_liveType;
    target.m_instance = m_villager.onHost->m_id;
    CAIAction action(150, target, 0, 0, 0);
    action.m_name1 = "SHOP";
    m_member.onHost->SetCurrentAction(action);
    EXPECT_EQ(m_member.onHost->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    for (int i = 0; i < 4; ++i)
        Frame();
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine);
        bool shown = false;
        for (const CScreenWorld::CDialogLine& line : World(machine).m_dialogLines)
            shown = shown || std::string(line.m_text.GetString()) == SelfName(kStoreNotForParty);
        EXPECT_TRUE(shown);
    }
}
