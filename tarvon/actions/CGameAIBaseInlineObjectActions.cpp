// Actions carried out inside the dispatcher on one other object, most often
// a creature: kill, damage, calm or reward it, change its identity bytes,
// switch it on or off, make it speak, take its items, and the few that act
// on the caller itself. Effects go to their target as messages so the
// machine that controls it applies them.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/rules/CItem.h"

namespace {

// Applies single-step actions to a target object or to the caller itself. RunInlineObjectAction
// narrows the target to a creature once, then each case checks the pointer it needs and either
// posts a message or changes the object directly. Kills, damage, calming and experience go through
// MakeInlineEffect, which builds the effect, and PostEffect, which sends it. RunInlineSelfAction
// does the same kind of work on the caller, checking its type before each cast.
constexpr uint16_t kOpcodeCalm = 4;
constexpr uint16_t kOpcodeDamage = 12;
constexpr uint16_t kOpcodeDeath = 13;
constexpr uint16_t kOpcodeGainExperience = 104;
constexpr int32_t kFeedbackGainedExperience = 50;
constexpr int16_t kTriggerRegionUsed = 0x00D6;
constexpr int32_t kInputStateCutScene = 0x1016E;
constexpr uint32_t kAutoPauseScripted = 256;
// A creature uses a region within this many cells of its point.
constexpr int64_t kRegionUseCells = 3;
// Header flags of the items action 280 takes: 0x4 set, 0x1 clear.
constexpr uint32_t kTakenItemFlag = 0x4;
// An item with this bit stays in the container under action 280, whatever its other flags say.
constexpr uint32_t kKeptItemFlag = 0x1;

// Null stands both for no object and for an object of another type, so callers need one test. The
// type check has to come first because static_cast verifies nothing.
CGameSprite* CreatureOf(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// An effect of the opcode with the two parameters and timing mode; the
// fields it does not name keep the constructor's defaults.
CGameEffect* MakeInlineEffect(uint16_t opcode, int32_t param1, int32_t param2, uint16_t timing, const CPoint& source,
                              int32_t sourceId, int32_t targetId)
{
    CItemEffectRecord record;
    // Called before the fields below are written, so its setup cannot overwrite the caller's
    // values.
    record.InitForOpcode(opcode);
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = uint32_t(param2);
    record.m_durationType = timing;
    // The target point is fixed at (-1, -1); callers choose only the source point and the two ids.
    return CGameEffect::CreateFromItemEffect(&record, source, sourceId, CPoint(-1, -1), targetId);
}

// A null effect is dropped quietly, so the result of MakeInlineEffect can be passed straight in.
void PostEffect(CGameEffect* effect, uint8_t flag, int32_t callerId, int32_t targetId)
{
    if (effect != nullptr)
        GamePostMessage(new CMessageAddEffect(effect, flag, callerId, targetId));
}

// The default stands for 159, the one id of the range 153 to 159 without a case. Any other id
// would change the alignment too, so callers must pass only that range.
void SetIdentityByte(CAIObjectType& type, int16_t actionId, uint8_t value)
{
    switch (actionId) {
    case 153: type.m_ea = value; break;
    case 154: type.m_general = value; break;
    case 155: type.m_race = value; break;
    case 156: type.m_class = value; break;
    case 157: type.m_specific = value; break;
    case 158: type.m_gender = value; break;
    default: type.m_alignment = value; break;
    }
}

// Cells are 16 wide and 12 high, and each point is reduced to its cell before subtracting. Hence x
// 0 and 15 are no distance apart, while 15 and 16 are one cell apart. The result is squared, so it
// has to be compared with a squared limit.
int64_t CellDistanceSquaredBetween(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x / 16) - int64_t(b.x / 16);
    const int64_t dy = int64_t(a.y / 12) - int64_t(b.y / 12);
    return dx * dx + dy * dy;
}

} // namespace

