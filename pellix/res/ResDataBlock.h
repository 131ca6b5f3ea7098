#pragma once
// Records of cell animations and mosaics as they lie in the data (packed:
// parsers keep pointers into the data, which has no alignment).

#include <cstdint>

#pragma pack(push, 1)

// A rectangle of a compressed texture page placed into a frame or mosaic.
struct ResDataBlock {
    uint32_t nPage;
    uint32_t nSourceX, nSourceY;
    uint32_t nWidth, nHeight;
    uint32_t nTargetX, nTargetY;
};

struct CEVHeaderV1 {
    char signature[4];
    char version[4];
    uint16_t nFrames;
    uint8_t nCycles;
    uint8_t nRleColor;
    uint32_t nFrameOffset;
    uint32_t nPaletteOffset;
    uint32_t nLookupOffset;
};

struct CEVHeaderV2 {
    char signature[4];
    char version[4];
    uint32_t nFrames;
    uint32_t nCycles;
    uint32_t nBlocks;
    uint32_t nFrameOffset;
    uint32_t nCycleOffset;
    uint32_t nBlockOffset;
};

// Version 1 frame: the data word holds the pixel offset (bits 0-30) and the
// "stored plainly" flag (bit 31). Version 2 frames use the same 12 bytes
// with a first data block and a block count in place of the data word.
struct CEVFrameEntry {
    uint16_t nWidth;
    uint16_t nHeight;
    int16_t nCenterX;
    int16_t nCenterY;
    union {
        uint32_t nData;
        struct {
            int16_t nFirstBlock;
            int16_t nBlockCount;
        } blocks;
    };
};

struct CEVCycleEntry {
    uint16_t nFrames;
    uint16_t nFirst;
};

struct MOSHeaderV1 {
    char signature[4];
    char version[4];
    uint16_t nWidth, nHeight;
    uint16_t nColumns, nRows;
    uint32_t nBlockSize;
    uint32_t nPaletteOffset;
};

struct MOSHeaderV2 {
    char signature[4];
    char version[4];
    uint32_t nWidth, nHeight;
    uint32_t nBlocks;
    uint32_t nBlockOffset;
};

#pragma pack(pop)

static_assert(sizeof(ResDataBlock) == 28);
static_assert(sizeof(CEVHeaderV1) == 24);
static_assert(sizeof(CEVHeaderV2) == 32);
static_assert(sizeof(CEVFrameEntry) == 12);
static_assert(sizeof(CEVCycleEntry) == 4);
static_assert(sizeof(MOSHeaderV1) == 24);
static_assert(sizeof(MOSHeaderV2) == 24);
