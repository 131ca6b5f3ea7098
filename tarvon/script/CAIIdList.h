#pragma once
// An identifier list: numbers paired with symbolic names, read from a text
// resource of type 1008. So far it keeps only the name it was asked to
// load; parsing and lookups come with the script language.

#include "pellix/base/CResRef.h"

#include <cstdint>

class CAIId;

class CAIIdList {
public:
    CAIIdList() = default;
    CAIIdList(const CAIIdList&) = delete;
    CAIIdList& operator=(const CAIIdList&) = delete;

    void LoadList(const CResRef& name, int indexFlag)
    {
        m_resRef = name;
        m_hasIndex = indexFlag;
    }
    // The entry of an id; none while the list holds no entries.
    CAIId* Find(int32_t id) const
    {
        (void)id;
        return nullptr;
    }
    const CResRef& GetResRef() const { return m_resRef; }

private:
    CResRef m_resRef;
    int32_t m_hasIndex = 0;
};
