// The creature's share of its area's frame.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CTimerWorld.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/projectiles/CBlood.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kStatTimeStopImmunity = 197;

int32_t Roll(int32_t scale, int shift)
{
    return ((PellixRand() & 0x7FFF) * scale) >> shift;
}

} // namespace

uint32_t CGameSprite::HitMarkerColor(uint32_t frame)
{
    const uint32_t m = frame % 20;
    uint32_t red, g;
    if (m < 5) {
        red = m * 51;
        g = m * 6;
    } else if (m < 10) {
        red = 255;
        g = (m - 5) * 45 + 30;
    } else if (m < 15) {
        red = 255;
        g = 255 - (m - 10) * 45;
    } else {
        red = 255 - (m - 15) * 51;
        g = 30 - (m - 15) * 6;
    }
    return red | g << 8 | g << 16;
}

namespace {

constexpr int32_t kStatIdleRemarks = 184;
constexpr int32_t kStatDialogWait = 82;
constexpr uint8_t kEaHostile = 200;
// Input states in which no idle remark is made.
constexpr int32_t kQuietInputStates[] = {386, 1282, 65902, 196974};
// The actions that leave the area by escaping.
constexpr int32_t kEscapeActions[] = {108, 176, 276};

bool IsEscapeAction(int32_t id)
{
    for (int32_t escape : kEscapeActions)
        if (id == escape)
            return true;
    return false;
}

} // namespace

bool CGameSprite::WaitsForDialog() const
{
    const CEffectiveStats& stats = m_bUseCurrentStats ? m_derivedStats : m_previousStats;
    return m_nDialogWait > 0 && m_aiObjectType.m_ea < kEaHostile && m_bDialogWaitEnabled &&
           stats.GetStat(kStatDialogWait) == 0;
}

void CGameSprite::EndEscape()
{
    m_bEscaping = 0;
    ClearActions(0);
    m_curAction = CAIAction();
    if (m_bEscapeAnnounced) {
        m_bEscapeAnnounced = 0;
        GamePostMessage(new CMessageStopEscapeArea(m_id, m_id));
    }
    if (m_bSelected) {
        Unselect();
        RefreshButtonArray(255);
    }
    if (m_bGlobal) {
        m_areaName = CResRef();
        GamePostMessage(new CMessageSetCurrentArea(m_areaName, m_id, m_id));
    }
}

// Unseen again: the creature no longer counts among the enemies in view.
void CGameSprite::LowerSeenTimer()
{
    if (--m_subclassCounter != 0 || !m_bSeen)
        return;
    m_bSeen = 0;
    if (m_area && m_area->m_nVisibleEnemies > 0)
        --m_area->m_nVisibleEnemies;
}

