// The inventory screen's item moves: the pointer against a button, a
// party portrait or the button that suits the held item, and the drop-back
// of a held item when the screen is left.

#include "tarvon/charscreens/CScreenInventory.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/FirstItemAbilityButton.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTooFar = 0xF00383;
constexpr uint32_t kUnavailable = 0xF00382;
constexpr uint32_t kPackFull = 0xF0003A;
// Stands in for a slot index where the game is to choose the place, both for a member's pack and
// for a ground pile.
constexpr int32_t kAnyPackSlot = 0x7FFF;
constexpr int32_t kAll = 0xFFFF;
constexpr int32_t kFist = CGameSprite::kSlotFist;
constexpr int32_t kFirstWeapon = CGameSprite::kSlotFirstWeapon;
constexpr int32_t kMagicWeapon = CGameSprite::kSlotMagicWeapon;
constexpr int32_t kLocationWeapon = 1;
constexpr int32_t kLocationItem = 3;
// This bit is read from GetItemFlags(), while kMustNotBeLost, which has the same value, is read
// from GetFlags(). The two are not interchangeable.
constexpr uint32_t kIdentified = 0x1;
constexpr uint32_t kMustNotBeLost = 0x1;

// The menus' stats panel redraws from the member's table; without the
// inventory menus the function is absent and nothing is drawn.
void ResetStatsDisplay()
{
    PellixCallLuaGlobal("resetStatsDisplay");
}

// Accepts null, because a completed move may leave the pointer empty.
bool IsGold(const CItem* item)
{
    return item != nullptr && item->GetResRef() == CResRef("MISC07");
}

} // namespace

// With no source member recorded, anyone may take the item. Otherwise both members need an area,
// the receiver must not be dead, and the two must stand close together in the same area. A dead
// member is refused even when the item came from that member.
bool CScreenInventory::IsNearHeldItemOwner(int32_t partyIndex)
{
    if (m_nHeldSourceMember == -1)
        return true;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    CGameSprite* source = game->GetPartyMember(m_nHeldSourceMember);
    CGameSprite* member = game->GetPartyMember(partyIndex);
    // Areas are compared by resource name, not by pointer.
    if (source == nullptr || source->m_area == nullptr || member == nullptr || member->m_area == nullptr
        || (member->m_derivedState & CGameSprite::kStateDead) != 0
        || source->m_area->m_resourceName != member->m_area->m_resourceName)
        return false;
    // The vertical distance counts by 4/3, as the view is foreshortened.
    const int64_t dx = source->m_position.x - member->m_position.x;
    const int64_t dy = source->m_position.y - member->m_position.y;
    // The limit is 512 squared, inclusive. Straight across, 512 units pass. Straight up or down,
    // 384 pass (147456 * 16 / 9 = 262144) and 385 do not (263511).
    return dx * dx + (dy * dy * 16 / 9) < 0x40001;
}

bool CScreenInventory::IsMemberUnavailable(int32_t partyIndex)
{
    CVasGame* game = GameGetGame();
    CGameSprite* member = game ? game->GetPartyMember(partyIndex) : nullptr;
    return member == nullptr || member->m_area == nullptr
        || (member->m_derivedState & CGameSprite::kStateDead) != 0;
}

void CScreenInventory::ClearPartyHighlights()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    for (int32_t i = 0; i < game->m_nCharacters; ++i)
        if (CGameSprite* member = game->GetPartyMember(i))
            member->m_bPortraitHighlight = 0;
}

