// Creatures drawn in a loaded area on a real GL context and read back: the
// creature and area files, the animation INI and body cell, the tile set and
// the light, height and search maps are written by the data kit and read by
// the real resource manager; the area's own frame (RenderWithOverlays) draws
// the tiles, the bodies and the selection circles. Clicks go through the
// area's pointer handling.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/CGameCursor.h"

#include "pellix/base/PellixClock.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr uint32_t kLight = 0x4080C0;   // red C0, green 80, blue 40 (red low)
constexpr uint32_t kGround = 0x808080;
constexpr uint32_t kBody = 0xFFFFFF;
const CPoint kMemberAt(64, 100);
const CPoint kGuardAt(180, 100);

// Pixels read back are 0xAABBGGRR: the colour word plus alpha.
bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 4)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

std::string Bitmap(int width, int height, int bits, uint32_t colour, uint8_t index)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0);
    // The bitmap palette is 0x00RRGGBB.
    image.palette[index] = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    image.pixels.assign(size_t(width) * height, index);
    return datakit::WriteBmp(image);
}

datakit::AreaRecord Actor(const CPoint& at, const std::string& creature)
{
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).Text(0x80, creature, 8);
    return actor;
}

} // namespace

class CGameSpriteRenderTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7100", {"1"});
        Override("MASTAREA.2da", master.Build());
        datakit::WedOverlay ground{4, 4, "AR7100"};
        for (uint16_t i = 0; i < 16; ++i) {
            datakit::WedTileEntry entry;
            entry.lookupStart = i;
            ground.entries.push_back(entry);
            ground.lookup.push_back(0);
        }
        Override("AR7100.wed", datakit::WedFile({ground}, 0));
        datakit::TisTile tile;
        tile.palette.assign(256, 0);
        tile.palette[0] = kGround;
        tile.pixels.assign(64 * 64, 0);
        Override("AR7100.tis", datakit::WriteTisTiles({tile}));
        Override("AR7100LM.bmp", Bitmap(16, 16, 8, kLight, 3));
        Override("AR7100HT.bmp", Bitmap(16, 22, 8, 0x808080, 8));  // height 8: no offset
        Override("AR7100SR.bmp", Bitmap(16, 22, 4, 0x808080, 1));
        // A party member and a hostile guard, each a 20-pixel white square
        // standing on its foot point.
        for (const auto& [id, cell] : {std::pair<uint16_t, std::string>{0x4001, "BODYA"}, {0x4002, "BODYB"}}) {
            datakit::AnimationIni ini;
            ini.resref = cell;
            Override(datakit::AnimationIniName(id) + ".ini", datakit::WriteAnimationIni(ini));
            Override(cell + ".cev", datakit::WriteSolidBodyCell(20, kBody));
        }
        datakit::CreatureFile member;
        member.ea = 2;
        member.animation = 0x4001;
        member.name = 0xFFFFFFFF;
        Override("MEMBER.cre", datakit::WriteCreatureFile(member));
        datakit::CreatureFile guard;
        guard.ea = 255;
        guard.animation = 0x4002;
        Override("GUARD.cre", datakit::WriteCreatureFile(guard));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        // The options as the program reads them (the tap's snap radius).
        m_game->ReadGameOptions();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        PellixFreezeTicks(1000);

        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7100";
        m_game->m_gameAreas[0] = m_area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7100", 8).Text(0x94, "AR7100", 8);
        writer.Section(datakit::AreaSection::Actors, {Actor(kMemberAt, "MEMBER"), Actor(kGuardAt, "GUARD")});
        m_image = writer.Image();
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_game->SetVisibleAreaIndex(0);
        m_area->SortDrawLists();
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, 256, 256)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
        m_member = Find(kMemberAt);
        m_guard = Find(kGuardAt);
        ASSERT_TRUE(m_member && m_guard);
        ASSERT_NE(m_member->m_pAnimation, nullptr);
        m_game->m_characters[0] = m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        // Every cell explored and in sight of viewer 0: no fog over the
        // ground.
        for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < m_area->m_visibility.GetWidth(); ++x)
                Sight(CPoint(x * 32, y * 32), 0x8001);
        for (CGameSprite* creature : {m_member, m_guard}) {
            creature->m_subclassCounter = 8;
            if (auto* marker = Marker())
                marker->AddId(creature->m_id);
        }
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    CGameSprite* Find(const CPoint& at)
    {
        for (POSITION pos = m_area->m_frontList.GetHeadPosition(); pos;) {
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(pos))),
                                               &object);
            if (object && object->GetObjectType() == CGameObject::kTypeCreature && object->m_position == at)
                return static_cast<CGameSprite*>(object);
        }
        return nullptr;
    }
    CObjectMarker* Marker()
    {
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(m_area->m_frontMarkerId), &object);
        return dynamic_cast<CObjectMarker*>(object);
    }
    void Sight(const CPoint& at, uint16_t bits) { m_area->m_visibility.SetCellAt(at, bits); }
    void Frame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_area->RenderWithOverlays();
        DrawFlush();
    }
    // The creature alone, as the area's draw lists call it, over black.
    void Draw(CGameObject* object)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        DrawFlush();
    }
    // The middle of a body standing at the point.
    uint32_t BodyAt(const CPoint& at) const { return m_gl->PixelAt(at.x, at.y - 10); }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_member = nullptr;
    CGameSprite* m_guard = nullptr;
    std::unique_ptr<GLContext> m_gl;
    std::string m_image;
};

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
    CObjectMarker* marker = Marker();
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
        int32_t cursor;
    } cases[] = {
        {"own member", m_member, 0, 8, 0},
        {"enemy", m_guard, 0, 8, 12},
        {"unseen enemy: the ground", m_guard, 0, 0, 4},
        {"formation move", m_guard, 3, 8, 16},
    };
    for (const auto& c : cases) {
        m_game->m_nActionMode = c.mode;
        c.creature->m_subclassCounter = c.seen;
        cursor->SetCursor(99, true, -1);
        c.creature->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.name;
        c.creature->m_subclassCounter = 8;
    }
    m_game->m_nActionMode = 0;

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
