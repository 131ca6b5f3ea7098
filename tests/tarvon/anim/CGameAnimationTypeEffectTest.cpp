// The effect kind: its built-in rows by id with their scripted rolls, the
// INI that replaces them, facings, the bounding rule with a shadow, the
// per-frame state machines (flames, fallers, storms) and its drawing on a
// real GL context through the area view's effect buffer, from marked cells
// read through the real resources.

#include "tarvon/anim/CGameAnimationTypeEffect.h"

#include "tarvon/area/CAreaView.h"
#include "tarvon/creature/CreatureColors.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"

#include <gtest/gtest.h>

namespace {

using Effect = std::unique_ptr<CGameAnimationTypeEffect>;

struct Made {
    const char* name;
    datakit::MarkedCellShape shape;
};

// Tags 1 to 15 in this order.
const Made kCells[] = {
    {"SPSMPUFF", {6, 2, 8, 8, 4, 7}},    {"SPRING", {1, 4, 8, 8, 4, 7}},      {"SPCHUNKS", {3, 4, 8, 8, 4, 7}},
    {"SPSHADOW", {1, 4, 30, 10, 15, 5}}, {"SPBLOOD", {5, 2, 20, 40, 10, 40}}, {"SPHORPUF", {1, 2, 8, 8, 4, 7}},
    {"SPICESTM", {3, 2, 8, 8, 4, 7}},    {"SPCCOLDL", {9, 2, 8, 8, 4, 7}},    {"SPCSPRA2", {9, 2, 8, 8, 4, 7}},
    {"SPSTRMVA", {1, 2, 8, 8, 4, 7}},    {"SPSTRMVB", {1, 2, 8, 8, 4, 7}},    {"SPRDRASI", {12, 2, 8, 8, 4, 7}},
    {"GREASEH", {1, 1, 20, 20, 10, 19}}, {"SPFLAMES", {1, 2, 8, 8, 4, 7}},    {"WEBENTH", {1, 1, 20, 20, 10, 19}},
};

class CGameAnimationTypeEffectTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        for (size_t i = 0; i < std::size(kCells); ++i)
            Cell(kCells[i].name, int(i) + 1, kCells[i].shape);
        // An effect configured by its INI: the flames' id naming the ring.
        Ini(0x0001, {{"general", {{"walk_sound", "-"}}}, {"effect", {{"resref", "SPRING"}}}});
        Ini(0x0710, {{"general", {{"walk_sound", "-"}}}, {"effect", {{"resref", "GREASEH"}, {"translucent", "1"}}}});
    }
    static Effect MakeEffect(uint16_t id, int32_t facing = 0, std::vector<int> rolls = {},
                             const uint8_t* colors = nullptr)
    {
        Rolls(std::move(rolls));
        return Make<CGameAnimationTypeEffect>(id, facing, colors);
    }
    static int Cycle(const CGameAnimationTypeEffect& e) { return e.m_currentCell->m_nCurrentSequence; }
    static int Frame(const CGameAnimationTypeEffect& e) { return e.m_currentCell->m_nCurrentFrame; }
};

