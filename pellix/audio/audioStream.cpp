/*
 * Plays sound by reading PCM from a file into OpenAL buffers queued on one source per stream, and
 * moves volumes over time. A caller runs streamInit, creates and opens a stream, then plays it,
 * which positions the file and fills the queue. After that streamRefillAll and streamUpdateFades
 * must be called regularly: the first replaces finished buffers and detects the end, the second
 * steps fades and may pause, stop or destroy streams. Streams and active fades live on global
 * linked lists with no locking, and g_playing follows the playing bit of their state.
 */
#include "pellix/audio/audioStream.h"

#include "pellix/audio/audioAL.h"
#include "pellix/audio/audioHandle.h"
#include "pellix/base/PellixClock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// One sound and what it owns: its OpenAL source, the buffer names with their sizes, the open file
// and the refill memory. streamDestroy releases them all.
struct yfStream {
    StreamIO io;
    int file;
    // Scratch memory of bufferSize bytes, made by streamSetPosition and reused by streamRefill.
    uint8_t* refill;
    ALuint source;
    ALuint* buffers;
    int* bufferBytes;       // bytes queued in each buffer
    int64_t playedBytes;    // bytes of buffers OpenAL finished since positioning
    int filledAtPosition;
    uint32_t streamFlags;
    uint32_t state;
    uint32_t kind;
    int32_t volume;
    int32_t dataLength;
    int32_t startPosition;
    int64_t bytesSinceSection;
    uint64_t bufferCount;
    uint64_t bufferSize;
    // Kept equal to bufferCount * bufferSize; it caps the size of one read when positioning.
    uint64_t totalSize;
    int startBuffer;
    int rate;
    ALenum format;
    StreamEndCallback endCallback;
    void* endUserData;
    yfStream* next;
    yfStream* prev;
};

// A timed volume change. A record sits on g_fades while active or on g_freeFades while idle, and
// both lists link through next.
struct yfFade {
    yfStream* stream;
    uint32_t endTime;
    int target;
    int start;
    int duration;
    int kind;
    yfFade* prev;
    yfFade* next;
};

