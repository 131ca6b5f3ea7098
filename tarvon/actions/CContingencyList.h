#pragma once
// The contingencies and spell sequencers a creature's statistics hold: spells
// waiting for a condition, tested from the creature's update and from every
// trigger it receives. The list owns its records and copies them whole; the
// records' fields, and the tests that fire them, come with the creature's
// spell casting, so until then both tests find nothing to fire.

#include "pellix/base/CPtrList.h"

class CAITrigger;
class CGameSprite;

struct CContingency {
};

class CContingencyList : public CTypedPtrList<CPtrList, CContingency*> {
public:
    CContingencyList() : CTypedPtrList(10) {}
    ~CContingencyList() override { ClearAll(); }
    void ClearAll()
    {
        while (!IsEmpty())
            delete RemoveHead();
    }
    void Copy(const CContingencyList& source)
    {
        ClearAll();
        POSITION position = source.GetHeadPosition();
        while (position != nullptr)
            AddTail(new CContingency(*source.GetNext(position)));
    }
    // The periodic test before each script pass.
    void Process(CGameSprite* creature) { (void)creature; }
    // The test when a trigger reaches the creature.
    void ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger)
    {
        (void)creature;
        (void)trigger;
    }
};
