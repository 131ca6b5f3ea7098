// The menus' item use functions on the inventory screen's shown member
// (identification, the use button, the ability choice, a bag opened as a
// store), the store panels' updates, which do nothing, and the loot
// lists' item descriptions.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <iterator>

namespace {

constexpr int32_t kFirstPackSlot = 18, kLastPackSlot = 33;

CScreenInventory* ShownInventory()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
}

// Runs the screen's operation on the first argument (the slot button).
template <void (CScreenInventory::*Operation)(int32_t)>
int OnButton(lua_State* L)
{
    if (CScreenInventory* inventory = ShownInventory())
        (inventory->*Operation)(VasInt(L, 1));
    return 0;
}

template <bool (CScreenInventory::*Question)(int32_t)>
int AskButton(lua_State* L)
{
    CScreenInventory* inventory = ShownInventory();
    lua_pushinteger(L, inventory != nullptr && (inventory->*Question)(VasInt(L, 1)) ? 1 : 0);
    return 1;
}

int GetUseButtonText(lua_State* L)
{
    CScreenInventory* inventory = ShownInventory();
    const CString text = inventory != nullptr ? inventory->GetUseButtonText(VasInt(L, 1), VasInt(L, 2)) : CString();
    lua_pushstring(L, text.GetString());
    return 1;
}

int OnUseButtonClick(lua_State* L)
{
    if (CScreenInventory* inventory = ShownInventory())
        inventory->OnUseButtonClick(VasInt(L, 1), VasInt(L, 2));
    return 0;
}

int SelectItemAbility(lua_State* L)
{
    if (CScreenInventory* inventory = ShownInventory())
        inventory->SelectItemAbility(VasInt(L, 1), VasInt(L, 2), VasInt(L, 3));
    return 0;
}

// Vastrium_OpenInventoryContainer(store): the store opens as the shown
// member's bag.
int OpenInventoryContainer(lua_State* L)
{
    CScreenInventory* inventory = ShownInventory();
    CGameSprite* member = inventory != nullptr ? inventory->GetShownMember() : nullptr;
    const char* store = lua_tostring(L, 1);
    if (member != nullptr && store != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->StartStore(member->GetAIType(), member->GetAIType(), CResRef(store), 1, 0, 0);
    return 0;
}

int DoNothing(lua_State*)
{
    return 0;
}

CGameObject* ResolveLootObject(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return object;
}

CItem* ContainerItem(int32_t id, int32_t index)
{
    CGameObject* object = ResolveLootObject(id);
    if (object == nullptr || object->GetObjectType() != CGameContainer::kTypeContainer || index < 0)
        return nullptr;
    return static_cast<CGameContainer*>(object)->GetItem(index);
}

// loot[list][index].item.description = the item's description and who may
// use it; the tables down to the item are the interface's (a missing one
// raises a Lua error in the calling menu code).
void WriteDescription(lua_State* L, const char* list, int32_t index, CItem* item)
{
    if (item == nullptr)
        return;
    const int top = lua_gettop(L);
    {
        CString text;
        text.Format("%s\n\n%s", CTarvonEngine::FetchString(uint32_t(item->GetDescriptionStrref())).GetString(),
                    item->GetUsabilityText().GetString());
        lua_pushstring(L, text.GetString());
    }
    // Indexing a missing table raises the Lua error here, with no C++
    // object left to unwind.
    lua_getglobal(L, "loot");
    lua_getfield(L, -1, list);
    lua_pushinteger(L, index);
    lua_gettable(L, -2);
    lua_getfield(L, -1, "item");
    lua_pushvalue(L, top + 1);
    lua_setfield(L, -2, "description");
    lua_settop(L, top);
}

int GetContainerItemDescription(lua_State* L)
{
    CVasGame* game = GameGetGame();
    const int32_t index = VasInt(L, 1);
    if (game != nullptr)
        WriteDescription(L, "containerItems", index, ContainerItem(game->m_nContainerId, index));
    return 0;
}

// The index counts the looter's pack as loot.groupItems does.
int GetGroupItemDescription(lua_State* L)
{
    CVasGame* game = GameGetGame();
    const int32_t index = VasInt(L, 1);
    CGameObject* object = game != nullptr ? ResolveLootObject(game->m_nContainerUserId) : nullptr;
    if (object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature || index < 0
        || index > kLastPackSlot - kFirstPackSlot)
        return 0;
    WriteDescription(L, "groupItems", index, static_cast<CGameSprite*>(object)->m_items[kFirstPackSlot + index]);
    return 0;
}

int GetGroundItemDescription(lua_State* L)
{
    WriteDescription(L, "groundItems", VasInt(L, 1), ContainerItem(VasInt(L, 3), VasInt(L, 2)));
    return 0;
}

const VasEntry kItemUseFunctions[] = {
    {"Vastrium_CheckItemIdentify", OnButton<&CScreenInventory::CheckItemIdentify>},
    {"Vastrium_GetScrollIdentifyEnabled", AskButton<&CScreenInventory::GetScrollIdentifyEnabled>},
    {"Vastrium_GetSpellIdentifyEnabled", AskButton<&CScreenInventory::GetSpellIdentifyEnabled>},
    {"Vastrium_OnScrollIdentify", OnButton<&CScreenInventory::OnScrollIdentify>},
    {"Vastrium_OnSpellIdentify", OnButton<&CScreenInventory::OnSpellIdentify>},
    {"Vastrium_GetUseButtonText", GetUseButtonText},
    {"Vastrium_OnUseButtonClick", OnUseButtonClick},
    {"Vastrium_SelectItemAbility", SelectItemAbility},
    {"Vastrium_OpenInventoryContainer", OpenInventoryContainer},
    {"Vastrium_UpdateStoreMainPanel", DoNothing},
    {"Vastrium_UpdateStoreRequesterPanel", DoNothing},
    {"Vastrium_UpdateInventoryRequesterPanel", DoNothing},
    {"Vastrium_GetContainerItemDescription", GetContainerItemDescription},
    {"Vastrium_GetGroupItemDescription", GetGroupItemDescription},
    {"Vastrium_GetGroundItemDescription", GetGroundItemDescription},
};

} // namespace

void uiRegisterItemUseFunctions(lua_State* L)
{
    VasRegisterEntries(L, kItemUseFunctions, std::size(kItemUseFunctions));
}
