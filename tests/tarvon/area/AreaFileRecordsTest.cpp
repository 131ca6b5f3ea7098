// Every field of the header and of one record of every kind, written by the
// data kit at its offset with a value of its own, read back through the
// resource manager and the section reader; then the same records written
// through the image builder and read again.

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CAreaFileBuilder.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tests/tarvon/area/AreaFileFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/AreaSamples.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

using datakit::AreaFileWriter;
using datakit::AreaRecord;
using datakit::AreaSection;

namespace {

// A numeric field: where it lies, how wide it is, and how the engine's
// structure reads it back. Its value is made from its offset and a salt, so
// that no two fields of a record hold the same value.
template <class T>
struct NumberField {
    const char* name;
    // Used to write the bytes and to make the expected value, while reading goes through the
    // structure member. A member that lies elsewhere in the structure picks up other bytes and
    // fails its check, which is how the tables tie the structures to the file layout.
    size_t offset;
    // Must be 1, 2 or 4. ValueOf and RecordFields::Write both treat any other number as 4, so a
    // wrong width here would also overwrite the bytes after the field.
    int width;
    // A plain function pointer, so the lambda that fills it cannot capture anything.
    uint32_t (*read)(const T&);
};

// A name field: an 8-byte resource name or a 32-character name.
template <class T>
struct NameField {
    const char* name;
    size_t offset;
    // Either 8 or 32. It chooses both how NameOf builds the text and whether Check expects the
    // upper-cased form.
    size_t width;
    std::string (*read)(const T&);
};

// Converts to the unsigned type of the same width before widening, so a signed member is not
// sign-extended. The byte 0xCC held in a signed 8-bit member gives 0xCC here, where a direct cast
// to uint32_t would give 0xFFFFFFCC and never match ValueOf.
template <class V>
uint32_t Raw(V v)
{
    return uint32_t(std::make_unsigned_t<V>(v));
}

// The two overloads are chosen by the member's array type and size, so a member declared with
// another length does not compile instead of being read with the wrong bound.
std::string Text(const uint8_t (&field)[8])
{
    return AreaFileResRef(field).GetResRefStr().GetString();
}

// The array is passed by reference to keep its length of 32. As a bare pointer it would need a
// terminator, and the names written here have none.
std::string Text(const char (&field)[32])
{
    return AreaFileName(field).GetString();
}

// The member argument may be an expression such as m_weights[9]: it is pasted after r. and also
// turned into the name shown on failure. The width is given by hand and is not taken from the
// member's type.
#define NUM(T, offset, width, member) NumberField<T>{#member, offset, width, [](const T& r) { return Raw(r.member); }}
#define NAME(T, offset, width, member) NameField<T>{#member, offset, width, [](const T& r) { return Text(r.member); }}

// One byte: (offset * 3 + salt) mod 256, which differs for any two offsets below 256 because 3 is
// odd. Two bytes: offset 0x20 with salt 2 gives 0x1000 + 160 + 2 = 0x10A2. Four bytes: offset 0x10
// with salt 1 gives 0x10000071. For the record sizes used here the wider values keep their top bit
// clear, so they are positive in signed members too.
uint32_t ValueOf(size_t offset, int width, uint32_t salt)
{
    switch (width) {
    case 1: return uint32_t(offset * 3 + salt) & 0xFF;
    case 2: return 0x1000 + uint32_t(offset) * 5 + salt;
    default: return 0x10000000 + uint32_t(offset) * 7 + salt;
    }
}

// Resource names read back upper-cased; 32-character names fill the whole
// field (no terminator) so that the bounded copy is what reads them.
std::string NameOf(size_t offset, size_t width, uint32_t salt)
{
    char text[40];
    // Salt and offset as two hex digits each: salt 2 at offset 0x48 gives "n0248", five
    // characters, which leaves room in an 8-byte field. Offsets above 0xFF would need a third
    // digit.
    snprintf(text, sizeof(text), "n%02x%02x", unsigned(salt & 0xFF), unsigned(offset));
    std::string name = text;
    if (width == 8)
        return name;
    // Pads to the full width with a letter taken from the offset, so neighbouring long names
    // differ in their tails as well. Offset 0x90 is 144, and 144 % 26 = 14 gives 'o'.
    name.resize(width, char('a' + offset % 26));
    return name;
}

// Changes ASCII letters only and does not depend on the locale; digits pass through, so "n0248"
// becomes "N0248".
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

template <class T>
struct RecordFields {
    // Different for each kind of record, 1 for the header up to 16 for the rest block, so a record
    // read from another kind's section does not pass by having the right value at the same offset.
    uint32_t salt;
    std::vector<NumberField<T>> numbers;
    std::vector<NameField<T>> names;

