// A spell's features applied to one creature on behalf of an effect that
// carries it (cast spell, apply spell, the end spells of the protections
// that wear off): the ability the level reaches, its projectile, and each
// feature handed out by its target type.

#include "tarvon/effects/CGameEffect.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CSpell.h"

namespace {

constexpr int kAbilityMinLevel = 0x10;
constexpr int kAbilityProjectile = 0x26;
constexpr uint32_t kFlagBypassResistance = 0x2;
constexpr uint32_t kFlagGroupDelivery = 0x4;
constexpr int32_t kFeedbackSpellCast = 5;

enum TargetType : int32_t {
    kToOriginator = 1,
    kByProjectile = 2,
    kToParty = 3,
    kToArea = 4,
    kToAreaButParty = 5,
    kToPartyOrKin = 6,
    kToKin = 7,
    kToAreaButTarget = 8,
    kBypassing = 9,
};

// How deep spells applying spells are nested now; the engine runs effects
// on one thread.
int g_spellNesting = 0;

uint16_t ReadU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

// The character record and creation screens apply spells at once: nothing
// flies there.
bool OnCharacterScreen()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr)
        return false;
    CWarp* active = app->GetActiveEngine();
    return active != nullptr && (active == static_cast<CWarp*>(app->m_pScreenCharacter) ||
                                 active == static_cast<CWarp*>(app->m_pScreenCreateChar));
}

} // namespace

int32_t CGameEffect::ChooseSpellAbility(const CSpell& spell, int32_t level, int32_t none)
{
    int32_t chosen = none;
    const int32_t count = spell.GetAbilityCount();
    for (int32_t index = 0; index < count; ++index) {
        const uint8_t* ability = spell.GetAbility(index);
        if (ability == nullptr || uint32_t(ReadU16(ability + kAbilityMinLevel)) > uint32_t(level))
            break;
        chosen = index;
    }
    return chosen;
}

void CGameEffect::ApplySpellToTarget(const CResRef& spellName, CGameSprite* target, int32_t damageOverride,
                                     int32_t level, int32_t casterId)
{
    // Nothing applies without a target or past the nesting limit; a spell
    // without an originator counts the target as one.
    if (target == nullptr)
        return;
    if (g_spellNesting >= kMostSpellNesting) {
        PellixLog("Spell %s not applied: spells applying spells nest more than %d deep",
                  spellName.GetResRefStr().GetString(), kMostSpellNesting);
        return;
    }
    if (m_originatorId == -1)
        m_originatorId = target->m_id;

    // The voice of the cast: the source creature, else the target.
    CGameSprite* speaker = target;
    CVasGame* game = GameGetGame();
    if (game != nullptr && m_sourceId != -1) {
        CGameObject* source = nullptr;
        if (game->m_objectRegistry.GetExclusive(uint32_t(m_sourceId), &source) == CGameObjectRegistry::kSuccess &&
            source != nullptr && source->GetObjectType() == CGameObject::kTypeCreature)
            speaker = static_cast<CGameSprite*>(source);
    }

    // The last ability whose minimum the level reaches; -1 reads as the
    // largest level of all.
    CSpell spell(spellName);
    if (spell.GetAbilityCount() < 1 || spell.GetAbility(0) == nullptr)
        return;
    const int32_t chosen = ChooseSpellAbility(spell, level, 0);
    const uint8_t* ability = spell.GetAbility(chosen);
    if (ability == nullptr)
        return;

    ++g_spellNesting;
    // The ability's projectile carries the features unless the character screen
    // shows.
    const uint16_t projectileNumber = ReadU16(ability + kAbilityProjectile);
    CProjectile* projectile = projectileNumber != 0 ? CProjectile::CreateProjectile(projectileNumber, target) : nullptr;
    const bool flies = projectile != nullptr && !OnCharacterScreen();

    // Each feature goes out by its target type: at once, through the
    // projectile, to the party or to the area.
    const int32_t features = ReadU16(ability + 0x1E);
    for (int32_t feature = 0; feature < features; ++feature) {
        CGameEffect* effect = spell.GetAbilityEffect(chosen, feature, speaker);
        if (effect == nullptr)
            continue;
        effect->m_source = target->m_position;
        effect->m_target = target->m_position;
        effect->m_sourceId = m_sourceId;
        effect->m_originatorId = m_originatorId;
        if (damageOverride != 0 && effect->m_effectId == 12)
            effect->m_effectAmount = damageOverride;

        const auto deliver = [&](CGameEffect* e) {
            if (flies)
                projectile->AddEffect(e);
            else
                target->AddEffect(e, 1, 0, 1);
        };
        const auto toKin = [&](CGameEffect* e) {
            if (target->m_area != nullptr)
                target->m_area->ApplyEffectToAll(*e, 0, 1, target->GetAIType().m_specific, -1);
        };
        switch (effect->m_targetType) {
        case kToOriginator:
            effect->m_flags |= kFlagBypassResistance;
            if (flies)
                GamePostMessage(new CMessageAddEffect(effect, 0, m_sourceId, m_originatorId));
            else
                target->AddEffect(effect, 1, 0, 1);
            continue;
        case kByProjectile: {
            const CAIObjectType spec = projectile != nullptr ? projectile->GetTargetType() : CAIObjectType::AnyObject;
            if (projectile == nullptr || (!projectile->m_bSkipCaster && target->GetAIType().Matches(spec)))
                effect->m_flags |= kFlagBypassResistance;
            deliver(effect);
            continue;
        }
        case kBypassing:
            effect->m_flags |= kFlagBypassResistance;
            deliver(effect);
            continue;
        case kToParty:
            effect->m_flags |= kFlagGroupDelivery;
            target->AddEffectToParty(effect);
            break;
        case kToArea:
        case kToAreaButParty:
        case kToAreaButTarget:
            effect->m_flags |= kFlagGroupDelivery;
            if (target->m_area != nullptr)
                target->m_area->ApplyEffectToAll(*effect, effect->m_targetType == kToAreaButParty, 0, 0,
                                                 effect->m_targetType == kToAreaButTarget ? target->m_id : -1);
            break;
        case kToPartyOrKin:
            effect->m_flags |= kFlagGroupDelivery;
            if (game != nullptr && game->GetPortraitSlot(m_originatorId) != -1)
                target->AddEffectToParty(effect);
            else
                toKin(effect);
            break;
        case kToKin:
            effect->m_flags |= kFlagGroupDelivery;
            toKin(effect);
            break;
        default:
            // No target: the feature goes nowhere.
            break;
        }
        // The group hand-outs sent copies; type 0 and unknown types nothing.
        delete effect;
    }

    // The cast is reported.
    const int32_t nameRef = spell.GetNameStrref();
    if (nameRef != -1)
        speaker->DisplayFeedback(kFeedbackSpellCast, 0, 0, 0, nameRef, 0, target->GetName());

    // The projectile flies, and the other machines fly their copy.
    if (projectile != nullptr) {
        const int32_t height = projectile->GetTargetHitHeight(target);
        GamePostMessage(new CMessageFireProjectile(casterId, uint16_t(projectile->GetProjectileType() + 1),
                                                   m_originatorId, target->m_position, height));
        // From here on the projectile is its area's.
        projectile->Fire(target->m_area, casterId, m_originatorId, target->m_position, height, 0);
    }
    --g_spellNesting;
}
