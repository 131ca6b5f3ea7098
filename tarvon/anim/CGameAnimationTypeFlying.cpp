/*
 * Drives a flyer made of a single cell with two cycle groups of nine directions each. The
 * constructor reads the INI or takes a built-in row, and m_falseColor from that step decides
 * whether colours go through a palette of seven ranges or affect the whole cell. SetSequence picks
 * the group, and SetDirection turns group and facing into a cycle, so it has to run after every
 * change of group. Render borrows the cell's tint for the drawing and puts it back afterwards.
 */
#include "tarvon/anim/CGameAnimationTypeFlying.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Group 0 covers cycles 0 to 8 and group 1 covers 9 to 17.
constexpr int32_t kFlyingFacings = 9;

// Chance 1 in k over the low fifteen bits of a roll.
bool FlyingChance(int k)
{
    // For k = 3 the rolls 0 to 10922 pass, since 10922 * 3 = 32766 and 10923 * 3 = 32769.
    return int64_t(PellixRand() & 0x7FFF) * k < 32768;
}

} // namespace

CGameAnimationTypeFlying::CGameAnimationTypeFlying(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cell), m_groupCell(&m_cell)
{
    // The mask wraps a facing into 0 to 15: 17 becomes 1 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    m_colorChunks = 255;
    m_deathSound = "";
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // The first SetDirection below reads this group, so a new flyer starts in cycles 9 to 17.
    m_cycleGroup = 1;
    // The shadow entry is never drawn: a flyer's shadow would hang in the air.
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        m_cell.SetPalette(m_palette);
        m_palette.SetEntryRGB(1, 0x00FF00);
    } else {
        // Without false colour no palette is given to the cell, so the shadow is turned off by the
        // cell's own switch.
        m_cell.m_bShadowOn = 0;
    }
    m_extendDirection = 8;
    SetDirection(m_direction);
}

CGameAnimationTypeFlying::~CGameAnimationTypeFlying() = default;

void CGameAnimationTypeFlying::SetDefaults(uint16_t id)
{
    // Indexed by S under the test s <= 4. S 3 and 4 share one prefix and differ in how SetSequence
    // chooses their group.
    static constexpr const char* kPrefixes[5] = {"AEAG", "AGUL", "AVUL", "ABIR", "ABIR"};
    const int s = (id >> 8) & 0xF;
    CString prefix;
    if (s <= 4) {
        prefix = kPrefixes[s];
        m_moveScale = m_moveScaleCurrent = 8;
        m_falseColor = 0;
    }
    // The suffix completes the resource name, so S 0 loads "AEAGG1".
    m_cell.SetResRef((prefix + "G1").GetString());
}

// Group 1 with facing 10 is stored as 16 - 10 = 6 and selects cycle 9 + 6 = 15. No frame is set
// here; SetSequence does that itself.
void CGameAnimationTypeFlying::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    m_currentCell = m_groupCell;
    const int32_t stored = m_direction <= m_extendDirection ? m_direction : 16 - m_direction;
    m_currentCell->SequenceSet(m_cycleGroup * kFlyingFacings + stored);
}

// Requests from the first list are answered as 7 and keep the current group; 10 rolls a new group,
// and other numbers come back unchanged. Whatever the answer, the animation is rewound to its
// first frame.
int16_t CGameAnimationTypeFlying::SetSequence(int16_t sequence)
{
    int16_t result = sequence;
    switch (sequence) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: result = 7; break;
    case 10:
        m_groupCell = &m_cell;
        switch ((m_animationID >> 8) & 0xF) {
        case 0: m_cycleGroup = FlyingChance(3) ? 0 : 1; break;
        case 1: m_cycleGroup = FlyingChance(5) ? 0 : 1; break;
        // Both tested bits are zero in one roll out of four, so group 0 comes up with chance 1 in
        // 4.
        case 2: m_cycleGroup = (PellixRand() & 0x6000) != 0 ? 1 : 0; break;
        case 3: m_cycleGroup = FlyingChance(6) ? 0 : 1; break;
        case 4: m_cycleGroup = 1; break;
        default: break;
        }
        break;
    default: break;
    }
    // Has to follow the switch, because it turns the group just chosen into a cycle; the frame is
    // set after that so it applies to the new cycle.
    SetDirection(m_direction);
    m_currentCell->FrameSet(0);
    return result;
}

