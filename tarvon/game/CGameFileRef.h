#pragma once
// The holder of a game file (type 1013) by name.

#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

class CGameFileRef : public CResHelper<CResGame, 1013> {
public:
    // The demanded data, null without a resource; its size, 0 without data.
    const uint8_t* GetData() const { return static_cast<const uint8_t*>(Demand()); }
    uint32_t GetDataSize() const
    {
        return GetData() != nullptr && m_pRes->m_nSize > 0 ? uint32_t(m_pRes->m_nSize) : 0;
    }
};
