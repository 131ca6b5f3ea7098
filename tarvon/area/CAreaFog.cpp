// The fog's solver phases, its sources and its drawing.
#include "tarvon/area/CAreaFog.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

namespace {

// Simulates fog as a density carried by a velocity field on a grid, and draws the result as one
// texture. Step spreads one solver step over five calls: phase 0 thins the density, adds sources
// and takes a snapshot, phases 1 to 3 solve the velocity, and phase 4 moves the density with it.
// The phases hand results on through paired current and previous buffers, so they must run in
// order. Of the solver's fields Render reads only m_shown, so it can run between any two phases.
// Allocate and then Clear must come before the first Step, because new fields hold undefined
// values.
bool IsWeatherArea(const CGameArea* area)
{
    return area != nullptr && (area->GetAreaTypeFlags() & 0x4) != 0;
}

uint32_t Roll()
{
    return uint32_t(PellixRand());
}

// Rounds toward minus infinity for a positive b, where plain division rounds toward zero:
// FloorDiv(-69, 68) is -1 - 1 = -2. Origins left of or above the view need this.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && a < 0);
}

// The drawn texels 2..N+1 along one axis that lie within one cell of the
// visible span [low, high): texel n spans [68 n + origin, + 68), so it is
// near when 68 n + origin + 68 > low - 68 and 68 n + origin < high + 68.
int32_t NearFirst(int32_t low, int64_t origin)
{
    // The + 1 makes the bound strict. With low 1000 and origin -164, 1028 / 68 gives 15, so the
    // first texel is 16. The upper clamp N + 2 lies past NearLast's maximum, which leaves the loop
    // empty.
    const int64_t first = FloorDiv(int64_t(low) - 2 * CAreaFog::kCellSize - origin, CAreaFog::kCellSize) + 1;
    return int32_t(std::clamp<int64_t>(first, 2, CAreaFog::N + 2));
}

int32_t NearLast(int32_t high, int64_t origin)
{
    // The - 1 keeps out a texel that starts exactly on the bound. With high 2000 and origin -164,
    // 2231 / 68 gives 32. The lower clamp 1 lies below NearFirst's minimum of 2, again for an
    // empty loop.
    const int64_t last = FloorDiv(int64_t(high) + CAreaFog::kCellSize - origin - 1, CAreaFog::kCellSize);
    return int32_t(std::clamp<int64_t>(last, 1, CAreaFog::N + 1));
}

} // namespace

int32_t CAreaFog::s_nSwirlX = -1;
int32_t CAreaFog::s_nSwirlY = -1;

CAreaFog::CAreaFog() = default;
CAreaFog::~CAreaFog()
{
    if (m_nTexture != -1)
        DrawReleaseTexture(m_nTexture);
}
// The member initialisers run first, so the assignment finds m_nTexture at -1 and has nothing to
// release.
CAreaFog::CAreaFog(CAreaFog&& other) noexcept { *this = std::move(other); }
CAreaFog& CAreaFog::operator=(CAreaFog&& other) noexcept
{
    if (this != &other) {
        // This fog's own texture goes first, since its id is overwritten below.
        if (m_nTexture != -1)
            DrawReleaseTexture(m_nTexture);
        m_u = std::move(other.m_u);
        m_v = std::move(other.m_v);
        m_uPrev = std::move(other.m_uPrev);
        m_vPrev = std::move(other.m_vPrev);
        m_density = std::move(other.m_density);
        m_densityPrev = std::move(other.m_densityPrev);
        m_s0 = std::move(other.m_s0);
        m_s1 = std::move(other.m_s1);
        m_shown = std::move(other.m_shown);
        m_nSteps = other.m_nSteps;
        m_bTableSource = other.m_bTableSource;
        m_nAmount = other.m_nAmount;
        m_nDuration = other.m_nDuration;
        m_nSourceX = other.m_nSourceX;
        m_nSourceY = other.m_nSourceY;
        m_fSourceU = other.m_fSourceU;
        m_fSourceV = other.m_fSourceV;
        m_nContrast = other.m_nContrast;
        m_innerColour = other.m_innerColour;
        m_outerColour = other.m_outerColour;
        m_fAlpha = other.m_fAlpha;
        m_nPreRunSeconds = other.m_nPreRunSeconds;
        m_bActive = other.m_bActive;
        m_bFadeOut = other.m_bFadeOut;
        // The source gives up the id, so its destructor cannot release a texture that now belongs
        // here.
        m_nTexture = std::exchange(other.m_nTexture, -1);
        m_texels = std::move(other.m_texels);
        // The source has lost its fields; inactive, it is skipped by Step and Render.
        other.m_bActive = 0;
    }
    return *this;
}

