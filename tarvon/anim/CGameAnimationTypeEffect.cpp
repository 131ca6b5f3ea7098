/*
 * Builds an effect body from one main cell and an optional shadow cell, then answers queries about
 * its place, frame and resources. The constructor tries ReadINI first and falls back to
 * SetDefaults, which chooses cells, starting cycle, visibility and height from the nibbles of the
 * id; SetDirection comes last because it needs the chosen cycle group. m_cycleGroup, m_bVisible
 * and m_z set here are the starting state that IncrementFrame later moves on. GetBoundingRect
 * measures the current frames, and GetRenderRect places that result on the map with height and
 * mirroring.
 */
#include "tarvon/anim/CGameAnimationTypeEffect.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/creature/CreatureColors.h"

#include <algorithm>
#include <cstdio>

namespace {

// Passes on half of the fifteen-bit rolls: 0x4000 to 0x7FFF succeed, 0 to 0x3FFF fail.
bool EffectRollBit14()
{
    return (PellixRand() & 0x4000) != 0;
}

// Succeeds for the lowest `below` values out of 32768, so 10923 accepts rolls 0 to 10922, and 0
// accepts none.
bool EffectUnlikely(int32_t below)
{
    return (PellixRand() & 0x7FFF) < below;
}

// One roll in 3 (10923 of 32768): a faller or storm that starts visible.
constexpr int32_t kOneInThree = 10923;

// Indexed by the low nibble of the id, which SetDefaults checks against 4 first; a change in
// length has to change that test too.
const char* const kRandomGroupCells[5] = {"SPHORPUF", "SPWRDFLD", "SPEntaAI", "Sphlysm2", "SPUNHBL2"};
const char* const kSprayCells[5] = {"SPCSPRA2", "SPCColdL", "SPPRISM2", "SPCSPRA3", "SPPRISM3"};

} // namespace

CGameAnimationTypeEffect::CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, int32_t facing)
{
    // Stored before the configuration is read, because SetDefaults and SetDirection branch on the
    // nibbles of this id.
    m_animationID = id;
    m_colorChunks = 255;
    m_deathSound = "";
    m_multiplyBlend = 0;
    m_bNewPalette = 0;
    // A given pointer must offer seven bytes. With null the choices stay zero and ApplyColors
    // writes no ranges.
    if (colors != nullptr) {
        std::copy(colors, colors + 7, m_colorRanges);
        m_hasColors = true;
    }
    m_currentCell = &m_cell;
    char name[5];
    GetININame(id, name);
    // The built-in row is all or nothing: once an INI was read, keys it leaves out keep the member
    // defaults and take nothing from SetDefaults.
    if (!ReadINI(name))
        SetDefaults();
    m_currentCell = &m_cell;
    m_extendDirection = 8;
    SetDirection(facing);
}

CGameAnimationTypeEffect::~CGameAnimationTypeEffect() = default;

// The ranges are written before the palette goes to the cell. Without colour choices the cell
// still receives m_palette, just with no ranges set here.
void CGameAnimationTypeEffect::ApplyColors()
{
    if (m_hasColors)
        MonsterAnimSetRanges(m_palette, m_colorRanges);
    m_cell.SetPalette(m_palette);
}

// The frame is not touched, so callers follow up with FrameSet or RandomFrame.
void CGameAnimationTypeEffect::SetGroup(int16_t group)
{
    m_cycleGroup = group;
    m_cell.SequenceSet(group);
}

// The cycle is chosen before the frame, so that frame 0 belongs to the new cycle. It works through
// m_currentCell, where SetGroup works on m_cell.
void CGameAnimationTypeEffect::Restart(int16_t group)
{
    m_cycleGroup = group;
    m_currentCell->SequenceSet(group);
    m_currentCell->FrameSet(0);
}

// The range of the roll is the length of the current cycle, so the group has to be set before this
// call.
void CGameAnimationTypeEffect::RandomFrame()
{
    m_cell.FrameSet(MonsterAnimRandomFrame(m_cell.GetSequenceLength(m_cell.m_nCurrentSequence)));
}

// The group applies to the main cell; the shadow stays on cycle 0 whatever the group. Setting
// m_currentShadowCell at the end is what makes Render and GetBoundingRect take the shadow into
// account.
void CGameAnimationTypeEffect::ShadowPair(int16_t group)
{
    SetGroup(group);
    m_shadowCell.SequenceSet(0);
    // One roll, measured on the main cell's cycle, serves both cells. Two separate rolls would
    // start the shadow out of step with its body.
    const int32_t frame = MonsterAnimRandomFrame(m_cell.GetSequenceLength(m_cell.m_nCurrentSequence));
    m_cell.FrameSet(frame);
    m_shadowCell.FrameSet(frame);
    m_currentShadowCell = &m_shadowCell;
}

