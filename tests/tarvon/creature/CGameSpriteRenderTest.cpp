// Creatures drawn in a loaded area on a real GL context and read back: the
// creature and area files, the animation INI and body cell, the tile set and
// the light, height and search maps are written by the data kit and read by
// the real resource manager; the area's own frame (RenderWithOverlays) draws
// the tiles, the bodies and the selection circles. Clicks go through the
// area's pointer handling.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "pellix/video/DrawInspect.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>

class CGameSpriteRenderTest : public CreatureDrawTest {};

TEST_F(CGameSpriteRenderTest, BodiesDrawAtTheirPositionLitByTheGroundUnderThem)
{
    Frame();
    const uint32_t ground = m_gl->PixelAt(120, 200);
    EXPECT_FALSE(Near(ground, kLight, 16)) << std::hex << ground;
    EXPECT_TRUE(Near(BodyAt(kMemberAt), kLight)) << std::hex << BodyAt(kMemberAt);
    EXPECT_TRUE(Near(BodyAt(kGuardAt), kLight)) << std::hex << BodyAt(kGuardAt);
    // The square spans 20 pixels up and across from its foot point.
    EXPECT_TRUE(Near(m_gl->PixelAt(kMemberAt.x - 10, kMemberAt.y - 19), kLight));
    EXPECT_EQ(m_gl->PixelAt(kMemberAt.x - 12, kMemberAt.y - 16), m_gl->PixelAt(kMemberAt.x - 12, kMemberAt.y + 30));
    EXPECT_EQ(m_gl->PixelAt(kMemberAt.x, kMemberAt.y - 22), m_gl->PixelAt(kMemberAt.x, kMemberAt.y + 30));

    const uint32_t half = (kLight >> 1) & 0x7F7F7F;
    const struct {
        const char* name;
        int16_t seen;
        bool dead;
        uint16_t cell;
        uint32_t expected;  // 0: the body is not drawn (black stays)
    } cases[] = {
        {"seen, its cell in sight", 8, false, 0x8001, kLight},
        {"seen timer 1", 1, false, 0x8001, half},
        {"seen timer 0", 0, false, 0x8001, 0},
        {"explored but out of sight", 8, false, 0x8000, half},
        {"unexplored", 8, false, 0x0001, 0},
        {"dead, unseen, its cell in sight", 0, true, 0x8001, kLight},
        {"dead, unseen, out of sight", 0, true, 0x8000, half},
    };
    for (const auto& c : cases) {
        m_guard->m_subclassCounter = c.seen;
        m_guard->m_derivedState = c.dead ? CGameSprite::kStateDead : 0;
        Sight(kGuardAt, c.cell);
        Draw(m_guard);
        EXPECT_TRUE(Near(BodyAt(kGuardAt), c.expected)) << c.name << std::hex << " " << BodyAt(kGuardAt);
    }
}

// The seen timers as the creatures' own updates keep them, not set by hand:
// frame after frame of a running game the party member's sight keeps both
// bodies drawn at full light.
TEST_F(CGameSpriteRenderTest, BodiesStayDrawnThroughTheUpdatesWhileThePartySeesThem)
{
    m_member->m_subclassCounter = m_guard->m_subclassCounter = 0;
    m_area->m_visibility.AddViewer(m_member->m_position, m_member->m_id, m_member->m_visibleTerrainTable, 10);
    m_area->m_nPartyCount = 1;
    m_game->m_worldTime.m_active = 1;
    for (uint32_t t = 100; t < 160; ++t) {
        m_game->m_worldTime.m_gameTime = t;
        m_member->AIUpdate();
        m_guard->AIUpdate();
        if (t % 15 != 0)
            continue;
        Frame();
        EXPECT_TRUE(Near(BodyAt(kMemberAt), kLight)) << "tick " << t << std::hex << " " << BodyAt(kMemberAt);
        EXPECT_TRUE(Near(BodyAt(kGuardAt), kLight)) << "tick " << t << std::hex << " " << BodyAt(kGuardAt);
    }
}

TEST_F(CGameSpriteRenderTest, InvisibilityHidesTheOtherSideAndThinsTheParty)
{
    m_guard->m_bInvisibleShown = 1;
    m_guard->m_derivedState = CGameSprite::kStateInvisible;
    m_member->m_bInvisibleShown = 1;
    m_member->m_derivedState = CGameSprite::kStateInvisible;
    Frame();
    const uint32_t ground = m_gl->PixelAt(kGuardAt.x, kGuardAt.y + 30);
    EXPECT_EQ(BodyAt(kGuardAt), ground);
    // The party member shows, translucent: between the ground and its lit
    // body.
    const uint32_t member = BodyAt(kMemberAt);
    EXPECT_FALSE(Near(member, kLight, 8)) << std::hex << member;
    EXPECT_FALSE(Near(member, ground, 8)) << std::hex << member;
    // Neither can be clicked while the guard hides; the member can.
    EXPECT_FALSE(m_guard->IsOver(kGuardAt));
    EXPECT_TRUE(m_member->IsOver(kMemberAt));
}

TEST_F(CGameSpriteRenderTest, SelectionCirclesFollowTheFeedbackMode)
{
    // The ellipse of personal space 3: 22 across and 12 down from the feet.
    ASSERT_EQ(m_member->m_pAnimation->GetEllipseRect(), CRect(-22, -12, 22, 12));
    const CPoint rim(kMemberAt.x, kMemberAt.y + 12);
    Frame();
    const uint32_t plain = m_gl->PixelAt(rim.x, rim.y);
    m_member->Select();
    Frame();
    const uint32_t selected = m_gl->PixelAt(rim.x, rim.y);
    // Green: bright while selected, dark otherwise; an enemy's is red.
    EXPECT_GT(int(selected >> 8 & 0xFF), int(plain >> 8 & 0xFF) + 40) << std::hex << selected << " " << plain;
    EXPECT_LT(int(selected & 0xFF), 0x40) << std::hex << selected;
    const uint32_t enemy = m_gl->PixelAt(kGuardAt.x, kGuardAt.y + 12);
    EXPECT_GT(int(enemy & 0xFF), int(enemy >> 8 & 0xFF) + 40) << std::hex << enemy;

    // Mode 1 shows circles only on forced or hovered creatures.
    m_game->m_options.m_guiFeedBackLevel = 1;
    Frame();
    const uint32_t ground = m_gl->PixelAt(rim.x, rim.y + 30);
    EXPECT_EQ(m_gl->PixelAt(rim.x, rim.y), ground);
    m_member->m_nHighlightCountdown = 5;
    Frame();
    EXPECT_NE(m_gl->PixelAt(rim.x, rim.y), ground);
    // The dead have no circle.
    m_game->m_options.m_guiFeedBackLevel = 6;
    m_guard->m_derivedState = CGameSprite::kStateDead;
    Frame();
    EXPECT_EQ(m_gl->PixelAt(kGuardAt.x, kGuardAt.y + 12), m_gl->PixelAt(kGuardAt.x, kGuardAt.y + 40));
}

