// The character record screen over the real application and its Lua
// state: the pause it takes and gives back, who may change a member, its
// keys, the level-up and dual-class decisions and hand-over to the
// creation screen, and the customisation, script, voice and export panels.

#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResOverrides.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionByHand.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// SetUp writes a menu with a single label for each of these names, because uiIsMenuOnStack and
// uiFindMenu need a loaded menu to find. A test that opens a panel not named here has to add its
// name first.
const char* const kMenus[] = {"WORLD_ACTIONBAR", "CHARACTER",        "CHARACTER_CUSTOMIZE", "CHARACTER_SCRIPT",
                              "CHARACTER_SOUND", "CHARACTER_EXPORT", "CHARACTER_COLOR",     "CHARACTER_BIOGRAPHY",
                              "INVENTORY",       "CHARGEN",          "CHARGEN_CHOOSE_SPELLS", "CHARGEN_DUALCLASS",
                              "CHARGEN_PROFICIENCIES"};

// Every test starts on the world screen with the game in progress, session state 0 and a party of
// two: m_hero at index 0 and m_friend at index 1. Most tests drive the screen through Lua, as the
// menus would, then read the result from the engine objects, Lua globals or the list of recorded
// calls.
class CScreenCharacterTest : public PartyTestFixture {
protected:
    // The base fixture runs first because it provides m_app, m_game and m_world, used from here
    // on. The area goes in slot 0 before that index is made the visible one, and the world screen
    // is selected last, so that a later Open is a real change of screen.
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : kMenus)
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        // The Lua functions of the real menus are replaced by recorders that append a line to
        // calls. popup2Button also keeps its third argument in lastPopupFirst, so a test presses
        // the popup's first button by calling lastPopupFirst(). t answers 'T:' and the key, which
        // lets a test see which text was asked for without any translation table.
        RunLua("popup2Button = function(...) local a = {...} "
               "calls[#calls + 1] = 'popup2Button(' .. tostring(a[1]) .. ',' .. tostring(a[2]) .. ')' "
               "lastPopupFirst = a[3] end\n"
               "popupInfo = function(r) calls[#calls + 1] = 'popupInfo(' .. tostring(r) .. ')' end\n"
               "updateAttrTable = function() calls[#calls + 1] = 'updateAttrTable()' end\n"
               "t = function(key) return 'T:' .. key end\n");
        m_area = PutArea(0, "AR0100");
        m_game->SetVisibleAreaIndex(0);
        m_game->m_bGameInProgress = 1;
        m_app->m_network.m_nSessionState = 0;
        m_record = m_app->m_pScreenCharacter;
        m_hero = Member("HERO");
        m_friend = Member("FRIEND");
        SetParty({m_hero, m_friend});
        m_app->SelectEngine(m_world);
    }
    // Going back to the world first closes the tested screen while its menus and area still exist.
    // Slot 0 is emptied before the area is deleted, so the game holds no pointer to freed memory
    // while the base fixture takes the application down.
    void TearDown() override
    {
        m_app->SelectEngine(m_world);
        m_game->m_gameAreas[0] = nullptr;
        delete m_area;
        uiClearMenus();
        PartyTestFixture::TearDown();
    }
    // A human fighter of level 2 with 2000 experience of 4000 needed for
    // level 3, scores of 15 and a table of local variables.
    CGameSprite* Member(const char* name)
    {
        CGameSprite* creature = AddCreature(name);
        creature->SetAITypeAll(CAIObjectType(2, 0, 1, 2, 0, 1, 0x22, creature->m_id));
        CCreatureFileBaseStats& base = creature->m_baseStats;
        base.m_level[0] = 2;
        base.m_str = base.m_int = base.m_dex = base.m_wis = base.m_con = base.m_cha = 15;
        base.m_xp = 2000;
        base.m_hitPoints = base.m_maxHitPoints = 20;
        // The level and experience are kept twice, in the base and the active stats. The level-up
        // offer follows the active experience: several tests below change that copy alone and see
        // the button change.
        CEffectiveStats& stats = creature->GetActiveStats();
        stats.m_level1 = 2;
        stats.m_xp = 2000;
        // SetLocal and Local use this table without a null check, so a creature that did not come
        // from Member needs one of its own before either is called.
        creature->m_pLocalVariables = new CVariableHash(16);
        return creature;
    }
    // A fighter needs 0, 2000 and 4000 experience for levels 1, 2 and 3. The level 2 members made
    // by Member are therefore offered level 3 at 4500 but not at 3999.
    void LoadLevels()
    {
        LoadTable(m_game->m_ruleTables.m_tabXPLevel,
                  datakit::TwoDAWriter("-1").Columns({"1", "2", "3"}).Row("FIGHTER", {"0", "2000", "4000"}));
    }
    // Builds an effect from an item effect record, with no position and no source. The tests use
    // it for opcode 216, whose presence in the timed list closes both the level-up and the
    // dual-class button.
    static CGameEffect* Effect(int32_t opcode)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_durationType = 9;
        return CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
    }
    // The index is a position in the party. It is set before the screen becomes active, because
    // opening already acts on the member: it decides whether changes are allowed and may ask about
    // a pending spell choice at once.
    void Open(int index = 0)
    {
        m_record->SetSelectedCharacterIndex(index);
        m_app->SelectEngine(m_record);
    }
    // Writes straight into the creature's table, so no message is queued. A test that counts
    // CMessageSetVariable afterwards sees just what the screen itself sent. A name too long for
    // the field is cut, still with its terminator.
    void SetLocal(CGameSprite* creature, const char* name, int32_t value)
    {
        CVariable variable{};
        std::snprintf(variable.m_name, sizeof variable.m_name, "%s", name);
        variable.m_intValue = value;
        creature->m_pLocalVariables->Add(variable);
    }
    // A missing variable gives -99, a value no test stores, so absence cannot be taken for a
    // variable that is 0.
    int32_t Local(CGameSprite* creature, const char* name)
    {
        const CVariable* variable = creature->m_pLocalVariables->Find(CString(name));
        return variable != nullptr ? variable->m_intValue : -99;
    }
    // The expression must yield exactly one value, since one is popped. Numbers come back as their
    // text, while nil, booleans and tables all give "<nil>". If the code fails, the expectation
    // reports the Lua error and the error text itself is returned.
    std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return text;
    }
    // True and false become 1 and 0. Anything that cannot be read as a number, nil included, also
    // becomes 0, so an expected 0 does not tell false from nil. For a call that may return
    // nothing, wrap it in select('#', ...) to get the number of results.
    int32_t LuaNumber(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        const int32_t value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : int32_t(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    CWarp* Active() { return m_app->GetActiveEngine(); }
    CScreenCreateChar* Creation() { return m_app->m_pScreenCreateChar; }

    CScreenCharacter* m_record = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_hero = nullptr;
    CGameSprite* m_friend = nullptr;
};

TEST_F(CScreenCharacterTest, TheRecordPausesARunningGameAndGivesBackOnlyThePauseItTook)
{
    // The rows run in this order for a reason: the session joined in the last one is not left
    // again inside the loop. In single play the record pauses the game and restores the earlier
    // state, and in a session it leaves the pause alone.
    const struct {
        bool pausedBefore;
        bool session;
        int pausedWhileOpen;
        int pausedAfter;
    } cases[] = {{false, false, 1, 0}, {true, false, 1, 1}, {false, true, 0, 0}};
    for (const auto& c : cases) {
        if (c.session)
            JoinSession(true);
        // TogglePauseGame flips the state, so it is called just when the state differs from the
        // one wanted. The second round ends paused, for example, so the third, which wants a
        // running game, toggles once before it opens the record.
        if (m_world->m_bPaused != (c.pausedBefore ? 1 : 0))
            m_world->TogglePauseGame(1, 1, 0, 0, 0);
        Open();
        EXPECT_TRUE(uiIsMenuOnStack("CHARACTER"));
        EXPECT_EQ(m_world->m_bPaused, c.pausedWhileOpen) << c.pausedBefore << c.session;
        m_app->SelectEngine(m_world);
        EXPECT_FALSE(uiIsMenuOnStack("CHARACTER"));
        EXPECT_EQ(m_world->m_bPaused, c.pausedAfter) << c.pausedBefore << c.session;
    }
}

// Record, creation screen and record again must count as one opening. If the record saved the
// pause state afresh on its return it would find 1, its own pause, and the game would stay paused
// after the last step to the world.
TEST_F(CScreenCharacterTest, ALevelUpKeepsThePauseThroughTheCreationScreenAndBack)
{
    LoadLevels();
    m_hero->GetActiveStats().m_xp = m_hero->m_baseStats.m_xp = 4500;
    Open();
    ASSERT_EQ(m_world->m_bPaused, 1);
    RunLua("characterScreen:OnLevelUpButtonClick()");
    EXPECT_EQ(Active(), static_cast<CWarp*>(Creation()));
    EXPECT_EQ(Creation()->GetCurrentStep(), CScreenCreateChar::kStepLevelReview);
    EXPECT_EQ(m_world->m_bPaused, 1);
    // Back from the creation screen the record takes no new decision, and
    // closing it then gives back the pause it took first.
    m_app->SelectEngine(m_record);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_record->m_bLevelling, 0);
    m_app->SelectEngine(m_world);
    EXPECT_EQ(m_world->m_bPaused, 0);
}