// Target and creature are different tests: a door or region gives a valid target but a null
// creature. What a missing object means also varies, since some ids finish quietly and others,
// such as 390 and 384, fail the step.
int16_t CGameAIBase::RunInlineObjectAction(CGameObject* target)
{
    const CAIAction& action = m_curAction;
    CGameSprite* creature = CreatureOf(target);
    switch (action.m_actionId) {
    // Needs only some target, not a creature. The view is sent towards its position before the
    // death effect is posted, and the effect names neither a source nor a target object.
    case 68:
        if (target == nullptr)
            return STEP_FINISHED;
        if (m_area != nullptr)
            m_area->m_view.SetScrollDestination(target->m_position);
        PostEffect(MakeInlineEffect(kOpcodeDeath, 0, 0x100, 0, CPoint(-1, -1), -1, -1), 0, m_id, target->m_id);
        return STEP_FINISHED;
    case 131:
        // Unlike case 68, this one leaves a dead creature alone, so no second death effect is
        // posted for it. The creature also stands as the source of its own death.
        if (creature == nullptr || !creature->IsAlive())
            return STEP_FINISHED;
        PostEffect(MakeInlineEffect(kOpcodeDeath, 0, 4, 0, CPoint(-1, -1), creature->m_id, creature->m_id), 1, m_id,
                   creature->m_id);
        return STEP_FINISHED;
    case 241:
        if (target != nullptr)
            PostEffect(MakeInlineEffect(kOpcodeCalm, 0, 0, 1, m_position, m_id, -1), 0, m_id, target->m_id);
        return STEP_FINISHED;
    case 259:
        if (creature == nullptr)
            return STEP_FINISHED;
        // The creature is both source and target of the effect. The feedback line then shows the
        // same amount as the effect grants.
        PostEffect(
            MakeInlineEffect(kOpcodeGainExperience, action.m_int1, 0, 1, creature->m_position, creature->m_id,
                             creature->m_id),
            0, m_id, creature->m_id);
        creature->DisplayFeedback(kFeedbackGainedExperience, action.m_int1);
        return STEP_FINISHED;
    case 298:
    case 306: {
        if (target == nullptr)
            return STEP_FINISHED;
        int32_t amount = action.m_int1;
        // Action 306 reads the amount as a percentage of maximum hit points, while 298 uses it as
        // it is. 25 percent of 40 gives 10, and 10 percent of 45 gives 4, as the division drops
        // the remainder.
        if (action.m_actionId == 306) {
            // A target that is no creature has no maximum to take a share of, so its damage is 0;
            // the effect is posted all the same.
            const int64_t most = creature != nullptr ? creature->m_baseStats.m_maxHitPoints : 0;
            // Multiplied in 64 bits, since a large script number times the hit points could
            // overflow 32.
            amount = int32_t(int64_t(action.m_int1) * most / 100);
        }
        PostEffect(MakeInlineEffect(kOpcodeDamage, amount, action.m_int2, 0, m_position, m_id, target->m_id), 0, m_id,
                   target->m_id);
        return STEP_FINISHED;
    }
    case 153:
    case 154:
    case 155:
    case 156:
    case 157:
    case 158:
    case 159: {
        if (creature == nullptr)
            return STEP_FINISHED;
        // Identity fields are one byte wide, so only the low 8 bits count: 257 is stored as 1.
        const uint8_t value = uint8_t(action.m_int1);
        // The creature holds three identities that may differ. Each is copied and changed in the
        // one field alone, so their other differences remain.
        CAIObjectType live = creature->GetAIType();
        CAIObjectType second = creature->m_liveType;
        CAIObjectType third = creature->m_startType;
        SetIdentityByte(live, action.m_actionId, value);
        SetIdentityByte(second, action.m_actionId, value);
        SetIdentityByte(third, action.m_actionId, value);
        // The two remaining copies were taken before this call and are written back after it, so
        // they end up as prepared here whatever the call does to them.
        creature->SetAITypeAll(live, 1, 0);
        creature->m_liveType = second;
        creature->m_startType = third;
        // The machine that controls the creature tells the others.
        if (!GameInSession() || CVasGame::IsControlledHere(creature))
            GamePostMessage(new CMessageSpriteUpdate(creature, m_id, creature->m_id));
        return STEP_FINISHED;
    }
    // A creature with a portrait slot is not switched off; -1 means it has none. Without a game
    // the slot cannot be asked for and the message is sent. Switching on, in case 126, makes no
    // such test.
    case 125: {
        CVasGame* game = GameGetGame();
        if (creature != nullptr && (game == nullptr || game->GetPortraitSlot(creature->m_id) == -1))
            GamePostMessage(new CMessageSetActive(0, m_id, creature->m_id));
        return STEP_FINISHED;
    }
    case 126:
        if (creature != nullptr)
            GamePostMessage(new CMessageSetActive(1, m_id, creature->m_id));
        return STEP_FINISHED;
    case 390:
        if (creature == nullptr)
            return STEP_FAILED;
        // Set here at once as well as sent, so the change does not have to wait for the message.
        creature->m_bAIDisabled = action.m_int1;
        GamePostMessage(new CMessageDisableAI(action.m_int1, m_id, creature->m_id));
        return STEP_FINISHED;
    case 133:
        if (target == nullptr)
            return STEP_FAILED;
        // Clearing has to be posted before the new action, or it would remove that action as well.
        // StopAllOtherObjects sends the same pair.
        SendClearActions(this, target);
        GamePostMessage(new CMessageAddAction(CAIAction(0, CPoint(-1, -1), 0, -1), m_id, target->m_id));
        return STEP_FINISHED;
    case 132:
    case 271: {
        if (creature == nullptr)
            return STEP_FINISHED;
        CVasGame* game = GameGetGame();
        const bool cutScene = game != nullptr && game->m_nGameInputState == kInputStateCutScene;
        // Action 271 always sets the overhead flag; 132 sets it only while the game's input is in
        // the cut-scene state.
        const uint8_t overhead = action.m_actionId == 271 || cutScene ? 1 : 0;
        GamePostMessage(new CMessageVerbalConstant(action.m_int1, overhead, m_id, creature->m_id));
        return STEP_FINISHED;
    }
    case 370:
        if (creature == nullptr)
            return STEP_FAILED;
        // The outcome of the stat change becomes the result of the step, narrowed to 16 bits.
        return int16_t(creature->ChangeBaseStat(action.m_int1, action.m_int2, action.m_int3));
    case 301: {
        if (target == nullptr || target->GetObjectType() != OBJECT_STATIC)
            return STEP_FINISHED;
        auto* animation = static_cast<CGameStatic*>(target);
        // Only the low 16 bits decide whether the animation is shown, so 0x10000 counts as hidden.
        if ((action.m_int1 & 0xFFFF) != 0)
            animation->m_record.m_flags |= CGameStatic::kShown;
        else
            animation->m_record.m_flags &= ~CGameStatic::kShown;
        GamePostMessage(new CMessageSetActive(action.m_int1, m_id, target->m_id));
        return STEP_FINISHED;
    }
    case 316:
        if (target == nullptr || target->GetObjectType() != OBJECT_SOUND)
            return STEP_FINISHED;
        // The sound is switched here directly, by the same low 16 bits as the animation above, and
        // then the message follows.
        static_cast<CGameSound*>(target)->SetActive((action.m_int1 & 0xFFFF) != 0);
        GamePostMessage(new CMessageSetActive(action.m_int1, m_id, target->m_id));
        return STEP_FINISHED;
    case 329:
        if (target == nullptr)
            return STEP_FINISHED;
        // Only a creature has to be close; any other caller triggers the region from anywhere. The
        // squared distance must be below 9: two cells off in both directions gives 8 and passes,
        // three cells straight gives 9 and does not.
        if (GetObjectType() != kTypeCreature
            || CellDistanceSquaredBetween(target->m_position, m_position) < kRegionUseCells * kRegionUseCells)
            GamePostMessage(
                new CMessageSetTrigger(CAITrigger(kTriggerRegionUsed, GetAIType(), 0), m_id, target->m_id));
        return STEP_FINISHED;
    // The step reports failure whether or not there was a target to send the sound to.
    case 320:
        if (target != nullptr)
            GamePostMessage(new CMessageSetSound(uint32_t(action.m_int2), uint8_t(action.m_int1), m_id, target->m_id));
        return STEP_FAILED;
    case 379:
        if (target == nullptr)
            return STEP_FAILED;
        // The caller is the one checked here, not the target: it must be a container or a
        // creature, or nothing is taken.
        if (GetObjectType() != kTypeContainer && GetObjectType() != kTypeCreature)
            return STEP_FAILED;
        GamePostMessage(new CMessageTakeCreatureItems(action.m_int1, m_id, target->m_id));
        return STEP_FINISHED;
    case 384: {
        if (creature == nullptr)
            return STEP_FAILED;
        // The award is read from the derived stats before a nonzero m_int1 clears the base value.
        if (CVasGame* game = GameGetGame())
            game->AddPartyExperience(creature->m_derivedStats.m_xpValue);
        if (action.m_int1 != 0)
            creature->m_baseStats.m_xpValue = 0;
        return STEP_FINISHED;
    }
    default:
        return ActionNotImplemented(action.m_actionId);
    }
}

