/*
 * Configures, animates and draws a layered figure: one body cell plus optional weapon, shield and
 * helmet cells that share its cycle and frame. Construction settles the names from the INI section
 * or the built-in rows, then binds the body cells and picks a first cycle. From then on
 * SetSequence chooses a group cell and a cycle group, and SetDirection turns these into a cycle
 * number, moves the current pointers to the group cells and carries the frame across. Render
 * composes the current cells in a buffer sized by GetBoundingRect. A null current pointer means
 * the layer is absent, whatever its group pointer holds.
 */
#include "tarvon/anim/CGameAnimationTypeCharacter.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Cycle groups of the body files, nine stored directions each.
constexpr int32_t kStoredDirections = 9;

// What a body family supplies to the built-in configuration. The base letter ends the file names,
// so 'W' turns "CHM" into "CHMW"; equipHelmet 0 keeps Render from drawing a helmet layer.
struct FamilyRow {
    char maxCode, base, specific;
    int32_t equipHelmet;
};

// Body families 0, 1, 2, 3 and 5; 4 and above 5 have none.
bool FamilyOf(int32_t family, FamilyRow& row)
{
    // A family without a row returns false and leaves the caller's row untouched; the constructor
    // relies on this to keep its preset values.
    switch (family) {
    case 0: row = {'4', 'B', 'C', 1}; return true;
    case 1: row = {'4', 'B', 'F', 1}; return true;
    case 2: row = {'4', 'W', 'W', 1}; return true;
    case 3: row = {'4', 'T', 'T', 0}; return true;
    case 5: row = {'1', 'M', 'M', 1}; return true;
    default: return false;
    }
}

// k = n x roll >> 15 picks the variant: 'a' + k, or no letter for the last.
void VariantLetter(char* name, int32_t n)
{
    // With no variants the name stays exactly as the caller built it.
    if (n <= 0)
        return;
    // The roll stays below 32768, so k runs from 0 to n - 1. With n = 7 a roll of 10000 gives
    // 70000 >> 15 = 2 and the letter 'c', while k = 6 leaves the plain name. The 64-bit product
    // keeps a large n from overflowing.
    const int32_t k = int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
    // The letter goes to the fixed index 6, so the caller must pass a name of exactly six
    // characters and room for eight bytes.
    name[6] = k == n - 1 ? 0 : char('a' + k);
    name[7] = 0;
}

// The first six characters of a name, padded with spaces to six as a
// variant letter follows them; a formatted print cost more than the rest of
// a walking step.
void CopySixPadded(char* out, const char* name)
{
    // Stops at the terminator, so a short name is never read past its end.
    int i = 0;
    for (; i < 6 && name[i] != 0; ++i)
        out[i] = name[i];
    for (; i < 6; ++i)
        out[i] = ' ';
    out[6] = 0;
}

// A frame from 0 to frames - 1, scaled from 15 random bits; the caller keeps zero lengths out.
int32_t RandomFrame(int32_t frames)
{
    return int32_t((int64_t(PellixRand() & 0x7FFF) * frames) >> 15);
}

} // namespace

