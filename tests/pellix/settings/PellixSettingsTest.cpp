/*
 * Exercises the profile-style settings calls, whose values live in Lua under the options table,
 * one sub-table for each section. The read tests cover conversion, buffer limits and lifetime of
 * returned values; the write tests follow the changed flag and the generation counter. The file
 * tests take settings through LoadSettings and SaveSettings, including the fallback from the Lua
 * file to the legacy one. Many tests end with an empty Lua stack as a condition, since C++ code
 * that leaves values there would make it grow with repeated calls.
 */
#include "pellix/lua/LuaState.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/settings/SettingsGeneration.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/SettingsFiles.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

using SettingsReadTest = EngineStateTest;

TEST_F(SettingsReadTest, IntegerReadsConvertLikeDecimalConversion)
{
    // Values go in from the Lua side, so 'number' is stored as a Lua number and options.Plain as a
    // section that is no table. The readers have to cope with both.
    ASSERT_TRUE(LuaRunChunk(L,
                            "SetPrivateProfileString('S', 'mixed', '12abc')\n"
                            "SetPrivateProfileString('S', 'letters', 'abc')\n"
                            "SetPrivateProfileString('S', 'signed', '  -7')\n"
                            "SetPrivateProfileString('S', 'number', 25)\n"
                            "SetPrivateProfileString('S', 'huge', '99999999999999')\n"
                            "options.Plain = 'not a table'",
                            "=t"));
    struct Case {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"S", "mixed", 12},    {"S", "letters", 0},   {"S", "signed", -7},
        {"S", "number", 25},   {"S", "huge", INT_MAX}, {"S", "absent", 55},
        {"Absent", "k", 55},   {"Plain", "k", 55},
    };
    // The default 55 is for a missing key or section, or a section that is no table. A value that
    // is present but has no digits gives 0, and one too large stops at INT_MAX.
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 55), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsReadTest, StringReadsCutToTheBufferAndFallBackToTheDefault)
{
    WritePrivateProfileString("Fonts", "Name", "ABCDEFGHIJ");
    // Room for four characters and the terminator: "ABCDEFGHIJ" becomes "ABCD", and a default is
    // cut in the same way.
    char buffer[5];
    GetPrivateProfileString("Fonts", "Name", "dflt", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "ABCD");
    GetPrivateProfileString("Fonts", "Missing", "default text", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "defa");
    // A buffer of one byte has room for the terminator alone. The 'x' put there first shows that
    // it really is written.
    char one[1] = {'x'};
    GetPrivateProfileString("Fonts", "Name", "", one, sizeof(one));
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsReadTest, LongValuesReadInARowBothStayValid)
{
    std::string first(10000, 'a');
    std::string second(10000, 'b');
    WritePrivateProfileString("S", "first", first.c_str());
    WritePrivateProfileString("S", "second", second.c_str());
    // Both pointers are fetched before either is compared. If the second read reused the storage
    // of the first, a would no longer hold its 10000 letters.
    const char* a = GetPrivateProfileValue("S", "first");
    const char* b = GetPrivateProfileValue("S", "second");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, second);
    EXPECT_EQ(GetPrivateProfileValue("S", "third"), nullptr);
}

TEST_F(SettingsReadTest, ForEachKeyReportsTheWholeSectionOnly)
{
    WritePrivateProfileString("MOVIES", "INTRO", "1");
    WritePrivateProfileString("MOVIES", "ENDING", "1");
    WritePrivateProfileString("Other", "X", "2");
    std::map<std::string, std::string> seen;
    // The lambda captures nothing, so it converts to a plain function pointer, and the map travels
    // through the user argument. The map sorts its keys, so the test does not depend on the order
    // in which Lua walks the table.
    ForEachPrivateProfileKey(
        "MOVIES",
        [](const char* key, const char* value, void* user) {
            (*static_cast<std::map<std::string, std::string>*>(user))[key] = value;
        },
        &seen);
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"ENDING", "1"}, {"INTRO", "1"}}));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsReadTest, ParseTableObjWalksATableAndRefusesAnythingElse)
{
    ASSERT_TRUE(LuaRunChunk(L, "portraits = { a = 1, b = 2, c = 3 }; movies = 5", "=t"));
    int sum = 0;
    // The callback finds the current value on top of the stack, at index -1. For the three entries
    // the sum is 1 + 2 + 3 = 6.
    auto add = [](lua_State* state, void* user) { *static_cast<int*>(user) += int(lua_tointeger(state, -1)); };
    ParseLuaTable("portraits", add, &sum);
    EXPECT_EQ(sum, 6);

    LogCapture log;
    // With a number in place of a table the callback must not run, so the sum stays at 6 and the
    // error goes to the log.
    ParseLuaTable("movies", add, &sum);
    EXPECT_TRUE(log.Contains("Expected table on stack before calling parseTableObj"));
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(lua_gettop(L), 0);
}

