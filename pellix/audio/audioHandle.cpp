/*
 * Gives out numbered handles over files and reads them either as they stand or as 16-bit PCM from
 * an ACM or Ogg Vorbis decoder. audioInit hands the open, read, seek and close functions to the
 * streaming layer, so that layer's reads end up in audioRead. At open a predicate decides whether
 * a file is decoded, and the file's first four bytes then choose the decoder. Positions and
 * lengths count bytes as the caller receives them, so for a decoded file they are PCM bytes, not
 * file offsets. The records sit in one global array with no locking here, and growing it in
 * audioOpen can move every record.
 */
#include "pellix/audio/audioHandle.h"

#include "pellix/audio/acmDecoder.h"
#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResRoots.h"

#include <tremor/ivorbisfile.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kInUse = 0x1;
constexpr uint32_t kDecoded = 0x2;
constexpr uint32_t kOgg = 0x4;
constexpr int kPathSize = 260;

// Allocated apart from the record, so a move of the record array leaves the open OggVorbis_File
// where it is.
struct OggDecoder {
    OggVorbis_File file;
    int channels;
    int rate;
    int64_t totalBytes;
};

struct AudioRecord {
    // kDecoded sends reads to the decoder even when none could be opened; kOgg tells which type
    // decoder points to, so it must not change while a decoder is open.
    uint32_t flags;
    FILE* file;
    void* decoder; // ACMDecoder or OggDecoder
    // pcm holds the block of an "SFAD" file, ready PCM that replaces the first pcmSize bytes of
    // the decoded stream; pcmPos is how much of it has been handed out.
    int32_t pcmPos;
    int32_t pcmSize;
    uint8_t* pcm;
    int32_t length;
    int32_t rate;
    int32_t channels;
    int32_t position;
    char path[kPathSize];  // as opened, for refusals
};

AudioRecord* g_records = nullptr;
int g_recordCount = 0;
audioLogSink g_logSink = nullptr;

// Returns whether the file is to be decoded, and may rewrite the path it is given before the file
// is opened.
audioCompressedPredicate g_predicate = audioDefaultCompressedPredicate;

// Engine paths may start with a root prefix ("install:/", "home:/").
const char* RootPath(const char* path, char* out, int outSize)
{
    snprintf(out, size_t(outSize), "%s", dimmResolvePath(path));
    return out;
}
audioPathResolver g_resolver = RootPath;

// Handles are the array index plus one, so 0 is no handle. The pointer holds until the next
// audioOpen, whose realloc may move the array.
AudioRecord* Record(int handle)
{
    if (handle < 1 || handle > g_recordCount)
        return nullptr;
    AudioRecord* r = &g_records[handle - 1];
    return (r->flags & kInUse) ? r : nullptr;
}

// Puts the file position back, which ReadSfadBlock relies on: it asks for the size between reading
// the block's size field and the block.
long FileSize(FILE* f)
{
    const long here = ftell(f);
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, here, SEEK_SET);
    return size;
}

// --- decoders over the record's file ---

int AcmRead(void* file, void* buffer, int size)
{
    return int(fread(buffer, 1, size_t(size), static_cast<FILE*>(file)));
}

size_t OggRead(void* ptr, size_t size, size_t nmemb, void* file)
{
    return fread(ptr, size, nmemb, static_cast<FILE*>(file));
}
// Seek and tell let the library find the end of the stream at open; without them ov_pcm_total has
// no count to give.
int OggSeek(void* file, ogg_int64_t offset, int whence)
{
    return fseek(static_cast<FILE*>(file), long(offset), whence);
}
long OggTell(void* file) { return ftell(static_cast<FILE*>(file)); }

// Must run before the file is closed or the kOgg flag changes. An Ogg decoder also gives back the
// share of the amplitude table that OpenOgg took. Calling it again does nothing, as decoder is
// null by then.
void CloseDecoder(AudioRecord* r)
{
    if (!r->decoder)
        return;
    if (r->flags & kOgg) {
        auto* ogg = static_cast<OggDecoder*>(r->decoder);
        ov_clear(&ogg->file);
        free(ogg);
        acmReleaseShared();
    } else {
        acmClose(static_cast<ACMDecoder*>(r->decoder));
    }
    r->decoder = nullptr;
}

