#include "tarvon/area/CGameText.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/screens/CScreenMap.h"

#include <algorithm>

namespace {

bool MapScreenActive()
{
    const CScreenMap* map = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenMap : nullptr;
    return map && map->IsActive();
}

} // namespace

void CGameText::Render()
{
    if (!m_area)
        return;
    if (!m_area->m_bDrawingOverlays) {
        m_area->m_overlayList.AddTail(reinterpret_cast<void*>(intptr_t(m_id)));
        return;
    }
    if (MapScreenActive() || !HasFont())
        return;
    const CAreaView& view = m_area->m_view;
    const int32_t viewWidth = view.m_viewRect.Width(), viewHeight = view.m_viewRect.Height();
    const char* text = m_text.GetString();
    const int32_t w = std::min(m_pFont->GetStringWidth(text, m_wrapWidth) + 1, viewWidth);
    const int32_t h = m_pFont->GetStringHeight(text, w);
    // In world pixels: the text's rectangle and the part of the world the
    // view shows.
    const CRect box(m_position.x - w / 2, m_position.y - h / 2 - m_height, m_position.x - w / 2 + w,
                    m_position.y - h / 2 - m_height + h);
    const CPoint& corner = view.m_lastRenderPosition;
    const CRect shown(std::max(box.left, corner.x), std::max(box.top, corner.y),
                      std::min(box.right, corner.x + viewWidth), std::min(box.bottom, corner.y + viewHeight));
    if (shown.left >= shown.right || shown.top >= shown.bottom)
        return;
    if (m_position.x < shown.left || m_position.x >= shown.right || m_position.y < shown.top
        || m_position.y >= shown.bottom)
        return;
    // To the screen through the view's offset and zoom.
    const CRect& screen = view.m_screenRect;
    const auto scaleX = [&](int32_t v) { return int32_t(int64_t(v) * screen.Width() / std::max(viewWidth, 1)); };
    const auto scaleY = [&](int32_t v) { return int32_t(int64_t(v) * screen.Height() / std::max(viewHeight, 1)); };
    // A text near an edge of the view is moved in whole rather than cut
    // short: a region's line by the right edge stays readable.
    const int32_t drawWidth = scaleX(w), drawHeight = scaleY(h);
    const int32_t left = std::max(screen.left, std::min(screen.left + scaleX(box.left - corner.x),
                                                        screen.right - drawWidth));
    const int32_t top = std::max(screen.top, std::min(screen.top + scaleY(box.top - corner.y),
                                                      screen.bottom - drawHeight));
    m_pFont->SetColor(0xFF000000u | m_color);
    // Shadowed always; boxed in the second engine mode.
    const uint64_t options = (uint64_t(1) << 32) | (g_engineIdentity.engineMode == 2 ? uint64_t(1) << 40 : 0);
    m_pFont->DrawString(text, left, top, drawWidth, drawHeight,
                        GuiClip{screen.left, screen.top, screen.Width(), screen.Height()}, GUI_ALIGN_CENTER, options);
}
