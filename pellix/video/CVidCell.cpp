/*
 * Plays and draws the frames of a cell animation. Sequence and frame numbers are stored raw;
 * GetFrame brings them into range and keeps the chosen entry in m_pFrame, which the render methods
 * use and then clear. Version 2 cells are drawn block by block from mosaic page textures. Other
 * cells hold palette indices, which DecodeFrame turns into pixels through the shared colour table,
 * so a palette must be realized before decoding. RenderEx does both steps, RenderPrepared and
 * RenderToBuffer only the second.
 */
#include "pellix/video/CVidCell.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResPVR.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidPoly.h"
#include "pellix/video/DrawImageQuad.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

#include <algorithm>

namespace {
// Limits the frames drawn through a streaming rectangle; a larger side makes RenderEx and
// RenderPrepared return false. RenderToBuffer and RenderToEffectBuffer do not apply it.
constexpr int kMaxFrameSide = 512;

int SequenceCount(const CResCell* cell)
{
    const int count = cell->GetCycleCount();
    // Version 2 keeps the count in the low 16 bits, with 0 standing for 256: 0x10003 gives 3 and
    // 0x10000 gives 256.
    if (cell->IsVersion2())
        return (count & 0xFFFF) == 0 ? 256 : (count & 0xFFFF);
    // The reader already reads a stored 0 as the 256 entries present.
    return count;
}

uint32_t RedOutlinePixel()
{
    const CVidDisplay* d = VidGetImageDisplay();
    return d ? d->RGBToPixel(0xFF) : 0xFFu;
}
}

// Only counts up; wrapping or stopping at the end is left to Normalize. m_pFrame stays as it is,
// so a frame already fetched by GetFrame is still the one the next render draws.
bool CVidCell::FrameAdvance()
{
    ++m_nCurrentFrame;
    return true;
}

bool CVidCell::FrameSet(int frame)
{
    m_nCurrentFrame = uint16_t(frame);
    return true;
}

bool CVidCell::SequenceSet(int sequence)
{
    m_nCurrentSequence = uint16_t(sequence);
    return true;
}

int CVidCell::GetNumberSequences() const
{
    const CResCell* cell = Demand();
    return cell ? SequenceCount(cell) : 0;
}

int CVidCell::GetSequenceLength(int sequence) const
{
    const CResCell* cell = Demand();
    if (!cell || sequence < 0 || sequence >= SequenceCount(cell))
        return 0;
    return cell->GetCycleLength(sequence) & 0xFF;
}

// Works out which frame the raw numbers mean without storing anything, so const queries can share
// it with GetFrame. A sequence past the end falls back to 0. With 5 frames, frame 7 becomes 2 when
// looping and 4 when not.
bool CVidCell::Normalize(int& sequence, int& frame, const CEVFrameEntry*& entry) const
{
    entry = nullptr;
    const CResCell* cell = Demand();
    if (!cell)
        return false;
    sequence = m_nCurrentSequence;
    if (sequence >= SequenceCount(cell))
        sequence = 0;
    const int n = cell->GetCycleLength(sequence);
    // Read as signed, so 0xFFFF counts as -1 and stepping back below 0 works.
    int f = int16_t(m_nCurrentFrame);
    if (f >= n)
        f = m_bLooping ? (n >= 1 ? f % n : 0) : n - 1;
    // With 5 frames, -1 becomes 4 when looping and 0 when not, and -5 becomes 0 rather than 5. A
    // sequence without frames also ends at 0 here, after the n - 1 above made it -1.
    if (f < 0) {
        const int r = m_bLooping && n >= 1 ? f % n : 0;
        f = r == 0 ? 0 : r + n;
    }
    frame = f;
    entry = cell->GetFrameEntry(sequence, f);
    return entry != nullptr;
}

// Without a cell, the numbers and m_pFrame keep their values. Otherwise the corrected numbers are
// stored even when no entry was found, and m_pFrame is then null.
bool CVidCell::GetFrame()
{
    int sequence = 0, frame = 0;
    const CEVFrameEntry* entry = nullptr;
    if (!Demand())
        return false;
    const bool found = Normalize(sequence, frame, entry);
    m_nCurrentSequence = uint16_t(sequence);
    m_nCurrentFrame = uint16_t(frame);
    m_pFrame = entry;
    return found;
}

