// Which weapon a creature fights with: the best melee ability by its damage
// score, the first ranged ability it can fire, or more ammunition once the
// selected runs out; and the selection itself, which moves the equip
// effects from the old weapon to the new one.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"
#include "tarvon/ui/CButtonData.h"

#include <cstdlib>
#include <string>

namespace {

constexpr uint8_t kChoiceMelee = 1;
constexpr uint8_t kChoiceRanged = 2;
constexpr uint16_t kChoiceShield = 12;
constexpr uint32_t kChoiceHoldsOffHand = 0x10;
// The style numbers serve as proficiency numbers too: SelectBestWeapon passes the same value to
// GetProficiency and to GetWeaponStyleBonus.
constexpr int32_t kStyleTwoHanded = 111;
constexpr int32_t kStyleSwordAndShield = 112;
constexpr int32_t kStyleSingle = 113;
constexpr int32_t kStyleTwoWeapons = 114;
constexpr uint32_t kChoiceStrengthFlags = 0x1 | 0x4;
// These are byte offsets into an ability's raw data. Sides and count are read as single bytes, the
// damage bonus and effect count as 16 bits, and the flags as 32 bits.
constexpr int kChoiceDiceSides = 0x16;
constexpr int kChoiceDiceCount = 0x18;
constexpr int kChoiceDamageBonus = 0x1A;
constexpr int kChoiceEffectCount = 0x1E;
constexpr int kChoiceFlags = 0x26;
constexpr int32_t kChoiceLocationWeapon = 1;
constexpr uint8_t kChoicePlayerEA = 2;
// Ammunition the player keeps for deliberate use: taken only by name, or
// when "Ranged Weapon Switching" allows any.
constexpr uint32_t kChoiceKeptFromSwitching = 0x40;

// A rule-table cell by the row's label (a number) and the column's
// position; the table's default outside it.
int32_t ChoiceRowCell(const C2DATable& table, int32_t row, int column)
{
    const std::string label = std::to_string(row);
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label.c_str())
            return std::atoi(table.GetAtPosition(column, j));
    return std::atoi(table.GetDefault());
}

} // namespace

namespace {

constexpr uint32_t kChoiceKeptInHand = 0x10;
constexpr int32_t kFeedbackCannotSwitch = 12;
constexpr uint8_t kSequenceReady = 7;
constexpr uint8_t kChoiceTypeByte = 0;

// The (slot, ability) pairs a chain of nested selections is trying: a
// fallback that leads back to one of them would never end.
struct WeaponChoiceChain {
    // Links live on the stack of the nested SelectWeaponInChain calls, each pointing to its
    // caller's. They are valid only while those calls run and must not be stored.
    int32_t slot;
    int32_t ability;
    const WeaponChoiceChain* outer;
    // The search starts with the link itself and goes outward. Slot and ability must both match,
    // so another ability of the same item is still a fresh choice.
    bool Holds(int32_t s, int32_t a) const
    {
        for (const WeaponChoiceChain* link = this; link != nullptr; link = link->outer)
            if (link->slot == s && link->ability == a)
                return true;
        return false;
    }
};

bool IsQuiverSlot(int32_t slot)
{
    return slot >= CGameSprite::kSlotFirstQuiver && slot <= CGameSprite::kSlotLastQuiver;
}

bool IsLauncherAbility(const uint8_t* ability)
{
    return ability != nullptr && ability[kChoiceTypeByte] == CGameSprite::kAbilityTypeLauncher;
}

} // namespace

// Starts a new chain. The result is 1 when the choice was already selected, was equipped, or is a
// launcher for which fitting ammunition was found. It is 0 when the switch was refused or another
// weapon had to be tried instead.
int32_t CGameSprite::SetSelectedWeapon(int32_t slot, int32_t ability, int32_t bCheck, int32_t bFallback)
{
    return SelectWeaponInChain(slot, ability, bCheck, bFallback, nullptr);
}

// Slots outside the equipment (a quick button of a saved game, a message)
// hold nothing.
CItem* CGameSprite::ItemInSlot(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_items[slot] : nullptr;
}