// The order matters: family letters first, then the INI section or the defaults, then the values
// derived from the resulting names, and last the cells and the first direction. Naming the cells
// earlier would bind them to an empty prefix.
CGameAnimationTypeCharacter::CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, int32_t facing)
{
    m_moveScale = m_moveScaleCurrent = g_engineIdentity.engineMode != 0 ? 9 : 8;
    m_family = uint8_t((id >> 8) & 0xF);
    // A section that leaves the top level or its letter out compares
    // against the family's own, never against nothing.
    FamilyRow family{'4', 'B', 'F', 1};
    FamilyOf(m_family, family);
    m_armorMaxCode = family.maxCode;
    m_resRefArmorSpecific = family.specific;
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // A configuration that names no sound set borrows the first eight characters of the body's
    // name.
    if (m_soundRef.GetResRef()[0] == 0)
        m_soundRef = m_resRef.Left(8);
    CalculateEllipse();

    // The armour code follows the body name: "CHMB" with the starting code '1' gives "CHMB1G1",
    // "CHMB1CA", "CHMB1A1" and so on.
    const CString body = m_resRef + m_armorCode;
    m_cellG1.SetResRef((body + "G1").GetString());
    m_cellCA.SetResRef((body + "CA").GetString());
    m_cellAttack1.SetResRef((body + "A1").GetString());
    m_cellAttack2.SetResRef((body + "A3").GetString());
    m_cellAttack3.SetResRef((body + "A5").GetString());
    // Both pointers must be set before SetDirection, which reads the frame through the current
    // cell without a null test.
    m_currentCell = m_groupCell = &m_cellG1;
    if (m_falseColor) {
        CEquipColors ranges;
        for (int i = 0; colors != nullptr && i < 7; ++i)
            ranges.m_values[i] = colors[i];
        // Without colours the palette keeps its initial ranges, but the body cells are bound to it
        // all the same.
        if (colors != nullptr)
            FillRanges(m_charPalette, ranges);
        for (CVidCell* cell : {&m_cellG1, &m_cellCA, &m_cellAttack1, &m_cellAttack2, &m_cellAttack3})
            cell->SetPalette(m_charPalette);
    }
    m_attackStyle = kStyleOneHanded;
    // The equipment cells get their palettes here although no layer is worn yet; the current
    // pointers stay null until something is equipped. LayerCells ends its list with a null, which
    // stops the inner loop.
    for (int32_t layer = 1; layer <= 3; ++layer) {
        CVidCell* cells[6];
        LayerCells(layer, cells);
        for (int i = 0; cells[i] != nullptr; ++i)
            cells[i]->SetPalette(*LayerPalette(layer));
    }
    // Group 1 of G1 is the starting cycle group, so facing 12 begins at cycle 1 * 9 + 4 = 13.
    m_cycleGroup = 1;
    m_extendDirection = 8;
    SetDirection(facing);
}

CGameAnimationTypeCharacter::~CGameAnimationTypeCharacter() = default;

// The id splits into digits: the lowest is the race row, the next picks the second form when it is
// not zero, and the third is the family taken by the constructor. An id ending in 110 has family
// 1, second form and row 0, which gives "CHF" + 'B' = "CHFB".
void CGameAnimationTypeCharacter::SetDefaults(uint16_t id)
{
    const int32_t row = id & 0xF;
    const bool second = ((id >> 4) & 0xF) != 0;
    m_soundFreq = (row == 0 || row == 1 || row == 5) ? 5 : 4;
    if (!(row == 0 || row == 1 || row == 5))
        m_deathSound = "FAL_01B";
    FamilyRow family;
    // For an unknown family the row stays unset, so its fields are read only behind this flag.
    const bool known = FamilyOf(m_family, family);
    if (known) {
        m_armorMaxCode = family.maxCode;
        m_resRefArmorBase = family.base;
        m_resRefArmorSpecific = family.specific;
        m_equipHelmet = family.equipHelmet;
    }
    m_splitCevs = 1;
    const char x = known ? family.base : 'B';
    // Rows end at 5, family 2 lacks row 3 and family 5 has row 0 alone. Any other combination
    // takes the fixed "CHMB" set below, so the names are never left empty.
    const bool hasRow = known && row <= 5 && !(m_family == 2 && row == 3) && !(m_family == 5 && row != 0);
    if (!hasRow) {
        m_resRef = m_resRefPaperDoll = "CHMB";
        m_heightCode = m_heightCodeHelmet = "WQL";
        m_heightCodeShield = "";
        m_armorMaxCode = '4';
        m_resRefArmorSpecific = 'F';
        return;
    }
    static const char* const kRace[6][2] = {{"CHM", "CHF"}, {"CEM", "CEF"}, {"CDM", "CDF"},
                                            {"CIM", "CIF"}, {"CDM", "CIF"}, {"CHM", "CHF"}};
    const char* race = kRace[row][second ? 1 : 0];
    // In family 2 the second form of row 4 uses "CDF" where the table gives "CIF"; the first form
    // is "CDM" either way.
    if (row == 4 && m_family == 2)
        race = second ? "CDF" : "CDM";
    m_resRef = CString(race) + x;
    // The paper doll shares the body's name except in rows 4 and 5, which borrow another race's
    // body but keep paper dolls of their own.
    m_resRefPaperDoll = m_resRef;
    if (row == 4)
        m_resRefPaperDoll = CString(second ? "CGF" : "CGM") + x;
    else if (row == 5)
        m_resRefPaperDoll = CString(second ? "COF" : "COM") + x;
    static const char* const kHeight[6][2] = {{"WQL", "WQN"}, {"WQM", "WQM"}, {"WQS", "WQS"},
                                              {"WQS", "WQS"}, {"WQS", "WQS"}, {"WQL", "WQN"}};
    m_heightCode = m_heightCodeHelmet = kHeight[row][second ? 1 : 0];
    m_heightCodeShield = (row == 4 || (row == 3 && !second)) ? "WQH" : "";
}