int32_t CAreaFog::Allocate()
{
    std::unique_ptr<float[]>* const fields[] = {&m_u, &m_v, &m_uPrev, &m_vPrev, &m_density, &m_densityPrev,
                                                &m_s0, &m_s1, &m_shown};
    for (std::unique_ptr<float[]>* field : fields) {
        // Existing fields are kept with their contents, so a repeated call only fills gaps.
        if (*field)
            continue;
        field->reset(new (std::nothrow) float[kCells]);
        if (!*field) {
            // Nothing runs on a fog with missing fields.
            PellixLog("cannot allocate fog data\n");
            // All or nothing: fields from earlier calls are freed too, so Step can test m_density
            // alone and Render m_shown alone.
            for (std::unique_ptr<float[]>* f : fields)
                f->reset();
            m_bActive = 0;
            return 0;
        }
    }
    return 1;
}

void CAreaFog::Clear()
{
    for (float* field : {m_u.get(), m_v.get(), m_uPrev.get(), m_vPrev.get(), m_density.get(), m_densityPrev.get(),
                         m_s0.get(), m_s1.get(), m_shown.get()})
        if (field)
            std::fill(field, field + kCells, 0.0f);
}

void CAreaFog::Release()
{
    // Does nothing when already inactive. The texture and its texels outlive the fields and go
    // with the object.
    if (!m_bActive)
        return;
    for (std::unique_ptr<float[]>* field : {&m_u, &m_v, &m_uPrev, &m_vPrev, &m_density, &m_densityPrev, &m_s0,
                                            &m_s1, &m_shown})
        field->reset();
    m_bActive = 0;
}

CString CAreaFog::RowKey(const CGameArea* area)
{
    CString key = area ? area->m_resourceName.GetResRefStr() : CString();
    if (const CVariable* type = GameFindGlobal("FOG_TYPE")) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", type->m_intValue);
        key += digits;
    }
    return key;
}

void CAreaFog::ReadTables(const CGameArea* area)
{
    const CVasGame* game = GameGetGame();
    // Defaults come first, so they stand when there is no game. The source's amount and place are
    // not reset; m_bTableSource decides whether they count.
    m_nContrast = 85;
    m_innerColour = m_outerColour = 0xFFFFFF;
    m_fAlpha = 0.85f;
    m_nPreRunSeconds = 0;
    m_bTableSource = false;
    if (game == nullptr)
        return;
    const CString key = RowKey(area);
    int32_t inner = 0xFFFFFF, outer = 0xFFFFFF;
    game->m_ruleTables.GetFogAreaSettings(CResRef(key.GetString()), m_nContrast, inner, outer, m_fAlpha,
                                          m_nPreRunSeconds);
    // The top byte is dropped because Texel puts the strength there itself.
    m_innerColour = uint32_t(inner) & 0xFFFFFF;
    m_outerColour = uint32_t(outer) & 0xFFFFFF;
    m_nPreRunSeconds = std::clamp(m_nPreRunSeconds, 0, 600);
    CPoint point;
    if (game->m_ruleTables.GetFogPointSettings(key.GetString(), m_nAmount, m_nDuration, point, m_fSourceU,
                                               m_fSourceV)) {
        m_bTableSource = true;
        // From area coordinates to a cell index: x = 200 gives (200 + 164) / 68 = 5. The cell may
        // lie off the grid; AddSources checks that.
        m_nSourceX = (point.x - kLeft) / kCellSize;
        m_nSourceY = (point.y - kTop) / kCellSize;
    }
}

