// Spells and item abilities released at once by any scripted object: the
// ability for the caster's level, the range, the effects handed out by
// their target kinds, the projectile announced and fired, and the
// spell-cast triggers for whoever hears it.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/objects/CSpellCastModifier.h"
#include "tarvon/objects/SpellDelivery.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <memory>

namespace {

// Fires a spell or one ability of an item straight from a scripted object, at an object or at a
// bare point. The four public methods choose the target form and hand over to FireOneSpell or
// FireOneItem, where a null target stands for "at a point". Both look up the ability first, create
// the projectile, stamp and hand out the effects while the projectile is still held here, and
// launch it afterwards. The spell path adds caster level, range, an optional modifier, feedback,
// sounds and cast triggers, while the item path leaves the launch to
// SpellDelivery::AnnounceAndFire.
constexpr uint16_t kFireSpellWizard = 1;
constexpr uint16_t kFireSpellPriest = 2;
constexpr uint16_t kFireSpellInnate = 5;
// Ability header fields shared by spells and items.
constexpr int kFireAbilityRange = 0x0E;
constexpr int kFireAbilityEffectCount = 0x1E;
constexpr int kFireSpellAbilityProjectile = 0x26;
constexpr int kFireItemAbilityProjectile = 0x2A;
constexpr uint32_t kFireEffectFromFlaggedItem = 0x80000000u;
constexpr uint32_t kFireOutOfRangeColor = 0xBED7D7;
constexpr int kFireSpellSoundChannel = 4;
constexpr int32_t kFireFireHeight = 30;

// The caster's duration percentage for the spell type: a creature's own
// statistic, 100 for everything else.
uint32_t FireDurationPercent(CGameAIBase& caster, uint16_t type)
{
    // The type must be checked before the cast below, because the statistics exist only on
    // CGameSprite. The result is a percentage, so 100 leaves durations alone and the caller skips
    // the scaling altogether.
    if (caster.GetObjectType() != CGameObject::kTypeCreature)
        return 100;
    const CEffectiveStats& stats = static_cast<CGameSprite&>(caster).GetActiveStats();
    switch (type) {
    case kFireSpellWizard: return uint32_t(int32_t(stats.m_durationArcane));
    case kFireSpellPriest: return uint32_t(int32_t(stats.m_durationDivine));
    case kFireSpellInnate: return uint32_t(int32_t(stats.m_durationInnate));
    default: return 100;
    }
}

// The one body of both spell forms; target is null at a point.
int16_t FireOneSpell(CGameAIBase& caster, const CResRef& name, CGameObject* target, const CPoint& targetPoint,
                  bool checkRange, int32_t outOfRangeText, const CSpellCastModifier* modifier, bool showFeedback,
                  bool noCastingSound)
{
    // Both public forms arrive here, and this flag decides the target id, how the projectile is
    // retargeted and when it is launched.
    const bool atPoint = target == nullptr;
    CSpell spell(name);
    const uint16_t type = spell.GetSpellType();
    CGameSprite* creature =
        caster.GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(&caster) : nullptr;

    int32_t level = creature != nullptr ? creature->GetCasterLevel(&spell, 1) : 1;
    const uint32_t durationPercent = FireDurationPercent(caster, type);
    // The percentage works on the whole level with integer division: level 10 at 150 gives 15,
    // while level 1 at 50 gives 0 and is lifted back to 1 by the clamp below.
    if (modifier != nullptr)
        level = level * int32_t(int16_t(modifier->levelPercent)) / 100;
    level = std::max<int32_t>(1, int16_t(level));

    // The ability is chosen by the level after the modifier, so a changed level can select another
    // ability with its own range, projectile and effects. Failing here comes before any message is
    // posted.
    const int32_t abilityIndex = CGameEffect::ChooseSpellAbility(spell, level, -1);
    const uint8_t* ability = abilityIndex >= 0 ? spell.GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr)
        return CGameAIBase::STEP_FAILED;

    if (checkRange) {
        // Distance is measured in cells of 16 by 12 units, each coordinate divided before
        // subtracting, and compared squared to avoid a root. From (320, 120) to (0, 0) the cells
        // differ by 20 and 10, giving 500, which is within range 25 (625) but outside range 22
        // (484).
        const int64_t dx = caster.m_position.x / 16 - targetPoint.x / 16;
        const int64_t dy = caster.m_position.y / 12 - targetPoint.y / 12;
        const uint64_t range = ItemBytes::U16(ability, kFireAbilityRange);
        if (uint64_t(dx * dx + dy * dy) > range * range) {
            // A text reference of -1 means the refusal stays silent; objects that are not
            // creatures fail silently too, since the line needs a creature's name and colour.
            if (outOfRangeText != -1 && creature != nullptr) {
                const int32_t nameColor = int32_t(CreatureColors::GetColor(creature->m_baseStats.m_colors[2]));
                GamePostMessage(new CMessageDisplayTextRef(creature->GetNameStrRef(), uint32_t(outOfRangeText),
                                                           nameColor, int32_t(kFireOutOfRangeColor), -1, 0, 0, 0, 1,
                                                           caster.m_id, caster.m_id));
            }
            return CGameAIBase::STEP_FAILED;
        }
    }