    // Touches the listed fields only. Offsets, counts and list indices that must be meaningful are
    // left out of the tables and set by FullImage after this has run.
    void Write(AreaRecord& record) const
    {
        for (const auto& f : numbers) {
            const uint32_t v = ValueOf(f.offset, f.width, salt);
            if (f.width == 1)
                record.U8(f.offset, uint8_t(v));
            else if (f.width == 2)
                record.U16(f.offset, uint16_t(v));
            else
                record.U32(f.offset, v);
        }
        for (const auto& f : names)
            record.Text(f.offset, NameOf(f.offset, f.width, salt), f.width);
    }
    // Recomputes each value from offset and salt instead of keeping what was written. The checks
    // are EXPECT, not ASSERT, so one run reports every wrong field of a record.
    void Check(const T& record, const char* kind) const
    {
        for (const auto& f : numbers)
            EXPECT_EQ(f.read(record), ValueOf(f.offset, f.width, salt))
                << kind << " field " << f.name << " at 0x" << std::hex << f.offset;
        for (const auto& f : names) {
            // Only 8-byte names are compared in upper case, because Text reads them through
            // AreaFileResRef; 32-character names must come back with their case unchanged.
            const std::string written = NameOf(f.offset, f.width, salt);
            EXPECT_EQ(f.read(record), f.width == 8 ? Upper(written) : written)
                << kind << " field " << f.name << " at 0x" << std::hex << f.offset;
        }
    }
};

using H = CAreaFileHeader;
// Leaves out the section offsets, the explored bitmap's size and offset and the music and rest
// offsets. Those have to point at real data, so FullImage sets them, and the header test compares
// them separately.
const RecordFields<H> kHeader{
    1,
    {NUM(H, 0x10, 4, m_lastSaved), NUM(H, 0x14, 4, m_areaFlags), NUM(H, 0x20, 4, m_northFlags),
     NUM(H, 0x2C, 4, m_eastFlags), NUM(H, 0x38, 4, m_southFlags), NUM(H, 0x44, 4, m_westFlags),
     NUM(H, 0x48, 2, m_areaType), NUM(H, 0x4A, 2, m_rainProbability), NUM(H, 0x4C, 2, m_snowProbability),
     NUM(H, 0x4E, 2, m_fogProbability), NUM(H, 0x50, 2, m_lightningProbability),
     NUM(H, 0x52, 1, m_overlayTransparency), NUM(H, 0x53, 1, m_kept53), NUM(H, 0x8E, 2, m_unread8E),
     NUM(H, 0x90, 4, m_unused90)},
    {NAME(H, 0x08, 8, m_tileSet), NAME(H, 0x18, 8, m_north), NAME(H, 0x24, 8, m_east), NAME(H, 0x30, 8, m_south),
     NAME(H, 0x3C, 8, m_west), NAME(H, 0x94, 8, m_script), NAME(H, 0xD4, 8, m_restMovieDay),
     NAME(H, 0xDC, 8, m_restMovieNight)},
};

using A = CAreaFileActor;
// The creature data's offset (0x88) and size (0x8C) are missing on purpose: a made-up value there
// would send GetCreatureData past the image. FullImage fills them in.
const RecordFields<A> kActor{
    2,
    {NUM(A, 0x20, 2, m_x), NUM(A, 0x22, 2, m_y), NUM(A, 0x24, 2, m_destX), NUM(A, 0x26, 2, m_destY),
     NUM(A, 0x28, 4, m_flags), NUM(A, 0x2C, 2, m_placement), NUM(A, 0x2E, 1, m_nameLetter), NUM(A, 0x34, 2, m_facing),
     NUM(A, 0x38, 4, m_expiry), NUM(A, 0x3C, 2, m_wanderDistance), NUM(A, 0x3E, 2, m_secondDistance),
     NUM(A, 0x40, 4, m_schedule), NUM(A, 0x44, 4, m_talkCount)},
    {NAME(A, 0x00, 32, m_scriptName), NAME(A, 0x48, 8, m_dialog), NAME(A, 0x50, 8, m_scriptLevel0),
     NAME(A, 0x58, 8, m_scriptLevel6), NAME(A, 0x60, 8, m_scriptLevel4), NAME(A, 0x68, 8, m_scriptLevel5),
     NAME(A, 0x70, 8, m_scriptLevel7), NAME(A, 0x78, 8, m_scriptLevel2), NAME(A, 0x80, 8, m_creature),
     NAME(A, 0x90, 32, m_displayName)},
};

using R = CAreaFileRegion;
// The outline's count (0x2A) and first vertex (0x2C) are left to FullImage, since they must lie
// inside kVertexTable.
const RecordFields<R> kRegion{
    3,
    {NUM(R, 0x20, 2, m_type), NUM(R, 0x22, 2, m_boxLeft), NUM(R, 0x24, 2, m_boxTop), NUM(R, 0x26, 2, m_boxRight),
     NUM(R, 0x28, 2, m_boxBottom), NUM(R, 0x34, 4, m_cursor), NUM(R, 0x60, 4, m_flags), NUM(R, 0x64, 4, m_text),
     NUM(R, 0x68, 2, m_trapDetect), NUM(R, 0x6A, 2, m_trapRemove), NUM(R, 0x6C, 2, m_trapped),
     NUM(R, 0x6E, 2, m_trapDetected), NUM(R, 0x70, 2, m_launchX), NUM(R, 0x72, 2, m_launchY), NUM(R, 0x84, 2, m_useX),
     NUM(R, 0x86, 2, m_useY)},
    {NAME(R, 0x00, 32, m_name), NAME(R, 0x38, 8, m_destArea), NAME(R, 0x40, 32, m_destEntrance),
     NAME(R, 0x74, 8, m_key), NAME(R, 0x7C, 8, m_script)},
};

using S = CAreaFileSpawnPoint;
// Arrays are checked at their first and last elements, which fixes both start and stride: ten
// 8-byte names from 0x24 put the last at 0x24 + 72 = 0x6C. The creature count is written as 0x1000
// + 0x74 * 5 + 4 = 4680, so this also requires the reader to hand the count back without limiting
// it to ten.
const RecordFields<S> kSpawnPoint{
    4,
    {NUM(S, 0x20, 2, m_x), NUM(S, 0x22, 2, m_y), NUM(S, 0x74, 2, m_creatureCount), NUM(S, 0x88, 4, m_schedule),
     NUM(S, 0x8C, 2, m_dayProbability), NUM(S, 0x8E, 2, m_nightProbability), NUM(S, 0x98, 1, m_weights[0]),
     NUM(S, 0xA1, 1, m_weights[9])},
    {NAME(S, 0x00, 32, m_name), NAME(S, 0x24, 8, m_creatures[0]), NAME(S, 0x6C, 8, m_creatures[9])},
};

using E = CAreaFileEntrance;
// The last kept byte, 0x26 + 65 = 0x67, is the final byte of the 104-byte record, so the check
// covers the structure's full length.
const RecordFields<E> kEntrance{
    5,
    {NUM(E, 0x20, 2, m_x), NUM(E, 0x22, 2, m_y), NUM(E, 0x24, 2, m_facing), NUM(E, 0x26, 1, m_kept[0]),
     NUM(E, 0x67, 1, m_kept[65])},
    {NAME(E, 0x00, 32, m_name)},
};

using C = CAreaFileContainer;
// The item list (0x40, 0x44) and the outline (0x50, 0x54) are set by FullImage to match the
// sections it really writes.
const RecordFields<C> kContainer{
    6,
    {NUM(C, 0x20, 2, m_x), NUM(C, 0x22, 2, m_y), NUM(C, 0x24, 2, m_type), NUM(C, 0x26, 2, m_lockDifficulty),
     NUM(C, 0x28, 4, m_flags), NUM(C, 0x2C, 2, m_trapDetect), NUM(C, 0x2E, 2, m_trapRemove),
     NUM(C, 0x30, 2, m_trapped), NUM(C, 0x32, 2, m_trapDetected), NUM(C, 0x34, 2, m_launchX),
     NUM(C, 0x36, 2, m_launchY), NUM(C, 0x38, 2, m_boxLeft), NUM(C, 0x3A, 2, m_boxTop), NUM(C, 0x3C, 2, m_boxRight),
     NUM(C, 0x3E, 2, m_boxBottom), NUM(C, 0x56, 2, m_kept56), NUM(C, 0x80, 4, m_kept80), NUM(C, 0x84, 4, m_kept84)},
    {NAME(C, 0x00, 32, m_name), NAME(C, 0x48, 8, m_trapScript), NAME(C, 0x58, 32, m_keptName),
     NAME(C, 0x78, 8, m_key)},
};

using I = CAreaFileItem;
const RecordFields<I> kItem{
    7,
    {NUM(I, 0x08, 2, m_value), NUM(I, 0x0A, 2, m_usage[0]), NUM(I, 0x0C, 2, m_usage[1]), NUM(I, 0x0E, 2, m_usage[2]),
     NUM(I, 0x10, 4, m_flags)},
    {NAME(I, 0x00, 8, m_item)},
};

using O = CAreaFileSound;
// As with spawn points, the sound count is far larger than the ten names and must come back as
// stored. The byte at 0xD3 is the last of the 212-byte record.
const RecordFields<O> kSound{
    8,
    {NUM(O, 0x20, 2, m_x), NUM(O, 0x22, 2, m_y), NUM(O, 0x24, 2, m_radius), NUM(O, 0x26, 2, m_kept26),
     NUM(O, 0x28, 4, m_pitchVariation), NUM(O, 0x2C, 2, m_volumeVariation), NUM(O, 0x2E, 2, m_volume),
     NUM(O, 0x80, 2, m_soundCount), NUM(O, 0x82, 2, m_kept82), NUM(O, 0x84, 4, m_interval),
     NUM(O, 0x88, 4, m_intervalVariation), NUM(O, 0x8C, 4, m_schedule), NUM(O, 0x90, 4, m_flags),
     NUM(O, 0xD3, 1, m_kept94[63])},
    {NAME(O, 0x00, 32, m_name), NAME(O, 0x30, 8, m_sounds[0]), NAME(O, 0x78, 8, m_sounds[9])},
};

using V = CAreaFileVariable;
// The string value runs from 0x34 to the end of the 84-byte record and has no terminator, so
// reading it past its 32 characters would leave the record.
const RecordFields<V> kVariable{
    9,
    {NUM(V, 0x20, 2, m_type), NUM(V, 0x22, 2, m_resType), NUM(V, 0x24, 1, m_kept24[0]), NUM(V, 0x28, 4, m_intValue),
     NUM(V, 0x2C, 1, m_kept2C[0])},
    {NAME(V, 0x00, 32, m_name), NAME(V, 0x34, 32, m_stringValue)},
};

using D = CAreaFileDoor;
// Four vertex lists are absent here: open and closed outlines, open and closed cells. Their first
// indices and counts come from FullImage and are compared through the list table in the first
// test.
const RecordFields<D> kDoor{
    10,
    {NUM(D, 0x28, 4, m_flags), NUM(D, 0x38, 2, m_openBox[0]), NUM(D, 0x3A, 2, m_openBox[1]),
     NUM(D, 0x3C, 2, m_openBox[2]), NUM(D, 0x3E, 2, m_openBox[3]), NUM(D, 0x40, 2, m_closedBox[0]),
     NUM(D, 0x42, 2, m_closedBox[1]), NUM(D, 0x44, 2, m_closedBox[2]), NUM(D, 0x46, 2, m_closedBox[3]),
     NUM(D, 0x54, 2, m_kept54), NUM(D, 0x56, 2, m_kept56), NUM(D, 0x68, 4, m_cursor), NUM(D, 0x6C, 2, m_trapDetect),
     NUM(D, 0x6E, 2, m_trapRemove), NUM(D, 0x70, 2, m_trapped), NUM(D, 0x72, 2, m_trapDetected),
     NUM(D, 0x74, 2, m_launchX), NUM(D, 0x76, 2, m_launchY), NUM(D, 0x88, 4, m_kept88),
     NUM(D, 0x8C, 4, m_lockDifficulty), NUM(D, 0x90, 2, m_approach1[0]), NUM(D, 0x92, 2, m_approach1[1]),
     NUM(D, 0x94, 2, m_approach2[0]), NUM(D, 0x96, 2, m_approach2[1]), NUM(D, 0x98, 4, m_kept98)},
    {NAME(D, 0x00, 32, m_name), NAME(D, 0x20, 8, m_doorId), NAME(D, 0x58, 8, m_openSound),
     NAME(D, 0x60, 8, m_closeSound), NAME(D, 0x78, 8, m_key), NAME(D, 0x80, 8, m_script),
     NAME(D, 0x9C, 32, m_triggerName)},
};

using T_ = CAreaFileStatic;
const RecordFields<T_> kStatic{
    11,
    {NUM(T_, 0x20, 2, m_x), NUM(T_, 0x22, 2, m_y), NUM(T_, 0x24, 4, m_schedule), NUM(T_, 0x30, 2, m_sequence),
     NUM(T_, 0x32, 2, m_frame), NUM(T_, 0x34, 4, m_flags), NUM(T_, 0x38, 2, m_height), NUM(T_, 0x3E, 1, m_playChance),
     NUM(T_, 0x3F, 1, m_period), NUM(T_, 0x48, 2, m_kept48), NUM(T_, 0x4A, 2, m_kept4A)},
    {NAME(T_, 0x00, 32, m_name), NAME(T_, 0x28, 8, m_animation)},
};

using B = CAreaFileTiledObject;
// Here the cell indices are ordinary made-up numbers: the first one is 0x10000140, far outside the
// 13 vertices of the image. The test still expects an empty log, so the reader has to return these
// fields without following them.
const RecordFields<B> kTiled{
    12,
    {NUM(B, 0x28, 4, m_flags), NUM(B, 0x2C, 4, m_firstCellsFirst), NUM(B, 0x30, 2, m_firstCellsCount),
     NUM(B, 0x32, 2, m_secondCellsCount), NUM(B, 0x34, 4, m_secondCellsFirst)},
    {NAME(B, 0x00, 32, m_name), NAME(B, 0x20, 8, m_tileId)},
};

using N = CAreaFileMapNote;
// Only the two ends of the 52 bytes are written and checked; a structure of another length would
// miss the byte at 0x33.
const RecordFields<N> kNote{13, {NUM(N, 0x00, 1, m_bytes[0]), NUM(N, 0x33, 1, m_bytes[51])}, {}};

using P = CAreaFileProjectileTrap;
// The effect data's offset (0x08) and its 16-bit size (0x0C) are set by FullImage.
const RecordFields<P> kTrap{
    14,
    {NUM(P, 0x0E, 2, m_counter), NUM(P, 0x10, 2, m_kept10), NUM(P, 0x12, 2, m_kept12), NUM(P, 0x14, 2, m_x),
     NUM(P, 0x16, 2, m_y), NUM(P, 0x18, 2, m_z), NUM(P, 0x1A, 1, m_kept1A), NUM(P, 0x1B, 1, m_ownerSlot)},
    {NAME(P, 0x00, 8, m_projectile)},
};

using M = CAreaFileMusic;
// The two ambient volumes are not listed, because ReadMusic may change them and Check expects a
// value back exactly as written.
const RecordFields<M> kMusic{
    15,
    {NUM(M, 0x00, 4, m_songs[0]), NUM(M, 0x24, 4, m_songs[9]), NUM(M, 0x28, 1, m_kept28[0]),
     NUM(M, 0x3C, 1, m_kept3C[0]), NUM(M, 0x8F, 1, m_kept50[63])},
    {NAME(M, 0x30, 8, m_dayAmbient), NAME(M, 0x44, 8, m_nightAmbient)},
};

using X = CAreaFileRestEncounter;
const RecordFields<X> kRest{16, {NUM(X, 0x00, 1, m_bytes[0]), NUM(X, 0xE3, 1, m_bytes[227])}, {}};

// The size is that of the record in the file, not sizeof of the structure, so the two are stated
// independently. Callers then set the list and data fields on the returned record.
template <class T>
AreaRecord Filled(const RecordFields<T>& fields, size_t size)
{
    AreaRecord r(size);
    fields.Write(r);
    return r;
}

// Where the test puts each section; the header's offset fields must say so.
struct Placement {
    // Entries stand in the same order as the records list in FullImage, which pairs the two by
    // index. A section added to one must be added at the same position in the other.
    AreaSection section;
    uint32_t offset;
};
// Each slot must be large enough for its records, as the places are fixed. The actor, 272 bytes at
// 0x400, ends at 0x510, and the region that follows starts at 0x600. Gaps also make sure that the
// sections are found through the header and not by adding up sizes.
const Placement kPlacements[] = {
    {AreaSection::Actors, 0x400},     {AreaSection::Regions, 0x600},  {AreaSection::SpawnPoints, 0x700},
    {AreaSection::Entrances, 0x800},  {AreaSection::Containers, 0x900}, {AreaSection::Items, 0xA00},
    {AreaSection::Vertices, 0xB00},   {AreaSection::Sounds, 0xC00},   {AreaSection::Variables, 0xD00},
    {AreaSection::Doors, 0xE00},      {AreaSection::Statics, 0xF00},  {AreaSection::TiledObjects, 0x1000},
    {AreaSection::MapNotes, 0x1100},  {AreaSection::Traps, 0x1200},
};
// Blocks that are no record sections; the header or a record points to them directly. They follow
// the last section at 0x1200 and are likewise spaced 0x100 apart.
constexpr uint32_t kExploredAt = 0x1300, kMusicAt = 0x1400, kRestAt = 0x1500, kCreatureAt = 0x1600,
                   kEffectsAt = 0x1700;

// Vertex lists in the order the image builder appends them, so that the
// records come back from the builder with the same first indices.
const std::vector<std::pair<int16_t, int16_t>> kVertexTable = {
    {10, 20}, {30, 20}, {30, 40},  // container outline
    {1, 2},   {3, 4},              // door: open outline
    {5, 6},   {7, 8},              // closed outline
    {9, 10},  {11, 12},            // open cells
    {13, 14},                      // closed cells
    {100, 100}, {200, 120}, {150, 300},  // region outline
};

// 8 characters and 92 filler bytes, 100 in all. The filler differs from that of the effect data
// and the explored bitmap, so a block read from the wrong place is noticed.
std::string CreatureData()
{
    return std::string("CRE V1.0") + std::string(92, '\x5A');
}

std::string EffectData()
{
    return std::string(30, '\x6B');
}

std::string FullImage()
{
    AreaFileWriter w;
    kHeader.Write(w.Header());

    AreaRecord actor = Filled(kActor, 272);
    // Replaces nothing written by the table; these two fields only become valid once CreatureData
    // is placed at kCreatureAt below.
    actor.U32(0x88, kCreatureAt).U32(0x8C, uint32_t(CreatureData().size()));
    AreaRecord container = Filled(kContainer, 192);
    // One item from index 0, and outline vertices 0 to 2.
    container.U32(0x40, 0).U32(0x44, 1).U32(0x50, 0).U16(0x54, 3);
    AreaRecord door = Filled(kDoor, 200);
    // Each pair is a first index and a count into kVertexTable: open outline 3 and 2, closed
    // outline 5 and 2, open cells 7 and 2, closed cells 9 and 1. The lists follow on from the
    // container's three vertices without gap or overlap.
    door.U32(0x2C, 3).U16(0x30, 2).U32(0x34, 5).U16(0x32, 2).U32(0x48, 7).U16(0x4C, 2).U32(0x50, 9).U16(0x4E, 1);
    AreaRecord region = Filled(kRegion, 196);
    // The last three vertices of the table, 10 to 12.
    region.U32(0x2C, 10).U16(0x2A, 3);
    AreaRecord trap = Filled(kTrap, 28);
    trap.U32(0x08, kEffectsAt).U16(0x0C, uint16_t(EffectData().size()));

    // Same order as kPlacements. Each section has one record except the vertices, which are shared
    // by container, door and region.
    const std::vector<std::vector<AreaRecord>> records = {
        {actor},
        {region},
        {Filled(kSpawnPoint, 200)},
        {Filled(kEntrance, 104)},
        {container},
        {Filled(kItem, 20)},
        AreaFileWriter::Vertices(kVertexTable),
        {Filled(kSound, 212)},
        {Filled(kVariable, 84)},
        {door},
        {Filled(kStatic, 76)},
        {Filled(kTiled, 104)},
        {Filled(kNote, 52)},
        {trap},
    };
    for (size_t i = 0; i < records.size(); ++i)
        w.SectionAt(kPlacements[i].section, records[i], kPlacements[i].offset);
    // Placing bytes does not tell the header about them, so each such block needs its own header
    // write next to it: size and offset for the bitmap, the offset alone for the fixed-size music
    // and rest blocks.
    w.Place(kExploredAt, std::string(42, '\x3C'));
    w.Header().U32(0x9C, 42).U32(0xA0, kExploredAt);
    w.Place(kMusicAt, Filled(kMusic, 144).Bytes());
    w.Header().U32(0xBC, kMusicAt);
    w.Place(kRestAt, Filled(kRest, 228).Bytes());
    w.Header().U32(0xC0, kRestAt);
    w.Place(kCreatureAt, CreatureData());
    w.Place(kEffectsAt, EffectData());
    return w.Image();
}

// An absent block gives an empty string, so comparing it with expected data fails cleanly instead
// of reading through a null pointer.
std::string Bytes(const CAreaFileBlock& block)
{
    return block.pData != nullptr ? std::string(reinterpret_cast<const char*>(block.pData), block.nSize) : "";
}

// Takes any object's memory whole, which also works for array members such as m_script, where T is
// the array type. For a CAreaFileBlock the non-template overload wins, so the data it points to is
// compared and not the pointer.
template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

class CAreaFileReaderTest : public AreaFileFixture {};

} // namespace

