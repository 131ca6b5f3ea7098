/*
 * Runs the inventory screen: it pauses a local game while open, translates the menus' button
 * numbers into creature slots or ground pile entries, and tells the menus what each holds and how
 * to highlight it. Opening the screen forgets earlier pile lookups; GetGroundContainer then looks
 * a pile up on first request and keeps the answer per party index for paging and item queries,
 * until RefreshGroundContainers or the next opening drops it. The item in hand, m_pTempItem,
 * decides the highlights and is settled before the piles are refreshed on cancel. Messages reach
 * the menus through one Lua global, so a later one replaces an earlier one.
 */
#include "tarvon/charscreens/CScreenInventory.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kDifficultyWarning = 0xF001BB;
constexpr uint32_t kDroppedItemNotice = 0xF003C6;
constexpr uint32_t kPileLocked = 0xF0040D;
constexpr uint32_t kPileTrapDetected = 0xF0040E;
constexpr uint32_t kPileTrapHidden = 0xF0040F;
constexpr const char* kMenu = "INVENTORY";
constexpr int kPermissionInventory = 6;

// The button names by number, 1 to 45 ("" for the numbers without a slot).
const char* const kSlotNames[45] = {
    "weapon0",   "weapon1",   "weapon2",  "weapon3", "personal0", "personal1", "personal2", "", "", "",
    "armor",     "gauntlets", "helmet",   "amulet",  "quiver0",   "quiver1",   "quiver2",   "", "", "",
    "belt",      "ringleft",  "ringright", "cloak",  "boots",     "shield",    "",          "", "",
    "group0",    "group1",    "group2",   "group3",  "group4",    "group5",    "group6",    "group7",
    "group8",    "group9",    "group10",  "group11", "group12",   "group13",   "group14",   "group15",
};
const char* const kGroundNames[8] = {"ground0", "ground1", "ground2", "ground3",
                                     "ground4", "ground5", "ground6", "ground7"};

CScreenWorld* World()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The object type is checked before the static_cast, so an id of -1, an unregistered id or one
// naming another kind of object gives null.
CGameContainer* ResolvePile(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameContainer::kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

bool IsWeaponButton(int32_t button)
{
    return button >= 1 && button <= 4;
}

// The selected party member of the screen in front (null when none).
CGameSprite* ActiveScreenMember()
{
    CTarvonPellix* app = g_pTarvonPellix;
    auto* screen = app != nullptr ? dynamic_cast<CTarvonEngine*>(app->GetActiveEngine()) : nullptr;
    CVasGame* game = GameGetGame();
    return screen != nullptr && game != nullptr ? game->GetPartyMember(screen->GetSelectedCharacter()) : nullptr;
}

} // namespace

// An item still in hand belongs to the screen and goes with it; with an empty hand the pointer is
// null and the delete does nothing.
CScreenInventory::~CScreenInventory()
{
    delete m_pTempItem;
}

void CScreenInventory::OnActivate()
{
    UpdateViewFlag();
    if (!GameInSession()) {
        if (CScreenWorld* world = World()) {
            // Recorded before the toggle below, since afterwards the world would always read as
            // paused and OnDeactivate could not tell its own pause from the player's.
            m_bPausedOnEntry = world->m_bPaused;
            if (!world->m_bPaused) {
                world->TogglePauseGame(1, 1, 0, 1, 0);
                ShowInventoryError(kDifficultyWarning);
            }
        }
    }
    // Comes after the pause warning, so when both apply this notice is the text that stays.
    // Clearing the flag shows it once.
    if (m_bDroppedItem) {
        ShowInventoryError(kDroppedItemNotice);
        m_bDroppedItem = 0;
    }
    UpdateCursorShape(0);
    ResetGroundLookup();
    uiPushMenu(kMenu);
}

