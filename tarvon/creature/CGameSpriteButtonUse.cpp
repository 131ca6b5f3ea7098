// What a click on an action-bar button asks of the creature: switching to
// a quick weapon, or readying a spell, item ability or special action,
// which either starts the game's target pick or acts at once on the
// creature itself; and using an item's ability on itself.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int16_t kActionCastSpell = 31;
constexpr int16_t kActionUseItem = 34;
constexpr int16_t kActionSpecialAbility = 191;
constexpr int16_t kActionUseInnate = 113;
constexpr int16_t kButtonOrderHold = 75;
constexpr int32_t kFeedbackNotHere = 73;
constexpr int32_t kFeedbackDrained = 65;
constexpr int16_t kTriggerDrained = 9;
constexpr uint32_t kAreaNoItemsOrSpells = 0x4;
constexpr uint8_t kAttackCursor = 12;
constexpr uint8_t kTargetCursor = 20;
constexpr int32_t kOpcodeCastAtPoint = 148;
constexpr uint16_t kProjectileNone = 1;
// These three are byte offsets into an ability record, read as 16-bit values; spells and items
// keep the projectile at different places.
constexpr int kButtonSpellProjectile = 0x26;
constexpr int kButtonItemProjectile = 0x2A;
constexpr int kButtonItemDepletion = 0x24;
// Depletion code 3: the ability stops when its charges are used up and the
// item stays, drained (code 1, which makes it vanish, is UseItemCharges').
constexpr uint16_t kDepletionStops = 3;
constexpr uint8_t kAddEffectToArea = 0x4;
constexpr uint8_t kAddEffectToSelf = 0x2;

// Pick kinds of the game's targeting record.
constexpr int16_t kPickKindObject = 0;
constexpr int16_t kPickKindPoint = 1;
constexpr int16_t kPickModeNone = 0;
constexpr int16_t kPickModeAbility = 1;
constexpr int16_t kPickModeItem = 2;

// Only the instance id is filled in, which makes the creature the object of its own action.
CAIObjectType ButtonSelf(const CGameSprite& creature)
{
    CAIObjectType self;
    self.m_instance = creature.m_id;
    return self;
}

bool ButtonPartyMember(const CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetPortraitSlot(creature.m_id) != -1;
}

// Bar buttons are refused in areas that forbid items and spells.
bool RefusedHere(CGameSprite& creature)
{
    if (!ButtonPartyMember(creature) || creature.m_area == nullptr
        || (creature.m_area->GetAreaFlags() & kAreaNoItemsOrSpells) == 0)
        return false;
    creature.DisplayFeedback(kFeedbackNotHere);
    return true;
}

} // namespace

// Reads m_currentButton, so the button must be stored there first. Targets left from an earlier
// pick are dropped, and the points are deleted because their list owns them.
void CGameSprite::StartButtonPick(int16_t kind, int16_t mode)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    game->m_nPickKind = kind;
    game->m_nActionMode = mode;
    game->m_lstActionObjects.RemoveAll();
    while (!game->m_lstActionPoints.IsEmpty())
        delete static_cast<CPoint*>(game->m_lstActionPoints.RemoveHead());
    // The pick's targets end in the order of this button.
    m_pendingButton.m_type = int16_t(m_currentButton.m_nKind);
    m_pendingButton.m_param1 = m_currentButton.m_nSlot;
    m_pendingButton.m_param2 = m_currentButton.m_nAbility;
    m_pendingButton.m_res = m_currentButton.m_resRef;
}

void CGameSprite::QueueButtonAction(const CAIAction& action)
{
    if (CVasGame* game = GameGetGame())
        game->ResetPendingPick();
    // Clearing comes before inserting; the other way round the new action would be open to removal
    // along with the old ones.
    ClearActions(0);
    m_nOrderHold = kButtonOrderHold;
    m_nOrderTarget = -1;
    InsertAction(action);
    m_bOrderGiven = 1;
}

