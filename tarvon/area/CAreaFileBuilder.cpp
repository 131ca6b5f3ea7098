/*
 * Collects area records in memory and lays them out as one contiguous area image. The Add methods
 * only store copies, in call order; Build then checks the counts, sizes the buffer with
 * ComputeSize and appends section after section through an Appender, which hands back the offset
 * of each. Data that a record points to is placed before the record itself, because the record can
 * be written only once its offsets and first indices are known. The header is written last for the
 * same reason.
 */
#include "tarvon/area/CAreaFileBuilder.h"

#include "pellix/base/PellixLog.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// These offsets are part of the file layout: a 284-byte header, 144 bytes of music and 228 bytes
// of rest encounter end at 656, where the appended sections begin. The assertions stop the build
// if a record struct changes size and would shift a block.
constexpr uint32_t kMusicOffset = 0x11C;
constexpr uint32_t kRestOffset = 0x1AC;
constexpr uint32_t kFirstFree = 0x290;
static_assert(kMusicOffset == sizeof(CAreaFileHeader));
static_assert(kRestOffset == kMusicOffset + sizeof(CAreaFileMusic));
static_assert(kFirstFree == kRestOffset + sizeof(CAreaFileRestEncounter));

// Appends into the image being written; every write was sized beforehand.
class Appender {
public:
    explicit Appender(uint8_t* pImage) : m_pImage(pImage) {}
    // Returns the offset at which the data starts. There is no bounds check here, so whatever
    // Build appends must also be counted in ComputeSize.
    uint32_t Put(const void* pData, size_t nSize)
    {
        const uint32_t at = m_nNext;
        // An empty vector may hand over a null pointer, which memcpy must not be given even for 0
        // bytes. The offset returned is then simply the current end.
        if (nSize != 0)
            std::memcpy(m_pImage + at, pData, nSize);
        m_nNext += uint32_t(nSize);
        return at;
    }
    template <class T>
    uint32_t PutAll(const std::vector<T>& records)
    {
        return Put(records.data(), records.size() * sizeof(T));
    }
    uint32_t Next() const { return m_nNext; }

private:
    uint8_t* m_pImage;
    uint32_t m_nNext = kFirstFree;
};

} // namespace

CAreaFileBuilder::CAreaFileBuilder()
{
    // Fields the area leaves unset are written as zeros rather than as leftover memory.
    std::memset(&m_header, 0, sizeof(m_header));
    std::memset(&m_music, 0, sizeof(m_music));
    std::memset(&m_rest, 0, sizeof(m_rest));
}

void CAreaFileBuilder::SetExplored(const uint8_t* pBits, uint32_t nSize)
{
    // Replaces an earlier bitmap, unlike the Add methods, which append.
    m_explored.assign(pBits, pBits + nSize);
}

void CAreaFileBuilder::AddTrap(const CAreaFileProjectileTrap& record, const uint8_t* pEffects, uint16_t nSize)
{
    // The effect bytes are copied, so the caller's buffer need not outlive the call. Build
    // overwrites the effect offset and size in its own copy of the record.
    m_traps.push_back({record, std::vector<uint8_t>(pEffects, pEffects + nSize)});
}

void CAreaFileBuilder::AddStatic(const CAreaFileStatic& record)
{
    m_statics.push_back(record);
}

void CAreaFileBuilder::AddSound(const CAreaFileSound& record)
{
    m_sounds.push_back(record);
}

void CAreaFileBuilder::AddSpawnPoint(const CAreaFileSpawnPoint& record)
{
    m_spawnPoints.push_back(record);
}

void CAreaFileBuilder::AddActor(const CAreaFileActor& record, const uint8_t* pCreature, uint32_t nSize)
{
    m_actors.push_back({record, std::vector<uint8_t>(pCreature, pCreature + nSize)});
}

void CAreaFileBuilder::AddDoor(const CAreaFileDoor& record, const std::vector<CAreaFileVertex>& open,
                               const std::vector<CAreaFileVertex>& closed,
                               const std::vector<CAreaFileVertex>& openCells,
                               const std::vector<CAreaFileVertex>& closedCells)
{
    // The order of the four lists is fixed: Build picks them by index to fill the matching first
    // and count fields.
    m_doors.push_back({record, {open, closed, openCells, closedCells}});
}

void CAreaFileBuilder::AddRegion(const CAreaFileRegion& record, const std::vector<CAreaFileVertex>& outline)
{
    m_regions.push_back({record, outline});
}

void CAreaFileBuilder::AddContainer(const CAreaFileContainer& record, const std::vector<CAreaFileVertex>& outline,
                                    const std::vector<CAreaFileItem>& items)
{
    m_containers.push_back({record, outline, items});
}

void CAreaFileBuilder::AddTiledObject(const CAreaFileTiledObject& record,
                                      const std::vector<CAreaFileVertex>& firstCells,
                                      const std::vector<CAreaFileVertex>& secondCells)
{
    m_tiled.push_back({record, {firstCells, secondCells}});
}

void CAreaFileBuilder::AddVariable(const CAreaFileVariable& record)
{
    m_variables.push_back(record);
}

void CAreaFileBuilder::AddEntrance(const CAreaFileEntrance& record)
{
    m_entrances.push_back(record);
}

void CAreaFileBuilder::AddMapNote(const CAreaFileMapNote& record)
{
    m_mapNotes.push_back(record);
}

uint64_t CAreaFileBuilder::VertexCount() const
{
    // This must cover the same lists that Build passes to appendList, since both the image size
    // and the 16-bit limit rest on it. The order of adding does not matter here.
    uint64_t n = 0;
    for (const Container& c : m_containers)
        n += c.outline.size();
    for (const Door& d : m_doors)
        for (const auto& list : d.lists)
            n += list.size();
    for (const Region& r : m_regions)
        n += r.outline.size();
    for (const Tiled& t : m_tiled)
        n += t.lists[0].size() + t.lists[1].size();
    return n;
}

uint64_t CAreaFileBuilder::ItemCount() const
{
    uint64_t n = 0;
    for (const Container& c : m_containers)
        n += c.items.size();
    return n;
}

uint64_t CAreaFileBuilder::ComputeSize() const
{
    // The sum is kept in 64 bits so that Build can see a total beyond 4 GB instead of a wrapped
    // one. A new section needs its term here as well as its write in Build, or the appends would
    // run past the buffer.
    uint64_t size = kFirstFree + m_explored.size();
    for (const Trap& t : m_traps)
        size += sizeof(CAreaFileProjectileTrap) + t.effects.size();
    size += m_statics.size() * sizeof(CAreaFileStatic);
    size += m_sounds.size() * sizeof(CAreaFileSound);
    size += m_spawnPoints.size() * sizeof(CAreaFileSpawnPoint);
    for (const Actor& a : m_actors)
        size += sizeof(CAreaFileActor) + a.creature.size();
    size += VertexCount() * sizeof(CAreaFileVertex);
    size += m_doors.size() * sizeof(CAreaFileDoor);
    size += m_regions.size() * sizeof(CAreaFileRegion);
    size += ItemCount() * sizeof(CAreaFileItem);
    size += m_containers.size() * sizeof(CAreaFileContainer);
    size += m_tiled.size() * sizeof(CAreaFileTiledObject);
    size += m_variables.size() * sizeof(CAreaFileVariable);
    size += m_entrances.size() * sizeof(CAreaFileEntrance);
    size += m_mapNotes.size() * sizeof(CAreaFileMapNote);
    return size;
}