// Fills the border cells, index 0 and N + 1, from their inner neighbours. b = 1 flips the sign at
// the left and right walls and b = 2 at the top and bottom, so a velocity of 40 beside a wall gets
// -40 behind it and averages to zero on the wall. b = 0 copies, as density and pressure need.
void CAreaFog::FluidSetBoundary(int32_t b, float* x)
{
    for (int32_t i = 1; i <= N; ++i) {
        x[At(0, i)] = b == 1 ? -x[At(1, i)] : x[At(1, i)];
        x[At(N + 1, i)] = b == 1 ? -x[At(N, i)] : x[At(N, i)];
        x[At(i, 0)] = b == 2 ? -x[At(i, 1)] : x[At(i, 1)];
        x[At(i, N + 1)] = b == 2 ? -x[At(i, N)] : x[At(i, N)];
    }
    // Corners average two border cells, so they must follow the loop that sets those.
    x[At(0, 0)] = 0.5f * (x[At(1, 0)] + x[At(0, 1)]);
    x[At(0, N + 1)] = 0.5f * (x[At(1, N + 1)] + x[At(0, N)]);
    x[At(N + 1, 0)] = 0.5f * (x[At(N, 0)] + x[At(N + 1, 1)]);
    x[At(N + 1, N + 1)] = 0.5f * (x[At(N, N + 1)] + x[At(N + 1, N)]);
}

// Solves c x - a (sum of the four neighbours) = x0 by ten in-place sweeps, starting from whatever
// x holds. Later cells in a sweep already use new values. The border is refreshed after each sweep
// because the next one reads it.
void CAreaFog::FluidRelax(int32_t b, float* x, const float* x0, float a, float c)
{
    for (int sweep = 0; sweep < 10; ++sweep) {
        for (int32_t j = 1; j <= N; ++j)
            for (int32_t i = 1; i <= N; ++i)
                x[At(i, j)] =
                    (x0[At(i, j)] + a * (x[At(i - 1, j)] + x[At(i + 1, j)] + x[At(i, j - 1)] + x[At(i, j + 1)])) / c;
        FluidSetBoundary(b, x);
    }
}

// Traces each inner cell back along its velocity and takes the value found there. d must not be
// the same array as d0, u or v, since those are still read while d is written.
void CAreaFog::FluidAdvect(int32_t b, float* d, const float* d0, const float* u, const float* v)
{
    const float back = float(N) * kDt;
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t i = 1; i <= N; ++i) {
            // back is 80 * 0.0005 = 0.04, so a speed of 210 reaches 8.4 cells back: from i = 20 to
            // x = 11.6, weighted 0.4 on cell 11 and 0.6 on cell 12. The clamp to N + 0.5 keeps i0
            // + 1 within the border cell.
            const float x = std::clamp(float(i) - back * u[At(i, j)], 0.5f, float(N) + 0.5f);
            const float y = std::clamp(float(j) - back * v[At(i, j)], 0.5f, float(N) + 0.5f);
            const int32_t i0 = int32_t(x), j0 = int32_t(y);
            const float s1 = x - float(i0), s0 = 1 - s1, t1 = y - float(j0), t0 = 1 - t1;
            d[At(i, j)] = s0 * (t0 * d0[At(i0, j0)] + t1 * d0[At(i0, j0 + 1)]) +
                          s1 * (t0 * d0[At(i0 + 1, j0)] + t1 * d0[At(i0 + 1, j0 + 1)]);
        }
    FluidSetBoundary(b, d);
}

