#pragma once
// Bounded reading of one area-file image. Every section, embedded block and
// fixed block is checked against the image once, here: a section that does
// not lie wholly inside the image reads as absent and a block as missing,
// each with one log line naming the resource and the reason. A count of 0
// means absent whatever its offset. Records are copied out, so images need
// no alignment.

#include "pellix/base/CString.h"
#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>
#include <cstring>

// The records of one section: count 0 when the section is absent or refused.
template <class T>
class CAreaFileSection {
public:
    CAreaFileSection() = default;
    CAreaFileSection(const uint8_t* pFirst, uint32_t nCount) : m_pFirst(pFirst), m_nCount(nCount) {}

    uint32_t GetCount() const { return m_nCount; }
    // Record nIndex (below GetCount()).
    T operator[](uint32_t nIndex) const
    {
        T record;
        std::memcpy(&record, m_pFirst + size_t(nIndex) * sizeof(T), sizeof(T));
        return record;
    }
    // Copies records first .. first + count - 1 (a range the caller bounded).
    void CopyTo(T* pOut, uint32_t nFirst, uint32_t nCount) const
    {
        if (nCount != 0)
            std::memcpy(pOut, m_pFirst + size_t(nFirst) * sizeof(T), size_t(nCount) * sizeof(T));
    }

private:
    const uint8_t* m_pFirst = nullptr;
    uint32_t m_nCount = 0;
};

// A block of bytes inside the image; null and 0 when missing.
struct CAreaFileBlock {
    const uint8_t* pData = nullptr;
    uint32_t nSize = 0;
};

class CAreaFileReader {
public:
    // szName names the resource in log lines.
    CAreaFileReader(const void* pData, uint32_t nSize, const char* szName);

    // False when the image is shorter than the header or not signed
    // "AREA" "V1.0"; every section is then absent.
    bool IsValid() const { return m_bValid; }
    const CAreaFileHeader& GetHeader() const { return m_header; }
    uint32_t GetSize() const { return m_nSize; }

    CAreaFileSection<CAreaFileActor> m_actors;
    CAreaFileSection<CAreaFileRegion> m_regions;
    CAreaFileSection<CAreaFileSpawnPoint> m_spawnPoints;
    CAreaFileSection<CAreaFileEntrance> m_entrances;
    CAreaFileSection<CAreaFileContainer> m_containers;
    CAreaFileSection<CAreaFileItem> m_items;
    CAreaFileSection<CAreaFileVertex> m_vertices;
    CAreaFileSection<CAreaFileSound> m_sounds;
    CAreaFileSection<CAreaFileVariable> m_variables;
    CAreaFileSection<CAreaFileDoor> m_doors;
    CAreaFileSection<CAreaFileStatic> m_statics;
    CAreaFileSection<CAreaFileTiledObject> m_tiledObjects;
    CAreaFileSection<CAreaFileMapNote> m_mapNotes;
    CAreaFileSection<CAreaFileProjectileTrap> m_traps;

    // The explored bitmap; missing when its size is 0 or it leaves the image.
    CAreaFileBlock GetExplored() const { return m_explored; }
    // The music block, or the block of no music when the offset is 0 or the
    // block leaves the image; ambient volumes capped at 100.
    void ReadMusic(CAreaFileMusic& music) const;
    // The rest-encounter block, or a zeroed one.
    void ReadRestEncounter(CAreaFileRestEncounter& rest) const;
    // An actor's embedded creature data (0x88/0x8C); missing (logged) when
    // it leaves the image, missing (silently) when its size is 0.
    CAreaFileBlock GetCreatureData(const CAreaFileActor& actor) const;
    // A trap's effect data (0x08/0x0C), checked the same way.
    CAreaFileBlock GetEffectData(const CAreaFileProjectileTrap& trap) const;

private:
    template <class T>
    CAreaFileSection<T> Section(const char* szSection, uint32_t nOffset, uint32_t nCount) const;
    bool Inside(uint32_t nOffset, uint64_t nLength) const;
    CAreaFileBlock Block(const char* szWhat, uint32_t nOffset, uint32_t nSize) const;

    const uint8_t* m_pData;
    uint32_t m_nSize;
    CString m_name;
    bool m_bValid = false;
    CAreaFileHeader m_header;
    CAreaFileBlock m_explored;
};
