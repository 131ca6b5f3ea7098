// The mage spell book over a running game: members made from creature
// files, spells from spell files, the set-up tables from the table writer,
// the book's menus and Lua functions written as the menu scripts would,
// the bound operations called from Lua as the menus call them, and the
// effects a finished set-up sends read from the router's local queue.

#include "tarvon/charscreens/CScreenWizSpell.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/bindings/BindRowText.h"
#include "tests/tarvon/screens/SpellBookFixture.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kClassMage = 1, kClassFighter = 2, kClassCleric = 3;
constexpr int32_t kOpcodePuppetMaster = 237;

datakit::CreatureFile MageFile(uint8_t klass = kClassMage)
{
    datakit::CreatureFile file;
    file.klass = klass;
    file.knownSpells = {{"SPWI101", 0, 1}, {"SPWI102", 0, 1}};
    file.memorizationLevels = {{0, 3, 3, 1, 0, 0}};
    return file;
}

// A mage spell of level 1 whose first ability is aimed by the byte.
datakit::SpellFileData MageSpell(uint8_t aim, const char* icon = "")
{
    datakit::SpellFileData spell;
    spell.spellType = 1;
    spell.level = 1;
    spell.icon = icon;
    datakit::SpellAbilityRecord ability;
    ability.targetType = aim;
    spell.abilities.push_back(ability);
    return spell;
}

} // namespace

class CScreenWizSpellTest : public SpellBookTest {
protected:
    void AddFiles() override
    {
        Override("SPWI101.spl", datakit::SpellFile(MageSpell(4, "SPWI101C")));
        Override("SPWI102.spl", datakit::SpellFile(MageSpell(1, "SPWI102A")));
        Override("SPWI103.spl", datakit::SpellFile(MageSpell(4)));
        Override("SPPR101.spl", datakit::SpellFile(datakit::SpellFileData()));
        // Offered on the action bar's spell list.
        datakit::SpellFileData listed = MageSpell(1, "SPWI104B");
        listed.abilities[0].location = 2;
        listed.abilities[0].icon = "SPWI104B";
        Override("SPWI104.spl", datakit::SpellFile(listed));
        using datakit::TwoDAWriter;
        Override("CONTCOND.2da",
                 TwoDAWriter().Columns({"STRREF", "DESC"}).Row("0", {"100", "101"}).Row("1", {"102", "103"}).Build());
        Override("CONTTARG.2da",
                 TwoDAWriter().Columns({"STRREF", "DESC"}).Row("0", {"200", "201"}).Row("1", {"202", "203"}).Build());
        // Column 1 lists SPWI102 only below its end.
        Override("CONTINGX.2da", TwoDAWriter()
                                     .Columns({"A", "B"})
                                     .Row("0", {"SPWI101", "SPWI103"})
                                     .Row("1", {"SPWI103", "****"})
                                     .Row("2", {"****", "SPWI102"})
                                     .Build());
        // The substitutes offered for SPWI101: SPWI102, a spell that does
        // not exist, and SPWI103.
        Override("SPWI101.2da",
                 TwoDAWriter().Columns({"SPELL"}).Row("0", {"SPWI102"}).Row("1", {"NOSUCH"}).Row("2", {"SPWI103"}).Build());
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_book = m_app->m_pScreenWizSpell;
        OpenTarvonLUABindings(PellixGetLua());
        const std::string menus =
            "menu { name 'MAGE' label { area 0 0 10 10 } "
            "template { button { area 0 0 30 20 text 'x' } name 'TEMPLATE_mageMemorizationSparkle' area 0 0 0 0 } }\n"
            "menu { name 'CONTINGENCY' label { area 0 0 10 10 } }\n"
            "menu { name 'PRIEST' label { area 0 0 10 10 } }\n"
            "menu { name 'WORLD_SIDEBAR' label { area 0 0 10 10 } }\n"
            "menu { name 'WORLD_ACTIONBAR' label { area 0 0 10 10 } }\n";
        uiLoadMenuText(menus.data(), int(menus.size()));
        Lua("characters = {} refreshes = 0 function refreshMageBook() refreshes = refreshes + 1 end "
            "forgotten = '' function unmemorizingMageSpell(name) forgotten = forgotten .. name .. ' ' end "
            "function destroyMemorizationSparkle(id) return id == 3 end "
            "dispelled = 0 function refreshMageContingency() dispelled = dispelled + 1 end "
            "sidebars = '' function pushSidebars() sidebars = sidebars .. '+' error('menu fault') end "
            "function popSidebars() sidebars = sidebars .. '-' end");
    }
    std::vector<std::string> Memorized(CGameSprite* member, int level = 0)
    {
        std::vector<std::string> names;
        for (int n = 0; const CCreatureFileMemorizedSpell* copy = member->GetMemorizedSpellMage(level, n); ++n)
            names.push_back(std::string(copy->m_spellId, strnlen(copy->m_spellId, 8)) +
                            ((copy->m_flags & 1) ? "" : " spent"));
        return names;
    }
    std::vector<std::string> Known(CGameSprite* member, int level = 0)
    {
        std::vector<std::string> names;
        for (int n = 0; const CCreatureFileKnownSpell* spell = member->GetKnownSpellMage(level, n); ++n)
            names.push_back(std::string(spell->m_spellId, strnlen(spell->m_spellId, 8)));
        return names;
    }
    // The effects posted, in order.
    std::vector<CMessageAddEffect*> PostedEffects() const
    {
        std::vector<CMessageAddEffect*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* message = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(p))))
                found.push_back(message);
        return found;
    }
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    // The member in the slot opened in the book's set-up of the kind.
    void StartSetUp(int slot, int kind, int count = 3, const char* setUp = "SPWI617")
    {
        m_book->SetSelectedCharacterIndex(slot);
        m_book->StartSpellSequence(9, count, kind, CResRef(setUp));
        m_app->m_router.DiscardMessages();
    }

    CScreenWizSpell* m_book = nullptr;
};

