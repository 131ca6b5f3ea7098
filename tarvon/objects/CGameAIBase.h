#pragma once
// The scripted object: the base of every game object that runs scripts and
// carries out actions: its scripts, the action queue and the per-tick step
// that runs it, the pending triggers with the records of the objects they
// name, the script timers, and the ranges and terrain its searches use.

#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/objects/CSpellCastModifier.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAICondition.h"

#include "pellix/sound/CSound.h"

#include <cstdint>
#include <deque>

class CAIResponse;
class CGameEffect;
class CGameSprite;
class CItem;
class CAIScript;
class CSpell;
struct CVariable;

class CGameAIBase : public CGameObject {
public:
    // Draws the start phases and raises trigger 0x36 (created), so that
    // every scripted object's first script pass sees it.
    CGameAIBase();
    ~CGameAIBase() override;

    // The object's records of other objects, in the decoder's order (the
    // object functions of the script language address them by index).
    static constexpr int kLastObjectRecords = 13;
    CAIObjectType& LastObject(int index);
    const CAIObjectType& LastObject(int index) const;
    // The index of the record a CMessageSetLastObject trigger id names (2,
    // 6, 32, 3, 0x401C, 7, 47, 151, 75); record 7 for any other id.
    static int32_t LastObjectIndexOfKind(int32_t kind);

    // Fields in their fixed order. Who last attacked the object (trigger
    // 0x2) and the parameter of the last attack or hit (0x2 or 0x20).
    CAIObjectType m_lastAttacker = CAIObjectType::NoObject;
    int32_t m_nLastAttackParameter = 0;
    CAIObjectType m_lastCause0006 = CAIObjectType::NoObject;
    // Read by the script language's object functions only.
    CAIObjectType m_extraObject1 = CAIObjectType::NoObject;
    CAIObjectType m_extraObject2 = CAIObjectType::NoObject;
    // The target of the last creature attack that found none.
    CAIObjectType m_lastTarget = CAIObjectType::NoObject;
    CAIObjectType m_lastHitter = CAIObjectType::NoObject;
    CAIObjectType m_lastHelpCaller = CAIObjectType::NoObject;
    // Cause of the last trigger whose id is listed in "SVTRIOBJ".
    CAIObjectType m_lastTriggerObject = CAIObjectType::NoObject;
    CAIObjectType m_lastSeen = CAIObjectType::NoObject;
    CAIObjectType m_lastTalker = CAIObjectType::NoObject;
    CAIObjectType m_lastHeard = CAIObjectType::NoObject;
    CAIObjectType m_lastCause0097 = CAIObjectType::NoObject;
    CAIObjectType m_lastKilled = CAIObjectType::NoObject;
    // The records as last sent to the other players of a session.
    CAIObjectType m_lastObjectsSent[kLastObjectRecords] = {
        CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject,
        CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject,
        CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject, CAIObjectType::NoObject,
        CAIObjectType::NoObject};
    // The script slots, owned, null when empty; SetScript addresses them
    // by level.
    static constexpr int kScriptSlots = 8;
    CAIScript* m_scripts[kScriptSlots] = {};
    // The action queue (owned copies): InsertAction puts a copy at the
    // head, AddAction at the tail.
    CTypedPtrList<CPtrList, CAIAction*> m_actionQueue{10};
    // Triggers received since the last script pass (owned copies).
    CAITriggerList m_pendingTriggers{10};
    // Running ticks of the object, and the creature's own copy of them.
    uint32_t m_nTickCounter = 0;
    uint32_t m_nCreatureTickCounter = 0;
    // A script timer: seconds to run and its number (action 61).
    struct CTimer {
        int32_t m_nSeconds;
        uint8_t m_nId;
    };
    CTypedPtrList<CPtrList, CTimer*> m_timers{10};
    // The response whose actions are queued: its number, the block that
    // chose it and the script slot of that block; -1 when none.
    int16_t m_nResponseNumber = -1;
    int16_t m_nResponseBlock = -1;
    int16_t m_nResponseScriptSlot = -1;
    // Set by whoever adds an action meant to replace the current one (a
    // player's order, a forwarded action, a queued response); cleared
    // whenever one becomes current.
    int32_t m_bInterruptRequested = 0;
    int16_t m_nActionStepCount = 0;
    int32_t m_nCreatureValue = 0;
    CAIAction m_curAction;
    // Script checkpoints reached.
    uint32_t m_nScriptPasses = 0;
    // Checkpoints passed without a script pass; starts at a random phase.
    int16_t m_nTicksSinceScripts = 0;
    int16_t m_nTriggerFollowUpPasses = 0;
    // Driven by a cut-scene until its queue runs dry: scripts 0 to 6 wait.
    int32_t m_bInCutScene = 0;
    // A script pass at the next running tick whatever the cadence; the
    // second is set by CMessageSetForceActionPick.
    int32_t m_bScriptPassRequested = 1;
    int32_t m_bForceActionPick = 0;
    // Drawn again at every AI step; the random status triggers read it.
    int32_t m_nRandomValue = 0;
    // Base of the reaction towards a creature.
    uint8_t m_nReaction = 10;
    int16_t m_nLastActionResult = -1;
    // Multiplier of the sight and hearing ranges; 14 reaches the 448
    // pixels the area's line tests use when given no range.
    uint8_t m_nRangeFactor = 14;
    // 1 exactly while a step runs.
    int32_t m_bExecutingAction = 0;
    int32_t m_bTriggersArrived = 0;
    // When not -1, the next weighted response choice takes the first
    // response of this weight and resets it to -1.
    int32_t m_nForcedResponse = -1;
    // While set an interruptible action is not replaced (action 86).
    int32_t m_bNoInterrupt = 0;
    // Script evaluation switched off.
    int32_t m_bAIDisabled = 0;
    // The channel the object speaks strings over.
    CSound m_sound;
    // Thins the host's sending of the records (SyncLastObjects).
    int32_t m_nSyncCounter = 0;
    // Script passes skipped in a row, passes still protected from skipping
    // after triggers arrived, and whether the last pass chose a response.
    int16_t m_nScriptSkipCount = 0;
    int16_t m_nScriptSkipProtection = 0;
    int32_t m_bScriptDone = 0;

