/*
 * Plays one wave through OpenAL under the rules of its mixer channel. Setters fill the CSoundImp;
 * Play and PlayAtPosition check the area, read the effect parameters, let ApplyChannelType queue
 * or refuse the sound, and leave the rest to StartPlayback, which loads the buffer, asks the mixer
 * for room and registers a voice. The mixer calls back through UpdateVolume and Replay, so many
 * methods here can be entered again while a mixer walk runs. A sound owns its source and buffer
 * until HandOverSource or AdoptSource moves them, and holds at most one count of the mixer's
 * ducking.
 */
#include "pellix/sound/CSound.h"

#include "pellix/audio/audioAL.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/resman/CSoundEffectParams.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundPlayTime.h"
#include "pellix/sound/SoundServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Under the clamped inverse distance model set by the mixer, a source keeps its full gain up to
// 128 units and, at the default rolloff, has half of it at 256.
constexpr int kReferenceDistance = 128;

// The screen height, but at least 768: a height of 600 gives 768, one of 1080 gives 1080.
uint32_t DefaultRange()
{
    const int height = SoundApp().screenHeight();
    return uint32_t(height > 768 ? height : 768);
}

int32_t ReadS32(const uint8_t* p)
{
    // Copied byte by byte since the address need not be aligned for a 32-bit read.
    uint32_t v;
    memcpy(&v, p, 4);
    return int32_t(v);
}

} // namespace

CSoundImp::CSoundImp(CSound* owner) : m_pOwner(owner), m_nRange(DefaultRange()) {}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so the
// source lets go of it first.
void SoundDeleteSourceAndBuffer(ALuint* source, ALuint* buffer)
{
    const AudioALTable& al = audioAL();
    if (*source) {
        al.sourceStop(*source);
        al.sourcei(*source, AL_BUFFER, 0);
        al.deleteSources(1, source);
        *source = 0;
    }
    if (*buffer) {
        al.deleteBuffers(1, buffer);
        *buffer = 0;
    }
}

CSoundImp::~CSoundImp() { SoundDeleteSourceAndBuffer(&m_nSource, &m_nBuffer); }

CSound::CSound() : m_pImp(new CSoundImp(this)) {}

// Channel and priority are stored as given, without the checks and the priority formula of
// SetChannel. A range of 0 or less keeps the default.
CSound::CSound(const CResRef& name, int range, int channel, int looping, int priority) : m_pImp(new CSoundImp(this))
{
    SetResRef(name);
    if (range > 0)
        m_pImp->m_nRange = uint32_t(range);
    m_pImp->m_nChannel = channel;
    m_pImp->m_bLooping = uint32_t(looping);
    m_pImp->m_nPriority = priority;
}

// For a fire-and-forget sound with a voice, DetachSound passes on source, buffer and duck and
// clears them here, so the two releases below find nothing to free. ForgetSound must run before
// the CSoundImp is deleted, because the mixer's lists still point to this sound until then.
CSound::~CSound()
{
    CSoundMixer* mixer = SoundGetMixer();
    if (mixer && mixer->IsEnabled()) {
        if (m_pImp->m_bFireForget)
            mixer->DetachSound(this);  // plays on to its end
        else
            Stop();
    }
    ReleaseDuck();
    ReleaseSource();
    if (mixer)
        mixer->ForgetSound(this);
    delete m_pImp;
}

// Null also when the mixer exists but is disabled, so callers need a single test.
CSoundMixer* CSound::Mixer()
{
    CSoundMixer* mixer = SoundGetMixer();
    return mixer && mixer->IsEnabled() ? mixer : nullptr;
}

int CSound::SetResRef(const CResRef& name)
{
    m_pImp->CResHelper::SetResRef(name);
    return m_pImp->GetRes() != nullptr;
}

