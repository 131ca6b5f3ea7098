// The character creation screen of a headless application driven as its
// menus drive it: the input is a sequence of steps, each one byte naming
// what it does, then its bytes:
//   0 `portraits` becomes a table of up to 8 entries, each a key kind
//     (integer, text, boolean, number with a fraction) and a value kind
//     (a table of a text and a number, of a number and a text, of two
//     texts, empty; a text, a number, a boolean), with their bytes;
//   1 `charNameEdit` or `createBioEdit` (bit 7 of the next byte) takes a
//     value of any kind (text, number, nil, boolean, table);
//   2 a new character for a party slot (-1 to 5) in a mode (0 to 7; never
//     4, whose acceptance tears the game down);
//   3 a row of createCharScreen, called from Lua: the rows without
//     arguments (the flow's done, cancel, back and menu buttons and their
//     tests, the import buttons and the pre-rolled list among them; done
//     at the export step skipped: it writes a file), SetEngineState, SetSpriteId and the choice, help and
//     plus/minus rows with a number of 32 bits (stale and foreign ids and
//     rows, races, abilities, stats and skills out of range among them;
//     the pre-rolled pick and the import and export rows),
//     the plus/minus rows with a boolean;
//   (each row of proficiency and skills also runs after the points of the
//   creature's class were set up: step 6);
//   4 the step (0 to 30), and the summary at it for the creature being
//     built;
//   5 `chargen.ability` becomes any value, or a table of six of any kind;
//   6 the creature's class (any byte) and level (any byte), its points set
//     up and published.
// Each character it starts is discarded when the input ends.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "fuzz/FuzzMenuArguments.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxSteps = 24;
constexpr int kMaxPortraits = 8;

using Input = FuzzMenuArguments;

constexpr auto PushValue = PushFuzzMenuValue;

void SetPortraits(lua_State* L, Input& in)
{
    lua_newtable(L);
    for (int n = in.Next() % (kMaxPortraits + 1); n > 0; --n) {
        const uint8_t key = in.Next(), value = in.Next();
        switch (key % 4) {
        case 0: lua_pushinteger(L, int8_t(in.Next())); break;
        case 1: PushValue(L, in, 0); break;
        case 2: lua_pushboolean(L, in.Next() & 1); break;
        default: lua_pushnumber(L, 0.5 + in.Next()); break;
        }
        if (value % 7 < 4) {
            lua_newtable(L);
            const uint8_t shape = value % 7;
            if (shape != 3) {
                PushValue(L, in, shape == 1 ? 1 : 0);
                lua_rawseti(L, -2, 1);
                PushValue(L, in, shape == 0 ? 1 : 0);
                lua_rawseti(L, -2, 2);
            }
        } else {
            PushValue(L, in, value % 7 - 4);
        }
        lua_rawset(L, -3);
    }
    lua_setglobal(L, "portraits");
}