// Levels 0 to 8 are pages; others leave the page. LEVEL shows the page.
TEST_F(CScreenWizSpellTest, SpellLevelsOutsideTheBookAreIgnored)
{
    Member(0, MageFile());
    m_book->OnPortraitSelect(0);
    Lua("mageScreen:SetSpellLevel(8)");
    EXPECT_EQ(LuaText("mageScreen:GetSpellLevel()"), "8");
    EXPECT_EQ(m_app->m_stringTable.m_tokens["LEVEL"], "9");
    const std::string before = LuaText("refreshes");
    for (const char* level : {"9", "-1"}) {
        Lua(std::string("mageScreen:SetSpellLevel(") + level + ")");
        EXPECT_EQ(m_book->GetSpellLevel(), 8) << level;
    }
    EXPECT_EQ(LuaText("refreshes"), before);
    EXPECT_EQ(m_app->m_stringTable.m_tokens["LEVEL"], "9");
}

// Who keeps a mage book, and when the book may be changed; the globals the
// menu reads.
TEST_F(CScreenWizSpellTest, TheBookIsEnabledForLivingMagesControlledHere)
{
    struct Case {
        const char* what;
        uint8_t klass;
        bool book;
    } cases[] = {
        {"mage", 1, true}, {"bard", 5, true}, {"sorcerer", 19, true}, {"fighter/mage", 7, true},
        {"cleric/mage", 14, true}, {"fighter", 2, false}, {"cleric", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* member = Member(0, MageFile(c.klass));
        EXPECT_EQ(CScreenWizSpell::HasMageBook(*member), c.book);
        m_book->OnPortraitSelect(0);
        EXPECT_EQ(LuaText("mageBookEnabled"), c.book ? "true" : "false");
        EXPECT_EQ(LuaText("id"), std::to_string(member->m_id));
        EXPECT_EQ(LuaText("characters[id].name ~= nil"), "true");
        EXPECT_EQ(LuaText("mageName"), "MEMBER");
        EXPECT_EQ(LuaText("maxMagePage"), "9");
        EXPECT_EQ(LuaText("bookMode"), "0");
        EXPECT_EQ(LuaText("showContingency"), "false");
    }
    // The rows of the set-up tables, every one (the first target alone for
    // kind 1).
    EXPECT_EQ(LuaText("contingencyConditions[2].strref .. ' ' .. contingencyConditions[2].desc"), "102 103");
    EXPECT_EQ(LuaText("#contingencyTargets .. ' ' .. contingencyTargets[1].desc"), "2 201");
    m_book->m_sequenceKind = CScreenWizSpell::kFirstTargetOnlyKind;
    m_book->UpdateMageBook();
    EXPECT_EQ(LuaText("#contingencyTargets .. ' ' .. #contingencyConditions"), "1 2");

    CGameSprite* mage = Member(0, MageFile());
    m_book->OnPortraitSelect(0);
    ASSERT_EQ(LuaText("mageBookEnabled"), "true");
    mage->m_baseStats.m_hitPoints = 0;
    m_book->UpdateMageBook();
    EXPECT_EQ(LuaText("mageBookEnabled"), "false");
    mage->m_baseStats.m_hitPoints = 10;
    // Another player's member in a session: shown, not changed.
    m_app->m_network.m_nSessionState = 1;
    mage->m_controllerPlayer = int32_t(GameLocalPlayerId() + 7);
    m_book->OnPortraitSelect(0);
    EXPECT_EQ(LuaText("mageBookEnabled"), "false");
    EXPECT_EQ(LuaText("mageScreen:MemorizeSpell(0, 0)"), "false");
    EXPECT_TRUE(Memorized(mage).empty());
}

// A member whose puppet-master statistic names a creature shows that
// creature's book; an empty slot shows nothing and changes nothing.
TEST_F(CScreenWizSpellTest, APuppetShowsItsMastersBook)
{
    CGameSprite* master = Member(1, MageFile());
    master->m_sName = "MASTER";
    datakit::CreatureFile puppetFile = MageFile(kClassFighter);
    CGameSprite* puppet = Member(0, puppetFile);
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodePuppetMaster);
    record.m_durationType = 1;
    record.m_effectAmount = 1; // the master's party slot
    puppet->AddEffect(CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 0, 0);
    Pass(*puppet);
    ASSERT_EQ(puppet->GetActiveStats().m_puppetMasterId, master->m_id);
    m_book->OnPortraitSelect(0);
    EXPECT_EQ(m_book->GetSelectedSprite(), master);
    EXPECT_EQ(LuaText("mageName"), "MASTER");
    EXPECT_EQ(LuaText("mageScreen:MemorizeSpell(0, 0)"), "true");
    EXPECT_EQ(Memorized(master), std::vector<std::string>{"SPWI101 spent"});

    m_book->SetSelectedCharacterIndex(4);
    EXPECT_EQ(m_book->GetSelectedSprite(), nullptr);
    EXPECT_EQ(LuaText("mageScreen:MemorizeSpell(0, 0)"), "false");
    EXPECT_EQ(LuaText("mageScreen:UnmemorizeSpell(0, 0)"), "false");
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI101', '')"), "false");
}

