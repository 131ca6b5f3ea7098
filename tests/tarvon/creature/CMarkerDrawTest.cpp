// Circles drawn on the real GL context and read back: the plain ellipse or
// ring, the marked arcs or brackets, the speaking pulse, the creature under
// the pointer, and the two marker objects of a loaded area.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/DrawInspect.h"
#include "tarvon/creature/CGameChunk.h"
#include "tarvon/creature/CMarker.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tools/datakit/IniWriter.h"

#include <gtest/gtest.h>

#include <memory>

class CMarkerDrawTest : public CreatureDrawTest {
protected:
    void SetUp() override
    {
        CreatureDrawTest::SetUp();
        m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
    }
    // One marker drawn alone over black.
    void Shape(CMarker& marker, const CPoint& at, int32_t rx, int32_t ry)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        marker.DrawShape(m_area->m_view, at, rx, ry);
        DrawFlush();
    }
    void Circle(CGameSprite& creature)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        creature.m_targetMarker.Render(creature);
        DrawFlush();
    }
    bool Lit(int32_t x, int32_t y) const
    {
        const uint32_t pixel = m_gl->PixelAt(x, y);
        return (pixel & 0xFF) > 0x40 || (pixel >> 8 & 0xFF) > 0x40 || (pixel >> 16 & 0xFF) > 0x40;
    }
    // Anything lit in the square of half-size r around the point.
    bool LitNear(int32_t x, int32_t y, int32_t r = 2) const
    {
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx)
                if (Lit(x + dx, y + dy))
                    return true;
        return false;
    }
    bool AnyLit() const
    {
        for (int32_t y = 0; y < 256; y += 1)
            for (int32_t x = 0; x < 256; x += 1)
                if (Lit(x, y))
                    return true;
        return false;
    }
    const CPoint m_at{128, 128};
};

TEST_F(CMarkerDrawTest, PlainEllipseAndMarkedArcs)
{
    ASSERT_EQ(m_member->m_pAnimation->GetEllipseRect(), CRect(-22, -12, 22, 12));
    CMarker marker;
    marker.m_rgbColor = 0x00FF00;
    Shape(marker, m_at, 22, 12);
    EXPECT_TRUE(Lit(m_at.x + 22, m_at.y));
    EXPECT_TRUE(Lit(m_at.x, m_at.y + 12));
    EXPECT_FALSE(Lit(m_at.x, m_at.y));
    marker.ChangeHold(0);
    Shape(marker, m_at, 22, 12);
    // The arcs leave the ends of both axes free and cover the diagonals.
    EXPECT_FALSE(Lit(m_at.x + 22, m_at.y));
    EXPECT_FALSE(Lit(m_at.x - 22, m_at.y));
    EXPECT_TRUE(LitNear(m_at.x + 16, m_at.y - 8) || LitNear(m_at.x + 16, m_at.y + 8));
    EXPECT_TRUE(LitNear(m_at.x - 16, m_at.y - 8) || LitNear(m_at.x - 16, m_at.y + 8));
    // A marker that is neither plain nor marked draws nothing.
    marker.m_bUnmarked = 2;
    Shape(marker, m_at, 22, 12);
    EXPECT_FALSE(AnyLit());
}

