/*
 * Plays, colours and draws a creature whose body lies in two cell files, G1 and G2, with an
 * optional glow and weapon that follow the body's file, cycle and frame. SetSequence picks the
 * file and cycle group from a table, SetDirection turns group and facing into a cycle on the
 * current cells, and the frame methods then step those cells together. Render draws body, glow and
 * weapon into the view's effect buffer, sized by GetBoundingRect. Colour calls carry a code whose
 * high digit picks body or weapon and whose low digit picks the colour range. A null
 * m_currentWeaponCell means that no weapon is held, and most methods test it before touching the
 * weapon.
 */
#include "tarvon/anim/CGameAnimationTypeMonster.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each cycle group holds this many cycles, for facings 0 to 8, so a cycle number is the group
// times nine plus the stored facing.
constexpr int32_t kStoredFacings = 9;

// How a sequence of 1 to 16 is played: the file (1 or 2), the cycle group,
// the split-file digit (0 none), whether the weapon shows, whether it may
// start at a random frame and what is returned.
struct MonsterSequence {
    int8_t file;
    int8_t group;
    char digit;
    bool weapon;
    bool randomStart;
    int16_t returned;
};

// Indexed directly by the sequence number. The returned value may differ from the one asked for:
// 11 to 13 return 0, and 14 and 15 return 7.
constexpr MonsterSequence kSequences[17] = {
    {0, 0, 0, true, false, 0},   // 0: not a row
    {1, 4, '4', false, false, 1},
    {2, 6, '6', false, false, 2},
    {2, 5, '5', false, false, 3},
    {1, 3, '3', true, false, 4},
    {1, 4, '4', false, false, 5},
    {1, 2, '2', true, true, 6},
    {1, 1, 0, true, true, 7},
    {2, 3, '3', true, false, 8},  // the shoot group and digit are the body's
    {1, 5, '5', false, false, 9},
    {1, 0, '1', true, false, 10},
    {2, 0, 0, true, false, 0},
    {2, 1, '1', true, false, 0},
    {2, 2, '2', true, false, 0},
    {1, 1, 0, true, true, 7},     // 14 and 15 play as 7
    {1, 1, 0, true, true, 7},
    {1, 4, '4', false, false, 16},
};


} // namespace

// The order matters: the settings come first, since the file names, the glow, the false colour and
// the sound are all derived from them. SetDirection comes last, as it needs the cycle group and
// the last stored facing.
CGameAnimationTypeMonster::CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_currentGlowCell(&m_glowCellG1),
      m_glowGroupCell(&m_glowCellG1)
{
    m_direction = int16_t(facing & 15);
    // Set ahead of ReadKindINI and SetDefaults, so that a value given by either of them is not
    // overwritten here.
    m_bNewPalette = 0;
    m_soundFreq = -1;
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // Without a sound reference of its own the creature uses the first eight characters of its
    // file prefix, in upper case.
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();
    m_cellG1.SetResRef((m_resRef + "G1").GetString());
    m_cellG2.SetResRef((m_resRef + "G2").GetString());
    if (m_bGlow) {
        m_glowCellG1.SetResRef((m_resRefGlow + "G1").GetString());
        m_glowCellG2.SetResRef((m_resRefGlow + "G2").GetString());
    }
    // Both files of a layer get the same palette, so the colours hold when a sequence moves from
    // G1 to G2. The weapon cells are prepared here even though no weapon is held yet.
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        m_cellG1.SetPalette(m_palette);
        m_cellG2.SetPalette(m_palette);
        m_weaponCellG1.SetPalette(m_weaponPalette);
        m_weaponCellG2.SetPalette(m_weaponPalette);
    }
    m_cycleGroup = 1;
    m_lastStoredDirection = 8;
    SetDirection(m_direction);
}

CGameAnimationTypeMonster::~CGameAnimationTypeMonster() = default;

// Facings past the last stored one fold back onto their mirror image: with 8 as the last, 9
// becomes 7, 12 becomes 4 and 15 becomes 1. Render adds the mirror flag when IsMirrored says so.
int32_t CGameAnimationTypeMonster::StoredDirection(int32_t facing) const
{
    return facing <= m_lastStoredDirection ? facing : 16 - facing;
}

