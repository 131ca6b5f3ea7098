// The party creation screen over a new game whose start game file brings no
// party: the default fill, partyImport as its menu reads it, deleting and
// creating characters, back, and done through the difficulty choice into
// the start area.

#include "libgui/GuiFont.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/text/TextFontServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/ui/MenuDraw.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuPixels.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/ItemFileWriter.h"

namespace {

class CScreenCreatePartyTest : public StartScreensTest {
protected:
    static constexpr const char* kStartItem = "STARTGEM";
    // A start game without a party, and starting equipment that puts one
    // item in the pack (row 3) whatever the class column.
    void AddFiles() override
    {
        Override("TARVON.GAM", EmptyStartGame());
        Override(std::string(kStartItem) + ".ITM", datakit::ItemFile(datakit::ItemFileData()));
        constexpr int kColumns = 54;
        std::vector<std::string> labels, empty(kColumns, "*"), item(kColumns, kStartItem);
        for (int column = 0; column < kColumns; ++column)
            labels.push_back("C" + std::to_string(column));
        datakit::TwoDAWriter table("*");
        table.Columns(labels).Row("R0", empty).Row("R1", empty).Row("R2", empty).Row("R3", item);
        Override("25STWEAP.2DA", table.Build());
    }
    // How many slots hold the item.
    static int Carries(const CGameSprite& sprite, const char* item)
    {
        int count = 0;
        for (const CItem* held : sprite.m_items)
            count += held && held->GetResRef() == CResRef(item) ? 1 : 0;
        return count;
    }
    // What the menu reads for a position (1-6).
    std::string Field(int position, const char* field) const
    {
        return LuaText("partyImport.character[" + std::to_string(position) + "]." + field);
    }
};

TEST_F(CScreenCreatePartyTest, AnEmptyPartyCannotPlayAndBackCreatesTheFirstCharacter)
{
    m_game->NewGame(1, 0);
    m_app->SelectEngine(m_party);
    EXPECT_TRUE(uiIsMenuOnStack(CScreenCreateParty::kMenu));
    EXPECT_EQ(LuaText("partyImport.playbuttonclickable"), "false");
    for (int position = 1; position <= 6; ++position) {
        EXPECT_EQ(Field(position, "name"), "") << position;
        EXPECT_EQ(Field(position, "portrait"), "noportls") << position;
        EXPECT_EQ(Field(position, "createdelete"), "Create") << position;
    }
    g_engineIdentity.engineMode = 2;
    m_party->RefreshPartyTable();
    EXPECT_EQ(Field(4, "portrait"), "noportsm");
    g_engineIdentity.engineMode = 0;

    Lua("createPartyScreen:OnBackButtonClick()");
    EXPECT_TRUE(Active(m_creation));
    EXPECT_EQ(m_creation->m_nPartySlot, 0);
    EXPECT_EQ(m_creation->m_nCreationMode, 1);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenCreateParty::kMenu));
}

// The start screen's party button fills every position whose creature
// exists, in order, as imported party members with their own biographies.
TEST_F(CScreenCreatePartyTest, TheDefaultFillBringsTheDefaultPartyIn)
{
    m_app->SelectEngine(m_start);
    Lua("startEngine:OnCreatePartyButtonClick()");
    ASSERT_TRUE(Active(m_party));
    ASSERT_EQ(m_game->m_nCharacters, 2) << "the missing NOBODY is passed over";
    const char* names[] = {"Rowan", "Tamsin"};
    const char* portraits[] = {"ROWANS", "TAMSINS"};
    for (int position = 0; position < 2; ++position) {
        SCOPED_TRACE(position);
        CGameSprite* member = AtPosition(position);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetName(), CString(names[position]));
        EXPECT_EQ(member->m_bImported, 1);
        EXPECT_EQ(member->GetAIType().m_ea, 2);
        EXPECT_EQ(member->m_liveType.m_ea, 2);
        EXPECT_EQ(member->m_startType.m_ea, 2);
        EXPECT_EQ(member->GetBiographyStrRef(), kBiography + uint32_t(position + 1));
        EXPECT_EQ(Field(position + 1, "name"), names[position]);
        EXPECT_EQ(Field(position + 1, "portrait"), portraits[position]);
        EXPECT_EQ(Field(position + 1, "createdelete"), "Delete");
    }
    EXPECT_EQ(Field(3, "portrait"), "noportls");
    EXPECT_EQ(LuaText("partyImport.playbuttonclickable"), "true");

    // A filled first position stops the plain fill; the fill of empty
    // positions passes it and takes row 2 again.
    m_party->FillWithDefaultParty(false);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    m_party->FillWithDefaultParty(true);
    ASSERT_EQ(m_game->m_nCharacters, 3);
    EXPECT_EQ(AtPosition(2)->GetName(), CString("Tamsin"));
}

