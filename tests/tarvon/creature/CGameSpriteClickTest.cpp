// Clicks on creatures in a loaded area: the selection toggle, the orders a
// pick or a plain click gives (read from the router's queue as the real
// selection group posts them), and the portrait colour, map dot and
// tooltip a party member offers the portrait and map screens.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>
#include <lua.hpp>

class CGameSpriteClickTest : public CreatureDrawTest {
protected:
    void SetUp() override
    {
        CreatureDrawTest::SetUp();
        // An action bar in its normal state.
        m_game->m_cButtonArray.m_nState = 1;
    }
    void SetEA(CGameSprite* creature, uint8_t ea)
    {
        CAIObjectType type = creature->GetAIType();
        type.m_ea = ea;
        creature->SetAIType(type, 0);
    }
    using Given = std::tuple<int32_t, int16_t, int32_t>;
    static std::string Lua(const char* expression)
    {
        lua_State* state = PellixGetLua();
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (!state)
            return "no state";
        if (luaL_dostring(state, chunk.c_str()) != LUA_OK) {
            std::string error = lua_tostring(state, -1);
            lua_pop(state, 1);
            return "error: " + error;
        }
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }
};

TEST_F(CGameSpriteClickTest, APickGivesTheSelectionItsOrder)
{
    const struct {
        const char* name;
        int16_t mode;
        uint8_t cursor;
        bool guardSelectedToo;
        std::vector<int16_t> actions;  // given to the member, aimed at the guard
        bool pickEnds;
    } cases[] = {
        {"formation move follows", 3, 0, false, {87}, true},
        {"attack pointer", 2, 12, false, {3}, true},
        {"talk pointer", 2, 18, false, {139}, true},
        {"protect pointer", 2, 36, false, {25}, true},
        {"protect a selected creature: ignored", 2, 40, true, {}, false},
        {"another pointer ends the pick", 2, 7, false, {}, true},
        {"ability pick: nothing", 1, 0, false, {}, false},
    };
    for (const auto& c : cases) {
        m_game->UnselectAll();
        m_member->Select();
        m_game->m_group.Add(m_member);
        if (c.guardSelectedToo)
            m_guard->m_bSelected = 1;
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.cursor;
        m_app->m_router.DiscardMessages();
        m_guard->OnLeftClick(m_guard->m_position);
        std::vector<Given> expected;
        for (int16_t id : c.actions)
            expected.emplace_back(m_member->m_id, id, m_guard->m_id);
        EXPECT_EQ(GivenActions(), expected) << c.name;
        EXPECT_EQ(m_game->m_nActionMode == 0, c.pickEnds) << c.name;
        m_guard->m_bSelected = 0;
    }
    // A talk waits for the leader 150 ticks.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 18;
    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    const auto waits = Queued<CMessageSetDialogWait>();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0]->m_wait, 150);
    EXPECT_EQ(waits[0]->m_waitedForId, m_member->m_id);

    // The attack pointer over the only selected creature itself goes on.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 12;
    m_app->m_router.DiscardMessages();
    m_member->OnLeftClick(m_member->m_position);
    EXPECT_TRUE(GivenActions().empty());
    EXPECT_EQ(m_game->m_nActionMode, 2);
}

// A pick of targets for a pending order: each click adds one; the last
// completes the order, returns the target pointer to the plain one and ends
// the pick. Each addition reports the order's spell and the target's name.
TEST_F(CGameSpriteClickTest, APendingOrderTakesItsTargetsOneByOne)
{
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    m_game->UnselectAll();
    m_member->Select();
    m_game->m_group.Add(m_member);
    m_game->m_options.m_bExtraFeedback = 1;
    m_app->m_pScreenWorld->m_bShowFeedback = 1;
    m_member->m_pendingButton = {3, 0, 0, CResRef("SPTARGET")};
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 20;
    m_game->m_nActionTargetCount = 2;
    cursor->SetCursor(20, false, -1);
    // Reports wait while a dialog holds the screen: what they carry shows.
    m_game->m_nGameInputState = 0x502;
    m_guard->m_sName = "Brann";
    m_guard->m_baseStats.m_name = 0xFFFFFFFF;
    m_member->ClearActions(0);
    for (const bool last : {false, true}) {
        m_guard->OnLeftClick(m_guard->m_position);
        EXPECT_EQ(m_game->m_nActionMode == 0, last);
        EXPECT_EQ(cursor->m_nCurrentCursor == 0, last);
        ASSERT_FALSE(m_member->m_pendingFeedback.IsEmpty());
        const CGameSprite::CFeedbackEntry* entry = m_member->m_pendingFeedback.GetTail();
        EXPECT_EQ(entry->m_id, 70);
        EXPECT_EQ(entry->m_strref, int32_t(kSpellName));
        EXPECT_STREQ(entry->m_text.GetString(), "Brann");
    }
    m_game->m_nGameInputState = 0;
    ASSERT_EQ(m_member->m_actionQueue.GetCount(), 1) << "the completed order is given once";
    EXPECT_EQ(m_member->m_actionQueue.GetHead()->m_target.m_instance, m_guard->m_id);
}