TEST_F(CAreaFileReaderTest, EveryHeaderFieldAndEveryRecordFieldReadsBack)
{
    CAreaFileRef ref;
    Bind(ref, "AR0100", FullImage());
    // Started after Bind, so writing and scanning the override folder cannot add lines; only the
    // demand and the reading are covered.
    LogCapture log;
    const uint8_t* data = static_cast<const uint8_t*>(ref.Demand());
    ASSERT_NE(data, nullptr);
    CAreaFileReader reader(data, ref.GetDataSize(), "AR0100");
    ASSERT_TRUE(reader.IsValid());
    // Checked once after construction and again at the end of the test, because the reading calls
    // in between may log too.
    EXPECT_TRUE(log.Lines().empty());

    const CAreaFileHeader& h = reader.GetHeader();
    kHeader.Check(h, "header");
    const struct {
        const char* name;
        uint32_t offset;
        uint32_t expected;
    } sectionOffsets[] = {
        {"actors", h.m_actorsOffset, 0x400},       {"regions", h.m_regionsOffset, 0x600},
        {"spawn points", h.m_spawnPointsOffset, 0x700}, {"entrances", h.m_entrancesOffset, 0x800},
        {"containers", h.m_containersOffset, 0x900}, {"items", h.m_itemsOffset, 0xA00},
        {"vertices", h.m_verticesOffset, 0xB00},   {"sounds", h.m_soundsOffset, 0xC00},
        {"variables", h.m_variablesOffset, 0xD00}, {"doors", h.m_doorsOffset, 0xE00},
        {"statics", h.m_staticsOffset, 0xF00},     {"tiled objects", h.m_tiledObjectsOffset, 0x1000},
        {"map notes", h.m_mapNotesOffset, 0x1100}, {"traps", h.m_trapsOffset, 0x1200},
        {"explored", h.m_exploredOffset, kExploredAt}, {"explored size", h.m_exploredSize, 42},
        {"music", h.m_musicOffset, kMusicAt},      {"rest", h.m_restEncounterOffset, kRestAt},
    };
    for (const auto& s : sectionOffsets)
        EXPECT_EQ(s.offset, s.expected) << s.name;

    // Fatal checks, since the field checks below index record 0 of every section and the vertex
    // loop relies on the full table being there.
    ASSERT_EQ(reader.m_actors.GetCount(), 1u);
    ASSERT_EQ(reader.m_regions.GetCount(), 1u);
    ASSERT_EQ(reader.m_spawnPoints.GetCount(), 1u);
    ASSERT_EQ(reader.m_entrances.GetCount(), 1u);
    ASSERT_EQ(reader.m_containers.GetCount(), 1u);
    ASSERT_EQ(reader.m_items.GetCount(), 1u);
    ASSERT_EQ(reader.m_vertices.GetCount(), kVertexTable.size());
    ASSERT_EQ(reader.m_sounds.GetCount(), 1u);
    ASSERT_EQ(reader.m_variables.GetCount(), 1u);
    ASSERT_EQ(reader.m_doors.GetCount(), 1u);
    ASSERT_EQ(reader.m_statics.GetCount(), 1u);
    ASSERT_EQ(reader.m_tiledObjects.GetCount(), 1u);
    ASSERT_EQ(reader.m_mapNotes.GetCount(), 1u);
    ASSERT_EQ(reader.m_traps.GetCount(), 1u);

    kActor.Check(reader.m_actors[0], "actor");
    kRegion.Check(reader.m_regions[0], "region");
    kSpawnPoint.Check(reader.m_spawnPoints[0], "spawn point");
    kEntrance.Check(reader.m_entrances[0], "entrance");
    kContainer.Check(reader.m_containers[0], "container");
    kItem.Check(reader.m_items[0], "item");
    kSound.Check(reader.m_sounds[0], "ambient sound");
    kVariable.Check(reader.m_variables[0], "variable");
    kDoor.Check(reader.m_doors[0], "door");
    kStatic.Check(reader.m_statics[0], "static animation");
    kTiled.Check(reader.m_tiledObjects[0], "tiled object");
    kNote.Check(reader.m_mapNotes[0], "map note");
    kTrap.Check(reader.m_traps[0], "projectile trap");
    CAreaFileRestEncounter rest;
    reader.ReadRestEncounter(rest);
    kRest.Check(rest, "rest block");

    // The music block's volumes are capped, so they are checked apart.
    CAreaFileMusic music;
    reader.ReadMusic(music);
    kMusic.Check(music, "music block");
    EXPECT_EQ(music.m_dayAmbientVolume, 0u);

    // The list fields and the blocks they lead to.
    const CAreaFileDoor door = reader.m_doors[0];
    const struct {
        const char* name;
        uint32_t first, count, wantFirst, wantCount;
    } lists[] = {
        {"door open", door.m_openFirst, door.m_openCount, 3, 2},
        {"door closed", door.m_closedFirst, door.m_closedCount, 5, 2},
        {"door open cells", door.m_openCellsFirst, door.m_openCellsCount, 7, 2},
        {"door closed cells", door.m_closedCellsFirst, door.m_closedCellsCount, 9, 1},
        {"region outline", reader.m_regions[0].m_outlineFirst, reader.m_regions[0].m_outlineCount, 10, 3},
        {"container outline", reader.m_containers[0].m_outlineFirst, reader.m_containers[0].m_outlineCount, 0, 3},
        {"container items", reader.m_containers[0].m_itemFirst, reader.m_containers[0].m_itemCount, 0, 1},
    };
    for (const auto& l : lists) {
        EXPECT_EQ(l.first, l.wantFirst) << l.name;
        EXPECT_EQ(l.count, l.wantCount) << l.name;
    }
    // Compares every vertex by index, so the order of the table is covered as well as its length.
    for (size_t i = 0; i < kVertexTable.size(); ++i) {
        EXPECT_EQ(reader.m_vertices[uint32_t(i)].x, kVertexTable[i].first) << i;
        EXPECT_EQ(reader.m_vertices[uint32_t(i)].y, kVertexTable[i].second) << i;
    }
    EXPECT_EQ(Bytes(reader.GetCreatureData(reader.m_actors[0])), CreatureData());
    EXPECT_EQ(Bytes(reader.GetEffectData(reader.m_traps[0])), EffectData());
    EXPECT_EQ(Bytes(reader.GetExplored()), std::string(42, '\x3C'));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CAreaFileReaderTest, RecordsWrittenThroughTheImageBuilderReadBackAsTheSameBytes)
{
    const std::string image = FullImage();
    CAreaFileReader first(image.data(), uint32_t(image.size()), "AR0100");
    ASSERT_TRUE(first.IsValid());

    CAreaFileBuilder builder;
    // Copies the whole header, including the first image's offsets and its tiled-object count.
    // Build has to replace these, as the end of the test confirms.
    builder.m_header = first.GetHeader();
    first.ReadMusic(builder.m_music);
    first.ReadRestEncounter(builder.m_rest);
    const CAreaFileBlock explored = first.GetExplored();
    builder.SetExplored(explored.pData, explored.nSize);
    // Takes the vertices of one list out of the shared table, because the builder is given each
    // outline as its own vector.
    auto list = [&](uint32_t firstIndex, uint32_t count) {
        std::vector<CAreaFileVertex> v(count);
        first.m_vertices.CopyTo(v.data(), firstIndex, count);
        return v;
    };
    const CAreaFileProjectileTrap trap = first.m_traps[0];
    const CAreaFileBlock effects = first.GetEffectData(trap);
    // The size fits the cast: the file keeps it in 16 bits and the block is 30 bytes long.
    builder.AddTrap(trap, effects.pData, uint16_t(effects.nSize));
    builder.AddStatic(first.m_statics[0]);
    builder.AddSound(first.m_sounds[0]);
    builder.AddSpawnPoint(first.m_spawnPoints[0]);
    const CAreaFileActor actor = first.m_actors[0];
    const CAreaFileBlock creature = first.GetCreatureData(actor);
    builder.AddActor(actor, creature.pData, creature.nSize);
    const CAreaFileDoor door = first.m_doors[0];
    // The door still carries its indices from the first image. They must come out the same
    // although door, region and container are added in that order, while kVertexTable starts with
    // the container: first indices may not simply follow the order of the Add calls.
    builder.AddDoor(door, list(door.m_openFirst, door.m_openCount), list(door.m_closedFirst, door.m_closedCount),
                    list(door.m_openCellsFirst, door.m_openCellsCount),
                    list(door.m_closedCellsFirst, door.m_closedCellsCount));
    const CAreaFileRegion region = first.m_regions[0];
    builder.AddRegion(region, list(region.m_outlineFirst, region.m_outlineCount));
    const CAreaFileContainer container = first.m_containers[0];
    builder.AddContainer(container, list(container.m_outlineFirst, container.m_outlineCount), {first.m_items[0]});
    builder.AddVariable(first.m_variables[0]);
    builder.AddEntrance(first.m_entrances[0]);
    builder.AddMapNote(first.m_mapNotes[0]);

    uint32_t size = 0;
    uint8_t* written = builder.Build(&size);
    ASSERT_NE(written, nullptr);
    // ComputeSize and Build have to agree on the size, or a caller that plans with one would be
    // wrong about the other.
    EXPECT_EQ(size, builder.ComputeSize());
    CAreaFileReader second(written, size, "AR0100");
    ASSERT_TRUE(second.IsValid());

    // Only where the data blocks lie may differ.
    CAreaFileActor actor2 = second.m_actors[0];
    EXPECT_EQ(Bytes(second.GetCreatureData(actor2)), CreatureData());
    // Has to come after the creature data was read: until here the copy needs the second image's
    // own offset to find its block. With the first image's offset put in, all remaining bytes of
    // the record must be equal. The trap below is handled in the same way.
    actor2.m_creatureOffset = actor.m_creatureOffset;
    EXPECT_EQ(Bytes(actor2), Bytes(actor));
    CAreaFileProjectileTrap trap2 = second.m_traps[0];
    EXPECT_EQ(Bytes(second.GetEffectData(trap2)), EffectData());
    trap2.m_effectOffset = trap.m_effectOffset;
    EXPECT_EQ(Bytes(trap2), Bytes(trap));

    // Whole-record comparison, so the first indices and counts of all four lists must be identical
    // too.
    EXPECT_EQ(Bytes(second.m_doors[0]), Bytes(door));
    EXPECT_EQ(Bytes(second.m_regions[0]), Bytes(region));
    EXPECT_EQ(Bytes(second.m_containers[0]), Bytes(container));
    EXPECT_EQ(Bytes(second.m_items[0]), Bytes(first.m_items[0]));
    EXPECT_EQ(Bytes(second.m_statics[0]), Bytes(first.m_statics[0]));
    EXPECT_EQ(Bytes(second.m_sounds[0]), Bytes(first.m_sounds[0]));
    EXPECT_EQ(Bytes(second.m_spawnPoints[0]), Bytes(first.m_spawnPoints[0]));
    EXPECT_EQ(Bytes(second.m_variables[0]), Bytes(first.m_variables[0]));
    EXPECT_EQ(Bytes(second.m_entrances[0]), Bytes(first.m_entrances[0]));
    EXPECT_EQ(Bytes(second.m_mapNotes[0]), Bytes(first.m_mapNotes[0]));
    ASSERT_EQ(second.m_vertices.GetCount(), first.m_vertices.GetCount());
    for (uint32_t i = 0; i < first.m_vertices.GetCount(); ++i)
        EXPECT_EQ(Bytes(second.m_vertices[i]), Bytes(first.m_vertices[i])) << i;
    EXPECT_EQ(Bytes(second.GetExplored()), Bytes(explored));
    CAreaFileMusic music1, music2;
    CAreaFileRestEncounter rest1, rest2;
    // Compared as ReadMusic returns them, not as raw image bytes, so any change it makes applies
    // equally to both sides.
    first.ReadMusic(music1);
    second.ReadMusic(music2);
    first.ReadRestEncounter(rest1);
    second.ReadRestEncounter(rest2);
    EXPECT_EQ(Bytes(music2), Bytes(music1));
    EXPECT_EQ(Bytes(rest2), Bytes(rest1));

    // The area's own header fields come through; tiled objects and the
    // fields that are never written do not.
    const CAreaFileHeader& h1 = first.GetHeader();
    const CAreaFileHeader& h2 = second.GetHeader();
    // One comparison for the header range that is copied as a unit; the area script and the rest
    // movie are compared by themselves below.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&h2) + kAreaRecordOffset,
                          reinterpret_cast<const uint8_t*>(&h1) + kAreaRecordOffset, kAreaRecordSize),
              0);
    EXPECT_EQ(Bytes(h2.m_script), Bytes(h1.m_script));
    EXPECT_EQ(Bytes(h2.m_restMovieNight), Bytes(h1.m_restMovieNight));
    EXPECT_EQ(second.m_tiledObjects.GetCount(), 0u);
    // The first image holds 0x1000 + 0x8E * 5 + 1 = 4807 here and the copied header carried it
    // into the builder, so zero shows that Build does not pass it on. The next field works the
    // same way.
    EXPECT_EQ(h2.m_unread8E, 0);
    EXPECT_EQ(h2.m_unused90, 0u);
    // Build hands the buffer to the caller, who releases it with free. It comes last because
    // second and h2 are used up to this point.
    free(written);
}