void CScreenInventory::OnDeactivate()
{
    // Only a pause made by OnActivate is undone, and only while it still holds: the call is a
    // toggle and would stop a world that is already running.
    if (!GameInSession() && !m_bPausedOnEntry)
        if (CScreenWorld* world = World(); world && world->m_bPaused)
            world->TogglePauseGame(1, 1, 0, 1, 0);
    uiResetInputState();
    uiPopMenu(kMenu);
}

void CScreenInventory::OnGameReset()
{
    // The held item belongs to the game being left: forgotten, not freed.
    m_pTempItem = nullptr;
    m_nSelectedCharacter = 0;
    m_nHeldSourceMember = -1;
    m_nHeldSourceButton = -1;
    m_nPopupCountdown = 0;
    m_learnedSpell = CResRef();
    m_bDroppedItem = 0;
}

void CScreenInventory::OnPortraitSelect(int32_t index)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || index < 0 || index >= game->m_nCharacters)
        return;
    CGameSprite* member = game->GetPartyMember(index);
    if (member == nullptr)
        return;
    m_nSelectedCharacter = index;
    UpdateViewFlag();
    // The new member may stand at another pile, where the old page offset would point at the wrong
    // items or past the end.
    m_nGroundPageStart = 0;
    UpdateCursorShape(0);
    if (lua_State* L = PellixGetLua()) {
        lua_pushinteger(L, member->m_id);
        lua_setglobal(L, "id");
    }
    member->UpdateLuaCharacterTable();
}

void CScreenInventory::CancelEngine()
{
    if (m_pTempItem != nullptr)
        DropBack();
    RefreshGroundContainers();
}

void CScreenInventory::MaybeShowInventoryError()
{
    const CVasGame* game = GameGetGame();
    if (!game || GameInSession() || game->m_options.m_nDifficultyMultiplier < 0)
        return;
    ShowInventoryError(kDifficultyWarning);
}

void CScreenInventory::ShowInventoryError(uint32_t strref)
{
    CStringTableEntry entry;
    // A reference of -1 or a missing table leaves the entry as constructed, and its text is still
    // sent to Lua, replacing the previous message.
    if (CStringTable* table = GameGetStringTable(); table && strref != uint32_t(-1))
        table->Fetch(strref, entry);
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, entry.m_text.GetString());
        lua_setglobal(L, "TEXT_inventoryError");
    }
    if (entry.m_soundResRef.IsEmpty())
        return;
    CSound sound;
    if (!sound.SetResRef(CResRef(entry.m_soundResRef)))
        return;
    sound.SetFireForget(1);
    sound.Play(0);
}

namespace {

// One frame of a cell, its centre point at (x, y) from the frame's corner.
int DrawFrame(CVidCell& cell, int frame, int x, int y, const CRect& clip)
{
    cell.SequenceSet(0);
    cell.FrameSet(frame);
    CPoint centre;
    CPoint size;
    cell.GetCurrentCenterPoint(centre);
    cell.GetCurrentFrameSize(size);
    // Adding the centre point puts the frame's top left corner at (x, y): with a centre of (4, 6),
    // a frame wanted at (10, 20) is rendered at (14, 26). The width is returned so that a caller
    // can advance to the next digit.
    cell.Render(x + centre.x, y + centre.y, clip, nullptr, 0, 0, 255);
    return size.x;
}

int FrameWidth(CVidCell& cell, int frame)
{
    CPoint size;
    return cell.GetFrameSize(0, frame, size) ? size.x : 0;
}

} // namespace

// With an allowance of 100, weights up to 80 use NUMBER, 81 to 99 NUMBER3, and 100 or more
// NUMBER2. The product is taken in 64 bits so that a large allowance cannot overflow, and an
// allowance of 0 or less gives NUMBER for any weight.
const char* CScreenInventory::GetEncumbranceFont(int32_t weight, int32_t allowance)
{
    if (allowance <= 0 || int64_t(allowance) * 80 / 100 >= weight)
        return "NUMBER";
    return weight < allowance ? "NUMBER3" : "NUMBER2";
}

