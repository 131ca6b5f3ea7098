/*
 * Plays and draws a large monster body cut into several parts that share one cycle and one frame.
 * The constructor settles the configuration, then lays the cells out file by file with the parts
 * of a file side by side. SetSequence moves the group pointers to the first part of a file,
 * SetDirection derives m_currentCell and the cycle from them, and Render walks the parts from
 * there. High facings come from extend files where DrawsExtend allows it, else from the other
 * side's cycles drawn mirrored.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterQuadrant.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/anim/MonsterParts.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdio>

namespace {

// One cycle per facing, unlike bodies that pair them: group 3 at facing 5 is cycle 3 * 16 + 5 =
// 53.
constexpr int32_t kQuadrantFacings = 16;

// How a sequence of 1 to 16 is played: group file, cycle group and what
// is returned (-1: the sequence itself). Cast and jab depend on the caster
// switch; only the head turn starts at a random frame.
struct QuadrantSequence {
    int8_t file;
    int8_t group;
    int16_t returned;
};

// Indexed directly by the sequence number, so the order is fixed and the unused entry 0 has to
// stay.
constexpr QuadrantSequence kQuadrantSequences[17] = {
    {0, 0, 0},   // 0: not a row
    {2, 3, -1},  // awake
    {2, 1, -1},  // cast (a caster: G3, group 2)
    {2, 1, -1},  // conjure
    {2, 2, -1},  // damage
    {2, 3, -1},  // die
    {2, 0, -1},  // head turn
    {2, 1, -1},  // ready
    {2, 1, 7},   // shoot
    {2, 4, -1},  // twitch
    {1, 0, -1},  // walk
    {3, 0, 0},   // attack slash
    {3, 1, 0},   // attack backslash
    {3, 2, 0},   // attack jab (a caster: group 0)
    {2, 1, 7},   // emerge
    {2, 1, 7},   // hide
    {2, 3, -1},  // sleep
};

bool QuadrantNearestNeighbour()
{
    // Without a game object the answer is no, so Render needs no check of its own.
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetOptions()->m_bNearestNeighbourScaling != 0;
}

} // namespace

CGameAnimationTypeMonsterQuadrant::CGameAnimationTypeMonsterQuadrant(uint16_t id, const uint8_t* colors,
                                                                     int32_t facing)
{
    // These values stand before the INI is read so that a key can override them; a key left out
    // keeps the value given here.
    m_direction = int16_t(facing & 15);
    m_falseColor = 1;
    m_quadrants = 1;
    m_caster = 0;
    m_bExtendDirection = 1;
    m_pathSmooth = 0;
    m_extendDirectionTest = 9;
    if (!ReadKindINI(id))
        SetDefaults(id);
    // Part 0 answers the frame queries: a body has at least one part.
    m_quadrants = std::max<uint8_t>(m_quadrants, 1);
    SetMoveScaleFromTable(m_moveScale);
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();

    // The part count sizes the arrays and must not change afterwards.
    m_cells = std::make_unique<CVidCell[]>(size_t(CellCount()));
    // Extend cells exist only if the body has such files and "Sprite Mirror" is off at this
    // moment; elsewhere a null array means there are none.
    if (m_bExtendDirection && !MonsterAnimSpriteMirror())
        m_extendCells = std::make_unique<CVidCell[]>(size_t(CellCount()));
    for (int file = 1; file <= kGroupFiles; ++file)
        for (int part = 0; part < m_quadrants; ++part) {
            // With four parts, the third part of file 2 lands at (2 - 1) * 4 + 2 = 6, and "MTAN"
            // gives it the name "MTANG23".
            const size_t at = size_t((file - 1) * m_quadrants + part);
            char ending[5] = {'G', char('0' + file), char('1' + part), 0, 0};
            m_cells[at].SetResRef((m_resRef + ending).GetString());
            if (m_extendCells) {
                // The letter goes in after the plain name has been used, turning the same ending
                // into that of the extend file, such as "MTANG23E".
                ending[3] = 'E';
                m_extendCells[at].SetResRef((m_resRef + ending).GetString());
            }
        }
    m_groupFile = 1;
    m_groupCell = m_currentCell = &m_cells[0];
    m_groupCellExtend = m_extendCells ? &m_extendCells[0] : nullptr;
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        ForCells([this](CVidCell& cell) {
            if (cell.GetRes() != nullptr)
                cell.SetPalette(m_palette);
        });
    }
    m_cycleGroup = 1;
    // An extend direction test of 8 is exempt: such a body keeps its shadow although its far side
    // is mirrored.
    if (!m_bExtendDirection && m_extendDirectionTest != 8) {
        // Facings drawn mirrored from the other side would cast their
        // shadow the wrong way: none is drawn.
        if (m_falseColor) {
            m_palette.SetEntryRGB(1, 0x00FF00);
        } else {
            // Only the main cells are needed, since without extend files there are no others.
            for (int i = 0; i < CellCount(); ++i)
                m_cells[size_t(i)].m_bShadowOn = 0;
        }
    }
    // Needs the group pointers and the cycle group set above.
    SetDirection(m_direction);
}

CGameAnimationTypeMonsterQuadrant::~CGameAnimationTypeMonsterQuadrant() = default;

// Only subtypes 0 and 1 have built-in values; another subtype returns with nothing changed. The
// extend direction test is not written, so it keeps the value it had.
void CGameAnimationTypeMonsterQuadrant::SetDefaults(uint16_t id)
{
    const int subtype = (id >> 8) & 0xF;
    if (subtype > 1)
        return;
    m_resRef = subtype == 0 ? "MWYV" : "MTAN";
    m_moveScale = m_moveScaleCurrent = 8;
    m_falseColor = 0;
    m_quadrants = 4;
    m_bExtendDirection = subtype == 0 ? 0 : 1;
    m_pathSmooth = subtype == 0 ? 1 : 0;
    m_caster = subtype == 0 ? 0 : 1;
    m_soundFreq = 8;
    m_personalSpace = 5;
    m_deathSound = "FAL_03B";
    m_colorChunks = 255;
}

template <class Apply>
void CGameAnimationTypeMonsterQuadrant::ForCells(Apply apply)
{
    for (int i = 0; i < CellCount(); ++i) {
        apply(m_cells[size_t(i)]);
        if (m_extendCells)
            apply(m_extendCells[size_t(i)]);
    }
}

// Asks for the switch again on each call, so extend files already loaded go unused while "Sprite
// Mirror" is on.
bool CGameAnimationTypeMonsterQuadrant::DrawsExtend() const
{
    return m_extendCells != nullptr && !MonsterAnimSpriteMirror();
}

int32_t CGameAnimationTypeMonsterQuadrant::IsMirrored() const
{
    return !DrawsExtend() && m_direction > m_extendDirectionTest ? 1 : 0;
}

void CGameAnimationTypeMonsterQuadrant::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t d = m_direction;
    int32_t cycle = m_cycleGroup * kQuadrantFacings + d;
    if (DrawsExtend()) {
        // The cycle number is the same in both files: facing 12 of group 3 is cycle 60 in the
        // extend file.
        m_currentCell = d > m_extendDirectionTest ? m_groupCellExtend : m_groupCell;
    } else {
        m_currentCell = m_groupCell;
        if (d > m_extendDirectionTest) {
            // The other side's cycle, drawn mirrored; outside the walk the
            // files count from one facing further round.
            const bool walk = m_groupFile == 1 && m_cycleGroup == 0;
            // With the test at 9, facing 12 shows cycle 17 - 12 = 5 of its group, but 16 - 12 = 4
            // in the walk. The remainder matters for a low test value: with 0, facing 1 outside
            // the walk gives 16, which must wrap to 0 to stay inside the group.
            cycle = m_cycleGroup * kQuadrantFacings + (walk || m_extendDirectionTest == 8 ? 16 - d : 17 - d) % 16;
        }
    }
    MonsterPartsSetCycle(m_currentCell, m_quadrants, cycle);
}

int16_t CGameAnimationTypeMonsterQuadrant::SetSequence(int16_t sequence)
{
    int32_t frame = 0;
    int16_t returned = sequence;
    if (sequence > 0 && sequence <= 16) {
        // A copy, so that the caster's rows can replace it without touching the table.
        QuadrantSequence row = kQuadrantSequences[sequence];
        if (sequence == 2 && m_caster)
            row = {3, 2, -1};
        else if (sequence == 13 && m_caster)
            row = {3, 0, 0};
        // Compared before the members take the new values; afterwards it would never report a
        // change.
        const bool changed = row.file != m_groupFile || uint16_t(row.group) != m_cycleGroup;
        const size_t first = size_t((row.file - 1) * m_quadrants);
        m_groupFile = row.file;
        m_groupCell = &m_cells[first];
        m_groupCellExtend = m_extendCells ? &m_extendCells[first] : nullptr;
        m_cycleGroup = uint16_t(row.group);
        SetDirection(m_direction);
        // Asking for the head turn again while it is playing restarts it at frame 0, not at a
        // random frame.
        if (sequence == 6 && changed)
            frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
        if (row.returned >= 0)
            returned = row.returned;
    } else {
        // An unknown sequence keeps file and group, selects the cycle for the facing again and
        // rewinds it.
        SetDirection(m_direction);
    }
    // The parts get the same frame, or the pieces of the body would not fit together.
    MonsterPartsSetFrame(m_currentCell, m_quadrants, frame);
    // Sequence 1 shares its group with 5 and 16 and is entered one step back from frame 0.
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

void CGameAnimationTypeMonsterQuadrant::GetExtent(CRect& rect, CPoint& centre, int32_t height) const
{
    (void)height;
    // A fixed square with the centre in its middle, whatever the frames or the height; no cell is
    // measured.
    rect = CRect(0, 0, 1024, 1024);
    centre = CPoint(512, 512);
}

void CGameAnimationTypeMonsterQuadrant::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                               uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
    if (DrawsExtend()) {
        f |= 0x4 | 0x80;
    } else {
        if (IsMirrored())
            f |= kDrawMirror;
        if (m_extendDirectionTest == 8)
            f |= 0x4;
        // With a test other than 8, an opaque body adds 0x1 and a transparent one 0x80, joined by
        // 0x2 below. A test of 8 gives 0x84 at any transparency.
        f |= transparency == 0 && m_extendDirectionTest != 8 ? 0x1 : 0x80;
    }
    if (transparency != 0)
        f |= 0x2;
    if (QuadrantNearestNeighbour())
        f |= kDrawNearest;
    MonsterPartPass pass;
    pass.flags = f;
    pass.tint = tint;
    pass.level = std::min(transparency, 255);
    pass.mirrored = IsMirrored() != 0;
    // Both pointers lead to members of this object, so they hold for the whole loop over the
    // parts.
    if (m_bNewPalette) {
        pass.palette = &m_newPalette;
        pass.paletteEntries = &m_newPaletteEntries;
    }
    for (int part = 0; part < m_quadrants; ++part)
        MonsterPartsDrawPart(view, m_currentCell[part], point, pass);
}

const CVidColorPalette* CGameAnimationTypeMonsterQuadrant::GetLayerPalette(int32_t layer) const
{
    return layer == 0 && m_falseColor ? &m_palette : nullptr;
}

CString CGameAnimationTypeMonsterQuadrant::GetLayerResRef(int32_t layer) const
{
    return layer == 0 ? m_resRef : CString();
}

void CGameAnimationTypeMonsterQuadrant::ClearColorEffects(uint8_t range)
{
    if (range > 15)
        return;
    ForCells([this, range](CVidCell& cell) { MonsterPartsClearCell(cell, m_falseColor != 0, true, range); });
}

void CGameAnimationTypeMonsterQuadrant::ClearColorEffectsAll()
{
    // Without false colour a single pass with range 0 does for the whole body; with it the ranges
    // 0 to 6 are cleared one by one.
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeMonsterQuadrant::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    ForCells([&](CVidCell& cell) { MonsterAnimCellColorEffect(cell, m_falseColor != 0, kind, range, color, period); });
}

void CGameAnimationTypeMonsterQuadrant::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeMonsterQuadrant::SetColorRange(uint8_t range, uint8_t gradient)
{
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, gradient);
}

void CGameAnimationTypeMonsterQuadrant::SetColorRanges(uint8_t gradient)
{
    for (uint8_t range = 0; range < 7; ++range)
        SetColorRange(range, gradient);
}

const char* CGameAnimationTypeMonsterQuadrant::GetWalkSoundAlt() const
{
    // Only subtype 0 has an alternative sound; one bit of a random number chooses between its two
    // names.
    if (((m_animationID >> 8) & 0xF) != 0)
        return "";
    return (PellixRand() & 0x4000) == 0 ? "WAL_77a" : "WAL_77";
}

const char* CGameAnimationTypeMonsterQuadrant::GetWalkSound(uint8_t terrainClass) const
{
    (void)terrainClass;
    // The buffer belongs to this object and is overwritten by the next call. Emptied first, it
    // also serves as the answer for "-" and for subtypes without a built-in sound.
    m_walkSoundName[0] = 0;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound != "-")
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
        return m_walkSoundName;
    }
    const int subtype = (m_animationID >> 8) & 0xF;
    if (subtype == 0)
        MonsterAnimWalkName(m_walkSoundName, "WAL_17", 2);
    else if (subtype == 1)
        MonsterAnimWalkName(m_walkSoundName, "WAL_09", 4);
    return m_walkSoundName;
}

bool CGameAnimationTypeMonsterQuadrant::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                          CString& fourth) const
{
    // Names the first part's file only, such as "MTANG21"; the other parts differ from it in the
    // last digit.
    first = m_currentCell->GetResRef();
    second = third = fourth = CString();
    return true;
}

bool CGameAnimationTypeMonsterQuadrant::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_quadrant",
                        [](CGameAnimationType& animation, const char* key, const char* value) {
                            auto& body = static_cast<CGameAnimationTypeMonsterQuadrant&>(animation);
                            const int32_t number = AnimIniNumber(value);
                            switch (MakeUpperFourCC(key)) {
                            case AnimIniCode("CAST"): body.m_caster = number; break;
                            // Two keys begin with these four letters, so the full name has to
                            // decide between them.
                            case AnimIniCode("EXTE"):
                                if (AnimIniKeyIs(key, "extend_direction"))
                                    body.m_bExtendDirection = uint32_t(number);
                                else if (AnimIniKeyIs(key, "extend_direction_test"))
                                    body.m_extendDirectionTest = uint8_t(number);
                                break;
                            case AnimIniCode("FALS"): body.m_falseColor = uint32_t(number); break;
                            case AnimIniCode("PATH"): body.m_pathSmooth = uint32_t(number); break;
                            // Cut to eight bits, so 256 becomes 0, which the constructor then
                            // raises to 1.
                            case AnimIniCode("QUAD"): body.m_quadrants = uint8_t(number); break;
                            case AnimIniCode("RESR"): body.m_resRef = value; break;
                            default: break;
                            }
                        });
}

void CGameAnimationTypeMonsterQuadrant::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    // The names match those ReadINI accepts, so a key added to one of the two methods belongs in
    // the other as well.
    std::snprintf(keys, sizeof(keys),
                  "caster=%d\nextend_direction=%d\nextend_direction_test=%d\nfalse_color=%d\npath_smooth=%d\n"
                  "quadrants=%d\nresref=%s\n",
                  int(m_caster), int(m_bExtendDirection), int(m_extendDirectionTest), int(m_falseColor),
                  int(m_pathSmooth), int(m_quadrants), m_resRef.GetString());
    WriteKindINI("monster_quadrant", keys, text, length);
}