// Makes the flow free of sources and sinks as far as ten sweeps allow: measure the divergence,
// solve for a pressure, subtract its gradient. p and div are scratch and lose their old contents.
void CAreaFog::FluidProject(float* u, float* v, float* p, float* div)
{
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t i = 1; i <= N; ++i) {
            div[At(i, j)] =
                -0.5f * (u[At(i + 1, j)] - u[At(i - 1, j)] + v[At(i, j + 1)] - v[At(i, j - 1)]) / float(N);
            p[At(i, j)] = 0;
        }
    // FluidRelax reads p's border in its first sweep, so it must be set beforehand.
    FluidSetBoundary(0, div);
    FluidSetBoundary(0, p);
    FluidRelax(0, p, div, 1, 4);
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t i = 1; i <= N; ++i) {
            u[At(i, j)] -= 0.5f * float(N) * (p[At(i + 1, j)] - p[At(i - 1, j)]);
            v[At(i, j)] -= 0.5f * float(N) * (p[At(i, j + 1)] - p[At(i, j - 1)]);
        }
    FluidSetBoundary(1, u);
    FluidSetBoundary(2, v);
}

void CAreaFog::AddSources()
{
    float* rho = m_density.get();
    float* u = m_u.get();
    float* v = m_v.get();
    if (m_bTableSource) {
        // Step counts before calling, so a duration of 10 feeds steps 1 to 9. A duration of zero
        // or less feeds nothing.
        if (m_nSteps >= uint32_t(std::max(0, m_nDuration)))
            return;
        // Rolled once for the whole 4 x 4 block, so its cells move together. Each roll adds -3 to
        // 2 to the table's velocity.
        const uint32_t r1 = Roll(), r2 = Roll();
        for (int32_t j = m_nSourceY - 2; j <= m_nSourceY + 1; ++j)
            for (int32_t i = m_nSourceX - 2; i <= m_nSourceX + 1; ++i) {
                // A point off the grid feeds only the cells that exist.
                if (i < 0 || j < 0 || i > N + 1 || j > N + 1)
                    continue;
                rho[At(i, j)] += float(m_nAmount);
                u[At(i, j)] = m_fSourceU + float(int32_t(r1 % 6) - 3);
                v[At(i, j)] = m_fSourceV + float(int32_t(r2 % 6) - 3);
            }
        return;
    }
    // Every fourth cell of the first and last rows, 20 on each, pushes fog inward. Density is set
    // rather than added, so feeding cannot pile it up.
    for (int32_t i = 1; i <= N; i += 4) {
        rho[At(i, 1)] = kSourceDensity;
        v[At(i, 1)] = 200;
        u[At(i, 1)] = 40;
        rho[At(i, N)] = kSourceDensity;
        v[At(i, N)] = -200;
        u[At(i, N)] = -40;
    }
    // A gust in one corner lasts 21 steps, such as 300 to 320. The other corner's gust below comes
    // twice as often and coincides with it there.
    if (m_nSteps % 300 <= 20) {
        v[At(N, N)] = 1000;
        u[At(N, N)] = -1000;
    }
    if (m_nSteps % 150 <= 20) {
        v[At(1, N)] = 1000;
        u[At(1, N)] = 1000;
    }
    const uint32_t r = Roll();
    if (m_nSteps % 40 == 0) {
        v[At(N, int32_t(r % N))] = 0;
        u[At(N, int32_t(r % N))] = -5000;
    }
    if (s_nSwirlX < 0) {
        s_nSwirlX = int32_t(Roll() % N);
        s_nSwirlY = int32_t(Roll() % N);
    }
    if (m_nSteps % 5 == 0) {
        s_nSwirlX = 1 + int32_t(Roll() % (N - 1));
        s_nSwirlY = 1 + int32_t(Roll() % (N - 1));
    }
    const int32_t px = s_nSwirlX, py = s_nSwirlY;
    // The point and its four diagonal neighbours get the same push. A first placement at 0 puts
    // some of them at -1, which the test skips.
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        const int32_t i = px + dx, j = py + dy;
        if (i < 0 || j < 0 || i > N + 1 || j > N + 1)
            continue;
        u[At(i, j)] = 100;
        v[At(i, j)] = 100;
    }
}