// A caller of the wrong type fails the step, except under 261, which finishes without storing the
// point.
int16_t CGameAIBase::RunInlineSelfAction()
{
    switch (m_curAction.m_actionId) {
    case 218:
        if (GetObjectType() != kTypeCreature)
            return STEP_FAILED;
        static_cast<CGameSprite*>(this)->AutoPause(kAutoPauseScripted);
        return STEP_FINISHED;
    case 261:
        if (GetObjectType() == kTypeCreature)
            static_cast<CGameSprite*>(this)->m_rememberedPoint = m_curAction.m_point;
        return STEP_FINISHED;
    // Both ids delete items from the container that runs the action: 223 every one it holds, 280
    // only those that pass the flag test.
    case 223:
    case 280: {
        if (GetObjectType() != kTypeContainer)
            return STEP_FAILED;
        auto* container = static_cast<CGameContainer*>(this);
        const uint32_t wanted = uint32_t(m_curAction.m_int1);
        // Counting once is enough because the loop empties slots without removing them, so the
        // indexes stay put until the list is compressed.
        const int32_t count = container->m_items.GetCount();
        for (int32_t index = 0; index < count; ++index) {
            CItem* item = container->GetItem(index);
            if (item == nullptr)
                continue;
            if (m_curAction.m_actionId == 280) {
                const uint32_t flags = item->GetFlags();
                // Every bit in wanted must be present besides the two fixed conditions. With
                // wanted 0x8, flags 0xC are taken, 0x4 lacks the wanted bit and 0xD carries the
                // keep bit. A wanted of 0 adds no condition.
                if ((flags & kTakenItemFlag) == 0 || (flags & kKeptItemFlag) != 0 || (flags & wanted) != wanted)
                    continue;
            }
            // The slot is emptied before the item is deleted, so the container never points at a
            // freed item.
            container->SetItem(index, nullptr);
            delete item;
        }
        // Closes the gaps only after the loop; doing it inside would move later items to lower
        // indexes and some would be passed over.
        container->CompressItemList();
        return STEP_FINISHED;
    }
    default:
        return ActionNotImplemented(m_curAction.m_actionId);
    }
}
