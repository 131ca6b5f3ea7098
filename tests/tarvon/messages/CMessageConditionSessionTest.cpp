// The condition, colour, familiar and effect messages between whole
// machines: a host and one client, both with the area "AR0100" loaded and
// a creature built from a data-kit creature file that the host controls,
// each machine running its own frames over the session harness.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kArmourClass = 2;

class CMessageConditionSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        file.colors = {10, 11, 12, 13, 14, 15, 16};
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "FAMILIAR");
            if (creature != nullptr) {
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
                creature->m_bGlobal = 1;
            }
            return creature;
        });
        m_onHost = static_cast<CGameSprite*>(objects[0]);
        m_onClient = static_cast<CGameSprite*>(objects[1]);
    }
    void Post(int machine, CMessage* message)
    {
        Use(machine);
        m_apps[machine]->m_router.PostMessage(message, 0);
        Frame();
        Frame();
        Frame();
    }

    std::string m_image;
    CGameSprite* m_onHost = nullptr;
    CGameSprite* m_onClient = nullptr;
};

TEST_F(CMessageConditionSessionTest, ConditionsColoursFamiliarsAndEffectsReachTheirMachines)
{
    ASSERT_NE(m_onHost, nullptr);
    ASSERT_NE(m_onClient, nullptr);
    const int32_t hostId = m_onHost->m_id;
    const int32_t clientId = m_onClient->m_id;

    // The client's effect for the host's creature is added on the host only.
    Use(1);
    CItemEffectRecord record;
    record.InitForOpcode(0);
    record.m_effectAmount = 2;
    record.m_durationType = 1;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    ASSERT_NE(effect, nullptr);
    auto count = [](const CGameSprite& creature) {
        int n = 0;
        for (POSITION at = creature.m_timedEffectList.GetHeadPosition(); at;)
            n += creature.m_timedEffectList.GetNext(at)->m_effectId == 0 ? 1 : 0;
        return n;
    };
    const int before = count(*m_onHost);
    const int32_t armourBefore = m_onClient->m_derivedStats.GetStat(kArmourClass);
    Post(1, new CMessageAddEffect(effect, 0, clientId, clientId));
    EXPECT_EQ(count(*m_onHost), before + 1);
    EXPECT_EQ(count(*m_onClient), before);
    // The host's creature, in its own update (called here: these machines'
    // frames do not update the creatures of their areas), takes the effect
    // into its statistics and sends its snapshot, which carries the new
    // armour class to the client's copy.
    Use(0);
    m_onHost->AIUpdate();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_NE(m_onHost->m_derivedStats.GetStat(kArmourClass), armourBefore);
    EXPECT_EQ(m_onClient->m_derivedStats.GetStat(kArmourClass), m_onHost->m_derivedStats.GetStat(kArmourClass));
    EXPECT_EQ(count(*m_onClient), before) << "the copy holds no effect of its own";

    // A colour change on the host reaches the client's copy.
    const uint8_t colors[7] = {40, 41, 42, 43, 44, 45, 46};
    Post(0, new CMessageColorChange(colors, 1, hostId, hostId));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_onClient->m_baseStats.m_colors[i], 40 + i) << i;

    // A hair choice made on the host: its message carries the host's seven
    // bytes in location order (the change above ran on the client only)
    // and the client's copy takes them.
    Use(0);
    m_onHost->SetColorChoice(6, 4);
    Frame();
    Frame();
    Frame();
    int32_t hairCount = 0;
    const uint8_t hair = CreatureColors::GetColorChoiceList(6, hairCount)[4];
    const uint8_t chosen[7] = {10, 11, 12, 13, 14, 15, hair};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_onClient->m_baseStats.m_colors[i], chosen[i]) << i;

    // A familiar added on the host is a familiar on the client too.
    Post(0, new CMessageFamiliarAdd(1, hostId, hostId));
    for (int machine = 0; machine < 2; ++machine) {
        const CGameSprite& creature = machine == 0 ? *m_onHost : *m_onClient;
        EXPECT_EQ(creature.GetAIType().m_ea, 3) << machine;
        EXPECT_NE(m_apps[machine]->m_pGame->m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(creature.m_id))),
                  nullptr)
            << machine;
    }

    // The host breaks its creature's morale; the client's copy follows.
    Post(0, new CMessageResetMorale(1, 4, hostId, hostId));
    EXPECT_EQ(m_onClient->m_baseStats.m_morale, 0);
    EXPECT_EQ(m_onClient->m_nMoraleLevel, 4);
    EXPECT_EQ(m_onHost->m_nMoraleLevel, 4);
}

} // namespace
