/*
 * Feeds one continuous stream from many short files. The streaming layer pulls bytes through
 * MusRead, which reads the open file and, when it runs out, has Advance pick and open the next
 * from the transition table and tags within the same call. Queueing only changes the wanted song
 * in the shared state g, which Advance looks at when a file ends; forceSong and a finished fade
 * start a new stream instead. ReadPiece records where the bytes came from, so the section heard
 * can be told from the one being read. Call musInit first, then musSetFolder, then musLoad.
 */
#include "pellix/sound/musSequencer.h"

#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/sound/musPlaylist.h"
#include "pellix/sound/yfSectionSizeManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kMusicHandle = 1;          // what the stream's open gives back
constexpr int kMusicBufferCount = 4;
constexpr int kMusicBufferSize = 0x8000;
constexpr uint32_t kMusicStreamKind = 0x22;
constexpr long kMaxMusFile = 1 << 20;
// Files that end at once are skipped at most this many times in one read, so
// that a playlist of empty files cannot spin.
constexpr int kMaxEmptyPieces = 16;
// Values of currentSection that are no table index: a tail file is being read, or the music has
// ended.
constexpr int kSectionTail = -1;
constexpr int kSectionEnded = -2;
// Must differ from -1, which as a fade target means stop once the fade is done.
constexpr int kNoFadeTarget = -3;

struct MusState {
    bool initialised = false;
    char folder[256] = "install:/music/";
    char extension[16] = "acm";
    MusSong* songs = nullptr;
    int songCount = 0;
    yfStream* stream = nullptr;
    yfStream* finished = nullptr;  // ended stream, destroyed at the next start
    int file = 0;
    // What is being read, which can be ahead of what is heard.
    int currentSong = -1;
    int currentSection = 0;
    // songCount is a valid value here and means that no song is to follow.
    int nextSong = 0;
    // Where nextSong begins after a tail; -1 means section 0 and the start of its file.
    int queuedSection = -1;
    int queuedOffset = -1;
    int fadeTarget = kNoFadeTarget;
    int fadeSection = 0;
    int fadeOffset = 0;
    int volume = 0x7FFF;
    int carry = 0;
    int64_t produced = 0;  // bytes the read function gave since positioning
    yfSectionSizeManager map;
};

MusState g;

// The range test comes first, so -1 and songCount simply give false. The read path takes false as
// nothing to play.
bool HasTables(int song) { return song >= 0 && song < g.songCount && g.songs[song].transitions; }

// With the default folder and a song folder "abc", name "1" gives install:/music/abc/abc1.acm. A
// name such as "spc1" is shared between songs and gives install:/music/spc1.acm.
void FilePath(char* out, size_t size, int song, const char* name)
{
    if (strncasecmp(name, "spc", 3) == 0)
        snprintf(out, size, "%s%s.%s", g.folder, name, g.extension);
    else
        snprintf(out, size, "%s%s/%s%s.%s", g.folder, g.songs[song].folder, g.songs[song].folder, name,
                 g.extension);
}

void CloseFile()
{
    if (g.file > 0)
        audioClose(g.file);
    // Zero tells MusRead that nothing is open, and keeps a second call from closing the handle
    // twice.
    g.file = 0;
}

// Opens a named file of a song (a section or a tail); the handle or 0.
int OpenNamed(int song, const char* name)
{
    // The playlist reader logged a name that would leave the music folder.
    if (song < 0 || song >= g.songCount || !IsSafePlainName(name))
        return 0;
    char path[512];
    FilePath(path, sizeof path, song, name);
    const int h = audioOpen(path, kAudioOpenBinary);
    return h > 0 ? h : 0;
}

bool OpenSection(int song, int section)
{
    // The old file goes even if the new section is refused, so after false no file is open.
    CloseFile();
    if (song < 0 || song >= g.songCount || section < 0 || section >= g.songs[song].sectionCount ||
        !g.songs[song].names)
        return false;
    g.file = OpenNamed(song, g.songs[song].names[section]);
    return g.file != 0;
}

// Reads from the open file and records where the bytes came from.
int ReadPiece(uint8_t* out, int want)
{
    if (!g.file || want <= 0)
        return 0;
    // Taken before the read moves it on: the map needs the offset of the piece's first byte.
    const int at = audioTell(g.file);
    int got = audioRead(g.file, out, want);
    if (got < 0)
        got = 0;
    if (got > want)
        got = want;
    // At the end of a file got is 0, and Add ignores an empty range.
    g.map.Add(g.currentSong, g.currentSection, g.produced, got, at < 0 ? 0 : at);
    g.produced += got;
    return got;
}

