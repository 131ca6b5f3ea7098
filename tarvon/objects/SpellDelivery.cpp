/*
 * Sorts the effects of a cast by target kind into a direct add, a message, a load on the
 * projectile or a spread, and posts the messages that make the cast known. Deliver takes the
 * effect over whatever its kind, so a caller must not touch it afterwards. The projectile is only
 * lent to Deliver and has to be loaded before AnnounceAndFire, which gives up its ownership and
 * launches it. RaiseCastTriggers depends on neither.
 */
#include "tarvon/objects/SpellDelivery.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/projectiles/CProjectile.h"

namespace SpellDelivery {

namespace {

constexpr int16_t kTriggerCastWizard = 0x0091;
constexpr int16_t kTriggerCastPriest = 0x00A6;
constexpr int16_t kTriggerCastOther = 0x00A7;
constexpr int16_t kTriggerCastAt = 0x00A1;

// Effects go on at once while the player builds or inspects a character:
// no game tick runs there to carry a message.
bool OnCharacterScreen()
{
    if (g_pTarvonPellix == nullptr)
        return false;
    const void* active = g_pTarvonPellix->GetActiveEngine();
    return active != nullptr
           && (active == static_cast<const void*>(g_pTarvonPellix->m_pScreenCharacter)
               || active == static_cast<const void*>(g_pTarvonPellix->m_pScreenCreateChar));
}

void AddAtOnce(CGameAIBase& caster, CGameEffect* effect)
{
    // The type check is what makes the downcast valid; a creature takes the four-argument form.
    if (caster.GetObjectType() == CGameObject::kTypeCreature)
        static_cast<CGameSprite&>(caster).AddEffect(effect, 1, 0, 1);
    else
        caster.AddEffect(effect);
}

// A caster aiming at itself through a projectile that comes back to it
// gets the effect past its protections.
bool SelfCastBypasses(const CGameAIBase& caster, const CGameObject* target, const CProjectile* projectile)
{
    if (target != &caster)
        return false;
    // With no projectile, aiming at oneself is enough; with one, it must not skip the caster and
    // its target type must match the caster.
    return projectile == nullptr
           || (projectile->m_bSkipCaster == 0 && caster.GetAIType().Matches(projectile->GetTargetType()));
}

} // namespace

void Spread(CGameAIBase& caster, CGameEffect* effect, const CGameObject* target)
{
    const int32_t kind = effect->m_targetType;
    // Set before the effect is handed out, because the recipients' copies are taken from this
    // object.
    effect->m_flags |= kSpread;
    CGameArea* area = caster.m_area;
    switch (kind) {
    case 3:
        caster.AddEffectToParty(effect);
        break;
    case 4:
    case 5:
    case 8:
        // Three kinds share this call: only kind 5 sets the second argument, and only kind 8
        // passes the caster's id where the others pass -1.
        if (area != nullptr)
            area->ApplyEffectToAll(*effect, kind == 5, 0, 0, kind == 8 ? caster.m_id : -1);
        break;
    case 6: {
        CVasGame* game = GameGetGame();
        // A caster with a portrait slot reaches the party, even without an area; any other caster
        // reaches the area's objects by its own m_specific value.
        if (game != nullptr && game->GetPortraitSlot(caster.m_id) != -1)
            caster.AddEffectToParty(effect);
        else if (area != nullptr)
            area->ApplyEffectToAll(*effect, 0, 1, caster.GetAIType().m_specific, -1);
        break;
    }
    case 7:
        if (target != nullptr && area != nullptr)
            area->ApplyEffectToAll(*effect, 0, 1, target->GetAIType().m_specific, -1);
        break;
    default:
        break;
    }
    // The party gets copies and the area call works on a reference, so the original ends here,
    // also when no area or target was there to use it.
    delete effect;
}

void Deliver(CGameAIBase& caster, CGameEffect* effect, CProjectile* projectile, CGameObject* target,
             bool characterScreens, bool selfByProjectile)
{
    const int32_t kind = effect->m_targetType;
    const bool atOnce = characterScreens && OnCharacterScreen();
    auto byProjectile = [&]() {
        if (projectile != nullptr)
            projectile->AddEffect(effect);
        else
            delete effect;
    };
    switch (kind) {
    case 1:
        effect->m_flags |= kBypass;
        // The projectile wins over the character screen: with selfByProjectile set, the effect is
        // not added at once even while such a screen is up.
        if (selfByProjectile)
            byProjectile();
        else if (atOnce)
            AddAtOnce(caster, effect);
        else
            GamePostMessage(new CMessageAddEffect(effect, 0, caster.m_id, caster.m_id));
        return;
    case 2:
    case 9:
        // Kind 9 bypasses for any target, kind 2 only for a caster aiming at itself. A kind 2
        // effect on another creature keeps its flags as they came.
        if (kind == 9 || (target != nullptr && SelfCastBypasses(caster, target, projectile)))
            effect->m_flags |= kBypass;
        // This path leaves the projectile out, so the effect survives even when projectile is
        // null. A null target never equals the caster and goes on to byProjectile.
        if (atOnce && target == &caster)
            AddAtOnce(caster, effect);
        else
            byProjectile();
        return;
    default:
        if (kind >= 3 && kind <= 8) {
            // Spread deletes the effect, so nothing may use it after this call.
            Spread(caster, effect, target);
            return;
        }
        // A kind outside 1 to 9 reaches nobody.
        delete effect;
        return;
    }
}

void RaiseCastTriggers(CGameAIBase& caster, const CResRef& name, int32_t spellLevel, uint16_t spellType,
                       const CGameObject* target)
{
    const CString text = name.GetResRefStr();
    const int32_t number = CGameAIBase::GetSpellIdFromResRef(text, spellLevel);
    const int16_t id = spellType == 1 ? kTriggerCastWizard : spellType == 2 ? kTriggerCastPriest : kTriggerCastOther;
    CAITrigger cast(id, caster.GetAIType(), number);
    cast.m_name1 = text;
    // A caster outside an area is heard by nobody, but the target below is still told.
    if (CGameArea* area = caster.m_area) {
        CPtrList heard;
        const int16_t range = caster.GetAudibleRange();
        area->GetObjectsInRange(caster.m_position, CAIObjectType::AnyObject, range, caster.GetTerrainTable(), heard,
                                0, 1);
        // Adds to the same list, so one loop serves both searches.
        area->GetBackObjectsInRange(caster.m_position, CAIObjectType::AnyObject, range, caster.GetTerrainTable(),
                                    heard, 0, 0, 1);
        for (POSITION pos = heard.GetHeadPosition(); pos != nullptr;) {
            // The list carries object ids stored in its pointer values, not objects, so there is
            // nothing to dereference or free.
            const auto receiver = int32_t(reinterpret_cast<intptr_t>(heard.GetNext(pos)));
            GamePostMessage(new CMessageSetTrigger(cast, caster.m_id, receiver));
        }
        GamePostMessage(new CMessageSetTrigger(cast, caster.m_id, area->m_areaScriptId));
    }
    if (target != nullptr) {
        CAITrigger at(kTriggerCastAt, caster.GetAIType(), number);
        at.m_name1 = text;
        // Sent apart from the hearing search, so a target within earshot gets both triggers and
        // one beyond it still gets this one.
        GamePostMessage(new CMessageSetTrigger(at, caster.m_id, target->m_id));
    }
}

void AnnounceAndFire(CGameAIBase& caster, std::unique_ptr<CProjectile> projectile, uint16_t projectileId,
                     int32_t targetId, const CPoint& point, int32_t fireHeight)
{
    // Read while the projectile is still owned here, and used for both the message and the launch.
    const int32_t height = projectile ? projectile->GetTargetHitHeight(&caster) : 0;
    const uint16_t announced = projectile ? uint16_t(projectile->GetProjectileType() + 1) : projectileId;
    GamePostMessage(new CMessageFireProjectile(caster.m_id, announced, targetId, point, height));
    // Ownership ends before Fire runs. With a hit height of 40, a fireHeight of -1 launches from
    // 40, while 0 is taken as a real height and stays 0.
    if (projectile)
        projectile.release()->Fire(caster.m_area, caster.m_id, targetId, point, fireHeight < 0 ? height : fireHeight,
                                   0);
}

} // namespace SpellDelivery