// Exchanges the pointer's item with a paper doll slot, then brings the quick buttons and the
// selected weapon into line with what the slot now holds. SwapSlot has already checked that the
// game and the shown member exist. On false, strref carries the reason or -1.
bool CScreenInventory::SwapEquipment(int32_t nButton, CItem* heldBefore, int32_t count, uint32_t& strref)
{
    CVasGame* game = GameGetGame();
    CGameSprite* member = GetShownMember();
    const int32_t slot = GetSlotFromButton(nButton);
    const bool quiver = nButton >= 15 && nButton <= 17;
    int32_t launcherBefore = -1;
    // Read before the swap, because the code below may select another weapon and still needs to
    // know which slot was in use.
    int32_t selectedBefore = member ? member->m_nSelectedWeaponSlot : kFist;
    if (quiver && member != nullptr) {
        // A full stack of the same item is turned down before anything moves. If the maximum is 20
        // and the slot holds 20, putting more of that item there returns false with strref at -1.
        CItem* there = member->m_items[slot];
        if (there != nullptr && heldBefore != nullptr && there->GetResRef() == heldBefore->GetResRef()
            && there->GetUsageCount(0) == there->GetMaxStackAmount()) {
            strref = uint32_t(-1);
            return false;
        }
        // Asked before the swap changes the slot, so that the launcher tied to the old ammunition
        // can be found afterwards.
        launcherBefore = member->GetAmmoSlot(slot, 0);
    }
    if (!game->SwapItemWithCharacterSlot(GetSelectedCharacter(), slot, &m_pTempItem, strref, count, 0))
        return false;
    // The swap has already happened here, so a missing member still yields true and the caller
    // goes on to update its record of the held item.
    member = GetShownMember();
    if (member == nullptr)
        return true;
    CItem* now = member->m_items[slot];
    // False when the pointer was empty and the slot is empty now, as when an item has been picked
    // up whole.
    const bool anything = heldBefore != nullptr || now != nullptr;
    if (nButton >= 1 && nButton <= 4) {
        // Buttons 1 to 4 match records 0 to 3. The record is refilled only if the weapon could be
        // selected; if not, it keeps its old content.
        CButtonData& record = member->m_quickWeapons[nButton - 1];
        if (anything && member->SetSelectedWeapon(slot, 0, 1, 1)) {
            record = FirstItemAbilityButton(*member, slot, kLocationWeapon);
        } else if (!anything) {
            record = CButtonData();
            // The fist takes over only if the emptied slot was in use or the fist already was.
            // Another selected weapon stays selected.
            if (selectedBefore == slot || selectedBefore == kFist)
                member->SetSelectedWeapon(kFist, 0, 1, 1);
            member->RefreshDerivedStats(1);
        }
    } else if (nButton >= 5 && nButton <= 7) {
        CButtonData& record = member->m_quickItems[nButton - 5];
        record = anything ? FirstItemAbilityButton(*member, slot, kLocationItem) : CButtonData();
        // A record with no count and a clear low flag byte offers nothing to use, so it is stored
        // as an empty button.
        if (record.m_nCount == 0 && (record.m_nFlags & 0xFF) == 0)
            record = CButtonData();
    } else if (quiver) {
        // Ammunition is shown on its launcher's button, so the record is found from the launcher's
        // slot, not from the quiver button. The range test keeps the index from going negative.
        const int32_t launcher = member->GetAmmoSlot(slot, 0);
        if (launcher >= kFirstWeapon && launcher != kMagicWeapon) {
            CButtonData& record = member->m_quickWeapons[launcher - kFirstWeapon];
            if (now != nullptr) {
                member->SetSelectedWeapon(slot, 0, 1, 1);
                record = FirstItemAbilityButton(*member, slot, kLocationWeapon);
            } else {
                record = CButtonData();
            }
        }
        if (launcherBefore >= kFirstWeapon && launcherBefore != kMagicWeapon) {
            CButtonData& record = member->m_quickWeapons[launcherBefore - kFirstWeapon];
            // After the swap the old ammunition is on the pointer, so a record with the same icon
            // and count is taken to be showing it.
            const bool showsHeld = m_pTempItem != nullptr && record.m_icon == m_pTempItem->GetIconResRef()
                                && record.m_nCount == m_pTempItem->GetUsageCount(0);
            if (selectedBefore == slot || showsHeld)
                record = CButtonData();
        }
        // Ammunition taken out leaves the fist in use.
        if (now == nullptr && (member->m_nSelectedWeaponSlot == slot || member->m_nSelectedWeaponSlot == kFist))
            member->SetSelectedWeapon(kFist, 0, 1, 1);
    }
    game->GetButtonArray()->RefreshState();
    return true;
}

