/*
 * Plays and draws one background body that stays on its spot, from a base cell and an extend cell.
 * The prefix is not kept as a setting: reading the INI or the defaults names the cells at once,
 * and writing the INI recovers the prefix from the base cell's name. SetSequence picks a cycle
 * group, and SetDirection turns group and facing into a sequence of the current cell, which the
 * frame steps and Render then use. The sprite mirror option decides whether the extend cell takes
 * part, and naming, colouring and choosing a cell all have to follow it.
 */
#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Eight facing pairs make up a group in the sequence numbers of both cells, even though each cell
// serves just four of them.
constexpr int32_t kStaticPairs = 8;
constexpr uint16_t kStaticStandGroup = 0;
constexpr uint16_t kStaticHeadTurnGroup = 1;

// "Memory Level" above 0 lets the background's children come to harm.
bool AmbientMemoryLevel()
{
    // Without a game object the answer is false, and a body keeps the invulnerability its settings
    // gave.
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetOptions()->m_gore != 0;
}

} // namespace

// The settings come first because they name the cells and decide on false colour. The group and
// m_extendDirection must be in place before the closing SetDirection, which picks the first
// current cell from them.
CGameAnimationTypeAmbientStatic::CGameAnimationTypeAmbientStatic(uint16_t id, const uint8_t* colors, int32_t facing)
    : m_currentCell(&m_cellG1), m_groupCell(&m_cellG1), m_groupCellExtend(&m_cellG1E)
{
    m_direction = int16_t(facing & 15);
    // Zeroed before the settings are read, since SetDefaults sets no speed: a body built from the
    // defaults keeps 0.
    m_moveScale = m_moveScaleCurrent = 0;
    if (!ReadKindINI(id))
        SetDefaults(id);
    // The speed is the INI's: such bodies stand on the spot.
    m_moveScaleCurrent = m_moveScale;
    CalculateEllipse();
    // Comes after the settings, so it also lifts an invulnerability given by the INI or by s = 3.
    if (AmbientMemoryLevel())
        m_invulnerable = 0;
    if (m_falseColor) {
        MonsterAnimSetRanges(m_palette, colors);
        m_cellG1.SetPalette(m_palette);
        if (!MonsterAnimSpriteMirror())
            m_cellG1E.SetPalette(m_palette);
    }
    m_cycleGroup = kStaticStandGroup;
    if (MonsterAnimSpriteMirror()) {
        // Mirrored shadows fall the wrong way: they are not drawn.
        if (m_falseColor)
            m_palette.SetEntryRGB(1, 0x00FF00);
        else
            m_cellG1.m_bShadowOn = 0;
    }
    // Facings 0 to 7 come from G1, 8 to 15 from G1E or a mirrored G1.
    m_extendDirection = 7;
    SetDirection(m_direction);
}

CGameAnimationTypeAmbientStatic::~CGameAnimationTypeAmbientStatic() = default;

// Called while the settings are read, from ReadINI or SetDefaults. With prefix "ACOW" the cells
// become "ACOWG1" and "ACOWG1E"; under mirroring the second stays without a resource.
void CGameAnimationTypeAmbientStatic::SetCells(const CString& prefix)
{
    m_cellG1.SetResRef((prefix + "G1").GetString());
    if (!MonsterAnimSpriteMirror())
        m_cellG1E.SetResRef((prefix + "G1E").GetString());
}

// Bits 8 to 11 of the id choose the row, and any set bit among 4 to 7 the second prefix. An id
// ending in 0x310 gives s = 3 and "NGRLL".
void CGameAnimationTypeAmbientStatic::SetDefaults(uint16_t id)
{
    const int s = (id >> 8) & 0xF;
    const bool other = (id & 0xF0) != 0;
    static constexpr const char* kPrefixes[8][2] = {
        {"ACOW", "ACOW"},   {"AHRS", "AHRS"},   {"NBEGL", "NPROL"}, {"NBOYL", "NGRLL"},
        {"NFAML", "NFAWL"}, {"NSIML", "NSIWL"}, {"NNOML", "NNOWL"}, {"NSLVL", "NSLVL"},
    };
    // Ids with bit 0x800 keep an empty prefix and nothing else changes.
    if (s >= 8) {
        SetCells(CString());
        return;
    }
    // These two rows do without false colour, so the constructor leaves their palette alone and
    // colour ranges do not apply to them.
    if (s <= 1) {
        m_colorChunks = 255;
        m_falseColor = 0;
        m_personalSpace = 5;
        m_deathSound = "FAL_03B";
    } else if (s == 3) {
        m_invulnerable = 1;
        m_deathSound = "FAL_01B";
    }
    SetCells(CString(kPrefixes[s][other ? 1 : 0]));
}