void CScreenInventory::DrawEncumbrance(const CRect& rect)
{
    // The menus draw it for whichever screen is in front.
    CGameSprite* member = ActiveScreenMember();
    if (member == nullptr)
        return;
    int32_t used = 0, slots = 0;
    member->CountBackpackItems(used, slots);
    CVidCell back("CONTBACK");
    CPoint size;
    const int frame = used >= 16 ? 1 : 0;
    if (back.GetFrameSize(0, frame, size))
        DrawFrame(back, frame, rect.left + (rect.Width() - size.x) / 2, rect.top + (rect.Height() - size.y) / 2, rect);

    const int32_t weight = member->GetTotalWeight();
    const int32_t allowance = member->GetWeightAllowance();
    CVidCell numerals(GetEncumbranceFont(weight, allowance));
    char digits[16];
    // Negative weights are shown as 0: the loop below turns characters into frames 0 to 9, and a
    // minus sign would give a negative frame.
    std::snprintf(digits, sizeof digits, "%d", weight < 0 ? 0 : weight);
    int x = rect.left + 2;
    for (const char* d = digits; *d; ++d)
        x += DrawFrame(numerals, *d - '0', x, rect.top + 2, rect);
    DrawFrame(numerals, 10, x, rect.top + 2, rect);

    // The allowance right-aligned at the bottom, its mark at the edge.
    CVidCell plain("NUMBER");
    std::snprintf(digits, sizeof digits, "%d", allowance < 0 ? 0 : allowance);
    CPoint mark;
    plain.GetFrameSize(0, 10, mark);
    const int bottom = rect.bottom - 2 - mark.y;
    x = rect.right - 2 - mark.x;
    DrawFrame(plain, 10, x, bottom, rect);
    // Drawn from the last digit back, moving left by each width before drawing, so the number ends
    // against the mark: 120 is drawn as 0, 2, 1.
    for (int i = int(std::strlen(digits)) - 1; i >= 0; --i) {
        x -= FrameWidth(plain, digits[i] - '0');
        DrawFrame(plain, digits[i] - '0', x, bottom, rect);
    }
}

// Button 11 is slot 1, button 30 slot 18 and button 45 slot 33. A result of -1 means no creature
// slot, which is also the answer for ground buttons; GetSlotItemInfo relies on that to turn to the
// pile.
int32_t CScreenInventory::GetSlotFromButton(int32_t nButton)
{
    // Buttons 1 to 29; 30 to 45 are the backpack slots 18 to 33.
    static const int8_t kSlots[29] = {35, 36, 37, 38, 15, 16, 17, -1, -1, -1, 1, 5, 6, 0, 11,
                                      12, 13, -1, -1, -1, 2,  7,  8,  4,  3, 9, -1, -1, -1};
    if (nButton >= 1 && nButton <= 29)
        return kSlots[nButton - 1];
    if (nButton >= kFirstPackButton && nButton <= kLastPackButton)
        return 18 + (nButton - kFirstPackButton);
    return -1;
}

const char* CScreenInventory::GetInventorySlotName(int32_t nButton)
{
    if (nButton >= 1 && nButton <= 45)
        return kSlotNames[nButton - 1];
    if (nButton >= kFirstGroundButton && nButton <= kLastGroundButton)
        return kGroundNames[nButton - kFirstGroundButton];
    return "";
}

// Only the four weapon buttons can be disabled: a member with two weapon slots has buttons 1 and 2
// enabled, 3 and 4 not.
bool CScreenInventory::IsSlotButtonEnabled(int32_t nButton)
{
    if (!IsWeaponButton(nButton))
        return true;
    CVasGame* game = GameGetGame();
    return game != nullptr && nButton <= game->GetPortraitWeaponSlotCount(GetSelectedCharacter());
}

CGameSprite* CScreenInventory::GetShownMember() const
{
    CVasGame* game = GameGetGame();
    return game ? game->GetPartyMember(GetSelectedCharacter()) : nullptr;
}