// Takes off the old weapon, records the new choice and then equips it, or calls itself for
// ammunition or a fallback. The refusals come before anything is changed, so a refused switch
// leaves the old weapon equipped. The chain is passed as a void pointer because its type is local
// to this file.
int32_t CGameSprite::SelectWeaponInChain(int32_t slot, int32_t ability, int32_t bCheck, int32_t bFallback,
                                         const void* outerChain)
{
    // Both numbers are cut to a byte, as the m_chosenWeapon fields hold them, so -1 becomes 255.
    slot &= 0xFF;
    ability &= 0xFF;
    const auto* outer = static_cast<const WeaponChoiceChain*>(outerChain);
    // Say A is chosen while B is selected, and A, B and the fist all prove unusable. A falls back
    // to B, B to the fist, and the fist to its own old choice, which is B again. B is already in
    // the chain, so the calls end here.
    if (outer != nullptr && outer->Holds(slot, ability)) {
        // The chain came back to a choice it is already trying: the fist
        // (or no weapon at all) stays selected.
        m_nSelectedWeaponSlot = kSlotFist;
        m_nSelectedWeaponAbility = 0;
        m_chosenWeaponSlot = kSlotFist;
        m_chosenWeaponAbility = 0;
        m_bRefreshRequested = 1;
        return 0;
    }
    const WeaponChoiceChain chain{slot, ability, outer};
    const int32_t oldSlot = m_nSelectedWeaponSlot;
    const int32_t oldAbility = m_nSelectedWeaponAbility;
    // Choosing the present weapon again counts as success, and nothing is taken off or equipped a
    // second time.
    if (slot == oldSlot && ability == oldAbility)
        return 1;

    if (CItem* old = ItemInSlot(oldSlot)) {
        // While an item in the magic weapon slot is selected, no other slot can be chosen,
        // whatever bCheck says.
        if (oldSlot == kSlotMagicWeapon && slot != kSlotMagicWeapon)
            return 0;
        if (bCheck && (old->GetFlags() & kChoiceKeptInHand)) {
            CItem* asked = ItemInSlot(slot);
            const uint8_t* oldUse = old->GetAbility(oldAbility);
            const uint8_t* newUse = asked != nullptr ? asked->GetAbility(ability) : nullptr;
            // An item with this flag can be left only when both the old and the new choice are
            // ammunition or a launcher. That still allows changing arrows on the same bow, but not
            // going from the bow to a sword.
            if ((!IsQuiverSlot(oldSlot) && !IsLauncherAbility(oldUse))
                || (!IsQuiverSlot(slot) && !IsLauncherAbility(newUse))) {
                DisplayFeedback(kFeedbackCannotSwitch, 0, 0, 0, -1, 0, CString());
                return 0;
            }
        }
        // Ammunition was equipped along with its launcher, so both are taken off. The projectile
        // held for the attack goes with the launcher, and its pointer is cleared so that it is not
        // freed again.
        int16_t launcherSlot = -1;
        if (CItem* launcher = GetLauncher(old->GetAbility(oldAbility), launcherSlot)) {
            launcher->Unequip(this, launcherSlot, 1, 0);
            delete m_attackProjectile;
            m_attackProjectile = nullptr;
        }
        old->Unequip(this, oldSlot, 1, 0);
    }

    // The choice is recorded before it is known to be usable, because a nested call reads these
    // fields as its own old selection.
    m_nSelectedWeaponSlot = slot;
    m_nSelectedWeaponAbility = ability;
    m_chosenWeaponSlot = uint8_t(slot);
    m_chosenWeaponAbility = uint8_t(ability);

    int32_t result = 0;
    CItem* item = ItemInSlot(slot);
    const uint8_t* use = item != nullptr ? item->GetAbility(ability) : nullptr;
    bool usable = false;
    // The quivers are tried in order with up to three abilities each, and the first that suits
    // this launcher is selected in its place. The nested call equips the launcher with the
    // ammunition and sends the messages, so this one returns directly. With nothing to fire, the
    // launcher counts as unusable.
    if (use != nullptr && IsLauncherAbility(use)) {
        // A launcher is used through the first ammunition it fires.
        for (int quiver = kSlotFirstQuiver; quiver <= kSlotLastQuiver; ++quiver) {
            CItem* ammo = m_items[quiver];
            if (ammo == nullptr)
                continue;
            for (int32_t shot = 0; shot < 3; ++shot) {
                const uint8_t* fired = ammo->GetAbility(shot);
                if (fired == nullptr || IsLauncherAbility(fired) || !CanUseAmmoAbility(fired, item))
                    continue;
                SelectWeaponInChain(quiver, shot, bCheck, 1, &chain);
                return 1;
            }
        }
    } else if (use != nullptr && CanUseAmmoAbility(use, nullptr)) {
        int16_t launcherSlot = -1;
        // The launcher is equipped before its ammunition, in the same order in which the two are
        // taken off above.
        if (CItem* launcher = GetLauncher(use, launcherSlot))
            launcher->Equip(this, launcherSlot, 0);
        item->Equip(this, slot, 0);
        if (GameInSession() && CVasGame::IsControlledHere(this))
            GamePostMessage(new CMessageSpriteEquipment(this, m_id, m_id));
        usable = true;
        result = 1;
    }
    if (!usable) {
        // The first fallback is the previous weapon, selected with bFallback 0; if that fails as
        // well, the next is the fist. The result stays 0 even when the fallback works, because the
        // weapon asked for is not in use.
        if (bFallback) {
            SelectWeaponInChain(oldSlot, oldAbility, bCheck, 0, &chain);
        } else {
            SelectWeaponInChain(kSlotFist, 0, bCheck, 1, &chain);
            if (GameInSession() && CVasGame::IsControlledHere(this))
                GamePostMessage(new CMessageSpriteEquipment(this, m_id, m_id));
        }
    }
    if ((GetActiveStats().m_stateFlags & kStateDead) == 0)
        GamePostMessage(new CMessageSetSequence(kSequenceReady, m_id, m_id));
    m_bRefreshRequested = 1;
    return result;
}

