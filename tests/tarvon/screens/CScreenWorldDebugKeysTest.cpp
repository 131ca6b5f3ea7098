// The world screen's debug keys, its cheat console and the console's
// services, over a running game: creatures made from creature files,
// spells, texts and visual effects from the data kit's writers, the
// router's local queue, the console object through Lua.

#include "pellix/app/DebugInformation.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/VvcWriter.h"

#include <lua.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A one-frame cell animation.
std::string DebugCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = 4;
    frame.height = 4;
    frame.data.assign(16, char(4));
    cev.frames.push_back(frame);
    cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

// A posted message as the tests compare it.
struct Posted {
    std::string kind;
    int32_t id = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t caller = 0;
    int32_t target = 0;
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    return out << p.kind << " " << p.id << " (" << p.a << ", " << p.b << ") " << p.caller << " -> " << p.target;
}

} // namespace

class CScreenWorldDebugKeysTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        for (const char* name : {"SPWI101", "SPWI901", "SPPR101", "SPPR102", "SPPR701"})
            Override(std::string(name) + ".spl", datakit::SpellFile(datakit::SpellFileData()));
        // Chapter text tables as the chapter screen reads them: a switch
        // row and the default paragraphs.
        datakit::TwoDAWriter text("4");
        text.Columns({"0", "1"}).Row("SWITCH", {"DEFAULT", "DEFAULT"}).Row("DEFAULT", {"1", "2"});
        Override("QUIDREL.2da", text.Build());
        Override("CHPTXT1.2da", text.Build());
        datakit::VvcFileData vvc;
        vvc.animation = "DBGCELL";
        Override("DBGVVC.vvc", datakit::WriteVvcFile(vvc));
        Override("DBGCELL.cev", DebugCell());
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        WritePrivateProfileString("Program Options", "Debug Mode", "1");
        WritePrivateProfileString("Game Options", "WILD SURGE KEYS", "0");
        OpenTarvonLUABindings(PellixGetLua());
        CreateLuaConsole(PellixGetLua());
        const std::string menus = "menu { name 'WORLD_ACTIONBAR' label { area 0 0 10 10 } }\n"
                                  "menu { name 'cheatConsole' edit { name 'luaEditArea' area 0 0 100 20 var luaEdit } }\n";
        uiLoadMenuText(menus.data(), int(menus.size()));
        m_app->SelectEngine(m_world);
        uiPushMenu("WORLD_ACTIONBAR");
        m_leader = Creature(CPoint(60, 60));
        m_target = Creature(CPoint(120, 120));
        m_game->m_characters[0] = m_leader->m_id;
        m_game->m_characterPortraits[0] = m_leader->m_id;
        m_game->m_nCharacters = 1;
        m_game->m_group.Add(m_leader);
        m_area->m_hoverObjectId = m_target->m_id;
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        WritePrivateProfileString("Program Options", "Debug Mode", "0");
        m_app->m_network.m_nSessionState = 0;
        uiSetGuiHidden(0);
        CScreenWorldTest::TearDown();
    }
    CGameSprite* Creature(const CPoint& at, uint8_t klass = 3)
    {
        datakit::CreatureFile file;
        file.klass = klass;
        return AddCreature(file, at);
    }
    // One delivery of keys with Ctrl (and Shift) held; the lines the
    // message box gained and the messages posted.
    std::vector<std::string> Debug(std::initializer_list<uint32_t> keys, bool shift = false, bool ctrl = true)
    {
        ClearMessageBox();
        m_posted.clear();
        const int before = m_app->m_router.GetQueuedCount();
        m_world->OnCtrlKey(ctrl);
        m_world->OnShiftKey(shift);
        int n = 0;
        for (uint32_t key : keys)
            m_world->m_keyBuffer[n++] = key;
        m_world->OnKeyDown(n);
        m_world->OnCtrlKey(false);
        m_world->OnShiftKey(false);
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.FindIndex(before); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            if (auto* effect = dynamic_cast<CMessageAddEffect*>(message)) {
                const CGameEffect* e = effect->m_pEffect;
                m_posted.push_back({"effect", e->m_effectId, e->m_effectAmount, e->m_dWFlags, message->m_callerId,
                                    message->m_targetId});
                m_effectFlags.push_back(e->m_flags);
                m_effectTiming.push_back({e->m_durationType, int32_t(e->m_duration)});
            } else if (auto* action = dynamic_cast<CMessageAddAction*>(message)) {
                const CAIAction& a = action->m_action;
                m_posted.push_back({"action", a.m_actionId, a.m_int1, a.m_int2, message->m_callerId,
                                    message->m_targetId});
            }
        }
        m_app->m_router.DiscardMessages();
        return MessageBoxLines();
    }
    std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    CGameSprite* m_leader = nullptr;
    CGameSprite* m_target = nullptr;
    std::vector<Posted> m_posted;
    std::vector<uint32_t> m_effectFlags;
    std::vector<std::pair<int32_t, int32_t>> m_effectTiming;
};