// This is also where a file chosen by SetSequence takes effect, as the group cells become the
// current ones here. The facing is taken modulo 16, so -1 is 15.
void CGameAnimationTypeMonster::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    m_currentCell = m_groupCell;
    if (m_bGlow)
        m_currentGlowCell = m_glowGroupCell;
    // In group 3 with facing 12 the stored facing is 4 and the cycle 3 * 9 + 4 = 31. Glow and
    // weapon get the same number, so their files must be laid out like the body's.
    const int32_t cycle = m_cycleGroup * kStoredFacings + StoredDirection(m_direction);
    m_currentCell->SequenceSet(cycle);
    if (m_bGlow)
        m_currentGlowCell->SequenceSet(cycle);
    if (m_currentWeaponCell != nullptr) {
        m_currentWeaponCell = m_weaponGroupCell;
        m_currentWeaponCell->SequenceSet(cycle);
    }
}

// Works in a fixed order: choose the row, switch files and group, rename the files in split mode,
// set the facing, then set the frame. The result is the sequence that the row reports, which the
// caller should keep instead of the one it passed.
int16_t CGameAnimationTypeMonster::SetSequence(int16_t sequence)
{
    m_renderWeapon = 1;
    // A number outside 1 to 16 keeps the present file and group, restarts them at frame 0 and is
    // returned unchanged. The weapon is shown again, since the flag was set just above.
    if (sequence <= 0 || sequence > 16) {
        SetDirection(m_direction);
        m_currentCell->FrameSet(0);
        if (m_bGlow)
            m_currentGlowCell->FrameSet(0);
        if (m_currentWeaponCell != nullptr)
            m_currentWeaponCell->FrameSet(0);
        return sequence;
    }
    MonsterSequence row = kSequences[sequence];
    // The group for shooting depends on the weapon, so the values left by EquipWeapon replace
    // those of the table.
    if (sequence == 8) {
        row.group = int8_t(m_shootGroup);
        row.digit = m_shootSuffix;
    }
    // This id has extra groups 6 and 7 in the first file. The rows for 1, 5 and 16 already name
    // file 1, so only group and digit change. Sequence 5 keeps group 4 during the final fight.
    if (m_animationID == kVariantAttacker) {
        if (sequence == 1) {
            row.group = 7;
            row.digit = '7';
        } else if (sequence == 16 || (sequence == 5 && !MonsterAnimFinalFight())) {
            row.group = 6;
            row.digit = '6';
        }
    }
    CVidCell* file = row.file == 1 ? &m_cellG1 : &m_cellG2;
    // Must be worked out before the group cell and cycle group are overwritten below, or it would
    // always be false.
    const bool changed = file != m_groupCell || row.group != m_cycleGroup;

    // The files and the group.
    if (!row.weapon)
        m_renderWeapon = 0;
    m_groupCell = file;
    if (m_bGlow)
        m_glowGroupCell = row.file == 1 ? &m_glowCellG1 : &m_glowCellG2;
    // A row that hides the weapon leaves the weapon's file as it was; the weapon is still held,
    // and only m_renderWeapon keeps it from being drawn.
    if (m_currentWeaponCell != nullptr && row.weapon)
        m_weaponGroupCell = row.file == 1 ? &m_weaponCellG1 : &m_weaponCellG2;
    m_cycleGroup = row.group;

    // Split mode: the group's own file, and the file's palette.
    if (m_splitCevs) {
        // In split mode each group has a file named by its digit: sequence 2 uses file 2 and digit
        // 6, so the ending is "G26", while sequence 7 has no digit and uses plain "G1". The cell
        // must be renamed before SetDirection sets a cycle on it.
        m_splitSuffix = row.digit;
        CString ending = row.file == 1 ? "G1" : "G2";
        if (row.digit != 0)
            ending += row.digit;
        m_groupCell->SetResRef((m_resRef + ending).GetString());
        if (m_bGlow)
            m_glowGroupCell->SetResRef((m_resRefGlow + ending).GetString());
        if (m_bPalettes)
            m_newPalette.SetResRef((row.file == 1 ? m_palette1 : m_palette2).GetResRef());
    }

    // The facing on the chosen files.
    SetDirection(m_direction);

    // The start frame.
    int32_t frame = 0;
    // A random start keeps creatures that begin the same idle cycle from moving in step. It
    // applies only on a change of file or group: going from 7 to 14 stays in file 1, group 1, and
    // starts at frame 0.
    if (row.randomStart && changed)
        frame = MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence));
    m_currentCell->FrameSet(frame);
    if (m_bGlow)
        m_currentGlowCell->FrameSet(frame);
    if (m_renderWeapon && m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameSet(frame);

    // Getting up runs the lying-down cycle from its last frame.
    if (sequence == 1 && m_animationID != kVariantAttacker)
        DecrementFrame();
    return row.returned;
}