void CAreaFog::Step(uint32_t k, const CGameArea* area)
{
    if (!m_bActive || !m_density || !IsWeatherArea(area))
        return;
    const uint32_t p = k % 5;
    float* const u = m_u.get();
    float* const v = m_v.get();
    float* const u0 = m_uPrev.get();
    float* const v0 = m_vPrev.get();
    float* const rho = m_density.get();
    float* const rho0 = m_densityPrev.get();
    if (p == 0) {
        // Counts whole steps, not calls; the timing in AddSources depends on it.
        ++m_nSteps;
        // The older snapshot must be saved before m_s1 is overwritten below. The display thus runs
        // one step behind the solver.
        std::copy(m_s1.get(), m_s1.get() + kCells, m_s0.get());
        // Thinning comes before the sources, so fed edge cells enter the snapshot at full density.
        // Without flow or feeding, 200 fades out in about 1000 steps.
        for (int32_t c = 0; c < kCells; ++c)
            rho[c] = std::max(0.0f, rho[c] - 0.2f);
        if (!m_bFadeOut)
            AddSources();
        std::copy(m_s0.get(), m_s0.get() + kCells, m_shown.get());
        std::copy(rho, rho + kCells, m_s1.get());
        return;
    }
    // Blends the snapshots by phase: from 100 to 110 the calls show 100, 102, 104, 106, 108, and
    // the next phase 0 shows 110 without a jump.
    const float w = float(p) / 5.0f;
    for (int32_t c = 0; c < kCells; ++c)
        m_shown[c] = (1 - w) * m_s0[c] + w * m_s1[c];
    // With kViscosity at 0 this is 0, and the relaxation amounts to copying the velocity into u0
    // and v0.
    const float a = float(N * N) * kViscosity * kDt;
    switch (p) {
    case 1:
        for (int32_t c = 0; c < kCells; ++c) {
            u[c] += kDt * u0[c];
            v[c] += kDt * v0[c];
        }
        FluidRelax(1, u0, u, a, 1 + 4 * a);
        break;
    case 2: FluidRelax(2, v0, v, a, 1 + 4 * a); break;
    case 3:
        // Phases 1 and 2 left the velocity in u0 and v0, so u and v are free as scratch. Both
        // advections must finish before the second projection, which uses u0 and v0 as its
        // scratch.
        FluidProject(u0, v0, u, v);
        FluidAdvect(1, u, u0, u0, v0);
        FluidAdvect(2, v, v0, u0, v0);
        FluidProject(u, v, u0, v0);
        break;
    default: {
        const float d = float(N * N) * kDiffusion * kDt;
        for (int32_t c = 0; c < kCells; ++c)
            rho[c] += kDt * rho0[c];
        // The density goes to rho0 and is advected back into rho, where the next phase 0 picks it
        // up.
        FluidRelax(0, rho0, rho, d, 1 + 4 * d);
        FluidAdvect(0, rho, rho0, u, v);
        break;
    }
    }
}

// Integer division makes this coarse: 85 gives 88060 / 44370 = 1, and 128 gives 99197 / 33405 = 2.
// A contrast of 259 would divide by zero and gives 0.
int32_t CAreaFog::ContrastFactor(int32_t contrast)
{
    const int32_t below = 255 * (259 - contrast);
    return below == 0 ? 0 : (259 * (contrast + 255)) / below;
}

int32_t CAreaFog::Strength(float density) const
{
    // The fraction is cut before the factor applies: 0.85 * 150 becomes 127. The cap of 200 out of
    // 255 keeps the area visible through the thickest fog.
    const int64_t s = int64_t(int32_t(m_fAlpha * density)) * ContrastFactor(m_nContrast);
    return int32_t(std::clamp<int64_t>(s, 0, 200));
}

