// Render state, vertices, the draw list and its flush.

#include "pellix/video/DrawInternal.h"

#include "pellix/base/PellixLog.h"
#include "pellix/video/DrawGL.h"
#include "pellix/video/VidScreen.h"

#include <algorithm>

// Turns immediate-mode calls into a list of draw entries and plays that list to GL. State calls
// edit fields of one word in g_draw, DrawVertex writes vertices after the finished ones in
// g_drawVertices, and DrawEnd hands the run, with the word as it then stands, to the batch or to
// DrawListAdd. DrawFlush walks the list, sends GL the fields that differ from the entry before,
// draws, and starts list and vertex store again. Texture and coordinates must therefore be set
// before a vertex, the rest of the word before DrawEnd.
DrawModule g_draw;
DrawVertexData g_drawVertices[DRAW_VERTEX_CAPACITY];

namespace {
// Indexed by the DRAW_ZERO to DRAW_ONE_MINUS_DST_ALPHA codes, so the order must follow that enum:
// code 6, DRAW_SRC_ALPHA, reads GL_SRC_ALPHA.
const GLenum kBlendFactors[16] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
    // Codes 10-15 are unused; they read as zero rather than out of the table.
    GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO,
};

const GLenum kPrimitiveModes[4] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP};

// Tones 3-7 select programs that do not read the tone; they get the neutral one.
const float kTones[3][4] = {{1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.2f, 1.0f, 0.8f, 1.0f}};

// The value is masked too, so an oversized one cannot spill into neighbouring fields.
void SetBits(uint32_t mask, uint32_t value)
{
    g_draw.state = (g_draw.state & ~mask) | (value & mask);
}

void RefreshZ()
{
    g_draw.z = g_draw.screenHeight >= 1 ? 0 : -1;
}

void SelectProjection(int slot)
{
    SetBits(DRAW_PROJ_MASK, uint32_t(slot & 3) << DRAW_PROJ_SHIFT);
}

// A zero denominator gives 0, so an empty rectangle or a screen without a size yields a zero scale
// instead of infinity.
float Ratio(int numerator, int denominator)
{
    return denominator == 0 ? 0.0f : float(numerator) / float(denominator);
}

// Logs once per frame: a runaway caller must not flood the log.
void LogOverflow(const char* what)
{
    // One flag serves both the list and the vertex store: once either has been logged, the other
    // stays silent until EmptyList clears it.
    if (g_draw.overflowLogged)
        return;
    g_draw.overflowLogged = true;
    PellixLog("Draw: %s full, primitive dropped", what);
}

// The list and the vertex store start again (after a flush or at start-up).
void EmptyList()
{
    // The vertices themselves stay in memory; with the counters at 0 the next DrawVertex
    // overwrites them from index 0.
    g_draw.total = 0;
    g_draw.pending = 0;
    g_draw.pendingRefused = false;
    g_draw.overflowLogged = false;
    g_draw.listLength = 0;
    g_draw.sortMark = 0;
}

bool AppendEntry(uint32_t state, int32_t first, int32_t count)
{
    if (g_draw.listLength >= DRAW_LIST_CAPACITY) {
        LogOverflow("draw list");
        return false;
    }
    g_draw.list[g_draw.listLength++] = {state, first, count};
    return true;
}
}

void DrawResetModule()
{
    g_draw.state = 0;
    g_draw.stackDepth = 0;
    g_draw.lastApplied = 0xFFFFFFFFu;
    // All ones make the first entry of the next flush send every field, whatever GL held before.
    g_draw.forced = 0xFFFFFFFFu;
    g_draw.pixelScale[0] = g_draw.pixelScale[1] = 1.0f;
    g_draw.zoom[0] = g_draw.zoom[1] = 1.0f;
    EmptyList();
    DrawBatchReset();
    g_draw.color = 0;
    g_draw.u = g_draw.v = g_draw.refX = g_draw.refY = 0;
    RefreshZ();
}

