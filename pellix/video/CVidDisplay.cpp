/*
 * Sets up the window and GL context, gives image code its pixel layout and colour adjustment, and
 * converts between virtual, window and drawable coordinates. Start creates the window and passes
 * it to AttachWindow, which settles the channel order; Install comes after that, because it
 * derives the colour shifts from this order. Effects are composed in a streaming buffer:
 * BeginEffectBuffer obtains it, the cell and polygon calls write into it, and BlitEffectBuffer
 * draws it. Present ends a frame, saving a requested screenshot before it draws the pointer.
 */
#include "pellix/video/CVidDisplay.h"

#include "libgui/GuiFont.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/BuildInfo.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawImageQuad.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidPointer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "stb_image_write.h"

// The number of fade levels, shared by all displays. A level equal to it means no fade, which is
// where the constructor starts.
uint8_t CVidDisplay::s_nFadeLength = 30;
CVidDisplay::DefaultFontHook CVidDisplay::s_pDefaultFontHook = nullptr;

namespace {
void PutU16(uint8_t* p, uint16_t v)
{
    // Bytes are written lowest first by hand, so the bitmap header does not depend on the
    // machine's byte order or on struct padding.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct SafeZone {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

SafeZone GetSafe()
{
    SafeZone z{};
    VidGetSafeZone(z.left, z.top, z.right, z.bottom);
    return z;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    // Closing comes first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}
}

CVidDisplay::CVidDisplay()
    : m_nFadeLevel(s_nFadeLength), m_nCreationTime(PellixGetTicks())
{
}

CVidDisplay::~CVidDisplay()
{
    ReleaseTextures();
    // Another display may be installed by now, and its registration has to survive.
    if (VidGetImageDisplay() == this)
        VidSetImageDisplay(nullptr);
}

bool CVidDisplay::Start()
{
    m_nBackend = GetPrivateProfileInt("Graphics", "Backend", 0);
    // A configured backend that is not supported falls back to 0.
    if (!DrawBackendSupported(m_nBackend))
        m_nBackend = 0;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RETAINED_BACKING, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);

    if (lua_State* L = PellixGetLua()) {
        // The version is ours, but quote it safely all the same.
        lua_pushstring(L, TarvonBuildVersion());
        lua_setglobal(L, "versionString");
    }
    SDL_SetHint("SDL_IOS_ORIENTATIONS", "LandscapeLeft LandscapeRight");

    // These bounds remain in use if SDL cannot report the display's.
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    // The longer side becomes the width, so a display reported as 768 by 1024 still gets a 1024 by
    // 768 landscape window.
    m_pWindow = SDL_CreateWindow(g_engineIdentity.displayName.GetString(), bounds.x, bounds.y, std::max(bounds.w, bounds.h),
                                 std::min(bounds.w, bounds.h),
                                 SDL_WINDOW_FULLSCREEN | SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS |
                                     SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_pWindow) {
        PellixLog("Display: no window: %s", SDL_GetError());
        return false;
    }
    m_pContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pContext) {
        PellixLog("Display: no GL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_pWindow, m_pContext);
    AttachWindow(m_pWindow, m_pContext);
    return true;
}

void CVidDisplay::AttachWindow(SDL_Window* window, void* context)
{
    m_pWindow = window;
    m_pContext = context;
    DrawSetWindow(window);
    // The wanted channel order is given before DrawInit and read back after it, since
    // initialisation may settle on the other one.
    DrawSetUploadBGRA(m_bBlueFirst);
    DrawInit();
    // The layer uploads blue-first only where GL can take it.
    m_bBlueFirst = DrawGetUploadBGRA();
    // On a high-density display the drawable has more pixels than the window has units: 2048
    // against 1024 gives a pixel scale of 2. A window width of 0 falls back to 1.
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    SetImageSize(drawableWidth, drawableHeight);
    m_fPixelScale = windowWidth ? float(drawableWidth) / float(windowWidth) : 1.0f;
    DrawSetScreenSize(windowWidth, windowHeight);
    DrawResetState();
    DrawPresent();
    const SafeZone safe = GetSafe();
    m_nViewportOffsetX = safe.left;
    m_nViewportOffsetY = safe.top;
}

void CVidDisplay::SetImageSize(int width, int height)
{
    m_nImageWidth = width;
    m_nImageHeight = height;
    VidSetDrawableSize(width, height);
    // Glyphs are rasterised for the drawable's pixels.
    GuiFontFlushAll();
}

void CVidDisplay::SetDefaultFontHook(DefaultFontHook hook)
{
    s_pDefaultFontHook = hook;
}

bool CVidDisplay::Install()
{
    // The colour table and the images' colour factors come from this display.
    std::fill(VidColorTable(), VidColorTable() + 256, 0xFFFFFFFFu);
    // The hook runs last so that whatever it loads finds this display registered and its colour
    // shifts set.
    VidSetImageDisplay(this);
    InitPixelFormat();
    if (s_pDefaultFontHook)
        s_pDefaultFontHook();
    return true;
}

bool CVidDisplay::InitPixelFormat()
{
    // Green sits in the middle byte in both layouts; only red and blue trade places. The masks
    // must follow the shifts, so changing m_bBlueFirst later calls for another run of this method.
    m_nRedShift = m_bBlueFirst ? 16 : 0;
    m_nGreenShift = 8;
    m_nBlueShift = m_bBlueFirst ? 0 : 16;
    m_redMask = 0xFFu << m_nRedShift;
    m_greenMask = 0xFFu << m_nGreenShift;
    m_blueMask = 0xFFu << m_nBlueShift;
    // ReleaseTextures walks this many slots, so the limit is recorded for it here.
    m_nTextureReleaseCount = DrawGetTextureLimit();
    m_bitmapImages[0].SetResRef("circle00");
    return true;
}

void CVidDisplay::ApplyViewport()
{
    const SafeZone safe = GetSafe();
    DrawViewport(safe.left + m_nViewportOffsetX, safe.top + m_nViewportOffsetY, safe.Width(), safe.Height());
    // The projection spans the virtual size, so drawing coordinates stay virtual whatever the size
    // of the viewport in pixels.
    DrawSetOrtho(0, VidVirtualWidth(), VidVirtualHeight(), 0, 0);
}

void CVidDisplay::SetViewportOffsetX(int offset)
{
    m_nViewportOffsetX = offset;
    ApplyViewport();
}

void CVidDisplay::SetViewportOffsetY(int offset)
{
    m_nViewportOffsetY = offset;
    ApplyViewport();
}

CPoint CVidDisplay::WindowToScreen(CPoint window) const
{
    const SafeZone safe = GetSafe();
    CPoint p;
    // Multiplying before dividing keeps the fraction that integer division would drop early. An
    // empty area gives 0 where it would otherwise divide by zero.
    p.x = safe.Width() ? (window.x - safe.left - m_nViewportOffsetX) * VidVirtualWidth() / safe.Width() : 0;
    p.y = safe.Height() ? (window.y - m_nViewportOffsetY) * VidVirtualHeight() / safe.Height() : 0;
    return p;
}

CPoint CVidDisplay::VirtualToWindowPoint(CPoint point) const
{
    const int vw = VidVirtualWidth(), vh = VidVirtualHeight();
    CPoint p;
    p.x = vw ? point.x * m_nImageWidth / vw - m_nViewportOffsetX : 0;
    p.y = vh ? point.y * m_nImageHeight / vh - m_nViewportOffsetY : 0;
    return p;
}

CPoint CVidDisplay::CenterInScreen(int x, int y, int width, int height) const
{
    // Subtracting the margins turns a screen point into one relative to a centred box. On a 1024
    // by 768 screen an 800 by 600 box has margins of 112 and 84, so the point 112, 84 becomes 0,
    // 0.
    return CPoint{x - (VidVirtualWidth() - width) / 2, y - (VidVirtualHeight() - height) / 2};
}

void ScissorToScreenRect(const CVidDisplay& display, const CRect& r)
{
    const int vw = VidVirtualWidth(), vh = VidVirtualHeight();
    // Without a virtual size nothing can be scaled, and the scissor is made empty.
    if (vw == 0 || vh == 0) {
        DrawScissor(0, 0, 0, 0);
        return;
    }
    const int W = display.m_nImageWidth, H = display.m_nImageHeight;
    // GL measures a scissor box from the bottom left, so y starts at the distance from the
    // rectangle's bottom to the screen's. With a virtual height of 768, an image height of 1536
    // and a bottom of 700 that is 68 * 2 = 136, before the offset.
    DrawScissor(r.left * W / vw + display.m_nViewportOffsetX, (vh - r.bottom) * H / vh + display.m_nViewportOffsetY,
                (r.right - r.left) * W / vw, (r.bottom - r.top) * H / vh);
}

void CVidDisplay::EnableScissor()
{
    DrawEnable(GL_SCISSOR_TEST);
}

void CVidDisplay::DisableScissor()
{
    DrawDisable(GL_SCISSOR_TEST);
}

uint32_t CVidDisplay::RGBToPixel(uint32_t rgb) const
{
    // The input has red in its lowest byte. The result carries no alpha, so callers that need an
    // opaque pixel must add it.
    return ((rgb & 0xFF) << m_nRedShift) | (((rgb >> 8) & 0xFF) << m_nGreenShift) |
           (((rgb >> 16) & 0xFF) << m_nBlueShift);
}

uint32_t CVidDisplay::ApplyBrightnessContrast(uint32_t rgb) const
{
    uint32_t out = 0;
    // The channels are handled alike and keep their places. Brightness comes before contrast, so
    // contrast also scales the lift: brightness 55 takes 0 to 56, and contrast 4 then makes that
    // 84.
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = (rgb >> shift) & 0xFF;
        if (m_nBrightness > 0)
            c = 255 - ((255 - c) * (255u - m_nBrightness)) / 256;
        if (m_nContrast > 0)
            c = std::min(255u, ((m_nContrast + 8u) * c) / 8);
        out |= c << shift;
    }
    return out;
}

bool CVidDisplay::FillScreenBlack()
{
    const CRect screen{0, 0, VidVirtualWidth(), VidVirtualHeight()};
    // Brightness lifts black as well, so the fill uses the adjusted black to match images drawn
    // with the same settings.
    DrawFillRect(screen, screen, ApplyBrightnessContrast(0) | 0xFF000000u);
    return true;
}

int CVidDisplay::FadeAlpha() const
{
    // A length of 0 means no fade and would otherwise divide by zero. With length 30, level 0
    // gives 255, level 15 gives 127 and level 30 gives 0.
    if (s_nFadeLength == 0)
        return 0;
    return int((1.0f - float(m_nFadeLevel) / float(s_nFadeLength)) * 255.0f);
}

void CVidDisplay::DrawFadeOverlay(const CRect& rectangle)
{
    // The overlay is plain colour, so texturing is switched off. It stays off afterwards, and code
    // that draws textures next must enable it again, as BlitEffectBuffer does.
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(ApplyBrightnessContrast(0) | (uint32_t(FadeAlpha()) << 24));
    DrawRectQuad(rectangle, rectangle);
    DrawDisable(GL_BLEND);
}

bool CVidDisplay::BeginEffectBuffer(const CRect& rectangle, uint32_t flags)
{
    // The filter is remembered because BlitEffectBuffer has to pass the same one when it binds the
    // texture again.
    m_nEffectFilter = (flags & VIDFLAG_NEAREST) ? GL_NEAREST : GL_LINEAR;
    m_pEffectPixels = DrawStreamAlloc(rectangle.Width(), rectangle.Height(), m_nEffectFilter);
    m_rEffect = rectangle;
    return true;
}

void CVidDisplay::ClearEffectBuffer()
{
    if (!m_pEffectPixels || m_rEffect.Width() <= 0)
        return;
    // Rows are cleared one at a time because the stream's pitch can be wider than the rectangle,
    // and the bytes beyond it are not part of this buffer.
    for (int row = 0; row < m_rEffect.Height(); ++row)
        std::memset(m_pEffectPixels + size_t(row) * size_t(DrawStreamPitch()), 0, size_t(m_rEffect.Width()) * 4);
}

bool CVidDisplay::DrawCellToEffectBuffer(CVidCell& image, int x, int y, uint32_t flags, int transparency)
{
    // The last argument selects the decoding: 0 writes colours, and 1, used by the mask version
    // below, writes a mask. Both clip to the buffer's rectangle.
    return image.RenderToEffectBuffer(x, y, m_rEffect, flags | VIDFLAG_DECODE_ONLY, transparency, 0);
}

bool CVidDisplay::DrawCellMaskToEffectBuffer(CVidCell& image, int x, int y, uint32_t flags, int transparency)
{
    return image.RenderToEffectBuffer(x, y, m_rEffect, flags | VIDFLAG_DECODE_ONLY, transparency, 1);
}

bool CVidDisplay::BlitEffectBuffer(int x, int y, const CRect& source, int offsetX, int offsetY, const CRect& clip,
                                   uint32_t flags)
{
    if (!m_pEffectPixels)
        return false;
    // A mirrored image has its anchor measured from the opposite edge: offset 30 in a source 100
    // wide becomes 70.
    if (flags & VIDFLAG_MIRROR_X)
        offsetX = source.Width() - offsetX;
    if (flags & VIDFLAG_MIRROR_Y)
        offsetY = source.Height() - offsetY;
    // Binds the buffer's streaming texture again; texture coordinates are
    // relative to the buffer's rectangle in it.
    DrawStreamAlloc(0, 0, m_nEffectFilter);
    DrawEnable(GL_TEXTURE_2D);
    DrawImageQuadClipped(x - offsetX, y - offsetY, source, clip, flags | VIDFLAG_ENTRY0_TRANSPARENT);
    return true;
}

bool CVidDisplay::FillEffectBufferPolygon(const CVidPolyPoint* points, int count, uint32_t flags, bool convex)
{
    DrawColor(0xFFFFFFFFu);
    if (!m_pEffectPixels)
        return false;
    CVidPoly poly;
    poly.SetPoints(points, count);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(m_pEffectPixels);
    // The caller vouches for the shape: convex selects the monotone filler, and other outlines
    // need the general one.
    if (convex)
        return poly.FillMonotone(pixels, DrawStreamPitch(), m_rEffect, 0xFFFFFFFFu, flags, CPoint{});
    return poly.FillPolygon(pixels, DrawStreamPitch(), m_rEffect, 0xFFFFFFFFu, flags, CPoint{});
}

bool CVidDisplay::FillEffectBufferRect(uint32_t flags, const CRect& r)
{
    const CVidPolyPoint corners[4] = {{int16_t(r.left), int16_t(r.top)},
                                      {int16_t(r.right), int16_t(r.top)},
                                      {int16_t(r.right), int16_t(r.bottom)},
                                      {int16_t(r.left), int16_t(r.bottom)}};
    // Bits 4 and 5 of the drawing flags move down to bits 2 and 3 of the fill mode, and bit 1 is
    // always set, so 0x30 becomes 0xE. The corners are narrowed to 16 bits, which limits the
    // rectangle's coordinates.
    FillEffectBufferPolygon(corners, 4, ((flags >> 2) & 0xC) | 2, true);
    return true;
}

bool CVidDisplay::DrawPolygonToEffectBuffer(const CVidPolyPoint* points, int count, uint32_t mode, bool secondMode)
{
    if (!m_pEffectPixels || !points || count < 3)
        return false;
    uint32_t fill = mode & (VIDPOLY_FILL | VIDPOLY_MIRRORED | VIDPOLY_BOTTOM_UP);
    if (secondMode)
        fill &= ~uint32_t(VIDPOLY_FILL);
    CVidPoly poly;
    poly.SetPoints(points, count);
    // This clip starts at 0, 0, so the points are relative to the buffer's corner;
    // FillEffectBufferPolygon clips to m_rEffect itself.
    const CRect buffer{0, 0, m_rEffect.Width(), m_rEffect.Height()};
    return poly.FillPolygon(reinterpret_cast<uint32_t*>(m_pEffectPixels), DrawStreamPitch(), buffer, 0, fill, CPoint{});
}

float CVidDisplay::GetCaptureScale() const
{
    // This equals the plain height ratio only for a virtual height of 768. For an image 1200 high
    // and a virtual height of 600 it gives about 1.78, where GetDisplayScale gives 2.
    return 1.0f + float(m_nImageHeight - VidVirtualHeight()) / 768.0f;
}

float CVidDisplay::GetDisplayScale() const
{
    const int virtualHeight = VidVirtualHeight();
    return virtualHeight > 0 && m_nImageHeight > 0 ? float(m_nImageHeight) / float(virtualHeight) : 1.0f;
}

bool CVidDisplay::CaptureBitmap(uint8_t*& out, const CRect& rectangle, uint32_t& outSize, int step, bool* pAllWhite)
{
    // The outputs are cleared before the checks, so a refused capture leaves null and 0. On
    // success the caller owns the array and must release it with delete[].
    out = nullptr;
    outSize = 0;
    if (pAllWhite)
        *pAllWhite = false;
    const int width = rectangle.Width(), height = rectangle.Height();
    if (step < 1 || width < step || height < step) {
        PellixLog("Display: capture of %dx%d with step %d refused", width, height, step);
        return false;
    }
    const int columns = width / step, rows = height / step;
    // BMP rows are padded to a multiple of four bytes: 5 columns need 15 and take 16. The array
    // starts zeroed, which also fills the padding and the header fields not set below.
    const uint32_t rowBytes = (uint32_t(columns) * 3 + 3) & ~3u;
    const uint32_t fileSize = rowBytes * uint32_t(rows) + 54;
    uint8_t* file = new uint8_t[fileSize]();
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file + 2, fileSize);
    PutU32(file + 10, 54);
    PutU32(file + 14, 40);
    PutU32(file + 18, uint32_t(columns));
    PutU32(file + 22, uint32_t(rows));
    PutU16(file + 26, 1);
    PutU16(file + 28, 24);
    PutU32(file + 46, 0x01000000u);