// A click on the weapon already in hand starts an attack pick, while another weapon is only
// switched to. With slot 36 selected, a quick weapon in slot 36 starts the pick and one in slot 37
// does not. An occupied magic weapon slot goes straight to the pick and changes no weapon.
void CGameSprite::SelectQuickWeapon(int32_t n)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || n < 0 || n >= kQuickWeapons)
        return;
    bool attack = m_items[kSlotMagicWeapon] != nullptr;
    if (!attack) {
        const CButtonData& quick = m_quickWeapons[n];
        // An empty quick slot holds -1, which must be caught here because the uint8_t casts below
        // would turn it into 255.
        if (quick.m_nSlot == -1 || quick.m_nAbility == -1)
            return;
        game->ResetPendingPick();
        // Compared before SetSelectedWeapon, so that the test sees the weapon held at the time of
        // the click. The ability is not compared: another ability of the same slot also leads to
        // the attack pick.
        attack = m_nSelectedWeaponSlot == quick.m_nSlot;
        m_chosenWeaponSlot = uint8_t(quick.m_nSlot);
        m_chosenWeaponAbility = uint8_t(quick.m_nAbility);
        SetSelectedWeapon(quick.m_nSlot, quick.m_nAbility, 1, 1);
        m_bOrderGiven = 1;
    }
    if (!attack)
        return;
    // The game's record is filled in directly here, so m_pendingButton keeps its value, unlike in
    // StartButtonPick.
    game->m_nPickKind = kPickKindObject;
    game->m_nActionMode = kPickModeItem;
    game->m_lstActionObjects.RemoveAll();
    game->m_nCursorNumber = kAttackCursor;
    game->m_sPickText = CString();
    game->m_nActionTargetCount = -1;
}

void CGameSprite::SelectQuickSpell(int32_t n, int32_t bNoImmediate)
{
    if (n >= 0 && n < kQuickSpells)
        SelectSpellButton(m_quickSpells[n], bNoImmediate);
}

void CGameSprite::SelectQuickItem(int32_t n, int32_t bNoImmediate)
{
    if (n >= 0 && n < kQuickItems)
        SelectItemButton(m_quickItems[n], bNoImmediate);
}

// The button is copied into m_currentButton and later steps read that copy. Target type 5 queues a
// cast on the creature itself, 7 fires at once and 6 does nothing further.
void CGameSprite::SelectSpellButton(const CButtonData& button, int32_t bNoImmediate)
{
    m_currentButton = button;
    if (RefusedHere(*this))
        return;
    // PrepareButtonTarget runs even with bNoImmediate set, so the pick state is still changed;
    // only the immediate act is held back.
    if (PrepareButtonTarget() != 0 || bNoImmediate)
        return;
    if (m_currentButton.m_targetType == 5) {
        QueueButtonAction(CAIAction(kActionCastSpell, ButtonSelf(*this), m_currentButton.m_resRef.GetResRefStr()));
    } else if (m_currentButton.m_targetType == 7) {
        FireSpellAtObject(m_currentButton.m_resRef, this);
        // Firing directly bypasses the action queue, so the memorised spell is updated here.
        CSpell spell(m_currentButton.m_resRef);
        ToggleMemorizedSpell(spell, 0);
    }
}

// Follows the same path as SelectSpellButton, but type 7 hands over to UseItemAbility, which
// handles the charges as well.
void CGameSprite::SelectItemButton(const CButtonData& button, int32_t bNoImmediate)
{
    m_currentButton = button;
    if (RefusedHere(*this))
        return;
    if (PrepareButtonTarget() != 0 || bNoImmediate)
        return;
    if (m_currentButton.m_targetType == 5)
        QueueButtonAction(
            CAIAction(kActionUseItem, ButtonSelf(*this), m_currentButton.m_nSlot, m_currentButton.m_nAbility, 0));
    else if (m_currentButton.m_targetType == 7)
        UseItemAbility(m_currentButton.m_resRef, m_currentButton.m_nSlot, m_currentButton.m_nAbility);
}

