// What the skipped updates of an area that was not kept running would have
// done to a creature, applied in one call when the area comes back: timers,
// recovery, posture, the hour schedule, a full rest after a long absence,
// and a global creature's return to its place beside the leader.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CTimerWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

uint32_t g_nCatchUpRestTicks = 36000;

namespace {

constexpr uint32_t kTicksPerSecond = 15;
// Anything shorter changes only the timers.
constexpr uint32_t kCatchUpThreshold = 901;
constexpr uint8_t kMoraleAtRest = 10;
constexpr int32_t kStatMoraleRecoveryTime = 47;
// An action that outlasts the absence, and the trigger it raises.
constexpr int16_t kActionKept = 96;
constexpr int16_t kTriggerKeptAction = 147;
// The creature-file flag that keeps a dead body.
constexpr uint32_t kFlagKeepCorpse = 0x4;
constexpr uint32_t kStateOutOfPlay = CGameSprite::kStateDead | CGameSprite::kStateFrozen;
constexpr uint16_t kOpcodeHeal = 17;
constexpr int kEffectRecordSize = 0x30;

} // namespace

int32_t CGameSprite::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    const uint32_t t = elapsedTicks;
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;

    // Timers and counters.
    UpdateTimers(int32_t(t / kTicksPerSecond));
    m_floatingTextId = -1;
    m_nItemCheckCountdown -= int32_t(std::min<uint32_t>(t, INT32_MAX));
    if (t < kCatchUpThreshold)
        return 1;

    // Gone while away.
    if (m_expiryTime != -1 && uint32_t(m_expiryTime) < now) {
        RemoveFromArea();
        return 0;
    }

    // Sobering up by the hour.
    if (game != nullptr) {
        int32_t a = 0, perHour = 0, c = 0;
        game->m_ruleTables.GetIntoxicationConValues(GetActiveStats().m_constitution, a, perHour, c);
        const int64_t sober = int64_t(t / CTimerWorld::kTicksPerHour) * perHour;
        SetIntoxication(uint8_t(std::clamp<int64_t>(int64_t(GetIntoxication()) - sober, 0, 255)));
    }

    // Effects.
    CatchUpEffects(t);
    m_bStatsChanged = 1;
    m_bRefreshRequested = 1;

    // Morale returns toward its resting value.
    const uint32_t step = uint32_t(std::max(0, GetActiveStats().GetStat(kStatMoraleRecoveryTime))) * kTicksPerSecond;
    uint8_t& morale = m_baseStats.m_morale;
    if (step == 0) {
        morale = kMoraleAtRest;
    } else {
        const uint32_t n = (t / 2) / step;
        if (morale > kMoraleAtRest)
            morale = uint8_t(std::max<int64_t>(kMoraleAtRest, int64_t(morale) - n));
        else
            morale = uint8_t(std::min<int64_t>(kMoraleAtRest, int64_t(morale) + n));
    }

    // Anything in the air has landed.
    if (m_height < 0) {
        m_height = 0;
        m_nBounces = 0;
        m_nFallSpeed = 0;
    }

    // Posture.
    if (!(GetActiveStats().m_stateFlags & kStateFrozen)) {
        m_nDirection = m_nTargetDirection;
        if (m_pAnimation != nullptr)
            m_pAnimation->SetDirection(m_nDirection);
        if (m_nSequence == kSeqDie || m_nSequence == kSeqTwitch) {
            SetSequence(kSeqTwitch);
        } else if (m_nSequence == kSeqSleep) {
            // Bounded for animations that never report an end.
            for (int frame = 0; m_pAnimation != nullptr && !m_pAnimation->IsEndOfSequence() && frame < 1000; ++frame)
                m_pAnimation->IncrementFrame();
        } else {
            SetSequence(kSeqReady);
        }
    }

    // Orders given before the absence are over, but for the kept one.
    const bool partyDying = game != nullptr && game->m_bGameOverStarted;
    if (!partyDying && !m_nInDialog && !(m_curAction.m_flags & 1)) {
        if (m_curAction.m_actionId == 0 && !m_actionQueue.IsEmpty()) {
            CAIAction* next = m_actionQueue.RemoveHead();
            m_curAction = *next;
            delete next;
        }
        const CAIAction current = m_curAction;
        const bool queued = !m_actionQueue.IsEmpty();
        const CAIAction first = queued ? *m_actionQueue.GetHead() : CAIAction();
        ClearAllActions();
        ClearPath();
        CancelPathSearch();
        for (const CAIAction* kept : {&current, queued ? &first : nullptr}) {
            if (kept == nullptr || kept->m_actionId != kActionKept)
                continue;
            InsertAction(*kept);
            AddTrigger(CAITrigger(kTriggerKeptAction, 0));
        }
    }

    // The hour schedule.
    const uint32_t state = GetActiveStats().m_stateFlags;
    if (!(state & kStateOutOfPlay) && m_bActive && m_bActiveAI && m_area != nullptr) {
        const uint32_t hourBit = 1u << (CTimerWorld::ScheduleHour(now));
        const bool lying = GetListType() == 1 && !(state & kStateSleeping);
        if (!m_bActiveNow && (m_hoursMask & hourBit)) {
            m_bActiveNow = 1;
            if (lying) {
                m_area->SetCellMark(m_position);
            } else {
                if (!m_bInSearchMap && !IsFlat()) {
                    MarkFootprint(SearchCellOfPoint(m_position), true);
                    m_bInSearchMap = 1;
                }
                m_area->AddToMarkers(m_id);
                JumpToPoint(m_position, 0);
            }
        } else if (m_bActiveNow && !(m_hoursMask & hourBit)) {
            m_bActiveNow = 0;
            if (lying) {
                m_area->ClearCellMark(m_position);
            } else {
                m_area->RemoveFromMarkers(m_id);
                if (m_bInSearchMap && !IsFlat()) {
                    MarkFootprint(SearchCellOfPoint(m_position), false);
                    m_bInSearchMap = 0;
                }
            }
        }
    }

    if (m_bGlobal) {
        ReturnToFormationPlace();
        return 1;
    }

    // A body left for more than an hour is gone, unless kept; a long
    // absence is a full rest.
    if (t > CTimerWorld::kTicksPerHour && !IsAlive()) {
        if (m_creatureFlags & kFlagKeepCorpse)
            return 1;
        RemoveFromArea();
        return 0;
    }
    if (t > g_nCatchUpRestTicks && !(state & kStateOutOfPlay)) {
        if (m_area != nullptr && m_position != m_placementPoint) {
            m_arcTick = 1.0;
            m_arcTicks = 0;
            JumpToPoint(m_placementPoint, 0);
            m_subclassCounter = 0;
            if (m_bSeen) {
                m_bSeen = 0;
                if (m_area->m_nVisibleEnemies > 0)
                    --m_area->m_nVisibleEnemies;
            }
            CheckSeenByParty();
        }
        if (m_baseStats.m_hitPoints != GetActiveStats().m_maxHitPoints)
            PostFullHeal();
        RestoreMemorizedSpells();
    }
    return 1;
}

