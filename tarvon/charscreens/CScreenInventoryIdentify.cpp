// Identifying the item of a paper-doll button on the shown member: by the
// member's lore, by one use of an identifying item it carries, or by one
// memorised identification spell.

#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

namespace {

// Three ways lead to one result, the identified flag set on the item behind a button. Lore is a
// plain comparison and costs nothing; the other two each have a test that says whether the way is
// open and an action that spends the charge or the spell, then goes through FinishIdentify for the
// flag, the sound and the Lua table.
const char* const kIdentifySpell = "SPWI110";

bool Unidentified(const CItem* item)
{
    return item != nullptr && (item->GetItemFlags() & CItem::kIdentified) == 0;
}

} // namespace

void CScreenInventory::MarkIdentified(CGameSprite& member, int32_t nButton, CItem* item)
{
    // Added with an OR so that the item's other flags stay as they are.
    item->SetItemFlags(item->GetItemFlags() | CItem::kIdentified);
    member.SetQuickSlot(nButton);
    if (CVasGame* game = GameGetGame())
        game->m_cButtonArray.UpdateButtons();
}

void CScreenInventory::CheckItemIdentify(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    CItem* item = ButtonItem(nButton);
    // Unidentified is false for null, so the lore is read only from a real item. Equal lore is
    // enough: an item needing 40 is identified at 40 but not at 39.
    if (member == nullptr || !Unidentified(item) || item->GetLoreToIdentify() > member->GetActiveStats().m_lore)
        return;
    MarkIdentified(*member, nButton, item);
    member->UpdateLuaCharacterTable();
}

bool CScreenInventory::GetScrollIdentifyEnabled(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    return member != nullptr && Unidentified(ButtonItem(nButton)) && member->FindIdentifyItem() >= 0;
}

bool CScreenInventory::GetSpellIdentifyEnabled(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    return member != nullptr && Unidentified(ButtonItem(nButton)) && member->HasSpellMemorized(CResRef(kIdentifySpell));
}

void CScreenInventory::OnScrollIdentify(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    if (member == nullptr)
        return;
    const int32_t scroll = member->FindIdentifyItem();
    if (scroll >= 0) {
        CItem* identifier = member->m_items[scroll];
        identifier->SetUsageCount(0, uint16_t(identifier->GetUsageCount(0) - 1));
        member->UseItemCharges(scroll, 0);
    }
    FinishIdentify(*member, nButton);
}

void CScreenInventory::OnSpellIdentify(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    if (member == nullptr)
        return;
    member->UseUpMemorizedSpell(CResRef(kIdentifySpell));
    FinishIdentify(*member, nButton);
}

void CScreenInventory::FinishIdentify(CGameSprite& member, int32_t nButton)
{
    // The item is fetched anew after the cost is paid; with none there, only the Lua table is
    // refreshed.
    if (CItem* item = ButtonItem(nButton)) {
        MarkIdentified(member, nButton, item);
        PlayGUISound(CResRef("CAS_P04"));
    }
    member.UpdateLuaCharacterTable();
}
