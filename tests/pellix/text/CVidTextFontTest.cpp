/*
 * Checks how CVidTextFont turns a resource name into a TrueType font, a bitmap font, a point size
 * and a colour, and how it then measures and draws. The font object asks for settings, language
 * and fonts through a table of function pointers, which the fixture fills with fakes reading one
 * FakeWorld per test. A test edits that world or the Lua state and then calls SetResRef, where the
 * lookups show their effect. Drawing lands in a recorder, so glyph counts and colours can be
 * compared without a screen.
 */
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/CVidCellFont.h"
#include "tests/support/FontSheetRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestCellFont.h"
#include "tests/support/TestFonts.h"

namespace {

// Settings, language and resources the font object reads, as plain tables.
struct FakeWorld {
    std::map<std::string, std::string> settings;  // "Section/Key" -> value
    std::string language = "de_DE";
    std::map<std::string, GuiFont*> fonts;
    std::map<std::string, int> bitmapsMade;
    CResCell* cell = nullptr;  // every bitmap font's glyphs
};
// The service functions are plain pointers without a context argument, so they reach the current
// test's world through this. SetUp has to set it before a service is called.
FakeWorld* g_world = nullptr;

// On a missing key the output buffer is left untouched and only the return value tells. A value
// too long for the buffer is cut, but still terminated.
bool ReadSetting(const char* section, const char* key, char* out, size_t size) {
    auto it = g_world->settings.find(std::string(section) + "/" + key);
    if (it == g_world->settings.end()) {
        return false;
    }
    std::snprintf(out, size, "%s", it->second.c_str());
    return true;
}
const char* Language() { return g_world->language.c_str(); }
GuiFont* TrueType(const char* name) {
    auto it = g_world->fonts.find(name);
    return it == g_world->fonts.end() ? nullptr : it->second;
}
// Makes a new object on each call and keeps no pointer to it, so releasing it is the caller's job.
// The count lets a test see how often a bitmap font was requested.
CVidCellFont* Bitmap(const char* name) {
    ++g_world->bitmapsMade[name];
    auto* font = new CVidCellFont;
    font->SetResource(g_world->cell);
    return font;
}
// Filled by position, so the order must follow the members of TextFontServices.
const TextFontServices kServices = {ReadSetting, Language, TrueType, Bitmap};

class CVidTextFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& sans = DejaVuBytes("DejaVuSans.ttf");
        const auto& serif = DejaVuBytes("DejaVuSerif.ttf");
        ASSERT_FALSE(sans.empty());
        ASSERT_FALSE(serif.empty());
        m_sans = GuiFontLoad("NORMAL", sans.data(), sans.size());
        m_serif = GuiFontLoad("SERIF_DE", serif.data(), serif.size());
        // Three names share the sans font, so a serif result can only come from the SERIF_DE
        // entry.
        m_world.fonts = {{"NORMAL", m_sans}, {"TOLVEN", m_sans}, {"INITIALS", m_sans}, {"SERIF_DE", m_serif}};
        m_cellBytes = WriteTestCellFont(7, 13);
        ASSERT_TRUE(m_cell.ParseBytes(reinterpret_cast<const uint8_t*>(m_cellBytes.data()), m_cellBytes.size()));
        m_world.cell = &m_cell;
        g_world = &m_world;
        SetTextFontServices(&kServices);
        m_lua = luaL_newstate();
        PellixSetLua(m_lua);
    }
    // The services and the Lua pointer are withdrawn before what they refer to goes away. Each
    // test's CVidTextFont is a local of the test body, so it is destroyed before the fonts are
    // freed here.
    void TearDown() override {
        SetTextFontServices(nullptr);
        PellixSetLua(nullptr);
        lua_close(m_lua);
        GuiFontFree(m_sans);
        GuiFontFree(m_serif);
    }

    std::string m_cellBytes;
    CResCell m_cell;
    FontSheetRecorder m_sheets;
    LogCapture m_log;
    FakeWorld m_world;
    GuiFont* m_sans = nullptr;
    GuiFont* m_serif = nullptr;
    lua_State* m_lua = nullptr;
};

TEST_F(CVidTextFontTest, LanguageOverrideAndPointSize) {
    CVidTextFont font;
    EXPECT_EQ(font.SetResRef("NORMAL"), GuiDefaultPointSize);
    EXPECT_EQ(font.GetFont(), m_sans);

    m_world.settings["Fonts/de_DE"] = "SERIF_DE";
    // The size is keyed by the name the language override produced, not by the name passed in:
    // NORMAL becomes SERIF_DE, whose entry gives 14.
    m_world.settings["Fonts/SERIF_DE"] = "14";
    EXPECT_EQ(font.SetResRef("NORMAL"), 14);
    EXPECT_EQ(font.GetFont(), m_serif);
    EXPECT_STREQ(font.GetResRef(), "SERIF_DE");

    // An override naming no resource falls back to the name itself.
    m_world.settings["Fonts/de_DE"] = "NOSUCH";
    // The size falls back as well, because no setting exists under Fonts/NORMAL.
    EXPECT_EQ(font.SetResRef("NORMAL"), GuiDefaultPointSize);
    EXPECT_EQ(font.GetFont(), m_sans);
    EXPECT_EQ(font.GetBitmapFont(), nullptr);
}

