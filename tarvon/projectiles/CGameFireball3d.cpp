/*
 * Sets up a blast ring: turns range and speed into a life in updates, picks look and sound for the
 * kind, and lays out the points that will fly outward. The constructor runs SetUpKind; the ring's
 * maker may then adjust it, and AddRingToArea derives the points, the visit grid and the terrain
 * tables before entering the ring in the area. Those are worked out once, so range, speed and step
 * have to be final by then. The temporals the ring drops come from MakeRingTemporal and
 * MakeCellTemporal, which both finish them in DressTemporal.
 */
#include "tarvon/projectiles/CGameFireball3d.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/sound/CSound.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameTemporal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr uint8_t kBlocked = 0xFF;
constexpr uint8_t kOpen = 5;
constexpr int32_t kSoundChannel = 14;
constexpr int32_t kDefaultDensity = 100;

// What each built-in kind brings; the kinds whose look follows the game's
// effect quality are finished in code.
struct KindRow {
    const char* sound;
    const char* temporalSound;
    uint16_t step;
    uint16_t cellId;
    // Id of the temporals left along the way and of the central one. Where it has bit 0x10, as
    // 0x610 does, DressTemporal may start the temporal hidden.
    uint16_t ringId;
    const char* cell;
    bool cellPalette;
    bool option;
    bool renderA;
    bool renderB;
    bool random;
    bool noCellEmission;
};

// Indexed by m_kind, so rows must stay in kind order. A new row needs a case in SetUpKind only if
// its look depends on the effect quality.
constexpr KindRow kKinds[] = {
    /* 0 */ {"EFF_M21", "", 24, 0x1, 0x1, "", false, false, false, false, false, false},
    /* 1 */ {"EFF_M18a", "ARE_M02", 64, 0x520, 0x520, "", false, true, false, true, false, false},
    /* 2 */ {"EFF_M18a", "ARE_M02", 64, 0x520, 0x520, "", false, true, false, true, false, false},
    /* 3 */ {"EFF_M34", "ARE_M04", 144, 0x600, 0x610, "SPBOOM", true, true, false, true, false, false},
    /* 4 */ {"EFF_M31b", "ARE_M01", 80, 0x700, 0x710, "", false, true, false, false, false, false},
    /* 5 */ {"EFF_M19", "ARE_M03", 64, 0x800, 0x810, "", false, true, false, false, false, false},
    /* 6 */ {"EFF_M34", "ARE_P14", 240, 0x900, 0x910, "", false, true, false, true, false, false},
    /* 7 */ {"EFF_M34", "", 64, 0xA00, 0xA10, "SPHORWIL", false, false, false, true, false, false},
    /* 8 */ {"EFF_M34", "ARE_M11", 80, 0xA01, 0xA11, "SPWRDFLD", false, true, false, true, false, false},
    /* 9 */ {"EFF_M19", "ARE_P01", 64, 0xA02, 0xA12, "SPgflsh1", false, true, true, true, false, true},
    /* 10 */ {"EFF_M19", "", 24, 0xB03, 0xB03, "", false, false, false, true, true, false},
    /* 11 */ {"EFF_M19", "", 48, 0xB01, 0xB01, "", false, false, false, true, true, false},
    /* 12 */ {"EFF_M34", "", 32, 0xA03, 0xA23, "", false, false, false, true, false, false},
    /* 13 */ {"EFF_M34", "", 32, 0xA04, 0xA24, "", false, false, false, true, false, false},
    /* 14 */ {"EFF_M34", "", 24, 0xB04, 0xB04, "", false, false, false, true, true, false},
    /* 15 */ {"EFF_M21", "", 24, 0x2, 0x2, "", false, false, false, false, false, false},
    /* 16 */ {"", "", 80, 0xC00, 0xC10, "", false, true, false, true, false, false},
    /* 17 */ {"EFF_M21", "", 24, 0x3, 0x3, "", false, false, false, false, false, false},
    /* 18 */ {"EFF_M21", "", 24, 0x4, 0x4, "", false, false, false, false, false, false},
};