    // An all-white screen is a valid picture: the pre-fill is only what
    // shows where GL reads nothing.
    std::vector<uint8_t> read(size_t(width) * height * 4, 0xFF);
    // GL counts rows from the bottom, so the rectangle's bottom edge gives the first row to read.
    DrawReadPixels(rectangle.left, m_nImageHeight - rectangle.bottom, width, height, read.data());
    if (pAllWhite) {
        bool white = true;
        // Alpha is ignored, and the scan stops at the first pixel that is not white.
        for (size_t i = 0; white && i < read.size(); i += 4)
            white = read[i] == 0xFF && read[i + 1] == 0xFF && read[i + 2] == 0xFF;
        *pAllWhite = white;
    }

    for (int row = 0; row < rows; ++row) {
        // GL delivers the bottom row first and BMP stores it first, so no flip is needed.
        uint8_t* out24 = file + 54 + size_t(row) * rowBytes;
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * step;
            // The last column also takes the pixels left over by the division: width 10 with step
            // 3 gives columns of 3, 3 and 4 pixels. Left-over rows are dropped.
            const int x1 = column == columns - 1 ? width : x0 + step;
            uint32_t sum[3] = {};
            for (int y = row * step; y < row * step + step; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += read[(size_t(y) * width + x) * 4 + c];
            const uint32_t count = uint32_t((x1 - x0) * step);
            // The pixels were read as red, green, blue, and BMP wants blue first.
            out24[column * 3 + 0] = uint8_t(sum[2] / count);
            out24[column * 3 + 1] = uint8_t(sum[1] / count);
            out24[column * 3 + 2] = uint8_t(sum[0] / count);
        }
    }
    out = file;
    outSize = fileSize;
    return true;
}