TEST_F(CVidTextFontTest, BitmapFontsForTwoNamesAndMissingResources) {
    CVidTextFont states;
    // The return value speaks for the TrueType side only: 0 here, although a bitmap font was made.
    EXPECT_EQ(states.SetResRef("STATES2"), 0);  // no TrueType resource
    ASSERT_NE(states.GetBitmapFont(), nullptr);
    // Bytes 'A' (65) and 'B' map to sequences 64 and 65: widths 2 and 3.
    EXPECT_EQ(states.GetStringWidth("AB", 1000), 2 + 3);
    EXPECT_EQ(states.GetStringHeight("AB", 1000), 13);
    EXPECT_EQ(states.GetLineHeight(), 13);
    // Drawing a bitmap-only font through the TrueType path draws nothing.
    states.DrawString("AB", 0, 0, 100, 100, GuiClip{0, 0, 100, 100}, 0, 0);
    EXPECT_TRUE(m_sheets.blits.empty());

    // INITIALS has a TrueType resource and still gets its bitmap font.
    CVidTextFont initials;
    EXPECT_EQ(initials.SetResRef("INITIALS"), GuiDefaultPointSize);
    EXPECT_NE(initials.GetBitmapFont(), nullptr);
    // A plain name with a resource gets none; setting it again replaces, not leaks.
    CVidTextFont normal;
    normal.SetResRef("NORMAL");
    EXPECT_EQ(normal.GetBitmapFont(), nullptr);
    initials.SetResRef("INITIALS");
    // Two calls of SetResRef made two bitmap fonts, so nothing is reused between calls.
    EXPECT_EQ(m_world.bitmapsMade["INITIALS"], 2);
    // A name that gets no bitmap font drops the earlier one and measures
    // with its TrueType font.
    states.SetResRef("NORMAL");
    EXPECT_EQ(states.GetBitmapFont(), nullptr);
    // The 10 is the size NORMAL gets when no setting names another.
    EXPECT_EQ(states.GetStringWidth("AB", 1000), GuiTextWidth(m_sans, 1000, "AB", 10, false, false));
}

TEST_F(CVidTextFontTest, ColourFromSettingsLuaOrDefaults) {
    CVidTextFont font;
    // Settings RRGGBB text becomes red in bits 0-7.
    m_world.settings["Font Color/NORMAL"] = "112233";
    font.SetResRef("NORMAL");
    // The text reads 11 red, 22 green, 33 blue; with red in the low byte that becomes 0x33 << 16 |
    // 0x22 << 8 | 0x11.
    EXPECT_EQ(font.GetColor(), 0x332211u);

    // Erased so that only the Lua table can supply the next colour.
    m_world.settings.erase("Font Color/NORMAL");
    luaL_dostring(m_lua, "font_colors = { NORMAL = 'A0B0C0' }");
    font.SetResRef("NORMAL");
    EXPECT_EQ(font.GetColor(), 0xC0B0A0u);
    // The lookup must pop what it pushes; otherwise each SetResRef would grow the shared Lua
    // stack.
    EXPECT_EQ(lua_gettop(m_lua), 0);

    luaL_dostring(m_lua, "font_colors = nil");
    const struct {
        const char* name;
        uint32_t colour;
    } defaults[] = {{"TOLVEN", 0x0EADE2}, {"STONESML", 0xCECECE}, {"STONEBIG", 0xBCBCBC},
                    {"INITIALS", 0x008CB9}, {"NORMAL", 0xFFFFFF}};
    for (const auto& d : defaults) {
        font.SetResRef(d.name);
        EXPECT_EQ(font.GetColor(), d.colour) << d.name;
    }
}

TEST_F(CVidTextFontTest, MeasuresWithZoomAndDrawsInTheMixedColour) {
    CVidTextFont font;
    font.SetResRef("NORMAL");
    int normal = font.GetStringWidth("Measure me", 1000);
    EXPECT_EQ(normal, GuiTextWidth(m_sans, 1000, "Measure me", 10, false, false));
    font.SetZoom(200);
    // A zoom of 200 turns size 10 into 20, and the text is measured afresh at 20; doubling the old
    // width could differ by rounding.
    EXPECT_EQ(font.GetStringWidth("Measure me", 1000), GuiTextWidth(m_sans, 1000, "Measure me", 20, false, false));
    EXPECT_EQ(font.GetStringHeight("a\nb", 1000), MeasureTextHeight(m_sans, 1000, "a\nb", 20, false, false));
    EXPECT_EQ(font.GetLineHeight(), GuiFontLineHeight(m_sans, 20));

    font.SetColor(0x00FF8040);
    font.SetSecondColor(0xFF808080);
    // An arbitrary colour that the draw has to put back, checked at the end.
    m_sheets.colour = 0x12345678;
    font.DrawString("Hi", 0, 0, 200, 100, GuiClip{0, 0, 200, 100}, 0, 0);
    ASSERT_EQ(m_sheets.blits.size(), 2u);
    // Each channel a x b / 255 truncated; alpha 255.
    EXPECT_EQ(m_sheets.blits[0].colour, 0xFF804020u);
    EXPECT_EQ(m_sheets.colour, 0x12345678u);
}

TEST_F(CVidTextFontTest, DefaultServicesReadTheSettingsStore) {
    // Passing null selects the built-in services, which read the options table of the Lua state
    // set in SetUp. The colour is found even though no font is.
    SetTextFontServices(nullptr);
    luaL_dostring(m_lua, "options = { ['Font Color'] = { NORMAL = '010203' } }");
    CVidTextFont font;
    EXPECT_EQ(font.SetResRef("NORMAL"), 0);  // no resources connected
    EXPECT_EQ(font.GetColor(), 0x030201u);
}

TEST_F(CVidTextFontTest, NoFontSetMeasuresNothing) {
    CVidTextFont font;
    EXPECT_EQ(font.GetStringWidth("abc", 100), 0);
    EXPECT_TRUE(m_log.Contains("Uninitialized font!"));
    EXPECT_EQ(font.GetLineHeight(), 0);
}

} // namespace
