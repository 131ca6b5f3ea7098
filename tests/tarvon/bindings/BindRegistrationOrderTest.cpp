// The registration of the binding module: the classes in order with their
// bases and rows, set against the expected list written out in this test;
// the globals of the embedded chunk; the metatable chains of the bases; the
// module constants.

#include "tarvon/bindings/BindRegistry.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/bindings/BindRowText.h"
#include "tests/tarvon/bindings/BindingFixture.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using BindRegistrationOrderTest = BindingTest;

// The name and the optional rows decide how strictly an entry is compared. With a null name, name
// and base are not compared beyond the check that the registered name is null too. Rows of nullopt
// leave the rows uncompared, while an empty vector demands a table without rows, as for CWarp and
// CScreenJournal. Writing nullopt where an empty vector is meant drops a check without a failure.
struct ExpectedTable {
    const char* name; // null: rows of the root module
    // Empty, not null, for a class without a base: the comparison tells the two apart. A null base
    // goes with a null name, where it is not looked at.
    const char* base;
    // The rows, for the classes this module's own tables hold; the screens'
    // and the console's are compared by name and base only.
    std::optional<std::vector<std::string>> rows;
};

// Nineteen rows built from one word each, which ends both the method's name and the name of the
// class it answers: "World" gives "GetEngineWorld() -> CScreenWorld". A getter whose class breaks
// that pattern cannot be listed here.
std::vector<std::string> Getters()
{
    std::vector<std::string> rows;
    // The order is that of the getters in the application's table, not that in which the screen
    // classes are registered: CreateChar is second here, while CScreenCreateChar comes near the
    // end of Expected().
    for (const char* screen : {"Start", "CreateChar", "Character", "Connection", "WizSpell", "PriestSpell", "World",
                               "Movies", "Map", "WorldMap", "Journal", "Inventory", "Options", "MultiPlayer",
                               "Chapter", "Load", "Save", "Store", "CreateParty"})
        rows.push_back(std::string("GetEngine") + screen + "() -> CScreen" + screen);
    return rows;
}

// Three runs joined in table order: five rows, the nineteen of Getters(), then seven more, 31
// together. The result is compared as a whole vector, so a row moved from one run to another fails
// even though the set of rows is the same.
std::vector<std::string> ApplicationRows()
{
    std::vector<std::string> rows = {
        "SetDisableBrightest(int) -> none",
        "GetObjectGame() -> CVasGame",
        "GetSoundMixer() -> CSoundMixer",
        "SelectEngine(CWarp (not nil)) -> none",
        "GetActiveEngine() -> CTarvonEngine",
    };
    for (const std::string& getter : Getters())
        rows.push_back(getter);
    // GetEngineProjector stands here and not among the getters because its class,
    // CTarvonProjector, lacks the CScreen prefix that Getters() puts in front. GetVersionString
    // carries "static", the mark RowText gives to rows of kind kStatic.
    for (const char* row : {"GetEngineProjector() -> CTarvonProjector", "FullScreen() -> boolean",
                            "CheckGUISong() -> none", "IsTouchUI() -> boolean", "IsIOS() -> boolean",
                            "IsAndroid() -> boolean", "static GetVersionString() -> text"})
        rows.push_back(row);
    return rows;
}