TEST_F(CGameAnimationTypeEffectTest, BuiltInRowsByTheId)
{
    StartDrawing();
    Effect puff = MakeEffect(0x0300);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(Current(*puff), "SPSMPUFF");
    EXPECT_EQ(Cycle(*puff), 0);
    EXPECT_EQ(puff->m_translucent, 1);
    EXPECT_EQ(Cycle(*MakeEffect(0x0305)), 5);
    // The seven colour choices become the rows of its palette, which the
    // cell draws through.
    const uint8_t choices[7] = {10, 11, 12, 13, 14, 15, 16};
    Effect coloured = MakeEffect(0x0300, 0, {}, choices);
    for (int range = 0; range < 7; ++range)
        EXPECT_EQ(coloured->m_palette.m_rangeRows[range], choices[range]) << range;
    ASSERT_NE(coloured->m_palette.m_pEntries, nullptr);
    EXPECT_EQ(coloured->m_cell.m_palette.m_pEntries, coloured->m_palette.m_pEntries);
    EXPECT_EQ(puff->GetColorChunks(), 255);
    EXPECT_STREQ(puff->GetDeathSound(), "");

    // A random frame of four for a roll of half: frame 2.
    Effect ring = MakeEffect(0x0000, 0, {16384});
    EXPECT_EQ(Current(*ring), "SPRING");
    EXPECT_EQ(Frame(*ring), 2);
    EXPECT_STREQ(ring->m_soundRef.GetResRef(), "SPRI");
    EXPECT_EQ(ring->m_lightSource, 1);
    EXPECT_EQ(Current(*ring, 1), "");

    // Chunks: a random group of three, then one random frame for both.
    Effect chunks = MakeEffect(0x0100, 0, {16384, 24576});
    EXPECT_EQ(Current(*chunks), "SPCHUNKS");
    EXPECT_EQ(Current(*chunks, 1), "SPSHADOW");
    EXPECT_EQ(Cycle(*chunks), 1);
    EXPECT_EQ(Frame(*chunks), 3);
    EXPECT_EQ(chunks->m_shadowCell.m_nCurrentFrame, 3);
    EXPECT_EQ(chunks->m_lightSource, 0);

    EXPECT_EQ(Cycle(*MakeEffect(0x0240, 0, {0})), 4);
    EXPECT_EQ(Cycle(*MakeEffect(0x0250, 0, {0})), 0);

    // The puff takes the colour of the second colour choice as its tint.
    const uint8_t colors[7] = {0, 77, 0, 0, 0, 0, 0};
    Effect shown = MakeEffect(0x0520, 0, {0, 0x4000}, colors);
    EXPECT_EQ(Current(*shown), "SPHORPUF");
    EXPECT_EQ(shown->m_cell.GetTintColor(), CreatureColors::GetColor(77));
    EXPECT_EQ(shown->m_bVisible, 1);
    EXPECT_EQ(MakeEffect(0x0520, 0, {0, 0}, colors)->m_bVisible, 0);

    // Fallers start high up, shown one time in three.
    Effect ice = MakeEffect(0x0610, 0, {10922});
    EXPECT_EQ(ice->m_bVisible, 1);
    EXPECT_EQ(ice->m_z, 200);
    EXPECT_EQ(ice->m_deltaZ, 20);
    EXPECT_EQ(MakeEffect(0x0610, 0, {10923})->m_bVisible, 0);

    // The storm's look and visibility each take a roll.
    EXPECT_EQ(Current(*MakeEffect(0x0C10, 0, {0x4000, 0})), "SPSTRMVA");
    Effect hidden = MakeEffect(0x0C10, 0, {0, 10923});
    EXPECT_EQ(Current(*hidden), "SPSTRMVB");
    EXPECT_EQ(hidden->m_bVisible, 0);

    // No cell: nothing to advance.
    Effect empty = MakeEffect(0x0D00);
    EXPECT_EQ(empty->m_cell.GetRes(), nullptr);
    empty->IncrementFrame();
    EXPECT_EQ(Frame(*empty), 0);

    // Whatever is asked, an effect is ready and nothing changes.
    EXPECT_EQ(ring->SetSequence(10), 7);
    EXPECT_EQ(Frame(*ring), 2);
    EXPECT_EQ(ring->DetectedByInfravision(), 0);
    EXPECT_EQ(ring->GetEllipseRect(), CRect());
}