// Memorising into free slots; unmemorising takes a spent copy first, and
// only a castable chosen copy lowers the quick-spell count.
TEST_F(CScreenWizSpellTest, UnmemorisingTakesTheSpentCopyAndCountsTheChosenOne)
{
    datakit::CreatureFile file = MageFile();
    file.memorizationLevels = {{0, 3, 3, 1, 0, 3}};
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI101", 1}, {"SPWI101", 0}};
    struct Case {
        const char* what;
        int chosen;
        int32_t count;
    } cases[] = {{"the spent copy chosen", 2, 2}, {"a castable copy chosen", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* mage = Member(0, file);
        GiveQuickSpell(*mage, "SPWI101", 2);
        m_book->OnPortraitSelect(0);
        EXPECT_EQ(LuaText("mageScreen:MemorizeSpell(0, 1)"), "false"); // every slot taken
        Lua("forgotten = ''");
        EXPECT_EQ(LuaText("mageScreen:UnmemorizeSpell(0, " + std::to_string(c.chosen) + ")"), "true");
        EXPECT_EQ(Memorized(mage), (std::vector<std::string>{"SPWI101", "SPWI101"}));
        EXPECT_EQ(mage->m_quickSpells[0].m_nCount, c.count);
        EXPECT_EQ(LuaText("forgotten"), "SPWI101 ");
    }
    EXPECT_EQ(LuaText("mageScreen:UnmemorizeSpell(0, 7)"), "false");
    EXPECT_EQ(LuaText("forgotten"), "SPWI101 ");
}

// Erasing a known spell takes every memorised copy at the page with it
// and clears its quick-spell buttons; other spells stay.
// The world's action bar, open on the spell list of the mage selected
// alone, shows by the book's next frame what the book changed: a castable
// copy unmemorised counts one less, an erased spell leaves the list.
TEST_F(CScreenWizSpellTest, TheWorldsSpellListFollowsTheBook)
{
    datakit::CreatureFile file = MageFile();
    file.knownSpells.push_back({"SPWI104", 0, 1});
    file.memorizationLevels = {{0, 3, 3, 1, 0, 2}};
    file.memorizedSpells = {{"SPWI104", 1}, {"SPWI104", 1}};
    CGameSprite* mage = Member(0, file);
    m_game->m_group.Add(mage->m_id);
    CVasButtonArray& bar = m_game->m_cButtonArray;
    bar.SetState(102);
    m_book->OnPortraitSelect(0);
    m_book->OnUpdate();
    ASSERT_EQ(bar.m_buttons[0].m_icon, CResRef("SPWI104B"));
    ASSERT_EQ(bar.m_buttons[0].m_nCount, 2) << "the two castable copies";

    EXPECT_EQ(LuaText("mageScreen:UnmemorizeSpell(0, 0)"), "true");
    m_book->OnUpdate();
    EXPECT_EQ(bar.m_buttons[0].m_nCount, 1);
    Lua("mageScreen:EraseKnownSpell('SPWI104')");
    m_book->OnUpdate();
    EXPECT_FALSE(bar.m_buttons[0].m_bFilled);
    EXPECT_EQ(bar.m_nState, 102) << "the list stays open";
}

TEST_F(CScreenWizSpellTest, ErasingForgetsTheSpellWithItsCopies)
{
    datakit::CreatureFile file = MageFile();
    file.memorizationLevels = {{0, 3, 3, 1, 0, 3}};
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI102", 1}, {"SPWI101", 0}};
    CGameSprite* mage = Member(0, file);
    GiveQuickSpell(*mage, "SPWI101", 1);
    m_book->OnPortraitSelect(0);
    Lua("mageScreen:EraseKnownSpell('SPWI101')");
    EXPECT_EQ(Known(mage), std::vector<std::string>{"SPWI102"});
    EXPECT_EQ(Memorized(mage), std::vector<std::string>{"SPWI102"});
    EXPECT_EQ(mage->m_quickSpells[0].m_nKind, CButtonData().m_nKind);
    EXPECT_EQ(LuaText("#characters[id].mageSpells[1]"), "1");
}

// Selecting a pure priest switches to the priest book; a member with
// neither book stays here.
TEST_F(CScreenWizSpellTest, APurePriestIsShownThePriestBook)
{
    Member(0, MageFile());
    Member(1, MageFile(kClassFighter));
    Member(2, MageFile(kClassCleric));
    m_app->SelectEngine(m_book);
    m_book->OnPortraitSelect(1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_book);
    m_book->OnPortraitSelect(2);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenPriestSpell);
}