// What MusRead has to do next: read the opened file, give silence for a section that would not
// open, finish the music, or stop for lack of a table.
enum Step { kOpened, kSilent, kEnded, kNothing };

// The file being read has ended: choose and open what follows it.
Step Advance()
{
    // The caller must have closed g.file and checked HasTables for the current song, because the
    // tag lookup below indexes the song unchecked.
    const int song = g.currentSong;
    const int section = g.currentSection;
    if (section == kSectionTail) {
        const int start = g.queuedSection >= 0 ? g.queuedSection : 0;
        // Rounded down to a multiple of 4 for the seek, so 1003 becomes 1000.
        const int offset = g.queuedOffset;
        g.queuedSection = g.queuedOffset = -1;
        g.currentSong = g.nextSong;
        g.currentSection = start;
        if (!OpenSection(g.currentSong, start))
            return HasTables(g.currentSong) ? kSilent : kNothing;
        // The queued song resumes where it was asked to.
        if (offset > 0)
            audioSeek(g.file, offset & ~3, SEEK_SET);
        return kOpened;
    }
    // Also used when nextSong is the song itself. After musStopAtEnd nextSong equals songCount,
    // this test fails and the section's tag decides.
    if (g.nextSong >= 0 && g.nextSong < g.songCount) {
        const uint8_t to = musTransition(g.songs, g.songCount, song, section, g.nextSong);
        if (to != kMusNoSection) {
            // On a change of song the table gives the entry section, so a queued start is dropped.
            if (g.nextSong != song)
                g.queuedSection = g.queuedOffset = -1;
            g.currentSong = g.nextSong;
            g.currentSection = to;
            return OpenSection(g.currentSong, to) ? kOpened : kSilent;
        }
    }
    const char* tag = g.songs[song].tags ? g.songs[song].tags[section] : "";
    // No tag and no way to nextSong from here: the song goes on by its own entry, and the end of
    // the next section tries nextSong again.
    if (!tag[0]) {
        const uint8_t to = musTransition(g.songs, g.songCount, song, section, song);
        if (to == kMusNoSection) {
            // Nothing follows this section: the music ends as with "end".
            g.currentSong = g.songCount;
            g.currentSection = kSectionEnded;
            return kEnded;
        }
        g.currentSection = to;
        return OpenSection(song, to) ? kOpened : kSilent;
    }
    // Changes songs without a tail, at section 0 whatever was queued.
    if (strcasecmp(tag, "none") == 0) {
        g.queuedSection = g.queuedOffset = -1;
        g.currentSong = g.nextSong;
        g.currentSection = 0;
        if (!HasTables(g.currentSong))
            return kNothing;
        return OpenSection(g.currentSong, 0) ? kOpened : kSilent;
    }
    if (strcasecmp(tag, "end") == 0) {
        g.currentSong = g.songCount;
        g.currentSection = kSectionEnded;
        return kEnded;
    }
    // Any other tag names a tail file in the old song's folder.
    g.file = OpenNamed(song, tag);
    // Set before the retry below: the nested call then takes the tail branch, which always
    // returns, so the recursion is one level deep.
    g.currentSection = kSectionTail;
    // Moved on while the tail still plays, so MusRead checks the table of the song after it. If
    // that is songCount, the tail plays out and the next read gives 0.
    g.currentSong = g.nextSong;
    streamCancelFades();
    // A tail that cannot be read is skipped.
    return g.file ? kOpened : Advance();
}

