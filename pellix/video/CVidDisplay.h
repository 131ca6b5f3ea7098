#pragma once
// The display: window and GL context, the drawing layer's start, coordinate
// conversions between window, drawable and virtual screen, brightness and
// contrast, the screen fade, the pointer, the effect buffer, screenshots and
// bitmap captures.

#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidPoly.h"
#include "pellix/video/VidTypes.h"

#include <cstdint>
#include <string>

struct SDL_Window;
class CVidCell;

// A creature's selection ellipse: centre, radii and an inset.
struct VidEllipse {
    VidPoint center;
    int rx = 0;
    int ry = 0;
    VidPoint inset;
};

class CVidDisplay {
public:
    CVidDisplay();
    ~CVidDisplay();
    CVidDisplay(const CVidDisplay&) = delete;
    CVidDisplay& operator=(const CVidDisplay&) = delete;

    bool Start();
    // Uses a window and context made elsewhere (tests, tools).
    void AttachWindow(SDL_Window* window, void* context);
    // Finishes the start: pixel format, then the application's default font.
    bool Install();
    using DefaultFontHook = void (*)();
    static void SetDefaultFontHook(DefaultFontHook hook);
    static DefaultFontHook GetDefaultFontHook() { return s_pDefaultFontHook; }
    bool InitPixelFormat();
    void ApplyViewport();
    void SetViewportOffsetX(int offset);
    void SetViewportOffsetY(int offset);
    // The rendered image's size in drawable pixels; drops every font's
    // glyphs, which were rasterised for the old size.
    void SetImageSize(int width, int height);

    CPoint WindowToScreen(CPoint window) const;
    CPoint VirtualToWindowPoint(CPoint point) const;
    CPoint CenterInScreen(int x, int y, int width, int height) const;
    void EnableScissor();
    void DisableScissor();

    uint32_t RGBToPixel(uint32_t rgb) const;
    uint32_t ApplyBrightnessContrast(uint32_t rgb) const;
    uint32_t ConvertColor(uint32_t color) const { return color; }
    bool FillScreenBlack();
    void DrawFadeOverlay(const CRect& rectangle);
    // Alpha of the fade overlay at the current level.
    int FadeAlpha() const;
    uint32_t GetTintColor() const { return m_tintColor; }

    // The effect buffer: a streaming-texture rectangle the area view composes
    // translucent sprites in before it goes to the screen as one quad.
    bool BeginEffectBuffer(const CRect& rectangle, uint32_t flags);
    // Makes every pixel of the buffer transparent: a buffer larger than the
    // frames drawn into it would otherwise show what the streaming texture
    // held there before.
    void ClearEffectBuffer();
    bool DrawCellToEffectBuffer(CVidCell& image, int x, int y, uint32_t flags, int transparency);
    bool DrawCellMaskToEffectBuffer(CVidCell& image, int x, int y, uint32_t flags, int transparency);
    // Queues the source part of the buffer with its offset point at (x, y);
    // flags 0x10 and 0x20 mirror it around that point. The draw colour is
    // the caller's.
    bool BlitEffectBuffer(int x, int y, const CRect& source, int offsetX, int offsetY, const CRect& clip,
                          uint32_t flags);
    bool FillEffectBufferPolygon(const CVidPolyPoint* points, int count, uint32_t flags, bool convex);
    bool FillEffectBufferRect(uint32_t flags, const CRect& rectangle);
    // Masks the buffer under a polygon given in buffer pixels. Mode bit 0
    // clears the covered pixels, otherwise their alpha is halved; bits 2
    // and 3 mirror columns and rows, for a buffer that goes out mirrored.
    // The second mask mode only ever halves: walls an object shows through
    // dimly. False without a buffer or for fewer than three points.
    bool DrawPolygonToEffectBuffer(const CVidPolyPoint* points, int count, uint32_t mode, bool secondMode);
    bool EffectBufferNoOp() { return true; }
    // The effect buffer's pixels (rows DrawStreamPitch() apart), or null.
    uint8_t* GetEffectPixels() const { return m_pEffectPixels; }
    // The GL filter the effect buffer was begun with (nearest or linear).
    uint32_t GetEffectFilter() const { return m_nEffectFilter; }
    int DrawPolylineWide() { return 0; }

