#pragma once
// A creature's protections from kinds of objects: script identities that
// cannot single it out. The effects that grant such a protection add an
// entry; the area's searches ask whether a searcher is covered.

#include "tarvon/script/CAIObjectType.h"

#include <vector>

class CImmunitiesAIType {
public:
    // Whether any protection covers an object of this script identity.
    bool Matches(const CAIObjectType& identity) const
    {
        for (const CAIObjectType& entry : m_entries)
            if (identity.Matches(entry))
                return true;
        return false;
    }
    void Add(const CAIObjectType& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }

    std::vector<CAIObjectType> m_entries;
};
