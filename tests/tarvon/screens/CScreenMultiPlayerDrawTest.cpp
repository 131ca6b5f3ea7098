// The lobby's menus drawn by the real menu system on a GL context (a
// virtual screen of 256 x 256) from what the lobby publishes: the six
// player rows and character slots of "MULTIPLAYER" with the players in
// their characters' colours, a claimed slot's status text and a ready
// slot's mark, and the confirmation "MP_ERRORTWO" with its text and both
// buttons.

#include "tests/tarvon/screens/ConnectionFixture.h"

#include "libgui/GuiFont.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/ui/MenuDraw.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuPixels.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MenuTextWriter.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

class CScreenMultiPlayerDrawTest : public ConnectionScreensTest {
protected:
    void SetUp() override
    {
        ConnectionScreensTest::SetUp();
        m_net->m_nSessionState = 1;
        m_net->m_bHosting = 1;
        SetLocalSlot(*m_net, 0);
        SetSessionSlot(*m_net, 0, 1, "Ada");
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        GuiFontFlushAll();
        m_savedHooks = ResGetTextureHooks();
        VidInstallResTextureHooks(nullptr);
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        uiClearMenus();
        // Row 1: slot 2's text; row 2: the ready marks of slots 1 and 2.
        const std::string text = " text point 16 text color 255 255 255 255 }\n";
        const std::string menus
            = "menu { name 'MULTIPLAYER'\n"
              " label { area 10 10 236 30 text lua \"multiplayer.character[2].name\"" + text +
              " label { area 10 50 30 30 text lua \"multiplayer.character[1].ready == 1 and 'X' or ''\"" + text +
              " label { area 50 50 30 30 text lua \"multiplayer.character[2].ready == 1 and 'X' or ''\"" + text +
              "}\n"
              + Confirmation("MP_ERRORTWO", "Vastrium_FetchString(mpErrorText)", text)
              // The same popup showing a given text: what the confirmation
              // must look like.
              + Confirmation("MP_SAMPLE", "sampleText", text);
        uiLoadMenuText(menus.data(), int(menus.size()));
    }
    // The confirmation popup: the label's text, and both buttons.
    static std::string Confirmation(const char* name, const char* label, const std::string& text)
    {
        return std::string("menu { name '") + name + "'\n"
               + " label { area 10 100 236 30 text lua \"" + label + "\"" + text
               + " button { area 10 150 100 40 fill 200 30 30 255 text 'Yes'" + text
               + " button { area 140 150 100 40 fill 30 30 200 255 text 'No'" + text + "}\n";
    }
    // The frame the sample popup draws with that text.
    std::vector<uint8_t> SampleFrame(const std::string& sample)
    {
        uiPopMenu(CScreenMultiPlayer::kErrorTwoMenu);
        lua_State* L = PellixGetLua();
        lua_pushstring(L, sample.c_str());
        lua_setglobal(L, "sampleText");
        uiPushMenu("MP_SAMPLE");
        DrawFrame();
        std::vector<uint8_t> frame = m_gl->ReadPixels();
        uiPopMenu("MP_SAMPLE");
        uiPushMenu(CScreenMultiPlayer::kErrorTwoMenu);
        return frame;
    }
    // The confirmation's texts are listed with the engine's.
    std::vector<uint32_t> MoreEngineRefs() const override
    {
        std::vector<uint32_t> refs = ConnectionScreensTest::MoreEngineRefs();
        refs.push_back(0xF00399);
        refs.push_back(0xF00397);
        return refs;
    }
    void TearDown() override
    {
        SetTextFontServices(nullptr);
        ResSetTextureHooks(m_savedHooks);
        uiClearMenus();
        DrawShutdown();
        GuiFontFlushAll(); // no glyph sheets outlive this context
        m_gl.reset();
        ConnectionScreensTest::TearDown();
    }
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        uiRender();
        DrawFlush();
    }
    int White(int left, int top, int right, int bottom)
    {
        return CountNearColor(*m_gl, left, top, right, bottom, 0xFFFFFFFFu);
    }
    CSessionSettings& Settings() { return m_game->m_multiplayerSettings; }
    // Pixels of the rectangle that are not the cleared black.
    int Lit(int left, int top, int right, int bottom)
    {
        return (right - left) * (bottom - top) - CountNearColor(*m_gl, left, top, right, bottom, 0xFF000000u);
    }

    std::unique_ptr<GLContext> m_gl;
    ResTextureHooks m_savedHooks;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
};

