// The priest spell book over a running game: members made from creature
// files, spells from spell files, the book's menu and its Lua functions, the
// bound operations called from Lua as the menu calls them.

#include "tarvon/screens/CScreenPriestSpell.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/screens/SpellBookFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <lua.hpp>

namespace {

datakit::CreatureFile PriestFile(uint8_t klass)
{
    datakit::CreatureFile file;
    file.klass = klass;
    file.knownSpells = {{"SPPR101", 0, 0}, {"SPPR102", 0, 0}};
    file.memorizationLevels = {{0, 3, 3, 0, 0, 0}};
    return file;
}

} // namespace

class CScreenPriestSpellTest : public SpellBookTest {
protected:
    void AddFiles() override
    {
        for (const char* name : {"SPPR101", "SPPR102", "SPPR701", "SPWI101"})
            Override(std::string(name) + ".spl", datakit::SpellFile(datakit::SpellFileData()));
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_book = m_app->m_pScreenPriestSpell;
        OpenTarvonLUABindings(PellixGetLua());
        const std::string menus =
            "menu { name 'PRIEST' label { area 0 0 10 10 } "
            "template { button { area 0 0 30 20 text 'x' } name 'TEMPLATE_priestMemorizationSparkle' area 0 0 0 0 } }\n"
            "menu { name 'WORLD_ACTIONBAR' label { area 0 0 10 10 } }\n";
        uiLoadMenuText(menus.data(), int(menus.size()));
        Lua("characters = {} refreshes = 0 function refreshPriestBook() refreshes = refreshes + 1 end "
            "forgotten = '' function unmemorizingPriestSpell(name) forgotten = forgotten .. name .. ' ' end "
            "function destroyMemorizationSparkle(id) return id == 3 end");
    }
    std::vector<std::string> Memorized(CGameSprite* member, int level = 0)
    {
        std::vector<std::string> names;
        for (int n = 0; const CCreatureFileMemorizedSpell* copy = member->GetMemorizedSpellPriest(level, n); ++n)
            names.push_back(std::string(copy->m_spellId, strnlen(copy->m_spellId, 8)) +
                            ((copy->m_flags & 1) ? "" : " cast"));
        return names;
    }

    // The cleric's action bar and the place of its first quick spell.
    static constexpr int kClericBar = 3;
    static constexpr int kQuickSpellButton = 4;
    CScreenPriestSpell* m_book = nullptr;
};