// Exchanges the pointer's item with an entry of the ground pile. The button counts from the first
// ground button, and the page start is added to give the entry.
bool CScreenInventory::SwapGround(int32_t nButton, int32_t count, uint32_t& strref)
{
    CVasGame* game = GameGetGame();
    const int32_t pile = GetGroundContainer(GetSelectedCharacter(), false);
    if (pile == -1)
        return false;
    const int32_t index = m_nGroundPageStart + nButton - kFirstGroundButton;
    // A click past the end of the pile first fills the gap with empty entries, so that the item
    // lands where it was put. With 3 entries and index 5, entries 3 and 4 are padded and the item
    // goes to 5.
    for (int32_t pad = game->GetContainerItemCount(pile); pad < index; ++pad) {
        CItem* none = nullptr;
        game->SwapItemWithContainer(pile, pad, &none, strref, kAll, 0);
    }
    const bool moved = game->SwapItemWithContainer(pile, index, &m_pTempItem, strref, count, 0) != 0;
    // Done for a refused swap too, since the padding may already have lengthened the pile.
    PostGroundRefresh(pile);
    return moved;
}

// The common path for moves against a button: check, swap by kind of button, then settle gold,
// highlights, messages and the held item's source. With show false, as DropBack calls it, refusals
// give no text and the ordinary move sound is left out. True means that something moved, not that
// the pointer is empty.
bool CScreenInventory::SwapSlot(int32_t nButton, bool show, int32_t count, bool merge)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || GetShownMember() == nullptr)
        return false;
    if (!IsSlotButtonEnabled(nButton))
        return false;
    if (!IsNearHeldItemOwner(GetSelectedCharacter())) {
        if (show)
            ShowInventoryError(kTooFar);
        return false;
    }
    // The swap functions replace m_pTempItem, so the item that was put down has to be remembered
    // here for its sound.
    CItem* heldBefore = m_pTempItem;
    uint32_t strref = uint32_t(-1);
    bool moved = false;
    const bool equipment = (nButton >= 1 && nButton <= 7) || (nButton >= 11 && nButton <= 17)
                        || (nButton >= 21 && nButton <= 26);
    const bool ground = nButton >= kFirstGroundButton && nButton <= kLastGroundButton;
    if (equipment) {
        moved = SwapEquipment(nButton, heldBefore, count, strref);
    } else if (nButton >= kFirstPackButton && nButton <= kLastPackButton) {
        // The first pack button stands for inventory slot 18, and the others follow in order.
        moved = game->SwapItemWithBackpackSlot(GetSelectedCharacter(), &m_pTempItem, 18 + nButton - kFirstPackButton,
                                               strref, count, 0, merge ? 1 : 0, 0)
             != 0;
        if (moved)
            UpdateCursorShape(0);
    } else if (ground) {
        moved = SwapGround(nButton, count, strref);
    }
    // Gold goes straight to the party's purse.
    if (moved && IsGold(m_pTempItem)) {
        CItem* gold = m_pTempItem;
        game->AddPartyGold(gold->GetUsageCount(0));
        game->QueueItemForDeletion(gold);
        PlayItemSound(gold, nullptr);
        m_pTempItem = nullptr;
    }
    if (moved) {
        ClearPartyHighlights();
        if (show)
            PlayItemSound(heldBefore, m_pTempItem);
    }
    ResetStatsDisplay();
    // Comes after the old highlights are cleared, and only with an item on the pointer, because
    // HighlightParty uses it without a check.
    if (moved && m_pTempItem != nullptr)
        HighlightParty();
    if (!moved) {
        ShowInventoryError(show ? strref : uint32_t(-1));
    } else if (show) {
        uint32_t text = strref;
        // A pending refusal text takes precedence over the swap's own and is used up here, so it
        // cannot turn up again after a later move.
        if (m_nRefusalText != 0) {
            text = m_nRefusalText;
            m_nRefusalText = 0;
        }
        ShowInventoryError(equipment ? text : uint32_t(-1));
    }
    if (moved) {
        // After an exchange the pointer holds what came out of this slot, so this slot becomes the
        // source. IsNearHeldItemOwner measures from that member, and DropBack tries that button
        // first.
        m_nHeldSourceMember = m_pTempItem ? GetSelectedCharacter() : -1;
        m_nHeldSourceButton = m_pTempItem ? nButton : -1;
    }
    if (!ground)
        UpdateSelectedCharacterTable();
    return moved;
}

