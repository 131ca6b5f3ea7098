/*
 * Searches, compares, frees and copies a list that owns its heap-allocated identities. Copy reuses
 * the identities it already holds, and every path that drops one deletes it.
 */
#include "tarvon/actions/CImmunitiesAIType.h"

bool CImmunitiesAIType::Matches(const CAIObjectType& identity) const
{
    POSITION position = GetHeadPosition();
    while (position != nullptr)
        if (identity.Matches(*GetNext(position)))
            return true;
    return false;
}

bool CImmunitiesAIType::IsEqual(const CImmunitiesAIType& other) const
{
    // Equal counts let the loop below test only one position. Order matters: the same entries in
    // another order are unequal.
    if (GetCount() != other.GetCount())
        return false;
    POSITION mine = GetHeadPosition();
    POSITION theirs = other.GetHeadPosition();
    while (mine != nullptr) {
        const CAIObjectType& a = *GetNext(mine);
        const CAIObjectType& b = *other.GetNext(theirs);
        if (a.m_ea != b.m_ea || a.m_general != b.m_general || a.m_race != b.m_race || a.m_class != b.m_class
            || a.m_specific != b.m_specific || a.m_alignment != b.m_alignment || a.m_gender != b.m_gender
            || a.m_instance != b.m_instance)
            return false;
    }
    return true;
}

void CImmunitiesAIType::ClearAll()
{
    while (!IsEmpty())
        delete RemoveHead();
}

void CImmunitiesAIType::Copy(const CImmunitiesAIType& source)
{
    // Specifiers already held are assigned over before new ones are made.
    POSITION mine = GetHeadPosition();
    POSITION theirs = source.GetHeadPosition();
    while (mine != nullptr && theirs != nullptr)
        *GetNext(mine) = *source.GetNext(theirs);
    // With five held and three in the source, three are overwritten, the last two are deleted and
    // nothing is added.
    while (GetCount() > source.GetCount())
        delete RemoveTail();
    while (theirs != nullptr) {
        auto* entry = new CAIObjectType;
        *entry = *source.GetNext(theirs);
        AddTail(entry);
    }
}