bool CVidCell::GetFrameSize(int sequence, int frame, VidPoint& size)
{
    const CResCell* cell = Demand();
    if (!cell)
        return false;
    // Frame -1 selects the current frame and overrides the sequence argument too; sequence -1
    // alone replaces only the sequence. The numbers are looked up as they are, without the
    // wrapping that GetCurrentFrameSize gets from Normalize.
    if (frame == -1) {
        frame = int16_t(m_nCurrentFrame);
        sequence = m_nCurrentSequence;
    } else if (sequence == -1) {
        sequence = m_nCurrentSequence;
    }
    const CEVFrameEntry* entry = cell->GetFrameEntry(sequence, frame);
    if (!entry)
        return false;
    size = VidPoint{entry->nWidth, entry->nHeight};
    return true;
}

// Finds the frame GetFrame would choose, but leaves the stored numbers and m_pFrame alone, so
// asking for a size does not disturb playback.
const CEVFrameEntry* CVidCell::PeekFrame() const
{
    int sequence, frame;
    const CEVFrameEntry* entry;
    return Normalize(sequence, frame, entry) ? entry : nullptr;
}

bool CVidCell::GetCurrentFrameSize(VidPoint& size) const
{
    const CEVFrameEntry* entry = PeekFrame();
    if (entry)
        size = VidPoint{entry->nWidth, entry->nHeight};
    return entry != nullptr;
}

bool CVidCell::GetCurrentCenterPoint(VidPoint& center) const
{
    const CEVFrameEntry* entry = PeekFrame();
    // Unlike the size above, the centre is set to zero on failure instead of being left as it was.
    center = entry ? VidPoint{entry->nCenterX, entry->nCenterY} : VidPoint{};
    return entry != nullptr;
}

bool CVidCell::IsEndOfSequence() const
{
    const CResCell* cell = Demand();
    if (!cell || m_nCurrentSequence >= SequenceCount(cell))
        return false;
    const int n = cell->GetCycleLength(m_nCurrentSequence);
    // Tests the raw number: with 5 frames, 4 is the end but 5 is not. A counter that has run past
    // the end gives true only once GetFrame has clamped it to 4.
    return n == 0 || m_nCurrentFrame == n - 1;
}

bool CVidCell::IsFrameCycleDone() const
{
    const CResCell* cell = Demand();
    if (!cell || m_nCurrentSequence >= SequenceCount(cell))
        return false;
    const int n = cell->GetCycleLength(m_nCurrentSequence);
    // True while the raw number still lies inside the sequence, or when the sequence is empty:
    // with 5 frames, 4 gives true and 5 gives false until GetFrame corrects it.
    return n == 0 || m_nCurrentFrame < n;
}

void CVidCell::SetPaletteEntries(const uint32_t* entries, int count, int type)
{
    if (entries)
        m_palette.SetEntries(entries, count, type);
    else
        m_palette.SetType(0);
    // Null entries clear this mark, so the next InstallOwnPalette puts the cell's own palette
    // back.
    m_bPaletteSet = entries != nullptr;
}

void CVidCell::SetPalette(const CVidColorPalette& palette)
{
    m_palette.CopyFrom(palette);
    m_bPaletteSet = 1;
}

// A palette set by the caller wins; the cell's own is loaded only while none is set.
void CVidCell::InstallOwnPalette()
{
    const CResCell* cell = Demand();
    if (!m_bPaletteSet && cell && cell->GetPalette())
        m_palette.SetEntries(reinterpret_cast<const uint32_t*>(cell->GetPalette()), 256, 0);
}

// Fills the shared colour table at full opacity for later RenderPrepared or RenderToBuffer calls.
// Realizing another palette in between changes their colours. Version 2 cells are not drawn
// through the table and are left out.
void CVidCell::RealizePalette(uint32_t flags)
{
    const CResCell* cell = Demand();
    if (!cell || cell->IsVersion2())
        return;
    InstallOwnPalette();
    m_palette.Realize(VidColorTable(), flags, *this, 255);
}

// The clip also serves as the destination, and the border and transparency flags are always added.
bool CVidCell::Render(int x, int y, const VidRect& clip, CVidPoly* polygons, int polygonCount, uint32_t flags,
                      int alpha)
{
    return RenderEx(x, y, clip, clip, polygons, polygonCount, flags | VIDFLAG_BORDER | VIDFLAG_ENTRY0_TRANSPARENT,
                    alpha);
}