// A pair becomes "field: type", the form RowText gives to a variable, whose type is that of the
// row's argument. The pair of m_gore and unsigned turns into "m_gore: unsigned".
std::vector<std::string> OptionRows()
{
    // The prefix of a name does not tell the type: m_bInfravision is unsigned, m_bWeatherEnabled
    // an int and m_bConfirmDialog a boolean. A new field's type has to be taken from its
    // registration, not from its name.
    const char* const kFields[][2] = {
        {"m_gore", "unsigned"},
        {"m_scrollSpeed", "unsigned"},
        {"m_displayVerbalText", "unsigned"},
        {"m_guiFeedBackLevel", "unsigned"},
        {"m_soundMusicVolume", "unsigned"},
        {"m_soundFXVolume", "unsigned"},
        {"m_soundDialogVolume", "unsigned"},
        {"m_soundMovieVolume", "unsigned"},
        {"m_soundFootStepsOn", "unsigned"},
        {"m_soundVoicesNo", "unsigned"},
        {"m_graphicsTranslucentShadows", "unsigned"},
        {"m_graphicsForceMirroringOff", "unsigned"},
        {"m_graphicsTranslucentEffects", "unsigned"},
        {"m_toolTips", "unsigned"},
        {"m_nBoredTime", "unsigned"},
        {"m_nCommandSoundsFrequency", "unsigned"},
        {"m_bAlwaysDither", "unsigned"},
        {"m_nKeyBoardScrollAmount", "unsigned"},
        {"m_nEffectTextLevel", "unsigned"},
        {"m_nTutorialState", "unsigned"},
        {"m_nAttackSounds", "unsigned"},
        {"m_nAutoPauseState", "unsigned"},
        {"m_bAutoPauseCenter", "unsigned"},
        {"m_nDifficultyMultiplier", "int"},
        {"m_nMPDifficultyMultiplier", "int"},
        {"m_bInfravision", "unsigned"},
        {"m_bStupidQuickItemStuff", "unsigned"},
        // The 32-bit flags read and take signed numbers.
        {"m_bWeatherEnabled", "int"},
        {"m_bCheatsEnabled", "int"},
        {"m_bEnvironmentalAudio", "int"},
        {"m_bRestHealParty", "int"},
        {"m_bTerrainHugging", "int"},
        {"m_bHPOverHead", "int"},
        {"m_bDebugMode", "int"},
        {"m_bForceDialogPause", "int"},
        {"m_bUse3dAnimations", "int"},
        {"m_bCriticalHitScreenShake", "int"},
        {"m_bHotkeysOnToolTips", "int"},
        {"m_bVeryLowPerformance", "int"},
        {"m_bDisplayExtraCombatInfo", "int"},
        {"m_nAreaEffectsDensity", "16-bit"},
        {"m_bDuplicateFloatingText", "int"},
        {"m_bConfirmDialog", "boolean"},
        {"m_bRenderFrameTimes", "boolean"},
        {"m_bDisableCastingGlows", "int"},
        {"m_bLowMemSounds1", "int"},
        {"m_bLowMemSounds2", "int"},
        {"m_bDisableVEFVidCells", "int"},
        {"m_bDisableDisplayText", "int"},
        {"m_nAreaEffectsRefreshProb", "16-bit"},
    };
    std::vector<std::string> rows;
    for (const auto& field : kFields)
        rows.push_back(std::string(field[0]) + ": " + field[1]);
    return rows;
}