    // Virtual operations in their fixed order, after CGameObject's.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    // Leaves the area; every kind but the game script owner then leaves
    // the registry and deletes itself.
    void RemoveFromArea() override;
    // The value of a status trigger (id with bit 0x4000) for the object:
    // 0 false, any other value true; most rows give 1, a few the bits or
    // the number that made them hold. Ids without a row, among them the OR
    // and redirect triggers, give 0 (CGameAIBaseStatusTriggers.cpp).
    int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override;
    // Every target the action code resolves; creatures record it.
    virtual void SetCurrentTarget(CGameObject* target) { (void)target; }
    virtual void InsertAction(const CAIAction& action);
    // Scrolls the visible view from where it is now toward a point (the
    // view's new centre, which the message's run makes the top-left
    // corner by taking off half the view) at a speed, on every machine
    // (CGameAIBaseViewScroll.cpp).
    void StartViewScrollTo(const CPoint& point, int16_t speed);
    // Takes the effect over; a kind that takes no effects deletes it.
    virtual void AddEffect(CGameEffect* effect);
    // keepForwarded false empties the queue; true keeps the actions other
    // objects forwarded. Both forget the response numbers.
    virtual void ClearActions(int32_t keepForwarded);
    virtual void ClearAllActions();
    // One step of the current action; an ended action, or an
    // interruptible one with an interrupt requested, makes the next one
    // current.
    virtual void ProcessAction();
    // The dispatcher of the actions every scripted object knows.
    virtual int16_t ExecuteAction();
    virtual void AddAction(const CAIAction& action);
    // The per-tick step: records sent, counters, timers, scripts, the next
    // action and its steps.
    virtual void ProcessAI();
    virtual void SetCurrentAction(const CAIAction& action);
    // Replaces the script of a level (0-7; level 3 and others keep none)
    // and tells the other machines. Takes the script over.
    virtual void SetScript(int32_t level, CAIScript* script);
    virtual int32_t GetVisibleDistance() const { return int32_t(m_nRangeFactor) * 32; }
    // The "Visual Range" and "Audible Range" settings of "Game Options"
    // times the range factor, cut to 16 bits.
    virtual int16_t GetVisualRange() const;
    virtual const uint8_t* GetVisibleTerrainTable() const;
    // The walking costs by terrain code; a creature has its own.
    virtual const uint8_t* GetTerrainTable() const;
    // The creature that caused the trigger (null when none, or one still
    // carrying the plain live type); always 0.
    virtual int32_t GetTriggerSprite(CAITrigger& trigger, CGameSprite*& creature);
    virtual int16_t GetAudibleRange() const;
    // Upkeep before the scripts run: the hourly reaction reset and the
    // recording of triggers that arrived unrecorded.
    virtual void ProcessPendingTriggers();
    // Creatures pause the game for reason 2 (attacked) and 4 (hit).
    virtual void AutoPause(uint32_t reason) { (void)reason; }
    virtual int32_t CanSeeInvisible() const { return 1; }
    // Called with an action replaced before it finished.
    virtual void OnActionInterrupted(const CAIAction& action) { (void)action; }

