#pragma once
// The scripted object: the base of every game object that runs scripts and
// carries out actions. So far what script evaluation asks of it: its status
// trigger answers and the forced response; the action queue, pending
// triggers and the AI step come with the object actions and triggers.

#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAICondition.h"

#include <cstdint>

class CAIScript;

class CGameAIBase : public CGameObject {
public:
    CGameAIBase() { m_type = kTypeScripted; }
    ~CGameAIBase() override;

    // The script slots, evaluated from slot 0; owned, null when empty.
    static constexpr int kScriptSlots = 8;
    CAIScript* m_scripts[kScriptSlots] = {};
    // Puts a script into a slot, deleting the one there.
    void SetScript(int slot, CAIScript* script);
    // The identity effects may change and the one the object started with.
    CAIObjectType m_liveType;
    CAIObjectType m_startType;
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

    // What object resolution reads of the scripted object: its sight range
    // in pixels (range byte times 32), the terrain costs its sight uses and
    // whether it sees invisible objects.
    int32_t GetVisibleDistance() const { return int32_t(m_visibleRange) * 32; }
    const uint8_t* GetVisibleTerrainTable() const;
    virtual int32_t CanSeeInvisible() const { return 1; }

    // The remembered objects by slot: 0 the last attacker, the others filled
    // by the triggers that name an object.
    static constexpr int kLastObjectSlots = 13;
    CAIObjectType m_lastObjects[kLastObjectSlots];
    // Sight range in units of 32 pixels; 14 reaches the 448 pixels that the
    // area's own line tests use when given no range.
    uint8_t m_visibleRange = 14;

    // Triggers received since the last script pass (owned copies).
    CAITriggerList m_pendingTriggers;

    // The action queue (owned copies): InsertAction puts a copy at the
    // head, AddAction at the tail. ClearActions(0) empties it,
    // ClearActions(1) keeps only actions with flag bit 0; both forget the
    // current response numbers. SetCurrentAction makes a copy current.
    virtual void InsertAction(const CAIAction& action);
    virtual void AddAction(const CAIAction& action);
    virtual void ClearActions(int32_t flag);
    virtual void SetCurrentAction(const CAIAction& action);
    CTypedPtrList<CPtrList, CAIAction*> m_queuedActions;
    // Set by the messages that queue actions: the object has new work.
    int32_t m_bActionsQueued = 0;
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
    CAIAction m_curAction;
    int16_t m_curResponseNo = -1;
    int16_t m_curBlockNo = -1;
    int16_t m_curScriptNo = -1;
};