TEST_F(CGameSpriteRenderTest, TheClickTestIsTheEllipseAndATapSelectsTheMember)
{
    const struct {
        CPoint offset;
        bool over;
    } cases[] = {
        {{0, 0}, true},     {{21, 0}, true},   {{22, 0}, false},  {{-22, 0}, true}, {{0, -12}, true},
        {{0, 11}, true},    {{0, 12}, false},  {{21, 11}, false}, {{15, 8}, true},  {{-18, -9}, true},
        {{-19, -9}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_member->IsOver(CPoint(kMemberAt.x + c.offset.x, kMemberAt.y + c.offset.y)), c.over)
            << c.offset.x << "," << c.offset.y;
    m_member->m_subclassCounter = 0;
    EXPECT_FALSE(m_member->IsOver(kMemberAt));
    m_member->m_subclassCounter = 8;

    // A tap on the member through the area's pointer handling selects it,
    // its own footprint on the search map notwithstanding; a second tap
    // keeps it the only one selected.
    EXPECT_EQ(m_member->m_bSelected, 0);
    for (int tap = 0; tap < 2; ++tap) {
        m_area->m_hoverFound = 0;
        m_area->OnLeftButtonDown(CPoint(kMemberAt.x + 3, kMemberAt.y - 2));
        m_area->OnLeftButtonUp(CPoint(kMemberAt.x + 3, kMemberAt.y - 2));
        EXPECT_EQ(m_member->m_bSelected, 1) << tap;
        EXPECT_EQ(m_game->m_group.GetCount(), 1) << tap;
    }
    // A tap on the guard neither selects it nor changes the selection.
    m_area->m_hoverFound = 0;
    m_area->OnLeftButtonDown(kGuardAt);
    m_area->OnLeftButtonUp(kGuardAt);
    EXPECT_EQ(m_guard->m_bSelected, 0);
    EXPECT_EQ(m_game->m_group.GetCount(), 1);

    // The name's reference: its own, else -2 - its slot.
    EXPECT_EQ(m_member->GetNameStrRef(), -2);
    EXPECT_EQ(m_guard->GetNameStrRef(), 0);
}

TEST_F(CGameSpriteRenderTest, HealthBarsLightTheirShareOfFiveSegmentsInCombat)
{
    CObjectMarker* marker = Overlay();
    ASSERT_NE(marker, nullptr);
    m_guard->GetActiveStats().m_maxHitPoints = 100;
    m_area->m_combatCounter = 0;
    // Segments of 10 x 6 (personal space 3) side by side, centred over the
    // body's top (20 pixels up), the middle one over the feet.
    auto lit = [&](int segment) {
        const uint32_t pixel = m_gl->PixelAt(kGuardAt.x - 20 + 10 * segment, kGuardAt.y - 20 - 1);
        return (pixel & 0xFF) > 0x40 || (pixel >> 8 & 0xFF) > 0x40 || (pixel >> 16 & 0xFF) > 0x40;
    };
    const struct {
        int16_t hitPoints;
        int litSegments;
    } cases[] = {{24, 1}, {25, 2}, {50, 3}, {99, 4}, {100, 5}};
    for (const auto& c : cases) {
        m_guard->m_nHitPoints = c.hitPoints;
        Draw(marker);
        for (int segment = 0; segment < 5; ++segment)
            EXPECT_EQ(lit(segment), segment < c.litSegments) << c.hitPoints << " segment " << segment;
    }
    // The enemy's bar is red; the party member's green.
    m_guard->m_nHitPoints = 100;
    Draw(marker);
    const uint32_t enemy = m_gl->PixelAt(kGuardAt.x, kGuardAt.y - 21);
    EXPECT_GT(int(enemy & 0xFF), int(enemy >> 8 & 0xFF) + 40) << std::hex << enemy;
    m_member->GetActiveStats().m_maxHitPoints = 10;
    m_member->m_nHitPoints = 10;
    Draw(marker);
    const uint32_t member = m_gl->PixelAt(kMemberAt.x, kMemberAt.y - 21);
    EXPECT_GT(int(member >> 8 & 0xFF), int(member & 0xFF) + 20) << std::hex << member;

    // Out of combat, hidden hit points, or a bystander nobody attacked yet:
    // no bar.
    const auto none = [&](const char* what) {
        Draw(marker);
        for (int segment = 0; segment < 5; ++segment)
            EXPECT_FALSE(lit(segment)) << what << " " << segment;
    };
    m_area->m_combatCounter = -45;
    none("at peace");
    m_area->m_combatCounter = 0;
    m_guard->m_baseStats.m_flags = 0x1000;
    none("hidden");
    m_guard->m_baseStats.m_flags = 0;
    CAIObjectType bystander = m_guard->GetAIType();
    bystander.m_ea = 128;
    m_guard->SetAIType(bystander, 0);
    none("bystander");
    m_guard->m_lastAttacker = m_member->GetAIType();
    m_guard->m_lastAttacker.m_instance = m_member->m_id;
    Draw(marker);
    EXPECT_TRUE(lit(4));
}

TEST_F(CGameSpriteRenderTest, PointerAndTooltipOverCreatures)
{
    const struct {
        int32_t current, maximum;
        uint32_t baseState;
        int32_t word;
    } words[] = {
        {75, 100, 0, 0xF0001B}, {76, 100, 0, 0xF00019}, {100, 100, 0, 0xF0001D}, {0, 0, 0, 0xF0001D},
        {50, 100, 0, 0xF00018}, {25, 100, 0, 0xF00017}, {0, 100, 0, 0xF0001A},  {0, 100, 0x80, 0xF0001C},
    };
    for (const auto& w : words)
        EXPECT_EQ(CGameSprite::HealthWord(w.current, w.maximum, w.baseState), w.word) << w.current << "/" << w.maximum;

    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    m_member->Select();
    const struct {
        const char* name;
        CGameSprite* creature;
        int16_t mode;
        int16_t seen;
        int32_t barState;
        int32_t cursor;
    } cases[] = {
        {"own member", m_member, 0, 8, 1, 0},
        {"enemy", m_guard, 0, 8, 1, 12},
        {"enemy without an action bar", m_guard, 0, 8, 0, 0},
        {"unseen enemy: the ground", m_guard, 0, 0, 1, 4},
        {"formation move", m_guard, 3, 8, 1, 16},
    };
    // Tooltips never, so that no tooltip takes the place of the pointer.
    const int32_t tooltips = m_game->m_options.m_toolTips;
    m_game->m_options.m_toolTips = 99;
    for (const auto& c : cases) {
        m_game->m_nActionMode = c.mode;
        m_game->m_cButtonArray.m_nState = c.barState;
        c.creature->m_subclassCounter = c.seen;
        cursor->SetCursor(99, true, -1);
        c.creature->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.name;
        c.creature->m_subclassCounter = 8;
    }
    m_game->m_nActionMode = 0;
    m_game->m_options.m_toolTips = tooltips;

    // A member without a long name shows its name and hit points.
    m_member->m_sName = "Ayla";
    m_member->m_nHitPoints = 7;
    m_member->GetActiveStats().m_maxHitPoints = 12;
    m_member->UpdateHealthTooltip();
    EXPECT_STREQ(cursor->m_toolTip.m_text.GetString(), "Ayla\n7/12");
    // Flag 0x1000 hides them: the name alone.
    m_member->m_baseStats.m_flags = 0x1000;
    m_member->m_baseStats.m_apparentName = 0xFFFFFFFF;
    m_member->UpdateHealthTooltip();
    EXPECT_STREQ(cursor->m_toolTip.m_text.GetString(), "Ayla");
    EXPECT_EQ(CGameSprite::GetTooltipDelay(), m_game->m_options.m_toolTips);
    m_game->m_options.m_toolTips = 150;
    EXPECT_EQ(CGameSprite::GetTooltipDelay(), 60);
}

// In a session, another player's member shows its hit points to the host
// and to a player allowed to see character sheets (permission 3) or to lead
// (permission 6), never in arena mode; otherwise only its name.
TEST_F(CGameSpriteRenderTest, AnotherPlayersMemberShowsHitPointsByPermission)
{
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    m_member->m_sName = "Ayla";
    m_member->m_nHitPoints = 7;
    m_member->GetActiveStats().m_maxHitPoints = 12;
    m_member->m_baseStats.m_name = 0xFFFFFFFF;
    network->m_nSessionState = 1;
    SetSessionSlot(*network, 0, 5, "Host");
    SetLocalSlot(*network, 0);
    m_member->m_controllerPlayer = 9;
    const struct {
        bool host, characterInfo, leader, arena;
        bool shown;
    } cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true}, {false, true, false, false, true},
        {false, false, true, false, true},   {true, true, true, true, false},
    };
    for (const auto& c : cases) {
        network->m_bHosting = c.host;
        std::fill(std::begin(m_game->m_localPermissions), std::end(m_game->m_localPermissions), 0);
        m_game->m_localPermissions[3] = c.characterInfo;
        m_game->m_localPermissions[6] = c.leader;
        m_game->m_bDeathmatch = c.arena;
        m_member->UpdateHealthTooltip();
        EXPECT_EQ(std::string(cursor->m_toolTip.m_text.GetString()) == "Ayla\n7/12", c.shown)
            << c.host << c.characterInfo << c.leader << c.arena << " " << cursor->m_toolTip.m_text.GetString();
    }
    // The member's own player always sees them.
    m_member->m_controllerPlayer = 5;
    m_member->UpdateHealthTooltip();
    EXPECT_STREQ(cursor->m_toolTip.m_text.GetString(), "Ayla\n7/12");
    network->m_nSessionState = 0;
    network->m_bHosting = 0;
    m_game->m_bDeathmatch = 0;
}

