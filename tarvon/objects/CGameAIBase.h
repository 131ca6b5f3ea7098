#pragma once
// The scripted object: the base of every game object that runs scripts and
// carries out actions. So far what script evaluation asks of it: its status
// trigger answers and the forced response, the action queue and the
// per-tick step that runs it; the script pass and the timers come with the
// object triggers.

#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAICondition.h"

#include <cstdint>
#include <vector>

class CAIResponse;
class CItem;
class CAIScript;
struct CVariable;

class CGameAIBase : public CGameObject {
public:
    CGameAIBase() { m_type = kTypeScripted; }
    ~CGameAIBase() override;

    // The script slots, evaluated from slot 0; owned, null when empty.
    static constexpr int kScriptSlots = 8;
    CAIScript* m_scripts[kScriptSlots] = {};
    // Puts a script into a slot, deleting the one there.
    void SetScript(int slot, CAIScript* script);
    // A script variable of the GLOBAL, MYAREA (this object's area) or an
    // area-name scope; null when missing (ScopedVariables.cpp).
    CVariable* FindScriptVariable(const CString& scope, const CString& name);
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
    // The walking costs by terrain code; a creature has its own.
    virtual const uint8_t* GetTerrainTable() const;
    // How far what happens to the object is heard: the "Audible Range"
    // setting of "Game Options" times the range factor.
    virtual int16_t GetAudibleRange() const;
    virtual int32_t CanSeeInvisible() const { return 1; }

    // The remembered objects by slot: 0 the last attacker, the others filled
    // by the triggers that name an object.
    static constexpr int kLastObjectSlots = 13;
    CAIObjectType m_lastObjects[kLastObjectSlots];
    // Sight range in units of 32 pixels; 14 reaches the 448 pixels that the
    // area's own line tests use when given no range.
    uint8_t m_visibleRange = 14;

    // Takes the item over: a creature puts it into the first free of its
    // 16 pack slots; without room (or for any other object) it is dropped
    // on the ground pile at the object's feet. The flags are the callers'
    // and do not change where the item goes yet.
    void AddItemToInventory(CItem* pItem, int32_t flag1, int32_t flag2, int32_t flag3, int32_t flag4);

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
    // Set when a creature starts using the object: its scripts pick their
    // action at the next tick.
    int32_t m_nForceActionPick = 0;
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
    // The object an action's target specifier names. So far only a
    // specifier that carries its object's id resolves (flag: whether dead
    // or unseen objects count, unused until the searches by type come).
    CGameObject* FindTargetOfType(const CAIObjectType& type, int32_t flag);
    int16_t m_curResponseNo = -1;
    int16_t m_curBlockNo = -1;
    int16_t m_curScriptNo = -1;

    // Running the queue (CGameAIBaseActions.cpp). A step of an action
    // returns one of these; -1, -2 and -3 end the action, 0 keeps it even
    // against a new order, 1 keeps it unless an interrupt was requested,
    // 2 is the idle no-action.
    enum : int16_t {
        STEP_FINISHED = -1,
        STEP_FAILED = -2,
        STEP_ABORTED = -3,
        STEP_BUSY = 0,
        STEP_INTERRUPTIBLE = 1,
        STEP_IDLE = 2,
    };
    static bool IsStepEnded(int16_t result) { return uint16_t(result) >= 0xFFFD; }
    // Takes the next action this object carries out itself into out; an
    // action whose actor names another object is handed to that object on
    // the way, one naming nothing is dropped. The no-action when the queue
    // runs dry.
    CAIAction& GetNextAction(CAIAction& out);
    // One step of the current action; an ended action, or an interruptible
    // one with an interrupt requested, makes the next one current.
    virtual void ProcessAction();
    // The dispatcher of the actions every scripted object knows.
    virtual int16_t ExecuteAction();
    virtual void ClearAllActions();
    // The per-tick step: counters, the next action, the action steps.
    virtual void ProcessAI();
    // Runs the current action while it is listed as instant; the number of
    // steps run.
    int32_t RunInstantActions();
    // Called with an action replaced before it finished.
    virtual void OnActionInterrupted(const CAIAction& action) { (void)action; }
    // Whether the game data lists the id as instant (never 110 in a
    // session), or as one whose specifiers stay undecoded.
    static bool IsInstantAction(int16_t actionId);
    static bool IsNoDecodeAction(int16_t actionId);
    // Waits param1 steps (action 83), counting down in the action.
    int16_t WaitTicks();
    // The step result an action id without handling gives: a failure,
    // logged once per id.
    static int16_t ActionNotImplemented(int16_t actionId);

    int16_t m_nLastActionResult = STEP_FINISHED;
    int16_t m_nActionStepCount = 0;
    // Set by whoever adds an action meant to replace the current one (a
    // player's order, a forwarded action); cleared whenever one becomes
    // current.
    uint8_t m_bInterruptRequested = 0;
    // While set an interruptible action is not replaced.
    uint8_t m_bNoInterrupt = 0;
    // 1 exactly while a step runs.
    uint8_t m_bExecutingAction = 0;
    // Driven by a cut-scene until its queue runs dry.
    uint8_t m_bInCutScene = 0;
    // Steps the object has run while the world clock ran, and the script
    // checkpoints it reached.
    uint32_t m_nTickCounter = 0;
    int32_t m_nScriptPasses = 0;
    int32_t m_nRandomValue = 0;

    // Scripts and timers (CGameAIBaseScripts.cpp). One script pass: slot 7
    // on its own, then slot 0, then (when the current action allows) slots
    // 1 to 6 merged until one gives a response that does not continue; a
    // chosen response replaces the queue. restricted keeps slots 1 to 6
    // out.
    void ProcessScripts(bool restricted);
    // Queues a chosen response's actions (bracketed by the no-interrupt
    // action for objects that are not creatures), unless checkRepeat finds
    // the same block of the same slot still being carried out.
    void InsertResponse(const CAIResponse& response, bool checkRepeat, bool clearFirst);
    // Counts the timers down; an expired one raises trigger 0x22 with its
    // number.
    void UpdateTimers(int32_t seconds);
    // Starts (or restarts) a timer (action 61).
    int16_t StartTimer();
    struct CTimer {
        int32_t m_nSeconds;
        uint8_t m_nId;
    };
    std::vector<CTimer> m_timers;
    // Set by a trigger's arrival; a script pass then runs at the next
    // checkpoint, followed by a few more while triggers keep coming.
    uint8_t m_bTriggersArrived = 0;
    uint8_t m_bScriptPassRequested = 0;
    uint8_t m_bForceActionPick = 0;
    int32_t m_nTicksSinceScripts = 0;
    int32_t m_nTriggerFollowUpPasses = 0;
};
