#pragma once
// Holders of an area file (type 1010) and of a dialog (type 1011) by name.
// Both keep the resource only while a resource of that name and type
// exists; setting the held name again changes nothing.

#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

class CAreaFileRef : public CResHelper<CResArea, 1010> {
public:
    // The image's size, loading it first; 0 when it cannot be loaded.
    uint32_t GetDataSize() const;
};

class CDialogFileRef : public CResHelper<CResDLG, 1011> {
};