// Here the button's kind picks the act, not its target type, so types 5, 6 and 7 behave alike once
// PrepareButtonTarget returns 0. RefusedHere is not consulted.
void CGameSprite::SelectSpecialButton(const CButtonData& button, int32_t bNoImmediate)
{
    m_currentButton = button;
    if (PrepareButtonTarget() != 0 || bNoImmediate)
        return;
    const CString name = m_currentButton.m_resRef.GetResRefStr();
    switch (m_currentButton.m_nKind) {
    case CButtonData::kKindSpecialAbility:
        m_nCastCounter = -1;
        QueueButtonAction(CAIAction(kActionSpecialAbility, ButtonSelf(*this), name));
        break;
    case CButtonData::kKindInnate:
        QueueButtonAction(CAIAction(kActionUseInnate, ButtonSelf(*this), name));
        break;
    case CButtonData::kKindCastAtOnce: {
        FireSpellAtObject(m_currentButton.m_resRef, this);
        CSpell spell(m_currentButton.m_resRef);
        ToggleMemorizedSpell(spell, 0);
        break;
    }
    default:
        break;
    }
}

// Returns 0 only for types 5, 6 and 7, telling the caller it may act now. 1 means that a pick has
// been started or that there is nothing to do, as with type 2, an unknown type or no game.
int32_t CGameSprite::PrepareButtonTarget()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    // Shapes shown for an earlier button go first, whatever the new type turns out to be.
    if (m_area != nullptr)
        m_area->m_view.ClearTargetShapes();
    const uint8_t type = m_currentButton.m_targetType;
    switch (type) {
    case 1:
        if (m_area != nullptr)
            ShowButtonArea(m_currentButton);
        StartButtonPick(kPickKindObject, kPickModeItem);
        break;
    case 2:
        return 1;
    case 3:
        StartButtonPick(kPickKindPoint, kPickModeItem);
        break;
    case 4:
        if (m_area != nullptr)
            ShowButtonArea(m_currentButton);
        StartButtonPick(kPickKindObject, kPickModeAbility);
        break;
    case 5:
    case 6:
    case 7:
        // No target is needed, but the pick is still reset so that one left from another button
        // does not linger, and the button bar is restored.
        StartButtonPick(kPickKindObject, kPickModeNone);
        game->m_cButtonArray.m_nActiveFunction = CVasButtonArray::kFunctionEmpty;
        game->m_cButtonArray.RestoreState();
        return 0;
    default:
        return 1;
    }
    game->m_nCursorNumber = kTargetCursor;
    game->m_sPickText = CString();
    // A count of 0 or 1 is stored as -1, while 3 stays 3.
    game->m_nActionTargetCount = m_currentButton.m_targetCount < 2 ? -1 : m_currentButton.m_targetCount;
    return 1;
}

// Draws the area through a temporary projectile that is never fired and is deleted on return.
// Callers check m_area beforehand.
void CGameSprite::ShowButtonArea(const CButtonData& button)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->GetOptions()->m_bShowAOE == 0)
        return;
    // Only spells use the caster's level; for other buttons level 1 is passed on, which also
    // reaches a spell cast by an item's feature.
    int32_t level = 1;
    if (button.m_nKind == CButtonData::kKindSpell) {
        CSpell spell(button.m_resRef);
        level = GetCasterLevel(&spell, 1);
    }
    std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(GetButtonProjectile(button, level), this));
    if (projectile == nullptr)
        return;
    projectile->m_position = m_position;
    projectile->AddTargetingOverlay(m_area);
}

// Gives 0 when the spell or ability cannot be found. An item whose own value is 1 is searched for
// a feature that casts a spell, and the call then repeats with that spell; since the second call
// takes the spell branch, it goes no deeper.
uint16_t CGameSprite::GetButtonProjectile(const CButtonData& button, int32_t level)
{
    if (button.m_nKind == CButtonData::kKindSpell) {
        CSpell spell(button.m_resRef);
        if (!spell.IsValid() || spell.GetAbilityCount() < 1)
            return 0;
        const uint8_t* ability = spell.GetAbility(CGameEffect::ChooseSpellAbility(spell, level, 0));
        return ability != nullptr ? ItemBytes::U16(ability, kButtonSpellProjectile) : 0;
    }
    CItem item(button.m_resRef);
    const uint8_t* ability = item.GetAbility(button.m_nAbility);
    if (ability == nullptr)
        return 0;
    uint16_t projectile = ItemBytes::U16(ability, kButtonItemProjectile);
    if (projectile != kProjectileNone)
        return projectile;
    // A feature casting a spell at a point answers with that spell's.
    const int32_t features = ItemBytes::U16(ability, 0x1E);
    // The loop does not stop at the first match, so the last casting feature decides. With none,
    // the value 1 is returned.
    for (int32_t f = 0; f < features; ++f) {
        std::unique_ptr<CGameEffect> effect(item.GetAbilityEffect(button.m_nAbility, f, this));
        if (effect == nullptr || effect->m_effectId != kOpcodeCastAtPoint)
            continue;
        CButtonData cast;
        cast.m_nKind = CButtonData::kKindSpell;
        cast.m_resRef = effect->m_res;
        // Non-zero flags cast at the level passed in; otherwise the effect's amount is the level.
        projectile = GetButtonProjectile(cast, effect->m_dWFlags != 0 ? level : effect->m_effectAmount);
    }
    return projectile;
}