TEST_F(CScreenCreatePartyTest, DeletingTheLeaderHandsLeadToTheFirstCreatedCharacter)
{
    m_game->NewGame(1, 0);
    m_app->SelectEngine(m_party);
    m_party->FillWithDefaultParty(false);
    m_party->FillWithDefaultParty(true);
    ASSERT_EQ(m_game->m_nCharacters, 3);
    const int32_t leader = AtPosition(0)->m_id;
    AtPosition(1)->m_creatureFlags &= ~CGameSprite::kFlagCreatedCharacter;
    const int32_t heir = AtPosition(2)->m_id;

    // A portrait opens its character's record.
    Lua("createPartyScreen:OnPortraitButtonClick(2)");
    EXPECT_EQ(m_party->m_nShownSlot, 2);
    EXPECT_EQ(LuaText("currentID"), std::to_string(heir));
    EXPECT_TRUE(uiIsMenuOnStack("CHARACTER"));

    Lua("createPartyScreen:OnCreateDeleteButtonClick(0)");
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(m_game->ResolveCreature(leader), nullptr) << "the deleted character is gone";
    EXPECT_EQ(m_game->GetPartyLeaderId(), heir);
    EXPECT_EQ(m_game->m_nPartyLeaderId, heir);

    // An empty position starts a creation for it.
    Lua("createPartyScreen:OnCreateDeleteButtonClick(4)");
    EXPECT_TRUE(Active(m_creation));
    EXPECT_EQ(m_creation->m_nPartySlot, 4);
    EXPECT_EQ(m_creation->m_nCreationMode, 5);
}

// Done moves each purse into the party's gold outside the arena and gives
// each character its starting equipment there (not in engine mode 2), then
// asks for the difficulty (engine mode 2 takes it from the options); the
// choice starts the game in the start area. In the arena, a game made as a
// party, the accepted leader keeps no gold and the others keep theirs.
TEST_F(CScreenCreatePartyTest, DoneMovesTheGoldAndStartsTheGameAfterTheDifficulty)
{
    struct Row {
        bool arena;
        int engineMode;
        bool goldMoved, equipped;
    };
    // The last row goes on into the game.
    const Row rows[] = {{true, 0, false, false}, {false, 2, true, false}, {false, 0, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "arena " << row.arena << ", engine mode " << row.engineMode);
        PopMenus();
        g_engineIdentity.engineMode = 0;
        m_app->SelectEngine(m_start);
        Lua("startEngine:OnCreatePartyButtonClick()");
        ASSERT_EQ(m_game->m_nCharacters, 2);
        m_game->m_bMissionPackQES = row.arena ? 1 : 0;
        g_engineIdentity.engineMode = row.engineMode;
        const uint32_t gold = m_game->GetPartyGold();
        Lua("createPartyScreen:OnDoneButtonClick()");
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(AtPosition(0)->m_baseStats.m_gold, 0u);
        EXPECT_EQ(AtPosition(1)->m_baseStats.m_gold, row.goldMoved ? 0u : 25u);
        EXPECT_EQ(m_game->GetPartyGold(), row.goldMoved ? gold + 65 : gold);
        for (int position = 0; position < 2; ++position)
            EXPECT_EQ(Carries(*AtPosition(position), kStartItem), row.equipped ? 1 : 0) << position;
        // Engine mode 2 takes the difficulty from the options and starts at
        // once.
        const bool asks = row.engineMode != 2;
        EXPECT_EQ(uiIsMenuOnStack(CScreenCreateChar::kDifficultyMenu), asks);
        EXPECT_TRUE(Active(asks ? static_cast<void*>(m_party) : m_app->m_pScreenWorld))
            << "nothing starts before the difficulty";
        g_engineIdentity.engineMode = 0;
        if (!row.equipped)
            continue;

        Lua("createCharScreen:AcceptCharacter(3)");
        EXPECT_TRUE(Active(m_app->m_pScreenWorld));
        EXPECT_FALSE(uiIsMenuOnStack(CScreenCreateChar::kDifficultyMenu));
        const CGameArea* area = m_game->GetVisibleArea();
        ASSERT_NE(area, nullptr);
        for (int position = 0; position < 2; ++position)
            EXPECT_EQ(AtPosition(position)->m_area, area) << position;
        EXPECT_EQ(m_game->m_nCharacters, 2);
        EXPECT_TRUE(AtPosition(0)->m_bSelected);
        EXPECT_EQ(m_creation->m_nCreationMode, 0);
    }
}

} // namespace

