// The rain's drops and the snow's flakes: made over the view, stepped each
// update (only the first 250, so a storm costs little), kept inside the
// view as it moves by mirroring the ones it left behind, and drawn as many
// as the weather's density.
#include "tarvon/area/CAreaWeather.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

// Two sets of particles are scattered over the view, stepped and mirrored on each move call, and
// drawn from the front of their vectors. Positions are world coordinates in 1/1024 pixel, with y
// at 4/3 scale and z as height, so a particle's screen row is y * 3 / 4 - z. A move call mirrors
// against the rectangle kept from the previous call before it steps, then stores the new one.
// Moving and drawing both start at index 0, so a density above kMovedPerUpdate would draw
// particles that hang still.
constexpr int32_t kUnit = 1024;
constexpr int32_t kFallLimit = 1024;
constexpr int32_t kFallStep = 100;
constexpr int32_t kFlakeSideways = 1024;
constexpr int32_t kFlakeLife = 500;
constexpr int32_t kFlakeSettle = 30;
constexpr int32_t kRespawnHeight = 100;

uint32_t Roll()
{
    return uint32_t(PellixRand());
}

bool IsWeatherArea(const CGameArea* area)
{
    return area != nullptr && (area->GetAreaTypeFlags() & 0x4) != 0;
}

bool ClockRuns()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_worldTime.m_active && !game->m_bTimeStop;
}

// The view's place in the world and its size, in pixels.
CRect ViewPixels(const CGameArea* area)
{
    const CAreaView& view = area->m_view;
    const CPoint at = view.GetViewPosition();
    return CRect(at.x, at.y, at.x + view.m_viewRect.Width(), at.y + view.m_viewRect.Height());
}

// A particle somewhere over the view, at a height of up to 100 pixels; y is
// held at 4/3 of the ground's scale.
void Scatter(CParticle& particle, const CRect& view)
{
    // At least 1, because both sizes divide a random number below and an empty view would give 0.
    const int32_t width = std::max(1, view.Width());
    const int32_t height = std::max(1, view.Height() * 4 / 3);
    const int32_t h = int32_t(Roll() % 100);
    particle.m_pos.x = (view.left + int32_t(Roll() % uint32_t(width))) * kUnit;
    // h goes into y as well as z: with top 300, h 40 and a roll of 200, y is 640 and the screen
    // row 640 * 3 / 4 - 40 = 440.
    particle.m_pos.y = (view.top * 4 / 3 + h + int32_t(Roll() % uint32_t(height))) * kUnit;
    particle.m_pos.z = h * kUnit;
}

// Back at the top of the view, 100 pixels high, at rest.
void Respawn(CParticle& particle, const CRect& view)
{
    const int32_t width = std::max(1, view.Width());
    const int32_t height = std::max(1, view.Height() * 4 / 3);
    particle.m_pos.x = (view.left + int32_t(Roll() % uint32_t(width))) * kUnit;
    particle.m_pos.y = (view.top * 4 / 3 + int32_t(Roll() % uint32_t(height)) + kRespawnHeight) * kUnit;
    particle.m_pos.z = kRespawnHeight * kUnit;
    // Gravity, lifetime and the settle count are not touched here; the callers reset them.
    particle.m_vel = CParticlePosition();
}

// After the view moved, a particle it left behind comes in from the far
// side, so the weather keeps filling the view.
void Mirror(CParticle& particle, const CRect& before, const CRect& now)
{
    CParticlePosition& p = particle.m_pos;
    // The old left edge is reflected onto the new right one: when the view goes from 0-800 to
    // 100-900, a particle at 30 lands at 900 + 0 - 30 = 870.
    if (p.x < now.left || p.x >= now.right)
        p.x = now.right + before.left - p.x;
    // The test needs the screen row, so y is scaled back and the height taken off.
    const int64_t ground = int64_t(p.y) * 3 / 4 - p.z;
    // Turns the mirrored row, now.bottom + before.top - ground, back into y at an unchanged
    // height, which is where 2 * z comes from.
    if (ground < now.top || ground >= now.bottom)
        p.y = int32_t((int64_t(now.bottom) + before.top + 2 * int64_t(p.z) - int64_t(p.y) * 3 / 4) * 4 / 3);
}

CRect InUnits(const CRect& pixels)
{
    // Pixel coordinates must stay below 2097152, or the product no longer fits 32 bits.
    return CRect(pixels.left * kUnit, pixels.top * kUnit, pixels.right * kUnit, pixels.bottom * kUnit);
}

template <class T>
bool MirrorAll(std::vector<T>& particles, CRect& kept, const CRect& now)
{
    const bool moved = kept != now;
    // A null rectangle means that no view was recorded yet, so there is no old edge to mirror
    // from. The caller replaces the kept rectangle only after this.
    if (moved && !kept.IsRectNull())
        for (size_t i = 0; i < particles.size() && i < size_t(CAreaWeather::kMovedPerUpdate); ++i)
            Mirror(particles[i], kept, now);
    return moved;
}

} // namespace

void CAreaWeather::CreateDrops(CGameArea* area)
{
    m_drops.assign(size_t(kDrops), CParticle());
    m_dropsRect = CRect();
    if (area == nullptr)
        return;
    const CRect view = ViewPixels(area);
    for (CParticle& drop : m_drops) {
        drop = CParticle();
        Scatter(drop, view);
    }
    m_dropsRect = InUnits(view);
}

