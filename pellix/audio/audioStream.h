#pragma once
// Streams: decoded sound played through one OpenAL source and a ring of
// buffers refilled from a file while it plays, with timed volume fades.
// Every call returns a result code and leaves it as the layer's last error.

#include <AL/al.h>
#include <cstdint>

enum StreamResult {
    kStreamOk = 0,
    kStreamNoContext = 1,
    kStreamNotInitialised = 21,
    kStreamNoSource = 22,
    kStreamOpenFailed = 25,
    kStreamNotPlaying = 27,
    kStreamAlreadyPaused = 28,
    kStreamNoMemory = 31,
    kStreamFinishedOrRange = 32,
};

// The file functions a stream reads through (handles, -1 when none).
struct StreamIO {
    int (*open)(const char* path, int mode);
    int (*close)(int handle);
    int (*read)(int handle, void* buffer, int size);
    int (*write)(int handle, const void* buffer, int size);
    int (*seek)(int handle, int offset, int whence);
    int (*tell)(int handle);
    int (*length)(int handle);
};

constexpr uint32_t kStreamStateFinished = 0x1;
constexpr uint32_t kStreamStatePlaying = 0x2;
constexpr uint32_t kStreamStateFading = 0x4;
constexpr uint32_t kStreamStatePaused = 0x8;

constexpr uint32_t kStreamKindReadAll = 0x1;
constexpr uint32_t kStreamKindStreamed = 0x2;
constexpr uint32_t kStreamKindAutoDestroy = 0x4;

constexpr uint32_t kStreamFlagEndOfData = 0x1;

constexpr int kStreamEventEnd = 1;
constexpr int kStreamEventFadeDone = 0x4000;

constexpr int kFadeStop = 0;
constexpr int kFadePause = 1;
constexpr int kFadeKeep = 2;

using StreamEndCallback = void (*)(void* userData, int event);
// Rate and channels of the data a stream reads from `handle`; false when
// unknown (the stream keeps the last format it used).
using StreamFormatQuery = bool (*)(int handle, int* rate, int* channels);

struct yfStream;
struct yfFade;

int streamInit(int bufferCount, int bufferSize);
int streamShutdown();
int streamGetLastError();
int streamSetMasterVolume(int volume);
int streamGetMasterVolume();

yfStream* streamCreate(uint32_t kind, uint32_t flags);
int streamSetBuffers(yfStream* stream, int count, int size);
int streamSetCallbacks(yfStream* stream, int (*open)(const char*, int), int (*close)(int),
                       int (*read)(int, void*, int), int (*write)(int, const void*, int),
                       int (*seek)(int, int, int), int (*tell)(int), int (*length)(int));
int streamSetEndCallback(yfStream* stream, StreamEndCallback callback, void* userData);
int streamSetMode(yfStream* stream, int mode);
int streamOpen(yfStream* stream, const char* path);
int streamPlay(yfStream* stream, int position);
int streamSetPosition(yfStream* stream, int position);
int streamGetOffset(yfStream* stream);
int streamSetVolume(yfStream* stream, int volume);
int streamGetVolume(yfStream* stream);
int streamStop(yfStream* stream);
int streamPause(yfStream* stream);
int streamDestroy(yfStream* stream);
int streamRefill(yfStream* stream);
int streamRefillAll();

int streamFade(yfStream* stream, int ms, int target, int kind);
int streamFadeOut(yfStream* stream, int ms, int target);
int streamFadeTo(yfStream* stream, int ms, int target);
int streamUpdateFades();
int streamCancelFades();
int streamRemoveFade(yfFade* fade);

// Inspection (state flags, kind, playing count) for the sequencer and tests.
uint32_t streamGetState(const yfStream* stream);
ALuint streamGetSource(const yfStream* stream);
int streamPlayingCount();
// Bytes OpenAL has played since the stream was last positioned: the buffers
// it finished and the offset within the one it plays.
int64_t streamGetPlayedBytes(yfStream* stream);

// The I/O table given to new streams (audioInit installs the handle layer's).
void streamSetIO(const StreamIO* io);
void streamSetFormatQuery(StreamFormatQuery query);
