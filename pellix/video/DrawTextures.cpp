// Texture slots, uploads and the two streaming textures with their shelf
// packer.

#include "pellix/video/DrawInternal.h"

#include "pellix/base/PellixLog.h"
#include "pellix/video/DrawGL.h"

#include <cstring>

namespace {
bool IsPowerOfTwo(int32_t n)
{
    // n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. Zero is refused,
    // so a slot without a size counts as not a power of two.
    return n > 0 && (n & (n - 1)) == 0;
}

int CurrentSlot()
{
    // The current slot is not a variable of its own but a bit field of the draw state, so uploads
    // go to whatever slot that state selects.
    return int((g_draw.state & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT);
}

// Uploads bind textures outside the list: make the next flush bind again.
void ForgetBoundTexture(int slot)
{
    // The slot is recorded as the last applied one and its bits are forced, so the next flush
    // binds even if the state seems unchanged. When the slot already was the last applied one,
    // nothing needs forcing.
    const uint32_t bits = uint32_t(slot) << DRAW_TEX_SHIFT;
    if ((g_draw.lastApplied & DRAW_TEX_MASK) != bits) {
        g_draw.lastApplied = (g_draw.lastApplied & ~DRAW_TEX_MASK) | bits;
        g_draw.forced |= DRAW_TEX_MASK;
    }
}

// Works on the active texture unit and leaves `texture` bound there; the caller chooses the unit
// beforehand.
void SetParams(GLuint texture, const DrawTextureSlot& slot)
{
    const DrawGLCalls& gl = DrawGL();
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(slot.magFilter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(slot.minFilter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(slot.wrapS));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(slot.wrapT));
}

// Shared head of the uploads: the bound slot, or null when it has no texture
// (slot 0 or a free slot: uploads to it would land on GL's default texture).
DrawTextureSlot* PrepareUpload(int unit)
{
    const int index = CurrentSlot();
    DrawTextureSlot& slot = g_draw.textures[index];
    // Returns before ForgetBoundTexture, so a refused upload leaves the record of the bound
    // texture alone. Unit 1 also needs the slot's second texture, which exists for dual slots.
    if (slot.name == 0 || (unit == 1 && slot.second == 0))
        return nullptr;
    ForgetBoundTexture(index);
    return &slot;
}

void BindForUpload(const DrawTextureSlot& slot, int unit)
{
    const DrawGLCalls& gl = DrawGL();
    // Must come before the bind below: applying the parameters binds textures itself and ends on
    // unit 0. The index is taken from the address, so `slot` has to be an element of
    // g_draw.textures.
    if (!slot.applied)
        DrawApplyTextureParams(int(&slot - g_draw.textures));
    gl.ActiveTexture(unit == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, unit == 1 ? slot.second : slot.name);
}

GLenum UploadFormat(const DrawTextureSlot& slot)
{
    return slot.format == GL_LUMINANCE ? GL_LUMINANCE : g_draw.uploadFormat;
}

// One-byte rows (movie chroma planes) need not be a multiple of four bytes
// long: GL would read them with the wrong pitch under the usual alignment.
bool NeedsByteAlignment(const DrawTextureSlot& slot, int width, const void* pixels)
{
    // A luminance image 6 wide has 6-byte rows, while an alignment of 4 makes GL step 8. Null
    // pixels only reserve storage, so no rows are read.
    return slot.format == GL_LUMINANCE && pixels != nullptr && width % 4 != 0;
}
}

const DrawTextureSlot* DrawTextureAt(int slot)
{
    return slot >= 0 && slot < DRAW_TEXTURE_SLOTS ? &g_draw.textures[slot] : nullptr;
}

int DrawCreateTexture(GLenum filter, bool luminance, int wrap, bool dual)
{
    // The search starts at 1 because 0 is the failure answer. A slot is free while its name is 0.
    for (int index = 1; index < DRAW_TEXTURE_SLOTS; ++index) {
        DrawTextureSlot& slot = g_draw.textures[index];
        if (slot.name != 0)
            continue;
        slot = DrawTextureSlot();
        DrawGL().GenTextures(1, &slot.name);
        if (dual)
            DrawGL().GenTextures(1, &slot.second);
        // Filter and wrap are only stored here; they reach GL when DrawApplyTextureParams runs,
        // for example at the first DrawTexImage.
        slot.minFilter = slot.magFilter = filter;
        slot.wrapS = slot.wrapT = wrap == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        slot.format = luminance ? GL_LUMINANCE : GL_RGBA;
        return index;
    }
    PellixLog("Draw: all texture slots in use");
    return 0;
}

void DrawReleaseTexture(int slot)
{
    // Only marks the slot. Its GL name stays valid, and the slot cannot be handed out again, until
    // DrawReleaseMarkedTextures has run. Slot 0 and indices out of range are ignored.
    if (slot > 0 && slot < DRAW_TEXTURE_SLOTS)
        g_draw.textures[slot].release = true;
}

void DrawReleaseMarkedTextures()
{
    for (DrawTextureSlot& slot : g_draw.textures) {
        if (slot.name == 0 || !slot.release)
            continue;
        DrawGL().DeleteTextures(1, &slot.name);
        if (slot.second != 0)
            DrawGL().DeleteTextures(1, &slot.second);
        // Clearing the name is what makes the slot free for DrawCreateTexture.
        slot.name = slot.second = 0;
        slot.width = slot.height = 0;
        slot.applied = false;
        slot.release = false;
    }
}

void DrawApplyTextureParams(int index)
{
    // The clamp is written into the slot itself, so a slot that once had a side of 100 stays
    // clamped even if it is later given 128 x 128.
    DrawTextureSlot& slot = g_draw.textures[index];
    // GL ES 2 cannot repeat textures whose sides are not powers of two.
    if (!IsPowerOfTwo(slot.width) || !IsPowerOfTwo(slot.height))
        slot.wrapS = slot.wrapT = GL_CLAMP_TO_EDGE;
    const DrawGLCalls& gl = DrawGL();
    // The second texture goes first, so that unit 0 is active and holds the main texture when this
    // returns.
    if (slot.second != 0) {
        gl.ActiveTexture(GL_TEXTURE1);
        SetParams(slot.second, slot);
        gl.ActiveTexture(GL_TEXTURE0);
    }
    SetParams(slot.name, slot);
    slot.applied = true;
}

void DrawTexImage(int width, int height, const void* pixels, int unit)
{
    DrawTextureSlot& current = g_draw.textures[CurrentSlot()];
    // A new size drops the applied mark, so BindForUpload decides again whether the texture may
    // repeat. The size has to be stored before that call, which tests it.
    if (current.width != width || current.height != height) {
        current.applied = false;
        current.width = width;
        current.height = height;
    }
    DrawTextureSlot* slot = PrepareUpload(unit);
    if (!slot)
        return;
    BindForUpload(*slot, unit);
    const bool byteRows = NeedsByteAlignment(*slot, width, pixels);
    if (byteRows)
        DrawGL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DrawGL().TexImage2D(GL_TEXTURE_2D, 0, GLint(slot->format), width, height, 0, UploadFormat(*slot),
                        GL_UNSIGNED_BYTE, pixels);
    // Four is GL's default alignment, which the other uploads rely on.
    if (byteRows)
        DrawGL().PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void DrawTexSubImage(int x, int y, int width, int height, const void* pixels, int unit)
{
    // Replaces part of the existing storage, so the slot's recorded size stays as it is.
    DrawTextureSlot* slot = PrepareUpload(unit);
    if (!slot)
        return;
    BindForUpload(*slot, unit);
    const bool byteRows = NeedsByteAlignment(*slot, width, pixels);
    if (byteRows)
        DrawGL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DrawGL().TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, UploadFormat(*slot), GL_UNSIGNED_BYTE, pixels);
    if (byteRows)
        DrawGL().PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void DrawCompressedTexImage(int width, int height, int formatIndex, int byteSize, const void* data)
{
    // Bit 0 of the index adds alpha and bit 1 selects four bits per pixel: index 3 is RGBA at 4
    // bits. An index outside 0 to 3 gives format 0, which GL rejects.
    static const GLenum kFormats[4] = {
        GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
        GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG};
    DrawTextureSlot& current = g_draw.textures[CurrentSlot()];
    current.width = width;
    current.height = height;
    DrawTextureSlot* slot = PrepareUpload(0);
    if (!slot)
        return;
    const GLenum format = formatIndex >= 0 && formatIndex < 4 ? kFormats[formatIndex] : 0;
    DrawGL().ActiveTexture(GL_TEXTURE0);
    DrawGL().BindTexture(GL_TEXTURE_2D, slot->name);
    DrawGL().CompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, byteSize, data);
}

int DrawStreamPitch()
{
    // Bytes from one staging row to the next, at four bytes a pixel. DrawStreamAlloc steps by
    // stream.width, so the two agree as long as a stream is DRAW_STREAM_SIZE wide.
    return DRAW_STREAM_SIZE * 4;
}

// Reserves room in the staging memory of the linear or the other stream and returns where the
// caller writes its pixels. Images are set side by side on a shelf as high as its tallest image.
// It also binds the stream's slot, and DrawGetStreamOrigin then gives the image's place in the
// texture. Null means no staging memory or an image that does not fit.
uint8_t* DrawStreamAlloc(int width, int height, GLenum filter)
{
    DrawStreamTexture& stream = g_draw.streams[filter == GL_LINEAR ? 1 : 0];
    DrawBindTexture(stream.slot);
    if (!stream.staging)
        return nullptr;
    // An empty image takes no room: it gets the address of the latest origin and the pen stays
    // put.
    if (width == 0 || height == 0)
        return stream.staging + (size_t(stream.originY) * stream.width + stream.originX) * 4;
    if (width < 0 || height < 0 || width > stream.width || height > stream.height) {
        PellixLog("Draw: streaming image %dx%d does not fit, refused", width, height);
        return nullptr;
    }
    // In a stream 512 wide with the pen at 400, an image 200 wide would end at 600, so a new shelf
    // starts below the tallest image of this one.
    if (stream.penX + width > stream.width) {
        stream.rowY += stream.rowHeight;
        stream.penX = 0;
        stream.rowHeight = 0;
    }
    if (stream.rowY + height >= stream.height) {
        // The flush must come before the reset: packing starts again at the top, over rows that
        // queued quads may still use, and DrawUploadStreams needs rowY and rowHeight to know how
        // many rows to send. An image ending exactly at the last row flushes too.
        DrawFlush();
        stream.rowY = stream.penX = stream.rowHeight = 0;
    }
    stream.originX = stream.penX;
    stream.originY = stream.rowY;
    if (height > stream.rowHeight)
        stream.rowHeight = height;
    stream.penX += width;
    return stream.staging + (size_t(stream.rowY) * stream.width + stream.originX) * 4;
}

void DrawUploadStreams()
{
    for (int index = 0; index < 2; ++index) {
        DrawStreamTexture& stream = g_draw.streams[index];
        int rows = stream.rowY + stream.rowHeight;
        if (rows <= 0 || !stream.staging)
            continue;
        // Linear filtering reads one row past the used ones: send it blank.
        if (index == 1 && rows < stream.height) {
            std::memset(stream.staging + size_t(rows) * stream.width * 4, 0, size_t(stream.width) * 4);
            ++rows;
        }
        // DrawTexSubImage writes to the current slot, so the stream has to be bound first. Sending
        // full-width rows lets GL read the staging memory as it lies.
        DrawBindTexture(stream.slot);
        DrawTexSubImage(0, 0, stream.width, rows, stream.staging, 0);
        // Cleared for the next images, so pixels must be written between DrawStreamAlloc and this
        // upload. The origin is kept, only the pen and the shelf start over.
        std::memset(stream.staging, 0, size_t(rows) * stream.width * 4);
        stream.penX = stream.rowY = stream.rowHeight = 0;
    }
}

int DrawGetTextureLimit()
{
    return 128;
}

bool DrawHasBGRA()
{
    return g_draw.hasBGRA;
}

bool DrawHasPVRTC()
{
    return g_draw.hasPVRTC;
}

bool DrawGetUploadBGRA()
{
    return g_draw.uploadBGRA;
}

void DrawSetUploadBGRA(bool bgra)
{
    g_draw.uploadBGRA = bgra;
}

DrawTextureInfo DrawGetTextureInfo(int index)
{
    // The mask wraps the index instead of refusing it: 512 reads slot 0 and -1 reads slot 511. The
    // table must therefore hold at least 512 slots.
    const DrawTextureSlot& slot = g_draw.textures[index & 511];
    return {slot.name, slot.second, slot.width, slot.height, slot.applied, slot.release,
            int32_t(slot.wrapS), int32_t(slot.wrapT), int32_t(slot.minFilter)};
}

void DrawGetStreamOrigin(int index, int& x, int& y)
{
    // Index 1 is the linear stream, and other values are reduced to their lowest bit.
    x = g_draw.streams[index & 1].originX;
    y = g_draw.streams[index & 1].originY;
}

int DrawGetStreamUsedHeight(int index)
{
    // Falls back to 0 once DrawUploadStreams has sent the rows.
    return g_draw.streams[index & 1].rowY + g_draw.streams[index & 1].rowHeight;
}