// Needs m_pFrame to be set already, which both callers see to, and clears it at the end.
bool CVidCell::RenderPages(int x, int y, const VidRect& clip, uint32_t flags, int alpha)
{
    const CResCell* cell = Demand();
    const CEVFrameEntry* frame = m_pFrame;
    const int left = x - frame->nCenterX, top = y - frame->nCenterY;
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    // The alpha replaces the top byte of the tint: white with alpha 128 gives 0x80FFFFFF.
    DrawColor((m_rgbTintColor & 0xFFFFFFu) | (uint32_t(alpha & 0xFF) << 24));
    // Greyscale wins when both flags are set. The program is put back to 0 after the loop, or
    // later draws would keep the effect.
    DrawSetProgram((flags & VIDFLAG_GREYSCALE) ? 1 : (flags & VIDFLAG_SEPIA) ? 2 : 0);
    DrawEnable(GL_TEXTURE_2D);
    for (int i = 0; i < frame->blocks.nBlockCount; ++i) {
        const ResDataBlock* block = cell->GetDataBlock(frame->blocks.nFirstBlock + i);
        // A block whose page or texture is missing is skipped; the others are still drawn.
        CResPVR* page = block ? VidGetMosaicPage(int(block->nPage)) : nullptr;
        if (!page || !page->GetTexture())
            continue;
        DrawBindTexture(page->m_nTexture);
        const VidRect source{int(block->nSourceX), int(block->nSourceY), int(block->nSourceX + block->nWidth),
                             int(block->nSourceY + block->nHeight)};
        VidRect destination;
        if (flags & VIDFLAG_STRETCH) {
            // Scales the frame to the size of the clip, with x and y as its corner and the centre
            // point ignored. At twice the width, a block at 10 that is 20 wide covers x + 20 to x
            // + 60. Both edges are scaled from block edges, so adjoining blocks round to the same
            // line and leave no gap.
            const float sx = frame->nWidth ? float(clip.Width()) / float(frame->nWidth) : 0.0f;
            const float sy = frame->nHeight ? float(clip.Height()) / float(frame->nHeight) : 0.0f;
            destination = VidRect{int(float(x) + sx * float(block->nTargetX)), int(float(y) + sy * float(block->nTargetY)),
                                  int(float(x) + sx * float(block->nTargetX + block->nWidth)),
                                  int(float(y) + sy * float(block->nTargetY + block->nHeight))};
        } else {
            destination = VidRect{left + int(block->nTargetX), top + int(block->nTargetY),
                                  left + int(block->nTargetX + block->nWidth),
                                  top + int(block->nTargetY + block->nHeight)};
        }
        DrawStretchClipped(destination, source, clip);
    }
    DrawSetProgram(0);
    m_pFrame = nullptr;
    return true;
}

bool CVidCell::RenderEx(int x, int y, const VidRect& clip, const VidRect& destination, CVidPoly* polygons,
                        int polygonCount, uint32_t flags, int alpha)
{
    // -1 stands for fully opaque.
    if (alpha == -1)
        alpha = 255;
    if (!m_pFrame && !GetFrame())
        return false;
    const CEVFrameEntry* frame = m_pFrame;
    const int width = frame->nWidth, height = frame->nHeight;
    // An empty frame counts as drawn. Here as on the other exits m_pFrame is cleared, so that the
    // next render picks its frame afresh.
    if (width == 0 || height == 0) {
        m_pFrame = nullptr;
        return true;
    }
    const int left = x - frame->nCenterX, top = y - frame->nCenterY;
    if (Demand()->IsVersion2())
        return RenderPages(x, y, clip, flags, alpha);
    if (width > kMaxFrameSide || height > kMaxFrameSide) {
        m_pFrame = nullptr;
        return false;
    }
    InstallOwnPalette();
    uint32_t* table = VidColorTable();
    m_palette.Realize(table, flags, *this, alpha);
    // Has to follow Realize, which fills the table. Entry 1 holds the shadow, and as 0 its pixels
    // turn transparent.
    if (!m_bShadowOn)
        table[1] = 0;
    // Entries 0 and 1 are spared, so the transparent and shadow areas of the first frame keep
    // their look while the rest turns one colour.
    if (VidGetFirstFrameOutline() && m_nCurrentFrame == 0)
        std::fill(table + 2, table + 256, RedOutlinePixel());

    const int b = (flags & VIDFLAG_BORDER) ? 1 : 0;
    // The border adds a pixel on each side: a frame of 100 by 50 asks for 102 by 52.
    uint8_t* block = DrawStreamAlloc(width + 2 * b, height + 2 * b, (flags & VIDFLAG_NEAREST) ? GL_NEAREST : GL_LINEAR);
    if (!block) {
        m_pFrame = nullptr;
        return false;
    }
    uint32_t* pixels = reinterpret_cast<uint32_t*>(block);
    // The rectangle passed here covers frame and border completely, which DecodeFrame requires
    // before it fills in the border.
    DecodeFrame(pixels, DrawStreamPitch(), VidPoint{}, VidRect{0, 0, width + 2 * b, height + 2 * b},
                flags | VIDFLAG_WRITE_TRANSPARENT, VidPoint{}, 0);
    // Filled after decoding, so the polygons lie over the frame's pixels.
    for (int i = 0; polygons && i < polygonCount; ++i)
        polygons[i].FillPolygon(pixels, DrawStreamPitch(), VidRect{0, 0, width, height}, 0xFF00FF00u, 0,
                                VidPoint{left, top});
    // With the decode-only flag the pixels stay in the streaming rectangle, no quad is drawn and
    // the result is still true.
    if (!(flags & VIDFLAG_DECODE_ONLY)) {
        DrawEnable(GL_TEXTURE_2D);
        DrawColor(0xFFFFFFFFu);
        DrawImageQuad(left, top, VidRect{0, 0, width, height}, clip, destination, flags);
    }
    m_pFrame = nullptr;
    return true;
}

