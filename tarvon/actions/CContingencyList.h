#pragma once
// The contingencies a creature's statistics hold: spells waiting for a
// condition, tested from the creature's update and from every trigger it
// receives. So far the list holds none, and both tests find nothing to fire;
// the contingency spells fill it with the creature's spell casting.

class CAITrigger;
class CGameSprite;

class CContingencyList {
public:
    // The periodic test before each script pass.
    void Process(CGameSprite* creature) { (void)creature; }
    // The test when a trigger reaches the creature.
    void ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger)
    {
        (void)creature;
        (void)trigger;
    }
};
