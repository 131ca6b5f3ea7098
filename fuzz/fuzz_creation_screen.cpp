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
//     the plus/minus rows with a boolean, the spell and ability rows with
//     their row and a direction or change;
//   (each row of proficiency and skills also runs after the points of the
//   creature's class were set up: step 6);
//   4 the step (0 to 30), and the summary at it for the creature being
//     built;
//   5 `chargen.ability` becomes any value, or a table of six of any kind;
//   6 the creature's class (any byte) and level (any byte), its points set
//     up and published;
//   7 `chargen.HLAs` or `chargen.choose_spell` becomes any value, or rows
//     of fields of any kind;
//   8 a level change worked out, then the spell lists of a spell level (0
//     to 11) and the high-level abilities published, the chosen spells
//     learnt and the picks granted as the next byte says;
//   9 a wizard spell resource of a level and number the spell books read,
//     its header's type, exclusion flags, school, level and icon arbitrary.
// Each character it starts is discarded when the input ends.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "fuzz/FuzzMenuArguments.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"

#include <lua.hpp>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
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
                                        "OnCharacterExportItemSelect",
                                        "HasMoreMageLevels", "IsHighLevelAbilitiesButtonClickable",
                                        "OnHighLevelAbilitiesButtonClick", "OnLearnMageSpellButtonClick",
                                        "OnHLAButtonClick", "OnMemorizeMageSpellButtonClick",
                                        "OnMemorizePriestSpellButtonClick"};
    // The rows from here on take a number, but for the spell and ability
    // rows without one; those after the learn row take a second.
    constexpr size_t kFirstWithNumber = 24, kFirstSpellRow = 40, kLearnRow = 43;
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
    // The import list's rows are reached through the menus' own function.
    int arguments = 1;
    if (std::strcmp(row, "OnCharacterImportItemSelect") == 0) {
        lua_getglobal(L, "Vastrium_OnCharacterImportItemSelect");
        arguments = 0;
    } else {
        lua_getglobal(L, "createCharScreen");
        lua_getfield(L, -1, row);
        lua_insert(L, -2);
    }
    if (std::strcmp(row, "SetEngineState") == 0) {
        // Mode 4 asks for a pre-generation, whose end would tear the game down.
        const int32_t mode = int32_t(in.Word());
        lua_pushnumber(L, mode == CScreenCreateChar::kModePregenerate ? 0 : mode);
        ++arguments;
    } else if (index >= kFirstWithNumber && (index < kFirstSpellRow || index >= kLearnRow)) {
        lua_pushnumber(L, double(int32_t(in.Word())));
        ++arguments;
        if (std::strstr(row, "PlusMinus") != nullptr) {
            lua_pushboolean(L, in.Next() & 1);
            ++arguments;
        } else if (index > kLearnRow) {
            lua_pushnumber(L, double(int8_t(in.Next())));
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

// chargen.HLAs or chargen.choose_spell (bit 7) becomes any value, or a
// table of up to six rows, each a table of the fields the screen reads
// with values of any kind.
void SetSpellTable(lua_State* L, Input& in)
{
    CreateCharLuaPushTable(L);
    const uint8_t kind = in.Next();
    const bool abilities = (kind & 0x80) == 0;
    if (kind & 0x40) {
        lua_newtable(L);
        for (int row = 1, rows = in.Next() % 7; row <= rows; ++row) {
            lua_newtable(L);
            for (const char* field : {"count", "key", "enabled", "known"}) {
                PushValue(L, in, in.Next());
                lua_setfield(L, -2, field);
            }
            lua_rawseti(L, -2, row);
        }
    } else {
        PushValue(L, in, kind);
    }
    lua_setfield(L, -2, abilities ? "HLAs" : "choose_spell");
    lua_pop(L, 1);
}

// A level change of the creature being built and what follows it at a
// spell level of 0 to 11: the review texts, the spell books and lists, the
// abilities published, the chosen spells learnt and the picks granted.
void ChangeLevel(CScreenCreateChar* creation, Input& in)
{
    CGameSprite* sprite = creation->Character();
    const uint8_t level = in.Next() % 12, what = in.Next();
    if (sprite == nullptr)
        return;
    creation->ComputeLevelChange(sprite);
    creation->m_nCurrentSpellLevel = level;
    creation->m_nCurrentStep = CScreenCreateChar::kStepLevelReview;
    creation->UpdateProficienciesLua(sprite);
    creation->UpdateSpellBooksLua(sprite);
    creation->SetSpellChoiceCount(sprite);
    creation->UpdateSpellChoiceLua(sprite);
    if (what & 1)
        creation->LearnChosenSpells(sprite);
    creation->PrepareMageMemorisation(sprite);
    creation->UpdateMageMemorisationLua(sprite);
    creation->PreparePriestMemorisation(sprite);
    creation->UpdatePriestMemorisationLua(sprite);
    creation->UpdateHLALua(sprite);
    if (what & 2)
        creation->GrantChosenHLAs(sprite);
}

// A spell resource of a wizard spell name the spell books read (numbers 40
// to 49 of a level 1 to 9, which no data here holds) with a header of
// arbitrary type, exclusion flags, school, level and icon.
void SetSpellResource(Input& in)
{
    constexpr int kHeaderSize = 0x72;
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, "SPL V1  ", 8);
    const uint16_t type = uint16_t(in.Next() % 5);
    const uint32_t exclusion = in.Word(), level = in.Word();
    std::memcpy(header + 0x1C, &type, sizeof type);
    std::memcpy(header + 0x1E, &exclusion, sizeof exclusion);
    header[0x25] = in.Next();
    std::memcpy(header + 0x34, &level, sizeof level);
    const std::string icon = in.Text();
    std::memcpy(header + 0x3A, icon.data(), std::min<size_t>(icon.size(), 8));
    const uint32_t offset = kHeaderSize;
    for (int at : {0x64, 0x6A})
        std::memcpy(header + at, &offset, sizeof offset);
    const CResRef name = CRuleTables::MakeWizardSpellResRef(1 + in.Next() % 9, 40 + in.Next() % 10);
    CRes* res = dimmGetResByName(name.GetResRefStr().GetString(), 1006, DIMM_CREATE);
    // The resources made here stay in the table for the run. Registered once
    // the table stands, so the objects are freed before the table goes.
    static const bool s_freedAtExit = (std::atexit(dimmResetAll), true);
    (void)s_freedAtExit;
    if (res != nullptr)
        res->SetData(header, kHeaderSize, false, true);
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
        switch (in.Next() % 10) {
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
        case 7: SetSpellTable(L, in); break;
        case 8: ChangeLevel(creation, in); break;
        case 9: SetSpellResource(in); break;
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