TEST_F(CMarkerDrawTest, ClassicRingAndBrackets)
{
    m_game->m_options.m_bClassicSelectionCircles = 1;
    CMarker marker;
    marker.m_rgbColor = 0x00FF00;
    Shape(marker, m_at, 22, 12);
    // The ring is 0.8 as high as wide: 17, not the ellipse's 12.
    EXPECT_TRUE(LitNear(m_at.x, m_at.y + 17, 1));
    EXPECT_FALSE(LitNear(m_at.x, m_at.y + 12, 1));
    EXPECT_TRUE(LitNear(m_at.x + 22, m_at.y, 1));
    marker.ChangeHold(0);
    Shape(marker, m_at, 22, 12);
    EXPECT_TRUE(AnyLit());
    EXPECT_EQ(marker.m_brackets.m_outerX, 22);
    EXPECT_EQ(marker.m_brackets.m_outerY, 12);
    EXPECT_EQ(marker.m_brackets.m_innerX, 20);
    EXPECT_EQ(marker.m_brackets.m_innerY, 15);
    EXPECT_EQ(marker.m_brackets.m_x, m_at.x);
    // The clock at 1000 ms: phase 1000 / 64 % 8 = 7, folded to 1.
    EXPECT_EQ(marker.m_brackets.m_phase, 1);
    EXPECT_EQ(marker.m_brackets.m_phaseY, 0);
    // A body without an ellipse still gets brackets of 17 x 9.
    Shape(marker, m_at, 0, 0);
    EXPECT_TRUE(AnyLit());
    EXPECT_EQ(marker.m_brackets.m_outerX, 17);
    EXPECT_EQ(marker.m_brackets.m_outerY, 9);
}

TEST_F(CMarkerDrawTest, PulseWidensWithTheUpdateCounter)
{
    CMarker marker;
    marker.m_rgbColor = 0xFFFFFF;
    marker.m_bPulse = 1;
    g_pTarvonPellix->m_nUpdateCount = 0;
    Shape(marker, m_at, 22, 12);
    EXPECT_TRUE(Lit(m_at.x + 22, m_at.y));
    EXPECT_FALSE(Lit(m_at.x + 26, m_at.y));
    EXPECT_FALSE(Lit(m_at.x, m_at.y + 15));
    // Counter 8: (8 / 2) % 8 = 4, so 4 wider and 3 higher.
    g_pTarvonPellix->m_nUpdateCount = 8;
    Shape(marker, m_at, 22, 12);
    EXPECT_TRUE(Lit(m_at.x + 26, m_at.y));
    EXPECT_FALSE(Lit(m_at.x + 22, m_at.y));
    EXPECT_TRUE(Lit(m_at.x, m_at.y + 15));
    EXPECT_FALSE(Lit(m_at.x, m_at.y + 11));
}

TEST_F(CMarkerDrawTest, TheCreatureUnderThePointerIsDrawnMarkedOnce)
{
    m_member->m_targetMarker.m_rgbColor = 0x00FF00;
    Circle(*m_member);
    EXPECT_TRUE(Lit(kMemberAt.x + 22, kMemberAt.y));
    m_area->m_hoverTargetId = m_member->m_id;
    Circle(*m_member);
    EXPECT_FALSE(Lit(kMemberAt.x + 22, kMemberAt.y)) << "drawn as the arcs";
    EXPECT_TRUE(AnyLit());
    EXPECT_EQ(m_member->m_targetMarker.m_bUnmarked, 1);
    EXPECT_EQ(m_member->m_targetMarker.m_nHolders, 0);
    // Held by another, it stays held afterwards.
    m_member->m_targetMarker.ChangeHold(0);
    Circle(*m_member);
    EXPECT_EQ(m_member->m_targetMarker.m_bUnmarked, 0);
    EXPECT_EQ(m_member->m_targetMarker.m_nHolders, 1);
    m_member->m_targetMarker.ChangeHold(1);
    m_area->m_hoverTargetId = -1;

    // A disabled summoning hides it.
    m_member->GetActiveStats().m_summonDisable = 1;
    Circle(*m_member);
    EXPECT_FALSE(AnyLit());
    m_member->GetActiveStats().m_summonDisable = 0;
    // A radius of 0 draws nothing in either style.
    CMarker marker;
    marker.m_rgbColor = 0x00FF00;
    Shape(marker, m_at, 0, 12);
    EXPECT_FALSE(AnyLit());
    marker.ChangeHold(0);
    Shape(marker, m_at, 22, 0);
    EXPECT_FALSE(AnyLit());
}