int MusRead(int, void* buffer, int n)
{
    auto* out = static_cast<uint8_t*>(buffer);
    g.carry = 0;
    if (n <= 0)
        return 0;
    // Drops what has been heard, which keeps the map from growing as long as the music plays.
    if (g.stream)
        g.map.DropBefore(streamGetPlayedBytes(g.stream));
    // Silence with a count of n + 1, which no other path returns, as ReadPiece never gives more
    // than it was asked for.
    if (g.currentSection == kSectionEnded) {
        memset(out, 0, size_t(n));
        return n + 1;
    }
    if (!g.file) {
        if (!HasTables(g.currentSong))
            return 0;
        // A section that failed to open before is tried again on each read, with silence until it
        // opens.
        if (!OpenSection(g.currentSong, g.currentSection)) {
            memset(out, 0, size_t(n));
            return n;
        }
    }
    int got = ReadPiece(out, n);
    const int first = got;
    // A short read counts as the end of the file. With n = 1000 and 300 bytes left, the next file
    // is asked for 700 at out + 300. Any bytes gained reset the count of empty files.
    for (int empty = 0; got < n && empty < kMaxEmptyPieces;) {
        CloseFile();
        if (!HasTables(g.currentSong))
            break;
        const Step step = Advance();
        if (step == kEnded) {
            // Cleared but not counted in got; the next read finds kSectionEnded and gives the full
            // silence.
            memset(out + got, 0, size_t(n - got));
            break;
        }
        if (step == kNothing)
            break;
        if (step == kSilent) {
            memset(out + got, 0, size_t(n - got));
            got = n;
            break;
        }
        const int more = ReadPiece(out + got, n - got);
        empty = more > 0 ? 0 : empty + 1;
        got += more;
    }
    g.carry = got - first;
    return got;
}

// The stream sees a single handle while the section files change behind it. Closing it does
// nothing, since CloseFile looks after g.file.
int MusOpenIO(const char*, int) { return kMusicHandle; }
int MusCloseIO(int) { return 0; }
int MusWriteIO(int, const void*, int) { return 0; }
// Moves within the file now open, not within the music as a whole.
int MusSeekIO(int, int offset, int whence) { return g.file ? audioSeek(g.file, offset, whence) : 0; }
int MusTellIO(int) { return g.file ? audioTell(g.file) : 0; }
// The largest 32-bit int: the playlist is decided as it plays, so no total is known.
int MusLengthIO(int) { return 0x7FFFFFFF; }

bool MusFormat(int, int* rate, int* channels)
{
    // Without an open file there is no rate to report, so musStart opens the section before it
    // creates the stream.
    if (!g.file)
        return false;
    *rate = audioGetRate(g.file);
    *channels = audioGetChannels(g.file);
    return *rate > 0;
}

void DestroyStreams()
{
    if (g.stream)
        streamDestroy(g.stream);
    if (g.finished)
        streamDestroy(g.finished);
    g.stream = g.finished = nullptr;
}

void MusEnd(void*, int event)
{
    if (event == kStreamEventEnd) {
        // The streaming layer still uses the stream after this call.
        if (g.finished)
            streamDestroy(g.finished);
        // Kept until DestroyStreams or the next end event destroys it.
        g.finished = g.stream;
        g.stream = nullptr;
        g.currentSong = -1;
        g.fadeTarget = kNoFadeTarget;
    } else if (event == kStreamEventFadeDone) {
        // Copied because the field is cleared before forceSong or musStopNow runs. With no fade
        // target set, the event does nothing.
        const int target = g.fadeTarget;
        g.fadeTarget = kNoFadeTarget;
        if (target >= 0) {
            forceSong(target, g.fadeSection, g.fadeOffset);
            // musStart has set the volume of a new stream already; this matters when forceSong
            // refused the target and the faded stream is still there.
            if (g.stream)
                streamSetVolume(g.stream, g.volume);
        } else if (target == -1) {
            musStopNow();
        }
    }
}

int musStart(int song, int section, int offset)
{
    DestroyStreams();
    g.nextSong = g.currentSong = song;
    g.currentSection = section;
    // forceSong comes with the section open; musQueueSong may not.
    if (!g.file && HasTables(song))
        OpenSection(song, section);
    yfStream* s = streamCreate(kMusicStreamKind, 0);
    if (!s)
        return kMusNoStream;
    streamSetBuffers(s, kMusicBufferCount, kMusicBufferSize);
    streamSetCallbacks(s, MusOpenIO, MusCloseIO, MusRead, MusWriteIO, MusSeekIO, MusTellIO, MusLengthIO);
    streamSetEndCallback(s, MusEnd, nullptr);
    g.stream = s;
    // Positions count from the start of the new stream, so map and counter are reset together,
    // before playing begins.
    g.map.Clear();
    g.produced = 0;
    // MusOpenIO ignores the name.
    streamOpen(s, "empty");
    streamSetVolume(s, g.volume);
    streamPlay(s, offset);
    return kMusOk;
}