// A channel out of range becomes the last one. Lower channels get higher priority, in steps of
// 100: with 20 channels, channel 3 gets 1600 and channel 19 gets 0.
int CSound::SetChannel(int channel, CGameArea* area)
{
    m_pImp->m_pArea = area;
    const int count = SoundApp().channelCount();
    if (channel < 0 || channel >= count)
        channel = count - 1;
    CSoundMixer* mixer = SoundGetMixer();
    // Fire-and-forget and a queued channel exclude each other. SetFireForget refuses the same
    // pair, so the rule holds whichever of the two is called first.
    if (m_pImp->m_bFireForget && mixer && mixer->GetChannelType(channel) == kChannelQueued) {
        m_pImp->m_nChannel = count - 1;
        m_pImp->m_nPriority = 0;
        return 0;
    }
    m_pImp->m_nChannel = channel;
    m_pImp->m_nPriority = (count - channel - 1) * 100;
    return 1;
}

// Adds 0 to 99 within the channel's band, so it can't outrank a lower channel: with 20 channels,
// channel 3 spans 1600 to 1699. Call it after SetChannel, which resets the priority.
int CSound::SetPriority(int n)
{
    const int count = SoundApp().channelCount();
    // The unsigned comparison turns a negative n into 99 as well.
    const uint32_t extra = uint32_t(n) < 99u ? uint32_t(n) : 99u;
    m_pImp->m_nPriority = (count - m_pImp->m_nChannel - 1) * 100 + int(extra);
    return 1;
}

int CSound::SetFireForget(int flag)
{
    if (!flag) {
        m_pImp->m_bFireForget = 0;
        return 1;
    }
    CSoundMixer* mixer = SoundGetMixer();
    // A looping sound has no end at which a detached voice could go away; SetLooping guards the
    // same rule from its side.
    if (m_pImp->m_bLooping || (mixer && mixer->GetChannelType(m_pImp->m_nChannel) == kChannelQueued))
        return 0;
    m_pImp->m_bFireForget = 1;
    return 1;
}

int CSound::SetLooping(int value)
{
    if ((value != 0 && value != 1) || m_pImp->m_bFireForget)
        return 0;
    m_pImp->m_bLooping = uint32_t(value);
    return 1;
}

int CSound::SetRange(int range)
{
    // ComputeDistanceVolume squares the range as an unsigned number, so zero and negative values
    // become 1.
    m_pImp->m_nRange = uint32_t(range > 1 ? range : 1);
    return 1;
}

int CSound::SetPitchVariance(int value)
{
    m_pImp->m_nPitchVariance = value;
    return 1;
}

int CSound::SetVolumeVariance(int value)
{
    m_pImp->m_nVolumeVariance = value;
    return 1;
}

// LoadBuffer calls this with the wave's own rate just before it fills the buffer. A buffer already
// filled is not changed.
int CSound::SetFrequency(uint32_t hz)
{
    m_pImp->m_nFrequency = hz;
    if (m_pImp->m_nBuffer && !audioAL().isBuffer(m_pImp->m_nBuffer))
        printf("omg\n");
    return 1;
}

// A sound that ducks the others passes true and is spared the cut itself. Without a mixer the
// volume is 0.
int CSound::ChannelVolume(bool asDucker) const
{
    CSoundMixer* mixer = SoundGetMixer();
    return mixer ? mixer->GetChannelVolume(m_pImp->m_nChannel, asDucker) : 0;
}

// A percentage, cut to a whole number at each step: play volume 80 on a channel at 50 gives 40,
// and a distance volume of 50 makes that 20. Callers divide by 100 for OpenAL.
int CSound::Gain(bool withDistance) const
{
    int g = m_pImp->m_nPlayVolume * ChannelVolume(m_pImp->m_bDucking) / 100;
    if (withDistance)
        g = g * m_pImp->m_nDistanceVolume / 100;
    return g;
}

int CSound::SetVolume(int percent)
{
    // Also replaces the volume drawn for the current start, so a variance has no effect again
    // until the next start.
    m_pImp->m_nVolume = m_pImp->m_nPlayVolume = percent;
    if (!Mixer())
        return 0;
    const int channelVolume = ChannelVolume(m_pImp->m_bDucking);
    if (m_pImp->m_nSource) {
        if (percent != 0 && channelVolume != 0) {
            // Distance is counted here only when OpenAL doesn't already attenuate the source by
            // its position.
            const bool distance = m_pImp->m_bPositional && !m_pImp->m_b3DSource;
            audioAL().sourcef(m_pImp->m_nSource, AL_GAIN, float(Gain(distance)) / 100.0f);
            return 1;
        }
        Stop();
        return 1;
    }
    // A looping sound that was silent has no source; raising its volume starts it.
    if (m_pImp->m_bLooping && percent > 0 && channelVolume > 0)
        Replay();
    return 1;
}

