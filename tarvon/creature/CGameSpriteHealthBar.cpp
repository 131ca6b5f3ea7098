/*
 * Draws a five-segment health bar above a creature. RenderHealthBar asks ShowsHealthBar whether to
 * draw at all, works out colour, size and lit segments, then tries a cached picture and falls back
 * to plain triangles. Both ways take their geometry from BarTriangles, so they agree in shape and
 * colours. That geometry is laid out around (0, 0) and moved to its screen position only when
 * drawn, which lets one picture serve every creature with the same size, colour and lit count.
 */
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/HealthBarDraw.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidSoftCanvas.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kStatMaxHitPoints = 1;
constexpr uint32_t kBorder = 0xFF333333u;
constexpr uint32_t kBorderFaded = 0x88333333u;
constexpr uint32_t kUnlit = 0x88000000u;
constexpr uint32_t kLitAlpha = 0xAA000000u;
constexpr int kSegments = 5;

// Takes 100 off each colour byte, stopping at 0: 0x40A85D becomes 0x004400. The top byte comes out
// as 0, so an alpha can be OR-ed in afterwards.
uint32_t Darker(uint32_t rgb)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::max(int(rgb >> shift & 0xFF) - 100, 0)) << shift;
    return out;
}

// Adds the amount to each colour byte, stopping at 255, and also leaves the top byte 0. The amount
// must not be negative, since only the upper end is limited.
uint32_t Brighter(uint32_t rgb, int amount)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::min(int(rgb >> shift & 0xFF) + amount, 255)) << shift;
    return out;
}

// The strip of one segment around its centre: the left cap, a middle
// rectangle or the right cap.
int SegmentShape(int segment, int w, int h, VidPoint (&points)[6])
{
    const int a = w / 2, b = h / 2;
    if (segment == 0) {
        // Points alternate between top and bottom so that every three neighbours form a triangle.
        // The cap narrows from full height to about a third on each side at its outer edge.
        points[0] = {a, -b}, points[1] = {a, b}, points[2] = {-w / 3, -b}, points[3] = {-w / 3, b};
        points[4] = {-a, -h / 3}, points[5] = {-a, h / 3};
        return 6;
    }
    if (segment == kSegments - 1) {
        points[0] = {-a, -b}, points[1] = {-a, b}, points[2] = {w / 3, -b}, points[3] = {w / 3, b};
        points[4] = {a, -h / 3}, points[5] = {a, h / 3};
        return 6;
    }
    points[0] = {a, -b}, points[1] = {-a, -b}, points[2] = {a, b}, points[3] = {-a, b};
    return 4;
}

struct BarTriangle {
    VidPoint corners[3];
    uint32_t colors[3];
};

// Enough for five segments of six-point strips over their borders, and four
// four-triangle divider lines.
constexpr int kBarTriangles = kSegments * 8 + (kSegments - 1) * 4;

