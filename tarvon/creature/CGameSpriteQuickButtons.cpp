// The buttons a creature offers the action bar for its items: the
// abilities of the item in a slot (ammunition listed under the launcher
// that fires it), the launcher that fires a piece of ammunition, the quick
// weapons and items kept from the equipment, and the class whose default
// weapon grows with its level.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>

#include <cstddef>
#include <cstring>

namespace {

// Bytes of a 56-byte item ability header.
constexpr int kAbilityType = 0x00;
constexpr int kAbilityIdentifyBits = 0x01;  // high byte of the first word
constexpr int kAbilityLocation = 0x02;
constexpr int kAbilityIcon = 0x04;
constexpr int kAbilityTargetType = 0x0C;
constexpr int kAbilityTargetCount = 0x0D;
constexpr int kAbilityLauncherKind = 0x10;
constexpr uint8_t kNeedsIdentified = 0x01;    // 0x100 of the word
constexpr uint8_t kNeedsUnidentified = 0x02;  // 0x200 of the word
// When an item of this type is asked for all its abilities, GetItemAbilityButtons offers just
// ability 0.
constexpr uint16_t kItemTypeAllAbilitiesButFirst = 11;
constexpr uint32_t kItemIdentified = 0x1;
constexpr int kLocationWeapon = 1;
constexpr int kLocationItem = 3;
constexpr int kFirstQuickItemSlot = 15;

// Item types that fire the ammunition of launcher kinds 1, 2 and 3.
constexpr uint16_t kLauncherTypeOfKind[4] = {0, 15, 27, 18};

CResRef IconOf(const uint8_t* ability)
{
    return CResRef(ability + kAbilityIcon);
}

// The two bits are tested independently: 0x01 demands an identified item, 0x02 an unidentified
// one, and an ability with neither is open to both. An ability carrying both bits passes for no
// item, since either state fails one of the tests.
bool AllowedByIdentification(const uint8_t* ability, const CItem& item)
{
    const bool identified = (item.GetItemFlags() & kItemIdentified) != 0;
    const uint8_t bits = ability[kAbilityIdentifyBits];
    return !((bits & kNeedsIdentified) && !identified) && !((bits & kNeedsUnidentified) && identified);
}

// The condition groups as (stackable or limited in uses) ? count : 0. An item with a stack limit
// of 1 and no maximum usage therefore reports 0, while a stack or a charged item reports its usage
// count.
uint16_t ButtonCount(CItem& item, int32_t ability)
{
    return item.GetMaxStackAmount() > 1 || item.GetMaxUsageCount(ability) != 0 ? item.GetUsageCount(ability) : 0;
}

// The rule tables' tooltip of an item ability, else the item's name.
int32_t AbilityTooltip(CItem& item, int32_t ability)
{
    CVasGame* game = GameGetGame();
    // Having no game is treated like a lookup that gives -1, so both cases fall through to the
    // item's name.
    const int32_t tooltip = game != nullptr ? game->m_ruleTables.GetTooltipStrref(item.GetResRef(), ability) : -1;
    return tooltip != -1 ? tooltip : item.GetNameStrref();
}

} // namespace

// Fills a button for an ability the caller has already chosen; location, identification and
// ammunition are not checked here. A missing ability leaves the button untouched. The launcher
// fields are written only when GetLauncherFor finds an item, so a reused button must be reset
// first or it keeps its former launcher.
void CGameSprite::FillItemAbilityButton(CItem& item, int32_t slot, int32_t ability, CButtonData& button)
{
    const uint8_t* own = item.GetAbility(ability);
    if (own == nullptr)
        return;
    button.m_icon = IconOf(own);
    button.m_nName = item.GetNameStrref();
    button.m_nKind = CButtonData::kKindItemAbility;
    button.m_resRef = item.GetResRef();
    button.m_nSlot = int16_t(slot);
    button.m_nAbility = int16_t(ability);
    button.m_targetType = own[kAbilityTargetType];
    button.m_targetCount = own[kAbilityTargetCount];
    button.m_nTooltip = AbilityTooltip(item, ability);
    button.m_nCount = ButtonCount(item, ability);
    int32_t launcherSlot = -1;
    if (CItem* launcher = GetLauncherFor(own, launcherSlot)) {
        // The launcher's icon comes from its ability 0; without that ability the icon is empty,
        // but the name is still given.
        const uint8_t* fired = launcher->GetAbility(0);
        button.m_launcherIcon = fired != nullptr ? IconOf(fired) : CResRef();
        button.m_nLauncherName = launcher->GetNameStrref();
    }
}

