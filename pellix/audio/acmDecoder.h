#pragma once
// Decoder of ACM sound streams into signed 16-bit PCM. The stream is pulled
// through the caller's read function; several decoders may be open at once
// and interleave their calls (they share one amplitude table).

#include <cstddef>
#include <cstdint>

// Returns the bytes delivered into buffer (at most size); 0 or less at the end.
using acmReadFunc = int (*)(void* userData, void* buffer, int size);

struct ACMDecoder;

// Null (and zero outputs) when the header is not an ACM header, describes
// no usable blocks or the memory cannot be had.
ACMDecoder* acmOpen(acmReadFunc read, void* userData, int* channels, int* sampleRate,
                    int* totalSamples);
// Writes up to bytes / 2 samples; returns the bytes written (even), 0 at the
// end. A corrupt block ends the call early and is dropped.
int acmDecode(ACMDecoder* decoder, void* buffer, int bytes);
void acmClose(ACMDecoder* decoder);

// Other decoders that count with the ACM decoders (the Ogg handles) keep the
// shared amplitude table alive through these.
bool acmRetainShared();
void acmReleaseShared();
int acmOpenCount();

// The most samples an ACM stream of `size` bytes can honestly decode to: the
// blocks the data present can hold, times the header's block size (0 without
// a readable header). Checked before a buffer for the PCM is allocated.
uint64_t acmMaxSamples(const uint8_t* stream, size_t size);