// First takes off whatever is held, then puts on the new weapon if it can be shown. An empty code,
// hidden weapons or a missing G1 weapon file all leave the creature without one.
void CGameAnimationTypeMonster::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                            const uint16_t* values)
{
    (void)flags;
    // The effects must be cleared while the old weapon is still set: ForLayer ignores weapon codes
    // once m_currentWeaponCell is null.
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    m_currentWeaponCell = nullptr;
    m_weaponGroupCell = nullptr;
    if (code.IsEmpty() || m_hideWeapons)
        return;
    // Weapon files are named by the body's prefix, the file and the weapon code, so each body has
    // its own drawings of a weapon. Only the G1 file is tested for presence.
    m_weaponCellG1.SetResRef((m_resRef + "G1" + code).GetString());
    if (m_weaponCellG1.GetRes() == nullptr)
        return;
    m_weaponCellG2.SetResRef((m_resRef + "G2" + code).GetString());
    // The body may be in either file when the weapon changes, so the weapon starts in the matching
    // one.
    m_weaponGroupCell = m_groupCell == &m_cellG1 ? &m_weaponCellG1 : &m_weaponCellG2;
    // Reads index 5, so a caller that passes values must supply at least six words. Null counts as
    // zero and selects shoot group 3.
    const bool fifthWord = values != nullptr && values[5] != 0;
    m_shootGroup = fifthWord ? 4 : 3;
    m_shootSuffix = fifthWord ? '4' : '3';
    for (int range = 0; range < 7; ++range)
        MonsterAnimSetRange(m_weaponPalette, range, colors.m_values[range]);
    // The new weapon joins the body in mid-cycle: it takes over the cycle and frame being played,
    // so that a change of weapon does not restart the sequence.
    m_currentWeaponCell = m_weaponGroupCell;
    m_currentWeaponCell->SequenceSet(m_cycleGroup * kStoredFacings + StoredDirection(m_direction));
    m_currentWeaponCell->FrameSet(m_currentCell->m_nCurrentFrame);
}

// Layer 0 is the body and 16 the held weapon, matching the 0x00 and 0x10 of the colour codes. The
// pointer refers to a member, so it must not outlive this object; null means that the layer has no
// range palette.
const CVidColorPalette* CGameAnimationTypeMonster::GetLayerPalette(int32_t layer) const
{
    if (!m_falseColor)
        return nullptr;
    if (layer == 0)
        return &m_palette;
    if (layer == 16 && m_currentWeaponCell != nullptr)
        return &m_weaponPalette;
    return nullptr;
}

// Works from the last three hex digits of the id. Some ids report a fixed name in place of their
// own prefix, whatever the settings say: an id ending in 310 gives "MFIE". One ending in 302 gives
// an empty name, as does any layer but 0.
CString CGameAnimationTypeMonster::GetLayerResRef(int32_t layer) const
{
    if (layer != 0)
        return CString();
    const int s = (m_animationID >> 8) & 0xF, m = (m_animationID >> 4) & 0xF, l = m_animationID & 0xF;
    if (s == 3 && m == 1)
        return CString("MFIE");
    if (s == 3 && m == 0)
        return l == 2 ? CString() : CString("MEAE");
    if (s == 14)
        return CString("MGWE");
    if (s == 15 && (m_animationID & 0xFF) == 0x0F)
        return CString("MTRO");
    return m_resRef;
}