TEST_F(CScreenMultiPlayerDrawTest, AClaimedSlotShowsItsStatusTextAndAReadyOneItsMark)
{
    Settings().m_lobbyFlag = 1;
    m_lobby->m_nScreenState = 1;
    for (int slot = 0; slot < 6; ++slot)
        Settings().SetCharacterController(slot, 0, 0, 0);
    // Slot 1 is filled and in play; slot 2 free.
    Settings().m_characterStatus[0] = CSessionSettings::kStatusInPlay;
    Settings().m_characterStatus[1] = CSessionSettings::kStatusEmpty;
    m_app->SelectEngine(m_lobby);
    ASSERT_TRUE(uiIsMenuOnStack(CScreenMultiPlayer::kMenu));
    m_lobby->RefreshSlots();
    DrawFrame();
    const int freeText = White(10, 10, 246, 40);
    EXPECT_EQ(White(10, 50, 40, 80), 0) << "no slot is ready yet";

    // The host claims slot 2 for a new character and marks slot 1 ready
    // through the lobby's buttons.
    m_lobby->SetModifiedCharacterSlot(1);
    m_lobby->UpdateModifyCharacterPanel();
    ASSERT_EQ(Settings().GetCharacterStatus(1), CSessionSettings::kStatusCreating);
    m_app->SelectEngine(m_lobby);
    m_lobby->OnReadyButtonClick(0);
    ASSERT_EQ(Settings().GetCharacterReady(0), 1);
    m_lobby->RefreshSlots();
    DrawFrame();
    // The slot's text is now the being-created text: drawn, and another
    // text than the free slot's.
    const int claimedText = White(10, 10, 246, 40);
    EXPECT_GT(claimedText, 20);
    EXPECT_NE(claimedText, freeText);
    EXPECT_EQ(std::string(m_lobby->m_slotNames[1].GetString()), std::string(GameFetchText(0xF003A5).GetString()));
    EXPECT_GT(White(10, 50, 40, 80), 10) << "slot 1 shows its ready mark";
    EXPECT_EQ(White(50, 50, 80, 80), 0) << "slot 2 is not ready";
}

// "MULTIPLAYER" as a lobby's menu file gives it: six player rows from
// `multiplayer.player`, each name in the colour of the first character its
// player controls (kept by the slot functions), and six character rows
// from `multiplayer.character`. Row i of either list is 40 pixels high from
// y = 8 + 40 * (i - 1).
std::string LobbyMenuText()
{
    datakit::MenuTextWriter w;
    w.Line("`mpPlayers = {}\nmpCharacters = {}\n"
           "function updateMultiplayerPlayerSlot(n, k, v) mpPlayers[n] = mpPlayers[n] or {}; mpPlayers[n][k] = v end\n"
           "function clearPlayerSlot(n) mpPlayers[n] = nil end\n"
           "function updateMultiplayerCharacterSlot(n, k, v) mpCharacters[n] = mpCharacters[n] or {}; mpCharacters[n][k] = v end\n"
           "function clearCharacterSlot(n) mpCharacters[n] = nil end\n"
           "function chapterText() return '' end\n"
           "function updateMultiplayerSessionData() end\n"
           "function playerName(row)\n"
           "  local p = multiplayer and multiplayer.player[row]\n"
           "  return p and p.name or '' end\n"
           "function playerColour(row)\n"
           "  local name = playerName(row)\n"
           "  for slot = 1, 6 do\n"
           "    local player = mpPlayers[slot]\n"
           "    if player and player.name == name then\n"
           "      for n = 1, 6 do\n"
           "        local c = mpCharacters[n]\n"
           "        if c and c.player == slot and c.color then\n"
           "          local rgb = tonumber(c.color, 16)\n"
           "          return math.floor(rgb / 65536) + math.floor(rgb / 256) % 256 * 256 + rgb % 256 * 65536\n"
           "        end\n"
           "      end\n"
           "    end\n"
           "  end\n"
           "  return 0x808080 end\n"
           "function characterText(n)\n"
           "  local c = multiplayer and multiplayer.character[n]\n"
           "  return c and c.name or '' end`");
    w.Open("menu").Line("name 'MULTIPLAYER'");
    for (int row = 1; row <= 6; ++row) {
        const std::string y = std::to_string(8 + 40 * (row - 1));
        const std::string n = std::to_string(row);
        w.Open("label")
            .Line("area 10 " + y + " 110 32")
            .Line("text lua \"playerName(" + n + ")\"")
            .Line("text point 16")
            .Line("text color lua \"playerColour(" + n + ")\"")
            .Close();
        w.Open("label")
            .Line("area 130 " + y + " 116 32")
            .Line("text lua \"characterText(" + n + ")\"")
            .Line("text point 16")
            .Line("text color 255 255 255 255")
            .Close();
    }
    w.Close();
    return w.Str();
}