// Who casts priest spells, and when the book is open to changes.
TEST_F(CScreenPriestSpellTest, TheBookIsEnabledForLivingPriestsControlledHere)
{
    struct Case {
        const char* what;
        uint8_t klass;
        uint32_t kit;
        uint32_t flags;
        bool caster;
    } cases[] = {
        {"cleric", 3, 0, 0, true},          {"druid", 11, 0, 0, true},
        {"shaman", 21, 0, 0, true},         {"ranger", 12, 0, 0, true},
        {"paladin", 6, 0, 0, true},         {"paladin with kit bit 0x10", 6, 0x10, 0, false},
        {"cleric with flag 0x200", 3, 0, 0x200, false}, {"cleric with flag 0x400", 3, 0, 0x400, false},
        {"fighter/cleric", 8, 0, 0, true},  {"mage", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        datakit::CreatureFile file = PriestFile(c.klass);
        file.kit = c.kit;
        file.flags = c.flags;
        CGameSprite* member = Member(0, file);
        EXPECT_EQ(CScreenPriestSpell::CanUsePriestBook(*member), c.caster);
        m_book->OnPortraitSelect(0);
        EXPECT_EQ(LuaText("priestBookEnabled"), c.caster ? "true" : "false");
        EXPECT_EQ(LuaText("id"), std::to_string(member->m_id));
        EXPECT_EQ(LuaText("maxPriestPage"), "7");
        EXPECT_EQ(LuaText("priestName"), "MEMBER");
    }

    CGameSprite* priest = Member(0, PriestFile(3));
    m_book->OnPortraitSelect(0);
    ASSERT_EQ(LuaText("priestBookEnabled"), "true");
    // Dead.
    priest->m_baseStats.m_hitPoints = 0;
    m_book->RefreshPriestBook();
    EXPECT_EQ(LuaText("priestBookEnabled"), "false");
    priest->m_baseStats.m_hitPoints = 10;
    // Engine state 1.
    m_book->SetEngineState(1);
    m_book->RefreshPriestBook();
    EXPECT_EQ(LuaText("priestBookEnabled"), "false");
    m_book->SetEngineState(0);
    // Another player's member in a session: shown, not changed.
    m_app->m_network.m_nSessionState = 1;
    priest->m_controllerPlayer = int32_t(GameLocalPlayerId() + 7);
    m_book->OnPortraitSelect(0);
    EXPECT_EQ(LuaText("priestBookEnabled"), "false");
    EXPECT_FALSE(m_book->MemorizeSpell(0, 0));
    EXPECT_TRUE(Memorized(priest).empty());
}

// Levels 0 to 6 are pages; others are refused. LEVEL shows the page.
TEST_F(CScreenPriestSpellTest, SpellLevelsOutsideTheBookAreIgnored)
{
    Member(0, PriestFile(3));
    m_book->OnPortraitSelect(0);
    Lua("priestScreen:SetSpellLevel(6)");
    EXPECT_EQ(LuaText("priestScreen:GetSpellLevel()"), "6");
    EXPECT_EQ(m_app->m_stringTable.m_tokens["LEVEL"], "7");
    const std::string before = LuaText("refreshes");
    for (int level : {7, -1}) {
        m_book->SetSpellLevel(level);
        EXPECT_EQ(m_book->GetSpellLevel(), 6);
    }
    EXPECT_EQ(LuaText("refreshes"), before);
    EXPECT_EQ(m_app->m_stringTable.m_tokens["LEVEL"], "7");
}

// A member who keeps a mage book and no priest spells is shown that book.
TEST_F(CScreenPriestSpellTest, AMageOnlyMemberSwitchesToTheMageBook)
{
    Member(0, PriestFile(3));
    Member(1, PriestFile(1));
    m_app->SelectEngine(m_book);
    m_book->OnPortraitSelect(0);
    EXPECT_EQ(m_app->GetActiveEngine(), m_book);
    m_book->OnPortraitSelect(1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenWizSpell);
}

// Memorising from the menu, and removing: the cast copy goes first, a
// ready copy takes its quick-spell count with it.
TEST_F(CScreenPriestSpellTest, MemorisingFillsFreeSlotsAndForgettingTakesTheCastCopyFirst)
{
    datakit::CreatureFile file = PriestFile(3);
    file.memorizationLevels = {{0, 3, 3, 0, 0, 2}};
    file.memorizedSpells = {{"SPPR101", 1}, {"SPPR101", 0}};
    CGameSprite* priest = Member(0, file);
    GiveQuickSpell(*priest, "SPPR101", 1);
    m_book->OnPortraitSelect(0);
    // The priest alone selected, the action bar of its class showing the
    // quick-spell button.
    m_game->m_group.Add(priest);
    CVasButtonArray& bar = *m_game->GetButtonArray();
    bar.SetState(kClericBar);
    ASSERT_EQ(bar.m_buttons[kQuickSpellButton].m_nCount, 1);

    // The known spell at index 1 into the third slot (ready after a rest);
    // no fourth slot.
    EXPECT_EQ(LuaText("priestScreen:MemorizeSpell(0, 1)"), "true");
    EXPECT_EQ(Memorized(priest), (std::vector<std::string>{"SPPR101", "SPPR101 cast", "SPPR102 cast"}));
    EXPECT_EQ(LuaText("priestScreen:MemorizeSpell(0, 0)"), "false");
    EXPECT_EQ(LuaText("priestScreen:MemorizeSpell(0, 5)"), "false");

    // Removing the ready copy removes the cast one. The quick-spell button
    // counts the copies still ready to cast, and those did not change: its
    // count stays, though the entry chosen was a ready one.
    EXPECT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(Memorized(priest), (std::vector<std::string>{"SPPR101", "SPPR102 cast"}));
    EXPECT_EQ(priest->m_quickSpells[0].m_nCount, 1);
    EXPECT_EQ(bar.m_buttons[kQuickSpellButton].m_nCount, 1);
    // The last copy is ready: its button counts one less, and the action
    // bar is rebuilt to show it.
    EXPECT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(Memorized(priest), (std::vector<std::string>{"SPPR102 cast"}));
    EXPECT_EQ(priest->m_quickSpells[0].m_nCount, 0);
    EXPECT_EQ(bar.m_buttons[kQuickSpellButton].m_nCount, 0);
    EXPECT_EQ(LuaText("forgotten"), "SPPR101 SPPR101 ");
    EXPECT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 4)"), "false");
    EXPECT_EQ(LuaText("forgotten"), "SPPR101 SPPR101 ");
}

