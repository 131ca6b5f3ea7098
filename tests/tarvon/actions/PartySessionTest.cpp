// A companion joining and leaving the party on the host of a two-machine
// session: the host's character slot settings reach the client, and the
// party composition reaches the client each time.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

namespace {

class PartySessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.scriptName = "Comp";
        file.ea = 128;
        m_image = datakit::WriteCreatureFile(file);
        for (CGameObject* object : MakeShared(0, [&](int machine) -> CGameObject* {
                 CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                             0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "COMP");
                 if (creature != nullptr)
                     creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
                 return creature;
             }))
            m_copies.push_back(static_cast<CGameSprite*>(object));
    }
    int16_t Run(CGameSprite& creature, int16_t actionId)
    {
        creature.ClearActions(0);
        creature.SetCurrentAction(CAIAction(actionId, 0));
        return creature.ExecuteAction();
    }
    void Settle()
    {
        for (int frame = 0; frame < 6; ++frame)
            Frame();
    }

    std::string m_image;
    std::vector<CGameSprite*> m_copies;
};

} // namespace

TEST_F(PartySessionTest, TheHostsSlotSettingsFollowAJoinAndALeave)
{
    ASSERT_EQ(m_copies.size(), 2u);
    Use(0);
    CGameSprite& companion = *m_copies[0];
    m_apps[1]->m_pGame->m_bGameInProgress = 1;
    EXPECT_EQ(Run(companion, 19), -1);
    const int slot = m_apps[0]->m_pGame->FindCharacterSlot(companion.m_id);
    ASSERT_NE(slot, -1);
    EXPECT_EQ(Settings(0).GetCharacterStatus(slot), CSessionSettings::kStatusInPlay);
    EXPECT_EQ(Settings(0).GetCharacterReady(slot), 1);
    EXPECT_EQ(Settings(0).GetCharacterController(slot), 0);
    Settle();
    Use(1);
    EXPECT_EQ(Settings(1).GetCharacterStatus(slot), CSessionSettings::kStatusInPlay) << "the settings go to every machine";
    // The client's slot holds the companion: its copy, or the character
    // the client fetched from the host when the slot came into play.
    CGameObject* member = nullptr;
    ASSERT_EQ(m_apps[1]->m_pGame->m_objectRegistry.GetShared(uint32_t(m_apps[1]->m_pGame->m_characters[slot]), &member),
              CGameObjectRegistry::kSuccess);
    ASSERT_NE(dynamic_cast<CGameSprite*>(member), nullptr);
    EXPECT_STREQ(static_cast<CGameSprite*>(member)->m_scriptName, companion.m_scriptName);
    // It stands where the copy stood and the host's pair names it.
    EXPECT_EQ(member->m_area, m_areas[1]);
    uint32_t mapped = 0;
    ASSERT_TRUE(m_apps[1]->m_pGame->m_remoteObjects.Find(1, uint32_t(companion.m_id), &mapped));
    EXPECT_EQ(int32_t(mapped), member->m_id);

    Use(0);
    EXPECT_EQ(Run(companion, 21), -1);
    EXPECT_EQ(Settings(0).GetCharacterStatus(slot), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(Settings(0).GetCharacterReady(slot), 0);
    EXPECT_EQ(m_apps[0]->m_pGame->GetPortraitSlot(companion.m_id), -1);
    Settle();
    Use(1);
    EXPECT_EQ(Settings(1).GetCharacterStatus(slot), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[slot], -1) << "the client's party lets it go too";
}

// The same join and leave from real files on both machines: a companion
// the host controls, read from its creature file, offers a dialog written
// by the dialog writer whose one reply has it join; the host's leader
// walks up and talks to it, the host's player picks the reply, and later
// the companion is told to leave by action 21. After each step the client
// holds the host's party, slot by slot.
namespace {

class PartyDialogSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        using datakit::DialogFileWriter;
        using datakit::IdsWriter;
        Override("TRIGGER.ids", IdsWriter().Entry(0x4001, "False()", IdsWriter::kHex).Build());
        Override("OBJECT.ids", IdsWriter().Entry(1, "Myself").Build());
        Override("ACTION.ids", IdsWriter().Entry(19, "JoinParty()").Entry(21, "LeaveParty()").Build());
        // A pausing greeting whose only reply (a text, an action, the end)
        // has the speaker join.
        DialogFileWriter offer;
        offer.Flags(0x1);
        const uint32_t start = offer.AddStartCondition("!False()");
        const uint32_t join = offer.AddAction("JoinParty()");
        offer.AddState({10, 0, 1, start});
        offer.AddReply({0x1 | 0x4 | 0x8, 20, 0, DialogFileWriter::kNone, join, "", 0});
        Override("OFFER.dlg", offer.Image());
        StartMachines(2, true);
        ListEveryone();
        m_leader = Shared("LEADER", "", 2, CPoint(40, 100));
        m_companion = Shared("COMP", "OFFER", 128, CPoint(40 + 16 * 4, 100));
        for (int i = 0; i < 2; ++i) {
            Use(i);
            Game(i).m_bGameInProgress = 1;
            Game(i).m_options.m_bConfirmDialog = 0;
            World(i).m_nUpdatesSinceActivation = 30;
            Game(i).m_characterPortraits[0] = Game(i).m_characters[0] = Copy(m_leader, i)->m_id;
        }
        Use(0);
    }
    struct Pair {
        CGameSprite* onHost = nullptr;
        CGameSprite* onClient = nullptr;
    };
    static CGameSprite* Copy(const Pair& pair, int machine) { return machine == 0 ? pair.onHost : pair.onClient; }
    Pair Shared(const char* name, const std::string& dialog, uint8_t ea, const CPoint& at)
    {
        datakit::CreatureFile file;
        file.scriptName = name;
        file.ea = ea;
        file.dialog = dialog;
        const std::string image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(0, [&](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(0, 0), 0, name);
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], at, 0, 0);
            return creature;
        });
        return {static_cast<CGameSprite*>(objects[0]), static_cast<CGameSprite*>(objects[1])};
    }
    CScreenWorld& World(int machine) { return *m_apps[machine]->m_pScreenWorld; }
    CVasGame& Game(int machine) { return *m_apps[machine]->m_pGame; }
    // The party of a machine as the script names of its six slots ("" for
    // an empty one).
    std::vector<std::string> Party(int machine)
    {
        Use(machine);
        std::vector<std::string> names;
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            CGameObject* object = nullptr;
            const int32_t id = Game(machine).m_characters[slot];
            if (id == -1
                || Game(machine).m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
                || dynamic_cast<CGameSprite*>(object) == nullptr)
                names.emplace_back(id == -1 ? "" : "?");
            else
                names.emplace_back(static_cast<CGameSprite*>(object)->m_scriptName);
        }
        return names;
    }
    bool HostTalking()
    {
        const CGameDialog* dialog = World(0).m_pDialog;
        return dialog != nullptr && dialog->m_ownerId == m_companion.onHost->m_id;
    }

    Pair m_leader;
    Pair m_companion;
};

} // namespace