using Lines = std::vector<std::string>;

// The keys act only while enabled by the setting (and, in a session, the
// permission to lead); one debug key is taken per delivery.
TEST_F(CScreenWorldDebugKeysTest, TheKeysActOnlyWhenEnabledAndOncePerDelivery)
{
    // 't' with Ctrl bound to showing the pointer's position.
    constexpr int kShowPosition = 27;
    m_game->m_keyBindings[kShowPosition] = 't';
    m_game->m_keyBindings[CVasGame::kKeyBindingCount + kShowPosition] = 1;
    // From a hundred ticks into dawn, the hour reaches the day: the area
    // is told so.
    m_area->m_bHasDayNight = 1;
    m_area->m_nDayPhase = CGameArea::kPhaseDawn;
    m_game->m_worldTime.m_gameTime = 2 * CTimerWorld::kTicksPerDay + TIME_DAWN + 100;
    const uint32_t start = m_game->m_worldTime.m_gameTime;
    // Two presses in one delivery: one hour, and the binding is not reached.
    EXPECT_EQ(Debug({'t', 't'}), Lines{});
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, start + 4500);
    EXPECT_EQ(m_area->m_nDayPhase, CGameArea::kPhaseDay);
    EXPECT_EQ(m_game->m_worldTime.m_nFadeLevel, 255);

    // Without the setting, Ctrl + 't' is an ordinary key: its binding acts.
    WritePrivateProfileString("Program Options", "Debug Mode", "0");
    m_world->m_bCheatKeys = 0;
    const Lines shown = Debug({'t'});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Mouse Position: x=", 0), 0u) << shown[0];
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, start + 4500);

    // In a session without permission 6: nothing, and the flag goes.
    WritePrivateProfileString("Program Options", "Debug Mode", "1");
    m_app->m_network.m_nSessionState = 1;
    m_game->m_multiplayerSettings.SetPermission(-1, PERMISSION_LEADER, 0, 0);
    m_world->m_bCheatKeys = 1;
    Debug({'z'});
    EXPECT_EQ(m_world->m_bCheatKeys, 0);
    EXPECT_NE(m_target->GetAIType().GetClass(), 17);
}

// The counters of the sequence, speed and surge keys wrap where they
// should, and each step shows and posts what it must.
TEST_F(CScreenWorldDebugKeysTest, TheSequenceSpeedAndSurgeKeysStepAndWrap)
{
    // Twelve presses come back to "Sequence Ready"; the twelfth shows
    // nothing, the unnamed sequence being the one stepped past.
    for (int press = 1; press <= 12; ++press) {
        SCOPED_TRACE(press);
        const Lines shown = Debug({'s'});
        if (press == 1)
            EXPECT_EQ(shown, Lines{"Sequence Ready"});
        else if (press == 11)
            EXPECT_EQ(shown, Lines{"Sequence Cast"});
        else if (press == 12)
            EXPECT_EQ(shown, Lines{});
        else
            EXPECT_EQ(shown.size(), 1u);
    }
    EXPECT_EQ(m_world->m_nDebugSequence, 0);
    Debug({'s'});
    EXPECT_EQ(Debug({'a'}), Lines{"Sequence Attack - Slash"});
    EXPECT_EQ(m_leader->m_bNoIdleSequence, 1);

    const int32_t target = m_target->m_id;
    Lines shown;
    for (int press = 1; press <= 23; ++press) {
        shown = Debug({'b'});
        const int speed = press % 23;
        ASSERT_EQ(m_posted, (std::vector<Posted>{{"effect", 163, 0, 1, target, target},
                                                 {"effect", 126, speed, 0, target, target}}));
    }
    EXPECT_EQ(shown, Lines{"Speed 0"});
    EXPECT_EQ(m_effectTiming[m_effectTiming.size() - 2], std::make_pair(1, 0));
    EXPECT_EQ(m_effectTiming.back(), std::make_pair(4, 1));

    EXPECT_EQ(Debug({'h'}), Lines{});
    EXPECT_EQ(m_world->m_nDebugSurge, 0);
    WritePrivateProfileString("Game Options", "WILD SURGE KEYS", "1");
    EXPECT_EQ(Debug({'h'}), Lines{"Surge Number 1"});
    EXPECT_EQ(m_world->m_nDebugSurge, 2);
    m_world->m_nDebugSurge = 200;
    EXPECT_EQ(Debug({'h'}), Lines{"Surge Number 0"});
    EXPECT_EQ(m_world->m_nDebugSurge, 0);
}

