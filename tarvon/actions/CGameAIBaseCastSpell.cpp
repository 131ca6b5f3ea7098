// The spell actions every scripted object knows: casting at an object
// (113 with the full routine, 181 at once, 240 at once but with the surge
// test), at a point (114 in full, 337 without waiting to turn or surging)
// and applying a spell's first ability at once (160). A creature turns,
// shows its casting motion for the casting time and may surge; any other
// object casts in its first step with level 1.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/actions/ObjectActionIds.h"
#include "tarvon/actions/SpellSurgeTest.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/objects/SpellDelivery.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kCastStateDead = 0x800;
// Byte offsets into an ability record: the target type is read as one byte, the casting time,
// effect count and projectile as 16-bit values through ItemBytes::U16.
constexpr int kCastAbilityTargetType = 0x0C;
constexpr int kCastAbilityCastingTime = 0x12;
constexpr int kCastAbilityEffectCount = 0x1E;
constexpr int kCastAbilityProjectile = 0x26;
constexpr uint8_t kCastTargetTypeCaster = 3;
constexpr uint32_t kCastSpellHostile = 0x400;
// Covers the hostile bit 0x400 and also 0x200, so a test against it holds when either one is set.
constexpr uint32_t kCastSpellHostileOrNoBlock = 0x600;
constexpr uint32_t kCastSpellNoSurge = 0xC000;
constexpr uint8_t kCastSequenceCast = 3;
constexpr uint8_t kCastSequenceRelease = 2;
constexpr int32_t kCastOpcodeChaosShield = 299;
constexpr int32_t kCastFeedbackCast = 5;
constexpr int32_t kCastFeedbackChaosShield = 69;
constexpr int32_t kCastFeedbackLevel = 79;
constexpr uint32_t kCastPauseSurge = 0x40;
constexpr uint32_t kCastPauseSpellCast = 0x200;
constexpr int32_t kCastFireHeight = 30;

// Accepts null, which the feedback code relies on when a point cast has no target. The type check
// must come before the static_cast.
CGameSprite* CastAsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

} // namespace

// Whether the surge test applies to this cast, and the chaos shield's
// answer: true when a surge takes the cast over (already handed to the
// surge), false when the cast goes on.
bool SpellSurgeTakesOver(CGameSprite& caster, CSpell& spell, int32_t noSurgeParam, CGameObject* target,
                    const CPoint& point)
{
    CVasGame* game = GameGetGame();
    // These conditions outrank every cause of a surge, even a forced one. CastOneSpell passes the
    // action's m_int2 as noSurgeParam, so a script rules surges out with any nonzero value there.
    if (noSurgeParam != 0 || (spell.GetFlags() & kCastSpellNoSurge) != 0 || caster.m_bInCutScene != 0)
        return false;
    if (game != nullptr && (game->m_bCutSceneMode != 0 || game->m_bGameOverStarted != 0))
        return false;
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    const CEffectiveStats& stats = caster.GetActiveStats();
    // A kit with the top bit set surges only when roll slot 1 is exactly 0.
    const bool wild = (caster.GetKit() & 0x80000000) != 0 && caster.m_randomRolls19[1] == 0;
    if (!((world != nullptr && world->m_nDebugSurge != 0) || wild || stats.m_forceSurge != 0))
        return false;
    // Asked only once a surge is due, so a cast that would not have surged uses up no shield.
    if (stats.m_chaosShield > 0) {
        caster.DisplayFeedback(kCastFeedbackChaosShield);
        caster.m_timedEffectList.ChangeParam1(kCastOpcodeChaosShield, -1, true, 0, false, false);
        caster.m_equipedEffectList.ChangeParam1(kCastOpcodeChaosShield, -1, true, 0, false, false);
        return false;
    }
    caster.WildMagicSurge(spell.GetResRef(), target != nullptr ? target->m_id : -1, point, stats.m_forceSurge);
    caster.AutoPause(kCastPauseSurge);
    caster.AutoPause(kCastPauseSpellCast);
    return true;
}

