/*
 * Plays and draws one moving background body from two cells that share one sequence numbering.
 * Construction settles the settings, from the INI or a built-in row, then names the cells,
 * prepares the palette and picks the starting cell. After that SetSequence chooses a cycle group
 * and calls SetDirection, which joins group and facing into a sequence of the current cell. The
 * frame steps, the bounding rectangle and Render work on that current cell, so it has to be chosen
 * first. Colour effects go to each cell in use, so they still hold when a turn switches cells.
 */
#include "tarvon/anim/CGameAnimationTypeAmbient.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kAmbientPairs = 8;
constexpr uint16_t kAmbientReadyGroup = 1;
constexpr uint16_t kAmbientHeadTurnGroup = 2;

struct AmbientRow {
    const char* prefix[2];  // U = 0 / other
    int16_t speed;          // -1: left as it was
    int16_t soundFreq;      // -1: left as it was
    bool small;             // chunks 255, no false colour, death "FAL_01B", ellipse 12
    bool bat;               // chunks 255, no false colour, smooth paths, no death sound
};

// Indexed by bits 8 to 11 of the id, so the order of the rows matters. Rows 0 and 5 hold the same
// values; SetDefaults tells them apart by index.
constexpr AmbientRow kAmbientRows[12] = {
    {{"ABAT", "ABAT"}, 8, -1, false, true},    {{"ACAT", "ACAT"}, 4, -1, true, false},
    {{"ACHK", "ACHK"}, 3, -1, true, false},    {{"ARAT", "ARAT"}, 4, -1, true, false},
    {{"ASQU", "ASQU"}, 4, -1, true, false},    {{"ABAT", "ABAT"}, 8, -1, false, true},
    {{"NBEGH", "NPROH"}, 6, 5, false, false},  {{"NBOYH", "NGRLH"}, 5, 4, false, false},
    {{"NFAMH", "NFAWH"}, 5, 5, false, false},  {{"NSIMH", "NSIWH"}, 6, 5, false, false},
    {{"NNOMH", "NNOWH"}, 6, 5, false, false},  {{"NSLVH", "NSLVH"}, 6, 5, false, false},
};

} // namespace

// The steps depend on each other: prefix and colour settings must be known before the cells are
// named and coloured, and m_cycleGroup and m_extendDirection must be set before the closing
// SetDirection, which reads both.
CGameAnimationTypeAmbient::CGameAnimationTypeAmbient(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_groupCellExtend(&m_cellG1E)
{
    m_direction = int16_t(facing & 15);
    m_soundFreq = -1;
    if (!ReadKindINI(id))
        SetDefaults(id);
    // Without a sound reference from the settings, the first eight characters of the prefix serve,
    // in upper case. This has to follow the reading of the prefix.
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    SetMoveScaleFromTable(m_moveScale);
    CalculateEllipse();
    CVasGame* game = GameGetGame();
    // Runs after the settings are read, so a nonzero m_gore overrides invulnerability from the INI
    // as well as from row 7.
    if (game != nullptr && game->GetOptions()->m_gore != 0)
        m_invulnerable = 0;
    const bool mirror = MonsterAnimSpriteMirror();
    m_cellG1.SetResRef((m_resRef + "G1").GetString());
    // Under sprite mirroring the extend cell gets no resource. SetDirection and ForCells pass it
    // over on the same condition, and all of them must agree.
    if (!mirror)
        m_cellG1E.SetResRef((m_resRef + "G1E").GetString());
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        m_cellG1.SetPalette(m_palette);
        if (!mirror)
            m_cellG1E.SetPalette(m_palette);
    }
    m_cycleGroup = kAmbientReadyGroup;
    // Shadows that would fall the wrong way, and the flock's, are not drawn.
    if (mirror || m_animationID == kFlock) {
        // A false-colour body loses its shadow through palette entry 1, any other body through the
        // shadow flag of its cells.
        if (m_falseColor) {
            m_palette.SetEntryRGB(1, 0x00FF00);
        } else {
            m_cellG1.m_bShadowOn = 0;
            if (!mirror)
                m_cellG1E.m_bShadowOn = 0;
        }
    }
    // The last facing taken from the base cell: 0 to 9 use G1, 10 to 15 use G1E or a mirrored G1.
    m_extendDirection = 9;
    SetDirection(m_direction);
}