// The reporting keys and those that post effects and actions.
TEST_F(CScreenWorldDebugKeysTest, TheKeysPostTheirEffectsAndActionsAndShowTheirLines)
{
    const int32_t target = m_target->m_id;
    m_app->m_lastMousePoint = CPoint(130, 70);
    const CPoint world = m_area->m_view.ScreenToWorld(m_app->m_lastMousePoint);

    char expected[160];
    std::snprintf(expected, sizeof(expected),
                  "Mouse Position:%d,%d  Tile Position:%d,%d  Search Square:%d,%d Area: ARWORLD", int(world.x),
                  int(world.y), int(world.x / 64), int(world.y / 64), int(world.x / 16), int(world.y / 12));
    EXPECT_EQ(Debug({'x'}), Lines{expected});

    Debug({'y'});
    EXPECT_EQ(m_posted, (std::vector<Posted>{{"effect", 12, 1149, 0x400000, target, target},
                                             {"effect", 12, 1149, 0x80000, target, target},
                                             {"effect", 12, 1149, 0x20000, target, target},
                                             {"effect", 13, 49, 8, target, target}}));
    m_effectFlags.clear();
    Debug({'y'}, true);
    EXPECT_EQ(m_posted, (std::vector<Posted>{{"effect", 12, 1149, 8, target, target},
                                             {"effect", 12, 1149, 8, target, target},
                                             {"effect", 12, 1149, 8, target, target},
                                             {"effect", 13, 49, 8, target, target}}));
    for (uint32_t flags : m_effectFlags)
        EXPECT_EQ(flags & 2, 2u);

    Debug({'r'});
    EXPECT_EQ(m_posted, (std::vector<Posted>{{"effect", 17, 200, 3, target, target}}));
    Debug({'k'});
    EXPECT_EQ(m_posted, (std::vector<Posted>{{"action", 21, 0, 0, target, target}}));

    // The selection stops; its leader gets its own action.
    Debug({'2'});
    EXPECT_EQ(m_posted, (std::vector<Posted>{{"action", 202, 0, 0, m_leader->m_id, m_leader->m_id}}));

    EXPECT_EQ(Debug({'g'}), (Lines{"The Following Areas are Loaded", "ARWORLD"}));

    // 'c' opens the text screen.
    Debug({'c'});
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(m_app->m_pScreenChapter->m_sTextTable, "Quidrel");
}