// The store screen's rows in the order the menus' module registers them.
std::vector<std::string> StoreRows()
{
    // Some result kinds are not what the names suggest: GetStoreName, GetPanelButtonToolTip and
    // GetPanelButtonEnabled answer numbers, while GetMenuName answers text. In Lua 0 counts as
    // true, so a script that tests GetPanelButtonEnabled has to compare the number.
    return {
        "SelectGroupItem(int, boolean) -> none",
        "SelectStoreItem(int, boolean) -> none",
        "SelectIdentifyItem(int, boolean) -> none",
        "SelectSpellItem(int, boolean) -> none",
        "SetRoomType(int) -> none",
        "SetStoreItemCount(int, int) -> none",
        "SetGroupItemCount(int, int) -> none",
        "GetGroupCost() -> number",
        "GetStoreCost() -> number",
        "GetRoomCost() -> number",
        "GetSpellCost() -> number",
        "GetIdentifyCost() -> number",
        "GetRoomType() -> number",
        "GetStoreName() -> number",
        "OnBuyItemButtonClick() -> none",
        "OnSellItemButtonClick() -> none",
        "OnIdentifyItemButtonClick() -> none",
        "OnStealItemButtonClick() -> none",
        "OnBuySpellButtonClick() -> none",
        "OnRentRoomButtonClick() -> none",
        "OnBuyDrinkButtonClick(int) -> none",
        "OnDonateButtonClick() -> none",
        "OnCloseBagButtonClick() -> none",
        "OnMainDoneButtonClick() -> none",
        "OpenBag(CResRef) -> none",
        "IsBuyItemButtonClickable() -> boolean",
        "IsSellItemButtonClickable() -> boolean",
        "IsIdentifyItemButtonClickable() -> boolean",
        "IsStealItemButtonClickable() -> boolean",
        "IsBuySpellButtonClickable() -> boolean",
        "IsRentRoomButtonClickable() -> boolean",
        "IsDonateButtonClickable() -> boolean",
        "IsDoneButtonClickable() -> boolean",
        "IsMainDoneButtonClickable() -> boolean",
        "IsMainCancelButtonClickable() -> boolean",
        "IsCloseBagButtonClickable() -> boolean",
        "IsRoomTypeClickable(int) -> boolean",
        "IsContainer() -> boolean",
        "IsStealEnabled() -> boolean",
        "UpdateBuySellPanel() -> none",
        "UpdateIdentifyPanel() -> none",
        "UpdateBuySpellPanel() -> none",
        "UpdateStealPanel() -> none",
        "UpdateRentRoomPanel() -> none",
        "UpdateBuyDrinksPanel() -> none",
        "UpdateDonatePanel() -> none",
        "RestParty() -> none",
        "GetPanelButtonPanelId(int) -> number",
        "GetPanelButtonSequence(int) -> number",
        "GetPanelButtonEnabled(int) -> number",
        "GetPanelButtonToolTip(int) -> number",
        "GetMenuName(int) -> text",
        "GetPanelButtonId(int) -> number",
        "IsSpriteOrderable() -> boolean",
    };
}