namespace {

// Before the handle layer installs its functions, streams read plain files.
int PosixOpen(const char* path, int mode)
{
    // The write bit wins over the update bit. With neither set, as with the plain binary flag
    // streamOpen passes, the file opens read-only.
    const int access = (mode & 0x1) ? O_WRONLY | O_CREAT | O_TRUNC : (mode & 0x2) ? O_RDWR | O_CREAT : O_RDONLY;
    return ::open(path, access, 0644);
}
int PosixClose(int fd) { return ::close(fd); }
int PosixRead(int fd, void* buf, int size) { return int(::read(fd, buf, size_t(size))); }
int PosixWrite(int fd, const void* buf, int size) { return int(::write(fd, buf, size_t(size))); }
int PosixSeek(int fd, int offset, int whence) { return int(::lseek(fd, offset, whence)); }
int PosixTell(int fd) { return int(::lseek(fd, 0, SEEK_CUR)); }
int PosixLength(int fd)
{
    // Measuring moves the file offset to the end, so the old offset is kept and put back for the
    // next read.
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return int(end);
}
const StreamIO kPosixIO = {PosixOpen, PosixClose, PosixRead, PosixWrite, PosixSeek, PosixTell, PosixLength};

bool g_initialised = false;
bool g_fadesEnabled = false;
// These defaults give 4 buffers of 32768 bytes, 131072 bytes in total, for streams that don't set
// their own.
uint64_t g_bufferCount = 4;
uint64_t g_bufferSize = 0x8000;
yfStream* g_streams = nullptr;
int g_lastError = 0;
int g_masterVolume = 0x7FFF;
yfFade* g_fades = nullptr;
// Released records are kept here for streamFade to reuse and are freed only by streamShutdown.
yfFade* g_freeFades = nullptr;
// Counts streams with the playing bit set. A paused stream keeps that bit, so it still counts.
int g_playing = 0;
StreamIO g_io = kPosixIO;
StreamFormatQuery g_formatQuery = nullptr;
// The format used when the data's own is unknown: the last one used.
int g_lastRate = 22050;
ALenum g_lastFormat = AL_FORMAT_STEREO16;

int Result(int code)
{
    g_lastError = code;
    return code;
}

bool Streamed(const yfStream* s) { return (s->kind & kStreamKindStreamed) != 0; }

void ApplyGain(yfStream* s)
{
    if (!s->source)
        return;
    // Both volumes run from 0 to 0x7FFF, and the product is done in 64 bits before scaling back.
    // With master 16384 and stream volume 32767, v is 16384 and the gain about 0.5.
    int64_t v = int64_t(g_masterVolume) * s->volume / 0x7FFF;
    if (v > 0x7FFF)
        v = 0x7FFF;
    audioAL().sourcef(s->source, AL_GAIN, float(v) / 32767.0f);
}

void CurrentFormat(yfStream* s)
{
    int rate = 0, channels = 0;
    // An answer is taken only with a positive rate and one or two channels, the layouts the 16-bit
    // formats here cover. Otherwise the stream gets the last accepted format, which may come from
    // another stream.
    if (g_formatQuery && s->file >= 0 && g_formatQuery(s->file, &rate, &channels) && rate > 0 &&
        (channels == 1 || channels == 2)) {
        g_lastRate = rate;
        g_lastFormat = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    }
    s->rate = g_lastRate;
    s->format = g_lastFormat;
}

// Reads up to `size` bytes; a short read marks the end of the data.
int ReadData(yfStream* s, uint8_t* into, int size)
{
    // No file and a failed read both count as 0 bytes, so for a nonzero size they also mark the
    // end of the data.
    int got = s->file >= 0 ? s->io.read(s->file, into, size) : 0;
    if (got < 0)
        got = 0;
    // A reader that returns more than asked says its data ended there.
    if (got != size)
        s->streamFlags |= kStreamFlagEndOfData;
    // The clamp must follow the comparison above, or an oversized count would pass for a full read
    // and the end would be missed.
    if (got > size)
        got = size;
    s->bytesSinceSection += got;
    return got;
}

void QueueData(yfStream* s, ALuint buffer, const uint8_t* data, int size)
{
    // Whole sample frames only.
    const int frame = s->format == AL_FORMAT_MONO16 ? 2 : 4;
    // Drops a trailing partial frame: 1001 stereo bytes become 1000. If nothing is left, the
    // buffer stays off the queue.
    size -= size % frame;
    if (size <= 0)
        return;
    // The size is remembered per buffer so that streamRefill can add it to playedBytes once the
    // buffer has been played.
    for (uint64_t i = 0; i < s->bufferCount; ++i)
        if (s->buffers[i] == buffer)
            s->bufferBytes[i] = size;
    audioAL().bufferData(buffer, s->format, data, size, s->rate);
    audioAL().sourceQueueBuffers(s->source, 1, &buffer);
}

void Unlink(yfStream* s)
{
    if (s->prev)
        s->prev->next = s->next;
    else if (g_streams == s)
        g_streams = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->next = s->prev = nullptr;
}

// Moves a fade from the active list to the free list and clears its stream's fading bit.
// Afterwards next points into the free list, so a loop over g_fades has to save next before
// calling this. A caller about to destroy the stream clears f->stream first.
void FreeFade(yfFade* f)
{
    if (f->prev)
        f->prev->next = f->next;
    else if (g_fades == f)
        g_fades = f->next;
    if (f->next)
        f->next->prev = f->prev;
    if (f->stream)
        f->stream->state &= ~kStreamStateFading;
    f->stream = nullptr;
    f->prev = nullptr;
    f->next = g_freeFades;
    g_freeFades = f;
}

// Finds the stream's active fade. streamFade reuses it, so a stream has at most one.
yfFade* FadeOf(const yfStream* s)
{
    for (yfFade* f = g_fades; f; f = f->next)
        if (f->stream == s)
            return f;
    return nullptr;
}

// Finishes a stream whose data has been played: the callback runs first, while the stream still
// exists, then the stream is destroyed or marked finished. With the auto-destroy kind, s is
// invalid on return.
void EndStream(yfStream* s)
{
    StreamEndCallback cb = s->endCallback;
    s->endCallback = nullptr; // called once
    if (cb)
        cb(s->endUserData, kStreamEventEnd);
    if (s->kind & kStreamKindAutoDestroy) {
        // streamDestroy lowers g_playing itself, so this path must return before the decrement
        // below.
        streamDestroy(s);
        return;
    }
    s->state |= kStreamStateFinished;
    if (s->state & kStreamStatePlaying)
        --g_playing;
    audioAL().sourceStop(s->source);
    s->state &= ~kStreamStatePlaying;
}

} // namespace

