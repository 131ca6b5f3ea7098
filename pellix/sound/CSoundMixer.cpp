/*
 * Shares a limited number of voices among the sounds and keeps the channels, the ducking, the
 * listener and the music. Starting a sound can drop voices, and dropping or stopping a voice can
 * call back into the mixer, so each walk sets a guard flag and works on a snapshot or starts again
 * after a change. UpdateVoices is the central step: it drops ended voices, brings back looping
 * sounds that lost theirs and advances the queues. Initialize must run before sounds can play, and
 * CleanUp undoes it. The mixer owns its voices, channels and song positions, but not the sounds in
 * its lists.
 */
#include "pellix/sound/CSoundMixer.h"

#include "pellix/audio/audioAL.h"
#include "pellix/audio/audioHandle.h"
#include "pellix/audio/audioStream.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"

#include <cmath>

namespace {

// Percentage points taken off a channel's volume while another sound ducks it.
constexpr int kDuckAmount = 25;
// Dimmed music keeps this share of its volume.
constexpr int kDimPercent = 35;
// The listener stays at this height whatever z is passed, so a sound at z 0 directly beneath it is
// still 200 units away.
constexpr float kListenerZ = -200.0f;

bool AllCompressed(char*) { return true; }

// The fade length in milliseconds; -1 marks a kind that doesn't fade, which StartSong handles by
// other means.
int FadeMsOfKind(int kind)
{
    switch (kind) {
    case 3: return 1500;
    case 4: case 6: return 15000;
    case 5: return 200;
    case 7: return 10;
    default: return -1;
    }
}

} // namespace

// Asking also sets the state: under ducking the amount becomes 0 for the ducker and 25 for others,
// so volume 80 reads as 60. After the duck ends the last amount stays and DecayDucking wears it
// down, so the volume climbs back in steps.
int CSoundChannel::GetVolume(bool isDucker)
{
    if (m_bDucked)
        m_nDuckAmount = isDucker ? 0 : kDuckAmount;
    return int(float(m_nVolume) * float(100 - m_nDuckAmount) / 100.0f);
}

// A copy of a list for a walk that may change the list (or start another
// walk); short lists stay on the stack.
class Snapshot {
public:
    // Copies pointers only. An entry may be removed or deleted during the walk, so users look it
    // up in the live list before touching it.
    explicit Snapshot(const CObList& list)
    {
        m_nCount = list.GetCount();
        // Just one of the two stores is filled; begin() picks it by the same test.
        if (m_nCount > kLocal)
            m_more.reserve(size_t(m_nCount));
        int i = 0;
        for (POSITION pos = list.GetHeadPosition(); pos; ++i) {
            CObject* o = list.GetNext(pos);
            if (m_nCount > kLocal)
                m_more.push_back(o);
            else
                m_local[i] = o;
        }
    }
    CObject* const* begin() const { return m_nCount > kLocal ? m_more.data() : m_local; }
    CObject* const* end() const { return begin() + m_nCount; }

private:
    static constexpr int kLocal = 32;
    CObject* m_local[kLocal];
    std::vector<CObject*> m_more;
    int m_nCount;
};

class CSoundMixerImp {
public:
    void* m_pContext = nullptr;
    void* m_pDevice = nullptr;
    int32_t m_bEnabled = 0;
    int32_t m_bMusicEnabled = 0;
    // Set while UpdateVolumes walks: a nested call returns at once, and UpdateVoices drops no
    // voices meanwhile.
    int32_t m_bVolumeWalk = 0;
    // Makes nested UpdateVoices calls return at once while voices are being dropped or started.
    int32_t m_bVoiceGuard = 0;
    // Keeps AdvanceQueues from being entered again from a sound it starts.
    int32_t m_bQueueGuard = 0;
    int32_t m_bLoopingGuard = 0;
    int32_t m_nSongCount = 0;
    int32_t m_nLastSong = -1;
    int32_t m_nCurrentSong = -1;
    // The music volume to return to; 0 means the music isn't dimmed.
    int32_t m_nDimmedVolume = 0;
    CGameArea* m_pActiveArea = nullptr;
    // The number of sounds that currently hold a duck; the channels are ducked while it is above
    // 0.
    int32_t m_nDuckCount = 0;
    int32_t m_nMaxVoices = 8;
    // New voices go to the tail, so the head is the oldest.
    CObList m_voices{10};
    // Looping sounds that lost their voice and wait for room or for their area.
    CObList m_evicted;
    // Looping sounds that were started, whether or not they can be heard now.
    CObList m_looping;
    CObArray m_channels;
    // -1 without channels, which makes Channel() refuse every index and the channel loops run zero
    // times.
    int32_t m_nChannelCount = -1;
    int32_t m_nMasterVolume = 100;
    int32_t m_nListenX = 0, m_nListenY = 0, m_nListenZ = 0;
    CTypedPtrList<CPtrList, CMusicPosition*> m_songPositions;

