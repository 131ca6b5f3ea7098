// A creature's cast over several steps: it turns to the target, walks into
// range and sight, starts the casting counter, spends the memorised copy,
// conjures for the casting time (a hit may break its concentration), rolls
// for failure and releases the spell as a projectile. The counter keeps
// running after the action, so the next cast waits for it.

#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/SpellSurgeTest.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/SpellDelivery.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"

#include <cstring>
#include <memory>

namespace {

// Runs one step of a cast per call and keeps its place in members, so a call repeats the opening
// checks and then picks up where the last one stopped. m_nCastCounter is -1 when idle and 0 when
// casting may begin, and this code reads but does not advance it. A filled m_pSpellInHand shows
// that the first casting step has run, and m_bCastingStarted closes the approach. Order matters:
// the copy is spent before conjuring, and the effects are attached before the projectile is handed
// over. STEP_BUSY is returned while a turn or the conjuring is unfinished.
constexpr int16_t kStepUseCopyAtObject = 31;
constexpr int16_t kStepUseCopyAtPoint = 95;
constexpr int kStepAbilityTargetType = 0x0C;
constexpr int kStepAbilityRange = 0x0E;
constexpr int kStepAbilityCastingTime = 0x12;
constexpr int kStepAbilityEffectCount = 0x1E;
constexpr int kStepAbilityProjectile = 0x26;
constexpr uint8_t kStepTargetsCaster = 3;
// Serves twice: as the range value that means no limit and, for casts at objects, as the
// projectile id that then replaces the ability's own.
constexpr uint16_t kStepUnlimited = 0xFFFF;

constexpr uint32_t kSpellBreaksInvisibility = 0x400;
// Two bits, 0x400 and 0x200, and either is enough in the test below, so a spell that breaks
// invisibility by flag ends sanctuary as well.
constexpr uint32_t kSpellEndsSanctuary = 0x600;
constexpr uint32_t kSpellNoSight = 0x800;
constexpr uint32_t kSpellRestedAreasOnly = 0x2000;
constexpr uint32_t kSpellNeverFails = 0x4000;
constexpr uint32_t kSpellNotInCombat = 0x10000;
constexpr uint32_t kSpellReachesHidden = 0x1000000;
constexpr uint32_t kSpellWhileSilenced = 0x2000000;

constexpr uint32_t kCssStateInvisible = 0x10;
constexpr uint32_t kCssStateImprovedInvisible = 0x400000;
constexpr uint32_t kCssStateSilenced = 0x1000;
constexpr int kDisableMage = 0;
constexpr int kDisablePriest = 1;
constexpr int kDisableInnate = 2;
constexpr int kDisableAll = 3;

constexpr int32_t kFeedbackCast = 5;
constexpr int32_t kFeedbackRestArea = 22;
constexpr int32_t kFeedbackWaitCancelled = 41;
constexpr int32_t kFeedbackFailed = 63;
constexpr int32_t kFeedbackTargetHidden = 66;
constexpr int32_t kFeedbackInCombat = 72;
constexpr int32_t kFeedbackFailedMiscast = 75;
constexpr int32_t kFeedbackForbiddenHere = 76;
constexpr int32_t kFeedbackForbiddenThere = 78;
constexpr int32_t kFeedbackLevel = 79;
constexpr int16_t kTriggerTargetHidden = 0x0026;
constexpr int16_t kTriggerCastMage = 0x0091;
constexpr int16_t kTriggerCastPriest = 0x00A6;
constexpr int16_t kTriggerCastOther = 0x00A7;
constexpr uint32_t kPauseTargetGone = 0x20;
constexpr uint32_t kPauseSurge = 0x40;
constexpr uint32_t kPauseSpellCast = 0x200;
constexpr uint8_t kSequenceConjure = 3;
constexpr uint8_t kSequenceRelease = 2;
constexpr int32_t kFireHeight = 30;
constexpr uint8_t kEnemyAllyBoundary = 31;

CGameSprite* StepsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// One spell is forbidden by name in three places; a rested-areas spell
// needs an area whose first flag bit is set.
int32_t StepsFixedRefusal(const CSpell& spell, const CGameArea* area)
{
    if (area == nullptr)
        return 0;
    if (spell.GetResRef() == CResRef("SPIN649")) {
        if (area->m_resourceName == CResRef("AR4500") || area->m_resourceName == CResRef("AR6200"))
            return kFeedbackForbiddenHere;
        if (area->m_resourceName == CResRef("AR3020"))
            return kFeedbackForbiddenThere;
    }
    if ((spell.GetFlags() & kSpellRestedAreasOnly) != 0 && (area->GetAreaFlags() & 1) == 0)
        return kFeedbackRestArea;
    return 0;
}

} // namespace