// Tries ammunition of the preferred name, then any other the launcher fires, then a ranged ability
// of the launcher itself, and at last the best melee weapon. A null launcher matches no ammunition
// and goes straight to the last step.
void CGameSprite::SelectAmmunition(CItem* launcher, const CString& preferred)
{
    delete m_attackProjectile;
    m_attackProjectile = nullptr;
    // Only a player character's choice of the spent kind is kept.
    const CString name = GetAIType().m_ea == kChoicePlayerEA ? preferred : CString();
    CVasGame* game = GameGetGame();
    const bool flaggedToo = game != nullptr && game->GetOptions()->m_bRangedWeaponSwitching != 0;
    // The quiver with the largest stack the launcher fires, the earlier one
    // on equal counts; an empty stack never counts.
    const auto largest = [&](bool byName) {
        int32_t chosen = -1;
        uint16_t most = 0;
        for (int slot = kSlotFirstQuiver; slot <= kSlotLastQuiver; ++slot) {
            CItem* item = m_items[slot];
            const uint8_t* ability = item != nullptr ? item->GetAbility(0) : nullptr;
            if (ability == nullptr || ability[0] != kChoiceRanged || launcher == nullptr
                || !CanUseAmmoAbility(ability, launcher))
                continue;
            // In the pass by name only the name decides, so ammunition kept from switching can be
            // taken. The automatic pass skips such ammunition unless the option allows it.
            if (byName ? item->GetResRef().GetResRefStr() != name
                       : !flaggedToo && (item->GetFlags() & kChoiceKeptFromSwitching))
                continue;
            // With stacks of 20, 40 and 40 the second is chosen: 40 beats 20, but the third does
            // not beat an equal count.
            if (item->GetUsageCount(0) > most) {
                chosen = slot;
                most = item->GetUsageCount(0);
            }
        }
        return chosen;
    };
    // Without a name the automatic choice is the second pass, so that
    // ammunition kept for deliberate use is taken only when asked for.
    int32_t chosen = name.IsEmpty() ? -1 : largest(true);
    if (chosen == -1)
        chosen = largest(false);
    // The launcher is found by its pointer, not by its kind, so two equal bows are told apart. The
    // slot stays -1 when the launcher is null or not in the slots searched.
    int32_t launcherSlot = -1;
    for (int slot = kSlotFirstWeapon; slot < kSlotCount && launcher != nullptr; ++slot)
        if (m_items[slot] == launcher) {
            launcherSlot = slot;
            break;
        }
    if (chosen != -1) {
        SetSelectedWeapon(chosen, 0, 1, 1);
        // The launcher's quick-weapon button shows the ammunition now in use.
        if (launcherSlot != -1) {
            CGameButtonList* buttons = GetItemAbilityButtons(chosen, kChoiceLocationWeapon, 0);
            if (buttons != nullptr && !buttons->IsEmpty()) {
                // The button is copied out of the list, which is freed below.
                m_quickWeapons[launcherSlot - kSlotFirstWeapon] = *buttons->GetTail();
                CButtonData blank;
                blank.m_nName = -1;
                blank.m_nLauncherName = -1;
                blank.m_nTooltip = -1;
                UpdateQuickSlotCount(blank, 0, 0, 0);
                RefreshButtonArray(255);
            }
            FreeButtonList(buttons);
        }
        return;
    }
    // No ammunition: a sling or thrown weapon with a ranged ability of its
    // own is used alone.
    if (launcher != nullptr)
        for (int16_t index = 0; index < launcher->GetAbilityCount(); ++index) {
            // The first ability that passes ends the search, and the melee choice is not made
            // after it.
            const uint8_t* ability = launcher->GetAbility(index);
            if (ability == nullptr || ability[0] != kChoiceRanged || ability[1] != 0)
                continue;
            if (launcherSlot != -1)
                SetSelectedWeapon(launcherSlot, index, 1, 1);
            return;
        }
    // The launcher can no longer be used, so its button is emptied before a melee weapon takes
    // over.
    if (launcherSlot != -1)
        m_quickWeapons[launcherSlot - kSlotFirstWeapon] = CButtonData();
    SelectBestWeapon();
}