    CSoundChannel* Channel(int channel) const
    {
        return channel >= 0 && channel < m_nChannelCount ? static_cast<CSoundChannel*>(m_channels.GetAt(channel))
                                                         : nullptr;
    }
    static CVoice* Voice(CObject* o) { return static_cast<CVoice*>(o); }
    static CSound* Sound(CObject* o) { return static_cast<CSound*>(o); }

    // True only if both areas are known and differ; a sound without an area belongs everywhere.
    bool OtherArea(CSound* sound) const
    {
        return sound && m_pActiveArea && sound->GetArea() && sound->GetArea() != m_pActiveArea;
    }
    void Evict(CSound* sound)
    {
        // Only a looping sound is kept for later; a sound that plays once is simply lost with its
        // voice.
        if (sound && sound->GetLooping() && !m_evicted.Find(sound))
            m_evicted.AddTail(sound);
    }
    // Removes the voice from the list, then deletes it (which may call back
    // into the mixer, e.g. to release a duck).
    void DropVoice(CVoice* voice, bool evictLooping)
    {
        if (POSITION pos = m_voices.Find(voice))
            m_voices.RemoveAt(pos);
        // The sound has to be read from the voice before the voice is deleted.
        if (evictLooping)
            Evict(voice->GetSound());
        delete voice;
    }
    // Drops, oldest first, every voice the test picks (kDrop, or kEvict to
    // keep its looping sound for later); the walk starts again after each
    // drop since a drop may change the list.
    enum Verdict { kKeep, kDrop, kEvict };
    template <class Test>
    void DropVoicesWhere(Test test)
    {
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (POSITION pos = m_voices.GetHeadPosition(); pos;) {
                CVoice* voice = Voice(m_voices.GetNext(pos));
                const Verdict verdict = test(voice);
                if (verdict != kKeep) {
                    DropVoice(voice, verdict == kEvict);
                    dropped = true;
                    break;
                }
            }
        }
    }
    // Finished voices go; playing voices of another area go and keep their
    // looping sounds for when the area comes back.
    Verdict Tidy(CVoice* voice)
    {
        // Tested first, so an ended voice goes without its sound being put on the evicted list,
        // even if that sound belongs to another area.
        if (!voice->IsPlaying(0))
            return kDrop;
        return OtherArea(voice->GetSound()) ? kEvict : kKeep;
    }
    void FreeChannels()
    {
        for (int i = 0; i < m_channels.GetSize(); ++i)
            delete static_cast<CSoundChannel*>(m_channels.GetAt(i));
        m_channels.RemoveAll();
        m_nChannelCount = -1;
    }
    // Adds an entry at section 0, offset 0 for a song not seen before, so callers never get null.
    CMusicPosition* Position(int song)
    {
        for (POSITION pos = m_songPositions.GetHeadPosition(); pos;) {
            CMusicPosition* p = m_songPositions.GetNext(pos);
            if (p->m_nSong == uint32_t(song))
                return p;
        }
        auto* p = new CMusicPosition{uint32_t(song), 0, 0};
        m_songPositions.AddTail(p);
        return p;
    }
};

CSoundMixer::CSoundMixer() : m_pImp(new CSoundMixerImp) {}

// CleanUp runs while this mixer is still the registered one, so calls made back during the
// teardown still reach it. The registration is cleared only if it is this mixer's own.
CSoundMixer::~CSoundMixer()
{
    ClearSongPositions();
    CleanUp();
    if (SoundGetMixer() == this)
        SoundSetMixer(nullptr);
    delete m_pImp;
}