    // A modifier overrides the ability's projectile only when it names a non-zero one.
    const uint16_t projectileId = modifier != nullptr && modifier->projectile != 0
                                      ? modifier->projectile
                                      : ItemBytes::U16(ability, kFireSpellAbilityProjectile);
    // The pointer owns the projectile until release() passes it to Fire. It can be empty, so later
    // uses test it first.
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(projectileId, &caster));
    if (modifier != nullptr && projectile) {
        // Speed is scaled as a percentage in unsigned arithmetic: 20 at 150 becomes 30.
        projectile->m_speed = int16_t(uint16_t(uint32_t(uint16_t(projectile->m_speed)) * modifier->speedPercent / 100));
        if (modifier->anyTarget != 0) {
            if (atPoint)
                projectile->SetAIType(CAIObjectType::AnyObject, 0);
            else
                projectile->SetTargetType(CAIObjectType::AnyObject);
        }
    }
    const int32_t targetId = atPoint ? -1 : target->m_id;
    const int32_t effects = ItemBytes::U16(ability, kFireAbilityEffectCount);
    // With delivery switched off in the modifier the projectile is still announced and launched,
    // but none of the ability's effects are handed out.
    if (modifier == nullptr || modifier->deliverEffects != 0) {
        for (int32_t n = 0; n < effects; ++n) {
            CGameEffect* effect = spell.GetAbilityEffect(abilityIndex, n, &caster);
            if (effect == nullptr)
                continue;
            // Source and target are stamped on every effect before Deliver gets it, so they
            // describe the positions at the moment of casting.
            effect->m_source = caster.m_position;
            effect->m_sourceId = caster.m_id;
            effect->m_target = targetPoint;
            if (modifier != nullptr) {
                // The modifier's percentage touches only effects of duration type 0, whereas the
                // caster's own percentage below applies to every type. Both can stack: 100 at a
                // modifier's 50 becomes 50, then at the caster's 150 becomes 75.
                if (effect->m_durationType == 0)
                    effect->m_duration = uint32_t(uint64_t(effect->m_duration) * modifier->durationPercent / 100);
                effect->m_saveMod += modifier->saveBonus;
            }
            if (durationPercent != 100)
                effect->m_duration = durationPercent * effect->m_duration / 100;
            // Deliver works with the raw projectile pointer, so this loop has to finish before
            // either Fire call below gives up ownership.
            SpellDelivery::Deliver(caster, effect, projectile.get(), target, !atPoint,
                                   modifier != nullptr && modifier->selfByProjectile != 0);
        }
    }

    // Any modifier silences the casting, as does a caster that is not a creature. This one flag
    // covers the casting sound, the level notice and the spell sound.
    const bool voiced = !noCastingSound && modifier == nullptr && creature != nullptr;
    auto feedback = [&]() {
        if (!showFeedback || creature == nullptr)
            return;
        CString targetName;
        // The name stays empty for a point or for a target that is not a creature, and the
        // feedback is shown regardless.
        if (!atPoint && target->GetObjectType() == CGameObject::kTypeCreature)
            targetName = static_cast<CGameSprite*>(target)->GetName();
        creature->DisplayFeedback(5, 1, 0, 0, spell.GetNameStrref(), 0, targetName);
    };
    auto castingSound = [&]() {
        if (!voiced)
            return;
        creature->PlayCastingSound(spell, ability, targetPoint);
        // The level in use came from GetCasterLevel with 1 as second argument, this one from the
        // call with 0, and only a difference is reported. No modifier can be involved, because
        // voiced excludes them: 12 against 10 reports 2.
        const int32_t own = creature->GetCasterLevel(&spell, 0);
        if (level != own)
            creature->DisplayFeedback(79, level - own);
    };
    const int32_t height = projectile ? projectile->GetTargetHitHeight(&caster) : 0;
    // The announced number is the created projectile's type plus one. Without a projectile the
    // requested id is sent unchanged.
    const uint16_t announced = projectile ? uint16_t(projectile->GetProjectileType() + 1) : projectileId;
    feedback();
    // The order differs by target form. At a point the casting sound comes before the announcement
    // and the launch waits until after the triggers; at an object the announcement comes first,
    // then the sound and the launch.
    if (atPoint)
        castingSound();
    GamePostMessage(new CMessageFireProjectile(caster.m_id, announced, targetId, targetPoint, height));
    if (!atPoint) {
        castingSound();
        if (projectile)
            projectile.release()->Fire(caster.m_area, caster.m_id, targetId, targetPoint, kFireFireHeight, 0);
    }
    if (voiced)
        caster.PlaySpellSound(spell, ability);
    SpellDelivery::RaiseCastTriggers(caster, spell.GetResRef(), spell.GetLevel(), type, target);
    // The object form has already released its projectile, so atPoint keeps this launch to the
    // other form. Id -1 marks that there is no target object.
    if (atPoint && projectile)
        projectile.release()->Fire(caster.m_area, caster.m_id, -1, targetPoint, kFireFireHeight, 0);
    return CGameAIBase::STEP_FINISHED;
}