// The 35 entries are matched with the registered tables by position: 32 classes, and three groups
// of root rows between them. The weather constants come first, g_pTarvonPellix follows
// CTarvonEngine and the feedback levels precede CGameOptions. Bases stand ahead of the classes
// built on them, CWarp before CTarvonEngine and that before the screens. A table added to the
// module needs an entry at the same place here.
std::vector<ExpectedTable> Expected()
{
    // GetWorldTimer is listed twice under CVasGame, at indexes 0 and 10, because it is registered
    // twice; dropping the repeat would fail the comparison of the rows. The feedback levels run 1,
    // 2, 3, 4, 6, with no level 5.
    return {
        {nullptr, nullptr,
         std::vector<std::string>{"CVASTRIUM_WEATHER_TYPE_NOWEATHER = 0", "CVASTRIUM_WEATHER_TYPE_RAIN = 1",
                                  "CVASTRIUM_WEATHER_TYPE_SNOW = 2"}},
        {"CLUAConsole", "", std::nullopt},
        {"CLUACheats", "", std::nullopt},
        {"CTimerWorld", "",
         std::vector<std::string>{"TIME_DAWN = 27000", "TIME_DAY = 31500", "TIME_DUSK = 94500", "TIME_NIGHT = 99000",
                                  "TIMESCALE_HOUR_PER_DAY = 24", "AdvanceCurrentTime(unsigned) -> none",
                                  "GetCurrentTime() -> number", "GetCurrentHour() -> number"}},
        {"CVasButtonArray", "",
         std::vector<std::string>{"OnLButtonPressed(int) -> none", "OnRButtonPressed(int) -> none",
                                  "GetButtonEnabled(int) -> boolean", "GetButtonCev(int) -> text",
                                  "GetButtonSequence(int) -> number", "GetButtonType(int) -> number"}},
        {"CVasGame", "",
         std::vector<std::string>{
             "GetWorldTimer() -> CTimerWorld", "GetOptions() -> CGameOptions", "SetCampaign(CString) -> boolean",
             "GetPartyGold() -> number", "GetButtonArray() -> CVasButtonArray",
             "GetCharacterOverflowCount() -> number", "GetPartyAI() -> boolean", "ToggleAI() -> boolean",
             "SelectAll() -> boolean", "CenterOnGroupLeader() -> none", "GetWorldTimer() -> CTimerWorld",
             "GetPaletteSize(int) -> number", "RestParty() -> none", "IsClient() -> boolean",
             "GetJournalOpenable() -> boolean", "GetMissionPackInfo() -> boolean",
             "GetMissionPackInfo25() -> boolean", "GetMissionPackInfoQES() -> boolean"}},
        {"CPellix", "",
         std::vector<std::string>{"IsMultiplayer() -> boolean", "IsHosting() -> boolean",
                                  "HasDirectX() -> boolean"}},
        {"CTarvonPellix", "CPellix", ApplicationRows()},
        {"CWarp", "", std::vector<std::string>{}},
        {"CTarvonEngine", "CWarp",
         std::vector<std::string>{"OnRestButtonClick() -> none", "OnLeftPanelButtonClick(int) -> none"}},
        {nullptr, nullptr, std::vector<std::string>{"g_pTarvonPellix: CTarvonPellix (not nil)"}},
        {nullptr, nullptr,
         std::vector<std::string>{"CGAMEOPTIONS_GUIFEEDBACK_LOWEST = 1", "CGAMEOPTIONS_GUIFEEDBACK_LOW = 2",
                                  "CGAMEOPTIONS_GUIFEEDBACK_MEDIUM = 3", "CGAMEOPTIONS_GUIFEEDBACK_HIGH = 4",
                                  "CGAMEOPTIONS_GUIFEEDBACK_HIGHEST = 6"}},
        {"CGameOptions", "", OptionRows()},
        {"CSoundMixer", "", std::vector<std::string>{"StartSong(int, unsigned, boolean=) -> none"}},
        {"CTarvonProjector", "CTarvonEngine", std::vector<std::string>{"PlayMovie(CResRef) -> none"}},
        {"CScreenStart", "CTarvonEngine", std::nullopt},
        {"CScreenCharacter", "CTarvonEngine", std::nullopt},
        {"CScreenStore", "CTarvonEngine", StoreRows()},
        {"CScreenConnection", "CTarvonEngine", std::nullopt},
        {"CScreenWizSpell", "CTarvonEngine", std::nullopt},
        {"CScreenPriestSpell", "CTarvonEngine", std::nullopt},
        {"CScreenWorld", "CTarvonEngine", std::nullopt},
        {"CScreenMap", "CTarvonEngine", std::nullopt},
        {"CScreenWorldMap", "CTarvonEngine", std::nullopt},
        {"CScreenJournal", "CTarvonEngine", std::vector<std::string>{}},
        {"CScreenInventory", "CTarvonEngine", std::nullopt},
        {"CScreenOptions", "CTarvonEngine", std::nullopt},
        {"CScreenMultiPlayer", "CTarvonEngine", std::nullopt},
        {"CScreenChapter", "CTarvonEngine", std::nullopt},
        {"CScreenLoad", "CTarvonEngine", std::nullopt},
        {"CScreenSave", "CTarvonEngine", std::nullopt},
        {"CScreenCreateChar", "CTarvonEngine", std::nullopt},
        {"CScreenCreateParty", "CTarvonEngine", std::nullopt},
        {"CVasToolTip", "",
         std::vector<std::string>{"static FormatTooltipPrefix(CString, 16-bit, 16-bit) -> text"}},
        {"CScreenMovies", "CTarvonEngine", std::nullopt},
    };
}

