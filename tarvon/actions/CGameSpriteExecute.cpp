// The creature's action dispatcher: one step of the current action by its
// id. The creature's own ids (one table over every id a script can name)
// resolve their target and run here; every other id goes, unchanged, to the
// dispatcher all scripted objects share. A row without a handler of its
// own would take the shared not-implemented step, which logs the id once
// and fails the step so the queue moves on.

#include "tarvon/actions/CreatureActionTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CSpell.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// ExecuteAction swaps an action with this id for the next queued one before it looks anything up,
// so it has no case in RunCreatureAction.
constexpr int16_t kActionTakeNext = 178;
constexpr uint32_t kFlagKeepsPortraits = 0x8000;
// With 39 slots this is 38, the highest slot that case 92 accepts.
constexpr int32_t kLastSlot = CGameSprite::kSlotCount - 1;

// The known-spell list of a spell file's type: mage 1, priest 2, innate 4.
bool KnownListOf(uint16_t spellType, int16_t spellLevel, uint16_t& type, uint16_t& level)
{
    // The two numberings differ: file type 1 goes to list 1, 2 to list 0 and 4 to list 2. The type
    // is written before the level is checked, so a caller may use the outputs only when the result
    // is true.
    switch (spellType) {
    case 1:
        type = 1;
        break;
    case 2:
        type = 0;
        break;
    case 4:
        type = 2;
        // Innate spells all share level index 0. Returning here skips the level check below, so
        // the file's own level has no influence on them.
        level = 0;
        return true;
    default:
        return false;
    }
    // Files count levels from 1 and the lists from 0, so a level 3 spell gets index 2. Level 0
    // must be refused, because the subtraction would wrap to 65535 in the unsigned result.
    if (spellLevel < 1)
        return false;
    level = uint16_t(spellLevel - 1);
    return true;
}

} // namespace

// Runs one step in a fixed order: replace a take-next action, find the table row, resolve the
// target the row asks for, run the case, then record the result. Ids without a row leave for the
// base class before any target is resolved here.
int16_t CGameSprite::ExecuteAction()
{
    m_bExecutingAction = 1;
    // The swap has to come before the table lookup, so that the lookup sees the new action's id
    // and the new action gets its first step at once. It is done a single time per call.
    if (m_curAction.m_actionId == kActionTakeNext) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
    }
    const CreatureActionTable::Entry* entry = CreatureActionTable::Find(m_curAction.m_actionId);
    if (entry == nullptr)
        // The shared dispatcher keeps its own bookkeeping; its result is
        // the step's.
        return CGameAIBase::ExecuteAction();
    // The target stays null when the row asks for none, and the lookup may also find nobody, so
    // the cases that dereference it test it first.
    CGameObject* target = nullptr;
    if (entry->m_target != CreatureActionTable::kNone)
        target = GetActionTarget(entry->m_target);
    const int16_t result = RunCreatureAction(entry->m_id, target);
    m_nLastActionResult = result;
    m_bExecutingAction = 0;
    return result;
}