// Every triangle of a bar in drawing order, round its middle: each segment's
// opaque border, the segment over it, and from the second segment on the
// divider line at its left edge. Returns the count.
int BarTriangles(int w, int h, uint32_t colour, uint32_t dark, int litSegments, BarTriangle (&out)[kBarTriangles])
{
    int n = 0;
    const auto strip = [&](const VidPoint* points, const uint32_t* colours, int count, VidPoint centre) {
        // A strip of n points gives n - 2 triangles: four for a cap, two for a middle segment.
        for (int i = 0; i + 2 < count; ++i)
            out[n++] = BarTriangle{{points[i] + centre, points[i + 1] + centre, points[i + 2] + centre},
                                   {colours[i], colours[i + 1], colours[i + 2]}};
    };
    for (int segment = 0; segment < kSegments; ++segment) {
        // The third segment sits on the middle: with w = 19 the centres are -38, -19, 0, 19 and
        // 38.
        const VidPoint centre{-2 * w + segment * w, 0};
        VidPoint shape[6], border[6];
        uint32_t colours[6];
        const int count = SegmentShape(segment, w, h, shape);
        for (int i = 0; i < count; ++i) {
            // Pushes every point outwards by one pixel, but by two at the top. With w = 19 and h =
            // 11 the corner (9, -5) becomes (10, -7).
            border[i] = {shape[i].x < 0 ? shape[i].x - 1 : shape[i].x > 0 ? shape[i].x + 1 : 0,
                         shape[i].y < 0 ? shape[i].y - 2 : shape[i].y > 0 ? shape[i].y + 1 : 0};
            colours[i] = kBorder;
        }
        strip(border, colours, count, centre);
        const bool lit = segment < litSegments;
        // Upper points take the colour and lower ones the dark shade, which makes a vertical
        // gradient. Both must arrive with a zero top byte, or the OR would spoil the alpha.
        for (int i = 0; i < count; ++i)
            colours[i] = !lit ? kUnlit : (shape[i].y < 0 ? colour : dark) | kLitAlpha;
        strip(shape, colours, count, centre);
        if (segment >= 1) {
            // A one-pixel band down the segment's left edge: border-coloured
            // rims, a fainter middle.
            const int x = centre.x - w / 2;
            const VidPoint p{x, h / 2}, q{x, -(h / 2)}, po{x + 1, h / 2}, pi{x - 1, h / 2};
            const VidPoint qo{x + 1, -(h / 2)}, qi{x - 1, -(h / 2)};
            out[n++] = BarTriangle{{po, p, qo}, {kBorder, kBorderFaded, kBorder}};
            out[n++] = BarTriangle{{qo, p, q}, {kBorder, kBorderFaded, kBorderFaded}};
            out[n++] = BarTriangle{{p, pi, q}, {kBorderFaded, kBorder, kBorderFaded}};
            out[n++] = BarTriangle{{q, pi, qi}, {kBorderFaded, kBorder, kBorder}};
        }
    }
    return n;
}

// The bar as one picture from the shared texture. Every pixel it touches
// lies on an opaque border, so the picture is the same over any ground.
const VidAtlasEntry* CachedBar(int w, int h, uint32_t colour, uint32_t dark, int litSegments)
{
    // Width, height, colour and lit count each have their own bits, and the top bit is set as
    // well. The dark shade is not part of the key, so it must depend on the colour alone, as it
    // does with Darker; otherwise two different bars would share one picture.
    const uint64_t key = 2ull << 62 | uint64_t(w & 0xFF) << 40 | uint64_t(h & 0xFF) << 32 |
                         uint64_t(colour & 0xFFFFFF) << 8 | uint64_t(litSegments & 0xFF);
    if (const VidAtlasEntry* e = VidAtlasFind(key))
        return e;
    // A full texture is no error: null makes the caller draw triangles instead.
    if (VidAtlasIsFull())
        return nullptr;
    BarTriangle triangles[kBarTriangles];
    const int count = BarTriangles(w, h, colour, dark, litSegments, triangles);
    // Starting from 0 keeps the bar's middle inside the bounds. The canvas takes its origin from
    // them, so the triangles can be drawn with their own coordinates, negative ones included.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < count; ++i)
        for (const VidPoint& c : triangles[i].corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
    VidSoftCanvas canvas(x0, y0, x1 - x0, y1 - y0);
    for (int i = 0; i < count; ++i)
        canvas.Triangle(triangles[i].corners, triangles[i].colors);
    return VidAtlasAdd(key, canvas);
}

} // namespace

// The order of the tests matters. Hovering wins over everything when highlights are on, and 28
// must be caught before the range below 31 that contains it. Values 29 and 31 to 199 fall through
// to the last colour. The result carries no alpha.
uint32_t CGameSprite::GetHealthBarColor() const
{
    const CGameArea* area = m_area;
    CVasGame* game = GameGetGame();
    const uint8_t ea = GetAIType().m_ea;
    if (area && game && area->m_hoverObjectId == m_id && game->m_options.m_bUseCharacterHighlights)
        return 0xFFCC80;
    if (ea >= 200 || ea == 28)
        return 0x1700AF;
    if (ea < 31 && ea != 29)
        return 0x40A85D;
    return 0xFFFF40;
}