// Saves the state word alone: colour, texture coordinates, zoom and projection values are not
// restored by DrawPopState. With four levels in use a fifth push is ignored, so the pop meant for
// it takes the fourth level instead.
void DrawPushState()
{
    if (g_draw.stackDepth >= DRAW_STACK_DEPTH) {
        PellixLog("Draw: state stack full, push ignored");
        return;
    }
    g_draw.stack[g_draw.stackDepth++] = g_draw.state;
}

void DrawPopState()
{
    if (g_draw.stackDepth <= 0) {
        PellixLog("Draw: state stack empty, pop ignored");
        return;
    }
    g_draw.state = g_draw.stack[--g_draw.stackDepth];
}

// Packs both codes into the word: source 6 and destination 7 give 0x0C00 | 0xE000 = 0xEC00.
// Blending itself is switched by DRAW_BLEND_BIT, through DrawEnable and DrawDisable.
void DrawBlendFunc(int src, int dst)
{
    SetBits(DRAW_BLENDFUNC_MASK, (uint32_t(src & 15) << DRAW_SRC_SHIFT) | (uint32_t(dst & 15) << DRAW_DST_SHIFT));
}

void DrawEnable(GLenum cap)
{
    if (cap == GL_SCISSOR_TEST)
        g_draw.state |= DRAW_SCISSOR_BIT;
    else if (cap == GL_BLEND)
        g_draw.state |= DRAW_BLEND_BIT;
}

void DrawDisable(GLenum cap)
{
    if (cap == GL_TEXTURE_2D) {
        // The first streaming texture keeps opaque white texels in its
        // bottom-right corner: untextured drawing samples them.
        const DrawStreamTexture& white = g_draw.streams[0];
        DrawBindTexture(white.slot);
        // Texture coordinates count texels, so width and height name the corner. Textured drawing
        // resumes only after a new DrawBindTexture and DrawTexCoord, since both were replaced
        // here.
        g_draw.u = int16_t(white.width);
        g_draw.v = int16_t(white.height);
    } else if (cap == GL_SCISSOR_TEST) {
        g_draw.state &= ~DRAW_SCISSOR_BIT;
    } else if (cap == GL_BLEND) {
        g_draw.state &= ~DRAW_BLEND_BIT;
    }
}

void DrawPointSize(float size)
{
    g_draw.pointSize = size;
}

// Only records the slot, modulo 512; GL binds the texture when DrawFlush reaches an entry that
// uses it.
void DrawBindTexture(int slot)
{
    SetBits(DRAW_TEX_MASK, uint32_t(slot & 511) << DRAW_TEX_SHIFT);
}

// Splits a selection into a program and a tone. Selection 2 gives program 1 with tone 2, and 4
// gives program 4 with tone 1. Selection 8 keeps an earlier tone of 1 or 2, so 8 after 2 is
// program 8 with tone 2, but 8 after 5 has tone 0. Other values fall back to program 1 with their
// low three bits as tone. The previous tone has to be read before SetBits replaces it.
void DrawSetProgram(int selection)
{
    const uint32_t previousTone = (g_draw.state & DRAW_TONE_MASK) >> DRAW_TONE_SHIFT;
    uint32_t tone = uint32_t(selection & 7);
    uint32_t program;
    if (selection == 0 || (selection >= 5 && selection <= 7) || selection == 3) {
        program = uint32_t(selection);
    } else if (selection == 1 || selection == 2) {
        program = 1;
    } else if (selection == 4) {
        program = 4;
        tone = 1;
    } else if (selection == 8) {
        program = 8;
        tone = (previousTone == 1 || previousTone == 2) ? previousTone : 0;
    } else {
        program = 1;
    }
    SetBits(DRAW_TONE_MASK, tone << DRAW_TONE_SHIFT);
    SetBits(DRAW_PROGRAM_MASK, program);
}

void DrawSetSpriteBlur(float amount)
{
    g_draw.spriteBlur = amount;
}

