#pragma once
// Images looked up by name: a PNG is preferred to a mosaic of the same name.

#include "pellix/res/CResPng.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResHolder.h"
#include "pellix/video/VidTypes.h"

class CResMosaic;

class CVidPngImage : public CVidImage, public VidResHolder<CResPng, VidFindPng> {
public:
    void Render(int x, int y, const VidRect& clip, uint32_t flags);
};

class CVidImageByName {
public:
    enum { KIND_NONE = 0, KIND_MOSAIC = 1004, KIND_PNG = 1035 };

    void SetResRef(const char* name);
    // A mosaic's size; a PNG or nothing leaves `size` as it was.
    void GetSize(VidPoint& size) const;
    bool Render(int x, int y, int ignored, const VidRect& clip, uint32_t flags);

    int m_nKind = KIND_NONE;
    CResPng* m_pPng = nullptr;
    CResMosaic* m_pMosaic = nullptr;
};
