/*
 * Plays the part of OpenAL in memory: static functions behind the audio call table read and change
 * the maps of whichever FakeAL is current. No time passes by itself; queued buffers become
 * processed only when the test calls FakeAL::Play or the code under test stops the source. Unqueue
 * then hands the processed ones back. An unknown source or buffer id mostly ends in
 * std::out_of_range from at(), which makes a stale id visible in the test.
 */
#include "tests/support/FakeAL.h"

FakeAL* FakeAL::current = nullptr;

struct FakeALCalls {
    // Needs a living FakeAL. Counts accesses rather than table calls: GenSources for two ids adds
    // 4.
    static FakeAL& F() { ++FakeAL::current->calls; return *FakeAL::current; }
    static bool HasContext() { return F().context; }
    static void GenSources(ALsizei n, ALuint* ids)
    {
        for (ALsizei i = 0; i < n; ++i) {
            // Sources and buffers draw from one counter starting at 100, so an id is never reused
            // and a source id never names a buffer.
            ids[i] = F().m_nextId++;
            // Indexing the map creates the entry with its default values.
            F().sources[ids[i]];
        }
    }
    static void DeleteSources(ALsizei n, const ALuint* ids)
    {
        for (ALsizei i = 0; i < n; ++i)
            F().sources.erase(ids[i]);
    }
    static void GenBuffers(ALsizei n, ALuint* ids)
    {
        for (ALsizei i = 0; i < n; ++i) {
            ids[i] = F().m_nextId++;
            F().buffers[ids[i]];
        }
    }
    static void DeleteBuffers(ALsizei n, const ALuint* ids)
    {
        // Erasing an unknown id does nothing, and an erased buffer's id stays in any source queue
        // that holds it.
        for (ALsizei i = 0; i < n; ++i)
            F().buffers.erase(ids[i]);
    }
    static void Sourcei(ALuint s, ALenum p, ALint v)
    {
        FakeAL::Source& src = F().sources.at(s);
        // Setting buffer 0 detaches the whole queue, processed or not; a nonzero buffer leaves the
        // queue alone and is only recorded below.
        if (p == AL_BUFFER && v == 0) {
            src.queue.clear();
            src.processed = 0;
        } else if (p == AL_SOURCE_RELATIVE) {
            src.relative = v;
        } else if (p == AL_BYTE_OFFSET) {
            src.byteOffset = v;
        } else if (p == AL_LOOPING) {
            src.looping = v;
        } else if (p == AL_REFERENCE_DISTANCE) {
            src.referenceDistance = v;
        }
        if (p == AL_BUFFER)
            src.buffer = v;
    }
    static void Sourcef(ALuint s, ALenum p, ALfloat v)
    {
        if (p == AL_GAIN)
            F().sources.at(s).gain = v;
    }
    static void Source3f(ALuint s, ALenum p, ALfloat x, ALfloat y, ALfloat z)
    {
        FakeAL::Source& src = F().sources.at(s);
        if (p == AL_POSITION) {
            src.position[0] = x;
            src.position[1] = y;
            src.position[2] = z;
        }
    }
    static void GetSourcei(ALuint s, ALenum p, ALint* v)
    {
        FakeAL::Source& src = F().sources.at(s);
        // Any other parameter leaves *v untouched.
        if (p == AL_SOURCE_STATE) *v = src.state;
        else if (p == AL_BUFFERS_QUEUED) *v = ALint(src.queue.size());
        else if (p == AL_BUFFERS_PROCESSED) *v = src.processed;
        else if (p == AL_BYTE_OFFSET) *v = src.byteOffset;
    }
    static void GetSourcef(ALuint s, ALenum p, ALfloat* v)
    {
        if (p == AL_GAIN)
            *v = F().sources.at(s).gain;
    }
    static void Play(ALuint s)
    {
        FakeAL::Source& src = F().sources.at(s);
        src.state = AL_PLAYING;
        ++src.plays;
    }
    static void Stop(ALuint s)
    {
        FakeAL::Source& src = F().sources.at(s);
        src.state = AL_STOPPED;
        // Stopping marks the whole queue as processed, so Unqueue can take back buffers that were
        // never played.
        src.processed = int(src.queue.size());
    }
    static void Pause(ALuint s) { F().sources.at(s).state = AL_PAUSED; }
    static void Queue(ALuint s, ALsizei n, const ALuint* ids)
    {
        FakeAL& f = F();
        ++f.queueCalls;
        for (ALsizei i = 0; i < n; ++i) {
            f.sources.at(s).queue.push_back(ids[i]);
            // The bytes are copied at queueing time, so refilling the buffer later does not change
            // the record, and a buffer queued twice appears twice.
            f.m_queuedBytes += f.buffers.at(ids[i]).data;
        }
    }
    static void Unqueue(ALuint s, ALsizei n, ALuint* ids)
    {
        FakeAL::Source& src = F().sources.at(s);
        // Gives back processed buffers only, oldest first: asked for 4 with 2 processed, it writes
        // two ids and leaves the rest of the array as it was.
        for (ALsizei i = 0; i < n && src.processed > 0; ++i) {
            ids[i] = src.queue.front();
            src.queue.pop_front();
            --src.processed;
        }
    }
    static void Data(ALuint b, ALenum format, const ALvoid* data, ALsizei size, ALsizei rate)
    {
        FakeAL::Buffer& buf = F().buffers.at(b);
        buf.format = format;
        buf.rate = rate;
        // Replaces the earlier contents with a copy, so the caller may free its data afterwards.
        buf.data.assign(static_cast<const char*>(data), size_t(size));
    }
    static ALboolean IsBuffer(ALuint b) { return F().buffers.count(b) ? AL_TRUE : AL_FALSE; }
    static void Listenerf(ALenum p, ALfloat v)
    {
        if (p == AL_GAIN)
            F().listenerGain = v;
    }
    static void Listener3f(ALenum p, ALfloat x, ALfloat y, ALfloat z)
    {
        if (p == AL_POSITION) {
            FakeAL& f = F();
            f.listenerPosition[0] = x;
            f.listenerPosition[1] = y;
            f.listenerPosition[2] = z;
        }
    }
    static void Listenerfv(ALenum p, const ALfloat* v)
    {
        if (p == AL_ORIENTATION)
            for (int i = 0; i < 6; ++i)
                F().listenerOrientation[i] = v[i];
    }
    static void DistanceModel(ALenum model) { F().distanceModel = model; }
    static bool OpenDevice(void** device, void** context)
    {
        FakeAL& f = F();
        // A refused open leaves both handles unwritten. On success they are just non-null
        // addresses inside the fake, which CloseDevice ignores; the context flag is separate and
        // does not change here.
        if (!f.deviceAvailable)
            return false;
        f.deviceOpen = true;
        *device = &f;
        *context = &f.sources;
        return true;
    }
    static void CloseDevice(void*, void*) { F().deviceOpen = false; }
};