// Scores each melee ability by the highest damage its dice can roll plus its bonuses, and selects
// the best. An item in the magic weapon slot makes it fail without changing anything. Otherwise it
// reports finished, even if the selection itself falls back to another weapon.
int16_t CGameSprite::SelectBestWeapon()
{
    if (m_items[kSlotMagicWeapon] != nullptr)
        return STEP_FAILED;
    CVasGame* game = GameGetGame();
    const CRuleTables* rules = game != nullptr ? &game->m_ruleTables : nullptr;
    CItem* offHand = m_items[kSlotOffHand];
    // Used below only for a one-handed weapon with something in the off hand; two-handed weapons
    // and an empty off hand have styles of their own.
    const int32_t defaultStyle =
        offHand != nullptr && offHand->GetItemType() != kChoiceShield && !IsTwoHandedWeaponSelected(offHand->GetItemType())
            ? kStyleTwoWeapons
            : kStyleSwordAndShield;
    const CEffectiveStats& stats = m_derivedStats;
    // The strength bonus is the same for each weapon, so it is looked up once. It is the sum of
    // the normal and the extra strength tables, or 0 without rules.
    const int32_t strength = rules != nullptr ? ChoiceRowCell(rules->m_tabSTRMOD, stats.m_strength, 1)
                                                    + ChoiceRowCell(rules->m_tabSTRMODEX, stats.m_strengthExtra, 1)
                                              : 0;

    int32_t bestSlot = -1;
    int32_t bestAbility = 0;
    // Starting at 0 and comparing with >= means that a negative score is never taken and the later
    // of two equals wins: scores of 6, 8 and 8 select the third.
    int32_t best = 0;
    for (int slot = kSlotFirstWeapon; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr)
            continue;
        const int32_t style = (item->GetFlags() & CItem::kFlagTwoHanded) ? kStyleTwoHanded
                              : offHand == nullptr                        ? kStyleSingle
                                                                          : defaultStyle;
        int32_t styleBonus = 0;
        int32_t proficiencyBonus = 0;
        if (rules != nullptr) {
            rules->GetWeaponStyleBonus(style, GetProficiency(style), &styleBonus, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
            const int32_t own = item->GetProficiencyType();
            // An item that names no proficiency of its own gets its level from
            // GetWeaponProficiency instead.
            const int32_t level = own != 0 ? GetProficiency(own) : GetWeaponProficiency(item);
            proficiencyBonus = std::atoi(rules->m_tabWSPECIAL.GetAtPosition(1, level));
        }
        for (int32_t index = 0; index < item->GetAbilityCount(); ++index) {
            const uint8_t* ability = item->GetAbility(index);
            if (ability == nullptr || ability[0] != kChoiceMelee)
                continue;
            // The stored bonus is signed: 0xFFFF has to count as -1, not as 65535.
            int32_t bonus = int16_t(ItemBytes::U16(ability, kChoiceDamageBonus));
            if (ItemBytes::U32(ability, kChoiceFlags) & kChoiceStrengthFlags)
                bonus += strength;
            int32_t count = ability[kChoiceDiceCount];
            int32_t sides = ability[kChoiceDiceSides];
            GetAbilityDamageEffect(item, index, ItemBytes::U16(ability, kChoiceEffectCount), bonus, count, sides);
            // Dice and bonuses from an item's data may be anything: the sum
            // is taken in 64 bits before it becomes the 16-bit score.
            const int32_t score =
                int16_t(int64_t(proficiencyBonus) + styleBonus + bonus + int64_t(count) * int64_t(sides));
            if (score >= best) {
                best = score;
                bestSlot = slot;
                bestAbility = index;
            }
        }
    }
    // With no melee ability scoring 0 or more, the fist is selected.
    if (bestSlot != -1)
        SetSelectedWeapon(bestSlot, bestAbility, 1, 1);
    else
        SetSelectedWeapon(kSlotFist, 0, 1, 1);
    return STEP_FINISHED;
}

