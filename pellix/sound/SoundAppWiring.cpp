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

// The song heard now stops at once; its section and offset (saved by the
// stop) come back with it.
void StopMusicAndRemember(int32_t* song, int64_t* position)
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer)
        return;
    *song = mixer->GetCurrentSong();
    mixer->StopMusic(1);
    if (*song < 0)
        return;
    int section = 0, offset = 0;
    mixer->GetSongPosition(*song, &section, &offset);
    position[0] = section;
    position[1] = offset;
}

void ResumeMusic(int32_t song, const int64_t* position)
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer || song < 0)
        return;
    mixer->SetSongPosition(song, int(position[0]), int(position[1]));
    mixer->StartSong(song, 1, 0);
}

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
    services.stopMusicAndRemember = StopMusicAndRemember;
    services.resumeMusic = ResumeMusic;
    // What the music does (song starts, seeks) shows in the program's log.
    SoundSetMusicLogSink(LogMusicLine);
}