TEST_F(CGameAnimationTypeEffectTest, AnIniReplacesEveryDefaultOfTheRow)
{
    StartDrawing();
    Effect configured = MakeEffect(0x0001);
    EXPECT_EQ(Current(*configured), "SPRING");
    EXPECT_STREQ(configured->m_soundRef.GetResRef(), "") << "the flames' sound is a default";
    EXPECT_EQ(configured->m_lightSource, 0);
    const std::string own = OwnSection(Written(*configured));
    EXPECT_EQ(own,
              "[effect]\nresref=SPRING\nshadow=\npalletized=1\ntranslucent=0\nrandom_render=0\ndelta_z=0\n"
              "alt_palette=\n");
    Effect translucent = MakeEffect(0x0710);
    EXPECT_EQ(Current(*translucent), "GREASEH");
    EXPECT_EQ(translucent->m_translucent, 1);
}

TEST_F(CGameAnimationTypeEffectTest, FacingsShapesAndNewCells)
{
    StartDrawing();
    // Nine stored directions, the rest mirrored; most effects do not turn.
    Effect cone = MakeEffect(0x0B01, 12, {0});
    EXPECT_EQ(Cycle(*cone), 4);
    EXPECT_EQ(cone->IsMirrored(), 1);
    Effect spray = MakeEffect(0x0B00, 12, {0});
    EXPECT_EQ(Cycle(*spray), 0);

    // The main frame hangs over its shadow: one rectangle holds both.
    Effect blood = MakeEffect(0x0200, 0, {0});
    CRect rect;
    CPoint centre;
    blood->GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 30, 45));
    EXPECT_EQ(centre, CPoint(15, 40));
    EXPECT_EQ(blood->GetRenderRect(CPoint(100, 100)), CRect(85, 60, 115, 105));

    // A new cell starts over at its first group and frame, facing kept.
    cone->IncrementFrame();
    EXPECT_EQ(Frame(*cone), 1);
    cone->SetResRef("SPCSPRA2", 0);
    EXPECT_EQ(Current(*cone), "SPCSPRA2");
    EXPECT_EQ(Cycle(*cone), 4);
    EXPECT_EQ(Frame(*cone), 0);
}

