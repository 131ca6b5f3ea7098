#pragma once
// Sound files opened by path and read as 16-bit PCM through integer handles
// (1 and up). Compressed files are an ACM stream, an ACM stream preceded by a
// block of ready PCM ("SFAD"), or an Ogg Vorbis stream ("OggS").

#include <cstdint>

// Says whether a file is compressed; may rewrite the path copy it is given.
using audioCompressedPredicate = bool (*)(char* path);
using audioLogSink = void (*)(const char* line);

constexpr int kAudioOpenWrite = 0x1;
constexpr int kAudioOpenUpdate = 0x2;
constexpr int kAudioOpenText = 0x4000;
constexpr int kAudioOpenBinary = 0x8000;

// Names the file's raw sibling (extension "raw") and says not compressed.
bool audioDefaultCompressedPredicate(char* path);

// Empties the handle table, installs the predicate (when given) and hands the
// streaming layer the handle functions as its I/O table.
void audioInit(audioCompressedPredicate predicate);
void audioShutdown();

int audioOpen(const char* path, int flags);
int audioRead(int handle, void* buffer, int bytes);
int audioSeek(int handle, int offset, int whence);
int audioTell(int handle);
int audioGetLength(int handle);
int audioGetRate(int handle);
int audioGetChannels(int handle);
int audioClose(int handle);

void audioSetLogSink(audioLogSink sink);
// Writes a diagnostic line (at most 511 characters) to the sink, if any.
void audioLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Turns an engine path (with its root prefix) into a file-system path.
using audioPathResolver = const char* (*)(const char* path, char* out, int outSize);
void audioSetPathResolver(audioPathResolver resolver);