bool DrawShadersAvailable()
{
    return true;
}

bool DrawIsSoftwareRenderer()
{
    return g_draw.softwareRenderer;
}

// Stores scale x, scale y, offset x, offset y. For left 0, right 640, bottom 480, top 0 this is
// 2/640, -2/480, -1, 1, so x 640 maps to 1 and y 480 to -1.
void DrawSetOrtho(int left, int right, int bottom, int top, int slot)
{
    float* p = g_draw.projection[slot & 3];
    p[0] = Ratio(2, right - left);
    p[1] = Ratio(2, top - bottom);
    p[2] = Ratio(-2 * left, right - left) - 1.0f;
    p[3] = Ratio(2 * top, bottom - top) + 1.0f;
    SelectProjection(slot);
    // The slot number in the word may be unchanged while its values are new, and a flush compares
    // words only, so the field is forced. Values are read at the flush: a change also affects
    // primitives already queued under this slot.
    g_draw.forced |= DRAW_PROJ_MASK;
}

void DrawRectToPixels(const CRect& source, CRect& destination)
{
    const int dw = VidDrawableWidth(), dh = VidDrawableHeight();
    const int vw = VidVirtualWidth(), vh = VidVirtualHeight();
    // 64-bit products: text passes 16777215 as an unbounded height.
    auto scale = [](int32_t value, int num, int den) { return den ? int32_t(int64_t(value) * num / den) : 0; };
    // At 1440 over 480, 16777215 x 1440 is 24159189600, beyond 32 bits, while the quotient
    // 50331645 fits. Each field is read once before it is written, so source and destination may
    // be the same rectangle.
    destination.left = scale(source.left, dw, vw);
    destination.right = scale(source.right, dw, vw);
    destination.top = scale(source.top, dh, vh);
    destination.bottom = scale(source.bottom, dh, vh);
}

// Makes one unit one drawable pixel, with y growing downwards from the top. The zoom is folded
// into pixelScale here, so a zoom has to begin before this call to count. A 1280 pixel drawable
// over a 640 wide virtual screen, unzoomed, gives 2, and DrawScaleX(10) returns 20.
void DrawUseScreenProjection()
{
    const int dw = VidDrawableWidth(), dh = VidDrawableHeight();
    float* p = g_draw.projection[3];
    p[0] = Ratio(2, dw);
    p[1] = -Ratio(2, dh);
    p[2] = -1.0f;
    p[3] = 1.0f;
    SelectProjection(3);
    g_draw.pixelScale[0] = g_draw.zoom[0] * Ratio(dw, VidVirtualWidth());
    g_draw.pixelScale[1] = g_draw.zoom[1] * Ratio(dh, VidVirtualHeight());
    g_draw.forced |= DRAW_PROJ_MASK;
}

// Positions are virtual units again, so DrawScaleX and DrawScaleY must return their input
// unchanged.
void DrawUseVirtualProjection()
{
    SelectProjection(0);
    g_draw.pixelScale[0] = g_draw.pixelScale[1] = 1.0f;
}

float DrawScaleX(float x) { return x * g_draw.pixelScale[0]; }
float DrawScaleY(float y) { return y * g_draw.pixelScale[1]; }
float DrawToPixelsX(float length) { return length * Ratio(VidDrawableWidth(), VidVirtualWidth()); }
float DrawToPixelsY(float length) { return length * Ratio(VidDrawableHeight(), VidVirtualHeight()); }
float DrawFromPixelsX(float length) { return length * Ratio(VidVirtualWidth(), VidDrawableWidth()); }
float DrawFromPixelsY(float length) { return length * Ratio(VidVirtualHeight(), VidDrawableHeight()); }