namespace {

// The party creation menu drawn by the real menu system on a GL context
// (a virtual screen of 256 x 256): the portraits partyImport names, with
// "noportls" for the empty positions.
class CScreenCreatePartyDrawTest : public CScreenCreatePartyTest {
protected:
    static std::string Solid(uint8_t r, uint8_t g, uint8_t b)
    {
        datakit::BmpImage image;
        image.width = image.height = 8;
        image.bits = 24;
        for (int i = 0; i < 64; ++i)
            image.pixels.insert(image.pixels.end(), {b, g, r});
        return datakit::WriteBmp(image);
    }
    void AddFiles() override
    {
        CScreenCreatePartyTest::AddFiles();
        Override("ROWANS.BMP", Solid(255, 0, 0));
        Override("TAMSINS.BMP", Solid(0, 0, 255));
        Override("NOPORTLS.BMP", Solid(128, 128, 128));
    }
    void SetUp() override
    {
        CScreenCreatePartyTest::SetUp();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_savedHooks = ResGetTextureHooks();
        VidInstallResTextureHooks(nullptr);
        GuiFontFlushAll();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        uiClearMenus();
        // The portraits in a row, each position's name on a row of its own
        // below them; the sample menu draws given names in the same places.
        std::string menu = "menu { name 'IMPORTPARTY' ";
        for (int position = 1; position <= 6; ++position) {
            const std::string at = std::to_string(position);
            menu += "label { area " + std::to_string(position * 32) + " 40 24 24 bitmap lua \"partyImport.character[" +
                    at + "].portrait\" } ";
            menu += NameLabel(position, "lua \"partyImport.character[" + at + "].name\"");
        }
        menu += "} menu { name 'NAMES_SAMPLE' " + NameLabel(1, "'Rowan'") + NameLabel(2, "'Tamsin'") + "}";
        uiLoadMenuText(menu.data(), int(menu.size()));
    }
    static int NameTop(int position) { return 72 + 28 * (position - 1); }
    static std::string NameLabel(int position, const std::string& text)
    {
        return "label { area 10 " + std::to_string(NameTop(position)) + " 236 26 text " + text +
               " text point 16 text color 255 255 255 255 } ";
    }
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        uiRender();
        DrawFlush();
    }
    std::vector<uint32_t> NameRow(int position) const
    {
        std::vector<uint32_t> pixels;
        for (int y = NameTop(position); y < NameTop(position) + 26; ++y)
            for (int x = 10; x < 246; ++x)
                pixels.push_back(m_gl->PixelAt(x, y));
        return pixels;
    }
    void TearDown() override
    {
        SetTextFontServices(nullptr);
        ResSetTextureHooks(m_savedHooks);
        uiClearMenus();
        DrawShutdown();
        GuiFontFlushAll(); // no glyph sheets outlive this context
        m_gl.reset();
        CScreenCreatePartyTest::TearDown();
    }

    std::unique_ptr<GLContext> m_gl;
    ResTextureHooks m_savedHooks;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
};

TEST_F(CScreenCreatePartyDrawTest, TheMenuShowsThePortraitsOfPartyImport)
{
    m_app->SelectEngine(m_start);
    Lua("startEngine:OnCreatePartyButtonClick()");
    ASSERT_TRUE(uiIsMenuOnStack(CScreenCreateParty::kMenu));
    DrawFrame();
    // Read back as 0xAABBGGRR: red, blue, then grey for the four empty.
    const uint32_t want[] = {0xFF0000FFu, 0xFFFF0000u, 0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u};
    for (int position = 1; position <= 6; ++position) {
        const uint32_t pixel = m_gl->PixelAt(position * 32 + 12, 52);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int(pixel >> shift & 0xFF), int(want[position - 1] >> shift & 0xFF), 8)
                << "position " << position << " " << std::hex << pixel;
    }
    // The two members' names are drawn, each as the sample draws that name;
    // the four empty positions draw none.
    const std::vector<uint32_t> rowan = NameRow(1), tamsin = NameRow(2);
    for (int position = 1; position <= 2; ++position)
        EXPECT_GT(CountNearColor(*m_gl, 10, NameTop(position), 246, NameTop(position) + 26, 0xFFFFFFFFu), 20)
            << "position " << position << "'s name";
    for (int position = 3; position <= 6; ++position)
        EXPECT_EQ(CountNearColor(*m_gl, 10, NameTop(position), 246, NameTop(position) + 26, 0xFF000000u), 236 * 26)
            << "position " << position << " has no name";
    uiPopMenu(CScreenCreateParty::kMenu);
    uiPushMenu("NAMES_SAMPLE");
    DrawFrame();
    EXPECT_TRUE(NameRow(1) == rowan) << "Rowan";
    EXPECT_TRUE(NameRow(2) == tamsin) << "Tamsin";
    EXPECT_FALSE(rowan == tamsin);
}

} // namespace