CGameAnimationTypeAmbient::~CGameAnimationTypeAmbient() = default;

// Example: id 0xC710 gives s = 7, and its bits 4 to 7 are not zero, so the second prefix of row 7,
// "NGRLH", is taken. For s from 12 to 15 nothing is changed.
void CGameAnimationTypeAmbient::SetDefaults(uint16_t id)
{
    const int s = (id >> 8) & 0xF;
    if (s >= 12)
        return;
    const AmbientRow& row = kAmbientRows[s];
    m_resRef = row.prefix[(id & 0xF0) != 0 ? 1 : 0];
    m_moveScale = m_moveScaleCurrent = uint8_t(row.speed);
    if (row.soundFreq >= 0)
        m_soundFreq = row.soundFreq;
    // With m_falseColor at 0 the constructor skips the palette, and SetColorRange later has no
    // effect on these bodies.
    if (row.small || row.bat) {
        m_colorChunks = 255;
        m_falseColor = 0;
    }
    if (row.small) {
        m_rEllipse.right = 12;
        m_deathSound = "FAL_01B";
    }
    if (row.bat) {
        m_pathSmooth = 1;
        m_deathSound = "";
    }
    if (s == 0)
        m_personalSpace = 0;
    // List type 2 makes SetSequence turn every request but 10 into 7.
    if (s == 5)
        m_listType = 2;
    if (s == 7) {
        m_invulnerable = 1;
        m_deathSound = "FAL_01B";
    }
}

int32_t CGameAnimationTypeAmbient::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// Also called by SetSequence with the unchanged facing, to bring the current cell in line with a
// new cycle group. Facings wrap at 16, so 17 becomes 1.
void CGameAnimationTypeAmbient::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t f = m_direction;
    int32_t pair = f / 2;
    if (MonsterAnimSpriteMirror()) {
        m_currentCell = m_groupCell;
        // Facings 10 to 15 borrow the opposite side's pair. Facing 11 gives (17 - 11) / 2 = 3, the
        // pair of facings 6 and 7; facing 14 gives 3 / 2 = 1. Pairs 0 and 4 have no mirrored use.
        if (f > m_extendDirection)
            pair = ((17 - f) % 16) / 2;
    } else {
        m_currentCell = f > m_extendDirection ? m_groupCellExtend : m_groupCell;
    }
    // Both cells count eight pairs to a group, although each stores part of them. Group 1 at
    // facing 11 is sequence 13 of G1E, or sequence 11 of G1 when mirrored.
    m_currentCell->SequenceSet(m_cycleGroup * kAmbientPairs + pair);
}

