#pragma once
// A mosaic (full-screen background or map): one texture made at parse
// (version 1) or blocks drawn straight from texture pages (version 2).

#include "pellix/res/CResMosaic.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResHolder.h"
#include "pellix/video/VidTypes.h"

class CVidMosaicImage : public CVidImage, public VidResHolder<CResMosaic, VidFindMosaic> {
public:
    // Width and height of the mosaic; (0, 0) without one.
    VidPoint GetSize() const;
    bool Render(int x, int y, int ignored, const VidRect& clip, uint32_t flags);
};