// Each call is one step of the current action. Longer actions keep their progress in members such
// as m_nActionStepCount and return busy until they are done. The id must belong to m_curAction,
// because the handlers read their parameters from there and some, like EscapeArea, read the id
// again.
int16_t CGameSprite::RunCreatureAction(int16_t id, CGameObject* target)
{
    // A reference, not a copy: what a case writes here, as 105 does with the target, changes the
    // current action for its later steps too.
    CAIAction& action = m_curAction;
    switch (id) {
    case 0:
        ++m_nIdleSteps;
        return STEP_FINISHED;
    case 1:
    case 20:
    case 36:
    case 127:
        return STEP_FINISHED;
    case 5:
    case 6:
    case 12:
        // Nothing in this case ends the action; it reports busy on every step until something else
        // replaces it.
        return STEP_BUSY;
    case 8:
    case 265:
    case 358:
        // Talking and jumping need someone to talk to or a place to go.
        if (target == nullptr)
            return STEP_FAILED;
        // The jump is decided before the type test because it needs only a position, so any kind
        // of object will do as its target.
        if (id == 358)
            return JumpToPoint(target->m_position, 1, 0, 0, 0);
        // The static_cast below checks nothing at run time, so the object type has to be tested
        // before it.
        if (target->GetObjectType() != CGameObject::kTypeCreature)
            return STEP_FAILED;
        return TalkTo(static_cast<CGameSprite*>(target));
    case 10:
        TurnHostile();
        return STEP_FINISHED;
    case 14:
        // The returned object is dropped; the call is made for its side effects, and the action
        // finishes whether or not a target was found.
        FindActionTargetMarked();
        return STEP_FINISHED;
    case 21:
        // Leaving cannot fail: a creature outside every list still gets the
        // selection and reputation steps.
        LeaveParty();
        return STEP_FINISHED;
    case 19:
        return JoinParty(0);
    case 382:
        return JoinParty(1);
    case 24:
        return StartWandering();
    case 33:
        return EnterModalState4();
    case 38:
    case 339:
        // Every swing series starts a round of its own.
        if (m_nActionStepCount == 0)
            m_nAttackStepCounter = 0;
        return SwingWithoutTarget(id);
    case 39:
        return PlayOneShotSequence();
    case 40:
    case 290:
        return HoldLyingSequence(id);
    case 94:
        return AttackRepeatedly(target);
    case 22:
    case 180:
    case 208:
    case 386:
        return MoveToObject(target);
    case 23:
    case 90:
    case 207:
    case 239:
    case 297:
        // The marker is set again on each step, before the walk itself, from the action and the
        // head of the queue.
        SetDestinationMarker(action, m_actionQueue.GetHeadPosition());
        return GoToPoint();
    case 47:
        return FollowObjectOffset(FindActionTargetMarked());
    case 48:
        return JumpToPointWithFamiliars();
    case 85:
    case 130:
    case 410:
        return RandomWalk();
    case 200:
    case 411:
        return RandomWalkContinuous();
    case 89:
        return WalkPathSegments();
    case 101:
        return PerformScriptedMotion();
    case 128:
        return Emerge();
    case 129:
        return Submerge();
    case 69:
        // The low byte of the parameter is offset from 0x30, the character '0', so a parameter of
        // 3 passes '3'.
        if (CVasGame* game = GameGetGame())
            game->DebugCycleAnimation(char(0x30 + (action.m_int1 & 0xFF)));
        return STEP_FINISHED;
    case 84:
    case 206:
        return FaceDirection();
    case 86:
        // The sense is inverted: 0 sets the no-scripts flag and any other value clears it.
        if (action.m_int1 == 0)
            m_creatureFlags |= kFlagNoScripts;
        else
            m_creatureFlags &= ~kFlagNoScripts;
        return STEP_FINISHED;
    case 88:
        return LeadFormationMove();
    case 92: {
        // A creature has 39 slots: a slot byte past them selects nothing.
        const int32_t slot = action.m_int1 & 0xFF;
        // Only the low byte was kept, so 256 selects slot 0, while 39 is ignored and the action
        // still finishes.
        if (slot <= kLastSlot)
            SetSelectedWeapon(slot, action.m_int2 & 0xFF);
        return STEP_FINISHED;
    }
    case 96:
        return Rest(1, 0);
    case 243:
        return Rest(0, 0);
    case 99:
        // Released by the follow signal of the member ahead in the chain.
        if (m_bFollowSignal) {
            // The signal is used up here, so a later action of this id waits for a new one.
            m_bFollowSignal = 0;
            return STEP_FINISHED;
        }
        return STEP_INTERRUPTIBLE;
    case 102:
        PostMoraleEffect(target, action.m_int1, 1);
        return STEP_FINISHED;
    case 103:
        PostMoraleEffect(target, action.m_int1, 0);
        return STEP_FINISHED;
    case 104:
        // This differs from 103 only in the sign: a parameter of 3 is sent as -3.
        PostMoraleEffect(target, -action.m_int1, 0);
        return STEP_FINISHED;
    case 110:
        return TravelToNamedArea();
    case 350:
        return TravelToTableEntrance();
    case 111:
        m_bRemoveMe = 1;
        return STEP_FINISHED;
    case 13:
        return StartModalStateTwo();
    case 296:
        return StartClassModalState();
    case 17:
        return AlertNearbyObjects();
    case 18:
        return TryToHide();
    case 242:
        return JoinAsGlobalAlly();
    case 25:
        return PickPocket(target);
    case 28:
        return DisarmTrap(target);
    case 145:
        return PickLock(target);
    case 148:
        return BashOpen(target);
    case 112:
        return OpenContainer();
    case 142:
        return ToggleDoor();
    case 135:
        // Without a world screen there is nothing to follow with, and the action finishes all the
        // same.
        if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
            g_pTarvonPellix->m_pScreenWorld->m_nFollowObjectId = m_id;
        return STEP_FINISHED;
    case 146:
        PostAnimationChange(action.m_int1);
        return STEP_FINISHED;
    case 149:
        return SelectBestWeapon();
    case 174:
        return EquipRangedWeapon();
    case 152: {
        // The type is copied first, so that the call and both assignments use the same value even
        // if the current action changes in between.
        const CAIObjectType type = action.m_target;
        SetAITypeAll(type, 0, 0);
        m_liveType = type;
        m_startType = type;
        return STEP_FINISHED;
    }
    case 166:
        GamePostMessage(new CMessageSetNumTimesTalkedTo(uint32_t(action.m_int1), m_id, m_id));
        return STEP_FINISHED;
    case 175:
        SetPostDialog();
        return STEP_FINISHED;
    case 179:
        // The value is narrowed to a byte before it is sent, so the message carries exactly what
        // was stored here.
        m_bAllowDialogInterrupt = uint8_t(action.m_int1);
        GamePostMessage(new CMessageAllowDialogInterrupt(m_bAllowDialogInterrupt, m_id, m_id));
        return STEP_FINISHED;
    case 182:
        // The parameter is scaled by 15: a value of 4 sets the timer to 60.
        m_nOverrideTimer = action.m_int1 * 15;
        m_nOverrideFlags = action.m_int2;
        return STEP_FINISHED;
    case 215:
        return FollowInFormation(target);
    case 221:
    case 222: {
        // 221 sets the level outright and 222 shifts the present one. The result is held within 1
        // to 5, so level 4 shifted by 3 gives 7 and is stored as 5.
        const int32_t value = id == 221 ? action.m_int1 : m_nMoraleLevel + action.m_int1;
        m_nMoraleLevel = value < 1 ? 1 : value > 5 ? 5 : value;
        return STEP_FINISHED;
    }
    case 223:
        RemoveEquipment(false, 0);
        return STEP_FINISHED;
    case 280:
        RemoveEquipment(true, uint32_t(action.m_int1));
        return STEP_FINISHED;
    case 225:
        return MoveToAreaAction();
    case 260: {
        const uint32_t amount = uint32_t(action.m_int1);
        // An amount of 0 takes everything. Otherwise 30 from 100 leaves 70, and 150 from 100
        // leaves 0 rather than wrapping round. A negative parameter turns into a huge unsigned
        // amount and so also takes everything.
        auto spend = [amount](uint32_t value) { return amount == 0 || amount >= value ? 0u : value - amount; };
        m_baseStats.m_gold = spend(m_baseStats.m_gold);
        // The derived figure is signed, so a negative one counts as 0 before the unsigned
        // arithmetic. Base and derived gold are both reduced, so neither keeps the old sum.
        m_derivedStats.m_gold = int32_t(spend(uint32_t(m_derivedStats.m_gold < 0 ? 0 : m_derivedStats.m_gold)));
        return STEP_FINISHED;
    }
    case 274:
        RegrantClassAbilities(true, true, uint32_t(action.m_int1), 0, 0);
        return STEP_FINISHED;
    case 289:
        RegrantClassAbilities(false, true, uint32_t(action.m_int1), 0, 0);
        return STEP_FINISHED;
    case 279: {
        const CResRef name(action.m_name1);
        CSpell spell(name);
        uint16_t type = 0;
        uint16_t level = 0;
        // The order matters: the type and level are read only from a valid spell, and the outputs
        // are used only after a successful mapping. A priest spell of level 3 is added to list 0
        // at index 2. A spell that fails either test adds nothing, yet the action finishes.
        if (spell.IsValid() && KnownListOf(spell.GetSpellType(), spell.GetLevel(), type, level))
            AddKnownSpell(name, type, level);
        return STEP_FINISHED;
    }
    case 281:
        return FallFromGrace(kFlagFallenPaladin);
    case 282:
        return FallFromGrace(kFlagFallenRanger);
    case 283:
        return RestoreFromFall(kFlagFallenPaladin, false);
    case 284:
        return RestoreFromFall(kFlagFallenRanger, true);
    case 288:
        m_baseStats.m_name = uint32_t(action.m_int1);
        m_baseStats.m_apparentName = uint32_t(action.m_int1);
        return STEP_FINISHED;
    case 322:
        // The message needs the target's id; with no target nothing is sent and the action still
        // counts as done.
        if (target != nullptr)
            GamePostMessage(new CMessageFakeExpireCheck(uint32_t(action.m_int1), m_id, target->m_id));
        return STEP_FINISHED;
    case 324:
        m_creatureFlags |= kFlagKeepsPortraits;
        return STEP_FINISHED;
    case 336:
    case 383:
        // A creature that is already global is left as it is, so repeating the action does nothing
        // more.
        if (!m_bGlobal)
            MakeGlobal(id == 336 ? 0 : 1);
        return STEP_FINISHED;
    case 345:
        GamePostMessage(new CMessageSetSequence(uint8_t(action.m_int1), m_id, m_id));
        return STEP_FINISHED;
    case 389:
        return ChangeItemFlags();
    case 470:
        return WaitForOwnSound();
    case 471:
        PlayOwnSound(CResRef(action.m_name1));
        return STEP_FINISHED;
    case 139:
        if (target == nullptr || target->GetObjectType() != CGameObject::kTypeCreature)
            return STEP_FAILED;
        return TalkToTarget(static_cast<CGameSprite*>(target));
    case 3:
    case 98:
    case 105: {
        // A missing target and one that is not a creature both become null, and AttackTarget is
        // left to decide the result.
        CGameSprite* victim = target != nullptr && target->GetObjectType() == CGameObject::kTypeCreature
                                  ? static_cast<CGameSprite*>(target)
                                  : nullptr;
        if (id != 105)
            return AttackTarget(victim);
        // Done on the first step only, so that later steps keep their count. This series starts
        // from -1, where the swings of 38 and 339 start from 0.
        if (m_nActionStepCount == 0)
            m_nAttackStepCounter = -1;
        const int16_t result = AttackTarget(victim);
        // Only a failure goes on to the search below; busy or finished is returned as it stands.
        if (result != STEP_FAILED)
            return result;
        // A one-round attack whose victim is gone fights whoever matches.
        action.m_target.m_instance = -1;
        return AttackNearestMatching(1);
    }
    case 134:
        return AttackNearestMatching(0);
    case 124:
        return BerserkStep();
    case 27:
        SetDestinationMarker(action, m_actionQueue.GetHeadPosition());
        return GuardArea();
    case 87:
        return ProtectObject(target);
    case 29:
    case 184:
    case 354:
    case 355:
        return RunAwayFrom(target);
    case 150:
        return StartStoreAction(target, action.m_name1);
    case 137:
    case 198:
    case 266:
    case 267:
    case 293:
    case 294:
    case 334: {
        // Without a target the party leader is spoken to.
        CVasGame* game = GameGetGame();
        // Only a missing target is replaced by the leader. A target that exists but is not a
        // creature is kept and fails the test below.
        if (target == nullptr && game != nullptr) {
            const int32_t leader = game->GetPartyLeaderId();
            CGameObject* object = nullptr;
            // If the leader's id is no longer found in the registry, the target stays null and the
            // action fails.
            if (leader != -1
                && game->m_objectRegistry.GetShared(uint32_t(leader), &object) == CGameObjectRegistry::kSuccess)
                target = object;
        }
        if (target == nullptr || target->GetObjectType() != CGameObject::kTypeCreature)
            return STEP_FAILED;
        return StartOwnDialog(static_cast<CGameSprite*>(target));
    }
    case 138:
        return SetDialog();
    case 168:
        if (target == nullptr || target->GetObjectType() != CGameObject::kTypeCreature)
            return STEP_FAILED;
        return StartInteraction(static_cast<CGameSprite*>(target));
    case 9:
        return DropItemAtPoint();
    case 11:
        return EquipItemByName();
    case 15:
        return GiveItemToTarget(target);
    case 119:
        return DropAllItems(0, 0);
    case 224:
        return GiveItemsToParty();
    case 257:
        return PickUpItem();
    case 258:
        return EquipFromInventory();
    case 356:
        return TransformItem();
    case 31:
    case 191:
        return CastSpellAtObject(target);
    case 95:
    case 192:
        return CastSpellAtPoint();
    case 34:
        return UseItemOnObject(target);
    case 97:
        return UseItemAtPoint();
    case 91:
        return OpenWorldMap();
    case 100:
        return RandomScriptedMotion();
    case 107:
        return MoveToOffset();
    case 229:
        return FaceObject(target);
    case 108:
    case 176:
    case 276:
        // The ids part again inside EscapeArea: 176 allows its first parameter times 15 steps, so
        // 4 gives 60, where the others allow 120, and 276 skips the search for a travel region.
        return EscapeArea(nullptr);
    case 277:
        // With a null target 277 does not look for a travel region either; it walks to a planned
        // point out of the view.
        return EscapeArea(target);
    case 194:
    case 219:
        return ReplaceWithCreature();
    case 270:
    case 285:
        // As with the attacks, anything that is not a creature is passed on as null instead of
        // failing here.
        return CopyAppearance(target != nullptr && target->GetObjectType() == CGameObject::kTypeCreature
                                  ? static_cast<CGameSprite*>(target)
                                  : nullptr);
    case 409:
        return SetPartyAIScript();
    case 147:
        return ForgetMemorizedSpell();
    case 93:
        return UseTravelRegion();
    default:
        // A row of the table without its case here.
        return ActionNotImplemented(id);
    }
}