namespace {

bool Lit(uint32_t pixel)
{
    return (pixel & 0xFF) > 0x20 || (pixel >> 8 & 0xFF) > 0x20 || (pixel >> 16 & 0xFF) > 0x20;
}

} // namespace

TEST_F(CGameSpriteRenderTest, TranslucencyFollowsBlurInvisibilityAndItsStatistic)
{
    const struct {
        const char* name;
        bool blurred, fasterBlur, invisible;
        int32_t stat60;
        uint32_t frame;
        int32_t translucency;
    } cases[] = {
        {"opaque", false, false, false, 0, 0, 0},
        {"blurred", true, false, false, 0, 0, 180},
        {"blurred, stat 50", true, false, false, 50, 0, 180},
        {"blurred, stat 200", true, false, false, 200, 0, 200},
        {"blurred, faster blur", true, true, false, 0, 0, 0},
        {"shown invisible, frame 10", false, false, true, 0, 10, 170},
        {"shown invisible, frame 39", false, false, true, 0, 119, 141},
        {"shown invisible, frame 40", false, false, true, 0, 40, 140},
        {"shown invisible, frame 79", false, false, true, 0, 79, 179},
    };
    for (const auto& c : cases) {
        m_member->m_bBlurred = c.blurred;
        m_game->m_options.m_bFasterBlur = c.fasterBlur;
        m_member->m_bInvisibleShown = c.invisible;
        m_member->GetActiveStats().m_translucency = int16_t(c.stat60);
        m_app->m_nUpdateCount = c.frame;
        EXPECT_EQ(m_member->GetTranslucency(), c.translucency) << c.name;
    }
}

// A blurred body that moved trails copies back toward where it stood.
TEST_F(CGameSpriteRenderTest, BlurTrailsCopiesOnlyWhileMoving)
{
    m_guard->m_bBlurred = 1;
    m_guard->m_lastPosition = CPoint(kGuardAt.x - 40, kGuardAt.y);
    Draw(m_guard);
    // Copies every 20 pixels back: 180, 160, 140, 120.
    for (int x : {180, 160, 140, 120})
        EXPECT_TRUE(Lit(m_gl->PixelAt(x, kGuardAt.y - 10))) << x;
    EXPECT_FALSE(Lit(m_gl->PixelAt(100, kGuardAt.y - 10)));
    m_guard->m_lastPosition = kGuardAt;
    Draw(m_guard);
    EXPECT_TRUE(Lit(m_gl->PixelAt(180, kGuardAt.y - 10)));
    EXPECT_FALSE(Lit(m_gl->PixelAt(150, kGuardAt.y - 10)));
}

