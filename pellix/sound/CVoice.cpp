/*
 * Answers the mixer's questions about one playing sound, whether or not its CSound still exists.
 * While a sound is attached, calls are forwarded to it and the voice's own copies are not read.
 * Detach switches the voice to those copies, and from then on it queries and stops the OpenAL
 * source directly.
 */
#include "pellix/sound/CVoice.h"

#include "pellix/audio/audioAL.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"

CVoice::~CVoice()
{
    if (m_pSound)
        m_pSound->ReleaseSource();
    else
        SoundDeleteSourceAndBuffer(&m_nSource, &m_nBuffer);
    m_nSource = m_nBuffer = 0;
    if (m_bDucking && m_pMixer)
        m_pMixer->Duck(0);
}

void CVoice::SetSound(CSound* sound)
{
    m_pSound = sound;
    if (sound) {
        m_nChannel = sound->GetChannel();
        m_nPriority = sound->GetPriority();
        m_nSource = sound->GetSourceId();
    }
}

void CVoice::Detach(ALuint buffer, uint8_t ducking)
{
    // The copies are refreshed while m_pSound is still set; once it is null the getters return
    // them.
    if (m_pSound) {
        m_nChannel = m_pSound->GetChannel();
        m_nPriority = m_pSound->GetPriority();
        m_nSource = m_pSound->GetSourceId();
    }
    m_pSound = nullptr;
    m_nBuffer = buffer;
    m_bDucking = ducking;
}

int CVoice::GetChannel() const { return m_pSound ? m_pSound->GetChannel() : m_nChannel; }
int CVoice::GetPriority() const { return m_pSound ? m_pSound->GetPriority() : m_nPriority; }
int CVoice::GetLooping() const { return m_pSound ? m_pSound->GetLooping() : 0; }

int CVoice::IsPlaying(int keepDuck)
{
    if (m_pSound)
        return m_pSound->IsSoundPlaying(keepDuck);
    if (!m_nSource)
        return 0;
    ALint state = AL_STOPPED;
    audioAL().getSourcei(m_nSource, AL_SOURCE_STATE, &state);
    // A source not yet started counts as playing, a paused one does not. If the query writes
    // nothing, the preset AL_STOPPED reports the voice as finished.
    return state == AL_INITIAL || state == AL_PLAYING;
}

void CVoice::UpdateVolume()
{
    if (m_pSound)
        m_pSound->UpdateVolume();
}

void CVoice::Stop()
{
    if (m_pSound) {
        m_pSound->Stop();
        return;
    }
    if (m_nSource)
        audioAL().sourceStop(m_nSource);
    if (m_pMixer)
        m_pMixer->UpdateVoices();
}