// May be called again: channels are built anew, while a device that is already open is kept.
void CSoundMixer::Initialize(int maxVoices, int channelCount)
{
    CSoundMixerImp& m = *m_pImp;
    m.m_nChannelCount = -1;
    m.m_nMaxVoices = maxVoices;
    // A guard left set would keep its walk from running at all, so they start clear.
    m.m_bVoiceGuard = m.m_bQueueGuard = m.m_bLoopingGuard = m.m_bVolumeWalk = 0;
    m.m_pActiveArea = nullptr;
    m.FreeChannels();
    for (int i = 0; i < channelCount; ++i)
        m.m_channels.Add(new CSoundChannel);
    m.m_nChannelCount = channelCount > 0 ? channelCount : -1;

    // The channels exist by now, so volumes and types can be set even when sound is disabled.
    if (GetPrivateProfileInt("Program Options", "Disable Sound", 0) != 0) {
        m.m_bEnabled = 0;
        return;
    }
    const AudioALTable& al = audioAL();
    if (!m.m_pDevice && !al.openDevice(&m.m_pDevice, &m.m_pContext)) {
        m.m_pDevice = m.m_pContext = nullptr;
        m.m_bEnabled = 0;
        return;
    }
    if (!m.m_pContext) {
        m.m_bEnabled = 0;
        return;
    }
    m.m_bEnabled = 1;
    // Music is optional: if either step fails, effects still play and the music methods return
    // early.
    if (streamInit(4, 0x8000) == kStreamOk && musInit(AllCompressed) == kMusOk) {
        audioSetLogSink(SoundMusicLogSink());
        m.m_bMusicEnabled = 1;
    }
    al.listener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    al.listener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // The first three numbers are the direction the listener faces, the last three its up vector.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    al.listenerfv(AL_ORIENTATION, orientation);
    // Clamped: a source closer than its reference distance gets no louder than its own gain.
    al.distanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

void CSoundMixer::CleanUp()
{
    CSoundMixerImp& m = *m_pImp;
    m.FreeChannels();
    if (m.m_bMusicEnabled) {
        musShutdown();
        streamShutdown();
        m.m_bMusicEnabled = 0;
        m.m_nSongCount = 0;
    }
    // Must come before the device is closed, since deleting sources and buffers needs a live
    // context.
    ReleaseAllVoices();
    m.m_bEnabled = 0;
    if (m.m_pDevice || m.m_pContext)
        audioAL().closeDevice(m.m_pDevice, m.m_pContext);
    m.m_pDevice = m.m_pContext = nullptr;
}

int CSoundMixer::IsEnabled() const { return m_pImp->m_bEnabled; }
int CSoundMixer::IsMusicEnabled() const { return m_pImp->m_bMusicEnabled; }
int CSoundMixer::GetChannelCount() const { return m_pImp->m_nChannelCount; }

int CSoundMixer::GetChannelType(int channel) const
{
    const CSoundChannel* c = m_pImp->Channel(channel);
    // A disabled mixer or an unknown channel reports 0, the same value SetChannelType stores for
    // types it doesn't know.
    return c && m_pImp->m_bEnabled ? c->m_nType : 0;
}

int CSoundMixer::GetChannelVolume(int channel, int isDucker)
{
    CSoundChannel* c = m_pImp->Channel(channel);
    return c ? c->GetVolume(isDucker != 0) : 0;
}

int CSoundMixer::GetChannelBaseVolume(int channel) const
{
    const CSoundChannel* c = m_pImp->Channel(channel);
    return c ? c->m_nBaseVolume : 0;
}

int CSoundMixer::GetDuckAmount(int channel) const
{
    const CSoundChannel* c = m_pImp->Channel(channel);
    return c ? c->m_nDuckAmount : 0;
}

// Channel 0 can't be given a type. Values outside 0 to 3 are stored as 0; the unsigned comparison
// covers negative ones too.
void CSoundMixer::SetChannelType(int channel, int type)
{
    CSoundChannel* c = channel >= 1 ? m_pImp->Channel(channel) : nullptr;
    if (c)
        c->m_nType = uint32_t(type) > 3u ? 0 : type;
}

// A percentage outside 0 to 100 leaves the base as it was. The channel's volume isn't computed
// again here; the new base counts from the next SetChannelVolume.
void CSoundMixer::SetChannelBaseVolume(int channel, int percent)
{
    CSoundChannel* c = m_pImp->Channel(channel);
    if (!c)
        return;
    if (uint32_t(percent) <= 100u)
        c->m_nBaseVolume = percent;
    c->m_nDuckAmount = 0;
}

void CSoundMixer::SetChannelVolume(int channel, int percent)
{
    CSoundChannel* c = m_pImp->Channel(channel);
    if (!c)
        return;
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // The base scales the setting: 50 percent on a base of 80 gives 40.
    c->m_nVolume = percent * c->m_nBaseVolume / 100;
    c->m_nDuckAmount = 0;
    CObList& voices = m_pImp->m_voices;
    for (POSITION pos = voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(voices.GetNext(pos));
        if (voice->GetChannel() != channel)
            continue;
        // Updating a voice can stop it and have it dropped, which may invalidate the saved
        // position; a changed count reveals that.
        const int before = voices.GetCount();
        voice->UpdateVolume();
        if (voices.GetCount() != before)
            pos = voices.GetHeadPosition();  // a voice went away: walk again
    }
}

void CSoundMixer::SetMasterVolume(int percent)
{
    m_pImp->m_nMasterVolume = percent;
    // Applied as the listener's gain, so the gains of the sources needn't be touched.
    if (m_pImp->m_bEnabled)
        audioAL().listenerf(AL_GAIN, float(percent) / 100.0f);
}

int CSoundMixer::GetMasterVolume() const { return m_pImp->m_nMasterVolume; }

void CSoundMixer::SetListenPosition(int x, int y, int z)
{
    m_pImp->m_nListenX = x;
    m_pImp->m_nListenY = y;
    m_pImp->m_nListenZ = z;
    if (m_pImp->m_bEnabled)
        audioAL().listener3f(AL_POSITION, float(x), float(y), kListenerZ);
    // Sounds placed without a 3D source depend on the listener only through their gain, so that is
    // computed anew.
    UpdateVolumes();
}

void CSoundMixer::GetListenPosition(int* x, int* y, int* z) const
{
    *x = m_pImp->m_nListenX;
    *y = m_pImp->m_nListenY;
    *z = m_pImp->m_nListenZ;
}

void CSoundMixer::SetActiveArea(CGameArea* area)
{
    m_pImp->m_pActiveArea = area;
    // Drops voices that belong to the area just left and restarts evicted sounds of the new one.
    UpdateVoices();
}

CGameArea* CSoundMixer::GetActiveArea() const { return m_pImp->m_pActiveArea; }

// Doesn't check the voice limit: StartPlayback calls MakeRoom first, and UpdateVoices trims any
// excess.
CVoice* CSoundMixer::AddVoice(CSound* sound)
{
    if (!m_pImp->m_bEnabled)
        return nullptr;
    auto* voice = new CVoice(this);
    voice->SetSound(sound);
    m_pImp->m_voices.AddTail(voice);
    return voice;
}

CVoice* CSoundMixer::FindVoiceOfSound(CSound* sound)
{
    CObList& voices = m_pImp->m_voices;
    for (POSITION pos = voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(voices.GetNext(pos));
        // The sound's own voice is searched for in the whole list before any sharing by name is
        // considered.
        if (voice->GetSound() == sound)
            return voice;
    }
    // Ambient sounds on channels 16 and 17 are shared by name: the voice
    // goes to the closer (louder) sound, which sets its gain.
    const int channel = sound->GetChannel();
    if (channel != 16 && channel != 17)
        return nullptr;
    for (POSITION pos = voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(voices.GetNext(pos));
        CSound* other = voice->GetSound();
        if (!other || (other->GetChannel() != 16 && other->GetChannel() != 17) ||
            other->GetResRef() != sound->GetResRef())
            continue;
        // Strictly louder, so two sounds at equal distance volume don't pass the voice back and
        // forth.
        if (sound->GetDistanceVolume() > other->GetDistanceVolume()) {
            sound->AdoptSource(*other);
            voice->SetSound(sound);
            voice->UpdateVolume();
        }
        // Returned whichever sound won; the caller compares GetSound() with its own to find out.
        return voice;
    }
    return nullptr;
}

// Makes sure a new voice fits and returns 1, or returns 0. Ended voices go first; if the list is
// still full, the lowest voice strictly below the given priority goes. With eight voices at 400
// and a limit of 8, a request at 400 fails and one at 500 drops the oldest.
int CSoundMixer::MakeRoom(int priority)
{
    CSoundMixerImp& m = *m_pImp;
    // Saved and put back rather than cleared, since this also runs inside UpdateVoices, which
    // needs its guard to stay set.
    const int32_t guard = m.m_bVoiceGuard;
    m.m_bVoiceGuard = 1;
    m.DropVoicesWhere([&m](CVoice* v) { return m.Tidy(v); });
    int result = 1;
    if (m.m_voices.GetCount() >= m.m_nMaxVoices) {
        CVoice* lowest = nullptr;
        for (POSITION pos = m.m_voices.GetHeadPosition(); pos;) {
            CVoice* voice = CSoundMixerImp::Voice(m.m_voices.GetNext(pos));
            if (voice->GetPriority() < priority && (!lowest || voice->GetPriority() < lowest->GetPriority()))
                lowest = voice;
        }
        // A looping sound that loses its voice here goes to the evicted list and can return when a
        // voice is free.
        if (lowest)
            m.DropVoice(lowest, true);
        else
            result = 0;
    }
    m.m_bVoiceGuard = guard;
    return result;
}

void CSoundMixer::UpdateVoices()
{
    CSoundMixerImp& m = *m_pImp;
    if (m.m_bVoiceGuard)
        return;
    m.m_bVoiceGuard = 1;
    // Within a volume walk no voice is dropped, but evicted sounds may still start below.
    if (!m.m_bVolumeWalk) {
        m.DropVoicesWhere([&m](CVoice* v) { return m.Tidy(v); });
        // Trims by age, not by priority.
        while (m.m_voices.GetCount() > m.m_nMaxVoices)
            m.DropVoice(CSoundMixerImp::Voice(m.m_voices.GetHead()), true);
        for (CObject* o : Snapshot(m.m_looping)) {
            CSound* sound = CSoundMixerImp::Sound(o);
            // An earlier turn of this loop may have taken the sound off the list, so it is looked
            // up again before use.
            if (m.m_looping.Find(sound) && !m.OtherArea(sound))
                sound->UpdateVolume();
        }
    }
    if (m.m_voices.GetCount() < m.m_nMaxVoices) {
        for (CObject* o : Snapshot(m.m_evicted)) {
            if (m.m_voices.GetCount() >= m.m_nMaxVoices)
                break;
            CSound* sound = CSoundMixerImp::Sound(o);
            POSITION pos = m.m_evicted.Find(sound);
            if (!pos)
                continue;
            // A sound of another area stays listed as long as it loops. One that has stopped
            // looping won't be resumed, so its source and buffer are freed.
            if (m.OtherArea(sound)) {
                if (!sound->GetLooping()) {
                    m.m_evicted.RemoveAt(pos);
                    sound->ReleaseSource();
                }
                continue;
            }
            // A successful start takes the sound off the evicted list in StartPlayback; after a
            // failed one it stays for the next round.
            sound->Replay();
        }
    }
    m.m_bVoiceGuard = 0;
    // A queued sound follows the one before it once that one has ended.
    AdvanceQueues();
}

// The flag also ends the recursion that arises when an updated looping sound starts, takes a duck
// and Duck calls this again.
void CSoundMixer::UpdateVolumes()
{
    CSoundMixerImp& m = *m_pImp;
    if (m.m_bVolumeWalk)
        return;
    m.m_bVolumeWalk = 1;
    for (CObject* o : Snapshot(m.m_looping))
        if (m.m_looping.Find(o))
            CSoundMixerImp::Sound(o)->UpdateVolume();
    for (CObject* o : Snapshot(m.m_voices)) {
        if (!m.m_voices.Find(o))
            continue;
        CVoice* voice = CSoundMixerImp::Voice(o);
        // Looping sounds had their turn in the loop above, and a voice without a sound has nothing
        // to recompute.
        if (voice->GetSound() && !voice->GetLooping() && voice->IsPlaying(1))
            voice->UpdateVolume();
    }
    m.m_bVolumeWalk = 0;
}

// Returns whether the queue held anything before this call: with an empty queue A gets false and
// starts, then B gets true and waits. A sound already queued isn't added twice.
bool CSoundMixer::QueueSound(int channel, CSound* sound)
{
    CSoundChannel* c = m_pImp->Channel(channel);
    if (!c)
        return false;
    const bool waiting = !c->m_queue.IsEmpty();
    if (!c->m_queue.Find(sound))
        c->m_queue.AddTail(sound);
    return waiting;
}

// The head of a queue is the sound now playing; it stays there until it has ended. Each call moves
// a queue on by at most one sound.
void CSoundMixer::AdvanceQueues()
{
    CSoundMixerImp& m = *m_pImp;
    if (m.m_bQueueGuard)
        return;
    m.m_bQueueGuard = 1;
    for (int i = 0; i < m.m_nChannelCount; ++i) {
        CSoundChannel* c = m.Channel(i);
        if (c->m_nType != kChannelQueued || c->m_queue.IsEmpty())
            continue;
        CSound* first = CSoundMixerImp::Sound(c->m_queue.GetHead());
        if (first->IsSoundPlaying(1))
            continue;
        c->m_queue.RemoveHead();
        // Restart 1 keeps the sound from being queued again. If it fails to start, the next call
        // finds it not playing and moves on.
        if (!c->m_queue.IsEmpty())
            CSoundMixerImp::Sound(c->m_queue.GetHead())->Replay(1);
    }
    m.m_bQueueGuard = 0;
}

void CSoundMixer::DetachSound(CSound* sound)
{
    CObList& voices = m_pImp->m_voices;
    for (POSITION pos = voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(voices.GetNext(pos));
        if (voice->GetSound() == sound) {
            // Must come before HandOverSource, which clears the buffer and the duck flag read
            // here. Without a voice nothing happens and the sound keeps its source.
            voice->Detach(sound->GetBufferId(), uint8_t(sound->GetDucking()));
            sound->HandOverSource();
            return;
        }
    }
}

// Takes the sound out of every list, so no later walk meets a deleted one. Its voice goes without
// eviction, which would put the pointer back on a list.
void CSoundMixer::ForgetSound(CSound* sound)
{
    CSoundMixerImp& m = *m_pImp;
    if (POSITION pos = m.m_looping.Find(sound))
        m.m_looping.RemoveAt(pos);
    if (POSITION pos = m.m_evicted.Find(sound))
        m.m_evicted.RemoveAt(pos);
    for (int i = 0; i < m.m_nChannelCount; ++i)
        if (POSITION pos = m.Channel(i)->m_queue.Find(sound))
            m.Channel(i)->m_queue.RemoveAt(pos);
    for (POSITION pos = m.m_voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(m.m_voices.GetNext(pos));
        if (voice->GetSound() == sound) {
            m.DropVoice(voice, false);
            break;
        }
    }
}

// Looping sounds on the channel aren't put on the evicted list, unlike when MakeRoom takes their
// voice.
void CSoundMixer::StopChannel(int channel)
{
    m_pImp->DropVoicesWhere([channel](CVoice* v) {
        return v->GetChannel() == channel ? CSoundMixerImp::kDrop : CSoundMixerImp::kKeep;
    });
}

int CSoundMixer::IsChannelBusy(int channel)
{
    CObList& voices = m_pImp->m_voices;
    for (POSITION pos = voices.GetHeadPosition(); pos;) {
        CVoice* voice = CSoundMixerImp::Voice(voices.GetNext(pos));
        if (voice->GetChannel() == channel && voice->IsPlaying(1))
            return 1;
    }
    return 0;
}

// Calls must come in pairs. With two duckers, the first Duck(1) sets the channels' flags and only
// the second Duck(0) clears them; an extra Duck(0) at count 0 is ignored.
void CSoundMixer::Duck(int on)
{
    CSoundMixerImp& m = *m_pImp;
    if (on) {
        if (m.m_nDuckCount++ != 0)
            return;
    } else {
        if (m.m_nDuckCount == 0 || --m.m_nDuckCount != 0)
            return;
    }
    for (int i = 0; i < m.m_nChannelCount; ++i)
        m.Channel(i)->m_bDucked = uint8_t(on ? 1 : 0);
    UpdateVolumes();
}

// Takes one point off per call, so a full duck of 25 fades out over 25 calls. It sets no gains
// itself; the change is heard once they are next updated.
void CSoundMixer::DecayDucking()
{
    for (int i = 0; i < m_pImp->m_nChannelCount; ++i) {
        CSoundChannel* c = m_pImp->Channel(i);
        if (!c->m_bDucked && c->m_nDuckAmount > 0)
            --c->m_nDuckAmount;
    }
}

int CSoundMixer::GetDuckCount() const { return m_pImp->m_nDuckCount; }

void CSoundMixer::AddLooping(CSound* sound)
{
    if (!m_pImp->m_looping.Find(sound))
        m_pImp->m_looping.AddTail(sound);
}

void CSoundMixer::RemoveLooping(CSound* sound)
{
    if (POSITION pos = m_pImp->m_looping.Find(sound))
        m_pImp->m_looping.RemoveAt(pos);
}

int CSoundMixer::IsLooping(CSound* sound) const { return m_pImp->m_looping.Find(sound) != nullptr; }
int CSoundMixer::IsEvicted(CSound* sound) const { return m_pImp->m_evicted.Find(sound) != nullptr; }

void CSoundMixer::RemoveEvicted(CSound* sound)
{
    if (POSITION pos = m_pImp->m_evicted.Find(sound))
        m_pImp->m_evicted.RemoveAt(pos);
}

// Queues go first, then voices and evicted sounds, then looping ones. A part whose guard is
// already set by an outer walk is skipped.
void CSoundMixer::StopAll()
{
    CSoundMixerImp& m = *m_pImp;
    if (!m.m_bQueueGuard) {
        // Each Stop below ends in UpdateVoices and so in AdvanceQueues, which would start the next
        // queued sound without this guard.
        m.m_bQueueGuard = 1;
        for (int i = 0; i < m.m_nChannelCount; ++i) {
            CSoundChannel* c = m.Channel(i);
            while (c->m_nType == kChannelQueued && !c->m_queue.IsEmpty())
                CSoundMixerImp::Sound(c->m_queue.RemoveHead())->Stop();
        }
        m.m_bQueueGuard = 0;
    }
    if (!m.m_bVoiceGuard) {
        // Keeps a Stop from giving the freed voice to an evicted sound.
        m.m_bVoiceGuard = 1;
        for (CObject* o : Snapshot(m.m_voices))
            if (m.m_voices.Find(o))
                CSoundMixerImp::Voice(o)->Stop();
        for (CObject* o : Snapshot(m.m_evicted))
            if (m.m_evicted.Find(o))
                CSoundMixerImp::Sound(o)->Stop();
        m.m_bVoiceGuard = 0;
    }
    if (!m.m_bLoopingGuard) {
        m.m_bLoopingGuard = 1;
        for (CObject* o : Snapshot(m.m_looping))
            if (m.m_looping.Find(o))
                CSoundMixerImp::Sound(o)->Stop();
        m.m_bLoopingGuard = 0;
    }
    // Voices stopped under the guard are still listed; this drops them.
    UpdateVoices();
}

// Does nothing while a voice or volume walk is running. Voices are deleted, but the evicted and
// looping sounds only lose their source and buffer, as their owners still hold them.
void CSoundMixer::ReleaseAllVoices()
{
    CSoundMixerImp& m = *m_pImp;
    if (m.m_bVoiceGuard || m.m_bVolumeWalk)
        return;
    m.m_bVoiceGuard = m.m_bVolumeWalk = 1;
    while (!m.m_voices.IsEmpty())
        m.DropVoice(CSoundMixerImp::Voice(m.m_voices.GetHead()), false);
    while (!m.m_evicted.IsEmpty())
        CSoundMixerImp::Sound(m.m_evicted.RemoveHead())->ReleaseSource();
    while (!m.m_looping.IsEmpty())
        CSoundMixerImp::Sound(m.m_looping.RemoveHead())->ReleaseSource();
    m.m_bVoiceGuard = 0;
}

int CSoundMixer::GetVoiceCount() const { return m_pImp->m_voices.GetCount(); }

// Index 0 is the oldest voice; null if there is none at the index.
CVoice* CSoundMixer::GetVoice(int index) const
{
    POSITION pos = m_pImp->m_voices.FindIndex(index);
    return pos ? CSoundMixerImp::Voice(m_pImp->m_voices.GetAt(pos)) : nullptr;
}

void CSoundMixer::SetSongList(int count, const char* const* names)
{
    if (!m_pImp->m_bMusicEnabled)
        return;
    musSetFolder("install:/music/", "acm");
    musLoad(names, count);
    m_pImp->m_nSongCount = count;
}

// Does nothing if the song is already current or the music volume is 0. Song -1 asks for silence;
// otherwise the kind selects a forced start (1), queueing (2) or a fade whose length comes from
// FadeMsOfKind.
void CSoundMixer::StartSong(int song, int kind, int restart)
{
    CSoundMixerImp& m = *m_pImp;
    if (!m.m_bMusicEnabled || musGetVolume() == 0 || song == m.m_nCurrentSong)
        return;
    if (song == -1) {
        const int ms = FadeMsOfKind(kind);
        if (kind == 1)
            StopMusic(1);
        else if (ms > 0 && kind != 3)
            musFadeToSong(-1, 0, 0, ms);
        else
            StopMusic(0);
        // Replaces the last song that StopMusic has just noted, so after silence neither song is
        // remembered.
        m.m_nLastSong = m.m_nCurrentSong = -1;
        return;
    }
    int section = 0, offset = 0;
    // Without a restart the song resumes where StopMusic saved it; a song never saved begins at
    // section 0, offset 0.
    if (!restart) {
        GetSongPosition(song, &section, &offset);
        section = section < 0 ? 0 : section;
        offset = offset < 0 ? 0 : offset;
    }
    // Returns before anything changes, so the current song plays on.
    if (!musSongExists(song, section))
        return;
    if (kind == 1)
        forceSong(song, section, offset);
    else if (kind == 2)
        musQueueSong(song, section, offset);
    else if (FadeMsOfKind(kind) > 0)
        musFadeToSong(song, section, offset, FadeMsOfKind(kind));
    m.m_nLastSong = m.m_nCurrentSong = song;
}

void CSoundMixer::StopMusic(int atOnce)
{
    CSoundMixerImp& m = *m_pImp;
    if (!m.m_bMusicEnabled || m.m_nCurrentSong == -1)
        return;
    // Read before the stop, while the sequencer still knows the place.
    SetSongPosition(m.m_nCurrentSong, musGetHeardSection(), musGetHeardOffset());
    if (atOnce)
        musStopNow();
    else
        musStopAtEnd();
    m.m_nLastSong = m.m_nCurrentSong;
    // A second call then returns early and can't overwrite the saved place.
    m.m_nCurrentSong = -1;
}

void CSoundMixer::UpdateMusic()
{
    if (m_pImp->m_bMusicEnabled && musGetVolume() != 0)
        streamRefillAll();
}

void CSoundMixer::SetMusicVolume(int percent)
{
    if (!m_pImp->m_bMusicEnabled)
        return;
    // Maps 0 to 100 onto 0 to 32767: 50 gives 16383.
    const int volume = int(int64_t(percent) * 0x7FFF / 100) & 0xFFFF;
    if (m_pImp->m_nDimmedVolume) {
        // Undimmed first so that the new volume becomes the level to return to, then dimmed from
        // there. A new volume of 0 leaves the music undimmed.
        SetMusicDimmed(0);
        musSetVolume(volume);
        SetMusicDimmed(1);
    } else {
        musSetVolume(volume);
    }
}

void CSoundMixer::SetMusicDimmed(int on)
{
    CSoundMixerImp& m = *m_pImp;
    if (!m.m_bMusicEnabled)
        return;
    if (on) {
        // A second dimming is ignored, so the share isn't applied twice: 16383 becomes 5734 and
        // stays there.
        if (m.m_nDimmedVolume || musGetVolume() == 0)
            return;
        m.m_nDimmedVolume = musGetVolume();
        musSetVolume(m.m_nDimmedVolume * kDimPercent / 100);
    } else {
        if (!m.m_nDimmedVolume)
            return;
        musSetVolume(m.m_nDimmedVolume);
        m.m_nDimmedVolume = 0;
    }
    UpdateMusic();
}

int CSoundMixer::GetCurrentSong() const { return m_pImp->m_nCurrentSong; }
int CSoundMixer::GetLastSong() const { return m_pImp->m_nLastSong; }
int CSoundMixer::GetSongCount() const { return m_pImp->m_nSongCount; }

// A song without an entry gets one, and both results are 0.
void CSoundMixer::GetSongPosition(int song, int* section, int* offset)
{
    CMusicPosition* p = m_pImp->Position(song);
    *section = int(p->m_nSection);
    *offset = int(p->m_nOffset);
}

void CSoundMixer::SetSongPosition(int song, int section, int offset)
{
    CMusicPosition* p = m_pImp->Position(song);
    // Stored unsigned, but a negative value comes back negative through the cast in
    // GetSongPosition, and StartSong then raises it to 0.
    p->m_nSection = uint32_t(section);
    p->m_nOffset = uint32_t(offset);
}

void CSoundMixer::ClearSongPositions()
{
    while (!m_pImp->m_songPositions.IsEmpty())
        delete m_pImp->m_songPositions.RemoveHead();
}

int CSoundMixer::OnAreaActivated(const char*) { return 0; }
void CSoundMixer::OnAfterAreaActivated() {}
void CSoundMixer::SaveMusicState(int*, int*) {}
void CSoundMixer::RestoreMusicState(int, int) {}