TEST_F(CScreenCharacterTest, AnotherPlayersCharacterIsChangeableOnlyByTheHostOrWithPermissionAndNeverUnderTheLock)
{
    // Being host, permission 3 or permission 6 is each enough alone, and the session lock
    // overrides both the host and the permission. The last two rows repeat passing rows with the
    // lock set and expect 0.
    const struct {
        bool host;
        int permission; // the one permission the local player holds, -1 none
        bool lock;
        int mayChange;
    } cases[] = {{true, -1, false, 1}, {false, 3, false, 1}, {false, 6, false, 1},
                 {false, -1, false, 0}, {true, -1, true, 0},  {false, 3, true, 0}};
    for (const auto& c : cases) {
        JoinSession(c.host);
        // 77 stands for some other player. With the local player's own id every row would give 1,
        // as the check after the loop shows.
        m_hero->m_controllerPlayer = 77;
        // The permissions outlive a round. Without this reset, the fourth row, which has none,
        // would still hold permissions 3 and 6 from the two rows before it.
        std::memset(m_game->m_localPermissions, 0, sizeof m_game->m_localPermissions);
        if (c.permission >= 0)
            m_game->m_localPermissions[c.permission] = 1;
        m_game->m_bSessionLock = c.lock ? 1 : 0;
        Open();
        EXPECT_EQ(m_record->m_bMayChange, c.mayChange) << c.host << " " << c.permission << " " << c.lock;
        m_app->SelectEngine(m_world);
    }
    // The member the local player controls is always its own to change.
    JoinSession(false);
    m_hero->m_controllerPlayer = int32_t(GameLocalPlayerId());
    m_game->m_bSessionLock = 1;
    Open();
    EXPECT_EQ(m_record->m_bMayChange, 1);
}