// The marker objects of the loaded area: which listed ids they draw, what
// each draws, and how they leave.
class CObjectMarkerTest : public CMarkerDrawTest {
protected:
    // The vertices one drawing of the marker queues.
    int Drawn(CObjectMarker& marker)
    {
        DrawResetState();
        DrawFlush();
        const int before = DrawGetVertexTotal();
        marker.Render();
        const int queued = DrawGetVertexTotal() - before;
        DrawFlush();
        return queued;
    }
    static void List(CObjectMarker& marker, std::initializer_list<int32_t> ids)
    {
        marker.m_ids.RemoveAll();
        for (int32_t id : ids)
            marker.AddId(id);
    }
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
};

TEST_F(CObjectMarkerTest, DrawsOnlyPresentSeenCreaturesOfItsArea)
{
    CObjectMarker* marker = Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_bOverlay, 0);
    EXPECT_EQ(marker->GetObjectType(), 64);
    m_member->m_targetMarker.m_rgbColor = 0x00FF00;
    List(*marker, {m_member->m_id});
    const int once = Drawn(*marker);
    ASSERT_GT(once, 0);
    List(*marker, {m_member->m_id, m_member->m_id});
    EXPECT_EQ(Drawn(*marker), 2 * once) << "an id listed twice draws twice";

    CGameArea elsewhere(5);
    const struct {
        const char* what;
        uint8_t CGameSprite::*flag;
        int32_t listed;
    } skipped[] = {
        {"an id that does not resolve", nullptr, int32_t(0x7FF00123)},
        {"another object", nullptr, m_area->m_flightMarkerId},
        {"inactive", &CGameSprite::m_bActive, 0},
        {"off its schedule", &CGameSprite::m_bActiveNow, 0},
        {"imprisoned", &CGameSprite::m_bActiveAI, 0},
    };
    for (const auto& s : skipped) {
        List(*marker, {s.flag ? m_member->m_id : s.listed});
        if (s.flag)
            m_member->*s.flag = 0;
        EXPECT_EQ(Drawn(*marker), 0) << s.what;
        if (s.flag)
            m_member->*s.flag = 1;
    }
    List(*marker, {m_member->m_id});
    m_member->m_subclassCounter = 0;
    EXPECT_EQ(Drawn(*marker), 0) << "not seen";
    m_member->m_subclassCounter = 8;
    m_member->m_area = &elsewhere;
    EXPECT_EQ(Drawn(*marker), 0) << "in another area";
    m_member->m_area = m_area;
    EXPECT_EQ(Drawn(*marker), once);
}

TEST_F(CObjectMarkerTest, CircleMarkerDrawsCirclesAndTheOverlayBars)
{
    CObjectMarker* circles = Marker();
    CObjectMarker* overlay = Overlay();
    ASSERT_TRUE(circles && overlay);
    EXPECT_EQ(overlay->m_bOverlay, 1);
    // The guard in combat with a health bar, and a red circle.
    m_area->m_combatCounter = 0;
    m_guard->GetActiveStats().m_maxHitPoints = 100;
    m_guard->m_nHitPoints = 100;
    m_member->m_nHitPoints = 0;
    m_guard->m_targetMarker.UpdateColor(*m_guard);
    m_game->m_options.m_guiFeedBackLevel = 6;
    List(*circles, {m_guard->m_id});
    List(*overlay, {m_guard->m_id});
    const CPoint rim(kGuardAt.x + 22, kGuardAt.y);
    const CPoint bar(kGuardAt.x, kGuardAt.y - 21);
    Draw(circles);
    EXPECT_TRUE(Lit(rim.x, rim.y));
    EXPECT_FALSE(Lit(bar.x, bar.y));
    Draw(overlay);
    EXPECT_FALSE(Lit(rim.x, rim.y));
    EXPECT_TRUE(Lit(bar.x, bar.y));
    // Nothing over the bodies once the game is over.
    m_game->m_bGameOverStarted = 1;
    Draw(overlay);
    EXPECT_FALSE(AnyLit());
    m_game->m_bGameOverStarted = 0;
}