// The caller frees the text. It has no terminator and must be read by size.
char* ReadWholeFile(const char* path, long* size)
{
    FILE* f = fopen(dimmResolvePath(path), "rb");
    if (!f)
        return nullptr;
    char* text = nullptr;
    if (fseek(f, 0, SEEK_END) == 0) {
        const long n = ftell(f);
        if (n >= 0 && n <= kMaxMusFile && fseek(f, 0, SEEK_SET) == 0) {
            // The extra byte gives an empty file a block too, so it is not taken for a failure.
            text = static_cast<char*>(malloc(size_t(n) + 1));
            if (text && fread(text, 1, size_t(n), f) != size_t(n)) {
                free(text);
                text = nullptr;
            }
            *size = n;
        } else if (n > kMaxMusFile) {
            PellixLog("MUS %s: %ld bytes, larger than a playlist can be", path, n);
        }
    }
    fclose(f);
    return text;
}

void FreeSongs()
{
    // Runs to songCount inclusive because musLoad allocates one record more than there are songs.
    if (g.songs)
        for (int i = 0; i <= g.songCount; ++i)
            musFreeSong(&g.songs[i]);
    free(g.songs);
    g.songs = nullptr;
    g.songCount = 0;
}

} // namespace

int musInit(audioCompressedPredicate predicate)
{
    audioInit(predicate);
    streamSetFormatQuery(MusFormat);
    g.initialised = true;
    g.currentSong = -1;
    g.stream = g.finished = nullptr;
    return kMusOk;
}

void musSetFolder(const char* folder, const char* extension)
{
    if (folder) {
        // Writes at most 254 characters and the terminator, which leaves room for the "/" in the
        // 256 bytes.
        snprintf(g.folder, sizeof g.folder - 1, "%s", folder);
        const size_t n = strlen(g.folder);
        if (n > 0 && g.folder[n - 1] != '/' && g.folder[n - 1] != '\\')
            strcat(g.folder, "/");
    }
    if (extension)
        snprintf(g.extension, sizeof g.extension, "%s", extension);
}

int musLoad(const char* const* names, int count)
{
    if (!g.initialised)
        return kMusNotInitialised;
    FreeSongs();
    if (count < 0)
        count = 0;
    g.songs = static_cast<MusSong*>(calloc(size_t(count) + 1, sizeof(MusSong)));
    if (!g.songs)
        return kMusOk;
    g.currentSong = -1;
    g.currentSection = 0;
    g.nextSong = 0;
    g.queuedSection = g.queuedOffset = -1;
    for (int i = 0; i < count; ++i) {
        char name[256];
        snprintf(name, sizeof name, "%s", names[i] ? names[i] : "");
        // The cast keeps bytes above 127 from reaching tolower as negative values.
        for (char* p = name; *p; ++p)
            *p = char(tolower(static_cast<unsigned char>(*p)));
        // Playlist names come from game data and are joined to the music folder.
        if (name[0] != '\0' && !IsSafeRelativeName(name)) {
            PellixLog("MUS playlist \"%s\" leaves the music folder, refused\n", name);
            // The slot stays, without a path, so later songs keep their indexes.
            continue;
        }
        const size_t size = strlen(g.folder) + strlen(name) + 1;
        g.songs[i].musPath = static_cast<char*>(malloc(size));
        if (g.songs[i].musPath)
            snprintf(g.songs[i].musPath, size, "%s%s", g.folder, name);
    }
    g.songCount = count;
    if (count == 0) {
        FreeSongs();
        return kMusOk;
    }
    // The pass loop is the outer one: every folder has to be known before any transition is
    // resolved.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i) {
            long size = 0;
            char* text = g.songs[i].musPath ? ReadWholeFile(g.songs[i].musPath, &size) : nullptr;
            if (!text)
                continue;
            if (pass == 0)
                musParseSections(text, size_t(size), &g.songs[i], g.songs[i].musPath);
            else
                musParseTransitions(text, size_t(size), g.songs, count, i);
            free(text);
        }
    return kMusOk;
}

void musShutdown()
{
    if (!g.initialised)
        return;
    // Streams go first, since their read callback uses the file and the songs freed next.
    DestroyStreams();
    CloseFile();
    FreeSongs();
    audioShutdown();
    g.initialised = false;
}