// Returns the sequence really taken up, which can differ from the request: 8 and 11 to 15 come
// back as 7. A number outside 1 to 16 keeps the present group and restarts it at frame 0, unless
// list type 2 has already made it 7.
int16_t CGameAnimationTypeAmbient::SetSequence(int16_t sequence)
{
    // Both values must be taken before the switch, as they tell entering a group from asking for
    // it again.
    const uint16_t previous = m_cycleGroup;
    const bool wasBase = m_groupCell == &m_cellG1;
    int16_t result = sequence;
    // Flight-only bodies fly or hover.
    if (m_listType == 2 && sequence != 10)
        result = sequence = 7;
    switch (sequence) {
    case 1:
    case 5:
    case 16: m_cycleGroup = 4; break;
    case 4: m_cycleGroup = 3; break;
    case 6: m_cycleGroup = kAmbientHeadTurnGroup; break;
    case 9: m_cycleGroup = 5; break;
    case 10: m_cycleGroup = 0; break;
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        result = 7;
        [[fallthrough]];
    case 2:
    case 3:
    case 7: m_cycleGroup = kAmbientReadyGroup; break;
    default: break;
    }
    if (sequence >= 1 && sequence <= 16) {
        m_groupCell = &m_cellG1;
        m_groupCellExtend = &m_cellG1E;
    }
    SetDirection(m_direction);
    const bool headTurn = sequence == 6 && !(previous == kAmbientHeadTurnGroup && wasBase);
    const bool ready = m_cycleGroup == kAmbientReadyGroup && sequence >= 1 && sequence <= 16;
    // Entering the ready or head-turn group starts at a random frame, so bodies that change
    // together need not move in step. Asking again for the same group starts at frame 0.
    const bool random = headTurn || (ready && previous != kAmbientReadyGroup);
    // Must follow SetDirection: the random frame is drawn from the length of the sequence just set
    // on the current cell.
    m_currentCell->FrameSet(
        random ? MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence)) : 0);
    // Sequences 1, 5 and 16 share group 4, but 1 alone steps back from frame 0 before it is shown.
    if (sequence == 1)
        DecrementFrame();
    return result;
}

int32_t CGameAnimationTypeAmbient::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A cell without a resource counts as finished, so a caller waiting for the end is not held up by
// it. IsFrameCycleDone follows the same rule.
int32_t CGameAnimationTypeAmbient::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeAmbient::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeAmbient::IncrementFrame()
{
    m_currentCell->FrameAdvance();
}

void CGameAnimationTypeAmbient::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
}

const CVidColorPalette* CGameAnimationTypeAmbient::GetLayerPalette(int32_t layer) const
{
    return layer == 0 && m_falseColor ? &m_palette : nullptr;
}

// The result points into a buffer of this body and is overwritten by the next call; an empty
// string means no footstep. The INI's sound comes first, then the choice by id.
const char* CGameAnimationTypeAmbient::GetWalkSound(uint8_t terrainClass) const
{
    m_walkSoundName[0] = 0;
    const char* base = nullptr;
    int variants = 0;
    if (m_walkSound == "-")
        return m_walkSoundName;
    bool terrain = false;
    if (!m_walkSound.IsEmpty()) {
        // A named sound needs a positive count of variants. With "*", or with a name and a count
        // of 0, the terrain decides instead.
        if (m_walkSound != "*" && m_walkSoundCount > 0) {
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
            return m_walkSoundName;
        }
        terrain = true;
    } else {
        // Rows 6, 7 and 11 use one fixed set, rows 8 to 10 go by terrain, and the others stay
        // silent.
        const int s = (m_animationID >> 8) & 0xF;
        if (s == 6 || s == 7 || s == 11)
            base = "WAL_24", variants = 4;
        else if (s >= 8 && s <= 10)
            terrain = true;
    }
    if (terrain && !MonsterAnimTerrainSound(terrainClass, base, variants))
        return m_walkSoundName;
    if (base != nullptr)
        MonsterAnimWalkName(m_walkSoundName, base, variants);
    return m_walkSoundName;
}

void CGameAnimationTypeAmbient::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    GetCellBoundingRect(*m_currentCell, rect, centre);
}

// Passes on the mirror state, so the rectangle matches what Render draws for facings 10 to 15.
CRect CGameAnimationTypeAmbient::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