// A member sent to a point and then to talk to a creature takes the next
// order to that same point: the talk was the order in force, not the walk.
// A second click on the point while its walk stands is still no new order.
TEST_F(CGameSpriteClickTest, AnOrderToThePointWalkedToBeforeATalkIsTaken)
{
    SetEA(m_guard, 128);
    m_member->Select();
    m_game->m_group.Add(m_member);
    const CPoint ground(m_member->m_position.x + 48, m_member->m_position.y);
    auto walksThere = [&] {
        for (POSITION at = m_member->m_actionQueue.GetHeadPosition(); at;) {
            const CAIAction* action = m_member->m_actionQueue.GetNext(at);
            if (action->m_actionId == CSelectionGroup::kActionMove && action->m_point == ground)
                return true;
        }
        return false;
    };
    m_member->ClearActions(0);
    m_area->OnGroundClick(ground);
    EXPECT_TRUE(walksThere());
    m_member->ClearActions(0);
    m_area->OnGroundClick(ground);
    EXPECT_FALSE(walksThere()) << "a repeated click on the point of the order in force";

    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_EQ(GivenActions(), (std::vector<Given>{{m_member->m_id, 139, m_guard->m_id}}));
    m_member->ClearActions(0);
    m_area->OnGroundClick(ground);
    EXPECT_TRUE(walksThere()) << "the order to the point after the talk";
}

TEST_F(CGameSpriteClickTest, APlainClickAttacksTalksOrAnswers)
{
    m_member->Select();
    m_game->m_group.Add(m_member);
    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_EQ(GivenActions(), (std::vector<Given>{{m_member->m_id, 3, m_guard->m_id}}));
    EXPECT_EQ(m_game->m_nLastOrderObject, m_guard->m_id);
    // Again while the order still aims at it: nothing new.
    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_TRUE(GivenActions().empty());

    // A neutral creature is talked to.
    SetEA(m_guard, 128);
    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_EQ(GivenActions(), (std::vector<Given>{{m_member->m_id, 139, m_guard->m_id}}));
    EXPECT_EQ(Queued<CMessageSetDialogWait>().size(), 1u);
    // Over it the pointer offers the talk, unless an effect took the
    // leader's talk button: then neither pointer nor click offers one.
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    for (const bool taken : {false, true}) {
        m_member->GetActiveStats().m_disableButton[5] = taken;
        m_guard->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, taken ? 0 : 18);
        m_app->m_router.DiscardMessages();
        m_guard->OnLeftClick(m_guard->m_position);
        EXPECT_EQ(GivenActions().size(), taken ? 0u : 1u);
    }
    m_member->GetActiveStats().m_disableButton[5] = 0;

    // With nobody selected it says its selection line.
    m_game->UnselectAll();
    m_app->m_router.DiscardMessages();
    m_guard->m_nLastSoundCategory = -1;
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_TRUE(GivenActions().empty());
    EXPECT_EQ(m_guard->m_nLastSoundCategory, 20);

    // Unseen, a right click is the ground's: no line.
    m_guard->m_nLastSoundCategory = -1;
    m_guard->m_subclassCounter = 0;
    m_guard->OnRightClick(m_guard->m_position);
    EXPECT_EQ(m_guard->m_nLastSoundCategory, -1);
    m_guard->m_subclassCounter = 8;
    m_guard->OnRightClick(m_guard->m_position);
    EXPECT_EQ(m_guard->m_nLastSoundCategory, 20);
}