// Draws with the colour table as it stands: RealizePalette or an equal step must come first.
// Alpha, shadow and outline changes are not applied here, which saves realizing the palette again
// for each of many draws.
bool CVidCell::RenderPrepared(int x, int y, const VidRect& clip, uint32_t flags)
{
    if (!m_pFrame && !GetFrame())
        return false;
    const CEVFrameEntry* frame = m_pFrame;
    const int width = frame->nWidth, height = frame->nHeight;
    if (width == 0 || height == 0) {
        m_pFrame = nullptr;
        return true;
    }
    if (Demand()->IsVersion2())
        return RenderPages(x, y, clip, flags, 255);
    if (width > kMaxFrameSide || height > kMaxFrameSide) {
        m_pFrame = nullptr;
        return false;
    }
    const int left = x - frame->nCenterX, top = y - frame->nCenterY;
    const int b = (flags & VIDFLAG_BORDER) ? 1 : 0;
    uint8_t* block = DrawStreamAlloc(width + 2 * b, height + 2 * b, GL_LINEAR);
    if (!block) {
        m_pFrame = nullptr;
        return false;
    }
    // Fresh streaming rectangles are clear: transparent pixels need no write.
    DecodeFrame(reinterpret_cast<uint32_t*>(block), DrawStreamPitch(), VidPoint{},
                VidRect{0, 0, width + 2 * b, height + 2 * b}, flags & ~uint32_t(VIDFLAG_WRITE_TRANSPARENT),
                VidPoint{}, 0);
    if (!(flags & VIDFLAG_DECODE_ONLY)) {
        DrawEnable(GL_TEXTURE_2D);
        if (!(flags & VIDFLAG_KEEP_COLOR))
            DrawColor(0xFFFFFFFFu);
        DrawImageQuad(left, top, VidRect{0, 0, width, height}, clip, clip, flags);
    }
    m_pFrame = nullptr;
    return true;
}

// Takes colours from the table as it stands, so the palette must be realized beforehand. The clip
// is the only bound on the writes and must lie within the buffer; the pitch is in bytes.
bool CVidCell::RenderToBuffer(uint32_t* pixels, int pitchBytes, int x, int y, const VidRect& clip, uint32_t flags,
                              VidPoint origin)
{
    if (!pixels || !Demand())
        return false;
    if (!m_pFrame && !GetFrame())
        return false;
    DecodeFrame(pixels, pitchBytes, VidPoint{x - m_pFrame->nCenterX, y - m_pFrame->nCenterY}, clip, flags, origin, 0);
    m_pFrame = nullptr;
    return true;
}

