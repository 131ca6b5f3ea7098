/*
 * Recognises a sound by its first four bytes, works out the format and size of its PCM, and later
 * writes that PCM into a caller's buffer. ParseBytes picks one of three parsers, which record a
 * format, a PCM size and a pointer into the bytes given. Nothing is copied while parsing, so those
 * bytes must stay in place until the last Decode. Decode depends on the flags, pointers and sizes
 * that a successful parse left behind. Ogg and ACM streams reach their decoders through small
 * in-memory cursors with read callbacks.
 */
#include "pellix/res/CResWave.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"
#include "pellix/audio/acmDecoder.h"
#include "pellix/res/ResBytes.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Reading an Ogg stream straight from memory.
struct OggMemory {
    const uint8_t* data;
    size_t size;
    // Stays within 0..size: OggRead clamps and OggSeek refuses positions outside, so size - pos
    // cannot wrap.
    size_t pos;
};

size_t OggRead(void* out, size_t item, size_t count, void* source)
{
    auto* m = static_cast<OggMemory*>(source);
    size_t want = item * count;
    size_t n = std::min(want, m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    // Follows fread in returning whole items, not bytes; an item size of zero gives 0 instead of a
    // division by zero.
    return item ? n / item : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<OggMemory*>(source);
    // A whence other than SEEK_SET and SEEK_CUR counts from the end.
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
    ogg_int64_t target = base + offset;
    // A target equal to the size is valid, because the Ogg library seeks to the end to learn the
    // stream's length. A refused seek leaves the position as it was.
    if (target < 0 || target > ogg_int64_t(m->size))
        return -1;
    m->pos = size_t(target);
    return 0;
}

long OggTell(void* source)
{
    return long(static_cast<OggMemory*>(source)->pos);
}

// The ACM stream of a WAVC sound, read from memory.
struct AcmMemory {
    const uint8_t* pos;
    const uint8_t* end;
};

int AcmRead(void* source, void* buffer, int size)
{
    auto* m = static_cast<AcmMemory*>(source);
    // A negative request counts as zero, and at the end of the data the result is 0.
    const int n = int(std::min<ptrdiff_t>(size > 0 ? size : 0, m->end - m->pos));
    std::memcpy(buffer, m->pos, size_t(n));
    m->pos += n;
    return n;
}

bool OggOpen(OggVorbis_File& file, OggMemory& memory)
{
    // The close callback is null because the memory belongs to the caller. The seek callback is
    // needed: without it ov_pcm_total could not give a length.
    ov_callbacks callbacks = {OggRead, OggSeek, nullptr, OggTell};
    return ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) == 0;
}

} // namespace

