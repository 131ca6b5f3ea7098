#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kStatNoCircle = 169;
constexpr int32_t kStatMaxHitPoints = 1;
constexpr uint32_t kBorder = 0xFF333333u;
constexpr uint32_t kBorderFaded = 0x88333333u;
constexpr uint32_t kUnlit = 0x88000000u;
constexpr uint32_t kLitAlpha = 0xAA000000u;
constexpr int kSegments = 5;

uint32_t Darker(uint32_t rgb)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::max(int(rgb >> shift & 0xFF) - 100, 0)) << shift;
    return out;
}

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

void DrawStrip(const VidPoint* points, const uint32_t* colors, int count, VidPoint offset)
{
    static const uint16_t kStrip[] = {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5};
    DrawIndexedTriangles(colors, points, kStrip, (count - 2) * 3, offset);
}

} // namespace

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
    const bool explored = area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(m_position);
    if (!explored || !m_pAnimation->ShowsHealthBar() || IsHealthHidden() ||
        GetActiveStats().GetStat(kStatNoCircle) != 0 || !IsAlive() || m_nHitPoints <= 0)
        return false;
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
    const CAreaView& view = m_area->m_view;
    const int32_t maximum = GetActiveStats().GetStat(kStatMaxHitPoints);
    const int32_t percent = m_nHitPoints * 100 / std::max(1, maximum);
    uint32_t colour = GetHealthBarColor();
    if (percent <= 24) {
        const int u = int((std::sin(double(PellixGetTicks()) / 100.0) + 1.0) * 100.0);
        colour = Brighter(colour, u);
    }
    const uint32_t dark = Darker(colour);
    const int n = std::max(1, int(m_pAnimation->GetPersonalSpace()) / 5);
    int w = n * 10, h = n * 6;
    if (w >= 20)
        w = 19, h = 11;
    const int x = m_position.x - view.m_lastRenderPosition.x + view.m_viewRect.left;
    const int y = m_position.y - m_pAnimation->GetHeight() - view.m_lastRenderPosition.y + view.m_viewRect.top;

    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    for (int segment = 0; segment < kSegments; ++segment) {
        const VidPoint centre{x - 2 * w + segment * w, y};
        VidPoint shape[6], border[6];
        uint32_t colours[6];
        const int count = SegmentShape(segment, w, h, shape);
        for (int i = 0; i < count; ++i) {
            border[i] = {shape[i].x < 0 ? shape[i].x - 1 : shape[i].x > 0 ? shape[i].x + 1 : 0,
                         shape[i].y < 0 ? shape[i].y - 2 : shape[i].y > 0 ? shape[i].y + 1 : 0};
            colours[i] = kBorder;
        }
        DrawStrip(border, colours, count, centre);
        const bool lit = segment <= percent / 25;
        for (int i = 0; i < count; ++i)
            colours[i] = !lit ? kUnlit : (shape[i].y < 0 ? colour : dark) | kLitAlpha;
        DrawStrip(shape, colours, count, centre);
        if (segment >= 1)
            DrawWideLine(float(centre.x - w / 2), float(centre.y + h / 2), float(centre.x - w / 2),
                         float(centre.y - h / 2), 1.0f, kBorder, kBorderFaded);
    }
    DrawPopState();
}
