// The ring's tick, drawing and end.

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CGameFireball3d.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kBlocked = 0xFF;
constexpr uint16_t kSeenBy = 0x7FFF;

// Search-map cells are 16 x 12 pixels.
CPoint SearchCellOf(int32_t x, int32_t y, const CPoint& centre)
{
    // From a centre of (400, 300), x = 20480 is 20 pixels and lands in column 420 / 16 = 26; y =
    // 40960 shrinks by 3/4 to 30 pixels, which is row 330 / 12 = 27.
    return CPoint(((x >> 10) + centre.x) / 16, (((y * 3 / 4) >> 10) + centre.y) / 12);
}

int32_t Sign(int32_t v)
{
    return v < 0 ? -1 : 1;
}

// v / k plus a random share of |v| / spread, away from zero; 0 stays 0.
int32_t Scatter(int32_t v, int32_t k, int32_t spread)
{
    if (v == 0)
        return 0;
    // For v = -4096, k = 2 and spread 1 the random share runs from 0 to 4095, so the result lies
    // between -2048 and -6143.
    const int64_t roll = PellixRand() & 0x7FFF;
    return v / k + Sign(v) * int32_t((roll * (std::abs(v) / spread)) >> 15);
}

} // namespace

bool CGameFireball3d::CellPlays() const
{
    return m_cell && m_cell->GetRes() != nullptr && !m_cell->IsEndOfSequence();
}

void CGameFireball3d::EndRing()
{
    // This may delete the ring, so callers have to return without touching a member.
    RemoveFromArea();
}

bool CGameFireball3d::InCone(const CPoint& world) const
{
    const CPoint toPoint(world.x - m_position.x, world.y - m_position.y);
    if (m_coneWidth < 181)
        return IsWithinArc(toPoint, m_coneWidth, CPoint(m_conePoint.x - m_position.x, m_conePoint.y - m_position.y));
    // A wide cone is everything but the narrow cone behind the centre.
    return !IsWithinArc(toPoint, 360 - m_coneWidth,
                        CPoint(m_position.x - m_conePoint.x, m_position.y - m_conePoint.y));
}

bool CGameFireball3d::UpdatePoint(int32_t index)
{
    uint8_t& state = m_states[size_t(index)];
    if (state == kPointStopped)
        return true;
    Point& p = m_points[size_t(index)];
    p.x += p.vx;
    p.y += p.vy;
    CPoint cell = SearchCellOf(p.x, p.y, m_position);
    if (m_area->m_searchMap.GetCellCost(cell, m_moveTable, nullptr, 0) == kBlocked) {
        if (m_mode == kModeStop) {
            state = kPointStopped;
            return true;
        }
        // In the remaining modes a point flies on through the wall without emitting, and one that
        // has not yet made its cell temporal keeps the ring unfinished.
        if (m_mode != kModeBounce)
            return state != kPointMoving;
        // Back out of the wall along each axis that crossed into it.
        const CPoint before = SearchCellOf(p.x - p.vx, p.y - p.vy, m_position);
        // Twice the velocity comes off because the move is already made: from 10240 with vx 2048
        // the point reached 12288, goes back to 8192 and then flies at -2048.
        if (before.x != cell.x) {
            p.x -= 2 * p.vx;
            p.vx = -p.vx;
        }
        if (before.y != cell.y) {
            p.y -= 2 * p.vy;
            p.vy = -p.vy;
        }
        cell = SearchCellOf(p.x, p.y, m_position);
    }
    // With step 24 and m_gridW 5, x = 61440 (60 pixels) gives 2560 >> 10 = 2 and column 7; x =
    // -61440 gives -3 and column 2.
    const int32_t gx = ((p.x / m_step) >> 10) + m_gridW;
    const int32_t gy = ((p.y / m_step) >> 10) + m_gridH;
    // A point past the grid (a speed above the step) makes no temporals.
    if (gx < 0 || gy < 0 || gx > 2 * m_gridW || gy > 2 * m_gridH)
        return state != kPointMoving;
    uint8_t& visits = m_visits[size_t(gx + (2 * m_gridW + 1) * gy)];
    const CPoint exact(m_position.x * 1024 + p.x, m_position.y * 1024 + p.y * 3 / 4);
    const CPoint world(exact.x >> 10, exact.y >> 10);

    if (m_bRingEmission && visits == 0 && m_area->m_searchMap.GetCellCost(cell, m_emitTable, nullptr, 0) != kBlocked) {
        if (!m_bRandom) {
            // Shares the ring temporals out by index and life: at life 12 indices 6, 18 and 30
            // qualify, at life 11 it is 5, 16 and 27, so the choice shifts from update to update.
            if (index % m_life == m_life / 2 && (!m_bCone || InCone(world)))
                MakeRingTemporal(exact, CPoint(0, 0), m_baseDuration + 2u * m_life);
        } else if (((int64_t(PellixRand() & 0x7FFF) * (5 - m_life % 3)) & 0x38000) == 0) {
            // The test above passes one roll in 5, 4 or 3 as m_life % 3 is 0, 1 or 2: at life 9
            // rolls up to 6553 pass, since 6554 * 5 reaches bit 15. The duration is then within 2
            // of the life, 8 to 12 at life 10.
            const uint32_t duration = uint32_t(m_life + (((PellixRand() & 0x7FFF) * 5) >> 15) - 2);
            const int32_t k = 1 + (m_life & 1);
            const int32_t vx = Scatter(p.vx, k, k ^ 3);
            const int32_t vy = Scatter(p.vy * 3 / 4, k, k ^ 3);
            if (!m_bCone || InCone(world))
                MakeRingTemporal(exact, CPoint(vx, vy), duration);
        }
    }
    // A second point in the same cell is turned away but stays moving, so it tries again next
    // update and holds the ring open until then.
    if (visits++ != 0 || state != kPointMoving)
        return state != kPointMoving;
    if (m_bCellEmission) {
        CPoint velocity(p.vx, p.vy * 3 / 4);
        if (m_bRandom)
            velocity = CPoint(Scatter(velocity.x, 2, 1), Scatter(velocity.y, 2, 1));
        if (!m_bCone || InCone(world))
            MakeCellTemporal(exact, velocity);
    }
    // Set even when cell emission is off or the cone excludes the point; otherwise the points
    // would not count as done.
    state = kPointEmitted;
    return true;
}

