/*
 * Translates fields of area file records into the values the game works with, and some of them
 * back. The functions share no state; they deal with fixed-width names, rotated hour masks,
 * inclusive boxes, zeros that stand for a default, and sizes derived from the area's dimensions.
 * Schedules, region boxes and the y of statics have a function for each direction, so a change to
 * one side needs the matching change to the other.
 */
#include "tarvon/area/AreaFileRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CString AreaFileName(const char (&field)[32])
{
    return CString(field, int(strnlen(field, sizeof(field))));
}

void AreaFileSetName(char (&field)[32], const char* szText)
{
    // Clearing first gives the zero padding, but it also means szText must not point into the
    // field itself. A text of 32 characters or more fills the field and leaves no terminator.
    std::memset(field, 0, sizeof(field));
    if (szText != nullptr)
        std::memcpy(field, szText, strnlen(szText, sizeof(field)));
}

CResRef AreaFileResRef(const uint8_t (&field)[8])
{
    return CResRef(field);
}

uint32_t AreaFileReadSchedule(uint32_t nStored)
{
    // Rotates the 24 hour bits up by one, with bit 23 wrapping to bit 0: stored 0x800001 becomes
    // 0x000003, and writing that gives 0x800001 again. The top eight bits are dropped.
    return ((nStored << 1) | ((nStored >> 23) & 1)) & 0xFFFFFF;
}

uint32_t AreaFileWriteSchedule(uint32_t nLive)
{
    return ((nLive & 0xFFFFFF) >> 1) | ((nLive & 1) << 23);
}

namespace {

// Whether b, the middle of a, b, c, adds nothing to the outline.
bool IsRedundant(const CAreaFileVertex& a, const CAreaFileVertex& b, const CAreaFileVertex& c)
{
    if (a.x == b.x && b.x == c.x)
        return true;
    if (a.y == b.y && b.y == c.y)
        return true;
    const int dx1 = a.x - b.x;
    const int dx2 = b.x - c.x;
    // Both differences being zero was caught above, so a single vertical edge means a corner. The
    // test also keeps the division below from dividing by zero.
    if (dx1 == 0 || dx2 == 0)
        return false;
    // Slopes are compared in whole thousandths, so edges that differ by less can count as
    // straight. (0,0), (3,1), (6,2) gives 333 on both sides, and the middle point goes.
    return (a.y - b.y) * 1000 / dx1 == (b.y - c.y) * 1000 / dx2;
}

} // namespace

// Compacts the array in place and returns the new count. (0,0), (5,0), (10,0), (10,10) becomes
// three points, as (10,0) overwrites (5,0). The first and last points are not tested across the
// closing edge.
int AreaFileCleanOutline(CAreaFileVertex* pPoints, int nCount)
{
    int kept = 0;
    for (int i = 0; i < nCount; ++i) {
        pPoints[kept] = pPoints[i];
        if (kept >= 2 && IsRedundant(pPoints[kept - 2], pPoints[kept - 1], pPoints[kept]))
            pPoints[kept - 1] = pPoints[kept];
        else
            ++kept;
    }
    return kept;
}

CAreaFileRange AreaFileRange(uint32_t nFirst, uint32_t nCount, uint32_t nTableCount)
{
    // The sum is taken in 64 bits because a large first index plus the count could wrap in 32 and
    // pass the test.
    if (uint64_t(nFirst) + nCount > nTableCount)
        return {};
    return {nFirst, nCount};
}

void AreaFileClampCells(CAreaFileVertex* pCells, int nCount, int nWidth, int nHeight)
{
    for (int i = 0; i < nCount; ++i) {
        // The lower bound is applied last, so a width or height of 0 still gives cell 0 and not
        // -1.
        pCells[i].x = int16_t(std::max(0, std::min<int>(pCells[i].x, nWidth - 1)));
        pCells[i].y = int16_t(std::max(0, std::min<int>(pCells[i].y, nHeight - 1)));
    }
}

bool AreaFileActorHasEmbeddedCreature(const CAreaFileActor& record)
{
    return record.m_creature[0] == 0 || record.m_creature[0] == '*';
}

CRect AreaFileContainerBox(const CAreaFileContainer& r)
{
    // A pile stored without a box gets the 16x12 cell it lies in: at (100,50) that is 96, 48, 111,
    // 59. Right and bottom stay inclusive here, unlike in the region box.
    if (r.m_type == CONTAINER_TYPE_PILE && r.m_boxLeft == 0 && r.m_boxTop == 0 && r.m_boxRight == 0 &&
        r.m_boxBottom == 0) {
        const int top = r.m_y / 12 * 12;
        return CRect(r.m_x & ~15, top, r.m_x | 15, top + 11);
    }
    return CRect(r.m_boxLeft, r.m_boxTop, r.m_boxRight, r.m_boxBottom);
}

