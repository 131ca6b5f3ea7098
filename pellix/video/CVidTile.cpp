/*
 * Decodes a palettised tile into 32-bit pixels, either straight into a streaming block or through
 * the shared g_tileBuffer into a texture slot, and draws a tile as two triangles. Render and
 * RenderMasked both run through Decode, which uploads but draws nothing; DrawQuad follows with the
 * same slot. With slot -1 DrawQuad binds nothing itself, so the wanted texture has to be bound by
 * then.
 */
#include "pellix/video/CVidTile.h"

#include "pellix/res/CResTileSet.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"

#include <cstring>

namespace {
// Tiles uploaded into their own slot are decoded here first.
uint32_t g_tileBuffer[CVidTile::kSide * CVidTile::kSide];

uint32_t ReadU32(const uint8_t* p)
{
    // memcpy works at any address, so the field need not be aligned; the value is taken in the
    // host's byte order.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}

void CVidTile::SetTileResource(const CResTileSet* tiles, int entry)
{
    m_pTileRes = tiles;
    m_nEntry = entry;
}

const uint8_t* CVidTile::EntryData() const
{
    // Null stands for no tile: no set, no tile bytes, or an entry outside the set.
    if (!m_pTileRes || !m_pTileRes->GetTiles() || m_nEntry < 0 || uint32_t(m_nEntry) >= m_pTileRes->GetTileCount())
        return nullptr;
    return m_pTileRes->GetTiles() + size_t(m_nEntry) * m_pTileRes->GetTileSize();
}

bool CVidTile::IsPaletteTile() const
{
    return EntryData() && m_pTileRes->GetTileSize() >= kPaletteTileSize;
}

bool CVidTile::Render(int slot, uint32_t flags, int alpha)
{
    return Decode(slot, nullptr, flags, alpha);
}

bool CVidTile::RenderMasked(int slot, const CVidTile& mask, uint32_t flags, int alpha)
{
    // A mask that is no palette tile is dropped and the tile decoded unmasked, so Decode can read
    // mask pixels without checking again.
    return Decode(slot, mask.IsPaletteTile() ? &mask : nullptr, flags, alpha);
}

bool CVidTile::Decode(int slot, const CVidTile* mask, uint32_t flags, int alpha)
{
    if (!IsPaletteTile())
        return false;
    const uint8_t* data = EntryData();
    m_palette.SetEntries(reinterpret_cast<const uint32_t*>(data), 256, 0);
    const uint32_t* table = VidColorTable();
    m_palette.Realize(VidColorTable(), flags | VIDFLAG_FIX_KEY_ONLY, *this, alpha);

    DrawEnable(GL_TEXTURE_2D);
    uint32_t* out = g_tileBuffer;
    size_t pitch = kSide;
    if (slot == -1) {
        uint8_t* block = DrawStreamAlloc(kSide, kSide, (flags & VIDFLAG_NEAREST) ? GL_NEAREST : GL_LINEAR);
        if (!block)
            return false;
        out = reinterpret_cast<uint32_t*>(block);
        pitch = size_t(DrawStreamPitch()) / 4;
    } else {
        DrawBindTexture(slot);
    }
    // The 256 four-byte palette entries take 1024 bytes; the 64 * 64 = 4096 index bytes after them
    // make up the 5120 of kPaletteTileSize.
    const uint8_t* pixels = data + 1024;
    const uint8_t* maskPixels = mask ? mask->EntryData() + 1024 : nullptr;
    const uint32_t green = 0xFFu << VidPixelShift(1);
    const uint32_t colorBits = green | (0xFFu << VidPixelShift(0)) | (0xFFu << VidPixelShift(2));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int i = y * kSide + x;
            uint32_t v = table[pixels[i]];
            // Where the mask index is 0 the alphas are ANDed, not multiplied: 0xF0 with 0x3C gives
            // 0x30. Without VIDFLAG_KEEP_ALPHA any non-zero result is raised to 0xFF below.
            if (maskPixels && maskPixels[i] == 0)
                v = (v & 0x00FFFFFFu) | ((v >> 24) & uint32_t(alpha & 0xFF)) << 24;
            // Pure green is the transparent key whatever its alpha, and becomes all zero.
            if ((v & colorBits) == green)
                v = 0;
            else if (!(flags & VIDFLAG_KEEP_ALPHA) && (v >> 24) != 0)
                v |= 0xFF000000u;
            out[size_t(y) * pitch + size_t(x)] = v;
        }
    if (slot != -1)
        DrawTexImage(kSide, kSide, g_tileBuffer, 0);
    return true;
}

void CVidTile::DrawQuad(int slot, int x, int y)
{
    int u = 0, v = 0;
    const uint8_t* data = EntryData();
    // A page tile holds its texel position in the page at bytes 4 and 8; other tiles start at (0,
    // 0).
    if (data && m_pTileRes->GetTileSize() < kPaletteTileSize && m_pTileRes->GetTileSize() >= kPageTileSize) {
        u = int(ReadU32(data + 4));
        v = int(ReadU32(data + 8));
    }
    const bool textured = slot != 0;
    uint32_t previous = 0;
    DrawPushState();
    if (!textured) {
        DrawDisable(GL_TEXTURE_2D);
        previous = DrawColor(0xFF000000u);
    } else {
        DrawEnable(GL_TEXTURE_2D);
        if (slot != -1)
            DrawBindTexture(slot);
    }
    DrawSetProgram(VidGetTileTone() ? 8 : 0);
    const int xs[6] = {x, x, x + kSide, x + kSide, x, x + kSide};
    const int ys[6] = {y, y + kSide, y, y, y + kSide, y + kSide};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        if (textured)
            DrawTexCoord(int16_t(u + xs[i] - x), int16_t(v + ys[i] - y));
        DrawVertex(int16_t(xs[i]), int16_t(ys[i]));
    }
    DrawEnd();
    if (!textured)
        DrawColor(previous);
    DrawPopState();
}