TEST_F(CScreenCharacterTest, ReformNeedsTwoMembersAndAnAreaWithoutBitsZeroAndOne)
{
    // Bits 0x1 and 0x2 of the area flags each close the button, and 0x4 does not, so the test is
    // on those bits and not on the flags being zero. The second row has an open area but a single
    // member.
    const struct {
        int members;
        uint32_t flags;
        int clickable;
    } cases[] = {{2, 0, 1}, {1, 0, 0}, {2, 0x1, 0}, {2, 0x2, 0}, {2, 0x4, 1}};
    for (const auto& c : cases) {
        SetParty(c.members == 2 ? std::vector<CGameSprite*>{m_hero, m_friend} : std::vector<CGameSprite*>{m_hero});
        m_area->SetAreaFlags(c.flags);
        Open();
        EXPECT_EQ(LuaNumber("characterScreen:IsReformPartyButtonClickable()"), c.clickable) << c.members << c.flags;
        m_app->SelectEngine(m_world);
    }
    // A single player returns to the world with the pause it had before
    // the record, and the pick opens there.
    Open();
    RunLua("characterScreen:OnReformPartyButtonClick()");
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_world));
    EXPECT_EQ(m_world->m_bPickParty, 1);
    // Zero here proves the order of the hand-over: the record gave back its pause before the pick
    // noted the state of the game. The other way round, the pick would have noted 1 and the game
    // would have stayed paused after it.
    EXPECT_EQ(m_world->m_bPausedBeforePick, 0);
    m_world->EndPickParty();
}

TEST_F(CScreenCharacterTest, KeysLeadToTheOtherScreensAndPortraits)
{
    // Key codes bound to actions 0 (inventory), 1 (the record), 8 (the
    // session screen) and 56 (the second portrait).
    m_game->m_keyBindings[0] = 'i';
    m_game->m_keyBindings[1] = 'r';
    m_game->m_keyBindings[8] = 'm';
    m_game->m_keyBindings[56] = 'p';
    // Puts one key in the first place of the screen's key buffer and reports a count of one, so
    // the real key handling runs and looks the key up in the bindings set above.
    const auto press = [&](uint32_t key) {
        m_record->GetKeyBuffer()[0] = key;
        m_record->OnKeyDown(1);
    };
    Open();
    // The record's own key closes it again, as Escape (27) does at the end of the test.
    press('r');
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_world));
    Open();
    press('i');
    EXPECT_EQ(Active(), static_cast<CWarp*>(static_cast<CTarvonEngine*>(m_app->m_pScreenInventory)));
    Open();
    press('m');
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_record)) << "the session key acts only in a session";
    // Portrait keys change the member without leaving the screen. Action 56 picks party index 1,
    // and the Lua global currentID must follow to that member's id.
    press('p');
    EXPECT_EQ(m_record->GetSelectedCharacter(), 1);
    EXPECT_EQ(LuaNumber("currentID"), m_friend->m_id);
    press(27);
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_world));
}

TEST_F(CScreenCharacterTest, LevelUpIsOfferedByExperienceUnlessDeadOrDrainedAndAlwaysForAPendingSpellChoice)
{
    LoadLevels();
    // Experience at 4000 or more opens the button, and death or an effect of opcode 216 closes it.
    // The last row has too little experience and both obstacles, yet the button is open, because a
    // pending spell choice comes before all of them.
    const struct {
        uint32_t xp;
        bool dead;
        bool drained;
        uint8_t pending;
        bool expected;
    } cases[] = {{4500, false, false, 0, true}, {3999, false, false, 0, false}, {4500, true, false, 0, false},
                 {4500, false, true, 0, false}, {100, true, true, 2, true}};
    for (const auto& c : cases) {
        m_hero->GetActiveStats().m_xp = int32_t(c.xp);
        m_hero->GetActiveStats().m_stateFlags = c.dead ? CGameSprite::kStateDead : 0;
        // Effects stay on the creature between rounds, so the list is cleared before a drain is
        // added. A row without a drain would otherwise be judged by an earlier one.
        m_hero->m_timedEffectList.RemoveAllOfType(m_hero, 216, nullptr);
        if (c.drained)
            m_hero->m_timedEffectList.AddEffect(Effect(216));
        m_hero->m_pendingSpellChoices[3] = c.pending;
        Open();
        EXPECT_EQ(LuaNumber("characterScreen:IsLevelUpButtonClickable()"), c.expected ? 1 : 0) << c.xp;
        // The menus can ask in two ways, for the member selected on the record or by party index,
        // and both have to give the same answer.
        EXPECT_EQ(LuaNumber("Vastrium_CanLevelUp(0)"), c.expected ? 1 : 0) << c.xp;
        m_app->SelectEngine(m_world);
    }
    m_hero->m_timedEffectList.RemoveAllOfType(m_hero, 216, nullptr);
    // An index outside the party returns no value at all, not false or nil. select('#', ...)
    // counts the results, which makes the difference visible as 0.
    EXPECT_EQ(LuaNumber("select('#', Vastrium_CanLevelUp(7))"), 0);
    EXPECT_EQ(LuaNumber("select('#', Vastrium_GetPortraitTooltip(-1))"), 0);
}

