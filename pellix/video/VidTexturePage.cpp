/*
 * Stretches a whole texture page over a rectangle, alpha-blended in plain white, then puts back
 * the draw colour and state.
 */
#include "pellix/video/VidTexturePage.h"

#include "pellix/res/CResPVR.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

bool VidDrawTexturePage(CResPVR& page, const CRect& destination, const CRect& clip)
{
    // A page without pixels is refused before any state is pushed, so this return needs no
    // matching pop.
    if (!page.GetTexture() || page.m_nWidth <= 0 || page.m_nHeight <= 0)
        return false;
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    const uint32_t colour = DrawColor(0xFFFFFFFFu);
    DrawSetProgram(0);
    DrawEnable(GL_TEXTURE_2D);
    DrawBindTexture(page.m_nTexture);
    DrawStretchClipped(destination, CRect(0, 0, page.m_nWidth, page.m_nHeight), clip);
    DrawColor(colour);
    DrawPopState();
    return true;
}