// Opening pauses a running game and shows the book's menu; closing gives
// both back; a book opened paused leaves the pause. Errors of the side-bar
// functions are dropped. Each update removes the sparkles the menu says
// are done.
TEST_F(CScreenWizSpellTest, TheBookPausesWhileOpenAndClearsFinishedSparkles)
{
    Member(0, MageFile());
    m_app->SelectEngine(m_world);
    ASSERT_EQ(m_world->m_bPaused, 0);
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonMageBook);
    ASSERT_EQ(m_app->GetActiveEngine(), m_book);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_TRUE(uiIsMenuOnStack("MAGE"));
    EXPECT_FALSE(uiIsMenuOnStack("CONTINGENCY"));

    for (int id : {2, 3, 3})
        uiMakeItemInstance(CScreenWizSpell::kSparkleTemplate, 10, 10, id, 0, 0);
    Frames(1);
    std::vector<int> left;
    for (MenuItem* item = uiFindMenu("MAGE", 0, 0)->items; item; item = item->next)
        if (item->templateName && std::string(item->templateName) == CScreenWizSpell::kSparkleTemplate)
            left.push_back(item->instanceId);
    EXPECT_EQ(left, std::vector<int>{2});

    m_book->OnLeftPanelButtonClick(CTarvonEngine::kButtonMageBook);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_FALSE(uiIsMenuOnStack("MAGE"));
    EXPECT_EQ(LuaText("string.sub(sidebars, 1, 2)"), "+-");

    m_world->TogglePauseGame(1, 1, 0, 0, 0);
    ASSERT_EQ(m_world->m_bPaused, 1);
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonMageBook);
    m_book->OnLeftPanelButtonClick(CTarvonEngine::kButtonWorld);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_world->m_bPaused, 1);
}