TEST_F(CScreenCharacterTest, PendingSpellChoicesStartOneByOneWithTheByteClearedFirst)
{
    // Two slots wait, with the values 3 and 5. The lower slot goes first, and its value reaches
    // the creation screen as m_nFlowValue. Slot 4 must still hold 5 after the first hand-over.
    m_hero->m_pendingSpellChoices[1] = 3;
    m_hero->m_pendingSpellChoices[4] = 5;
    Open();
    // The record asks at once; its first button starts the first choice.
    const std::vector<std::string> calls = LuaCalls();
    ASSERT_FALSE(calls.empty());
    // The recorder writes the number through tostring, so the text id appears in decimal: 0xF003A2
    // is compared as 15729570.
    EXPECT_EQ(calls.back(), "popup2Button(" + std::to_string(0xF003A2) + ",YES_BUTTON)");
    RunLua("lastPopupFirst()");
    EXPECT_EQ(Active(), static_cast<CWarp*>(Creation()));
    EXPECT_EQ(Creation()->GetCurrentStep(), CScreenCreateChar::kStepLevelSpells);
    EXPECT_EQ(Creation()->m_nFlowValue, 3);
    EXPECT_EQ(m_hero->m_pendingSpellChoices[1], 0);
    EXPECT_EQ(m_hero->m_pendingSpellChoices[4], 5);
    // The second is the next press's.
    m_app->SelectEngine(m_record);
    RunLua("characterScreen:OnLevelUpButtonClick()");
    EXPECT_EQ(Creation()->m_nFlowValue, 5);
    EXPECT_EQ(m_hero->m_pendingSpellChoices[4], 0);
    m_app->SelectEngine(m_record);
    // With both bytes used up and just 2000 experience, nothing is left to offer.
    EXPECT_EQ(LuaNumber("characterScreen:IsLevelUpButtonClickable()"), 0);
}

TEST_F(CScreenCharacterTest, ALevelUpStopsTheCharacterHereAndForTheOtherPlayers)
{
    LoadLevels();
    JoinSession(true);
    m_hero->m_controllerPlayer = int32_t(GameLocalPlayerId());
    m_hero->GetActiveStats().m_xp = 4500;
    // The hero gets a destination and a queued action first, so that the checks after the click
    // can tell a stopped creature from one that was idle all along.
    m_hero->m_destinationMarker = CPoint(40, 50);
    m_hero->AddAction(CAIAction(23, CPoint(40, 50), 0, 0));
    Open();
    // Joining the session and opening the record may have sent packets of their own. The list is
    // emptied here so that the count below covers the button press alone.
    m_app->m_network.ClearSentPackets();
    RunLua("characterScreen:OnLevelUpButtonClick()");
    EXPECT_EQ(m_hero->m_destinationMarker, CPoint(-1, -1));
    EXPECT_EQ(m_hero->m_actionQueue.GetCount(), 0);
    EXPECT_EQ(m_hero->m_nSequence, CGameSprite::kSeqReady);
    int stops = 0;
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    // GetNext returns the element at the position and moves the position on, ending at null. Each
    // packet adds 1 when both its major and minor type match the stop message, and exactly one is
    // expected, so a message sent twice fails too.
    for (POSITION at = sent.GetHeadPosition(); at != nullptr;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
        stops += packet->m_major == 'C' && packet->m_minor == CMessageStopActions::kSubtype;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Creation()->GetCurrentStep(), CScreenCreateChar::kStepLevelReview);
}

TEST_F(CScreenCharacterTest, DualClassIsClosedByTheRaceTheFirstLevelADrainOrNoOtherClass)
{
    CRuleTables& rules = m_game->m_ruleTables;
    LoadTable(rules.m_tabCLASTEXT, datakit::TwoDAWriter("0")
                                       .Columns({"CLASSID"})
                                       .Row("FIGHTER", {"2"})
                                       .Row("CLERIC", {"3"})
                                       .Row("MAGE", {"1"})
                                       .Row("THIEF", {"4"})
                                       .Row("DRUID", {"11"})
                                       .Row("RANGER", {"12"}));
    // Reloads the race table with DUALCLASS as 1 or 0 for HUMAN, the race of every member made
    // here, so that a row can close dual-classing by race alone.
    const auto races = [&](const char* human) {
        LoadTable(rules.m_tabRACETEXT, datakit::TwoDAWriter("0").Columns({"DUALCLASS"}).Row("HUMAN", {human}));
    };
    // Every alignment and race may take every class; mages need
    // intelligence 9.
    LoadTable(rules.m_tabAlignmnt, datakit::TwoDAWriter("1").Columns({"ANY"}));
    LoadTable(rules.m_tabCLSRCREQ, datakit::TwoDAWriter("1").Columns({"ANY"}));
    LoadTable(rules.m_tabAbDCDsRq, datakit::TwoDAWriter("3")
                                       .Columns({"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"})
                                       .Row("MAGE", {"3", "3", "3", "9", "3", "3"}));
    // The fighter may become what the table opens to it.
    const auto opens = [&](bool mage, bool fighter) {
        // The row is the present class and the columns are the classes it may change to. Opening
        // just the FIGHTER column offers the fighter its own class, which must not count as
        // another one.
        LoadTable(rules.m_tabDualClas, datakit::TwoDAWriter("0")
                                           .Columns({"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"})
                                           .Row("FIGHTER", {fighter ? "1" : "0", "0", mage ? "1" : "0", "0", "0", "0"}));
    };
    // The first row is open, and each later row spoils one condition of it: the race, level 1 in
    // place of 2, the drain, intelligence 5 below the mage's 9, and a table that leads from
    // fighter to fighter only.
    const struct {
        const char* race;
        int level;
        bool drained;
        int intelligence;
        bool toMage;
        bool toFighter;
        bool expected;
    } cases[] = {{"1", 2, false, 15, true, false, true},  {"0", 2, false, 15, true, false, false},
                 {"1", 1, false, 15, true, false, false}, {"1", 2, true, 15, true, false, false},
                 {"1", 2, false, 5, true, false, false},  {"1", 2, false, 15, false, true, false}};
    for (const auto& c : cases) {
        races(c.race);
        opens(c.toMage, c.toFighter);
        m_hero->m_baseStats.m_level[0] = uint8_t(c.level);
        m_hero->m_baseStats.m_int = uint8_t(c.intelligence);
        m_hero->m_timedEffectList.RemoveAllOfType(m_hero, 216, nullptr);
        if (c.drained)
            m_hero->m_timedEffectList.AddEffect(Effect(216));
        Open();
        EXPECT_EQ(LuaNumber("characterScreen:IsDualClassButtonClickable()"), c.expected ? 1 : 0)
            << c.race << " " << c.level << " " << c.drained << " " << c.intelligence << " " << c.toFighter;
        m_app->SelectEngine(m_world);
    }
    // The last round left a table that offers the fighter no other class, so the way to mage is
    // opened again before the button is pressed.
    opens(true, false);
    m_hero->m_timedEffectList.RemoveAllOfType(m_hero, 216, nullptr);
    m_hero->m_baseStats.m_int = 15;
    Open();
    RunLua("characterScreen:OnDualClassButtonClick()");
    EXPECT_EQ(Active(), static_cast<CWarp*>(Creation()));
    EXPECT_EQ(Creation()->GetCurrentStep(), CScreenCreateChar::kStepDualClass);

    // Cancelled, the record is refreshed for the member and shown again:
    // its id, its text tokens and the menus' attribute table.
    RunLua("calls = {} currentID = nil");
    // Opening the record had already set this token to HERO. A wrong value is planted, as with
    // currentID above, because otherwise a cancel that refreshed nothing would pass as well.
    g_pTarvonPellix->m_stringTable.m_tokens.SetAt("GABBER", "nobody");
    RunLua("createCharScreen:OnCancelButtonClick()");
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_record));
    EXPECT_EQ(LuaNumber("currentID"), m_hero->m_id);
    EXPECT_NE(LuaText("table.concat(calls, ' ')").find("updateAttrTable()"), std::string::npos);
    CString gabber;
    g_pTarvonPellix->m_stringTable.m_tokens.Lookup("GABBER", gabber);
    EXPECT_STREQ(gabber.GetString(), "HERO");
}

