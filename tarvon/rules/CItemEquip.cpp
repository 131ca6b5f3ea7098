// Putting an item's look and equipping effects on a creature and taking
// them off again.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/ItemBytes.h"

using ItemBytes::U16;
using ItemBytes::U32;

namespace {

// Equip and Unequip switch on these values, and GetAnimationSlot's declaration promises the same
// numbers to other callers, so they must not be renumbered.
enum AnimationPart : int32_t { kPartNone = 0, kPartArmor = 1, kPartHeadgear = 2, kPartShield = 3, kPartWeapon = 4 };

// The values a weapon part goes back to when it is taken off.
constexpr uint16_t kEmptyWeaponValues[6] = {34, 33, 33, 0, 0, 0};

// Header flag bits the weapon part takes.
constexpr uint32_t kFlagHideOffHand = 0x1000;

// The six weapon-animation values of an ability.
struct WeaponValues {
    // The six values are 16-bit words at 0x2C to 0x37, the last 12 bytes of a 56-byte ability
    // record. The pointer must not be null.
    explicit WeaponValues(const uint8_t* ability)
    {
        for (int i = 0; i < 6; ++i)
            m_values[i] = U16(ability, 0x2C + 2 * i);
    }
    uint16_t m_values[6];
};

} // namespace

// Reduces the item's type to a body part and cuts the letters that pick its look from the header.
// Equip uses both results, while Unequip uses the part alone.
int32_t CItem::GetAnimationSlot(CString& sCode, const CGameSprite* pCreature) const
{
    // Emptied first, so that each early return leaves no letters from an earlier item.
    sCode.Empty();
    const CResItem* res = Data();
    if (res == nullptr)
        return kPartNone;
    const uint8_t* header = res->m_pHeader;
    uint16_t type = GetItemType();
    if (type >= 39) {
        CVasGame* game = GameGetGame();
        // Types from 39 on have no fixed meaning here, so the slot from the rule tables chooses a
        // built-in type to stand for them. Slot 9, for example, is handled as a shield from here
        // on. Without a game the slot is 0 and the item shows nothing.
        switch (game ? game->m_ruleTables.GetItemTypeSlot(type) : 0) {
        case 1: type = kTypeArmor; break;
        case 6: type = kTypeHeadgear; break;
        case 9: type = kTypeShield; break;
        case 35: type = 15; break;
        default: return kPartNone;
        }
    }
    int32_t part = kPartNone;
    bool letters = true;
    switch (type) {
    case kTypeArmor: part = kPartArmor; break;
    case kTypeHeadgear: part = kPartHeadgear; break;
    case kTypeShield: part = kPartShield; break;
    // These two types are drawn as weapons but supply no letters, so sCode stays empty for them.
    case 24:
    case 28:
        part = kPartWeapon;
        letters = false;
        break;
    default:
        if ((type >= 15 && type <= 30))
            part = kPartWeapon;
        break;
    }
    if (part == kPartArmor) {
        // The armour letter shows on one kind of animation only: those with
        // 0x200 in bits 8-11 when the second letter is 'W', the others
        // otherwise.
        const bool kind = pCreature && (pCreature->m_animationId & 0xF00) == 0x200;
        // With 'W' as second letter, an animation id of 0x6200 shows the item's own letter and
        // 0x6100 shows '1'. Without a creature the item is handled as for the other animations.
        const bool showLetter = header[0x23] == 'W' ? kind : !kind;
        const char letter = showLetter ? char(header[0x22]) : '1';
        if (letter != '\0')
            sCode = CString(letter, 1);
    } else if (part != kPartNone && letters) {
        // The text from 0x22 up to a zero byte, never past the header.
        int end = 0x22;
        // The bound is needed because the text may have no zero byte before the header ends at
        // 0x72.
        while (end < 0x72 && header[end] != 0)
            ++end;
        sCode = CString(reinterpret_cast<const char*>(header + 0x22), end - 0x22);
    }
    // Blanks go before the cut, so that padding in front does not use up one of the two letters.
    sCode.TrimLeft();
    sCode.TrimRight();
    if (sCode.GetLength() > 2)
        sCode = sCode.Left(2);
    return part;
}