void CallRow(lua_State* L, Input& in)
{
    static const char* const kRows[] = {"GetEngineState", "GetCurrentStep", "ShowPortraitPanel",
                                        "GetCurrentPortrait", "IncCurrentPortrait", "DecCurrentPortrait",
                                        "OnBiographyButtonClick", "OnAbilityReRollButtonClick",
                                        "OnAbilityStoreButtonClick", "OnAbilityRecallButtonClick",
                                        "IsAbilityRecallButtonClickable", "OnCheatyMcCheaterson",
                                        "IsThiefSkillPlusMinusButtonClickable", "OnDoneButtonClick",
                                        "OnCancelButtonClick", "OnMainBackButtonClick", "OnMenuButtonClick",
                                        "IsDoneButtonClickable", "IsChargenComplete", "IsMainBackButtonClickable",
                                        "IsAdvancedButtonClickable", "OnImportCharacterButtonClick",
                                        "OnImportCharacterFileButtonClick", "GetImportableCharacters",
                                        "SetEngineState",
                                        "SetSpriteId", "OnGenderSelectButtonClick", "OnRaceSelectButtonClick",
                                        "OnClassSelectButtonClick", "OnKitSelectButtonClick",
                                        "OnAlignmentSelectButtonClick", "OnRacialEnemySelectButtonClick",
                                        "OnSoundItemSelect", "SetAbilityHelpInfo", "OnAbilityPlusMinusButtonClick",
                                        "OnProficiencyPlusMinusButtonClick", "OnThiefSkillPlusMinusButtonClick",
                                        "OnPrerollCharacterPick", "OnCharacterImportItemSelect",
                                        "OnCharacterExportItemSelect"};
    // The rows from here on take a number.
    constexpr size_t kFirstWithNumber = 24;
    const size_t index = in.Next() % (sizeof kRows / sizeof kRows[0]);
    const char* row = kRows[index];
    // Back before the first step and cancel on the file step leave the
    // creation, which in a new game tears the game down (as acceptance
    // does, which is not called here).
    CScreenCreateChar* creation = g_pTarvonPellix->m_pScreenCreateChar;
    // Done on the export step writes a character file into the home.
    if ((std::strcmp(row, "OnDoneButtonClick") == 0 && creation->GetCurrentStep() == CScreenCreateChar::kStepExport)
        || (std::strcmp(row, "OnMainBackButtonClick") == 0 && creation->GetCurrentStep() <= 0)
        || (std::strcmp(row, "OnCancelButtonClick") == 0
            && creation->GetCurrentStep() == CScreenCreateChar::kStepCharacterFile))
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "createCharScreen");
    lua_getfield(L, -1, row);
    lua_insert(L, -2);
    int arguments = 1;
    if (std::strcmp(row, "SetEngineState") == 0) {
        // Mode 4 asks for a pre-generation, whose end would tear the game down.
        const int32_t mode = int32_t(in.Word());
        lua_pushnumber(L, mode == CScreenCreateChar::kModePregenerate ? 0 : mode);
        ++arguments;
    } else if (index >= kFirstWithNumber) {
        lua_pushnumber(L, double(int32_t(in.Word())));
        ++arguments;
        if (std::strstr(row, "PlusMinus") != nullptr) {
            lua_pushboolean(L, in.Next() & 1);
            ++arguments;
        }
    }
    lua_pcall(L, arguments, LUA_MULTRET, 0);
    lua_settop(L, top);
}

void SetAbilityTable(lua_State* L, Input& in)
{
    CreateCharLuaPushTable(L);
    const uint8_t kind = in.Next();
    if (kind & 0x80) {
        lua_newtable(L);
        for (int i = 1; i <= 6; ++i) {
            PushValue(L, in, in.Next());
            lua_rawseti(L, -2, i);
        }
    } else {
        PushValue(L, in, kind);
    }
    lua_setfield(L, -2, "ability");
    lua_pop(L, 1);
}

void SetUpPoints(CScreenCreateChar* creation, Input& in)
{
    CGameSprite* sprite = creation->Character();
    const uint8_t cls = in.Next(), level = in.Next();
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->m_liveType;
    type.m_class = cls;
    CScreenCreateChar::SetChosenType(sprite, type);
    sprite->m_baseStats.m_level[0] = level;
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
    creation->SetupClassPoints(sprite);
    creation->UpdateProficienciesLua(sprite);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    static lua_State* const L = FuzzMenuLua();
    PellixSetLua(L);
    CScreenCreateChar* creation = g_pTarvonPellix->m_pScreenCreateChar;
    CVasGame* game = scope.Game();
    if (creation == nullptr || game == nullptr)
        return 0;
    std::vector<int32_t> made;
    Input in{data, size, 0, 12};
    for (size_t n = 0; n < kMaxSteps && in.Left(); ++n) {
        switch (in.Next() % 7) {
        case 0: SetPortraits(L, in); break;
        case 1: {
            const uint8_t which = in.Next();
            PushValue(L, in, which);
            lua_setglobal(L, (which & 0x80) ? "createBioEdit" : "charNameEdit");
            break;
        }
        case 2: {
            const int32_t slot = int32_t(in.Next() % 7) - 1;
            int32_t mode = in.Next() % 8;
            if (mode == CScreenCreateChar::kModePregenerate)
                mode = CScreenCreateChar::kModeNewGame;
            creation->StartNewCharacter(slot, mode);
            made.push_back(creation->m_nCharacterId);
            break;
        }
        case 3: CallRow(L, in); break;
        case 5: SetAbilityTable(L, in); break;
        case 6: SetUpPoints(creation, in); break;
        default:
            creation->m_nCurrentStep = in.Next() % 31;
            creation->UpdateSummaryLua(creation->Character());
            break;
        }
    }
    for (int32_t id : made) {
        creation->SetSpriteId(id);
        creation->DiscardCharacter();
    }
    creation->SetSpriteId(-1);
    creation->SetEngineState(0);
    lua_settop(L, 0);
    return 0;
}