// Derives slot 1 from slot 0, which must already be set. Only the sizes matter here: 320 shown on
// 640 doubles the scale, while the offsets are copied. The scissor test goes on, but its box is
// left to DrawScissor.
void DrawBeginZoom(int, int, int srcWidth, int srcHeight, int, int, int dstWidth, int dstHeight)
{
    const float zx = Ratio(dstWidth, srcWidth);
    const float zy = Ratio(dstHeight, srcHeight);
    float* zoomed = g_draw.projection[1];
    const float* screen = g_draw.projection[0];
    zoomed[0] = screen[0] * zx;
    zoomed[1] = screen[1] * zy;
    zoomed[2] = screen[2];
    zoomed[3] = screen[3];
    g_draw.zoom[0] = zx;
    g_draw.zoom[1] = zy;
    SelectProjection(1);
    g_draw.state |= DRAW_SCISSOR_BIT;
}

void DrawEndZoom()
{
    g_draw.state &= ~DRAW_SCISSOR_BIT;
    SelectProjection(0);
    g_draw.zoom[0] = g_draw.zoom[1] = 1.0f;
}

void DrawBeginScaledPass(int viewLeft, int viewTop, int viewWidth, int viewHeight, int screenLeft, int screenTop,
                         int screenWidth, int screenHeight)
{
    DrawBeginZoom(viewLeft, viewTop, viewWidth, viewHeight, screenLeft, screenTop, screenWidth, screenHeight);
    // Screen = screen corner + (view point - view corner) x scale, folded
    // into the projection's offsets.
    float* scaled = g_draw.projection[1];
    const float* screen = g_draw.projection[0];
    // With view corner 100, screen corner 50 and zoom 2 the added offset is 50 - 200 = -150 units,
    // so view x 100 lands on 100 x 2 - 150 = 50.
    scaled[2] = screen[2] + screen[0] * (float(screenLeft) - float(viewLeft) * g_draw.zoom[0]);
    scaled[3] = screen[3] + screen[1] * (float(screenTop) - float(viewTop) * g_draw.zoom[1]);
}

void DrawEndScaledPass()
{
    DrawEndZoom();
}

// Goes to GL at once instead of into the list. Queued primitives are drawn with the box in force
// at the flush, so flush before changing it if they need the old one.
void DrawScissor(int x, int y, int width, int height)
{
    DrawGL().Scissor(x, y, width, height);
}

void DrawViewport(int x, int y, int width, int height)
{
    // The cache starts at -1, which no valid size equals, so the first real call reaches GL. It
    // holds only while the viewport is set through here.
    int* cached = g_draw.viewport;
    if (cached[0] == x && cached[1] == y && cached[2] == width && cached[3] == height)
        return;
    DrawGL().Viewport(x, y, width, height);
    cached[0] = x;
    cached[1] = y;
    cached[2] = width;
    cached[3] = height;
}

// Sets the kind that DrawEnd will read. A flush with entries to draw must not fall between the
// two: it discards pending vertices and resets the kind to points.
void DrawBegin(int kind)
{
    SetBits(DRAW_KIND_MASK, uint32_t(kind & 3) << DRAW_KIND_SHIFT);
}

uint32_t DrawColor(uint32_t color)
{
    const uint32_t previous = g_draw.color;
    g_draw.color = color;
    return previous;
}

// Replaces the alpha byte only: 0xFF102030 with 0x80FFFFFF becomes 0x80102030. The result,
// 0xFF000000, can be passed back to restore the old alpha.
uint32_t DrawAlpha(uint32_t color)
{
    const uint32_t previous = g_draw.color;
    g_draw.color = (previous & 0x00FFFFFFu) | (color & 0xFF000000u);
    return previous & 0xFF000000u;
}

void DrawTexCoord(int16_t u, int16_t v)
{
    g_draw.u = u;
    g_draw.v = v;
    // The last coordinate set before the first vertex becomes the reference point stored in every
    // vertex of the primitive; later calls leave it alone.
    if (g_draw.pending == 0) {
        g_draw.refX = u;
        g_draw.refY = v;
    }
}

