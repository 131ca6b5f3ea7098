/*
 * Finds a picture by name and draws it. SetResRef records which kind of resource it found, and
 * Render hands that resource to an image object that lives for one draw.
 */
#include "pellix/video/CVidImageByName.h"

#include "pellix/video/CVidMosaicImage.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

void CVidPngImage::Render(int x, int y, const VidRect& clip, uint32_t flags)
{
    const CResPng* png = Demand();
    if (!png || (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0))
        return;
    DrawEnable(GL_TEXTURE_2D);
    if (!(flags & VIDFLAG_KEEP_COLOR))
        DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawBindTexture(png->m_nTexture);
    // Stretching fills the whole clip rectangle and ignores x and y; otherwise the picture keeps
    // its own size at (x, y), is cut to the clip and follows the mirror flags.
    if (flags & VIDFLAG_STRETCH)
        DrawTexturedQuad(clip, VidRect{0, 0, png->m_nWidth, png->m_nHeight});
    else
        DrawBlitClippedMirrored(x, y, png->m_nWidth, png->m_nHeight, clip, VidPoint{}, flags);
}

// A name found as neither kind leaves the earlier choice in place, so Render goes on drawing the
// previous picture.
void CVidImageByName::SetResRef(const char* name)
{
    if (CResPng* png = VidFindPng(name)) {
        m_nKind = KIND_PNG;
        m_pPng = png;
        m_pMosaic = nullptr;
    } else if (CResMosaic* mosaic = VidFindMosaic(name)) {
        m_nKind = KIND_MOSAIC;
        m_pMosaic = mosaic;
        m_pPng = nullptr;
    }
}

void CVidImageByName::GetSize(VidPoint& size) const
{
    if (m_nKind == KIND_MOSAIC && m_pMosaic)
        size = VidPoint{m_pMosaic->GetWidth(), m_pMosaic->GetHeight()};
}

bool CVidImageByName::Render(int x, int y, int ignored, const VidRect& clip, uint32_t flags)
{
    if (m_nKind == KIND_MOSAIC) {
        CVidMosaicImage image;
        image.SetResource(m_pMosaic);
        image.Render(x, y, ignored, clip, flags);
    } else if (m_nKind == KIND_PNG) {
        CVidPngImage image;
        image.SetResource(m_pPng);
        image.Render(x, y, clip, flags);
    }
    return false;
}