TEST_F(CGameSpriteClickTest, APartyMemberTogglesItsSelection)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    // Alone, a click selects it only, again and again; with the world
    // screen keeping the selection it toggles.
    for (int16_t state : {0, 1}) {
        m_game->m_cButtonArray.m_nState = state;
        world->m_bKeepSelection = 0;
        m_game->UnselectAll();
        m_member->OnLeftClick(m_member->m_position);
        EXPECT_EQ(m_member->m_bSelected, 1) << state;
        m_member->OnLeftClick(m_member->m_position);
        EXPECT_EQ(m_member->m_bSelected, 1) << state;
        world->m_bKeepSelection = 1;
        m_member->OnLeftClick(m_member->m_position);
        EXPECT_EQ(m_member->m_bSelected, 0) << state;
        m_member->OnLeftClick(m_member->m_position);
        EXPECT_EQ(m_member->m_bSelected, 1) << state;
    }
    world->m_bKeepSelection = 0;
    m_game->UnselectAll();
    // Broken morale: not selected.
    m_member->m_bMoraleFailure = 1;
    m_member->OnLeftClick(m_member->m_position);
    EXPECT_EQ(m_member->m_bSelected, 0);
    m_member->m_bMoraleFailure = 0;
    // In the plain bar state nothing happens during a pick.
    m_game->m_cButtonArray.m_nState = 0;
    m_game->m_nActionMode = 2;
    m_member->OnLeftClick(m_member->m_position);
    EXPECT_EQ(m_member->m_bSelected, 0);
    m_game->m_nActionMode = 0;

    // A name without a long name stays what was stored.
    m_member->m_sName = "Ayla";
    EXPECT_STREQ(m_member->GetName(false).GetString(), "Ayla");
}

TEST_F(CGameSpriteClickTest, PortraitColoursFollowSideSelectionAndMorale)
{
    CTarvonEngine* world = m_app->m_pScreenWorld;
    const struct {
        const char* name;
        CGameSprite* creature;
        uint8_t ea;
        bool selected, broken;
        uint32_t colour;
    } cases[] = {
        {"own, selected", m_member, 2, true, false, 0x00FA00},
        {"own", m_member, 2, false, false, 0x008000},
        {"broken morale", m_member, 2, true, true, 0x00FFFF},
        {"enemy", m_guard, 255, false, false, 0x2000FF},
        {"neutral", m_guard, 128, false, false, 0xFFFF40},
    };
    for (const auto& c : cases) {
        SetEA(c.creature, c.ea);
        c.creature->m_bSelected = c.selected;
        c.creature->m_bMoraleFailure = c.broken;
        EXPECT_EQ(c.creature->GetPortraitColor(), c.colour) << c.name;
    }
    // Unselectable for a while: the other player's shades, lighter while it
    // is the screen's selected character.
    m_member->m_bMoraleFailure = 0;
    m_member->m_nUnselectableCountdown = 10;
    EXPECT_EQ(m_member->GetPortraitColor(), 0xC66473u);
    m_app->SelectEngine(world);
    world->m_nSelectedCharacter = 0;
    EXPECT_EQ(m_member->GetPortraitColor(), 0xFFB7BEu);
    m_member->m_nUnselectableCountdown = 0;
    // The picked character pulses: black, colour, white, colour.
    m_member->m_bSelected = 1;
    world->m_nPickedCharacter = 0;
    const struct {
        uint32_t frame;
        uint32_t colour;
    } pulse[] = {{20, 0x000000}, {25, 0x00FA00}, {30, 0xFFFFFF}, {35, 0x00FA00}, {33, 0x66FC66}};
    for (const auto& p : pulse) {
        m_app->m_nUpdateCount = p.frame;
        EXPECT_EQ(m_member->GetPortraitColor(), p.colour) << p.frame;
    }
    world->m_nPickedCharacter = world->m_nSelectedCharacter = -1;

    // The map dot: radii in quarter pixels, and "Color Circles" takes the
    // clothing colour half again as bright.
    int32_t rx = 0, ry = 0;
    m_member->GetAreaMapMarkerRadii(rx, ry);
    EXPECT_EQ(rx, 3);  // personal space 3: max(3, 1)
    EXPECT_EQ(ry, 2);
    m_member->m_baseStats.m_colors[2] = 2;  // 0x6ABCED
    m_game->m_options.m_bColorCircles = 1;
    EXPECT_EQ(m_member->GetAreaMapMarkerColor(), 0x9FFFFFu);
    m_game->m_options.m_bColorCircles = 0;
    EXPECT_EQ(m_member->GetAreaMapMarkerColor(), 0x00FA00u);

    // The map of the member's area draws it at the map point of its
    // position (the 64-pixel map shows the area at a quarter, centred in the
    // rectangle), inside the map rectangle; the map of another area does not.
    m_member->m_position = CPoint(80, 40);
    for (const bool shown : {true, false}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        if (shown)
            m_app->m_pScreenMap->SetArea(m_member->m_area);
        else
            m_app->m_pScreenMap->m_areaName = "ELSEWHER";
        EXPECT_EQ(m_app->m_pScreenMap->DrawMap(CRect(100, 100, 200, 200)), shown ? 1 : 0);
        DrawFlush();
        EXPECT_EQ(Near(m_gl->PixelAt(138, 128), 0x00FA00, 8), shown) << std::hex << m_gl->PixelAt(138, 128);
        EXPECT_FALSE(Near(m_gl->PixelAt(144, 128), 0x00FA00, 8)) << std::hex << m_gl->PixelAt(144, 128);
    }

    // Fog over unexplored cells at their share of the map (cell j of 9
    // covers j x 64 / 9 onwards), and the view's outline in green: the
    // 256-pixel view on the 256-pixel area, its right and bottom edges
    // kept inside the area.
    for (const CPoint cell : {CPoint(4, 4), CPoint(5, 4), CPoint(4, 5), CPoint(5, 5)})
        m_area->m_visibility.SetCellAt(CPoint(cell.x * 32, cell.y * 32), 0);
    ASSERT_EQ(m_area->m_visibility.GetWidth(), 9);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    m_app->m_pScreenMap->SetArea(m_member->m_area);
    ASSERT_EQ(m_app->m_pScreenMap->DrawMap(CRect(100, 100, 200, 200)), 1);
    DrawFlush();
    const uint32_t fog = m_gl->PixelAt(118 + 4 * 64 / 9 + 3, 118 + 4 * 64 / 9 + 3) & 0xFFFFFF;
    EXPECT_TRUE(Near(fog, 0x030103, 8)) << std::hex << fog;
    EXPECT_TRUE(Near(m_gl->PixelAt(118, 150), 0x00FF00, 8)) << std::hex << m_gl->PixelAt(118, 150);
    EXPECT_TRUE(Near(m_gl->PixelAt(150, 118), 0x00FF00, 8)) << std::hex << m_gl->PixelAt(150, 118);
    EXPECT_FALSE(Near(m_gl->PixelAt(170, 170), 0x00FF00, 8)) << std::hex << m_gl->PixelAt(170, 170);
}

