#pragma once
// The contingencies and spell sequencers a creature's statistics hold: spells
// waiting for a condition, tested from the creature's update and from every
// trigger it receives. The list owns its records and copies them whole; the
// tests that fire them come with the creature's spell casting, so until then
// both tests find nothing to fire.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdint>

class CGameSprite;

// Up to three spells waiting on a creature for a condition (a contingency)
// or for a release (a sequencer), written by the instance effect that
// carries them on every statistics pass.
struct CContingency {
    CContingency() = default;
    // Field by field; the embedded instance effect takes the other's state,
    // so the copy finds the same effect on the creature.
    CContingency(const CContingency& other)
        : m_condition(other.m_condition), m_spell1(other.m_spell1), m_spell2(other.m_spell2),
          m_spell3(other.m_spell3), m_target(other.m_target), m_flags(other.m_flags),
          m_targetText(other.m_targetText), m_conditionText(other.m_conditionText),
          m_lastFiringTime(other.m_lastFiringTime)
    {
        m_instanceEffect.CopyState(other.m_instanceEffect);
    }
    CContingency& operator=(const CContingency&) = delete;
    ~CContingency() = default;

    CAITrigger m_condition;
    CResRef m_spell1;
    CResRef m_spell2;
    CResRef m_spell3;
    CAIObjectType m_target;
    // Bit 0 single use, bit 1 cast by the instance effect's source, bits 2
    // and 3 casting options.
    uint32_t m_flags = 0;
    CGameEffect m_instanceEffect;
    int32_t m_targetText = 0;
    int32_t m_conditionText = 0;
    // So that an event condition fires at most once per tick.
    uint32_t m_lastFiringTime = 0;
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
