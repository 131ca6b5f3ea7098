#pragma once
// Cell animations: version 1 (paletted frames) and version 2 (frames built
// from texture-page blocks), plain or in the compressed container.

#include "pellix/res/ResDataBlock.h"
#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CResCell : public CRes {
public:
    ~CResCell() override { DropData(); }
    bool Parse(void* pData) override;
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    bool IsVersion2() const { return m_pHeaderV2 != nullptr; }
    int GetCycleCount() const;
    int GetFrameCount() const;
    // Frames in cycle c (0 when there is no such cycle).
    int GetCycleLength(int cycle) const;
    // Frame n of cycle c, or null (no such cycle or frame, or "no frame").
    const CEVFrameEntry* GetFrameEntry(int cycle, int n) const;
    static bool IsFrameCompressed(const CEVFrameEntry* entry) { return !(entry->nData & 0x80000000u); }
    // Version 1: the frame's pixels and how many bytes of data follow them.
    const uint8_t* GetFrameData(const CEVFrameEntry* entry, size_t* available = nullptr) const;
    // Version 1: 256 entries of 4 bytes (blue, green, red, unused).
    const uint8_t* GetPalette() const { return m_pPalette; }
    uint8_t GetRleColor() const { return m_pHeaderV1 ? m_pHeaderV1->nRleColor : 0; }
    // Version 2: data block i, or null.
    const ResDataBlock* GetDataBlock(int i) const;
    // A frame whose runs passed its end (`overflow`) or were cut at the end
    // of the data was drawn as far as it goes: logged once for the
    // resource as repaired damage.
    void NoteRunDamage(const CEVFrameEntry* entry, bool overflow) const;

private:
    bool ParseV1();
    bool ParseV2();

    std::vector<uint8_t> m_inflated;
    const uint8_t* m_pBytes = nullptr;
    size_t m_nBytes = 0;
    const CEVHeaderV1* m_pHeaderV1 = nullptr;
    int m_nCycles = 0;  // version 1: entries of the cycle table
    const CEVHeaderV2* m_pHeaderV2 = nullptr;
    const CEVFrameEntry* m_pFrames = nullptr;
    const CEVCycleEntry* m_pCycles = nullptr;
    const uint8_t* m_pLookup = nullptr;   // u16 frame numbers
    size_t m_nLookupEntries = 0;
    const uint8_t* m_pPalette = nullptr;
    const ResDataBlock* m_pBlocks = nullptr;
    mutable bool m_bRunDamageLogged = false;
};
