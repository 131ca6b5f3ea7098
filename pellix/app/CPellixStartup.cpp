// The application's share of start-up: the display, the resources, the
// screens, the window size and the frame loop.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FrameLoop.h"
#include "pellix/app/FrameRate.h"
#include "pellix/app/WindowSizing.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformDevice.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/VidPointer.h"
#include "pellix/warp/CWarp.h"

#include <string>

namespace {
// The four functions below are the hooks CreateDisplay hands to the pointer drawing. Each looks up
// g_pPellix anew on every call, so without an application object they answer null, false or a
// default point.
int32_t* PointerDrawnFlag()
{
    return g_pPellix ? &g_pPellix->m_bPointerDrawn : nullptr;
}

bool SystemPointer()
{
    return g_pPellix && g_pPellix->GetDisplay() && g_pPellix->GetDisplay()->m_bHardwareCursor;
}

CPoint PointerPosition()
{
    return g_pPellix ? g_pPellix->m_lastMousePoint : CPoint{};
}

// The rectangle goes to whichever screen is active at that moment; with none active it is dropped.
void PointerRectangle(const CRect& rectangle)
{
    if (g_pPellix && g_pPellix->GetActiveEngine())
        g_pPellix->GetActiveEngine()->OnPointerDrawn(rectangle);
}
}

void CPellix::CreateDisplay()
{
    int width = GetPrivateProfileInt("Graphics", "Width", 1024);
    int height = GetPrivateProfileInt("Graphics", "Height", 768);
    // Any non-zero setting turns this on. The device only picks the default: without a stored
    // value a slow device gets 1 and others 0.
    bool redraw = GetPrivateProfileInt("Graphics", "Redraw Entire Screen", IsSlowDevice() ? 1 : 0) != 0;
    bool hardwareCursor = GetPrivateProfileInt("Graphics", "Hardware Mouse Cursor", 1) != 0;
    delete m_pDisplay;
    m_pDisplay = new CAppDisplay(width, height, redraw, hardwareCursor);
    VidPointerHooks pointer;
    pointer.pointerDrawnFlag = PointerDrawnFlag;
    pointer.systemPointer = SystemPointer;
    pointer.pointerPosition = PointerPosition;
    pointer.pointerRectangle = PointerRectangle;
    VidSetPointerHooks(pointer);
}

void CPellix::LoadFontNames()
{
    struct FontName {
        const char* key;
        const char* fallback;
        CString CPellix::*field;
    };
    // Each row ties a settings key and its fallback to the member that receives the name, so a
    // further font needs a row here and a CString member.
    static const FontName kFonts[] = {
        {"F NORMAL", "NORMAL", &CPellix::m_fontNormal},        {"F TOLVEN", "TOLVEN", &CPellix::m_fontTolven},
        {"F STONEBIG", "STONEBIG", &CPellix::m_fontStoneBig},  {"F STONESML", "STONESML", &CPellix::m_fontStoneSmall},
        {"F TOOLFONT", "TOOLFONT", &CPellix::m_fontTool},      {"F FLOATTXT", "FLOATTXT", &CPellix::m_fontFloatText},
    };
    char buffer[128];
    for (const FontName& font : kFonts) {
        GetPrivateProfileString("Program Options", font.key, font.fallback, buffer, sizeof(buffer));
        this->*font.field = buffer;
    }
}

void CPellix::InitResources()
{
    LoadFontNames();
    dimmStartup(false);
}

void CPellix::ParseCommandLine()
{
    // The free function works on a std::string by reference, so the member is copied out and
    // whatever text remains is copied back.
    std::string text = m_commandLine.GetString();
    ::ParseCommandLine(text, m_startRequest);
    m_commandLine = text.c_str();
}

void CPellix::Initialize()
{
    PellixLog("%s %s\n", g_engineIdentity.displayName.GetString(), GetVersionString().GetString());
    InitializeEngines();
    // The display's own size goes through SetWindowSize so that the virtual size and the offsets
    // are derived from it before the start counts as done.
    if (m_pDisplay)
        SetWindowSize(m_pDisplay->m_nRealWidth, m_pDisplay->m_nRealHeight);
    m_bInitialized = 1;
    ApplyMaximumFrameRate();
}

void CPellix::Run()
{
    PrepareRun();
    PellixRunFrameLoop(*this);
}

void CPellix::PrepareRun()
{
    // This platform hands over no command-line text.
    m_commandLine.Empty();
    ParseCommandLine();
    // FatalExit does not return, so the options and screens are reached only after graphics and
    // sound have started.
    if (!StartGraphicsAndSound())
        FatalExit(-1, nullptr, nullptr);
    LoadOptions();
    Initialize();
}

void CPellix::SetWindowSize(int width, int height)
{
    if (!m_pDisplay)
        return;
    PellixWindowSize size = ComputeWindowSize(width, height);
    m_pDisplay->m_nRealWidth = size.realWidth;
    m_pDisplay->m_nRealHeight = size.realHeight;
    m_pDisplay->m_nVirtualWidth = size.virtualWidth;
    m_pDisplay->m_nVirtualHeight = size.virtualHeight;
    int drawableWidth = 0, drawableHeight = 0;
    m_pDisplay->GetDrawableSize(drawableWidth, drawableHeight);
    // Centres the picture: a drawable height of 1080 with a real height of 1050 gives an offset of
    // 15. A picture larger than the drawable gives a negative offset.
    m_pDisplay->m_nOffsetY = (drawableHeight - size.realHeight) / 2;
    m_pDisplay->m_nOffsetX = (drawableWidth - size.realWidth) / 2;
    m_pDisplay->ApplySizes(drawableWidth, drawableHeight);
    // Must follow the new virtual size, because the game's override picks its interface label from
    // m_nVirtualWidth.
    UpdateResolution();
    if (m_pActiveEngine)
        m_pActiveEngine->PrepareRender();
}