uint8_t* CAreaFileBuilder::Build(uint32_t* pSize) const
{
    *pSize = 0;
    // These are the sections whose header count is 16 bits wide; 65535 entries pass and 65536 are
    // refused. Checking before the allocation means a refusal has nothing to free and leaves the
    // reported size at 0.
    const struct {
        const char* szSection;
        uint64_t nCount;
    } narrowCounts[] = {
        {"actors", m_actors.size()},     {"regions", m_regions.size()},        {"containers", m_containers.size()},
        {"items", ItemCount()},          {"vertices", VertexCount()},          {"ambient sounds", m_sounds.size()},
        {"variables", m_variables.size()},
    };
    for (const auto& c : narrowCounts)
        if (c.nCount > 0xFFFF) {
            PellixLog("Area image not written: %llu %s do not fit the 16-bit count",
                      static_cast<unsigned long long>(c.nCount), c.szSection);
            return nullptr;
        }
    const uint64_t size = ComputeSize();
    if (size > 0xFFFFFFFFu) {
        PellixLog("Area image not written: %llu bytes is too large", static_cast<unsigned long long>(size));
        return nullptr;
    }
    uint8_t* image = static_cast<uint8_t*>(calloc(size_t(size), 1));
    if (image == nullptr) {
        PellixLog("Area image not written: no memory for %llu bytes", static_cast<unsigned long long>(size));
        return nullptr;
    }

    // Work goes on in a copy, so the builder stays unchanged and Build can be called again.
    // Whatever the caller put into the signature, offsets and counts is overwritten below.
    CAreaFileHeader h = m_header;
    std::memcpy(h.m_signature, "AREA", 4);
    std::memcpy(h.m_version, "V1.0", 4);
    h.m_unread8E = 0;
    h.m_unused90 = 0;
    std::memset(h.m_zero, 0, sizeof(h.m_zero));
    h.m_musicOffset = kMusicOffset;
    h.m_restEncounterOffset = kRestOffset;
    std::memcpy(image + kMusicOffset, &m_music, sizeof(m_music));
    std::memcpy(image + kRestOffset, &m_rest, sizeof(m_rest));

    Appender out(image);
    h.m_exploredSize = uint32_t(m_explored.size());
    h.m_exploredOffset = out.PutAll(m_explored);

    std::vector<CAreaFileProjectileTrap> traps;
    // Each trap's effect bytes go out first while the patched records gather in a local vector.
    // The records then follow as one unbroken array, which a reader needs to index them by record
    // size.
    for (const Trap& t : m_traps) {
        traps.push_back(t.record);
        traps.back().m_effectOffset = out.PutAll(t.effects);
        traps.back().m_effectSize = uint16_t(t.effects.size());
    }
    h.m_trapsOffset = out.PutAll(traps);
    h.m_trapsCount = uint32_t(traps.size());
    h.m_staticsOffset = out.PutAll(m_statics);
    h.m_staticsCount = uint32_t(m_statics.size());
    h.m_soundsOffset = out.PutAll(m_sounds);
    h.m_soundsCount = uint16_t(m_sounds.size());
    h.m_spawnPointsOffset = out.PutAll(m_spawnPoints);
    h.m_spawnPointsCount = uint32_t(m_spawnPoints.size());

    std::vector<CAreaFileActor> actors;
    // Same scheme as the traps: all creature data first, then the actor records that point to it.
    for (const Actor& a : m_actors) {
        actors.push_back(a.record);
        actors.back().m_creatureOffset = out.PutAll(a.creature);
        actors.back().m_creatureSize = uint32_t(a.creature.size());
    }
    h.m_actorsOffset = out.PutAll(actors);
    h.m_actorsCount = uint16_t(actors.size());

    // The vertex table: container outlines, then each door's four lists,
    // then region outlines; each owner learns where its lists start.
    std::vector<CAreaFileContainer> containers;
    std::vector<CAreaFileDoor> doors;
    std::vector<CAreaFileRegion> regions;
    uint32_t vertexCount = 0;
    // Stores an index into the vertex table, not a byte offset. If a container outline of 4
    // vertices comes first and a door's open list has 6, the open list starts at 4 and the closed
    // list at 10. The cast follows the type of the record's own count field.
    auto appendList = [&](const std::vector<CAreaFileVertex>& list, auto& first, auto& count) {
        first = vertexCount;
        count = static_cast<std::remove_reference_t<decltype(count)>>(list.size());
        out.PutAll(list);
        vertexCount += uint32_t(list.size());
    };
    // From here until the last tiled cell list only vertices may be appended; any other data in
    // between would break the indices of the lists after it.
    h.m_verticesOffset = out.Next();
    for (const Container& c : m_containers) {
        containers.push_back(c.record);
        appendList(c.outline, containers.back().m_outlineFirst, containers.back().m_outlineCount);
    }
    for (const Door& d : m_doors) {
        doors.push_back(d.record);
        CAreaFileDoor& r = doors.back();
        appendList(d.lists[0], r.m_openFirst, r.m_openCount);
        appendList(d.lists[1], r.m_closedFirst, r.m_closedCount);
        appendList(d.lists[2], r.m_openCellsFirst, r.m_openCellsCount);
        appendList(d.lists[3], r.m_closedCellsFirst, r.m_closedCellsCount);
    }
    for (const Region& g : m_regions) {
        regions.push_back(g.record);
        appendList(g.outline, regions.back().m_outlineFirst, regions.back().m_outlineCount);
    }
    std::vector<CAreaFileTiledObject> tiled;
    // The tiled records are only gathered here, while the vertex table is still open; they are
    // written after the containers.
    for (const Tiled& t : m_tiled) {
        tiled.push_back(t.record);
        CAreaFileTiledObject& r = tiled.back();
        appendList(t.lists[0], r.m_firstCellsFirst, r.m_firstCellsCount);
        appendList(t.lists[1], r.m_secondCellsFirst, r.m_secondCellsCount);
    }
    // The cast loses nothing, because VertexCount was held to 65535 above.
    h.m_verticesCount = uint16_t(vertexCount);

    // Door and region records had to wait until the vertex table was finished.
    h.m_doorsOffset = out.PutAll(doors);
    h.m_doorsCount = uint32_t(doors.size());
    h.m_regionsOffset = out.PutAll(regions);
    h.m_regionsCount = uint16_t(regions.size());

    uint32_t itemCount = 0;
    h.m_itemsOffset = out.Next();
    // containers was filled in the order of m_containers, so index i means the same container in
    // both. Items of 3 and then 2 give first indices 0 and 3, and the container records follow
    // once these are set.
    for (size_t i = 0; i < m_containers.size(); ++i) {
        containers[i].m_itemFirst = itemCount;
        containers[i].m_itemCount = uint32_t(m_containers[i].items.size());
        out.PutAll(m_containers[i].items);
        itemCount += uint32_t(m_containers[i].items.size());
    }
    h.m_itemsCount = uint16_t(itemCount);
    h.m_containersOffset = out.PutAll(containers);
    h.m_containersCount = uint16_t(containers.size());
    // Without tiled objects the offset is 0, whereas other empty sections keep the current
    // position as their offset.
    h.m_tiledObjectsOffset = tiled.empty() ? 0 : out.PutAll(tiled);
    h.m_tiledObjectsCount = uint32_t(tiled.size());

    h.m_variablesOffset = out.PutAll(m_variables);
    h.m_variablesCount = uint16_t(m_variables.size());
    h.m_entrancesOffset = out.PutAll(m_entrances);
    h.m_entrancesCount = uint32_t(m_entrances.size());
    h.m_mapNotesOffset = out.PutAll(m_mapNotes);
    h.m_mapNotesCount = uint32_t(m_mapNotes.size());

    // Only now are all offsets and counts known. The header goes to the start of the image, into
    // the space that the Appender skipped.
    std::memcpy(image, &h, sizeof(h));
    *pSize = out.Next();
    return image;
}
