#pragma once
// Builds a written area-file image from collected records. The size is
// computed before anything is written, the buffer is zero-filled, the music
// and rest-encounter blocks follow the header, and the sections are appended
// in the fixed write order with every offset, count and first index set
// here. Tiled objects go last, their cell lists after every other list of
// the vertex table, so that a saved area keeps them and their state.

#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>
#include <vector>

class CAreaFileBuilder {
public:
    CAreaFileBuilder();

    // The header fields the area fills (area record, script, rest movies,
    // last saved); signature, offsets and counts are the builder's.
    CAreaFileHeader m_header;
    CAreaFileMusic m_music;
    CAreaFileRestEncounter m_rest;

    void SetExplored(const uint8_t* pBits, uint32_t nSize);
    void AddTrap(const CAreaFileProjectileTrap& record, const uint8_t* pEffects, uint16_t nSize);
    void AddStatic(const CAreaFileStatic& record);
    void AddSound(const CAreaFileSound& record);
    void AddSpawnPoint(const CAreaFileSpawnPoint& record);
    void AddActor(const CAreaFileActor& record, const uint8_t* pCreature, uint32_t nSize);
    void AddDoor(const CAreaFileDoor& record, const std::vector<CAreaFileVertex>& open,
                 const std::vector<CAreaFileVertex>& closed, const std::vector<CAreaFileVertex>& openCells,
                 const std::vector<CAreaFileVertex>& closedCells);
    void AddRegion(const CAreaFileRegion& record, const std::vector<CAreaFileVertex>& outline);
    void AddContainer(const CAreaFileContainer& record, const std::vector<CAreaFileVertex>& outline,
                      const std::vector<CAreaFileItem>& items);
    void AddTiledObject(const CAreaFileTiledObject& record, const std::vector<CAreaFileVertex>& firstCells,
                        const std::vector<CAreaFileVertex>& secondCells);
    void AddVariable(const CAreaFileVariable& record);
    void AddEntrance(const CAreaFileEntrance& record);
    void AddMapNote(const CAreaFileMapNote& record);

    // 656 + every section's records and data.
    uint64_t ComputeSize() const;
    // The image (malloc'ed, the caller frees it) and its size; null with a
    // log line when a count does not fit its header field or the image would
    // pass 4 GB.
    uint8_t* Build(uint32_t* pSize) const;

private:
    struct Door {
        CAreaFileDoor record;
        std::vector<CAreaFileVertex> lists[4];  // open, closed, open cells, closed cells
    };
    struct Region {
        CAreaFileRegion record;
        std::vector<CAreaFileVertex> outline;
    };
    struct Container {
        CAreaFileContainer record;
        std::vector<CAreaFileVertex> outline;
        std::vector<CAreaFileItem> items;
    };
    struct Tiled {
        CAreaFileTiledObject record;
        std::vector<CAreaFileVertex> lists[2];  // first and second cells
    };
    struct Actor {
        CAreaFileActor record;
        std::vector<uint8_t> creature;
    };
    struct Trap {
        CAreaFileProjectileTrap record;
        std::vector<uint8_t> effects;
    };

    uint64_t VertexCount() const;
    uint64_t ItemCount() const;

    std::vector<uint8_t> m_explored;
    std::vector<Trap> m_traps;
    std::vector<CAreaFileStatic> m_statics;
    std::vector<CAreaFileSound> m_sounds;
    std::vector<CAreaFileSpawnPoint> m_spawnPoints;
    std::vector<Actor> m_actors;
    std::vector<Door> m_doors;
    std::vector<Region> m_regions;
    std::vector<Container> m_containers;
    std::vector<Tiled> m_tiled;
    std::vector<CAreaFileVariable> m_variables;
    std::vector<CAreaFileEntrance> m_entrances;
    std::vector<CAreaFileMapNote> m_mapNotes;
};