const char* CGameAnimationTypeMonster::GetWalkSoundAlt() const
{
    const int s = (m_animationID >> 8) & 0xF, low = m_animationID & 0xFF;
    return s == 15 && (low == 0x03 || low == 0x2D) ? "WAL_PS" : "";
}

// Returns the member buffer, which the next call overwrites, so a caller that keeps the name must
// copy it. An empty string means no sound. A configured sound goes before the built-in choice by
// id.
const char* CGameAnimationTypeMonster::GetWalkSound(uint8_t terrainClass) const
{
    m_walkSoundName[0] = 0;
    const char* base = nullptr;
    int variants = 0;
    bool terrain = false;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound == "-")
            return m_walkSoundName;
        if (m_walkSound != "*" && m_walkSoundCount > 0) {
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
            return m_walkSoundName;
        }
        // Reached for "*" and also for a configured name of which no sound was found; both fall
        // back on the ground underfoot.
        terrain = true;
    } else {
        const int s = (m_animationID >> 8) & 0xF, m = (m_animationID >> 4) & 0xF, l = m_animationID & 0xF;
        const int low = m_animationID & 0xFF;
        switch (s) {
        case 0: base = "WAL_30", variants = 4; break;
        case 1: base = "WAL_16", variants = 1; break;
        case 2: base = "WAL_12", variants = 1; break;
        case 3:
            variants = 4;
            // For ids ending in 3, m and l: 310 and 312 give WAL_30, 311 and 313 give WAL_24,
            // while 322 matches neither test and stays silent.
            if (m <= 2 && (l == 0 || (l == 2 && m < 2)))
                base = "WAL_30";
            else if (m <= 2 && (l == 1 || (m == 1 && (l == 3 || l == 4))))
                base = "WAL_24";
            break;
        case 4:
        case 11: base = "WAL_31", variants = 1; break;
        case 5: terrain = true; break;
        case 7:
            if (l == 3)
                base = "WAL_24", variants = 4;
            else if (l > 3)
                terrain = true;
            break;
        case 9: base = "WAL_15", variants = 5; break;
        case 10: base = "WAL_14", variants = 5; break;
        case 12: base = "WAL_26", variants = 2; break;
        case 14: base = "WAL_24", variants = 4; break;
        case 15:
            switch (low) {
            case 0x00: case 0x08: case 0x0F: base = "WAL_30", variants = 4; break;
            case 0x03: case 0x2D: base = "WAL_PS", variants = 1; break;
            case 0x04: case 0x07: base = "WAL_MT", variants = 4; break;
            case 0x09: case 0x0C: case 0x0D: case 0x11: case 0x14: case 0x23: case 0x28: case 0x2E: case 0x2F:
            case 0x32: case 0x35: base = "WAL_24", variants = 4; break;
            case 0x0A: case 0x0B: base = "WAL_31", variants = 1; break;
            case 0x02: case 0x05: case 0x0E: case 0x13: case 0x25: case 0x26: case 0x38: case 0x39: case 0x40: break;
            default:
                // Other low bytes below 0x42 follow the terrain, except 0x15 to 0x21, which are
                // silent: 0x22 and 0x41 take the terrain's sound, 0x18 and 0x42 have none.
                terrain = !(low >= 0x15 && low <= 0x21) && low < 0x42;
                break;
            }
            break;
        default: break;
        }
    }
    // The terrain call fills in the base name and the number of variants; when it returns false
    // the buffer is still the empty string set at the top.
    if (terrain && !MonsterAnimTerrainSound(terrainClass, base, variants))
        return m_walkSoundName;
    if (base != nullptr)
        MonsterAnimWalkName(m_walkSoundName, base, variants);
    return m_walkSoundName;
}

int32_t CGameAnimationTypeMonster::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A body without its file has no frames to wait for: its sequences end at
// once rather than hold the creature in them.
int32_t CGameAnimationTypeMonster::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeMonster::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