// Checks the item and ability index before creating anything, so a bad request fails without
// effects or a projectile. Unlike the spell form it tests no range, and the caster's level plays
// no part.
int16_t FireOneItem(CGameAIBase& caster, CItem* item, int32_t abilityIndex, CGameObject* target, const CPoint& point)
{
    const bool atPoint = target == nullptr;
    if (item == nullptr || abilityIndex < 0 || abilityIndex >= item->GetAbilityCount())
        return CGameAIBase::STEP_FAILED;
    const uint8_t* ability = item->GetAbility(abilityIndex);
    if (ability == nullptr)
        return CGameAIBase::STEP_FAILED;
    // A range field of 0xFFFF reads as -1 once signed and forces projectile 1, whatever projectile
    // the ability names.
    const uint16_t projectileId =
        int16_t(ItemBytes::U16(ability, kFireAbilityRange)) == -1 ? 1 : ItemBytes::U16(ability, kFireItemAbilityProjectile);
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(projectileId, &caster));
    const int32_t targetId = atPoint ? -1 : target->m_id;
    const CPoint targetPoint = atPoint ? point : target->m_position;
    // Effects are built with a creature user or null, so any other kind of caster passes null
    // here.
    CGameSprite* user =
        caster.GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(&caster) : nullptr;
    const bool flagged = (item->GetFlags() & 0x1) != 0;
    const int32_t effects = ItemBytes::U16(ability, kFireAbilityEffectCount);
    for (int32_t n = 0; n < effects; ++n) {
        CGameEffect* effect = item->GetAbilityEffect(abilityIndex, n, user);
        if (effect == nullptr)
            continue;
        effect->m_source = caster.m_position;
        effect->m_sourceId = caster.m_id;
        effect->m_target = targetPoint;
        // The bit is set or cleared explicitly, so it mirrors bit 0 of the item's flags whatever
        // the effect carried before.
        if (flagged)
            effect->m_flags |= kFireEffectFromFlaggedItem;
        else
            effect->m_flags &= ~kFireEffectFromFlaggedItem;
        SpellDelivery::Deliver(caster, effect, projectile.get(), target, false, false);
    }
    // Ownership of the projectile moves away here, which is why the effects were delivered first.
    SpellDelivery::AnnounceAndFire(caster, std::move(projectile), projectileId, targetId, targetPoint, -1);
    return CGameAIBase::STEP_FINISHED;
}

} // namespace

int16_t CGameAIBase::FireSpellAtObject(const CResRef& spell, CGameObject* target, bool checkRange,
                                       int32_t outOfRangeText, const CSpellCastModifier* modifier, bool showFeedback,
                                       bool noCastingSound)
{
    // A null target must be stopped here: its position is read in the call below, and FireOneSpell
    // would take null as a shot at a point.
    if (target == nullptr)
        return STEP_FAILED;
    return FireOneSpell(*this, spell, target, target->m_position, checkRange, outOfRangeText, modifier, showFeedback,
                     noCastingSound);
}

int16_t CGameAIBase::FireSpellAtPoint(const CResRef& spell, const CPoint& point, bool checkRange,
                                      int32_t outOfRangeText, const CSpellCastModifier* modifier, bool showFeedback,
                                      bool noCastingSound)
{
    // The null target is what selects the point form.
    return FireOneSpell(*this, spell, nullptr, point, checkRange, outOfRangeText, modifier, showFeedback,
                     noCastingSound);
}

int16_t CGameAIBase::FireItemAtObject(CItem* item, int32_t ability, CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    return FireOneItem(*this, item, ability, target, target->m_position);
}

int16_t CGameAIBase::FireItemAtPoint(CItem* item, int32_t ability, const CPoint& point)
{
    return FireOneItem(*this, item, ability, nullptr, point);
}

// Plays the spell's sound at the object's position and posts a message for the same sound and
// channel. A missing ability or an invalid spell makes no sound and posts nothing.
void CGameAIBase::PlaySpellSound(CSpell& spell, const uint8_t* ability)
{
    if (ability == nullptr || !spell.IsValid())
        return;
    const CResRef sound = spell.GetSoundResRef();
    // The object has one spell sound, so a new one cuts off whatever it was still playing before
    // the channel and resource are replaced.
    m_spellSound.Stop();
    m_spellSound.SetChannel(kFireSpellSoundChannel, m_area);
    m_spellSound.SetResRef(sound);
    m_spellSound.PlayAtPosition(m_position.x, m_position.y, m_height, 0);
    auto* told = new CMessagePlaySoundRef(sound, 0, m_id, m_id);
    told->m_channel = kFireSpellSoundChannel;
    GamePostMessage(told);
}