int32_t CGameAnimationTypeCharacter::StoredDirection() const
{
    // Mirrored facings fold back onto the stored ones: with the limit at 8, facing 9 uses 7, 12
    // uses 4 and 15 uses 1.
    return m_direction > m_extendDirection ? 16 - m_direction : m_direction;
}

// Also the step that puts a new sequence into effect, since it is here that the current pointers
// move to the group cells. SetSequence therefore calls it even when the facing has not changed.
void CGameAnimationTypeCharacter::SetDirection(int32_t facing)
{
    // The mask wraps any facing into 0 to 15, so 17 becomes 1 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    const int32_t cycle = m_cycleGroup * kStoredDirections + StoredDirection();
    // Read before the current cell is replaced, because the group cell may be another cell with a
    // frame counter of its own. Turning in mid-sequence thus goes on from the same frame.
    const int32_t frame = m_currentCell->m_nCurrentFrame;
    m_currentCell = m_groupCell;
    m_currentCell->SequenceSet(cycle);
    m_currentCell->FrameSet(frame);
    for (auto [current, group] : {std::pair{&m_currentWeaponCell, m_weaponGroupCell},
                                  std::pair{&m_currentShieldCell, m_shieldGroupCell},
                                  std::pair{&m_currentHelmetCell, m_helmetGroupCell}}) {
        // An absent layer is skipped, so its group cell does not bring it into being.
        if (*current == nullptr)
            continue;
        *current = group;
        group->SequenceSet(cycle);
        group->FrameSet(frame);
    }
}

void CGameAnimationTypeCharacter::LoadBodyG1()
{
    // Built at every change of sequence: on the stack, and only as far as
    // a cell name reaches (eight characters; the cell reads no further).
    char name[9] = {};
    // The name is filled up to eight characters and then cut: "CHMB" + '1' + "G1" + '9' fits
    // exactly, while a longer body name would lose the end of its tail. The zeroed ninth byte ends
    // the string.
    int length = std::min(m_resRef.GetLength(), 8);
    std::memcpy(name, m_resRef.GetString(), size_t(length));
    const char tail[4] = {m_armorCode, 'G', '1', m_splitSuffix};
    const int tailLength = m_splitSuffix != 0 ? 4 : 3;
    for (int i = 0; i < tailLength && length < 8; ++i)
        name[length++] = tail[i];
    // Most changes of sequence keep the file: naming the held image again
    // costs the cell one comparison.
    m_cellG1.SetResRef(name);
}

