/*
 * Draws one 64 x 64 area tile into the view, either straight from a shared texture page or from a
 * converted tile texture. Render picks the path by the tile set's entry size: entries below the
 * full-tile size go through BindPage, PageOrigin and DrawTileQuad, while larger ones are converted
 * by BindTile into a cache slot or the streaming texture. The record's uploaded flag and key carry
 * over between frames and decide whether a cached texture is converted again. Draw alpha is shared
 * state that Render may lower for overlays and sets back to opaque before its final return.
 */
#include "tarvon/area/CAreaTileSet.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/res/CResPVR.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    // Copying through memcpy puts no alignment demand on p; the bytes are read in the machine's
    // own order.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One 64 x 64 textured quad at (x, y) from texel (u, v) of the bound
// texture; the program the view chose for its tone stays selected.
void DrawTileQuad(int32_t x, int32_t y, int32_t u, int32_t v)
{
    // Two triangles sharing the diagonal from bottom left to top right. Texture coordinates are
    // whole texels, so u = 128 spans 128 to 192.
    const int32_t xs[6] = {x, x, x + 64, x + 64, x, x + 64};
    const int32_t ys[6] = {y, y + 64, y, y, y + 64, y + 64};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        DrawTexCoord(int16_t(u + xs[i] - x), int16_t(v + ys[i] - y));
        DrawVertex(int16_t(xs[i]), int16_t(ys[i]));
    }
    DrawEnd();
}

// Where a page-based tile lies in its page.
void PageOrigin(const CResTilePage& image, int32_t& u, int32_t& v)
{
    // Any failed check below leaves the origin at (0, 0), so callers always get defined values.
    u = v = 0;
    const CResTileSet* set = image.m_pTileSet;
    if (!set || !set->GetTiles() || image.m_nTile < 0 || uint32_t(image.m_nTile) >= set->GetTileCount() ||
        set->GetTileSize() < CResTileSet::kPageTileSize)
        return;
    const uint8_t* entry = set->GetTiles() + size_t(image.m_nTile) * set->GetTileSize();
    u = int32_t(ReadU32(entry + 4));
    v = int32_t(ReadU32(entry + 8));
}

// Binds a tile's page; false when the page cannot be drawn.
bool BindPage(const CResTilePage& image)
{
    if (!image.m_pPage || !image.m_pPage->GetTexture() || !image.m_pPage->m_nTexture)
        return false;
    DrawBindTexture(image.m_pPage->m_nTexture);
    return true;
}

// Capped at 255 because Render shifts the result into the top byte of a colour: 300 becomes 255
// and gives 0xFF000000.
uint32_t OverlayAlpha()
{
    return uint32_t(CAreaView::s_nOverlayAlpha > 255 ? 255 : CAreaView::s_nOverlayAlpha);
}

} // namespace

void CAreaTileSet::BindTile(int32_t i, int32_t j, uint32_t flags, int32_t mode)
{
    CTileRecord* record = GetRecord(i);
    if (!record || mode == 3)
        return;
    // Modes 2 and 4 fall back to the normal image when the record has no alternate. Render makes
    // the same choice for the page it binds, so the two must stay in step.
    const CResTilePage& image = (mode == 2 || mode == 4) && record->m_bHasAlternate ? record->m_alternate : record->m_image;
    m_tile.SetTileResource(image.m_pTileSet, image.m_nTile);
    // Page tiles are already textures, so setting the resource is enough; only full tiles are
    // converted below.
    if (m_nTileSize < CResTileSet::kFullTileSize)
        return;
    // TILE_HAS_OVERLAY is held back from the tile renderer; here it only selects the alpha.
    const uint32_t passed = flags & (CAreaView::TILE_GREYSCALE | CAreaView::TILE_SEPIA | CAreaView::TILE_ALPHA_BLEND |
                                     CAreaView::TILE_NEAREST);
    int32_t alpha = 255;
    if (flags & (CAreaView::TILE_ALPHA_BLEND | CAreaView::TILE_HAS_OVERLAY))
        alpha = int32_t(OverlayAlpha());
    // Both a missing cache slot and a slot without a texture (0) end up as -1 in the calls below.
    const int32_t slot = record->m_nCacheSlot != -1 && m_pCache ? m_pCache->GetTexture(record->m_nCacheSlot) : -1;
    const CTileRecord* second = GetRecord(j);
    if (second) {
        CVidTile mask;
        mask.SetTileResource(second->m_image.m_pTileSet, second->m_image.m_nTile);
        m_tile.RenderMasked(slot ? slot : -1, mask, passed, alpha);
    } else {
        m_tile.Render(slot ? slot : -1, passed, alpha);
    }
}

