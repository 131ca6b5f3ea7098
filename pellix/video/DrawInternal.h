#pragma once
// Module state shared by the draw layer's units (state and list, textures,
// programs). Not for use outside pellix/video/.

#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"

struct DrawTextureSlot {
    GLuint name = 0;
    GLuint second = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool applied = false;
    bool release = false;
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;
    GLenum wrapS = GL_CLAMP_TO_EDGE;
    GLenum wrapT = GL_CLAMP_TO_EDGE;
    GLenum format = GL_RGBA;
};

enum DrawUniform {
    DRAW_U_ST, DRAW_U_TCSCALE, DRAW_U_TEX, DRAW_U_TEX2, DRAW_U_TONE, DRAW_U_ZOOM, DRAW_U_TCCLAMP,
    DRAW_U_SCREENHEIGHT, DRAW_U_BLUR, DRAW_U_COUNT
};

struct DrawProgramSlot {
    GLuint program = 0;
    GLint uniforms[DRAW_U_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct DrawStreamTexture {
    int32_t width = DRAW_STREAM_SIZE;
    int32_t height = DRAW_STREAM_SIZE;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t penX = 0;
    int32_t rowY = 0;
    int32_t rowHeight = 0;
    uint8_t* staging = nullptr;
    int slot = 0;
};

struct DrawModule {
    uint32_t state = 0;
    uint32_t stack[DRAW_STACK_DEPTH] = {};
    int stackDepth = 0;
    uint32_t lastApplied = 0xFFFFFFFFu;
    uint32_t forced = 0xFFFFFFFFu;
    float projection[4][4] = {};
    float pixelScale[2] = {1.0f, 1.0f};
    float zoom[2] = {1.0f, 1.0f};
    int16_t z = -1;
    int16_t u = 0;
    int16_t v = 0;
    uint32_t color = 0;
    int16_t refX = 0;
    int16_t refY = 0;
    int32_t total = 0;
    int32_t pending = 0;
    bool pendingRefused = false; // the primitive being built lost vertices
    bool overflowLogged = false;
    DrawListEntry list[DRAW_LIST_CAPACITY];
    int listLength = 0;
    int sortMark = 0;
    int viewport[4] = {-1, -1, -1, -1};
    bool shaders = false;
    bool softwareRenderer = false; // GL drawn by the processor (llvmpipe, softpipe)
    int screenHeight = 0;
    float spriteBlur = 0.0f;
    // The last point size asked for; points are drawn one pixel whatever it is.
    float pointSize = 1.0f;
    DrawTextureSlot textures[DRAW_TEXTURE_SLOTS];
    DrawProgramSlot programs[DRAW_PROGRAM_SLOTS];
    DrawStreamTexture streams[2];
    GLenum uploadFormat = GL_RGBA;
    bool uploadBGRA = false;
    bool hasBGRA = false;
    bool hasPVRTC = false;
    SDL_Window* window = nullptr;
};

extern DrawModule g_draw;
extern DrawVertexData g_drawVertices[DRAW_VERTEX_CAPACITY];

// Resets the list, counters, stack and projections to their start-up values.
void DrawResetModule();
// Uploads the used rows of the streaming textures (first step of a flush).
void DrawUploadStreams();
// Deletes the textures of slots marked for release.
void DrawReleaseMarkedTextures();
// The slot's texture size for uTcScale; 0 when the slot is out of range.
const DrawTextureSlot* DrawTextureAt(int slot);

// Adds a primitive's vertices to the list: merged into the last entry when it
// has the same state, ends where they begin and the primitive is no strip.
// False when the list is full (the primitive is dropped and logged).
bool DrawListAdd(uint32_t state, int32_t first, int32_t count);
// Reordering between DrawBatchBegin and DrawBatchEnd (DrawBatch.cpp): whether
// DrawEnd hands primitives to it, the hand-over, and the move of everything
// queued so far into the list (before anything else touches the list).
bool DrawBatchActive();
void DrawBatchRecord(uint32_t state, int32_t first, int32_t count);
void DrawBatchEmit();
// Forgets everything queued and any open batch (start-up).
void DrawBatchReset();
