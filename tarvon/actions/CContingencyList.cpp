// Contingencies fire their spells by themselves: status conditions at the
// creature's periodic check, event conditions when a trigger reaches it;
// sequencers fire when a release effect names their spell. A single-use
// record goes after its firing together with the effect that writes it,
// so the next statistics pass does not bring it back.

#include "tarvon/actions/CContingencyList.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"

namespace {

bool CutSceneHolds()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && (game->m_nGameInputState | 0x20000) == CVasGame::kInputCutSceneAll;
}

uint32_t GameTimeNow()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? game->m_worldTime.GetCurrentTime() : 0;
}

// The instance effect's source when asked for and still a scripted object,
// else the creature.
CGameAIBase* CasterOf(const CContingency& record, CGameSprite* creature)
{
    if ((record.m_flags & CContingencyList::kCastBySource) == 0 || record.m_instanceEffect.m_sourceId == -1)
        return creature;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr ||
        game->m_objectRegistry.GetShared(uint32_t(record.m_instanceEffect.m_sourceId), &object) != 0 ||
        object == nullptr || (object->GetObjectType() & CGameObject::kTypeScripted) == 0)
        return creature;
    return static_cast<CGameAIBase*>(object);
}

// The first spell always (an empty one fails in the casting), the other two
// when named.
template <typename CastOne>
void CastSpells(const CContingency& record, CastOne cast)
{
    cast(record.m_spell1);
    if (record.m_spell2.GetResRef()[0] != 0)
        cast(record.m_spell2);
    if (record.m_spell3.GetResRef()[0] != 0)
        cast(record.m_spell3);
}

// The owner of the walk's busy mark, released however the walk ends.
class CWalkGuard {
public:
    explicit CWalkGuard(bool& walking) : m_walking(walking) { m_walking = true; }
    ~CWalkGuard() { m_walking = false; }
    CWalkGuard(const CWalkGuard&) = delete;
    CWalkGuard& operator=(const CWalkGuard&) = delete;

private:
    bool& m_walking;
};

} // namespace

bool CContingencyList::Fire(CGameSprite* creature, POSITION at, Use use, CGameObject* target, const CPoint* point)
{
    // The casting may take effects in at once and rebuild the statistics
    // that hold this list; the firing works from its own copy.
    const CContingency record(*GetAt(at));
    const uint32_t generation = m_nGeneration;
    CGameAIBase* caster = CasterOf(record, creature);
    const bool checkRange = (record.m_flags & kNoRangeCheck) == 0;
    const bool quiet = (record.m_flags & kQuiet) != 0;

    if (use == Use::Release) {
        if (point != nullptr)
            CastSpells(record, [&](const CResRef& spell) {
                caster->FireSpellAtPoint(spell, *point, checkRange, kOutOfRangeText, nullptr, !quiet, quiet);
            });
        else if (target != nullptr)
            CastSpells(record, [&](const CResRef& spell) {
                caster->FireSpellAtObject(spell, target, checkRange, kOutOfRangeText, nullptr, !quiet, quiet);
            });
    } else {
        CAIObjectType type = record.m_target;
        type.Decode(creature);
        if (CGameObject* found = creature->FindTargetOfType(type, 1))
            CastSpells(record, [&](const CResRef& spell) {
                caster->FireSpellAtObject(spell, found, checkRange, kOutOfRangeText, nullptr, !quiet, quiet);
            });
    }

    if ((record.m_flags & kSingleUse) != 0) {
        if (use != Use::Release) {
            const int32_t nameColor = int32_t(CreatureColors::GetColor(creature->m_baseStats.m_colors[2]));
            GamePostMessage(new CMessageDisplayTextRef(creature->GetNameStrRef(), kUsedUpText, nameColor,
                                                       kUsedUpTextColor, -1, 0, 0, 0, 1, creature->m_id,
                                                       creature->m_id));
        }
        creature->m_timedEffectList.RemoveEffect(record.m_instanceEffect, creature, 1);
        creature->m_equipedEffectList.RemoveEffect(record.m_instanceEffect, creature, 1);
        if (generation == m_nGeneration) {
            delete GetAt(at);
            RemoveAt(at);
        }
    } else if (use == Use::Event && generation == m_nGeneration) {
        GetAt(at)->m_lastFiringTime = GameTimeNow();
    }
    return generation == m_nGeneration;
}

void CContingencyList::Process(CGameSprite* creature)
{
    if (creature == nullptr || m_bWalking || creature->m_nContingencyDelay >= 1 || CutSceneHolds())
        return;
    creature->m_nContingencyDelay = kCheckInterval;
    CWalkGuard guard(m_bWalking);
    CAITriggerList pending;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        CContingency* record = GetNext(position);
        if ((record->m_condition.m_triggerId & 0x4000) == 0)
            continue;
        if (creature->EvaluateStatusTrigger(record->m_condition, pending) == 0)
            continue;
        if (!Fire(creature, at, Use::Status, nullptr, nullptr))
            return;
    }
}

void CContingencyList::ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger)
{
    if (IsEmpty() || creature == nullptr || m_bWalking || CutSceneHolds())
        return;
    const uint32_t now = GameTimeNow();
    CWalkGuard guard(m_bWalking);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        CContingency* record = GetNext(position);
        // The trigger number first: it settles most records without the
        // full comparison and without reaching the record's far end.
        if (record->m_condition.m_triggerId != trigger.m_triggerId || !(trigger == record->m_condition) ||
            record->m_lastFiringTime == now)
            continue;
        // A creature that struck itself sets off no reusable contingency,
        // and none after it hears of that blow.
        if ((record->m_flags & kSingleUse) == 0 && trigger.m_triggerId == 0x20 &&
            trigger.m_cause.m_instance == creature->m_id)
            return;
        if (!Fire(creature, at, Use::Event, nullptr, nullptr))
            return;
    }
}

void CContingencyList::FireAtObject(CGameSprite* creature, const CResRef& key, CGameObject* target)
{
    if (creature == nullptr || m_bWalking)
        return;
    CWalkGuard guard(m_bWalking);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        if (GetNext(position)->m_instanceEffect.m_sourceRes != key)
            continue;
        if (!Fire(creature, at, Use::Release, target, nullptr))
            return;
    }
}

void CContingencyList::FireAtPoint(CGameSprite* creature, const CResRef& key, const CPoint& point)
{
    if (creature == nullptr || m_bWalking)
        return;
    CWalkGuard guard(m_bWalking);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        if (GetNext(position)->m_instanceEffect.m_sourceRes != key)
            continue;
        if (!Fire(creature, at, Use::Release, nullptr, &point))
            return;
    }
}