// True for facings 8 to 15 under mirroring. Render and GetRenderRect both ask here, which keeps
// the picture and its rectangle on the same side.
int32_t CGameAnimationTypeAmbientStatic::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// Facings wrap at 16. SetSequence calls this too, with the facing unchanged, so that a new group
// reaches the current cell.
void CGameAnimationTypeAmbientStatic::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t f = m_direction;
    int32_t pair = f / 2;
    if (MonsterAnimSpriteMirror()) {
        m_currentCell = m_groupCell;
        // Facings 8 to 15 run back over the four stored pairs: 8 gives (15 - 8) / 2 = 3, 11 gives
        // 2 and 15 gives 0. The sum starts from 15 because every stored pair is used on both sides
        // here; it must change together with m_extendDirection.
        if (f > m_extendDirection)
            pair = ((15 - f) % 16) / 2;
    } else {
        m_currentCell = f > m_extendDirection ? m_groupCellExtend : m_groupCell;
    }
    // Group 3 at facing 9 is sequence 3 * 8 + 4 = 28 of G1E, or 27 of G1 when mirrored.
    m_currentCell->SequenceSet(m_cycleGroup * kStaticPairs + pair);
}

// Returns the sequence really taken up. There is no walking group, so 10 falls back to standing
// and comes back as 7, as do 8 and 11 to 15. A number outside 1 to 16 keeps the present group and
// restarts it at frame 0.
int16_t CGameAnimationTypeAmbientStatic::SetSequence(int16_t sequence)
{
    // Read before the switch changes the group; the random start below depends on what was playing
    // until now.
    const uint16_t previous = m_cycleGroup;
    const bool wasBase = m_groupCell == &m_cellG1;
    int16_t result = sequence;
    switch (sequence) {
    case 1:
    case 5:
    case 16: m_cycleGroup = 3; break;
    case 4: m_cycleGroup = 2; break;
    case 6: m_cycleGroup = kStaticHeadTurnGroup; break;
    case 9: m_cycleGroup = 4; break;
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        result = 7;
        [[fallthrough]];
    case 2:
    case 3:
    case 7: m_cycleGroup = kStaticStandGroup; break;
    default: break;
    }
    if (sequence >= 1 && sequence <= 16) {
        m_groupCell = &m_cellG1;
        m_groupCellExtend = &m_cellG1E;
    }
    SetDirection(m_direction);
    const bool headTurn = sequence == 6 && !(previous == kStaticHeadTurnGroup && wasBase);
    // Covers every request that ends in the stand group. Sequences 2 and 3 are listed on their own
    // because they are returned unchanged, not as 7.
    const bool stand = result == 7 || sequence == 2 || sequence == 3;
    // A random start is for entering the stand or head-turn group. A repeated request goes back to
    // frame 0.
    const bool random = headTurn || (stand && previous != kStaticStandGroup);
    // The length is that of the sequence SetDirection has just set, so this cannot move above that
    // call.
    m_currentCell->FrameSet(
        random ? MonsterAnimRandomFrame(m_currentCell->GetSequenceLength(m_currentCell->m_nCurrentSequence)) : 0);
    // Sequence 1 shares its group with 5 and 16 but begins one step back from frame 0.
    if (sequence == 1)
        DecrementFrame();
    return result;
}

int32_t CGameAnimationTypeAmbientStatic::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A missing resource counts as the end, so that waiting for it does not last forever;
// IsFrameCycleDone does the same.
int32_t CGameAnimationTypeAmbientStatic::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeAmbientStatic::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeAmbientStatic::IncrementFrame()
{
    m_currentCell->FrameAdvance();
}

void CGameAnimationTypeAmbientStatic::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
}

// Reports the position within the current cell, so the cycle number includes the group: standing
// at facing 4 gives cycle 2.
bool CGameAnimationTypeAmbientStatic::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// Names the cell the facing has chosen, which may be the extend file. The other three names are
// emptied, so nothing from an earlier call is left in them.
bool CGameAnimationTypeAmbientStatic::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                        CString& fourth) const
{
    first = m_currentCell->GetResRef();
    second = third = fourth = CString();
    return true;
}

// Gives the base file's full name, "G1" included, whatever the layer or facing.
CString CGameAnimationTypeAmbientStatic::GetLayerResRef(int32_t layer) const
{
    (void)layer;
    return CString(m_cellG1.GetResRef());
}

void CGameAnimationTypeAmbientStatic::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    GetCellBoundingRect(*m_currentCell, rect, centre);
}

