#pragma once
// One playing sound known to the mixer. A voice whose sound was destroyed as
// fire-and-forget is detached: it holds the source and buffer itself until
// the source stops.

#include "pellix/base/CObject.h"

#include <AL/al.h>
#include <cstdint>

class CSound;
class CSoundMixer;

class CVoice : public CObject {
public:
    explicit CVoice(CSoundMixer* mixer) : m_pMixer(mixer) {}
    ~CVoice() override;
    CVoice(const CVoice&) = delete;
    CVoice& operator=(const CVoice&) = delete;

    void SetSound(CSound* sound);
    CSound* GetSound() const { return m_pSound; }
    int GetChannel() const;
    int GetPriority() const;
    int IsPlaying(int keepDuck);
    void UpdateVolume();
    int GetLooping() const;
    void Stop();
    ALuint GetSourceId() const { return m_nSource; }
    void SetBufferId(ALuint buffer) { m_nBuffer = buffer; }
    void SetDucking(uint8_t ducking) { m_bDucking = ducking; }
    // The sound is being destroyed: keep its source and buffer (and duck).
    void Detach(ALuint buffer, uint8_t ducking);

private:
    CSoundMixer* m_pMixer;
    CSound* m_pSound = nullptr;
    ALuint m_nBuffer = 0;
    ALuint m_nSource = 0;
    int32_t m_nChannel = -1;
    int32_t m_nPriority = 0x7FFFFFFF;
    uint8_t m_bDucking = 0;
};
