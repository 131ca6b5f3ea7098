// Small creature actions of stealth and alarm: hiding in shadows, entering
// a modal state, calling everyone within hearing, joining the game as an
// ally kept across areas, and finding an action's target while keeping the
// target mark of the selection circle up to date.

#include "pellix/base/EngineUtils.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"

namespace {

constexpr uint8_t kModalNone = 0;
constexpr uint8_t kModalTwo = 2;
constexpr uint8_t kModalHidden = 3;
constexpr uint8_t kModalClassOne = 1;
constexpr uint8_t kModalClassOther = 5;
constexpr uint8_t kClassThief = 4;
constexpr uint8_t kClassOfModalOne = 5;
constexpr int32_t kRetryDelay = 90;
constexpr int32_t kPointerHidden = 11;
// The kit that hides in plain sight, once its marker bit is off.
constexpr uint32_t kKitSeenHider = 33;
constexpr uint32_t kKitMarkerBit = 0x4000;
constexpr uint16_t kOpcodeInvisible = 20;
constexpr uint16_t kTimingUntilGameTime = 0x1000;
constexpr uint32_t kHiddenTicks = 300;
constexpr int16_t kTriggerAlerted = 0x0003;
constexpr uint8_t kEAAlly = 4;
constexpr int32_t kFeedbackHideFailed = 13;
constexpr int32_t kFeedbackHidden = 17;
constexpr int32_t kFeedbackModalTwo = 52;

// The group's leader waits for the target of an action-bar button.
bool LeaderAwaitsButtonTarget(const CGameSprite& creature)
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_group.GetGroupLeader() == creature.m_id && game->m_cButtonArray.m_nState != 0;
}

} // namespace

// Shared exit for the failed attempts of TryToHide. Clearing m_bHideAnnounced makes the next
// success play its sound again.
void CGameSprite::FailHide()
{
    SetModalState(kModalNone, 1);
    m_nAbilityRetryDelay = kRetryDelay;
    RefreshButtonArray(255);
    DisplayFeedback(kFeedbackHideFailed);
    m_bHideAnnounced = 0;
}

// Tests run from the roll to the surroundings, and the state changes only once all have passed.
// Both success and failure report STEP_FINISHED, so a caller has to look at the modal state to
// tell them apart.
int16_t CGameSprite::TryToHide()
{
    const CEffectiveStats& stats = GetActiveStats();
    // A low roll is good here, so luck goes in with its sign turned; DisarmTrap, where high is
    // good, passes it unchanged. A 100 fails whatever the skill.
    const int32_t roll = BiasedRandom(100, -stats.m_luck) + 1;
    if (roll == 100) {
        FailHide();
        return STEP_FINISHED;
    }
    // Unlike the exits through FailHide, this one sets no retry delay and leaves the modal state
    // as it is.
    if (LeaderAwaitsButtonTarget(*this))
        return STEP_FINISHED;
    // A thief who left the trade for another class hides again only once
    // the new class has caught up.
    uint8_t current = 0;
    uint8_t former = 0;
    const CAIObjectType& type = GetAIType();
    if (type.GetDualClasses(&current, &former) == 0 && current != former && former == kClassThief
        && !type.HasClass(kClassThief)) {
        FailHide();
        return STEP_FINISHED;
    }
    if (!MayUseActionButton(0)) {
        FailHide();
        return STEP_FINISHED;
    }
    // Stays -1 when nobody is found or there is no area, and both count as unwatched.
    int32_t watcher = -1;
    if (m_area != nullptr)
        watcher = m_area->GetNearestObject(m_id, type.GetOpposingEAType(), GetVisibleDistance(),
                                           GetVisibleTerrainTable(), 1, 1, 0, 0);
    // The mean of the two skills is scaled by darkness, with fractions dropped at each division.
    // Skills 70 and 51 give 121 / 2 = 60, and at light level 40 the chance is 60 * 60 / 100 = 36:
    // a roll of 36 hides, 37 fails. At light level 100 the chance is 0 and no roll succeeds.
    const int32_t chance =
        (100 - GetLightLevel()) * ((int32_t(stats.m_moveSilently) + stats.m_hideInShadows) / 2) / 100;
    // Only the low 16 bits count, and the marker bit is masked out, so 33 and 0x4021 are the same
    // kit. Such a creature may be watched but still has to make the roll.
    const bool seenHider = ((m_baseKit & 0xFFFF) & ~kKitMarkerBit) == kKitSeenHider;
    if (roll > chance || (watcher != -1 && !seenHider)) {
        FailHide();
        return STEP_FINISHED;
    }
    SetModalState(kModalHidden, 1);
    CVasGame* game = GameGetGame();
    if (game != nullptr)
        game->m_nDefaultPointer = kPointerHidden;
    // The sound is played on the first success after a failure; repeated successes stay silent
    // because the flag is still set.
    if (!m_bHideAnnounced)
        PlaySoundResRef(CResRef("ACT_07"), 0);
    DisplayFeedback(kFeedbackHidden);
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeInvisible);
    record.m_effectAmount = 1;
    record.m_dWFlags = 0;
    record.m_durationType = kTimingUntilGameTime;
    // The duration is an end time, not a length: with the clock at 5000 the effect runs until
    // 5300.
    record.m_duration = (game != nullptr ? game->m_worldTime.GetCurrentTime() : 0) + kHiddenTicks;
    // The posted message takes the effect over. Without a router nobody would, so it is deleted
    // here.
    if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, CPoint(-1, -1), m_id)) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageAddEffect(effect, 0, m_id, m_id), 0);
        else
            delete effect;
    }
    m_bHideAnnounced = 1;
    return STEP_FINISHED;
}