int AreaFileStaticStandY(const CAreaFileStatic& record)
{
    return record.m_y + record.m_height;
}

void AreaFileSetStaticY(CAreaFileStatic& record, int nStandY)
{
    record.m_y = int16_t(nStandY - record.m_height);
}

int AreaFileStaticPlayChance(const CAreaFileStatic& record)
{
    return record.m_playChance == 0 ? 100 : record.m_playChance;
}

uint32_t AreaFileRegionCursor(const CAreaFileRegion& record)
{
    return record.m_cursor == 30 ? 42 : record.m_cursor;
}

CRect AreaFileRegionBox(const CAreaFileRegion& r)
{
    // Inclusive edges become exclusive ones: 10 to 19 in the file gives 10 to 20, a width of 10.
    return CRect(r.m_boxLeft, r.m_boxTop, r.m_boxRight + 1, r.m_boxBottom + 1);
}

void AreaFileSetRegionBox(CAreaFileRegion& r, const CRect& box)
{
    r.m_boxLeft = int16_t(box.left);
    r.m_boxTop = int16_t(box.top);
    r.m_boxRight = int16_t(box.right - 1);
    r.m_boxBottom = int16_t(box.bottom - 1);
}

uint16_t AreaFileSoundVolume(const CAreaFileSound& record)
{
    return std::min<uint16_t>(record.m_volume, 100);
}

uint16_t AreaFileSpawnDayProbability(const CAreaFileSpawnPoint& record)
{
    return record.m_dayProbability == 0 ? 100 : record.m_dayProbability;
}

uint16_t AreaFileSpawnNightProbability(const CAreaFileSpawnPoint& record)
{
    return record.m_nightProbability == 0 ? 100 : record.m_nightProbability;
}

void AreaFileDefaultMusic(CAreaFileMusic& music)
{
    std::memset(&music, 0, sizeof(music));
    // Zero would be read as a song number, so the cleared slots need -1 for none.
    std::fill(std::begin(music.m_songs), std::end(music.m_songs), -1);
}

void AreaFileCapMusicVolumes(CAreaFileMusic& music)
{
    music.m_dayAmbientVolume = std::min<uint32_t>(music.m_dayAmbientVolume, 100);
    music.m_nightAmbientVolume = std::min<uint32_t>(music.m_nightAmbientVolume, 100);
}

CString AreaFileBaseName(const CAreaFileHeader& header)
{
    const char* name = reinterpret_cast<const char*>(header.m_tileSet);
    return CString(name, int(strnlen(name, sizeof(header.m_tileSet))));
}

CString AreaFileCompanionName(const CString& base, const char* szSuffix)
{
    return base + szSuffix;
}

CSize AreaFileExploredGrid(int nAreaWidth, int nAreaHeight)
{
    // The extra column and row cover a remainder and are there for exact multiples too: 640x480
    // gives 21x16 cells, which is 336 bits or 42 bytes.
    return CSize(nAreaWidth / 32 + 1, nAreaHeight / 32 + 1);
}

uint32_t AreaFileExploredBytes(int nAreaWidth, int nAreaHeight)
{
    const CSize grid = AreaFileExploredGrid(nAreaWidth, nAreaHeight);
    return (uint32_t(grid.cx) * uint32_t(grid.cy) + 7) / 8;
}

bool AreaFileExploredBit(const uint8_t* pBits, uint32_t nSize, uint32_t nCell)
{
    // Cells run from the low bit of each byte, so cell 10 is bit 2 of byte 1. The size is tested
    // before the read, and cells past the end count as unexplored.
    return nCell / 8 < nSize && (pBits[nCell / 8] >> (nCell % 8) & 1) != 0;
}

namespace {

// a / b for positive b, halves rounded away from zero.
int RoundedQuotient(int a, int b)
{
    // Doubling in 64 bits cannot overflow and lets b stand for one half: 5 / 2 becomes (10 + 2) /
    // 4 = 3, and -5 / 2 gives -3.
    const int64_t twice = int64_t(a) * 2;
    return int(twice >= 0 ? (twice + b) / (2 * int64_t(b)) : (twice - b) / (2 * int64_t(b)));
}

} // namespace

CSize AreaFileLightMapScale(int nTileSetWidth, int nTileSetHeight, int nLightMapWidth, int nLightMapHeight)
{
    // Without a usable light map the scale falls back to 16x12, which also keeps the divisors
    // positive. Rounding matters when sizes do not divide evenly: 1000 over 63 gives 16, where
    // truncation would give 15.
    if (nLightMapWidth <= 0 || nLightMapHeight <= 0)
        return CSize(16, 12);
    return CSize(RoundedQuotient(nTileSetWidth, nLightMapWidth), RoundedQuotient(nTileSetHeight, nLightMapHeight));
}