void CGameSprite::AIUpdate()
{
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    const bool running = game != nullptr && game->m_worldTime.m_active;
    const int32_t slot = game != nullptr ? game->GetPortraitSlot(m_id) : -1;
    const bool party = slot != -1;

    // Statistics asked for again.
    if (m_bPathUpdate && m_pPath != nullptr) {
        m_bRefreshRequested = 1;
        m_bPathUpdate = 0;
    }
    if (m_bRefreshRequested && m_bLocal) {
        m_bStatsChanged = 1;
        RefreshDerivedStats(1);
    }
    m_bRefreshRequested = 0;

    // Control moved between machines: placed again, statistics anew.
    const uint8_t controlled = !GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId() ? 1 : 0;
    if (controlled != m_bLocal) {
        if (m_area != nullptr)
            JumpToPoint(m_position, 0);
        m_bRefreshRequested = 1;
        if (controlled) {
            m_bStatsChanged = 1;
            RefreshDerivedStats(1);
        }
        m_bLocal = controlled;
    }

    // A paused world still notices the party once.
    if (!running && !m_bPausedSeenCheckDone && m_bActiveNow && m_area) {
        CheckSeenByParty();
        m_bPausedSeenCheckDone = 1;
    }

    const CEffectiveStats& stats = GetActiveStats();
    if (running) {
        // New random values each running tick.
        for (uint8_t& value : m_randomRolls20)
            value = uint8_t(1 + Roll(5, 13));
        for (uint8_t& value : m_randomRolls100)
            value = uint8_t(Roll(100, 15));
        for (uint8_t& value : m_randomRolls19)
            value = uint8_t(Roll(5, 13));
        m_bPausedSeenCheckDone = 0;
        // Timers, and what its protections stopped since the last tick.
        ProcessPendingSpellProjectiles();
        // An effect waiting for the creature to walk acts at once.
        if (m_bApplySpellOnMove && m_pPath != nullptr) {
            m_bApplySpellOnMove = 0;
            m_bStatsChanged = 1;
        }
        if (m_nTrackingTime > 0)
            --m_nTrackingTime;
        if (m_nProjectileTimer < 1)
            m_nProjectileTimer = 25;
        --m_nProjectileTimer;
        // The action bar's delayed refresh comes due.
        if (m_nButtonRefreshCountdown > 0 && --m_nButtonRefreshCountdown == 0)
            RefreshButtonArray(255);
        // Now and then a remark while the party sees it.
        const int32_t input = game->m_nGameInputState;
        const bool quiet = std::find(std::begin(kQuietInputStates), std::end(kQuietInputStates), input) !=
                           std::end(kQuietInputStates);
        if (IsAlive() && !m_bGlobal && !quiet) {
            const int32_t frequency = stats.GetStat(kStatIdleRemarks);
            if (frequency != -1) {
                const int32_t n = frequency != 0 ? frequency : (g_engineIdentity.engineMode == 1 ? 1485 : 495);
                if (((int64_t(n) * (PellixRand() & 0x7FFF)) >> 15) == 0 && m_subclassCounter > 0)
                    PlaySound(35, 1, 1, 0);
            }
        }
        // The countdowns of the hurt sound and of the two held-back feedback
        // lines.
        if (m_nHurtCooldown > 0)
            --m_nHurtCooldown;
        if (m_nFeedbackDelay1 > 0)
            --m_nFeedbackDelay1;
        if (m_nFeedbackDelay2 > 0)
            --m_nFeedbackDelay2;
        // Expiry: gone once unseen or inactive, or at once when a
        // script took it out of the game.
        if (m_bRemoveMe
            || (m_expiryTime != -1 && uint32_t(m_expiryTime) < now && (!m_bActiveNow || m_subclassCounter < 1))) {
            if (IsEscapeAction(m_curAction.m_actionId))
                EndEscape();
            RemoveFromArea();
            return;
        }
        // Schedule by the hour.
        if ((stats.m_stateFlags & (kStateDead | kStateFrozen)) == 0) {
            const uint32_t hourBit = 1u << (CTimerWorld::ScheduleHour(now));
            if (m_bActiveNow) {
                if (m_bActive && m_bActiveAI && !(m_hoursMask & hourBit) && m_subclassCounter == 0) {
                    m_bActiveNow = 0;
                    ClearPath();
                    CancelPathSearch();
                    LeaveAreaBookkeeping();
                }
            } else if (m_bActive && m_bActiveAI && (m_hoursMask & hourBit)) {
                if (m_subclassCounter > 0)
                    LowerSeenTimer();
                if ((uint32_t(m_id) & 1) == (now & 1))
                    CheckSeenByParty();
                if (m_subclassCounter <= 0) {
                    m_bActiveNow = 1;
                    JoinAreaBookkeeping();
                }
            }
        }
    }

    // Creatures outside the party do the rest one cycle in three; the
    // update test may still ask for a sight check meanwhile.
    if (m_nUpdateCounter != 0 && !party) {
        if (m_bRefreshVisibility) {
            CheckSeenByParty();
            if (m_area)
                m_nVisibilitySerial = m_area->m_visibility.m_nSerial;
        }
        return;
    }

    // Its own logic: bookkeeping, the scripts and the action steps
    // (the pending list moves among them).
    ProcessAI();

    // The talking countdown.
    if (m_nTalkTicks > 0)
        --m_nTalkTicks;

    // The other machines learn of changed hit points.
    if (m_syncState.m_sent.m_hitPoints != m_baseStats.m_hitPoints) {
        SendSpriteUpdate();
    } else if (m_bSyncWanted) {
        if (m_bStatsChanged && running) {
            if (m_nSyncTicks <= 14)
                ++m_nSyncTicks;
            else
                SendSpriteUpdate();
        } else if (m_bSyncSecondRequest) {
            if (++m_nSyncTicks > 2)
                m_bSyncSecondRequest = 0;
        } else {
            SendSpriteUpdate();
        }
    }

    // The update's own posture flags.
    if (m_bStandUpRequest) {
        m_bStandUpRequest = 0;
        ReleaseGroundPosition();
    } else if (m_bLieDownRequest) {
        m_bLieDownRequest = 0;
        if (GetListType() == 1)
            GetActiveStats().m_stateFlags |= kStateSleeping;
        TakeGroundPosition();
    }

    // A creature that escaped leaves its area now.
    if (m_bEscaping) {
        EndEscape();
        RemoveFromArea();
        return;
    }

    // What follows needs an area.
    if (m_area == nullptr)
        return;

    // Hovered or no longer: the portrait shows it.
    if (m_area->m_hoverObjectId == m_id) {
        m_bHovered = 1;
        if (slot != -1)
            game->UpdatePortraitOnAllScreens(uint8_t(slot), 0);
    } else if (m_bHovered) {
        m_bHovered = 0;
        if (slot != -1)
            game->UpdatePortraitOnAllScreens(uint8_t(slot), 0);
    }

    // The circles are recoloured every update; the destination's only
    // while somebody looks at it.
    m_targetMarker.UpdateColor(*this);
    if ((IsControllable(0) || m_bSelected || m_area->m_hoverObjectId == m_id) && m_destinationMarker.x != -1)
        m_destinationCircle.UpdateColor(*this);

    // Selected party members who see by infravision are counted in the
    // area's third counter.
    const bool infravision =
        m_bSelected && party && game->GetOptions()->m_bInfravision && HasInfravision();
    if (infravision != (m_bCounted != 0)) {
        m_bCounted = infravision ? 1 : 0;
        m_area->m_nCountedCreatures += infravision ? 1 : -1;
    }
    m_bInfravisionCounted = m_bCounted;

    // A paused world: only the count of party members is noted.
    if (!running) {
        if (m_bActiveNow && m_nLastPartyCount != m_area->m_nPartyCount)
            CheckSeenByParty();
        m_nLastPartyCount = m_area->m_nPartyCount;
        return;
    }

    // Whether others may push it; its marks follow the kind.
    const bool bumpable = IsBumpable();
    if (bumpable != (m_bBumpable != 0) && IsAlive() && m_bActiveNow) {
        if (!bumpable && m_nBumpReturnTimer != 0) {
            SetSequence(kSeqReady);
            m_nBumpReturnTimer = 0;
            m_bumpHomeCell = CPoint(-1, -1);
        }
        const bool marked = m_bInSearchMap && !IsFlat();
        if (marked)
            MarkFootprint(SearchCellOfPoint(m_position), false);
        m_bBumpable = bumpable ? 1 : 0;
        if (marked)
            MarkFootprint(SearchCellOfPoint(m_position), true);
    }

    // Back home once the cell it was pushed from is free.
    if (m_nBumpReturnTimer != 0) {
        if (m_nBumpReturnTimer > 1 && --m_nBumpReturnTimer == 1)
            SetSequence(kSeqReady);
        const bool marked = m_bInSearchMap && !IsFlat();
        if (marked)
            MarkFootprint(SearchCellOfPoint(m_position), false);
        const int32_t cost = m_area->m_searchMap.GetCellCostWithFootprint(m_bumpHomeCell, GetTerrainTable(),
                                                                          GetFootprintSize(), nullptr, 0);
        if (marked)
            MarkFootprint(SearchCellOfPoint(m_position), true);
        if (cost != TERRAIN_BLOCKED) {
            // The cell was just found free: the creature stands at its
            // middle, not at the corner a search would give.
            JumpToPoint(SearchCellCentre(m_bumpHomeCell), 0, 1, 0, 1);
            m_nBumpReturnTimer = 0;
            m_bumpHomeCell = CPoint(-1, -1);
        }
    }

    // The hit marker fades and blinks.
    if (m_nHitMarkerIntensity > 0) {
        m_nHitMarkerIntensity = int16_t(m_nHitMarkerIntensity > 5 ? m_nHitMarkerIntensity - 5 : 0);
        if (slot != -1)
            game->UpdatePortraitOnAllScreens(uint8_t(slot), 0);
    }
    if (m_nHitMarkerCountdown > 0) {
        m_hitMarkerColor = HitMarkerColor(g_pTarvonPellix != nullptr ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0);
        --m_nHitMarkerCountdown;
    }

    // Blood sprays run out.
    for (POSITION position = m_lstBlood.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        CBlood* blood = m_lstBlood.GetNext(position);
        if (!blood->Update()) {
            m_lstBlood.RemoveAt(at);
            delete blood;
        }
    }

    // Seen checks are spread over ticks by the id, and run at once
    // when party members come or go.
    if (m_bActiveNow) {
        const bool ownTick = m_updateMask == 3 ? ((now >> 1) & 1) == ((uint32_t(m_id) / 2) & 1)
                                               : (now & 1) == (uint32_t(m_id) & 1);
        // Also on the countdown's last two ticks: the own ticks follow the
        // game time while the updates follow the frame counter, and after a
        // load (which sets the clock back) or an odd number of paused frames
        // no update may fall on an own tick; the countdown, which the hit
        // test needs, would then run out with the creature in plain view,
        // and its last step (1, drawn at half light as a creature nobody
        // sees any more) would show for the frames until the next update.
        if (ownTick || m_subclassCounter == 1 || m_subclassCounter == 2 || m_nLastPartyCount != m_area->m_nPartyCount)
            CheckSeenByParty();
    }
    m_nLastPartyCount = m_area->m_nPartyCount;

    // The seen timer runs down.
    if (m_subclassCounter > 0)
        LowerSeenTimer();

    // The attached animations step.
    UpdateEffectAnimations();

    // Frames only while animated; a dropped creature falls and
    // bounces.
    if (!m_bAnimate)
        return;
    if (m_height < 0) {
        m_height -= m_nFallSpeed;
        --m_nFallSpeed;
        if (m_height >= 0) {
            m_height = 0;
            if (m_nBounces > 0) {
                const int32_t k = (PellixRand() & 0x7FFF) / 10923;
                m_height = -1;
                m_nFallSpeed = m_nBounces + k * m_nBounces;
                --m_nBounces;
            } else {
                m_bAnimate = 0;
            }
        }
    }

    // Frozen by another's time stop.
    if (m_bActiveNow) {
        if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id && stats.GetStat(kStatTimeStopImmunity) == 0)
            return;
        UpdateTurning();
        if (m_pAnimation != nullptr)
            m_pAnimation->PlaySequenceSound(m_nSequence, *this);
    }
    StepSequence();
}