TEST_F(PartyDialogSessionTest, ACompanionJoinsByItsDialogAndLeavesOnBothMachines)
{
    ASSERT_NE(m_companion.onHost, nullptr);
    ASSERT_NE(m_companion.onClient, nullptr);
    const std::vector<std::string> before = {"LEADER", "", "", "", "", ""};
    EXPECT_EQ(Party(0), before);
    EXPECT_EQ(Party(1), before);

    // The leader walks up and talks to the companion in its dialog.
    Use(0);
    CAIObjectType target = m_companion.onHost->m_liveType;
    target.m_instance = m_companion.onHost->m_id;
    m_leader.onHost->AddAction(CAIAction(139, target, 0, 0, 0));
    for (int i = 0; i < 400 && !HostTalking(); ++i)
        Frame();
    ASSERT_TRUE(HostTalking());
    for (int i = 0; i < 10 && World(0).m_pDialog->m_awaitingReply == 0; ++i)
        Frame();
    Use(0);
    ASSERT_TRUE(World(0).m_bInControlOfDialog) << "the host's player answers";
    ASSERT_EQ(World(0).m_pDialog->m_awaitingReply, 1) << "the greeting is shown";
    World(0).OnDialogReplyClick(0);
    const int slot = 1;
    for (int i = 0; i < 60 && Game(1).m_characters[slot] == -1; ++i)
        Frame();
    const std::vector<std::string> joined = {"LEADER", "COMP", "", "", "", ""};
    EXPECT_EQ(Party(0), joined);
    EXPECT_EQ(Party(1), joined) << "the client holds the host's party";
    EXPECT_EQ(Game(1).m_characters[slot], m_companion.onClient->m_id) << "the copy it knew, not a second companion";
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine);
        EXPECT_EQ(Settings(machine).GetCharacterStatus(slot), CSessionSettings::kStatusInPlay);
        EXPECT_EQ(Settings(machine).GetCharacterReady(slot), 1);
        EXPECT_EQ(Copy(m_companion, machine)->m_liveType.m_ea, 2) << "a party member on both machines";
    }

    // Told to leave, the companion gives its slot back everywhere.
    Use(0);
    m_companion.onHost->AddAction(CAIAction(21, 0));
    for (int i = 0; i < 60 && Game(1).m_characters[slot] != -1; ++i)
        Frame();
    EXPECT_EQ(Party(0), before);
    EXPECT_EQ(Party(1), before);
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine);
        EXPECT_EQ(Settings(machine).GetCharacterStatus(slot), CSessionSettings::kStatusEmpty);
        EXPECT_EQ(Settings(machine).GetCharacterReady(slot), 0);
    }
    Use(0);
    EXPECT_EQ(m_companion.onHost->m_liveType.m_ea, 128);
}
