// Look effects in a session of two machines: the effects run on the machine
// that controls the creature, and what they post for the others changes
// the same creature on the second machine (its portrait, its body, its
// colours, a visual started at it).

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class LookEffectsSessionTest : public SessionMachinesTest {
protected:
    static constexpr uint16_t kBody = 0x4010;
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // A one-frame visual both machines can start.
        datakit::CevV1 cell;
        cell.palette.assign(256, 0);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 2;
        frame.data.assign(4, char(1));
        cell.frames.push_back(frame);
        cell.cycles.push_back({0});
        Override("SPHEAL.cev", datakit::WriteCevV1(cell));
        // A body without colour ranges, whose tint can be read back.
        datakit::AnimationIni ini;
        ini.resref = "BODYT";
        Override(datakit::AnimationIniName(kBody) + ".ini", datakit::WriteAnimationIni(ini));
        Override("BODYT.cev", datakit::WriteSolidBodyCell(20, 0xFFFFFF));
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 255;
        file.animation = kBody;
        file.colors = {10, 11, 12, 13, 14, 15, 16};
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "LOOKER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        for (int machine = 0; machine < m_count; ++machine)
            m_creatures[machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
    }
    // On the controlling machine: the effect added and a statistics pass
    // run, then frames for the messages to cross.
    void Apply(uint16_t opcode, int32_t param1, int32_t param2, const char* res)
    {
        Use(0);
        CItemEffectRecord record;
        record.InitForOpcode(opcode);
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = CGameEffect::kTimingPermanent;
        std::strncpy(reinterpret_cast<char*>(record.m_res), res, 8);
        CGameSprite& creature = *m_creatures[0];
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, creature.m_position, -1,
                                                                creature.m_position, -1);
        ASSERT_NE(effect, nullptr);
        creature.AddEffect(effect, 1, 1, 1);
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
        Cross();
    }
    void Cross()
    {
        for (int step = 0; step < 6; ++step)
            Frame();
        Use(1);
    }
    static std::string Portrait(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

    std::string m_image;
    CGameSprite* m_creatures[2] = {};
};

} // namespace

TEST_F(LookEffectsSessionTest, PortraitsReachTheOtherMachineByName)
{
    ASSERT_TRUE(m_creatures[0] && m_creatures[1]);
    Apply(107, 0, 0, "PSMALL");
    EXPECT_EQ(Portrait(m_creatures[1]->m_baseStats.m_portraitSmall), "PSMALL");
    Apply(107, 0, 1, "PLARGE");
    EXPECT_EQ(Portrait(m_creatures[1]->m_baseStats.m_portraitLarge), "PLARGE");
    EXPECT_EQ(Portrait(m_creatures[1]->m_baseStats.m_portraitSmall), "PSMALL");
}

TEST_F(LookEffectsSessionTest, BodyColoursAndVisualsFollowOnTheOtherMachine)
{
    ASSERT_TRUE(m_creatures[0] && m_creatures[1]);
    // A colour effect left here is cleared when the controller resets the
    // colours (an effect's end asks for the reset).
    auto* body = dynamic_cast<CGameAnimationTypeTownStatic*>(m_creatures[1]->m_pAnimation);
    ASSERT_NE(body, nullptr);
    body->SetColorEffectAll(0, 0x202020, 1);
    ASSERT_EQ(body->m_cell.GetTintColor() & 0xFFFFFF, 0x202020u);
    Use(0);
    m_creatures[0]->m_bColorResetWanted = 1;
    m_creatures[0]->m_bStatsChanged = 1;
    m_creatures[0]->RefreshDerivedStats(1);
    Cross();
    EXPECT_EQ(body->m_cell.GetTintColor() & 0xFFFFFF, 0xFFFFFFu);

    // A new body: the second machine builds the same animation.
    constexpr uint16_t kNewBody = 0x7F3D;
    Apply(53, kNewBody, 0, "");
    EXPECT_EQ(m_creatures[1]->m_animationId, kNewBody);
    ASSERT_NE(m_creatures[1]->m_pAnimation, nullptr);
    EXPECT_EQ(m_creatures[1]->m_pAnimation->m_animationID, kNewBody);

    // A visual started at the creature is started there on the second
    // machine too.
    auto visualsAtTheCreature = [this] {
        int count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            const uint16_t serial = CGameObjectRegistry::GetEntrySerial(index);
            CGameObject* object = nullptr;
            if (serial != 0xFFFF && m_apps[1]->m_pGame->m_objectRegistry.GetShared(
                                        (uint32_t(index) << 16) | serial, &object) == 0)
                if (auto* visual = dynamic_cast<CVisualEffect*>(object))
                    count += visual->m_area == m_areas[1] && visual->m_position == m_creatures[1]->m_position ? 1 : 0;
        }
        return count;
    };
    const int before = visualsAtTheCreature();
    Apply(215, 0, 0, "SPHEAL");
    EXPECT_EQ(visualsAtTheCreature(), before + 1);
}

// Stone on the controlling machine is stone on the other, and so is its
// cure.
TEST_F(LookEffectsSessionTest, PetrificationAndItsCureReachTheOtherMachine)
{
    ASSERT_TRUE(m_creatures[0] && m_creatures[1]);
    Apply(134, 0, 0, "");
    EXPECT_EQ(m_creatures[1]->m_baseStats.m_hitPoints, 0);
    EXPECT_NE(m_creatures[1]->m_baseStats.m_generalState & 0x80, 0u);
    Apply(43, 0, 0, "");
    EXPECT_EQ(m_creatures[1]->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(m_creatures[1]->m_baseStats.m_generalState & 0x80, 0u);
}
