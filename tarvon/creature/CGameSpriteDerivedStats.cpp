// The derived-statistics pass: the periodic work of a round (regeneration,
// the creature's rolls, encumbrance) and, when anything asked for it, the
// rebuild of the current statistics from the base statistics and both
// effect lists, after which the rest of the creature is brought in line.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/effects/CPersistantEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kStateBerserk = 0x2;
constexpr uint32_t kStatePanic = 0x4;
constexpr uint32_t kStateHasted = 0x8000;
constexpr uint32_t kStateSlowed = 0x10000;
constexpr uint32_t kStateBlur = 0x20000000;
constexpr uint32_t kStateMirrorImage = 0x40000000;
constexpr uint32_t kStateInvisibleImproved = 0x400000;
constexpr int16_t kActionPanic = 24;
constexpr int16_t kActionBerserk = 124;
constexpr int16_t kActionAttack = 3;
constexpr int32_t kOpcodeHeal = 17;
constexpr int32_t kIconIntoxicated = 5;
constexpr int32_t kFeedbackFatigued = 68;
constexpr uint32_t kTicksPerHour = 4500;
constexpr uint8_t kColorStone = 72;
constexpr uint8_t kColorIce = 71;
constexpr int32_t kQuietInputStates[] = {0x182, 0x502, 0x1016E, 0x3016E};

bool IsQuietInput(int32_t input)
{
    return std::find(std::begin(kQuietInputStates), std::end(kQuietInputStates), input) !=
           std::end(kQuietInputStates);
}

} // namespace

// The spell protections and the counters kept for turning and protection
// effects: any one shows the first glow.
bool CGameSprite::HasTurningProtection(const CEffectiveStats& stats)
{
    for (int level = 0; level < 10; ++level)
        if (stats.m_spellLevelImmunities[level] != 0 || stats.m_spellLevelTable1[level].m_active != 0)
            return true;
    return !stats.m_spellImmunities.IsEmpty() || !stats.m_schoolImmunities.IsEmpty()
           || !stats.m_secondaryTypeImmunities.IsEmpty() || !stats.m_schoolImmunityDecrements.IsEmpty()
           || !stats.m_secondaryTypeImmunityDecrements.IsEmpty();
}

// What turns spells back at their caster or traps them: the second glow.
bool CGameSprite::HasMagicProtection(const CEffectiveStats& stats)
{
    for (int level = 0; level < 10; ++level)
        if (stats.m_spellLevelBounces[level] != 0 || stats.m_spellLevelTable2[level].m_active != 0
            || stats.m_spellLevelTable3[level].m_active != 0)
            return true;
    return !stats.m_spellBounces.IsEmpty() || !stats.m_schoolBounces.IsEmpty()
           || !stats.m_secondaryTypeBounces.IsEmpty() || !stats.m_schoolBounceDecrements.IsEmpty()
           || !stats.m_secondaryTypeBounceDecrements.IsEmpty();
}

int32_t CGameSprite::GetTotalWeight() const
{
    int64_t total = 0;
    for (const CItem* item : m_items) {
        if (item == nullptr)
            continue;
        const int64_t count = item->IsStackable() ? std::max<int64_t>(1, item->m_useCount1) : 1;
        total += int64_t(item->GetWeight()) * count;
    }
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

int32_t CGameSprite::GetWeightAllowance() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const CEffectiveStats& stats = GetActiveStats();
    return CRuleTables::GetCellOfRow(game->m_ruleTables.m_tabSTRMOD, stats.m_strength, 3) +
           CRuleTables::GetCellOfRow(game->m_ruleTables.m_tabSTRMODEX, stats.m_strengthExtra, 3);
}

bool CGameSprite::CheckEffectListsChanged() const
{
    // An effect asked for another round at the last pass, or a delayed or
    // timed one reached the end of its phase since.
    auto& equipped = const_cast<CGameEffectList&>(m_equipedEffectList);
    auto& timed = const_cast<CGameEffectList&>(m_timedEffectList);
    return timed.m_bRecompute || equipped.m_bRecompute || timed.HasElapsedEffect() || equipped.HasElapsedEffect();
}

