#pragma once
// An item instance. So far its resource name; the item file and the item's
// rules come with the items.

#include "pellix/base/CResRef.h"

class CItem {
public:
    CItem() = default;
    explicit CItem(const CResRef& resRef) : m_resRef(resRef) {}
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    CResRef m_resRef;
};
