/*
 * Gives each sound test a temporary install root with a registered override folder, and one mixer
 * that is created here but initialized only by Start. Helpers build wave and WFX bytes in memory
 * and pass them to AddFile, which writes the file and rescans the overrides.
 */
#include "tests/pellix/sound/SoundFixture.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "tools/datakit/RiffWriter.h"

#include <cstring>

void SoundTest::SetUp()
{
    EngineStateTest::SetUp();
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    // A placeholder file makes the folder exist before it is registered as an override.
    m_install.WriteFile("override/.keep", "");
    dimmAddOverride("install:/override", 0);
    dimmSortOverrides();
    m_mixer = new CSoundMixer;
    SoundSetMixer(m_mixer);
}

void SoundTest::TearDown()
{
    delete m_mixer;
    SoundSetAppServices(nullptr);
    PellixScriptRand(nullptr, 0);
    dimmResetAll();
    EngineStateTest::TearDown();
}

void SoundTest::AddFile(const std::string& fileName, const std::string& bytes)
{
    m_install.WriteFile("override/" + fileName, bytes);
    dimmScanOverrides("*", "*");
}

void SoundTest::AddWave(const std::string& name, int bytes, uint32_t rate)
{
    std::string pcm(size_t(bytes), '\0');
    // Each byte is 7 more than the one before, modulo 256, so the data is not silent.
    for (int i = 0; i < bytes; ++i)
        pcm[size_t(i)] = char(i * 7);
    AddFile(name + ".wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, rate, 16)}, {"data", pcm}}));
}

void SoundTest::AddWfx(const std::string& name, int32_t range, uint32_t flags, int32_t pitch, int32_t volume)
{
    // The 8-byte header and four 4-byte fields in host byte order make 24 bytes.
    std::string bytes = "WFX V1.0";
    for (uint32_t v : {uint32_t(range), flags, uint32_t(pitch), uint32_t(volume)})
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    AddFile(name + ".wfx", bytes);
}

void SoundTest::Start() { m_mixer->Initialize(8, 21); }
