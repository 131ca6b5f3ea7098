/*
 * Draws a monster as a body with an optional weapon laid over or under it, each taken from a G1
 * and a G2 cell file. Construct fills the settings from the INI or a built-in row and names the
 * cells. SetSequence then picks a cycle group and file, and SetDirection turns these with the
 * facing into the current cell and cycle. The frame methods step body and weapon together, and
 * Render joins both in the view's effect buffer. The m_spell flag selects a second variant with
 * its own rows, INI section, sequence mapping and, without false colour, whole-image colour
 * effects. A null m_currentWeaponCell means that no weapon is held.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Bit of the EquipWeapon flags; it ends up in m_weaponOnTop and decides the drawing order for the
// side facings in Render.
constexpr uint32_t kOnTop = 0x80;

// A null death leaves m_deathSound as it was. The last three fields are read for the spell variant
// only.
struct LayeredRow {
    const char *resRef, *weapon1, *weapon2;
    uint8_t speed;
    int32_t soundFreq;
    const char* death;
    uint8_t invulnerable;
    int32_t falseColor, dualAttack;
};

// The position in the table is the key: bits 8 to 11 of the animation id select the row, so an id
// with 1 there gets MHOB. Reordering rows changes which monster an id shows.
constexpr LayeredRow kLayeredRows[] = {
    {"MGNL", "S1", "HB", 5, 7, "FAL_03B", 0, 1, 0},
    {"MHOB", "S1", "BW", 5, 7, nullptr, 0, 1, 0},
    {"MKOB", "SS", "BW", 6, 9, "FAL_01B", 0, 1, 0},
};
constexpr LayeredRow kSpellRows[] = {
    {"MSIR", "", "BW", 6, 5, nullptr, 0, 1, 0},
    {"UPIM", "MS", "", 6, 5, nullptr, 1, 0, 0},
    {"MOGM", "S1", "", 6, 7, "FAL_03B", 0, 1, 1},
    {"MDKN", "", "", 7, 7, "FAL_03B", 0, 0, 1},
};

// The weapon codes are compared exactly as written: kept as they stand,
// cut to a cell name's length.
CString RawCode(const char* value)
{
    // Nine zeroed bytes and at most eight copied characters keep the code terminated. The value
    // must not be null.
    char code[9] = {};
    for (int i = 0; value[i] && i < 8; ++i)
        code[i] = value[i];
    return CString(code);
}

// Scales a 15-bit roll to 0 .. frames - 1: with 10 frames a roll of 16384 gives 5 and the highest,
// 32767, gives 9. The 64-bit product keeps long cycles from overflowing.
int32_t LayeredStartFrame(int32_t frames)
{
    return int32_t((int64_t(PellixRand() & 0x7FFF) * frames) >> 15);
}

} // namespace

bool CGameAnimationTypeMonsterLayered::SpriteMirror()
{
    // Without an application object the extend files are used, as if the option were off.
    return g_pPellix != nullptr && g_pPellix->m_bUseMirrorFX != 0;
}

CGameAnimationTypeMonsterLayered::CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors,
                                                                   int32_t facing)
{
    Construct(id, colors, facing);
}

// m_spell has to be set before Construct runs, since the INI section, the default row and the
// first cycle group all depend on it.
CGameAnimationTypeMonsterLayered::CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors,
                                                                   int32_t facing, bool spell)
    : m_spell(spell)
{
    Construct(id, colors, facing);
}

CGameAnimationTypeMonsterLayered::~CGameAnimationTypeMonsterLayered() = default;

void CGameAnimationTypeMonsterLayered::Construct(uint16_t id, const uint8_t* colors, int32_t facing)
{
    // The built-in row is a fallback for a failed INI read and is not merged with a successful
    // one.
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // The body name must be settled by now, because its first eight characters stand in for a
    // missing sound name.
    if (m_soundRef.GetResRef()[0] == 0)
        m_soundRef = m_resRef.Left(8);
    CalculateEllipse();
    const bool mirror = SpriteMirror();
    m_cellG1.SetResRef((m_resRef + "G1").GetString());
    m_cellG2.SetResRef((m_resRef + "G2").GetString());
    if (!mirror) {
        m_cellG1E.SetResRef((m_resRef + "G1E").GetString());
        m_cellG2E.SetResRef((m_resRef + "G2E").GetString());
    }
    // The spell variant without false colour gets no replacement palette; its colour effects work
    // on the whole image instead.
    const bool palettes = !m_spell || m_falseColor;
    if (palettes) {
        CVasGame* game = GameGetGame();
        // Reads seven bytes from colors. With no colours or no game the ranges are skipped, yet
        // the palettes are still attached below.
        for (int range = 0; colors != nullptr && game != nullptr && range < 7; ++range)
            m_palette.SetRange(range, colors[range], game->m_masterPalette);
        CVidCell* body[5];
        LayerCells(0, body);
        for (int i = 0; body[i] != nullptr; ++i)
            body[i]->SetPalette(m_palette);
        // The weapon palette is attached here, before any weapon is held; EquipWeapon and
        // SetColorRange later change only its ranges. The extend cells are left out when
        // mirroring, as they have no file then.
        for (CVidCell* cell : {&m_weaponCellG1, &m_weaponCellG2, &m_weaponCellG1E, &m_weaponCellG2E})
            if (!mirror || cell == &m_weaponCellG1 || cell == &m_weaponCellG2)
                cell->SetPalette(m_weaponPalette);
    }
    // The same file and group that SetSequence chooses for sequence 7, so the object can be drawn
    // before the first sequence is set.
    m_groupCell = m_currentCell = &m_cellG1;
    m_groupCellE = &m_cellG1E;
    m_cycleGroup = m_spell ? 2 : 1;
    if (mirror) {
        // Entry 1 is the shadow: green keys it out of a body drawn mirrored.
        if (palettes) {
            m_palette.SetEntryRGB(1, 0x00FF00);
        } else {
            // There is no palette to key here, so the shadow is switched off on the two body cells
            // themselves.
            m_cellG1.m_bShadowOn = 0;
            m_cellG2.m_bShadowOn = 0;
        }
    }
    // ApplyDirection and Render test against 9 directly, so changing this field alone does not
    // move the boundary between plain and extended facings.
    m_extendDirection = 9;
    // Comes last because it needs the group cells and m_cycleGroup to find the current cell.
    SetDirection(facing);
}

void CGameAnimationTypeMonsterLayered::SetDefaults(uint16_t id)
{
    const uint32_t s = (id >> 8) & 0xF;
    const LayeredRow* row = nullptr;
    if (m_spell && s < std::size(kSpellRows))
        row = &kSpellRows[s];
    else if (!m_spell && s < std::size(kLayeredRows))
        row = &kLayeredRows[s];
    // An id without a row leaves all members at the values they had.
    if (row == nullptr)
        return;
    m_resRef = row->resRef;
    m_resRefWeapon1 = row->weapon1;
    m_resRefWeapon2 = row->weapon2;
    m_moveScale = m_moveScaleCurrent = row->speed;
    m_soundFreq = row->soundFreq;
    if (row->death != nullptr)
        m_deathSound = row->death;
    if (m_spell) {
        m_invulnerable = row->invulnerable;
        m_falseColor = row->falseColor;
        m_dualAttack = row->dualAttack;
    }
}

// Two neighbouring facings share a cycle, and each group holds eight. Facing 12 in group 2 uses
// cycle 2 * 8 + 6 = 22 of the extend cell, or, when mirroring, cycle 2 * 8 + 2 = 18 of the group
// cell. The group pointer must be set before the call, since current is taken from it and used at
// once.
void CGameAnimationTypeMonsterLayered::ApplyDirection(CVidCell*& current, CVidCell* group, CVidCell* groupE) const
{
    const int32_t d = m_direction;
    int32_t k = d / 2;
    if (SpriteMirror()) {
        current = group;
        // Folds 10 and 11 to 3, 12 and 13 to 2, 14 and 15 to 1. Counting from 17 rather than 16
        // keeps each pair on one cycle.
        if (d > 9)
            k = ((17 - d) % 16) / 2;
    } else {
        current = d > 9 ? groupE : group;
    }
    current->SequenceSet(8 * m_cycleGroup + k);
}

void CGameAnimationTypeMonsterLayered::SetDirection(int32_t facing)
{
    // The mask wraps any facing into 0 .. 15, so 16 becomes 0 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    ApplyDirection(m_currentCell, m_groupCell, m_groupCellE);
    if (m_currentWeaponCell != nullptr)
        ApplyDirection(m_currentWeaponCell, m_weaponGroupCell, m_weaponGroupCellE);
}

// Accepts only the monster's own two weapon codes, compared exactly; any other code, an empty one
// or m_hideWeapons leaves it unarmed.
void CGameAnimationTypeMonsterLayered::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                                   const uint16_t* values)
{
    (void)values;
    m_weaponOnTop = 0;
    // Clears weapon ranges 5, 4 and 0 before the code is judged, so the old weapon's effects go
    // even when no new one is accepted.
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    int32_t index = -1;
    if (!code.IsEmpty() && !m_hideWeapons)
        index = code == m_resRefWeapon1 ? 0 : code == m_resRefWeapon2 ? 1 : -1;
    if (index < 0) {
        m_weaponIndex = 0;
        m_weaponGroupCell = m_weaponGroupCellE = m_currentWeaponCell = nullptr;
        return;
    }
    // Follows the file the body is using now, so a weapon taken up in the middle of a G2 sequence
    // is drawn from G2 as well.
    const bool g1 = m_groupCell == &m_cellG1;
    m_weaponGroupCell = g1 ? &m_weaponCellG1 : &m_weaponCellG2;
    m_weaponGroupCellE = g1 ? &m_weaponCellG1E : &m_weaponCellG2E;
    // SetSequence reads this to choose the attack group of the plain variant; the spell variant
    // does not use it.
    if (!m_spell)
        m_weaponIndex = uint8_t(index);
    m_weaponOnTop = (flags & kOnTop) ? 1 : 0;
    // Only the first letter of the code enters the file name: MKOB with SS gives MKOBSG1. Two
    // codes with the same initial would therefore share their files.
    const CString prefix = m_resRef + code[0];
    m_weaponCellG1.SetResRef((prefix + "G1").GetString());
    m_weaponCellG2.SetResRef((prefix + "G2").GetString());
    if (!SpriteMirror()) {
        m_weaponCellG1E.SetResRef((prefix + "G1E").GetString());
        m_weaponCellG2E.SetResRef((prefix + "G2E").GetString());
    }
    if (CVasGame* game = GameGetGame())
        for (int range = 0; range < 7; ++range)
            m_weaponPalette.SetRange(range, uint8_t(colors.m_values[range]), game->m_masterPalette);
    ApplyDirection(m_currentWeaponCell, m_weaponGroupCell, m_weaponGroupCellE);
    // Joins the body at its current frame, so that the two do not run out of step until the next
    // sequence.
    m_currentWeaponCell->FrameSet(m_currentCell->m_nCurrentFrame);
}

// Returns the sequence that was really taken up, which can differ from the request: 14 and 15
// report 7, and the attacks 11 to 13 report 0. An unknown number keeps the group and file but
// still restarts the cycle at frame 0.
int16_t CGameAnimationTypeMonsterLayered::SetSequence(int16_t sequence)
{
    m_renderWeapon = 1;
    int16_t q = sequence;
    int16_t result = sequence;
    // A dual attacker has no separate sequence 8 here, because its second attack can use group 2;
    // the request plays as 7.
    if (m_spell && m_dualAttack && q == 8)
        q = 7, result = 7;
    // Both values must be saved before the switch result is stored, since the random start depends
    // on what was playing before.
    const uint16_t previousGroup = m_cycleGroup;
    const bool wasG1 = m_groupCell == &m_cellG1;
    bool second = false, randomFrame = false, known = true;
    uint16_t group = m_cycleGroup;
    // A random start unless the same group of G1 already plays.
    auto ready = [&](uint16_t g) {
        group = g;
        randomFrame = !(wasG1 && previousGroup == g);
    };
    switch (q) {
    case 1:
    case 5:
    case 16:
        group = 4;
        // These sequences show the body alone; the weapon stays equipped and returns with the next
        // sequence that leaves m_renderWeapon at 1.
        m_renderWeapon = 0;
        break;
    case 4: group = 3; break;
    case 9:
        group = 5;
        m_renderWeapon = 0;
        break;
    case 10: group = 0; break;
    case 8:
        group = 2;
        second = true;
        break;
    case 2:
        if (m_spell) {
            group = 1;
            second = true;
        } else {
            ready(1);
        }
        break;
    case 3:
    case 7:
    case 14:
    case 15:
        ready(m_spell ? 2 : 1);
        if (q >= 14)
            result = 7;
        break;
    case 6: ready(m_spell ? 1 : 2); break;
    case 11:
    case 12:
    // Attacks come from G2. The spell variant uses group 0, or with dual attack group 0 or 2 at
    // even odds. The plain variant uses group 2 for its second weapon; otherwise 11 gives group 0,
    // 12 gives 1, and 13 picks one of these at random.
    case 13:
        second = true;
        result = 0;
        if (m_spell)
            group = (m_dualAttack && !(PellixRand() & 0x4000)) ? 2 : 0;
        else if (m_weaponIndex == 1)
            group = 2;
        else
            group = q == 11 ? 0 : q == 12 ? 1 : ((PellixRand() & 0x4000) ? 1 : 0);
        break;
    default: known = false; break;
    }
    if (known) {
        m_cycleGroup = group;
        m_groupCell = second ? &m_cellG2 : &m_cellG1;
        m_groupCellE = second ? &m_cellG2E : &m_cellG1E;
        // The weapon pointers move together with the body's, before SetDirection derives both
        // current cells from them.
        if (m_currentWeaponCell != nullptr) {
            m_weaponGroupCell = second ? &m_weaponCellG2 : &m_weaponCellG1;
            m_weaponGroupCellE = second ? &m_weaponCellG2E : &m_weaponCellG1E;
        }
    }
    // Must come before the frame is chosen, because the cycle length is read from the newly
    // selected cell and cycle.
    SetDirection(m_direction);
    int32_t frame = 0;
    if (randomFrame) {
        const int32_t frames = m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence);
        frame = frames > 0 ? LayeredStartFrame(frames) : 0;
    }
    m_currentCell->FrameSet(frame);
    if (m_renderWeapon && m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameSet(frame);
    // The frame is 0 at this point, so one step back wraps to the end: a cycle of 10 frames starts
    // at 9.
    if (q == 1)
        DecrementFrame();
    return result;
}

void CGameAnimationTypeMonsterLayered::IncrementFrame()
{
    m_currentCell->FrameAdvance();
    // The weapon advances even while it is not drawn.
    if (m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameAdvance();
}

void CGameAnimationTypeMonsterLayered::DecrementFrame()
{
    // Frame 0 steps back to the cycle's last frame: getting up plays the
    // lying-down frames backwards from there.
    for (CVidCell* cell : {m_currentCell, m_currentWeaponCell}) {
        if (cell == nullptr)
            continue;
        if (cell->m_nCurrentFrame > 0) {
            cell->FrameSet(cell->m_nCurrentFrame - 1);
        } else {
            // Each cell wraps by its own cycle length, and an empty cycle stays at frame 0.
            const int32_t frames = cell->GetSequenceLength(cell->m_nCurrentSequence);
            cell->FrameSet(frames > 0 ? frames - 1 : 0);
        }
    }
}

bool CGameAnimationTypeMonsterLayered::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    if (m_spell)
        return CGameAnimationType::GetFrameAndCycle(cycle, frame);
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

bool CGameAnimationTypeMonsterLayered::GetCurrentResRefs(CString& body, CString& weapon, CString& third,
                                                         CString& fourth) const
{
    if (m_spell)
        return CGameAnimationType::GetCurrentResRefs(body, weapon, third, fourth);
    body = m_currentCell->GetResRef();
    // An unarmed monster reports an empty weapon name.
    weapon = m_currentWeaponCell != nullptr ? CString(m_currentWeaponCell->GetResRef()) : CString();
    third = fourth = CString();
    return true;
}

const CVidColorPalette* CGameAnimationTypeMonsterLayered::GetLayerPalette(int32_t layer) const
{
    if (m_spell)
        return nullptr;
    if (layer == 0x00)
        return &m_palette;
    // The layer is compared as a whole code here, 0x10 for the weapon, whereas LayerCells takes
    // plain 0 and 1.
    if (layer == 0x10 && HasWeapon())
        return &m_weaponPalette;
    return nullptr;
}

CString CGameAnimationTypeMonsterLayered::GetLayerResRef(int32_t layer) const
{
    return !m_spell && layer == 0 ? m_resRef : CString();
}

// Gives the box that holds body and weapon with their centre points laid on each other. With body
// centre (30,50) and size 60 by 70, and weapon centre (40,45) and size 50 by 60, the shared centre
// is (40,50) and the box 70 by 70. The margin makes that 72 by 72 with centre (41,51).
void CGameAnimationTypeMonsterLayered::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    VidPoint size{0, 0}, middle{0, 0};
    const bool bodyFrame = m_currentCell->GetCurrentFrameSize(size);
    m_currentCell->GetCurrentCenterPoint(middle);
    int32_t cx = middle.x, cy = middle.y;
    const CVidCell* weapon = m_renderWeapon ? m_currentWeaponCell : nullptr;
    VidPoint wSize{0, 0}, wMiddle{0, 0};
    if (weapon != nullptr) {
        weapon->GetCurrentFrameSize(wSize);
        weapon->GetCurrentCenterPoint(wMiddle);
        cx = std::max(cx, int32_t(wMiddle.x));
        cy = std::max(cy, int32_t(wMiddle.y));
    }
    rect = CRect(0, 0, cx - middle.x + size.x, cy - middle.y + size.y);
    if (weapon != nullptr) {
        rect.right = std::max(rect.right, cx - wMiddle.x + wSize.x);
        rect.bottom = std::max(rect.bottom, cy - wMiddle.y + wSize.y);
    }
    // The height is taken once, from the first body frame that has a size; the weapon does not
    // count.
    if (GetHeight() == 0 && bodyFrame)
        m_height = size.y;
    // One pixel on each side, or four with the outline. Render trims its blit area by amounts that
    // go with these, so change them together.
    const int32_t grow = m_bOutline ? 8 : 2, move = m_bOutline ? 4 : 1;
    rect.right += grow;
    rect.bottom += grow;
    centre = CPoint(cx + move, cy + move);
}

CRect CGameAnimationTypeMonsterLayered::GetRenderRect(const CPoint& point) const
{
    VidPoint size{0, 0}, middle{0, 0};
    m_currentCell->GetCurrentFrameSize(size);
    m_currentCell->GetCurrentCenterPoint(middle);
    // Covers the body only. A mirrored cell extends the other way from its centre: at x 100 with
    // centre 20 and width 60, the plain span is 80 to 140 and the mirrored one 60 to 120.
    const int32_t left = IsMirrored() ? point.x + middle.x - size.x : point.x - middle.x;
    const int32_t top = point.y - middle.y;
    return CRect(left, top, left + size.x, top + size.y);
}

void CGameAnimationTypeMonsterLayered::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                              uint32_t tint, int32_t transparency)
{
    // The view's one effect buffer is borrowed for this body's frame.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const bool mirror = SpriteMirror();
    uint32_t f = flags;
    if (mirror && m_direction > 9)
        f |= kDrawMirror;
    if (!mirror)
        f |= 0x4 | 0x80;
    else
        f |= transparency != 0 ? 0x80 : 0x1;
    if (transparency != 0)
        f |= 0x2;
    CRect box;
    CPoint centre;
    // The buffer is sized by this box, and both cells are later drawn at its shared centre, which
    // keeps the weapon in place on the body.
    GetBoundingRect(box, centre);
    const CRect frame(point.x - centre.x, point.y - centre.y, point.x - centre.x + box.right,
                      point.y - centre.y + box.bottom);
    // Nothing has been changed on the cells or the draw program yet, so leaving here needs no
    // cleanup.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    CVidCell* weapon = m_renderWeapon ? m_currentWeaponCell : nullptr;
    m_currentCell->SetTintColor(tint);
    if (weapon != nullptr)
        weapon->SetTintColor(tint);
    auto draw = [&](CVidCell* cell, bool shown) {
        if (cell != nullptr && shown)
            view.DrawCellToEffectBuffer(*cell, centre.x, centre.y, f, transparency);
    };
    // A mirrored facing takes the drawing order of the side whose picture it shows: 10 becomes 6
    // and 15 becomes 1. Unmirrored facings keep their own number.
    const int32_t e = mirror && m_direction > 9 ? (16 - m_direction) % 16 : m_direction;
    // The weapon is drawn exactly once in every branch. It lies over the body for 0 to 2 and under
    // it for 8. For 3 to 7 m_weaponOnTop puts it over the body, and for 9 and up the same flag
    // puts it under, as the monster then shows its other side.
    if (e <= 2) {
        draw(m_currentCell, true);
        draw(weapon, true);
    } else if (e <= 7) {
        draw(weapon, !m_weaponOnTop);
        draw(m_currentCell, true);
        draw(weapon, m_weaponOnTop != 0);
    } else if (e == 8) {
        draw(weapon, true);
        draw(m_currentCell, true);
    } else {
        draw(weapon, m_weaponOnTop != 0);
        draw(m_currentCell, true);
        draw(weapon, !m_weaponOnTop);
    }
    // Runs once, after body and weapon are both in the buffer and before the buffer is copied to
    // the view.
    view.DrawWallMask(point, 0, centre, frame, 0, f);
    CRect narrowed(0, 0, frame.Width(), frame.Height());
    // Without the outline this removes exactly the one-pixel margin. With it, two of the four
    // margin pixels remain at the left and top, and one at the right and bottom.
    const int32_t in = m_bOutline ? 2 : 1, out = m_bOutline ? 3 : 1;
    narrowed.left += in;
    narrowed.top += in;
    narrowed.right -= out;
    narrowed.bottom -= out;
    DrawSetProgram(m_bOutline ? ((f & kDrawHighlight) ? 7 : 5) : 0);
    view.BlitEffectBufferClipped(frame, point.x, point.y, centre.x, centre.y, f, narrowed);
    // Puts the program back to 0, so the choice made for this blit does not carry over to later
    // drawing.
    DrawSetProgram(0);
}

// The result points into m_soundName and holds only until the next call; an empty string means no
// footstep.
const char* CGameAnimationTypeMonsterLayered::GetWalkSound(uint8_t terrainClass) const
{
    m_soundName[0] = 0;
    // Replaces whatever follows the sixth character, so the name must have at least six. With n =
    // 4 the rolls 0, 1 and 2 add a, b and c, and 3 leaves the bare name: WAL_28a, WAL_28b, WAL_28c
    // or WAL_28. A count of zero or less keeps the name as it is.
    auto variant = [this](int32_t n) {
        if (n <= 0)
            return;
        const int32_t k = int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
        m_soundName[6] = k == n - 1 ? 0 : char('a' + k);
        m_soundName[7] = 0;
    };
    if (!m_walkSound.IsEmpty()) {
        // A single dash silences the monster; any other name replaces the built-in choice below.
        if (m_walkSound == "-")
            return m_soundName;
        std::snprintf(m_soundName, sizeof(m_soundName), "%.8s", m_walkSound.GetString());
        // In a shorter name the letter would land behind the terminator and have no effect.
        if (std::strlen(m_soundName) >= 6)
            variant(m_walkSoundCount);
        return m_soundName;
    }
    const uint32_t s = (m_animationID >> 8) & 0xF;
    const char* name = nullptr;
    int32_t n = 4;
    if (!m_spell) {
        name = s == 0 ? "WAL_28" : s == 1 ? "WAL_29" : s == 2 ? "WAL_26" : nullptr;
        if (s == 2)
            n = 2;
    } else if (s == 1) {
        // Indexed by terrain class; a null entry or a class of 16 and above gives no sound.
        static const char* const kTerrain[16] = {nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06",
                                                 "WAL_01", "WAL_03", nullptr,  "WAL_02", nullptr,  "WAL_01",
                                                 nullptr,  nullptr,  nullptr,  "WAL_04"};
        name = terrainClass < 16 ? kTerrain[terrainClass] : nullptr;
    } else {
        name = s == 0 ? "WAL_24" : (s == 2 || s == 3) ? "WAL_30" : nullptr;
    }
    if (name == nullptr)
        return m_soundName;
    std::snprintf(m_soundName, sizeof(m_soundName), "%s", name);
    variant(n);
    return m_soundName;
}

// Fills a list that ends at the first null: at most four cells are set, so the fifth slot ends the
// loops of the callers. A layer other than 0 or 1 gives an empty list. The extend cells are left
// out when mirroring.
void CGameAnimationTypeMonsterLayered::LayerCells(int32_t layer, CVidCell* (&cells)[5])
{
    std::fill(std::begin(cells), std::end(cells), nullptr);
    const bool extend = !SpriteMirror();
    if (layer == 0) {
        cells[0] = &m_cellG1, cells[1] = &m_cellG2;
        if (extend)
            cells[2] = &m_cellG1E, cells[3] = &m_cellG2E;
    } else if (layer == 1) {
        cells[0] = &m_weaponCellG1, cells[1] = &m_weaponCellG2;
        if (extend)
            cells[2] = &m_weaponCellG1E, cells[3] = &m_weaponCellG2E;
    }
}

void CGameAnimationTypeMonsterLayered::ClearLayer(int32_t layer, int32_t range)
{
    CVidCell* cells[5];
    LayerCells(layer, cells);
    for (int i = 0; cells[i] != nullptr; ++i) {
        // In whole-image mode the range is ignored, and one call resets the tint and all effects
        // of the layer's cells.
        if (m_spell && !m_falseColor) {
            cells[i]->SetTintColor(0xFFFFFF);
            cells[i]->ClearColorEffects();
            cells[i]->m_rangeEffectFlags = 0;
        } else {
            cells[i]->ClearRangeColorEffects(range);
            cells[i]->ClearRangeEffectFlag(range);
        }
    }
}

void CGameAnimationTypeMonsterLayered::ClearColorEffects(uint8_t code)
{
    // The high four bits name the layer and the low four the range: 0x14 is weapon range 4. Codes
    // outside two layers and seven ranges are ignored.
    const int32_t layer = code >> 4, range = code & 0xF;
    if (layer <= 1 && range <= 6)
        ClearLayer(layer, range);
}

void CGameAnimationTypeMonsterLayered::ClearColorEffectsAll()
{
    // One pass per layer is enough in whole-image mode, since ClearLayer does not look at the
    // range there.
    const int32_t ranges = m_spell && !m_falseColor ? 1 : 7;
    for (int32_t layer = 0; layer <= 1; ++layer)
        for (int32_t range = 0; range < ranges; ++range)
            ClearLayer(layer, range);
}

void CGameAnimationTypeMonsterLayered::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    const int32_t layer = code >> 4, range = code & 0xF;
    // Setting a weapon effect needs a weapon in hand, while clearing does not, which lets
    // EquipWeapon clear the layer in any state.
    if (layer > 1 || range > 6 || (layer == 1 && m_currentWeaponCell == nullptr))
        return;
    CVidCell* cells[5];
    LayerCells(layer, cells);
    for (int i = 0; cells[i] != nullptr; ++i) {
        if (m_spell && !m_falseColor) {
            // Kind 0 is a plain tint and raises no effect flag, in this mode and in the range mode
            // below. Other kinds mark bit 0, as the whole image counts as one range.
            if (kind == 0) {
                cells[i]->SetTintColor(color);
            } else {
                cells[i]->SetColorEffect(kind, color, period);
                cells[i]->m_rangeEffectFlags |= 1;
            }
        } else {
            cells[i]->SetRangeColorEffect(kind, range, color, period);
            if (kind != 0)
                cells[i]->SetRangeEffectFlag(range);
        }
    }
}

void CGameAnimationTypeMonsterLayered::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    const int32_t ranges = m_spell && !m_falseColor ? 1 : 7;
    for (int32_t layer = 0; layer <= 1; ++layer)
        for (int32_t range = 0; range < ranges; ++range)
            SetColorEffect(kind, uint8_t(layer << 4 | range), color, period);
}

void CGameAnimationTypeMonsterLayered::SetColorRange(uint8_t code, uint8_t row)
{
    const int32_t layer = code >> 4, range = code & 0xF;
    CVasGame* game = GameGetGame();
    // Whole-image mode attached no palette in Construct, so a range change is dropped.
    if ((m_spell && !m_falseColor) || layer > 1 || range > 6 || game == nullptr)
        return;
    if (layer == 0)
        m_palette.SetRange(range, row, game->m_masterPalette);
    else if (m_currentWeaponCell != nullptr)
        m_weaponPalette.SetRange(range, row, game->m_masterPalette);
}

void CGameAnimationTypeMonsterLayered::SetColorRanges(uint8_t row)
{
    for (uint8_t layer = 0; layer <= 1; ++layer)
        for (uint8_t range = 0; range < 7; ++range)
            SetColorRange(uint8_t(layer << 4 | range), row);
}

bool CGameAnimationTypeMonsterLayered::ReadINI(const char* name)
{
    if (!m_spell)
        return ReadINIFrame(name, "monster_layered", [](CGameAnimationType& animation, const char* key,
                                                        const char* value) {
            auto& m = static_cast<CGameAnimationTypeMonsterLayered&>(animation);
            // Weapon codes go through RawCode because EquipWeapon compares them character by
            // character; the body name goes through AnimIniName.
            if (AnimIniKeyIs(key, "resref_weapon1"))
                m.m_resRefWeapon1 = RawCode(value);
            else if (AnimIniKeyIs(key, "resref_weapon2"))
                m.m_resRefWeapon2 = RawCode(value);
            else if (AnimIniKeyIs(key, "resref"))
                m.m_resRef = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "hide_weapons"))
                m.m_hideWeapons = AnimIniNumber(value);
        });
    return ReadINIFrame(name, "monster_layered_spell", [](CGameAnimationType& animation, const char* key,
                                                          const char* value) {
        auto& m = static_cast<CGameAnimationTypeMonsterLayered&>(animation);
        // The switch sees only a four-character code, so the three resref keys meet in RESR and
        // are told apart there by their full names.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("HIDE"): m.m_hideWeapons = AnimIniNumber(value); break;
        case AnimIniCode("DUAL"): m.m_dualAttack = AnimIniNumber(value); break;
        case AnimIniCode("FALS"): m.m_falseColor = AnimIniNumber(value); break;
        case AnimIniCode("INVU"): m.m_invulnerable = uint8_t(AnimIniNumber(value)); break;
        case AnimIniCode("RESR"):
            if (AnimIniKeyIs(key, "resref_weapon1"))
                m.m_resRefWeapon1 = RawCode(value);
            else if (AnimIniKeyIs(key, "resref_weapon2"))
                m.m_resRefWeapon2 = RawCode(value);
            else if (AnimIniKeyIs(key, "resref"))
                m.m_resRef = AnimIniName(value, 8);
            break;
        default: break;
        }
    });
}

// The section and key names must match those ReadINI looks for, or written settings would not be
// read back.
void CGameAnimationTypeMonsterLayered::WriteINI(char*& text, uint32_t& length) const
{
    char keys[2048];
    if (m_spell)
        std::snprintf(keys, sizeof(keys),
                      "dual_attack=%d\nfalse_color=%d\ninvulnerable=%d\nresref=%s\nresref_weapon1=%s\n"
                      "resref_weapon2=%s\n",
                      m_dualAttack, m_falseColor, m_invulnerable, m_resRef.GetString(), m_resRefWeapon1.GetString(),
                      m_resRefWeapon2.GetString());
    else
        std::snprintf(keys, sizeof(keys), "resref=%s\nresref_weapon1=%s\nresref_weapon2=%s\n", m_resRef.GetString(),
                      m_resRefWeapon1.GetString(), m_resRefWeapon2.GetString());
    WriteKindINI(m_spell ? "monster_layered_spell" : "monster_layered", keys, text, length);
}
