#pragma once
// Small utilities the whole program uses: a bounded random number, bit
// rotations of schedule masks, power-of-two rounding, a rotating scratch
// buffer for formatted text, file copying, compression wrappers and the
// hooks that do nothing on this platform.

#include "pellix/base/CString.h"

#include <cstdint>

class CPellix;

// 0 when range <= 0; else (random % range) + bias, limited to 0 .. range-1.
int BiasedRandom(int range, int bias);

// Index of the first occurrence at or after start over the string's whole
// length (embedded NUL bytes included); -1 when absent.
int FindCharFrom(const CString& text, char ch, int start);

// ASCII digits and letters only.
bool IsAlnum(int ch);

// Rotations of the low width bits. Rotating left keeps the bits shifted past
// the width above it (for widths over 3), where callers do not read them.
uint32_t RotateLeftBits(uint32_t value, uint32_t width, uint32_t count);
uint32_t RotateRightBits(uint32_t value, uint32_t width, uint32_t count);

// Smallest power of two >= n (0 for 0).
uint32_t NextPowerOfTwo(uint32_t n);

// Copies a file's data, permissions and times; true on success.
bool CopyFile(const char* sourcePath, const char* destinationPath);

// zlib compress2 / uncompress with 32-bit lengths; zlib's result code.
int CompressBuffer(uint8_t* destination, uint32_t* destinationLength, const uint8_t* source,
                   uint32_t sourceLength, int level);
int UncompressBuffer(uint8_t* destination, uint32_t* destinationLength, const uint8_t* source,
                     uint32_t sourceLength);

// printf-style formatting into one rotating 32767-byte scratch buffer. The
// text stays valid until the buffer wraps; copy what you keep. Null for a
// text of 32767 bytes or more; with no format, the current write position.
constexpr int kTempStringBufferSize = 32767;
const char* FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hooks that have nothing to do on this platform.
void NoOpProgressHook(int amount);
void PlatformFatalMessageHook(const char* text);
void PlatformCommandLineHook(CPellix* application);
void PlatformOptionChangeHook(CPellix* application);

// The drawing back end; numbers the draw layer does not support store 0.
void SetDrawBackend(int number);
int GetDrawBackend();
