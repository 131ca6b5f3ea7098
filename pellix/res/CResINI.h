#pragma once
// INI text resources; CMemINI reads their data.

#include "pellix/resman/CRes.h"

#include <cstdint>

class CResINI : public CRes {
public:
    ~CResINI() override { DropData(); }
    bool Parse(void*) override { return true; }

    uint32_t m_nReserved = 0;
};
