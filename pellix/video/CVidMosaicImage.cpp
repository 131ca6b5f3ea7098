/*
 * Draws a mosaic in one of two ways: as a single texture, or for version 2 as a run of blocks,
 * each copied from its own texture page and cut to the clip.
 */
#include "pellix/video/CVidMosaicImage.h"

#include "pellix/res/CResPVR.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

VidPoint CVidMosaicImage::GetSize() const
{
    const CResMosaic* mosaic = Demand();
    return mosaic ? VidPoint{mosaic->GetWidth(), mosaic->GetHeight()} : VidPoint{};
}

bool CVidMosaicImage::Render(int x, int y, int, const VidRect& clip, uint32_t flags)
{
    const CResMosaic* mosaic = Demand();
    if (!mosaic)
        return false;
    if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0)
        return true;
    DrawEnable(GL_TEXTURE_2D);
    if (!(flags & VIDFLAG_KEEP_COLOR))
        DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    if (!mosaic->IsVersion2()) {
        DrawBindTexture(mosaic->m_nTexture);
        DrawBlitClippedMirrored(x, y, mosaic->GetWidth(), mosaic->GetHeight(), clip, VidPoint{}, 0);
        return true;
    }
    // Only the block path picks a program; greyscale wins when both flags are set.
    DrawSetProgram((flags & VIDFLAG_GREYSCALE) ? 1 : (flags & VIDFLAG_SEPIA) ? 2 : 0);
    for (int i = 0; i < mosaic->GetBlockCount(); ++i) {
        const ResDataBlock* block = mosaic->GetDataBlock(i);
        CResPVR* page = block ? VidGetMosaicPage(int(block->nPage)) : nullptr;
        // A block without a page or texture is left out and the others are still drawn.
        if (!page || !page->GetTexture())
            continue;
        DrawBindTexture(page->m_nTexture);
        // Block targets are relative to the mosaic: with x = 100, a block at 64 that is 64 wide
        // covers 164 to 228.
        const int left = x + int(block->nTargetX), top = y + int(block->nTargetY);
        DrawStretchClipped(VidRect{left, top, left + int(block->nWidth), top + int(block->nHeight)},
                           VidRect{int(block->nSourceX), int(block->nSourceY),
                                   int(block->nSourceX + block->nWidth), int(block->nSourceY + block->nHeight)},
                           clip);
    }
    DrawSetProgram(0);
    return true;
}