bool CVidCell::RenderToEffectBuffer(int x, int y, const VidRect&, uint32_t flags, int transparency, int mode)
{
    if (!m_pFrame && !GetFrame())
        return false;
    const CVidDisplay* display = VidGetImageDisplay();
    uint32_t* pixels = display ? reinterpret_cast<uint32_t*>(display->GetEffectPixels()) : nullptr;
    if (!pixels || Demand()->IsVersion2()) {
        m_pFrame = nullptr;
        return false;
    }
    // Mode 0 writes colours and so needs the palette; mode 1 changes only the alpha already in the
    // buffer.
    if (mode == 0) {
        InstallOwnPalette();
        // Transparency runs opposite to alpha: 0 is opaque, 55 gives alpha 200, and -1 also means
        // opaque.
        m_palette.Realize(VidColorTable(), flags, *this, transparency == -1 ? 255 : 255 - transparency);
        if (!m_bShadowOn)
            VidColorTable()[1] = 0;
    }
    // The effect buffer covers the virtual screen: its rectangle is the clip.
    const VidRect& e = display->m_rEffect;
    // Subtracting the rectangle's corner turns screen positions into buffer positions: with e.left
    // at -100, screen x 0 lands in column 100.
    DecodeFrame(pixels, DrawStreamPitch(), VidPoint{x - m_pFrame->nCenterX - e.left, y - m_pFrame->nCenterY - e.top},
                VidRect{0, 0, e.Width(), e.Height()}, flags, VidPoint{}, mode);
    m_pFrame = nullptr;
    return true;
}

// Goes through GetFrame, so it corrects the stored numbers and leaves m_pFrame set for the next
// render.
void CVidCell::GetFrameRect(int x, int y, const VidRect& clip, VidRect& out, bool extended)
{
    if (!GetFrame()) {
        out = VidRect{};
        return;
    }
    out.left = x - m_pFrame->nCenterX;
    out.top = y - m_pFrame->nCenterY;
    out.right = out.left + m_pFrame->nWidth;
    out.bottom = out.top + m_pFrame->nHeight;
    // Makes the rectangle reach at least 16 pixels right of and below the drawing point, however
    // small the frame is.
    if (extended) {
        out.right = std::max(out.right, x + 16);
        out.bottom = std::max(out.bottom, y + 16);
    }
    // A frame wholly outside the clip yields crossed edges, not zeros: 10 to 20 against a clip of
    // 30 to 40 gives left 30 and right 20.
    out.left = std::max(out.left, clip.left);
    out.top = std::max(out.top, clip.top);
    out.right = std::min(out.right, clip.right);
    out.bottom = std::min(out.bottom, clip.bottom);
}