void CAreaWeather::CreateFlakes(CGameArea* area)
{
    m_flakes.assign(size_t(kFlakes), CWeatherFlake());
    m_flakesRect = CRect();
    if (area == nullptr)
        return;
    const CRect view = ViewPixels(area);
    for (CWeatherFlake& flake : m_flakes) {
        Scatter(flake, view);
        flake.m_nSideways = (Roll() & 1) ? kFlakeSideways : -kFlakeSideways;
        flake.m_vel.x = flake.m_nSideways;
        flake.m_nLifetime = kFlakeLife;
        flake.m_nSwayPeriod = 5 + int32_t(Roll() % 5);
        flake.m_nSettle = kFlakeSettle;
    }
    m_flakesRect = InUnits(view);
}

void CAreaWeather::MoveRain(CGameArea* area)
{
    if (!IsWeatherArea(area))
        return;
    const CRect view = ViewPixels(area);
    const CRect units = InUnits(view);
    MirrorAll(m_drops, m_dropsRect, units);
    const bool runs = ClockRuns();
    const size_t count = std::min(m_drops.size(), size_t(kMovedPerUpdate));
    for (size_t i = 0; i < count; ++i) {
        CParticle& drop = m_drops[i];
        // The test comes before the step, so gravity climbs from 0 in hundreds and stays at 1100,
        // reached after 11 updates.
        if (drop.m_nGravity < kFallLimit)
            drop.m_nGravity += kFallStep;
        // While the clock stands, drops hang where they are, but they are still mirrored into a
        // moved view.
        if (runs && drop.Update() == CParticle::kFinished) {
            Respawn(drop, view);
            drop.m_nGravity = 0;
        }
    }
    m_dropsRect = units;
}

void CAreaWeather::MoveSnow(CGameArea* area)
{
    if (!IsWeatherArea(area))
        return;
    const CRect view = ViewPixels(area);
    const CRect units = InUnits(view);
    MirrorAll(m_flakes, m_flakesRect, units);
    if (ClockRuns()) {
        const size_t count = std::min(m_flakes.size(), size_t(kMovedPerUpdate));
        for (size_t i = 0; i < count; ++i) {
            CWeatherFlake& flake = m_flakes[i];
            // With a settle count of 30 the flake respawns on the 30th update that does not report
            // kMoving.
            if (flake.Update() != CParticle::kMoving) {
                // On the ground it lies a while before it falls again.
                if (--flake.m_nSettle <= 0) {
                    flake.m_nSettle = kFlakeSettle;
                    flake.m_nLifetime = kFlakeLife;
                    Respawn(flake, view);
                }
                continue;
            }
            if (++flake.m_nSwayCount >= flake.m_nSwayPeriod) {
                flake.m_nSwayCount = 0;
                // The sway has four beats: drift, stand, drift the other way, stand. m_nSideways
                // remembers the last drift, so its opposite can follow even after Respawn has
                // zeroed the speed.
                if (flake.m_vel.x != 0) {
                    flake.m_nSideways = flake.m_vel.x;
                    flake.m_vel.x = 0;
                } else {
                    flake.m_vel.x = -flake.m_nSideways;
                }
            }
        }
    }
    m_flakesRect = units;
}

namespace {

// Where the particles' world pixels land on the display.
CPoint DrawOffset(const CAreaView& view)
{
    // A render position of 500 and a view rectangle starting at 20 give 480: world x 500 belongs
    // to display column 20.
    return CPoint(view.m_lastRenderPosition.x - view.m_viewRect.left, view.m_lastRenderPosition.y - view.m_viewRect.top);
}

uint32_t Scaled(uint32_t colour, uint32_t factor)
{
    // Each 8-bit channel is scaled by itself and the top byte stays 0; at factor 230 a channel of
    // 255 becomes 255 * 230 / 256 = 229.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift) & 0xFF) * factor / 256) << shift;
    return out;
}

} // namespace

void CAreaWeather::DrawRain(CGameArea* area, CVidDisplay& display, const CRect& clip)
{
    const CAreaView& view = area->m_view;
    display.BeginParticles(clip);
    const uint32_t colour = (view.m_rainLightColor & 0xFFFFFF) | 0x55000000u;
    const CPoint offset = DrawOffset(view);
    // A negative density is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    const size_t count = std::min(m_drops.size(), size_t(std::max(0, m_nDensity)));
    for (size_t i = 0; i < count; ++i) {
        m_drops[i].m_color = colour;
        display.DrawParticle(m_drops[i], offset, CParticle::kRenderLine, 1);
    }
    display.EndParticles();
}

void CAreaWeather::DrawSnow(CGameArea* area, CVidDisplay& display, const CRect& clip)
{
    const CAreaView& view = area->m_view;
    display.BeginParticles(clip);
    const uint32_t colour = Scaled(view.m_tintColor, 230);
    const CPoint offset = DrawOffset(view);
    const size_t count = std::min(m_flakes.size(), size_t(std::max(0, m_nDensity)));
    for (size_t i = 0; i < count; ++i) {
        m_flakes[i].m_color = colour;
        display.DrawParticle(m_flakes[i], offset, CParticle::kRenderDots, 1);
    }
    display.EndParticles();
}