int32_t CGameSprite::RecomputeDerivedStats()
{
    bool equippedOk = true;
    bool timedOk = true;
    for (int round = 0;; ++round) {
        if (round == kMaxRebuildRounds) {
            PellixLog("Creature %s: effects still asked for another statistics round after %d rounds; stopped",
                      m_sName.GetString(), kMaxRebuildRounds);
            break;
        }
        // A charm sets the allegiance again on each round it lasts; one
        // gone leaves the start copy's.
        ResetAIType();
        // The animation overrides hold while their effects apply them.
        m_bWarmBloodedSet = 0;
        m_bBloodColorKept = 0;
        m_bPersonalSpaceOverride = 0;
        // The lists go too: effects fill them again. So does the
        // movement scale: a round that runs again must not add its
        // movement effects twice.
        m_derivedStats.Reset();
        if (m_pAnimation != nullptr)
            m_pAnimation->ResetMoveScale();
        SetStatsFromBase(m_derivedStats);
        // The slots after effects start from the creature's own; effects
        // add theirs.
        for (auto& level : m_derivedStats.m_memorizedSpellsLevelArcane)
            level.m_nMemorizableSpellsAfterEffects = level.m_nMemorizableSpells;
        for (auto& level : m_derivedStats.m_memorizedSpellsLevelDivine)
            level.m_nMemorizableSpellsAfterEffects = level.m_nMemorizableSpells;
        m_derivedStats.m_turnUndeadLevel = GetTurnUndeadLevel();
        m_derivedStats.m_backstabMultiplier = GetBackstabMultiplier();
        m_derivedStats.m_layOnHandsAmount = GetLayOnHandsAmount();
        // Every attached animation is marked stale; those the effects
        // and the glows ask for again stay, the rest go at the visual's
        // next update.
        if (CVisualEffect* visual = GetVisualEffect())
            visual->BeginRefresh();
        // Both effect lists, the equipped one first, into the fresh block and
        // the bonus block; the bonuses join the statistics, and another round
        // runs only when an effect asked for one.
        m_bonusStats.Reset();
        equippedOk = m_equipedEffectList.ProcessEffects(this);
        timedOk = m_timedEffectList.ProcessEffects(this);
        m_derivedStats += m_bonusStats;
        if (!m_equipedEffectList.m_bRecompute && !m_timedEffectList.m_bRecompute)
            break;
    }
    ClearStatesWhileHeld();
    m_derivedState = m_derivedStats.m_stateFlags;
    return equippedOk && timedOk ? 1 : 0;
}

void CGameSprite::UpdatePersistentEffects(int32_t flag)
{
    (void)flag;
    ProcessPersistentEffects(1);
}

