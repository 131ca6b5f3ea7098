#pragma once
// The immediate-mode drawing layer over OpenGL ES 2. Callers describe
// primitives vertex by vertex under one 32-bit state word; finished
// primitives queue in a draw list (neighbours with the same word merge) and
// nothing reaches GL until a flush (present, pixel read, full streaming
// texture). Main thread only.

#include "pellix/video/VidTypes.h"

#include <GLES2/gl2.h>
#include <cstdint>

// State word fields.
enum : uint32_t {
    DRAW_PROGRAM_MASK = 0xFu,
    DRAW_KIND_SHIFT = 4,
    DRAW_KIND_MASK = 0x3u << DRAW_KIND_SHIFT,
    DRAW_PROJ_SHIFT = 6,
    DRAW_PROJ_MASK = 0x3u << DRAW_PROJ_SHIFT,
    DRAW_BLEND_BIT = 1u << 8,
    DRAW_SRC_SHIFT = 9,
    DRAW_DST_SHIFT = 13,
    DRAW_BLENDFUNC_MASK = 0xFFu << DRAW_SRC_SHIFT,
    DRAW_TONE_SHIFT = 17,
    DRAW_TONE_MASK = 0x7u << DRAW_TONE_SHIFT,
    DRAW_SCISSOR_BIT = 1u << 20,
    DRAW_TEX_SHIFT = 21,
    DRAW_TEX_MASK = 0x1FFu << DRAW_TEX_SHIFT,
};

// Primitive kinds for DrawBegin.
enum { DRAW_POINTS = 0, DRAW_LINES = 1, DRAW_TRIANGLES = 2, DRAW_TRIANGLE_STRIP = 3 };

// Blend factor codes for DrawBlendFunc.
enum {
    DRAW_ZERO = 0, DRAW_ONE, DRAW_DST_COLOR, DRAW_SRC_COLOR, DRAW_ONE_MINUS_DST_COLOR,
    DRAW_ONE_MINUS_SRC_COLOR, DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA, DRAW_DST_ALPHA,
    DRAW_ONE_MINUS_DST_ALPHA
};

constexpr int DRAW_VERTEX_CAPACITY = 2097120;
constexpr int DRAW_LIST_CAPACITY = 8192;
constexpr int DRAW_STACK_DEPTH = 4;
constexpr int DRAW_TEXTURE_SLOTS = 512;
constexpr int DRAW_PROGRAM_SLOTS = 9;
constexpr int DRAW_STREAM_SIZE = 1024;

// 20 bytes per vertex, the layout the vertex arrays point into.
struct DrawVertexData {
    int16_t x, y, z;
    int16_t u, v;
    uint8_t unused[2];
    uint32_t color; // red in the low byte
    int16_t refX, refY;
};
static_assert(sizeof(DrawVertexData) == 20, "vertices are 20 bytes");

// State and stack.
void DrawPushState();
void DrawPopState();
void DrawBlendFunc(int src, int dst);
void DrawEnable(GLenum cap);
void DrawDisable(GLenum cap);
void DrawPointSize(float size);
void DrawBindTexture(int slot);
void DrawSetProgram(int selection);
void DrawSetSpriteBlur(float amount);
bool DrawShadersAvailable();
// Whether GL is a software rasterizer, where every pixel a program shades
// costs processor time.
bool DrawIsSoftwareRenderer();

// Projections and conversions.
void DrawSetOrtho(int left, int right, int bottom, int top, int slot);
void DrawRectToPixels(const CRect& source, CRect& destination);
void DrawUseScreenProjection();
void DrawUseVirtualProjection();
float DrawScaleX(float x);
float DrawScaleY(float y);
float DrawToPixelsX(float length);
float DrawToPixelsY(float length);
float DrawFromPixelsX(float length);
float DrawFromPixelsY(float length);
void DrawBeginZoom(int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight);
void DrawEndZoom();
// Until DrawEndScaledPass, points given in the view rectangle land on the
// screen rectangle, scaled and moved; the scissor test stays on for the
// pass (its box is the caller's).
void DrawBeginScaledPass(int viewLeft, int viewTop, int viewWidth, int viewHeight, int screenLeft, int screenTop,
                         int screenWidth, int screenHeight);
void DrawEndScaledPass();
void DrawScissor(int x, int y, int width, int height);
void DrawViewport(int x, int y, int width, int height);

// Primitives.
void DrawBegin(int kind);
uint32_t DrawColor(uint32_t color);
uint32_t DrawAlpha(uint32_t color);
void DrawTexCoord(int16_t u, int16_t v);
void DrawVertex(int16_t x, int16_t y);
void DrawEnd();
void DrawSortBegin();
void DrawSortEnd();
// Between these two (they nest) primitives may be drawn earlier than queued,
// past primitives whose pixels they cannot touch, so that those sharing a
// state word merge into one draw call; the picture is the same. Everything
// queued enters the list at the outermost end, or before a flush, a clear
// or a sort. DrawAllowReorder(false) keeps the queued order (comparisons,
// debugging).
void DrawBatchBegin();
void DrawBatchEnd();
void DrawAllowReorder(bool allowed);

// Frames.
void DrawResetState();
void DrawFlush();
void DrawPresent();
// Flushes and waits until GL has drawn everything: timing a software
// rasteriser's fill charges it to the call that queued it.
void DrawFinish();
void DrawReadPixels(int x, int y, int width, int height, void* buffer);
void DrawSetScreenSize(int width, int height);

// Textures (slots 1..511; 0 is none).
int DrawCreateTexture(GLenum filter, bool luminance, int wrap, bool dual);
void DrawReleaseTexture(int slot);
void DrawTexImage(int width, int height, const void* pixels, int unit);
void DrawTexSubImage(int x, int y, int width, int height, const void* pixels, int unit);
void DrawCompressedTexImage(int width, int height, int formatIndex, int byteSize, const void* data);
void DrawApplyTextureParams(int slot);
int DrawStreamPitch();
uint8_t* DrawStreamAlloc(int width, int height, GLenum filter);
int DrawGetTextureLimit();
bool DrawHasBGRA();
// Whether the graphics library takes PVRTC pages as they are.
bool DrawHasPVRTC();
// Whether uploads take blue-first pixels: asked for before DrawInit, which
// keeps it only when the graphics library has BGRA uploads.
bool DrawGetUploadBGRA();

// Start-up and programs.
bool DrawInit();
bool DrawIsReady();
// Counts DrawInit calls: textures kept across frames are stale once it moves.
uint32_t DrawGetInitCount();
// Graphics back ends by number ("Graphics"/"Backend"): only 0 exists.
bool DrawBackendSupported(int backend);
void DrawShutdown();
bool DrawLoadProgram(int slot, const char* vertexName, const char* fragmentName);
GLuint DrawCompileShader(const char* name, GLenum type, const char* text);

// Set by the application before DrawInit: upload blue-first pixels.
void DrawSetUploadBGRA(bool bgra);
// The window DrawPresent swaps.
struct SDL_Window;
void DrawSetWindow(SDL_Window* window);
