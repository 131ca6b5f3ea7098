// The one-shot animations: made with their cell and palette bitmap, they
// deliver when fired, play their animation once where they stand (the door
// through its six states) and then arrive.

#include "tarvon/projectiles/CProjectileSpellHit.h"

#include "pellix/res/CResBitmap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileKinds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kSeenByAnyone = 0x7FFF;
constexpr uint32_t kGivenFlagsMark = 0x80;
constexpr uint32_t kPlainFlags = 0x01;

// The aim point of the target without facing, or the given point (also for
// a target that no longer resolves).
CPoint PlaceFor(int32_t targetId, const CPoint& point)
{
    CPoint at = point;
    if (targetId != -1)
        CProjectile::GetAimPoint(targetId, at, false);
    return at;
}

// Delivers, registers and joins the area at the point; false when the
// registry refused and the projectile deleted itself.
bool DeliverAndEnter(CProjectile* projectile, CGameArea* area, int32_t sourceId, int32_t targetId,
                     const CPoint& point, int32_t height)
{
    projectile->m_sourceId = sourceId;
    projectile->m_targetId = targetId;
    projectile->DeliverEffects();
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (area == nullptr || game == nullptr
        || game->m_objectRegistry.Add(&id, projectile, 0) != CGameObjectRegistry::kSuccess) {
        delete projectile;
        return false;
    }
    projectile->m_id = int32_t(id);
    projectile->CGameObject::AddToArea(area, point, height, projectile->m_drawList);
    return true;
}

} // namespace

CProjectileOneShotLook::CProjectileOneShotLook(const CResRef& palette, int32_t drawFlags, int32_t transparency)
    : m_drawFlags(drawFlags), m_transparency(uint8_t(transparency)), m_paletteName(palette)
{
    if (palette.IsValid()) {
        m_paletteImage.SetResRef(palette.GetResRefStr().GetString());
        m_usePaletteImage = 1;
    }
}

bool CProjectileOneShotLook::AtLastFrame() const
{
    const int length = m_cell.GetSequenceLength(m_cell.m_nCurrentSequence);
    return int(m_cell.m_nCurrentFrame) >= length - 1;
}

uint32_t CProjectileOneShotLook::EffectiveDrawFlags() const
{
    return m_drawFlags != 0 ? uint32_t(m_drawFlags) + kGivenFlagsMark : kPlainFlags;
}

void CProjectileOneShotLook::RenderAt(const CProjectile& projectile)
{
    CGameArea* area = projectile.m_area;
    if (area == nullptr)
        return;
    const CPoint at = projectile.m_position;
    CAreaView& view = area->m_view;
    if (at.x < 0 || at.y < 0 || at.x >= view.m_nAreaWidth || at.y >= view.m_nAreaHeight)
        return;
    if ((area->m_visibility.GetCellAt(at) & kSeenByAnyone) == 0)
        return;
    VidPoint centre{}, size{};
    if (!m_cell.GetCurrentCenterPoint(centre) || !m_cell.GetCurrentFrameSize(size))
        return;
    const int32_t top = at.y + area->GetHeightOffsetAt(at, projectile.GetListType()) - projectile.m_height - centre.y;
    const CRect screen(at.x - centre.x, top, at.x - centre.x + size.x, top + size.y);
    const uint32_t flags = EffectiveDrawFlags();
    if (!view.BeginEffectBuffer(screen, flags))
        return;
    if (m_usePaletteImage) {
        // A bitmap that names no resource leaves the cell's own colours.
        if (CResBitmap* bitmap = m_paletteImage.GetRes();
            bitmap != nullptr && CRes::Demand(bitmap) != nullptr && bitmap->GetPalette() != nullptr) {
            const int count = std::clamp(bitmap->GetColorCount(), 0, 256);
            if (!m_paletteEntries)
                m_paletteEntries = std::make_unique<uint32_t[]>(256);
            std::memcpy(m_paletteEntries.get(), bitmap->GetPalette(), size_t(count) * sizeof(uint32_t));
            m_cell.SetPaletteEntries(m_paletteEntries.get(), count, 1);
        }
    }
    view.DrawCellToEffectBuffer(m_cell, centre.x, centre.y, flags, m_transparency);
    view.DrawWallMask(at, 0, CPoint(centre.x, centre.y), screen, 0, flags);
    view.FillEffectBufferRect(flags, nullptr, CPoint(0, 0));
    view.BlitEffectBuffer(screen, at.x, top + centre.y, centre.x, centre.y, flags);
}

CProjectileSpellHit::CProjectileSpellHit(const CResRef& animation, const CResRef& sound, const CResRef& palette,
                                         int32_t drawFlags, int32_t transparency)
    : CProjectileOneShotLook(palette, drawFlags, transparency)
{
    m_animation = animation;
    if (animation.IsValid())
        m_cell.SetResRef(animation.GetResRefStr().GetString());
    m_cell.SequenceSet(0);
    m_cell.FrameSet(0);
    m_travelSound = sound;
    m_bLaunchHeight = 1;
}

void CProjectileSpellHit::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                               int32_t height, int32_t flag)
{
    (void)flag;
    const CPoint at = PlaceFor(targetId, target);
    DeliverAndEnter(this, area, sourceId, targetId, CPoint(at.x, at.y + 1), height);
}

void CProjectileAmbiant::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                              int32_t height, int32_t flag)
{
    (void)flag;
    if (DeliverAndEnter(this, area, sourceId, targetId, target, height))
        PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
}

void CProjectileSpellHit::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (AtLastFrame()) {
        OnArrival();
        return;
    }
    m_cell.FrameAdvance();
    m_sound.SetPosition(m_position.x, m_position.y, m_height);
}

CProjectileTravelDoor::CProjectileTravelDoor(const CResRef& baseName, const CResRef& sound, const CResRef& palette,
                                             int32_t drawFlags, int32_t transparency)
    : CProjectileOneShotLook(palette, drawFlags, transparency), m_baseName(baseName.GetResRefStr())
{
    m_travelSound = sound;
    ShowAnimation('2');
}

void CProjectileTravelDoor::ShowAnimation(char suffix)
{
    const CString name = m_baseName + suffix;
    m_animation = CResRef(name.GetString());
    m_cell.SetResRef(name.GetString());
    m_cell.SequenceSet(0);
    m_cell.FrameSet(0);
}

void CProjectileTravelDoor::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                 int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    const CPoint at = PlaceFor(targetId, target);
    if (DeliverAndEnter(this, area, sourceId, targetId, CPoint(at.x, at.y - 1), 0))
        PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
}

void CProjectileTravelDoor::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    const bool last = AtLastFrame();
    switch (m_doorState) {
    case kOpening:
        if (last) {
            ShowAnimation('1');
            m_doorState = kPulse1;
        } else {
            m_cell.FrameAdvance();
        }
        break;
    case kPulse1:
    case kPulse2:
    case kPulse3:
        if (last) {
            m_cell.FrameSet(0);
            ++m_doorState;
        }
        m_cell.FrameAdvance();
        break;
    case kPulse4:
        if (last) {
            ShowAnimation('2');
            m_cell.FrameSet(std::max(0, m_cell.GetSequenceLength(0) - 1));
            m_doorState = kClosing;
        } else {
            m_cell.FrameAdvance();
        }
        break;
    default:
        // The opening animation runs backwards to close the door.
        if (m_cell.m_nCurrentFrame == 0) {
            OnArrival();
            return;
        }
        m_cell.FrameSet(m_cell.m_nCurrentFrame - 1);
        break;
    }
    m_sound.SetPosition(m_position.x, m_position.y, m_height);
}

