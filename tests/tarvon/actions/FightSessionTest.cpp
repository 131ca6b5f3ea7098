// A blow between creatures of two machines: the attacker's machine lands
// the hit, and the hit and attacked triggers and the last-attacker record
// reach the machine that controls the target.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

namespace {

class FightSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // Every frame of every row lands attack 1 (kinds 10 then 9).
        datakit::BmpImage image;
        image.width = 101;
        image.height = 11;
        image.palette.assign(256, 0x404040);
        for (int row = 0; row < 11; ++row)
            for (int column = 0; column < 101; ++column)
                image.pixels.push_back(column == 1 ? 10 : 9);
        Override("RNDBASE1.bmp", datakit::WriteBmp(image));
        datakit::ItemAbilityRecord sure;
        sure.type = 1;
        sure.location = 1;
        sure.diceCount = 1;
        sure.diceSides = 1;
        sure.toHitBonus = 0x7FFF;
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.abilities = {sure};
        Override("SURE.itm", datakit::ItemFile(sword));
        // Thrown flames: a ranged ability that needs no launcher and makes
        // the burning-hands cone (projectile id 22).
        datakit::ItemAbilityRecord flames = sure;
        flames.type = 2;
        flames.projectile = 22;
        datakit::ItemFileData flask;
        flask.itemType = 24;
        flask.abilities = {flames};
        Override("FLAMES.itm", datakit::ItemFile(flask));
        // A wand of five charges that becomes a spent stick.
        datakit::ItemAbilityRecord zap;
        zap.type = 3;
        zap.location = 3;
        zap.charges = 5;
        zap.depletion = 2;
        datakit::ItemFileData wand;
        wand.itemType = 35;
        wand.replacement = "STICK";
        wand.abilities = {zap};
        Override("WAND.itm", datakit::ItemFile(wand));
        datakit::ItemFileData stick;
        stick.itemType = 35;
        Override("STICK.itm", datakit::ItemFile(stick));
        StartMachines(2, true);
        ListEveryone();
        m_attackers = Make(0, 2, CPoint(100, 100));
        m_targets = Make(1, 255, CPoint(116, 100));
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        SessionMachinesTest::TearDown();
    }
    std::vector<CGameSprite*> Make(int controller, uint8_t ea, const CPoint& at)
    {
        datakit::CreatureFile file;
        file.ea = ea;
        m_image = datakit::WriteCreatureFile(file);
        std::vector<CGameSprite*> out;
        for (CGameObject* object : MakeShared(controller, [&](int machine) -> CGameObject* {
                 CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                             0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "FIGHTER");
                 if (creature != nullptr)
                     creature->AddToArea(m_areas[machine], at, 0, 0);
                 return creature;
             }))
            out.push_back(static_cast<CGameSprite*>(object));
        return out;
    }
    static bool Pending(const CGameSprite& c, int16_t id)
    {
        for (POSITION pos = c.m_pendingTriggers.GetHeadPosition(); pos != nullptr;)
            if (c.m_pendingTriggers.GetNext(pos)->m_triggerId == id)
                return true;
        return false;
    }

    // Objects in the registry of the machine whose turn it is.
    static int Live()
    {
        int count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index)
            count += CGameObjectRegistry::GetEntrySerial(index) != 0xFFFF ? 1 : 0;
        return count;
    }

    std::string m_image;
    std::vector<CGameSprite*> m_attackers;
    std::vector<CGameSprite*> m_targets;
};

} // namespace

TEST_F(FightSessionTest, TheHitReachesTheMachineThatControlsTheTarget)
{
    ASSERT_EQ(m_attackers.size(), 2u);
    ASSERT_EQ(m_targets.size(), 2u);
    Use(0);
    CGameSprite& attacker = *m_attackers[0];
    attacker.m_items[35] = new CItem(CResRef("SURE"));
    attacker.SetSelectedWeapon(35, 0);
    attacker.m_derivedStats.m_attacks = 1;
    attacker.m_derivedStats.m_stateFlags = 0;
    attacker.m_bUseCurrentStats = 1;
    static const int kRolls[] = {9};
    PellixScriptRand(kRolls, 1);
    attacker.m_nAttackStepCounter = 1;
    attacker.AttackRoundStep(m_targets[0]);
    attacker.m_nAttackStepCounter = 2;
    EXPECT_EQ(attacker.AttackRoundStep(m_targets[0]), CGameAIBase::STEP_BUSY);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    Use(1);
    const CGameSprite& target = *m_targets[1];
    EXPECT_TRUE(Pending(target, 0x0020)) << "hit";
    EXPECT_TRUE(Pending(target, 0x0002)) << "attacked";
    EXPECT_EQ(target.m_lastAttacker.m_ea, 2);
}

