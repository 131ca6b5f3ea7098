// The menus' portrait, party and character record functions: portrait
// clicks on the screen that shows them, the selected member's name and
// table, and the record screen's level up and list selections.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lua.h>
}

namespace {

// Null before the application exists, with no active engine, or when the active one is of another
// class, which the dynamic_cast turns into null.
CTarvonEngine* ActiveScreen()
{
    return g_pTarvonPellix != nullptr ? dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()) : nullptr;
}

// Only the screen is tested for null, so callers must know that g_pTarvonPellix is set. The cast
// to CWarp compares both pointers as the same base.
template <class T>
bool IsActive(T* screen)
{
    return screen != nullptr && g_pTarvonPellix->GetActiveEngine() == static_cast<CWarp*>(screen);
}

// The position picks an entry of m_characterPortraits, which the game resolves to a creature. With
// four members, 0 to 3 are looked up, while -1 and 4 give null before the array is read.
CGameSprite* PartyMember(int32_t index)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || index < 0 || index >= game->m_nCharacters)
        return nullptr;
    return game->ResolveCreature(game->m_characterPortraits[index]);
}

// The active screen's selected member (an index outside the party reads
// as 0), or the creature being made on the creation screen.
CGameSprite* SelectedCreature()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (app == nullptr || game == nullptr)
        return nullptr;
    if (IsActive(app->m_pScreenCreateChar))
        return game->ResolveCreature(app->m_pScreenCreateChar->m_nCharacterId);
    CTarvonEngine* screen = ActiveScreen();
    return screen != nullptr ? PartyMember(screen->GetSelectedCharacter()) : nullptr;
}

// The creature must not be null. The id and the table are written together so that scripts find
// both for the same creature.
void RefreshTable(CGameSprite* creature)
{
    GameLuaSetNumber("id", creature->m_id);
    creature->UpdateLuaCharacterTable();
}

bool Dragging()
{
    return uiDrawState().drag.menu != nullptr;
}

CScreenCharacter* Record()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenCharacter : nullptr;
}

// Vastrium_OnPortraitLClick(index): selects that member on the active screen; a click during a
// menu drag is ignored.
int OnPortraitLClick(lua_State* L)
{
    CTarvonEngine* screen = ActiveScreen();
    if (Dragging() || screen == nullptr)
        return 0;
    screen->SetSelectedCharacterIndex(VasInt(L, 1));
    // The selection is read back, so the table follows what the screen holds rather than the raw
    // argument. It is refreshed before updateAttrTable() runs, so that script starts from the new
    // member's values.
    if (CGameSprite* creature = PartyMember(screen->GetSelectedCharacter())) {
        RefreshTable(creature);
        GameLuaRun("updateAttrTable()");
    }
    return 0;
}

// Vastrium_OnPortraitRClick(index): the world screen opens that member's inventory, the store
// screen does nothing, and other screens return to the world. A non-null screen also proves that
// app is set, which IsActive needs.
int OnPortraitRClick(lua_State* L)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CTarvonEngine* screen = ActiveScreen();
    CVasGame* game = GameGetGame();
    if (Dragging() || screen == nullptr || game == nullptr)
        return 0;
    const int32_t index = VasInt(L, 1);
    if (IsActive(app->m_pScreenWorld)) {
        app->m_pScreenInventory->SetSelectedCharacterIndex(index);
        screen->SelectEngine(app->m_pScreenInventory);
        app->m_pScreenInventory->MaybeShowInventoryError();
        return 0;
    }
    if (IsActive(app->m_pScreenStore))
        return 0;
    // The world first takes over the selection of the screen being left; the next two calls then
    // act on the clicked portrait, which may be another one.
    app->m_pScreenWorld->SetSelectedCharacterIndex(screen->GetSelectedCharacter());
    game->SelectPortrait(index);
    game->CenterOnCharacter(index);
    app->SelectEngine(app->m_pScreenWorld);
    return 0;
}

// Vastrium_OnPortraitDblClick(index): centres the world view on the member; elsewhere it counts as
// a left click. Dragging is tested here as well because the world branch never reaches the test in
// OnPortraitLClick.
int OnPortraitDblClick(lua_State* L)
{
    if (Dragging())
        return 0;
    if (CTarvonPellix* app = g_pTarvonPellix; app != nullptr && IsActive(app->m_pScreenWorld)) {
        if (CVasGame* game = GameGetGame())
            game->CenterOnCharacter(VasInt(L, 1));
        return 0;
    }
    return OnPortraitLClick(L);
}

int GetNumCharacters(lua_State* L)
{
    const CVasGame* game = GameGetGame();
    lua_pushinteger(L, game != nullptr ? game->m_nCharacters : 0);
    return 1;
}

// Vastrium_GetSelectedCharacterName(): with a store open on the store screen the answer is the
// store's name, fetched by its string number; otherwise the selected creature's, or an empty text
// without one.
int GetSelectedCharacterName(lua_State* L)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app != nullptr && IsActive(app->m_pScreenStore) && app->m_pScreenStore->m_pStore != nullptr) {
        const CString name = CTarvonEngine::FetchString(app->m_pScreenStore->m_pStore->GetField32(CStore::kFieldName));
        lua_pushstring(L, name.GetString());
        return 1;
    }
    const CGameSprite* creature = SelectedCreature();
    lua_pushstring(L, creature != nullptr ? creature->GetName().GetString() : "");
    return 1;
}

