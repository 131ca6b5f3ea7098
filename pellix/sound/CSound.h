#pragma once
// A sound effect, voice line or looping ambient sound: a wave resource played
// on one of the mixer's channels, without position or at a point of the
// world. The playback state lives in the CSoundImp the sound owns.

#include "pellix/base/CObject.h"
#include "pellix/base/CResRef.h"
#include "pellix/resman/CResHelper.h"

#include <AL/al.h>
#include <cstdint>

class CSound;
class CSoundMixer;
class CGameArea;

// The sound resource type; CResWave joins the resource classes as type 4.
constexpr int kSoundWaveType = 4;
constexpr int kSoundParamsType = 5;
constexpr int kSoundDialogChannel = 6;

// WFX flags.
constexpr uint32_t kWfxDucking = 0x1;
constexpr uint32_t kWfxRange = 0x2;
constexpr uint32_t kWfxPitchVariance = 0x4;
constexpr uint32_t kWfxVolumeVariance = 0x8;
constexpr uint32_t kWfxNever3D = 0x10;

// Stops and deletes a source (its buffer detached) and a buffer; both names
// become 0. Either may be 0 already.
void SoundDeleteSourceAndBuffer(ALuint* source, ALuint* buffer);

class CSoundImp : public CObject, public CResHelper<CRes, kSoundWaveType> {
public:
    explicit CSoundImp(CSound* owner);
    ~CSoundImp() override;

    CSound* m_pOwner;
    int32_t m_bPositional = 0;
    uint32_t m_nDataSize = 0;
    uint32_t m_nFrequency = 0;
    uint32_t m_nFormat = 0;
    uint32_t m_nRange;
    int32_t m_nDistanceVolume = 0;
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0;
    int32_t m_nVolume = 100;
    // The volume of the current start (the volume with its variance drawn).
    int32_t m_nPlayVolume = 100;
    uint8_t m_bSourceMade = 0;
    int32_t m_nChannel = 0;
    int32_t m_nPriority = 0x7FFFFFFF;
    uint32_t m_bLooping = 0;
    int32_t m_nPitchVariance = 0;
    int32_t m_nVolumeVariance = 0;
    uint8_t m_b3DSource = 0;
    ALuint m_nSource = 0;
    ALuint m_nBuffer = 0;
    uint8_t m_bFireForget = 0;
    CGameArea* m_pArea = nullptr;
    uint32_t m_nWfxFlags = 0;
    uint8_t m_bDucking = 0;
};

class CSound : public CObject {
public:
    CSound();
    CSound(const CResRef& name, int range, int channel, int looping, int priority);
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    int SetResRef(const CResRef& name);
    CRes* GetRes() const { return m_pImp->GetRes(); }
    const CResRef& GetResRef() const { return m_pImp->GetResRef(); }

    int SetChannel(int channel, CGameArea* area);
    int SetPriority(int n);
    int SetFireForget(int flag);
    int SetLooping(int value);
    int SetRange(int range);
    int SetVolume(int percent);
    int SetPitchVariance(int value);
    int SetVolumeVariance(int value);
    int SetFrequency(uint32_t hz);
    int SetPosition(int x, int y, int z);

    int Play(int restart);
    int PlayAtPosition(int x, int y, int z, int restart);
    int Stop();
    int IsSoundPlaying(int keepDuck);

    int GetChannel() const { return m_pImp->m_nChannel; }
    int GetLooping() const { return int(m_pImp->m_bLooping); }
    int GetPriority() const { return m_pImp->m_nPriority; }
    CGameArea* GetArea() const { return m_pImp->m_pArea; }
    int GetVolume() const { return m_pImp->m_nVolume; }
    int GetPlayVolume() const { return m_pImp->m_nPlayVolume; }
    int GetDistanceVolume() const { return m_pImp->m_nDistanceVolume; }
    ALuint GetSourceId() const { return m_pImp->m_nSource; }
    ALuint GetBufferId() const { return m_pImp->m_nBuffer; }
    int GetDucking() const { return m_pImp->m_bDucking; }
    int GetFireForget() const { return m_pImp->m_bFireForget; }
    int GetRange() const { return int(m_pImp->m_nRange); }
    int GetPitchVariance() const { return m_pImp->m_nPitchVariance; }
    int GetVolumeVariance() const { return m_pImp->m_nVolumeVariance; }
    uint32_t GetWfxFlags() const { return m_pImp->m_nWfxFlags; }
    int GetPositional() const { return m_pImp->m_bPositional; }
    int Is3DSource() const { return m_pImp->m_b3DSource; }
    uint32_t GetPlayTime();

    // Used by the mixer.
    int UpdateVolume();
    int Replay(int restart = 0);
    void ReleaseSource();
    void ReleaseDuck();
    // The sound's source and buffer pass to its voice (fire-and-forget).
    void HandOverSource();
    // Takes the playing source and buffer of another sound of the same name
    // (a shared ambient voice changing hands); the other keeps none.
    void AdoptSource(CSound& holder);

private:
    static CSoundMixer* Mixer();
    int PrepareStart(int positional);
    int ApplyChannelType(int restart);
    int StartPlayback(int restart);
    void ReadEffectParams();
    bool ComputeDistanceVolume();
    int ChannelVolume(bool asDucker) const;
    int Gain(bool withDistance) const;
    bool LoadBuffer();
    void CreateSource();

    CSoundImp* m_pImp;
};
