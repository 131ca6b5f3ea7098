// The equipment table of the character export: one entry per inventory
// button, keyed by the button's name, with the item or a grey placeholder,
// the tooltip and, while the inventory screen is in front, the button's
// state and ability choices.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <lua.hpp>

namespace {

// Walks the inventory button numbers and writes one Lua table per exported button into the field
// equipment of the table on top of the stack. LookOf decides which numbers are exported and what
// an empty one shows. ActiveInventory tells whether the inventory screen is in front; without it
// the ground buttons are skipped and no button state is written. Items come from the creature's
// own slots or, for the ground, from the container of the screen's selected character.
// SelectedReference gives WriteInventoryKeys the value that marks the chosen ability.
struct ButtonLook {
    const char* placeholder;
    uint32_t tooltip;
};

// The placeholder icon and the tooltip of an empty button; null for the
// numbers that are not exported.
const ButtonLook* LookOf(int32_t button)
{
    // The looks are static because the caller goes on using the returned pointer after the call.
    static const ButtonLook kWeapon = {"STONWEAP", 0xF0047B};
    static const ButtonLook kPersonal = {"", 0xF0047A};
    static const ButtonLook kQuiver = {"STONQUIV", 0xF0047C};
    static const ButtonLook kPack = {"", 0xF003F5};
    static const ButtonLook kGround = {"", 0xF003F4};
    static const ButtonLook kWorn[] = {
        {"STONARM", 0xF00338},  {"STONGLET", 0xF003ED}, {"STONHELM", 0xF003FA}, {"STONAMUL", 0xF00333},
    };
    // Indexed from button 21, so the rows have to stay in button order and match the range tested
    // below: button 26 reads kBelt[5], STONSHIL.
    static const ButtonLook kBelt[] = {
        {"STONBELT", 0xF00345}, {"STONRING", 0xF00445}, {"STONRING", 0xF00495},
        {"STONCLOK", 0xF00391}, {"STONBOOT", 0xF0035C}, {"STONSHIL", 0xF004A4},
    };
    if (button >= 1 && button <= 4)
        return &kWeapon;
    if (button >= 5 && button <= 7)
        return &kPersonal;
    if (button >= 11 && button <= 14)
        return &kWorn[button - 11];
    if (button >= 15 && button <= 17)
        return &kQuiver;
    if (button >= 21 && button <= 26)
        return &kBelt[button - 21];
    if (button >= 30 && button <= 45)
        return &kPack;
    if (button >= 68 && button <= 75)
        return &kGround;
    // The gaps between the ranges, such as 0, 8 to 10 or 46 to 67, end here and get no entry at
    // all.
    return nullptr;
}

CScreenInventory* ActiveInventory()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr || app->m_pScreenInventory == nullptr
        || app->GetActiveEngine() != static_cast<CWarp*>(app->m_pScreenInventory))
        return nullptr;
    return app->m_pScreenInventory;
}

// The button's selected-ability reference: the quick record's ability, or
// for a launcher the selected weapon slot, matched with the entries' slots.
int32_t SelectedReference(CGameSprite& creature, int32_t button, CItem* item, bool& launcher)
{
    launcher = false;
    // Other buttons have no selected ability. The -1 is compared with list positions from 0 up, so
    // nothing gets marked.
    if (button < 1 || button > 7)
        return -1;
    CButtonData record;
    // Buttons 1 to 4 map to quick weapons 0 to 3 and buttons 5 to 7 to quick items 0 to 2; button
    // 6 reads m_quickItems[1].
    if (button <= 4)
        creature.GetQuickWeaponButton(button - 1, record);
    else
        record = creature.m_quickItems[button - 5];
    const uint8_t* first = item != nullptr ? item->GetAbility(0) : nullptr;
    if (first != nullptr && first[0] == CGameSprite::kAbilityTypeLauncher) {
        launcher = true;
        return creature.m_nSelectedWeaponSlot;
    }
    return record.m_nAbility;
}

