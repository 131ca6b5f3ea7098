#pragma once
// A whole texture page drawn over a rectangle of the screen, blended by its
// alpha (the still pictures areas place as scenery).

#include "pellix/video/VidTypes.h"

class CResPVR;

// The page stretched over the destination, cut to the clip; false when the
// page cannot be had.
bool VidDrawTexturePage(CResPVR& page, const CRect& destination, const CRect& clip);
