// Footsteps of walking creatures: every few walk ticks, the two footstep
// sounds in turn, behind the sound gate and only in the visible area,
// played through the real mixer on the recording OpenAL.

#include "pellix/app/AppServices.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

using datakit::CreatureFile;

namespace {

class CGameSpriteFootstepsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        const std::string pcm(400, '\x11');
        Override("STEP1.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    // Walks a creature across open ground for a number of ticks and counts
    // the footsteps started (each one switches the slot).
    int Steps(CGameSprite& sprite, int ticks)
    {
        // Counted from the first walk tick.
        sprite.m_nFootstepCount = 0;
        int steps = 0;
        for (int t = 0; t < ticks; ++t) {
            const uint8_t slot = sprite.m_nFootstepSlot;
            sprite.WalkStep();
            if (sprite.m_nFootstepSlot != slot) {
                ++steps;
                CSound& sound = sprite.Sounds().m_footstepSounds[sprite.m_nFootstepSlot];
                EXPECT_TRUE(sound.IsSoundPlaying(0));
                EXPECT_EQ(sound.GetVolume(), 100);
                EXPECT_STREQ(sound.GetResRef().GetResRefStr().GetString(), "STEP1");
            }
        }
        return steps;
    }
    CGameSprite& Walker(CGameArea& area, int row)
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        sprite->m_pAnimation->m_moveScaleCurrent = 2;
        CGameAnimationTypeStandIn::Of(sprite->m_pAnimation)->m_pathSmooth = 1;
        sprite->m_pAnimation->m_walkSound = "STEP1";
        sprite->m_pAnimation->m_soundFreq = 3;
        Place(*sprite, area, SearchCellCentre(CPoint(1, row)));
        sprite->MoveToPoint(SearchCellCentre(CPoint(18, row)), 0);
        // A move that was queued takes its path from the service first.
        for (int i = 0; i < 5 && sprite->m_pPath == nullptr; ++i) {
            m_app->m_router.ProcessMessages();
            PellixGetAppServices().servicePathSearches(0);
            sprite->WalkStep();
        }
        EXPECT_NE(sprite->m_pPath, nullptr) << "row " << row;
        return *sprite;
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

} // namespace

TEST_F(CGameSpriteFootstepsTest, EveryFewWalkTicksInTurnBehindTheGate)
{
    const struct {
        const char* name;
        bool party, footsteps, automated, combatOption, silenced, elsewhere;
        int32_t combat;
        int expected;
    } cases[] = {
        {"plain", false, true, true, false, false, false, -45, 4},
        {"party", true, true, true, false, false, false, -45, 4},
        {"party, footsteps off", true, false, true, false, false, false, -45, 0},
        {"party, automated off", true, true, false, false, false, false, -45, 0},
        {"other, footsteps off", false, false, false, false, false, false, -45, 4},
        {"combat with the option", false, true, true, true, false, false, 5, 0},
        {"combat without it", false, true, true, false, false, false, 5, 4},
        {"silenced", false, true, true, false, true, false, -45, 0},
        {"not the visible area", false, true, true, false, false, true, -45, 0},
    };
    // The walkers of earlier rows stand shoulder to shoulder and cannot be
    // pushed while they walk; on ten rows the last one would be walled in
    // against the edge, so the area has two rows to spare.
    CGameArea& area = Area(std::vector<std::string>(12, "...................."));
    CGameArea& other = Area({"....", "...."});
    CVasGame& game = Game();
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    int row = 0;
    for (const auto& k : cases) {
        game.SetVisibleAreaIndex(area.m_areaSlot);
        game.m_worldTime.m_active = 1;
        CGameSprite& sprite = Walker(area, row++);
        if (k.elsewhere)
            game.SetVisibleAreaIndex(other.m_areaSlot);
        game.m_characterPortraits[0] = k.party ? sprite.m_id : -1;
        sprite.SetSoundChannels();
        game.m_options.m_soundFootStepsOn = k.footsteps;
        game.m_options.m_bAutomatedFootSteps = k.automated;
        game.m_options.m_bDisableFootStepsDuringCombat = k.combatOption;
        area.m_combatCounter = k.combat;
        sprite.m_derivedStats.m_stateFlags = k.silenced ? CGameSprite::kStateSilenced : 0;
        // Ten walk ticks with an interval of 3: ticks 0, 3, 6 and 9.
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Steps(sprite, 10), k.expected);
        game.m_characterPortraits[0] = -1;
        // The mixer has eight voices: the next walker gets them back.
        for (CSound& sound : sprite.Sounds().m_footstepSounds)
            sound.Stop();
    }
}