    // Primitives, in virtual screen coordinates.
    bool DrawLine(int x1, int y1, int x2, int y2, const VidRect& clip, uint32_t color);
    bool DrawPolygonOutline(const VidPoint* points, int count, const VidRect& clip, uint32_t color, VidPoint offset);
    bool DrawPolyline(const VidPoint* points, int count, const VidRect& clip, uint32_t color, VidPoint offset);
    void DrawTexturedLine(int x1, int y1, int x2, int y2, const VidRect& clip, uint32_t color, float halfWidth,
                          float startInset, float endInset, int dashLength, int gapLength);
    bool DrawRectOutline(const VidRect& rectangle, const VidRect& clip, uint32_t color);
    bool DrawFilledPolygon(const VidPoint* points, int count, uint32_t color, VidPoint offset);
    bool DrawRing(VidPoint center, int rx, int ry, uint32_t color);
    void DrawArc(int startAngle, int endAngle, VidPoint center, uint32_t color, bool closed, int phase, int rx, int ry,
                 float width);
    bool DrawEllipseOffset(VidPoint point, VidPoint radii, uint32_t color);
    bool DrawEllipseMarker(const VidEllipse& ellipse, uint32_t color);
    static int ComputeEllipseSteps(int rx, int ry, uint8_t* buffer);
    bool BeginParticles(const VidRect& clip);
    bool EndParticles() { return true; }
    // The particle draws itself inside the clip set by BeginParticles; the
    // particle kinds belong to the game, so the display names none of them.
    template <class Particle>
    bool DrawParticle(Particle& particle, CPoint offset, int kind, int size)
    {
        particle.Render(*this, offset, m_rEffect, kind, size);
        return true;
    }

    CPoint GetMaxFrameSize() const { return CPoint{512, 512}; }
    float GetCaptureScale() const;
    // A whole 24-bit BMP file of the rectangle, averaged over step x step
    // pixels; `out` is allocated with new[] and owned by the caller. An
    // all-white read-back is still a picture; pAllWhite tells callers that
    // take it for "nothing was drawn".
    bool CaptureBitmap(uint8_t*& out, const CRect& rectangle, uint32_t& outSize, int step,
                       bool* pAllWhite = nullptr);
    // Device pixels per virtual-screen unit.
    float GetDisplayScale() const;
    // Two drawing-state switches the game screens set; a save capture
    // clears them while it draws and puts them back after.
    uint8_t m_drawStates[2] = {};
    bool SaveScreenshot();
    void Present(bool pointer);
    void ReleaseTextures();

    int32_t m_nScreenshotCounter = 0;
    // The pointer image (not owned) with its number (a count drawn on it
    // when above 0), and the underlay drawn first at the pointer position.
    CVidCell* GetPointerCell() const { return m_pPointerCell; }
    bool SetPointerCell(CVidCell* cell, int number);
    // Gives the cell the animation of that name; false when it does not
    // exist, else as SetPointerCell.
    bool SetPointerResRef(CVidCell& cell, const char* name, int number);
    // Draws the underlay and the pointer image with its number at the
    // application's pointer position, at most once per frame.
    bool DrawPointer();
    CVidCell* m_pPointerCell = nullptr;
    CVidCell* m_pPointerUnderlay = nullptr;
    int32_t m_nPointerNumber = 0;
    int32_t m_nPointerFlags = 0;
    uint32_t m_redMask = 0xFF;
    uint32_t m_greenMask = 0xFF00;
    uint32_t m_blueMask = 0xFF0000;
    bool m_bFadeDirection = false;
    uint8_t m_nFadeLevel;
    SDL_Window* m_pWindow = nullptr;
    void* m_pContext = nullptr;
    // The first holds "circle00", which textured lines are drawn with.
    CVidBitmapImage m_bitmapImages[2];
    int32_t m_nImageWidth = 0;
    int32_t m_nImageHeight = 0;
    bool m_bScreenshotRequested = false;
    uint32_t m_nCreationTime;
    float m_fPixelScale = 1.0f;
    uint32_t m_tintColor = 0xFFFFFF;
    uint8_t m_nBrightness = 0;
    uint8_t m_nContrast = 0;
    int32_t m_nViewportOffsetY = 0;
    int32_t m_nViewportOffsetX = 0;
    int32_t m_nRedShift = 0;
    int32_t m_nGreenShift = 8;
    int32_t m_nBlueShift = 16;
    int32_t m_nPointerShown = 0;
    CRect m_rPointer;
    CRect m_rEffect;
    int32_t m_nTextureReleaseCount = 0;
    int32_t m_nBackend = 0;
    // The application's screenshot prefix and blue-first upload flag (set
    // before the start; the start clears it where GL cannot upload so).
    std::string m_sScreenshotPrefix = "Scrn";
    bool m_bBlueFirst = false;

    static uint8_t s_nFadeLength;
    static DefaultFontHook s_pDefaultFontHook;

private:
    uint8_t* m_pEffectPixels = nullptr;
    uint32_t m_nEffectFilter = 0;  // the GL filter of its streaming texture
};

// The scissor box of a virtual rectangle, in GL window pixels.
void ScissorToScreenRect(const CVidDisplay& display, const CRect& rectangle);
