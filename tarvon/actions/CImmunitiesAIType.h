#pragma once
// A creature's protections from kinds of objects: script identities that
// cannot single it out. The effects that grant such a protection add an
// entry; target finding and the area's searches ask whether a searcher is
// covered.

#include "pellix/base/CPtrList.h"
#include "tarvon/script/CAIObjectType.h"

class CImmunitiesAIType : public CTypedPtrList<CPtrList, CAIObjectType*> {
public:
    CImmunitiesAIType() : CTypedPtrList(10) {}
    ~CImmunitiesAIType() override { ClearAll(); }
    // Whether any protection covers an object of this live identity.
    bool Matches(const CAIObjectType& identity) const;
    // Same count and, entry by entry, the same identifiers and instance
    // (names are not compared).
    bool IsEqual(const CImmunitiesAIType& other) const;
    void Add(const CAIObjectType& entry) { AddTail(new CAIObjectType(entry)); }
    void ClearAll();
    void Copy(const CImmunitiesAIType& source);
};
