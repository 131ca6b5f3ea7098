#pragma once
// Sounds and the mixer against the recording OpenAL fake: a fresh engine
// state, an install root with an override folder for wave and WFX files,
// and one mixer installed as the program's.

#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/FakeAL.h"

#include <string>

class SoundTest : public EngineStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // override/NAME.wav: mono 16-bit PCM of `bytes` bytes at `rate`.
    void AddWave(const std::string& name, int bytes = 400, uint32_t rate = 22050);
    // override/NAME.wfx with the given fields after the 8-byte header.
    void AddWfx(const std::string& name, int32_t range, uint32_t flags, int32_t pitch, int32_t volume);
    void AddFile(const std::string& fileName, const std::string& bytes);
    // Initialize(8, 21), as the application does.
    void Start();
    // A playing sound on a channel (its source made by the mixer).
    FakeAL::Source& SourceOf(const CSound& sound) { return m_al.sources.at(sound.GetSourceId()); }
    void Finish(const CSound& sound) { SourceOf(sound).state = AL_STOPPED; }

    FakeAL m_al;
    TempDir m_install;
    CSoundMixer* m_mixer = nullptr;
    CGameArea* m_areaA = reinterpret_cast<CGameArea*>(&m_areaBytes[0]);
    CGameArea* m_areaB = reinterpret_cast<CGameArea*>(&m_areaBytes[1]);

private:
    char m_areaBytes[2] = {};
};
