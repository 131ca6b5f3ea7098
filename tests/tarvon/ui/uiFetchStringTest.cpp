// String references in menus and pointer tooltips read the application's
// string table once the engine wiring is installed.

#include "libgui/GuiDraw.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/tarvon/ui/MenuFixture.h"
#include "tools/datakit/TlkWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

CStringTable* g_table = nullptr;

class uiFetchStringTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // 1: plain text; 2: a text with a token; 3: an entry without text.
        const std::string tlk = datakit::WriteTlk({{0, "", 0, 0, ""},
                                                   {1, "", 0, 0, "Options"},
                                                   {5, "", 0, 0, "Hello, <NAME>"},
                                                   {0, "", 0, 0, ""}});
        m_table = std::make_unique<CStringTable>();
        ASSERT_TRUE(m_table->OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        m_table->m_tokens["NAME"] = "Ada";
        g_table = m_table.get();
        uiVastriumHooks().stringTable = [] { return g_table; };
        uiResetDrawServices();
        uiInstallEngineWiring();
        Load("menu { name 'M'\n"
             " label { name 'plain' area 0 0 10 10 text 1 }\n"
             " label { name 'token' area 0 0 10 10 text 2 }\n"
             " label { name 'empty' area 0 0 10 10 text 3 }\n"
             " label { name 'beyond' area 0 0 10 10 text 9 }\n"
             "}\n");
    }
    void TearDown() override
    {
        uiResetDrawServices();
        uiResetInputHooks();
        uiResetVastriumHooks();
        GameCursorGetServices() = GameCursorServices{};
        GuiSetBoxDrawer(nullptr);
        g_table = nullptr;
        MenuFixture::TearDown();
    }

    static std::string ItemText(const char* name)
    {
        std::string text;
        EXPECT_TRUE(uiItemText(uiFindItem(name), &text)) << name;
        return text;
    }

    std::unique_ptr<CStringTable> m_table;
};

} // namespace

TEST_F(uiFetchStringTest, MenuTextsShowTheTableAsThePlayerSeesIt)
{
    const struct {
        const char* item;
        const char* text;
    } cases[] = {
        {"plain", "Options"},
        {"token", "Hello, Ada"},
        {"empty", ""},
        // A reference past the table shows the table's own answer.
        {"beyond", "Invalid: 9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemText(c.item), c.text) << c.item;

    // With the number display on, numbers stand in front of the texts.
    m_table->m_bStrrefOn = true;
    EXPECT_EQ(ItemText("plain"), "1 : Options");

    // Without a table (before the application made one) nothing shows.
    g_table = nullptr;
    EXPECT_EQ(ItemText("plain"), "");
}

TEST_F(uiFetchStringTest, PointerTooltipsUseTheSameTable)
{
    CGameCursor cursor;
    cursor.SetToolTipText(2, CString());
    EXPECT_STREQ(cursor.m_toolTip.m_text.GetString(), "Hello, Ada");
    // A reference the table does not have adds nothing to the given text.
    cursor.SetToolTipText(9, CString("Shift-click"));
    EXPECT_STREQ(cursor.m_toolTip.m_text.GetString(), "Shift-click");
}
