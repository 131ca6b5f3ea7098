/*
 * Runs a timed slide-show: OnUpdate counts down the current row's time and moves on through
 * TakeRow, while OnRender draws only as long as m_nRedraws is above 0. A current row of -1 means
 * that the loaded table has not been started. Return, Escape and the mouse presses go through
 * Skip, which only ends the time and leaves the change of row to a later update. The end of the
 * program passes through m_bDone from OnUpdate to the next OnRender.
 */
#include "tarvon/screens/CScreenAI.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"

#include <SDL_keycode.h>
#include <cstdio>

namespace {

constexpr int kSplashBitmapType = 1;

} // namespace

CScreenAI::CScreenAI() : CTarvonEngine(kShortKeyTable)
{
    m_table.Load(CResRef("SPLASHSC"));
}

void CScreenAI::OnActivate()
{
    // When the screen is opened again in mid-show, the picture needs new redraws, since OnRender
    // draws nothing once m_nRedraws is 0.
    if (m_nCurrentRow != -1)
        m_nRedraws = kRedraws;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = 0;
}

// A row outside the table takes the table's default for both values, and a count that is not a
// number becomes 0. If the bitmap does not exist, m_image and m_nRedraws stay as they were, so no
// new picture is drawn during this row's time.
void CScreenAI::TakeRow(int row)
{
    m_nCurrentRow = int16_t(row);
    const int columns = m_table.GetColumnCount();
    const bool inTable = row < m_table.GetRowCount() && columns > 0;
    const CString name = inTable ? m_table.GetAtPosition(0, row) : m_table.GetDefault();
    const CString count = inTable && columns >= 2 ? m_table.GetAtPosition(1, row) : m_table.GetDefault();
    int value = 0;
    m_nRemaining = std::sscanf(count.GetString(), "%d", &value) == 1 ? value : 0;
    if (dimmResExists(name.GetString(), kSplashBitmapType)) {
        m_image.SetResRef(name.GetString());
        m_nRedraws = kRedraws;
    }
}

void CScreenAI::OnUpdate()
{
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
    // Updates that come before both redraws are done still use up the picture's time, so
    // m_nRemaining can drop below 0; the later test is therefore for > 0.
    if (m_nRedraws > 0) {
        --m_nRemaining;
        return;
    }
    if (m_nCurrentRow == -1)
        TakeRow(0);
    if (m_nRemaining > 0) {
        --m_nRemaining;
        return;
    }
    if (m_nCurrentRow + 1 < m_table.GetRowCount()) {
        TakeRow(m_nCurrentRow + 1);
        return;
    }
    if (m_table.GetDefault() != kEndMark) {
        m_table.Load(CResRef("SPLASHSC2"));
        m_nCurrentRow = -1;
        if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenStart)
            SelectEngine(g_pTarvonPellix->m_pScreenStart);
    } else {
        m_bDone = 1;
    }
}

void CScreenAI::OnRender()
{
    if (m_bDone && g_pTarvonPellix)
        g_pTarvonPellix->FatalExit(-1, nullptr, nullptr);
    if (m_nCurrentRow == -1 || m_nRedraws == 0)
        return;
    CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
    const CRect screen{0, 0, VidVirtualWidth(), VidVirtualHeight()};
    if (display)
        display->m_vid.FillScreenBlack();
    else
        DrawFillRect(screen, screen, 0xFF000000u);
    VidPoint size{0, 0};
    if (m_image.GetImageDimensions(size)) {
        const int left = (VidVirtualWidth() - size.x) / 2;
        const int top = (VidVirtualHeight() - size.y) / 2;
        m_image.Render(left, top, VidRect{left, top, left + size.x, top + size.y}, 0);
    }
    --m_nRedraws;
}

void CScreenAI::Skip()
{
    if (m_nCurrentRow == -1)
        return;
    // A first row of 600 updates can be skipped once 101 have passed and 499 remain; one of fewer
    // than 500 can be skipped at once.
    if (m_nCurrentRow == 0 && m_nRemaining >= kFirstImageHold)
        return;
    m_nRemaining = 0;
}

void CScreenAI::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i) {
        switch (keys[i]) {
        case SDLK_RETURN:
        case SDLK_ESCAPE:
            Skip();
            break;
        case SDLK_PRINTSCREEN:
            if (m_nCurrentRow != -1) {
                ScreensRequestScreenshot();
                m_nRedraws = kRedraws;
            }
            break;
        default:
            break;
        }
    }
}

void CScreenAI::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
    Skip();
}

void CScreenAI::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }

void CScreenAI::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
    Skip();
}

void CScreenAI::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }
