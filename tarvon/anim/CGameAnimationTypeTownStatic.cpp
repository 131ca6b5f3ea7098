/*
 * Runs a body drawn from a single cell whose facing is fixed when it is built. The constructor
 * settles the cell name and flags from the INI or the built-in defaults, then ties the palette to
 * the cell if false colour is on. SetSequence turns a sequence number into a cycle group and, with
 * the facing, into a cycle of the cell; the frame methods then step that cycle. Render draws the
 * cell into the view's effect buffer and hands over to the shared monster code for walls, outline
 * and the final copy. The false-colour flag decides throughout whether colour changes act on
 * ranges or on the whole image.
 */
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Cycle groups of the single cell: 16 facings each.
constexpr int16_t kGroupStand = 0;
constexpr int16_t kGroupHeadTurn = 1;
constexpr int16_t kGroupDamage = 2;
constexpr int16_t kGroupLying = 3;
constexpr int16_t kGroupTwitch = 4;
constexpr int16_t kSequenceReady = 7;
// Bodies from this id on stand in front of every wall's base line.
constexpr uint16_t kIgnoreBaseLinesFrom = 0x4400;

int32_t RandomBelow(int32_t n)
{
    // Scales a 15-bit random number to 0 up to n - 1: for n = 10, 16384 gives 5 and the largest,
    // 32767, gives 9.
    return int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
}

} // namespace

CGameAnimationTypeTownStatic::CGameAnimationTypeTownStatic(uint16_t id, const uint8_t* colors, int32_t facing)
{
    // This has to precede the rest of the constructor, which depends on the speed, cell and
    // false-colour flag it settles.
    if (!ReadKindINI(id))
        SetDefaults(id);
    // The speed is the INI's: such bodies stand on the spot.
    m_moveScaleCurrent = m_moveScale;
    CalculateEllipse();
    // Null colours leave the ranges unset, but the cell is still tied to m_palette, so a later
    // SetColorRange reaches it.
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        m_cell.SetPalette(m_palette);
    }
    m_cycleGroup = kGroupStand;
    // Wraps the facing into the sixteen a cycle group holds: 17 becomes 1.
    m_direction = int16_t(facing & 15);
}

void CGameAnimationTypeTownStatic::SetDefaults(uint16_t id)
{
    // The upper nibble stays in place, so u is 0x10 and not 1. Id 0x4012 gives s = 0, u = 0x10 and
    // l = 2, hence "SNOWM".
    const int s = (id >> 8) & 0xF, u = id & 0xF0, l = id & 0xF;
    const char* cell = "";
    switch (s) {
    case 0:
        cell = l == 2 ? (u == 0 ? "SNOMM" : "SNOWM") : l == 0 ? (u == 0 ? "SNOMC" : "SNOWC") : "";
        if (l == 0)
            m_colorChunks = 255;
        m_canLieDown = 0;
        break;
    case 1:
        cell = l == 2 ? (u == 0 ? "SSIMM" : "SSIWM") : l == 1 ? "SSIMS" : l == 0 ? (u == 0 ? "SSIMC" : "SSIWC") : "";
        if (l == 0 || l == 1)
            m_colorChunks = 255;
        m_canLieDown = 0;
        break;
    case 2:
        cell = "SHMCM";
        m_canLieDown = 0;
        break;
    case 3:
        cell = "MSPLG1";
        m_falseColor = 0;
        m_personalSpace = 5;
        m_colorChunks = 255;
        m_colorBlood = 45;
        m_canLieDown = 0;
        break;
    case 4:
        cell = u == 0 ? "LHMC" : "LHFC";
        break;
    case 5:
        cell = "LFAM";
        break;
    case 6:
        cell = "LDMF";
        break;
    case 7:
        cell = u == 0 ? "LEMF" : "LEFF";
        break;
    case 8:
        cell = "LIMC";
        break;
    default:
        // Ids with 9 or more in the third nibble leave here with cell name and death sound
        // untouched.
        return;
    }
    m_deathSound = "";
    m_cell.SetResRef(cell);
}

bool CGameAnimationTypeTownStatic::ReadINI(const char* name)
{
    // The handler captures nothing, so it reaches the body through the base reference it is given.
    // Keys are told apart by their first four characters only.
    return ReadINIFrame(name, "town_static", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& town = static_cast<CGameAnimationTypeTownStatic&>(animation);
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("RESR"):
            town.m_cell.SetResRef(AnimIniName(value, 8).GetString());
            break;
        case AnimIniCode("FALS"):
            town.m_falseColor = uint32_t(AnimIniNumber(value));
            break;
        case AnimIniCode("CAN_"):
            town.m_canLieDown = uint8_t(AnimIniNumber(value));
            break;
        default:
            break;
        }
    });
}