bool OpenOgg(AudioRecord* r)
{
    auto* ogg = static_cast<OggDecoder*>(calloc(1, sizeof(OggDecoder)));
    if (!ogg)
        return false;
    // The file stays the record's: the decoder's close does nothing.
    const ov_callbacks callbacks = {OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(r->file, &ogg->file, nullptr, 0, callbacks) != 0) {
        PellixLog("audioOpen: %s refused: not a readable Ogg Vorbis stream", r->path);
        free(ogg);
        return false;
    }
    // The decoder is stored in the record after this succeeds, so CloseDecoder releases no share
    // that was not taken.
    if (!acmRetainShared()) {
        ov_clear(&ogg->file);
        free(ogg);
        return false;
    }
    const vorbis_info* info = ov_info(&ogg->file, -1);
    ogg->channels = info ? info->channels : 0;
    ogg->rate = info ? int(info->rate) : 0;
    const ogg_int64_t samples = ov_pcm_total(&ogg->file, -1);
    // Two bytes a sample for each channel: 44100 samples in stereo make 176400 bytes. An unknown
    // total comes back negative and counts as 0.
    ogg->totalBytes = samples > 0 ? int64_t(samples) * ogg->channels * 2 : 0;
    r->decoder = ogg;
    r->channels = ogg->channels;
    r->rate = ogg->rate;
    // Ogg lengths are not in any header field we keep; the stream's own count
    // serves, bounded to what a handle can report.
    r->length = ogg->totalBytes > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(ogg->totalBytes);
    return true;
}

// Decodes from wherever the file stands: the start for a plain ACM file, just past the block for
// an "SFAD" one.
bool OpenAcm(AudioRecord* r)
{
    int channels = 0, rate = 0, total = 0;
    ACMDecoder* d = acmOpen(AcmRead, r->file, &channels, &rate, &total);
    if (!d) {
        PellixLog("audioOpen: %s refused: not a readable ACM stream", r->path);
        return false;
    }
    r->decoder = d;
    r->channels = channels;
    r->rate = rate;
    // The total already covers all channels, so it is only doubled into bytes. 0x3FFFFFFF samples
    // give 0x7FFFFFFE, the largest even length an int32_t holds; larger totals are held there.
    r->length = total > 0x3FFFFFFF ? 0x7FFFFFFE : total * 2;
    return true;
}

// Reads the "SFAD" block size and block. The size comes from the file and is
// checked against what the file holds before anything is allocated.
bool ReadSfadBlock(AudioRecord* r, bool reuse)
{
    uint8_t be[4];
    if (fread(be, 1, 4, r->file) != 4) {
        PellixLog("audioOpen: %s refused: SFAD header cut short", r->path);
        return false;
    }
    const uint32_t n = uint32_t(be[0]) << 24 | uint32_t(be[1]) << 16 | uint32_t(be[2]) << 8 | be[3];
    const long size = FileSize(r->file);
    // The 8 bytes are the signature and the size field: a 108-byte file can hold a block of at
    // most 100. A failed size query, -1, is refused here too.
    if (size < 8 || n > uint32_t(size - 8) || n > 0x7FFFFFFEu) {
        PellixLog("audioOpen: %s refused: SFAD block of %u bytes does not fit a file of %ld bytes", r->path, n, size);
        return false;
    }
    if (!reuse || !r->pcm || uint32_t(r->pcmSize) != n) {
        free(r->pcm);
        // An empty block still gets one byte, so a null result means that memory ran out.
        r->pcm = static_cast<uint8_t*>(malloc(n ? n : 1));
        if (!r->pcm) {
            r->pcmSize = 0;
            return false;
        }
    }
    r->pcmSize = int32_t(n);
    r->pcmPos = 0;
    if (fread(r->pcm, 1, n, r->file) != n) {
        PellixLog("audioOpen: %s refused: SFAD block cut short", r->path);
        return false;
    }
    return true;
}

// Reads the signature and opens the matching decoder. `reopen` keeps the
// SFAD block memory.
void OpenDecoder(AudioRecord* r, bool reopen)
{
    char sig[4] = {};
    const size_t got = fread(sig, 1, 4, r->file);
    // Set before any decoder is tried: if opening fails the handle stays open, but its reads
    // return 0 rather than the raw compressed bytes.
    r->flags |= kDecoded;
    if (got == 4 && memcmp(sig, "SFAD", 4) == 0) {
        r->flags &= ~kOgg;
        if (ReadSfadBlock(r, reopen))
            OpenAcm(r);
        return;
    }
    free(r->pcm);
    r->pcm = nullptr;
    r->pcmSize = r->pcmPos = 0;
    // The four signature bytes belong to the stream itself here, so the decoder has to see them
    // again.
    rewind(r->file);
    if (got == 4 && memcmp(sig, "OggS", 4) == 0) {
        r->flags |= kOgg;
        OpenOgg(r);
        return;
    }
    r->flags &= ~kOgg;
    OpenAcm(r);
}