int CSound::SetPosition(int x, int y, int z)
{
    // Refused until CreateSource has run once; the flag stays set after the source is released.
    if (!m_pImp->m_bSourceMade)
        return 0;
    m_pImp->m_nX = x;
    m_pImp->m_nY = y;
    m_pImp->m_nZ = z;
    if (m_pImp->m_bPositional && m_pImp->m_b3DSource && IsSoundPlaying(1)) {
        audioAL().source3f(m_pImp->m_nSource, AL_POSITION, float(x), float(y), float(z));
    } else if (CSoundMixer* mixer = Mixer()) {
        // Without a playing 3D source the position acts through the gain, which the mixer's walk
        // computes anew.
        mixer->UpdateVolumes();
    }
    return 1;
}

uint32_t CSound::GetPlayTime()
{
    CRes* res = GetRes();
    if (!res)
        return 0;
    // The size noted by LoadBuffer is used once there is one; before the first load it is read
    // from the resource.
    const uint32_t size = m_pImp->m_nDataSize ? m_pImp->m_nDataSize : SoundWaveDataSize(res);
    return SoundPlayTimeMs(size, SoundWaveBytesPerSecond(res));
}

void CSound::ReleaseDuck()
{
    if (!m_pImp->m_bDucking)
        return;
    // Cleared before the call, since Duck walks the volumes and may start this sound again, which
    // leads back here; the count must not be given back twice.
    m_pImp->m_bDucking = 0;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->Duck(0);
}

// Reads the optional parameter block: range at byte 0, flags at 4, pitch variance at 8, volume
// variance at 12. Only values whose flag is set replace those given by the setters. The block is a
// copy that is freed here.
void CSound::ReadEffectParams()
{
    m_pImp->m_nWfxFlags = 0;
    if (!GetResRef().IsValid())
        return;
    CSoundEffectParams params(GetResRef());
    uint8_t* block = params.CopyParams();
    if (!block)
        return;
    const uint32_t flags = uint32_t(ReadS32(block + 4));
    if (flags & kWfxRange) {
        const int32_t range = ReadS32(block);
        m_pImp->m_nRange = uint32_t(range < 2 ? 1 : range);
    }
    if (flags & kWfxPitchVariance)
        m_pImp->m_nPitchVariance = ReadS32(block + 8);
    if (flags & kWfxVolumeVariance)
        m_pImp->m_nVolumeVariance = ReadS32(block + 12);
    // Callers release the old duck first, so a repeated start doesn't add a second count.
    if ((flags & kWfxDucking) && !m_pImp->m_bDucking) {
        if (CSoundMixer* mixer = SoundGetMixer()) {
            mixer->Duck(1);
            m_pImp->m_bDucking = 1;
        }
    }
    m_pImp->m_nWfxFlags = flags;
    free(block);
}

// Full volume up to half the range, silence from the range on, and in between a fall that is
// linear in the squared distance. Height is ignored. With range 128 and distance 96, (16384 -
// 9216) * 100 / 12288 gives 58.
bool CSound::ComputeDistanceVolume()
{
    int lx = 0, ly = 0, lz = 0;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->GetListenPosition(&lx, &ly, &lz);
    const int64_t dx = int64_t(m_pImp->m_nX) - lx;
    const int64_t dy = int64_t(m_pImp->m_nY) - ly;
    const uint64_t d2 = uint64_t(dx * dx + dy * dy);
    const uint64_t r2 = uint64_t(m_pImp->m_nRange) * m_pImp->m_nRange;
    const uint64_t q = r2 >> 2;
    // Keeps l above q, so the division below never has a zero divisor, even for a range of 0 or 1.
    const uint64_t l = r2 > q + 1 ? r2 : q + 1;
    if (d2 >= l) {
        m_pImp->m_nDistanceVolume = 0;
        return false;
    }
    m_pImp->m_nDistanceVolume = d2 <= q ? 100 : int(double((l - d2) * 100) / double(l - q));
    return true;
}