namespace {
// Filled by position, so the order must match AudioALTable.
const AudioALTable kFakeTable = {
    FakeALCalls::HasContext, FakeALCalls::GenSources, FakeALCalls::DeleteSources,
    FakeALCalls::GenBuffers, FakeALCalls::DeleteBuffers, FakeALCalls::Sourcei,
    FakeALCalls::Sourcef,    FakeALCalls::Source3f,   FakeALCalls::GetSourcei,
    FakeALCalls::GetSourcef, FakeALCalls::Play,       FakeALCalls::Stop,
    FakeALCalls::Pause,      FakeALCalls::Queue,      FakeALCalls::Unqueue,
    FakeALCalls::Data,       FakeALCalls::IsBuffer,   FakeALCalls::Listenerf,
    FakeALCalls::Listener3f, FakeALCalls::Listenerfv, FakeALCalls::DistanceModel,
    FakeALCalls::OpenDevice, FakeALCalls::CloseDevice,
};
} // namespace

FakeAL::FakeAL()
{
    // Set before the table is installed, since every function in it goes through current; the
    // destructor undoes the two in reverse. Only one FakeAL may live at a time, because destroying
    // either would clear the shared pointer.
    current = this;
    audioSetAL(&kFakeTable);
}

FakeAL::~FakeAL()
{
    audioSetAL(nullptr);
    current = nullptr;
}

void FakeAL::Play(ALuint source, int n)
{
    Source& src = sources.at(source);
    // Played buffers stay queued until Unqueue takes them. With 3 queued and 1 processed, n = 1
    // gives 2 and the source plays on; n = 5 gives 6, which is cut to 3 and stops it. An empty
    // queue stops at once, even for n = 0.
    src.processed += n;
    if (src.processed >= int(src.queue.size())) {
        src.processed = int(src.queue.size());
        src.state = AL_STOPPED;
    }
}