bool CResWave::Parse(void* pData)
{
    // A negative resource size becomes 0, which matches no tag and is refused.
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResWave::ParseBytes(const uint8_t* data, size_t size)
{
    // Results of an earlier parse go first. The two kind flags are reset here and not in
    // ReleaseParsedData, so after a refusal they still tell which parser ran.
    ReleaseParsedData();
    m_bACM = m_bOgg = false;
    // DecodeOgg reopens the stream from this pointer and size.
    m_pFile = data;
    m_nFileSize = size;
    if (!data)
        return false;
    bool ok = false;
    if (size >= 4 && std::memcmp(data, "WAVC", 4) == 0)
        ok = ParseWavc(data, size);
    else if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        ok = ParseRiff(data, size);
    else if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        ok = ParseOgg(data, size);
    else
        PellixLog("Sound: %s refused: not a WAVC, RIFF or Ogg sound (%zu bytes)", GetLabel().c_str(), size);
    // A parser can fail with some fields already set, such as a RIFF format without data. Clearing
    // them makes GetFormat return null and Decode fail.
    if (!ok)
        ReleaseParsedData();
    return ok;
}

bool CResWave::ParseWavc(const uint8_t* data, size_t size)
{
    m_bACM = true;
    if (size < 28 || std::memcmp(data + 4, "V1.0", 4) != 0) {
        PellixLog("WAVC: %s refused: header cut short or not version 1.0", GetLabel().c_str());
        return false;
    }
    uint16_t channels = ResU16(data + 20), bits = ResU16(data + 22), rate = ResU16(data + 24);
    uint32_t compressed = ResU32(data + 12), offset = ResU32(data + 16);
    if (!ResFits(size, offset, compressed)) {
        PellixLog("WAVC: %s refused: compressed data (%u bytes at %u) past the end (%zu)", GetLabel().c_str(),
                  compressed, offset, size);
        return false;
    }
    if (channels == 0 || bits == 0 || rate == 0) {
        PellixLog("WAVC: %s refused: %u channels, %u bits, %u Hz", GetLabel().c_str(), channels, bits, rate);
        return false;
    }
    // The PCM size is allocated whole: it must be what the stream present can
    // produce, and within the sound budget.
    const uint32_t pcmSize = ResU32(data + 8);
    // A sample counts as two bytes here, so a stream limited to 1000 samples allows at most 2000
    // bytes of PCM.
    const uint64_t possible = 2 * acmMaxSamples(data + offset, compressed);
    if (pcmSize > possible || pcmSize > kMaxSoundBytes) {
        PellixLog("WAVC: %s refused: %u bytes of PCM from a stream that can give %llu", GetLabel().c_str(), pcmSize,
                  static_cast<unsigned long long>(std::min<uint64_t>(possible, kMaxSoundBytes)));
        return false;
    }
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 22050 Hz that makes 88200 bytes
    // per second.
    uint16_t align = uint16_t(uint32_t(channels) * bits / 8);  // two 16-bit fields overflow an int
    m_format = {1, channels, rate, uint32_t(align) * rate, align, bits, 0};
    m_bHasFormat = true;
    m_nPCMSize = pcmSize;
    m_nCompressedSize = compressed;
    // For ACM this points at the compressed stream, which DecodeAcm reads for m_nCompressedSize
    // bytes.
    m_pPCM = data + offset;
    return true;
}

bool CResWave::ParseRiff(const uint8_t* data, size_t size)
{
    if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0 || ResU32(data + 4) <= 4) {
        PellixLog("RIFF: %s refused: no WAVE header (%zu bytes)", GetLabel().c_str(), size);
        return false;
    }
    // The RIFF size field leaves out the first 8 bytes. The sum is taken in 64 bits so that a huge
    // field cannot wrap, and is then cut to the bytes present.
    const uint64_t end = std::min<uint64_t>(8 + uint64_t(ResU32(data + 4)), size);
    bool haveData = false;
    for (uint64_t pos = 12; pos + 8 <= end;) {
        const uint8_t* chunk = data + pos;
        uint32_t length = ResU32(chunk + 4);
        if (!ResFits(size, pos + 8, length)) {
            PellixLog("RIFF: %s refused: chunk %.4s of %u bytes past the end (%zu)", GetLabel().c_str(),
                      reinterpret_cast<const char*>(chunk), length, size);
            return false;
        }
        // The first data chunk and the first format chunk count, in either order; later ones are
        // skipped.
        if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            m_pPCM = chunk + 8;
            m_nPCMSize = m_nCompressedSize = length;
            haveData = true;
        } else if (!m_bHasFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            // Eight bytes reach through the tag, channel count and sample rate, the least that is
            // accepted.
            if (length < 8) {
                PellixLog("RIFF: %s refused: format chunk of %u bytes", GetLabel().c_str(), length);
                return false;
            }
            m_format = CResWaveFormat{};
            m_format.cbSize = 0;
            // Fields beyond a short body read as zero: a 16-byte body leaves cbSize 0, and a
            // 14-byte one leaves the bits 0, which is refused below for format tag 1.
            uint8_t record[18] = {};
            std::memcpy(record, chunk + 8, std::min<uint32_t>(length, sizeof record));
            m_format.wFormatTag = ResU16(record);
            m_format.nChannels = ResU16(record + 2);
            m_format.nSamplesPerSec = ResU32(record + 4);
            m_format.nAvgBytesPerSec = ResU32(record + 8);
            m_format.nBlockAlign = ResU16(record + 12);
            m_format.wBitsPerSample = ResU16(record + 14);
            m_format.cbSize = ResU16(record + 16);
            m_bHasFormat = true;
        }
        if (haveData && m_bHasFormat) {
            if (m_format.nChannels == 0 || m_format.nSamplesPerSec == 0
                || (m_format.wFormatTag == 1 && m_format.wBitsPerSample == 0)) {
                PellixLog("RIFF: %s refused: %u channels, %u bits, %u Hz", GetLabel().c_str(), m_format.nChannels,
                          m_format.wBitsPerSample, m_format.nSamplesPerSec);
                return false;
            }
            return true;
        }
        // Chunk bodies are padded to an even length: one of 5 bytes advances by 8 + 5 + 1 = 14.
        pos += 8 + uint64_t(length) + (length & 1);
    }
    PellixLog("RIFF: %s refused: no %s chunk", GetLabel().c_str(), haveData ? "format" : "data");
    return false;
}