// Applies the ability's effects with the creature as both source and target, then uses up a
// charge. Nothing happens if the slot no longer holds the item named by the button.
void CGameSprite::UseItemAbility(const CResRef& name, int32_t slot, int32_t ability)
{
    CItem* item = ItemInSlot(slot);
    const uint8_t* use = item != nullptr && item->GetResRef() == name ? item->GetAbility(ability) : nullptr;
    if (use == nullptr)
        return;
    CButtonData key;
    key.m_nKind = CButtonData::kKindItemAbility;
    key.m_nSlot = int16_t(slot);
    key.m_nAbility = int16_t(ability);
    // Read now because UseItemCharges may make the item vanish, and the answer is needed after
    // that call. A maximum of zero means the ability has no charges to count.
    const bool charged = item->GetMaxUsageCount(ability) != 0;
    // A drained item applies no effects: the creature gets the feedback and a trigger, and the
    // quick slot is brought up to date.
    if (ItemBytes::U16(use, kButtonItemDepletion) == kDepletionStops && item->GetUsageCount(ability) == 0 && charged) {
        DisplayFeedback(kFeedbackDrained);
        CAITrigger drained(kTriggerDrained, 0);
        GamePostMessage(new CMessageSetTrigger(drained, m_id, m_id));
        UpdateQuickSlotCount(key, -1, 0, 0);
        RefreshButtonArray(255);
        return;
    }
    const int32_t features = ItemBytes::U16(use, 0x1E);
    for (int32_t f = 0; f < features; ++f) {
        // The effect stays owned by this loop and is deleted at the end of the pass, except where
        // it is released to a message.
        std::unique_ptr<CGameEffect> effect(item->GetAbilityEffect(ability, f, this));
        if (effect == nullptr)
            continue;
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = m_position;
        const uint8_t specific = GetAIType().m_specific;
        switch (effect->m_targetType) {
        case 3:
            AddEffectToParty(effect.get());
            break;
        case 4:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 0, 0, -1, kAddEffectToArea);
            break;
        case 5:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 1, 0, 0, -1, kAddEffectToArea);
            break;
        // Type 6 depends on the user: a party member affects the party, while another creature
        // passes its own m_specific to the area, as type 7 does for everyone.
        case 6:
            if (ButtonPartyMember(*this))
                AddEffectToParty(effect.get());
            else if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 1, specific, -1, kAddEffectToArea);
            break;
        case 7:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 1, specific, -1, kAddEffectToArea);
            break;
        case 8:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 0, 0, m_id, kAddEffectToArea);
            break;
        case 1:
        case 2:
        case 9:
            // release() hands the effect to the message, so the unique_ptr must not delete it as
            // well.
            GamePostMessage(new CMessageAddEffect(effect.release(), kAddEffectToSelf, m_id, m_id));
            break;
        default:
            break;
        }
    }
    const uint16_t count = item->GetUsageCount(ability);
    // Stops at zero: 3 becomes 2, and 0 stays 0 instead of wrapping to 65535.
    item->SetUsageCount(ability, uint16_t(count > 0 ? count - 1 : 0));
    // The item pointer must not be used after this call, so the lines below rely on key and
    // charged alone.
    UseItemCharges(slot, int16_t(ability));
    if (charged) {
        UpdateQuickSlotCount(key, -1, 0, 0);
        RefreshButtonArray(255);
    }
}
