// The creature's share of its area's frame.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kTicksPerDay = 108000;
constexpr uint32_t kTicksPerHour = 4500;
constexpr uint32_t kHourOffset = 2250;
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

void CGameSprite::AIUpdate()
{
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    const bool running = game != nullptr && game->m_worldTime.m_active;

    // 1. Statistics asked for again.
    if (m_bPathUpdate && m_pPath != nullptr) {
        m_bRefreshRequested = 1;
        m_bPathUpdate = 0;
    }
    if (m_bRefreshRequested && m_bLocal) {
        m_bStatsChanged = 1;
        RefreshDerivedStats(1);
    }
    m_bRefreshRequested = 0;

    const CEffectiveStats& stats = GetActiveStats();
    if (running) {
        // 4.1 New random values each running tick.
        for (uint8_t& value : m_randomRolls20)
            value = uint8_t(1 + Roll(5, 13));
        for (uint8_t& value : m_randomRolls100)
            value = uint8_t(Roll(100, 15));
        for (uint8_t& value : m_randomRolls19)
            value = uint8_t(Roll(5, 13));
        // 4.5
        if (m_nVoiceCooldown > 0)
            --m_nVoiceCooldown;
        // 4.6 Expiry: gone once unseen or inactive.
        if (m_expiryTime != -1 && uint32_t(m_expiryTime) < now && (!m_bActiveNow || m_subclassCounter < 1)) {
            RemoveFromArea();
            return;
        }
        // 4.7 Schedule by the hour.
        if ((stats.m_stateFlags & (kStateDead | kStateFrozen)) == 0) {
            const uint32_t hourBit = 1u << (((now + kHourOffset) % kTicksPerDay) / kTicksPerHour);
            if (m_bActiveNow) {
                if (m_bActive && m_bActiveAI && !(m_hoursMask & hourBit) && m_subclassCounter == 0) {
                    m_bActiveNow = 0;
                    ClearPath();
                    CancelPathSearch();
                    if (m_bInSearchMap && !IsFlat()) {
                        MarkFootprint(SearchCellOfPoint(m_position), false);
                        m_bInSearchMap = 0;
                    }
                }
            } else if (m_bActive && m_bActiveAI && (m_hoursMask & hourBit)) {
                if (m_subclassCounter > 0) {
                    if (--m_subclassCounter == 0)
                        m_bSeen = 0;
                } else {
                    m_bActiveNow = 1;
                    if (!m_bInSearchMap && !IsFlat() && m_area != nullptr) {
                        MarkFootprint(SearchCellOfPoint(m_position), true);
                        m_bInSearchMap = 1;
                    }
                }
            }
        }
    }

    // 5. Creatures outside the party do the rest one cycle in three.
    if (m_updateCycle != 0 && (game == nullptr || game->GetPortraitSlot(m_id) == -1))
        return;

    // 6. Its own logic: the queued actions, the script pass, the action
    // steps that set its walking going.
    ProcessAI();

    // 7.
    if (m_nTalkTimer > 0)
        --m_nTalkTimer;

    // 11.
    if (m_area == nullptr || !running)
        return;

    // 16. Whether others may push it; its marks follow the kind.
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

    // 17. Back home once the cell it was pushed from is free.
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
            JumpToPoint(SearchCellCentre(m_bumpHomeCell), 0);
            m_nBumpReturnTimer = 0;
            m_bumpHomeCell = CPoint(-1, -1);
        }
    }

    // 18. The hit marker fades and blinks.
    if (m_nHitMarkerIntensity > 0)
        m_nHitMarkerIntensity = int16_t(m_nHitMarkerIntensity > 5 ? m_nHitMarkerIntensity - 5 : 0);
    if (m_nHitMarkerCountdown > 0) {
        m_hitMarkerColor = HitMarkerColor(now);
        --m_nHitMarkerCountdown;
    }

    // 21. The seen timer runs down.
    if (m_subclassCounter > 0 && --m_subclassCounter == 0 && m_bSeen)
        m_bSeen = 0;

    // 23-24. Frames only while animated; a dropped creature falls and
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

    // 25. Frozen by another's time stop.
    if (m_bActiveNow) {
        if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id && stats.GetStat(kStatTimeStopImmunity) == 0)
            return;
        UpdateTurning();
    }
    StepSequence();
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
    case 3:
        if (m_nSequence == 1 && atEnd)
            SetSequence(kSeqReady);
        else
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
        WalkStep();
        advance();
        break;
    case kSeqTwitch:
        if (m_nTwitch == 0) {
            CVasGame* game = GameGetGame();
            const bool party = game != nullptr && game->GetPortraitSlot(m_id) != -1;
            if (!IsAlive() && !party && (m_creatureFlags & 0x2)) {
                RemoveFromArea();
                return false;
            }
        } else if (atEnd) {
            if ((PellixRand() & 0x7FFF) < 3277) {
                --m_nTwitch;
                advance();
            }
        } else {
            advance();
        }
        break;
    case kSeqWalk:
        ArcWalkStep();
        WalkStep();
        advance();
        break;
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