// Reads the module's tables directly and asks nothing of the Lua state, so a failure here lies in
// the tables themselves and not in what was registered from them.
TEST_F(BindRegistrationOrderTest, TheClassesTheirBasesAndRowsAreThoseOfTheSpecificationsTables)
{
    const std::vector<ExpectedTable> expected = Expected();
    const auto tables = BindRegistrationOrder();
    // Ends the test on a difference, since the loop below takes expected[i] for each index of the
    // registered tables.
    ASSERT_EQ(tables.size(), expected.size());
    int classes = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        const BindClassTable& table = *tables[i];
        const ExpectedTable& want = expected[i];
        SCOPED_TRACE(want.name ? want.name : "root module rows");
        // Root rows must meet root rows and a class must meet a class. This is an assertion
        // because the two lists are out of step once it fails, and further comparisons would only
        // report neighbours.
        ASSERT_EQ(table.name == nullptr, want.name == nullptr);
        if (want.name) {
            ++classes;
            EXPECT_STREQ(table.name, want.name);
            // EXPECT_STREQ treats null and "" as different, so a class without a base has to be
            // registered with an empty string. The next test reads base[0] and relies on that.
            EXPECT_STREQ(table.base, want.base);
        }
        // An entry without rows is passed over here. CScreenWorld and other screens of play and
        // session left out this way have their rows compared in BindScreenRowsTest.cpp.
        if (want.rows) {
            std::vector<std::string> rows;
            for (const BindRow& row : table.rows)
                rows.push_back(RowText(row));
            EXPECT_EQ(rows, *want.rows);
        }
    }
    // The 35 entries less the three groups of root rows. The number is written out so that a class
    // dropped from the module and from Expected() together is still noticed.
    EXPECT_EQ(classes, 32);
}

// What the table says is what the Lua state holds: every class with its
// base as the metatable of its class table (the classes without one share
// tolua's common root), every row under its name.
TEST_F(BindRegistrationOrderTest, EveryRowIsRegisteredUnderItsNameAndEveryClassOnItsBase)
{
    Open();
    lua_State* L = PellixGetLua();
    for (const BindClassTable* table : BindRegistrationOrder()) {
        // Root rows are globals, and "_G" names the table that holds them, so the look-ups below
        // take one form for classes and root rows alike.
        const std::string owner = table->name ? table->name : "_G";
        if (table->name) {
            // CWarp has an empty base itself, so its metatable is the common root that other
            // classes without a base are compared with. For CScreenStart the expression becomes
            // "getmetatable(CScreenStart) == CTarvonEngine". If CWarp were given a base, another
            // class without one would have to serve here.
            const std::string base = table->base[0] ? std::string(table->base) : "getmetatable(CWarp)";
            EXPECT_EQ(Value("getmetatable(" + owner + ") == " + base), "true") << owner;
        }
        for (size_t i = 0; i < table->rows.size(); ++i) {
            const BindRow& row = table->rows[i];
            SCOPED_TRACE(owner + "." + row.name);
            // A name registered again is held by its last registration.
            bool again = false;
            // Searches the rows after i in the same table; a repeat in another table is not seen.
            // For CVasGame with i = 0 the row at j = 10 matches and sets the flag; with i = 10 no
            // later row has the name and the flag stays false.
            for (size_t j = i + 1; j < table->rows.size(); ++j)
                again = again || std::string(table->rows[j].name) == row.name;
            switch (row.kind) {
            case EBindRow::kMethod:
            case EBindRow::kStatic:
            case EBindRow::kConstructor: {
                // Pushes the class table and then the member, two values that the lua_pop below
                // takes off again. Without it the stack would grow by two for every method row.
                lua_getglobal(L, owner.c_str());
                lua_getfield(L, -1, row.name);
                // lua_tocfunction answers null for a value that is not a C function, so a missing
                // member fails the equality. A row that was registered again must show a different
                // function, which also means the repeated registrations may not share one.
                if (again)
                    EXPECT_NE(lua_tocfunction(L, -1), row.function);
                else
                    EXPECT_EQ(lua_tocfunction(L, -1), row.function);
                lua_pop(L, 2);
                break;
            }
            case EBindRow::kVariable:
            case EBindRow::kConstant:
                // Getters and setters are kept in the class's '.get' and '.set' tables. rawget
                // passes over metatables, so a getter inherited from a base cannot stand in for a
                // missing one.
                EXPECT_EQ(Value("type(rawget(" + owner + "['.get'], '" + row.name + "'))"), "function");
                // The empty table stands in where the owner has no '.set' table, as indexing nil
                // would raise an error. A row without a setter must have no entry there.
                EXPECT_EQ(Value("type(rawget(" + owner + "['.set'] or {}, '" + row.name + "'))"),
                          row.setter ? "function" : "nil");
                break;
            case EBindRow::kModuleVariable:
                // Fits g_pTarvonPellix, the one module variable in the expected list, which names
                // the same application object as e. A module variable for another object would
                // need a comparison of its own.
                EXPECT_EQ(Value(std::string(row.name) + " == e"), "true");
                break;
            case EBindRow::kModuleConstant:
                EXPECT_EQ(Value(row.name), std::to_string(int(row.value)));
                break;
            }
        }
    }
    // The second registration of GetWorldTimer is the one that stays.
    const BindRow& second = kBindVasGame.rows[10];
    // The index 10 is written by hand, so the name is asserted first: a row inserted above it
    // would otherwise turn the checks below on another method.
    ASSERT_STREQ(second.name, "GetWorldTimer");
    lua_getglobal(L, "CVasGame");
    lua_getfield(L, -1, "GetWorldTimer");
    EXPECT_EQ(lua_tocfunction(L, -1), second.function);
    // If both rows had the same function, the check above could not tell which registration
    // stayed.
    EXPECT_NE(second.function, kBindVasGame.rows[0].function);
    lua_pop(L, 2);
}