// Streams copy the table when created, so a change here reaches only later streams. Null brings
// back the plain file functions.
void streamSetIO(const StreamIO* io) { g_io = io ? *io : kPosixIO; }
void streamSetFormatQuery(StreamFormatQuery query) { g_formatQuery = query; }
int streamGetLastError() { return g_lastError; }
int streamGetMasterVolume() { return g_masterVolume; }
int streamPlayingCount() { return g_playing; }
uint32_t streamGetState(const yfStream* s) { return s ? s->state : 0; }
ALuint streamGetSource(const yfStream* s) { return s ? s->source : 0; }

int64_t streamGetPlayedBytes(yfStream* s)
{
    if (!s || !s->source)
        return 0;
    ALint offset = 0;
    // The offset counts from the start of the queue, so it covers finished buffers not yet
    // unqueued. With 65536 bytes already credited and an offset of 1000, the result is 66536.
    audioAL().getSourcei(s->source, AL_BYTE_OFFSET, &offset);
    return s->playedBytes + (offset > 0 ? offset : 0);
}

// Needs a current OpenAL context. Values of zero or less keep the present buffer settings, and
// positive ones are stored even when the context check then fails.
int streamInit(int bufferCount, int bufferSize)
{
    if (bufferCount > 0)
        g_bufferCount = uint64_t(bufferCount);
    if (bufferSize > 0)
        g_bufferSize = uint64_t(bufferSize);
    if (!audioAL().hasCurrentContext())
        return Result(kStreamNoContext);
    g_initialised = true;
    g_fadesEnabled = true;
    g_masterVolume = 0x7FFF;
    return Result(kStreamOk);
}

int streamShutdown()
{
    // Streams go first because destroying one moves its fade to the free list, which the last loop
    // then empties.
    while (g_streams)
        streamDestroy(g_streams);
    while (g_fades)
        FreeFade(g_fades);
    while (g_freeFades) {
        yfFade* f = g_freeFades;
        g_freeFades = f->next;
        free(f);
    }
    g_initialised = false;
    g_fadesEnabled = false;
    g_playing = 0;
    return Result(kStreamOk);
}

int streamSetMasterVolume(int volume)
{
    if (volume < 0 || volume >= 0x8000)
        return Result(kStreamFinishedOrRange);
    g_masterVolume = volume;
    // Gains hold the product of both volumes, so each stream's gain is recomputed. Streams without
    // a source yet get theirs in streamPlay.
    for (yfStream* s = g_streams; s; s = s->next)
        ApplyGain(s);
    return Result(kStreamOk);
}

yfStream* streamCreate(uint32_t kind, uint32_t)
{
    if (!g_initialised) {
        Result(kStreamNotInitialised);
        return nullptr;
    }
    auto* s = static_cast<yfStream*>(calloc(1, sizeof(yfStream)));
    if (!s) {
        Result(kStreamNoMemory);
        return nullptr;
    }
    s->io = g_io;
    // Negative means no file: reads then yield nothing and nothing gets closed.
    s->file = -1;
    s->bufferCount = g_bufferCount;
    s->bufferSize = g_bufferSize;
    s->totalSize = g_bufferCount * g_bufferSize;
    s->kind = kind;
    s->volume = 0x7FFF;
    s->rate = g_lastRate;
    s->format = g_lastFormat;
    s->next = g_streams;
    if (g_streams)
        g_streams->prev = s;
    g_streams = s;
    Result(kStreamOk);
    return s;
}

int streamSetBuffers(yfStream* s, int count, int size)
{
    if (!s)
        return Result(kStreamNoSource);
    // Buffers are made at open; later changes would orphan them.
    if (count > 0 && !s->buffers)
        s->bufferCount = uint64_t(count);
    // The size is fixed once refill exists, since streamRefill reads bufferSize bytes into that
    // allocation.
    if (size > 0 && !s->refill)
        s->bufferSize = uint64_t(size);
    s->totalSize = s->bufferCount * s->bufferSize;
    return Result(kStreamOk);
}