// Keys act through the bindings by the book's panel table; the
// multiplayer binding only in a session.
TEST_F(CScreenWizSpellTest, KeysPressThePanelButtonsOfTheirBindings)
{
    Member(0, MageFile());
    Member(1, MageFile());
    struct Case {
        const char* what;
        int binding;
        CWarp* lands;
    } cases[] = {
        {"the book's own binding", 5, m_world},
        {"the inventory's", 0, m_app->m_pScreenInventory},
        {"the multiplayer binding outside a session", 8, m_book},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->SelectEngine(m_book);
        m_game->m_keyBindings[c.binding] = int32_t(SDLK_g);
        Press(SDLK_g);
        m_game->m_keyBindings[c.binding] = 0;
        EXPECT_EQ(m_app->GetActiveEngine(), c.lands);
    }
    // The second portrait's binding selects the second member.
    m_app->SelectEngine(m_book);
    m_game->m_keyBindings[56] = int32_t(SDLK_g);
    Press(SDLK_g);
    EXPECT_EQ(m_book->m_nSelectedCharacter, 1);
}

// The start effects' entry: limits cut to 9 and 3, the book opened in
// sequencing state with a new list.
TEST_F(CScreenWizSpellTest, StartingASetUpOpensTheBookInSequencing)
{
    Member(0, MageFile());
    m_app->SelectEngine(m_world);
    Lua("sequencerSpells = {1, 2}");
    m_book->SetSelectedCharacterIndex(0);
    m_book->StartSpellSequence(12, 5, 0, CResRef("SPWI617"));
    EXPECT_EQ(m_book->m_sequenceLevel, 9);
    EXPECT_EQ(m_book->m_sequenceCount, 3);
    EXPECT_EQ(m_app->GetActiveEngine(), m_book);
    EXPECT_TRUE(uiIsMenuOnStack("MAGE"));
    EXPECT_EQ(LuaText("#sequencerSpells"), "0");
    EXPECT_EQ(LuaText("bookMode .. ' ' .. tostring(showContingency) .. ' ' .. contingencyResRef"), "1 true SPWI617");
    EXPECT_EQ(LuaText("maxMagePage .. ' ' .. contingencyMaxSpells"), "9 3");
    // Closing ends the sequencing.
    m_book->OnLeftPanelButtonClick(CTarvonEngine::kButtonWorld);
    EXPECT_EQ(m_book->m_bSequencing, 0);
}

