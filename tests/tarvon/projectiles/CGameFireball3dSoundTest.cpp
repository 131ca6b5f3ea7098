// The blast's sounds on the mixer over the recording OpenAL stand-in: the
// explosion plays as the ring is added, ring temporals carry the kind's
// temporal sound and cell temporals none.

#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/projectiles/BlastRingFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <memory>

namespace {

class CGameFireball3dSoundTest : public BlastRingTest {
protected:
    void SetUp() override
    {
        BlastRingTest::SetUp();
        // Each wave filled with its own byte, so a played buffer names it.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& [name, fill] : std::vector<std::pair<const char*, char>>{{"EFF_M34", 'x'}, {"ARE_M04", 't'}})
            files.push_back({std::string(name) + ".wav",
                             datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                     {"data", std::string(400, fill)}})});
        StartRing(files);
        m_al = std::make_unique<FakeAL>();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
    }
    void TearDown() override
    {
        SoundSetMixer(nullptr);
        delete m_mixer;
        m_al.reset();
        BlastRingTest::TearDown();
    }
    bool Playing(char fill) const
    {
        for (const auto& [id, source] : m_al->sources) {
            const auto buffer = m_al->buffers.find(ALuint(source.buffer));
            if (source.state == AL_PLAYING && buffer != m_al->buffers.end() && !buffer->second.data.empty() &&
                buffer->second.data[0] == fill)
                return true;
        }
        return false;
    }
    std::unique_ptr<FakeAL> m_al;
    CSoundMixer* m_mixer = nullptr;
};

TEST_F(CGameFireball3dSoundTest, TheExplosionPlaysAsTheRingIsAddedAndOnlyRingTemporalsCarryASound)
{
    auto* ring = new CGameFireball3d(3, 0, blastring::kColors, 300, 10, 0, 0, 0, 0, CPoint());
    EXPECT_FALSE(Playing('x')) << "nothing before the ring is added";
    ASSERT_TRUE(ring->AddRingToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT));
    EXPECT_TRUE(Playing('x'));
    EXPECT_EQ(ring->m_sound->GetChannel(), 14);
    // The central ring temporal carries "ARE_M04"; the points' cell
    // temporals are silent.
    ring->AIUpdate();
    int ringTemporals = 0, cellTemporals = 0;
    for (CGameTemporal* temporal : Temporals()) {
        if (temporal->m_animationId == ring->m_ringTemporalId) {
            ASSERT_NE(temporal->m_sound, nullptr);
            EXPECT_STREQ(temporal->m_sound->GetResRef().GetResRef(), "ARE_M04");
            EXPECT_EQ(temporal->m_sound->GetChannel(), 14);
            ++ringTemporals;
        } else {
            EXPECT_EQ(temporal->m_sound, nullptr);
            ++cellTemporals;
        }
    }
    EXPECT_EQ(ringTemporals, 1);
    EXPECT_GT(cellTemporals, 0);
    // The projectile's own explosion is set and played at the ring.
    ring->m_sound->Stop();
    EXPECT_FALSE(Playing('x'));
    ring->SetSound("EFF_M34");
    EXPECT_TRUE(Playing('x'));
}

// A temporal whose packed word asks for it (any bit above the low 32) loops
// its sound from the start; any other plays it, once, on a roll of 163 or
// less out of 32768 in a tick.
TEST_F(CGameFireball3dSoundTest, ATemporalLoopsItsSoundWhenAskedElsePlaysItOnARareRoll)
{
    auto ring = std::make_unique<CGameFireball3d>(3, 0, blastring::kColors, 300, 10, 0, 0, 0, 0, CPoint());
    const uint16_t id = ring->m_ringTemporalId;
    const CPoint at(blastring::kCentre.x * 1024, blastring::kCentre.y * 1024);
    CGameTemporal* looping = CGameTemporal::Create(id, 0, blastring::kColors, CResRef("ARE_M04"), m_area, at, 0,
                                                   CPoint(), 30 | uint64_t(1) << 32, DRAW_LIST_FRONT);
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(Playing('t'));
    EXPECT_EQ(looping->m_sound->GetLooping(), 1);
    looping->m_sound->Stop();
    ASSERT_FALSE(Playing('t'));

    CGameTemporal* plain = CGameTemporal::Create(id, 0, blastring::kColors, CResRef("ARE_M04"), m_area, at, 0,
                                                 CPoint(), 30, DRAW_LIST_FRONT);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Playing('t')) << "no sound until a roll asks for it";
    const int miss[] = {164};
    PellixScriptRand(miss, 1);
    plain->AIUpdate();
    EXPECT_FALSE(Playing('t'));
    const int hit[] = {163};
    PellixScriptRand(hit, 1);
    plain->AIUpdate();
    PellixScriptRand(nullptr, 0);
    EXPECT_TRUE(Playing('t'));
    EXPECT_EQ(plain->m_sound->GetLooping(), 0);
}

} // namespace
