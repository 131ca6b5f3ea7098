// Actions that change what a creature is doing in place rather than where
// it goes: wandering off (24), modal state 4 (33), swings in the air (38,
// 339), a one-shot sequence (39), lying for a while (40, 290) and attacking
// a target over and over (94).

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

constexpr int16_t kActionAttack = 3;
constexpr int16_t kActionWanderOn = 200;
constexpr int16_t kActionSwingOnce = 339;
constexpr int16_t kActionLieResting = 290;
constexpr uint8_t kModalStateFour = 4;
constexpr int16_t kSeqSwingInAir = 0;
constexpr int16_t kSeqGetUp = 1;
constexpr int16_t kSeqFallen = 9;
constexpr int32_t kSoundLyingDown = 13;
constexpr int16_t kPhaseCosmetic = 6;

// The creature is both sender and receiver, and the number is narrowed to a byte, so a sequence
// passed in must lie between 0 and 255.
void PostSequence(int32_t id, int16_t sequence)
{
    GamePostMessage(new CMessageSetSequence(uint8_t(sequence), id, id));
}

} // namespace

int16_t CGameSprite::StartWandering()
{
    CVasGame* game = GameGetGame();
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // A cut-scene or the party's death holds everyone where they stand.
    const bool held = (game != nullptr && game->m_nGameOverDelay > 0)
                      || (world != nullptr && world->m_bStateOverride && world->m_nStateOverrideTime <= 0);
    // Nothing is queued on this exit, so the wandering ends here instead of resuming after the
    // hold. A missing game or world screen does not count as a hold.
    if (held)
        return STEP_FINISHED;
    if (m_nActionStepCount == 0) {
        GamePostMessage(new CMessageDropPath(m_id, m_id));
        PostSequence(m_id, kSeqReady);
    }
    // This action finishes at once and leaves the wandering to the inserted one, which carries no
    // point of its own.
    InsertAction(CAIAction(kActionWanderOn, CPoint(-1, -1), 0, -1));
    return STEP_FINISHED;
}

// A leader held back gets STEP_FAILED, not a wait, and its modal state is left untouched.
int16_t CGameSprite::EnterModalState4()
{
    // While an action-bar button waits for its target the group's leader
    // keeps its state.
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_group.GetGroupLeader() == m_id && game->m_cButtonArray.m_nState != 0)
        return STEP_FAILED;
    SetModalState(kModalStateFour, 1);
    return STEP_FINISHED;
}

// Serves the repeated swing and the single one (339). The phase of the round is looked up by
// attack count, speed factor and m_nAttackStepCounter; the counter is read but not advanced here,
// so it has to move on between calls. The single swing keeps its progress in the action's m_int1.
int16_t CGameSprite::SwingWithoutTarget(int16_t actionId)
{
    const bool once = actionId == kActionSwingOnce;
    CAIAction& action = m_curAction;
    // Drawn once per round, at counter 0, so the phases of a round agree. The random part is 0 to
    // 5, which gives 2 to 7: a draw of 0 yields 5 + 0 - 3 = 2, and 32767 yields 5 + 5 - 3 = 7.
    if (m_nAttackStepCounter == 0)
        m_nAttackSpeedFactor = uint8_t(std::clamp(5 + int32_t((int64_t(PellixRand() & 0x7FFF) * 6) >> 15) - 3, 0, 10));
    const int32_t attacks = GetActiveStats().m_attacks;
    int32_t phase = 0;
    if (attacks > 0) {
        // Counts from 6 up are folded back by 5 for the lookup: 7 reads as 2, while 5 stays 5.
        // Without an animation the phase stays 0.
        if (m_pAnimation != nullptr)
            phase = m_pAnimation->GetCombatRoundEntry(uint32_t(attacks >= 6 ? attacks - 5 : attacks),
                                                      m_nAttackSpeedFactor, uint32_t(m_nAttackStepCounter & 0xFF));
        CVasGame* game = GameGetGame();
        if (phase == kPhaseCosmetic && game != nullptr && game->GetOptions()->m_bDisableCosmeticAttacks)
            phase = 0;
    } else if (once) {
        // With no attacks there is no phase to end a single swing, so it finishes now; the
        // repeated form goes on to the ready sequence.
        return STEP_FINISHED;
    }
    if (attacks > 0) {
        switch (phase) {
        case 6:
            // A single swing sits out the cosmetic phase, since it must not pass for the real one
            // in phase 7.
            if (once)
                return STEP_BUSY;
            [[fallthrough]];
        case 9:
            if (m_nSequence != kSeqSwingInAir)
                PostSequence(m_id, kSeqSwingInAir);
            return STEP_BUSY;
        case 7:
            if (m_nSequence != kSeqSwingInAir)
                PostSequence(m_id, kSeqSwingInAir);
            // Remembers that the swing has happened, so that the next phase 0 ends the action. A
            // phase 0 before it just waits in the ready sequence.
            if (once)
                action.m_int1 = 1;
            return STEP_BUSY;
        case 15:
            return STEP_FINISHED;
        case 0:
            if (once && action.m_int1 != 0)
                return STEP_FINISHED;
            break;
        default:
            return STEP_BUSY;
        }
    }
    if (m_nSequence != kSeqReady)
        PostSequence(m_id, kSeqReady);
    return STEP_INTERRUPTIBLE;
}