int32_t CAreaTileSet::Render(int32_t i, int32_t j, const CRect& view, int32_t x, int32_t y, const uint8_t key[4],
                             uint32_t flags, int32_t mode)
{
    // The edges are inclusive, so a tile that merely touches the view is still drawn. A skipped
    // tile counts as success; 0 is returned only when there is no record.
    if (x + 64 < view.left || x > view.right || y + 64 < view.top || y > view.bottom)
        return 1;
    CTileRecord* record = GetRecord(i);
    if (!record)
        return 0;
    if (CVasGame* game = GameGetGame())
        if (game->GetOptions()->m_bNearestNeighbourScaling)
            flags |= CAreaView::TILE_NEAREST;
    if (g_engineIdentity.engineMode != 0)
        flags |= CAreaView::TILE_ALPHA_BLEND;
    // A changed key makes the cached texture stale. Clearing the flag forces a new conversion in
    // the cached branch below, which then stores the new key.
    if (std::memcmp(record->m_key, key, 4) != 0)
        record->m_nFlags &= uint8_t(~TILE_UPLOADED);

    if (m_nTileSize < CResTileSet::kFullTileSize) {
        const CResTilePage& image =
            (mode == 2 || mode == 4) && record->m_bHasAlternate ? record->m_alternate : record->m_image;
        if (!(flags & CAreaView::TILE_ALPHA_BLEND)) {
            flags &= ~CAreaView::TILE_HAS_OVERLAY;
        } else if (flags & CAreaView::TILE_HAS_OVERLAY) {
            // A missing page yields -1, which matches neither format, so the overlay flag is
            // dropped.
            const int32_t format = image.m_pPage ? image.m_pPage->m_nPixelFormat : -1;
            if (j == -1 && (format == 7 || format == 24))
                DrawAlpha(OverlayAlpha() << 24);
            else
                flags &= ~CAreaView::TILE_HAS_OVERLAY;
        }
        if (mode != 3 && BindPage(image)) {
            BindTile(i, -1, flags, mode);
            int32_t u, v;
            PageOrigin(image, u, v);
            DrawTileQuad(x, y, u, v);
        }
        // The second tile is drawn over the first from its own page at overlay alpha, and also in
        // mode 3, where the first is skipped. Its normal image is used whatever the mode.
        const CTileRecord* second = j != -1 ? GetRecord(j) : nullptr;
        if (second && BindPage(second->m_image)) {
            int32_t u, v;
            PageOrigin(second->m_image, u, v);
            DrawAlpha(OverlayAlpha() << 24);
            DrawTileQuad(x, y, u, v);
        }
    } else {
        if ((flags & CAreaView::TILE_ALPHA_BLEND) && (flags & CAreaView::TILE_HAS_OVERLAY) && j == -1)
            DrawAlpha(OverlayAlpha() << 24);
        else
            flags &= ~CAreaView::TILE_HAS_OVERLAY;
        if (mode != 3) {
            const int32_t texture =
                m_pCache && record->m_nCacheSlot != -1 ? m_pCache->GetTexture(record->m_nCacheSlot) : 0;
            if (texture) {
                // Converted once, then reused by later frames until the key changes.
                if (!(record->m_nFlags & TILE_UPLOADED)) {
                    BindTile(i, j, flags, mode);
                    record->m_nFlags |= TILE_UPLOADED;
                    std::memcpy(record->m_key, key, 4);
                }
                DrawEnable(GL_TEXTURE_2D);
                DrawBindTexture(texture);
                DrawTileQuad(x, y, 0, 0);
            } else {
                // No slot to keep it in: converted into the streaming
                // texture for this one draw.
                BindTile(i, j, flags, mode);
                DrawTileQuad(x, y, 0, 0);
            }
        }
    }
    // The alpha persists between draws; without this reset, later drawing would inherit the
    // overlay's translucency.
    DrawAlpha(0xFF000000u);
    return 1;
}
