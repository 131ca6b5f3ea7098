// The dispatcher of the actions every scripted object knows: one step of
// the current action by its id, through one table that says what each id
// resolves as its target and whether it is carried out here or by a
// handler. Ids whose handlers are not built yet, and ids without an entry,
// fail the step so the queue moves on.

#include "tarvon/actions/ObjectActionTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/actions/ObjectActionIds.h"
#include "tarvon/actions/ObjectStateActionIds.h"
#include "tarvon/objects/CGameAIBase.h"

// Runs one step of the object's current action and returns that step's result code. ExecuteAction
// first swaps a take-next placeholder for the action GetNextAction supplies, then hands over to
// DispatchObjectAction, which looks the id up in the table, resolves the target the entry asks for
// and switches on the id. Handlers read their other parameters from m_curAction, and some, such as
// the waits, keep their progress there between steps. While a step runs, m_bExecutingAction is 1;
// its result stays behind in m_nLastActionResult.
int16_t CGameAIBase::ExecuteAction()
{
    // Raised before the next action is fetched, so SetCurrentAction already runs with the flag up.
    // The function has a single exit that lowers it again; an early return added in between would
    // leave it at 1.
    m_bExecutingAction = 1;
    // Swapping here lets the fetched action take its first step in this same call. The test is
    // made once: if the fetched action is a take-next too, the dispatcher simply finishes it.
    if (m_curAction.m_actionId == ObjectAction::kTakeNext) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
    }
    const int16_t result = DispatchObjectAction();
    m_nLastActionResult = result;
    m_bExecutingAction = 0;
    return result;
}

