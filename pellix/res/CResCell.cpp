/*
 * Turns the bytes of a cell animation into typed pointers over its tables, then answers look-ups
 * by cycle and frame. ParseBytes drops the earlier parse, unpacks the data and hands it to the
 * parser of its version; a refusal releases everything again, so the getters then answer as for an
 * empty resource. They tell the versions apart by which header pointer is set. Version 1 goes from
 * a cycle through a look-up table to a frame, version 2 from a cycle straight to the frame table.
 * The pointers own nothing and end with ReleaseParsedData.
 */
#include "pellix/res/CResCell.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"
#include "pellix/res/ResInflate.h"

#include <algorithm>

bool CResCell::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResCell::ParseBytes(const uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data)
        return false;
    // Taken before m_pBytes and m_nBytes are set: all offsets below are checked and resolved
    // against the data and size as they stand after unpacking.
    const int version = ResUnpackVersioned("CEV ", GetLabel().c_str(), data, size, m_inflated);
    m_pBytes = data;
    m_nBytes = size;
    const bool ok = version == 1 ? ParseV1() : version == 2 && ParseV2();
    if (!ok)
        ReleaseParsedData();
    return ok;
}

bool CResCell::ParseV1()
{
    if (m_nBytes < sizeof(CEVHeaderV1)) {
        PellixLog("CEV: %s refused: header cut short (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    auto* h = reinterpret_cast<const CEVHeaderV1*>(m_pBytes);
    // Counts are widened to 64 bits so that the table sizes cannot wrap. Ten frames and four
    // cycles need 10 * 12 + 4 * 4 = 136 bytes from nFrameOffset, the cycles directly behind the
    // frames.
    const uint64_t frames = h->nFrames;
    uint64_t cycles = h->nCycles;
    if (!ResFits(m_nBytes, h->nFrameOffset, frames * 12 + cycles * 4) ||
        !ResFits(m_nBytes, h->nPaletteOffset, 1024) || h->nLookupOffset > m_nBytes) {
        PellixLog("CEV: %s refused: tables past the end (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    if (cycles == 0) {
        // The one-byte count stores 256 as 0. The cycle table then runs to
        // the next table or the end of the data, at most 256 entries.
        const uint64_t start = uint64_t(h->nFrameOffset) + frames * 12;
        uint64_t end = m_nBytes;
        for (uint64_t next : {uint64_t(h->nPaletteOffset), uint64_t(h->nLookupOffset)})
            if (next >= start && next < end)
                end = next;
        // The frame table was found to fit, so start is not past the end, and a table that lies
        // before start is ignored: the difference cannot go negative. With start at 136 and the
        // next table at 160, 24 / 4 gives 6 cycles.
        cycles = std::min<uint64_t>(256, (end - start) / 4);
    }
    m_nCycles = int(cycles);
    m_pFrames = reinterpret_cast<const CEVFrameEntry*>(m_pBytes + h->nFrameOffset);
    m_pCycles = reinterpret_cast<const CEVCycleEntry*>(m_pBytes + h->nFrameOffset + frames * 12);
    m_pPalette = m_pBytes + h->nPaletteOffset;
    m_pLookup = m_pBytes + h->nLookupOffset;
    // Two bytes an entry, up to the end of the data; an odd last byte is dropped, and an offset
    // right at the end gives an empty table.
    m_nLookupEntries = (m_nBytes - h->nLookupOffset) / 2;
    // The drawing clips a frame to the data it has: a frame whose pixels
    // start past the end, or a plain frame cut short, is damage to refuse
    // here rather than to draw as a part or a blank.
    for (uint32_t f = 0; f < frames; ++f) {
        const CEVFrameEntry& e = m_pFrames[f];
        const uint64_t pixels = uint64_t(e.nWidth) * e.nHeight;
        if (pixels == 0)
            continue;
        // The low 31 bits are the offset, the top bit marks a plain frame. 0x80000400 at 20 x 10
        // needs 200 bytes from 1024; a compressed frame does not tell its length here, so only its
        // first byte is required.
        const uint32_t offset = e.nData & 0x7FFFFFFFu;
        const uint64_t needed = IsFrameCompressed(&e) ? 1 : pixels;
        if (!ResFits(m_nBytes, offset, needed)) {
            PellixLog("CEV: %s refused: frame %u (%u x %u) has its pixels at %u, past the end (%zu bytes)",
                      GetLabel().c_str(), f, e.nWidth, e.nHeight, offset, m_nBytes);
            return false;
        }
    }
    // Cycles that read past the look-up table or name missing frames are
    // repaired: those frames are not drawn (GetFrameEntry gives null).
    uint32_t damaged = 0, first = 0;
    for (uint32_t c = 0; c < cycles; ++c) {
        const CEVCycleEntry& e = m_pCycles[c];
        if (e.nFrames == 0 || e.nFirst == 0xFFFF)
            continue;
        // Set before the inner loop, which then does not run: its reads would pass the look-up
        // table. First 10 with 5 frames needs 15 entries, so a table of 12 makes the cycle bad.
        bool bad = uint64_t(e.nFirst) + e.nFrames > m_nLookupEntries;
        for (uint32_t n = 0; !bad && n < e.nFrames; ++n) {
            const uint16_t frame = ResU16(m_pLookup + (size_t(e.nFirst) + n) * 2);
            // 0xFFFF stands for "no frame" and is not damage.
            bad = frame != 0xFFFF && frame >= frames;
        }
        if (bad && damaged++ == 0)
            first = c;
    }
    if (damaged)
        PellixLog("CEV: %s: cycle %u names frames outside the look-up or frame table (%u such cycles); those "
                  "frames are not drawn", GetLabel().c_str(), first, damaged);
    // Set last, because the getters take a set header as the sign that the tables are valid.
    m_pHeaderV1 = h;
    return true;
}

bool CResCell::ParseV2()
{
    if (m_nBytes < sizeof(CEVHeaderV2)) {
        PellixLog("CEV: %s refused: header cut short (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    auto* h = reinterpret_cast<const CEVHeaderV2*>(m_pBytes);
    // Entries take 12, 4 and 28 bytes. Counts above 65535 are refused even when their tables would
    // fit.
    if (!ResFits(m_nBytes, h->nFrameOffset, uint64_t(h->nFrames) * 12) ||
        !ResFits(m_nBytes, h->nCycleOffset, uint64_t(h->nCycles) * 4) ||
        !ResFits(m_nBytes, h->nBlockOffset, uint64_t(h->nBlocks) * 28) || h->nFrames > 0xFFFF ||
        h->nCycles > 0xFFFF) {
        PellixLog("CEV: %s refused: tables past the end (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    m_pFrames = reinterpret_cast<const CEVFrameEntry*>(m_pBytes + h->nFrameOffset);
    m_pCycles = reinterpret_cast<const CEVCycleEntry*>(m_pBytes + h->nCycleOffset);
    m_pBlocks = reinterpret_cast<const ResDataBlock*>(m_pBytes + h->nBlockOffset);
    // The drawing trusts these ranges: check them once here.
    for (uint32_t f = 0; f < h->nFrames; ++f) {
        const auto& b = m_pFrames[f].blocks;
        // The sign tests must come before the casts, which would turn -1 into a huge number. Two
        // non-negative ints cannot wrap the unsigned sum.
        if (b.nFirstBlock < 0 || b.nBlockCount < 0 || uint32_t(b.nFirstBlock) + uint32_t(b.nBlockCount) > h->nBlocks) {
            PellixLog("CEV: %s refused: frame %u names blocks outside the table", GetLabel().c_str(), f);
            return false;
        }
    }
    // Here a cycle indexes the frame table directly, and a bad one refuses the whole resource
    // instead of being repaired: first 8 with 3 frames fails in a table of 10.
    for (uint32_t c = 0; c < h->nCycles; ++c)
        if (uint32_t(m_pCycles[c].nFirst) + m_pCycles[c].nFrames > h->nFrames) {
            PellixLog("CEV: %s refused: cycle %u names frames outside the table", GetLabel().c_str(), c);
            return false;
        }
    m_pHeaderV2 = h;
    return true;
}

void CResCell::ReleaseParsedData()
{
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back. Pointers into the
    // old data must not outlive it, hence the resets below.
    m_inflated.clear();
    m_inflated.shrink_to_fit();
    m_pBytes = nullptr;
    m_nBytes = 0;
    m_pHeaderV1 = nullptr;
    // Lets the next data parsed into this object log its own run damage.
    m_bRunDamageLogged = false;
    m_nCycles = 0;
    m_pHeaderV2 = nullptr;
    m_pFrames = nullptr;
    m_pCycles = nullptr;
    m_pLookup = nullptr;
    m_nLookupEntries = 0;
    m_pPalette = nullptr;
    m_pBlocks = nullptr;
}

int CResCell::GetCycleCount() const
{
    // Version 1 uses the count worked out by ParseV1, as the header's byte may hold 0 for a filled
    // table.
    return m_pHeaderV2 ? int(m_pHeaderV2->nCycles) : m_pHeaderV1 ? m_nCycles : 0;
}

int CResCell::GetFrameCount() const
{
    return m_pHeaderV2 ? int(m_pHeaderV2->nFrames) : m_pHeaderV1 ? m_pHeaderV1->nFrames : 0;
}

int CResCell::GetCycleLength(int cycle) const
{
    return cycle >= 0 && cycle < GetCycleCount() ? m_pCycles[cycle].nFrames : 0;
}

const CEVFrameEntry* CResCell::GetFrameEntry(int cycle, int n) const
{
    if (cycle < 0 || cycle >= GetCycleCount() || n < 0)
        return nullptr;
    const CEVCycleEntry& c = m_pCycles[cycle];
    if (c.nFrames == 0 || c.nFirst == 0xFFFF)
        return nullptr;
    if (m_pHeaderV2) {
        // The bound is the frame table, not the cycle's own length, which GetCycleLength gives.
        uint32_t index = uint32_t(c.nFirst) + uint32_t(n);
        return index < m_pHeaderV2->nFrames ? &m_pFrames[index] : nullptr;
    }
    // Two steps: first 4 and n 2 read look-up entry 6, at byte 12, and the number found there
    // picks the frame. Both are checked again because ParseV1 lets damaged cycles through.
    size_t at = size_t(c.nFirst) + size_t(n);
    if (at >= m_nLookupEntries)
        return nullptr;
    uint16_t frame = ResU16(m_pLookup + at * 2);
    if (frame == 0xFFFF || frame >= m_pHeaderV1->nFrames)
        return nullptr;
    return &m_pFrames[frame];
}

const uint8_t* CResCell::GetFrameData(const CEVFrameEntry* entry, size_t* available) const
{
    if (!m_pHeaderV1 || !entry)
        return nullptr;
    uint32_t offset = entry->nData & 0x7FFFFFFFu;
    // Still needed after a good parse, which skips the offsets of frames without pixels.
    if (offset >= m_nBytes)
        return nullptr;
    // Counts to the end of the data, not of the frame, so a reader of runs has a limit but must
    // find the frame's end itself.
    if (available)
        *available = m_nBytes - offset;
    return m_pBytes + offset;
}

void CResCell::NoteRunDamage(const CEVFrameEntry* entry, bool overflow) const
{
    if (m_bRunDamageLogged || entry == nullptr)
        return;
    m_bRunDamageLogged = true;
    // The frame number is the entry's distance from the table start, so entry should be one that
    // GetFrameEntry returned.
    const size_t frame = m_pFrames != nullptr && entry >= m_pFrames ? size_t(entry - m_pFrames) : 0;
    PellixLog("CEV: %s: frame %zu (%u x %u) %s; drawn as far as it goes (repaired)", GetLabel().c_str(), frame,
              entry->nWidth, entry->nHeight,
              overflow ? "has a run that passes the end of the frame" : "has its runs cut at the end of the data");
}

const ResDataBlock* CResCell::GetDataBlock(int i) const
{
    return m_pHeaderV2 && i >= 0 && uint32_t(i) < m_pHeaderV2->nBlocks ? &m_pBlocks[i] : nullptr;
}