// Maps a sequence to a cell and cycle group and restarts the frames. The return value is the
// sequence in effect: 0 for 11, 12 and 13, 7 for 14 and 15, otherwise the number passed in. An
// unknown number returns early, with cell, group and frame untouched.
int16_t CGameAnimationTypeCharacter::SetSequence(int16_t sequence)
{
    // Both kinds of layer are shown again by default; the cases that have no pictures for them
    // switch them off below.
    m_renderWeapons = m_renderHelmet = 1;
    // Noted before the change, together with whether G1 was in use. A group number alone says too
    // little, as the CA cell also has groups 2 and 7.
    const uint16_t previousGroup = m_cycleGroup;
    const bool wasG1 = m_groupCell == &m_cellG1;
    int16_t result = sequence;
    bool randomFrame = false;
    // Sequences of the G1 file: the group, its split digit, and whether the
    // layers follow to their G1 cells.
    auto g1 = [&](uint16_t group, char digit, bool layers) {
        m_groupCell = &m_cellG1;
        m_cycleGroup = group;
        // Only group pointers of layers that exist are moved; the matching current pointers follow
        // in SetDirection.
        if (layers) {
            if (m_currentWeaponCell)
                m_weaponGroupCell = &m_weaponCellG1;
            if (m_currentShieldCell)
                m_shieldGroupCell = &m_shieldCellG1;
            if (m_currentHelmetCell)
                m_helmetGroupCell = &m_helmetCellG1;
        }
        // With split files the digit is part of the body's file name, so the cell must be renamed
        // before SetDirection selects a cycle in it. A digit of 0 stands for the name without a
        // digit.
        if (m_splitCevs) {
            m_splitSuffix = digit;
            LoadBodyG1();
        }
    };
    auto attack = [&](CVidCell& body, CVidCell& weapon, CVidCell& shield, CVidCell& helmet) {
        m_groupCell = &body;
        if (m_currentWeaponCell)
            m_weaponGroupCell = &weapon;
        if (m_currentShieldCell)
            m_shieldGroupCell = &shield;
        if (m_currentHelmetCell)
            m_helmetGroupCell = &helmet;
        // Each attack has a file of its own, so its cycles start at group 0.
        m_cycleGroup = 0;
        if (m_splitCevs)
            m_splitSuffix = 0;
    };
    switch (sequence) {
    case 0:
    case 11:
    case 8:
        attack(m_cellAttack1, m_weaponCellAttack1, m_shieldCellAttack1, m_helmetCellAttack1);
        result = sequence == 8 ? 8 : 0;
        break;
    case 12:
        attack(m_cellAttack2, m_weaponCellAttack2, m_shieldCellAttack2, m_helmetCellAttack2);
        result = 0;
        break;
    case 13:
        attack(m_cellAttack3, m_weaponCellAttack3, m_shieldCellAttack3, m_helmetCellAttack3);
        result = 0;
        break;
    case 1: g1(9, '9', true); break;
    case 2:
    case 3: {
        // Two random bits give k from 0 to 3. Sequence 2 takes the odd groups 1, 3, 5 and 7,
        // sequence 3 the even ones 0, 2, 4 and 6.
        const int32_t k = (PellixRand() >> 13) & 3;
        m_groupCell = &m_cellCA;
        if (m_currentHelmetCell)
            m_helmetGroupCell = &m_helmetCellCA;
        // Weapon and shield have no CA cells, unlike the helmet, so they are hidden for the length
        // of the sequence.
        m_renderWeapons = 0;
        m_cycleGroup = uint16_t(sequence == 2 ? 2 * k + 1 : 2 * k);
        if (m_splitCevs) {
            m_splitSuffix = 0;
            m_cellCA.SetResRef((m_resRef + m_armorCode + "CA").GetString());
        }
        break;
    }
    case 4: g1(4, '4', true); break;
    case 5: g1(5, '5', true); break;
    case 6:
        // About 60 rolls in 100 keep group 2. Of the other 40 some 7.5 percent take group 8, so it
        // comes up about 3 times in 100 and group 7 about 37 times.
        if ((PellixRand() & 0x7FFF) > 19660) {
            if ((PellixRand() & 0x7FFF) > 30310)
                g1(8, '8', true);
            else
                g1(7, '7', true);
        } else {
            g1(2, '2', true);
            // A random start keeps figures that enter this sequence together from moving in step.
            // Coming from group 2, 7 or 8 of the same file, the cycle starts at frame 0 instead,
            // so that it joins on without a jump.
            randomFrame = !(wasG1 && (previousGroup == 2 || previousGroup == 7 || previousGroup == 8));
        }
        break;
    case 7:
    case 14:
    case 15:
        if (m_attackStyle == kStyleTwoHanded)
            g1(3, '3', true);
        else
            g1(1, 0, true);
        // Asking again for the group already shown restarts it at frame 0; only a real change
        // starts at random.
        randomFrame = !(wasG1 && previousGroup == m_cycleGroup);
        result = 7;
        break;
    case 9:
        // The layers do not follow here: their group pointers stay where they were, and both flags
        // keep them out of the picture and of its bounding box.
        g1(6, '6', false);
        m_renderWeapons = m_renderHelmet = 0;
        break;
    case 10: g1(0, '1', true); break;
    case 16: g1(10, '9', true); break;
    default: return sequence;
    }
    // Must come before the frame is chosen, since the sequence length below is that of the newly
    // selected cycle.
    SetDirection(m_direction);
    int32_t frame = 0;
    if (randomFrame) {
        const int32_t frames = m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence);
        frame = frames > 0 ? RandomFrame(frames) : 0;
    }
    m_currentCell->FrameSet(frame);
    SetLayerFrame(frame);
    // Stepping back from frame 0 lands on the last frame, so a cycle of 12 frames starts at frame
    // 11 and can be played downwards.
    if (sequence == 1)
        DecrementFrame();
    return result;
}