TEST_F(BindRegistrationOrderTest, TheChunkNamesTheObjectsAsUserValuesOfTheirClassesAndLeavesTheStackAsFound)
{
    CTarvonPellix& app = MakeWithEngines();
    lua_State* L = PellixGetLua();
    const int top = lua_gettop(L);
    // Called directly and not through lua_call, so Lua does not tidy the stack afterwards and a
    // value left behind shows in lua_gettop. The 1 it answers is therefore not a count of values
    // left on the stack.
    EXPECT_EQ(OpenTarvonLUABindings(L), 1);
    EXPECT_EQ(lua_gettop(L), top);

    CVasGame* game = app.m_pGame;
    // The global names cannot be derived from the classes: mageScreen is a CScreenWizSpell and
    // startEngine a CScreenStart. buttonArray, timer and gameOptions point at members inside the
    // game object and hold good only while it exists. The mixer's address is asked through Lua, so
    // that row sets the global against the getter.
    const struct {
        const char* global;
        const char* type;
        void* object;
    } globals[] = {
        {"e", "CTarvonPellix", &app},
        {"startEngine", "CScreenStart", app.m_pScreenStart},
        {"createCharScreen", "CScreenCreateChar", app.m_pScreenCreateChar},
        {"characterScreen", "CScreenCharacter", app.m_pScreenCharacter},
        {"connectionScreen", "CScreenConnection", app.m_pScreenConnection},
        {"mageScreen", "CScreenWizSpell", app.m_pScreenWizSpell},
        {"priestScreen", "CScreenPriestSpell", app.m_pScreenPriestSpell},
        {"worldScreen", "CScreenWorld", app.m_pScreenWorld},
        {"mapScreen", "CScreenMap", app.m_pScreenMap},
        {"worldMapScreen", "CScreenWorldMap", app.m_pScreenWorldMap},
        {"journalScreen", "CScreenJournal", app.m_pScreenJournal},
        {"inventoryScreen", "CScreenInventory", app.m_pScreenInventory},
        {"optionsScreen", "CScreenOptions", app.m_pScreenOptions},
        {"multiplayerScreen", "CScreenMultiPlayer", app.m_pScreenMultiPlayer},
        {"chapterScreen", "CScreenChapter", app.m_pScreenChapter},
        {"loadScreen", "CScreenLoad", app.m_pScreenLoad},
        {"saveScreen", "CScreenSave", app.m_pScreenSave},
        {"storeScreen", "CScreenStore", app.m_pScreenStore},
        {"moviesScreen", "CScreenMovies", app.m_pScreenMovies},
        {"createPartyScreen", "CScreenCreateParty", app.m_pScreenCreateParty},
        {"projector", "CTarvonProjector", app.m_pProjector},
        {"mixer", "CSoundMixer", Object("e:GetSoundMixer()")},
        {"game", "CVasGame", game},
        {"buttonArray", "CVasButtonArray", &game->m_cButtonArray},
        {"timer", "CTimerWorld", &game->m_worldTime},
        {"gameOptions", "CGameOptions", &game->m_options},
    };
    for (const auto& g : globals) {
        SCOPED_TRACE(g.global);
        // Without this a null object and a null user value would compare as equal and pass.
        ASSERT_NE(g.object, nullptr);
        // The class is checked as well as the address, because the right address under the wrong
        // class would find the wrong members.
        EXPECT_EQ(Value(g.global), std::string("userdata ") + g.type);
        EXPECT_EQ(Object(g.global), g.object);
    }
    // The equality is asked in Lua, so it covers how a script sees one object reached by two
    // routes: a module variable against a global of the chunk, and a getter's result against
    // another.
    EXPECT_EQ(Value("g_pTarvonPellix == e and game:GetWorldTimer() == timer"), "true");
}