void CGameFireball3d::AIUpdate()
{
    if (m_area == nullptr)
        return;
    if (CVasGame* game = GameGetGame(); game != nullptr && game->m_bTimeStop && game->m_nTimeStopCaster != m_id)
        return;
    // The count drops first, so a life of 13 moves the points in 12 updates. Returning at 0 also
    // keeps UpdatePoint from dividing by a zero life.
    if (--m_life == 0) {
        if (!CellPlays()) {
            EndRing();
            return;
        }
        // Back to 1, so that the next update comes to 0 again and only the playing cell advances.
        m_life = 1;
        m_cell->FrameAdvance();
        return;
    }
    std::fill(m_visits.begin(), m_visits.end(), uint8_t(0));
    bool done = true;
    const int32_t count = int32_t(m_states.size());
    // UpdatePoint stands left of the && so that every point is stepped even after one has reported
    // itself unfinished.
    for (int32_t i = 0; i < count; ++i)
        done = UpdatePoint(i) && done;
    m_bPointsDone = done;
    const bool plays = CellPlays();
    if (done && !plays) {
        EndRing();
        return;
    }
    if (plays)
        m_cell->FrameAdvance();
}

bool CGameFireball3d::CanSaveGame(uint32_t& strref)
{
    if (m_bKeep) {
        strref = uint32_t(-1);
        return true;
    }
    strref = kStrrefCannotSaveHere;
    return false;
}

void CGameFireball3d::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    // Deletion depends on the registry giving up the id, so a ring that has none stays allocated.
    if (CVasGame* game = GameGetGame())
        if (m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

uint32_t CGameFireball3d::GetRenderFlags() const
{
    // B adds 0x8 to the A flags but 0x88 to the plain ones, so the switches do not combine as
    // independent bits.
    if (m_bRenderA)
        return m_bRenderB ? 0x288 : 0x280;
    return m_bRenderB ? 0x89 : 0x1;
}

void CGameFireball3d::Render()
{
    if (m_area == nullptr)
        return;
    if ((m_area->m_visibility.GetCellAt(m_position) & kSeenBy) == 0 || !CellPlays())
        return;
    VidPoint centre{}, size{};
    if (!m_cell->GetCurrentCenterPoint(centre) || !m_cell->GetCurrentFrameSize(size))
        return;
    const uint32_t flags = GetRenderFlags();
    const CPoint draw(m_position.x, m_position.y - m_area->GetHeightOffsetAt(m_position, GetListType()));
    const CRect frame(draw.x - centre.x, draw.y - centre.y, draw.x - centre.x + size.x, draw.y - centre.y + size.y);
    CAreaView& view = m_area->m_view;
    if (!view.BeginEffectBuffer(frame, flags))
        return;
    if (m_bPaletteBitmap) {
        if (CResBitmap* bitmap = m_paletteBitmap->GetRes(); bitmap != nullptr && CRes::Demand(bitmap) != nullptr) {
            // The cell keeps a pointer to the entries until it draws.
            const int count = std::clamp(bitmap->GetColorCount(), 0, 256);
            // Allocated once, at the largest count the clamp allows, and refilled on later draws.
            if (!m_paletteEntries)
                m_paletteEntries = std::make_unique<uint32_t[]>(256);
            if (bitmap->GetPalette() != nullptr)
                std::memcpy(m_paletteEntries.get(), bitmap->GetPalette(), size_t(count) * sizeof(uint32_t));
            m_cell->SetPaletteEntries(m_paletteEntries.get(), count, 1);
        }
    }
    view.DrawCellToEffectBuffer(*m_cell, centre.x, centre.y, flags, 0);
    view.DrawWallMask(draw, 0, CPoint(centre.x, centre.y), frame, 0, flags);
    view.FillEffectBufferRect(flags, nullptr, CPoint(0, 0));
    view.BlitEffectBuffer(frame, draw.x, draw.y, centre.x, centre.y, flags);
}