// Sets only the layers that are being shown. Hidden ones may lag behind until SetDirection or
// IncrementFrame gives them the body's frame again.
void CGameAnimationTypeCharacter::SetLayerFrame(int32_t frame)
{
    if (m_renderWeapons) {
        if (m_currentWeaponCell)
            m_currentWeaponCell->FrameSet(frame);
        if (m_currentShieldCell)
            m_currentShieldCell->FrameSet(frame);
    }
    if (m_renderHelmet && m_currentHelmetCell)
        m_currentHelmetCell->FrameSet(frame);
}

// Layers copy the body's frame number instead of advancing by themselves, so they cannot drift
// apart from it.
void CGameAnimationTypeCharacter::IncrementFrame()
{
    m_currentCell->FrameAdvance();
    const int32_t frame = m_currentCell->m_nCurrentFrame;
    for (CVidCell* layer : {m_currentWeaponCell, m_currentShieldCell, m_currentHelmetCell})
        if (layer)
            layer->FrameSet(frame);
}

void CGameAnimationTypeCharacter::DecrementFrame()
{
    // Frame 0 steps back to the cycle's last frame: getting up plays the
    // lying-down frames backwards from there.
    auto back = [](CVidCell* cell) {
        if (cell->m_nCurrentFrame > 0) {
            cell->FrameSet(cell->m_nCurrentFrame - 1);
            return;
        }
        // Each cell wraps by its own length, and an empty cycle stays at frame 0.
        const int32_t frames = cell->GetSequenceLength(cell->m_nCurrentSequence);
        cell->FrameSet(frames > 0 ? frames - 1 : 0);
    };
    back(m_currentCell);
    for (CVidCell* layer : {m_currentWeaponCell, m_currentShieldCell, m_currentHelmetCell})
        if (layer)
            back(layer);
}

bool CGameAnimationTypeCharacter::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// Reports the files of the current cells; an absent layer gives an empty name.
bool CGameAnimationTypeCharacter::GetCurrentResRefs(CString& body, CString& weapon, CString& shield,
                                                    CString& helmet) const
{
    body = m_currentCell->GetResRef();
    weapon = m_currentWeaponCell ? CString(m_currentWeaponCell->GetResRef()) : CString();
    shield = m_currentShieldCell ? CString(m_currentShieldCell->GetResRef()) : CString();
    helmet = m_currentHelmetCell ? CString(m_currentHelmetCell->GetResRef()) : CString();
    return true;
}

