// The drawing services' images over the video layer: cell animations,
// images by name (PNG before mosaic), bitmaps and texture pages, looked up
// by name at each use. Handles live in small rings of reusable objects: a handle is used by
// the layer that asked for it and never kept, so nothing is allocated per
// frame and nothing outlives the resources it points at.

#include "tarvon/ui/MenuDrawImages.h"

#include "pellix/res/CResPVR.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImageByName.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"

namespace {

constexpr int kRing = 16;

template <class T>
T& NextInRing()
{
    static T ring[kRing];
    static int next = 0;
    T& slot = ring[next];
    next = (next + 1) % kRing;
    return slot;
}

VidRect ToVid(const MenuRect& r)
{
    return VidRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

void* uiFindCellImage(const char* name)
{
    CVidCell& cell = NextInRing<CVidCell>();
    cell.SetResRef(""); // forget the slot's last resource: look the name up again
    cell.SetResRef(name);
    return cell.GetRes() ? &cell : nullptr;
}

int uiCellImageSequences(void* handle)
{
    return static_cast<CVidCell*>(handle)->GetNumberSequences();
}

MenuFrame uiCellImageFrame(void* handle, int sequence, int frame)
{
    auto* cell = static_cast<CVidCell*>(handle);
    VidPoint size, center;
    if (!cell->GetFrameSize(sequence, frame, size))
        return MenuFrame();
    if (cell->SequenceSet(sequence) && cell->FrameSet(frame))
        cell->GetCurrentCenterPoint(center);
    return MenuFrame{size.x, size.y, center.x, center.y};
}

void uiDrawCellImage(void* handle, int sequence, int frame, int x, int y, const MenuRect& clip,
                     const MenuRect& destination, uint32_t flags, uint32_t tint, int alpha)
{
    auto* cell = static_cast<CVidCell*>(handle);
    if (!cell->SequenceSet(sequence) || !cell->FrameSet(frame))
        return;
    // Ring cells are reused: every draw sets the tint it wants.
    cell->SetTintColor((flags & MENU_DRAW_TINT) || tint != 0 ? tint : 0xFFFFFFu);
    if (flags & MENU_DRAW_STRETCH)
        cell->RenderEx(x, y, ToVid(clip), ToVid(destination), nullptr, 0, flags, alpha);
    else
        cell->Render(x, y, ToVid(clip), nullptr, 0, flags, alpha);
}

void* uiFindNamedImage(const char* name)
{
    CVidImageByName& image = NextInRing<CVidImageByName>();
    image = CVidImageByName();
    image.SetResRef(name);
    return image.m_nKind != CVidImageByName::KIND_NONE ? &image : nullptr;
}

MenuFrame uiNamedImageSize(void* handle)
{
    VidPoint size(0, 0);
    static_cast<CVidImageByName*>(handle)->GetSize(size);
    return MenuFrame{size.x, size.y, 0, 0};
}

void uiDrawNamedImage(void* handle, int x, int y, const MenuRect& clip, uint32_t flags, uint32_t color)
{
    DrawColor(color);
    static_cast<CVidImageByName*>(handle)->Render(x, y, 0, ToVid(clip), flags);
}

void* uiFindBitmapImage(const char* name)
{
    CVidBitmapImage& bitmap = NextInRing<CVidBitmapImage>();
    bitmap.SetResRef("");
    bitmap.SetResRef(name);
    return bitmap.GetRes() ? &bitmap : nullptr;
}

void uiDrawBitmapImage(void* handle, const MenuRect& destination, const MenuRect& clip)
{
    static_cast<CVidBitmapImage*>(handle)->RenderStretched(ToVid(destination), ToVid(clip), 0);
}

int uiTexturePage(const char* name, int* width, int* height)
{
    CResPVR* page = VidFindTexturePage(name);
    if (!page)
        return 0;
    // Frame pieces are cut at exact texels; a page first uploaded with
    // another filter goes up again.
    if (page->m_nFilter != kResFilterNearest) {
        page->m_nFilter = kResFilterNearest;
        ResReleaseTexture(page->m_nTexture);
    }
    if (!page->GetTexture() || page->m_nTexture == 0)
        return 0;
    *width = page->m_nWidth;
    *height = page->m_nHeight;
    return page->m_nTexture;
}
