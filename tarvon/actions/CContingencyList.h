#pragma once
// The contingencies and spell sequencers a creature's statistics hold: spells
// waiting for a condition, tested from the creature's update and from every
// trigger it receives. The list owns its records and copies them whole.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdint>

class CGameObject;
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
    // Bits of CContingency::m_flags.
    static constexpr uint32_t kSingleUse = 0x1;
    static constexpr uint32_t kCastBySource = 0x2;
    static constexpr uint32_t kQuiet = 0x4;
    static constexpr uint32_t kNoRangeCheck = 0x8;
    static constexpr int32_t kOutOfRangeText = 0xF000F5;
    static constexpr uint32_t kUsedUpText = 0xF000F6;
    static constexpr int32_t kUsedUpTextColor = 0xBED7D7;
    static constexpr int32_t kCheckInterval = 100;

    CContingencyList() : CTypedPtrList(10) {}
    ~CContingencyList() override { ClearAll(); }
    void ClearAll()
    {
        ++m_nGeneration;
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
    // The periodic test of status conditions, when the creature's
    // countdown has run out (CContingencyList.cpp).
    void Process(CGameSprite* creature);
    // The test when a trigger reaches the creature.
    void ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger);
    // Releases the sequencers whose instance effect came from the spell
    // named by the key: at the object (nothing is cast without one) or at
    // the point.
    void FireAtObject(CGameSprite* creature, const CResRef& key, CGameObject* target);
    void FireAtPoint(CGameSprite* creature, const CResRef& key, const CPoint& point);

private:
    enum class Use { Status, Event, Release };
    // Casts one record's spells and, for a single-use record, removes its
    // instance effect and the record. False when the list was rebuilt
    // under the firing, which ends the caller's walk.
    bool Fire(CGameSprite* creature, POSITION at, Use use, CGameObject* target, const CPoint* point);

    // Emptied lists count up, so a walk can tell that its records went.
    uint32_t m_nGeneration = 0;
    // A firing can raise triggers on the creature again; the list is not
    // walked a second time while one of its walks is under way.
    bool m_bWalking = false;
};