// Draws the item on the creature's animation and then adds its equipping effects. It can be
// entered again for the same creature while it runs, since drawing a main weapon may take the
// off-hand slot off and put it back.
void CItem::Equip(CGameSprite* pCreature, int32_t nSlot, int bSkipEffects)
{
    if (!m_resRef.IsValid() || pCreature == nullptr)
        return;
    if (nSlot == CGameSprite::kSlotOffHand && pCreature->IsTwoHandedWeaponSelected(GetItemType()))
        return;
    // Only the outermost call sets and releases the guard; a nested one leaves both flags alone.
    // There must be no return between here and the release at the end, or the creature would stay
    // marked as equipping.
    const bool ownsGuard = !pCreature->m_bEquipInProgress;
    if (ownsGuard) {
        pCreature->m_bEquipInProgress = 1;
        pCreature->m_bEquipmentChanged = 0;
    }
    if (const CResItem* res = Data()) {
        if (CGameAnimationType* animation = pCreature->m_pAnimation) {
            CString code;
            const uint32_t flags = GetFlags();
            switch (GetAnimationSlot(code, pCreature)) {
            case kPartArmor:
                // The letter may be missing, and code[0] needs at least one character, so '1'
                // stands in for it.
                animation->EquipArmor(code.IsEmpty() ? '1' : code[0], pCreature->GetEquipColors());
                break;
            case kPartHeadgear: animation->EquipHeadgear(code, pCreature->GetEquipColors()); break;
            case kPartShield: animation->EquipShield(code, pCreature->GetEquipColors()); break;
            case kPartWeapon:
                if (nSlot == CGameSprite::kSlotOffHand) {
                    // The off-hand mark is added after the cut to two letters and so makes a
                    // third: "S1" becomes "S1O".
                    code += "O";
                    const int32_t selected = pCreature->m_nSelectedWeaponAbility;
                    // The selected index may lie beyond this item's abilities. With index 2
                    // selected and a single ability, ability 0 supplies the look.
                    const uint8_t* ability = GetAbility(selected < GetAbilityCount() ? selected : 0);
                    if (ability)
                        animation->EquipWeapon(code, pCreature->GetEquipColors(),
                                               flags | CGameAnimationType::kWeaponOffHand, WeaponValues(ability).m_values);
                } else if (const uint8_t* ability = GetAbility(pCreature->m_nSelectedWeaponAbility)) {
                    CItem* offHand = pCreature->m_items[CGameSprite::kSlotOffHand];
                    uint32_t weaponFlags = flags;
                    // The bit is passed on only while the off-hand slot is empty.
                    if (offHand)
                        weaponFlags &= ~kFlagHideOffHand;
                    const bool twoHanded = (flags & kFlagTwoHanded) != 0;
                    if (offHand && (pCreature->m_bUseCurrentStats || twoHanded)) {
                        const uint16_t abilityType = U16(ability, 0);
                        const bool ranged = abilityType == 2 || abilityType == 4;
                        // A two-handed weapon keeps the off-hand item off. A one-handed weapon of
                        // ability type 2 or 4 lets a shield return but not another item, and with
                        // other ability types whatever was there returns. This is settled before
                        // UnequipSlot, so the item pointer is not used after the slot has changed.
                        const bool putBack = !twoHanded && !(ranged && offHand->GetItemType() != kTypeShield);
                        pCreature->UnequipSlot(CGameSprite::kSlotOffHand, bSkipEffects);
                        if (putBack)
                            pCreature->EquipSlot(CGameSprite::kSlotOffHand, bSkipEffects);
                    }
                    // The temporary WeaponValues lives until this call returns, which is as long
                    // as its array may be used.
                    animation->EquipWeapon(code, pCreature->GetEquipColors(), weaponFlags, WeaponValues(ability).m_values);
                }
                break;
            default: break;
            }
        }
        if (!bSkipEffects) {
            const bool markItem = (GetFlags() & 0x1) != 0;
            const int count = res->GetEquipEffectCount();
            for (int i = 0; i < count; ++i) {
                CGameEffect* effect = MakeEquipEffect(i);
                if (effect == nullptr)
                    continue;
                // The wearer is both source and originator. Unequip gives its effects the same ids
                // and source type before asking for removal, so the two places must change
                // together.
                effect->m_sourceId = pCreature->m_id;
                effect->m_originatorId = pCreature->m_id;
                effect->m_flags |= 0x2;
                // The bit is set or cleared explicitly, so a value already in the effect's flags
                // does not survive.
                if (markItem)
                    effect->m_flags |= 0x80000000u;
                else
                    effect->m_flags &= ~0x80000000u;
                effect->m_casterLevel = 10;
                effect->m_slotNum = nSlot;
                effect->m_sourceRes = m_resRef;
                effect->m_sourceType = 2;
                // Duration type 2 goes to list 2 and the others to list 1; Unequip asks for
                // removal of type 2 alone. The effect is handed over here and not deleted.
                pCreature->AddEffect(effect, effect->m_durationType == 2 ? 2 : 1, 0, 1);
            }
        }
    }
    if (ownsGuard) {
        // If the equipment changed meanwhile, the look is drawn once more. Effects are skipped so
        // that they are not added twice, and the guard is still held so that the inner call does
        // not start a further round.
        if (pCreature->m_bEquipmentChanged)
            Equip(pCreature, nSlot, 1);
        pCreature->m_bEquipInProgress = 0;
    }
}

