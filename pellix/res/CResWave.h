#pragma once
// Sound resources: "WAVC" (an ACM stream behind a small header), RIFF WAVE
// and Ogg Vorbis. Parse finds the PCM format and size; Decode produces PCM.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

// The fields of a RIFF "fmt " chunk.
struct CResWaveFormat {
    uint16_t wFormatTag = 1;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

class CResWave : public CRes {
public:
    ~CResWave() override { DropData(); }
    bool Parse(void* pData) override;
    // Parses `size` bytes of sound data (kept by pointer, not copied).
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    const CResWaveFormat* GetFormat() const { return m_bHasFormat ? &m_format : nullptr; }
    uint32_t GetPCMSize() const { return m_nPCMSize; }
    // Fills `buffer` with GetPCMSize() bytes of PCM.
    bool Decode(uint8_t* buffer);

    bool IsACM() const { return m_bACM; }
    bool IsOgg() const { return m_bOgg; }
    uint32_t GetCompressedSize() const { return m_nCompressedSize; }
    const uint8_t* GetPCMData() const { return m_pPCM; }

private:
    bool ParseWavc(const uint8_t* data, size_t size);
    bool ParseRiff(const uint8_t* data, size_t size);
    bool ParseOgg(const uint8_t* data, size_t size);
    bool DecodeOgg(uint8_t* buffer);
    bool DecodeAcm(uint8_t* buffer);

    uint32_t m_nPCMSize = 0;
    uint32_t m_nCompressedSize = 0;
    const uint8_t* m_pPCM = nullptr;
    // A copy of the format record: a RIFF "fmt " body may be shorter than the
    // record and lies at any alignment.
    CResWaveFormat m_format;
    bool m_bHasFormat = false;
    bool m_bACM = false;
    bool m_bOgg = false;
    const uint8_t* m_pFile = nullptr;
    size_t m_nFileSize = 0;
};