// Listing spells uses up memorised copies; a full list uses up nothing;
// cancelling gives back what was used, the master of a substitute.
TEST_F(CScreenWizSpellTest, ListedSpellsUseUpCopiesAndCancellingGivesThemBack)
{
    datakit::CreatureFile file = MageFile();
    file.memorizationLevels = {{0, 3, 3, 1, 0, 3}};
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI101", 1}, {"SPWI102", 1}};
    CGameSprite* mage = Member(0, file);
    StartSetUp(0, 0, 2);
    // A substitute for SPWI101, and SPWI102 itself; the list is then full.
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI103', 'SPWI101')"), "true");
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI102', '')"), "true");
    EXPECT_EQ(Memorized(mage), (std::vector<std::string>{"SPWI101 spent", "SPWI101", "SPWI102 spent"}));
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI101', '')"), "false");
    EXPECT_EQ(Memorized(mage), (std::vector<std::string>{"SPWI101 spent", "SPWI101", "SPWI102 spent"}));
    EXPECT_EQ(LuaText("#sequencerSpells .. ' ' .. sequencerSpells[1].resref .. ' ' .. "
                      "sequencerSpells[1].masterResref .. ' ' .. sequencerSpells[1].memorizedCount"),
              "2 SPWI103 SPWI101 1");
    Lua("mageScreen:CancelSequencingSpells()");
    EXPECT_EQ(Memorized(mage), (std::vector<std::string>{"SPWI101", "SPWI101", "SPWI102"}));
    // The menus empty the list themselves.
    Lua("sequencerSpells = {}");

    // Taking one back from the list gives its copy back.
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI102', '')"), "true");
    EXPECT_EQ(LuaText("mageScreen:UnSequenceSpell('SPWI102', '')"), "true");
    EXPECT_EQ(Memorized(mage), (std::vector<std::string>{"SPWI101", "SPWI101", "SPWI102"}));
    // A number passed as the master is a name.
    EXPECT_EQ(LuaText("mageScreen:SequenceSpell('SPWI101', 5)"), "true");
    EXPECT_EQ(LuaText("sequencerSpells[2].masterResref"), "5");
}

