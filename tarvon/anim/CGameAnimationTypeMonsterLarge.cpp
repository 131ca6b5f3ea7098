/*
 * Plays a large creature from three cell files, each with an extend file for the facings above the
 * extend direction unless sprites are mirrored. Two families share the code: one has eight cycles
 * to a group, the other sixteen, and m_sixteen, fixed at construction, selects between them.
 * SetSequence looks up the file and cycle group in a table, then SetDirection works out the cycle
 * and sets m_currentCell, which stepping, measuring and drawing read. The body is either coloured
 * through m_palette or, with m_falseColor off, drawn in its files' own colours, and the colour
 * methods follow that choice.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/anim/MonsterParts.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// How a sequence of 1 to 16 is played by each family: the file (1 to 3),
// the cycle group and whether a new group starts at a random frame.
struct LargeSequence {
    // Counted from 1; SetSequence subtracts 1 to index its cell arrays. The 0 of the unused first
    // row would be out of range there.
    int8_t file;
    // Counts whole groups within the file; PlainCycle multiplies it by the family's 8 or 16.
    int8_t group;
    // Creatures that enter such a group together do not move in step.
    bool randomStart;
};

// The families place a sequence in different files and groups but share the number reported back.
struct LargeRow {
    LargeSequence eight;
    LargeSequence sixteen;
    int16_t returned;  // -1: the sequence itself
};

// Indexed by the sequence number itself. Sequence 13, for example, plays file 2, group 0 in the
// eight-cycle family, the same as 11, but has a group of its own, file 3, group 2, in the other;
// both return 0.
constexpr LargeRow kLargeSequences[17] = {
    {{0, 0, false}, {0, 0, false}, -1},  // 0: not a row
    {{3, 2, false}, {2, 3, false}, -1},  // awake
    {{3, 0, false}, {2, 1, false}, -1},  // cast
    {{1, 1, true}, {2, 1, false}, -1},   // conjure
    {{3, 1, false}, {2, 2, false}, -1},  // damage
    {{3, 2, false}, {2, 3, false}, -1},  // die
    {{1, 0, true}, {2, 0, true}, -1},    // head turn
    {{1, 1, true}, {2, 1, false}, 7},    // ready
    {{1, 1, true}, {2, 1, false}, 7},    // shoot
    {{3, 3, false}, {2, 4, false}, -1},  // twitch
    {{1, 2, false}, {1, 0, false}, -1},  // walk
    {{2, 0, false}, {3, 0, false}, 0},   // attack slash
    {{2, 1, false}, {3, 1, false}, 0},   // attack backslash
    {{2, 0, false}, {3, 2, false}, 0},   // attack jab
    {{1, 1, true}, {2, 1, false}, 7},    // emerge
    {{1, 1, true}, {2, 1, false}, 7},    // hide
    {{3, 2, false}, {2, 3, false}, -1},  // sleep
};

} // namespace

CGameAnimationTypeMonsterLarge::CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_groupCellExtend(&m_cellG1E), m_sixteen(false)
{
    // m_sixteen must already be set here: the INI section, the built-in row and the cycle
    // arithmetic used by Build depend on it.
    Build(id, colors, facing);
}

// The extra tag argument only selects this constructor and carries no data.
CGameAnimationTypeMonsterLarge::CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, int32_t facing,
                                                               Sixteen)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_groupCellExtend(&m_cellG1E), m_sixteen(true)
{
    Build(id, colors, facing);
}

CGameAnimationTypeMonsterLarge::~CGameAnimationTypeMonsterLarge() = default;

// Does the common construction in a fixed order: settings first, as they give the prefix and the
// colour mode, then the files, then the palette, and the facing last.
void CGameAnimationTypeMonsterLarge::Build(uint16_t id, const uint8_t* colors, int32_t facing)
{
    m_direction = int16_t(facing & 15);
    // Set before the settings are read, so that the INI or the built-in row can still turn it off.
    m_falseColor = 1;
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // The prefix serves as sound name only if neither source gave one.
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();
    const bool mirror = MonsterAnimSpriteMirror();
    // Prefix "MOGR" gives "MOGRG1" here and "MOGRG1E" for its extend cell.
    m_cellG1.SetResRef((m_resRef + "G1").GetString());
    m_cellG2.SetResRef((m_resRef + "G2").GetString());
    m_cellG3.SetResRef((m_resRef + "G3").GetString());
    if (!mirror) {
        m_cellG1E.SetResRef((m_resRef + "G1E").GetString());
        m_cellG2E.SetResRef((m_resRef + "G2E").GetString());
        m_cellG3E.SetResRef((m_resRef + "G3E").GetString());
    }
    m_groupCell = &m_cellG1;
    m_groupCellExtend = &m_cellG1E;
    m_currentCell = m_groupCell;
    // The creature's colours are written into the one palette first and then given to the cells;
    // those that found no file are passed over.
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        for (CVidCell* cell : {&m_cellG1, &m_cellG2, &m_cellG3, &m_cellG1E, &m_cellG2E, &m_cellG3E})
            if (cell->GetRes() != nullptr)
                cell->SetPalette(m_palette);
    }
    m_cycleGroup = 1;
    if (mirror) {
        // A mirrored shadow falls the wrong way: none is drawn.
        if (m_falseColor) {
            // The false-colour body loses its shadow through palette entry 1; the other kind has
            // to switch it off cell by cell, on the three base cells that mirroring draws from.
            m_palette.SetEntryRGB(1, 0x00FF00);
        } else {
            m_cellG1.m_bShadowOn = 0;
            m_cellG2.m_bShadowOn = 0;
            m_cellG3.m_bShadowOn = 0;
        }
    }
    // Facings 10 to 15 are the ones above it. SetDirection reads this value, so it has to be set
    // before the call.
    m_extendDirection = 9;
    SetDirection(m_direction);
}

// Fills in the built-in values for the ids it knows: subtype 0 of the eight-cycle family, 0 and 1
// of the other. Any other subtype leaves everything as it was.
void CGameAnimationTypeMonsterLarge::SetDefaults(uint16_t id)
{
    const int subtype = (id >> 8) & 0xF;
    const auto row = [this](const char* resRef, uint8_t speed, int32_t freq, uint8_t space) {
        m_resRef = resRef;
        m_moveScale = m_moveScaleCurrent = speed;
        m_soundFreq = freq;
        m_personalSpace = space;
        m_deathSound = "FAL_03B";
    };
    if (!m_sixteen) {
        if (subtype == 0)
            row("MOGR", 6, 8, 3);
        return;
    }
    if (subtype == 0) {
        row("MWYV", 8, 8, 3);
    } else if (subtype == 1) {
        row("MCAR", 6, 16, 5);
        m_colorBlood = 56;
        // A name given here keeps Build from deriving one from the prefix.
        m_soundRef = "mcwl";
    } else {
        return;
    }
    // Reached by both sixteen-cycle rows. These bodies keep their files' own colours, so the
    // creature's colour ranges do not apply to them.
    m_colorChunks = 255;
    m_falseColor = 0;
}

// The cycle of a facing when nothing is mirrored. For group 2 and facing 5 it is 2 * 16 + 5 = 37
// with sixteen cycles, and 2 * 8 + 5 / 2 = 18 with eight, where two neighbouring facings share
// one.
int32_t CGameAnimationTypeMonsterLarge::PlainCycle(int32_t facing) const
{
    return m_sixteen ? m_cycleGroup * 16 + facing : m_cycleGroup * 8 + facing / 2;
}

int32_t CGameAnimationTypeMonsterLarge::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// Selects the cell and cycle for a facing from m_groupCell, m_groupCellExtend and m_cycleGroup, so
// those must be up to date before it is called. The frame is left to the caller.
void CGameAnimationTypeMonsterLarge::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t d = m_direction;
    int32_t cycle = PlainCycle(d);
    if (!MonsterAnimSpriteMirror()) {
        // Extend files are numbered like the base ones: facing 12 in group 1 of the eight-cycle
        // family is cycle 8 + 6 = 14 of the extend cell.
        m_currentCell = d > m_extendDirection ? m_groupCellExtend : m_groupCell;
    } else {
        m_currentCell = m_groupCell;
        // Facing 12 in group 1 becomes 8 + 5 / 2 = 10 with eight cycles, the drawing of facings 4
        // and 5, and 16 + 5 = 21 with sixteen. In the sixteen-cycle walk, which is group 0 of the
        // first file, it becomes plain cycle 4.
        if (d > m_extendDirection) {
            // The other side's cycle, drawn mirrored; outside the walk the
            // sixteen-facing files count from one facing further round.
            if (!m_sixteen)
                cycle = m_cycleGroup * 8 + ((17 - d) % 16) / 2;
            else if (m_groupCell == &m_cellG1 && m_cycleGroup == 0)
                cycle = (16 - d) % 16;
            else
                cycle = m_cycleGroup * 16 + (17 - d) % 16;
        }
    }
    m_currentCell->SequenceSet(cycle);
}

// Starts a sequence and returns the number to be regarded as playing: 0 for the attacks 11 to 13,
// 7 for 7, 8, 14 and 15, otherwise the one asked for. Numbers outside 1 to 16 keep the file and
// group and restart at frame 0.
int16_t CGameAnimationTypeMonsterLarge::SetSequence(int16_t sequence)
{
    int32_t frame = 0;
    int16_t returned = sequence;
    if (sequence > 0 && sequence <= 16) {
        const LargeRow& row = kLargeSequences[sequence];
        const LargeSequence& play = m_sixteen ? row.sixteen : row.eight;
        CVidCell* files[3] = {&m_cellG1, &m_cellG2, &m_cellG3};
        CVidCell* extend[3] = {&m_cellG1E, &m_cellG2E, &m_cellG3E};
        CVidCell* file = files[play.file - 1];
        // Has to be worked out before the members are overwritten. Going from 7 to 3 in the
        // eight-cycle family stays in file 1, group 1, so the group starts at frame 0 rather than
        // at a random one.
        const bool changed = file != m_groupCell || uint16_t(play.group) != m_cycleGroup;
        m_groupCell = file;
        m_groupCellExtend = extend[play.file - 1];
        m_cycleGroup = uint16_t(play.group);
        // Comes before the random frame is drawn, because that needs the length of the cycle
        // selected here.
        SetDirection(m_direction);
        if (play.randomStart && changed)
            frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
        if (row.returned >= 0)
            returned = row.returned;
    } else {
        SetDirection(m_direction);
    }
    // Set after SetDirection, which may have moved m_currentCell to a different cell.
    m_currentCell->FrameSet(frame);
    // Waking has the same file and group as dying, but begins one step back from frame 0 instead
    // of on it.
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

int32_t CGameAnimationTypeMonsterLarge::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A body without its file has no frames to wait for.
int32_t CGameAnimationTypeMonsterLarge::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

// As at the end of a sequence, a missing file counts as done.
int32_t CGameAnimationTypeMonsterLarge::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeMonsterLarge::IncrementFrame()
{
    m_currentCell->FrameAdvance();
}

void CGameAnimationTypeMonsterLarge::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
}

// The cycle number includes the group and the facing, and refers to whichever base or extend cell
// is current.
bool CGameAnimationTypeMonsterLarge::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// Gives the current frame as a rectangle from 0, 0 with the centre inside it, before any placing
// on the map.
void CGameAnimationTypeMonsterLarge::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    CPoint size;
    MonsterAnimFrame(m_currentCell, size, centre);
    rect = CRect(0, 0, size.x, size.y);
    // The first frame measured supplies the height if none has been set, and later frames do not
    // change it.
    if (GetHeight() == 0)
        m_height = size.y;
    MonsterAnimGrowFrame(*this, rect, centre);
}

// The mirror state is passed along because a flipped frame reaches out to the other side of its
// centre.
CRect CGameAnimationTypeMonsterLarge::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

// Draws the one body layer into the view's effect buffer and has the buffer finished at the point.
void CGameAnimationTypeMonsterLarge::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                            uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
    // Under sprite mirroring an opaque body gets 0x1 and a transparent one 0x80, with the mirror
    // flag added for facings 10 to 15. With extend files 0x4 and 0x80 are set whatever the
    // transparency.
    if (MonsterAnimSpriteMirror()) {
        if (IsMirrored())
            f |= kDrawMirror;
        f |= transparency == 0 ? 0x1 : 0x80;
    } else {
        f |= 0x4 | 0x80;
    }
    if (transparency != 0)
        f |= 0x2;

    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Without a buffer nothing is drawn, and the cell's tint has not been touched yet.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    // The cell's tint may hold a colour effect, so the lowered one is used for this draw alone.
    // Left in place, it would be lowered again the next time.
    const uint32_t own = m_currentCell->GetTintColor();
    m_currentCell->SetTintColor(MonsterAnimLowerTint(own, tint));
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, std::min(transparency, 255));
    m_currentCell->SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

// Null for other layers and for a body in its files' own colours, so callers have to test the
// result.
const CVidColorPalette* CGameAnimationTypeMonsterLarge::GetLayerPalette(int32_t layer) const
{
    return layer == 0 && m_falseColor ? &m_palette : nullptr;
}

CString CGameAnimationTypeMonsterLarge::GetLayerResRef(int32_t layer) const
{
    return layer == 0 ? m_resRef : CString();
}

// Returns a buffer owned by the object, valid until the next call; empty means no sound. A setting
// replaces the built-in choice, with "-" for silence, and the terrain plays no part.
const char* CGameAnimationTypeMonsterLarge::GetWalkSound(uint8_t terrainClass) const
{
    (void)terrainClass;
    m_walkSoundName[0] = 0;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound != "-")
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
        return m_walkSoundName;
    }
    // Subtype 0 means a different creature in each family, so both are tested. Subtypes without a
    // built-in row stay silent.
    const int subtype = (m_animationID >> 8) & 0xF;
    if (!m_sixteen && subtype == 0)
        MonsterAnimWalkName(m_walkSoundName, "WAL_09", 4);
    else if (m_sixteen && subtype == 0)
        MonsterAnimWalkName(m_walkSoundName, "WAL_17", 2);
    else if (m_sixteen && subtype == 1)
        MonsterAnimWalkName(m_walkSoundName, "WAL_13", 4);
    return m_walkSoundName;
}

// Lists the cells in use, base cells first, and returns how many were filled in: 3 under sprite
// mirroring, otherwise 6. Entries past the count are not set and must not be read.
int CGameAnimationTypeMonsterLarge::BodyCells(CVidCell* (&cells)[6])
{
    int count = 0;
    for (CVidCell* cell : {&m_cellG1, &m_cellG2, &m_cellG3})
        cells[count++] = cell;
    if (!MonsterAnimSpriteMirror())
        for (CVidCell* cell : {&m_cellG1E, &m_cellG2E, &m_cellG3E})
            cells[count++] = cell;
    return count;
}

// Ranges above 15 do not belong to the body and are ignored. The clearing covers all cells in use,
// not just the current one, so an old effect does not return with the next sequence.
void CGameAnimationTypeMonsterLarge::ClearColorEffects(uint8_t range)
{
    if (range > 15)
        return;
    CVidCell* cells[6];
    const int count = BodyCells(cells);
    for (int i = 0; i < count; ++i)
        MonsterPartsClearCell(*cells[i], m_falseColor != 0, m_sixteen, range);
}

void CGameAnimationTypeMonsterLarge::ClearColorEffectsAll()
{
    // A false-colour body has ranges 0 to 6; the other kind is treated as a single range 0.
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeMonsterLarge::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    // Without false colour the eight-pair family knows only the tint.
    if (range > 15 || (!m_falseColor && !m_sixteen && kind != 0))
        return;
    CVidCell* cells[6];
    const int count = BodyCells(cells);
    // Applied to all files in use, so the effect carries on when the sequence or facing changes.
    for (int i = 0; i < count; ++i)
        MonsterAnimCellColorEffect(*cells[i], m_falseColor != 0, kind, range, color, period);
}

// Covers the same ranges as ClearColorEffectsAll, so what is set here can be cleared there. For an
// eight-cycle body without false colour only kind 0 has an effect.
void CGameAnimationTypeMonsterLarge::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        SetColorEffect(kind, range, color, period);
}

// Does nothing for a body in its files' own colours, whose palette is not in use.
void CGameAnimationTypeMonsterLarge::SetColorRange(uint8_t range, uint8_t gradient)
{
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, gradient);
}

void CGameAnimationTypeMonsterLarge::SetColorRanges(uint8_t gradient)
{
    for (uint8_t range = 0; range < 7; ++range)
        SetColorRange(range, gradient);
}

// There is only the body layer, so the last three names come back empty.
bool CGameAnimationTypeMonsterLarge::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                       CString& fourth) const
{
    first = m_currentCell->GetResRef();
    second = third = fourth = CString();
    return true;
}

// Each family has a section of its own, and WriteINI uses the same two names. Keys are matched by
// their first four letters; others are skipped.
bool CGameAnimationTypeMonsterLarge::ReadINI(const char* name)
{
    return ReadINIFrame(name, m_sixteen ? "monster_large16" : "monster_large",
                        [](CGameAnimationType& animation, const char* key, const char* value) {
                            auto& large = static_cast<CGameAnimationTypeMonsterLarge&>(animation);
                            switch (MakeUpperFourCC(key)) {
                            case AnimIniCode("RESR"): large.m_resRef = value; break;
                            case AnimIniCode("FALS"): large.m_falseColor = uint32_t(AnimIniNumber(value)); break;
                            default: break;
                            }
                        });
}

void CGameAnimationTypeMonsterLarge::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    // Writes the two keys that ReadINI understands, so the text can be read back as settings.
    std::snprintf(keys, sizeof(keys), "false_color=%d\nresref=%s\n", int(m_falseColor), m_resRef.GetString());
    WriteKindINI(m_sixteen ? "monster_large16" : "monster_large", keys, text, length);
}
