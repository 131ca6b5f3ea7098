// The bar's lists of a creature: its castable memorised spells and innate
// abilities (one button per spell, counting the castable copies), the item
// abilities it can use from its slots, and the spells a secondary-cast
// effect offers; and spending or giving back one memorised copy.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <memory>

namespace {

// Builds the button lists shown for a creature and keeps memorised copies in step when one is
// spent or given back. GetSpellButtonList walks either the item slots or the memorised lists,
// merging copies of one spell into a single counted button, and GetSecondaryCastButtons duplicates
// the offered buttons. Both return a new list that the caller owns, empty rather than null when
// nothing fits. ToggleMemorizedSpell flips the castable bit that the first of them reads, then
// updates the quick slots and refreshes the buttons.
constexpr int kSpellButtonLocation = 0x02;
constexpr int kSpellButtonIcon = 0x04;
constexpr int kSpellButtonTargetType = 0x0C;
constexpr int kSpellButtonTargetCount = 0x0D;
constexpr int kItemButtonIdentifyBits = 0x01;
constexpr int kItemButtonLocation = 0x02;
constexpr uint8_t kItemButtonNeedsIdentified = 0x01;
constexpr uint8_t kItemButtonNeedsUnidentified = 0x02;
constexpr uint32_t kItemButtonIdentified = 0x1;
constexpr uint32_t kItemButtonBothHands = 0x2;
constexpr uint16_t kItemButtonTypeFirstOnly = 11;
constexpr int32_t kOpcodeLearnSpell = 147;
constexpr int kItemButtonLocationItem = 3;
// A copy counts while it is castable (bit 1) and not disabled (bit 2).
constexpr uint32_t kCopyCastable = 0x1;
constexpr uint32_t kCopyMask = 0x3;
// Spells that may still be cast while casting is taken away.
constexpr uint32_t kSpellCastWhileBlocked = 0x4000;
// Which entry of the blocked spell types each list reads.
constexpr int kBlockedMage = 0;
constexpr int kBlockedPriest = 1;
constexpr int kBlockedInnate = 2;
constexpr int kBlockedAll = 3;
// The one mage spell that the bar names by its own text.
constexpr const char* kRenamedSpell = "SPWI110";
constexpr int32_t kRenamedSpellText = 11555;
constexpr int32_t kClassPriestByLevel = 21;
constexpr int32_t kClassMageByLevel = 19;

// Refuses an ability whose identify bits disagree with the item. With bits 0x01 an unidentified
// item is refused, with 0x02 an identified one; with both set the ability never appears, and with
// neither it always passes.
bool SpellButtonAllowed(const uint8_t* ability, const CItem& item)
{
    const bool identified = (item.GetItemFlags() & kItemButtonIdentified) != 0;
    const uint8_t bits = ability[kItemButtonIdentifyBits];
    return !((bits & kItemButtonNeedsIdentified) && !identified) && !((bits & kItemButtonNeedsUnidentified) && identified);
}

CResRef CopyName(const CCreatureFileMemorizedSpell& copy)
{
    return CResRef(reinterpret_cast<const uint8_t*>(copy.m_spellId));
}

} // namespace