// The keys that switch the game's and the screen's state.
TEST_F(CScreenWorldDebugKeysTest, TheStateKeysSwitchWhatTheyName)
{
    struct Case {
        uint32_t key;
        std::function<int32_t()> read;
        int32_t expected;
    } cases[] = {
        {'4', [&] { return m_game->m_bHighlightToggle; }, 1},
        {'4', [&] { return m_game->m_bHighlightToggle; }, 0},
        {'8', [&] { return g_bDebugInformation; }, 1},
        {'8', [&] { return g_bDebugInformation; }, 0},
        {'p', [&] { return m_world->m_nFollowObjectId; }, m_target->m_id},
        {'u', [&] { return m_world->m_nTriggerHighlight; }, int32_t(m_app->m_nKeyRepeatDelay) + 1},
        {'n', [&] { return int32_t(m_area->m_fadeCounter) * 1000 + m_area->m_fadeLength; }, 90030},
        {'i', [&] { return m_world->m_bForceBanter; }, 1},
        // A sight below 64 pixels becomes 24 cells; else one cell short.
        {'e', [&] { return int32_t(m_leader->m_nVisualRangeFactor); }, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(char(c.key));
        Debug({c.key});
        EXPECT_EQ(c.read(), c.expected);
    }
    m_leader->m_nVisualRangeFactor = 1;
    Debug({'e'});
    EXPECT_EQ(m_leader->m_nVisualRangeFactor, 24);

    // 'f' turns the leader one direction further each time.
    m_world->m_nDebugIndex = 14;
    for (int16_t facing : {15, 0}) {
        m_app->m_router.DiscardMessages();
        const int before = m_app->m_router.GetQueuedCount();
        m_world->OnCtrlKey(true);
        m_world->m_keyBuffer[0] = 'f';
        m_world->OnKeyDown(1);
        m_world->OnCtrlKey(false);
        CMessageChangeDirection* turn = nullptr;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.FindIndex(before); at;)
            if (auto* found = dynamic_cast<CMessageChangeDirection*>(static_cast<CMessage*>(queue.GetNext(at))))
                turn = found;
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(turn->m_facing, facing);
        EXPECT_EQ(turn->m_targetId, m_leader->m_id);
    }
}

// 'l' starts the listed visual effect at the pointer for the leader.
TEST_F(CScreenWorldDebugKeysTest, TheVisualEffectKeyStartsTheListedEffectAtThePointer)
{
    m_app->m_lastMousePoint = CPoint(100, 90);
    const CPoint world = m_area->m_view.ScreenToWorld(m_app->m_lastMousePoint);
    EXPECT_EQ(Debug({'l'}), Lines{"DBGVVC"});
    CVisualEffect* started = nullptr;
    std::vector<const CPtrList*> lists = {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList,
                                          &m_area->m_underList};
    for (const CPtrList& pending : m_area->m_pendingAdd)
        lists.push_back(&pending);
    for (const CPtrList* list : lists)
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            const auto id = uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at)));
            if (m_game->m_objectRegistry.GetShared(id, &object) == CGameObjectRegistry::kSuccess)
                if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                    started = effect;
        }
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->m_ownerId, m_leader->m_id);
    EXPECT_EQ(started->m_position, world);
    EXPECT_EQ(started->m_height, 32);
}

// The console over the action bar: its globals, Shift's empty line, the
// Cheats option outside debug mode and a hidden interface.
TEST_F(CScreenWorldDebugKeysTest, TheConsoleTogglesOverTheActionBar)
{
    Lua("luaEdit = 'kept'");
    Debug({SDLK_RETURN});
    EXPECT_EQ(m_world->m_bConsoleOpen, 1);
    EXPECT_EQ(m_world->m_nConsoleState, 255);
    EXPECT_TRUE(uiIsMenuOnStack("cheatConsole"));
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    EXPECT_TRUE(uiIsEditFocused());
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "luaEditObjectId");
    EXPECT_TRUE(lua_islightuserdata(L, -1));
    EXPECT_EQ(uintptr_t(lua_touserdata(L, -1)), uintptr_t(0xFFFFFFFFu));
    lua_pop(L, 1);
    EXPECT_EQ(LuaText("luaEditDebugDump"), "0");
    EXPECT_EQ(LuaText("luaEdit"), "kept");

    Debug({SDLK_RETURN});
    EXPECT_EQ(m_world->m_bConsoleOpen, 0);
    EXPECT_EQ(m_world->m_nConsoleState, 0);
    EXPECT_FALSE(uiIsMenuOnStack("cheatConsole"));
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));

    Debug({SDLK_SPACE}, true);
    EXPECT_EQ(LuaText("luaEdit"), "");
    Debug({SDLK_SPACE});
    ASSERT_EQ(m_world->m_bConsoleOpen, 0);

    // Outside debug mode Ctrl + Space opens it with the Cheats option.
    WritePrivateProfileString("Program Options", "Debug Mode", "0");
    m_world->m_bCheatKeys = 0;
    m_game->m_options.m_bCheatsEnabled = 1;
    Debug({SDLK_SPACE});
    EXPECT_EQ(m_world->m_bConsoleOpen, 1);
    Debug({SDLK_SPACE});
    EXPECT_EQ(m_world->m_bConsoleOpen, 0);

    uiSetGuiHidden(1);
    Debug({SDLK_SPACE});
    EXPECT_EQ(m_world->m_bConsoleOpen, 0);
    EXPECT_EQ(m_world->m_nConsoleState, 0);
    EXPECT_FALSE(uiIsMenuOnStack("cheatConsole"));
}

