#pragma once
// The scripted object: the base of every game object that runs scripts and
// carries out actions. So far what script evaluation asks of it: its status
// trigger answers and the forced response; the action queue, pending
// triggers and the AI step come with the object actions and triggers.

#include "tarvon/objects/CGameObject.h"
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
    // Triggers received since the last script pass (owned copies).
    CAITriggerList m_pendingTriggers;
};