void CGameSprite::SendSpriteUpdate()
{
    GamePostMessage(new CMessageSpriteUpdate(m_id));
    GamePostMessage(new CMessageColorUpdate(this, m_id, m_id));
    m_syncState.m_sent.m_hitPoints = m_baseStats.m_hitPoints;
    m_nSyncTicks = 0;
    m_bSyncWanted = 0;
}

void CGameSprite::LeaveAreaBookkeeping()
{
    if (m_area == nullptr)
        return;
    const uint32_t state = GetActiveStats().m_stateFlags;
    const uint8_t list = GetListType();
    if (list == DRAW_LIST_BACK) {
        // Lying awake: only the cell mark says it is there.
        if (!(state & kStateSleeping)) {
            m_area->ClearCellMark(m_position);
            return;
        }
        m_area->RemoveFromMarkers(m_id);
    } else if (list == DRAW_LIST_FRONT) {
        if (IsAlive())
            m_area->RemoveFromMarkers(m_id);
    } else {
        return;
    }
    // The restore flag tells the area's bookkeeping whether a footprint was
    // taken out and must go back.
    m_bSearchMapRestore = 0;
    if (m_bInSearchMap) {
        if (!IsFlat())
            MarkFootprint(SearchCellOfPoint(m_position), false);
        m_bInSearchMap = 0;
        m_bSearchMapRestore = 1;
    }
}