// 200 is ten steps of 20, the same height IncrementFaller restores with m_deltaZ * 10, so the
// first fall is as long as the later ones.
void CGameAnimationTypeEffect::Faller()
{
    m_bVisible = EffectUnlikely(kOneInThree) ? 1 : 0;
    m_z = 200;
    m_deltaZ = 20;
}

// The built-in row of the id, when no INI configures it.
void CGameAnimationTypeEffect::SetDefaults()
{
    // U keeps its place in the byte, while S and the low nibble are plain numbers: id 0x0613 gives
    // s = 6, u = 0x10, l = 3.
    const int s = (m_animationID >> 8) & 0xF, u = m_animationID & 0xF0, l = m_animationID & 0xF;
    const auto cell = [this](const char* name) { m_cell.SetResRef(name); };
    const auto startAt0 = [this](int16_t group) {
        SetGroup(group);
        m_cell.FrameSet(0);
    };
    // The cell needs its resource name before this runs, as the group is drawn from that cell's
    // number of cycles.
    const auto randomGroup = [this] {
        SetGroup(int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences())));
        m_cell.FrameSet(0);
    };
    // Rows that count as a light source raise this flag; its effects are applied once, after the
    // switch.
    bool lit = false;
    switch (s) {
    case 0:
        lit = true;
        if (l == 0) {
            cell("SPRING");
            ApplyColors();
            SetGroup(0);
            RandomFrame();
            m_soundRef = "SPRI";
        } else if (l == 1 || l == 3) {
            cell("SPFLAMES");
            startAt0(0);
            m_soundRef = "SPFL";
        } else if (l == 2 || l == 4) {
            cell("sprdrasi");
            startAt0(0);
        }
        // Low nibbles 3 and 4 share the cells of 1 and 2 and differ by a replacement palette,
        // which Render applies. Id 0x0003 is thus SPFLAMES drawn with SPFlameB.
        if (l == 3 || l == 4) {
            m_bNewPalette = 1;
            m_newPalette.SetResRef(l == 3 ? "SPFlameB" : "SPGDRASI");
        }
        break;
    case 1:
        cell("SPCHUNKS");
        m_shadowCell.SetResRef("SPSHADOW");
        ApplyColors();
        ShadowPair(int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences())));
        break;
    case 2:
        cell("SPBLOOD");
        m_shadowCell.SetResRef("SPSHADOW");
        // U picks the cycle up to 4: 0x30 gives group 3, while 0x50 and above fall back to group
        // 0.
        ShadowPair(int16_t(u <= 0x40 ? u >> 4 : 0));
        break;
    case 3:
        cell("SPSMPUFF");
        ApplyColors();
        startAt0(int16_t(l));
        m_translucent = 1;
        break;
    case 4:
        if (u == 0x10)
            cell("GLPHWRDH");
        else if (u == 0)
            cell("SKLH");
        m_shadowCell.SetResRef("SPSHADOW");
        ShadowPair(int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences())));
        break;
    case 5:
        lit = true;
        if (u == 0x20) {
            cell("SPHORPUF");
            // Render sets a tint only on bodies without m_lightSource, so the colour from choice 1
            // survives the drawing of this lit body.
            m_cell.SetTintColor(CreatureColors::GetColor(m_colorRanges[1]));
            SetGroup(0);
            RandomFrame();
            if (!EffectRollBit14())
                m_bVisible = 0;
        } else if (u == 0x10 || u == 0) {
            cell("STNKCLDD");
            startAt0(u == 0x10 ? 0 : 1);
            ApplyColors();
            // Only U 0x10 may start hidden. IncrementFlicker merely advances U 0 and would not
            // bring a hidden one back.
            if (u == 0x10 && EffectUnlikely(kOneInThree))
                m_bVisible = 0;
        }
        break;
    case 6:
        lit = true;
        if (u == 0x10) {
            cell("SPIceStm");
            startAt0(0);
            // The height is given to U 0x10 alone, the one value for which IncrementFaller runs it
            // down again.
            Faller();
        } else if (u == 0) {
            cell("STNKCLDD");
            startAt0(1);
            ApplyColors();
        }
        break;
    case 7:
        if (u == 0x10)
            cell("GREASED");
        else if (u == 0)
            cell("GREASEH");
        startAt0(0);
        break;
    case 8:
        if (u == 0x10)
            cell("WEBENTD");
        else if (u == 0)
            cell("WEBENTH");
        SetGroup(0);
        ApplyColors();
        m_cell.FrameSet(0);
        if (u == 0x10 && EffectUnlikely(kOneInThree))
            m_bVisible = 0;
        break;
    case 9:
        lit = true;
        if (u == 0x10) {
            if (l == 0)
                cell("SPMetSwm");
            startAt0(0);
            Faller();
        } else if (u == 0) {
            if (l == 0)
                cell("STNKCLDD");
            startAt0(1);
            ApplyColors();
        }
        break;
    case 10:
        if (u == 0x20 && (l == 3 || l == 4))
            cell(l == 3 ? "Sphlysm3" : "Spunhbl3");
        else if ((u == 0x10 || u == 0) && l <= 4)
            cell(kRandomGroupCells[l]);
        // U 0 is left visible because IncrementRandomGroups does not change visibility for it.
        if ((u == 0x20 || u == 0x10) && EffectRollBit14())
            m_bVisible = 0;
        randomGroup();
        break;
    case 11:
        lit = true;
        if (l <= 4) {
            cell(kSprayCells[l]);
            SetGroup(0);
            RandomFrame();
        }
        break;
    case 12:
        lit = true;
        if (u == 0x10 || u == 0) {
            if (l == 0)
                cell(EffectRollBit14() ? "SPSTRMVA" : "SPSTRMVB");
            startAt0(0);
            // The test is negated here, so two in three start hidden. The frame rule of S 12
            // leaves visibility alone, so such a body stays hidden until SetVisible is called.
            if (u == 0x10 && !EffectUnlikely(kOneInThree))
                m_bVisible = 0;
        }
        break;
    case 15:
        cell("ISTORMA");
        startAt0(0);
        m_z = uint16_t(m_deltaZ * 10);
        break;
    default:
        break;
    }
    // A lit body is drawn without a shadow, and m_lightSource makes Render drop the tint bits from
    // its flags.
    if (lit) {
        m_currentShadowCell = nullptr;
        m_lightSource = 1;
    }
}