// The power-up makes the hovered creature a caster of every spell that
// exists, castable, but for priest level 7, which has no slots.
TEST_F(CScreenWorldDebugKeysTest, PowerUpGivesCastableCopiesOfEveryExistingSpell)
{
    m_target->AddKnownSpellPriest(CResRef("SPPR102"), 1);
    const uint16_t seventhBefore = m_target->GetMemorizationLevel(0, 6)->m_nMemorizableSpells;
    Debug({'z'});
    EXPECT_EQ(m_target->GetAIType().GetClass(), 17);
    for (uint8_t level : m_target->m_baseStats.m_level)
        EXPECT_EQ(level, 18);
    EXPECT_EQ(m_target->m_baseStats.m_kitLow, 0x4000);
    // 10000 slots at each mage level and the first six priest levels; the
    // seventh priest level keeps its own.
    for (uint16_t level = 0; level < 9; ++level) {
        EXPECT_EQ(m_target->GetMemorizationLevel(1, level)->m_nMemorizableSpells, 10000) << "mage " << level;
        if (level < 6) {
            EXPECT_EQ(m_target->GetMemorizationLevel(0, level)->m_nMemorizableSpells, 10000) << "priest " << level;
        }
    }
    EXPECT_EQ(m_target->GetMemorizationLevel(0, 6)->m_nMemorizableSpells, seventhBefore);
    EXPECT_NE(seventhBefore, 10000);
    // The known spell of the wrong level went with the others.
    EXPECT_EQ(m_target->GetKnownSpellPriest(1, 0), nullptr);

    struct Case {
        const char* name;
        int level;
        bool mage;
        int copies;
    } cases[] = {{"SPWI101", 0, true, 10}, {"SPWI901", 8, true, 10}, {"SPPR101", 0, false, 10},
                 {"SPPR102", 0, false, 10}, {"SPPR701", 6, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int known = c.mage ? m_target->GetKnownSpellIndexMage(CResRef(c.name), c.level)
                                 : m_target->GetKnownSpellIndexPriest(CResRef(c.name), c.level);
        EXPECT_GE(known, 0);
        int copies = 0;
        for (int n = 0;; ++n) {
            const CCreatureFileMemorizedSpell* copy = c.mage ? m_target->GetMemorizedSpellMage(c.level, n)
                                                             : m_target->GetMemorizedSpellPriest(c.level, n);
            if (!copy)
                break;
            if (std::string(copy->m_spellId, strnlen(copy->m_spellId, 8)) != c.name)
                continue;
            EXPECT_EQ(copy->m_flags & 1, 1u);
            ++copies;
        }
        EXPECT_EQ(copies, c.copies);
    }
}

// The console's commands reach the world screen's services.
TEST_F(CScreenWorldDebugKeysTest, TheConsoleServicesMoveSetAddAndOpen)
{
    CGameSprite* second = Creature(CPoint(80, 80));
    m_game->m_group.Add(second);
    m_leader->AddAction(CAIAction(83, 5));
    Lua("C:MoveToArea('ARWORLD')");
    const int32_t a = m_leader->m_id;
    const int32_t b = second->m_id;
    std::vector<Posted> moved;
    std::vector<std::string> names;
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (POSITION at = queue.GetHeadPosition(); at;)
        if (auto* action = dynamic_cast<CMessageAddAction*>(static_cast<CMessage*>(queue.GetNext(at)))) {
            const CAIAction& x = action->m_action;
            moved.push_back({"action", x.m_actionId, x.m_int1, x.m_int2, action->m_callerId, action->m_targetId});
            names.push_back(x.m_name1.GetString());
        }
    EXPECT_EQ(moved, (std::vector<Posted>{{"action", 110, 0, 0, a, a},
                                          {"action", 110, 0, 0, b, b},
                                          {"action", 83, 10, -1, a, a},
                                          {"action", 83, 10, -1, b, b}}));
    EXPECT_EQ(names, (std::vector<std::string>{"ARWORLD", "ARWORLD", "", ""}));
    EXPECT_EQ(m_leader->m_actionQueue.GetCount(), 0);
    m_app->m_router.DiscardMessages();

    // An area that does not exist: the message and nothing else.
    ClearMessageBox();
    Lua("C:MoveToArea('NOSUCH')");
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_EQ(MessageBoxLastLine(), "Error File NOSUCH does not exist\n");

    Lua("C:SetCurrentXP(4321)");
    EXPECT_EQ(m_leader->m_baseStats.m_xp, 4321u);
    EXPECT_EQ(second->m_baseStats.m_xp, 4321u);
    EXPECT_EQ(m_leader->m_bStatsChanged, 1);
    EXPECT_EQ(m_target->m_baseStats.m_xp, 0u);

    // Nothing selected: nothing changes.
    m_game->m_group.RemoveAll();
    Lua("C:SetCurrentXP(7) C:MoveToArea('ARWORLD')");
    EXPECT_EQ(m_leader->m_baseStats.m_xp, 4321u);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);

    m_game->m_nPartyGold = 1000;
    Lua("C:AddGold(-300)");
    EXPECT_EQ(m_game->m_nPartyGold, 700u);
    Lua("CLUACheats:new():Aurum()");
    EXPECT_EQ(m_game->m_nPartyGold, 1200u);

    Lua("C:CreateEngine(2)");
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    Lua("C:CreateEngine(1)");
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(m_app->m_pScreenChapter->m_sTextTable, "CHPTXT1");
    m_app->SelectEngine(m_world);
    Lua("C:CreateEngine(0)");
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenMultiPlayer);
    EXPECT_EQ(m_app->m_pScreenMultiPlayer->m_nScreenState, 2);
}

