/*
 * Plays and draws a monster cut into m_quadrants parts, with an optional palette of colour ranges
 * over all its cells. SetSequence chooses group file and cycle group from a table and, in split
 * mode, renames the parts' cells and attaches the palette again; SetDirection then sets the cycle
 * on every part, and Render draws them at one point. Cells lie in one array, file by file, so the
 * part count has to be final before that array is allocated.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterMultiNew.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/anim/MonsterParts.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// A cycle number is group * 9 + stored facing: cast, group 6, at facing 8 is cycle 62.
constexpr int32_t kMultiNewFacings = 9;

// How a sequence of 1 to 16 is played: group file, cycle group, split-file
// digit (0: the plain name), random start and what is returned (-1: the
// sequence itself). The shoot row takes the body's own group and digit.
struct MultiNewSequence {
    int8_t file;
    int8_t group;
    // Zero doubles as the string terminator, so the same code that appends a digit yields the
    // plain name when there is none.
    char digit;
    bool randomStart;
    int16_t returned;
};

// Indexed by sequence number. The digit is not always the group: walk is group 0 with digit 1,
// while ready is group 1 with the plain name.
constexpr MultiNewSequence kMultiNewSequences[17] = {
    {0, 0, 0, false, 0},     // 0: not a row
    {1, 4, '4', false, -1},  // awake
    {2, 6, '6', false, -1},  // cast
    {2, 5, '5', false, -1},  // conjure
    {1, 3, '3', false, -1},  // damage
    {1, 4, '4', false, -1},  // die
    {1, 2, '2', true, -1},   // head turn
    {1, 1, 0, true, 7},      // ready
    {2, 3, '3', false, -1},  // shoot
    {1, 5, '5', false, -1},  // twitch
    {1, 0, '1', false, -1},  // walk
    {2, 0, 0, false, 0},     // attack slash
    {2, 1, '1', false, 0},   // attack backslash
    {2, 2, '2', false, 0},   // attack jab
    {1, 1, 0, true, 7},      // emerge
    {1, 1, 0, true, 7},      // hide
    {1, 4, '4', false, -1},  // sleep
};

} // namespace

CGameAnimationTypeMonsterMultiNew::CGameAnimationTypeMonsterMultiNew(uint16_t id, const uint8_t* colors,
                                                                     int32_t facing)
{
    m_direction = int16_t(facing & 15);
    m_falseColor = 1;
    m_bNewPalette = 0;
    m_translucent = 0;
    m_detectedByInfravision = 1;
    // Group and digit of the shoot sequence; SetSequence puts them in place of the table's row, so
    // they must be set before sequence 8 is played.
    m_shootGroup = 3;
    m_shootSuffix = '3';
    m_splitCevs = 0;
    m_canLieDown = 1;
    m_pathSmooth = 0;
    m_quadrants = 1;
    // Without an INI section the body becomes the built-in one: prefix MDEM, four parts, split
    // files and no false colour. With one, keys it leaves out keep the values above.
    if (!ReadKindINI(id)) {
        m_pathSmooth = 1;
        m_colorChunks = 255;
        m_moveScale = m_moveScaleCurrent = 10;
        m_resRef = "MDEM";
        m_falseColor = 0;
        m_soundFreq = 8;
        m_personalSpace = 5;
        m_deathSound = "FAL_03B";
        m_castFrame = 9;
        m_splitCevs = 1;
        m_quadrants = 4;
    }
    // Part 0 answers the frame queries: a body has at least one part.
    m_quadrants = std::max<uint8_t>(m_quadrants, 1);
    // Runs after both sources of m_moveScale, the INI and the built-in values.
    SetMoveScaleFromTable(m_moveScale);
    if (!m_soundRef.IsValid()) {
        // With no sound reference given, the prefix's first eight characters in upper case serve
        // as one.
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();

    // Split mode too starts from the plain names; a sequence reloads them.
    m_cells = std::make_unique<CVidCell[]>(size_t(CellCount()));
    for (int file = 1; file <= kGroupFiles; ++file)
        for (int part = 0; part < m_quadrants; ++part) {
            const char ending[4] = {'G', char('0' + file), char('1' + part), 0};
            m_cells[size_t((file - 1) * m_quadrants + part)].SetResRef((m_resRef + ending).GetString());
        }
    m_groupFile = 1;
    m_groupCell = m_currentCell = &m_cells[0];
    // The creature's colours are read only with false colour on; other bodies ignore them.
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        for (int i = 0; i < CellCount(); ++i)
            m_cells[size_t(i)].SetPalette(m_palette);
    }
    // File 1, group 1 is the ready cycle. SetDirection needs this group, the last stored facing
    // and the group cell, hence its place at the end.
    m_cycleGroup = 1;
    m_lastStoredDirection = 8;
    SetDirection(m_direction);
}

CGameAnimationTypeMonsterMultiNew::~CGameAnimationTypeMonsterMultiNew() = default;

int32_t CGameAnimationTypeMonsterMultiNew::StoredDirection() const
{
    // Facings 9 to 15 borrow the stored facing on the other side: 10 becomes 6 and 15 becomes 1.
    return m_direction <= m_lastStoredDirection ? m_direction : 16 - m_direction;
}

// Loads no files even in split mode, because the facing is not part of a split name here: each
// file is chosen by sequence alone.
void CGameAnimationTypeMonsterMultiNew::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    m_currentCell = m_groupCell;
    MonsterPartsSetCycle(m_currentCell, m_quadrants, m_cycleGroup * kMultiNewFacings + StoredDirection());
}

// Numbers outside 1 to 16 keep the current group and files, rewind to frame 0 and are returned
// unchanged.
int16_t CGameAnimationTypeMonsterMultiNew::SetSequence(int16_t sequence)
{
    int32_t frame = 0;
    int16_t returned = sequence;
    if (sequence > 0 && sequence <= 16) {
        // Taken as a copy because the shoot case changes it; the table itself is constant.
        MultiNewSequence row = kMultiNewSequences[sequence];
        if (sequence == 8) {
            row.group = int8_t(m_shootGroup);
            row.digit = m_shootSuffix;
        }
        // Has to be worked out before the members change. Ready, emerge and hide share file 1,
        // group 1, so going from one to another starts at frame 0, and only entering from
        // elsewhere gives a random frame.
        const bool changed = row.file != m_groupFile || row.group != m_cycleGroup;
        m_groupFile = row.file;
        m_groupCell = &m_cells[size_t((row.file - 1) * m_quadrants)];
        m_cycleGroup = row.group;
        if (m_splitCevs) {
            m_splitSuffix = row.digit;
            for (int part = 0; part < m_quadrants; ++part) {
                // Attack backslash, part index 2, gives "G231", so MDEM becomes MDEMG231. Ready
                // has digit 0 and gives "G13" for the same part.
                const char ending[5] = {'G', char('0' + row.file), char('1' + part), m_splitSuffix, 0};
                m_groupCell[part].SetResRef((m_resRef + ending).GetString());
                // The palette is attached again after each change of file, and only where the new
                // file's resource is there.
                if (m_falseColor && m_groupCell[part].GetRes() != nullptr)
                    m_groupCell[part].SetPalette(m_palette);
            }
        }
        // Comes after the renaming so that the cycle is set on the new files, and before the
        // random frame, which needs the length of that cycle.
        SetDirection(m_direction);
        if (row.randomStart && changed)
            frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
        // The three attacks return 0 and ready, emerge and hide return 7; the rest return their
        // own number.
        if (row.returned >= 0)
            returned = row.returned;
    } else {
        SetDirection(m_direction);
    }
    MonsterPartsSetFrame(m_currentCell, m_quadrants, frame);
    // Awake uses the die and sleep cycle and takes one step back from frame 0, so this must follow
    // the frame reset.
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

void CGameAnimationTypeMonsterMultiNew::GetExtent(CRect& rect, CPoint& centre, int32_t height) const
{
    (void)height;
    // A fixed square with its centre in the middle, whatever the frame, facing or height.
    rect = CRect(0, 0, 1024, 1024);
    centre = CPoint(512, 512);
}

void CGameAnimationTypeMonsterMultiNew::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                               uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
    if (m_brightest)
        f |= 0x8;
    if (m_multiplyBlend)
        f |= 0x2000;
    // A light source adds no drawing flag of its own, but like the other two it takes away the
    // tint: the caller's tint flags are cleared here and lowerTint is turned off below.
    const bool lit = m_brightest || m_lightSource || m_multiplyBlend;
    if (lit)
        f &= ~uint32_t(kDrawKeepTint | kDrawTint);
    f |= 0x80;
    if (IsMirrored())
        f |= kDrawMirror;
    int32_t level = 0;
    // A translucent body is blended even at transparency 0, with its level worked out by the
    // helper. Other bodies blend only above or below 0, with the level cut at 255.
    if (m_translucent) {
        f |= 0x6;
        level = MonsterAnimTranslucentLevel(transparency);
    } else if (transparency == 0) {
        f |= 0x4;
    } else {
        f |= 0x6;
        level = std::min(transparency, 255);
    }
    MonsterPartPass pass;
    pass.flags = f;
    pass.tint = tint;
    pass.level = level;
    pass.lowerTint = !lit;
    pass.mirrored = IsMirrored() != 0;
    if (m_bNewPalette) {
        pass.palette = &m_newPalette;
        pass.paletteEntries = &m_newPaletteEntries;
    }
    // All parts share one pass, so flags, tint and level cannot differ between them.
    for (int part = 0; part < m_quadrants; ++part)
        MonsterPartsDrawPart(view, m_currentCell[part], point, pass);
}

const CVidColorPalette* CGameAnimationTypeMonsterMultiNew::GetLayerPalette(int32_t layer) const
{
    // The body is the only layer; without false colour there is no palette to give, so callers
    // must expect null.
    return layer == 0 && m_falseColor ? &m_palette : nullptr;
}

CString CGameAnimationTypeMonsterMultiNew::GetLayerResRef(int32_t layer) const
{
    return layer == 0 ? m_resRef : CString();
}

void CGameAnimationTypeMonsterMultiNew::ClearColorEffects(uint8_t range)
{
    if (range > 15)
        return;
    // Goes through every group file, so the effect is also gone from cells that a later sequence
    // will show.
    for (int i = 0; i < CellCount(); ++i)
        MonsterPartsClearCell(m_cells[size_t(i)], m_falseColor != 0, true, range);
}

void CGameAnimationTypeMonsterMultiNew::ClearColorEffectsAll()
{
    // With false colour there are seven ranges, 0 to 6. Without it a single pass with range 0
    // covers the body.
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeMonsterMultiNew::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    for (int i = 0; i < CellCount(); ++i)
        MonsterAnimCellColorEffect(m_cells[size_t(i)], m_falseColor != 0, kind, range, color, period);
}

void CGameAnimationTypeMonsterMultiNew::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // Uses the same range count as ClearColorEffectsAll; the two must agree, or some effects would
    // stay after a clear.
    for (uint8_t range = 0; range < (m_falseColor ? 7 : 1); ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeMonsterMultiNew::SetColorRange(uint8_t range, uint8_t gradient)
{
    // Without false colour the call does nothing, which also makes SetColorRanges harmless for
    // such bodies.
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, gradient);
}

void CGameAnimationTypeMonsterMultiNew::SetColorRanges(uint8_t gradient)
{
    for (uint8_t range = 0; range < 7; ++range)
        SetColorRange(range, gradient);
}

const char* CGameAnimationTypeMonsterMultiNew::GetWalkSound(uint8_t terrainClass) const
{
    // An empty name is the silent answer, returned for "-" and when the terrain lookup fails. The
    // buffer is a member, so each call overwrites the last result.
    m_walkSoundName[0] = 0;
    const char* base = "WAL_30";
    int variants = 4;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound == "-")
            return m_walkSoundName;
        // "*" or a variant count of zero asks for the terrain's own sound; any other name is used
        // with its configured count. With nothing configured, WAL_30 with four variants stays.
        if (m_walkSound == "*" || m_walkSoundCount == 0) {
            if (!MonsterAnimTerrainSound(terrainClass, base, variants))
                return m_walkSoundName;
        } else {
            base = m_walkSound.GetString();
            variants = m_walkSoundCount;
        }
    }
    MonsterAnimWalkName(m_walkSoundName, base, variants);
    return m_walkSoundName;
}

bool CGameAnimationTypeMonsterMultiNew::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                          CString& fourth) const
{
    // Part 0 stands for the whole body; in split mode its name also shows the current digit.
    first = m_currentCell->GetResRef();
    second = third = fourth = CString();
    return true;
}

bool CGameAnimationTypeMonsterMultiNew::ReadINI(const char* name)
{
    return ReadINIFrame(name, "multi_new", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& body = static_cast<CGameAnimationTypeMonsterMultiNew&>(animation);
        const int32_t number = AnimIniNumber(value);
        // Only the first four letters of a key decide, so a new key needs a beginning of its own.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("CAN_"): body.m_canLieDown = number; break;
        case AnimIniCode("DETE"): body.m_detectedByInfravision = uint8_t(number); break;
        case AnimIniCode("FALS"): body.m_falseColor = uint32_t(number); break;
        case AnimIniCode("PATH"): body.m_pathSmooth = number; break;
        case AnimIniCode("QUAD"): body.m_quadrants = uint8_t(number); break;
        case AnimIniCode("RESR"): body.m_resRef = value; break;
        case AnimIniCode("SPLI"): body.m_splitCevs = number; break;
        case AnimIniCode("TRAN"): body.m_translucent = number; break;
        default: break;
        }
    });
}

void CGameAnimationTypeMonsterMultiNew::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    // Writes the same eight keys that ReadINI takes; a new setting has to be added in both to
    // survive a write and a read.
    std::snprintf(keys, sizeof(keys),
                  "can_lie_down=%d\ndetected_by_infravision=%d\nfalse_color=%d\npath_smooth=%d\nquadrants=%d\n"
                  "resref=%s\nsplit_cevs=%d\ntranslucent=%d\n",
                  int(m_canLieDown), int(m_detectedByInfravision), int(m_falseColor), int(m_pathSmooth),
                  int(m_quadrants), m_resRef.GetString(), int(m_splitCevs), int(m_translucent));
    WriteKindINI("multi_new", keys, text, length);
}