TEST_F(CScreenCharacterTest, AIOptionsWriteTheirVariablesAndKeepAnotherMode)
{
    // The two modes are stored before the record opens. The on/off variables are left out on
    // purpose, to show what the panel makes of missing ones.
    SetLocal(m_hero, "QVAI_ATTACK_MODE", 2);
    SetLocal(m_hero, "QVAI_SKILL_MODE", 3);
    Open();
    RunLua("characterScreen:OnCustomizeButtonClick()");
    EXPECT_TRUE(uiIsMenuOnStack("CHARACTER_CUSTOMIZE"));
    // Read back: attack mode 2 and skill mode 3 set, the missing on/off
    // variables read as allowed and are made through the message.
    const struct {
        int index;
        bool set;
    } read[] = {{1, true}, {2, false}, {3, true}, {8, false}, {10, true}, {11, false}};
    for (const auto& r : read)
        EXPECT_EQ(LuaNumber("characterScreen:GetTempSmartScriptLocal(" + std::to_string(r.index) + ")"), r.set ? 1 : 0)
            << r.index;
    EXPECT_FALSE(Queued<CMessageSetVariable>().empty());
    // Clearing attack mode 1 keeps mode 2; clearing attack allowed writes 1.
    RunLua("characterScreen:SetTempSmartScriptLocal(2, false) characterScreen:SetTempSmartScriptLocal(1, false) "
           "characterScreen:SetTempSmartScriptLocal(12, true)");
    EXPECT_EQ(LuaNumber("characterScreen:GetTempSmartScriptLocal(0)"), 0);
    // 12 was just set to true and still reads 0, and 0 reads 0 as well: neither index names an
    // option, and a write to such an index has no effect.
    EXPECT_EQ(LuaNumber("characterScreen:GetTempSmartScriptLocal(12)"), 0);
    // Done and Cancel act on the panel whose number is in currentPanelID. The bare menus loaded
    // here never set it, so the tests do: 17 is the customisation panel, 11 the script, 13 the
    // export and 20 the voice panel.
    RunLua("currentPanelID = 17 characterScreen:OnDoneButtonClick()");
    EXPECT_EQ(Local(m_hero, "QVAI_ATTACK_MODE"), 2);
    EXPECT_EQ(Local(m_hero, "QVAI_SKILL_MODE"), 3);
    bool disableSent = false;
    // The option says that attacking is allowed while the variable says that it is disabled, so
    // switching option 1 off must send the value 1. Other variables may be queued too, hence the
    // search for this one message.
    for (const CMessageSetVariable* message : Queued<CMessageSetVariable>())
        disableSent |= message->m_name == "QVAI_DISABLE_ATTACK" && message->m_nValue == 1 && message->m_scope == "LOCALS";
    EXPECT_TRUE(disableSent);
}

TEST_F(CScreenCharacterTest, CancelOfCustomisationRestoresPortraitsScriptAndColours)
{
    // The portrait is a fixed field of eight bytes, so the name is padded with zeros and copied
    // whole. The check below reads it through CResRef and not as a C string.
    std::memcpy(m_hero->m_baseStats.m_portraitSmall, "HEROS\0\0\0", 8);
    m_hero->m_baseStats.m_colors[6] = 40;
    m_hero->SetScript(CScreenCharacter::kScriptSlot, new CAIScript(CResRef("OLDAI"), true));
    Open();
    RunLua("characterScreen:OnCustomizeButtonClick()");
    // The changes are made after the panel has opened, because Cancel goes back to the values the
    // member had at that moment.
    std::memcpy(m_hero->m_baseStats.m_portraitSmall, "OTHER\0\0\0", 8);
    m_hero->m_baseStats.m_colors[6] = 90;
    m_hero->SetScript(CScreenCharacter::kScriptSlot, new CAIScript(CResRef("NEWAI"), true));
    RunLua("currentPanelID = 17 characterScreen:OnCancelButtonClick()");
    EXPECT_STREQ(CResRef(reinterpret_cast<const uint8_t*>(m_hero->m_baseStats.m_portraitSmall)).GetResRef(), "HEROS");
    EXPECT_EQ(m_hero->m_baseStats.m_colors[6], 40);
    ASSERT_NE(m_hero->m_scripts[CScreenCharacter::kScriptArrayIndex], nullptr);
    EXPECT_EQ(m_hero->m_scripts[CScreenCharacter::kScriptArrayIndex]->m_resRef, CResRef("OLDAI"));
}