TEST_F(CGameSpriteClickTest, PortraitTooltipThroughTheLibrary)
{
    m_member->m_sName = "Ayla";
    m_member->m_nHitPoints = 7;
    m_member->GetActiveStats().m_maxHitPoints = 12;
    EXPECT_STREQ(m_member->GetPortraitTooltipText().GetString(), "Ayla\n7/12");
    // The menus ask by portrait slot; an empty slot answers nothing.
    EXPECT_EQ(Lua("Vastrium_GetPortraitTooltip(0)"), "Ayla\n7/12");
    EXPECT_EQ(Lua("select('#', Vastrium_GetPortraitTooltip(1))"), "0");
    m_member->m_baseStats.m_flags = 0x1000;
    EXPECT_EQ(Lua("Vastrium_GetPortraitTooltip(0)"), "Ayla");
}

// In a session, a click on a friendly creature another player controls
// sends the selection to join it (action 180) when it stands in the visible
// area; an unseen creature's click is the ground's.
TEST_F(CGameSpriteClickTest, AnotherPlayersCreatureIsJoinedAndAnUnseenOneIsTheGround)
{
    m_member->Select();
    m_game->m_group.Add(m_member);
    m_app->m_router.DiscardMessages();
    m_guard->m_subclassCounter = 0;
    m_guard->OnLeftClick(m_guard->m_position);
    for (const Given& given : GivenActions())
        EXPECT_NE(std::get<2>(given), m_guard->m_id);
    EXPECT_EQ(m_game->m_lastOrderPoint, m_guard->m_position);
    m_guard->m_subclassCounter = 8;

    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    network->m_nSessionState = 1;
    SetSessionSlot(*network, 0, 5, "Host");
    SetLocalSlot(*network, 0);
    m_member->m_controllerPlayer = 5;
    m_guard->m_controllerPlayer = 9;
    SetEA(m_guard, 2);
    m_game->m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(m_guard->m_id)));
    m_app->m_router.DiscardMessages();
    m_guard->OnLeftClick(m_guard->m_position);
    EXPECT_EQ(GivenActions(), (std::vector<Given>{{m_member->m_id, 180, m_guard->m_id}}));
    m_game->m_lstGlobalCreatures.RemoveAll();
    network->m_nSessionState = 0;
}

// Without a long name a creature's name reference is the placeholder of its
// party slot: -2 - slot, and -2 outside the party.
TEST_F(CGameSpriteClickTest, NameReferenceWithoutALongNameIsTheSlotsPlaceholder)
{
    m_member->m_baseStats.m_name = 0xFFFFFFFF;
    m_guard->m_baseStats.m_name = 0xFFFFFFFF;
    m_game->m_characters[0] = -1;
    m_game->m_characters[3] = m_member->m_id;
    EXPECT_EQ(m_member->GetNameStrRef(), -5);
    EXPECT_EQ(m_guard->GetNameStrRef(), -2);
    m_guard->m_baseStats.m_name = 0xF00044;
    EXPECT_EQ(m_guard->GetNameStrRef(), 0xF00044);
    m_game->m_characters[3] = -1;
    m_game->m_characters[0] = m_member->m_id;
}
