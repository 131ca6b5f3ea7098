#pragma once
// The program's one sound mixer: the OpenAL device and listener, numbered
// channels with volumes, types and ducking, the voices that play now (at
// most a fixed number, chosen by priority) and the front of the music.

#include "pellix/base/CObject.h"
#include "pellix/base/CPtrArray.h"
#include "pellix/base/CPtrList.h"

#include <cstdint>
#include <vector>

class CSound;
class CVoice;
class CGameArea;

enum SoundChannelType { kChannelPlain = 0, kChannelQueued = 1, kChannelSkipWhenBusy = 2, kChannelExclusive = 3 };

class CSoundChannel : public CObject {
public:
    // The effective volume: lowered by the duck amount unless asked for the
    // sound that holds the duck.
    int GetVolume(bool isDucker);

    CObList m_queue;
    int32_t m_nBaseVolume = 100;
    int32_t m_nVolume = 100;
    int32_t m_nType = kChannelPlain;
    uint8_t m_bDucked = 0;
    int32_t m_nDuckAmount = 0;
};

struct CMusicPosition {
    uint32_t m_nSong;
    uint32_t m_nSection;
    uint32_t m_nOffset;
};

class CSoundMixerImp;

class CSoundMixer {
public:
    CSoundMixer();
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    void Initialize(int maxVoices, int channelCount);
    void CleanUp();
    int IsEnabled() const;
    int IsMusicEnabled() const;

    int GetChannelCount() const;
    int GetChannelType(int channel) const;
    int GetChannelVolume(int channel, int isDucker);
    int GetChannelBaseVolume(int channel) const;
    int GetDuckAmount(int channel) const;
    void SetChannelType(int channel, int type);
    void SetChannelBaseVolume(int channel, int percent);
    void SetChannelVolume(int channel, int percent);
    void SetMasterVolume(int percent);
    int GetMasterVolume() const;
    void SetListenPosition(int x, int y, int z);
    void GetListenPosition(int* x, int* y, int* z) const;
    void SetActiveArea(CGameArea* area);
    CGameArea* GetActiveArea() const;

    // Voices (used by sounds).
    CVoice* AddVoice(CSound* sound);
    CVoice* FindVoiceOfSound(CSound* sound);
    int MakeRoom(int priority);
    void UpdateVoices();
    void UpdateVolumes();
    void AdvanceQueues();
    // Puts the sound at the end of a queued channel's queue; true when
    // another sound was already waiting there.
    bool QueueSound(int channel, CSound* sound);
    void DetachSound(CSound* sound);
    // The sound is going away: no list, queue or voice refers to it after.
    void ForgetSound(CSound* sound);
    void StopChannel(int channel);
    int IsChannelBusy(int channel);
    void Duck(int on);
    void DecayDucking();
    int GetDuckCount() const;
    void AddLooping(CSound* sound);
    void RemoveLooping(CSound* sound);
    int IsLooping(CSound* sound) const;
    int IsEvicted(CSound* sound) const;
    void RemoveEvicted(CSound* sound);
    void StopAll();
    void ReleaseAllVoices();
    int GetVoiceCount() const;
    CVoice* GetVoice(int index) const;

    // Music.
    void SetSongList(int count, const char* const* names);
    void StartSong(int song, int kind, int restart);
    void StopMusic(int atOnce);
    void UpdateMusic();
    void SetMusicVolume(int percent);
    void SetMusicDimmed(int on);
    int GetCurrentSong() const;
    int GetLastSong() const;
    int GetSongCount() const;
    void GetSongPosition(int song, int* section, int* offset);
    void SetSongPosition(int song, int section, int offset);
    void ClearSongPositions();

    // Hooks with no effect: an area becoming active, right after it, and
    // the music state kept around CleanUp.
    int OnAreaActivated(const char* areaName);
    void OnAfterAreaActivated();
    void SaveMusicState(int* first, int* second);
    void RestoreMusicState(int first, int second);

private:
    CSoundMixerImp* m_pImp;
};