void FillTable(uint8_t (&table)[16], std::initializer_list<int> blocked)
{
    std::memset(table, kOpen, sizeof(table));
    for (int terrainClass : blocked)
        table[terrainClass] = kBlocked;
}

} // namespace

CGameFireball3d::CGameFireball3d(uint8_t kind, uint32_t temporalValue, const uint8_t* colors, int32_t range,
                                 int32_t speed, uint8_t mode, uint32_t renderBits, uint32_t baseDuration,
                                 uint16_t coneWidth, const CPoint& conePoint)
    : CAirEffectObject(kType, uint16_t(temporalValue & 0xFFFF)), m_kind(kind), m_cell(std::make_unique<CVidCell>()),
      m_palette(std::make_unique<CVidColorPalette>(1)), m_paletteBitmap(std::make_unique<CVidBitmapImage>()),
      m_sound(std::make_unique<CSound>()), m_range(range), m_speed(speed), m_mode(mode), m_renderBits(renderBits),
      m_baseDuration(baseDuration & 0xFFFF), m_temporalValue(temporalValue), m_bCone((baseDuration >> 16) != 0),
      m_coneWidth(coneWidth), m_conePoint(conePoint)
{
    if (colors != nullptr)
        std::memcpy(m_colors, colors, sizeof(m_colors));
    // The life is kept in a byte and divides the point index: a blast too
    // wide for its speed lives 255 ticks instead of wrapping to none.
    const int32_t life = (speed != 0 ? (range - 1) / speed : 0) + 1;
    // Range 256 at speed 20 gives 255 / 20 + 1 = 13 updates; speed 0 gives 1.
    m_life = uint8_t(std::clamp(life, 1, 255));
    if (CVasGame* game = GameGetGame()) {
        m_palette->SetRange(0, m_colors[0], game->m_masterPalette);
        m_palette->SetRange(1, m_colors[1], game->m_masterPalette);
    }
    SetUpKind();
}

CGameFireball3d::~CGameFireball3d() = default;

void CGameFireball3d::SetUpKind()
{
    // Tested before the table bound, which 254 also fails: that path would leave both emissions
    // switched on.
    if (m_kind == kKindCustom) {
        m_cellTemporalId = 0xF00;
        m_ringTemporalId = 0xF01;
        m_bRingEmission = 0;
        m_bCellEmission = 0;
        m_bRenderB = 0;
        return;
    }
    // Kinds without a row keep the member defaults.
    if (m_kind >= std::size(kKinds))
        return;
    const KindRow& row = kKinds[m_kind];
    if (row.sound[0] != '\0')
        m_sound->SetResRef(CResRef(row.sound));
    m_temporalSound = row.temporalSound;
    m_step = row.step;
    m_cellTemporalId = row.cellId;
    m_ringTemporalId = row.ringId;
    m_temporalOption = row.option;
    m_bRenderA = row.renderA;
    m_bRenderB = row.renderB;
    m_bRandom = row.random;
    if (row.noCellEmission)
        m_bCellEmission = 0;
    if (row.cell[0] != '\0')
        SetCell(row.cell, row.cellPalette);

    // The quality switch drops to the plain look while the frame rate is low.
    CVasGame* game = GameGetGame();
    const bool quality = game == nullptr || game->m_bEffectQuality != 0;
    // These cases override what the row has just set, so the switch has to follow it. The ones
    // that reach its end also lose the caller's base duration, which leaves 2 * m_life for their
    // ring temporals.
    switch (m_kind) {
    case 0:
    case 17:
        if (quality) {
            SetCell("SPFIREPI", 0);
            if (m_kind == 17) {
                m_paletteBitmap->SetResRef("SPFIREPB");
                m_bPaletteBitmap = 1;
            }
            m_bRenderB = 1;
            m_bRingEmission = 0;
        } else {
            m_cellTemporalId = m_ringTemporalId = 0;
            SetCell("SPBOOM", 1);
        }
        break;
    case 15:
        if (quality) {
            SetCell("sprdrdex", 0);
            m_bRenderB = 1;
        } else {
            SetCell("sprdrde2", 0);
        }
        break;
    case 18:
        if (quality)
            m_bRenderB = 1;
        break;
    default:
        return;
    }
    m_cell->SequenceSet(0);
    m_cell->FrameSet(0);
    m_baseDuration = 0;
}

