// What the player hears and reads when the selection is ordered: the order
// voice from the creature's sound set through the real mixer, and the
// feedback of overloaded members in the message log, all from data written
// by the data kit.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CSelectionGroupVoiceTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // A game in progress: its feedback reaches the message box.
        m_bGameInProgress = true;
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);

        // Orders speak sound-set entry 0 (category 22); the two move
        // reports are engine strings 0xF00071 and 0xF00072.
        datakit::TwoDAWriter speech("0");
        speech.Columns({"START", "COUNT"});
        for (int category = 0; category < 50; ++category)
            speech.Row(std::to_string(category), {"0", category == 22 ? "1" : "0"});
        Table("SPEECH", speech);
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        for (int row = 0; row < 0x80; ++row)
            engine.Row(std::to_string(row), {row == 0x71 ? "1" : row == 0x72 ? "2" : "0"});
        Table("ENGINEST", engine);
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""},
                                                             {1, "", 0, 0, "Slowed by weight"},
                                                             {1, "", 0, 0, "Too heavy to move"},
                                                             {3, "ORDER1", 0, 0, "At once"},
                                                             {1, "", 0, 0, "Aldo"},
                                                             {1, "", 0, 0, "Bren"},
                                                             {1, "", 0, 0, "Cato"}}));
        const std::string pcm(size_t(4410) * 2, '\x11');
        Override("ORDER1.wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
        Game().GetOptions()->m_nCommandSoundsFrequency = 3;
        Game().GetOptions()->m_nEffectTextLevel = 0x3E;
    }
    void TearDown() override
    {
        if (m_app)
            m_app->m_pGame->m_group.RemoveAll();
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    CGameSprite* Member(uint32_t name, uint8_t encumbrance)
    {
        datakit::CreatureFile file;
        file.name = name;
        file.speech[0] = 3;
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        creature->m_nEncumbranceState = encumbrance;
        Game().m_group.Add(creature);
        return creature;
    }
    static std::string Playing(CGameSprite* creature)
    {
        CSound& voice = creature->Sounds().m_voice;
        return voice.IsSoundPlaying(0) ? std::string(voice.GetResRef().GetResRefStr().GetString()) : "";
    }
    std::vector<std::string> Log() const
    {
        return MessageBoxLines();
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

} // namespace

TEST_F(CSelectionGroupVoiceTest, AMoveOrderSpeaksForTheLeaderAndReportsTheOverloaded)
{
    CGameSprite* leader = Member(4, 2);
    CGameSprite* slowed = Member(5, 1);
    CGameSprite* fit = Member(6, 0);
    Game().m_group.GroupAction(CAIAction(23, CPoint(300, 200), 0, -1), 1, nullptr);
    m_app->m_router.ProcessMessages();

    // The overloaded leader stays, says so and still answers the order;
    // only the leader speaks.
    EXPECT_EQ(Playing(leader), "ORDER1");
    EXPECT_EQ(Playing(slowed), "");
    EXPECT_EQ(Playing(fit), "");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Aldo: Too heavy to move", "Bren: Slowed by weight"}));
    EXPECT_TRUE(leader->m_actionQueue.IsEmpty());
    EXPECT_EQ(slowed->m_actionQueue.GetCount(), 1);

    // A player's order reports every time; without the clear flag nobody
    // speaks.
    leader->Sounds().m_voice.Stop();
    Game().m_group.GroupAction(CAIAction(23, CPoint(310, 200), 0, -1), 0, nullptr);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Playing(leader), "");
    EXPECT_EQ(Log().size(), 4u);
}