// Searches from the first weapon slot upward for the first item whose type matches the ability's
// launcher kind; kind 2, for example, looks for item type 27. The slot is set to -1 before any
// test, so it is defined on every return. The item stays owned by the creature.
CItem* CGameSprite::GetLauncherFor(const uint8_t* ability, int32_t& slot)
{
    slot = -1;
    if (ability == nullptr || ability[kAbilityType] != kAbilityTypeRanged)
        return nullptr;
    const uint8_t kind = ability[kAbilityLauncherKind];
    // Kind 0 needs no launcher, and the upper bound keeps the index inside the four entries of
    // kLauncherTypeOfKind.
    if (kind == 0 || kind > 3)
        return nullptr;
    for (int candidate = kSlotFirstWeapon; candidate < kSlotCount; ++candidate)
        if (CItem* item = m_items[candidate]; item != nullptr && item->GetItemType() == kLauncherTypeOfKind[kind]) {
            slot = candidate;
            return item;
        }
    return nullptr;
}

// The launcher argument selects the question. With a launcher, the ability must name that
// launcher's kind, so kind 0 fails. With null, kind 0 passes at once and kinds 1 to 3 need a
// matching item in the weapon slots. The ability's type is not looked at, so callers test it
// themselves.
bool CGameSprite::CanUseAmmoAbility(const uint8_t* ability, CItem* launcher)
{
    const uint8_t kind = ability != nullptr ? ability[kAbilityLauncherKind] : 0;
    if (kind > 3)
        return false;
    if (launcher != nullptr)
        return kind != 0 && launcher->GetItemType() == kLauncherTypeOfKind[kind];
    if (kind == 0)
        return true;
    for (int candidate = kSlotFirstWeapon; candidate < kSlotCount; ++candidate)
        if (m_items[candidate] != nullptr && m_items[candidate]->GetItemType() == kLauncherTypeOfKind[kind])
            return true;
    return false;
}

// Builds buttons for one ability, or for all when ability is -1, keeping those whose location
// matches. The caller owns the returned list and frees it with FreeButtonList. When there is
// nothing to show the result is null, not an empty list.
CGameButtonList* CGameSprite::GetItemAbilityButtons(int32_t slot, int32_t location, int32_t ability)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    // The magically created weapon stands in for every weapon slot: the
    // first lists it, the others nothing.
    if (location == kLocationWeapon && m_items[kSlotMagicWeapon] != nullptr && slot >= kSlotFirstWeapon) {
        if (slot != kSlotFirstWeapon)
            return nullptr;
        slot = kSlotMagicWeapon;
        ability = 0;
    }
    if (m_items[slot] == nullptr) {
        // An empty weapon slot shows the fist instead. The test against kSlotFist ends the
        // recursion when the fist slot is empty too.
        if (location == kLocationWeapon && slot != kSlotFist)
            return GetItemAbilityButtons(kSlotFist, location, 0);
        return nullptr;
    }
    CItem& item = *m_items[slot];
    int32_t first = ability, last = ability;
    // Both bounds are inclusive: three abilities give 0 to 2. With none, last becomes -1, the loop
    // is skipped and null is returned.
    if (ability == -1) {
        first = 0;
        last = item.GetItemType() == kItemTypeAllAbilitiesButFirst ? 0 : item.GetAbilityCount() - 1;
    }

    auto* list = new CGameButtonList;
    for (int32_t a = first; a <= last; ++a) {
        const uint8_t* own = item.GetAbility(a);
        if (own == nullptr || !AllowedByIdentification(own, item) || own[kAbilityLocation] != location)
            continue;
        // The launcher makes no button of its own; with no fitting ammunition in the quivers it
        // adds nothing to the list.
        if (own[kAbilityType] == kAbilityTypeLauncher) {
            // A launcher lists the ammunition in the quivers it can fire.
            for (int quiver = kSlotFirstQuiver; quiver <= kSlotLastQuiver; ++quiver) {
                CItem* ammo = m_items[quiver];
                if (ammo == nullptr)
                    continue;
                // The ammunition is searched over the launcher's own range, so a request for
                // ability 0 lists ability 0 of each fitting stack. The null test covers ammunition
                // that has fewer abilities.
                for (int32_t b = first; b <= last; ++b) {
                    const uint8_t* shot = ammo->GetAbility(b);
                    if (shot == nullptr || shot[kAbilityLocation] != location || shot[kAbilityType] == kAbilityTypeLauncher
                        || !CanUseAmmoAbility(shot, &item))
                        continue;
                    auto* button = new CButtonData;
                    button->m_icon = IconOf(shot);
                    button->m_nName = ammo->GetNameStrref();
                    button->m_nTooltip = AbilityTooltip(*ammo, b);
                    button->m_nCount = ammo->GetUsageCount(b);
                    button->m_nKind = CButtonData::kKindItemAbility;
                    // Slot and ability point at the ammunition in its quiver, while the launcher
                    // fields below describe the weapon that fires it.
                    button->m_nSlot = int16_t(quiver);
                    button->m_nAbility = int16_t(b);
                    button->m_resRef = item.GetResRef();
                    button->m_targetType = shot[kAbilityTargetType];
                    button->m_targetCount = shot[kAbilityTargetCount];
                    button->m_launcherIcon = IconOf(own);
                    button->m_nLauncherName = item.GetNameStrref();
                    list->AddTail(button);
                }
            }
            continue;
        }
        // For a ranged ability of the item in the slot itself: kind 0 passes, and the other kinds
        // need their launcher among the weapon slots.
        if (own[kAbilityType] == kAbilityTypeRanged && !CanUseAmmoAbility(own, nullptr))
            continue;
        auto* button = new CButtonData;
        FillItemAbilityButton(item, slot, a, *button);
        list->AddTail(button);
    }
    if (list->IsEmpty()) {
        delete list;
        return nullptr;
    }
    return list;
}