// Vastrium_IsPlayerMoving(): both destination coordinates must be zero or more, so (0, 0) reads as
// moving and (320, -1) as standing.
int IsPlayerMoving(lua_State* L)
{
    const CGameSprite* creature = SelectedCreature();
    lua_pushboolean(L, creature != nullptr && creature->m_destination.x >= 0 && creature->m_destination.y >= 0);
    return 1;
}

// Vastrium_UpdateLuaStats(): also serves the creature being made, and unlike a left click does not
// run updateAttrTable().
int UpdateLuaStats(lua_State*)
{
    if (CGameSprite* creature = SelectedCreature())
        RefreshTable(creature);
    return 0;
}

int LevelUp(lua_State*)
{
    if (CScreenCharacter* record = Record())
        record->OnLevelUpButtonClick();
    return 0;
}

// Vastrium_CanLevelUp(index): 1 or 0, or no value when the record screen or the member is missing.
// Lua takes 0 as true, so scripts must compare the number.
int CanLevelUp(lua_State* L)
{
    CScreenCharacter* record = Record();
    CGameSprite* creature = PartyMember(VasInt(L, 1));
    if (record == nullptr || creature == nullptr)
        return 0;
    lua_pushinteger(L, record->CanLevelUp(creature) ? 1 : 0);
    return 1;
}

// Vastrium_ActivateRecord(index): a bad index leaves the current screen alone. The member is
// selected before the level-up handler runs, so that it does not start with the screen's earlier
// selection.
int ActivateRecord(lua_State* L)
{
    CScreenCharacter* record = Record();
    const int32_t index = VasInt(L, 1);
    if (record == nullptr || PartyMember(index) == nullptr)
        return 0;
    g_pTarvonPellix->SelectEngine(record);
    record->SetSelectedCharacterIndex(index);
    record->OnLevelUpButtonClick();
    return 0;
}

int OnScriptItemSelect(lua_State* L)
{
    if (CScreenCharacter* record = Record())
        record->OnScriptItemSelect(VasInt(L, 1));
    return 0;
}

int OnSoundItemSelect(lua_State* L)
{
    if (CScreenCharacter* record = Record())
        record->OnSoundItemSelect(VasInt(L, 1));
    return 0;
}

int OnCharacterItemSelect(lua_State* L)
{
    if (CScreenCharacter* record = Record(); record != nullptr && record->GetShownCharacter() != nullptr)
        record->OnExportItemSelect(VasInt(L, 1));
    return 0;
}

// A row of the creation's import list: the selected row again acts as
// its done button (the creation screen decides).
int OnCharacterImportItemSelect(lua_State* L)
{
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenCreateChar != nullptr)
        g_pTarvonPellix->m_pScreenCreateChar->OnCharacterImportItemSelect(VasInt(L, 1));
    return 0;
}

// Vastrium_UpdateCharacterRecordExportPanel(): goes through the same handler as a chosen row, with
// -1 in the row's place.
int UpdateCharacterRecordExportPanel(lua_State*)
{
    if (CScreenCharacter* record = Record(); record != nullptr && record->GetShownCharacter() != nullptr)
        record->OnExportItemSelect(-1);
    return 0;
}

int OnPortraitItemSelect(lua_State*)
{
    return 0;
}

// Vastrium_CloseEngine(): asks for the world through the journal screen, whichever screen is
// active.
int CloseEngine(lua_State*)
{
    if (CTarvonPellix* app = g_pTarvonPellix; app != nullptr && app->m_pScreenJournal != nullptr)
        app->m_pScreenJournal->SelectEngine(app->m_pScreenWorld);
    return 0;
}

struct RecordFunction {
    const char* name;
    lua_CFunction function;
};
constexpr RecordFunction kRecordFunctions[] = {
    {"Vastrium_OnPortraitLClick", OnPortraitLClick},
    {"Vastrium_OnPortraitRClick", OnPortraitRClick},
    {"Vastrium_OnPortraitDblClick", OnPortraitDblClick},
    {"Vastrium_GetNumCharacters", GetNumCharacters},
    {"Vastrium_GetSelectedCharacterName", GetSelectedCharacterName},
    {"Vastrium_IsPlayerMoving", IsPlayerMoving},
    {"Vastrium_UpdateLuaStats", UpdateLuaStats},
    {"Vastrium_LevelUp", LevelUp},
    {"Vastrium_CanLevelUp", CanLevelUp},
    {"Vastrium_ActivateRecord", ActivateRecord},
    {"Vastrium_OnScriptItemSelect", OnScriptItemSelect},
    {"Vastrium_OnSoundItemSelect", OnSoundItemSelect},
    {"Vastrium_OnCharacterItemSelect", OnCharacterItemSelect},
    {"Vastrium_OnCharacterImportItemSelect", OnCharacterImportItemSelect},
    {"Vastrium_UpdateCharacterRecordExportPanel", UpdateCharacterRecordExportPanel},
    {"Vastrium_OnPortraitItemSelect", OnPortraitItemSelect},
    {"Vastrium_CloseEngine", CloseEngine},
};

} // namespace

// Each lua_setglobal pops the function pushed before it, so the stack ends at its old height.
void uiRegisterRecordFunctions(lua_State* L)
{
    for (const RecordFunction& entry : kRecordFunctions) {
        lua_pushcfunction(L, entry.function);
        lua_setglobal(L, entry.name);
    }
}
