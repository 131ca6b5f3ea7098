// The abilities of the item behind a weapon or quick-item button of the
// shown member: the list to choose from, whether there is a choice, and the
// choice itself (a launcher's choice names the ammunition to fire).

#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/FirstItemAbilityButton.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

namespace {

// Everything works on the shown member and on two button ranges, 1 to 4 for weapons and 5 to 7 for
// quick items; other numbers yield no list and store no choice. The list is built afresh for a
// caller, who frees it, and is merely counted when the question is whether a choice exists.
// Choosing rewrites the member's quick record for the button, then refreshes the button array and
// the member's Lua table.
constexpr int32_t kAbilityLocationWeapon = 1, kAbilityLocationItem = 3;
constexpr uint16_t kAbilityScrollType = 11;

bool IsPersonalButton(int32_t nButton)
{
    return nButton >= 5 && nButton <= 7;
}

bool IsWeaponButtonNumber(int32_t nButton)
{
    return nButton >= 1 && nButton <= 4;
}

} // namespace

CGameButtonList* CScreenInventory::GetItemAbilityList(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    if (member == nullptr || (!IsWeaponButtonNumber(nButton) && !IsPersonalButton(nButton)))
        return nullptr;
    return member->GetItemAbilityButtons(GetSlotFromButton(nButton),
                                         IsWeaponButtonNumber(nButton) ? kAbilityLocationWeapon : kAbilityLocationItem, -1);
}

int32_t CScreenInventory::HasAbilityChoice(int32_t nButton)
{
    CItem* item = ButtonItem(nButton);
    if (item == nullptr || item->GetItemType() == kAbilityScrollType)
        return 0;
    // The list is made just to be counted, so it is freed here; one entry is no choice, two are.
    CGameButtonList* list = GetItemAbilityList(nButton);
    const bool choice = list != nullptr && list->GetCount() > 1;
    FreeButtonList(list);
    return choice ? 1 : 0;
}

void CScreenInventory::SelectItemAbility(int32_t ability, int32_t ammunitionSlot, int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    CVasGame* game = GameGetGame();
    if (member == nullptr || game == nullptr)
        return;
    const int32_t slot = GetSlotFromButton(nButton);
    if (ability >= 0 && IsWeaponButtonNumber(nButton)) {
        CItem* item = member->m_items[slot];
        const uint8_t* first = item != nullptr ? item->GetAbility(0) : nullptr;
        // The item's first ability decides: for a launcher the slot selected is the ammunition's,
        // with ability 0, while the quick record below still names the launcher's own slot and the
        // chosen ability.
        if (first != nullptr && first[0] == CGameSprite::kAbilityTypeLauncher)
            member->SetSelectedWeapon(ammunitionSlot, 0, 1, 1);
        else
            member->SetSelectedWeapon(slot, ability, 1, 1);
        member->m_quickWeapons[nButton - 1] = FirstItemAbilityButton(*member, slot, kAbilityLocationWeapon, ability);
    } else if (ability >= 0 && IsPersonalButton(nButton)) {
        CButtonData record = FirstItemAbilityButton(*member, slot, kAbilityLocationItem, ability);
        if (record.m_nCount == 0 && (record.m_nFlags & 0xFF) == 0)
            record = CButtonData();
        // Button 5 fills quick item 0 and button 7 fills quick item 2.
        member->m_quickItems[nButton - 5] = record;
    }
    game->m_cButtonArray.RefreshState();
    member->UpdateLuaCharacterTable();
}