// Looks only at the quick weapon slots and at the first ability of each item, and takes the first
// that can be fired now. If there is none, the present selection stays.
void CGameSprite::SelectRangedWeapon()
{
    for (int slot = kSlotFirstWeapon; slot < kSlotFirstWeapon + kQuickWeapons && slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        const uint8_t* ability = item != nullptr ? item->GetAbility(0) : nullptr;
        if (ability != nullptr && ability[0] == kChoiceRanged && CanUseAmmoAbility(ability, nullptr)) {
            SetSelectedWeapon(slot, 0, 1, 1);
            return;
        }
    }
}

// Ammunition in the quivers comes first, then weapons with a ranged ability of their own, then the
// best melee weapon. It fails only for a magic weapon or an off-hand item that cannot be put away;
// ending up with a melee weapon still counts as finished.
int16_t CGameSprite::EquipRangedWeapon()
{
    if (m_items[kSlotMagicWeapon] != nullptr)
        return STEP_FAILED;
    bool shieldHeld = false;
    // A flagged shield stays on the arm, so two-handed weapons are ruled out below. Any other
    // flagged item in the off hand stops the switch altogether.
    if (CItem* offHand = m_items[kSlotOffHand]; offHand != nullptr && (offHand->GetFlags() & kChoiceHoldsOffHand)) {
        if (offHand->GetItemType() != kChoiceShield)
            return STEP_FAILED;
        shieldHeld = true;
    }
    CVasGame* game = GameGetGame();
    // A party member who already has a ranged ability selected keeps it; creatures without a
    // portrait choose afresh.
    if (game != nullptr && game->GetPortraitSlot(m_id) != -1 && m_nSelectedWeaponSlot >= 0
        && m_nSelectedWeaponSlot < kSlotCount && m_items[m_nSelectedWeaponSlot] != nullptr) {
        const uint8_t* selected = m_items[m_nSelectedWeaponSlot]->GetAbility(m_nSelectedWeaponAbility);
        if (selected != nullptr && selected[0] == kChoiceRanged)
            return STEP_FINISHED;
    }
    auto fires = [&](CItem* item) {
        const uint8_t* ability = item != nullptr ? item->GetAbility(0) : nullptr;
        return ability != nullptr && ability[0] == kChoiceRanged
               && !(shieldHeld && (item->GetFlags() & CItem::kFlagTwoHanded)) && CanUseAmmoAbility(ability, nullptr);
    };
    for (int slot = kSlotFirstQuiver; slot <= kSlotLastQuiver; ++slot) {
        if (!fires(m_items[slot]))
            continue;
        SetSelectedWeapon(slot, 0, 1, 1);
        // The launcher's quick-weapon button shows the ammunition now in
        // use; ammunition thrown without a launcher has no such button.
        const int32_t launcherSlot = GetAmmoSlot(slot, 0);
        CGameButtonList* buttons = GetItemAbilityButtons(slot, kChoiceLocationWeapon, 0);
        // Only launchers in the quick weapon slots have a button here. The range is checked
        // because the slot becomes an index into m_quickWeapons.
        if (buttons != nullptr && !buttons->IsEmpty() && launcherSlot >= kSlotFirstWeapon
            && launcherSlot < kSlotFirstWeapon + kQuickWeapons)
            m_quickWeapons[launcherSlot - kSlotFirstWeapon] = *buttons->GetHead();
        FreeButtonList(buttons);
        RefreshButtonArray(255);
        return STEP_FINISHED;
    }
    for (int slot = kSlotFirstWeapon; slot < kSlotCount; ++slot)
        if (fires(m_items[slot])) {
            SetSelectedWeapon(slot, 0, 1, 1);
            return STEP_FINISHED;
        }
    SelectBestWeapon();
    return STEP_FINISHED;
}
