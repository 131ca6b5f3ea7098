// The sounds a creature's actions and reports play, through the real mixer
// over the recording audio stand-in: its own sound while an action waits
// for it, and the sound of a fetched feedback string.
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

namespace {

// Plays creature sounds through a real CSoundMixer on top of FakeAL, whose sources count how often
// they were started. SetUp installs the mixer and two short waves, the tests trigger sounds by
// action or by feedback, and Plays tells whether anything was heard. The mixer has to stay
// installed until the base fixture is torn down.
class CGameSpriteOwnSoundTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        // One second of sound: 22050 mono samples of two bytes each.
        const std::string pcm(size_t(22050) * 2, '\x11');
        for (const char* wave : {"SONG", "ROLLSND"})
            Override(std::string(wave) + ".wav",
                     datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    void TearDown() override
    {
        // The base goes first, while the mixer still exists; then the global pointer is cleared
        // before the mixer is deleted, so it never dangles.
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    int Plays() const
    {
        // Sums over all sources, since the mixer chooses which one plays.
        int plays = 0;
        for (const auto& [id, source] : m_al.sources)
            plays += source.plays;
        return plays;
    }
    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

} // namespace

TEST_F(CGameSpriteOwnSoundTest, WaitingForTheCreaturesOwnSound)
{
    CGameArea& area = Area({"........", "........"});
    m_mixer->SetActiveArea(&area);
    // The listener sits exactly where the creature is placed.
    m_mixer->SetListenPosition(24, 18, 0);
    CGameSprite& c = *Build(StandInFile());
    Place(c, area, CPoint(24, 18));

    c.SetCurrentAction(CAIAction(471, CAIObjectType::NoObject, CString("SONG")));
    // Starting the sound finishes at once; waiting for its end is left to action 470.
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    ASSERT_GT(Plays(), 0);
    c.SetCurrentAction(CAIAction(470, 0));
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_BUSY);
    // Stands for the sound running out, which is what ends the wait.
    for (auto& [id, source] : m_al.sources)
        source.state = AL_STOPPED;
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteOwnSoundTest, AFetchedFeedbackStringPlaysItsSoundAtTheCreature)
{
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""}, {3, "ROLLSND", 0, 0, "Roll "}}));
    datakit::TwoDAWriter engine("0");
    engine.Columns({"STRREF"});
    // Only row 0x53 leads to string 1, the one with a sound. Any other row fetches string 0 and
    // stays silent, so a wrong row shows up as a missing play.
    for (int row = 0; row < 0xD0; ++row)
        engine.Row(std::to_string(row), {row == 0x53 ? "1" : "0"});
    Table("ENGINEST", engine);
    CGameArea& area = Area({"........", "........"});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    CGameSprite& c = *Build(StandInFile());
    Place(c, area, CPoint(24, 18));
    Game().GetOptions()->m_nEffectTextLevel = 0x3F;
    const int before = Plays();
    c.DisplayFeedback(4, 12, 0, 15, -1, 0);
    EXPECT_EQ(Plays(), before + 1);
    // Filtered, nothing is fetched and nothing plays.
    Game().GetOptions()->m_nEffectTextLevel = 0x3E;
    // The same call again; the level differs only in its lowest bit, 0x3F against 0x3E, so that
    // bit alone silences it.
    c.DisplayFeedback(4, 12, 0, 15, -1, 0);
    EXPECT_EQ(Plays(), before + 1);
    m_app->m_router.DiscardMessages();
}