// Without a game the count is 0, so RebuildQuickButtons leaves the weapon buttons as they are.
int16_t CGameSprite::GetQuickWeaponCount() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    return int16_t(game->m_ruleTables.GetWeaponSlotCount(GetAIType().GetClass(), GetKit()));
}

void CGameSprite::RebuildQuickButtons()
{
    // The first button is copied by value before the list is freed. A slot that offers nothing
    // leaves its record as it was.
    auto firstInto = [](CGameButtonList* list, CButtonData& record) {
        if (list != nullptr && !list->IsEmpty())
            record = *list->GetHead();
        FreeButtonList(list);
    };
    // The class may name more weapon slots than the bar has buttons.
    for (int i = 0; i < GetQuickWeaponCount() && i < kQuickWeapons; ++i) {
        const int slot = kSlotFirstWeapon + i;
        // The selected weapon keeps the ability chosen for it; the other weapons show ability 0.
        const int32_t ability = slot == m_nSelectedWeaponSlot ? m_nSelectedWeaponAbility : 0;
        firstInto(GetItemAbilityButtons(slot, kLocationWeapon, ability), m_quickWeapons[i]);
    }
    for (int i = 0; i < kQuickItems; ++i)
        firstInto(GetItemAbilityButtons(kFirstQuickItemSlot + i, kLocationItem, -1), m_quickItems[i]);
}

// Replaces the item in the fist slot with the one the rule tables give for the level, and does
// nothing for other classes. The modifier and the attack count are assigned, not added, so
// repeated calls do not pile up.
void CGameSprite::SetClassFist()
{
    // The write to m_armorClassModifiers[1] below must land at byte 0x4C - 8 = 0x44 of the
    // structure; moving the array stops the build.
    static_assert(offsetof(CCreatureFileBaseStats, m_armorClassModifiers) + 2 == 0x4C - 8,
                  "the missile modifier is the second armour class modifier");
    CVasGame* game = GameGetGame();
    if (GetAIType().GetClass() != kClassFistByLevel || game == nullptr)
        return;
    const bool selected = m_nSelectedWeaponSlot == kSlotFist;
    // The old fist must be unequipped before it is deleted, while the item that applied its
    // equipped effects still exists.
    if (selected && !m_bLoading && m_items[kSlotFist] != nullptr)
        m_items[kSlotFist]->Unequip(this, kSlotFist, 0, 0);
    delete m_items[kSlotFist];
    const int32_t level = GetActiveStats().GetEffectiveLevel(kClassFistByLevel);
    m_items[kSlotFist] = new CItem(CResRef(game->m_ruleTables.GetMonkFistItem(level).GetString()));
    // While the file is read the loader equips the selected weapon itself.
    if (selected && !m_bLoading)
        m_items[kSlotFist]->Equip(this, kSlotFist, 0);
    // Integer division gives one point for each three full levels: level 2 gives 0, level 10 gives
    // -3.
    m_baseStats.m_armorClassModifiers[1] = int16_t(-(level / 3));
    m_baseStats.m_numberOfAttacks = 1;
}

