// Whether an offered effect takes hold on a creature: the probability
// window, the bounces, immunities and spell traps of the creature's derived
// statistics, its admission test, the level bounds and the saving throw;
// and the news of a hostile effect that took hold (triggers, battle music,
// the end of a dialog).

#include "tarvon/effects/CGameEffect.h"

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CAITrigger.h"

namespace {

constexpr int32_t kProtectionStrref = 0xF00082;
constexpr int16_t kTriggerHitBy = 32;
constexpr int16_t kTriggerAttackedBy = 2;
constexpr int16_t kSongBattle = 3;
constexpr uint8_t kGoodSideEA = 30;
constexpr uint32_t kFlagAreaDelivery = 0x4;
constexpr int32_t kSecondaryTypeUnprotected = 4;

// What a protection hands the creature with the copy it queues; every
// protection but a bounce names its opcode and takes the effect's power off.
struct Deflection {
    int32_t opcode;
    int32_t keep;
    int32_t strref;
    int32_t feedbackOnly;
    int32_t restoreSpell;
};

// A bounce sends the copy back and takes nothing off any protection.
constexpr Deflection kBounce{0, 0, -1, 0, 0};

bool ModeActsAtOnce(int32_t mode)
{
    switch (mode) {
    case CGameEffect::kTimingSeconds:
    case CGameEffect::kTimingPermanent:
    case CGameEffect::kTimingEquipped:
    case CGameEffect::kTimingExported:
    case CGameEffect::kTimingTicks:
    case CGameEffect::kTimingRunning: return true;
    default: return false;
    }
}

} // namespace

bool CGameEffect::PassesTargetChecks(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll,
                                     uint8_t* probabilityRoll)
{
    if (target == nullptr || saveRolls == nullptr || resistRoll == nullptr || probabilityRoll == nullptr)
        return false;
    const int32_t probability = *probabilityRoll & 0x7F;
    if (probability < int32_t(m_probabilityLower) || probability > int32_t(m_probabilityUpper))
        return false;

    const CEffectiveStats& stats = target->GetActiveStats();
    const int32_t power = m_spellLevel;
    const bool powerLevel = power >= 0 && power <= 9;
    const bool toArea = (m_flags & kFlagAreaDelivery) != 0;
    // The creature keeps a copy: the protection's bookkeeping and the
    // return flight need the effect after its caller has deleted it.
    auto deflect = [&](const Deflection& d) {
        const int32_t level = d.opcode == 0 ? -1 : power;
        target->AddPendingSpellProjectile(Copy(), level, d.opcode, d.keep, d.strref, d.feedbackOnly, d.restoreSpell);
        return false;
    };

    const bool fromOthers = m_sourceId != target->m_id && m_secondaryType != kSecondaryTypeUnprotected;
    if (fromOthers) {
        if (stats.m_projectileBounces.Contains(m_projectileType))
            return deflect(kBounce);
        if (EffectListCovers(stats.m_effectBounces, *this))
            return deflect(kBounce);
        if (!toArea && powerLevel && stats.m_spellLevelBounces[power] != 0)
            return deflect(kBounce);
        if (!toArea && powerLevel && stats.m_spellLevelTable1[power].m_active != 0)
            return deflect({200, 0, -1, 0, 0});
        if (stats.m_schoolBounces.Contains(m_school))
            return deflect(kBounce);
        if (stats.m_secondaryTypeBounces.Contains(m_secondaryType))
            return deflect(kBounce);
        if (m_sourceType == 1 && stats.m_spellBounces.Contains(m_sourceRes, false))
            return deflect(kBounce);
        if (stats.m_schoolBounceDecrements.Contains(m_school))
            return deflect({227, 0, -1, 0, 0});
        if (stats.m_secondaryTypeBounceDecrements.Contains(m_secondaryType))
            return deflect({228, 0, -1, 0, 0});
        if (!toArea && powerLevel && stats.m_spellLevelTable3[power].m_active != 0)
            return deflect({259, 1, -1, 0, 1});
        if (!toArea && powerLevel && stats.m_spellLevelTable2[power].m_active != 0)
            return deflect({201, 1, kProtectionStrref, 0, 0});
        if (stats.m_schoolImmunities.Contains(m_school))
            return deflect({204, 1, kProtectionStrref, 1, 0});
        if (stats.m_secondaryTypeImmunities.Contains(m_secondaryType))
            return deflect({205, 1, kProtectionStrref, 1, 0});
        if (stats.m_schoolImmunityDecrements.Contains(m_school))
            return deflect({223, 1, kProtectionStrref, 0, 0});
    }

    // What holds for every effect, the creature's own included.
    if (stats.m_secondaryTypeImmunityDecrements.Contains(m_secondaryType))
        return deflect({226, 1, kProtectionStrref, 0, 0});
    if ((m_sourceId != target->m_id || (m_sourceFlags & kSourceHostile)) && powerLevel &&
        stats.m_spellLevelImmunities[power] != 0)
        return deflect({201, 1, kProtectionStrref, 1, 0});
    // Entries of a spell protection that carry no flag stop spells only.
    if (const CImmunitySpell* entry = stats.m_spellImmunities.Find(m_sourceRes, m_sourceType != 1))
        return deflect({206, 0, entry->m_strref, 1, 0});
    if (!target->IsEffectAllowed(*this))
        return false;
    if (EffectListCovers(stats.m_effectImmunities, *this))
        return false;

    if (!UsesDice()) {
        const int32_t level = stats.GetHighestLevel(target->GetAIType().GetClass());
        if (m_maxLevel != 0 && m_maxLevel < level)
            return false;
        // A minimum this large is no bound; the effect keeps the cleared
        // value.
        if (m_minLevel >= 0x10000)
            m_minLevel = 0;
        if (level < m_minLevel)
            return false;
    }

    if (CheckSave(target, saveRolls, resistRoll) == 0)
        return false;
    if (ModeActsAtOnce(m_durationType)) {
        SendHitTriggers(target);
        DisplayString(target);
    }
    return true;
}

int32_t CGameEffect::SendHitTriggers(CGameSprite* target)
{
    if (target == nullptr)
        return 0;
    if ((m_sourceFlags & kSourceHostile) && m_sourceId != -1 && m_sourceId != target->m_id) {
        CVasGame* game = GameGetGame();
        CGameObject* source = nullptr;
        if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(m_sourceId), &source) != 0 ||
            source == nullptr)
            return 0;
        const auto ours = [](CGameObject* object) {
            return object->GetObjectType() == CGameObject::kTypeCreature &&
                   static_cast<CGameSprite*>(object)->IsPartyMemberOrControlled();
        };
        if (target->m_area != nullptr && source != target && (ours(target) || ours(source)))
            target->m_area->SetSong(kSongBattle, 3, 1);
        const CAIObjectType& cause = source->GetAIType();
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerHitBy, cause, 0), m_sourceId, target->m_id));
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerAttackedBy, cause, 0), m_sourceId, target->m_id));
        if (cause.m_ea <= kGoodSideEA && (target->IsInDialogAction() || target->m_nInDialog != 0))
            GamePostMessage(new CMessageCheckForForcedDialogEnd(target->m_id, m_sourceId));
    }
    return OnAddSpecific(target);
}