// 'q' first stops a creature's leaving for another area from moving it
// there when action 19 interrupts it; other actions keep their state.
TEST_F(CScreenWorldDebugKeysTest, TheStopKeyEndsALeavingBeforeItsAction)
{
    const int32_t target = m_target->m_id;
    struct Case {
        int16_t action;
        const char* area;
        int16_t state;
    } cases[] = {{108, "ARWORLD", -1}, {108, "", 0}, {83, "ARWORLD", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " '" << c.area << "'");
        m_target->m_curAction = CAIAction(c.action, CString(c.area), CPoint(10, 10), 0);
        m_target->m_nLastActionResult = CGameAIBase::STEP_BUSY;
        Debug({'q'});
        EXPECT_EQ(m_target->m_nLastActionResult, c.state);
        EXPECT_EQ(m_posted, (std::vector<Posted>{{"action", 19, 0, 0, target, target}}));
    }
}

// '5' reports the hovered creature's cells and where its animation is.
TEST_F(CScreenWorldDebugKeysTest, TheAnimationKeyShowsTheAnimationsSequenceAndFrame)
{
    ASSERT_NE(m_target->m_pAnimation, nullptr);
    int16_t cycle = 0, frame = 0;
    m_target->m_pAnimation->GetFrameAndCycle(cycle, frame);
    // The creature's own sequence number is not the animation's.
    m_target->m_nSequence = int16_t(cycle + 9);
    const Lines shown = Debug({'5'});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("Base Res Ref: ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "Sequence: " + std::to_string(cycle) + ", Frame: " + std::to_string(frame));

    m_area->m_hoverObjectId = -1;
    EXPECT_EQ(Debug({'5'}), Lines{});
}

// 'i' and 'l' reach every visual effect of a long list, and 'i' starts
// over at the first after the last.
TEST_F(CScreenWorldDebugKeysTest, TheVisualEffectIndexReachesPastTwoHundredAndFiftyFive)
{
    datakit::VvcFileData vvc;
    vvc.animation = "DBGCELL";
    const std::string image = datakit::WriteVvcFile(vvc);
    for (int n = 0; n < 300; ++n) {
        char name[9];
        std::snprintf(name, sizeof(name), "DBV%03d", n);
        ASSERT_TRUE(dimmWriteResFile("install:/override", name, 1019, image.data(), int(image.size())));
    }
    std::unique_ptr<CStringList> names(dimmListRes(1019, nullptr));
    ASSERT_NE(names, nullptr);
    ASSERT_GT(names->GetCount(), 257);
    auto at = [&](int index) { return std::string(names->GetAt(names->FindIndex(index)).GetString()); };

    m_world->m_nDebugIndex = 255;
    EXPECT_EQ(Debug({'i'}), Lines{at(256)});
    EXPECT_EQ(Debug({'l'}), Lines{at(256)});
    m_world->m_nDebugIndex = names->GetCount() - 1;
    EXPECT_EQ(Debug({'i'}), Lines{at(0)});
    EXPECT_EQ(m_world->m_nDebugIndex, 0);
}

// The rows that switch highlighting, change animations, order the
// selection and dump what is under the pointer.
TEST_F(CScreenWorldDebugKeysTest, TheRemainingRowsDoWhatTheyName)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    const int32_t leader = m_leader->m_id;
    const CRect& view = m_area->m_view.m_viewRect;
    const CPoint inside(view.left + 10, view.top + 10);
    m_app->m_lastMousePoint = inside;
    m_game->m_options.m_toolTips = 77;
    auto glows = [&] {
        int found = 0;
        for (POSITION at = m_leader->m_timedEffectList.GetHeadPosition(); at;) {
            const CGameEffect* effect = m_leader->m_timedEffectList.GetNext(at);
            found += effect->m_effectId == 50 && uint32_t(effect->m_effectAmount) == 0xFFFFFF00u &&
                     uint32_t(effect->m_dWFlags) == 0x1E0000u;
        }
        return found;
    };
    struct Row {
        const char* what;
        uint32_t key;
        std::function<void()> before;
        Lines shown;
        std::vector<Posted> posted;
        std::function<bool()> done;
    } rows[] = {
        {"Tab over nothing in the view", SDLK_TAB, [&] {
             m_area->m_hoverObjectId = -1;
             m_area->m_hoverTime = 0;
         },
         {}, {}, [&] { return m_world->m_bHighlight == 1 && m_area->m_hoverTime == 0 && LuaText("highlightButtonToggle") == "1"; }},
        {"Tab over a creature", SDLK_TAB,
         [&] {
             m_world->SetHighlightEnabled(0);
             m_area->m_hoverObjectId = m_target->m_id;
         },
         {}, {}, [&] { return m_world->m_bHighlight == 0 && m_area->m_hoverTime == 77; }},
        {"armour level", '1', nullptr, {"Armor Level 2"}, {}, [] { return true; }},
        {"next animation", '7', nullptr, {"HALDOREN"}, {}, [&] { return m_leader->m_animationId == 0x6401; }},
        {"previous animation", '6', nullptr, {"FIRE GIANT OSKUR"}, {},
         [&] { return m_leader->m_animationId == 0x7F3F; }},
        {"leader's action 203", '3', [&] { m_leader->AddAction(CAIAction(83, 5)); }, {},
         {{"action", 203, 0, 0, leader, leader}}, [&] { return m_leader->m_actionQueue.GetCount() == 0; }},
        {"glow and jump", 'j', [&] { m_leader->AddAction(CAIAction(83, 5)); }, {},
         {{"action", 48, 0, 0, leader, leader}, {"action", 83, 3, 0, leader, leader}},
         [&] { return m_leader->m_actionQueue.GetCount() == 0 && glows() == 1; }},
        {"dump of the hovered creature", 'm', nullptr, {}, {}, [&] { return true; }},
        {"dump of the area", 'm', [&] { m_area->m_hoverObjectId = -1; }, {}, {}, [&] { return true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.before)
            row.before();
        const Lines shown = Debug({row.key});
        if (row.key == 'm') {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0], m_area->m_hoverObjectId == -1 ? "DEBUG DUMP: CGameArea" : "DEBUG DUMP: CGameSprite");
        } else {
            EXPECT_EQ(shown, row.shown);
        }
        EXPECT_EQ(m_posted, row.posted);
        EXPECT_TRUE(row.done());
    }
}