using SettingsWriteTest = EngineStateTest;

TEST_F(SettingsWriteTest, ChangedFlagFollowsRealWritesAndDeletes)
{
    // Removing a key that does not exist changes nothing, so it must not cause a save.
    DeletePrivateProfileKey("Missing", "Key");
    EXPECT_FALSE(SettingsChanged());

    WritePrivateProfileString("Graphics", "Width", "800");
    EXPECT_TRUE(SettingsChanged());
    // Cleared before the next step, so that each check sees the effect of one call and not what an
    // earlier call left behind.
    SetSettingsChanged(false);
    WritePrivateProfileString("Graphics", "Width", "800");
    EXPECT_TRUE(SettingsChanged()) << "an equal value still counts as a write";

    SetSettingsChanged(false);
    DeletePrivateProfileKey("Graphics", "Width");
    EXPECT_TRUE(SettingsChanged());
    EXPECT_EQ(GetPrivateProfileValue("Graphics", "Width"), nullptr);

    WritePrivateProfileString("Graphics", "Height", "600");
    // Passing a null value removes the key, as the Windows function of this name does.
    WritePrivateProfileString("Graphics", "Height", nullptr);
    EXPECT_EQ(GetPrivateProfileValue("Graphics", "Height"), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Readers that keep a setting read it again when the generation moved:
// every way a value can change moves it, including the settings file's own
// Lua calls; a plain read does not.
TEST_F(SettingsWriteTest, EveryChangeMovesTheGeneration)
{
    // The rows run in order on one shared state: the removal needs the key set by the first row,
    // and the last row leaves the 50 that is read at the end.
    const struct {
        const char* what;
        std::function<void()> change;
        bool moves;
    } cases[] = {
        {"a write", [] { WritePrivateProfileString("Game Options", "Visual Range", "40"); }, true},
        {"a read", [] { GetPrivateProfileInt("Game Options", "Visual Range", 32); }, false},
        {"a removal", [] { DeletePrivateProfileKey("Game Options", "Visual Range"); }, true},
        {"a Lua-side write",
         [this] { LuaRunChunk(L, "SetPrivateProfileString('Game Options', 'Visual Range', '50')", "=t"); }, true},
    };
    for (const auto& c : cases) {
        // Compared for a difference and not for an exact step, so one change may move the counter
        // by more than one.
        const unsigned before = SettingsGeneration();
        c.change();
        EXPECT_EQ(SettingsGeneration() != before, c.moves) << c.what;
        // Since the current generation is not 0 here, a reader that starts with a remembered 0
        // sees a mismatch and fetches the value on first use.
        EXPECT_NE(SettingsGeneration(), 0u);
    }
    EXPECT_EQ(GetPrivateProfileInt("Game Options", "Visual Range", 32), 50);
}

TEST_F(SettingsWriteTest, WriteReplacesASectionThatIsNotATable)
{
    // A number cannot hold keys, so the write has to put a new table in its place; the old value 3
    // is lost.
    ASSERT_TRUE(LuaRunChunk(L, "options.Keyboard = 3", "=t"));
    WritePrivateProfileString("Keyboard", "Repeat Rate", "20");
    EXPECT_EQ(GetPrivateProfileInt("Keyboard", "Repeat Rate", 31), 20);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsWriteTest, DefaultIsWrittenOnlyWhenAbsent)
{
    WritePrivateProfileString("Mouse", "Double Click Width", "20");
    SetPrivateProfileDefault("Mouse", "Double Click Width", "16");
    SetPrivateProfileDefault("Mouse", "Double Click Height", "16");
    // Width keeps the 20 written before, while Height was absent and takes its default of 16. The
    // read default 0 matches neither, so a value that was not stored would show.
    EXPECT_EQ(GetPrivateProfileInt("Mouse", "Double Click Width", 0), 20);
    EXPECT_EQ(GetPrivateProfileInt("Mouse", "Double Click Height", 0), 16);
}

using SettingsFileTest = EngineStateTest;

TEST_F(SettingsFileTest, LoadRunsTheLuaSettingsFile)
{
    m_home.WriteFile("Tarvon.lua", datakit::WriteSettingsLua({{"Graphics", "Width", "1280"}}));
    LogCapture log;
    // Takes the name without its extension; LoadSettings finds Tarvon.lua in the home root and
    // logs the status of the run, with 0 for success.
    LoadSettings("Tarvon");
    EXPECT_TRUE(log.Contains("status: 0"));
    EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 0), 1280);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsFileTest, BrokenOrMissingLuaFileFallsBackToTheLegacyFileLineByLine)
{
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken Tarvon.lua" : "no Tarvon.lua");
        // A new Lua state drops the settings loaded in the previous pass, which would otherwise
        // satisfy the checks at the end without any loading.
        RestartLua();
        // Returns false and does not throw when the file is absent, so it also works in the first
        // pass.
        std::filesystem::remove(m_home / "Tarvon.lua");
        if (broken)
            m_home.WriteFile("Tarvon.lua", "SetPrivateProfileString(");
        // Good lines stand before and after the odd ones. Width shows that the start was read, and
        // Zoom that one bad line does not end the load.
        std::string legacy = datakit::WriteLegacySettingsIni({{"Graphics", "Width", "800"}}) +
                             "a line without quotes, is skipped\n" +
                             "'Program Options','Cucumber','1',\n" + // three commas: "nil" appended
                             "'Broken' 'Line'\n" +                   // fails alone, the rest goes on
                             datakit::WriteLegacySettingsIni({{"Fonts", "Zoom", "100"}});
        m_home.WriteFile("Tarvon.ini", legacy);
        LogCapture log;
        LoadSettings("Tarvon");
        EXPECT_FALSE(log.Contains("status: 0"));
        // A broken file is an error worth its message; a missing one is a
        // first run, told in one plain line.
        EXPECT_EQ(log.Contains("error: "), broken);
        EXPECT_EQ(log.Contains("status: "), broken);
        EXPECT_EQ(log.Contains("No settings file"), !broken);
        EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 0), 800);
        EXPECT_EQ(GetPrivateProfileInt("Program Options", "Cucumber", 0), 1);
        EXPECT_EQ(GetPrivateProfileInt("Fonts", "Zoom", 0), 100);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(SettingsFileTest, NothingToLoadLeavesTheDefaults)
{
    LogCapture log;
    LoadSettings("Tarvon");
    // Asserted and not just expected, because the next check takes the first log line by index.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("No settings file ")) << log.Lines().at(0);
    EXPECT_TRUE(log.Contains("Tarvon.lua yet: starting with the defaults"));
    EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 1024), 1024);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SettingsFileTest, SaveWritesOnlyWhenChangedAndTheFileRebuildsTheTable)
{
    DefinePrintIni();
    // Nothing has been changed yet, so this save must not create a file.
    SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(m_home / "Tarvon.lua"));

    WritePrivateProfileString("Graphics", "Width", "1920");
    // The quotes have to be escaped in the written file, or it would not load again as Lua.
    WritePrivateProfileString("Program Options", "Font Name", "Say \"hi\"");
    SaveSettings();
    EXPECT_FALSE(SettingsChanged());
    ASSERT_TRUE(std::filesystem::exists(m_home / "Tarvon.lua"));
    // A temporary file left beside the finished one would mean that the save did not complete its
    // last step.
    EXPECT_FALSE(std::filesystem::exists(m_home / "Tarvon.lua.tmp"));

    // Empties the table, so the values checked below can come only from the file.
    RestartLua();
    LoadSettings("Tarvon");
    EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 0), 1920);
    EXPECT_STREQ(GetPrivateProfileValue("Program Options", "Font Name"), "Say \"hi\"");
}

TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFile)
{
    const std::string previous = datakit::WriteSettingsLua({{"Graphics", "Width", "1280"}});
    struct Case {
        const char* name;
        // Lua code run after DefinePrintIni to replace the function that saving calls. The second
        // row writes an incomplete line before it raises an error, so there is partial output to
        // discard.
        const char* printIni;
    } cases[] = {
        {"no printIni", "printIni = nil"},
        {"printIni fails half way",
         "function printIni(f) TestWriteINILine(f, 'SetPrivateProfileString(') error('disk gone') end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_home.WriteFile("Tarvon.lua", previous);
        DefinePrintIni();
        ASSERT_TRUE(LuaRunChunk(L, c.printIni, "=t"));
        // Sets the changed flag again in each pass; it is clear after the previous save, and
        // SaveSettings would otherwise do nothing and the failure would not be reached.
        WritePrivateProfileString("Graphics", "Width", "640");
        LogCapture log;
        SaveSettings();
        EXPECT_EQ(m_home.ReadFile("Tarvon.lua"), previous);
        EXPECT_FALSE(std::filesystem::exists(m_home / "Tarvon.lua.tmp"));
        EXPECT_TRUE(log.Contains("Settings not saved"));
        // The flag is cleared even though the save failed, so the same failure is not repeated
        // until another setting is written.
        EXPECT_FALSE(SettingsChanged());
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(SettingsFileTest, OpenSettingsFileOpensInTheHomeRoot)
{
    m_home.WriteFile("notes.txt", "x");
    // The name is relative to the home root, not to the working directory. The caller owns the
    // returned stream and closes it; an absent file gives a null pointer.
    FILE* file = OpenSettingsFile("notes.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'x');
    std::fclose(file);
    EXPECT_EQ(OpenSettingsFile("absent.txt", "rb"), nullptr);
}