// Lines up the body and the shown layers on one common centre, the largest centre offset among
// them, and returns the box that holds them all. Render uses both results to place its buffer, so
// the margin added at the end is part of what it draws into.
void CGameAnimationTypeCharacter::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    VidPoint size{0, 0}, middle{0, 0};
    const bool bodyFrame = m_currentCell->GetCurrentFrameSize(size);
    m_currentCell->GetCurrentCenterPoint(middle);
    int32_t cx = middle.x, cy = middle.y;
    CVidCell* layers[3] = {};
    int n = 0;
    if (m_renderWeapons) {
        if (m_currentWeaponCell)
            layers[n++] = m_currentWeaponCell;
        if (m_currentShieldCell)
            layers[n++] = m_currentShieldCell;
    }
    if (m_renderHelmet && m_currentHelmetCell)
        layers[n++] = m_currentHelmetCell;
    for (int i = 0; i < n; ++i) {
        VidPoint c{0, 0};
        layers[i]->GetCurrentCenterPoint(c);
        cx = std::max(cx, int32_t(c.x));
        cy = std::max(cy, int32_t(c.y));
    }
    // A body of 50 x 60 centred at (20, 40) with a weapon of 40 x 35 centred at (35, 30) shares
    // the centre (35, 40). The body then reaches 35 - 20 + 50 = 65 across and 60 down, the weapon
    // 40 and 75 - 30 = 45, so the box is 65 x 60.
    rect = CRect(0, 0, cx - middle.x + size.x, cy - middle.y + size.y);
    for (int i = 0; i < n; ++i) {
        VidPoint c{0, 0}, s{0, 0};
        layers[i]->GetCurrentCenterPoint(c);
        layers[i]->GetCurrentFrameSize(s);
        rect.right = std::max(rect.right, cx - c.x + s.x);
        rect.bottom = std::max(rect.bottom, cy - c.y + s.y);
    }
    // The height is filled in once, from the first body frame that has a size; later calls leave
    // it alone.
    if (GetHeight() == 0 && bodyFrame)
        m_height = size.y;
    // The margin is split evenly: one pixel a side, or four with an outline, and the centre moves
    // by the same amount.
    const int32_t grow = m_bOutline ? 8 : 2, move = m_bOutline ? 4 : 1;
    rect.right += grow;
    rect.bottom += grow;
    centre = CPoint(cx + move, cy + move);
}

CRect CGameAnimationTypeCharacter::GetRenderRect(const CPoint& point) const
{
    VidPoint size{0, 0}, middle{0, 0};
    m_currentCell->GetCurrentFrameSize(size);
    m_currentCell->GetCurrentCenterPoint(middle);
    // Mirroring swaps the sides around the centre. A frame 50 wide with its centre at 20, drawn at
    // x = 100, covers 80 to 130 as stored and 70 to 120 mirrored. Equipment layers are not
    // counted.
    const int32_t left = IsMirrored() ? point.x + middle.x - size.x : point.x - middle.x;
    const int32_t top = point.y - middle.y;
    return CRect(left, top, left + size.x, top + size.y);
}

