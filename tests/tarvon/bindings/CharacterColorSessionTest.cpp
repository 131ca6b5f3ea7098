// A colour chosen in the host's menus reaches the other player: a host and
// one client over the session harness, each with its copy of a party
// member built from a data-kit creature file; the host's Lua runs the
// colour panel's own call, and the client's copy takes the colours, on its
// body too unless an effect holds the location's colour on the host.

#include "tarvon/creature/CreatureColors.h"
#include "tests/support/SessionMachines.h"
#include "tests/support/StandInBody.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kSessionHair = 6;
constexpr uint8_t kFileColour = 10;

class CharacterColorSessionTest : public SessionMachinesTest {
protected:
    // The host's party member and the client's copy of it, with stand-in
    // bodies showing the file's colours; with `tinted` a steady tint holds
    // the hair colour on both.
    void Share(bool tinted)
    {
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        file.colors = {kFileColour, kFileColour, kFileColour, kFileColour, kFileColour, kFileColour, kFileColour};
        if (tinted) {
            datakit::CreatureEffect tint;
            tint.opcode = 51;
            tint.param1 = 0x00403000;
            tint.param2 = kSessionHair;
            tint.timing = 1;
            file.effects.push_back(tint);
        }
        m_image = datakit::WriteCreatureFile(file);
        const std::vector<CGameSprite*> copies = SharedCreature(0, m_image, CPoint(100, 100));
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(copies[size_t(i)], nullptr) << i;
            Use(i);
            m_copies[i] = copies[size_t(i)];
            m_bodies[i] = StandInBody::Install(*m_copies[i]);
            m_copies[i]->m_bStatsChanged = 1;
            m_copies[i]->RefreshDerivedStats(1);
            for (uint8_t location = 0; location < 7; ++location)
                m_bodies[i]->SetColorRange(location, kFileColour);
        }
        Use(0);
        ASSERT_EQ(m_apps[0]->m_pGame->AddCharacterToParty(m_copies[0]->m_id, 0), 1);
        ASSERT_EQ(LuaRunText("characters = {} function t(key) return key end"), "");
        m_copies[0]->UpdateLuaCharacterTable();
    }

    // The colour panel's hair button on the host; three frames later both
    // copies store the choice, and their bodies show it unless the tint
    // holds the hair (the stored colour returns when the effect ends).
    void ExpectHairChoiceReachesTheClient(bool tinted)
    {
        int32_t count = 0;
        const uint8_t chosen = CreatureColors::GetColorChoiceList(kSessionHair, count)[4];
        ASSERT_NE(chosen, kFileColour);
        Share(tinted);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_copies[0]->m_derivedStats.GetColorOverride(kSessionHair) != 255, tinted);

        Use(0);
        ASSERT_EQ(LuaRunText("Vastrium_SetHairColor(4)"), "");
        EXPECT_EQ(LuaValueText("characters[" + std::to_string(m_copies[0]->m_id) + "].colors.hair"), "4");
        for (int i = 0; i < 3; ++i)
            Frame();
        for (int i = 0; i < 2; ++i) {
            for (int location = 0; location < 7; ++location)
                EXPECT_EQ(m_copies[i]->m_baseStats.m_colors[location], location == kSessionHair ? chosen : kFileColour)
                    << "machine " << i << " location " << location;
            EXPECT_EQ(m_bodies[i]->m_colorRanges[kSessionHair], tinted ? kFileColour : chosen) << "machine " << i;
            EXPECT_EQ(m_bodies[i]->m_colorRanges[3], kFileColour) << "machine " << i;
        }
    }

    std::string m_image;
    CGameSprite* m_copies[2] = {};
    StandInBody* m_bodies[2] = {};
};

TEST_F(CharacterColorSessionTest, AFreeColourShowsOnTheClientsCopyAtOnce)
{
    ExpectHairChoiceReachesTheClient(false);
}

TEST_F(CharacterColorSessionTest, AColourHeldByAnEffectIsStoredButNotShown)
{
    ExpectHairChoiceReachesTheClient(true);
}

} // namespace