// Marks the portraits of members who cannot use the held item, and of those for whom it scores
// best. Unidentified items, items without a slot and the types listed below are left unmarked. The
// caller must have an item on the pointer.
void CScreenInventory::HighlightParty()
{
    CVasGame* game = GameGetGame();
    CItem* held = m_pTempItem;
    const int32_t slot = held->GetInventorySlot();
    const uint16_t type = held->GetItemType();
    if ((held->GetItemFlags() & kIdentified) == 0 || slot == -1 || type == 8 || type == 33 || type == 34
        || type == 36 || type == 37 || (slot == 15 && held->GetAbilityCount() == 0))
        return;
    float scores[6] = {};
    bool usable[6] = {};
    float best = 0.0f;
    // The score arrays have six places, so a larger count is cut to fit.
    const int32_t party = game->m_nCharacters < 6 ? game->m_nCharacters : 6;
    for (int32_t i = 0; i < party; ++i) {
        CGameSprite* member = game->GetPartyMember(i);
        if (member == nullptr)
            continue;
        CString lines;
        // The comparison keeps a fresh copy on the pointer.
        usable[i] = member->CompareItem(scores[i], lines, slot) != 0;
        if (!usable[i]) {
            member->m_bPortraitHighlight = 1;
            // Set during the first pass, so these marks remain even when no score is above zero.
            member->m_nPortraitHighlightColor = kHighlightUnusable;
        } else if (scores[i] > best) {
            best = scores[i];
        }
    }
    // Only a score above zero can be best. Scores of 2, 5 and 5 mark the second and third members;
    // scores of 0 and -1 mark none. The exact comparison below works because best is a copy of one
    // of the scores.
    if (best <= 0.0f)
        return;
    for (int32_t i = 0; i < party; ++i)
        if (CGameSprite* member = game->GetPartyMember(i); member && usable[i] && scores[i] == best) {
            member->m_bPortraitHighlight = 1;
            member->m_nPortraitHighlightColor = kHighlightBest;
        }
}

// Gives the held item to a party member's pack. All refusals meet at one place below, which shows
// the text if asked and leaves the recorded source unchanged.
bool CScreenInventory::SwapWithPortrait(int32_t partyIndex, bool show)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    uint32_t strref = kUnavailable;
    int32_t target = kAnyPackSlot;
    bool refused = false;
    // An item returning to its own source member needs a free slot found beforehand. For anyone
    // else the distance is checked and the game picks the slot.
    if (partyIndex == m_nHeldSourceMember) {
        target = game->FindFreeInventorySlot(partyIndex);
        // Tested before the full pack, so that a dead or absent member gives the unavailable text
        // whatever the slot search found.
        if (IsMemberUnavailable(partyIndex)) {
            refused = true;
        } else if (target == -1) {
            strref = kPackFull;
            refused = true;
        }
    } else if (!IsNearHeldItemOwner(partyIndex)) {
        // IsNearHeldItemOwner gives the same false for a member who cannot take part and one who
        // is too far off, so the text is chosen by asking again.
        strref = IsMemberUnavailable(partyIndex) ? kUnavailable : kTooFar;
        refused = true;
    }
    CItem* heldBefore = m_pTempItem;
    if (!refused) {
        refused = game->SwapItemWithBackpackSlot(partyIndex, &m_pTempItem, target, strref, kAll, 0, 1, 1) == 0;
        if (!refused) {
            UpdateCursorShape(0);
            ResetStatsDisplay();
            UpdateSelectedCharacterTable();
            ClearPartyHighlights();
        }
    }
    if (refused) {
        if (show)
            ShowInventoryError(strref);
        return false;
    }
    if (show) {
        ShowInventoryError(uint32_t(-1));
        PlayItemSound(heldBefore, m_pTempItem);
    }
    m_nHeldSourceMember = -1;
    m_nHeldSourceButton = -1;
    return true;
}