namespace {

AreaRecord Named(AreaSection section, const std::string& name)
{
    // A record of the section's own size. The copy below is limited to that size, since a vertex
    // has room for only four characters, its two 16-bit coordinates.
    AreaRecord r = datakit::AreaSectionRecord(section);
    // Records that start with a name; the others start with a resource name
    // (items, traps) or carry bytes (map notes, vertices).
    r.Text(0, name, std::min<size_t>(r.Size(), name.size()));
    return r;
}

// FirstBytes returns its entries in this same order, and the test below compares them by position,
// so both must be changed together.
const AreaSection kAllSections[] = {
    AreaSection::Actors,   AreaSection::Regions, AreaSection::SpawnPoints, AreaSection::Entrances,
    AreaSection::Containers, AreaSection::Items, AreaSection::Vertices,    AreaSection::Sounds,
    AreaSection::Variables, AreaSection::Doors,  AreaSection::Statics,     AreaSection::TiledObjects,
    AreaSection::MapNotes, AreaSection::Traps,
};

// The first bytes of record i of every section, by section.
std::vector<std::string> FirstBytes(const CAreaFileReader& r, uint32_t i)
{
    // Four bytes, because a vertex has no more. They are raw bytes, so the resource names of items
    // and traps are not upper-cased here.
    auto head = [](const auto& record) { return std::string(reinterpret_cast<const char*>(&record), 4); };
    // A section with too few records gives "-", which matches none of the four-character names, so
    // a missing record shows up as a difference and is never indexed.
    auto at = [&](const auto& section) { return section.GetCount() > i ? head(section[i]) : std::string("-"); };
    return {at(r.m_actors),     at(r.m_regions),   at(r.m_spawnPoints), at(r.m_entrances), at(r.m_containers),
            at(r.m_items),      at(r.m_vertices),  at(r.m_sounds),      at(r.m_variables), at(r.m_doors),
            at(r.m_statics),    at(r.m_tiledObjects), at(r.m_mapNotes), at(r.m_traps)};
}

} // namespace