void CGameSprite::ReleaseSpellInHand()
{
    // Deleting null is harmless. The pointer must be cleared too, because CastSpellSteps reads
    // null as no cast begun and dereferences anything else.
    delete m_pSpellInHand;
    m_pSpellInHand = nullptr;
}

int16_t CGameSprite::CastSpellAtObject(CGameObject* target)
{
    return CastSpellSteps(target, false);
}

int16_t CGameSprite::CastSpellAtPoint()
{
    return CastSpellSteps(nullptr, true);
}

int16_t CGameSprite::CastSpellSteps(CGameObject* target, bool atPoint)
{
    const CAIAction& action = m_curAction;
    const CPoint point = atPoint ? action.m_point : (target != nullptr ? target->m_position : CPoint());
    const CEffectiveStats& stats = GetActiveStats();
    CVasGame* game = GameGetGame();

    if (atPoint && m_nDirection != GetDirectionTo(point)) {
        GamePostMessage(new CMessageSetDirection(point, m_id, m_id));
        return STEP_BUSY;
    }
    // Limited to the action's first step: the counter left by an earlier cast goes back to -1, so
    // the approach below can start a new one at once. Done later, it would wipe this cast's own
    // progress.
    if (m_nActionStepCount == 0 && stats.m_auraCleansing != 0 && m_nCastCounter != -1) {
        DisplayFeedback(kFeedbackWaitCancelled);
        m_nCastCounter = -1;
    }
    CGameSprite* targetCreature = StepsCreature(target);
    if (!atPoint && (target == nullptr || (targetCreature != nullptr && !targetCreature->IsPresent())))
        return STEP_FAILED;

    CResRef name;
    if (!action.m_name1.IsEmpty()) {
        name = action.m_name1;
    } else {
        CString text;
        GetSpellResRefFromId(action.m_int1, text);
        name = text;
    }
    CSpell spell(name);
    // A point cast with its spell already in hand skips the validity, silence and disabling tests,
    // so silence halfway through does not stop it. An object cast is tested again on every step.
    const bool checkSpell = !atPoint || m_pSpellInHand == nullptr;
    if (checkSpell && (name == CResRef() || !spell.IsValid()))
        return STEP_FAILED;
    const uint32_t flags = spell.GetFlags();

    // Tested on each step, so a target that becomes hidden during the casting ends it. The caster
    // itself, a spell with the reaching flag and a caster who sees the invisible are exempt.
    if (!atPoint && targetCreature != nullptr && targetCreature != this && (flags & kSpellReachesHidden) == 0
        && stats.m_seeInvisible == 0) {
        const CEffectiveStats& seen = targetCreature->GetActiveStats();
        if ((seen.m_stateFlags & (kCssStateInvisible | kCssStateImprovedInvisible)) != 0 || seen.m_sanctuary != 0) {
            DisplayFeedback(kFeedbackTargetHidden);
            if (game != nullptr && game->m_nGroupAttackTargetId == target->m_id) {
                game->m_nGroupAttackTargetId = -1;
                game->m_nGroupAttackTargetKind = -1;
            }
            AutoPause(kPauseTargetGone);
            GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTargetHidden, action.m_target, 0), m_id, m_id));
            return STEP_FAILED;
        }
    }
    if (!atPoint && target != this && m_nDirection != GetDirectionTo(point)) {
        GamePostMessage(new CMessageSetDirection(point, m_id, m_id));
        return STEP_BUSY;
    }
    if (checkSpell
        && (((stats.m_stateFlags & kCssStateSilenced) != 0 && (flags & kSpellWhileSilenced) == 0)
            || (stats.m_disableSpellType[kDisableAll] != 0 && (flags & kSpellNeverFails) == 0)))
        return STEP_FAILED;

    // The approach: into range and sight, then the counter starts.
    if (m_bCastingStarted == 0) {
        // Runs again on each step until m_bCastingStarted is set, so a target that becomes invalid
        // during the walk or the wait ends the action.
        if (!atPoint && !IsSpellTargetValid(spell, target))
            return STEP_FAILED;
        const uint8_t* first = spell.GetAbility(0);
        const bool atSelf = !atPoint && first != nullptr && first[kStepAbilityTargetType] == kStepTargetsCaster;
        bool ready = atSelf;
        if (!ready && IsInSpellRange(spell, point)) {
            ready = (flags & kSpellNoSight) != 0
                    || (m_area != nullptr
                        && m_area->HasLineOfSight(m_position, point, GetVisibleTerrainTable(), 0, GetVisualRange()));
        }
        if (ready) {
            GamePostMessage(new CMessageDropPath(m_id, m_id));
        } else {
            // Any result but STEP_FINISHED is passed on and the approach resumes on a later step.
            // A finished walk counts as ready and falls through to the counter.
            const int16_t walked = atPoint ? WalkToPoint(point) : MoveToObject(target);
            if (walked != STEP_FINISHED)
                return walked;
        }
        // Starts from idle only. While an earlier cast's counter is still running it is left
        // alone, and the test for an empty hand further down makes this cast wait.
        if (m_nCastCounter == -1) {
            m_nCastCounter = 0;
            m_bCastingHeld = 1;
        }
    }

    // The first casting step: the spell in hand and the copy spent.
    if (m_nCastCounter == 0 && m_pSpellInHand == nullptr) {
        // Created before the refusals below, so each refusal in this block has to release it;
        // otherwise a later step would take the cast as begun and go on to conjure.
        m_pSpellInHand = new CSpell(name);
        m_statistics.CountSpellUse(name);
        const bool useCopy = action.m_actionId == kStepUseCopyAtObject || action.m_actionId == kStepUseCopyAtPoint;
        if (useCopy && !atPoint && (flags & kSpellNotInCombat) != 0 && m_area != nullptr
            && (m_area->m_combatCounter > 0 || m_area->m_combatCounter2 > 0)) {
            DisplayFeedback(kFeedbackInCombat);
            ReleaseSpellInHand();
            return STEP_FAILED;
        }
        if (atPoint || target != this || (flags & kSpellBreaksInvisibility) != 0)
            BreakInvisibility();
        if ((flags & kSpellEndsSanctuary) != 0)
            BreakSanctuary();
        if (useCopy) {
            const uint16_t type = spell.GetSpellType();
            const int disable = type == 1 ? kDisableMage : type == 2 ? kDisablePriest : kDisableInnate;
            // The order of the two tests matters: a disabled spell type fails before
            // UseUpMemorizedSpell runs, so no copy is lost. Actions other than 31 and 95 skip this
            // block and spend nothing here.
            if (stats.m_disableSpellType[disable] != 0 || UseUpMemorizedSpell(name) != STEP_FINISHED) {
                ReleaseSpellInHand();
                return STEP_FAILED;
            }
        }
    }

    // The casting steps.
    if (m_pSpellInHand == nullptr)
        return GetAIType().m_ea < kEnemyAllyBoundary ? 1 : STEP_BUSY;
    CSpell& held = *m_pSpellInHand;
    // The level is fixed once casting starts. It can depend on m_randomRolls19, so working it out
    // on each step could change the ability, and with it the casting time, halfway.
    if (m_bCastingStarted == 0)
        m_nCastingLevel = int16_t(GetCasterLevel(&held, 1));
    const int32_t abilityIndex = CGameEffect::ChooseSpellAbility(held, m_nCastingLevel, -1);
    if (abilityIndex < 0)
        return STEP_FAILED;
    const uint8_t* ability = held.GetAbility(abilityIndex);
    if (m_bCastingStarted == 0) {
        PlayCastingSound(held, ability, point);
        m_bCastingStarted = 1;
        // Flag 0 leaves out the wild mage's adjustment, so an own level of 5 cast at 7 reports 2.
        // For the other spell types both calls follow the same path and nothing is shown.
        const int32_t own = GetCasterLevel(&held, 0);
        if (m_nCastingLevel != own)
            DisplayFeedback(kFeedbackLevel, m_nCastingLevel - own);
    }
    // Ten counter units per point of casting speed: a speed of 3 gives 30, so the spell leaves on
    // the first step that finds the counter at 30 or more.
    const int32_t time = 10 * int16_t(stats.GetCastingSpeed(ItemBytes::U16(ability, kStepAbilityCastingTime)));
    const bool disrupted = m_bSpellDisrupted != 0;
    // The first casting step only conjures, so even a casting time of 0
    // releases on the next step.
    if (m_nCastCounter < time || m_nCastCounter == 0) {
        if (disrupted && IsConcentrationBroken()) {
            DisplayFeedback(kFeedbackFailed);
            return STEP_FINISHED;
        }
        const int32_t lead = m_pAnimation != nullptr ? m_pAnimation->GetCastFrame() : 0;
        // With a time of 30 and a lead of 8, the conjuring sequence covers 0 to 21 and the release
        // sequence 22 to 29. A lead as long as the time, or longer, skips conjuring.
        if (m_nCastCounter < time - lead) {
            if (m_nSequence != kSequenceConjure)
                GamePostMessage(new CMessageSetSequence(kSequenceConjure, m_id, m_id));
        } else if (m_nSequence != kSequenceRelease) {
            GamePostMessage(new CMessageSetSequence(kSequenceRelease, m_id, m_id));
            PlaySpellSound(held, ability);
        }
        return STEP_BUSY;
    }

    // The release step: the failure roll first.
    const uint16_t type = held.GetSpellType();
    bool failed = false;
    const bool sequence = game != nullptr && (game->m_bCutSceneMode != 0 || game->m_bGameOverStarted != 0);
    if ((flags & kSpellNeverFails) == 0 && m_bInCutScene == 0 && !sequence) {
        // Scales 0 to 32767 down to 0 to 99: 16384 gives 50. As the test is strictly below, a
        // failure chance of 0 never fails and one of 100 always does.
        const int32_t roll = int32_t((int64_t(PellixRand() & 0x7FFF) * 100) >> 15);
        const int32_t failure = type == 1   ? stats.m_spellFailureArcane
                                : type == 2 ? stats.m_spellFailureDivine
                                            : stats.m_spellFailureInnate;
        if (roll < failure) {
            failed = true;
            DisplayFeedback(stats.m_spellFailureFlag != 0 ? kFeedbackFailedMiscast : kFeedbackFailed);
        }
    }
    // Judged at release, after the copy is spent, and kSpellNeverFails gives no exemption. A cast
    // that also lost the roll shows both messages.
    if (const int32_t refusal = StepsFixedRefusal(held, m_area); refusal != 0) {
        failed = true;
        DisplayFeedback(refusal);
    }
    // The earlier concentration test covers only the conjuring steps, so a disruption first seen
    // at release is tested here.
    if (disrupted && IsConcentrationBroken()) {
        DisplayFeedback(kFeedbackFailed);
        return atPoint ? STEP_FAILED : STEP_FINISHED;
    }
    if (failed)
        return atPoint ? STEP_FAILED : STEP_FINISHED;

    CString targetName;
    if (targetCreature != nullptr)
        targetName = targetCreature->GetName();
    DisplayFeedback(kFeedbackCast, type == 4 ? 0 : 1, 0, 0, held.GetNameStrref(), 0, targetName);
    // Needed when no release sequence began during conjuring, as with a lead of 0, where conjuring
    // lasts up to the final unit.
    if (m_nSequence != kSequenceRelease) {
        GamePostMessage(new CMessageSetSequence(kSequenceRelease, m_id, m_id));
        PlaySpellSound(held, ability);
    }
    // A true result ends the cast here, so no projectile, extra targets, triggers or pauses follow
    // from the code below.
    if (SpellSurgeTakesOver(*this, held, 0, target, point))
        return STEP_FINISHED;

    uint16_t projectileId = ItemBytes::U16(ability, kStepAbilityProjectile);
    if (!atPoint && ItemBytes::U16(ability, kStepAbilityRange) == kStepUnlimited)
        projectileId = kStepUnlimited;
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(projectileId, this));
    // Type 5 has its own percentage here, while the disabling and failure choices above treat
    // every type but 1 and 2 as innate. Other types get 100, which leaves the duration unchanged.
    const int32_t durationPercent = type == 1 ? stats.m_durationArcane
                                    : type == 2 ? stats.m_durationDivine
                                    : type == 5 ? stats.m_durationInnate
                                                : 100;
    const int32_t effects = ItemBytes::U16(ability, kStepAbilityEffectCount);
    // Effects are delivered while the projectile is still owned here; after the move into
    // AnnounceAndFire, get() would return null.
    for (int32_t n = 0; n < effects; ++n) {
        CGameEffect* effect = held.GetAbilityEffect(abilityIndex, n, this);
        if (effect == nullptr)
            continue;
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = point;
        effect->m_casterLevel = m_nCastingLevel;
        // Only duration type 0 is scaled, in 64 bits so that the product cannot overflow. The
        // division drops the fraction: at 150 percent, 60 becomes 90 and 7 becomes 10.
        if (effect->m_durationType == 0)
            effect->m_duration = uint32_t(int64_t(effect->m_duration) * durationPercent / 100);
        if (atPoint && effect->m_targetType == 7) {
            delete effect;
            continue;
        }
        SpellDelivery::Deliver(*this, effect, projectile.get(), target, false, false);
    }
    const int32_t targetId = atPoint ? -1 : target->m_id;
    SpellDelivery::AnnounceAndFire(*this, std::move(projectile), projectileId, targetId, point, kFireHeight);

    FireAtExtraTargets(
        atPoint, [&](const CPoint& extra) { FireSpellAtPoint(name, extra); },
        [&](CGameObject* extra) { FireSpellAtObject(name, extra); });
    SpellDelivery::RaiseCastTriggers(*this, held.GetResRef(), held.GetLevel(), type, target);
    // A cast at an object is also told to the game's own script object.
    if (!atPoint && game != nullptr && game->m_nGameScriptId != -1) {
        const CString text = held.GetResRef().GetResRefStr();
        const int16_t trigger = type == 1 ? kTriggerCastMage : type == 2 ? kTriggerCastPriest : kTriggerCastOther;
        CAITrigger cast(trigger, GetAIType(), GetSpellIdFromResRef(text, held.GetLevel()));
        cast.m_name1 = text;
        GamePostMessage(new CMessageSetTrigger(cast, m_id, game->m_nGameScriptId));
    }
    AutoPause(kPauseSurge);
    AutoPause(kPauseSpellCast);
    return STEP_FINISHED;
}

