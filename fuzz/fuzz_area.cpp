// Arbitrary bytes as an area file: through the resource class, then every
// record of every section, every outline cleaned, every cell list clamped,
// every item range and every embedded block visited.

#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CAreaFileReader.h"

#include <vector>

namespace {

// Runs one input through the area resource and its reader, then walks the sections in turn and
// passes their records to the area rules. Results are thrown away: the target looks only for
// crashes and sanitizer reports. Input that the resource or the reader refuses ends early.
// Positions and counts stored in the file go through AreaFileRange before they index vertices or
// items, and the helpers work on copies of the vertices, so one record's cleaning cannot affect
// the next.
struct Quiet {
    Quiet()
    {
        PellixLogSetEcho(false);
    }
};

// Touches every byte of a block so the sanitizers see any overrun.
volatile uint8_t g_sink;
// The sum ends in a volatile, which keeps the compiler from dropping the reads. A block of size 0
// is never dereferenced.
void Touch(const CAreaFileBlock& block)
{
    uint8_t sum = 0;
    for (uint32_t i = 0; i < block.nSize; ++i)
        sum = uint8_t(sum + block.pData[i]);
    g_sink = sum;
}

// The vector is sized by the checked range and not by the file's own count, so a huge count in a
// record does not become a huge allocation. An empty range gives an empty list.
std::vector<CAreaFileVertex> List(const CAreaFileReader& r, uint32_t first, uint32_t count)
{
    const CAreaFileRange range = AreaFileRange(first, count, r.m_vertices.GetCount());
    std::vector<CAreaFileVertex> points(range.nCount);
    r.m_vertices.CopyTo(points.data(), range.nFirst, range.nCount);
    return points;
}

void Outline(const CAreaFileReader& r, uint32_t first, uint32_t count)
{
    std::vector<CAreaFileVertex> points = List(r, first, count);
    AreaFileCleanOutline(points.data(), int(points.size()));
}

// Cells are stored as vertices too, so the same list reader serves; here they are clamped to a
// grid of 320 by 320.
void Cells(const CAreaFileReader& r, uint32_t first, uint32_t count)
{
    std::vector<CAreaFileVertex> cells = List(r, first, count);
    AreaFileClampCells(cells.data(), int(cells.size()), 320, 320);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    // The fuzzer's own buffer must not be changed, hence the copy. It is declared before res and
    // so destroyed after it, which keeps the bytes alive while the destructor of res drops its
    // data.
    auto bytes = FuzzBytes(data, size);
    struct Area : CResArea {
        ~Area() override { DropData(); }
    } res;
    res.SetData(bytes.data(), int(bytes.size()), false, true);
    const uint8_t* image = static_cast<const uint8_t*>(res.Demand());
    if (image == nullptr)
        return 0;
    // The size comes from the resource after Demand, so that it belongs to the image the resource
    // returned.
    CAreaFileReader r(image, uint32_t(res.m_nSize), "FUZZ");
    if (!r.IsValid())
        return 0;
    AreaFileBaseName(r.GetHeader());
    for (uint32_t i = 0; i < r.m_actors.GetCount(); ++i) {
        const CAreaFileActor a = r.m_actors[i];
        AreaFileReadSchedule(a.m_schedule);
        AreaFileName(a.m_scriptName);
        Touch(r.GetCreatureData(a));
    }
    for (uint32_t i = 0; i < r.m_regions.GetCount(); ++i) {
        const CAreaFileRegion g = r.m_regions[i];
        AreaFileRegionBox(g);
        AreaFileRegionCursor(g);
        Outline(r, g.m_outlineFirst, g.m_outlineCount);
    }
    for (uint32_t i = 0; i < r.m_spawnPoints.GetCount(); ++i)
        AreaFileSpawnDayProbability(r.m_spawnPoints[i]);
    for (uint32_t i = 0; i < r.m_entrances.GetCount(); ++i)
        AreaFileName(r.m_entrances[i].m_name);
    for (uint32_t i = 0; i < r.m_containers.GetCount(); ++i) {
        const CAreaFileContainer c = r.m_containers[i];
        AreaFileContainerBox(c);
        Outline(r, c.m_outlineFirst, c.m_outlineCount);
        // Items are reached by first and count like the outlines, but read in place: k counts
        // within the checked range and nFirst shifts it into the section.
        const CAreaFileRange items = AreaFileRange(c.m_itemFirst, c.m_itemCount, r.m_items.GetCount());
        for (uint32_t k = 0; k < items.nCount; ++k)
            AreaFileResRef(r.m_items[items.nFirst + k].m_item);
    }
    for (uint32_t i = 0; i < r.m_sounds.GetCount(); ++i)
        AreaFileSoundVolume(r.m_sounds[i]);
    for (uint32_t i = 0; i < r.m_variables.GetCount(); ++i)
        AreaFileName(r.m_variables[i].m_stringValue);
    for (uint32_t i = 0; i < r.m_doors.GetCount(); ++i) {
        // A door has an outline and a cell list for each of its two states, and each of the four
        // has its own first and count to check.
        const CAreaFileDoor d = r.m_doors[i];
        Outline(r, d.m_openFirst, d.m_openCount);
        Outline(r, d.m_closedFirst, d.m_closedCount);
        Cells(r, d.m_openCellsFirst, d.m_openCellsCount);
        Cells(r, d.m_closedCellsFirst, d.m_closedCellsCount);
    }
    for (uint32_t i = 0; i < r.m_statics.GetCount(); ++i)
        AreaFileStaticStandY(r.m_statics[i]);
    for (uint32_t i = 0; i < r.m_tiledObjects.GetCount(); ++i) {
        const CAreaFileTiledObject t = r.m_tiledObjects[i];
        Cells(r, t.m_firstCellsFirst, t.m_firstCellsCount);
        Cells(r, t.m_secondCellsFirst, t.m_secondCellsCount);
    }
    // The volatile store keeps this read of byte 51 from being optimised away.
    for (uint32_t i = 0; i < r.m_mapNotes.GetCount(); ++i)
        g_sink = r.m_mapNotes[i].m_bytes[51];
    for (uint32_t i = 0; i < r.m_traps.GetCount(); ++i)
        Touch(r.GetEffectData(r.m_traps[i]));
    Touch(r.GetExplored());
    CAreaFileMusic music;
    r.ReadMusic(music);
    CAreaFileRestEncounter rest;
    r.ReadRestEncounter(rest);
    return 0;
}
