// A variable a creature's own script sets, in a session of two machines:
// the machine that controls the creature runs the script, and the value
// holds on both.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

namespace {

class ObjectActionSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // One block that always holds: set a global.
        datakit::CompiledAction set;
        set.id = 30;
        set.int1 = 6;
        set.name1 = "GLOBALSEEN";
        datakit::CompiledBlock block;
        block.responses.push_back({100, {set}});
        Override("SETSEEN.qsc", datakit::CompiledScriptWriter().Block(block).Build());
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 128;
        file.scripts[0] = "SETSEEN";
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "SETTER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        for (int machine = 0; machine < m_count; ++machine)
            m_creatures[machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
    }
    const CVariable* Seen(int machine) { return m_apps[machine]->m_pGame->m_variables.Find("SEEN"); }

    std::string m_image;
    CGameSprite* m_creatures[2] = {};
};

TEST_F(ObjectActionSessionTest, AScriptedGlobalHoldsOnBothMachines)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    ASSERT_EQ(Seen(0), nullptr);
    // The host's area runs its creatures; the frames carry what they post.
    for (int step = 0; step < 40 && (Seen(0) == nullptr || Seen(1) == nullptr); ++step) {
        Use(0);
        m_areas[0]->AIUpdate();
        Frame();
    }
    for (int machine = 0; machine < m_count; ++machine) {
        ASSERT_NE(Seen(machine), nullptr) << machine;
        EXPECT_EQ(Seen(machine)->m_intValue, 6) << machine;
    }
}

} // namespace