// The finished choice: a sequencer's instance and release ability named
// "P" only when every chosen spell (always the first) aims at a point; a
// contingency's one instance; both to the member, the menus closed.
TEST_F(CScreenWizSpellTest, FinishingSendsTheInstanceEffectForTheKind)
{
    datakit::CreatureFile file = MageFile();
    file.knownSpells.push_back({"SPWI103", 0, 1});
    file.memorizationLevels = {{0, 3, 3, 1, 0, 3}};
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI103", 1}, {"SPWI102", 1}};
    struct Case {
        const char* what;
        int kind;
        std::vector<const char*> spells;
        const char* release; // null: a contingency
    } cases[] = {
        {"sequencer at points", 2, {"SPWI101", "SPWI103"}, "SPWI617P"},
        {"sequencer with one other spell", 2, {"SPWI101", "SPWI103", "SPWI102"}, "SPWI617D"},
        {"sequencer of nothing", 2, {}, "SPWI617D"},
        {"contingency", 0, {"SPWI102"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* mage = Member(0, file);
        m_app->SelectEngine(m_world);
        StartSetUp(0, c.kind);
        for (const char* spell : c.spells)
            ASSERT_EQ(LuaText(std::string("mageScreen:SequenceSpell('") + spell + "', '')"), "true");
        Lua("currentContingencyTarget = 3 currentContingencyCondition = 2");
        m_app->m_router.DiscardMessages();
        Lua("mageScreen:DoneSequencingSpells()");
        const auto posted = PostedEffects();
        ASSERT_EQ(posted.size(), c.release ? 2u : 1u);
        const CGameEffect& instance = *posted[0]->m_pEffect;
        EXPECT_EQ(instance.m_effectId, c.release ? 256 : 232);
        EXPECT_EQ(posted[0]->m_targetId, mage->m_id);
        EXPECT_EQ(instance.m_effectAmount, 2);
        EXPECT_EQ(instance.m_dWFlags, 1);
        EXPECT_EQ(instance.m_param3, 1);
        EXPECT_EQ(instance.m_durationType, 1);
        EXPECT_EQ(instance.m_sourceRes, CResRef("SPWI617"));
        EXPECT_EQ(instance.m_res, CResRef(c.spells.empty() ? "" : c.spells[0]));
        if (c.release) {
            EXPECT_EQ(posted[1]->m_pEffect->m_effectId, 171);
            EXPECT_EQ(posted[1]->m_pEffect->m_res, CResRef(c.release));
        }
        EXPECT_EQ(LuaText("sequencerSpells"), "nil");
        EXPECT_FALSE(uiIsMenuOnStack("MAGE"));
        // The flag stays until the book closes; the copies stay used.
        EXPECT_EQ(m_book->m_bSequencing, 1);
        size_t spent = 0;
        for (const std::string& copy : Memorized(mage))
            spent += copy.find(" spent") != std::string::npos;
        EXPECT_EQ(spent, c.spells.size());
        m_app->m_router.DiscardMessages();
    }
}

// The exclusion table is read down its column to the first "****".
TEST_F(CScreenWizSpellTest, ExclusionsEndAtTheFirstEndMark)
{
    struct Case {
        int column;
        const char* spell;
        bool allowed;
    } cases[] = {
        {0, "SPWI101", false}, {0, "spwi103", false}, {0, "SPWI102", true}, {1, "SPWI103", false},
        {1, "SPWI102", true},  {2, "SPWI101", true},  {-1, "SPWI101", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaText("mageScreen:SpellAllowedForContingency(" + std::to_string(c.column) + ", '" + c.spell + "')"),
                  c.allowed ? "true" : "false")
            << c.column << " " << c.spell;
}

// The substitutes of a spell: entries for the spells that exist, keyed by
// name, the icon's last letter "A" or "C" made "B".
TEST_F(CScreenWizSpellTest, SubstitutesComeFromTheTableNamedAfterTheSpell)
{
    EXPECT_EQ(LuaText("mageScreen:SpellSwappedInContingency('SPWI102')"), "false");
    EXPECT_EQ(LuaText("mageScreen:SpellSwappedInContingency('SPWI101')"), "true");
    EXPECT_EQ(LuaText("contingencySwapTable.NOSUCH"), "nil");
    EXPECT_EQ(LuaText("contingencySwapTable.SPWI102.icon .. ' ' .. contingencySwapTable.SPWI102.masterResref .. ' ' "
                      ".. contingencySwapTable.SPWI102.level .. ' ' .. contingencySwapTable.SPWI102.index"),
              "SPWI102B SPWI101 1 -1");
    EXPECT_EQ(LuaText("contingencySwapTable.SPWI103.resref"), "SPWI103");
}

// Removing a stored contingency: the n-th from 1 with its effect; numbers
// past the end (0 and below too) remove nothing.
TEST_F(CScreenWizSpellTest, DispellingRemovesTheNthContingencyWithItsEffect)
{
    CGameSprite* mage = Member(0, MageFile());
    // Two set-up spells: a set-up cannot stand twice on one creature.
    for (const char* spell : {"SPWI101", "SPWI102"}) {
        StartSetUp(0, 0, 3, spell);
        const CResRef spells[3] = {CResRef(spell), CResRef(), CResRef()};
        ASSERT_TRUE(m_book->SendSequencedSpells(1, 1, spells));
        m_app->m_router.ProcessMessages();
    }
    Pass(*mage);
    CContingencyList& list = mage->m_derivedStats.m_contingencies;
    ASSERT_EQ(list.GetCount(), 2);
    for (const char* n : {"3", "0", "-1"})
        Lua(std::string("mageScreen:OnDispellButtonClick(") + n + ")");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(LuaText("dispelled"), "0");
    Lua("mageScreen:OnDispellButtonClick(2)");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead()->m_spell1, CResRef("SPWI101"));
    EXPECT_EQ(LuaText("dispelled"), "1");
    Pass(*mage);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead()->m_spell1, CResRef("SPWI101"));
}

// The rows of mageScreen in registration order, written out by hand.
TEST_F(CScreenWizSpellTest, TheBooksRowsAreRegisteredInOrder)
{
    const std::vector<std::string> expected = {
        "MemorizeSpell(int, int) -> boolean",
        "UnmemorizeSpell(int, int) -> boolean",
        "SequenceSpell(CResRef, CResRef) -> boolean",
        "UnSequenceSpell(CResRef, CResRef) -> boolean",
        "DoneSequencingSpells() -> none",
        "CancelSequencingSpells() -> none",
        "EraseKnownSpell(CResRef) -> none",
        "OnDispellButtonClick(int) -> none",
        "SpellAllowedForContingency(int, CString) -> boolean",
        "SpellSwappedInContingency(CString) -> boolean",
        "SetSpellLevel(int) -> none",
        "GetSpellLevel() -> number",
    };
    std::vector<std::string> registered;
    EXPECT_STREQ(kBindScreenWizSpell.base, "CTarvonEngine");
    for (const BindRow& row : kBindScreenWizSpell.rows)
        registered.push_back(RowText(row));
    EXPECT_EQ(registered, expected);
}