TEST_F(CGameAnimationTypeEffectTest, TheFrameRules)
{
    StartDrawing();
    // Flames: at the end of their first group they burn on in group 1,
    // whatever the facing.
    Effect flames = MakeEffect(0x0002, 3);
    EXPECT_EQ(Cycle(*flames), 3);
    flames->IncrementFrame();
    EXPECT_EQ(Frame(*flames), 1);
    flames->IncrementFrame();
    EXPECT_EQ(Cycle(*flames), 1);
    EXPECT_EQ(flames->m_cycleGroup, 1);
    EXPECT_EQ(Frame(*flames), 0);

    // The storm pauses one frame in five.
    for (const auto& [roll, frame] : {std::pair{0, 0}, {32767, 1}}) {
        Effect storm = MakeEffect(0x0C00, 0, {0});
        Rolls({roll});
        storm->IncrementFrame();
        EXPECT_EQ(Frame(*storm), frame) << roll;
    }

    // The faller: its start, then down 20 a frame, then the impact, hidden
    // at its end.
    Effect ice = MakeEffect(0x0610, 0, {0});
    EXPECT_EQ(Cycle(*ice), 0);
    ice->IncrementFrame();
    EXPECT_EQ(Frame(*ice), 1);
    ice->IncrementFrame();
    EXPECT_EQ(Cycle(*ice), 1);
    std::vector<int> heights;
    while (ice->m_cycleGroup == 1 && heights.size() < 20) {
        ice->IncrementFrame();
        heights.push_back(ice->m_z);
    }
    EXPECT_EQ(heights, (std::vector<int>{180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    EXPECT_EQ(Cycle(*ice), 2);
    ice->IncrementFrame();
    EXPECT_EQ(ice->m_bVisible, 1);
    ice->IncrementFrame();
    EXPECT_EQ(ice->m_bVisible, 0);
    // Hidden, it comes back one time in thirty, high up again.
    Rolls({1092});
    ice->IncrementFrame();
    EXPECT_EQ(ice->m_bVisible, 1);
    EXPECT_EQ(ice->m_z, 200);
    EXPECT_EQ(Cycle(*ice), 0);
}

TEST_F(CGameAnimationTypeEffectTest, DrawnThroughTheEffectBuffer)
{
    // A wall over the right half of the screen, its base line low, in
    // front of everything that stands above it.
    datakit::WedWallPolygon wall;
    wall.flags = CAreaView::WALL_BASE_LINE;
    wall.points = {{128, 250}, {250, 250}, {250, 10}, {128, 10}};
    StartDrawing({wall});
    const CPoint foot(100, 120), inside(100, 110);
    Effect grease = MakeEffect(0x0700);
    const uint32_t plain = DrawAndRead(*grease, foot, inside);
    EXPECT_TRUE(Near(plain, Screen(datakit::MarkedCellColor(13, 0, 0))));
    grease->SetVisible(0);
    EXPECT_EQ(DrawAndRead(*grease, foot, inside), Screen(0xFFFFFF)) << "invisible";
    grease->SetVisible(1);

    // Translucent: level 128, and 192 for a transparency of 128.
    Effect seeThrough = MakeEffect(0x0710);
    const uint32_t colour = datakit::MarkedCellColor(13, 0, 0);
    EXPECT_TRUE(Near(DrawAndRead(*seeThrough, foot, inside), OverWhite(colour, 127)));
    EXPECT_TRUE(Near(DrawAndRead(*seeThrough, foot, inside, 0xFFFFFF, 128), OverWhite(colour, 63)));

    // Brightest keeps its own colours under a dark tint.
    EXPECT_NE(DrawAndRead(*grease, foot, inside, 0x404040), plain);
    grease->SetBrightest(1);
    EXPECT_EQ(DrawAndRead(*grease, foot, inside, 0x404040), DrawAndRead(*grease, foot, inside));
    grease->SetBrightest(0);

    // The shadow lies under the main frame: beside it the shadow shows.
    Effect blood = MakeEffect(0x0200, 0, {0});
    EXPECT_TRUE(Near(DrawAndRead(*blood, foot, CPoint(100, 110)), Screen(datakit::MarkedCellColor(5, 0, 0))));
    EXPECT_TRUE(Near(DrawAndRead(*blood, foot, CPoint(88, 120)), Screen(datakit::MarkedCellColor(4, 0, 0))));
    // The shadow goes down at level 0: opaque while the frame over it is
    // see-through, asked for by the draw or by the effect itself.
    const uint32_t shadow = DrawAndRead(*blood, foot, CPoint(88, 120));
    const uint32_t body = DrawAndRead(*blood, foot, CPoint(100, 110));
    for (const auto& [translucent, transparency] : {std::pair{0, 128}, {1, 0}}) {
        blood->m_translucent = uint8_t(translucent);
        EXPECT_EQ(DrawAndRead(*blood, foot, CPoint(88, 120), 0xFFFFFF, transparency), shadow) << translucent;
        EXPECT_TRUE(Near(DrawAndRead(*blood, foot, CPoint(100, 110), 0xFFFFFF, transparency),
                         OverWhite(datakit::MarkedCellColor(5, 0, 0), 127)))
            << translucent;
    }
    blood->m_translucent = 0;
    // A height lifts the frame off its foot point.
    blood->m_z = 20;
    EXPECT_EQ(DrawAndRead(*blood, foot, CPoint(100, 90)), body);
    EXPECT_EQ(DrawAndRead(*blood, foot, CPoint(100, 110)), Screen(0xFFFFFF));
    blood->m_z = 0;

    // Behind the wall the body is masked, unless it flies over everything.
    const CPoint behind(180, 120), behindInside(180, 110);
    EXPECT_EQ(DrawAndRead(*grease, behind, behindInside), Screen(0xFFFFFF));
    grease->SetListType(2);
    EXPECT_TRUE(Near(DrawAndRead(*grease, behind, behindInside), plain));
}

} // namespace