TEST_F(CAreaFileReaderTest, SectionsInAnyOrderAreFoundThroughTheirOwnOffsets)
{
    AreaFileWriter w;
    std::vector<std::string> firsts, seconds;
    for (size_t s = 0; s < std::size(kAllSections); ++s) {
        // Names run from "Aaxy" for section 0 to "Anxy" for section 13, and from "Baxy" for the
        // second records, so both a swapped section and a wrong stride are visible.
        firsts.push_back(std::string("A") + char('a' + s) + "xy");
        seconds.push_back(std::string("B") + char('a' + s) + "xy");
    }
    // Last section first, each with two records.
    for (size_t s = std::size(kAllSections); s-- > 0;)
        w.Section(kAllSections[s], {Named(kAllSections[s], firsts[s]), Named(kAllSections[s], seconds[s])});
    const std::string image = w.Image();
    LogCapture log;
    CAreaFileReader reader(image.data(), uint32_t(image.size()), "AR0200");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(FirstBytes(reader, 0), firsts);
    EXPECT_EQ(FirstBytes(reader, 1), seconds);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CAreaFileReaderTest, DamagedSectionsAndBlocksReadAsAbsentWithOneLogLineEach)
{
    struct Case {
        // Names the case in failure messages.
        const char* damage;
        std::function<void(AreaFileWriter&)> write;
        // Applied to the finished image, because the writer itself lays out whole records.
        bool truncateLastByte;
        // Text that must appear in the single log line; it may be just a part of it.
        const char* logged;  // nullptr: nothing logged
        // Makes the reading calls as well as the checks. The log is counted after it has run, so
        // lines from the constructor and from these calls both count.
        std::function<bool(const CAreaFileReader&)> holds;
    };
    const Case cases[] = {
        {"count 0 with an offset past the end",
         [](AreaFileWriter& w) { w.SectionFields(AreaSection::Doors, 0x7FFFFFF0, 0); }, false, nullptr,
         [](const CAreaFileReader& r) { return r.m_doors.GetCount() == 0 && r.m_actors.GetCount() == 1; }},
        {"last door ends one byte past the image",
         [](AreaFileWriter& w) {
             // The header's 284 bytes and one 272-byte actor put the doors at 556. Two of 200
             // bytes end at 956, and dropping the last byte leaves 955. The whole section then
             // reads as empty, including the first door, which would still have fitted.
             w.Section(AreaSection::Doors, {Named(AreaSection::Doors, "D1"), Named(AreaSection::Doors, "D2")});
         },
         true, "Area AR0300: doors section (2 x 200 bytes at 556) runs past the 955-byte image",
         [](const CAreaFileReader& r) { return r.m_doors.GetCount() == 0 && r.m_actors.GetCount() == 1; }},
        {"a count that wraps 32 bits",
         [](AreaFileWriter& w) { w.SectionFields(AreaSection::MapNotes, 0xFFFFFFF0, 0xFFFFFFFF); }, false,
         "map notes section", [](const CAreaFileReader& r) { return r.m_mapNotes.GetCount() == 0; }},
        {"music block leaving 143 bytes",
         [](AreaFileWriter& w) { w.Header().U32(0xBC, uint32_t(w.Image().size()) - 143); }, false,
         "music block (144 bytes at",
         [](const CAreaFileReader& r) {
             // The image is 556 bytes, so the block starts at 413 and would end at 557, one byte
             // too far. ReadMusic must still fill the structure: songs become -1 and not 0, names
             // and volumes are empty.
             CAreaFileMusic m;
             r.ReadMusic(m);
             return m.m_songs[0] == -1 && m.m_songs[9] == -1 && m.m_dayAmbient[0] == 0 && m.m_dayAmbientVolume == 0;
         }},
        {"rest block past the end", [](AreaFileWriter& w) { w.Header().U32(0xC0, 0x10000); }, false,
         "rest-encounter block",
         [](const CAreaFileReader& r) {
             CAreaFileRestEncounter rest;
             // Filled with another value first, so the zeros checked below can only come from
             // ReadRestEncounter.
             std::memset(&rest, 0xEE, sizeof(rest));
             r.ReadRestEncounter(rest);
             return rest.m_bytes[0] == 0 && rest.m_bytes[227] == 0;
         }},
        {"explored bitmap past the end", [](AreaFileWriter& w) { w.Header().U32(0x9C, 5000).U32(0xA0, 300); },
         false, "explored bitmap (5000 bytes at 300)",
         [](const CAreaFileReader& r) { return r.GetExplored().pData == nullptr; }},
        {"creature data past the end",
         [](AreaFileWriter& w) {
             // Offset 400 lies inside the image and only the length is too big. The end,
             // 2147484047, no longer fits a signed 32-bit number.
             w.Section(AreaSection::Actors, {Named(AreaSection::Actors, "late").U32(0x88, 400).U32(0x8C, 0x7FFFFFFF)});
         },
         false, "actor's creature data (2147483647 bytes at 400)",
         [](const CAreaFileReader& r) {
             // The actor itself stays readable; only its data block is absent.
             return r.m_actors.GetCount() == 1 && r.GetCreatureData(r.m_actors[0]).pData == nullptr;
         }},
        {"trap effects past the end",
         [](AreaFileWriter& w) {
             // In 32-bit arithmetic 0xFFFFFFFF + 2 wraps to 1, which would look like an end inside
             // the image, so this case needs a bounds check that does not wrap.
             w.Section(AreaSection::Traps, {Named(AreaSection::Traps, "TRAP").U32(0x08, 0xFFFFFFFF).U16(0x0C, 2)});
         },
         false, "trap's effect data",
         [](const CAreaFileReader& r) {
             return r.m_traps.GetCount() == 1 && r.GetEffectData(r.m_traps[0]).pData == nullptr;
         }},
        {"a section inside the header",
         [](AreaFileWriter& w) { w.SectionFields(AreaSection::Vertices, 8, 2); }, false, nullptr,
         [](const CAreaFileReader& r) { return r.m_vertices.GetCount() == 2 && r.m_vertices[0].x == 0x5241; }},
    };
    // Every image starts with one good actor, so the cases can also check that damage in one
    // section leaves another one alone.
    for (const Case& c : cases) {
        AreaFileWriter w;
        w.Header().Text(0x08, "AR0300", 8);
        w.Section(AreaSection::Actors, {Named(AreaSection::Actors, "first")});
        c.write(w);
        std::string image = w.Image();
        if (c.truncateLastByte)
            image.pop_back();
        LogCapture log;
        CAreaFileReader reader(image.data(), uint32_t(image.size()), "AR0300");
        ASSERT_TRUE(reader.IsValid()) << c.damage;
        EXPECT_TRUE(c.holds(reader)) << c.damage;
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.Lines().empty()) << c.damage;
        } else {
            // Exactly one line, so a problem reported twice fails as well. Being fatal, it also
            // protects the access to the first line below.
            ASSERT_EQ(log.Lines().size(), 1u) << c.damage;
            EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << c.damage << ": " << log.Lines()[0];
            EXPECT_NE(log.Lines()[0].find("AR0300"), std::string::npos) << c.damage;
        }
    }
}

