#pragma once
// The scripted object: the base of every game object that runs scripts and
// carries out actions. So far what script evaluation asks of it: its status
// trigger answers and the forced response; the action queue, pending
// triggers and the AI step come with the object actions and triggers.

#include "tarvon/objects/CGameObject.h"
#include "pellix/base/CResRef.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAICondition.h"

#include <deque>

#include <cstdint>

class CGameAIBase : public CGameObject {
public:
    CGameAIBase() { m_type = kTypeScripted; }
    ~CGameAIBase() override;

    // Keeps a copy of a received trigger for the object's next script pass.
    void AddTrigger(const CAITrigger& trigger);

    // Whether a status trigger (id with bit 0x4000) holds for the object,
    // given its pending triggers. Ids it does not know, among them the OR
    // and redirect triggers, give false; the status trigger evaluator is
    // not built yet, so for now every id is such an id.
    bool EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override;

    // When not -1, the next weighted response choice takes the first
    // response of this weight and resets it to -1.
    int32_t m_nForcedResponse = -1;

    // The action queue, head first. Carrying the actions out comes with the
    // object actions; so far the queue is kept.
    void ClearActions(int32_t flag)
    {
        (void)flag;
        m_queuedActions.clear();
    }
    void InsertAction(const CAIAction& action) { m_queuedActions.push_front(action); }
    std::deque<CAIAction> m_queuedActions;
    // Casts a spell at once at a point or an object. The casting comes with
    // the spells; so far the object notes the last spell and target.
    void FireSpellAtPoint(const CResRef& spell, const CPoint& point)
    {
        m_lastFiredSpell = spell;
        m_lastFiredPoint = point;
    }
    void FireSpellAtObject(const CResRef& spell, CGameObject* target)
    {
        m_lastFiredSpell = spell;
        m_lastFiredTarget = target ? target->m_id : -1;
    }
    CResRef m_lastFiredSpell;
    CPoint m_lastFiredPoint{-1, -1};
    int32_t m_lastFiredTarget = -1;
    // Triggers received since the last script pass (owned copies).
    CAITriggerList m_pendingTriggers;
};