void CScreenInventory::UpdateViewFlag()
{
    m_bViewable = 0;
    CGameSprite* member = GetShownMember();
    if (member == nullptr || !member->IsControllable(1))
        return;
    // No effect bars the inventory yet: the value the effects would set
    // reads as 0.
    m_bViewable = 1;
    // In a session the player controlling the member and the host may look without further
    // question; other players need the inventory permission.
    if (GameInSession() && uint32_t(member->m_controllerPlayer) != GameLocalPlayerId() && !GameIsHost()) {
        CVasGame* game = GameGetGame();
        m_bViewable = game && game->m_localPermissions[kPermissionInventory] != 0 ? 1 : 0;
    }
}

bool CScreenInventory::IsSpriteOrderable()
{
    CGameSprite* member = GetShownMember();
    return member != nullptr && member->IsControllable(0);
}

// The party index picks the remembered entry, but the pile is sought for the shown member, so the
// two must agree; the callers here pass the selected character. A member with less than 1 hit
// point gets a pile only when force is set.
int32_t CScreenInventory::GetGroundContainer(int32_t partyIndex, bool force)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || partyIndex < 0 || partyIndex >= 6)
        return -1;
    CGameSprite* member = GetShownMember();
    if (member == nullptr || member->m_area == nullptr || (!force && member->m_baseStats.m_hitPoints < 1))
        return -1;
    // Refusals are remembered as -1 too, so a locked or trapped pile reports its message once and
    // not on every query from the menus.
    if (m_groundLookedUp[partyIndex])
        return m_groundContainers[partyIndex];
    int32_t id = game->FindOrCreateGroundPile(member->m_id);
    if (id != -1) {
        CGameContainer* pile = ResolvePile(*game, id);
        if (pile == nullptr) {
            id = -1;
        } else if (pile->IsLocked()) {
            ShowInventoryError(kPileLocked);
            id = -1;
        } else if (pile->m_trapped != 0) {
            ShowInventoryError(pile->m_trapDetected ? kPileTrapDetected : kPileTrapHidden);
            id = -1;
        }
    }
    m_groundContainers[partyIndex] = id;
    m_groundLookedUp[partyIndex] = 1;
    return id;
}

void CScreenInventory::ResetGroundLookup()
{
    m_nGroundPageStart = 0;
    // Clearing the flags is enough: a stored id is read only while its flag is set.
    for (int32_t& flag : m_groundLookedUp)
        flag = 0;
}

void CScreenInventory::PostGroundRefresh(int32_t containerId)
{
    GamePostMessage(new CMessageContainerAddItem(CItem(), 0x7FFF, 1, containerId, containerId));
}

void CScreenInventory::RefreshGroundContainers()
{
    for (int i = 0; i < 6; ++i) {
        if (!m_groundLookedUp[i])
            continue;
        if (m_groundContainers[i] != -1)
            PostGroundRefresh(m_groundContainers[i]);
        // Cleared for refused piles as well, so the next request searches again and may find the
        // pile open.
        m_groundLookedUp[i] = 0;
    }
}

int32_t CScreenInventory::GetMaxGroundPage()
{
    CVasGame* game = GameGetGame();
    const int32_t pile = GetGroundContainer(GetSelectedCharacter(), false);
    if (game == nullptr || pile == -1)
        return 0;
    // Pages count from 0. A pile holding exactly one page of items gives 1, a last page without
    // items, which OnGroundPage also lets the player reach.
    return game->GetContainerItemCount(pile) / kGroundPageSize;
}

void CScreenInventory::OnGroundPage(int32_t step)
{
    CVasGame* game = GameGetGame();
    const int32_t pile = GetGroundContainer(GetSelectedCharacter(), false);
    if (game == nullptr || pile == -1)
        return;
    // A step from Lua may be any number: the page arithmetic stays wide.
    const int64_t start = int64_t(m_nGroundPageStart) + int64_t(step) * kGroundPageSize;
    // A step past the item count leaves the page where it was, while a step before the start goes
    // to the first item.
    if (start <= game->GetContainerItemCount(pile))
        m_nGroundPageStart = start < 0 ? 0 : int32_t(start);
    // Refreshed whether the page moved or not.
    UpdateSelectedCharacterTable();
}