// The 283 and 284-byte cases sit on either side of the header size. With 284 bytes the header
// still announces a door that is cut off, yet the image is accepted: validity depends on the
// header, and a missing section is treated as empty.
TEST_F(CAreaFileReaderTest, ShortOrUnsignedImagesAreRefusedByTheResourceAndTheReader)
{
    AreaFileWriter w;
    w.Section(AreaSection::Doors, {Named(AreaSection::Doors, "door")});
    const std::string good = w.Image();
    const struct {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"GOOD", good, true},
        {"SHORT", good.substr(0, 283), false},
        {"HEADER", good.substr(0, 284), true},
        {"OTHER", "AREAV2.0" + good.substr(8), false},
    };
    for (const auto& c : cases) {
        CAreaFileRef ref;
        Bind(ref, c.name, c.bytes);
        LogCapture log;
        EXPECT_EQ(ref.Demand() != nullptr, c.accepted) << c.name;
        EXPECT_EQ(ref.GetDataSize(), c.accepted ? c.bytes.size() : 0u) << c.name;
        // Reads the bytes directly and not what the resource returned, so the reader's own refusal
        // is tested even where Demand gave null.
        CAreaFileReader reader(c.bytes.data(), uint32_t(c.bytes.size()), c.name);
        EXPECT_EQ(reader.IsValid(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(reader.m_doors.GetCount(), 0u) << c.name;
            // At least one line and not exactly one, because the resource and the reader each
            // examine the image while this log is open.
            EXPECT_GE(log.Count(std::string("Area ") + c.name + ": refused"), 1u) << c.name;
        }
    }
    LogCapture log;
    // A null pointer counts as an empty image whatever size is passed: the message has to say 0
    // bytes, not 5000.
    CAreaFileReader none(nullptr, 5000, "NONE");
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(log.Contains("Area NONE: refused, 0 bytes"));
}