// The weapon steps on even while m_renderWeapon hides it. All layers must advance together, since
// they are drawn as one frame.
void CGameAnimationTypeMonster::IncrementFrame()
{
    m_currentCell->FrameAdvance();
    if (m_bGlow)
        m_currentGlowCell->FrameAdvance();
    if (m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameAdvance();
}

// Steps back the same layers that IncrementFrame advances. SetSequence relies on it to begin
// sequence 1 at the far end of its cycle.
void CGameAnimationTypeMonster::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
    if (m_bGlow)
        MonsterAnimStepBack(*m_currentGlowCell);
    if (m_currentWeaponCell != nullptr)
        MonsterAnimStepBack(*m_currentWeaponCell);
}

bool CGameAnimationTypeMonster::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// Gives a frame that holds every drawn layer, with the centre measured inside it. The body is
// taken first, the glow widens it, and a visible weapon is joined by its own centre. Render and
// GetRenderRect both depend on this result.
void CGameAnimationTypeMonster::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    CPoint size, bodyCentre;
    MonsterAnimFrame(m_currentCell, size, bodyCentre);
    centre = bodyCentre;
    if (m_bGlow) {
        CPoint glowSize, glowCentre;
        if (MonsterAnimFrame(m_currentGlowCell, glowSize, glowCentre)) {
            // Size and centre grow separately: a body of 60 by 80 with centre (30, 70) and a glow
            // of 80 by 70 with centre (40, 60) give 80 by 80 with centre (40, 70).
            size = CPoint(std::max(size.x, glowSize.x), std::max(size.y, glowSize.y));
            centre = CPoint(std::max(centre.x, glowCentre.x), std::max(centre.y, glowCentre.y));
        }
    }
    CPoint weaponSize, weaponCentre;
    if (m_renderWeapon && m_currentWeaponCell != nullptr &&
        MonsterAnimFrame(m_currentWeaponCell, weaponSize, weaponCentre))
        MonsterAnimJoinFrame(rect, centre, bodyCentre, size, weaponCentre, weaponSize);
    else
        rect = CRect(0, 0, size.x, size.y);
    // With no height set, the height of the body's present frame is stored as the creature's
    // height, even though the method is const. The body is measured afresh because size may
    // already include the glow.
    if (GetHeight() == 0) {
        CPoint bodySize, ignored;
        MonsterAnimFrame(m_currentCell, bodySize, ignored);
        m_height = bodySize.y;
    }
    MonsterAnimGrowFrame(*this, rect, centre);
}

// The mirror state is passed on because the centre need not lie in the middle of the frame, so a
// mirrored frame covers a different area around the point.
CRect CGameAnimationTypeMonster::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

// A fixed square with its centre in the middle, whatever the frame or the height asked for.
void CGameAnimationTypeMonster::GetExtent(CRect& rect, CPoint& centre, int32_t height) const
{
    (void)height;
    rect = CRect(0, 0, 1024, 1024);
    centre = CPoint(512, 512);
}

