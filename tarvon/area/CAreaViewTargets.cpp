// The view's overlays that follow the player's aim and selection: target
// previews while a spell or missile is aimed, the ellipse and rectangle of
// the drag feedback, and the fade step.
#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixClock.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tarvon/ui/CGameCursor.h"

#include <cmath>

namespace {

constexpr int32_t kTargetingCursor = 20;
// An alpha of 170 out of 255, which replaces the alpha of the shape's own colour for rectangles
// and lines.
constexpr uint32_t kPreviewAlpha = 0xAAu << 24;

// The preview's view point of a world point, through the last render's
// position.
CPoint ToView(const CAreaView& view, const CPoint& world)
{
    // Using the last rendered position instead of m_viewPosition keeps these shapes aligned with
    // the tiles during a shake, when the two can differ. It relies on a render having set that
    // position.
    return CPoint(world.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                  world.y - view.m_lastRenderPosition.y + view.m_viewRect.top);
}

// The aim's direction (0..15) on the ground, whose y is foreshortened.
int32_t AimDirection(const CPoint& origin, const CPoint& pointer)
{
    // Scaling y by 4/3 undoes the foreshortening before the angle is taken. From (0, 0), a pointer
    // at (40, 30) is treated as (40, 40), a true diagonal.
    return CGameSprite::GetDirectionBetweenPoints(CPoint(origin.x, origin.y * 4 / 3),
                                                  CPoint(pointer.x, pointer.y * 4 / 3));
}

// Each call has to be paired with a DrawPopState once the shape is drawn.
void BeginPreviewState()
{
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// The offset is relative to the pointer, unlike the other shapes, whose origin is a world point.
// Shapes stay in the list and are drawn on every DrawTargetShapes call until ClearTargetShapes.
void CAreaView::AddTargetCircle(const CPoint& offset, int32_t radius, uint32_t colour)
{
    m_targetShapes.push_back({kTargetCircle, offset, radius, radius, colour});
}

void CAreaView::AddTargetCone(const CPoint& origin, int32_t length, int32_t angle, uint32_t colour)
{
    m_targetShapes.push_back({kTargetCone, origin, length, angle, colour});
}

void CAreaView::AddTargetRect(const CPoint& origin, int32_t halfWidth, int32_t halfLength, uint32_t colour)
{
    m_targetShapes.push_back({kTargetRect, origin, halfWidth, halfLength, colour});
}

void CAreaView::AddTargetLine(const CPoint& origin, int32_t first, int32_t second, uint32_t colour)
{
    m_targetShapes.push_back({kTargetLine, origin, first, second, colour});
}

void CAreaView::ClearTargetShapes()
{
    m_targetShapes.clear();
}

// A direction step is 22.5 degrees, computed in whole numbers: angle 90 and direction 3 give 45 +
// 135 / 2 = 45 + 67 = 112, and the cone's arc then runs from 112 to 202.
int32_t CAreaView::TargetConeStart(int32_t angle, int32_t direction)
{
    return angle / 2 + int32_t(direction * 45 / 2);
}

// Draws the stored shapes in the order they were added, and only while the targeting cursor is
// shown. The pointer is taken to world coordinates and back through the last rendered position; a
// negative coordinate in either form suppresses all shapes for this call.
void CAreaView::DrawTargetShapes(CVidDisplay* pDisplay)
{
    (void)pDisplay;
    if (m_targetShapes.empty() || !m_pArea)
        return;
    const CPoint world = ViewToWorld(ScreenToView(m_pArea->m_pointerPosition));
    if (world.x < 0 || world.y < 0)
        return;
    const CPoint q = ToView(*this, world);
    if (q.x < 0 || q.y < 0)
        return;
    const CGameCursor* cursor = GameCursorGet();
    if (!cursor || cursor->m_nCurrentCursor != kTargetingCursor)
        return;
    // The pulse swings between -4 and 2 pixels: the sine gives -3 to 3, less 1, and the fraction
    // is cut off.
    const int32_t p = int32_t(std::sin(float(PellixGetTicks()) / 180.0f) * 3.0f - 1.0f);
    for (const CTargetShape& shape : m_targetShapes) {
        // Meaningful only where m_origin is a world point. The circle ignores it and adds m_origin
        // to the pointer instead.
        const CPoint o = ToView(*this, shape.m_origin);
        switch (shape.m_kind) {
        case kTargetCircle:
            // The vertical radius is 9/16 of the horizontal one, so 160 across becomes 90 down.
            // The cone below uses the same ratio.
            DrawPulsingArcs(VidPoint{q.x + shape.m_origin.x, q.y + shape.m_origin.y}, shape.m_first,
                            shape.m_first * 9 / 16, shape.m_colour);
            break;
        case kTargetCone: {
            const int32_t start = TargetConeStart(shape.m_second, AimDirection(o, q));
            BeginPreviewState();
            VidDrawArc(start, start + shape.m_second, VidPoint{o.x, o.y}, shape.m_colour, false, 0, shape.m_first + p,
                       shape.m_first * 9 / 16 + p, 2.0f);
            DrawPopState();
            break;
        }
        case kTargetRect: {
            const int32_t w = shape.m_first, l = shape.m_second;
            // The rectangle is centred on the pointer; its origin only sets the direction it
            // faces. The corners are built around (0, 0) and turned first, and the pointer is
            // added when the edges are drawn. A positive pulse pushes all four sides outward.
            CPoint corners[4] = {{-w - p, -l - p}, {w + p, -l - p}, {w + p, l + p}, {-w - p, l + p}};
            RotatePoints(corners, 4, AimDirection(o, q) * 45 / 2);
            const uint32_t colour = kPreviewAlpha | (shape.m_colour & 0xFFFFFF);
            BeginPreviewState();
            for (int i = 0; i < 4; ++i) {
                const CPoint& a = corners[i];
                // The modulo joins the fourth corner back to the first and closes the outline.
                const CPoint& b = corners[(i + 1) % 4];
                DrawWideLine(DrawScaleX(float(q.x + a.x)), DrawScaleY(float(q.y + a.y)), DrawScaleX(float(q.x + b.x)),
                             DrawScaleY(float(q.y + b.y)), 1.5f, colour, colour);
            }
            DrawPopState();
            break;
        }
        case kTargetLine: {
            const uint32_t colour = kPreviewAlpha | (shape.m_colour & 0xFFFFFF);
            BeginPreviewState();
            // The pulse shifts both ends by the same amount, so the line moves diagonally and
            // keeps its length.
            DrawWideLine(DrawScaleX(float(o.x + p)), DrawScaleY(float(o.y + p)), DrawScaleX(float(q.x + p)),
                         DrawScaleY(float(q.y + p)), 4.5f, colour, colour);
            DrawPopState();
            break;
        }
        default:
            break;
        }
    }
}

// Only the centre is converted from world to view; width and height are passed on unchanged.
void CAreaView::DrawEllipseAt(const CPoint& world, int32_t width, int32_t height, uint32_t colour)
{
    const CPoint at = ToView(*this, world);
    DrawEllipse(VidPoint{at.x, at.y}, width, height, colour);
}

void CAreaView::DrawRectAt(CVidDisplay* pDisplay, const CRect& world, uint32_t colour)
{
    if (!pDisplay)
        return;
    CRect r = world;
    // A drag may run up or to the left. Ordering the edges first ensures that the corner converted
    // as top left really is the top left one.
    r.NormalizeRect();
    const CPoint topLeft = ToView(*this, CPoint(r.left, r.top));
    const CPoint bottomRight = ToView(*this, CPoint(r.right, r.bottom));
    const VidRect rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // The clip ends one pixel inside the view rectangle's right and bottom edges: a view from 0 to
    // 640 is clipped at 639.
    const VidRect clip{m_viewRect.left, m_viewRect.top, m_viewRect.right - 1, m_viewRect.bottom - 1};
    pDisplay->DrawRectOutline(rect, clip, colour);
}

void CAreaView::FadeScreen(CVidDisplay* pDisplay, uint32_t colour, int32_t alpha)
{
    // The fade itself is the view's fade step; here the colour is only
    // made ready for the display.
    if (pDisplay && alpha != 255)
        (void)pDisplay->ApplyBrightnessContrast(colour);
}