namespace {

// The quick-slot block: weapon slots, weapon abilities, spell names, item
// slots, item abilities.
constexpr size_t kBlockWeaponSlots = 0;
// The offsets leave room for four 16-bit values in each weapon array, three 8-byte spell names and
// three 16-bit values in each item array, 52 bytes in all.
constexpr size_t kBlockWeaponAbilities = 8;
constexpr size_t kBlockSpells = 16;
constexpr size_t kBlockItemSlots = 40;
constexpr size_t kBlockItemAbilities = 46;

// Copying bytes lets the value sit at any alignment in the block; it is stored in the machine's
// own byte order.
void PutBlock16(uint8_t* block, size_t at, int16_t value) { std::memcpy(block + at, &value, 2); }

int16_t GetBlock16(const uint8_t* block, size_t at)
{
    int16_t value;
    std::memcpy(&value, block + at, 2);
    return value;
}

} // namespace

// Saves just what ReadQuickSlots needs to find each button again; icons, names and counts are left
// out. The block must have room for the whole layout.
void CGameSprite::WriteQuickSlots(uint8_t* block) const
{
    for (int i = 0; i < kQuickWeapons; ++i) {
        PutBlock16(block, kBlockWeaponSlots + 2 * i, m_quickWeapons[i].m_nSlot);
        PutBlock16(block, kBlockWeaponAbilities + 2 * i, m_quickWeapons[i].m_nAbility);
    }
    for (int i = 0; i < kQuickSpells; ++i)
        std::memcpy(block + kBlockSpells + 8 * i, m_quickSpells[i].m_resRef.GetResRef(), 8);
    for (int i = 0; i < kQuickItems; ++i) {
        PutBlock16(block, kBlockItemSlots + 2 * i, m_quickItems[i].m_nSlot);
        PutBlock16(block, kBlockItemAbilities + 2 * i, m_quickItems[i].m_nAbility);
    }
}

// Rebuilds the buttons from the saved references. The items and memorised spells must already be
// loaded, because SetQuickButton looks into the slots and SetQuickSpell counts the memorised
// copies.
void CGameSprite::ReadQuickSlots(const uint8_t* block)
{
    for (int i = 0; i < kQuickWeapons; ++i)
        SetQuickButton(GetBlock16(block, kBlockWeaponSlots + 2 * i), GetBlock16(block, kBlockWeaponAbilities + 2 * i),
                       m_quickWeapons[i]);
    for (int i = 0; i < kQuickSpells; ++i) {
        // The ninth byte stays zero, so a name that fills all eight characters is still
        // terminated.
        char name[9] = {};
        std::memcpy(name, block + kBlockSpells + 8 * i, 8);
        SetQuickSpell(CResRef(name), m_quickSpells[i]);
    }
    for (int i = 0; i < kQuickItems; ++i)
        SetQuickButton(GetBlock16(block, kBlockItemSlots + 2 * i), GetBlock16(block, kBlockItemAbilities + 2 * i),
                       m_quickItems[i]);
}

// Points a quick button at an item ability. A slot or ability of -1, a missing item, a launcher
// ability, or ammunition without its launcher leaves the old button in place, since all tests come
// before the reset.
void CGameSprite::SetQuickButton(int16_t slot, int16_t ability, CButtonData& button)
{
    CItem* item = slot != -1 && ability != -1 ? ItemInSlot(slot) : nullptr;
    const uint8_t* own = item != nullptr ? item->GetAbility(ability) : nullptr;
    if (own == nullptr || own[kAbilityType] == kAbilityTypeLauncher)
        return;
    if (own[kAbilityType] == kAbilityTypeRanged && !CanUseAmmoAbility(own, nullptr))
        return;
    // The reset clears launcher fields that FillItemAbilityButton would not overwrite for an item
    // without a launcher.
    button = CButtonData();
    FillItemAbilityButton(*item, slot, ability, button);
}