CRect CGameAnimationTypeAmbientStatic::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

// Builds the flags, draws the current cell into the effect buffer and finishes the buffer. Without
// mirroring the added flags are 0x84, or 0x86 when translucent; with it they are 0x1 or 0x82, plus
// the mirror flag for facings 8 to 15.
void CGameAnimationTypeAmbientStatic::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                             uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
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
    // If the buffer cannot be begun, the method leaves before the cell's palette or tint is
    // touched.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    // The cell's own tint is kept and put back after the draw, so lowering it for one frame does
    // not carry over into the next.
    const uint32_t own = m_currentCell->GetTintColor();
    m_currentCell->SetTintColor(MonsterAnimLowerTint(own, tint));
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, std::clamp(transparency, 0, 255));
    m_currentCell->SetTintColor(own);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

// The extend cell has a resource just when mirroring is off, so effects reach it under that same
// condition.
template <class Apply>
void CGameAnimationTypeAmbientStatic::ForCells(Apply apply)
{
    apply(m_cellG1);
    if (!MonsterAnimSpriteMirror())
        apply(m_cellG1E);
}

// For a false-colour body this clears the one range. For any other body a valid range number
// resets tint, effects and flags of the whole body.
void CGameAnimationTypeAmbientStatic::ClearColorEffects(uint8_t range)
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

void CGameAnimationTypeAmbientStatic::ClearColorEffectsAll()
{
    if (m_falseColor)
        for (uint8_t range = 0; range < 7; ++range)
            ClearColorEffects(range);
    else
        ForCells([](CVidCell& cell) { cell.SetTintColor(0xFFFFFF); });
    // Runs for both kinds of body, so it also drops flags of ranges 7 to 15, which SetColorEffect
    // accepts but the loop above does not visit.
    ForCells([](CVidCell& cell) {
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

void CGameAnimationTypeAmbientStatic::SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
{
    if (range > 15)
        return;
    ForCells([&](CVidCell& cell) {
        MonsterAnimCellColorEffect(cell, m_falseColor, kind, range, color, period);
    });
}

// Without false colour a single call with range 0 is made; otherwise ranges 0 to 6 each get the
// effect.
void CGameAnimationTypeAmbientStatic::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    if (!m_falseColor) {
        SetColorEffect(kind, 0, color, period);
        return;
    }
    for (uint8_t range = 0; range < 7; ++range)
        SetColorEffect(kind, range, color, period);
}

void CGameAnimationTypeAmbientStatic::SetColorRange(uint8_t range, uint8_t row)
{
    if (m_falseColor && range <= 15)
        MonsterAnimSetRange(m_palette, range, row);
}

void CGameAnimationTypeAmbientStatic::SetColorRanges(uint8_t row)
{
    for (uint8_t range = 0; m_falseColor && range < 7; ++range)
        SetColorRange(range, row);
}

// The prefix goes straight to SetCells, as the body has no member for it. False colour is just
// noted here; the constructor applies the palette after reading, so the order of the keys does not
// matter.
bool CGameAnimationTypeAmbientStatic::ReadINI(const char* name)
{
    return ReadINIFrame(name, "ambient_static",
                        [](CGameAnimationType& animation, const char* key, const char* value) {
                            auto& body = static_cast<CGameAnimationTypeAmbientStatic&>(animation);
                            switch (MakeUpperFourCC(key)) {
                            case AnimIniCode("RESR"): body.SetCells(CString(value)); break;
                            case AnimIniCode("FALS"): body.m_falseColor = uint32_t(AnimIniNumber(value)); break;
                            case AnimIniCode("INVU"): body.m_invulnerable = uint32_t(AnimIniNumber(value)); break;
                            default: break;
                            }
                        });
}

void CGameAnimationTypeAmbientStatic::WriteINI(char*& text, uint32_t& length) const
{
    // The prefix is the base file's name without its "G1".
    char prefix[9] = {};
    // Taken from the base cell, not the current one, whose name may end in "G1E". "ACOWG1" has six
    // characters, so four are copied; a name shorter than two gives an empty prefix. The zeroed
    // array supplies the terminator that memcpy does not add.
    const size_t named = std::strlen(m_cellG1.GetResRef());
    std::memcpy(prefix, m_cellG1.GetResRef(), named >= 2 ? named - 2 : 0);
    char keys[2048];
    std::snprintf(keys, sizeof(keys), "false_color=%d\ninvulnerable=%d\nresref=%s\n", int(m_falseColor),
                  int(m_invulnerable), prefix);
    WriteKindINI("ambient_static", keys, text, length);
}