// Writes the frame in m_pFrame to pixels, raw or run-length coded, as far as the clip allows. With
// the border flag, frame pixel (0, 0) lands one pixel right of and below position.
void CVidCell::DecodeFrame(uint32_t* pixels, int pitchBytes, VidPoint position, const VidRect& clip,
                           uint32_t flags, VidPoint, int mode) const
{
    const CResCell* cell = Demand();
    const CEVFrameEntry* frame = m_pFrame;
    if (!cell || !frame || cell->IsVersion2() || !pixels)
        return;
    const int width = frame->nWidth, height = frame->nHeight;
    const int b = (flags & VIDFLAG_BORDER) ? 1 : 0;
    // Visible part in frame coordinates.
    const int vx0 = std::max(0, clip.left - position.x - b), vy0 = std::max(0, clip.top - position.y - b);
    // With clip.left 5, position 0 and a border, the first visible frame column is 4, which lands
    // in buffer column 5.
    const int vx1 = std::min(width, clip.right - position.x - b), vy1 = std::min(height, clip.bottom - position.y - b);
    if (vx0 >= vx1 || vy0 >= vy1)
        return;
    size_t available = 0;
    const uint8_t* data = cell->GetFrameData(frame, &available);
    if (!data)
        return;
    const bool compressed = CResCell::IsFrameCompressed(frame);
    const uint8_t key = cell->GetRleColor();
    const uint32_t* table = VidColorTable();
    const bool writeClear = flags & VIDFLAG_WRITE_TRANSPARENT;
    // From bytes to 32-bit pixels, the unit in which at() counts.
    const size_t pitch = size_t(pitchBytes) / 4;
    const int64_t total = int64_t(width) * height;  // two 16-bit sides overflow an int
    auto at = [&](int fx, int fy) -> uint32_t& {
        return pixels[size_t(position.y + b + fy) * pitch + size_t(position.x + b + fx)];
    };
    // One pixel (or a run of `count` key pixels) at frame index p.
    auto put = [&](int64_t p, int count, bool isKey, uint8_t value) {
        for (int i = 0; i < count && p + i < total; ++i) {
            // p counts pixels row by row, so a run may go on into the next row: at width 10, p 23
            // is column 3 of row 2.
            const int fx = int((p + i) % width), fy = int((p + i) / width);
            if (fx < vx0 || fx >= vx1 || fy < vy0 || fy >= vy1)
                continue;
            uint32_t& d = at(fx, fy);
            // Mode 1 scales the alpha under key pixels by key / 256, so alpha 200 with key 128
            // becomes 100. Other pixels lose their alpha in a raw frame and are left alone in a
            // compressed one.
            if (mode == 1) {
                if (isKey)
                    d = (d & 0x00FFFFFFu) | ((((d >> 24) * key) / 256) << 24);
                else if (!compressed)
                    d &= 0x00FFFFFFu;
                continue;
            }
            uint32_t v = isKey ? 0 : table[value];
            if (v == VID_TRANSPARENT_PIXEL)
                v = 0;
            // Without the write flag, transparent pixels leave what the buffer already holds.
            if (v != 0 || writeClear)
                d = v;
        }
    };

    // Both the fast path, which makes no clip tests, and the border copy rely on the frame being
    // fully visible.
    const bool whole = vx0 == 0 && vy0 == 0 && vx1 == width && vy1 == height;
    // Damage the runs show: one that passes the frame's end, data that ends
    // before the frame is full.
    bool overflow = false, cut = false;
    if (!compressed) {
        // Raw frames hold one byte per pixel; when the data is short, the remaining pixels are not
        // touched.
        const int n = int(std::min<size_t>(available, size_t(total)));
        for (int p = 0; p < n; ++p)
            put(p, 1, data[p] == key, data[p]);
    } else if (whole && !writeClear && mode == 0) {
        // Fast path: runs are skipped, every other pixel comes from the table.
        size_t i = 0;
        int64_t p = 0;
        for (; p < total && i < available;) {
            const uint8_t v = data[i++];
            if (v == key) {
                if (i >= available)
                    break;
                // The byte after the key holds the run length less one: 0 skips one pixel, 255
                // skips 256.
                p += data[i++] + 1;
                overflow = overflow || p > total;
                continue;
            }
            const uint32_t c = table[v];
            if (c != 0 && c != VID_TRANSPARENT_PIXEL)
                at(int(p % width), int(p / width)) = c;
            ++p;
        }
        cut = p < total;
    } else {
        size_t i = 0;
        int64_t p = 0;
        for (; p < total && i < available;) {
            const uint8_t v = data[i++];
            if (v == key) {
                // A key as the last byte has no length, so decoding stops and the frame counts as
                // cut.
                if (i >= available)
                    break;
                const int count = data[i++] + 1;
                // put stops at the frame's last pixel, so a run that is too long is drawn up to
                // there and then noted as overflow.
                put(p, count, true, v);
                p += count;
                overflow = overflow || p > total;
            } else {
                put(p, 1, false, v);
                ++p;
            }
        }
        cut = p < total;
    }
    if (overflow || cut)
        cell->NoteRunDamage(frame, overflow);

    // A partly clipped frame gets no border, since the edge pixels to copy from may not have been
    // decoded.
    if (b && whole) {
        // A one-pixel border equal to the frame's edge: rows, columns,
        // corners. The border lies outside the frame: only the part inside
        // the clip is written, the buffer may end there.
        auto copy = [&](int fx, int fy, int sx, int sy) {
            // Column -1 falls on position.x itself and column width just right of the frame,
            // because b is 1 here.
            const int dx = position.x + b + fx, dy = position.y + b + fy;
            if (dx >= clip.left && dx < clip.right && dy >= clip.top && dy < clip.bottom)
                at(fx, fy) = at(sx, sy);
        };
        for (int fx = 0; fx < width; ++fx) {
            copy(fx, -1, fx, 0);
            copy(fx, height, fx, height - 1);
        }
        for (int fy = 0; fy < height; ++fy) {
            copy(-1, fy, 0, fy);
            copy(width, fy, width - 1, fy);
        }
        copy(-1, -1, 0, 0);
        copy(width, -1, width - 1, 0);
        copy(-1, height, 0, height - 1);
        copy(width, height, width - 1, height - 1);
    }
}