TEST_F(CAreaFileReaderTest, TheSampleFilesAreSoundOrLoggedAsDamaged)
{
    const std::vector<std::string> files = datakit::SampleAreaFiles();
    ASSERT_EQ(files.size(), 5u);
    // One entry per sample, in the order SampleAreaFiles returns them. Samples 2 and 4 each log
    // one line; sample 4 keeps its door all the same, so its damage lies elsewhere.
    const struct {
        size_t logLines;
        uint32_t doors;
    } want[] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t i = 0; i < files.size(); ++i) {
        LogCapture log;
        CAreaFileReader reader(files[i].data(), uint32_t(files[i].size()), "SAMPLE");
        ASSERT_TRUE(reader.IsValid()) << i;
        EXPECT_EQ(log.Lines().size(), want[i].logLines) << i;
        EXPECT_EQ(reader.m_doors.GetCount(), want[i].doors) << i;
    }
    // Sample 1 is read again for its contents, as the loop above checks only log lines and doors.
    CAreaFileReader populated(files[1].data(), uint32_t(files[1].size()), "SAMPLE");
    EXPECT_EQ(populated.m_vertices.GetCount(), 13u);
    EXPECT_EQ(populated.GetCreatureData(populated.m_actors[0]).nSize, 72u);
    EXPECT_EQ(populated.GetEffectData(populated.m_traps[0]).nSize, 16u);
}