// A charge spent on the host for a creature the client controls is settled
// on the client, and the host's copy learns the result from the equipment
// the client sends back.
TEST_F(FightSessionTest, ACreaturesChargeIsSettledOnItsControllingMachine)
{
    ASSERT_EQ(m_targets.size(), 2u);
    for (int machine : {0, 1}) {
        Use(machine);
        m_targets[size_t(machine)]->m_items[18] = new CItem(CResRef("WAND"), 3, 0, 0, 0, 0);
    }
    Use(0);
    m_apps[0]->m_router.PostMessage(
        new CMessageUseItemCharges(18, 2, 0, m_targets[0]->m_id, m_targets[0]->m_id), 0);
    EXPECT_EQ(m_targets[0]->m_items[18]->GetUsageCount(0), 3) << "not settled where it is not controlled";
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    Use(1);
    ASSERT_NE(m_targets[1]->m_items[18], nullptr);
    EXPECT_EQ(m_targets[1]->m_items[18]->GetUsageCount(0), 1);

    // The last charge turns the wand into its spent stick there, and the
    // host sees the stick.
    Use(0);
    m_apps[0]->m_router.PostMessage(
        new CMessageUseItemCharges(18, 1, 0, m_targets[0]->m_id, m_targets[0]->m_id), 0);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    Use(1);
    ASSERT_NE(m_targets[1]->m_items[18], nullptr);
    EXPECT_EQ(m_targets[1]->m_items[18]->GetResRef(), CResRef("STICK"));
    Use(0);
    ASSERT_NE(m_targets[0]->m_items[18], nullptr);
    EXPECT_EQ(m_targets[0]->m_items[18]->GetResRef(), CResRef("STICK"));
}

// The turn the round sends to the other machines, whole and cut short: a
// cut frame is refused with one line naming the message.
TEST_F(FightSessionTest, ATurnFrameCutShortIsRefusedWithOneLine)
{
    ASSERT_EQ(m_attackers.size(), 2u);
    Use(0);
    const datakit::ObjectReference attacker{1, uint32_t(m_attackers[0]->m_id)};
    Use(1);
    EXPECT_TRUE(EveryCutRefusedWithOneLine(
        m_apps[1]->m_messenger, 0,
        datakit::MessageFrame(41, attacker, datakit::Int32Bytes(300) + datakit::Int32Bytes(100)),
        "CMessageSetDirection"));
}

// A shot is fired on the attacker's machine and announced: every other
// machine flies an effect-less copy of the same kind, so its players see it.
TEST_F(FightSessionTest, AShotIsSeenOnTheOtherMachines)
{
    ASSERT_EQ(m_attackers.size(), 2u);
    Use(1);
    const int before = Live();
    Use(0);
    CGameSprite& attacker = *m_attackers[0];
    attacker.m_items[11] = new CItem(CResRef("FLAMES"));
    attacker.SetSelectedWeapon(11, 0);
    attacker.m_derivedStats.m_attacks = 1;
    attacker.m_derivedStats.m_stateFlags = 0;
    attacker.m_bUseCurrentStats = 1;
    static const int kRolls[] = {9};
    PellixScriptRand(kRolls, 1);
    attacker.m_nAttackStepCounter = 1;
    attacker.AttackRoundStep(m_targets[0]);
    attacker.m_nAttackStepCounter = 2;
    attacker.AttackRoundStep(m_targets[0]);
    EXPECT_EQ(Live(), before + 1) << "the shot flies on the attacker's machine";
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    Use(1);
    EXPECT_EQ(Live(), before + 1) << "the copy flies here";
}