bool CResWave::ParseOgg(const uint8_t* data, size_t size)
{
    m_bOgg = true;
    OggMemory memory{data, size, 0};
    OggVorbis_File file;
    if (!OggOpen(file, memory)) {
        PellixLog("Ogg: %s refused: not a readable Ogg Vorbis stream", GetLabel().c_str());
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    // Counts samples per channel over the whole stream; a negative result is an error.
    ogg_int64_t samples = ov_pcm_total(&file, -1);
    bool ok = info && info->channels > 0 && samples >= 0;
    if (ok) {
        uint16_t channels = uint16_t(info->channels);
        uint32_t rate = uint32_t(info->rate);
        // The decoder gives 16-bit samples, so a stereo frame is 4 bytes and 44100 frames make
        // 176400 bytes of PCM.
        uint16_t align = uint16_t(channels * 2);
        m_format = {1, channels, rate, uint32_t(align) * rate, align, 16, 0};
        m_bHasFormat = true;
        uint64_t pcm = uint64_t(align) * uint64_t(samples);
        ok = pcm <= kMaxSoundBytes;
        m_nPCMSize = ok ? uint32_t(pcm) : 0;
        m_nCompressedSize = uint32_t(size);
        m_pPCM = data;
    }
    // Needed on success and failure alike once the stream is open. The info pointer belongs to the
    // decoder, so its values are taken before this.
    ov_clear(&file);
    if (!ok)
        PellixLog("Ogg: %s refused: no channels or over the sound budget", GetLabel().c_str());
    return ok;
}

void CResWave::ReleaseParsedData()
{
    // Forgets the results without freeing anything, as the pointer refers to bytes owned
    // elsewhere.
    m_nPCMSize = m_nCompressedSize = 0;
    m_pPCM = nullptr;
    m_bHasFormat = false;
    m_format = CResWaveFormat{};
}

bool CResWave::Decode(uint8_t* buffer)
{
    if (!m_pPCM || !buffer)
        return false;
    if (m_bACM)
        return DecodeAcm(buffer);
    if (m_bOgg)
        return DecodeOgg(buffer);
    std::memcpy(buffer, m_pPCM, m_nPCMSize);
    return true;
}

bool CResWave::DecodeOgg(uint8_t* buffer)
{
    // A fresh cursor and decoder start at the beginning, so the same sound can be decoded
    // repeatedly.
    OggMemory memory{m_pFile, m_nFileSize, 0};
    OggVorbis_File file;
    if (!OggOpen(file, memory))
        return false;
    uint32_t filled = 0;
    while (filled < m_nPCMSize) {
        int section = 0;
        // One call may return less than requested, hence the loop. The request is capped by the
        // room left, so the buffer cannot be overrun.
        long n = ov_read(&file, reinterpret_cast<char*>(buffer + filled),
                         int(std::min<uint32_t>(m_nPCMSize - filled, 65536)), &section);
        if (n < 0) {
            ov_clear(&file);
            return false;
        }
        if (n == 0)
            break;
        filled += uint32_t(n);
    }
    ov_clear(&file);
    return true;
}

bool CResWave::DecodeAcm(uint8_t* buffer)
{
    AcmMemory memory{m_pPCM, m_pPCM + m_nCompressedSize};
    int channels = 0, rate = 0, samples = 0;
    ACMDecoder* decoder = acmOpen(AcmRead, &memory, &channels, &rate, &samples);
    if (!decoder) {
        PellixLog("WAVC: %s holds no ACM stream", m_pName);
        return false;
    }
    uint32_t filled = 0;
    while (filled < m_nPCMSize) {
        const int n = acmDecode(decoder, buffer + filled, int(std::min<uint32_t>(m_nPCMSize - filled, 65536)));
        // The end of the stream and a decoding error are treated alike: what was decoded is kept,
        // and the call still succeeds.
        if (n <= 0)
            break;
        filled += uint32_t(n);
    }
    acmClose(decoder);
    // A stream shorter than the header says ends in silence, not in old bytes.
    std::memset(buffer + filled, 0, m_nPCMSize - filled);
    return true;
}