TEST_F(CGameSpriteRenderTest, MirrorImagesStandAtTheirOffsetsButNotOnBlockedGround)
{
    m_guard->m_nMirrorImageCount = 8;
    // Image 3 stands 25 below, on a cell blocked for the guard; image 1 on
    // one of class 14, which images may stand on.
    Draw(m_guard);
    const struct {
        int image;
        CPoint offset;
        bool shown;
    } images[] = {{0, {-25, 0}, true}, {1, {25, 0}, true}, {2, {0, -25}, true}, {3, {0, 25}, false},
                  {4, {-18, -18}, true}, {6, {18, -18}, true}};
    for (const auto& i : images) {
        // The middle of the image's body, away from the body's own square.
        const uint32_t pixel = m_gl->PixelAt(kGuardAt.x + i.offset.x + (i.offset.x > 0 ? 8 : i.offset.x < 0 ? -8 : 0),
                                             kGuardAt.y + i.offset.y - (i.offset.y < 0 ? 18 : 2));
        EXPECT_EQ(Lit(pixel), i.shown) << "image " << i.image << std::hex << " " << pixel;
        // Translucent (96): darker than the lit body.
        if (i.shown) {
            EXPECT_LT(int(pixel & 0xFF), int(kLight & 0xFF) - 40) << i.image;
        }
    }
    // Three images: 0, 1 and 2 only.
    m_guard->m_nMirrorImageCount = 3;
    Draw(m_guard);
    EXPECT_TRUE(Lit(m_gl->PixelAt(kGuardAt.x, kGuardAt.y - 43)));
    EXPECT_FALSE(Lit(m_gl->PixelAt(kGuardAt.x + 26, kGuardAt.y + 16)));  // image 5
}

TEST_F(CGameSpriteRenderTest, InfravisionTintsWarmBodiesInTheDark)
{
    CVidDisplay& display = m_app->GetDisplay()->m_vid;
    const uint32_t keep = CGameAnimationType::kDrawKeepTint;
    const struct {
        const char* name;
        uint8_t areaType;
        int32_t viewers;
        uint32_t time;
        bool dead;
        uint32_t tint;
        uint32_t flags;
    } cases[] = {
        {"dark area, no light", 0x22, 1, 0, false, 0x6464FF, 0},
        {"no infravision viewer", 0x22, 0, 0, false, kLight, keep},
        {"dead", 0x22, 1, 0, true, kLight, keep},
        {"day-night area before dawn", 0x02, 1, 26999, false, 0x6464FF, 0},
        {"day-night area at dawn", 0x02, 1, 27000, false, kLight, keep},
        {"day-night area at dusk", 0x02, 1, 99000, false, 0x6464FF, 0},
        {"plain area", 0x00, 1, 0, false, kLight, 0},
    };
    display.m_tintColor = 0;  // the night: nothing lit
    for (const auto& c : cases) {
        m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = c.areaType;
        m_area->m_nCountedCreatures = c.viewers;
        m_game->m_worldTime.m_gameTime = c.time;
        m_guard->m_derivedState = c.dead ? CGameSprite::kStateDead : 0;
        uint32_t flags = 0;
        EXPECT_EQ(m_guard->GetBodyTint(kGuardAt, 0x8001, flags), c.tint) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
    // A dark area in white ambient light: the light is too strong for it.
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x20;
    m_guard->m_derivedState = 0;
    uint32_t flags = 0;
    EXPECT_EQ(m_guard->GetBodyTint(kGuardAt, 0x8001, flags), kLight);
    // Drawn red.
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x22;
    Draw(m_guard);
    EXPECT_TRUE(Near(BodyAt(kGuardAt), 0x6464FF)) << std::hex << BodyAt(kGuardAt);
    display.m_tintColor = 0xFFFFFF;
}

TEST_F(CGameSpriteRenderTest, PathAndActionLinesInTheCircleColour)
{
    m_member->m_targetMarker.UpdateColor(*m_member);
    const uint32_t colour = m_member->GetCircleColor();
    ASSERT_NE(colour, 0u);
    // Search-map nodes: column + (319 - row) * 320; row 12 is y 150.
    const auto node = [](int column, int row) { return column + (319 - row) * 320; };
    m_game->m_options.m_nRenderPath = 1;
    for (int nodes : {1, 2}) {
        m_member->m_pPath = new int32_t[2]{node(2, 12), node(12, 12)};
        m_member->m_nPathNodes = int16_t(nodes);
        Draw(m_member);
        EXPECT_EQ(Lit(m_gl->PixelAt(120, 150)), nodes == 2) << nodes;
        m_member->DropPath();
    }
}

// A walk to a point draws its dashed line there and the next action's line
// starts from that point; "Render Actions" decides whose queue shows.
TEST_F(CGameSpriteRenderTest, ActionQueueLinesChainFromPointToTarget)
{
    m_member->m_targetMarker.UpdateColor(*m_member);
    const CPoint walkTo(kMemberAt.x, 220);
    m_member->m_curAction = CAIAction(23, walkTo, 0, 0);
    CAIObjectType target = m_guard->GetAIType();
    target.m_instance = m_guard->m_id;
    m_member->m_actionQueue.AddTail(new CAIAction(22, target, 0, 0, 0));
    // Lit pixels within 2 of the segment (thin dashes, so a band).
    const auto litAlong = [&](CPoint from, CPoint to) {
        int lit = 0;
        const double dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
        for (int y = std::min(from.y, to.y) - 2; y <= std::max(from.y, to.y) + 2; ++y)
            for (int x = std::min(from.x, to.x) - 2; x <= std::max(from.x, to.x) + 2; ++x) {
                const double t = ((x - from.x) * dx + (y - from.y) * dy) / (length * length);
                const double d = std::abs((x - from.x) * dy - (y - from.y) * dx) / length;
                if (t >= 0 && t <= 1 && d <= 2 && Lit(m_gl->PixelAt(x, y)))
                    ++lit;
            }
        return lit;
    };
    m_game->m_options.m_nRenderActions = 2;
    Draw(m_member);
    EXPECT_GT(litAlong(CPoint(walkTo.x + 10, walkTo.y - 10), kGuardAt), 5);
    // Not straight from the member to the guard.
    EXPECT_EQ(litAlong(CPoint(kMemberAt.x + 24, kMemberAt.y + 4), CPoint(kGuardAt.x - 24, kGuardAt.y + 4)), 0);

    const struct {
        int32_t option;
        bool paused, debug, lock;
        bool shown;
    } modes[] = {
        {0, false, false, false, false}, {1, false, false, false, false}, {1, true, false, false, true},
        {2, false, false, false, true},  {2, false, false, true, false},  {3, false, true, false, false},
        {3, true, true, false, true},    {4, false, true, false, true},   {4, false, false, false, false},
    };
    for (const auto& m : modes) {
        m_game->m_options.m_nRenderActions = m.option;
        m_game->m_options.m_bDebugMode = m.debug;
        m_app->m_pScreenWorld->m_bPaused = m.paused;
        m_member->m_bNoInterrupt = m.lock;
        EXPECT_EQ(m_member->ShowsActionQueue(), m.shown) << m.option << m.paused << m.debug << m.lock;
    }
    // Only every creature's from mode 3 on: the guard's is hidden at 2.
    m_game->m_options.m_nRenderActions = 2;
    m_guard->m_curAction = CAIAction(23, walkTo, 0, 0);
    EXPECT_FALSE(m_guard->ShowsActionQueue());
}

// On the area map screen a creature shows only its action lines and path.
TEST_F(CGameSpriteRenderTest, TheMapScreenShowsNoBodies)
{
    m_member->m_targetMarker.UpdateColor(*m_member);
    m_game->m_options.m_nRenderPath = 1;
    const auto node = [](int column, int row) { return column + (319 - row) * 320; };
    m_member->m_pPath = new int32_t[2]{node(2, 12), node(12, 12)};
    m_member->m_nPathNodes = 2;
    m_app->SelectEngine(m_app->m_pScreenMap);
    Draw(m_member);
    EXPECT_FALSE(Lit(BodyAt(kMemberAt)));
    EXPECT_TRUE(Lit(m_gl->PixelAt(120, 150)));
    m_member->DropPath();
    m_app->SelectEngine(m_app->m_pScreenWorld);
    Draw(m_member);
    EXPECT_TRUE(Lit(BodyAt(kMemberAt)));
}

TEST_F(CGameSpriteRenderTest, VisualEffectMessagesSwitchWhatIsShown)
{
    const auto run = [&](uint8_t type, uint8_t on) {
        CMessageVisualEffect message(type, on, m_guard->m_id, m_guard->m_id);
        message.Run();
    };
    run(CMessageVisualEffect::kInvisible, 1);
    EXPECT_EQ(m_guard->m_bInvisibleShown, 1);
    EXPECT_EQ(m_guard->m_derivedState & 0x10, 0x10u);
    run(CMessageVisualEffect::kInvisible, 0);
    EXPECT_EQ(m_guard->m_derivedState & 0x10, 0u);
    run(CMessageVisualEffect::kInvisibleOther, 1);
    EXPECT_EQ(m_guard->m_derivedState & 0x400000, 0x400000u);
    EXPECT_EQ(m_guard->m_bInvisibleShown, 1);
    run(CMessageVisualEffect::kMirrorImages, 5);
    EXPECT_EQ(m_guard->m_nMirrorImageCount, 5);
    run(CMessageVisualEffect::kMirrorImages, 4);
    EXPECT_EQ(m_guard->m_nMirrorImageCount, 4);
    run(CMessageVisualEffect::kBlur, 1);
    EXPECT_EQ(m_guard->m_bBlurred, 1);
    run(CMessageVisualEffect::kBlur, 0);
    EXPECT_EQ(m_guard->m_bBlurred, 0);
    // A sanctuary switched on starts its cell again; one already on keeps
    // its place.
    CGameSpriteOverlays& overlays = m_guard->Overlays();
    overlays.m_sanctuaryCell.m_nCurrentSequence = 3;
    overlays.m_sanctuaryCell.m_nCurrentFrame = 2;
    run(CMessageVisualEffect::kSanctuary, 1);
    EXPECT_EQ(m_guard->m_bSanctuary, 1);
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentFrame, 0);
    overlays.m_sanctuaryCell.m_nCurrentFrame = 2;
    run(CMessageVisualEffect::kSanctuary, 1);
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentFrame, 2);
}