void CScreenInventory::GetSlotItemInfo(int32_t nButton, CItem*& item, int32_t& usages, CResRef& icon,
                                       CResRef& name, int32_t& count)
{
    // The outputs are set first so that every early return leaves them defined: no item, -1 for no
    // usage count, and a count of 0.
    item = nullptr;
    usages = -1;
    icon = CResRef();
    name = CResRef();
    count = 0;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    int32_t strref = -1;
    const int32_t slot = GetSlotFromButton(nButton);
    if (slot != -1 && slot < 39) {
        game->GetCharacterItemInfo(GetSelectedCharacter(), slot, item, strref, icon, name, count);
    } else if (nButton >= kFirstGroundButton && nButton <= kLastGroundButton) {
        const int32_t pile = GetGroundContainer(GetSelectedCharacter(), false);
        if (pile == -1)
            return;
        // The entry is the page start plus the button's place in the row: with a start of 10, the
        // third ground button shows entry 12.
        game->GetContainerItemInfo(pile, m_nGroundPageStart + nButton - kFirstGroundButton, item, strref, icon, name,
                                   count);
    }
    if (item != nullptr && item->GetMaxUsageCount(0) != 0)
        usages = item->GetUsageCount(0);
    if (item == nullptr || !item->IsStackable())
        count = 0;
}

// Returns 2 where the item in hand may go, 3 for the selected weapon and the launcher it uses, and
// 0 otherwise. Backpack and ground buttons give 2 for any held item without asking the game.
int32_t CScreenInventory::GetSlotHighlight(int32_t nButton)
{
    CVasGame* game = GameGetGame();
    CGameSprite* member = GetShownMember();
    if (game == nullptr || member == nullptr)
        return 0;
    const bool held = m_pTempItem != nullptr;
    if ((nButton >= kFirstPackButton && nButton <= kLastPackButton)
        || (nButton >= kFirstGroundButton && nButton <= kLastGroundButton))
        return held ? 2 : 0;
    const int32_t slot = GetSlotFromButton(nButton);
    const bool equipment = (nButton >= 5 && nButton <= 7) || (nButton >= 11 && nButton <= 14)
                        || (nButton >= 21 && nButton <= 26);
    const bool weapon = IsWeaponButton(nButton) || (nButton >= 15 && nButton <= 17);
    if (!equipment && !weapon)
        return 0;
    const auto accepts = [&] {
        uint32_t strref = uint32_t(-1);
        // The check gets the address of a local copy, so it cannot replace m_pTempItem itself; the
        // reason it gives for a refusal is dropped.
        CItem* hand = m_pTempItem;
        return game->CheckPortraitItemSlot(GetSelectedCharacter(), slot, &hand, strref) != 0;
    };
    if (weapon) {
        const int32_t selected = member->m_nSelectedWeaponSlot;
        int32_t launcherSlot = -1;
        CItem* selectedItem = selected >= 0 && selected < CGameSprite::kSlotCount ? member->m_items[selected] : nullptr;
        // The launcher is asked for only when the selected ability exists on the item; otherwise
        // launcherSlot stays -1 and matches no button.
        if (selectedItem != nullptr && member->m_nSelectedWeaponAbility < selectedItem->GetAbilityCount())
            member->GetLauncher(launcherSlot);
        // An accepted held item outranks the selection, so the selected slot turns from 3 to 2
        // while it can take the item.
        if (slot == selected || (launcherSlot != -1 && slot == launcherSlot))
            return held && accepts() ? 2 : 3;
    }
    return held && accepts() ? 2 : 0;
}

void CScreenInventory::UpdateSelectedCharacterTable()
{
    // Uses the member of the screen in front, as DrawEncumbrance does, which need not be this
    // screen's own.
    if (CGameSprite* member = ActiveScreenMember())
        member->UpdateLuaCharacterTable();
}
