#pragma once
// The VVC resource (type 1019): one effect cell described by a fixed record.
// The first 8 bytes (signature and version) are skipped; the cell keeps the
// 484 bytes after them, in the file's order, as CVEFVidCellBase. Data
// shorter than the fields the cell reads is refused; a record that stops
// after them is padded with zeros.

#include "pellix/res/CResBinary.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

namespace VvcFile {

constexpr int kResourceType = 1019;
// Where the record the cell keeps starts, and its size.
constexpr uint32_t kRecordStart = 0x08;
constexpr uint32_t kRecordSize = 484;
// The data must reach past the end sound, the last field read.
constexpr uint32_t kMinimumSize = 0x9C;

// Display flags.
constexpr uint32_t kDisplayUnderlay = 0x4;
constexpr uint32_t kDisplayMirrorX = 0x10;
constexpr uint32_t kDisplayMirrorY = 0x20;
constexpr uint32_t kDisplayAreaTint = 0x10000;
// Sequence flags.
constexpr uint32_t kSequenceLoop = 0x1;
constexpr uint32_t kSequenceLightSpot = 0x2;
constexpr uint32_t kSequenceTerrain = 0x4;
constexpr uint32_t kSequenceVisible = 0x8;
constexpr uint32_t kSequencePalette = 0x10;
constexpr uint32_t kSequenceStale = 0x20;
constexpr uint32_t kSequenceNoWallMask = 0x40;
// Facing flags.
constexpr uint32_t kFacingTarget = 0x1;
constexpr uint32_t kFacingOwner = 0x2;
constexpr uint32_t kFacingKeep = 0x8;

} // namespace VvcFile

// The record as the cell keeps it, fields in the file's order from 0x08.
struct CVEFVidCellBase {
    char m_animation[8] = {};
    char m_underlayAnimation[8] = {};
    uint32_t m_displayFlags = 0;
    uint32_t m_reserved1C = 0;
    uint32_t m_sequenceFlags = VvcFile::kSequenceVisible;
    uint32_t m_reserved24 = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    uint32_t m_offsetFlags = 0;
    int32_t m_frameRate = 15;
    int32_t m_directionCount = 0;
    int32_t m_direction = 0;
    uint32_t m_facingFlags = 0;
    char m_paletteBitmap[8] = {};
    int32_t m_vvcHeight = 0;
    int32_t m_lightWidth = 0;
    int32_t m_lightHeight = 0;
    int32_t m_lightIntensity = 0;
    int32_t m_duration = -1;
    // The VVC the cell was built from (the record leaves these bytes free).
    char m_vvcName[8] = {};
    int32_t m_firstSequence = 0;
    int32_t m_secondSequence = 0;
    int32_t m_currentSequence = 0;
    // Bit 0: every sequence is played in turn.
    uint32_t m_runFlags = 0;
    char m_startSound[8] = {};
    char m_loopSound[8] = {};
    char m_overlayAnimation[8] = {};
    int32_t m_endingSequence = 0;
    char m_endSound[8] = {};
    uint8_t m_reserved[336] = {};

    // Fills every field from a VVC's data; false, with a log line naming
    // the resource, when the data is too short to hold the fields read.
    bool ReadVVC(const uint8_t* data, uint32_t size, const char* label);
};
static_assert(sizeof(CVEFVidCellBase) == VvcFile::kRecordSize, "the record keeps the file's layout");

using CVVCResHelper = CResHelper<CResBinary, VvcFile::kResourceType>;