namespace {

// One cast of an action at an object (target not null) or at a point.
int16_t CastOneSpell(CGameAIBase& self, CGameObject* target, const CPoint& targetPoint)
{
    // A timed cast comes through here again on each step and works out spell, level and ability
    // anew. Only m_bCastingStarted, the creature's sequence and facing, and m_nActionStepCount
    // carry its progress.
    const CAIAction& action = self.m_curAction;
    const int16_t id = action.m_actionId;
    const bool atPoint = target == nullptr;
    CGameSprite* creature = CastAsCreature(&self);
    if (!atPoint && id == ObjectAction::kCastAtObjectNow && creature != nullptr
        && (creature->GetActiveStats().m_stateFlags & kCastStateDead) != 0)
        return CGameAIBase::STEP_FAILED;

    CResRef name;
    int32_t level = 0;
    // m_int1 has two meanings. With a name in m_name1 it is the level, so 9 casts at level 9;
    // without a name, 9 is the number of the spell and the level stays 0, to be filled in below.
    const bool levelFromNumber = action.m_name1.IsEmpty();
    if (!levelFromNumber) {
        name = action.m_name1;
        level = action.m_int1;
    } else {
        CString text;
        CGameAIBase::GetSpellResRefFromId(action.m_int1, text);
        name = text;
    }
    CSpell spell(name);
    if (level == 0)
        level = creature != nullptr ? creature->GetCasterLevel(&spell, 1) : 1;
    // The cut to 16 bits comes before the lower bound: 40000 turns into -25536 and is then raised
    // to 1, while 65538 becomes 2.
    level = std::max<int32_t>(1, int16_t(level));

    const bool full = id == ObjectAction::kCastAtObject || id == ObjectAction::kCastAtPoint;
    // Only action 113 is refused for an unsuitable target, and this happens before the caster
    // turns or makes a sound.
    if (!atPoint && id == ObjectAction::kCastAtObject && !CGameAIBase::IsSpellTargetValid(spell, target))
        return CGameAIBase::STEP_FAILED;

    // A cast at oneself needs no turn. A full cast ends its step here until the facing agrees, so
    // no casting sound starts while the creature faces the wrong way; the other actions post the
    // turn and go on in the same step.
    if (creature != nullptr && target != &self) {
        const int16_t facing = creature->GetDirectionTo(targetPoint);
        if (creature->m_nDirection != facing) {
            GamePostMessage(new CMessageSetDirection(targetPoint, self.m_id, self.m_id));
            if (full)
                return CGameAIBase::STEP_BUSY;
        }
    }

    const int32_t abilityIndex = CGameEffect::ChooseSpellAbility(spell, level, -1);
    if (abilityIndex < 0)
        return CGameAIBase::STEP_FAILED;
    const uint8_t* ability = spell.GetAbility(abilityIndex);
    // An ability meant for the caster replaces its own projectile with number 1 when cast at an
    // object; a point cast reads the record's projectile whatever the target type.
    const uint16_t projectileId = !atPoint && ability[kCastAbilityTargetType] == kCastTargetTypeCaster
                                      ? 1
                                      : ItemBytes::U16(ability, kCastAbilityProjectile);

    // atPoint lets in both point actions, so 337 skips the wait for the turn but still spends the
    // casting time.
    const bool timed = creature != nullptr && (id == ObjectAction::kCastAtObject || atPoint);
    if (timed) {
        const uint32_t flags = spell.GetFlags();
        // The flag keeps sound, level feedback and the breaking of invisibility to one time per
        // cast, although this code runs on each waiting step.
        if (creature->m_bCastingStarted == 0) {
            creature->m_bCastingStarted = 1;
            if (levelFromNumber) {
                // Tells the player how far the level in use differs from GetCasterLevel with 0:
                // level 9 against 7 reports 2, and 5 against 7 reports -2. A spell given by name
                // skips this.
                const int32_t own = creature->GetCasterLevel(&spell, 0);
                if (level != own)
                    creature->DisplayFeedback(kCastFeedbackLevel, level - own);
            }
            creature->PlayCastingSound(spell, ability, targetPoint);
            // Invisibility survives only a cast at oneself without the hostile bit. Sanctuary is
            // milder: a cast at oneself leaves it alone, and so does a spell with neither of the
            // two bits.
            if (atPoint || target != &self || (flags & kCastSpellHostile) != 0)
                creature->BreakInvisibility();
            if ((atPoint || target != &self) && (flags & kCastSpellHostileOrNoBlock) != 0)
                creature->BreakSanctuary();
        }
        // Casting speed becomes steps, ten for each point. With speed 3 and cast frame 8 the time
        // is 30: steps 0 to 21 hold the casting motion, step 22 starts the release, and the spell
        // goes off at step 30. With a time of 0 the first step passes both waits.
        const int32_t time =
            creature->GetActiveStats().GetCastingSpeed(ItemBytes::U16(ability, kCastAbilityCastingTime)) * 10;
        const int32_t frame = creature->m_pAnimation != nullptr ? creature->m_pAnimation->GetCastFrame() : 0;
        const int32_t step = self.m_nActionStepCount;
        if (step < time - frame) {
            if (creature->m_nSequence != kCastSequenceCast)
                GamePostMessage(new CMessageSetSequence(kCastSequenceCast, self.m_id, self.m_id));
            return CGameAIBase::STEP_BUSY;
        }
        // The sequence test also guards the sound, which would otherwise start again on each step
        // between release and delivery.
        if (creature->m_nSequence != kCastSequenceRelease) {
            GamePostMessage(new CMessageSetSequence(kCastSequenceRelease, self.m_id, self.m_id));
            self.PlaySpellSound(spell, ability);
        }
        if (step < time)
            return CGameAIBase::STEP_BUSY;
    }

    // Reached only after the casting time has run out, and before a projectile or effect exists,
    // so a surge that takes over leaves nothing to free. Actions 181 and 337 are left out.
    const bool surgeTest = creature != nullptr
                           && (id == ObjectAction::kCastAtObject || id == ObjectAction::kCastAtObjectSurging
                               || id == ObjectAction::kCastAtPoint);
    if (surgeTest && SpellSurgeTakesOver(*creature, spell, action.m_int2, target, targetPoint))
        return CGameAIBase::STEP_FINISHED;

    // The projectile has to exist before the loop, because Deliver is given it along with each
    // effect. It stays owned here until AnnounceAndFire.
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(projectileId, &self));
    const int32_t effects = ItemBytes::U16(ability, kCastAbilityEffectCount);
    for (int32_t n = 0; n < effects; ++n) {
        CGameEffect* effect = spell.GetAbilityEffect(abilityIndex, n, &self);
        if (effect == nullptr)
            continue;
        // Origin and target point must be filled in before Deliver, since the effect is not
        // touched again after that call.
        effect->m_source = self.m_position;
        effect->m_sourceId = self.m_id;
        effect->m_target = targetPoint;
        SpellDelivery::Deliver(self, effect, projectile.get(), target, false, false);
    }
    if (creature != nullptr) {
        // Stays empty for a point cast or a target that is no creature.
        CString targetName;
        if (CGameSprite* hit = CastAsCreature(target))
            targetName = hit->GetName();
        creature->DisplayFeedback(kCastFeedbackCast, 1, 0, 0, spell.GetNameStrref(), 0, targetName);
    }
    const int32_t targetId = atPoint ? -1 : target->m_id;
    // The move gives the projectile away, so this must follow the loop that still uses
    // projectile.get().
    SpellDelivery::AnnounceAndFire(self, std::move(projectile), projectileId, targetId, targetPoint, kCastFireHeight);
    SpellDelivery::RaiseCastTriggers(self, spell.GetResRef(), spell.GetLevel(), spell.GetSpellType(), target);
    return CGameAIBase::STEP_FINISHED;
}

} // namespace