TEST_F(CScreenMultiPlayerDrawTest, TheLobbyDrawsSixPlayerRowsAndSlotsWithTheHostInItsColour)
{
    uiClearMenus();
    const std::string menus = LobbyMenuText();
    uiLoadMenuText(menus.data(), int(menus.size()));
    ASSERT_NE(uiFindMenu(CScreenMultiPlayer::kMenu, 0, 0), nullptr);
    // The host's character "Tamsin" holds slot 1 in the bright cyan; the
    // other five slots are free.
    CGameSprite* tamsin = m_game->GetPartyMember(0);
    ASSERT_NE(tamsin, nullptr);
    tamsin->m_baseStats.m_name = 0xFFFFFFFFu;
    tamsin->m_sName = "Tamsin";
    tamsin->m_baseStats.m_colors[2] = 27;
    for (int slot = 1; slot < 6; ++slot)
        m_game->ClearCharacterSlot(slot);
    Settings().m_lobbyFlag = 1;
    m_lobby->m_nScreenState = 1;
    for (int slot = 0; slot < 6; ++slot) {
        Settings().SetCharacterController(slot, 0, 0, 0);
        Settings().m_characterStatus[slot] = slot == 0 ? CSessionSettings::kStatusInPlay : CSessionSettings::kStatusEmpty;
    }
    // The lobby's own frame publishes the table and calls the slot
    // functions; then the menus are drawn.
    m_app->SelectEngine(m_lobby);
    ASSERT_TRUE(uiIsMenuOnStack(CScreenMultiPlayer::kMenu));
    m_app->m_nUpdateCount = 1;
    m_lobby->OnUpdate();
    DrawFrame();

    const uint32_t cyan = 0xFFFFFC00u; // 00fcff as the read-back pixels hold it
    EXPECT_GT(CountNearColor(*m_gl, 10, 8, 120, 40, cyan), 20) << "the host's name in its character's colour";
    EXPECT_EQ(White(10, 8, 120, 40), 0) << "nothing of the host's name is drawn white";
    for (int row = 2; row <= 6; ++row) {
        const int top = 8 + 40 * (row - 1);
        EXPECT_EQ(Lit(10, top, 120, top + 32), 0) << "player row " << row << " is empty";
    }
    // Every character row shows its slot: the filled one its character, the
    // free ones the free-slot text, all alike and unlike the filled one.
    const std::vector<uint8_t> frame = m_gl->ReadPixels();
    const auto rowPixels = [&](int row) {
        std::vector<uint32_t> pixels;
        const int top = 8 + 40 * (row - 1);
        for (int y = top; y < top + 32; ++y)
            for (int x = 130; x < 246; ++x)
                pixels.push_back(m_gl->PixelAt(x, y));
        return pixels;
    };
    EXPECT_GT(White(130, 8, 246, 40), 20) << "the filled slot's name";
    for (int row = 2; row <= 6; ++row) {
        EXPECT_GT(White(130, 8 + 40 * (row - 1), 246, 40 * row), 20) << "character row " << row;
        EXPECT_TRUE(rowPixels(row) == rowPixels(2)) << "free row " << row;
    }
    EXPECT_FALSE(rowPixels(1) == rowPixels(2)) << "the filled slot and a free one differ";
    EXPECT_EQ(std::string(m_lobby->m_slotNames[0].GetString()), "Tamsin");
    EXPECT_EQ(std::string(m_lobby->m_slotNames[1].GetString()), std::string(GameFetchText(0xF00460).GetString()));

    // The character's colour changes to pure white: so does the host's name.
    tamsin->m_baseStats.m_colors[2] = 74;
    m_app->m_nUpdateCount = 2;
    m_lobby->OnUpdate();
    DrawFrame();
    EXPECT_EQ(CountNearColor(*m_gl, 10, 8, 120, 40, cyan), 0);
    EXPECT_GT(White(10, 8, 120, 40), 20);
    EXPECT_FALSE(m_gl->ReadPixels() == frame);
}

TEST_F(CScreenMultiPlayerDrawTest, TheLogoutConfirmationShowsItsTextAndBothButtons)
{
    m_game->m_options.m_bOverConfirmEverything = 1;
    m_app->SelectEngine(m_lobby);
    uiPopMenu(CScreenMultiPlayer::kMenu);
    m_lobby->OnLogoutButtonClick();
    ASSERT_TRUE(uiIsMenuOnStack(CScreenMultiPlayer::kErrorTwoMenu));
    DrawFrame();
    EXPECT_GT(White(10, 100, 246, 130), 20) << "the text of the confirmation";
    // The drawn text is the one behind the logout's reference: the frame is
    // the one the same popup gives with that text, not with the number.
    const std::vector<uint8_t> shown = m_gl->ReadPixels();
    const std::string logoutText = GameFetchText(0xF00399).GetString();
    ASSERT_FALSE(logoutText.empty());
    EXPECT_TRUE(SampleFrame(logoutText) == shown) << "the logout's text is drawn";
    EXPECT_FALSE(SampleFrame(std::to_string(0xF00399)) == shown) << "not its number";
    EXPECT_FALSE(SampleFrame(GameFetchText(0xF00397).GetString()) == shown) << "nor the kick's text";
    DrawFrame();
    EXPECT_GT(CountNearColor(*m_gl, 10, 150, 110, 190, 0xFF1E1EC8u), 500) << "the first button";
    EXPECT_GT(CountNearColor(*m_gl, 140, 150, 240, 190, 0xFFC81E1Eu), 500) << "the second button";
    EXPECT_GT(White(10, 150, 110, 190) + White(140, 150, 240, 190), 10) << "the buttons' words";
    EXPECT_TRUE(m_net->IsMultiplayer()) << "nothing happens before the confirmation";
}

} // namespace