    // Step results (CGameAIBaseActions.cpp): -1, -2 and -3 end the action,
    // 0 keeps it even against a new order, 1 keeps it unless an interrupt
    // was requested, 2 is the idle no-action.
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
    // action whose actor names another object is forwarded to it on the
    // way, one naming nothing is dropped. The no-action when the queue runs
    // dry.
    CAIAction& GetNextAction(CAIAction& out);
    // Runs the current action while it is listed as instant; the number of
    // steps run.
    int32_t RunInstantActions();
    // Whether the game data lists the id as instant (never 110 in a
    // session), or as one whose specifiers stay undecoded.
    static bool IsInstantAction(int16_t actionId);
    static bool IsNoDecodeAction(int16_t actionId);
    // Waits param1 steps (action 83), counting down in the action.
    int16_t WaitTicks();
    // The step result an action id without handling gives: a failure,
    // logged once per id.
    static int16_t ActionNotImplemented(int16_t actionId);

    // Scripts, triggers and timers (CGameAIBaseScripts.cpp). One script
    // pass: slot 7 on its own, then slot 0, then (when the current action
    // allows) slots 1 to 6 merged until one gives a response that does not
    // continue; a chosen response replaces the queue. restricted keeps
    // slots 1 to 6 out.
    void ProcessScripts(bool restricted);
    // Queues a chosen response's actions (bracketed by the no-interrupt
    // action for objects that are not creatures), unless checkRepeat finds
    // the same block of the same slot still being carried out.
    void InsertResponse(const CAIResponse& response, bool checkRepeat, bool clearFirst);
    // Keeps a copy of a received trigger for the next script pass and
    // records it at once (CGameAIBaseTriggers.cpp).
    void AddTrigger(const CAITrigger& trigger);
    // ProcessPendingTriggers, then forgets every pending trigger.
    void ClearTriggers();
    // Counts the timers down; an expired one raises trigger 0x22 with its
    // number.
    void UpdateTimers(int32_t seconds);
    // Starts (or restarts) a timer (action 61).
    int16_t StartTimer();
    // In a session, sends the records that changed since last sent.
    void SyncLastObjects();