TEST_F(CGameSpriteRenderTest, MarkersShowByFeedbackMode)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool selected, forced, hovered;
        bool circle, destination;
    };
    // The member is controllable; the guard is not.
    const Case member[] = {
        {"mode 1 plain", 1, false, false, false, false, false},
        {"mode 1 hovered", 1, false, false, true, true, true},
        {"mode 2 unselected", 2, false, false, false, false, false},
        {"mode 2 highlighted", 2, false, true, false, true, false},
        {"mode 2 selected", 2, true, false, false, true, true},
        {"mode 3", 3, false, false, false, true, false},
        {"mode 6 selected", 6, true, false, false, true, true},
        {"mode 7", 7, true, false, false, false, false},
    };
    for (const auto& c : member) {
        m_member->m_bSelected = c.selected;
        bool circle = false, destination = false;
        m_member->GetMarkersShown(c.mode, c.forced, c.hovered, circle, destination);
        EXPECT_EQ(circle, c.circle) << c.name;
        EXPECT_EQ(destination, c.destination) << c.name;
    }
    const Case guard[] = {
        {"mode 3 plain", 3, false, false, false, false, false},
        {"mode 3 hovered", 3, false, false, true, true, false},
        {"mode 4 plain", 4, false, false, false, false, false},
        {"mode 5: enemies always", 5, false, false, false, true, false},
        {"mode 6", 6, false, false, false, true, false},
    };
    for (const auto& c : guard) {
        bool circle = false, destination = false;
        m_guard->GetMarkersShown(c.mode, c.forced, c.hovered, circle, destination);
        EXPECT_EQ(circle, c.circle) << c.name;
        EXPECT_EQ(destination, c.destination) << c.name;
    }

    // The mode itself: a light cut-scene 1, the player's pause 6, the
    // option (7 reads as 5).
    m_game->m_options.m_guiFeedBackLevel = 7;
    EXPECT_EQ(CGameSprite::GetFeedbackMode(), 5);
    m_game->m_options.m_guiFeedBackLevel = 2;
    EXPECT_EQ(CGameSprite::GetFeedbackMode(), 2);
    m_app->m_pScreenWorld->m_bPaused = 1;
    m_app->m_pScreenWorld->m_bPausedByPlayer = 1;
    EXPECT_EQ(CGameSprite::GetFeedbackMode(), 6);
    m_game->m_nGameInputState = CVasGame::kInputCutSceneAll;
    EXPECT_EQ(CGameSprite::GetFeedbackMode(), 1);
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    m_app->m_pScreenWorld->m_bPaused = m_app->m_pScreenWorld->m_bPausedByPlayer = 0;

    // The destination marker draws only with a destination.
    m_game->m_options.m_guiFeedBackLevel = 6;
    m_member->Select();
    const CPoint destination(120, 200);
    // Held from the start, it is drawn as the marked arcs, which cover the
    // diagonals of its ellipse.
    const auto arcs = [&] {
        int changed = 0;
        for (int32_t dy = -10; dy <= 10; ++dy)
            for (int32_t dx = 12; dx <= 19; ++dx)
                changed += m_gl->PixelAt(destination.x + dx, destination.y + dy) != m_gl->PixelAt(destination.x + dx, 20);
        return changed;
    };
    Frame();
    EXPECT_EQ(arcs(), 0);
    m_member->m_destinationMarker = destination;
    m_member->m_destinationCircle.UpdateColor(*m_member);
    Frame();
    EXPECT_GT(arcs(), 0);
}