int16_t CGameAIBase::CastSpellAtObject(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    // The position is read on each step, so when the target walks around the caster, a full cast
    // turns after it.
    return CastOneSpell(*this, target, target->m_position);
}

int16_t CGameAIBase::CastSpellAtPoint()
{
    return CastOneSpell(*this, nullptr, m_curAction.m_point);
}

int16_t CGameAIBase::ApplySpell(CGameObject* target)
{
    // Spell by name or by number as in CastOneSpell, but with a name m_int1 is not used: ability 0
    // is applied whatever the level.
    CResRef name;
    if (!m_curAction.m_name1.IsEmpty()) {
        name = m_curAction.m_name1;
    } else {
        CString text;
        GetSpellResRefFromId(m_curAction.m_int1, text);
        name = text;
    }
    CSpell spell(name);
    // The order matters: the null test shields IsSpellTargetValid, and the count test comes before
    // ability 0 is fetched.
    if (target == nullptr || spell.GetAbilityCount() < 1 || !IsSpellTargetValid(spell, target)
        || spell.GetAbility(0) == nullptr)
        return STEP_FAILED;
    const int32_t effects = ItemBytes::U16(spell.GetAbility(0), kCastAbilityEffectCount);
    for (int32_t n = 0; n < effects; ++n) {
        CGameEffect* effect = spell.GetAbilityEffect(0, n, this);
        if (effect == nullptr)
            continue;
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = target->m_position;
        // Each effect must end up in exactly one place: a message to the target, a message to the
        // caster, Spread, or delete. Types 1 and 9 go to the caster with the bypass flag, type 2
        // gets that flag only when the target is the caster itself.
        switch (effect->m_targetType) {
        case 2:
            if (target == this)
                effect->m_flags |= SpellDelivery::kBypass;
            GamePostMessage(new CMessageAddEffect(effect, 0, m_id, target->m_id));
            break;
        case 1:
        case 9:
            effect->m_flags |= SpellDelivery::kBypass;
            GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
            break;
        default:
            if (effect->m_targetType >= 3 && effect->m_targetType <= 8)
                SpellDelivery::Spread(*this, effect, target);
            else
                delete effect;
            break;
        }
    }
    return STEP_FINISHED;
}