int16_t CGameSprite::PlayOneShotSequence()
{
    // Hit points are tested before the first step only; once the count has left 0 the sequence
    // plays to its end.
    if (m_nOneShotCount == 0 && m_baseStats.m_hitPoints == 0) {
        m_nOneShotCount = 0;
        m_bDamageTaken = 0;
        return STEP_FINISHED;
    }
    if (m_nSequence != kSeqDamage)
        PostSequence(m_id, kSeqDamage);
    ++m_nOneShotCount;
    // The per-tick update marks the sequence played through.
    if (!m_bDamageTaken)
        return STEP_BUSY;
    // Both fields are cleared for the next run: a flag left set would end that run on its first
    // call.
    m_bDamageTaken = 0;
    m_nOneShotCount = 0;
    PostSequence(m_id, kSeqReady);
    return STEP_FINISHED;
}

// Counts the action's m_int1 down by one per call. With 3, three calls hold the creature down and
// the fourth makes it get up; with 0 or less it gets up on the first call.
int16_t CGameSprite::HoldLyingSequence(int16_t actionId)
{
    CAIAction& action = m_curAction;
    if (m_nSequence != kSeqDie && m_nSequence != kSeqFallen)
        PostSequence(m_id, kSeqDie);
    if (m_nActionStepCount == 0)
        PlaySound(kSoundLyingDown, 1, 0, 0);
    if (action.m_int1 < 1) {
        PostSequence(m_id, kSeqGetUp);
        return STEP_FINISHED;
    }
    --action.m_int1;
    // Action 290 lets other actions break in while lying; the other form keeps the creature busy
    // until the count runs out.
    return actionId == kActionLieResting ? STEP_INTERRUPTIBLE : STEP_BUSY;
}

int16_t CGameSprite::AttackRepeatedly(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != CGameObject::kTypeCreature)
        return STEP_FINISHED;
    const auto* victim = static_cast<const CGameSprite*>(target);
    if (!victim->m_bActiveNow || !victim->m_bActive || !victim->m_bActiveAI)
        return STEP_FINISHED;
    // Leaves before anything is inserted, so an interrupt does not find another round queued.
    if (m_bInterruptRequested)
        return STEP_INTERRUPTIBLE;
    // Resolved again by its other fields on every round: the name and
    // instance of the first pick would hold on to a target that changed.
    CAIAction again = m_curAction;
    // FindActionTargetMarked writes the found id into the current action, and this copy would
    // carry it along. The attack below is built from the cleared target too.
    again.m_target.m_name = CString();
    again.m_target.m_instance = -1;
    InsertAction(again);
    CAIAction attack(kActionAttack, again.m_target, 0, 0, 0);
    InsertAction(attack);
    return STEP_FINISHED;
}