TEST_F(CGameSpriteRenderTest, LocatorArrowsPointAtMembersOffTheView)
{
    CRect visible(0, 0, 256, 256);
    const struct {
        CPoint at;
        int32_t direction;
        CPoint edge;
    } directions[] = {
        {{64, 400}, 6, {64, 255}}, {{64, -40}, 2, {64, 0}},   {{300, 100}, 0, {255, 100}},
        {{-30, -30}, 3, {0, 0}},   {{-30, 100}, 4, {0, 100}}, {{-30, 300}, 5, {0, 255}},
        {{300, -5}, 1, {255, 0}},  {{300, 300}, 7, {255, 255}}, {{64, 100}, -1, {0, 0}},
    };
    for (const auto& d : directions) {
        m_member->m_position = d.at;
        CPoint edge(0, 0);
        EXPECT_EQ(m_member->GetLocatorDirection(visible, edge), d.direction) << d.at.x << "," << d.at.y;
        if (d.direction >= 0) {
            EXPECT_EQ(edge, d.edge) << d.direction;
        }
    }

    // Below the view: the arrow sits on the bottom edge above the member.
    m_member->Select();
    m_member->m_position = CPoint(64, 400);
    // Tinted by the circle colour, or red while the damage flash shows.
    m_member->m_hitMarkerColor = 0x0000FF;
    const auto arrow = [&] {
        Frame();
        const uint32_t tint = m_member->IsDamageFlashing() ? 0x0000FFu : m_member->GetCircleColor();
        return Near(m_gl->PixelAt(64, 250), tint, 8);
    };
    const struct {
        int32_t level;
        bool hovered, flashing;
        bool shown;
    } levels[] = {
        {4, false, false, true}, {3, false, false, false}, {3, true, false, true}, {3, false, true, true},
        {2, true, false, false}, {2, false, true, true},   {1, true, true, false},
    };
    for (const auto& l : levels) {
        m_game->m_options.m_nLocatorFeedbackLevel = l.level;
        m_area->m_hoverObjectId = l.hovered ? m_member->m_id : -1;
        m_member->m_bHitMarker = l.flashing;
        m_member->m_nHitMarkerCountdown = l.flashing ? 5 : 0;
        m_app->m_nUpdateCount = 12;  // the flash's shown half
        EXPECT_EQ(arrow(), l.shown) << l.level << l.hovered << l.flashing;
    }
    m_area->m_hoverObjectId = -1;
    m_member->m_bHitMarker = 0;
    m_member->m_nHitMarkerCountdown = 0;
    // The dead have none; nor does anybody outside the party.
    m_game->m_options.m_nLocatorFeedbackLevel = 4;
    m_member->m_derivedState = CGameSprite::kStateDead;
    EXPECT_FALSE(arrow());
    m_member->m_derivedState = 0;
    EXPECT_TRUE(arrow());

    // A right sidebar (80 pixels at zoom 1) hides the member beside it: the
    // arrow points east from the sidebar's edge.
    m_member->m_position = CPoint(220, 100);
    Frame();
    EXPECT_FALSE(Near(m_gl->PixelAt(175, 95), m_member->GetCircleColor(), 8));
    ASSERT_EQ(luaL_dostring(PellixGetLua(), "sidebarVisible = { RIGHT = 1 }"), LUA_OK);
    const CRect narrowed = CGameSprite::GetLocatorVisibleRect(m_area->m_view);
    EXPECT_EQ(narrowed.right, 176);
    CPoint edge;
    EXPECT_EQ(m_member->GetLocatorDirection(narrowed, edge), 0);
    Frame();
    EXPECT_TRUE(Near(m_gl->PixelAt(172, 95), m_member->GetCircleColor(), 8)) << std::hex << m_gl->PixelAt(172, 95);
    luaL_dostring(PellixGetLua(), "sidebarVisible = nil");
}

