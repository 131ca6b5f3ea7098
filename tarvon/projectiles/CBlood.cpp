/*
 * Runs a spray of blood as two lists of particles, the flying drops and the splashes they leave on
 * landing, both owned by this object. A spray of the burst kind gets its drops in the constructor.
 * Each Update advances the clock and both lists, and returns 0 once both are empty; Render draws
 * what has started by that clock. Particle coordinates are in 1/1024 units, with y stretched by
 * 4/3.
 */
#include "tarvon/projectiles/CBlood.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CParticle.h"

#include <algorithm>

namespace {

// The display's largest frame, centred on the spray.
constexpr int32_t kHalfFrame = 256;
// Enough drops are thrown that the rolled sum reaches this.
constexpr int32_t kBurstSum = 30;

int32_t Roll15()
{
    // Fifteen bits, so (roll * n) >> 15 gives 0 to n - 1.
    return PellixRand() & 0x7FFF;
}

uint32_t Tinted(uint32_t colour, uint32_t tint)
{
    uint32_t out = colour & 0xFF000000u;
    // Scales the three low bytes and leaves the top one alone: 200 under a tint byte of 128
    // becomes 100.
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 256) << shift;
    return out;
}

} // namespace

CBlood::CBlood(CGameArea* area, int32_t x, int32_t y, int32_t centreHeight, int32_t direction, uint16_t kind,
               int32_t bodyHeight)
    : m_area(area), m_x(x), m_y(y), m_z(centreHeight), m_direction(int16_t(direction)), m_kind(kind),
      m_bodyHeight(bodyHeight)
{
    // The box is raised by the centre height, and its left and top are held at 0.
    m_bounds = CRect(std::max(0, x - kHalfFrame), std::max(0, y - centreHeight - kHalfFrame), x + kHalfFrame,
                     y - centreHeight + kHalfFrame);
    if (m_kind == kBurst)
        Burst();
}

CBlood::~CBlood()
{
    while (!m_splashes.IsEmpty())
        delete m_splashes.RemoveHead();
    while (!m_drops.IsEmpty())
        delete m_drops.RemoveHead();
}

void CBlood::Burst()
{
    // Also makes Render roll a new size for each drop.
    m_drawKind = 2;
    // A body taller than any frame is held to one, so heights stay in range.
    const int64_t h = int64_t(std::clamp(m_bodyHeight, 0, 0x7FFF)) * 1024;
    CParticle drop;
    drop.m_nTrail = 1;
    drop.m_nStartTick = m_tick;
    drop.m_pos.x = m_x * 1024;
    // Widened to 64 bits because the factor of 4096 could overflow before the division. A y of 300
    // becomes 400 * 1024.
    drop.m_pos.y = int32_t(int64_t(m_y) * 1024 * 4 / 3);
    // Drops start between a fifth and four fifths of the body: a height of 100 gives starts from
    // 20 up to just under 80.
    const int64_t low = h / 5;
    const int64_t span = 8 * h / 10 - low;
    int32_t sum = 0;
    // A round adds 0 to 4 to the sum, so at least eight rounds run and the number of drops varies.
    while (sum < kBurstSum) {
        const int32_t r1 = Roll15(), r2 = Roll15(), r3 = Roll15(), r4 = Roll15();
        drop.m_pos.z = int32_t(low + ((int64_t(r3) * span) >> 15));
        drop.m_color = m_colors[(PellixRand() >> 14) & 1];
        m_drops.AddTail(new CParticle(drop));
        // Gives 0 to 19 further drops for this round.
        const int32_t count = (r4 * 5) >> 13;
        int32_t dx = ((r1 * 12000) >> 15) - 6000;
        // Runs from -18000 to 17997 and is quartered when stored, while dx stays within -6000 to
        // 5999.
        int32_t dy = ((r2 * 12000) >> 15) * 3 - 18000;
        for (int32_t i = 0; i < count; ++i) {
            drop.m_color = m_colors[(PellixRand() >> 14) & 1];
            drop.m_vel.x = dx;
            drop.m_vel.y = dy >> 2;
            drop.m_vel.z = (Roll15() * 8000) >> 15;
            m_drops.AddTail(new CParticle(drop));
            // Each drop leaves slightly turned from the one before, so a round spreads as a fan.
            dx += 50;
            dy += 150;
        }
        sum += (Roll15() * 5) >> 15;
    }
}