TEST_F(BindRegistrationOrderTest, TheModuleConstantsReadTheirValues)
{
    Open();
    // The values are single digits, so they can be joined without separators and still be told
    // apart. A constant that is not registered would be nil, and joining nil is a Lua error.
    EXPECT_EQ(Value("CVASTRIUM_WEATHER_TYPE_NOWEATHER .. CVASTRIUM_WEATHER_TYPE_RAIN .. CVASTRIUM_WEATHER_TYPE_SNOW"),
              "012");
    EXPECT_EQ(Value("CGAMEOPTIONS_GUIFEEDBACK_LOWEST .. CGAMEOPTIONS_GUIFEEDBACK_LOW .. "
                    "CGAMEOPTIONS_GUIFEEDBACK_MEDIUM .. CGAMEOPTIONS_GUIFEEDBACK_HIGH .. "
                    "CGAMEOPTIONS_GUIFEEDBACK_HIGHEST"),
              "12346");
}

// A screen object reaches its base's member: the world screen's journal
// button in the journal-everywhere mode switches to the journal screen,
// which itself answers only the two inherited members.
TEST_F(BindRegistrationOrderTest, AScreenReachesTheMembersOfItsBase)
{
    CTarvonPellix& app = Open();
    g_engineIdentity.engineMode = 2;
    // The world screen is made the active one first, so that the change to the journal can only
    // come from the click.
    app.SelectEngine(app.m_pScreenWorld);
    EXPECT_EQ(Run("worldScreen:OnLeftPanelButtonClick(2)"), "");
    // The cast brings the journal's pointer to its base type, so that both sides are compared as
    // the same kind of pointer.
    EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenJournal));
    EXPECT_EQ(Object("e:GetActiveEngine()"), app.m_pScreenJournal);
    EXPECT_EQ(Value("e:GetEngineJournal() == journalScreen"), "true");
    // Three of the five names belong to other classes, PlayMovie to CTarvonProjector for one, and
    // must not be found through the journal. ipairs keeps the order of the list, which fixes the
    // joined text. The second argument of assert makes a failure report the names that were found.
    EXPECT_EQ(Run("local inherited = {}\n"
                  "for _, name in ipairs({'OnRestButtonClick', 'OnLeftPanelButtonClick', 'OnDoneButtonClick',\n"
                  "    'GetEngineState', 'PlayMovie'}) do\n"
                  "  if journalScreen[name] then inherited[#inherited + 1] = name end\n"
                  "end\n"
                  "assert(table.concat(inherited, ' ') == 'OnRestButtonClick OnLeftPanelButtonClick',\n"
                  "       table.concat(inherited, ' '))"),
              "");
    // The journal's own button returns to the world.
    EXPECT_EQ(Run("journalScreen:OnLeftPanelButtonClick(2)"), "");
    // The same inherited method with the same argument leads back, so what button 2 does depends
    // on the screen that is active or called.
    EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenWorld));
}

} // namespace