// Overlays are drawn through the area view's effect buffer over the body:
// only the first protection that is on shows, and the damage visual's cell
// sits at the feet, or at the body's middle when raised.
TEST_F(CGameSpriteRenderTest, OneProtectionShowsAndTheDamageVisualSitsAtTheFeetOrMiddle)
{
    CGameSpriteOverlays& o = m_guard->Overlays();
    o.m_sanctuaryCell.SetResRef("SANCT");
    o.m_minorGlobeCell.SetResRef("GLOBE");
    // Inside the 40-pixel overlays, beside the body's 20-pixel square.
    const CPoint spot(kGuardAt.x - 15, kGuardAt.y - 10);
    const auto pixel = [&](bool sanctuary, bool globe) {
        m_guard->m_bSanctuary = sanctuary;
        m_guard->m_bMinorGlobe = globe;
        Frame();
        return m_gl->PixelAt(spot.x, spot.y);
    };
    const uint32_t none = pixel(false, false);
    const uint32_t sanctuary = pixel(true, false);
    const uint32_t globe = pixel(false, true);
    EXPECT_NE(sanctuary, none);
    EXPECT_NE(globe, none);
    EXPECT_NE(globe, sanctuary);
    EXPECT_EQ(pixel(true, true), sanctuary);
    m_guard->m_bSanctuary = m_guard->m_bMinorGlobe = 0;

    // The damage visual: a two-frame cell of 10 pixels, at its first frame.
    o.m_damageCell.SetResRef("HITCELL");
    o.m_nSprayEndCounter = 5;
    o.m_nDamageHeight = 40;
    const CPoint feet(kGuardAt.x, kGuardAt.y - 4), middle(kGuardAt.x, kGuardAt.y - 24);
    o.m_nSprayEndCounter = 0;
    Frame();
    const uint32_t plainFeet = m_gl->PixelAt(feet.x, feet.y), plainMiddle = m_gl->PixelAt(middle.x, middle.y);
    const struct {
        uint32_t flags;
        bool atFeet, atMiddle;
    } visuals[] = {{0, true, false}, {8, false, true}};
    for (const auto& v : visuals) {
        o.m_nSprayEndCounter = 5;
        o.m_nDamageFlags = v.flags;
        o.m_damageCell.SequenceSet(0);
        o.m_damageCell.FrameSet(0);
        Frame();
        EXPECT_EQ(m_gl->PixelAt(feet.x, feet.y) != plainFeet, v.atFeet) << v.flags;
        EXPECT_EQ(m_gl->PixelAt(middle.x, middle.y) != plainMiddle, v.atMiddle) << v.flags;
    }
    // At the end of its sequence it is gone.
    o.m_nDamageFlags = 0;
    o.m_damageCell.FrameSet(1);
    Frame();
    EXPECT_EQ(m_gl->PixelAt(feet.x, feet.y), plainFeet);
}

// Statistics that take a creature out of view, and what keeps its health
// bar away.
TEST_F(CGameSpriteRenderTest, StatisticsHideTheBodyAndTheBarKeepsToCombat)
{
    CEffectiveStats& stats = m_guard->GetActiveStats();
    for (int32_t CEffectiveStatsBlock::*stat : {&CEffectiveStatsBlock::m_summonDisable, &CEffectiveStatsBlock::m_doNotDraw}) {
        stats.*stat = 1;
        Draw(m_guard);
        EXPECT_FALSE(Lit(BodyAt(kGuardAt)));
        stats.*stat = 0;
    }
    Draw(m_guard);
    EXPECT_TRUE(Lit(BodyAt(kGuardAt)));
    // No circle: neither clickable nor ringed.
    stats.m_disableCircle = 1;
    EXPECT_FALSE(m_guard->IsOver(kGuardAt));
    stats.m_disableCircle = 0;

    stats.m_maxHitPoints = 100;
    m_guard->m_nHitPoints = 60;
    m_area->m_combatCounter = 0;
    EXPECT_TRUE(m_guard->ShowsHealthBar());
    const struct {
        const char* name;
        int32_t combatUI;
        bool mapScreen;
        int16_t hitPoints;
        int32_t counter, counter2;
        bool shown;
    } bars[] = {
        {"in combat", 1, false, 60, 0, 0, true},
        {"combat UI off", 0, false, 60, 0, 0, false},
        {"map screen", 1, true, 60, 0, 0, false},
        {"no hit points", 1, false, 0, 0, 0, false},
        {"long after combat", 1, false, 60, -45, 0, false},
        {"just after combat", 1, false, 60, -45, 1, true},
        {"at the edge of combat", 1, false, 60, -44, 0, true},
    };
    for (const auto& b : bars) {
        m_game->m_options.m_nCombatUI = b.combatUI;
        m_app->SelectEngine(b.mapScreen ? static_cast<CWarp*>(m_app->m_pScreenMap) : m_app->m_pScreenWorld);
        m_guard->m_nHitPoints = b.hitPoints;
        m_area->m_combatCounter = b.counter;
        m_area->m_combatCounter2 = b.counter2;
        EXPECT_EQ(m_guard->ShowsHealthBar(), b.shown) << b.name;
    }
    m_app->SelectEngine(m_app->m_pScreenWorld);
}

// Images 2, 4, 6, 0 and 1 are queued before the body, 7, 5 and 3 after it;
// each stands at its offset from the body.
TEST_F(CGameSpriteRenderTest, MirrorImagesQueueBehindAndInFrontOfTheBody)
{
    m_member->m_nMirrorImageCount = 8;
    DrawResetState();
    const int first = DrawGetVertexTotal();
    m_member->Render();
    // Every body or image is one textured quad of two triangles: its
    // top-left corner, in queuing order.
    std::vector<CPoint> corners;
    const DrawVertexData* vertices = DrawGetVertices();
    for (int i = first; i + 6 <= DrawGetVertexTotal(); i += 6) {
        CPoint corner(vertices[i].x, vertices[i].y);
        for (int k = 1; k < 6; ++k)
            corner = CPoint(std::min<int32_t>(corner.x, vertices[i + k].x), std::min<int32_t>(corner.y, vertices[i + k].y));
        corners.push_back(corner);
    }
    DrawFlush();
    ASSERT_EQ(corners.size(), 9u);
    const CPoint body = corners[5];
    const CPoint offsets[8] = {{-25, 0}, {25, 0}, {0, -25}, {0, 25}, {-18, -18}, {18, 18}, {18, -18}, {-18, 18}};
    const int order[9] = {2, 4, 6, 0, 1, -1, 7, 5, 3};
    for (int i = 0; i < 9; ++i)
        if (order[i] >= 0) {
            EXPECT_EQ(corners[size_t(i)] - body, offsets[order[i]]) << "queued " << i << ", image " << order[i];
        }
}

// In arena mode another player's member gets no locator arrow; the
// player's own members keep theirs.
TEST_F(CGameSpriteRenderTest, ArenaModeDropsArrowsOfOtherPlayersMembers)
{
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    m_game->m_options.m_nLocatorFeedbackLevel = 4;
    m_member->Select();
    m_member->m_position = CPoint(64, 400);
    network->m_nSessionState = 1;
    SetSessionSlot(*network, 0, 5, "Host");
    SetLocalSlot(*network, 0);
    const struct {
        int32_t controller;
        bool arena, shown;
    } cases[] = {{5, true, true}, {9, false, true}, {9, true, false}};
    for (const auto& c : cases) {
        m_member->m_controllerPlayer = c.controller;
        m_game->m_bDeathmatch = c.arena;
        Frame();
        EXPECT_EQ(Near(m_gl->PixelAt(64, 250), m_member->GetCircleColor(), 8), c.shown) << c.controller << c.arena;
    }
    network->m_nSessionState = 0;
    m_game->m_bDeathmatch = 0;
}