int CSound::Play(int restart)
{
    CSoundMixer* mixer = Mixer();
    if (!mixer)
        return 0;
    // A sound tied to an area plays only while that area is active; one without an area plays
    // anywhere.
    if (m_pImp->m_pArea && m_pImp->m_pArea != mixer->GetActiveArea())
        return 0;
    ReleaseDuck();
    m_pImp->m_bPositional = 0;
    ReadEffectParams();
    // The dialog channel can duck without the effect flag, but not on top of a duck just taken by
    // ReadEffectParams.
    if (m_pImp->m_nChannel == kSoundDialogChannel && !m_pImp->m_bDucking && SoundApp().ducksDialogChannel()) {
        mixer->Duck(1);
        m_pImp->m_bDucking = 1;
    }
    // Listed before the start is tried, so a start that stays silent can be made up for by a later
    // UpdateVolume.
    if (m_pImp->m_bLooping)
        mixer->AddLooping(this);
    const int ruled = ApplyChannelType(restart);
    return ruled >= 0 ? ruled : StartPlayback(restart);
}

int CSound::PlayAtPosition(int x, int y, int z, int restart)
{
    CSoundMixer* mixer = Mixer();
    if (!mixer)
        return 0;
    // Unlike Play, this needs an area.
    if (!m_pImp->m_pArea || m_pImp->m_pArea != mixer->GetActiveArea())
        return 0;
    ReleaseDuck();
    m_pImp->m_bPositional = 1;
    ReadEffectParams();
    m_pImp->m_nX = x;
    m_pImp->m_nY = y;
    m_pImp->m_nZ = z;
    int lx = 0, ly = 0, lz = 0;
    mixer->GetListenPosition(&lx, &ly, &lz);
    // Out of hearing is not an error: 1 is returned, but nothing starts and the sound isn't listed
    // as looping. A negative listener x counts as out of hearing.
    if (!ComputeDistanceVolume() || lx < 0) {
        m_pImp->m_nDistanceVolume = 0;
        return 1;
    }
    if (m_pImp->m_bLooping)
        mixer->AddLooping(this);
    const int ruled = ApplyChannelType(restart);
    return ruled >= 0 ? ruled : StartPlayback(restart);
}

// Returns -1 when the caller should go on to StartPlayback; any other value is the final result of
// the start. Callers have already made sure there is a mixer.
int CSound::ApplyChannelType(int restart)
{
    CSoundMixer* mixer = SoundGetMixer();
    const int channel = m_pImp->m_nChannel;
    switch (mixer->GetChannelType(channel)) {
    case kChannelQueued:
        // QueueSound is true only if others were waiting, so the first sound of a queue starts at
        // once. A restart, as AdvanceQueues asks for, skips the queue and isn't entered again.
        if (!restart && mixer->QueueSound(channel, this)) {
            mixer->AdvanceQueues();
            return 1;
        }
        break;
    case kChannelSkipWhenBusy:
        if (mixer->IsChannelBusy(channel))
            return 1;
        break;
    case kChannelExclusive:
        mixer->StopChannel(channel);
        break;
    default:
        break;
    }
    return -1;
}

bool CSound::LoadBuffer()
{
    SoundPcm pcm;
    if (!SoundLoadWave(GetRes(), &pcm))
        return false;
    const AudioALTable& al = audioAL();
    if (!m_pImp->m_nBuffer)
        al.genBuffers(1, &m_pImp->m_nBuffer);
    m_pImp->m_nDataSize = pcm.size;
    // The 16-bit format constant follows its 8-bit one directly, so adding 1 selects it: stereo
    // with 16 bits gives AL_FORMAT_STEREO16.
    m_pImp->m_nFormat = (pcm.channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8) + (pcm.bitsPerSample != 8 ? 1 : 0);
    SetFrequency(uint32_t(pcm.rate));
    al.bufferData(m_pImp->m_nBuffer, ALenum(m_pImp->m_nFormat), pcm.data, ALsizei(pcm.size),
                  ALsizei(m_pImp->m_nFrequency));
    // OpenAL has copied the samples by now.
    free(pcm.data);
    return true;
}