void CGameSprite::TrimMemorizedSpells()
{
    // Runs after every pass, and most creatures memorise nothing: one look
    // at the sixteen counts first.
    int entries = 0;
    for (const auto& level : m_memorizedSpellsMage)
        entries |= level.GetCount();
    for (const auto& level : m_memorizedSpellsPriest)
        entries |= level.GetCount();
    if (entries == 0)
        return;
    const uint8_t cls = GetAIType().GetClass();
    auto trim = [&](const CCreatureFileMemorizedSpellLevel* levels,
                    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* lists, int count, bool deplete) {
        for (int level = 0; level < count; ++level) {
            // Runs after every pass: an empty level, or one with no more
            // entries than slots, cannot hold too many castable ones (and
            // an empty one needs no look at its slots).
            const int entries = lists[level].GetCount();
            if (entries == 0)
                continue;
            const int32_t slots = levels[level].m_nMemorizableSpellsAfterEffects;
            if (entries <= slots)
                continue;
            int32_t castable = 0;
            for (POSITION at = lists[level].GetHeadPosition(); at;)
                if (lists[level].GetNext(at)->m_flags & 1)
                    ++castable;
            if (castable <= slots)
                continue;
            if (deplete) {
                // Casters who cast from their levels use up one copy of
                // each spell of the level.
                if (lists == m_memorizedSpellsMage)
                    DepleteSpellLevelMage(level + 1, CResRef(), 1);
                else
                    DepleteSpellLevelPriest(level + 1, CResRef(), 1);
                continue;
            }
            int32_t excess = castable - slots;
            for (POSITION at = lists[level].GetTailPosition(); at != nullptr && excess > 0;) {
                CCreatureFileMemorizedSpell* spell = lists[level].GetPrev(at);
                if (spell->m_flags & 1) {
                    spell->m_flags &= ~1u;
                    --excess;
                }
            }
        }
    };
    trim(m_derivedStats.m_memorizedSpellsLevelArcane, m_memorizedSpellsMage, 9, cls == 19);
    trim(m_derivedStats.m_memorizedSpellsLevelDivine, m_memorizedSpellsPriest, 7, cls == 21);
}

int32_t CGameSprite::RefreshDerivedStats(int32_t flag)
{
    CVasGame* game = GameGetGame();
    // Another machine runs a creature it controls; the host runs those
    // no player controls.
    if (GameInSession() && !CVasGame::IsControlledHere(this) && !(m_controllerPlayer <= 0 && GameIsHost()))
        return 0;

    // Another creature's time stop.
    if (game != nullptr) {
        if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id) {
            if (GetActiveStats().m_timeStopImmunity == 0)
                m_bFrozenByTimeStop = 1;
        } else if (!game->m_bTimeStop && m_bFrozenByTimeStop) {
            m_bFrozenByTimeStop = 0;
            m_bStatsChanged = 1;
        }
    }

    // A call from inside a running pass is one more round of it.
    if (!m_bUseCurrentStats) {
        ++m_nPendingStatPasses;
        return 1;
    }

    // What the rounds below need.
    const int32_t masterLink = m_derivedStats.m_hasPuppet;
    int32_t result = 1;
    bool immunitiesChanged = false;
    const uint32_t now = game != nullptr ? game->m_worldTime.GetCurrentTime() : 0;

    for (;;) {
        // While the pass runs, a call from inside it counts as one more round,
        // at most five.
        m_bUseCurrentStats = 0;
        m_nPendingStatPasses = std::min<int16_t>(m_nPendingStatPasses, 5);

        // The periodic part.
        bool movement = false;
        const bool inPhase = m_nUpdateCount % 15 == uint32_t(m_id) % 15;
        if (game != nullptr && !m_bLoading && (inPhase || m_bStatsChanged || m_bStatsPassPending)) {
            CRuleTables& rules = game->m_ruleTables;
            // Regeneration: one hit point per R seconds.
            const int32_t rate =
                std::atoi(rules.m_tabHPCONBon.GetAtPosition(3, m_derivedStats.m_constitution - 1));
            if (rate == 0) {
                m_nLastRegenTime = now;
            } else if (rate > 0) {
                const uint32_t elapsed = (now - m_nLastRegenTime) / uint32_t(rate);
                if (elapsed >= 15) {
                    uint8_t record[CItemEffectRecord::kSize];
                    CItemEffectRecord::InitForOpcode(record, uint16_t(kOpcodeHeal));
                    const int32_t amount = int32_t(elapsed / 15);
                    std::memcpy(record + 0x04, &amount, 4);
                    record[0x0C] = 1;
                    if (CGameEffect* heal = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, -1))
                        AddEffect(heal, 1, 1, 1);
                    m_nLastRegenTime = now;
                }
            }
            // The rolls of the round.
            for (uint8_t& value : m_randomRolls20)
                value = uint8_t((((PellixRand() & 0x7FFF) * 5) >> 13) + 1);
            for (uint8_t& value : m_randomRolls100)
                value = uint8_t(((PellixRand() & 0x7FFF) * 100) >> 15);
            for (uint8_t& value : m_randomRolls19)
                value = uint8_t(((PellixRand() & 0x7FFF) * 5) >> 13);
            // Lore and the weight of a party member (asked only in
            // the round's phase: the pass runs every tick).
            if (IsPartyMember()) {
                m_baseStats.m_skills[0] = rules.GetLoreFromLevels(GetAIType(), m_derivedStats);
                const int32_t weight = GetTotalWeight();
                const int32_t allowance = GetWeightAllowance();
                if (m_pAnimation != nullptr) {
                    const uint8_t scale = m_pAnimation->GetMoveScale();
                    const uint8_t base = m_pAnimation->GetMoveScaleBase();
                    if (weight > allowance * 120 / 100)
                        movement = scale != 0;
                    else if (weight > allowance)
                        movement = scale != base / 2;
                    else
                        movement = scale < base;
                }
                if (weight == m_nLastWeight)
                    movement = false;
                m_nLastWeight = weight;
            }
        }

        // The rebuild.
        if (CheckEffectListsChanged() || movement || m_bStatsChanged || m_bStatsPassPending ||
            m_derivedStats.m_intoxication > 0 || m_bAnimationChanged) {
            if (RebuildDerivedStats(masterLink, immunitiesChanged))
                result = 1;
            else
                result = 0;
        }

        // The screen showing the character learns of it; the pass's state is
        // kept for the next one.
        if (g_pTarvonPellix != nullptr)
            if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
                screen->OnCharacterUpdate(m_id);
        TakeSavedPassState();

        // (Asked for more than five times, it still runs five more.)
        m_nPendingStatPasses = std::min<int16_t>(m_nPendingStatPasses, 5);
        if (m_nPendingStatPasses < 1)
            break;
        --m_nPendingStatPasses;
    }

    // The pass is over: the other machines learn changed immunities, the
    // persistent effects step while the clock runs, and the memorised spells
    // are trimmed to the slots.
    m_bUseCurrentStats = 1;
    if (immunitiesChanged)
        GamePostMessage(new CMessageUpdateImmunities(m_derivedStats.m_creatureImmunities, m_id, m_id));
    if (game != nullptr && game->m_worldTime.m_active)
        UpdatePersistentEffects(1);
    if (flag != 0 && !m_bSkipMemorizationCheck)
        TrimMemorizedSpells();
    return result;
}