int16_t CGameAnimationTypeTownStatic::SetSequence(int16_t sequence)
{
    // Kept from before the switch to tell entering a group from staying in it. Only entering the
    // standing or head-turn group picks a random frame, so bodies that change together need not
    // move in step; repeating the sequence restarts at frame 0.
    const int16_t previous = m_cycleGroup;
    int16_t result = sequence;
    bool randomFrame = false;
    switch (sequence) {
    case 1:
    case 5:
    case 16:
        m_cycleGroup = kGroupLying;
        break;
    case 4:
        m_cycleGroup = kGroupDamage;
        break;
    case 6:
        m_cycleGroup = kGroupHeadTurn;
        randomFrame = previous != kGroupHeadTurn;
        break;
    case 9:
        m_cycleGroup = kGroupTwitch;
        break;
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        // These sequences have no cycles of their own here: the body stands, and the caller is
        // told 7 instead of the number it asked for.
        result = kSequenceReady;
        [[fallthrough]];
    case 2:
    case 3:
    case 7:
        m_cycleGroup = kGroupStand;
        randomFrame = previous != kGroupStand;
        break;
    // Other numbers keep the current group but still restart its cycle below.
    default:
        break;
    }
    // Facing 5 in the damage group is cycle 5 + 16 * 2 = 37.
    m_cell.SequenceSet(m_direction + 16 * m_cycleGroup);
    // Read only after SequenceSet, since the length is that of the new cycle. A length of 0 falls
    // back to frame 0 in both choices below.
    const int length = m_cell.GetSequenceLength(m_cell.m_nCurrentSequence);
    m_cell.FrameSet(randomFrame && length > 0 ? RandomBelow(length) : 0);
    // Getting up plays the lying cycle backwards from its last frame.
    if (sequence == 1)
        m_cell.FrameSet(length > 0 ? length - 1 : 0);
    return result;
}

void CGameAnimationTypeTownStatic::IncrementFrame()
{
    m_cell.FrameAdvance();
}

void CGameAnimationTypeTownStatic::DecrementFrame()
{
    // Stops at frame 0 and does not wrap to the end.
    if (m_cell.m_nCurrentFrame > 0)
        m_cell.FrameSet(m_cell.m_nCurrentFrame - 1);
}

int32_t CGameAnimationTypeTownStatic::IsEndOfSequence() const
{
    return m_cell.IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeTownStatic::IsBeginningOfSequence() const
{
    return m_cell.m_nCurrentFrame == 0 ? 1 : 0;
}

void CGameAnimationTypeTownStatic::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    GetCellBoundingRect(m_cell, rect, centre);
}

CRect CGameAnimationTypeTownStatic::GetRenderRect(const CPoint& point) const
{
    VidPoint size{0, 0}, middle{0, 0};
    // Without a frame the result is an empty rectangle at the point.
    if (!m_cell.GetCurrentFrameSize(size) || !m_cell.GetCurrentCenterPoint(middle))
        return CRect(point.x, point.y, point.x, point.y);
    // The frame's centre lands on the point: point (100, 200), centre (20, 50) and size (40, 60)
    // give (80, 150) to (120, 210).
    const int32_t left = point.x - middle.x, top = point.y - middle.y;
    return CRect(left, top, left + size.x, top + size.y);
}

int32_t CGameAnimationTypeTownStatic::GetHeight() const
{
    // A height of 0 counts as not given; the measured one then changes with the current frame.
    if (m_height != 0)
        return m_height;
    VidPoint size{0, 0};
    return m_cell.GetCurrentFrameSize(size) ? size.y : 0;
}

bool CGameAnimationTypeTownStatic::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_cell.m_nCurrentSequence);
    frame = int16_t(m_cell.m_nCurrentFrame);
    return true;
}

bool CGameAnimationTypeTownStatic::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                     CString& fourth) const
{
    first = CString(m_cell.GetResRef());
    second = third = fourth = CString();
    return true;
}

void CGameAnimationTypeTownStatic::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                          uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags | (m_animationID < kIgnoreBaseLinesFrom ? 0x80 : 0x480);
    f |= transparency != 0 ? 0x6 : 0x4;
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Leaving here is harmless to the cell, as its palette and tint are changed only further down.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    // Applied again on each draw, before the cell is drawn with it.
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, m_cell, m_newPaletteEntries);
    // The draw's tint lowers the cell's own (a colour effect's), which is
    // put back afterwards.
    const uint32_t own = m_cell.GetTintColor();
    // With an own tint of 0xFFFFFF the result is simply the draw's tint.
    m_cell.SetTintColor(MonsterAnimLowerTint(own, tint));
    view.DrawCellToEffectBuffer(m_cell, centre.x, centre.y, f, std::clamp(transparency, 0, 255));
    m_cell.SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f, true);
}

void CGameAnimationTypeTownStatic::ClearColorEffects(uint8_t range)
{
    // Ranges above 15 are ignored. Without false colour, any range from 0 to 15 clears the effects
    // of the whole image.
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

void CGameAnimationTypeTownStatic::ClearColorEffectsAll()
{
    if (!m_falseColor) {
        // One call is enough, as the range makes no difference without false colour.
        ClearColorEffects(0);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeTownStatic::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range <= 15)
        MonsterAnimCellColorEffect(m_cell, m_falseColor, kind, range, color, period);
}

void CGameAnimationTypeTownStatic::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // Setting the effect once covers the whole image; with false colour each of the seven ranges
    // needs its own call.
    if (!m_falseColor) {
        SetColorEffect(kind, 0, color, period);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeTownStatic::SetColorRange(uint8_t range, uint8_t row)
{
    // The cell shares the palette's entries: the change shows at once.
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, row);
}

void CGameAnimationTypeTownStatic::SetColorRanges(uint8_t row)
{
    // The flag is part of the loop condition, so a body without false colour does nothing here.
    for (uint8_t range = 0; m_falseColor && range < 7; ++range)
        SetColorRange(range, row);
}

void CGameAnimationTypeTownStatic::WriteINI(char*& text, uint32_t& length) const
{
    char keys[256];
    // These are the keys ReadINI understands, so the written section can be read back. The text is
    // cut off if it would overrun the buffer.
    std::snprintf(keys, sizeof(keys), "can_lie_down=%d\nfalse_color=%d\nresref=%s\n", int(m_canLieDown),
                  int(m_falseColor), m_cell.GetResRef());
    WriteKindINI("town_static", keys, text, length);
}