uint32_t CAreaFog::Texel(float density, uint32_t tint) const
{
    const uint32_t s = uint32_t(Strength(density));
    uint32_t texel = s << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t inner = (m_innerColour >> shift) & 0xFF, outer = (m_outerColour >> shift) & 0xFF;
        // Thicker fog leans toward the inner colour. With s = 200, inner 255 and outer 0 the
        // channel is 200, and a tint of 128 halves it to 100.
        const uint32_t blended = (s * inner + (255 - s) * outer) / 255;
        texel |= (blended * ((tint >> shift) & 0xFF) / 256) << shift;
    }
    return texel;
}

void CAreaFog::Render(const CPoint& at, const CRect& visible, uint32_t tint, const CGameArea* area)
{
    if (!m_bActive || !m_shown || !IsWeatherArea(area))
        return;
    // Fading advances per drawn call, not by time: from 0.85 it takes about 850 draws.
    if (m_bFadeOut)
        m_fAlpha = m_fAlpha > 0.001f ? m_fAlpha - 0.001f : 0.0f;
    if (m_nTexture == -1)
        m_nTexture = DrawCreateTexture(GL_LINEAR, false, 0, false);
    if (m_nTexture == -1)
        return;
    // Zeroes the buffer on first use only; later calls keep the texels outside the updated range.
    m_texels.resize(size_t(kTexels) * kTexels, 0);
    // Only texels within one cell of the visible rectangle change, a few
    // dozen of the grid's 6400: find their rows and columns directly.
    // Texel i spans view x [68 i + kLeft - at.x, + 68); texel j spans view y
    // [68 (j - 1) + kTop - at.y, + 68).
    const int64_t originX = int64_t(kLeft) - at.x, originY = int64_t(kTop) - kCellSize - at.y;
    const int32_t iFirst = NearFirst(visible.left, originX), iLast = NearLast(visible.right, originX);
    const int32_t jFirst = NearFirst(visible.top, originY), jLast = NearLast(visible.bottom, originY);
    // Texels are kept in the order uploads take, so the buffer goes to GL
    // as it is.
    const bool blueFirst = DrawGetUploadBGRA();
    for (int32_t j = jFirst; j <= jLast; ++j)
        for (int32_t i = iFirst; i <= iLast; ++i) {
            const int64_t right = kCellSize * int64_t(i + 1) + originX;
            const int64_t bottom = kCellSize * int64_t(j + 1) + originY;
            uint32_t& texel = m_texels[size_t(i) + size_t(j) * kTexels];
            if (right <= visible.left || bottom <= visible.top) {
                texel = 0; // just beyond the left or top edge: clear
            } else {
                const uint32_t t = Texel(m_shown[At(i, j)], tint);
                // Swaps red and blue and keeps alpha and green: 0xC8112233 becomes 0xC8332211.
                texel = blueFirst ? (t & 0xFF00FF00u) | (t >> 16 & 0xFF) | (t & 0xFF) << 16 : t;
            }
        }
    DrawPushState();
    DrawBindTexture(m_nTexture);
    DrawTexImage(kTexels, kTexels, m_texels.data(), 0);
    DrawEnable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(0xFFFFFFFFu);
    const int16_t x0 = int16_t(kLeft - at.x), y0 = int16_t(kTop - at.y);
    const int16_t x1 = int16_t((N + 1) * kCellSize + kLeft - at.x), y1 = int16_t((N + 1) * kCellSize + kTop - at.y);
    const int16_t xs[6] = {x0, x0, x1, x1, x0, x1};
    const int16_t ys[6] = {y0, y1, y0, y0, y1, y1};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        // The quad is 81 cells wide and runs from coordinate 1 to 82, one texel per cell.
        DrawTexCoord(int16_t(xs[i] == x0 ? 1 : N + 2), int16_t(ys[i] == y0 ? 1 : N + 2));
        DrawVertex(xs[i], ys[i]);
    }
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
}