// A missing resource counts as ended, so a caller waiting for the end is not held up by a cell
// that cannot play.
int32_t CGameAnimationTypeFlying::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeFlying::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeFlying::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
}

void CGameAnimationTypeFlying::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    GetCellBoundingRect(*m_currentCell, rect, centre);
}

CRect CGameAnimationTypeFlying::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

void CGameAnimationTypeFlying::Render(const CAreaView& constView, const CPoint& point, uint32_t flags, uint32_t tint,
                                      int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const bool low = m_animationID == kLowFlyer;
    uint32_t f = flags;
    if (IsMirrored())
        f |= kDrawMirror;
    // An opaque body gets 0x1; any transparency gets 0x80 and 0x2 together.
    f |= transparency == 0 ? 0x1 : 0x82;
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    // The cell's own tint is saved and restored around the drawing. Otherwise the mixed tint of a
    // low flyer would be the input of the next frame and the colour would drift.
    const uint32_t own = m_currentCell->GetTintColor();
    if (low)
        m_currentCell->SetTintColor(MonsterAnimLowerTint(own, tint));
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, std::clamp(transparency, 0, 255));
    m_currentCell->SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f, low);
}

// Range numbers above 15 are ignored. Without false colour the number does not matter further: the
// tint returns to white and the effects of the whole cell are cleared.
void CGameAnimationTypeFlying::ClearColorEffects(uint8_t range)
{
    if (range & 0xF0)
        return;
    if (m_falseColor) {
        m_cell.ClearRangeColorEffects(range);
        m_cell.ClearRangeEffectFlag(range);
        return;
    }
    m_cell.SetTintColor(0xFFFFFF);
    m_cell.ClearColorEffects();
    m_cell.m_rangeEffectFlags = 0;
}

void CGameAnimationTypeFlying::ClearColorEffectsAll()
{
    // One call is enough here, since without false colour it already clears the whole cell.
    if (!m_falseColor) {
        ClearColorEffects(0);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeFlying::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    MonsterAnimCellColorEffect(m_cell, m_falseColor, kind, range, color, period);
}

void CGameAnimationTypeFlying::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // Without false colour the range is a placeholder, and a single call replaces seven equal
    // ones.
    if (!m_falseColor) {
        SetColorEffect(kind, 0, color, period);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        SetColorEffect(kind, range, color, period);
}

// Ignored without false colour, because the constructor then gives the cell no palette to
// recolour.
void CGameAnimationTypeFlying::SetColorRange(uint8_t range, uint8_t row)
{
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, row);
}

void CGameAnimationTypeFlying::SetColorRanges(uint8_t row)
{
    // m_falseColor stands in the loop condition, so a flyer without false colour makes no pass at
    // all.
    for (uint8_t range = 0; m_falseColor && range < 7; ++range)
        SetColorRange(range, row);
}

bool CGameAnimationTypeFlying::ReadINI(const char* name)
{
    return ReadINIFrame(name, "flying", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& flyer = static_cast<CGameAnimationTypeFlying&>(animation);
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("RESR"): flyer.m_cell.SetResRef(AnimIniName(value, 8).GetString()); break;
        // The constructor looks at this flag once reading is done, so the key may stand anywhere
        // in the section.
        case AnimIniCode("FALS"): flyer.m_falseColor = uint32_t(AnimIniNumber(value)); break;
        default: break;
        }
    });
}

void CGameAnimationTypeFlying::WriteINI(char*& text, uint32_t& length) const
{
    char keys[256];
    // Writes the two keys that ReadINI understands, so the text can be read back.
    std::snprintf(keys, sizeof(keys), "false_color=%d\nresref=%s\n", int(m_falseColor), m_cell.GetResRef());
    WriteKindINI("flying", keys, text, length);
}