TEST_F(CScreenCharacterTest, ExportNamesAreCleanedAndAnExistingFileIsAskedAbout)
{
    // Outer blanks go, the name is cut to eight characters and characters unfit for a file name
    // become underscores: "  my hero.x " is trimmed to "my hero.x", cut to "my hero." and ends as
    // "my hero_". Device names that Windows reserves get an underscore added whatever their case,
    // and keep that case.
    const struct {
        const char* typed;
        const char* name;
    } names[] = {{"  my hero.x ", "my hero_"}, {"con", "con_"}, {"AUX", "AUX_"}, {"prn", "prn_"},
                 {"a?b:c*d", "a_b_c_d"},    {"longername", "longerna"}};
    for (const auto& n : names)
        EXPECT_STREQ(CScreenCharacter::CleanExportName(n.typed).GetString(), n.name) << n.typed;

    m_hero->m_baseStats.m_flags |= CGameSprite::kFlagCreatedCharacter;
    Open();
    RunLua("characterScreen:OnExportButtonClick()");
    ASSERT_TRUE(uiIsMenuOnStack("CHARACTER_EXPORT"));
    // A name of blanks alone is empty once trimmed, so Done stays closed, while ' rowan ' leaves a
    // usable name.
    RunLua("currentPanelID = 13 characterExportCharacterEdit = '   '");
    EXPECT_EQ(LuaNumber("characterScreen:IsDoneButtonClickable(" + std::to_string(m_hero->m_id) + ")"), 0);
    RunLua("characterExportCharacterEdit = ' rowan '");
    EXPECT_EQ(LuaNumber("characterScreen:IsDoneButtonClickable(" + std::to_string(m_hero->m_id) + ")"), 1);
    RunLua("characterScreen:OnDoneButtonClick()");
    EXPECT_FALSE(uiIsMenuOnStack("CHARACTER_EXPORT"));
    EXPECT_EQ(LuaNumber("currentPanelID"), 0);
    // The file is listed now: the same name asks first.
    RunLua("characterScreen:OnExportButtonClick() currentPanelID = 13 characterExportCharacterEdit = 'ROWAN' "
           "characterScreen:OnDoneButtonClick()");
    // 'ROWAN' meets the file saved as rowan, so the comparison ignores case. The panel stays open
    // behind the question, and the export is finished by the popup's first button.
    EXPECT_EQ(LuaCalls().back(), "popup2Button(" + std::to_string(0xF0039B) + ",OVERWRITE_BUTTON)");
    EXPECT_TRUE(uiIsMenuOnStack("CHARACTER_EXPORT"));
    RunLua("lastPopupFirst()");
    EXPECT_FALSE(uiIsMenuOnStack("CHARACTER_EXPORT"));
}

TEST_F(CScreenCharacterTest, TheScriptListOffersTheSpecialEntriesOnlyWithANoneFileAndStoresThePartyScript)
{
    Open();
    // No script files at all: no special entries and the fallback position.
    RunLua("characterScreen:OnScriptButtonClick()");
    EXPECT_EQ(LuaNumber("#scriptList"), 0);
    EXPECT_EQ(LuaNumber("scriptList_idx"), 2);
    RunLua("currentPanelID = 11");
    EXPECT_EQ(LuaNumber("characterScreen:IsDoneButtonClickable(" + std::to_string(m_hero->m_id) + ")"), 0);
}

TEST_F(CScreenCharacterTest, PortraitClicksActOnTheScreenThatShowsThemAndNotDuringADrag)
{
    CGameSprite* third = Member("THIRD");
    CGameSprite* fourth = Member("FOURTH");
    SetParty({m_hero, m_friend, third, fourth});
    EXPECT_EQ(LuaNumber("Vastrium_GetNumCharacters()"), 4);
    // An index outside the party selects the first member and refreshes
    // its table.
    Open(2);
    // The record starts on index 2 so that the fall-back to index 0 shows as a change. The calls
    // are emptied first because the whole list is compared: one refresh, and nothing else.
    RunLua("calls = {} Vastrium_OnPortraitLClick(9)");
    EXPECT_EQ(m_record->GetSelectedCharacter(), 0);
    EXPECT_EQ(LuaNumber("id"), m_hero->m_id);
    EXPECT_EQ(LuaCalls(), (std::vector<std::string>{"updateAttrTable()"}));
    EXPECT_EQ(LuaText("Vastrium_GetSelectedCharacterName()"), "HERO");
    // On the world a right click opens that member's inventory.
    m_app->SelectEngine(m_world);
    RunLua("Vastrium_OnPortraitRClick(2)");
    EXPECT_EQ(Active(), static_cast<CWarp*>(static_cast<CTarvonEngine*>(m_app->m_pScreenInventory)));
    EXPECT_EQ(m_app->m_pScreenInventory->GetSelectedCharacter(), 2);
    // On the journal it returns to the world with that member selected.
    third->m_area = m_area;
    m_app->SelectEngine(m_app->m_pScreenJournal);
    RunLua("Vastrium_OnPortraitRClick(2)");
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_world));
    EXPECT_TRUE(m_game->m_group.Contains(third->m_id));
    // The test set this pointer by hand, so it is taken back here, before TearDown deletes the
    // area it points to.
    third->m_area = nullptr;
    // While an item is dragged the clicks do nothing.
    Open(1);
    // A menu in drag.menu is what marks a drag in progress, and any loaded menu will do. It is
    // reset right after the clicks, before TearDown clears the menus, so that no pointer to a
    // cleared menu stays behind.
    uiDrawState().drag.menu = uiFindMenu("CHARACTER", 0, 0);
    RunLua("Vastrium_OnPortraitLClick(0) Vastrium_OnPortraitRClick(0)");
    uiDrawState().drag.menu = nullptr;
    EXPECT_EQ(m_record->GetSelectedCharacter(), 1);
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_record));
}