    // A script variable by upper-case scope and name: "GLOBAL" the game's,
    // "LOCALS" a creature's own (null for any other object), any other scope
    // a loaded area ("MYAREA" naming this object's); null when missing
    // (tarvon/actions/CGameAIBaseTargets.cpp).
    CVariable* FindScriptVariable(const CString& scope, const CString& name);
    // The same, except that "MYAREA" is this object's own area whether or
    // not it is among the loaded areas.
    CVariable* GetScriptVariable(const CString& scope, const CString& name);
    // The identity effects may change and the one the object started with.
    CAIObjectType m_liveType;
    CAIObjectType m_startType;
    // Takes the item over (CGameAIBaseItems.cpp): count - 1 copies first,
    // then a familiar hands it to the party leader, a container adds it, a
    // creature stores it in its first empty slot (party members the pack
    // upward, others slots 33 down to 15). 1 when placed; 0 when there was
    // no room (dropped on the ground pile when bDrop) or the object cannot
    // hold items (deleted when bDrop, else still the caller's). bLocal
    // stores without the registry look-up and the message to another
    // machine that controls the object.
    int32_t AddItemToInventory(CItem* pItem, int32_t bLocal, int32_t bDrop, int32_t count, int32_t bFeedback);
    // Puts the item (owned from now on) into the ground pile at the object's
    // feet; 1 when it is there, 0 when there is no pile (the item is freed
    // with a line).
    int32_t DropItemOnGround(CItem* pItem);
    // Item, gold, slot, store and moving actions (CGameAIBaseItems.cpp,
    // CGameAIBaseTakeItems.cpp, CGameAIBaseGold.cpp,
    // CGameAIBaseItemSlots.cpp).
    int16_t CreateItem();
    int16_t CreateItemForTarget(CGameObject* target);
    int16_t TakePartyItem();
    int16_t TakePartyItemsFromTable();
    int16_t TakePartyGold();
    int16_t GivePartyGold();
    int16_t GivePartyGoldFromVariable();
    int16_t TakeGoldIntoVariable(CGameObject* target);
    int16_t GiveGoldFromVariable(CGameObject* target);
    int16_t SetItemSlot(CGameObject* target);
    int16_t MoveContainerContents();
    int16_t DestroyNamedItem();
    int16_t RemoveStoreItems();
    int16_t AddStoreItems();
    int16_t TransformItem();
    int16_t MoveTargetToArea(CGameObject* target);
    int16_t MoveTargetToObject(CGameObject* target);
    // Releases a spell or an item ability at once (CGameAIBaseFire.cpp): no
    // casting time, no animation and no memorised copy spent. The ability
    // goes by caster level (1 for any object but a creature), the range is
    // tested when asked, the effects go out by their target kinds, the
    // projectile is announced and fired and, for spells, the objects in
    // hearing range and the area's script object learn which spell was
    // cast. -1 when it went off, -2 when it did not (no target, no ability
    // for the level, out of range). The modifier belongs to the caller;
    // any modifier silences the casting sound, the level feedback and the
    // spell sound.
    int16_t FireSpellAtObject(const CResRef& spell, CGameObject* target, bool checkRange = false,
                              int32_t outOfRangeText = -1, const CSpellCastModifier* modifier = nullptr,
                              bool showFeedback = true, bool noCastingSound = false);
    int16_t FireSpellAtPoint(const CResRef& spell, const CPoint& point, bool checkRange = false,
                             int32_t outOfRangeText = -1, const CSpellCastModifier* modifier = nullptr,
                             bool showFeedback = true, bool noCastingSound = false);
    // No feedback, sound or trigger: the calling handler gives those.
    int16_t FireItemAtObject(CItem* item, int32_t ability, CGameObject* target);
    int16_t FireItemAtPoint(CItem* item, int32_t ability, const CPoint& point);
    // The released spell's completion sound at the object on channel 4,
    // after stopping whatever the spell sound played before; the other
    // machines of a session are told.
    void PlaySpellSound(CSpell& spell, const uint8_t* ability);
    // The one sound the casting sound and the spell sound share.
    CSound m_spellSound;
    // Spell actions (tarvon/actions/CGameAIBaseCastSpell.cpp): 113, 181 and
    // 240 at an object, 114 and 337 at the action's point, 160 applies the
    // first ability's effects at once without a projectile.
    int16_t CastSpellAtObject(CGameObject* target);
    int16_t CastSpellAtPoint();
    int16_t ApplySpell(CGameObject* target);
    // The objects the action code aims at (tarvon/actions/CGameAIBaseTargets.cpp);
    // each reports what it found through SetCurrentTarget. A creature
    // immune to this object's live type, or imprisoned, is not found.
    CGameObject* GetTargetObject();
    CGameObject* FindTarget(const CAIObjectType& type);
    // Filtered by object type (0 any, 1 a scripted object, else that exact
    // type); a range-limited creature (state 0x40000, not in the party)
    // reaches creatures only within (personal space / 2) + 4 cells.
    CGameObject* GetActionTarget(int32_t objectType);
    CGameObject* FindTargetOfType(const CAIObjectType& type, int32_t objectType);