void CGameFireball3d::SetCell(const char* name, int32_t usePalette)
{
    m_cellName = name;
    m_cell = std::make_unique<CVidCell>(name);
    if (usePalette)
        m_cell->SetPalette(*m_palette);
    m_cell->SequenceSet(0);
    m_cell->FrameSet(0);
}

void CGameFireball3d::SetSound(const char* name)
{
    m_sound->SetResRef(CResRef(name));
    m_sound->SetChannel(kSoundChannel, m_area);
    m_sound->PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

void CGameFireball3d::SetFlags(uint32_t bits)
{
    // All five switches are overwritten, so a clear bit turns off what SetUpKind chose: 0x2002
    // sets the random and B switches and clears the other three.
    m_bCellCustomCell = (bits & kFlagCustomCellTemporal) != 0;
    m_bRandom = (bits & kFlagRandom) != 0;
    m_bRingCustomCell = (bits & kFlagCustomRingTemporal) != 0;
    m_bRenderB = (bits & kFlagRenderB) != 0;
    m_bRenderA = (bits & kFlagRenderA) != 0;
}

// Lays out one quadrant of the outline in two halves and mirrors it into the other three. The
// points all start at the centre; the outline gives each only its direction of flight.
void CGameFireball3d::BuildPoints(const CPoint& centre)
{
    // The first call only counts the steps, so that the buffer can be sized; the same arguments
    // then fill it, once for each half.
    const int32_t c1 = CVidDisplay::ComputeEllipseSteps(m_gridW, m_gridW, nullptr);
    m_stepFlags.assign(size_t(std::max(c1, m_gridW) + 1) * 2, 0);
    CVidDisplay::ComputeEllipseSteps(m_gridW, m_gridW, m_stepFlags.data());
    m_stepFlags[size_t(c1)] = 1;
    m_nearCount = c1 + 1;
    const int32_t c2 = CVidDisplay::ComputeEllipseSteps(m_gridW, m_gridW, m_stepFlags.data() + m_nearCount);
    m_stepFlags[size_t(m_nearCount + c2)] = 1;
    m_farCount = c2 + 1;

    // Index i is the point itself, i + block has vy flipped, i + 2 * block has vx flipped, and i +
    // 3 * block both.
    const int32_t block = m_nearCount + m_farCount;
    m_points.assign(size_t(block) * 4, Point{0, 0, 0, 0});
    m_states.assign(size_t(block) * 4, kPointMoving);
    // Undoes the 3/4 vertical squash of the screen, so that distances compare equally in both
    // directions: a centre y of 300 becomes 400.
    const int64_t ys = int64_t(centre.y) * 4 / 3;
    const int64_t step = m_step;
    auto aim = [&](int32_t index, int64_t sx, int64_t sy) {
        const int64_t dx = sx - centre.x, dy = sy - ys;
        const int64_t d = std::llround(std::sqrt(double(dx * dx + dy * dy)));
        // Velocity in 1/1024 pixel per update. For speed 20 and an offset of (30, 40), d is 50, so
        // vx = 30 * 1024 * 20 / 50 = 12288 and vy = 16384, which is 12 and 16 pixels. The products
        // are 64-bit because large offsets would overflow 32.
        const int32_t vx = d != 0 ? int32_t(dx * 1024 * m_speed / d) : 0;
        const int32_t vy = d != 0 ? int32_t(dy * 1024 * m_speed / d) : 0;
        m_points[size_t(index)] = {0, 0, vx, vy};
        m_points[size_t(index + block)] = {0, 0, vx, -vy};
        m_points[size_t(index + 2 * block)] = {0, 0, -vx, vy};
        m_points[size_t(index + 3 * block)] = {0, 0, -vx, -vy};
    };
    // The near half starts on the vertical axis and moves a full step in x each time, giving up y
    // only where a flag is set. The far half below starts on the horizontal axis with the roles
    // swapped.
    int64_t sx = centre.x, sy = ys + m_range;
    for (int32_t i = 0; i < m_nearCount; ++i) {
        aim(i, sx, sy);
        // On the vertical axis the mirrored copies repeat the first two.
        if (m_points[size_t(i)].vx == 0)
            m_states[size_t(i + 2 * block)] = m_states[size_t(i + 3 * block)] = kPointStopped;
        sx += step;
        if (m_stepFlags[size_t(i)])
            sy -= step * 3 / 4;
    }
    sx = int64_t(centre.x) + m_range;
    sy = ys;
    for (int32_t j = 0; j < m_farCount; ++j) {
        const int32_t i = m_nearCount + j;
        aim(i, sx, sy);
        // On the horizontal axis the copies with vy flipped are the duplicates; starting them as
        // stopped keeps them from making the same temporals twice.
        if (m_points[size_t(i)].vy == 0)
            m_states[size_t(i + block)] = m_states[size_t(i + 3 * block)] = kPointStopped;
        if (m_stepFlags[size_t(i)])
            sx -= step;
        sy += step * 3 / 4;
    }
}

bool CGameFireball3d::AddRingToArea(CGameArea* area, const CPoint& centre, int32_t height, uint8_t listType)
{
    if (m_sound->GetRes() != nullptr) {
        m_sound->SetChannel(kSoundChannel, area);
        m_sound->PlayAtPosition(centre.x, centre.y, 0, 0);
    }
    CVasGame* game = GameGetGame();
    int32_t density = game != nullptr ? game->GetOptions()->m_nAreaEffectsDensity : kDefaultDensity;
    if (density <= 0)
        density = kDefaultDensity;
    // A lower density widens the spacing: at 50 a step of 24 becomes 48 and the outline gets about
    // half the points. The member itself changes, so a second call would scale it again.
    m_step = uint16_t(m_step * 100 / density);
    // Rounded up to whole steps: range 100 and step 24 give 99 / 24 + 1 = 5, and a visit grid of
    // 11 by 11 cells with the centre in the middle.
    m_gridW = m_step != 0 ? (m_range - 1) / m_step + 1 : 1;
    m_gridW = std::max(m_gridW, 1);
    m_gridH = m_gridW;
    m_visits.assign(size_t(2 * m_gridW + 1) * size_t(2 * m_gridH + 1), 0);
    BuildPoints(centre);

    // Classes 8, 12 and 14 block only emission: points fly over them but leave no ring temporals
    // there.
    FillTable(m_moveTable, {0, 10, 13});
    FillTable(m_emitTable, {0, 8, 10, 12, 13, 14});
    // A ring registered by its maker keeps its id.
    uint32_t id = uint32_t(m_id);
    if (m_id == -1 &&
        (game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess)) {
        // After false the caller's pointer is dangling. Registration comes before the base
        // AddToArea, so a ring that fails here has not entered the area.
        delete this;
        return false;
    }
    m_id = int32_t(id);
    CGameObject::AddToArea(area, centre, height, listType);
    // The central temporal stands still; random rings make none. With base 50 and life 13 its
    // duration is 50 + 26 = 76.
    if (m_bRingEmission && !m_bRandom)
        MakeRingTemporal(CPoint(centre.x * 1024, centre.y * 1024), CPoint(0, 0), m_baseDuration + 2u * m_life, true);
    return true;
}

uint64_t CGameFireball3d::DurationWord(uint32_t duration) const
{
    // Mode 1 and duration 76 give 0x0100004C; the mask keeps a long duration from spilling into
    // the mode byte.
    return uint64_t(m_mode) << 24 | (duration & 0xFFFF);
}

void CGameFireball3d::DressTemporal(CGameTemporal* temporal, const CString& customCell, int32_t customFlag,
                                    uint16_t id, bool ringTemporal)
{
    CGameAnimationType* animation = temporal->m_animation.get();
    // A custom name is applied whether the flag is 0 or 1, and the flag itself goes on to
    // SetResRef. A negative flag or an empty name skips it.
    if (animation != nullptr && customFlag >= 0 && !customCell.IsEmpty())
        animation->SetResRef(customCell, customFlag);
    if (animation != nullptr) {
        animation->SetMultiplyBlend(uint8_t(m_bRenderB != 0));
        animation->SetBrightest(uint8_t(m_bRenderA != 0));
    }
    temporal->m_renderBit = m_renderBits & kRenderBitTemporal;
    // The central temporal wears the plain look.
    if ((id & 0x10) && customFlag >= 0) {
        // Two ring temporals in three start shown; cell temporals start
        // hidden and come into view by their effect's own rules.
        const int32_t on = ringTemporal ? ((PellixRand() & 0x7FFF) / 10923 != 0) : 0;
        // Rolls up to 10922 divide to 0 and hide the temporal; 10923 to 32767 give 1 or 2. Other
        // animation types, and a missing animation, fail the cast and are left alone.
        if (auto* effect = dynamic_cast<CGameAnimationTypeEffect*>(animation))
            effect->SetVisible(uint8_t(on));
    }
}

void CGameFireball3d::TemporalColors(uint8_t (&colors)[7]) const
{
    // A temporal reads seven ranges; the ring has four bytes, and what lay
    // beyond them is no colour.
    std::fill(std::begin(colors), std::end(colors), uint8_t(0));
    std::copy(std::begin(m_colors), std::end(m_colors), colors);
}

CGameTemporal* CGameFireball3d::MakeRingTemporal(const CPoint& exact, const CPoint& velocity, uint32_t duration,
                                                 bool central)
{
    // A kept ring ignores the duration asked for, but the mode byte still goes in.
    const uint64_t word = m_bKeep ? (uint64_t(m_mode) << 24 | CGameTemporal::kForever) : DurationWord(duration);
    uint8_t colors[7];
    TemporalColors(colors);
    CGameTemporal* temporal =
        CGameTemporal::Create(m_ringTemporalId, m_temporalValue, colors, CResRef(m_temporalSound.GetString()),
                              m_area, exact, 0, velocity, word, uint8_t(m_temporalOption), &m_ringAnimations);
    if (temporal != nullptr)
        DressTemporal(temporal, m_ringCustomCell, central ? -1 : m_bRingCustomCell, m_ringTemporalId, true);
    return temporal;
}

CGameTemporal* CGameFireball3d::MakeCellTemporal(const CPoint& exact, const CPoint& velocity)
{
    uint8_t colors[7];
    TemporalColors(colors);
    // The duration is the ring's remaining life, so a temporal made when m_life is down to 4 gets
    // 4 and not the full flight time. The keep flag has no effect here.
    CGameTemporal* temporal = CGameTemporal::Create(m_cellTemporalId, m_temporalValue, colors, CResRef(), m_area,
                                                    exact, 0, velocity, DurationWord(m_life),
                                                    uint8_t(m_temporalOption), &m_cellAnimations);
    if (temporal != nullptr)
        DressTemporal(temporal, m_cellCustomCell, m_bCellCustomCell, m_cellTemporalId, false);
    return temporal;
}