// The console's line: with the talk table's chat prefix it is chat (only
// in a session); otherwise it is echoed and run as Lua on the console
// object, and the console closes either way.
class VastriumLuaConsoleInputTest : public CScreenWorldDebugKeysTest {
protected:
    void AddFiles() override
    {
        CScreenWorldDebugKeysTest::AddFiles();
        WriteSelfNamingStrings(m_install, {0xF000E6});
    }
};

TEST_F(VastriumLuaConsoleInputTest, TheLineRunsOnTheConsoleObjectOrIsChatAndTheConsoleCloses)
{
    const struct {
        const char* line;
        uint32_t gold;         // the party's gold after the line, from 100
        const char* lastLine;  // the message box's last line
        const char* editAfter; // luaEdit after the line
        const char* logged = nullptr; // a line the log must hold
    } cases[] = {
        {"C:AddGold(25)", 125, "C:AddGold(25)", ""},
        {"print(1)", 100, "print(1)", "", "LPRINT: 1"},
        {"CLUAConsole:DisplayText('x')", 100, "x", ""},
        {"CLUAConsole:AddGold(5)", 105, "CLUAConsole:AddGold(5)", ""},
        {"C:AddGold(", 100, "[string \"console\"]:1: unexpected symbol near <eof>", "C:AddGold("},
        {"error('refused here', 0)", 100, "refused here", "error('refused here', 0)"},
        {"F000E6C:AddGold(25)", 100, "You are not connected to multiplayer.", "F000E6C:AddGold(25)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_game->m_nPartyGold = 100;
        Debug({SDLK_SPACE});
        ASSERT_TRUE(uiIsMenuOnStack("cheatConsole"));
        ClearMessageBox();
        LogCapture log;
        const int top = lua_gettop(PellixGetLua());
        Lua(std::string("luaEdit = [[") + c.line + "]] Vastrium_LuaConsoleInput()");
        EXPECT_EQ(lua_gettop(PellixGetLua()), top);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        EXPECT_EQ(m_game->GetPartyGold(), c.gold);
        const std::vector<std::string> lines = MessageBoxLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.lastLine), std::string::npos) << lines.back();
        EXPECT_EQ(LuaText("luaEdit"), c.editAfter);
        EXPECT_FALSE(uiIsMenuOnStack("cheatConsole"));
        EXPECT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
        EXPECT_EQ(m_world->m_bConsoleOpen, 0);
        EXPECT_EQ(m_world->m_nConsoleState, 0);
    }

    // In a session the prefixed line is said, without the prefix, under
    // the local player's name, to everyone; nothing of it runs. A line
    // naming a player before a colon is whispered to that player and then
    // run as Lua like any other line, so its error is the last line shown.
    Session(true);
    const struct {
        const char* line;
        uint32_t toPlayerId; // 0: every other player
        const char* sentText;
        std::vector<const char*> lastHas;
        const char* lastLacks;
    } said[] = {
        {"F000E6C:AddGold(25)", 0, "C:AddGold(25)", {"Host", "C:AddGold(25)"}, "F000E6"},
        {"Guest: hello", 2, " hello", {"[string \"console\"]:1:"}, "Guest"},
    };
    for (const auto& c : said) {
        SCOPED_TRACE(c.line);
        m_game->m_nPartyGold = 100;
        m_app->m_network.ClearSentPackets();
        ClearMessageBox();
        Lua(std::string("luaEdit = [[") + c.line + "]] Vastrium_LuaConsoleInput()");
        if (c.toPlayerId == 0)
            GameGetMessenger()->UpdateChatDisplay();
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        ASSERT_EQ(sent.GetCount(), 1);
        const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetHead());
        EXPECT_EQ(packet->m_nToPlayerId, c.toPlayerId);
        const std::string payload(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
        EXPECT_NE(payload.find(c.sentText), std::string::npos) << payload;
        const std::vector<std::string> lines = MessageBoxLines();
        ASSERT_FALSE(lines.empty());
        for (const char* has : c.lastHas)
            EXPECT_NE(lines.back().find(has), std::string::npos) << lines.back();
        EXPECT_EQ(lines.back().find(c.lastLacks), std::string::npos) << lines.back();
        EXPECT_EQ(m_game->GetPartyGold(), 100u);
    }
}
