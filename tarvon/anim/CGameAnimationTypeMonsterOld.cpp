/*
 * Plays and draws a monster body kept in two group files, where one cell cycle serves a pair of
 * facings. Construction reads the INI or falls back to SetDefaults, then names the cells and
 * points them at a first cycle. From then on SetSequence picks the file and cycle group, and
 * SetDirection turns these and the facing into m_currentCell and its cycle, which the frame
 * queries, the bounds and Render read. The "Sprite Mirror" switch decides whether the high facings
 * come from extend files or are the other side's frames flipped. Colour effects reach the cells in
 * use through ForBody.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Sixteen facings share eight cycles, two neighbours to a cycle: facings 6 and 7 both give pair 3.
constexpr int32_t kFacingPairs = 8;


} // namespace

CGameAnimationTypeMonsterOld::CGameAnimationTypeMonsterOld(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_groupExtendCell(&m_cellG1E)
{
    // Only the low four bits count, so 16 is facing 0 again and -1 is facing 15.
    m_direction = int16_t(facing & 15);
    m_bNewPalette = 0;
    m_soundFreq = -1;
    // The built-in row is only the fallback. Either way the prefix has to be settled here, since
    // the sound name and the file names below are made from it.
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // A body without a sound reference takes the first eight letters of its prefix in capitals;
    // one named by a row, such as "mspi2", is kept.
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();
    const bool mirror = MonsterAnimSpriteMirror();
    m_cellG1.SetResRef((m_resRef + "G1").GetString());
    m_cellG2.SetResRef((m_resRef + "G2").GetString());
    if (!mirror) {
        m_cellG1E.SetResRef((m_resRef + "G1E").GetString());
        m_cellG2E.SetResRef((m_resRef + "G2E").GetString());
    }
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        // Cells without a loaded file are passed over; under "Sprite Mirror" the two extend cells
        // were given no name above.
        for (CVidCell* cell : {&m_cellG1, &m_cellG2, &m_cellG1E, &m_cellG2E})
            if (cell->GetRes() != nullptr)
                cell->SetPalette(m_palette);
    }
    m_cycleGroup = 1;
    if (mirror) {
        // Mirrored shadows fall the wrong way: they are not drawn.
        if (m_falseColor) {
            m_palette.SetEntryRGB(1, 0x00FF00);
        } else {
            m_cellG1.m_bShadowOn = 0;
            m_cellG2.m_bShadowOn = 0;
        }
    }
    // No INI key sets this: facings 0 to 9 are stored in the group file, 10 to 15 come from
    // elsewhere. It must be in place before SetDirection compares against it.
    m_extendDirection = 9;
    SetDirection(m_direction);
}

CGameAnimationTypeMonsterOld::~CGameAnimationTypeMonsterOld() = default;

int32_t CGameAnimationTypeMonsterOld::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// Also run by SetSequence with the unchanged facing, because a new file or cycle group needs the
// cell and cycle chosen again.
void CGameAnimationTypeMonsterOld::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t d = m_direction;
    int32_t pair = d / 2;
    if (MonsterAnimSpriteMirror()) {
        m_currentCell = m_groupCell;
        // Folds facings 10 to 15 onto the other side's pairs: 10 and 11 give 3, 12 and 13 give 2,
        // 14 and 15 give 1. Facing 12 in group 4 thus plays cycle 4 * 8 + 2 = 34, flipped by
        // Render.
        if (d > m_extendDirection)
            pair = ((17 - d) % 16) / 2;
    } else {
        // The extend file keeps the same cycle numbering, so the pair is not folded: facing 12 in
        // group 4 is cycle 38 of the extend file.
        m_currentCell = d > m_extendDirection ? m_groupExtendCell : m_groupCell;
    }
    m_currentCell->SequenceSet(m_cycleGroup * kFacingPairs + pair);
}

int16_t CGameAnimationTypeMonsterOld::SetSequence(int16_t sequence)
{
    // An unknown sequence only rewinds the current cycle; file, group and facing stay, and the
    // number is handed back unchanged.
    if (sequence <= 0 || sequence > 16) {
        m_currentCell->FrameSet(0);
        return sequence;
    }
    bool second = false, randomStart = false;
    uint16_t group = 0;
    // The value returned can differ from the one asked for: 14 and 15 come back as 7, and 11, 12
    // and 13 as 0.
    int16_t returned = sequence;
    switch (sequence) {
    case 1:
    case 5:
    case 16: group = 4; break;
    case 14:
    case 15:
        returned = 7;
        [[fallthrough]];
    case 2:
    case 3:
    case 7:
        group = 1;
        randomStart = true;
        break;
    case 4: group = 3; break;
    case 6:
        group = 2;
        randomStart = true;
        break;
    case 8:
        second = true;
        group = 2;
        break;
    case 9: group = 5; break;
    case 10: group = 0; break;
    case 11:
    case 13:
        second = true;
        group = 0;
        returned = 0;
        break;
    case 12:
        second = true;
        group = 1;
        returned = 0;
        break;
    default: break;
    }
    CVidCell* file = second ? &m_cellG2 : &m_cellG1;
    // Has to be worked out before the two members are overwritten. Going from sequence 2 to 7
    // stays in G1, group 1, so it counts as already playing and starts at frame 0 instead of a
    // random one.
    const bool already = file == m_groupCell && group == m_cycleGroup;
    m_groupCell = file;
    m_groupExtendCell = second ? &m_cellG2E : &m_cellG1E;
    m_cycleGroup = group;
    SetDirection(m_direction);
    int32_t frame = 0;
    // The length is that of the cycle SetDirection has just selected, so this cannot move above
    // that call.
    if (randomStart && !already)
        frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
    m_currentCell->FrameSet(frame);
    // Sequence 1 shares group 4 with 5 and 16 but is entered one step back from frame 0, so the
    // rewind must come first.
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

int32_t CGameAnimationTypeMonsterOld::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

int32_t CGameAnimationTypeMonsterOld::IsEndOfSequence() const
{
    // A cell without a resource counts as finished, here and in IsFrameCycleDone, so a caller
    // waiting for the end is not held up by an absent file.
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeMonsterOld::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeMonsterOld::IncrementFrame()
{
    m_currentCell->FrameAdvance();
}

void CGameAnimationTypeMonsterOld::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
}

bool CGameAnimationTypeMonsterOld::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

void CGameAnimationTypeMonsterOld::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    CPoint size;
    MonsterAnimFrame(m_currentCell, size, centre);
    rect = CRect(0, 0, size.x, size.y);
    // The first frame measured while the height is still 0 fixes it for later calls. It is taken
    // before the rectangle is grown, so it is the bare frame height.
    if (GetHeight() == 0)
        m_height = size.y;
    MonsterAnimGrowFrame(*this, rect, centre);
}

CRect CGameAnimationTypeMonsterOld::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

void CGameAnimationTypeMonsterOld::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                          uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    // A translucent body is never opaque, even when the caller passes transparency 0.
    const bool opaque = transparency == 0 && !m_translucent;
    uint32_t f = flags;
    if (MonsterAnimSpriteMirror()) {
        if (IsMirrored())
            f |= kDrawMirror;
        // Under "Sprite Mirror" an opaque body adds 0x1 and any other 0x80, and the latter also
        // gets 0x2 below. Without the switch 0x84 is always added.
        f |= opaque ? 0x1 : 0x80;
    } else {
        f |= 0x4 | 0x80;
    }
    if (!opaque)
        f |= 0x2;
    const int32_t level = m_translucent ? MonsterAnimTranslucentLevel(transparency) : std::min(transparency, 255);

    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Leaving here is harmless to the cell, as its tint has not been touched yet.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    // The cell's own tint is kept and put back after drawing; otherwise the tint passed in would
    // be merged in again with each frame drawn.
    const uint32_t own = m_currentCell->GetTintColor();
    m_currentCell->SetTintColor(MonsterAnimLowerTint(own, tint));
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, level);
    m_currentCell->SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

const CVidColorPalette* CGameAnimationTypeMonsterOld::GetLayerPalette(int32_t layer) const
{
    return layer == 0 && m_falseColor ? &m_palette : nullptr;
}

CString CGameAnimationTypeMonsterOld::GetLayerResRef(int32_t layer) const
{
    if (layer != 0)
        return CString();
    // For these four second nibbles the low nibble is appended as a digit: second nibble 10 and
    // low nibble 3 turn "MSPI" into "MSPI3".
    const int s = (m_animationID >> 8) & 0xF, l = m_animationID & 0xF;
    if (s == 2 || s == 9 || s == 10 || s == 11)
        return m_resRef + char('0' + l);
    if (s == 14)
        return CString("MGWE");
    return m_resRef;
}

const char* CGameAnimationTypeMonsterOld::GetWalkSound(uint8_t terrainClass) const
{
    (void)terrainClass;
    // The result points into a member buffer of eight characters and a terminator, which the next
    // call overwrites. An empty string means no sound.
    m_walkSoundName[0] = 0;
    if (m_walkSound == "-")
        return m_walkSoundName;
    // "*" is a name here: this kind has no terrain footsteps.
    if (!m_walkSound.IsEmpty()) {
        MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
        return m_walkSoundName;
    }
    const char* base = nullptr;
    int variants = 0;
    // Reached when no walk sound was configured, even if the body itself came from the INI. Second
    // nibbles 3 and 15 have no case and stay silent.
    switch ((m_animationID >> 8) & 0xF) {
    case 0: base = "WAL_30", variants = 4; break;
    case 1: base = "WAL_16", variants = 1; break;
    case 2: base = "WAL_12", variants = 1; break;
    case 4:
    case 11: base = "WAL_31", variants = 1; break;
    case 7: base = "WAL_18", variants = 5; break;
    case 8: base = "WAL_25", variants = 2; break;
    case 9: base = "WAL_15", variants = 5; break;
    case 10: base = "WAL_14", variants = 5; break;
    case 12: base = "WAL_26", variants = 2; break;
    case 13: base = "WAL_10", variants = 4; break;
    case 5:
    case 6:
    case 14: base = "WAL_24", variants = 4; break;
    default: break;
    }
    if (base != nullptr)
        MonsterAnimWalkName(m_walkSoundName, base, variants);
    return m_walkSoundName;
}

template <class Apply>
void CGameAnimationTypeMonsterOld::ForBody(uint8_t code, Apply apply)
{
    // Codes from 0x10 up address something other than the body. Past this test the code and its
    // low nibble are the same number.
    if (code >= 0x10)
        return;
    apply(m_cellG1);
    apply(m_cellG2);
    if (!MonsterAnimSpriteMirror()) {
        apply(m_cellG1E);
        apply(m_cellG2E);
    }
}

void CGameAnimationTypeMonsterOld::ClearColorEffects(uint8_t code)
{
    const int range = code & 0xF;
    if (m_falseColor) {
        ForBody(code, [range](CVidCell& cell) {
            cell.ClearRangeColorEffects(range);
            cell.ClearRangeEffectFlag(range);
        });
        return;
    }
    // Without false colour there are no separate ranges, so any code below 0x10 clears the tint
    // and effects of the whole cell.
    ForBody(code, [](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

void CGameAnimationTypeMonsterOld::ClearColorEffectsAll()
{
    if (m_falseColor) {
        for (uint8_t range = 0; range < 7; ++range)
            ClearColorEffects(range);
        return;
    }
    // One call is enough here, because the range makes no difference without false colour.
    ClearColorEffects(0);
}

void CGameAnimationTypeMonsterOld::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    const int range = code & 0xF;
    ForBody(code, [&](CVidCell& cell) {
        MonsterAnimCellColorEffect(cell, m_falseColor, kind, range, color, period);
    });
}

void CGameAnimationTypeMonsterOld::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    if (!m_falseColor) {
        SetColorEffect(kind, 0, color, period);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeMonsterOld::SetColorRange(uint8_t code, uint8_t row)
{
    // Gradients exist only with false colour; for other bodies the call does nothing.
    if (m_falseColor && code < 0x10)
        MonsterAnimSetRange(m_palette, code & 0xF, row);
}

void CGameAnimationTypeMonsterOld::SetColorRanges(uint8_t row)
{
    for (uint8_t range = 0; range < 7; ++range)
        SetColorRange(range, row);
}

bool CGameAnimationTypeMonsterOld::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                     CString& fourth) const
{
    first = m_currentCell->GetResRef();
    // The body is drawn from a single cell, so the other three names are emptied rather than left
    // with the caller's old values.
    second = third = fourth = CString();
    return true;
}

bool CGameAnimationTypeMonsterOld::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_old", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& monster = static_cast<CGameAnimationTypeMonsterOld&>(animation);
        const int32_t number = AnimIniNumber(value);
        // Keys are told apart by their first four letters, whatever their case: "resref" arrives
        // as RESR. A new key that starts like an existing one would need a comparison of the full
        // name.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("DETE"): monster.m_detectedByInfravision = uint8_t(number); break;
        case AnimIniCode("FALS"): monster.m_falseColor = number; break;
        case AnimIniCode("RESR"): monster.m_resRef = value; break;
        case AnimIniCode("TRAN"): monster.m_translucent = number; break;
        case AnimIniCode("NEW_"):
            monster.m_bNewPalette = 1;
            monster.m_newPalette.SetResRef(AnimIniName(value, 8).GetString());
            break;
        default: break;
        }
    });
}

void CGameAnimationTypeMonsterOld::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    // The extend direction is not among the keys, since the constructor sets it to 9 after
    // reading.
    std::snprintf(keys, sizeof(keys), "detected_by_infravision=%d\nfalse_color=%d\nresref=%s\ntranslucent=%d\n",
                  int(m_detectedByInfravision), int(m_falseColor), m_resRef.GetString(), int(m_translucent));
    WriteKindINI("monster_old", keys, text, length);
}