void CGameSprite::SetQuickSpell(const CResRef& name, CButtonData& button)
{
    if (!name.IsValid())
        return;
    // Counts the copies of the spell that can still be cast, marked by bit 0 of the flags, over an
    // array of per-level lists.
    const auto castable = [&](CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* lists, int count) {
        uint16_t copies = 0;
        for (int level = 0; level < count; ++level)
            for (POSITION at = lists[level].GetHeadPosition(); at;) {
                const CCreatureFileMemorizedSpell* copy = lists[level].GetNext(at);
                if ((copy->m_flags & 1) && CResRef(reinterpret_cast<const uint8_t*>(copy->m_spellId)) == name)
                    ++copies;
            }
        return copies;
    };
    // The first group with a castable copy decides the number: two priest copies and one mage copy
    // give 2, not 3. When no group has one, the button is still made, with a count of 0.
    uint16_t copies = castable(m_memorizedSpellsPriest, 7);
    if (copies == 0)
        copies = castable(m_memorizedSpellsMage, 9);
    if (copies == 0)
        copies = castable(&m_memorizedSpellsInnate, 1);
    CSpell spell(name);
    if (!spell.IsValid() || spell.GetAbilityCount() < 1)
        return;
    // A caster level below 1 is raised to 1 before the ability is chosen.
    const int32_t level = std::max(1, GetCasterLevel(&spell, 1));
    const uint8_t* ability = spell.GetAbility(CGameEffect::ChooseSpellAbility(spell, level, -1));
    if (ability == nullptr)
        return;
    button.m_icon = IconOf(ability);
    button.m_nName = spell.GetNameStrref();
    button.m_nKind = CButtonData::kKindSpell;
    button.m_resRef = name;
    button.m_targetType = ability[kAbilityTargetType];
    button.m_targetCount = ability[kAbilityTargetCount];
    button.m_nTooltip = spell.GetNameStrref();
    button.m_nCount = copies;
}

// Numbers from 1 to kQuickWeapons address weapons and 5 to 7 address items: 6 takes slot 16 into
// m_quickItems[1]. Other numbers are ignored.
void CGameSprite::SetQuickSlot(int32_t n)
{
    if (n >= 1 && n <= kQuickWeapons)
        SetQuickButton(int16_t(kSlotMagicWeapon + n), 0, m_quickWeapons[n - 1]);
    else if (n >= 5 && n <= 7)
        SetQuickButton(int16_t(n + 10), 0, m_quickItems[n - 5]);
}

// Gives the button for a weapon position and fills an empty record on first use. A created weapon
// is shown for each position without touching the stored records, so they apply again once it is
// gone.
void CGameSprite::GetQuickWeaponButton(int32_t n, CButtonData& out)
{
    if (n < 0 || n >= kQuickWeapons)
        return;
    const auto firstOf = [&](int32_t slot, CButtonData& into) {
        CGameButtonList* list = GetItemAbilityButtons(slot, kLocationWeapon, 0);
        if (list != nullptr && !list->IsEmpty())
            into = *list->GetHead();
        FreeButtonList(list);
    };
    if (m_items[kSlotMagicWeapon] != nullptr) {
        firstOf(kSlotMagicWeapon, out);
        return;
    }
    out = m_quickWeapons[n];
    if (out.m_nSlot == -1) {
        firstOf(kSlotFirstWeapon + n, out);
        // Covers a weapon that is present but offers no button, such as a launcher without
        // ammunition.
        if (out.m_nSlot == -1)
            firstOf(kSlotFist, out);
        m_quickWeapons[n] = out;
    }
}

// Starts with a placeholder that stays in place when the chosen slot is empty or its item lacks
// the chosen ability.
void CGameSprite::GetChosenWeaponButton(CButtonData& out)
{
    out = CButtonData();
    out.m_icon = "NOICON";
    out.m_nCount = 0;
    out.m_nKind = CButtonData::kKindItemAbility;
    out.m_nSlot = kSlotFist;
    out.m_nAbility = 1;
    out.m_nTooltip = -1;
    CItem* item = ItemInSlot(m_chosenWeaponSlot);
    if (item == nullptr || item->GetAbility(m_chosenWeaponAbility) == nullptr)
        return;
    // The second reset removes the placeholder values before the real ones are filled in.
    out = CButtonData();
    FillItemAbilityButton(*item, m_chosenWeaponSlot, m_chosenWeaponAbility, out);
    // FillItemAbilityButton also counts charges; here a number is kept just for stackable items.
    if (item->GetMaxStackAmount() <= 1)
        out.m_nCount = 0;
}

// Updates only the two texts, and the name replaces a tooltip that came from the rule tables.
// Icon, count and target data stay.
void CGameSprite::RefreshQuickItemName(int32_t n)
{
    if (n < 0 || n >= kQuickItems)
        return;
    if (CItem* item = ItemInSlot(m_quickItems[n].m_nSlot)) {
        m_quickItems[n].m_nName = item->GetNameStrref();
        m_quickItems[n].m_nTooltip = item->GetNameStrref();
    }
}
