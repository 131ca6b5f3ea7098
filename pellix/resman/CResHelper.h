#pragma once
// Binds a holder object to the resource of one name and type. Never creates
// a resource: a name that no source supplies leaves the helper empty.

#include "pellix/base/CResRef.h"
#include "pellix/resman/ResTable.h"

#include <cstring>

template <class T, int nType>
class CResHelper {
public:
    CResHelper() = default;
    ~CResHelper()
    {
        if (m_resRef.IsValid())
            dimmReleaseRes(m_pRes);
        m_pRes = nullptr;
    }
    CResHelper(const CResHelper&) = delete;
    CResHelper& operator=(const CResHelper&) = delete;

    void SetResRef(const CResRef& name)
    {
        if (memcmp(name.GetResRef(), m_resRef.GetResRef(), 8) == 0)
            return;
        if (m_resRef.IsValid())
            dimmReleaseRes(m_pRes);
        m_pRes = nullptr;
        m_resRef = CResRef();
        if (name.IsValid()) {
            if (CRes* pRes = dimmGetRes(name, nType, 0)) {
                m_pRes = static_cast<T*>(pRes);
                m_resRef = name;
            }
        }
    }

    T* GetRes() const { return m_pRes; }
    const CResRef& GetResRef() const { return m_resRef; }
    // The resource's data, located and parsed; null when there is none.
    void* Demand() const { return CRes::Demand(m_pRes); }

    CResRef m_resRef;
    T* m_pRes = nullptr;
};