void CGameAnimationTypeEffect::SetDirection(int32_t facing)
{
    // Kept for bodies that do not turn as well, since IsMirrored reads it for all of them.
    m_direction = int16_t(facing);
    const int s = (m_animationID >> 8) & 0xF, l = m_animationID & 0xF;
    const bool turns = s == 0 || (s == 11 && l == 1) || (s == 15 && (m_animationID & 0x2) != 0);
    if (!turns || m_currentCell == nullptr)
        return;
    // Nine stored directions; the facings past them are drawn mirrored.
    const int32_t stored = facing <= m_extendDirection ? facing : 16 - facing;
    // Group 1 with facing 12 is stored as 16 - 12 = 4 and selects cycle 1 * 9 + 4 = 13. Each group
    // of a turning body therefore occupies nine cycles in a row.
    m_currentCell->SequenceSet(m_cycleGroup * 9 + stored);
}

void CGameAnimationTypeEffect::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    const int32_t offset = -int32_t(m_z);
    CPoint size, main;
    // Without a measurable main frame the outputs become a default rectangle and centre, so the
    // caller does not keep old values.
    if (!MonsterAnimFrame(m_currentCell, size, main)) {
        rect = CRect();
        centre = CPoint();
        return;
    }
    CPoint shadowSize, shadow;
    if (m_currentShadowCell == nullptr || !MonsterAnimFrame(m_currentShadowCell, shadowSize, shadow)) {
        centre = main;
        rect = CRect(0, 0, size.x, size.y);
        return;
    }
    // The main frame hangs `offset` above the shadow's: one rectangle holds
    // both, anchored on the larger centre.
    const CPoint raised(main.x, main.y + offset);
    const CPoint joint(std::max(raised.x, shadow.x), std::max(raised.y, shadow.y));
    rect = CRect(0, 0, std::max(joint.x - raised.x + size.x, joint.x - shadow.x + shadowSize.x),
                 std::max(joint.y - raised.y + size.y, joint.y - shadow.y + shadowSize.y));
    centre = CPoint(joint.x, std::max(main.y, shadow.y + offset));
}