void CGameSprite::JoinAreaBookkeeping()
{
    if (m_area == nullptr)
        return;
    const uint32_t state = GetActiveStats().m_stateFlags;
    const uint8_t list = GetListType();
    auto footprint = [this] {
        if (!m_bInSearchMap && !IsFlat()) {
            MarkFootprint(SearchCellOfPoint(m_position), true);
            m_bInSearchMap = 1;
        }
        m_bSearchMapRestore = 0;
    };
    if (list == DRAW_LIST_BACK) {
        if (state & kStateSleeping) {
            footprint();
            m_area->AddToMarkers(m_id);
            JumpToPoint(m_position, 0, 0, 0, 0);
        } else {
            m_area->SetCellMark(m_position);
        }
        return;
    }
    if (list != DRAW_LIST_FRONT)
        return;
    if (IsAlive())
        m_area->AddToMarkers(m_id);
    footprint();
    JumpToPoint(m_position, 0, 0, 0, 0);
}

bool CGameSprite::StepSequence()
{
    CGameAnimationType* animation = m_pAnimation;
    auto advance = [animation] {
        if (animation != nullptr)
            animation->IncrementFrame();
    };
    const bool atEnd = animation == nullptr || animation->IsEndOfSequence();
    switch (m_nSequence) {
    case 0:
    case 2:
    case kSeqShoot:
    case 14:
        if (atEnd)
            SetSequence(kSeqReady);
        else
            advance();
        break;
    case 1:
        // Getting up runs the lying-down frames backwards where the
        // animation does so.
        if (animation != nullptr && animation->IsAwakeReversed()) {
            if (animation->IsBeginningOfSequence())
                SetSequence(kSeqReady);
            else
                animation->DecrementFrame();
        } else if (atEnd) {
            SetSequence(kSeqReady);
        } else {
            advance();
        }
        break;
    case 3:
        advance();
        break;
    case kSeqDamage:
        if (!atEnd) {
            advance();
            break;
        }
        m_bDamageTaken = 1;
        SetSequence(m_pPath != nullptr ? kSeqWalk : kSeqReady);
        break;
    case kSeqDie:
        if (!atEnd) {
            advance();
            break;
        }
        if (m_bHitMarker) {
            m_bHitMarker = 0;
            m_nHitMarkerIntensity = 128;
            m_nHitMarkerCountdown = 128;
        }
        SetSequence(kSeqTwitch);
        {
            const int32_t r1 = PellixRand() & 0x7FFF;
            const int32_t r2 = PellixRand() & 0x7FFF;
            m_nTwitch = uint8_t(((r1 >> 13) & 3) + ((r2 >> 13) & 3));
        }
        break;
    case kSeqHeadTurn:
        if (!atEnd)
            advance();
        else if (animation != nullptr)
            animation->SetSequence(kSeqHeadTurn);
        break;
    case kSeqReady:
        if (!WaitsForDialog())
            WalkStep();
        advance();
        break;
    case kSeqTwitch:
        if (m_nTwitch == 0) {
            if (!IsAlive())
                return RemoveDeadBody();
        } else if (atEnd) {
            if ((PellixRand() & 0x7FFF) < 3277) {
                --m_nTwitch;
                advance();
            }
        } else {
            advance();
        }
        break;
    case kSeqWalk: {
        ArcWalkStep();
        if (!WaitsForDialog())
            WalkStep();
        else if (m_nSequence != kSeqReady)
            SetSequence(kSeqReady);
        // The creature may have left the walk; the frame follows the step.
        if (animation != nullptr && (m_bSharpTurn || (m_bShortPath && m_bWalkBackwards)))
            animation->DecrementFrame();
        else
            advance();
        break;
    }
    case 15:
        if (atEnd)
            SetSequence(kSeqHeadTurn);
        else
            advance();
        break;
    case kSeqSleep:
        if (!atEnd)
            advance();
        break;
    default:
        break;
    }
    return true;
}

bool CGameSprite::RemoveDeadBody()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return true;
    const bool party = game->GetPortraitSlot(m_id) != -1;
    const bool leader = game->GetPartyLeaderId() == m_id;
    if (party && !leader) {
        if (GameInSession() && !m_bLocal)
            return true;
        CGameArea* area = m_area;
        RemoveFromArea();
        // The last party member to leave the area hands the selection to
        // the leader.
        bool anyLeft = false;
        for (int32_t id : game->m_characterPortraits)
            if (id != -1 && id != m_id) {
                CGameObject* object = nullptr;
                if (game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess &&
                    object->m_area == area)
                    anyLeft = true;
            }
        if (!anyLeft) {
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetExclusive(uint32_t(game->GetPartyLeaderId()), &object) ==
                    CGameObjectRegistry::kSuccess &&
                object->GetObjectType() == kTypeCreature) {
                static_cast<CGameSprite*>(object)->Select();
                static_cast<CGameSprite*>(object)->RefreshButtonArray(255);
            }
        }
        return false;
    }
    if (!party && !leader && (m_creatureFlags & 0x2)) {
        RemoveFromArea();
        return false;
    }
    return true;
}
