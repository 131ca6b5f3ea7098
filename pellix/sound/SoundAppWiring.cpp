#include "pellix/sound/SoundAppWiring.h"

#include "pellix/app/AppServices.h"
#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"

namespace {

bool InitSound(int voices, int channels)
{
    CSoundMixer* mixer = SoundGetProgramMixer();
    mixer->Initialize(voices, channels);
    return mixer->IsEnabled() != 0;
}

void CloseSound()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->CleanUp();
}

void SetMasterVolume(int volume)
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMasterVolume(volume);
}

void UpdateMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

void UpdateFades() { streamUpdateFades(); }

void LogMusicLine(const char* line) { PellixLog("%s", line); }

} // namespace

CSoundMixer* SoundGetProgramMixer()
{
    // Lives for the whole run, as the application object does.
    static CSoundMixer* mixer = new CSoundMixer;
    if (!SoundGetMixer())
        SoundSetMixer(mixer);
    return SoundGetMixer();
}

void SoundInstallAppServices()
{
    PellixAppServices& services = PellixGetAppServices();
    services.initSound = InitSound;
    services.closeSound = CloseSound;
    services.setMasterVolume = SetMasterVolume;
    services.updateMusic = UpdateMusic;
    services.updateFades = UpdateFades;
    // What the music does (song starts, seeks) shows in the program's log.
    SoundSetMusicLogSink(LogMusicLine);
}
