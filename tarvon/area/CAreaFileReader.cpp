/*
 * Reads an area image by checking ranges once and handing out views into it. The constructor
 * verifies the header and then resolves each section through Section, while the music,
 * rest-encounter, creature and effect blocks are resolved on request through Block. Both rely on
 * Inside for the bounds. Sections and blocks point into the caller's buffer, so it must outlive
 * the reader and everything obtained from it.
 */
#include "tarvon/area/CAreaFileReader.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/area/AreaFileRules.h"

// Null data counts as size 0, so the length test below refuses it before anything is copied.
CAreaFileReader::CAreaFileReader(const void* pData, uint32_t nSize, const char* szName)
    : m_pData(static_cast<const uint8_t*>(pData)), m_nSize(pData != nullptr ? nSize : 0),
      m_name(szName != nullptr ? szName : "")
{
    std::memset(&m_header, 0, sizeof(m_header));
    if (m_nSize < sizeof(CAreaFileHeader)) {
        PellixLog("Area %s: refused, %u bytes is shorter than the %zu-byte header", m_name.GetString(), m_nSize,
                  sizeof(CAreaFileHeader));
        return;
    }
    std::memcpy(&m_header, m_pData, sizeof(m_header));
    if (std::memcmp(m_header.m_signature, "AREA", 4) != 0 || std::memcmp(m_header.m_version, "V1.0", 4) != 0) {
        PellixLog("Area %s: refused, not signed AREA V1.0", m_name.GetString());
        // Clearing the header sets its offsets to 0, so later reads of music and rest encounter
        // take their defaults.
        std::memset(&m_header, 0, sizeof(m_header));
        return;
    }
    // This has to precede the Block call for the explored bitmap, because Block returns nothing
    // while the reader is invalid.
    m_bValid = true;
    const CAreaFileHeader& h = m_header;
    m_actors = Section<CAreaFileActor>("actors", h.m_actorsOffset, h.m_actorsCount);
    m_regions = Section<CAreaFileRegion>("regions", h.m_regionsOffset, h.m_regionsCount);
    m_spawnPoints = Section<CAreaFileSpawnPoint>("spawn points", h.m_spawnPointsOffset, h.m_spawnPointsCount);
    m_entrances = Section<CAreaFileEntrance>("entrances", h.m_entrancesOffset, h.m_entrancesCount);
    m_containers = Section<CAreaFileContainer>("containers", h.m_containersOffset, h.m_containersCount);
    m_items = Section<CAreaFileItem>("items", h.m_itemsOffset, h.m_itemsCount);
    m_vertices = Section<CAreaFileVertex>("vertices", h.m_verticesOffset, h.m_verticesCount);
    m_sounds = Section<CAreaFileSound>("ambient sounds", h.m_soundsOffset, h.m_soundsCount);
    m_variables = Section<CAreaFileVariable>("variables", h.m_variablesOffset, h.m_variablesCount);
    m_doors = Section<CAreaFileDoor>("doors", h.m_doorsOffset, h.m_doorsCount);
    m_statics = Section<CAreaFileStatic>("static animations", h.m_staticsOffset, h.m_staticsCount);
    m_tiledObjects = Section<CAreaFileTiledObject>("tiled objects", h.m_tiledObjectsOffset, h.m_tiledObjectsCount);
    m_mapNotes = Section<CAreaFileMapNote>("map notes", h.m_mapNotesOffset, h.m_mapNotesCount);
    m_traps = Section<CAreaFileProjectileTrap>("projectile traps", h.m_trapsOffset, h.m_trapsCount);
    m_explored = Block("explored bitmap", h.m_exploredOffset, h.m_exploredSize);
}

bool CAreaFileReader::Inside(uint32_t nOffset, uint64_t nLength) const
{
    // The sum is 64 bits wide so that it cannot wrap: offset 0xFFFFFFF0 plus 0x20 stays above any
    // image size instead of becoming 0x10. A range may end exactly at the end, so in 1000 bytes
    // offset 900 admits a length of 100 but not 101.
    return uint64_t(nOffset) + nLength <= m_nSize;
}

template <class T>
CAreaFileSection<T> CAreaFileReader::Section(const char* szSection, uint32_t nOffset, uint32_t nCount) const
{
    // Tested before the bounds, so an empty section with a stray offset causes no log line.
    if (nCount == 0)
        return {};
    if (!Inside(nOffset, uint64_t(nCount) * sizeof(T))) {
        PellixLog("Area %s: %s section (%u x %zu bytes at %u) runs past the %u-byte image; read as absent",
                  m_name.GetString(), szSection, nCount, sizeof(T), nOffset, m_nSize);
        return {};
    }
    return CAreaFileSection<T>(m_pData + nOffset, nCount);
}

CAreaFileBlock CAreaFileReader::Block(const char* szWhat, uint32_t nOffset, uint32_t nSize) const
{
    if (!m_bValid || nSize == 0)
        return {};
    if (!Inside(nOffset, nSize)) {
        PellixLog("Area %s: %s (%u bytes at %u) runs past the %u-byte image; read as missing", m_name.GetString(),
                  szWhat, nSize, nOffset, m_nSize);
        return {};
    }
    return {m_pData + nOffset, nSize};
}

void CAreaFileReader::ReadMusic(CAreaFileMusic& music) const
{
    // An offset of 0 is passed on as size 0, which Block treats as missing without logging.
    // Otherwise the start of the header would be read as music.
    const CAreaFileBlock block = Block("music block", m_header.m_musicOffset,
                                       m_header.m_musicOffset != 0 ? uint32_t(sizeof(music)) : 0);
    if (block.pData == nullptr) {
        AreaFileDefaultMusic(music);
        return;
    }
    std::memcpy(&music, block.pData, sizeof(music));
    AreaFileCapMusicVolumes(music);
}

void CAreaFileReader::ReadRestEncounter(CAreaFileRestEncounter& rest) const
{
    const CAreaFileBlock block = Block("rest-encounter block", m_header.m_restEncounterOffset,
                                       m_header.m_restEncounterOffset != 0 ? uint32_t(sizeof(rest)) : 0);
    if (block.pData == nullptr)
        std::memset(&rest, 0, sizeof(rest));
    else
        std::memcpy(&rest, block.pData, sizeof(rest));
}

CAreaFileBlock CAreaFileReader::GetCreatureData(const CAreaFileActor& actor) const
{
    // Offset and size come from the actor record, so they are checked at each call rather than in
    // the constructor.
    return Block("actor's creature data", actor.m_creatureOffset, actor.m_creatureSize);
}

CAreaFileBlock CAreaFileReader::GetEffectData(const CAreaFileProjectileTrap& trap) const
{
    return Block("trap's effect data", trap.m_effectOffset, trap.m_effectSize);
}
