// The effects a weapon hit hands out: those of the weapon's ability, of the
// launcher that fired it and of the creature's own on-hit list, each sent
// where its target kind says.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"

namespace {

// Byte offsets into the raw ability record that GetAbility returns: the attack type is a single
// byte, the effect count takes two.
constexpr int kWeaponAbilityType = 0x00;
constexpr int kWeaponAbilityEffectCount = 0x1E;
// The item's header flag that marks every effect of its weapon abilities.
constexpr uint32_t kHeaderFlagMarksEffects = 0x1;
// Stamped on effects of the striking item alone; effects of the launcher and of the on-hit list
// keep the value they came with.
constexpr uint32_t kEffectFlagFromMarkedItem = 0x80000000u;
constexpr uint32_t kEffectFlagBypassResistance = 0x2;
constexpr uint32_t kEffectFlagSpread = 0x4;

// Values compared with an effect's m_targetType. SendWeaponEffect tests 3 to 8 as one range, so
// renumbering or inserting a kind changes which effects get the spread flag.
enum WeaponTargetKind : int32_t {
    kTargetSelf = 1,
    kTargetProjectile = 2,
    kTargetParty = 3,
    kTargetArea = 4,
    kTargetAreaSparingParty = 5,
    kTargetSameSpecific = 6,
    kTargetNone = 7,
    kTargetAreaSparingSelf = 8,
    kTargetProjectileBypass = 9,
};

} // namespace

// Works in three steps: the item's own ability, the launcher's ability 0, then the active stats'
// on-hit list. If the item or its ability is missing, nothing at all is sent, not even the on-hit
// effects.
void CGameSprite::DeliverWeaponEffects(CProjectile* projectile, CItem* item, int32_t nAbility, int32_t targetId,
                                       int32_t extra)
{
    // Stays at (-1, -1) when there is no target id or the id no longer resolves; the effects are
    // still sent, carrying that position.
    CPoint target(-1, -1);
    if (CVasGame* game = GameGetGame()) {
        CGameObject* object = nullptr;
        if (targetId != -1 && game->m_objectRegistry.GetShared(uint32_t(targetId), &object) == CGameObjectRegistry::kSuccess
            && object != nullptr)
            target = object->m_position;
    }
    const auto stamp = [&](CGameEffect* effect) {
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = target;
        effect->m_originatorId = extra;
    };
    // Shared by weapon and launcher. ownWeapon decides whether the header mark is written into the
    // flags.
    const auto deliverAbility = [&](CItem* from, int32_t ability, bool ownWeapon) {
        const uint8_t* bytes = from != nullptr ? from->GetAbility(ability) : nullptr;
        if (bytes == nullptr)
            return;
        // The count is stored low byte first: bytes 0x02 0x01 give 2 + 256 = 258.
        const int32_t count = bytes[kWeaponAbilityEffectCount] | (bytes[kWeaponAbilityEffectCount + 1] << 8);
        const bool marked = (from->GetFlags() & kHeaderFlagMarksEffects) != 0;
        for (int32_t i = 0; i < count; ++i) {
            // A null effect skips that index only, so a gap does not end the list.
            CGameEffect* effect = from->GetAbilityEffect(ability, i, this);
            if (effect == nullptr)
                continue;
            stamp(effect);
            // The bit is cleared as well as set, so the item header alone decides it, whatever the
            // effect arrived with.
            if (ownWeapon)
                effect->m_flags = marked ? (effect->m_flags | kEffectFlagFromMarkedItem)
                                         : (effect->m_flags & ~kEffectFlagFromMarkedItem);
            SendWeaponEffect(effect, projectile, false);
        }
    };

    const uint8_t* ability = item != nullptr ? item->GetAbility(nAbility) : nullptr;
    if (ability == nullptr)
        return;
    deliverAbility(item, nAbility, true);
    int32_t launcherSlot = -1;
    if (CItem* launcher = GetLauncherFor(ability, launcherSlot))
        deliverAbility(launcher, 0, false);

    // A shot carries the ranged on-hit effects, any other blow the melee ones.
    const CEffectiveStats& stats = GetActiveStats();
    // Read from the item's ability, not the launcher's, so the kind of blow follows what actually
    // struck.
    const bool ranged = ability[kWeaponAbilityType] == kAbilityTypeRanged
                        || ability[kWeaponAbilityType] == kAbilityTypeLauncher;
    const CApplyEffectList& hitList = ranged ? stats.m_rangedHitEffects : stats.m_meleeHitEffects;
    for (POSITION pos = hitList.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* entry = static_cast<const CGameEffect*>(hitList.GetNext(pos));
        if (entry == nullptr)
            continue;
        // The list belongs to the creature's stats and is reused by later hits, so a copy is
        // stamped and sent; SendWeaponEffect may delete what it is given.
        CGameEffect* effect = entry->Copy();
        if (effect == nullptr)
            continue;
        stamp(effect);
        SendWeaponEffect(effect, projectile, true);
    }
}

// Takes over the effect: it is handed to a message or to the projectile, or deleted at the end.
// Callers must not touch it afterwards.
void CGameSprite::SendWeaponEffect(CGameEffect* effect, CProjectile* projectile, bool fromHitList)
{
    const int32_t kind = effect->m_targetType;
    // The flag has to be set before the switch, since the party and area calls work from this same
    // effect.
    if (kind >= kTargetParty && kind <= kTargetAreaSparingSelf)
        effect->m_flags |= kEffectFlagSpread;
    switch (kind) {
    case kTargetSelf:
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
        return;
    case kTargetParty:
        AddEffectToParty(effect);
        break;
    case kTargetArea:
    case kTargetAreaSparingParty:
    case kTargetAreaSparingSelf:
        // Without an area the effect reaches nobody and is simply deleted. The last argument names
        // the one creature left out, -1 for none.
        if (m_area != nullptr)
            m_area->ApplyEffectToAll(*effect, kind == kTargetAreaSparingParty, 0, 0,
                                     kind == kTargetAreaSparingSelf ? m_id : -1);
        break;
    case kTargetSameSpecific:
        // A creature with a portrait slot shares the effect with the party; any other shares it
        // with those in the area that have its own specific value.
        if (CVasGame* game = GameGetGame(); game != nullptr && game->GetPortraitSlot(m_id) != -1)
            AddEffectToParty(effect);
        else if (m_area != nullptr)
            m_area->ApplyEffectToAll(*effect, 0, 1, GetAIType().m_specific, -1);
        break;
    case kTargetNone:
        break;
    default:
        // Kind 2 and 9 ride the projectile; of the weapon's own features any
        // other kind is dropped, of the on-hit list it rides the projectile.
        if (kind == kTargetProjectileBypass)
            effect->m_flags |= kEffectFlagBypassResistance;
        // Returning here skips the delete, because the projectile now holds the effect. With no
        // projectile the effect is dropped.
        if ((kind == kTargetProjectile || kind == kTargetProjectileBypass || fromHitList) && projectile != nullptr) {
            projectile->AddEffect(effect);
            return;
        }
        break;
    }
    delete effect;
}
