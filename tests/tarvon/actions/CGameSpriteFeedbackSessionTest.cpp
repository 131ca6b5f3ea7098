// A party member's report in a session of two machines: the line goes by
// string references and every machine shows it from its own talk table.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives two machines their own copy of one creature. The tables and talk file are written before
// StartMachines, so they are in place when the machines come up.
class CGameSpriteFeedbackSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        // Row 0x6D leads to entry 2, "Critical hit"; the other rows lead to the blank entry 0.
        for (int row = 0; row < 0xD0; ++row)
            engine.Row(std::to_string(row), {row == 0x6D ? "2" : "0"});
        Override("ENGINEST.2da", engine.Build());
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""},
                                                             {1, "", 0, 0, "Aldo"},
                                                             {1, "", 0, 0, "Critical hit"}}));
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.name = 1;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        // The callback runs for a given machine and builds that machine's copy from the same
        // bytes. A failed Create returns null, which the test asserts against before using the
        // creatures.
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "ALDO");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        for (int machine = 0; machine < m_count; ++machine)
            m_creatures[machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
    }
    std::string m_image;
    CGameSprite* m_creatures[2] = {};
};

} // namespace

TEST_F(CGameSpriteFeedbackSessionTest, APartyMembersCriticalHitShowsOnBothMachines)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    for (int machine = 0; machine < m_count; ++machine) {
        Use(machine);
        // The slot takes the id of this machine's own copy, making the creature a party member on
        // both sides.
        m_apps[machine]->m_pGame->m_characterPortraits[0] = m_creatures[machine]->m_id;
        // 0x3E includes bit 0x02, which the critical hit line needs in order to show.
        m_apps[machine]->m_pGame->GetOptions()->m_nEffectTextLevel = 0x3E;
        // A game in progress: its feedback reaches the message box.
        m_apps[machine]->m_pGame->m_bGameInProgress = 1;
        ClearMessageBox();
    }
    // The loop above ended on machine 1, so machine 0 must be selected again before it reports.
    Use(0);
    m_creatures[0]->DisplayFeedback(2);
    for (int step = 0; step < 10; ++step)
        Frame();
    // The message box helpers take no machine argument and read the one selected by Use. Machine 1
    // never called DisplayFeedback, so its line must have arrived through the session.
    for (int machine = 0; machine < m_count; ++machine) {
        Use(machine);
        EXPECT_EQ(MessageBoxLastLine(), "Aldo: Critical hit") << machine;
    }
}