// A waiting leader gets STEP_FAILED here, where TryToHide reports STEP_FINISHED for the same case.
int16_t CGameSprite::StartModalStateTwo()
{
    if (LeaderAwaitsButtonTarget(*this))
        return STEP_FAILED;
    DisplayFeedback(kFeedbackModalTwo);
    SetModalState(kModalTwo, 1);
    return STEP_FINISHED;
}

int16_t CGameSprite::StartClassModalState()
{
    if (LeaderAwaitsButtonTarget(*this))
        return STEP_FAILED;
    // The number 5 has two meanings in this line: class 5 selects modal state 1, and any other
    // class gets modal state 5.
    SetModalState(m_liveType.GetClass() == kClassOfModalOne ? kModalClassOne : kModalClassOther, 1);
    return STEP_FINISHED;
}

int16_t CGameSprite::AlertNearbyObjects()
{
    if (m_area == nullptr)
        return STEP_FINISHED;
    // No sight is needed and the caller hears its own call.
    CPtrList heard(10);
    m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, GetAudibleRange(), GetTerrainTable(), heard, 0,
                              0);
    for (POSITION at = heard.GetHeadPosition(); at;) {
        // The list holds object ids stored as pointer values, not pointers to objects; they must
        // never be dereferenced or freed.
        const auto id = int32_t(reinterpret_cast<intptr_t>(heard.GetNext(at)));
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerAlerted, m_liveType, 0), m_id, id));
    }
    return STEP_FINISHED;
}

// A creature already known as global, as a familiar or in a portrait slot is left entirely alone,
// its side included. Calling this twice therefore adds no second entry.
int16_t CGameSprite::JoinAsGlobalAlly()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    // The lists keep ids as pointer values, so the search key has to be built in the same way.
    const auto element = reinterpret_cast<void*>(intptr_t(m_id));
    if (game->m_lstGlobalCreatures.Find(element) != nullptr || game->m_lstFamiliars.Find(element) != nullptr
        || game->GetPortraitSlot(m_id) != -1)
        return STEP_FINISHED;
    TakeSideUncharmed(kEAAlly);
    game->AddGlobalCreature(m_id);
    return STEP_FINISHED;
}

// Finds the current action's target and keeps m_markedTargetId in step with it. The id is followed
// for every creature, but the markers are touched only while this one is selected and
// controllable. -1 means that nothing is marked.
CGameObject* CGameSprite::FindActionTargetMarked()
{
    const bool commanded = m_bSelected && IsControllable(0);
    CGameObject* object = m_curAction.m_target.FindObject(this, 0);
    if (object == nullptr) {
        if (m_markedTargetId == -1)
            return nullptr;
        if (commanded) {
            CVasGame* game = GameGetGame();
            CGameObject* old = nullptr;
            // The old mark is kept when its object cannot be looked up, so a later call tries
            // again to release it.
            if (game == nullptr
                || game->m_objectRegistry.GetShared(uint32_t(m_markedTargetId), &old) != CGameObjectRegistry::kSuccess)
                return nullptr;
            if (old->GetObjectType() == kTypeCreature)
                static_cast<CGameSprite*>(old)->m_targetMarker.ChangeHold(1);
        }
        m_markedTargetId = -1;
        return nullptr;
    }
    // Later steps of the same action find it directly.
    if (m_curAction.m_target.m_instance == -1)
        m_curAction.m_target.m_instance = object->m_id;
    if (object->m_id != m_markedTargetId) {
        // Having no earlier mark counts as released, so a first target is marked straight away.
        bool released = true;
        if (m_markedTargetId != -1) {
            CVasGame* game = GameGetGame();
            CGameObject* old = nullptr;
            released = game != nullptr
                       && game->m_objectRegistry.GetShared(uint32_t(m_markedTargetId), &old)
                              == CGameObjectRegistry::kSuccess;
            if (released && commanded && old->GetObjectType() == kTypeCreature)
                static_cast<CGameSprite*>(old)->m_targetMarker.ChangeHold(1);
        }
        // An old mark that cannot be found leaves the marking as it was.
        if (released) {
            // The old target has received ChangeHold(1) by now, and the new one gets
            // ChangeHold(0). Storing the id below keeps later calls from repeating the change for
            // the same target.
            if (commanded && object->GetObjectType() == kTypeCreature)
                static_cast<CGameSprite*>(object)->m_targetMarker.ChangeHold(0);
            m_markedTargetId = object->m_id;
        }
    }
    if (object->GetObjectType() == kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(object);
        // This test comes after the marking, so a target refused here still has its id stored in
        // the action and in m_markedTargetId.
        if (creature->GetActiveStats().m_creatureImmunities.Matches(GetAIType()) || !creature->IsSelectable())
            return nullptr;
    }
    return object;
}