TEST_F(CObjectMarkerTest, RegistrationSavingAndLeaving)
{
    uint32_t reason = 0;
    CObjectMarker* circles = Marker();
    ASSERT_NE(circles, nullptr);
    EXPECT_TRUE(circles->CanSaveGame(reason));
    EXPECT_EQ(reason, uint32_t(-1));

    // A registry without serials left refuses: nothing enters the area.
    {
        auto full = std::make_unique<CGameObjectRegistry::State>();
        full->nextSerial = CGameObjectRegistry::kSerialLimit - 1;
        CGameObjectRegistry::ExchangeState(*full);
        CObjectMarker refused;
        const int before = m_area->m_frontList.GetCount() + m_area->m_pendingAdd[DRAW_LIST_FRONT].GetCount();
        const int32_t result = refused.Enter(m_area, CPoint(-1, -1), 0, DRAW_LIST_FRONT);
        CGameObjectRegistry::ExchangeState(*full);
        EXPECT_EQ(result, CGameObjectRegistry::kInvalid);
        EXPECT_EQ(refused.m_area, nullptr);
        EXPECT_EQ(m_area->m_frontList.GetCount() + m_area->m_pendingAdd[DRAW_LIST_FRONT].GetCount(), before);
    }

    // Leaving clears the area's reference, the id and the marker itself.
    for (int32_t* reference : {&m_area->m_flightMarkerId, &m_area->m_frontMarkerId}) {
        const int32_t id = *reference;
        ASSERT_TRUE(Resolves(id));
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(id), &object);
        object->RemoveFromArea();
        EXPECT_EQ(*reference, -1);
        EXPECT_FALSE(Resolves(id));
    }
    // The creatures' markers go nowhere now, and a frame still draws.
    m_area->AddToMarkers(m_member->m_id);
    m_area->RemoveFromMarkers(m_member->m_id);
    Frame();
}

// Chunks and temporals drawn in the loaded area: over explored ground only,
// lit by the light map, half faded below their fade start; a stopped
// temporal is not drawn.
class CGameChunkRenderTest : public CMarkerDrawTest {};

TEST_F(CGameChunkRenderTest, ChunksAndTemporalsDrawLitOverExploredGroundAndFade)
{
    const CPoint at(120, 200);
    const uint8_t colors[7] = {};
    CGameChunk* chunk = CGameChunk::Create(0x4001, colors, CResRef(), m_area, at, CPoint(0, 0), 0,
                                           CGameChunk::Pack(0, 10, 5));
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(chunk->m_animation, nullptr);
    const CPoint body(at.x, at.y - 10);
    Draw(chunk);
    EXPECT_TRUE(creaturedraw::Near(m_gl->PixelAt(body.x, body.y), kLight)) << std::hex << m_gl->PixelAt(body.x, body.y);
    // Fading: below its fade start it is drawn half over the black.
    chunk->m_lifetime = 4;
    Draw(chunk);
    const uint32_t faded = m_gl->PixelAt(body.x, body.y);
    EXPECT_FALSE(creaturedraw::Near(faded, kLight, 16)) << std::hex << faded;
    EXPECT_NE(faded & 0xFFFFFF, 0u) << std::hex << faded;
    chunk->m_lifetime = 10;
    // Nothing over an unexplored cell.
    Sight(at, 0x0001);
    Draw(chunk);
    EXPECT_TRUE(creaturedraw::Near(m_gl->PixelAt(body.x, body.y), 0)) << std::hex << m_gl->PixelAt(body.x, body.y);
    Sight(at, 0x8001);

    CGameTemporal* temporal = CGameTemporal::Create(0x4001, 0, colors, CResRef(), m_area,
                                                    CPoint(at.x * 1024 - 40 * 1024, at.y * 1024), 0,
                                                    CPoint(0, 0), 0xFFFF | uint64_t(2) << 24, DRAW_LIST_FRONT);
    ASSERT_NE(temporal, nullptr);
    const CPoint temporalBody(at.x - 40, at.y - 10);
    Draw(temporal);
    EXPECT_TRUE(creaturedraw::Near(m_gl->PixelAt(temporalBody.x, temporalBody.y), kLight));
    temporal->m_bMoving = 0;
    Draw(temporal);
    EXPECT_TRUE(creaturedraw::Near(m_gl->PixelAt(temporalBody.x, temporalBody.y), 0)) << "stopped: not drawn";
}

