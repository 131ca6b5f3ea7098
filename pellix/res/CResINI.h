#pragma once
// INI text resources: the data parsed once into sections (CMemINISections),
// which every CMemINI reading the resource shares until the data changes.

#include "pellix/res/CMemINISections.h"
#include "pellix/resman/CRes.h"

#include <cstdint>
#include <memory>

class CResINI : public CRes {
public:
    ~CResINI() override { DropData(); }
    bool Parse(void* pData) override;
    void ReleaseParsedData() override { m_parsed.reset(); }
    // The parsed sections of the current data (null before the first demand).
    const std::shared_ptr<const CMemINISections>& GetSections() const { return m_parsed; }

    uint32_t m_nReserved = 0;

private:
    std::shared_ptr<const CMemINISections> m_parsed;
};