// Returns the first enabled button with an empty slot. Failing that, it returns the last enabled
// button looked at, or the upper bound if there was none, so the result may be occupied. For 1 to
// 4 with 1 and 2 filled and 3 and 4 disabled, the answer is 2.
int32_t CScreenInventory::FindFreeButton(int32_t first, int32_t last)
{
    CGameSprite* member = GetShownMember();
    int32_t looked = -1;
    // Only the paper doll's and the pack's buttons hold slots: a wider
    // range looks at those alone (and ends, whatever its bounds).
    const int32_t from = std::max(first, 1), to = std::min(last, int32_t(kLastPackButton));
    for (int32_t button = from; button <= to && member != nullptr; ++button) {
        if (!IsSlotButtonEnabled(button))
            continue;
        looked = button;
        const int32_t slot = GetSlotFromButton(button);
        if (slot != -1 && member->m_items[slot] == nullptr)
            return button;
    }
    return looked != -1 ? looked : last;
}

// An empty slot counts as a yes. Otherwise both items must be the same, the stack there must be
// identified and have room, and the held item may carry no flag besides the identified one.
bool CScreenInventory::CanStackOnButton(int32_t nButton)
{
    CGameSprite* member = GetShownMember();
    const int32_t slot = GetSlotFromButton(nButton);
    if (member == nullptr || slot == -1)
        return false;
    CItem* there = member->m_items[slot];
    if (there == nullptr)
        return true;
    return m_pTempItem != nullptr && there->GetResRef() == m_pTempItem->GetResRef()
        && there->GetUsageCount(0) < there->GetMaxStackAmount() && there->GetMaxStackAmount() > 1
        && (there->GetItemFlags() & kIdentified) != 0 && m_pTempItem->GetItemFlags() == 1;
}

int32_t CScreenInventory::FindSlotForItem()
{
    return m_pTempItem != nullptr ? FindSlotForItem(m_pTempItem) : 0;
}

// Returns the button that suits the item's type, or 0 if none does. The button may already hold
// something, in which case a swap there is an exchange.
int32_t CScreenInventory::FindSlotForItem(const CItem* item)
{
    if (item == nullptr)
        return 0;
    const auto quiver = [this] {
        const int32_t free = FindFreeButton(15, 17);
        // 17 can mean either a free button or no free button, so only that answer needs the
        // stacking check. If 15 holds a part stack of the held item while 16 and 17 hold others,
        // the loop passes 17 and 16 and returns 15.
        if (free != 17)
            return free;
        for (int32_t button = 17; button >= 15; --button)
            if (CanStackOnButton(button))
                return button;
        return 17;
    };
    const uint16_t type = item->GetItemType();
    switch (type) {
    case 1: return 14;
    case 2: return 11;
    case 3: return 21;
    case 4: return 25;
    case 6: return 12;
    case 7: return 13;
    case 12: return 26;
    case 32: return 24;
    case 10: return FindFreeButton(22, 23);
    case 5:
    case 14:
    case 31: return quiver();
    default: break;
    }
    if (type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || (type >= 33 && type <= 38))
        return FindFreeButton(5, 7);
    if (type >= 15 && type <= 30)
        return FindFreeButton(1, 4);
    CVasGame* game = GameGetGame();
    // Types up to 38 have all returned by now, so only higher ones are looked up in the rule
    // table.
    if (type <= 38 || game == nullptr)
        return 0;
    // The table's slot numbers are not button numbers and have to be translated: 9 becomes button
    // 26, while 7 and 8 share the pair 22 and 23.
    switch (game->m_ruleTables.GetItemTypeSlot(type)) {
    case 0: return 14;
    case 1: return 11;
    case 2: return 21;
    case 3: return 25;
    case 4: return 24;
    case 5: return 12;
    case 6: return 13;
    case 7:
    case 8: return FindFreeButton(22, 23);
    case 9: return 26;
    case 11: return FindFreeButton(15, 17);
    case 15: return FindFreeButton(5, 7);
    case 35: return FindFreeButton(1, 4);
    default: return 0;
    }
}