// Settles the flags and the level, opens an effect buffer of the frame's size, draws the layers
// into it and hands it to MonsterAnimFinishBuffer. The tint colours are changed only for the
// drawing and put back afterwards.
void CGameAnimationTypeMonster::Render(const CAreaView& constView, const CPoint& point, uint32_t flags, uint32_t tint,
                                       int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
    if (m_brightest)
        f |= 0x8;
    if (m_multiplyBlend)
        f |= 0x2200;
    // Any of these three settings makes the creature ignore the tint passed in: the cells keep
    // their own tint colours below.
    const bool lit = m_brightest || m_lightSource || m_multiplyBlend;
    if (lit)
        f &= ~uint32_t(0x30000);
    f |= 0x80;
    if (IsMirrored())
        f |= kDrawMirror;
    int32_t level = 0;
    // A translucent body always blends, at a level derived from the transparency. Otherwise a
    // glowing body is drawn at level 0 whatever transparency is asked for, and the rest use the
    // given value capped at 255, so 300 becomes 255.
    if (m_translucent) {
        f |= 0x6;
        level = MonsterAnimTranslucentLevel(transparency);
    } else if (transparency == 0 || m_bGlow) {
        f |= 0x4;
    } else {
        f |= 0x6;
        level = std::min(transparency, 255);
    }

    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Leaving here needs no clean-up, because no tint has been changed yet.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    const bool weapon = m_renderWeapon && m_currentWeaponCell != nullptr;
    // The cells' own tints may hold a lasting colour effect, so they are saved here; without the
    // restore after drawing, the tint of this call would build up from frame to frame.
    const uint32_t bodyTint = m_currentCell->GetTintColor();
    const uint32_t weaponTint = weapon ? m_currentWeaponCell->GetTintColor() : 0;
    if (!lit) {
        m_currentCell->SetTintColor(MonsterAnimLowerTint(bodyTint, tint));
        if (weapon)
            m_currentWeaponCell->SetTintColor(MonsterAnimLowerTint(weaponTint, tint));
    }
    // Has to come before the body is drawn. Only the body's current cell gets the replacement
    // palette, not the glow or the weapon.
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    // Later layers cover earlier ones, so the order is body, glow, weapon. They share one centre,
    // which keeps them aligned in the buffer.
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, level);
    if (m_bGlow)
        view.DrawCellToEffectBuffer(*m_currentGlowCell, centre.x, centre.y, f | 0x8, level);
    if (weapon)
        view.DrawCellToEffectBuffer(*m_currentWeaponCell, centre.x, centre.y, m_bGlow ? f | 0x8 : f, level);
    m_currentCell->SetTintColor(bodyTint);
    if (weapon)
        m_currentWeaponCell->SetTintColor(weaponTint);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

bool CGameAnimationTypeMonster::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                  CString& fourth) const
{
    first = m_currentCell->GetResRef();
    second = m_currentWeaponCell != nullptr ? CString(m_currentWeaponCell->GetResRef()) : CString();
    third = fourth = CString();
    return true;
}

// Codes 0x00 to 0x0F reach the body and 0x10 to 0x1F the weapon, if one is held; higher codes do
// nothing. Both files of the layer are changed, so that an effect lasts when a sequence switches
// file. The glow cells are left alone.
template <class Apply>
void CGameAnimationTypeMonster::ForLayer(uint8_t code, Apply apply)
{
    if (code < 0x10) {
        apply(m_cellG1);
        apply(m_cellG2);
    } else if (code < 0x20 && m_currentWeaponCell != nullptr) {
        apply(m_weaponCellG1);
        apply(m_weaponCellG2);
    }
}