// The target is resolved once, before the switch, and handed on without a null check. Each handler
// decides what a missing target means: SignalTarget fails the step, while kill action 68 in
// RunInlineObjectAction finishes it.
int16_t CGameAIBase::DispatchObjectAction()
{
    const int16_t id = m_curAction.m_actionId;
    const ObjectActionTable::Entry* entry = ObjectActionTable::Find(id);
    // An id without a table entry ends here even if the switch below has a case for it, so a new
    // action needs both an entry and a case.
    if (entry == nullptr)
        return ActionNotImplemented(id);

    CGameObject* target = nullptr;
    // kCurrent takes the object's present target and kNone leaves the pointer null. Any other
    // value is itself the kind of target that GetActionTarget is asked to find.
    if (entry->m_target == ObjectActionTable::kCurrent)
        target = GetTargetObject();
    else if (entry->m_target != ObjectActionTable::kNone)
        target = GetActionTarget(entry->m_target);
    // Tried just for this id, and only when the ordinary lookup came back empty. An instance of -1
    // names no particular object, so there is nothing to search by.
    if (id == ObjectAction::kSecondLookUp && target == nullptr && m_curAction.m_target.m_instance != -1) {
        // The specifier may name a creature that no longer matches its
        // identifiers; its instance id alone still finds it.
        CAIObjectType byInstance = CAIObjectType::AnyObject;
        // With the rest left as in AnyObject, no other identifier can rule the creature out.
        byInstance.m_instance = m_curAction.m_target.m_instance;
        // The search may still come back empty, in which case ApplySpell receives null.
        target = FindTargetOfType(byInstance, ObjectActionTable::kCreature);
    }

    // Where several ids share a handler, the handler reads m_actionId again to tell them apart. An
    // id added to such a group also needs its own case in the handler, or the handler's default
    // answers ActionNotImplemented, as in RunInlineObjectAction.
    switch (id) {
    // Reported as idle rather than finished, so an object with nothing to do can be told from one
    // that has just completed an action.
    case ObjectAction::kNone:
        return STEP_IDLE;
    case ObjectAction::kFail:
        return STEP_FAILED;
    case CAIAction::kContinue:
    case ObjectAction::kTakeNext:
        return STEP_FINISHED;
    case ObjectAction::kNoInterrupt:
        // The parameter is inverted: 0 sets the flag to 1, and any other number clears it.
        m_bNoInterrupt = m_curAction.m_int1 == 0 ? 1 : 0;
        return STEP_FINISHED;
    case ObjectAction::kSetVariable:
    case ObjectAction::kSetGlobal:
    case ObjectAction::kRollVariable:
        return SetScriptVariable();
    case ObjectAction::kIncrementVariable:
        return IncrementScriptVariable();
    case ObjectAction::kSetTimerVariable:
    case ObjectAction::kSetRealTimeVariable:
    case ObjectAction::kRandomTimeVariable:
        return SetScriptTimer();
    case ObjectAction::kChangeScript:
        return ChangeScript();
    case ObjectAction::kStartTimer:
        return StartTimer();
    case ObjectAction::kSignal:
        return SignalTarget(target);
    // WaitSeconds turns the parameter into ticks on the first step and then counts down through
    // WaitTicks. The tick wait further down goes straight to the countdown because its number
    // needs no conversion.
    case ObjectAction::kWaitSeconds:
    case ObjectAction::kWaitSecondsToo:
    case ObjectAction::kWaitFrames:
        return WaitSeconds();
    case ObjectAction::kWaitTicks:
        return WaitTicks();
    // Shout picks its range by id: kShoutArea reaches the whole area, the other id only the
    // caller's audible range.
    case ObjectAction::kShout:
    case ObjectAction::kShoutArea:
        return Shout();
    case ObjectAction::kCutScene:
        // The performers take over the view; zooming would fight them.
        if (m_area != nullptr)
            m_area->m_view.SetZoomEnabled(0);
        // Only the low 8 bits become the mode, so 256 acts like 0. Mode 0 takes the blocks without
        // testing their conditions; any other mode skips those whose condition does not hold.
        return StartCutScene(uint8_t(m_curAction.m_int1));
    case ObjectAction::kStopOthers:
        return StopAllOtherObjects();
    case ObjectAction::kTokenText:
        return SetTokenToText();
    case ObjectAction::kTokenName:
        return SetTokenToName(target);
    case ObjectAction::kTokenVariable:
        return SetTokenToVariable();
    case ObjectAction::kSetBits:
        // Setting and clearing bits share one handler; the argument is the only thing that tells
        // it which was asked for.
        return ChangeVariableBits(true);
    case ObjectAction::kClearBits:
        return ChangeVariableBits(false);
    case ObjectAction::kAddOnce:
        return AddToVariableOnce();
    case ObjectAction::kRandomWait:
        return WaitRandomSeconds();
    case ObjectAction::kRandomTimer:
        return StartRandomTimer();
    case ObjectAction::kCastAtObject:
    case ObjectAction::kCastAtObjectNow:
    case ObjectAction::kCastAtObjectSurging:
        return CastSpellAtObject(target);
    case ObjectAction::kCastAtPoint:
    case ObjectAction::kCastAtPointNow:
        return CastSpellAtPoint();
    case ObjectAction::kSecondLookUp:
        return ApplySpell(target);
    case StateAction::kDisarm:
        return DisarmTrap(target);
    case StateAction::kOpenDoor:
        return OpenDoor(target);
    case StateAction::kCloseDoor:
        return CloseDoor(target);
    case StateAction::kTiledState:
        return SetTiledObjectState(target);
    case StateAction::kRegionActive:
        return SetRegionActive(target);
    case StateAction::kLock:
        return Lock(target);
    case StateAction::kUnlock:
        return Unlock(target);
    case StateAction::kRevealDoor:
        return RevealSecretDoor(target);
    case StateAction::kSpawnActivate:
        return ActivateSpawnPoint(target);
    case StateAction::kSpawnDeactivate:
        return DeactivateSpawnPoint(target);
    case StateAction::kSpawnNow:
        return SpawnFromSpawnPoint(target);
    case StateAction::kStaticStart:
        // Starting and stopping likewise differ only in the flag handed over, so a change in
        // SetStaticRunning affects both ids.
        return SetStaticRunning(target, true);
    case StateAction::kStaticStop:
        return SetStaticRunning(target, false);
    case StateAction::kContainerEnabled:
        return SetContainerEnabled(target);
    case StateAction::kDoorLinkedRegion:
        return SetDoorLinkedRegion(target);
    case StateAction::kStaticSequence:
        return SetStaticSequence(target);
    case StateAction::kStaticPalette:
        return SetStaticPalette(target);
    case StateAction::kSignalTrigger:
        return SendTriggerToTarget(target);
    case StateAction::kExperienceFromVariable:
        return AddExperienceFromVariable();
    case StateAction::kStorePoint:
        return StorePointInVariable();
    case StateAction::kStoreTargetPosition:
        return StoreTargetPositionInVariable(target);
    case StateAction::kAddGlobal:
        return AddGlobalToGlobal();
    case StateAction::kResurrectGlobal:
    case StateAction::kResurrectArea:
    case StateAction::kResurrectLocals:
        return SetResurrectionPoint();
    case StateAction::kExperienceTable:
        return RewardFromExperienceTable();
    case StateAction::kWishPowers:
        return GrantWishPowers(m_curAction.m_int1);
    case StateAction::kWishPowersOfTarget:
        return GrantWishPowersOfTarget(target);
    // These ids act on the target resolved above, which may be null or no creature at all.
    // RunInlineObjectAction sorts that out case by case.
    case 68:
    case 125:
    case 126:
    case 131:
    case 132:
    case 133:
    case 153:
    case 154:
    case 155:
    case 156:
    case 157:
    case 158:
    case 159:
    case 241:
    case 259:
    case 271:
    case 298:
    case 301:
    case 306:
    case 316:
    case 320:
    case 329:
    case 370:
    case 379:
    case 384:
    case 390:
        return RunInlineObjectAction(target);
    // No target is passed, because these ids act on the caller itself and check its type first.
    case 218:
    case 223:
    case 261:
    case 280:
        return RunInlineSelfAction();
    case 7:
    case 228:
    case 231:
    case 246:
    case 323:
        return CreateCreature();
    case 227:
    case 232:
    case 233:
    case 238:
    case 250:
    case 252:
    case 295:
        return CreateCreatureAtObject(target);
    case 82:
    case 256:
        return CreateItem();
    case 140:
    case 278:
        return CreateItemForTarget(target);
    case 116:
    case 188:
    case 193:
    case 204:
        return TakePartyItem();
    case 220:
    case 226:
        return TakePartyItemsFromTable();
    case 117:
        return TakePartyGold();
    case 118:
    case 171:
        return GivePartyGold();
    case 141:
        return GivePartyGoldFromVariable();
    case 380:
        return TakeGoldIntoVariable(target);
    case 381:
        return GiveGoldFromVariable(target);
    case 385:
        return SetItemSlot(target);
    case 394:
        return MoveContainerContents();
    case 169:
        return DestroyNamedItem();
    case 362:
        return RemoveStoreItems();
    case 363:
        return AddStoreItems();
    case 197:
        return MoveTargetToArea(target);
    case 234:
    case 291:
        return MoveTargetToObject(target);
    case 151:
    case 262:
    case 269:
    case 342:
    case 346:
    case 376:
    case 388:
        return DisplayStringOverTarget(target);
    case 292:
        return DisplayStringOverParty();
    case 311:
        return DisplayStringWait(target);
    case 361:
    case 408:
        return DisplayStringAtPoint();
    case 249:
        return SetTokensFromCreature(target);
    // RunGameAction has no case of its own for some of these, among them 216, 254 and 371. They
    // drop through its default into PostGameSetting, which builds a message for them.
    case 66:
    case 353:
    case 162:
    case 163:
    case 164:
    case 230:
    case 236:
    case 237:
    case 326:
    case 366:
    case 343:
    case 360:
    case 173:
    case 235:
    case 263:
    case 121:
    case 122:
    case 387:
    case 338:
    case 136:
    case 286:
    case 287:
    case 412:
    case 463:
    case 464:
    case 465:
    case 186:
    case 309:
    case 325:
    case 406:
    case 190:
    case 216:
    case 217:
    case 254:
    case 299:
    case 300:
    case 312:
    case 313:
    case 371:
        return RunGameAction();
    case 64:
    case 65:
    case 67:
    case 344:
    case 185:
    case 275:
    case 317:
    case 187:
    case 359:
    case 308:
    case 328:
    case 321:
    case 330:
    case 331:
    case 332:
    case 333:
    case 314:
    case 315:
    case 352:
    case 357:
    case 310:
    case 264:
    case 365:
    case 347:
    case 367:
    case 372:
    case 373:
    case 374:
        return RunWorldAction();
    case 26:
    case 457:
        return PlaySoundAtViewCentre();
    case 49:
        return ScrollViewToPoint();
    case 50:
        return ScrollViewToObject(target);
    case 59:
        return MovePointerToward(m_curAction.m_point);
    case 51:
    // Odd ids from 51 to 57 click on a point, even ids from 52 to 58 on an object. Only the second
    // group needs the resolved target.
    case 53:
    case 55:
    case 57:
        return ClickPoint();
    case 52:
    case 54:
    case 56:
    case 58:
        return ClickObject(target);
    case 161:
        return IncrementChapter();
    case 199:
        return StartTextScreen();
    case 167:
        return PlayMovie();
    case 170:
    case 251:
        return RevealWorldMapArea();
    case 202:
    case 203:
        return FadeScreen();
    case 183:
        // ReturnToSavedLocations calls the same handler as its waiting stage, so a change to how
        // it reports completion also affects the party's return.
        return SyncPointAction();
    case 189:
        return RequestAreaTransition();
    case 351:
        return RequestAreaTransitionFromTable();
    case 272:
        return StartVisualEffectAtPoint();
    case 273:
        return StartVisualEffectAtTarget(target);
    case 378:
        return ExportPartyCharacters();
    default:
        // Its target is resolved (and reported) already; the handler comes
        // with the actions of its own kind.
        return ActionNotImplemented(id);
    }
}