CRect CGameAnimationTypeEffect::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return RenderRectOf(point, frame, centre);
}

CRect CGameAnimationTypeEffect::RenderRectOf(const CPoint& point, const CRect& frame, const CPoint& centre) const
{
    // Mirroring swaps the distances to the left and right edges. With point.x 100, width 40 and
    // centre.x 15, the plain frame spans 85 to 125 and the mirrored one 75 to 115.
    const int32_t x = IsMirrored() ? point.x + centre.x - frame.Width() : point.x - centre.x;
    // The height is taken off here, so callers pass the ground point; passing an already raised
    // point would lift the rectangle twice.
    const int32_t y = point.y - centre.y - int32_t(m_z);
    return CRect(x, y, x + frame.Width(), y + frame.Height());
}

// The layer number is ignored, because the main cell is the one layer that can be named.
CString CGameAnimationTypeEffect::GetLayerResRef(int32_t) const
{
    return CString(m_cell.GetResRef());
}

bool CGameAnimationTypeEffect::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                 CString& fourth) const
{
    first = m_currentCell ? m_currentCell->GetResRef() : "";
    second = m_currentShadowCell ? m_currentShadowCell->GetResRef() : "";
    third = fourth = CString();
    return true;
}

// On false both outputs are left as the caller had them.
bool CGameAnimationTypeEffect::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    if (m_currentCell == nullptr)
        return false;
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// A cell without a resource counts as ended, so the frame rules that wait for the end of a phase
// move on and do not hang. m_currentCell must not be null here.
int32_t CGameAnimationTypeEffect::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeEffect::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeEffect::SetResRef(const CString& name, int32_t usePalette)
{
    m_cell.SetResRef(name.GetString());
    if (usePalette)
        m_cell.SetPalette(m_palette);
    if (m_cell.GetNumberSequences() >= m_cycleGroup) {
        m_cycleGroup = 0;
        m_cell.SequenceSet(0);
    }
    m_cell.FrameSet(0);
    m_currentCell = &m_cell;
    // The stored facing is applied again so that a turning body shows the right cycle of the new
    // resource.
    SetDirection(m_direction);
}

bool CGameAnimationTypeEffect::ReadINI(const char* name)
{
    const bool read =
        ReadINIFrame(name, "effect", [](CGameAnimationType& animation, const char* key, const char* value) {
            auto& body = static_cast<CGameAnimationTypeEffect&>(animation);
            // Keys are matched by their first four letters without regard to case, so "delta_z"
            // arrives as DELT. A new key must differ from the others within those four letters.
            switch (MakeUpperFourCC(key)) {
            case AnimIniCode("RESR"): body.m_cell.SetResRef(AnimIniName(value, 8).GetString()); break;
            case AnimIniCode("SHAD"): body.m_shadowCell.SetResRef(AnimIniName(value, 8).GetString()); break;
            case AnimIniCode("RAND"): body.m_randomRender = uint8_t(AnimIniNumber(value)); break;
            case AnimIniCode("TRAN"): body.m_translucent = uint8_t(AnimIniNumber(value)); break;
            case AnimIniCode("DELT"): body.m_deltaZ = uint16_t(AnimIniNumber(value)); break;
            case AnimIniCode("NEW_"): body.m_newPalette.SetResRef(AnimIniName(value, 8).GetString()); break;
            default: break;
            }
        });
    // Done after the whole section is read, because the roll needs the cycle count of the cell
    // named by "resref", wherever that key stands.
    if (read && m_randomRender) {
        SetGroup(int16_t(MonsterAnimRandomFrame(m_cell.GetNumberSequences())));
        RandomFrame();
    }
    return read;
}

void CGameAnimationTypeEffect::WriteINI(char*& text, uint32_t& length) const
{
    // "palletized" and "alt_palette" are written for readers of the text;
    // reading takes the palette from the key starting with "new_".
    char keys[512];
    // "palletized" and "random_render" are written as the constants 1 and 0, not from members.
    // snprintf cuts the text at the buffer size and still ends it with a null.
    std::snprintf(keys, sizeof(keys),
                  "resref=%s\nshadow=%s\npalletized=%d\ntranslucent=%d\nrandom_render=%d\ndelta_z=%d\nalt_palette=%s\n",
                  m_cell.GetResRef(), m_shadowCell.GetResRef(), 1, int(m_translucent), 0, int(m_deltaZ),
                  m_newPalette.GetResRef());
    WriteKindINI("effect", keys, text, length);
}