void CGameSprite::FireAtExtraTargets(bool atPoint, const std::function<void(const CPoint&)>& atPointFire,
                                     const std::function<void(CGameObject*)>& atObjectFire)
{
    if (atPoint) {
        if (m_targetPoints.empty())
            return;
        // Copied from the second entry on, so a list of a, b and c fires at b and c. The member is
        // cleared before the first call, so a callback that changes the list cannot upset the
        // loop.
        const std::vector<CPoint> points(m_targetPoints.begin() + 1, m_targetPoints.end());
        m_targetPoints.clear();
        for (const CPoint& extra : points)
            atPointFire(extra);
        return;
    }
    if (m_targetIds.empty())
        return;
    const std::vector<int32_t> ids(m_targetIds.begin() + 1, m_targetIds.end());
    m_targetIds.clear();
    CVasGame* game = GameGetGame();
    // Ids are looked up at the moment of firing, so an object no longer in the registry is passed
    // over. Without a game all of them are dropped, as the list is already cleared.
    for (int32_t id : ids) {
        CGameObject* extra = nullptr;
        if (game != nullptr && game->m_objectRegistry.GetShared(uint32_t(id), &extra) == CGameObjectRegistry::kSuccess
            && extra != nullptr)
            atObjectFire(extra);
    }
}