// The low digit is the range: 0x15 means range 5 of the weapon. Without false colour the body has
// no separate ranges, so any body code clears the effects of the whole cell and turns its tint
// white.
void CGameAnimationTypeMonster::ClearColorEffects(uint8_t code)
{
    const int range = code & 0xF;
    if (m_falseColor || code >= 0x10) {
        ForLayer(code, [range](CVidCell& cell) {
            cell.ClearRangeColorEffects(range);
            cell.ClearRangeEffectFlag(range);
        });
        return;
    }
    ForLayer(code, [](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

void CGameAnimationTypeMonster::ClearColorEffectsAll()
{
    if (m_falseColor) {
        for (uint8_t range = 0; range < 7; ++range) {
            ClearColorEffects(range);
            ClearColorEffects(uint8_t(0x10 | range));
        }
        return;
    }
    // The cells are reset directly because ClearColorEffects goes by range for weapon codes even
    // without false colour, and would not touch the weapon's tint.
    const auto white = [](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    };
    ForLayer(0x00, white);
    ForLayer(0x10, white);
}

// With false colour the effect goes to one range. Without it the range is ignored: kind 0 becomes
// the cell's tint, and other kinds cover the whole cell and are marked under range 0.
void CGameAnimationTypeMonster::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    const int range = code & 0xF;
    if (m_falseColor) {
        ForLayer(code, [&](CVidCell& cell) {
            cell.SetRangeColorEffect(kind, range, color, period);
            // Kind 0 sets its colour without marking the range; the flag is kept for the other
            // kinds.
            if (kind != 0)
                cell.SetRangeEffectFlag(range);
        });
        return;
    }
    ForLayer(code, [&](CVidCell& cell) {
        if (kind == 0) {
            cell.SetTintColor(color);
        } else {
            cell.SetColorEffect(kind, color, period);
            cell.SetRangeEffectFlag(0);
        }
    });
}

void CGameAnimationTypeMonster::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    if (m_falseColor) {
        for (uint8_t range = 0; range < 7; ++range) {
            SetColorEffect(kind, range, color, period);
            SetColorEffect(kind, uint8_t(0x10 | range), color, period);
        }
        return;
    }
    // Without false colour SetColorEffect ignores the range, so one call for each layer is enough.
    SetColorEffect(kind, 0x00, color, period);
    SetColorEffect(kind, 0x10, color, period);
}

// Code 0x03 sets range 3 of the body and 0x13 range 3 of the weapon. It does nothing without false
// colour, as only then do the cells take these palettes.
void CGameAnimationTypeMonster::SetColorRange(uint8_t code, uint8_t row)
{
    if (!m_falseColor || code >= 0x20)
        return;
    MonsterAnimSetRange(code < 0x10 ? m_palette : m_weaponPalette, code & 0xF, row);
}

void CGameAnimationTypeMonster::SetColorRanges(uint8_t row)
{
    for (uint8_t range = 0; range < 7; ++range) {
        SetColorRange(range, row);
        SetColorRange(uint8_t(0x10 | range), row);
    }
}

// ReadINIFrame passes this same object back to the callback, which is why the downcast holds. The
// [monster] keys are applied after [general], so a key found in both takes the value given here.
bool CGameAnimationTypeMonster::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& monster = static_cast<CGameAnimationTypeMonster&>(animation);
        const int32_t number = AnimIniNumber(value);
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("CAN_"): monster.m_canLieDown = number; break;
        case AnimIniCode("DETE"): monster.m_detectedByInfravision = uint8_t(number); break;
        case AnimIniCode("FALS"): monster.m_falseColor = number; break;
        case AnimIniCode("PATH"): monster.m_pathSmooth = number; break;
        case AnimIniCode("RESR"): monster.m_resRef = value; break;
        case AnimIniCode("SPLI"): monster.m_splitCevs = number; break;
        case AnimIniCode("TRAN"): monster.m_translucent = number; break;
        case AnimIniCode("PALE"):
            // Any key of this group turns the palettes on. SetSequence then uses the first with
            // file 1 and the second with file 2, but only in split mode.
            monster.m_bPalettes = 1;
            if (AnimIniKeyIs(key, "palette1"))
                monster.m_palette1 = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "palette2"))
                monster.m_palette2 = AnimIniName(value, 8);
            break;
        case AnimIniCode("HIDE"): monster.m_hideWeapons = number; break;
        case AnimIniCode("GLOW"):
            // The key's presence is enough to turn the glow on; its value is the prefix of the
            // glow files, to which the constructor adds "G1" and "G2".
            monster.m_bGlow = 1;
            monster.m_resRefGlow = value;
            break;
        case AnimIniCode("NEW_"):
            monster.m_bNewPalette = 1;
            monster.m_newPalette.SetResRef(AnimIniName(value, 8).GetString());
            break;
        default: break;
        }
    });
}

void CGameAnimationTypeMonster::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    int used = std::snprintf(keys, sizeof(keys),
                             "can_lie_down=%d\ndetected_by_infravision=%d\nfalse_color=%d\npath_smooth=%d\n"
                             "resref=%s\nsplit_cevs=%d\ntranslucent=%d\n",
                             int(m_canLieDown), int(m_detectedByInfravision), int(m_falseColor), int(m_pathSmooth),
                             m_resRef.GetString(), int(m_splitCevs), int(m_translucent));
    // snprintf returns the length that the full text would have had, or a negative number on
    // failure. The palettes are added only if the first part fitted; otherwise keys + used would
    // point past the buffer and the remaining size would wrap round.
    if (m_bPalettes && used >= 0 && size_t(used) < sizeof(keys))
        std::snprintf(keys + used, sizeof(keys) - size_t(used), "palette1=%s\npalette2=%s\n",
                      m_palette1.GetResRef(), m_palette2.GetResRef());
    WriteKindINI("monster", keys, text, length);
}