    // The object action dispatcher and what it runs (tarvon/actions). Each
    // returns its step result.
    int16_t DispatchObjectAction();
    // Variables: 30, 307 and 364 set, 109 adds, 115, 268 and 377 store a
    // time; the table changes first, then the other machines are told.
    int16_t SetScriptVariable();
    int16_t IncrementScriptVariable();
    int16_t SetScriptTimer();
    // Waits, timers, signals and cut-scenes.
    int16_t ChangeScript();
    int16_t SignalTarget(CGameObject* target);
    int16_t WaitSeconds();
    int16_t Shout();
    int16_t StartCutScene(uint8_t mode);
    int16_t StopAllOtherObjects();
    static int16_t SendClearActions(CGameAIBase* actor, CGameObject* object);
    // Tokens, variable bits and random values carried out in the
    // dispatcher (247, 248, 335, 404, 405, 446, 368, 369).
    int16_t SetTokenToText();
    int16_t SetTokenToName(CGameObject* target);
    int16_t SetTokenToVariable();
    int16_t ChangeVariableBits(bool set);
    int16_t AddToVariableOnce();
    int16_t WaitRandomSeconds();
    int16_t StartRandomTimer();
    // lo + ((rand & 0x7FFF) x (hi - lo + 1)) >> 15 over the ordered bounds.
    static int32_t RandomBetween(int32_t a, int32_t b);

    // Spell numbers and names: "SPPR", "SPWI", "SPIN", "SPCL" for 1000 to
    // 4999, "MARW" for any other number, then the remainder by 1000.
    static void GetSpellResRefFromId(int32_t spellNumber, CString& out);
    static int32_t GetSpellIdFromResRef(const CString& resref, int32_t level);
    // A creature aimed at by a spell whose first ability targets the living
    // must be alive; other objects are always valid.
    static bool IsSpellTargetValid(CSpell& spell, CGameObject* target);
    // The base reaction plus the charisma and reputation modifiers, at
    // least 0.
    uint8_t GetReactionTo(CGameSprite* creature);
    // Party services: every member gets its own copy of the effect; an
    // item's charges are spent from the first member holding it.
    void AddEffectToParty(const CGameEffect* effect);
    bool UsePartyItemCharges(const CResRef& name, int32_t count, int32_t flag);