int32_t CBlood::Update()
{
    ++m_tick;
    for (POSITION pos = m_splashes.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        // GetNext moves pos on first, so removing the node at `at` does not break the walk.
        CParticle* splash = m_splashes.GetNext(pos);
        if (splash->Update() == CParticle::kFinished) {
            m_splashes.RemoveAt(at);
            delete splash;
        }
    }
    for (POSITION pos = m_drops.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        CParticle* drop = m_drops.GetNext(pos);
        // Ends the walk instead of skipping, which relies on the list being in order of start
        // tick; a burst gives all its drops the same one.
        if (drop->m_nStartTick > m_tick)
            break;
        const int result = drop->Update();
        if (result == CParticle::kLanded) {
            // The splash is a copy, and the drop stays in its list until it reports kFinished.
            // Splashes were stepped above, so this one first moves in the next Update.
            CParticle* splash = new CParticle(*drop);
            splash->m_pos.z = 0;
            splash->m_vel.y = (drop->m_vel.y * 3) >> 2;
            // An upward speed of 1024 to 4096, in four steps.
            splash->m_vel.z = (1 + ((PellixRand() >> 13) & 3)) * 1024;
            splash->m_nTrail = 2;
            m_splashes.AddTail(splash);
        } else if (result == CParticle::kFinished) {
            m_drops.RemoveAt(at);
            delete drop;
        }
    }
    return m_drops.IsEmpty() && m_splashes.IsEmpty() ? 0 : 1;
}

void CBlood::Render()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!m_area || !app || (m_drops.IsEmpty() && m_splashes.IsEmpty()))
        return;
    const CAreaView& view = m_area->m_view;
    const CPoint at = view.GetViewPosition();
    const CRect shown(at.x, at.y, at.x + view.m_viewRect.Width(), at.y + view.m_viewRect.Height());
    // Both boxes are in world coordinates here; a spray wholly outside the view is not drawn,
    // though Update still runs it.
    if (m_bounds.right < shown.left || m_bounds.left > shown.right || m_bounds.bottom < shown.top ||
        m_bounds.top > shown.bottom)
        return;
    CVidDisplay& display = app->m_vid;
    const uint32_t tint = view.m_tintColor;
    // Takes the view's place on the display into account: a view at x 500 whose rect starts at 20
    // gives 480.
    const CPoint origin(at.x - view.m_viewRect.left, at.y - view.m_viewRect.top);
    const CRect& clip = view.m_viewRect;
    for (POSITION pos = m_splashes.GetHeadPosition(); pos;) {
        CParticle* splash = m_splashes.GetNext(pos);
        const uint32_t own = splash->m_color;
        splash->m_color = Tinted(own, tint);
        splash->Render(display, origin, clip, CParticle::kRenderDots, 5);
        // The untinted colour goes back, otherwise the tint would be applied again on every frame.
        splash->m_color = own;
    }
    for (POSITION pos = m_drops.GetHeadPosition(); pos;) {
        CParticle* drop = m_drops.GetNext(pos);
        // The same start-tick order as in Update lets the walk end here.
        if (drop->m_nStartTick > m_tick)
            break;
        // Every drop takes a fresh size every frame, so the spray flickers.
        const int size = m_drawKind == 2 ? 1 + ((Roll15() * 5) >> 15) : 5;
        const uint32_t own = drop->m_color;
        drop->m_color = Tinted(own, tint);
        drop->Render(display, origin, clip, m_drawKind, size);
        drop->m_color = own;
    }
}