int ReadDecoded(AudioRecord* r, void* buffer, int bytes)
{
    if (!(r->flags & kOgg))
        return acmDecode(static_cast<ACMDecoder*>(r->decoder), buffer, bytes);
    auto* ogg = static_cast<OggDecoder*>(r->decoder);
    int done = 0;
    // ov_read may return less than asked for, often one packet's worth, so it is called until the
    // buffer is full or the stream ends.
    while (done < bytes) {
        int section = 0;
        const long got = ov_read(&ogg->file, static_cast<char*>(buffer) + done, bytes - done, &section);
        if (got == 0)
            break;
        if (got < 0 || got > bytes - done) {
            PellixLog("audioRead: %s: Ogg Vorbis stream damaged (%ld), stopped", r->path, got);
            // Bytes decoded earlier in this call are lost with the -1. Later reads find no decoder
            // and return 0, until a seek back reopens it.
            CloseDecoder(r);
            return -1;
        }
        done += int(got);
    }
    return done;
}

int WriteNothing(int, const void*, int) { return 0; }

// Answers false for files read as they stand, which have no decoder, and leaves the outputs
// untouched.
bool HandleFormat(int handle, int* rate, int* channels)
{
    const AudioRecord* r = Record(handle);
    if (!r || !r->decoder)
        return false;
    *rate = r->rate;
    *channels = r->channels;
    return true;
}

} // namespace

// Calls every file uncompressed but points its name at a "raw" twin: "a.acm" becomes "a.raw". The
// path must be writable and kPathSize long, since a short extension grows. A dot at index 255 is
// the last one accepted, putting the terminator at 259.
bool audioDefaultCompressedPredicate(char* path)
{
    char* dot = strrchr(path, '.');
    if (dot && size_t(dot - path) + 4 < size_t(kPathSize))
        memcpy(dot + 1, "raw", 4);
    return false;
}

void audioSetLogSink(audioLogSink sink) { g_logSink = sink; }

void audioLog(const char* format, ...)
{
    if (!g_logSink)
        return;
    // Longer lines are cut to 511 characters. The text lives on this stack frame, so a sink that
    // keeps it must copy it.
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_logSink(line);
}

void audioSetPathResolver(audioPathResolver resolver)
{
    g_resolver = resolver ? resolver : RootPath;
}

void audioInit(audioCompressedPredicate predicate)
{
    // Handles from before are closed here, so none stays usable across a second audioInit. A null
    // predicate keeps the one already set.
    audioShutdown();
    if (predicate)
        g_predicate = predicate;
    StreamIO io = {audioOpen, audioClose, audioRead, WriteNothing, audioSeek, audioTell,
                   audioGetLength};
    streamSetIO(&io);
    streamSetFormatQuery(HandleFormat);
}

void audioShutdown()
{
    for (int h = 1; h <= g_recordCount; ++h)
        if (Record(h))
            audioClose(h);
    free(g_records);
    g_records = nullptr;
    g_recordCount = 0;
}

// Returns a handle of 1 or more, or -1 when the file cannot be opened or memory runs out. A file
// whose decoder is refused still gets a handle, with length 0.
int audioOpen(const char* path, int flags)
{
    if (!path)
        return -1;
    char copy[kPathSize];
    snprintf(copy, sizeof copy, "%s", path);
    const bool compressed = g_predicate(copy);
    // Room for the longest mode, "w+t" or "w+b", and its terminator.
    char mode[4] = {};
    strcpy(mode, (flags & kAudioOpenWrite) ? "w" : (flags & kAudioOpenUpdate) ? "w+" : "r");
    if (flags & kAudioOpenText)
        strcat(mode, "t");
    else if (flags & kAudioOpenBinary)
        strcat(mode, "b");
    char resolved[kPathSize * 2];
    const char* real = g_resolver(copy, resolved, int(sizeof resolved));
    FILE* f = real ? fopen(real, mode) : nullptr;
    if (!f)
        return -1;

    // The lowest free slot is reused before the array grows by one.
    int index = 0;
    while (index < g_recordCount && (g_records[index].flags & kInUse))
        ++index;
    if (index == g_recordCount) {
        auto* grown = static_cast<AudioRecord*>(realloc(g_records, sizeof(AudioRecord) * size_t(g_recordCount + 1)));
        if (!grown) {
            fclose(f);
            return -1;
        }
        g_records = grown;
        ++g_recordCount;
    }
    AudioRecord* r = &g_records[index];
    // A slot fresh from realloc holds arbitrary bytes, and CloseDecoder and free depend on null
    // pointers.
    memset(r, 0, sizeof *r);
    r->file = f;
    r->flags = kInUse;
    // Keeps the caller's path, not the one the predicate or resolver may have changed.
    snprintf(r->path, sizeof r->path, "%s", path);
    if (compressed) {
        OpenDecoder(r, false);
    } else {
        const long size = FileSize(f);
        r->length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    }
    r->position = 0;
    return index + 1;
}