int streamSetCallbacks(yfStream* s, int (*open)(const char*, int), int (*close)(int),
                       int (*read)(int, void*, int), int (*write)(int, const void*, int),
                       int (*seek)(int, int, int), int (*tell)(int), int (*length)(int))
{
    if (!s)
        return Result(kStreamNoSource);
    // A null argument leaves the function already in the stream's table.
    if (open) s->io.open = open;
    if (close) s->io.close = close;
    if (read) s->io.read = read;
    if (write) s->io.write = write;
    if (seek) s->io.seek = seek;
    if (tell) s->io.tell = tell;
    if (length) s->io.length = length;
    return Result(kStreamOk);
}

int streamSetEndCallback(yfStream* s, StreamEndCallback callback, void* userData)
{
    if (!s)
        return Result(kStreamNoSource);
    s->endCallback = callback;
    s->endUserData = userData;
    return Result(kStreamOk);
}

int streamSetMode(yfStream* s, int)
{
    return Result(s ? kStreamOk : kStreamNoSource);
}

// Prepares a stream for streamPlay without reading sound data. The source and buffers are made on
// the first call and reused later, so the same stream can be opened on another file.
int streamOpen(yfStream* s, const char* path)
{
    if (!g_initialised)
        return Result(kStreamNotInitialised);
    if (!s || !path)
        return Result(kStreamNoSource);
    const AudioALTable& al = audioAL();
    if (!s->source) {
        al.genSources(1, &s->source);
        // A source placed at the listener's own position plays without distance or direction
        // effects.
        al.sourcei(s->source, AL_SOURCE_RELATIVE, 1);
        al.source3f(s->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    if (!s->buffers) {
        s->buffers = static_cast<ALuint*>(calloc(size_t(s->bufferCount), sizeof(ALuint)));
        s->bufferBytes = static_cast<int*>(calloc(size_t(s->bufferCount), sizeof(int)));
        // Either allocation may have failed. Both pointers are freed and cleared together so that
        // a later open tries again from the start.
        if (!s->buffers || !s->bufferBytes) {
            free(s->buffers);
            free(s->bufferBytes);
            s->buffers = nullptr;
            s->bufferBytes = nullptr;
            return Result(kStreamNoMemory);
        }
        al.genBuffers(ALsizei(s->bufferCount), s->buffers);
    }
    if (s->file >= 0)
        s->io.close(s->file);
    s->file = s->io.open(path, kAudioOpenBinary);
    if (s->file < 0)
        return Result(kStreamOpenFailed);
    // This length decides how much streamSetPosition reads ahead. A length of 0 makes it queue
    // nothing.
    s->dataLength = s->io.length ? s->io.length(s->file) : 0;
    s->state &= ~kStreamStateFinished;
    s->streamFlags = 0;
    return Result(kStreamOk);
}

// Moves a stream to a byte position. A stream without the streamed kind only has its source offset
// set. A streamed one is stopped, its queue emptied and filled again from the file, and playback
// has to be started afterwards, as streamPlay does.
int streamSetPosition(yfStream* s, int position)
{
    if (!s || !s->source)
        return Result(kStreamNoSource);
    const AudioALTable& al = audioAL();
    if (!Streamed(s)) {
        al.sourcei(s->source, AL_BYTE_OFFSET, position);
        return Result(kStreamOk);
    }
    audioLog("Set Position %d\n", position);
    const uint64_t bs = s->bufferSize;
    const uint64_t pos = uint64_t(position < 0 ? 0 : position);
    // Seeks to the start of the block holding the position, so sound may begin earlier than asked.
    // With 32768-byte blocks, position 100000 lies in block 3 and the seek goes to 98304.
    if (s->file >= 0)
        s->io.seek(s->file, int((pos / bs) * bs), 0);
    s->streamFlags &= ~kStreamFlagEndOfData;
    s->startBuffer = int((pos / bs) % s->bufferCount);
    s->startPosition = int32_t(pos);
    s->bytesSinceSection = 0;
    s->playedBytes = 0;
    // OpenAL refuses to change the buffer of a playing source, so the stop comes first. Setting
    // buffer 0 then detaches the whole queue and frees the buffers for new data.
    al.sourceStop(s->source);
    al.sourcei(s->source, AL_BUFFER, 0);

    uint64_t fill = s->totalSize;
    // Data no longer than the total is rounded up to whole blocks: 70000 bytes with 32768-byte
    // blocks give 3 blocks, or 98304. The first read from the start then comes back short, which
    // marks the end with everything in one buffer.
    if (uint64_t(s->dataLength > 0 ? s->dataLength : 0) <= fill)
        fill = ((uint64_t(s->dataLength > 0 ? s->dataLength : 0) + bs - 1) / bs) * bs;
    s->filledAtPosition = 0;
    if (fill > 0) {
        auto* temp = static_cast<uint8_t*>(malloc(size_t(fill)));
        if (!temp)
            return Result(kStreamNoMemory);
        for (uint64_t i = 0; i < s->bufferCount && !(s->streamFlags & kStreamFlagEndOfData); ++i) {
            // Asked before each read so that QueueData cuts frames and uploads with the format
            // just reported.
            CurrentFormat(s);
            const int got = ReadData(s, temp, int(fill));
            // Each read asks for the full fill size, not one block. When the data ends exactly on
            // that size, the next pass reads 0 bytes, which sets the end flag and leaves the loop.
            if (got <= 0)
                break;
            QueueData(s, s->buffers[i], temp, got);
            ++s->filledAtPosition;
        }
        free(temp);
    }
    // This kind plays just what was queued above. The file is closed at once, and -1 keeps later
    // code from reading or closing it again.
    if (s->kind & kStreamKindReadAll) {
        if (s->file >= 0)
            s->io.close(s->file);
        s->file = -1;
    } else if (!s->refill) {
        s->refill = static_cast<uint8_t*>(malloc(size_t(bs)));
        if (!s->refill)
            return Result(kStreamNoMemory);
    }
    return Result(kStreamOk);
}

// Starts or restarts playback from a byte position, with negative values taken as 0. The queue
// must be filled before the source is started, so positioning comes first and its failure is
// returned.
int streamPlay(yfStream* s, int position)
{
    if (!g_initialised)
        return Result(kStreamNotInitialised);
    if (!s || !s->source)
        return Result(kStreamNoSource);
    const int code = streamSetPosition(s, position < 0 ? 0 : position);
    if (code != kStreamOk)
        return code;
    ApplyGain(s);
    audioAL().sourcePlay(s->source);
    s->state &= ~(kStreamStatePaused | kStreamStateFinished);
    // Restarting a stream that already plays, or is paused, must not count it twice.
    if (!(s->state & kStreamStatePlaying)) {
        s->state |= kStreamStatePlaying;
        ++g_playing;
    }
    return Result(kStreamOk);
}

// Gives the offset within the present queue. Buffers streamRefill has already removed are not
// included, unlike in streamGetPlayedBytes.
int streamGetOffset(yfStream* s)
{
    if (!s || !s->source) {
        Result(kStreamNoSource);
        return 0;
    }
    ALint offset = 0;
    audioAL().getSourcei(s->source, AL_BYTE_OFFSET, &offset);
    Result(kStreamOk);
    return offset;
}

int streamSetVolume(yfStream* s, int volume)
{
    if (!s)
        return Result(kStreamNoSource);
    s->volume = volume < 0 ? 0 : volume > 0x7FFF ? 0x7FFF : volume;
    ApplyGain(s);
    return Result(kStreamOk);
}

int streamGetVolume(yfStream* s)
{
    if (!s) {
        Result(kStreamNoSource);
        return 0;
    }
    Result(kStreamOk);
    if (!s->source)
        return s->volume;
    ALfloat gain = 0.0f;
    audioAL().getSourcef(s->source, AL_GAIN, &gain);
    const int fromGain = int(gain * 0x7FFF);
    const int diff = fromGain - s->volume;
    // Small differences are put down to float rounding, and the stored volume is returned. Larger
    // ones return the real gain, which includes the master volume: stream volume 32767 under
    // master 16384 reads as about 16384.
    return (diff >= -20 && diff <= 20) ? s->volume : fromGain;
}

int streamStop(yfStream* s)
{
    if (!s || !s->source)
        return Result(kStreamNoSource);
    // A paused stream still has the playing bit, so it can be stopped too. The check keeps
    // g_playing from dropping twice.
    if (!(s->state & kStreamStatePlaying))
        return Result(kStreamNotPlaying);
    audioAL().sourceStop(s->source);
    s->state &= ~(kStreamStatePlaying | kStreamStatePaused);
    --g_playing;
    return Result(kStreamOk);
}

int streamPause(yfStream* s)
{
    if (!s || !s->source)
        return Result(kStreamNoSource);
    if (!(s->state & kStreamStatePlaying))
        return Result(kStreamNotPlaying);
    if (s->state & kStreamStatePaused)
        return Result(kStreamAlreadyPaused);
    audioAL().sourcePause(s->source);
    // The playing bit stays set. streamRefill checks the paused bit and leaves the queue alone.
    s->state |= kStreamStatePaused;
    return Result(kStreamOk);
}

int streamDestroy(yfStream* s)
{
    if (!s)
        return Result(kStreamNoSource);
    const AudioALTable& al = audioAL();
    if (s->state & kStreamStatePlaying) {
        if (s->source)
            al.sourceStop(s->source);
        --g_playing;
    }
    if (s->file >= 0)
        s->io.close(s->file);
    if (s->source) {
        // OpenAL won't delete a buffer that is still attached to a source, so the queue is
        // detached and the source deleted before the buffers.
        al.sourcei(s->source, AL_BUFFER, 0);
        al.deleteSources(1, &s->source);
    }
    if (s->buffers) {
        al.deleteBuffers(ALsizei(s->bufferCount), s->buffers);
        free(s->buffers);
        free(s->bufferBytes);
    }
    // A fade left active would point at freed memory on the next streamUpdateFades. Clearing its
    // stream keeps FreeFade from touching the state.
    if (yfFade* f = FadeOf(s)) {
        f->stream = nullptr;
        FreeFade(f);
    }
    Unlink(s);
    free(s->refill);
    free(s);
    return Result(kStreamOk);
}

// Does one round of upkeep on a playing, unpaused stream: ends it when its data has been heard,
// otherwise refills the buffers OpenAL has finished. The stream may be destroyed on return, even
// with kStreamOk.
int streamRefill(yfStream* s)
{
    if (!s || !s->source)
        return Result(kStreamNoSource);
    if (s->state & kStreamStateFinished)
        return Result(kStreamFinishedOrRange);
    if (!(s->state & kStreamStatePlaying))
        return Result(kStreamNotPlaying);
    if (s->state & kStreamStatePaused)
        return Result(kStreamNotPlaying);
    const AudioALTable& al = audioAL();
    if (s->streamFlags & kStreamFlagEndOfData) {
        // The data ran out: end once OpenAL has played what is queued, so the
        // tail of the sound is heard.
        ALint state = AL_STOPPED, queued = 0, processed = 0;
        al.getSourcei(s->source, AL_SOURCE_STATE, &state);
        al.getSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
        al.getSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
        if (state != AL_PLAYING || processed >= queued) {
            EndStream(s);
            return Result(kStreamOk);
        }
    }
    if (!Streamed(s) || !s->refill)
        return Result(kStreamOk);
    ALint processed = 0;
    al.getSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
    // After the end of the data, finished buffers stay on the queue. The source offset counts
    // their bytes, and the check above compares them with the queued total.
    if (s->streamFlags & kStreamFlagEndOfData)
        return Result(kStreamOk);
    const int bs = int(s->bufferSize);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        al.sourceUnqueueBuffers(s->source, 1, &buffer);
        // The size must be credited before QueueData stores the new one in the same slot.
        for (uint64_t b = 0; b < s->bufferCount; ++b)
            if (s->buffers[b] == buffer)
                s->playedBytes += s->bufferBytes[b];
        // If an earlier buffer in this pass met the end, the rest are only unqueued and credited.
        if (s->streamFlags & kStreamFlagEndOfData)
            continue;
        CurrentFormat(s);
        const int got = ReadData(s, s->refill, bs);
        if (got > 0)
            QueueData(s, buffer, s->refill, got);
    }
    if (processed > 0) {
        ALint state = AL_STOPPED, queued = 0;
        al.getSourcei(s->source, AL_SOURCE_STATE, &state);
        al.getSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
        // A source that ran out of buffers stops by itself. The fresh data needs a new play call
        // to be heard.
        if (state != AL_PLAYING && queued > 0)
            al.sourcePlay(s->source);
    }
    return Result(kStreamOk);
}

int streamRefillAll()
{
    int code = kStreamOk;
    for (yfStream* s = g_streams; s;) {
        yfStream* next = s->next; // a refill may destroy the stream
        if (s->state & kStreamStatePlaying)
            code = streamRefill(s);
        s = next;
    }
    // The code is that of the last playing stream visited, so an earlier stream's failure isn't
    // reported here.
    return Result(code);
}

// Starts a fade towards target, or redirects the one in progress. Calling it on a stream that
// isn't playing also starts playback from 0, while a paused stream stays paused.
int streamFade(yfStream* s, int ms, int target, int kind)
{
    if (!g_fadesEnabled)
        return Result(kStreamNotInitialised);
    if (!s)
        return Result(kStreamNoSource);
    yfFade* f = (s->state & kStreamStateFading) ? FadeOf(s) : nullptr;
    if (!f) {
        f = g_freeFades;
        if (f) {
            g_freeFades = f->next;
        } else {
            f = static_cast<yfFade*>(calloc(1, sizeof(yfFade)));
            if (!f)
                return Result(kStreamNoMemory);
        }
        f->stream = s;
        f->prev = nullptr;
        f->next = g_fades;
        if (g_fades)
            g_fades->prev = f;
        g_fades = f;
    }
    f->target = target < 0 ? 0 : target > 0x7FFF ? 0x7FFF : target;
    f->kind = kind;
    // At least 1 ms, because streamUpdateFades divides by the duration.
    f->duration = ms < 1 ? 1 : ms;
    // Starting from the present volume lets a redirected fade go on without a jump.
    f->start = streamGetVolume(s);
    f->endTime = PellixGetTicks() + uint32_t(f->duration);
    s->state |= kStreamStateFading;
    if (!(s->state & kStreamStatePlaying))
        streamPlay(s, 0);
    return Result(kStreamOk);
}

int streamFadeOut(yfStream* s, int ms, int target) { return streamFade(s, ms, target, kFadePause); }
int streamFadeTo(yfStream* s, int ms, int target) { return streamFade(s, ms, target, kFadeKeep); }

int streamUpdateFades()
{
    if (!g_fadesEnabled)
        return Result(kStreamNotInitialised);
    const uint32_t now = PellixGetTicks();
    for (yfFade* f = g_fades; f;) {
        yfFade* next = f->next;
        yfStream* s = f->stream;
        // The signed difference survives a wrap of the tick counter: an end time of 5 seen at
        // 0xFFFFFFFB still gives 10 ms.
        const int32_t remaining = int32_t(f->endTime - now);
        if (remaining > 0) {
            const double part = double(remaining) / double(f->duration);
            // Linear from start to target by the share of time left. From 30000 to 10000 over 1000
            // ms, with 250 ms left, this gives 10000 + 0.25 * 20000 = 15000.
            streamSetVolume(s, f->target + int(part * double(f->start - f->target)));
            f = next;
            continue;
        }
        streamSetVolume(s, f->target);
        bool destroyed = false;
        StreamEndCallback callback = nullptr;
        void* userData = nullptr;
        // The kind matters only for fades to silence. Other targets just leave the stream at its
        // new volume.
        if (f->target == 0) {
            if (f->kind == kFadePause) {
                streamPause(s);
                // Once paused, the stream gets its old volume back so that it isn't silent when
                // played again.
                streamSetVolume(s, f->start);
            } else if (f->kind == kFadeStop) {
                if (s->kind & kStreamKindAutoDestroy) {
                    // The fade is released before its stream, and the destroyed flag then keeps
                    // the code below from reading freed memory or freeing the fade twice. No fade
                    // callback is sent in this case.
                    f->stream = nullptr;
                    FreeFade(f);
                    streamDestroy(s);
                    destroyed = true;
                } else {
                    streamStop(s);
                }
            }
        }
        if (!destroyed) {
            callback = s->endCallback;
            userData = s->endUserData;
            FreeFade(f);
        }
        // The record is free before the callback runs: the callback may
        // destroy this stream or others (and their fades), so the walk then
        // starts again from the head.
        if (callback) {
            callback(userData, kStreamEventFadeDone);
            next = g_fades;
        }
        f = next;
    }
    return Result(kStreamOk);
}

int streamCancelFades()
{
    // Volumes stay where the last update left them, and no callbacks run.
    while (g_fades)
        FreeFade(g_fades);
    return Result(kStreamOk);
}

int streamRemoveFade(yfFade* fade)
{
    if (!fade)
        return Result(kStreamNoSource);
    // The record must still be active, since FreeFade puts it on the free list without checking
    // whether it is already there.
    FreeFade(fade);
    return Result(kStreamOk);
}
