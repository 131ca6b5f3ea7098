/*
 * Gathers small helpers that mostly work on their arguments alone. FormatTempString is different:
 * it places texts one after another in a static buffer and starts over at the front when the next
 * one does not fit. The drawing back end number is also kept here, checked with the draw layer
 * before it is stored. The rotations build on mask and shift helpers that accept counts of 32 and
 * more, which the plain operators leave undefined.
 */
#include "pellix/base/EngineUtils.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

int BiasedRandom(int range, int bias)
{
    if (range <= 0)
        return 0;
    // Values pushed out of the range pile up at its ends: with range 10 and bias 3, draws of 6 to
    // 9 all give 9.
    int value = PellixRand() % range + bias;
    if (value < 0)
        return 0;
    if (value > range - 1)
        return range - 1;
    return value;
}

int FindCharFrom(const CString& text, char ch, int start)
{
    int length = text.GetLength();
    if (start < 0)
        start = 0;
    for (int i = start; i < length; ++i)
        if (text[i] == ch)
            return i;
    return -1;
}

bool IsAlnum(int ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

static uint32_t LowMask(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Shifts of 32 or more bits give 0 (the word has only 32).
static uint32_t ShiftLeft(uint32_t value, uint32_t bits)
{
    return bits >= 32 ? 0 : value << bits;
}

static uint32_t ShiftRight(uint32_t value, uint32_t bits)
{
    return bits >= 32 ? 0 : value >> bits;
}

// A count of width or more returns the value unchanged; it is not reduced modulo the width. With
// width 7, rotating 65 left by 1 gives 130 | 1 = 131: the low 7 bits hold 3, and bit 7 is left
// over.
uint32_t RotateLeftBits(uint32_t value, uint32_t width, uint32_t count)
{
    if (value == 0 || width == 0 || count == 0 || count >= width)
        return value;
    uint32_t shifted = ShiftLeft(value, count);
    if (width <= 3)
        shifted &= LowMask(width);
    return (ShiftRight(value, width - count) & LowMask(count)) | shifted;
}

// Bits above the width are not masked off, so they move down into it.
uint32_t RotateRightBits(uint32_t value, uint32_t width, uint32_t count)
{
    if (value == 0 || width == 0 || count == 0 || count >= width)
        return value;
    return ShiftLeft(value & LowMask(count), width - count) | ShiftRight(value, count);
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 0;
    // Without this step an exact power would double: 8 becomes 7, fills to 7 and returns 8, while
    // 9 becomes 8, fills to 15 and returns 16. Above 2^31 the final + 1 wraps to 0.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

bool CopyFile(const char* sourcePath, const char* destinationPath)
{
    int source = open(sourcePath, O_RDONLY);
    if (source < 0)
        return false;
    struct stat info;
    // Checked before the destination is opened, so a directory or pipe as source does not truncate
    // an existing file.
    if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(source);
        return false;
    }
    int destination = open(destinationPath, O_WRONLY | O_CREAT | O_TRUNC, info.st_mode & 07777);
    if (destination < 0) {
        close(source);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(source, buffer, sizeof(buffer));
        if (got == 0)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the rest is offered again.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(destination, buffer + done, size_t(got - done));
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    if (ok) {
        // The umask may have removed mode bits at open, and an existing file kept its old mode.
        // The times come last because each write changes them.
        fchmod(destination, info.st_mode & 07777);
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        futimens(destination, times);
    }
    // Some file systems report a failed write only at close.
    if (close(destination) != 0)
        ok = false;
    close(source);
    return ok;
}

int CompressBuffer(uint8_t* destination, uint32_t* destinationLength, const uint8_t* source,
                   uint32_t sourceLength, int level)
{
    // zlib's length type can be wider than 32 bits, so the caller's pointer cannot be passed on.
    // The length is the capacity going in and the bytes produced coming out.
    uLongf length = *destinationLength;
    int result = compress2(destination, &length, source, sourceLength, level);
    *destinationLength = uint32_t(length);
    return result;
}

int UncompressBuffer(uint8_t* destination, uint32_t* destinationLength, const uint8_t* source,
                     uint32_t sourceLength)
{
    uLongf length = *destinationLength;
    int result = uncompress(destination, &length, source, sourceLength);
    *destinationLength = uint32_t(length);
    return result;
}

static char s_tempBuffer[kTempStringBufferSize];
static int s_tempPosition = 0;

const char* FormatTempString(const char* format, ...)
{
    if (format == nullptr)
        return s_tempBuffer + s_tempPosition;

    va_list args;
    va_start(args, format);
    int room = kTempStringBufferSize - s_tempPosition;
    char* start = s_tempBuffer + s_tempPosition;
    // The first attempt uses up its list, and the retry after a wrap needs the arguments again.
    va_list attempt;
    va_copy(attempt, args);
    int length = std::vsnprintf(start, size_t(room), format, attempt);
    va_end(attempt);
    // An exact fit leaves the position at the buffer's end; the next call then has room 0, fails
    // this test and wraps.
    if (length >= 0 && length + 1 <= room) {
        s_tempPosition += length + 1;
        va_end(args);
        return start;
    }

    // Wrap: earlier texts at the start of the buffer are overwritten.
    s_tempPosition = 0;
    length = std::vsnprintf(s_tempBuffer, sizeof(s_tempBuffer), format, args);
    va_end(args);
    if (length < 0 || length + 1 > kTempStringBufferSize)
        return nullptr;
    s_tempPosition = length + 1;
    return s_tempBuffer;
}

void NoOpProgressHook(int)
{
}

void PlatformFatalMessageHook(const char*)
{
}

void PlatformCommandLineHook(CPellix*)
{
}

void PlatformOptionChangeHook(CPellix*)
{
}

static int s_drawBackend = 0;

void SetDrawBackend(int number)
{
    // An unsupported number does not keep the earlier choice.
    s_drawBackend = DrawBackendSupported(number) ? number : 0;
}

int GetDrawBackend()
{
    return s_drawBackend;
}
