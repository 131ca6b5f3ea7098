// The character record screen of a headless application driven as its
// menus drive it: the input is a sequence of steps, each one byte naming
// what it does, then its bytes:
//   0 one of the globals the screen reads (`currentPanelID`, `recBioEdit`,
//     `characterExportCharacterEdit`, `scriptList_idx`) takes a value of
//     any kind (text, number, nil, boolean, table);
//   1 a row of characterScreen without arguments, called from Lua;
//   2 a row with a number of 32 bits (IsDoneButtonClickable,
//     OnErrorButtonClick, GetTempSmartScriptLocal) or a number and a
//     boolean (SetTempSmartScriptLocal);
//   3 a menu function with a number: the script, sound and character list
//     selections, CanLevelUp, the portrait clicks;
//   4 the record screen opened on a member index (any byte) or closed;
//   5 a pending spell-choice byte (index, value) of the party member.
// Done and the overwrite answer are not run while they would write an
// exported file (panel 13, popup 6): the export writes into the home.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenWorld.h"
#include "fuzz/FuzzMenuArguments.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxSteps = 24;

using Input = FuzzMenuArguments;

constexpr auto PushValue = PushFuzzMenuValue;

// Whether Done or the popup's first answer would write an exported file.
bool WouldExport(const CScreenCharacter& record, const char* row, uint32_t number)
{
    if (std::strcmp(row, "OnDoneButtonClick") == 0)
        return int32_t(GameLuaGetNumber("currentPanelID", -1)) == CScreenCharacter::kPanelExport;
    if (std::strcmp(row, "OnErrorButtonClick") == 0)
        return number == 0 && record.m_nPopupMode == CScreenCharacter::kPopupOverwrite;
    return false;
}

void CallRow(lua_State* L, Input& in, const CScreenCharacter& record, bool withNumber)
{
    static const char* const kPlainRows[] = {
        "OnCustomizeButtonClick", "OnExportButtonClick", "OnReformPartyButtonClick", "OnDualClassButtonClick",
        "OnLevelUpButtonClick", "IsReformPartyButtonClickable", "IsLevelUpButtonClickable",
        "IsDualClassButtonClickable", "IsExportButtonClickable", "IsAppearanceButtonClickable",
        "OnAppearanceButtonClick", "OnSoundsButtonClick", "OnHairSkinButtonClick", "OnScriptButtonClick",
        "OnCusomizeBiographyButtonClick", "OnCancelButtonClick", "OnDoneButtonClick", "OnPlayButtonClick",
        "IsInGame", "IsMultiPlayerModifyable", "IsCharacterViewable"};
    static const char* const kNumberRows[] = {"IsDoneButtonClickable", "OnErrorButtonClick",
                                              "GetTempSmartScriptLocal", "SetTempSmartScriptLocal"};
    const char* row = withNumber ? kNumberRows[in.Next() % 4] : kPlainRows[in.Next() % 21];
    const uint32_t number = withNumber ? in.Word() : 0;
    if (WouldExport(record, row, number))
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "characterScreen");
    lua_getfield(L, -1, row);
    lua_insert(L, -2);
    int arguments = 1;
    if (withNumber) {
        lua_pushnumber(L, double(int32_t(number)));
        ++arguments;
        if (std::strcmp(row, "SetTempSmartScriptLocal") == 0) {
            lua_pushboolean(L, in.Next() & 1);
            ++arguments;
        }
    }
    lua_pcall(L, arguments, LUA_MULTRET, 0);
    lua_settop(L, top);
}

void CallMenuFunction(lua_State* L, Input& in)
{
    static const char* const kFunctions[] = {"Vastrium_OnScriptItemSelect", "Vastrium_OnSoundItemSelect",
                                             "Vastrium_OnCharacterItemSelect", "Vastrium_CanLevelUp",
                                             "Vastrium_OnPortraitLClick", "Vastrium_OnPortraitDblClick",
                                             "Vastrium_UpdateCharacterRecordExportPanel"};
    const char* name = kFunctions[in.Next() % 7];
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    lua_pushnumber(L, double(int32_t(in.Word())));
    lua_pcall(L, 1, LUA_MULTRET, 0);
    lua_settop(L, top);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    static lua_State* const L = FuzzMenuLua();
    PellixSetLua(L);
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenCharacter* record = app->m_pScreenCharacter;
    CVasGame* game = scope.Game();
    if (record == nullptr || game == nullptr)
        return 0;
    FuzzPartyMember member(*game, 2);
    static const char* const kGlobals[] = {"currentPanelID", "recBioEdit", "characterExportCharacterEdit",
                                           "scriptList_idx"};
    Input in{data, size};
    for (size_t n = 0; n < kMaxSteps && in.Left(); ++n) {
        switch (in.Next() % 6) {
        case 0: {
            const char* global = kGlobals[in.Next() % 4];
            PushValue(L, in, in.Next());
            lua_setglobal(L, global);
            break;
        }
        case 1: CallRow(L, in, *record, false); break;
        case 2: CallRow(L, in, *record, true); break;
        case 3: CallMenuFunction(L, in); break;
        case 4: {
            const uint8_t index = in.Next();
            if (index & 0x80) {
                app->SelectEngine(app->m_pScreenWorld);
            } else {
                record->SetSelectedCharacterIndex(int8_t(index << 1) >> 1);
                app->SelectEngine(record);
            }
            break;
        }
        default: {
            const uint8_t at = in.Next(), value = in.Next();
            if (CGameSprite* creature = record->GetShownCharacter())
                creature->m_pendingSpellChoices[at % CScreenCharacter::kPendingSpellBytes] = value;
            break;
        }
        }
    }
    // Nothing of this input stays for the next: the pick, the creation
    // screen's change, the panels' lists and the record's pause.
    if (app->m_pScreenWorld->m_bPickParty)
        app->m_pScreenWorld->EndPickParty();
    app->SelectEngine(app->m_pScreenWorld);
    if (CScreenCreateChar* creation = app->m_pScreenCreateChar) {
        creation->SetSpriteId(-1);
        creation->SetEngineState(0);
    }
    record->SetSelectedCharacterIndex(0);
    for (int panel : {CScreenCharacter::kPanelScript, CScreenCharacter::kPanelExport, CScreenCharacter::kPanelSound}) {
        lua_pushinteger(L, panel);
        lua_setglobal(L, "currentPanelID");
        record->OnCancelButtonClick();
    }
    record->m_nPopupMode = CScreenCharacter::kPopupNone;
    record->m_bLevelling = 0;
    lua_settop(L, 0);
    return 0;
}