// Draws the current cell into the view's effect buffer, then hands the buffer on for the final
// copy. Without mirroring, an opaque body adds flags 0x84 and a translucent one 0x86, while the
// opaque flock adds just 0x1.
void CGameAnimationTypeAmbient::Render(const CAreaView& constView, const CPoint& point, uint32_t flags, uint32_t tint,
                                       int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const bool flock = m_animationID == kFlock;
    uint32_t f = flags;
    if (MonsterAnimSpriteMirror()) {
        if (IsMirrored())
            f |= kDrawMirror;
        f |= transparency == 0 ? 0x1 : 0x80;
    } else {
        if (!flock)
            f |= 0x4;
        f |= transparency == 0 && flock ? 0x1 : 0x80;
    }
    if (transparency != 0)
        f |= 0x2;
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    if (!view.BeginEffectBuffer(frame, f))
        return;
    // Applied at drawing time, because the current cell may have changed with the facing since the
    // last frame.
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    const uint32_t own = m_currentCell->GetTintColor();
    // The lowered tint lasts for this one draw. The cell's own tint is put back below; otherwise
    // the lowering would add up from frame to frame.
    if (!flock)
        m_currentCell->SetTintColor(MonsterAnimLowerTint(own, tint));
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, std::clamp(transparency, 0, 255));
    m_currentCell->SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f, !flock);
}

template <class Apply>
void CGameAnimationTypeAmbient::ForCells(Apply apply)
{
    apply(m_cellG1);
    if (!MonsterAnimSpriteMirror())
        apply(m_cellG1E);
}

// Ranges above 15 are ignored. A body without false colour has no separate ranges, so any valid
// range clears the whole body, tint included.
void CGameAnimationTypeAmbient::ClearColorEffects(uint8_t range)
{
    if (range & 0xF0)
        return;
    if (m_falseColor) {
        ForCells([range](CVidCell& cell) {
            cell.ClearRangeColorEffects(range);
            cell.ClearRangeEffectFlag(range);
        });
        return;
    }
    ForCells([](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

// Clears ranges 0 to 6 one by one for a false-colour body.
void CGameAnimationTypeAmbient::ClearColorEffectsAll()
{
    if (m_falseColor) {
        for (uint8_t range = 0; range < 7; ++range)
            ClearColorEffects(range);
        return;
    }
    ForCells([](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

void CGameAnimationTypeAmbient::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    ForCells([&](CVidCell& cell) {
        MonsterAnimCellColorEffect(cell, m_falseColor, kind, range, color, period);
    });
}

void CGameAnimationTypeAmbient::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // One call is enough here, as the effect is not split by range; the loop below would apply it
    // seven times.
    if (!m_falseColor) {
        SetColorEffect(kind, 0, color, period);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeAmbient::SetColorRange(uint8_t range, uint8_t row)
{
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, row);
}

void CGameAnimationTypeAmbient::SetColorRanges(uint8_t row)
{
    for (uint8_t range = 0; m_falseColor && range < 7; ++range)
        SetColorRange(range, row);
}

// Keys are told apart by their first four letters, whatever their case, and unknown ones are
// passed over. The prefix is merely stored: the constructor names the cells from it afterwards.
bool CGameAnimationTypeAmbient::ReadINI(const char* name)
{
    return ReadINIFrame(name, "ambient", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& body = static_cast<CGameAnimationTypeAmbient&>(animation);
        const int32_t number = AnimIniNumber(value);
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("PATH"): body.m_pathSmooth = uint32_t(number); break;
        case AnimIniCode("RESR"): body.m_resRef = value; break;
        case AnimIniCode("FALS"): body.m_falseColor = uint32_t(number); break;
        // Cut to eight bits: 258 would be stored as 2.
        case AnimIniCode("LIST"): body.m_listType = uint8_t(number); break;
        case AnimIniCode("INVU"): body.m_invulnerable = uint32_t(number); break;
        default: break;
        }
    });
}

// Writes the present state, so invulnerable is 0 if the constructor cleared it. The first four
// letters of each key must stay those that ReadINI looks for.
void CGameAnimationTypeAmbient::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    std::snprintf(keys, sizeof(keys), "false_color=%d\ninvulnerable=%d\nlist_type=%d\npath_smooth=%d\nresref=%s\n",
                  int(m_falseColor), int(m_invulnerable), int(m_listType), int(m_pathSmooth), m_resRef.GetString());
    WriteKindINI("ambient", keys, text, length);
}