void CGameSprite::PostFullHeal()
{
    uint8_t record[kEffectRecordSize] = {};
    record[0x00] = uint8_t(kOpcodeHeal & 0xFF);
    record[0x01] = uint8_t(kOpcodeHeal >> 8);
    record[0x02] = 1;
    const uint32_t amount = 0x7FFFFFFF;
    std::memcpy(record + 0x04, &amount, sizeof amount);
    record[0x0C] = 1;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, m_id);
    if (effect == nullptr)
        return;
    GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
}

void CGameSprite::CatchUpEffects(uint32_t elapsedTicks)
{
    // The world clock already stands at the end of the absence, so one
    // timing pass over both lists ends every effect whose time ran out
    // meanwhile and starts the next phase of every delay that did. The
    // pass runs with the previous statistics in force, as between two
    // statistics passes. The persistent effects of the last pass get the
    // missed ticks at once first, each kind capping the seconds it works
    // off: the timing pass re-applies their effects, which make more of
    // them until the next statistics pass.
    ProcessPersistentEffects(int32_t(std::min<uint32_t>(elapsedTicks, 0x7FFFFFFF)));
    const uint8_t useCurrent = m_bUseCurrentStats;
    m_bUseCurrentStats = 0;
    m_equipedEffectList.ProcessEffects(this);
    m_timedEffectList.ProcessEffects(this);
    m_bUseCurrentStats = useCurrent;
}

bool CGameSprite::IsFamiliar() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    for (POSITION at = game->m_lstFamiliars.GetHeadPosition(); at;)
        if (int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(at))) == m_id)
            return true;
    return false;
}

void CGameSprite::ReturnToFormationPlace()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const bool session = GameInSession();
    const int32_t leaderId = session ? game->GetPartyLeaderId() : game->m_characterPortraits[0];
    const int32_t leaderSlot = game->GetPortraitSlot(leaderId);
    int32_t slot = game->GetPortraitSlot(m_id);
    if (slot != -1) {
        RefreshDerivedStats(0);
        if (g_pTarvonPellix != nullptr)
            if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
                screen->OnCharacterUpdate(m_id);
        if (session && CVasGame::IsControlledHere(this))
            GamePostMessage(new CMessageSpriteUpdate(m_id));
    } else if (IsFamiliar()) {
        slot = leaderSlot;
    }
    if (slot == -1 || slot == leaderSlot || leaderSlot == -1 || m_area == nullptr || !IsControllable(0))
        return;
    CGameObject* object = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(leaderId), &object) != CGameObjectRegistry::kSuccess ||
        object == nullptr || object->GetObjectType() != kTypeCreature)
        return;
    const auto* leader = static_cast<const CGameSprite*>(object);
    if (leader->m_area != m_area || !(m_area->GetAreaFlags() & 0x1))
        return;

    // The place of this member in the formation the party keeps, turned to
    // the leader's facing.
    const int32_t formation = session ? kSessionFormation : game->m_nCurrentFormation;
    const int32_t angle = ((leader->m_nDirection * 360 + 2880) / 16) % 360;
    std::unique_ptr<CPoint[]> offsets(game->m_group.GetFormationOffsets(formation, angle, 1));
    if (offsets == nullptr)
        return;
    const CPoint leaderCell = SearchCellOfPoint(leader->m_position);
    const CPoint target(leaderCell.x + (offsets[size_t(slot)].x - offsets[size_t(leaderSlot)].x) / 1000,
                        leaderCell.y + (offsets[size_t(slot)].y - offsets[size_t(leaderSlot)].y) / 1000);
    const int32_t size = GetFootprintSize();
    CAreaSearchMap& map = m_area->m_searchMap;
    for (const CPoint& near : {target, leaderCell}) {
        const CPoint cell = map.FindNearestOpenCell(near, m_terrainTable, size, -1);
        const CPoint centre = SearchCellCentre(cell);
        if (m_area->IsStraightPathClear(leader->m_position, centre, m_visibleTerrainTable, size + 2, 0)) {
            JumpToPoint(centre, 0);
            return;
        }
    }
}