// Kind 3 lists item abilities, kinds 2 and 4 list spells whose ability record carries that same
// number, and other kinds give an empty list. With bFirstOnly the walk ends at the first button,
// so a spell's count stays at 1.
CGameButtonList* CGameSprite::GetSpellButtonList(int32_t kind, int32_t bFirstOnly)
{
    auto* list = new CGameButtonList;
    if (kind == 3) {
        CVasGame* game = GameGetGame();
        const bool quickMapping = game != nullptr && game->GetOptions()->m_bStupidQuickItemStuff != 0;
        CItem* shield = m_items[kSlotOffHand];
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // Slots between 17 and the first weapon slot are never offered; 15 to 17 drop out as
            // well when the quick item option is on.
            if ((slot > 17 && slot < kSlotFirstWeapon) || (quickMapping && slot >= 15 && slot <= 17))
                continue;
            CItem* item = m_items[slot];
            if (item == nullptr)
                continue;
            // While the off hand is filled, an item needing both hands is passed over unless
            // IsTwoHandedWeaponSelected answers otherwise for the off-hand item's type.
            if (shield != nullptr && (item->GetFlags() & kItemButtonBothHands)
                && IsTwoHandedWeaponSelected(shield->GetItemType()) == 0)
                continue;
            // Each usable ability gets a button of its own; unlike spells, items are not merged or
            // counted here.
            for (int32_t a = 0; a < item->GetAbilityCount(); ++a) {
                const uint8_t* ability = item->GetAbility(a);
                if (ability == nullptr)
                    continue;
                if (item->GetItemType() == kItemButtonTypeFirstOnly) {
                    // A scroll's learning ability is not used from the bar.
                    std::unique_ptr<CGameEffect> first(item->GetAbilityEffect(a, 0, this));
                    if (first != nullptr && first->m_effectId == kOpcodeLearnSpell)
                        continue;
                }
                if (!SpellButtonAllowed(ability, *item) || ability[kItemButtonLocation] != kItemButtonLocationItem
                    || ability[0] == kAbilityTypeLauncher)
                    continue;
                // A ranged ability must also pass the ammunition test before it earns a button.
                if (ability[0] == kAbilityTypeRanged && !CanUseAmmoAbility(ability, nullptr))
                    continue;
                auto* button = new CButtonData;
                FillItemAbilityButton(*item, slot, a, *button);
                list->AddTail(button);
                if (bFirstOnly)
                    return list;
            }
        }
        return list;
    }
    if (kind != 2 && kind != 4)
        return list;

    const CEffectiveStats& stats = GetActiveStats();
    // Returns true once the list is complete (first-only).
    const auto walk = [&](CMemorizedSpellList& copies, int32_t casterFlag, int blocked, bool mage) {
        for (POSITION at = copies.GetHeadPosition(); at;) {
            const CCreatureFileMemorizedSpell* copy = copies.GetNext(at);
            // Both low bits must read exactly 1: flags 0x1 count, while 0x0 is spent and 0x3 is
            // disabled.
            if ((copy->m_flags & kCopyMask) != kCopyCastable)
                continue;
            const CResRef name = CopyName(*copy);
            CSpell spell(name);
            if (!spell.IsValid())
                continue;
            // When all casting is blocked a spell is left out altogether unless it carries the
            // exempting flag. A block on a single type only marks the button further down.
            if (stats.m_disableSpellType[kBlockedAll] && !(spell.GetFlags() & kSpellCastWhileBlocked))
                continue;
            // Held at 1 or more, so that an ability can be chosen even for a creature whose caster
            // level comes out as 0.
            const int32_t level = std::max(1, GetCasterLevel(&spell, casterFlag));
            const uint8_t* ability = spell.GetAbility(CGameEffect::ChooseSpellAbility(spell, level, -1));
            if (ability == nullptr)
                continue;
            CButtonData* same = nullptr;
            // Searches the whole list built so far, not just this level, so copies of one spell in
            // several memorised lists share a button.
            for (POSITION p = list->GetHeadPosition(); p && same == nullptr;) {
                CButtonData* listed = list->GetNext(p);
                if (listed->m_nKind == CButtonData::kKindSpell && listed->m_resRef == name)
                    same = listed;
            }
            // Handled before the location test, because a listed spell has already passed it.
            // Three castable copies thus end as one button with a count of 3.
            if (same != nullptr) {
                ++same->m_nCount;
                continue;
            }
            // Spells whose chosen ability belongs to another kind of list never become a button.
            if (ItemBytes::U16(ability, kSpellButtonLocation) != kind)
                continue;
            auto* button = new CButtonData;
            button->m_icon = CResRef(ability + kSpellButtonIcon);
            button->m_nName = spell.GetNameStrref();
            button->m_nTooltip = button->m_nName;
            button->m_nKind = CButtonData::kKindSpell;
            button->m_resRef = name;
            button->m_targetType = ability[kSpellButtonTargetType];
            button->m_targetCount = ability[kSpellButtonTargetCount];
            // Keeps the high byte of the default flags and uses the low byte for the block: 1 when
            // this spell type is disabled, otherwise 0. The button is listed either way.
            button->m_nFlags = uint16_t((CButtonData::kFlagsDefault & 0xFF00) | (stats.m_disableSpellType[blocked] ? 1 : 0));
            if (mage && name == CResRef(kRenamedSpell)) {
                button->m_nName = kRenamedSpellText;
                button->m_nTooltip = kRenamedSpellText;
                // The low byte becomes 1 for this spell even when mage spells are not blocked.
                button->m_nFlags = uint16_t((button->m_nFlags & 0xFF00) | 1);
            }
            button->m_nCount = 1;
            list->AddTail(button);
            if (bFirstOnly)
                return true;
        }
        return false;
    };
    // Buttons come out in the order priest, mage, innate, and by rising level within the first
    // two. A true result means the single wanted button was found, so the later lists are not
    // walked.
    for (auto& copies : m_memorizedSpellsPriest)
        if (walk(copies, 1, kBlockedPriest, false))
            return list;
    for (auto& copies : m_memorizedSpellsMage)
        if (walk(copies, 0, kBlockedMage, true))
            return list;
    walk(m_memorizedSpellsInnate, 1, kBlockedInnate, false);
    return list;
}