// Opening pauses a running game and shows the book's menu; closing gives
// both back. Each update removes every sparkle the menu says is done.
TEST_F(CScreenPriestSpellTest, TheBookPausesWhileOpenAndClearsFinishedSparkles)
{
    Member(0, PriestFile(3));
    m_app->SelectEngine(m_world);
    ASSERT_EQ(m_world->m_bPaused, 0);
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonPriestBook);
    ASSERT_EQ(m_app->GetActiveEngine(), m_book);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_TRUE(uiIsMenuOnStack("PRIEST"));

    for (int id : {2, 3, 3})
        uiMakeItemInstance(CScreenPriestSpell::kSparkleTemplate, 10, 10, id, 0, 0);
    Frames(1);
    int left = 0;
    for (MenuItem* item = uiFindMenu("PRIEST", 0, 0)->items; item; item = item->next)
        if (item->templateName && std::string(item->templateName) == CScreenPriestSpell::kSparkleTemplate)
            ++left;
    EXPECT_EQ(left, 1);

    m_book->OnLeftPanelButtonClick(CTarvonEngine::kButtonPriestBook);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_FALSE(uiIsMenuOnStack("PRIEST"));
}

// The menu's Lua, told a spell is being removed, may change the list
// itself: the copy removed is the one the list then holds.
TEST_F(CScreenPriestSpellTest, ForgettingFindsTheCopyAgainAfterTheMenuChangedTheList)
{
    datakit::CreatureFile file = PriestFile(3);
    file.memorizationLevels = {{0, 3, 3, 0, 0, 2}};
    file.memorizedSpells = {{"SPPR101", 1}, {"SPPR102", 0}};
    CGameSprite* priest = Member(0, file);
    m_book->OnPortraitSelect(0);
    ASSERT_EQ(Memorized(priest), (std::vector<std::string>{"SPPR101", "SPPR102 cast"}));
    Lua("nested = false function unmemorizingPriestSpell(name) "
        "if not nested then nested = true priestScreen:UnmemorizeSpell(0, 0) end end");

    EXPECT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 1)"), "true");
    EXPECT_EQ(Memorized(priest), std::vector<std::string>{});

    // Two copies, one cast: the menu's forgetting takes the cast one, so the
    // copy that goes afterwards is the ready one, and the quick-spell button
    // loses it.
    file.memorizedSpells = {{"SPPR101", 1}, {"SPPR101", 0}};
    CGameSprite* second = Member(1, file);
    GiveQuickSpell(*second, "SPPR101", 1);
    m_book->OnPortraitSelect(1);
    Lua("nested = false");
    EXPECT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(Memorized(second), std::vector<std::string>{});
    EXPECT_EQ(second->m_quickSpells[0].m_nCount, 0);
}

// The page the menu draws comes from the member's character record: each
// level's known spells in the creature's own order (a row's index is the
// index the book's operations take) with their memorised and castable
// copies and the last copy's place (the index forgetting takes), and the
// level's slots, refreshed by every change the book makes.
TEST_F(CScreenPriestSpellTest, TheCharacterRecordCarriesThePagesTheMenuDraws)
{
    datakit::CreatureFile file = PriestFile(3);
    file.memorizationLevels = {{0, 3, 3, 0, 0, 1}};
    file.memorizedSpells = {{"SPPR102", 1}};
    file.knownSpells.push_back({"SPPR701", 6, 0});
    Member(0, file);
    m_book->OnPortraitSelect(0);
    const std::string page = "characters[id].priestSpells[1]";
    auto rows = [&]() {
        return LuaText("(function() local t = {} for _, s in ipairs(" + page +
                       ") do t[#t + 1] = s.resref .. ' ' .. s.memorizedCount .. '/' .. s.castableCount .. '/' .. "
                       "s.memorizedIndex end return table.concat(t, ' ') end)()");
    };
    EXPECT_EQ(LuaText("characters[id].priestDetails[1].maxMemorized"), "3");
    EXPECT_EQ(rows(), "SPPR101 0/0/-1 SPPR102 1/1/0");
    EXPECT_EQ(LuaText("characters[id].priestSpells[7][1].resref"), "SPPR701");
    EXPECT_EQ(LuaText("characters[id].priestSpells[7][1].memorizedCount"), "0");

    ASSERT_EQ(LuaText("priestScreen:MemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(rows(), "SPPR101 1/0/1 SPPR102 1/1/0");
    ASSERT_EQ(LuaText("priestScreen:UnmemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(rows(), "SPPR101 1/0/0 SPPR102 0/0/-1");
}