void DrawVertex(int16_t x, int16_t y)
{
    const int32_t index = g_draw.total + g_draw.pending;
    if (index >= DRAW_VERTEX_CAPACITY) {
        g_draw.pendingRefused = true;
        LogOverflow("vertex store");
        return;
    }
    DrawVertexData& vertex = g_drawVertices[index];
    vertex.x = x;
    vertex.y = y;
    vertex.z = g_draw.z;
    int u = g_draw.u, v = g_draw.v;
    const int slot = int((g_draw.state & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT);
    for (const DrawStreamTexture& stream : g_draw.streams) {
        // Coordinates for a streaming texture are relative to its latest allocation: with origin
        // 256, u 10 is stored as 266. Allocate and bind before sending vertices. Slot 0 means no
        // texture, so a stream still at 0 must not match.
        if (stream.slot != 0 && stream.slot == slot) {
            u += stream.originX;
            v += stream.originY;
            break;
        }
    }
    vertex.u = int16_t(u);
    vertex.v = int16_t(v);
    vertex.color = g_draw.color;
    vertex.refX = g_draw.refX;
    vertex.refY = g_draw.refY;
    ++g_draw.pending;
}

void DrawEnd()
{
    if (g_draw.pending == 0) {
        // If even the first vertex was refused, pending is 0 with the flag set; it must not carry
        // over to the next primitive.
        g_draw.pendingRefused = false;
        return;
    }
    if (g_draw.pendingRefused) {
        // A primitive that lost vertices would draw garbage: drop it whole.
        g_draw.pending = 0;
        g_draw.pendingRefused = false;
        return;
    }
    if (DrawBatchActive())
        DrawBatchRecord(g_draw.state, g_draw.total, g_draw.pending);
    else if (!DrawListAdd(g_draw.state, g_draw.total, g_draw.pending)) {
        // The total does not advance, so the next primitive reuses the dropped one's vertices.
        g_draw.pending = 0;
        return;
    }
    g_draw.total += g_draw.pending;
    g_draw.pending = 0;
}

// Grows the last entry where possible: {word, 0, 6} followed by first 6, count 3 becomes {word, 0,
// 9}. Strips stay separate because joining two would add triangles between them.
bool DrawListAdd(uint32_t state, int32_t first, int32_t count)
{
    const uint32_t kind = (state & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT;
    if (g_draw.listLength > 0 && kind != DRAW_TRIANGLE_STRIP) {
        DrawListEntry& last = g_draw.list[g_draw.listLength - 1];
        // Only an entry whose vertices end where this primitive's begin can
        // grow: a clear entry or a run reordered by DrawSortEnd cannot.
        if (last.state == state && last.count >= 0 && last.first + last.count == first) {
            last.count += count;
            return true;
        }
    }
    return AppendEntry(state, first, count);
}

void DrawSortBegin()
{
    // Earlier batched primitives must enter the list before the mark is taken, or they would be
    // sorted too.
    DrawBatchEmit();
    g_draw.sortMark = g_draw.listLength;
}

void DrawSortEnd()
{
    DrawBatchEmit();
    if (g_draw.listLength - g_draw.sortMark < 2)
        return;
    // The texture slot is the highest field of the word, so entries group by texture first. Queue
    // order is given up, so the range should hold only primitives that may be drawn in any order.
    std::sort(g_draw.list + g_draw.sortMark, g_draw.list + g_draw.listLength,
              [](const DrawListEntry& a, const DrawListEntry& b) { return a.state < b.state; });
}

// Queues a clear as an entry with count -1, so it takes its place among the primitives. The
// scissor bit goes off because GL limits clears to the scissor box, and it stays off afterwards.
// An unfinished primitive is discarded.
void DrawResetState()
{
    DrawBatchEmit();
    g_draw.state &= ~DRAW_SCISSOR_BIT;
    AppendEntry(g_draw.state, g_draw.total, -1);
    g_draw.pending = 0;
}

void DrawFlush()
{
    // Must precede the length check: batched primitives are not in the list yet.
    DrawBatchEmit();
    if (g_draw.listLength == 0)
        return;
    DrawUploadStreams();
    const DrawGLCalls& gl = DrawGL();
    // Starts from the program the last flush left in use, so uniforms can be updated without a
    // program change. After a reset the field reads 15, out of range, and slot 0 stands in.
    const uint32_t lastProgram = g_draw.lastApplied & DRAW_PROGRAM_MASK;
    const DrawProgramSlot* program = &g_draw.programs[lastProgram < DRAW_PROGRAM_SLOTS ? lastProgram : 0];
    bool sizeKnown = false;
    int32_t knownWidth = 0, knownHeight = 0;
    uint32_t previous = g_draw.lastApplied;
    for (int i = 0; i < g_draw.listLength; ++i) {
        const DrawListEntry& entry = g_draw.list[i];
        const uint32_t word = entry.state;
        // XOR leaves a bit set wherever this entry differs from the one before; the forced fields
        // are added for the first entry only.
        uint32_t changed = word ^ previous;
        if (i == 0)
            changed |= g_draw.forced;
        previous = word;

        if (changed & DRAW_SCISSOR_BIT)
            (word & DRAW_SCISSOR_BIT) ? gl.Enable(GL_SCISSOR_TEST) : gl.Disable(GL_SCISSOR_TEST);
        if (changed & DRAW_BLEND_BIT)
            (word & DRAW_BLEND_BIT) ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND);
        if (changed & DRAW_BLENDFUNC_MASK)
            gl.BlendFunc(kBlendFactors[(word >> DRAW_SRC_SHIFT) & 15], kBlendFactors[(word >> DRAW_DST_SHIFT) & 15]);
        if ((changed & DRAW_PROGRAM_MASK) && g_draw.shaders) {
            const uint32_t slot = word & DRAW_PROGRAM_MASK;
            program = &g_draw.programs[slot < DRAW_PROGRAM_SLOTS ? slot : 0];
            gl.UseProgram(program->program);
            if (program->uniforms[DRAW_U_SCREENHEIGHT] != -1)
                gl.Uniform1f(program->uniforms[DRAW_U_SCREENHEIGHT], float(g_draw.screenHeight));
            if (program->uniforms[DRAW_U_BLUR] != -1)
                gl.Uniform1f(program->uniforms[DRAW_U_BLUR], g_draw.spriteBlur);
            // A new program has none of the old one's uniforms.
            changed |= (1u << DRAW_TONE_SHIFT) | (1u << DRAW_PROJ_SHIFT) | (1u << DRAW_TEX_SHIFT);
            // The texture scale is a uniform as well, so it must be sent again even for a texture
            // of the same size.
            sizeKnown = false;
        }
        if ((changed & DRAW_TONE_MASK) && program->uniforms[DRAW_U_TONE] != -1) {
            const uint32_t tone = (word & DRAW_TONE_MASK) >> DRAW_TONE_SHIFT;
            gl.Uniform4fv(program->uniforms[DRAW_U_TONE], 1, kTones[tone < 3 ? tone : 0]);
        }
        if ((changed & DRAW_PROJ_MASK) && program->uniforms[DRAW_U_ST] != -1)
            gl.Uniform4fv(program->uniforms[DRAW_U_ST], 1, g_draw.projection[(word & DRAW_PROJ_MASK) >> DRAW_PROJ_SHIFT]);
        if (changed & DRAW_TEX_MASK) {
            const int slot = int((word & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT);
            const DrawTextureSlot& texture = g_draw.textures[slot];
            // The scale turns texel coordinates into the 0 to 1 range, 1/256 for a width of 256,
            // and is skipped while consecutive textures have equal sizes.
            if (!(sizeKnown && texture.width == knownWidth && texture.height == knownHeight)) {
                if (program->uniforms[DRAW_U_TCSCALE] != -1)
                    gl.Uniform2f(program->uniforms[DRAW_U_TCSCALE], texture.width ? 1.0f / float(texture.width) : 0.0f,
                                 texture.height ? 1.0f / float(texture.height) : 0.0f);
                sizeKnown = true;
                knownWidth = texture.width;
                knownHeight = texture.height;
            }
            if (texture.name != 0 && !texture.applied)
                DrawApplyTextureParams(slot);
            if (texture.second != 0) {
                gl.ActiveTexture(GL_TEXTURE1);
                gl.BindTexture(GL_TEXTURE_2D, texture.second);
                if (program->uniforms[DRAW_U_TEX2] != -1)
                    gl.Uniform1i(program->uniforms[DRAW_U_TEX2], 1);
                // Unit 0 is selected last, so it is the active unit when the next entry is
                // handled.
                gl.ActiveTexture(GL_TEXTURE0);
                gl.BindTexture(GL_TEXTURE_2D, texture.name);
                if (program->uniforms[DRAW_U_TEX] != -1)
                    gl.Uniform1i(program->uniforms[DRAW_U_TEX], 0);
            } else {
                gl.ActiveTexture(GL_TEXTURE0);
                gl.BindTexture(GL_TEXTURE_2D, texture.name);
            }
        }
        if (entry.count < 0) {
            gl.ClearDepthf(1.0f);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else {
            gl.DrawArrays(kPrimitiveModes[(word & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT], entry.first, entry.count);
        }
    }
    g_draw.forced = 0;
    // GL now matches the last entry, and the next flush compares against it.
    g_draw.lastApplied = g_draw.list[g_draw.listLength - 1].state;
    EmptyList();
    g_draw.state &= ~DRAW_KIND_MASK;
    RefreshZ();
}

void DrawPresent()
{
    DrawFlush();
    if (g_draw.window)
        DrawGL().SwapWindow(g_draw.window);
    // Comes after the flush, since queued entries may still draw with the marked textures.
    DrawReleaseMarkedTextures();
}

void DrawFinish()
{
    DrawFlush();
    DrawGL().Finish();
}

// The buffer must hold width x height x 4 bytes; GL returns rows from the bottom up. The clear
// after the read means the picture cannot be counted on afterwards.
void DrawReadPixels(int x, int y, int width, int height, void* buffer)
{
    DrawFlush();
    const DrawGLCalls& gl = DrawGL();
    gl.Finish();
    gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The height decides the z given to new vertices, and programs receive it when a flush selects
// them.
void DrawSetScreenSize(int, int height)
{
    g_draw.screenHeight = height;
    RefreshZ();
}

void DrawSetWindow(SDL_Window* window)
{
    g_draw.window = window;
}

bool DrawIsReady()
{
    return true;
}

bool DrawBackendSupported(int backend)
{
    return backend == 0;
}

void DrawShutdown()
{
}

uint32_t DrawGetStateWord() { return g_draw.state; }
int DrawGetListLength() { return g_draw.listLength; }
// An index out of range returns an entry with count 0, distinct from a clear's -1.
DrawListEntry DrawGetListEntry(int index)
{
    return index >= 0 && index < g_draw.listLength ? g_draw.list[index] : DrawListEntry{0, 0, 0};
}
// Counts finished primitives only, batched ones included; vertices sent since the last DrawEnd are
// not in it.
int DrawGetVertexTotal() { return g_draw.total; }
int DrawGetStackDepth() { return g_draw.stackDepth; }
uint32_t DrawGetCurrentColor() { return g_draw.color; }
float DrawGetPointSize() { return g_draw.pointSize; }
const DrawVertexData* DrawGetVertices() { return g_drawVertices; }

void DrawGetProjection(int slot, float out[4])
{
    std::copy_n(g_draw.projection[slot & 3], 4, out);
}

void DrawGetPixelScale(float& x, float& y)
{
    x = g_draw.pixelScale[0];
    y = g_draw.pixelScale[1];
}