// Finds a place for the held item without asking the player: first its source button, then the
// first empty pack slot, then the ground, then a trade for a pack item that may be lost. Whatever
// is still on the pointer is queued for deletion, so the pointer ends up empty.
void CScreenInventory::DropBack()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    m_bDroppedItem = 1;
    const int32_t shown = m_nSelectedCharacter;
    // SwapSlot and the slot helpers work on the selected character, so the source member is
    // selected for the time being. The shown one is restored at the end.
    if (m_nHeldSourceMember != -1)
        m_nSelectedCharacter = m_nHeldSourceMember;
    CGameSprite* member = GetShownMember();
    // A move counts only if it leaves the pointer empty; an exchange would just replace one
    // homeless item with another.
    const auto placed = [this](int32_t button) { return SwapSlot(button, false, kAll, true) && !m_pTempItem; };
    // A ground button's place is its entry of the pile, empty when the page
    // shows nothing there.
    const auto emptyAt = [&](int32_t button) {
        if (button >= kFirstGroundButton && button <= kLastGroundButton)
            return ButtonItem(button) == nullptr;
        const int32_t slot = GetSlotFromButton(button);
        return member != nullptr && slot != -1 && member->m_items[slot] == nullptr;
    };
    bool done = m_nHeldSourceButton != -1 && emptyAt(m_nHeldSourceButton) && placed(m_nHeldSourceButton);
    for (int32_t button = kFirstPackButton; !done && button <= kLastPackButton; ++button)
        if (emptyAt(button)) {
            done = placed(button);
            break;
        }
    if (!done) {
        const int32_t pile = GetGroundContainer(GetSelectedCharacter(), true);
        uint32_t strref = uint32_t(-1);
        if (pile != -1) {
            done = game->SwapItemWithContainer(pile, kAnyPackSlot, &m_pTempItem, strref, kAll, 0) && !m_pTempItem;
            PostGroundRefresh(pile);
        }
    }
    // Reached when every other place has failed and the item must not be lost. It trades places
    // with the first pack item that lacks that flag, and the item that comes out is deleted below.
    if (!done && m_pTempItem != nullptr && (m_pTempItem->GetFlags() & kMustNotBeLost) != 0 && member != nullptr) {
        for (int32_t button = kFirstPackButton; button <= kLastPackButton; ++button) {
            CItem* there = member->m_items[GetSlotFromButton(button)];
            if (there != nullptr && (there->GetFlags() & kMustNotBeLost) == 0) {
                // Both names are copied before the swap changes what the pointer and the slot
                // hold.
                const CResRef kept = m_pTempItem->GetResRef();
                const CResRef lost = there->GetResRef();
                done = placed(button);
                if (done || m_pTempItem != nullptr)
                    PellixLog("inventory: %s takes the place of %s, which leaves play", kept.GetResRefStr().GetString(),
                              lost.GetResRefStr().GetString());
                break;
            }
        }
    }
    if (m_pTempItem != nullptr) {
        game->QueueItemForDeletion(m_pTempItem);
        m_pTempItem = nullptr;
    }
    m_nSelectedCharacter = shown;
    m_nHeldSourceMember = -1;
    m_nHeldSourceButton = -1;
}
