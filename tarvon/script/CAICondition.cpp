/*
 * Keeps a condition's triggers as heap copies that the list owns until the destructor deletes
 * them.
 */
#include "tarvon/script/CAICondition.h"

CAICondition::~CAICondition()
{
    while (!m_triggers.IsEmpty())
        delete m_triggers.RemoveHead();
}

void CAICondition::AddTrigger(const CAITrigger& trigger)
{
    m_triggers.AddTail(new CAITrigger(trigger));
}

void CAICondition::Copy(const CAICondition& other)
{
    // Counting first lets a condition be copied onto itself: the loop ends after the original
    // triggers.
    POSITION pos = other.m_triggers.GetHeadPosition();
    for (int n = other.m_triggers.GetCount(); n > 0; --n)
        AddTrigger(*other.m_triggers.GetNext(pos));
}