bool CVidDisplay::SaveScreenshot()
{
    std::error_code ec;
    dimmCreateDirectories("home:/ScrnShot/");
    const bool bmp = GetPrivateProfileInt("Program Options", "BMP Screensaves", 0) == 1;
    const char* extension = bmp ? ".bmp" : ".png";
    std::string path;
    // The counter is a member, so a later call resumes at the last number instead of probing from
    // the start. An error from exists reads as not found and ends the loop.
    for (;; ++m_nScreenshotCounter) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s%s%03d%s", "home:/ScrnShot/", m_sScreenshotPrefix.c_str(),
                      m_nScreenshotCounter, extension);
        path = dimmResolvePath(name);
        if (!std::filesystem::exists(path, ec))
            break;
    }
    if (bmp) {
        uint8_t* file = nullptr;
        uint32_t size = 0;
        if (!CaptureBitmap(file, CRect{0, 0, m_nImageWidth, m_nImageHeight}, size, 1))
            return false;
        const bool ok = WriteWholeFile(path, file, size);
        delete[] file;
        return ok;
    }
    const int width = m_nImageWidth, height = m_nImageHeight;
    if (width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> read(rowBytes * height);
    DrawReadPixels(0, 0, width, height, read.data());
    std::vector<uint8_t> topDown(read.size());
    for (int y = 0; y < height; ++y) {
        // PNG data starts with the top row, so the rows read from GL are reversed.
        const uint8_t* src = &read[size_t(height - 1 - y) * rowBytes];
        uint8_t* dst = &topDown[size_t(y) * rowBytes];
        std::memcpy(dst, src, rowBytes);
        // The alpha left in the frame buffer is no part of the picture, so the image is made
        // opaque.
        for (size_t x = 3; x < rowBytes; x += 4)
            dst[x] = 255;
    }
    return stbi_write_png(path.c_str(), width, height, 4, topDown.data(), int(rowBytes)) != 0;
}

void CVidDisplay::Present(bool pointer)
{
    if (m_bScreenshotRequested) {
        // The picture is read before the pointer is drawn below and before presenting, after which
        // the back buffer may no longer hold the frame. The request is cleared even if saving
        // fails, so it is not retried each frame.
        SaveScreenshot();
        m_bScreenshotRequested = false;
    }
    if (pointer) {
        // The pointer's rectangle and drawn flag are reset first, so that they describe this
        // frame's pointer and not the last one's.
        m_rPointer = CRect{};
        if (int32_t* drawn = VidPointerDrawnFlag())
            *drawn = 0;
        DrawPointer();
    }
    DrawPresent();
}

void CVidDisplay::ReleaseTextures()
{
    for (int slot = 0; slot < m_nTextureReleaseCount; ++slot)
        DrawReleaseTexture(slot);
}