// The highlight of the object under the pointer ("Use Character Highlights")
// lifts the body halfway toward white through the outline drawing, so only
// a body drawn with outlines shows it. The body here is of the monster kind,
// which draws with outlines; without them the flag changes nothing.
class CGameChunkHighlightTest : public CMarkerDrawTest {
protected:
    static constexpr uint16_t kOutlinedBody = 0x7F10;
    void MoreFiles() override
    {
        Override(datakit::AnimationIniName(kOutlinedBody) + ".ini",
                 datakit::WriteIni({{"general", {}}, {"monster", {{"resref", "MCHK"}, {"false_color", "0"}}}}));
        const datakit::MarkedCellShape body{63, 1, 20, 20, 10, 19};
        Override("MCHKG1.cev", datakit::WriteMarkedCell(1, body));
        Override("MCHKG2.cev", datakit::WriteMarkedCell(2, body));
    }
};

TEST_F(CGameChunkHighlightTest, HoveredChunksAndTemporalsLightUpOnlyWithOutlines)
{
    const CPoint at(120, 200);
    const uint8_t colors[7] = {};
    // A frame of the area gives its view the display whose effect buffer
    // these bodies are drawn through.
    Frame();
    const struct {
        const char* what;
        bool outlines, hovered, highlights, lifted;
    } cases[] = {
        {"outlined, hovered, highlights on", true, true, true, true},
        {"outlined, hovered, highlights off", true, true, false, false},
        {"outlined, not hovered", true, false, true, false},
        {"no outlines, hovered, highlights on", false, true, true, false},
    };
    for (const auto& c : cases) {
        // The body reads the outline setting when it is made.
        m_game->GetOptions()->m_bUseSpriteOutlines = c.outlines ? 1 : 0;
        m_game->GetOptions()->m_bUseCharacterHighlights = c.highlights ? 1 : 0;
        CGameChunk* chunk = CGameChunk::Create(kOutlinedBody, colors, CResRef(), m_area, at, CPoint(0, 0), 0,
                                               CGameChunk::Pack(0, 10, 5));
        CGameTemporal* temporal = CGameTemporal::Create(kOutlinedBody, 0, colors, CResRef(), m_area,
                                                        CPoint((at.x - 40) * 1024, at.y * 1024), 0, CPoint(0, 0),
                                                        0xFFFF | uint64_t(2) << 24, DRAW_LIST_FRONT);
        ASSERT_TRUE(chunk != nullptr && temporal != nullptr) << c.what;
        ASSERT_EQ(chunk->m_animation->m_bOutline, c.outlines ? 1 : 0) << c.what;
        const struct {
            CGameObject* object;
            CPoint body;
        } drawn[] = {{chunk, CPoint(at.x, at.y - 10)}, {temporal, CPoint(at.x - 40, at.y - 10)}};
        for (const auto& d : drawn) {
            const char* which = d.object == chunk ? "chunk" : "temporal";
            m_area->m_hoverObjectId = -1;
            Draw(d.object);
            const uint32_t plain = m_gl->PixelAt(d.body.x, d.body.y);
            ASSERT_NE(plain & 0xFFFFFF, 0u) << c.what << " " << which << ": the body is drawn";
            // Each channel halfway from the plain body's toward white.
            uint32_t lifted = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t v = plain >> shift & 0xFF;
                lifted |= (v + (255 - v) / 2) << shift;
            }
            m_area->m_hoverObjectId = c.hovered ? d.object->m_id : -1;
            Draw(d.object);
            const uint32_t pixel = m_gl->PixelAt(d.body.x, d.body.y);
            EXPECT_TRUE(creaturedraw::Near(pixel, c.lifted ? lifted : plain, 3))
                << c.what << " " << which << " " << std::hex << pixel << " plain " << plain;
        }
        m_area->m_hoverObjectId = -1;
        chunk->RemoveFromArea();
        temporal->RemoveFromArea();
    }
}