int audioRead(int handle, void* buffer, int bytes)
{
    AudioRecord* r = Record(handle);
    if (!r || !r->file || !buffer || bytes <= 0)
        return 0;
    int got;
    if (r->flags & kDecoded) {
        if (!r->decoder)
            return 0;
        // The decoder runs even for bytes the block then overwrites, which keeps both in step.
        // With a 1000-byte block and reads of 600, the first read is all block; the second takes
        // 400 bytes from the block and its last 200 from the decoder.
        got = ReadDecoded(r, buffer, bytes);
        if (got < 0)
            return -1;
        // The ready block takes the place of the stream's first bytes.
        const int left = r->pcmSize - r->pcmPos;
        if (r->pcm && left > 0) {
            const int n = bytes < left ? bytes : left;
            memcpy(buffer, r->pcm + r->pcmPos, size_t(n));
            r->pcmPos += n;
        }
    } else {
        // Files called uncompressed read as they stand.
        got = int(fread(buffer, 1, size_t(bytes), r->file));
    }
    r->position += got;
    return got;
}

// A whence of 1 counts from the position, 2 from the length, anything else from the start. Returns
// the position reached, which may fall short of the target, or -1 for a bad handle.
int audioSeek(int handle, int offset, int whence)
{
    audioLog("audioSeek: %d %d %d\n", handle, offset, whence);
    AudioRecord* r = Record(handle);
    if (!r || !r->file)
        return -1;
    int64_t target = offset;
    if (whence == 1)
        target += r->position;
    else if (whence == 2)
        target += r->length;
    if (target < 0)
        target = 0;
    if (target > 0x7FFFFFFF)
        target = 0x7FFFFFFF;
    if (!(r->flags & kDecoded)) {
        if (fseek(r->file, long(target), SEEK_SET) == 0)
            r->position = int32_t(target);
        return r->position;
    }
    int piece = 1024;
    // Decoders run forwards, so going back, or to the current position, reopens the stream and
    // decodes up to the target. From 5000 to 3000 that is one read of 3000 bytes; from 5000 to
    // 8000 it decodes on in pieces of 1024, 1024 and 952.
    if (target <= r->position) {
        CloseDecoder(r);
        rewind(r->file);
        OpenDecoder(r, true);
        r->position = 0;
        piece = 4096;
    }
    char scratch[4096];
    // Goes through audioRead so that position and pcmPos advance as in normal reading. The end of
    // the stream or damage stops it early.
    while (r->position < target && r->decoder) {
        const int64_t want = target - r->position < piece ? target - r->position : piece;
        if (audioRead(handle, scratch, int(want)) <= 0)
            break;
    }
    return r->position;
}

// An unknown handle gives -1 here, while the length, rate and channel queries give 0.
int audioTell(int handle)
{
    AudioRecord* r = Record(handle);
    return r ? r->position : -1;
}

int audioGetLength(int handle)
{
    AudioRecord* r = Record(handle);
    return r ? r->length : 0;
}

int audioGetRate(int handle)
{
    AudioRecord* r = Record(handle);
    return r ? r->rate : 0;
}

int audioGetChannels(int handle)
{
    AudioRecord* r = Record(handle);
    return r ? r->channels : 0;
}

int audioClose(int handle)
{
    AudioRecord* r = Record(handle);
    if (!r)
        return 0;
    CloseDecoder(r);
    if (r->file)
        fclose(r->file);
    free(r->pcm);
    // Clearing the flags frees the slot. The next audioOpen may return the same number for another
    // file, so callers must forget a closed handle.
    memset(r, 0, sizeof *r);
    return 0;
}