    // Doors, containers, regions, tiled objects, spawn points and statics
    // (tarvon/actions/CGameAIBaseAreaObjectActions.cpp): each takes the
    // resolved target, null when there is none.
    int16_t OpenDoor(CGameObject* target);
    int16_t CloseDoor(CGameObject* target);
    int16_t SetDoorOpenState(CGameObject* target, bool bOpen);
    int16_t Lock(CGameObject* target);
    int16_t Unlock(CGameObject* target);
    int16_t SetLockState(CGameObject* target, bool bLock);
    int16_t DisarmTrap(CGameObject* target);
    int16_t RevealSecretDoor(CGameObject* target);
    int16_t SetRegionActive(CGameObject* target);
    int16_t SetDoorLinkedRegion(CGameObject* target);
    int16_t SetContainerEnabled(CGameObject* target);
    int16_t SetTiledObjectState(CGameObject* target);
    int16_t ActivateSpawnPoint(CGameObject* target);
    int16_t DeactivateSpawnPoint(CGameObject* target);
    int16_t SpawnFromSpawnPoint(CGameObject* target);
    int16_t SetStaticRunning(CGameObject* target, bool bRun);
    int16_t SetStaticSequence(CGameObject* target);
    int16_t SetStaticPalette(CGameObject* target);
    // Script state (tarvon/actions/CGameAIBaseRewardActions.cpp): signals,
    // stored positions, experience rewards, resurrection points and wish
    // powers.
    int16_t SendTriggerToTarget(CGameObject* target);
    int16_t AddExperienceFromVariable();
    int16_t StorePointInVariable();
    int16_t StoreTargetPositionInVariable(CGameObject* target);
    int16_t StorePositionInVariable(const CPoint& point);
    int16_t AddGlobalToGlobal();
    int16_t SetResurrectionPoint();
    int16_t RewardFromExperienceTable();
    int16_t GrantWishPowers(int32_t wisdom);
    int16_t GrantWishPowersOfTarget(CGameObject* target);
    // Inline actions on one other object and on the caller itself
    // (tarvon/actions/CGameAIBaseInlineObjectActions.cpp).
    int16_t RunInlineObjectAction(CGameObject* target);
    int16_t RunInlineSelfAction();
    // Creatures made by scripts (tarvon/actions/CGameAIBaseCreateCreature.cpp):
    // in the actor's area near a point, or near a target object, at an
    // offset from it, or unseen on the edge of the view.
    int16_t CreateCreature();
    int16_t CreateCreatureAtObject(CGameObject* target);
    // An edge spot of the view not seen by the party, open for the
    // footprint and (with needPath) with a straight way to the target.
    bool FindEdgeSpot(CGameArea& area, const CPoint& target, int32_t space, bool needPath, CPoint& spot);
    CPoint GetCreationLaunchPoint() const;
    // Texts for scripts and the dialog tokens of a creature
    // (tarvon/actions/CGameAIBaseShowTexts.cpp): a strref over an object,
    // over every party member carrying an item, over an object while its
    // sound plays, at a point of the area.
    int16_t DisplayStringOverTarget(CGameObject* target);
    int16_t DisplayStringOverParty();
    int16_t DisplayStringWait(CGameObject* target);
    int16_t DisplayStringAtPoint();
    int16_t SetTokensFromCreature(CGameObject* target);

    // The game as a whole (tarvon/actions/CGameAIBaseGameActions.cpp): the
    // clock, reputation, experience, journal, rest, saved party locations,
    // cut-scene mode, the interface and zoom, saving, leaving and the end of
    // the game, and the game-wide settings carried by messages.
    int16_t RunGameAction();
    int16_t ReturnToSavedLocations(int32_t second);
    void LeaveForStartScreen();
    void SaveGameFromScript();
    int16_t PostGameSetting();
    // Areas and the world (tarvon/actions/CGameAIBaseWorldActions.cpp):
    // exploration, weather, music, map notes, area flags, rest encounters,
    // area scripts, the master area, party and ground-pile moves and the
    // world map.
    int16_t RunWorldAction();
    int16_t SetMasterAreaFromTable();
    void ChangeAreaFlagWord(bool set);
    // The screen as a player drives it (tarvon/actions/CGameAIBaseViewActions.cpp):
    // sounds at the view's centre, view scrolls, the pointer's move toward
    // a point (-1 arrived, 1 continue) and the clicks at its end.
    int16_t PlaySoundAtViewCentre();
    void StartViewScrollTo(const CPoint& destination, int32_t speed);
    int16_t ScrollViewToPoint();
    int16_t ScrollViewToObject(CGameObject* target);
    int16_t MovePointerToward(const CPoint& point);
    void ClickAt(const CPoint& point, int32_t kind);
    int16_t ClickPoint();
    int16_t ClickObject(CGameObject* target);
    // Presentation and flow (tarvon/actions/CGameAIBaseScreenFlow.cpp):
    // chapters, text screens, movies, the world map, fades, the players'
    // synchronisation round, transition requests, visual effects and the
    // party's export.
    int16_t IncrementChapter();
    int16_t StartTextScreen();
    int16_t PlayMovie();
    int16_t RevealWorldMapArea();
    int16_t FadeScreen();
    int16_t SyncPointAction();
    int16_t RequestAreaTransition();
    int16_t RequestAreaTransitionFromTable();
    int16_t StartVisualEffectAtPoint();
    int16_t StartVisualEffectAtTarget(CGameObject* target);
    int16_t ExportPartyCharacters();

private:
    // Writes what a trigger tells into the records; arriving is true when
    // it comes through AddTrigger, false for the upkeep's late recording.
    void RecordTrigger(const CAITrigger& trigger, bool arriving);
    void DeletePendingTriggers();
};