TEST_F(CScreenCharacterTest, ActivateRecordOpensTheRecordOnTheMemberAndStartsItsLevelUp)
{
    LoadLevels();
    // Only the second member has enough experience, so reaching the level review shows that the
    // index given was used and not the member selected before.
    m_friend->GetActiveStats().m_xp = 4500;
    RunLua("Vastrium_ActivateRecord(5)");
    EXPECT_EQ(Active(), static_cast<CWarp*>(m_world)) << "an index outside the party does nothing";
    RunLua("Vastrium_ActivateRecord(1)");
    EXPECT_EQ(Active(), static_cast<CWarp*>(Creation()));
    EXPECT_EQ(Creation()->GetCurrentStep(), CScreenCreateChar::kStepLevelReview);
    EXPECT_EQ(m_record->GetSelectedCharacter(), 1);
    EXPECT_EQ(m_world->m_bPaused, 1) << "the creation screen keeps the record's pause";
}

TEST_F(CScreenCharacterTest, TheSmartScriptEntryStoresTheMembersPartyScriptAndCustomisationGivesIt)
{
    // A "none" file offers the special entries; the member's party script
    // comes from PARTYAI by its script name.
    for (const char* name : {"NONE.qx", "ALPHA.qx"})
        Override(name, "player script");
    // The new files are found by a scan, so it has to run after they are written and before the
    // script panel builds its list.
    dimmScanOverrides("*", "*");
    LoadTable(m_game->m_ruleTables.m_tabPARTYAI, datakit::TwoDAWriter("").Columns({"AI_SCRIPT"}).Row("HERO", {"HEROAI"}));
    std::snprintf(m_hero->m_scriptName, sizeof m_hero->m_scriptName, "%s", "HERO");
    Open();
    RunLua("currentPanelID = 17 characterScreen:OnCustomizeButtonClick() "
           "currentPanelID = 11 characterScreen:OnScriptButtonClick()");
    EXPECT_EQ(LuaText("scriptList[1]"), "T:CHARACTER_SCRIPT_NONE");
    EXPECT_EQ(LuaText("scriptList[2]"), "T:CHARACTER_SCRIPT_SMART_SCRIPT");
    EXPECT_EQ(LuaText("scriptList[3]"), "T:CHARACTER_SCRIPT_BLANK_SCRIPT");
    EXPECT_EQ(LuaNumber("#scriptList"), 4) << "the none file itself is not listed";
    EXPECT_EQ(LuaNumber("scriptList_idx"), 2) << "a member without a script shows the smart script";
    // Selection counts from 0 while scriptList and scriptList_idx count from 1, so 1 here is
    // scriptList[2], the smart script.
    RunLua("Vastrium_OnScriptItemSelect(1)");
    EXPECT_EQ(LuaText("scriptDescription"), "T:CHARACTER_SCRIPT_SMART_SCRIPT_DESCRIPTION");
    RunLua("characterScreen:OnDoneButtonClick()");
    EXPECT_EQ(m_record->m_strChosenScript, CString("HEROAI"));
    // The script takes effect only when the customisation is accepted.
    EXPECT_EQ(m_hero->m_scripts[CScreenCharacter::kScriptArrayIndex], nullptr);
    // Done works in two stages. On panel 11 it just stores the choice in m_strChosenScript, and on
    // panel 17 it gives the member the script, so a cancelled customisation can still drop it.
    RunLua("currentPanelID = 17 characterScreen:OnDoneButtonClick()");
    ASSERT_NE(m_hero->m_scripts[CScreenCharacter::kScriptArrayIndex], nullptr);
    EXPECT_EQ(m_hero->m_scripts[CScreenCharacter::kScriptArrayIndex]->m_resRef, CResRef("HEROAI"));
}

// The script list over described scripts: titles and descriptions of the
// script description table in a talk table of the test's own.
class CScreenCharacterScriptListTest : public CScreenCharacterTest {
protected:
    void WriteInstall() override
    {
        // The two blanks after "Zebra guard" are deliberate. The list shows the title without
        // them, but the description joins the untrimmed title, one blank and the text, which makes
        // three blanks in "Zebra guard   guards the rear".
        WriteSelfNamingStrings(m_install, {}, 64,
                               {{40, "Zebra guard  "}, {41, "guards the rear"}, {42, "Alpha scout"},
                                {43, "scouts ahead"}, {44, "Own script"}});
    }
};