void CGameSprite::TakeSavedPassState()
{
    m_savedPassState.m_moveScale = m_pAnimation != nullptr ? m_pAnimation->GetMoveScale() : 0;
    m_savedPassState.m_stateFlags = m_derivedStats.m_stateFlags;
}

bool CGameSprite::RebuildDerivedStats(int32_t masterLink, bool& immunitiesChanged)
{
    CVasGame* game = GameGetGame();
    const int32_t input = game != nullptr ? game->m_nGameInputState : CVasGame::kInputNormal;
    // The previous statistics are kept for what compares against them.
    m_bStatsChanged = 0;
    ++m_nStatsRefreshes;
    m_previousStats = m_derivedStats;
    if (!m_bSavedStateInit) {
        m_bSavedStateInit = 1;
        TakeSavedPassState();
    }
    const CSavedPassState saved = m_savedPassState;

    // Appearance.
    if (m_pAnimation != nullptr) {
        m_pAnimation->ResetMoveScale();
        if (m_bColorRangesChanged)
            for (uint8_t range = 0; range < 7; ++range)
                m_pAnimation->SetColorRange(range, m_baseStats.m_colors[range]);
        if (m_bColorsChanged)
            m_pAnimation->ClearColorEffectsAll();
    }
    // A new body when the base statistics name another animation
    // (an effect changed them): the worn appearance and the footprint move
    // over to it.
    const uint16_t baseAnimation = uint16_t(m_baseStats.m_animationType & 0xFFFF);
    if (m_bAnimationChanged && m_pAnimation != nullptr && m_pAnimation->m_animationID != baseAnimation) {
        UnequipAll(1);
        if (m_area != nullptr && !IsFlat())
            RemoveFromSearchMap();
        delete m_pAnimation;
        m_animationId = baseAnimation;
        m_pAnimation = CGameAnimationType::CreateAnimationType(baseAnimation, m_baseStats.m_colors, m_nDirection);
        if (m_area != nullptr && !IsFlat())
            AddToSearchMap(1);
        // A sequence the new body must start afresh passes through the
        // ready sequence first.
        const int16_t sequence = m_nSequence;
        if (sequence == 1 || sequence == 5 || sequence == 9 || sequence == 16) {
            SetSequence(kSeqReady);
            SetSequence(sequence);
        }
        EquipAll(1);
        GamePostMessage(new CMessageAnimationChange(baseAnimation, m_id, m_id));
    }
    // The other machines reset the colours when they changed.
    if (m_bColorsChanged || m_bColorResetWanted)
        GamePostMessage(new CMessageColorReset(m_id, m_id));
    m_bColorsChanged = 0;
    m_bColorRangesChanged = 0;
    m_bColorResetWanted = 0;
    m_bAnimationChanged = 0;

    // The portrait icons are made again by the effects; the fatigue icon is
    // remembered for its line.
    const bool hadFatigueIcon = HasPortraitIcon(kPortraitIconFatigue);
    m_portraitIcons.clear();

    // The statistics rebuilt from the base and both effect lists.
    const bool ok = RecomputeDerivedStats() != 0;
    if (!m_previousStats.m_creatureImmunities.IsEqual(m_derivedStats.m_creatureImmunities))
        immunitiesChanged = true;
    m_bEffectsApplied = 1;
    CEffectiveStats& stats = m_derivedStats;

    // Berserk with someone to fight.
    if ((stats.m_stateFlags & kStateBerserk) && m_bBerserkHasTarget && m_curAction.m_actionId != kActionAttack &&
        m_curAction.m_actionId != kActionBerserk) {
        ClearActions(0);
        DropPath();
        m_bInterruptRequested = 1;
        InsertAction(CAIAction(kActionBerserk, CPoint(-1, -1), 0x7FFFFFFF, 0));
    }
    // The panic is over.
    if ((saved.m_stateFlags & kStatePanic) && !(stats.m_stateFlags & kStatePanic) && !m_bInPanic) {
        if (CVasGame::IsControlledHere(this))
            m_bFullUpdateWanted = 1;
        ClearActions(0);
        GamePostMessage(new CMessageDropPath(m_id, m_id));
        TakeNextAction();
    }
    // Panic forces its action; without a cause the forced actions go.
    if (stats.m_stateFlags & kStatePanic) {
        if (m_curAction.m_actionId != kActionPanic) {
            ClearActions(0);
            DropPath();
            m_bInterruptRequested = 1;
            InsertAction(CAIAction(kActionPanic, CPoint(-1, -1), 0, -1));
        }
    } else if (m_curAction.m_actionId == kActionBerserk || m_curAction.m_actionId == kActionPanic) {
        if (!(m_curAction.m_actionId == kActionBerserk && (stats.m_stateFlags & kStateBerserk) &&
              m_bBerserkHasTarget))
            SetCurrentAction(CAIAction());
    }
    // AI speed.
    const uint8_t speed = (stats.m_stateFlags & kStateSlowed) ? 3 : (stats.m_stateFlags & kStateHasted) ? 0 : 1;
    if (m_nAISpeed != speed) {
        GamePostMessage(new CMessageSetAISpeed(speed, m_id, m_id));
        m_nAISpeed = speed;
    }
    // Overlays whose cause is gone.
    const struct {
        uint8_t type;
        bool gone;
        uint8_t shown;
    } overlays[] = {
        {CMessageVisualEffect::kBlur, !(stats.m_stateFlags & kStateBlur), m_bBlurred},
        {CMessageVisualEffect::kMirrorImages, !(stats.m_stateFlags & kStateMirrorImage), m_nMirrorImageCount},
        {CMessageVisualEffect::kInvisible,
         !(stats.m_stateFlags & kStateInvisible) && !(stats.m_stateFlags & kStateInvisibleImproved) &&
             masterLink != 1,
         m_bInvisibleShown},
        {CMessageVisualEffect::kEntangle, stats.m_entangled == 0, m_bEntangle},
        {CMessageVisualEffect::kSanctuary, stats.m_sanctuary == 0, m_bSanctuary},
        {CMessageVisualEffect::kMinorGlobe, stats.m_minorGlobe == 0, m_bMinorGlobe},
        {CMessageVisualEffect::kShieldGlobe, stats.m_shieldGlobe == 0, m_bShieldGlobe},
        {CMessageVisualEffect::kGreasePool, stats.m_grease == 0, m_bGreasePool},
        {CMessageVisualEffect::kWebHold, stats.m_web == 0, m_bWebHold},
    };
    for (const auto& overlay : overlays)
        if (overlay.gone && overlay.shown)
            GamePostMessage(new CMessageVisualEffect(overlay.type, 0, m_id, m_id));
    // Global creatures.
    if (game != nullptr) {
        const uint8_t ea = GetAIType().m_ea;
        if (ea == 7 || (ea == 5 && !m_bGlobal && !IsFamiliar() && !IsPartyMember()))
            game->AddGlobalCreature(m_id);
        else if (ea >= 30)
            game->RemoveGlobalCreature(m_id);
    }
    // Holds.
    const bool frozen = m_bFrozenByTimeStop && stats.m_timeStopImmunity == 0;
    if (stats.m_held != 0 || stats.m_casterPaused != 0 || (stats.m_stateFlags & (kStatePetrified | kStateFrozen)) ||
        frozen) {
        if (m_pAnimation != nullptr)
            m_pAnimation->SetMoveScale(0);
        m_bMobile = 0;
    } else if (IsAlive() || m_nSequence == kSeqDie) {
        m_bMobile = 1;
    }
    // Intoxication wears off in the last ten updates of each hour.
    if (game != nullptr && stats.m_intoxication > 0) {
        CRuleTables& rules = game->m_ruleTables;
        if (m_nUpdateCount % kTicksPerHour > kTicksPerHour - 11 && GetIntoxication() > 0) {
            int32_t a = 0, perHour = 0, c = 0;
            rules.GetIntoxicationConValues(stats.m_constitution, a, perHour, c);
            SetIntoxication(uint8_t(std::clamp<int32_t>(int32_t(GetIntoxication()) - perHour, 0, 255)));
        }
        const int32_t luck = CRuleTables::GetCellOfRow(rules.m_tabINTOXMOD, stats.m_intoxication, 0);
        stats.m_luck = int16_t(stats.m_luck + luck);
        if (luck != 0)
            AddPortraitIcon(kIconIntoxicated);
        const int32_t morale = CRuleTables::GetCellOfRow(rules.m_tabINTOXMOD, stats.m_intoxication, 1);
        m_baseStats.m_morale = uint8_t(std::clamp<int32_t>(int32_t(m_baseStats.m_morale) + morale, 0, 20));
    }
    // Fatigue.
    if (game != nullptr) {
        const int32_t luck = CRuleTables::GetCellOfRow(game->m_ruleTables.m_tabFATIGMOD, stats.m_fatigue, 0);
        stats.m_luck = int16_t(stats.m_luck + luck);
        if (luck != 0) {
            AddPortraitIcon(kPortraitIconFatigue);
            if (!hadFatigueIcon && !IsQuietInput(input))
                DisplayFeedback(kFeedbackFatigued);
        }
    }
    // The rule tables' share (CGameSpriteDerivedFinish.cpp).
    FinishDerivedStats();
    // The action bar of the one selected member.
    if (game != nullptr && IsPartyMember() && m_bSelected && input == CVasGame::kInputNormal &&
        game->GetButtonArray()->m_nState == 0)
        game->GetButtonArray()->UpdateButtons();
    // Encumbrance of a party member.
    if (IsPartyMember() && input != CVasGame::kInputCutScene) {
        const int32_t weight = GetTotalWeight();
        const int32_t allowance = GetWeightAllowance();
        if (weight > allowance * 120 / 100) {
            if (m_pAnimation != nullptr)
                m_pAnimation->SetMoveScale(0);
            stats.m_woundLevel = 2;
        } else if (weight > allowance) {
            if (m_pAnimation != nullptr)
                m_pAnimation->SetMoveScale(uint8_t(m_pAnimation->GetMoveScaleBase() / 2));
            stats.m_woundLevel = 1;
        } else {
            stats.m_woundLevel = 0;
        }
        m_nEncumbranceState = stats.m_woundLevel;
    }
    // A walker whose pace changed recomputes its step.
    if (m_pAnimation != nullptr && m_pAnimation->GetMoveScale() != saved.m_moveScale && m_pPath != nullptr)
        ComputeStepVector(int32_t(m_pAnimation->GetMoveScale()));
    // Stone and ice.
    const uint8_t stoneColor = (stats.m_stateFlags & kStateFrozen)      ? kColorStone
                               : (stats.m_stateFlags & kStatePetrified) ? kColorIce
                                                                        : 0;
    // A creature being built takes these from its state with its first
    // sequence.
    if (stoneColor != 0 && !m_bLoading && m_pAnimation != nullptr && m_pAnimation->IsFalseColor()) {
        for (uint8_t location = 0; location < 7; ++location) {
            stats.m_colorRanges.Add(location, stoneColor);
            m_pAnimation->SetColorRange(location, stoneColor);
        }
        m_bColorRangesChanged = 1;
        if (stoneColor == kColorIce)
            m_pAnimation->SetColorRanges(kColorIce);
    }
    // What the other machines must learn.
    if (m_area != nullptr && CVasGame::IsControlledHere(this)) {
        m_bFullUpdateWanted = 1;
        const int32_t colors = int32_t(stats.m_colorRanges.GetCount() + stats.m_colorEffects.GetCount());
        if (colors != m_nColorListCount) {
            GamePostMessage(new CMessageColorUpdate(this, m_id, m_id));
            m_nColorListCount = colors;
        }
        const int32_t weapons = int32_t(stats.m_weaponImmunities.GetCount());
        if (weapons != m_nWeaponImmunityCount) {
            GamePostMessage(new CMessageWeaponImmumityUpdate(this, m_id, m_id));
            m_nWeaponImmunityCount = weapons;
        }
    }
    // Glows that show a protection is up.
    if ((stats.m_stateFlags & kStateDead) == 0 && stats.GetStat(kStatNoGlow) == 0
        && CVasGame::IsControlledHere(this)) {
        if (HasTurningProtection(stats))
            AddVisualEffect(CResRef("spturni2"));
        if (HasMagicProtection(stats))
            AddVisualEffect(CResRef("spmagglo"));
    }
    // The attached animations learn the glow groups asked for.
    if (CVisualEffect* visual = GetVisualEffect())
        visual->EndRefresh();
    // A creature that stops seeing leaves the visibility map's
    // viewers; one that sees again joins them.
    if (m_area != nullptr) {
        const bool viewer = m_area->m_visibility.HasViewer(m_id);
        const int32_t sight = stats.GetStat(kStatSight);
        if (sight == 0 && viewer && !IsPartyMember())
            GamePostMessage(new CMessageVisibilityMapMove(0, m_id, m_id));
        else if (sight != 0 && !viewer)
            GamePostMessage(new CMessageVisibilityMapMove(1, m_id, m_id));
    }
    m_derivedState = stats.m_stateFlags;
    return ok;
}
