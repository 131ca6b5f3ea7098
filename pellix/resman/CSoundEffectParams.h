#pragma once
// Holds the sound-effect parameter resource (type 5) of a sound by name and
// hands out a copy of its parameter block.

#include "pellix/resman/CResHelper.h"

#include <cstdint>

class CSoundEffectParams : public CResHelper<CRes, 5> {
public:
    enum { PARAM_BLOCK_SIZE = 256, HEADER_SIZE = 8 };

    CSoundEffectParams() = default;
    explicit CSoundEffectParams(const CResRef& name) { SetResRef(name); }

    // A new 256-byte block (malloc; the caller frees it) with the bytes after
    // the 8-byte header, zero-filled where the resource is shorter; null when
    // there is no resource or no data.
    uint8_t* CopyParams();
};