void CSound::CreateSource()
{
    const AudioALTable& al = audioAL();
    if (!m_pImp->m_nSource)
        al.genSources(1, &m_pImp->m_nSource);
    m_pImp->m_bSourceMade = 1;
    const ALuint source = m_pImp->m_nSource;
    const SoundAppServices& app = SoundApp();
    const bool space = app.positionalSound() && app.isChannelPositional(m_pImp->m_nChannel) &&
                       !(m_pImp->m_nWfxFlags & kWfxNever3D);
    if (space) {
        // Distance is left out because OpenAL applies it for a placed source.
        al.sourcef(source, AL_GAIN, float(Gain(false)) / 100.0f);
        if (m_pImp->m_bPositional) {
            m_pImp->m_b3DSource = 1;
            al.sourcei(source, AL_SOURCE_RELATIVE, 0);
            al.source3f(source, AL_POSITION, float(m_pImp->m_nX), float(m_pImp->m_nY), float(m_pImp->m_nZ));
        } else {
            m_pImp->m_b3DSource = 0;
            // Relative to the listener at the origin, the sound stays with the listener wherever
            // it moves.
            al.sourcei(source, AL_SOURCE_RELATIVE, 1);
            al.source3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        al.source3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        al.sourcei(source, AL_BUFFER, ALint(m_pImp->m_nBuffer));
        al.sourcei(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        return;
    }
    m_pImp->m_b3DSource = 0;
    // This source sits at the listener, so a positional sound must carry its distance in the gain.
    al.sourcef(source, AL_GAIN, float(Gain(m_pImp->m_bPositional)) / 100.0f);
    al.sourcei(source, AL_SOURCE_RELATIVE, 1);
    al.source3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    al.sourcei(source, AL_BUFFER, ALint(m_pImp->m_nBuffer));
}

// Returns 0 for a failure, but 1 when the sound is merely silent, already plays or shares another
// sound's voice.
int CSound::StartPlayback(int restart)
{
    CSoundMixer* mixer = Mixer();
    if (!mixer || !GetRes())
        return 0;
    // The variance is drawn around the set volume at every start, so it does
    // not wander from start to start.
    int volume = m_pImp->m_nVolume;
    const int v = m_pImp->m_nVolumeVariance;
    if (v >= 1) {
        // With volume 80 and variance 10 the draw adds 0 to 19 to 70, giving 70 to 89.
        volume = volume - v + int((int64_t(PellixRand() & 0x7FFF) * 2 * v) >> 15);
        volume = volume < 1 ? 1 : volume > 100 ? 100 : volume;
    }
    m_pImp->m_nPlayVolume = volume;
    if (volume < 1 || mixer->GetChannelVolume(m_pImp->m_nChannel, 0) < 1)
        return 1;
    const AudioALTable& al = audioAL();
    if (CVoice* voice = mixer->FindVoiceOfSound(this)) {
        if (voice->GetSound() != this)
            return 1;  // an ambient sound of this name already plays
        if (IsSoundPlaying(1) && !restart)
            return 1;
        const bool distance = m_pImp->m_bPositional && !m_pImp->m_b3DSource;
        al.sourcef(m_pImp->m_nSource, AL_GAIN, float(Gain(distance)) / 100.0f);
    } else {
        // Loaded before room is made, so an unreadable wave costs no other sound its voice.
        if (!LoadBuffer())
            return 0;  // a wave that cannot be loaded does not play
        if (!mixer->MakeRoom(m_pImp->m_nPriority))
            return 0;
        CreateSource();
        mixer->AddVoice(this);
    }
    al.sourcei(m_pImp->m_nSource, AL_LOOPING, ALint(m_pImp->m_bLooping));
    al.sourcePlay(m_pImp->m_nSource);
    // It plays now, so it must not stay on the list of sounds waiting to come back.
    mixer->RemoveEvicted(this);
    return 1;
}

int CSound::Stop()
{
    CSoundMixer* mixer = SoundGetMixer();
    // Must come before UpdateVoices below, whose walk over the looping sounds could start this one
    // again. The same goes for the evicted list.
    if (m_pImp->m_bLooping && mixer)
        mixer->RemoveLooping(this);
    if (!mixer || !mixer->IsEnabled())
        return 0;
    mixer->RemoveEvicted(this);
    int stopped = 0;
    if (m_pImp->m_nSource) {
        audioAL().sourceStop(m_pImp->m_nSource);
        stopped = 1;
    }
    mixer->UpdateVoices();
    return stopped;
}

int CSound::IsSoundPlaying(int keepDuck)
{
    if (m_pImp->m_nSource) {
        ALint state = AL_STOPPED;
        audioAL().getSourcei(m_pImp->m_nSource, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return 1;
    }
    // With keepDuck 0 the query also gives back the duck of a sound that has ended.
    if (!keepDuck)
        ReleaseDuck();
    return 0;
}

int CSound::UpdateVolume()
{
    if (!Mixer())
        return 0;
    const int channelVolume = ChannelVolume(m_pImp->m_bDucking);
    const int volume = m_pImp->m_nPlayVolume;
    if (!m_pImp->m_nSource) {
        // This is how a looping sound comes back once its volume or its channel is audible again.
        if (m_pImp->m_bLooping && volume > 0 && channelVolume > 0)
            Replay();
        return 1;
    }
    if (volume == 0 || channelVolume == 0) {
        Stop();
        return 1;
    }
    float gain;
    if (!m_pImp->m_bPositional || m_pImp->m_b3DSource) {
        // Two percentages multiplied: volume 50 on a channel at 80 gives 4000 / 10000, a gain of
        // 0.4.
        gain = float(volume * channelVolume) / 10000.0f;
    } else {
        if (!m_pImp->m_pArea)
            return 0;
        int lx = 0, ly = 0, lz = 0;
        SoundGetMixer()->GetListenPosition(&lx, &ly, &lz);
        if (lx < 0) {
            Stop();
            return 1;
        }
        const int before = m_pImp->m_nDistanceVolume;
        if (!ComputeDistanceVolume()) {
            // Stops only on the step that leaves hearing range; at 0 before, there is nothing new
            // to do.
            if (before != 0)
                Stop();
            return 1;
        }
        // Each factor is a percentage: full distance, volume and channel
        // volume give gain 1.
        gain = float(double(int64_t(m_pImp->m_nDistanceVolume) * volume * channelVolume) / 1000000.0);
    }
    audioAL().sourcef(m_pImp->m_nSource, AL_GAIN, gain);
    return 1;
}

// Starts again in the mode and at the place of the last start, with all checks of that start.
int CSound::Replay(int restart)
{
    if (m_pImp->m_bPositional)
        return PlayAtPosition(m_pImp->m_nX, m_pImp->m_nY, m_pImp->m_nZ, restart);
    return Play(restart);
}

void CSound::ReleaseSource() { SoundDeleteSourceAndBuffer(&m_pImp->m_nSource, &m_pImp->m_nBuffer); }

// Its own names are deleted first, as they would be lost when overwritten. The 3D flag describes
// the source and so moves with it; the holder's names become 0 so that it can't delete what it
// gave away.
void CSound::AdoptSource(CSound& holder)
{
    SoundDeleteSourceAndBuffer(&m_pImp->m_nSource, &m_pImp->m_nBuffer);
    m_pImp->m_nSource = holder.m_pImp->m_nSource;
    m_pImp->m_nBuffer = holder.m_pImp->m_nBuffer;
    m_pImp->m_b3DSource = holder.m_pImp->m_b3DSource;
    holder.m_pImp->m_nSource = 0;
    holder.m_pImp->m_nBuffer = 0;
}

void CSound::HandOverSource()
{
    // With the names left in place, the destructor would cut off the sound that the voice is still
    // playing.
    m_pImp->m_nSource = 0;
    m_pImp->m_nBuffer = 0;
    m_pImp->m_bDucking = 0;
}