void WriteInventoryKeys(lua_State* L, CScreenInventory& inventory, CGameSprite& creature, int32_t button, CItem* item)
{
    SetLuaNumber(L, "abilityMode", inventory.HasAbilityChoice(button));
    SetLuaNumber(L, "useMode", inventory.GetItemUseKind(button));
    SetLuaNumber(L, "valid", inventory.IsSlotButtonEnabled(button) ? 1 : 0);
    SetLuaNumber(L, "highlight", inventory.GetSlotHighlight(button));
    PushLuaNewField(L, "abilities");
    CGameButtonList* list = inventory.GetItemAbilityList(button);
    bool launcher = false;
    const int32_t reference = SelectedReference(creature, button, item, launcher);
    int index = 0;
    // A null list gives a null position, so abilities stays an empty table. GetNext moves the
    // position on, and the index limit stops after three entries.
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at && index < 3; ++index) {
        const CButtonData* record = list->GetNext(at);
        lua_newtable(L);
        SetLuaText(L, "icon", record->m_icon.GetResRefStr());
        SetLuaText(L, "text", ExportText(uint32_t(record->m_nName)));
        SetLuaNumber(L, "itemNum", record->m_nSlot);
        // For a launcher the reference is a weapon slot and is compared with the entry's slot;
        // otherwise it is an ability number and is compared with the zero-based list position.
        SetLuaNumber(L, "selected", (launcher ? reference == record->m_nSlot : reference == index) ? 1 : 0);
        lua_rawseti(L, -2, index + 1);
    }
    // Freed only after the loop, since record points into the list while its fields are read.
    FreeButtonList(list);
    lua_pop(L, 1);
}

} // namespace

void PushLuaEquipment(lua_State* L, CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    const int top = lua_gettop(L);
    PushLuaNewField(L, "equipment");
    CScreenInventory* inventory = ActiveInventory();
    // Stays -1 without the screen, and the loop then skips every ground button. The ground branch
    // may therefore use inventory without a null test.
    const int32_t ground =
        inventory != nullptr ? inventory->GetGroundContainer(inventory->GetSelectedCharacter(), false) : -1;
    for (int32_t button = 0; button <= CScreenInventory::kLastGroundButton; ++button) {
        const ButtonLook* look = LookOf(button);
        const bool isGround = button >= CScreenInventory::kFirstGroundButton;
        if (look == nullptr || (isGround && ground == -1))
            continue;
        CItem* item = nullptr;
        if (isGround) {
            int32_t strref = -1, count = 0;
            CResRef icon, name;
            // The container index is the page start plus the offset on the page: with a page start
            // of 8, the third ground button reads item 10.
            game->GetContainerItemInfo(ground, inventory->m_nGroundPageStart + button - CScreenInventory::kFirstGroundButton,
                                       item, strref, icon, name, count);
        } else {
            item = creature.m_items[CScreenInventory::GetSlotFromButton(button)];
        }
        const bool shown = item != nullptr && item->GetIconResRef().IsValid();
        // Empty when the picture is the placeholder's, even an item's own.
        const bool empty =
            !shown || (*look->placeholder != '\0' && item->GetIconResRef() == CResRef(look->placeholder));
        PushLuaNewField(L, CScreenInventory::GetInventorySlotName(button));
        // Both branches have to leave one value above the button's entry, because the lua_setfield
        // after them takes it as the field item.
        if (shown) {
            item->PushLuaTable(1);
        } else {
            lua_newtable(L);
            SetLuaText(L, "icon", look->placeholder);
        }
        lua_setfield(L, -2, "item");
        SetLuaText(L, "slotName", CScreenInventory::GetInventorySlotName(button));
        SetLuaText(L, "tooltip", ExportText(shown ? uint32_t(item->GetNameStrref()) : look->tooltip));
        SetLuaNumber(L, "id", button);
        SetLuaNumber(L, "empty", empty ? 1 : 0);
        if (inventory != nullptr)
            WriteInventoryKeys(L, *inventory, creature, button, item);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}