// Makes each equipping effect again from the file as a pattern for finding the one on the
// creature, then sets the part's look back. The look is reset even when the effects are kept.
void CItem::Unequip(CGameSprite* pCreature, int32_t nSlot, int bRefreshStats, int bKeepEffects)
{
    if (!m_resRef.IsValid() || m_pRes == nullptr || pCreature == nullptr)
        return;
    const CResItem* res = Data();
    if (res == nullptr)
        return;
    if (!bKeepEffects) {
        const int count = res->GetEquipEffectCount();
        for (int i = 0; i < count; ++i) {
            CGameEffect* effect = MakeEquipEffect(i);
            if (effect == nullptr)
                continue;
            effect->m_sourceId = pCreature->m_id;
            effect->m_originatorId = pCreature->m_id;
            effect->m_sourceType = 2;
            if (!effect->m_sourceRes.IsValid())
                effect->m_sourceRes = m_resRef;
            if (effect->m_durationType == 2)
                pCreature->m_equipedEffectList.RemoveEffect(*effect, pCreature, 1);
            // The pattern stays owned here whether or not a removal was asked for.
            delete effect;
        }
        // An item with any equipping effect marks the stats as changed. They are worked out at
        // once only when the caller asks and the game clock stands still; while it runs, the mark
        // alone is left.
        if (count >= 1) {
            pCreature->m_bStatsChanged = 1;
            CVasGame* game = GameGetGame();
            const bool clockRunning = game && game->m_worldTime.m_active;
            if (bRefreshStats && !clockRunning)
                pCreature->RefreshDerivedStats(1);
        }
    }
    if (CGameAnimationType* animation = pCreature->m_pAnimation) {
        CString code;
        switch (GetAnimationSlot(code, pCreature)) {
        // Bare armour is the letter '1' and not an empty code, matching what GetAnimationSlot and
        // Equip fall back to.
        case kPartArmor: animation->EquipArmor('1', pCreature->GetEquipColors()); break;
        case kPartHeadgear: animation->EquipHeadgear(CString(), CEquipColors::Blank()); break;
        case kPartShield: animation->EquipShield(CString(), CEquipColors::Blank()); break;
        case kPartWeapon:
            // The flag tells which hand to empty, so an off-hand weapon does not clear the main
            // one.
            animation->EquipWeapon(CString(), CEquipColors::Blank(),
                                   nSlot == CGameSprite::kSlotOffHand ? CGameAnimationType::kWeaponOffHand : 0,
                                   kEmptyWeaponValues);
            break;
        default: break;
        }
    }
}
