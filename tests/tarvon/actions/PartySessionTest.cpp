// A companion joining and leaving the party on the host of a two-machine
// session: the host's character slot settings reach the client, and the
// party composition reaches the client each time.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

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