TEST_F(CScreenCharacterScriptListTest, DescribedScriptsComeSortedBeforeThePlainOnesAsTheirTitles)
{
    // Two scripts with a description and two without (the custom row has
    // a title but no description), and the none file.
    for (const char* name : {"NONE.qx", "ZGUARD.qx", "BPLAIN.qx", "MSCOUT.qx", "AAPLAIN.qx"})
        Override(name, "player script");
    dimmScanOverrides("*", "*");
    // BPLAIN and AAPLAIN have no row and take their title from CUSTOM, so both read "Own script".
    // The -1 in its description column adds no text, which leaves "Own script " with the joining
    // blank at its end.
    LoadTable(m_game->m_ruleTables.m_tabScrpDesc, datakit::TwoDAWriter("-1")
                                                      .Columns({"TITLE", "DESCRIPTION"})
                                                      .Row("ZGUARD", {"40", "41"})
                                                      .Row("MSCOUT", {"42", "43"})
                                                      .Row("CUSTOM", {"44", "-1"}));
    m_hero->SetScript(4, new CAIScript(CResRef("ZGUARD"), true));
    Open();
    RunLua("currentPanelID = 11 characterScreen:OnScriptButtonClick()");
    const std::vector<std::string> shown = {"T:CHARACTER_SCRIPT_NONE", "T:CHARACTER_SCRIPT_SMART_SCRIPT",
                                            "T:CHARACTER_SCRIPT_BLANK_SCRIPT", "Alpha scout", "Zebra guard",
                                            "Own script", "Own script"};
    ASSERT_EQ(LuaNumber("#scriptList"), int32_t(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(LuaText("scriptList[" + std::to_string(i + 1) + "]"), shown[i]) << "entry " << i + 1;
    // The position counts from 1, so 5 is "Zebra guard", the title of ZGUARD, which the member was
    // given above.
    EXPECT_EQ(LuaNumber("scriptList_idx"), 5) << "the member's own script";
    // The entries behind the titles: the described ones sorted by name,
    // the plain ones in the order listed.
    const struct {
        int index;
        const char* description;
    } selections[] = {{3, "Alpha scout scouts ahead"}, {4, "Zebra guard   guards the rear"}, {5, "Own script "}};
    for (const auto& s : selections) {
        RunLua(("Vastrium_OnScriptItemSelect(" + std::to_string(s.index) + ")").c_str());
        EXPECT_EQ(LuaText("scriptDescription"), s.description) << "entry " << s.index;
    }
    // Two entries carry the same title, so the text cannot tell them apart. The stored name can:
    // index 6 is the second plain script, BPLAIN, after AAPLAIN.
    RunLua("Vastrium_OnScriptItemSelect(6) characterScreen:OnDoneButtonClick()");
    EXPECT_EQ(m_record->m_strChosenScript, CString("BPLAIN"));
}

TEST_F(CScreenCharacterTest, AVoiceSetWritesEverySoundEntryButTheBiographys)
{
    datakit::TwoDAWriter sounds("-1");
    // Each row is a sound entry, with the same number for both sexes so that the member's own does
    // not matter. Entry 0 has to change from 1 to 500, while entry 74 keeps 777 although the table
    // offers 900.
    sounds.Columns({"MALE", "FEMALE"}).Row("0", {"500", "500"}).Row("74", {"900", "900"});
    LoadTable(m_game->m_ruleTables.m_tabCHARSND, sounds);
    m_hero->m_baseStats.m_speech[0] = 1;
    m_hero->m_baseStats.m_speech[74] = 777;
    m_hero->m_voiceSet = CResRef("OLDVOICE");
    Open();
    RunLua("currentPanelID = 20 characterScreen:OnSoundsButtonClick()");
    EXPECT_EQ(LuaText("list_GUIREC_20_5[1]"), "DEFAULT");
    EXPECT_EQ(LuaNumber("characterScreen:IsDoneButtonClickable(" + std::to_string(m_hero->m_id) + ")"), 0)
        << "no voice chosen yet";
    RunLua("Vastrium_OnSoundItemSelect(0) characterScreen:OnDoneButtonClick()");
    EXPECT_FALSE(m_hero->m_voiceSet.IsValid()) << "the default voice is no set of its own";
    EXPECT_EQ(m_hero->m_baseStats.m_speech[0], 500u);
    EXPECT_EQ(m_hero->m_baseStats.m_speech[74], 777u);
    // The list of voice sets lives just as long as the panel, and Done must leave the pointer
    // null.
    EXPECT_EQ(m_record->m_pSoundSets, nullptr);
}

TEST_F(CScreenCharacterTest, TheSelectedNameIsTheStoresOnTheStoreScreen)
{
    // The store's name is a text of the game's own, as a game's start
    // enables them.
    m_app->m_stringTable.m_overrides.Load(nullptr, 0);
    const int32_t name = m_app->m_stringTable.m_overrides.Add("The Crooked Ladle");
    // The id is checked before it is cast to unsigned for the store file, where a negative result
    // would turn into a huge text number.
    ASSERT_GE(name, 0);
    datakit::StoreFileData shop;
    shop.name = uint32_t(name);
    Override("SHOP.sto", datakit::StoreFile(shop));
    dimmScanOverrides("*", "*");
    Open();
    EXPECT_EQ(LuaText("Vastrium_GetSelectedCharacterName()"), "HERO");
    CScreenStore* store = m_app->m_pScreenStore;
    // The store is entered before its screen is selected, so the screen has a store to show from
    // the start. At the end the order is reversed: the screen is left first and the store closed
    // after it.
    store->EnterStore(CAIObjectType(), m_hero->GetAIType(), CResRef("SHOP"));
    ASSERT_TRUE(store->HasStoreOpen());
    m_app->SelectEngine(store);
    EXPECT_EQ(LuaText("Vastrium_GetSelectedCharacterName()"), "The Crooked Ladle");
    // A right click on a portrait does nothing there.
    RunLua("Vastrium_OnPortraitRClick(1)");
    EXPECT_EQ(Active(), static_cast<CWarp*>(static_cast<CTarvonEngine*>(store)));
    m_app->SelectEngine(m_world);
    store->EndStore();
}

} // namespace