void CGameAnimationTypeCharacter::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                         uint32_t tint, int32_t transparency)
{
    // Drawing goes through the view's one effect buffer, which the view
    // owns for the frame: the body is drawn in place of the view's state.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags | 0x80;
    if (IsMirrored())
        f |= kDrawMirror;
    if (m_brightest)
        f |= 0x8;
    if (m_multiplyBlend)
        f |= 0x2200;
    f |= transparency != 0 ? 0x6 : 0x4;
    CRect box;
    CPoint centre;
    GetBoundingRect(box, centre);
    const CRect frame(point.x - centre.x, point.y - centre.y, point.x - centre.x + box.right,
                      point.y - centre.y + box.bottom);
    // When no buffer can be had, nothing is drawn and no cell is changed.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    const bool weapons = m_renderWeapons != 0, helmet = m_renderHelmet != 0 && m_equipHelmet;
    m_currentCell->SetTintColor(tint);
    if (helmet && m_currentHelmetCell)
        m_currentHelmetCell->SetTintColor(tint);
    if (weapons && m_currentShieldCell)
        m_currentShieldCell->SetTintColor(tint);
    if (weapons && m_currentWeaponCell)
        m_currentWeaponCell->SetTintColor(tint);
    auto draw = [&](CVidCell* cell, bool shown) {
        if (cell != nullptr && shown)
            view.DrawCellToEffectBuffer(*cell, centre.x, centre.y, f, transparency);
    };
    // A weapon layer can exist without a file, so its name is tested as well as its pointer.
    const bool weaponShown = weapons && m_currentWeaponCell && m_currentWeaponCell->GetResRef()[0] != 0;
    // The stored direction decides the order, so a mirrored facing overlaps its layers just as its
    // counterpart does: 12 is drawn like 4.
    const int32_t s = StoredDirection();
    if (s <= 2) {
        draw(m_currentCell, true);
        draw(m_currentHelmetCell, helmet);
        draw(m_currentShieldCell, weapons);
        draw(m_currentWeaponCell, weaponShown);
    } else if (s <= 7) {
        // In the middle directions the weapon lies under the body unless m_weaponOnTop moves it to
        // the end; the two conditions exclude each other, so it is drawn once.
        draw(m_currentWeaponCell, weaponShown && !m_weaponOnTop);
        draw(m_currentCell, true);
        draw(m_currentHelmetCell, helmet);
        draw(m_currentShieldCell, weapons);
        draw(m_currentWeaponCell, weaponShown && m_weaponOnTop);
    } else {
        draw(m_currentWeaponCell, weaponShown);
        draw(m_currentCell, true);
        draw(m_currentShieldCell, weapons);
        draw(m_currentHelmetCell, helmet);
    }
    // Applied after all the layers, so that it acts on the finished figure and not on single
    // cells.
    view.DrawWallMask(point, 0, centre, frame, 0, f);
    CRect narrowed(0, 0, frame.Width(), frame.Height());
    // Without an outline this trims exactly the one-pixel margin of GetBoundingRect. With one,
    // some of the four-pixel margin stays inside the blit to hold the outline.
    const int32_t in = m_bOutline ? 2 : 1, out = m_bOutline ? 3 : 1;
    narrowed.left += in;
    narrowed.top += in;
    narrowed.right -= out;
    narrowed.bottom -= out;
    DrawSetProgram(m_bOutline ? ((f & kDrawHighlight) ? 7 : 5) : 0);
    view.BlitEffectBufferClipped(frame, point.x, point.y, centre.x, centre.y, f, narrowed);
    // The drawing program is global state, so it is put back to 0 for whatever is drawn next.
    DrawSetProgram(0);
}

// The name lives in a buffer shared with GetWalkSound, so the next call to either overwrites it.
// An empty name means no sound, as for family 2 and armour code '1'; code '3' gives "ARM_03",
// alone or with a letter from 'a' to 'f'.
const char* CGameAnimationTypeCharacter::GetArmorSound() const
{
    m_soundName[0] = 0;
    if (m_family == 2 || m_armorCode == '1')
        return m_soundName;
    std::snprintf(m_soundName, sizeof(m_soundName), "ARM_0%c", m_armorCode);
    VariantLetter(m_soundName, 7);
    return m_soundName;
}

// A configured "-" means silence. A name with a variant count replaces the terrain's sound; an
// empty name, "*" or a count of 0 falls through to the terrain table, where classes without an
// entry are silent.
const char* CGameAnimationTypeCharacter::GetWalkSound(uint8_t terrainClass) const
{
    m_soundName[0] = 0;
    if (m_walkSound == "-")
        return m_soundName;
    if (!m_walkSound.IsEmpty() && !(m_walkSound == "*") && m_walkSoundCount != 0) {
        CopySixPadded(m_soundName, m_walkSound.GetString());
        VariantLetter(m_soundName, m_walkSoundCount);
        return m_soundName;
    }
    static const char* const kTerrain[16] = {nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06",
                                             "WAL_01", "WAL_03", nullptr,  "WAL_02", nullptr,  "WAL_01",
                                             nullptr,  nullptr,  nullptr,  "WAL_04"};
    if (terrainClass >= 16 || kTerrain[terrainClass] == nullptr)
        return m_soundName;
    CopySixPadded(m_soundName, kTerrain[terrainClass]);
    // Class 1 gives "WAL_04", "WAL_04a", "WAL_04b" or "WAL_04c".
    VariantLetter(m_soundName, 4);
    return m_soundName;
}