int musSongExists(int song, int section)
{
    if (!g.initialised || song < 0 || song >= g.songCount || !g.songs[song].names || section < 0 ||
        section >= g.songs[song].sectionCount || !IsSafePlainName(g.songs[song].names[section]))
        return 0;
    // Tests the file by itself and leaves g.file alone, so it can be asked while music plays.
    char path[512];
    FilePath(path, sizeof path, song, g.songs[song].names[section]);
    FILE* f = fopen(dimmResolvePath(path), "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

int forceSong(int song, int section, int offset)
{
    audioLog("forceSong(%d, %d, %d)\n", song, section, offset);
    if (!g.initialised)
        return kMusNotInitialised;
    g.carry = 0;
    g.fadeTarget = kNoFadeTarget;
    // Refused before the playing file is closed.
    if (song < 0 || song >= g.songCount)
        return kMusBadSong;
    CloseFile();
    if (!OpenSection(song, section))
        return kMusBadSong;
    // The position changes only once the new section is open.
    g.currentSection = section;
    g.currentSong = g.nextSong = song;
    g.queuedSection = g.queuedOffset = -1;
    return musStart(song, section, offset);
}

int musFadeToSong(int song, int section, int offset, int ms)
{
    if (!g.initialised)
        return kMusNotInitialised;
    if (!g.stream)
        return forceSong(song, section, offset);
    // Set at once, so a section that ends during the fade already heads for the new song.
    if (song >= 0)
        g.nextSong = song;
    // MusEnd acts on this when the fade is done; -1 makes it stop the music.
    g.fadeTarget = song;
    g.fadeSection = section;
    g.fadeOffset = offset;
    streamFade(g.stream, ms, 0, kFadePause);
    return kMusOk;
}

int musQueueSong(int song, int section, int offset)
{
    if (!g.initialised)
        return kMusNotInitialised;
    if (song < 0) {
        g.nextSong = 0;
        g.queuedSection = g.queuedOffset = -1;
    } else if (song >= g.songCount) {
        g.nextSong = g.songCount;
        g.queuedSection = g.queuedOffset = -1;
    } else {
        g.nextSong = song;
        // Used only after a tail; a table entry towards the song takes precedence.
        g.queuedSection = section;
        g.queuedOffset = offset;
    }
    if (!g.stream)
        return musStart(g.nextSong, 0, 0);
    return kMusOk;
}

int musStopAtEnd()
{
    if (!g.initialised)
        return kMusNotInitialised;
    // Out of Advance's range on purpose: no song is sought, and the current one runs on to its
    // tail or end.
    g.nextSong = g.songCount;
    g.queuedSection = g.queuedOffset = -1;
    return kMusOk;
}

int musStopNow()
{
    if (!g.initialised)
        return kMusNotInitialised;
    CloseFile();
    // Noted now, as DestroyStreams clears the pointer.
    const bool hadStream = g.stream != nullptr;
    if (g.stream)
        streamPause(g.stream);
    DestroyStreams();
    g.currentSong = -1;
    g.currentSection = 0;
    g.nextSong = 0;
    g.queuedSection = g.queuedOffset = -1;
    return hadStream ? kMusOk : kMusNoStream;
}

int musGetVolume() { return g.volume; }

void musSetVolume(int volume)
{
    // Kept in g as well, so the next stream starts with it; 40000 becomes 32767.
    g.volume = volume < 0 ? 0 : volume > 0x7FFF ? 0x7FFF : volume;
    if (g.stream)
        streamSetVolume(g.stream, g.volume);
}

int musGetCurrentSong() { return g.currentSong; }
int musGetCurrentSection() { return g.currentSection; }
int musGetNextSong() { return g.nextSong; }
int musGetSongCount() { return g.songCount; }
// Accepts songCount too, which gives the spare record at the end.
const MusSong* musGetSong(int song) { return song >= 0 && song <= g.songCount && g.songs ? &g.songs[song] : nullptr; }
yfStream* musGetStream() { return g.stream; }
const yfSectionSizeManager* musGetSectionMap() { return &g.map; }

// Goes by the bytes played, where musGetCurrentSection tells what is being read.
int musGetHeardSection() { return g.stream ? g.map.SectionAt(streamGetPlayedBytes(g.stream)) : -1; }
int musGetHeardOffset() { return g.stream ? g.map.OffsetAt(streamGetPlayedBytes(g.stream)) : -1; }
int musGetChannels() { return g.file ? audioGetChannels(g.file) : 0; }
int musGetRate() { return g.file ? audioGetRate(g.file) : 0; }