// The buttons are copies, so the caller may change or delete them without touching
// m_secondaryCastList.
CGameButtonList* CGameSprite::GetSecondaryCastButtons()
{
    auto* list = new CGameButtonList;
    if (CGameButtonList* offered = m_secondaryCastList.m_pList)
        for (POSITION at = offered->GetHeadPosition(); at;)
            list->AddTail(new CButtonData(*offered->GetNext(at)));
    return list;
}

// Spends one castable copy of the spell, or makes one spent copy castable again when bRestore is
// set. At most one copy changes per call.
void CGameSprite::ToggleMemorizedSpell(CSpell& spell, int32_t bRestore)
{
    if (!spell.IsValid())
        return;
    const int32_t level = spell.GetLevel();
    const uint16_t type = spell.GetSpellType();
    const int32_t klass = GetAIType().GetClass();
    CMemorizedSpellList* copies = nullptr;
    if (type == 2) {
        if (level < 1 || level > 7)
            return;
        // This class is handled by whole level through the deplete and restore methods, so no
        // single copy is searched for. The return also skips the quick slot update at the end.
        if (klass == kClassPriestByLevel) {
            if (bRestore)
                RestoreSpellLevelPriest(level, CResRef(), 1);
            else
                DepleteSpellLevelPriest(level, CResRef(), 1);
            return;
        }
        copies = &m_memorizedSpellsPriest[level - 1];
    } else if (type == 1) {
        if (level < 1 || level > 9)
            return;
        if (klass == kClassMageByLevel) {
            if (bRestore)
                RestoreSpellLevelMage(level, CResRef(), 1);
            else
                DepleteSpellLevelMage(level, CResRef(), 1);
            return;
        }
        copies = &m_memorizedSpellsMage[level - 1];
    } else {
        // A sorcerer's innate abilities come back with its mage level.
        if (bRestore && klass == kClassMageByLevel) {
            RestoreSpellLevelMage(level, CResRef(), 1);
            return;
        }
        copies = &m_memorizedSpellsInnate;
    }
    const CResRef name = spell.GetResRef();
    bool changed = false;
    for (POSITION at = copies->GetHeadPosition(); at && !changed;) {
        CCreatureFileMemorizedSpell* copy = copies->GetNext(at);
        // A copy qualifies when its castable bit is the opposite of what is wanted: set when
        // spending, clear when restoring.
        if (CopyName(*copy) != name || ((copy->m_flags & kCopyCastable) != 0) != (bRestore == 0))
            continue;
        // Because the test above fixed the bit's old value, flipping it turns 1 into 0 when
        // spending and 0 into 1 when restoring, and leaves the other flags alone.
        copy->m_flags ^= kCopyCastable;
        changed = true;
    }
    // With no fitting copy the quick slot count must stay as it is, or it would drift away from
    // the list.
    if (!changed)
        return;
    CButtonData key;
    key.m_nKind = CButtonData::kKindSpell;
    key.m_resRef = name;
    UpdateQuickSlotCount(key, bRestore ? 1 : -1, 0, 0);
    RefreshButtonArray(255);
}
