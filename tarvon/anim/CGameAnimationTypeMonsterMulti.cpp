/*
 * Plays and draws a monster whose every frame is cut into m_quadrants parts, each part a cell of
 * its own in each of five group files. SetSequence looks up the group file and cycle group in a
 * table, then SetDirection gives all parts the cycle for the facing, loading their files first in
 * split mode. Render draws the current parts at one common point. The part count has to be final
 * before the cells are allocated, because Part() uses it as the row length of the array.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/anim/MonsterParts.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Facings 0 to 8 are stored per cycle group, so a cycle number is group * 9 + stored facing: group
// 2 at facing 3 is cycle 21.
constexpr int32_t kMultiFacings = 9;

// How a sequence of 1 to 16 is played: group file and palette, cycle
// group, random start and what is returned (-1: the sequence itself).
struct MultiSequence {
    int8_t file;
    int8_t group;
    bool randomStart;
    // A value of 0 or more replaces the sequence in SetSequence's result, so the attacks report 0
    // and emerge and hide report 7.
    int16_t returned;
};

// Indexed directly by the sequence number, so the order of rows matters. File numbers start at 1,
// while the palette array starts at 0.
constexpr MultiSequence kMultiSequences[17] = {
    {0, 0, false, 0},   // 0: not a row
    {4, 1, false, -1},  // awake
    {5, 1, false, -1},  // cast
    {2, 0, false, -1},  // conjure
    {4, 0, false, -1},  // damage
    {4, 1, false, -1},  // die
    {2, 0, true, -1},   // head turn
    {2, 0, true, 7},    // ready
    {5, 1, false, -1},  // shoot
    {4, 2, false, -1},  // twitch
    {1, 0, false, -1},  // walk
    {3, 0, false, 0},   // attack slash
    {3, 0, false, 0},   // attack backslash
    {3, 0, false, 0},   // attack jab
    {2, 0, true, 7},    // emerge
    {2, 0, true, 7},    // hide
    {4, 1, false, -1},  // sleep
};

// The built-in rows by low nibble: prefix, palette colour code (none for
// the plain bodies) and sound table (none: the prefix).
struct MultiRow {
    const char* resRef;
    const char* colours;
    const char* soundRef;
};

constexpr MultiRow kMultiRows[9] = {
    {"MDR1", nullptr, nullptr}, {"MDR2", nullptr, nullptr}, {"MDR3", nullptr, nullptr},
    {"MDR1", "GR", "MDR4"},     {"MDR1", "AQ", nullptr},    {"MDR1", "BL", "MDR5"},
    {"MDR1", "BR", "MDR6"},     {"MDR1", "MC", nullptr},    {"MDR1", "PU", "MDR7"},
};

// Where missiles leave the body, by stored facing, for the built-in rows.
constexpr int16_t kLaunchX[9] = {12, -96, -180, -225, -233, -212, -159, -93, -13};
// Both launch tables are indexed by stored facing; GetLaunchOffset flips x for the mirrored ones.
constexpr int16_t kLaunchY[9] = {163, 151, 115, 59, 0, -58, -101, -128, -144};

} // namespace

CGameAnimationTypeMonsterMulti::CGameAnimationTypeMonsterMulti(uint16_t id, const uint8_t* colors, int32_t facing)
{
    // This body has no colour ranges: the creature's colours do not apply.
    (void)colors;
    // The mask wraps any facing into 0 to 15: 16 becomes 0 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    // These values come before the INI is read, so a key the section leaves out keeps the value
    // given here.
    m_colorChunks = 255;
    m_bNewPalette = 0;
    m_quadrants = 1;
    m_doubleBlit = 0;
    m_splitCevs = 0;
    m_lastStoredDirection = 8;
    if (!ReadKindINI(id) && ((id >> 8) & 0xF) == 2)
        SetDefaults(id);
    // Part 0 answers the frame queries: a body has at least one part.
    m_quadrants = std::max<uint8_t>(m_quadrants, 1);
    SetMoveScaleFromTable(m_moveScale);
    if (!m_soundRef.IsValid()) {
        // Without a sound reference of its own the body uses the first eight characters of its
        // prefix, in upper case.
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();

    // One row of parts per group file: nine parts make 45 cells. Changing m_quadrants after this
    // would make Part() pick wrong cells.
    m_cells = std::make_unique<CVidCell[]>(size_t(kGroupFiles) * m_quadrants);
    m_splitGroupSuffix = m_splitDirectionSuffix = '0';
    if (!m_splitCevs) {
        for (int file = 1; file <= kGroupFiles; ++file)
            for (int part = 0; part < m_quadrants; ++part) {
                // File 2, part index 2 gives the ending "G23"; file and part digits both count
                // from 1 in the name.
                char ending[5] = {'G', char('0' + file), char('1' + part), 0};
                Part(file, part).SetResRef((m_resRef + ending).GetString());
            }
    }
    // In split mode SetDirection gives the second group file its parts.
    m_groupFile = 2;
    // SetDirection below reads the group file, group cell and cycle group, so all of them are set
    // first.
    m_groupCell = m_currentCell = &Part(2, 0);
    m_currentPalette = &m_palettes[1];
    m_cycleGroup = 0;
    SetDirection(m_direction);
}

CGameAnimationTypeMonsterMulti::~CGameAnimationTypeMonsterMulti() = default;

bool CGameAnimationTypeMonsterMulti::HasRow() const
{
    // Looks at the id alone, so an id in this range that is configured by the INI still gets the
    // built-in hit height, launch offsets and fallback walk sound.
    return ((m_animationID >> 8) & 0xF) == 2 && (m_animationID & 0xF) <= 8;
}

void CGameAnimationTypeMonsterMulti::SetDefaults(uint16_t id)
{
    m_moveScale = m_moveScaleCurrent = 14;
    m_soundFreq = 8;
    m_deathSound = "FAL_03B";
    m_personalSpace = 13;
    m_castFrame = 9;
    // Split mode and the part count decide how the constructor names and allocates the cells,
    // which it does after this call.
    m_splitCevs = 1;
    m_quadrants = 9;
    const int low = id & 0xF;
    if (low > 8)
        return;
    const MultiRow& row = kMultiRows[low];
    m_resRef = row.resRef;
    if (row.colours != nullptr) {
        m_bNewPalette = 1;
        for (int file = 0; file < kGroupFiles; ++file) {
            // Colour code "GR" gives MDR1_GR1 to MDR1_GR5, one palette per group file: eight
            // characters and the terminator.
            const char name[9] = {'M', 'D', 'R', '1', '_', row.colours[0], row.colours[1], char('1' + file), 0};
            m_palettes[file].SetResRef(name);
        }
    }
    // Setting this here keeps the constructor from deriving the sound from the prefix: low nibble
    // 3 draws MDR1 but sounds as MDR4.
    if (row.soundRef != nullptr)
        m_soundRef = row.soundRef;
}

int32_t CGameAnimationTypeMonsterMulti::StoredDirection() const
{
    // Facings past the last stored one use their mirror image: 9 becomes 7, 12 becomes 4 and 15
    // becomes 1, so with 8 as the last the result stays within 0 to 8.
    return m_direction <= m_lastStoredDirection ? m_direction : 16 - m_direction;
}

void CGameAnimationTypeMonsterMulti::LoadSplitPart(int file, int part)
{
    // Built from the prefix every time: a file that was missing leaves an
    // empty name, which must not blank the part for every later facing.
    const char ending[5] = {char('0' + file), char('1' + part), m_splitGroupSuffix, m_splitDirectionSuffix, 0};
    Part(file, part).SetResRef((m_resRef + ending).GetString());
}

void CGameAnimationTypeMonsterMulti::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    m_currentCell = m_groupCell;
    const int32_t stored = StoredDirection();
    m_splitDirectionSuffix = char('0' + stored);
    for (int part = 0; part < m_quadrants; ++part) {
        // The file is changed before the cycle is set, so the cycle applies to the new file. Split
        // files are addressed by the full cycle number too: group 1 at facing 3 is cycle 12 in
        // either mode.
        if (m_splitCevs)
            LoadSplitPart(m_groupFile, part);
        m_currentCell[part].SequenceSet(m_cycleGroup * kMultiFacings + stored);
    }
}

// Any number outside 1 to 16 keeps the current group, sets the facing again, rewinds to frame 0
// and is returned as it came.
int16_t CGameAnimationTypeMonsterMulti::SetSequence(int16_t sequence)
{
    int32_t frame = 0;
    int16_t returned = sequence;
    if (sequence > 0 && sequence <= 16) {
        const MultiSequence& row = kMultiSequences[sequence];
        // Compared before the members are overwritten. Head turn, ready, emerge and hide share
        // file 2, group 0, so moving between them is no change and starts at frame 0, not at a
        // random one.
        const bool changed = row.file != m_groupFile || uint16_t(row.group) != m_cycleGroup;
        m_groupFile = row.file;
        m_groupCell = &Part(row.file, 0);
        m_currentPalette = &m_palettes[row.file - 1];
        m_cycleGroup = uint16_t(row.group);
        // Must precede SetDirection, which builds the split file names from this digit.
        m_splitGroupSuffix = char('0' + m_cycleGroup);
        SetDirection(m_direction);
        // The cycle length is read after SetDirection has chosen the cycle. Part 0 supplies it,
        // and the one frame drawn goes to every part so that they stay in step.
        if (row.randomStart && changed)
            frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
        if (row.returned >= 0)
            returned = row.returned;
    } else {
        SetDirection(m_direction);
    }
    MonsterPartsSetFrame(m_currentCell, m_quadrants, frame);
    // Awake shares its cycle with die and sleep, but steps back once from the frame 0 just set.
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

void CGameAnimationTypeMonsterMulti::GetExtent(CRect& rect, CPoint& centre, int32_t height) const
{
    (void)height;
    GetBoundingRect(rect, centre);
}

void CGameAnimationTypeMonsterMulti::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                            uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    MonsterPartPass pass;
    pass.flags = flags | 0x80 | (IsMirrored() ? kDrawMirror : 0) | (transparency != 0 ? 0x6 : 0x4);
    pass.tint = tint;
    // Levels above 255 are cut: 300 is drawn as 255.
    pass.level = std::min(transparency, 255);
    pass.mirrored = IsMirrored() != 0;
    pass.cull = true;
    // A palette whose resource is not there is left out of the pass, and the parts are drawn
    // without a replacement.
    if (m_bNewPalette && m_currentPalette->GetRes() != nullptr) {
        pass.palette = m_currentPalette;
        pass.paletteEntries = &m_newPaletteEntries;
    }
    for (int part = 0; part < m_quadrants; ++part)
        MonsterPartsDrawPart(view, m_currentCell[part], point, pass);
}

void CGameAnimationTypeMonsterMulti::ClearColorEffects(uint8_t range)
{
    if (range > 15)
        return;
    // With no colour ranges, clearing any one range from 0 to 15 clears the effects of the whole
    // body.
    ClearColorEffectsAll();
}

void CGameAnimationTypeMonsterMulti::ClearColorEffectsAll()
{
    // Covers the cells of all five group files, not just the current ones, so a later change of
    // sequence does not bring an old effect back.
    for (int i = 0; i < kGroupFiles * m_quadrants; ++i)
        MonsterPartsClearCell(m_cells[size_t(i)], false, true, 0);
}

void CGameAnimationTypeMonsterMulti::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    // The range serves only as a bounds check; the effect goes on the whole body.
    SetColorEffectAll(kind, color, period);
}

void CGameAnimationTypeMonsterMulti::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    for (int i = 0; i < kGroupFiles * m_quadrants; ++i)
        MonsterAnimCellColorEffect(m_cells[size_t(i)], false, kind, 0, color, period);
}

// The result points into a member buffer that the next call overwrites. A configured sound goes
// first, with "-" giving an empty name; the built-in ids fall back to WAL_09.
const char* CGameAnimationTypeMonsterMulti::GetWalkSound(uint8_t terrainClass) const
{
    (void)terrainClass;
    m_walkSoundName[0] = 0;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound != "-")
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
    } else if (HasRow()) {
        MonsterAnimWalkName(m_walkSoundName, "WAL_09", 4);
    }
    return m_walkSoundName;
}

int32_t CGameAnimationTypeMonsterMulti::GetHitHeight() const
{
    return HasRow() ? 144 : 35;
}

void CGameAnimationTypeMonsterMulti::GetLaunchOffset(CPoint& offset) const
{
    if (HasRow()) {
        const int32_t stored = StoredDirection();
        // Facing 12 is stored as 4, which gives (-233, 0), and the flip below turns it into (233,
        // 0). For ids without a row the caller's offset stays, apart from that flip.
        offset = CPoint(kLaunchX[stored], kLaunchY[stored]);
    }
    if (IsMirrored())
        offset.x = -offset.x;
}

bool CGameAnimationTypeMonsterMulti::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                       CString& fourth) const
{
    // Only part 0 is reported; the other parts' names differ from it in the part digit.
    first = m_currentCell->GetResRef();
    second = third = fourth = CString();
    return true;
}

bool CGameAnimationTypeMonsterMulti::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_multi", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& multi = static_cast<CGameAnimationTypeMonsterMulti&>(animation);
        const int32_t number = AnimIniNumber(value);
        // Keys are told apart by their first four letters, so a new key must not share them with
        // another unless it is compared in full, as the palettes are.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("DOUB"): multi.m_doubleBlit = uint32_t(number); break;
        // Zero is accepted here; the constructor raises it to 1.
        case AnimIniCode("QUAD"): multi.m_quadrants = uint8_t(number); break;
        case AnimIniCode("SPLI"): multi.m_splitCevs = uint32_t(number); break;
        case AnimIniCode("RESR"): multi.m_resRef = value; break;
        case AnimIniCode("PALE"):
            for (int file = 0; file < kGroupFiles; ++file) {
                const char whole[9] = {'p', 'a', 'l', 'e', 't', 't', 'e', char('1' + file), 0};
                if (AnimIniKeyIs(key, whole)) {
                    // A named palette is drawn with, as the built-in rows'.
                    multi.m_bNewPalette = 1;
                    multi.m_palettes[file].SetResRef(AnimIniName(value, 8).GetString());
                }
            }
            break;
        default: break;
        }
    });
}

void CGameAnimationTypeMonsterMulti::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    int used = std::snprintf(keys, sizeof(keys), "double_blit=%d\nquadrants=%d\nresref=%s\nsplit_cevs=%d\n",
                             int(m_doubleBlit), int(m_quadrants), m_resRef.GetString(), int(m_splitCevs));
    // snprintf returns the length it wanted, so used can pass the buffer size after a cut. The
    // size test then ends the loop before the remaining size would wrap round.
    for (int file = 0; m_bNewPalette && file < kGroupFiles && used >= 0 && size_t(used) < sizeof(keys); ++file)
        used += std::snprintf(keys + used, sizeof(keys) - size_t(used), "palette%d=%s\n", file + 1,
                              m_palettes[file].GetResRef());
    WriteKindINI("monster_multi", keys, text, length);
}