bool CGameSprite::ShowsHealthBar() const
{
    CVasGame* game = GameGetGame();
    const CGameArea* area = m_area;
    if (!game || !area || !m_pAnimation || game->m_options.m_nCombatUI <= 0 || game->m_bCutSceneMode)
        return false;
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenMap &&
        g_pTarvonPellix->GetActiveEngine() == g_pTarvonPellix->m_pScreenMap)
        return false;
    // An area whose visibility map has no width counts as explored everywhere.
    const bool explored = area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(m_position);
    if (!explored || !m_pAnimation->IsTargetable() || IsHealthHidden() ||
        GetActiveStats().GetStat(CGameSprite::kStatNoCircle) != 0 || !IsAlive() || m_nHitPoints <= 0)
        return false;
    // Bars outlast the fighting: they go only once the first counter has dropped below -44 and the
    // second is not above 0.
    if (area->m_combatCounter < -44 && area->m_combatCounter2 <= 0)
        return false;
    const uint8_t ea = GetAIType().m_ea;
    if (ea >= 16 && m_bInvisibleShown)
        return false;
    // Bystanders show theirs only once somebody has attacked them.
    if (ea >= 16 && ea < 200 && m_lastAttacker.m_instance == -1)
        return false;
    return true;
}

void CGameSprite::RenderHealthBar()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!app || !ShowsHealthBar())
        return;
    // The area and the animation are used from here on without a check because ShowsHealthBar has
    // already refused a creature lacking either.
    const CAreaView& view = m_area->m_view;
    const int32_t maximum = GetActiveStats().GetStat(kStatMaxHitPoints);
    // The lower limit of 1 avoids a division by zero.
    const int32_t percent = m_nHitPoints * 100 / std::max(1, maximum);
    uint32_t colour = GetHealthBarColor();
    if (percent <= 24) {
        // The sine is shifted to run from 0 to 2, so the added brightness swings between 0 and
        // 200, once in about 628 ticks.
        const int u = int((std::sin(double(PellixGetTicks()) / 100.0) + 1.0) * 100.0);
        colour = Brighter(colour, u);
    }
    // Only two sizes can result: a personal space below 10 gives 10 by 6, and anything larger is
    // cut to 19 by 11. This also keeps the number of different cached pictures small.
    const int n = std::max(1, int(m_pAnimation->GetPersonalSpace()) / 5);
    int w = n * 10, h = n * 6;
    if (w >= 20)
        w = 19, h = 11;
    const int x = m_position.x - view.m_lastRenderPosition.x + view.m_viewRect.left;
    // Subtracting the animation's height lifts the bar from the creature's feet position to above
    // its body.
    const int y = m_position.y - m_pAnimation->GetHeight() - view.m_lastRenderPosition.y + view.m_viewRect.top;

    // The last segment lights only at full health: 24 percent gives 1, 25 gives 2, 99 gives 4 and
    // 100 gives 5. Hit points above the maximum would give more, hence the clamp.
    const int litSegments = std::clamp(percent / 25 + 1, 0, kSegments);
    // A pulsing bar changes colour every frame: not worth a picture.
    if (percent > 24 && DrawHealthBarPicture(VidPoint{x, y}, w, h, colour, litSegments))
        return;
    DrawHealthBarTriangles(VidPoint{x, y}, w, h, colour, litSegments);
}

void DrawHealthBarTriangles(VidPoint at, int w, int h, uint32_t colour, int litSegments)
{
    BarTriangle triangles[kBarTriangles];
    const int count = BarTriangles(w, h, colour, Darker(colour), litSegments, triangles);
    DrawPushState();
    // The vertices carry only colours, so texturing is off; the pushed state brings it back for
    // whatever is drawn next.
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            DrawColor(triangles[i].colors[k]);
            DrawVertex(int16_t(triangles[i].corners[k].x + at.x), int16_t(triangles[i].corners[k].y + at.y));
        }
    DrawEnd();
    DrawPopState();
}

// False means that the bar has not been queued and the caller still has to draw it as triangles.
bool DrawHealthBarPicture(VidPoint at, int w, int h, uint32_t colour, int litSegments)
{
    // Only where the picture lands pixel for pixel as the triangles would.
    if (!DrawUnitsArePixels())
        return false;
    const VidAtlasEntry* e = CachedBar(w, h, colour, Darker(colour), litSegments);
    if (!e)
        return false;
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    const bool queued = VidAtlasQuad(*e, at, 0xFFFFFFFFu);
    DrawPopState();
    return queued;
}
