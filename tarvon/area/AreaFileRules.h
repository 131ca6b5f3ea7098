#pragma once
// Reading and writing rules that the area's objects and the area writer
// share: names, hour masks, outlines and cell lists, the per-record defaults,
// the companion resource names, the explored grid and the light-map scale.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>

// Names: a fixed-width name field as text (at most 32 characters, since a
// full field has no terminator); writing copies at most 32 characters and
// zero-pads the rest.
CString AreaFileName(const char (&field)[32]);
void AreaFileSetName(char (&field)[32], const char* szText);
CResRef AreaFileResRef(const uint8_t (&field)[8]);

// Hour masks: the stored form is one hour behind the live one.
uint32_t AreaFileReadSchedule(uint32_t nStored);
uint32_t AreaFileWriteSchedule(uint32_t nLive);

// Thins an outline in place as it is read: from the third point on, the
// middle one of the last three kept points goes when all three share x, or
// share y, or both x steps are non-zero and the truncated slopes
// 1000 * dy / dx agree. The closing edge is not tested. Returns the count.
int AreaFileCleanOutline(CAreaFileVertex* pPoints, int nCount);

// A list in a shared table (outlines and cell lists in the vertex table, a
// container's items in the item table), first index and count; a list that
// runs past the table's count reads as empty.
struct CAreaFileRange {
    uint32_t nFirst = 0;
    uint32_t nCount = 0;
};
CAreaFileRange AreaFileRange(uint32_t nFirst, uint32_t nCount, uint32_t nTableCount);

// Clamps search-map cells in place into 0 .. width - 1, 0 .. height - 1.
void AreaFileClampCells(CAreaFileVertex* pCells, int nCount, int nWidth, int nHeight);

// An actor whose creature name is empty or starts with "*" carries its
// creature data in the image (0x88/0x8C); any other names a creature file.
bool AreaFileActorHasEmbeddedCreature(const CAreaFileActor& record);
// A pile with an all-zero box takes the 16 x 12 cell that holds its
// position; every other container keeps its stored box (inclusive).
CRect AreaFileContainerBox(const CAreaFileContainer& record);
// Static animations stand at y + height; the stored y never holds it.
int AreaFileStaticStandY(const CAreaFileStatic& record);
void AreaFileSetStaticY(CAreaFileStatic& record, int nStandY);
int AreaFileStaticPlayChance(const CAreaFileStatic& record);
// Regions: cursor 30 reads as 42; the box keeps right and bottom + 1 and is
// written back inclusive.
uint32_t AreaFileRegionCursor(const CAreaFileRegion& record);
CRect AreaFileRegionBox(const CAreaFileRegion& record);
void AreaFileSetRegionBox(CAreaFileRegion& record, const CRect& box);
uint16_t AreaFileSoundVolume(const CAreaFileSound& record);
uint16_t AreaFileSpawnDayProbability(const CAreaFileSpawnPoint& record);
uint16_t AreaFileSpawnNightProbability(const CAreaFileSpawnPoint& record);
// The music block without a block: no songs, no ambients, volume 0.
void AreaFileDefaultMusic(CAreaFileMusic& music);
// Caps both ambient volumes at 100.
void AreaFileCapMusicVolumes(CAreaFileMusic& music);

// Companion resources: the base is the tile-set name up to its first zero
// (at most 8 characters); suffixes "LM", "LN", "HT", "SR" give the bitmaps,
// "N" the night tile map.
CString AreaFileBaseName(const CAreaFileHeader& header);
CString AreaFileCompanionName(const CString& base, const char* szSuffix);

// The explored bitmap: one bit per 32 x 32 visibility cell of a
// (width / 32 + 1) x (height / 32 + 1) grid, row by row, bit 0 first.
CSize AreaFileExploredGrid(int nAreaWidth, int nAreaHeight);
uint32_t AreaFileExploredBytes(int nAreaWidth, int nAreaHeight);
bool AreaFileExploredBit(const uint8_t* pBits, uint32_t nSize, uint32_t nCell);

// Tile-set pixels per light-map pixel, each way rounded half away from zero;
// 16 by 12 when the light map's size cannot be read (0 or less).
CSize AreaFileLightMapScale(int nTileSetWidth, int nTileSetHeight, int nLightMapWidth, int nLightMapHeight);
