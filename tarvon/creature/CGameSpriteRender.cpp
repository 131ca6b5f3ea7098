/*
 * Draws a creature and what belongs to it for one frame. Render first rules out creatures that are
 * absent, hidden, out of sight or on unexplored ground, then settles draw flags, tint and
 * translucency once and shares flags and tint with the mirror images. Painting runs from back to
 * front: rear sparkles and mirror images, ground overlay, body, front images, damage and
 * protective overlays, blood, front sparkles. GetRenderFlags has to run before GetBodyTint, which
 * may add a flag to its result. The helpers rely on Render having checked the area and animation.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

constexpr int32_t kStatTranslucency = 60;
constexpr int32_t kStatHidden = 150;
constexpr int32_t kStatTimeStopImmune = 197;
constexpr int32_t kStatHiddenToo = 201;
constexpr uint16_t kCellExplored = 0x8000;
// The low fifteen bits of a fog cell are nonzero while the cell is in sight; the top bit alone
// means explored but not seen now.
constexpr uint16_t kCellSeenBy = 0x7FFF;
constexpr int32_t kBlurTranslucency = 180;
constexpr int32_t kMirrorTranslucency = 96;
constexpr uint32_t kDrawImage = 2;
constexpr uint16_t kAreaDayNight = 0x02;
constexpr uint16_t kAreaDark = 0x20;
constexpr uint16_t kAreaOwnLight = 0x40;
constexpr uint32_t kDayTicks = 108000;
constexpr uint8_t kTerrainPassable = 14;

// Where each mirror image stands from the body.
const CPoint kMirrorOffsets[8] = {{-25, 0}, {25, 0}, {0, -25}, {0, 25}, {-18, -18}, {18, 18}, {18, -18}, {-18, 18}};

// The comparisons are strict, so rectangles that merely share an edge, one ending at 100 and the
// other starting there, do not overlap.
bool Overlaps(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool MapScreenActive()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pScreenMap &&
           g_pTarvonPellix->GetActiveEngine() == g_pTarvonPellix->m_pScreenMap;
}

bool WorldPaused()
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world && world->m_bPaused;
}

} // namespace

// Tells whether this body shows up as warm here. A warm-blooded setting on the creature overrides
// what its animation says. Dark areas qualify at any hour, day-and-night areas only at night.
bool CGameSprite::SeesByInfravisionHere(uint16_t areaType) const
{
    CVasGame* game = GameGetGame();
    if (!game || !m_area || m_area->m_nCountedCreatures < 1 || !m_pAnimation || !IsAlive())
        return false;
    if (!(m_bWarmBloodedSet ? m_bWarmBlooded : m_pAnimation->DetectedByInfravision()))
        return false;
    const uint32_t timeOfDay = game->GetWorldTimer()->m_gameTime % kDayTicks;
    // Night wraps around the end of the day: 99000 to 108000 and 0 to 27000, a third of the cycle.
    // A time of 100000 counts, 30000 does not.
    return (areaType & kAreaDark) || ((areaType & kAreaDayNight) && (timeOfDay < 27000 || timeOfDay >= 99000));
}

// Starts from the area's light at the body, may replace it with the infravision colour, and halves
// it for a body that is barely in sight. Red is the lowest byte, blue the third. Halving shifts
// the whole word, and the 0x7F7F7F mask drops bits that crossed into a neighbouring channel:
// 0x6464FF becomes 0x32327F.
uint32_t CGameSprite::GetBodyTint(const CPoint& drawPoint, uint16_t cellBits, uint32_t& flags)
{
    uint32_t tint = m_area ? m_area->GetLightingAt(CPoint(drawPoint.x, drawPoint.y + m_height), GetListType())
                           : 0xFFFFFF;
    const uint16_t areaType = m_area ? m_area->GetAreaTypeFlags() : 0;
    // Bit 0x02 of the type's second byte with 0x40: the area keeps its own
    // light by day and night.
    const bool ownLight = (areaType & kAreaOwnLight) && (areaType & 0x0200);
    bool infravision = false;
    if (SeesByInfravisionHere(areaType)) {
        uint32_t ambient = 0;
        // White ambient leaves the area light unscaled in the darkness test; otherwise the
        // display's current tint is multiplied in.
        if (((areaType & kAreaDark) && !(areaType & kAreaDayNight)) || ownLight)
            ambient = 0xFFFFFF;
        else if (CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr)
            ambient = app->m_vid.GetTintColor();
        else
            ambient = 0xFFFFFF;
        const auto channel = [&](int shift) { return int(tint >> shift & 0xFF) * int(ambient >> shift & 0xFF) / 255; };
        // Measures how far the light falls short of (125, 125, 225), weighted by brightness. Black
        // gives 37, then 110, then 135, because each sum is cut to a whole number; white gives a
        // negative result and keeps its own tint.
        const int dr = 125 - channel(0), dg = 125 - channel(8), db = 225 - channel(16);
        const float sum1 = float(int(float(dr) * 0.299f));
        const float sum2 = float(int(sum1 + float(dg) * 0.587f));
        const int darkness = int(sum2 + float(db) * 0.114f);
        if (darkness >= 1) {
            // Red rises with darkness from 103 and stops at 255, over fixed green and blue of 100:
            // a darkness of 10 gives 130, and 52 or more gives 255.
            tint = uint32_t(std::min(255, 3 * darkness + 100)) | 100u << 8 | 100u << 16;
            infravision = true;
        }
    }
    if (!infravision && (areaType & kAreaDayNight) && !ownLight)
        flags |= CGameAnimationType::kDrawKeepTint;
    // Seen a moment ago but not now, or a cell nobody sees: half bright.
    if ((cellBits & kCellSeenBy) == 0 || (IsAlive() && m_subclassCounter <= 1))
        tint = (tint >> 1) & 0x7F7F7F;
    return tint;
}

uint32_t CGameSprite::GetRenderFlags() const
{
    uint32_t flags = CGameAnimationType::kDrawTint;
    CVasGame* game = GameGetGame();
    if (!game)
        return flags;
    // The caster of a time stop and creatures immune to it keep their colours while the rest of
    // the scene is tinted.
    if (game->m_nTimeStopCaster == m_id || GetActiveStats().GetStat(kStatTimeStopImmune)) {
        if (game->m_nTimeStopTint > 0)
            flags |= CGameAnimationType::kDrawNoGreyscale;
        if (game->m_nTimeStopTint2 > 0)
            flags |= CGameAnimationType::kDrawNoSepia;
    }
    if (IsHighlighted() && game->m_options.m_bUseCharacterHighlights)
        flags |= CGameAnimationType::kDrawHighlight;
    if (game->m_options.m_bNearestNeighbourScaling)
        flags |= CGameAnimationType::kDrawNearest;
    return flags;
}

// Being under the cursor is not enough: a creature that is also the hover target is not
// highlighted.
bool CGameSprite::IsHighlighted() const
{
    return m_area && m_area->m_hoverObjectId == m_id && m_area->m_hoverTargetId != m_id;
}

// Zero means no added translucency. The shimmer of a shown invisible creature replaces the blur
// value, and the stat can then raise the result but not lower it.
int32_t CGameSprite::GetTranslucency() const
{
    CVasGame* game = GameGetGame();
    int32_t translucency = m_bBlurred && !(game && game->m_options.m_bFasterBlur) ? kBlurTranslucency : 0;
    if (m_bInvisibleShown) {
        // A triangle wave between 140 and 180 over 80 frames.
        const int32_t t = g_pTarvonPellix ? int32_t(g_pTarvonPellix->m_nUpdateCount % 80) : 0;
        // The wave falls from 180 at 0 to 141 at 39, turns at 140 and climbs to 179 at 79, so it
        // repeats without a jump.
        translucency = t < 40 ? 180 - t : t + 100;
    }
    const int32_t stat = GetActiveStats().GetStat(kStatTranslucency);
    if (stat > 0 && stat > translucency)
        translucency = stat;
    return translucency;
}

bool CGameSprite::ShowsActionQueue() const
{
    CVasGame* game = GameGetGame();
    if (!game || m_bNoInterrupt || game->m_bCutSceneMode)
        return false;
    // Allegiance values below 16 count as the party's side.
    const bool partySide = GetAIType().m_ea < 16;
    const bool debug = game->m_options.m_bDebugMode != 0;
    switch (game->m_options.m_nRenderActions) {
    case 1:
        return WorldPaused() && partySide;
    case 2:
        return partySide;
    case 3:
        return WorldPaused() && debug;
    case 4:
        return debug;
    default:
        return false;
    }
}

// Joins the path nodes with lines in the creature's circle colour; a line needs at least two
// nodes.
void CGameSprite::RenderPath()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!app || !m_pPath || m_nPathNodes < 2)
        return;
    const CAreaView& view = m_area->m_view;
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    // Turns a node number into the screen position of its cell's centre. Nodes count along rows of
    // 320 cells, 16 by 12 pixels each, with rows numbered from the bottom: node 321 is column 1,
    // row 318, thus (24, 3822) in the area before the scroll position is taken off.
    const auto screen = [&](int32_t node) {
        return CPoint((node % 320) * 16 + 8 - view.m_lastRenderPosition.x + view.m_viewRect.left,
                      (319 - node / 320) * 12 + 6 - view.m_lastRenderPosition.y + view.m_viewRect.top);
    };
    const uint32_t colour = 0xFF000000u | GetCircleColor();
    for (int32_t i = 1; i < m_nPathNodes; ++i) {
        const CPoint a = screen(m_pPath[i - 1]), b = screen(m_pPath[i]);
        app->m_vid.DrawLine(a.x, a.y, b.x, b.y, clip, colour);
    }
}

// An image is left out when it is off screen, stands on blocked ground or lies on unexplored
// ground. An area without a fog map hides none.
bool CGameSprite::MirrorImageShows(int32_t image, const CPoint& at, const CRect& viewport)
{
    CGameArea* area = m_area;
    if (!Overlaps(m_pAnimation->GetRenderRect(at), viewport))
        return false;
    const CPoint cell(at.x / 16, at.y / 12);
    uint8_t terrain = 0;
    // A cost of 255 alone does not hide the image; ground of terrain class 14 is accepted even
    // then.
    if (area->m_searchMap.GetCellCost(cell, m_terrainTable, &terrain, 0) == 255 &&
        area->m_searchMap.GetTerrainClass(cell) != kTerrainPassable)
        return false;
    (void)image;
    return area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(at);
}

void CGameSprite::RenderMirrorImage(int32_t image, const CRect& viewport, uint32_t flags, uint32_t tint)
{
    const CPoint offset = kMirrorOffsets[image & 7];
    CPoint at(m_position.x + offset.x, m_position.y + offset.y);
    // The height offset is taken at the image's own spot, so each image follows the ground beneath
    // it and not the body's.
    at.y += m_area->GetHeightOffsetAt(at, GetListType());
    if (!MirrorImageShows(image, at, viewport))
        return;
    m_pAnimation->Render(m_area->m_view, at, flags | kDrawImage, tint, kMirrorTranslucency);
}

void CGameSprite::Render()
{
    // Set first so that each early return leaves the creature marked as not drawn.
    m_nDrawnTint = kNotDrawn;
    CGameArea* area = m_area;
    CVasGame* game = GameGetGame();
    if (!area || !m_pAnimation || !game)
        return;
    // The arrow comes before the sight tests, so a tracked creature is pointed out even where its
    // body is not drawn.
    if (m_nTrackingTime > 0 && IsPresent() && !GetActiveStats().GetStat(kStatHidden))
        RenderTrackingArrow(*area);
    if (!IsPresent())
        return;
    // A living creature disappears when the counter falls below 1, after GetBodyTint has dimmed it
    // at 1. Dead ones skip this test.
    if (IsAlive() && m_subclassCounter < 1)
        return;
    if (IsHiddenByInvisibility() || GetActiveStats().GetStat(kStatHidden) ||
        GetActiveStats().GetStat(kStatHiddenToo))
        return;
    const CAreaView& view = area->m_view;
    // The clamped point is used just for the fog lookup. The inner max keeps the upper bound from
    // falling below zero, which std::clamp does not allow.
    const CPoint at(std::clamp(m_position.x, 0, std::max(view.m_nAreaWidth - 1, 0)),
                    std::clamp(m_position.y, 0, std::max(view.m_nAreaHeight - 1, 0)));
    // An area without its fog map yet is explored and in sight everywhere.
    const uint16_t cell =
        area->m_visibility.GetWidth() == 0 ? uint16_t(kCellExplored | kCellSeenBy) : area->m_visibility.GetCellAt(at);
    if (!(cell & kCellExplored))
        return;

    const CRect viewport(view.m_lastRenderPosition.x, view.m_lastRenderPosition.y,
                         view.m_lastRenderPosition.x + view.m_viewRect.Width(),
                         view.m_lastRenderPosition.y + view.m_viewRect.Height());
    // Action queue and path are drawn before the map screen test, so they appear there too, while
    // the body and its effects do not.
    if (ShowsActionQueue())
        RenderActionQueue();
    if (game->m_options.m_nRenderPath && !m_bNoInterrupt && !game->m_bCutSceneMode)
        RenderPath();
    if (MapScreenActive())
        return;
    RenderSparkleClusters(true);

    const CRect extent(0, 0, view.m_nAreaWidth, view.m_nAreaHeight);
    const CPoint drawPoint(m_position.x, m_position.y + area->GetHeightOffsetAt(m_position, GetListType()));
    uint32_t flags = GetRenderFlags();
    const uint32_t tint = GetBodyTint(drawPoint, cell, flags);
    m_nDrawnTint = tint;
    const int32_t translucency = GetTranslucency();

    // These images stand above the body or level with it and go behind it; those below it follow
    // after the body. A count of 3 shows images 0, 1 and 2.
    for (int32_t image : {2, 4, 6, 0, 1})
        if (m_nMirrorImageCount > image)
            RenderMirrorImage(image, viewport, flags, tint);
    RenderGroundOverlay();

    // A blurred body that moved trails three copies back toward where it
    // stood, each half the last step further back.
    const bool trail = m_bBlurred && m_position != m_lastPosition;
    CPoint point = drawPoint;
    // A move of 6 pixels to the right gives a step of 3, so the copies lie 3, 6 and 9 pixels
    // behind the body.
    const CPoint step((m_position.x - m_lastPosition.x) >> 1, (m_position.y - m_lastPosition.y) >> 1);
    for (int copy = 0; copy < (trail ? 4 : 1); ++copy) {
        const CRect frame = m_pAnimation->GetRenderRect(point);
        if (Overlaps(frame, viewport) && Overlaps(frame, extent))
            m_pAnimation->Render(view, point, flags, tint, translucency);
        point = CPoint(point.x - step.x, point.y - step.y);
    }

    for (int32_t image : {7, 5, 3})
        if (m_nMirrorImageCount > image)
            RenderMirrorImage(image, viewport, flags, tint);
    RenderDamageVisual(false);
    RenderProtectiveOverlay();
    for (POSITION pos = m_lstBlood.GetHeadPosition(); pos;)
        m_lstBlood.GetNext(pos)->Render();
    RenderSparkleClusters(false);
}

// Called once before the body and once after it. Kinds 4 to 12 belong to the first pass, the
// others to the second.
void CGameSprite::RenderSparkleClusters(bool behind)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    for (POSITION pos = m_sparkleClusterIds.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the current position is kept for removal and the walk can
        // continue after it.
        const POSITION at = pos;
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(m_sparkleClusterIds.GetNext(pos)));
        CGameObject* object = nullptr;
        CSparkleCluster* cluster = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
            cluster = dynamic_cast<CSparkleCluster*>(object);
        // The list holds ids, not pointers, so a cluster that no longer exists is noticed here and
        // its id dropped.
        if (!cluster) {
            m_sparkleClusterIds.RemoveAt(at);
            continue;
        }
        const bool back = cluster->m_nKind >= 4 && cluster->m_nKind <= 12;
        if (back == behind && cluster->HasSparks())
            cluster->Render();
    }
}