bool CGameAnimationTypeCharacter::ReadINI(const char* name)
{
    return ReadINIFrame(name, "character", [](CGameAnimationType& animation, const char* key, const char* value) {
        // The callback captures nothing and is handed the base type, so the cast relies on
        // ReadINIFrame passing back the object it was called on.
        auto& c = static_cast<CGameAnimationTypeCharacter&>(animation);
        // Keys are told apart by their first four characters without regard to case. Where several
        // share these, as under HEIG and RESR, the whole key is compared, so a new key with a
        // prefix already in use needs such a test too.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("ARMO"): c.m_armorMaxCode = value[0]; break;
        case AnimIniCode("CAN_"): c.m_canLieDown = uint8_t(AnimIniNumber(value)); break;
        case AnimIniCode("DETE"): c.m_detectedByInfravision = uint8_t(AnimIniNumber(value)); break;
        case AnimIniCode("DOUB"): c.m_doubleBlit = AnimIniNumber(value); break;
        case AnimIniCode("EQUI"): c.m_equipHelmet = AnimIniNumber(value); break;
        case AnimIniCode("FALS"): c.m_falseColor = AnimIniNumber(value); break;
        case AnimIniCode("HIDE"): c.m_hideWeapons = AnimIniNumber(value); break;
        case AnimIniCode("SPLI"): c.m_splitCevs = AnimIniNumber(value); break;
        case AnimIniCode("HEIG"):
            if (AnimIniKeyIs(key, "height_code"))
                c.m_heightCode = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "height_code_helmet"))
                c.m_heightCodeHelmet = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "height_code_shield"))
                c.m_heightCodeShield = AnimIniName(value, 8);
            break;
        case AnimIniCode("RESR"):
            if (AnimIniKeyIs(key, "resref"))
                c.m_resRef = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "resref_paperdoll"))
                c.m_resRefPaperDoll = AnimIniName(value, 8);
            else if (AnimIniKeyIs(key, "resref_armor_base"))
                c.m_resRefArmorBase = value[0];
            else if (AnimIniKeyIs(key, "resref_armor_specific"))
                c.m_resRefArmorSpecific = value[0];
            break;
        default: break;
        }
    });
}

// Writes keys in the spelling ReadINI accepts, so a key renamed in one must be renamed in the
// other. The size passed to snprintf cuts an overlong text instead of overrunning the buffer.
void CGameAnimationTypeCharacter::WriteINI(char*& text, uint32_t& length) const
{
    char keys[2048];
    std::snprintf(keys, sizeof(keys),
                  "armor_max_code=%c\ncan_lie_down=%d\ndetected_by_infravision=%d\ndouble_blit=%d\n"
                  "equip_helmet=%d\nsplit_cevs=%d\nfalse_color=%d\nheight_code=%s\nheight_code_helmet=%s\n"
                  "height_code_shield=%s\nresref=%s\nresref_paperdoll=%s\nresref_armor_base=%c\n"
                  "resref_armor_specific=%c\n",
                  m_armorMaxCode, m_canLieDown, m_detectedByInfravision, m_doubleBlit, m_equipHelmet, m_splitCevs,
                  m_falseColor, m_heightCode.GetString(), m_heightCodeHelmet.GetString(),
                  m_heightCodeShield.GetString(), m_resRef.GetString(), m_resRefPaperDoll.GetString(),
                  m_resRefArmorBase, m_resRefArmorSpecific);
    WriteKindINI("character", keys, text, length);
}
