// A creature uses an ability of an item it carries over several steps: it
// finds the item, walks into reach (one more cell once the use started),
// turns, waits its preparation on the casting counter a cast would use, and
// releases the ability as a projectile; the charge is then spent.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/SpellDelivery.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/ItemBytes.h"

#include <memory>
#include <vector>

namespace {

// Byte offsets into an item's ability record. Range, effect count, charges, drained behaviour and
// projectile are read as 16-bit values through ItemBytes::U16; the target kind, sanctuary and
// hidden entries are single bytes indexed directly.
constexpr int kUseAbilityTargetKind = 0x0C;
constexpr int kUseAbilityRange = 0x0E;
constexpr int kUseAbilityEffectCount = 0x1E;
constexpr int kUseAbilityCharges = 0x22;
constexpr int kUseAbilityDrained = 0x24;
constexpr int kUseAbilitySanctuaryByte = 0x27;
constexpr int kUseAbilityHiddenByte = 0x29;
constexpr int kUseAbilityProjectile = 0x2A;
constexpr uint8_t kUseTargetsUser = 3;
constexpr uint16_t kUseRefusedWhenDrained = 3;
// Two bits taken together: the use ends sanctuary when either one is set in the ability's byte.
constexpr uint8_t kUseEndsSanctuary = 0x06;
constexpr uint8_t kUseNotAtHidden = 0x04;
constexpr uint16_t kUseUnlimitedProjectile = 1;
constexpr uint16_t kUseInstantItemType = 9;
constexpr int16_t kUsePreparation = 20;
constexpr uint32_t kUseEffectFromFlaggedItem = 0x80000000u;
constexpr uint32_t kUseStateInvisible = 0x10;
constexpr uint32_t kUseStateImprovedInvisible = 0x400000;
constexpr int32_t kUseFeedbackTargetHidden = 66;
constexpr int32_t kUseFeedbackNoCharges = 65;
constexpr uint32_t kUseRestrictedText = 9382;
constexpr int32_t kUseRestrictedColor = 0xBED7D7;
constexpr int16_t kUseTriggerTargetHidden = 0x0026;
constexpr uint32_t kUsePauseTargetGone = 0x20;
constexpr uint32_t kUsePauseItemUsed = 0x40;
constexpr int32_t kUseFireHeight = 30;

// Gives null both for a null object and for one that is not a creature, so a caller that must tell
// the two apart has to test the object itself.
CGameSprite* UseCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// Each coordinate is divided down to its 16 by 12 cell before subtracting, so the result counts
// cells crossed, not length: x 31 and x 32 lie in cells 1 and 2 and differ by 1, while 16 and 31
// differ by 0. The result stays squared, so callers compare it with a squared reach.
int64_t UseCellDistanceSquared(const CPoint& a, const CPoint& b)
{
    const int64_t dx = a.x / 16 - b.x / 16;
    const int64_t dy = a.y / 12 - b.y / 12;
    return dx * dx + dy * dy;
}

} // namespace

int16_t CGameSprite::UseItemOnObject(CGameObject* target)
{
    return UseItemSteps(target, false);
}

int16_t CGameSprite::UseItemAtPoint()
{
    return UseItemSteps(nullptr, true);
}