// The pointer over a creature: another player's member, a pending spell
// pick and the greyed pointers of a pick that cannot take this creature.
TEST_F(CGameSpriteRenderTest, PointerForOtherPlayersAndPicks)
{
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    CVidDisplay& display = m_app->GetDisplay()->m_vid;
    m_member->Select();
    m_game->m_cButtonArray.m_nState = 1;
    const int32_t tooltips = m_game->m_options.m_toolTips;
    m_game->m_options.m_toolTips = 99;
    const struct {
        const char* name;
        CGameSprite* creature;
        bool otherPlayers, arena;
        int16_t mode;
        uint8_t number;
        int32_t cursor;
        bool greyed;
    } cases[] = {
        {"another player's member", m_member, true, false, 0, 0, 46, false},
        // In arena mode it is somebody to talk to like any other.
        {"another player's member in arena mode", m_member, true, true, 0, 0, 18, false},
        {"spell pick without a pointer of its own", m_guard, false, false, 1, 255, 20, false},
        {"attack pick on the only one selected", m_member, false, false, 2, 12, 12, true},
        {"attack pick on another", m_guard, false, false, 2, 12, 12, false},
        {"protect pick on a selected one", m_member, false, false, 2, 36, 40, true},
        {"protect pick on an unselected one", m_guard, false, false, 2, 40, 40, false},
    };
    SetSessionSlot(*network, 0, 5, "Host");
    SetLocalSlot(*network, 0);
    for (const auto& c : cases) {
        network->m_nSessionState = c.otherPlayers ? 1 : 0;
        m_member->m_controllerPlayer = c.otherPlayers ? 9 : 5;
        m_game->m_bDeathmatch = c.arena;
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.number;
        cursor->SetCursor(99, true, -1);
        cursor->SetGreyed(false);
        c.creature->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.name;
        EXPECT_EQ((display.m_nPointerFlags & int32_t(kCursorGreyFlags)) != 0, c.greyed) << c.name;
    }
    network->m_nSessionState = 0;
    m_game->m_bDeathmatch = 0;
    m_game->m_nActionMode = 0;
    m_game->m_nCursorNumber = 255;
    cursor->SetGreyed(false);

    // A bystander's tooltip is its name alone, whatever its hit points.
    m_game->m_options.m_toolTips = tooltips;
    CAIObjectType bystander = m_guard->GetAIType();
    bystander.m_ea = 128;
    m_guard->SetAIType(bystander, 0);
    m_guard->m_sName = "Orla";
    m_guard->m_baseStats.m_name = 0xFFFFFFFF;
    m_guard->m_baseStats.m_apparentName = 0xFFFFFFFF;
    m_guard->m_nHitPoints = 3;
    m_guard->UpdateHealthTooltip();
    EXPECT_STREQ(cursor->m_toolTip.m_text.GetString(), "Orla");
}

// The bar's colours, its pulse at a quarter of the hit points or less, and
// its size, which stops at 19 x 11 segments for large creatures.
TEST_F(CGameSpriteRenderTest, HealthBarColourPulseAndSize)
{
    CObjectMarker* marker = Overlay();
    ASSERT_NE(marker, nullptr);
    m_area->m_combatCounter = 0;
    m_guard->GetActiveStats().m_maxHitPoints = 100;
    m_guard->m_nHitPoints = 100;
    m_member->m_nHitPoints = 0;  // no bar of its own in the way
    const CPoint top(kGuardAt.x - 20, kGuardAt.y - 20 - 2);  // in the first segment
    const auto colour = [&] {
        Draw(marker);
        return m_gl->PixelAt(top.x, top.y);
    };
    const struct {
        const char* what;
        uint8_t ea;
        bool hovered, highlights;
        uint32_t rgb;
    } colours[] = {
        {"enemy", 255, false, false, 0x1700AF},  {"EA 28", 28, false, false, 0x1700AF},
        {"ally", 2, false, false, 0x40A85D},     {"EA 29", 29, false, false, 0xFFFF40},
        {"hovered", 255, true, true, 0xFFCC80},  {"hovered without highlights", 255, true, false, 0x1700AF},
    };
    uint32_t previous = 0;
    for (const auto& c : colours) {
        CAIObjectType type = m_guard->GetAIType();
        type.m_ea = c.ea;
        m_guard->SetAIType(type, 0);
        m_area->m_hoverObjectId = c.hovered ? m_guard->m_id : -1;
        m_game->m_options.m_bUseCharacterHighlights = c.highlights;
        EXPECT_EQ(m_guard->GetHealthBarColor(), c.rgb) << c.what;
        // And the bar drawn changes with it.
        const uint32_t pixel = colour();
        if (previous != 0 && c.rgb != 0x1700AF) {
            EXPECT_NE(pixel, previous) << c.what;
        }
        previous = pixel;
    }
    m_area->m_hoverObjectId = -1;
    CAIObjectType enemy = m_guard->GetAIType();
    enemy.m_ea = 255;
    m_guard->SetAIType(enemy, 0);

    // 24 %: brighter than at 25 % and changing with the clock; 25 % is
    // steady.
    m_guard->m_nHitPoints = 25;
    const uint32_t steady = colour();
    PellixFreezeTicks(1300);
    EXPECT_EQ(colour(), steady);
    m_guard->m_nHitPoints = 24;
    const uint32_t pulse1 = colour();
    PellixFreezeTicks(1000);
    const uint32_t pulse2 = colour();
    EXPECT_NE(pulse1, pulse2);
    EXPECT_GT(int(pulse1 & 0xFF) + int(pulse1 >> 8 & 0xFF), int(steady & 0xFF) + int(steady >> 8 & 0xFF));

    // Personal space 3: segments 10 wide, the bar 50 across; 15 would give
    // 30, but the segments stop at 19 wide.
    m_guard->m_nHitPoints = 100;
    const auto reach = [&] {
        Draw(marker);
        int right = kGuardAt.x;
        while (right < 255 && m_gl->PixelAt(right + 1, kGuardAt.y - 20) != 0xFF000000u)
            ++right;
        return right - kGuardAt.x;
    };
    EXPECT_NEAR(reach(), 25, 2);
    m_guard->m_pAnimation->m_personalSpace = 15;
    EXPECT_NEAR(reach(), 47, 2);
    m_guard->m_pAnimation->m_personalSpace = 3;
}