// Runs from the top on each call and keeps its progress in members: the item and slot found,
// whether the use started and whether the casting counter is its own. Every check before the
// release is therefore repeated on each step, and a use already under way can still fail or go
// back to walking.
int16_t CGameSprite::UseItemSteps(CGameObject* target, bool atPoint)
{
    const CAIAction& action = m_curAction;
    CVasGame* game = GameGetGame();
    const CEffectiveStats& stats = GetActiveStats();
    CGameSprite* targetCreature = UseCreature(target);
    // Must come before the target's position is read below. A use at a point passes a null target
    // on purpose, and a target that is not a creature has no presence test.
    if (!atPoint && (target == nullptr || (targetCreature != nullptr && !targetCreature->IsPresent())))
        return STEP_FAILED;
    // Taken again on each step, so an object that moves is followed.
    const CPoint point = atPoint ? action.m_point : target->m_position;

    // The item by name, else by slot; a held item no longer in its slot was
    // moved away and is looked for again.
    auto findItem = [&]() -> CItem* {
        // A name takes precedence over the slot number, and the lowest slot holding that item
        // wins.
        if (!action.m_name1.IsEmpty()) {
            for (int32_t slot = 0; slot < kSlotCount; ++slot) {
                if (m_items[slot] != nullptr && m_items[slot]->GetResRef() == CResRef(action.m_name1)) {
                    m_nUseItemSlot = int16_t(slot);
                    return m_items[slot];
                }
            }
            return nullptr;
        }
        if (action.m_int1 < 0 || action.m_int1 >= kSlotCount)
            return nullptr;
        CItem* item = m_items[action.m_int1];
        // The second name, when given, guards against the slot now holding another item; it is
        // checked only for a use on an object.
        if (item != nullptr && !atPoint && !action.m_name2.IsEmpty() && item->GetResRef() != CResRef(action.m_name2))
            return nullptr;
        m_nUseItemSlot = int16_t(action.m_int1);
        return item;
    };
    // Compares pointers only; the remembered item is not dereferenced until its slot confirms it
    // is still there.
    const bool held = m_pUseItemActionItem != nullptr && m_nUseItemSlot >= 0 && m_nUseItemSlot < kSlotCount
                      && m_items[m_nUseItemSlot] == m_pUseItemActionItem;
    // The first step always searches again, so an item remembered from an earlier action is not
    // reused.
    if (m_nActionStepCount == 0 || !held) {
        m_pUseItemActionItem = nullptr;
        m_nUseItemSlot = -1;
        m_pUseItemActionItem = findItem();
    }
    m_nUseItemAbility = int16_t(action.m_int2);
    CItem* item = m_pUseItemActionItem;
    // One null result covers an empty slot, an invalid item and an ability index out of range. The
    // index is tested at full width, before the narrowed 16-bit copy is used.
    const uint8_t* ability = item != nullptr && item->IsValid() && action.m_int2 >= 0
                                     && action.m_int2 < item->GetAbilityCount()
                                 ? item->GetAbility(action.m_int2)
                                 : nullptr;
    if (ability == nullptr)
        return STEP_FAILED;
    const int32_t slot = m_nUseItemSlot;
    const int16_t abilityIndex = m_nUseItemAbility;
    // Copied out now because it is needed again after the charge is spent, when the ability record
    // may be gone.
    const uint16_t charges = ItemBytes::U16(ability, kUseAbilityCharges);
    CButtonData quickKey;
    quickKey.m_nKind = CButtonData::kKindItemAbility;
    quickKey.m_nSlot = int16_t(slot);
    quickKey.m_nAbility = abilityIndex;

    // An ability drained to nothing that refuses its use then.
    auto exhausted = [&]() {
        // All three must hold: the ability refuses use when drained, its count is 0, and it has
        // charges at all. An ability defined with 0 charges is never exhausted, whatever its
        // count.
        if (ItemBytes::U16(ability, kUseAbilityDrained) != kUseRefusedWhenDrained
            || item->GetUsageCount(abilityIndex) != 0 || charges == 0)
            return false;
        DisplayFeedback(kUseFeedbackNoCharges);
        PostItemUsedUp(item->GetResRef().GetResRefStr());
        UpdateQuickSlotCount(quickKey, -1, 0, 0);
        RefreshButtonArray(255);
        return true;
    };
    // A use on an object makes this check later, so a hidden target or a restricted item type is
    // reported ahead of missing charges.
    if (atPoint && exhausted())
        return STEP_FAILED;

    if (!atPoint) {
        // Using the item on oneself is exempt, and so is a user who sees the invisible. Otherwise
        // either invisibility state or any sanctuary on the target stops the use.
        if (targetCreature != nullptr && targetCreature != this
            && (ability[kUseAbilityHiddenByte] & kUseNotAtHidden) != 0 && stats.m_seeInvisible == 0) {
            const CEffectiveStats& seen = targetCreature->GetActiveStats();
            if ((seen.m_stateFlags & (kUseStateInvisible | kUseStateImprovedInvisible)) != 0
                || seen.m_sanctuary != 0) {
                DisplayFeedback(kUseFeedbackTargetHidden);
                // The group's attack target is cleared only if it is this very object; an order
                // against another target stands.
                if (game != nullptr && game->m_nGroupAttackTargetId == target->m_id) {
                    game->m_nGroupAttackTargetId = -1;
                    game->m_nGroupAttackTargetKind = -1;
                }
                AutoPause(kUsePauseTargetGone);
                GamePostMessage(
                    new CMessageSetTrigger(CAITrigger(kUseTriggerTargetHidden, action.m_target, 0), m_id, m_id));
                return STEP_FAILED;
            }
        }
        int32_t strref = -1;
        CGameEffect* copy = nullptr;
        // An item type the creature may not equip may not be used on an object either. Find hands
        // over its own copy of the entry's effect; only the refusal matters here, so the copy is
        // freed at once.
        if (stats.m_itemTypeEquipRestrictions2.Find(item->GetItemType(), strref, copy)) {
            delete copy;
            const int32_t nameColor = int32_t(CreatureColors::GetColor(m_baseStats.m_colors[2]));
            GamePostMessage(new CMessageDisplayTextRef(GetNameStrRef(), kUseRestrictedText, nameColor,
                                                       kUseRestrictedColor, -1, 0, 0, 0, 1, m_id, m_id));
            return STEP_FAILED;
        }
        if (exhausted())
            return STEP_FAILED;
    }

    // Reach: the ability's range plus half of each personal space; once the
    // use started the target may step one cell further.
    const bool unlimited = !atPoint && ability[kUseAbilityTargetKind] == kUseTargetsUser;
    if (!unlimited) {
        // With range 10 and a personal space of 3 on both sides, the base is 11, each half space
        // is 1 and the target's share loses 1, giving a reach of 12.
        int64_t reach = int64_t(ItemBytes::U16(ability, kUseAbilityRange)) + 1;
        int32_t spaces = (PersonalSpace() - 1) >> 1;
        if (targetCreature != nullptr)
            spaces += ((targetCreature->PersonalSpace() - 1) >> 1) - 1;
        reach += atPoint ? spaces : (spaces & 0xFF);
        const int64_t d2 = UseCellDistanceSquared(m_position, point);
        // With a reach of 12, a squared distance of 160 exceeds 144 and makes the user walk before
        // the start, but once started the limit is 13 squared, 169, and the use goes on.
        bool walk = (d2 > reach * reach && m_bUseItemStarted == 0) || d2 > (reach + 1) * (reach + 1);
        // Only points and creatures need a clear line of sight; other objects need distance alone.
        // Having no area counts as blocked.
        if (!walk && (atPoint || targetCreature != nullptr)) {
            const CPoint from = atPoint ? point : target->m_position;
            walk = m_area == nullptr
                   || !m_area->HasLineOfSight(from, m_position, GetVisibleTerrainTable(), 0, GetVisualRange());
        }
        if (walk) {
            // The end of the walk is not the end of the action: a finished walk is turned into 1
            // so that the use continues on a later step. Other results, failure included, pass
            // through.
            const int16_t walked = atPoint ? WalkToPoint(point) : MoveToObject(target);
            return walked == STEP_FINISHED ? int16_t(1) : walked;
        }
    }

    // In reach: stand and turn.
    GamePostMessage(new CMessageDropPath(m_id, m_id));
    // At a point the use counts as started before the turn, and each step waits until the facing
    // is right. On an object it waits for the turn only before the start; afterwards it just keeps
    // turning, so a moving target cannot hold up the preparation.
    if (atPoint) {
        m_bUseItemStarted = 1;
        if (m_nDirection != GetDirectionTo(point)) {
            GamePostMessage(new CMessageSetDirection(point, m_id, m_id));
            return STEP_BUSY;
        }
    } else {
        if (m_bUseItemStarted == 0 && m_nDirection != GetDirectionTo(point)) {
            GamePostMessage(new CMessageSetDirection(point, m_id, m_id));
            return STEP_BUSY;
        }
        GamePostMessage(new CMessageSetDirection(point, m_id, m_id));
        m_bUseItemStarted = 1;
    }

    // The casting counter: a use waits for one still running from an
    // earlier cast or use, then re-arms it.
    if (m_nCastCounter == -1) {
        m_nCastCounter = 0;
        m_bCastingStarted = 1;
    } else if (m_nActionStepCount == 0) {
        m_bCastingStarted = 0;
    }
    // Only a use on an object can skip the preparation; at a point the same item type still waits
    // the full 20.
    const int32_t preparation = !atPoint && item->GetItemType() == kUseInstantItemType ? 0 : kUsePreparation;
    // A step count of 19 still waits and 20 passes, provided the counter was claimed.
    if (m_nActionStepCount < preparation || m_bCastingStarted == 0)
        return 1;

    // The release.
    if (atPoint || target != this) {
        // Using an item on oneself keeps invisibility and sanctuary.
        BreakInvisibility();
        if ((ability[kUseAbilitySanctuaryByte] & kUseEndsSanctuary) != 0)
            BreakSanctuary();
    }
    // Becoming visible may have run scripts; the item must still be there.
    if (slot < 0 || slot >= kSlotCount || m_items[slot] != item || item->GetAbility(abilityIndex) != ability)
        return STEP_FAILED;
    const uint16_t projectileId = unlimited ? kUseUnlimitedProjectile : ItemBytes::U16(ability, kUseAbilityProjectile);
    // Held here while the effects are loaded, then moved into AnnounceAndFire; the pointer is
    // empty after that and must not be used again.
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(projectileId, this));
    const bool flagged = (item->GetItemFlags() & 0x1) != 0;
    const int32_t effects = ItemBytes::U16(ability, kUseAbilityEffectCount);
    for (int32_t n = 0; n < effects; ++n) {
        CGameEffect* effect = item->GetAbilityEffect(abilityIndex, n, this);
        if (effect == nullptr)
            continue;
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = point;
        // The bit is set or cleared explicitly, so it reflects the item's flag whatever the effect
        // already carried.
        if (flagged)
            effect->m_flags |= kUseEffectFromFlaggedItem;
        else
            effect->m_flags &= ~kUseEffectFromFlaggedItem;
        // Freed here because it is dropped before Deliver receives it.
        if (atPoint && effect->m_targetType == 7) {
            delete effect;
            continue;
        }
        SpellDelivery::Deliver(*this, effect, projectile.get(), target, false, false);
    }
    const int32_t targetId = atPoint ? -1 : target->m_id;
    SpellDelivery::AnnounceAndFire(*this, std::move(projectile), projectileId, targetId, point, kUseFireHeight);

    // Must run before the charge is spent, while the item is sure to exist.
    FireAtExtraTargets(
        atPoint, [&](const CPoint& extra) { FireItemAtPoint(item, abilityIndex, extra); },
        [&](CGameObject* extra) { FireItemAtObject(item, abilityIndex, extra); });

    // The item's own use animation, when the table names one.
    if (game != nullptr) {
        const C2DATable& table = game->m_ruleTables.m_tabITEMANIM;
        const CString& cell = table.GetAt("SEQUENCE", item->GetResRef().GetResRefStr());
        if (!cell.IsEmpty() && cell != table.GetDefault())
            GamePostMessage(new CMessageSetSequence(uint8_t(cell[0]), m_id, m_id));
    }

    // The charge: a count already at 0 stays there rather than wrapping to a
    // full count.
    const uint16_t left = item->GetUsageCount(abilityIndex);
    if (left != 0)
        item->SetUsageCount(abilityIndex, uint16_t(left - 1));
    // Spending the charge may destroy or replace the item.
    m_pUseItemActionItem = nullptr;
    UseItemCharges(slot, abilityIndex);
    // From here on the item and ability pointers must not be read; only values copied earlier are
    // used.
    if (charges != 0) {
        UpdateQuickSlotCount(quickKey, -1, 0, 0);
        RefreshButtonArray(255);
    }
    AutoPause(kUsePauseItemUsed);
    return STEP_FINISHED;
}
