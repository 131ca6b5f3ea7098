// The two ambient kinds: built-in rows, extend files or mirrored facings by
// "Sprite Mirror", "Memory Level" and invulnerability, flight-only
// sequences, footsteps and the INI text, from data-kit INIs and marked
// cells read through the real resources; the flock drawn on a real GL
// context keeps its colours under a dark tint and is not masked by walls.

#include "tarvon/anim/CGameAnimationTypeAmbient.h"
#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"

#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"

#include <gtest/gtest.h>

namespace {

using StaticBody = std::unique_ptr<CGameAnimationTypeAmbientStatic>;
using AmbientBody = std::unique_ptr<CGameAnimationTypeAmbient>;

const datakit::MarkedCellShape kAmbientShape{48, 2, 20, 20, 10, 19};

} // namespace

class CGameAnimationTypeAmbientTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        for (const char* prefix : {"ACOW", "NBOYL", "ACAT", "ABAT", "NBEGH"}) {
            Cell(std::string(prefix) + "G1", 1, kAmbientShape);
            Cell(std::string(prefix) + "G1E", 2, kAmbientShape);
        }
        Ini(0xC0F1, {{"general", {{"walk_sound", "*"}}}, {"ambient", {{"resref", "ACAT"}}}});
        // A wall over the right half of the screen, its base line low, in
        // front of everything that stands above it.
        datakit::WedWallPolygon wall;
        wall.flags = CAreaView::WALL_BASE_LINE;
        wall.points = {{128, 250}, {250, 250}, {250, 10}, {128, 10}};
        StartDrawing({wall});
    }
    void MemoryLevel(int level) { m_app->m_pGame->GetOptions()->m_gore = level; }
};

TEST_F(CGameAnimationTypeAmbientTest, BuiltInRowsAndMemoryLevel)
{
    StaticBody cow = Make<CGameAnimationTypeAmbientStatic>(0xB000);
    ASSERT_NE(cow, nullptr);
    EXPECT_STREQ(cow->m_cellG1.GetResRef(), "ACOWG1");
    EXPECT_STREQ(cow->m_cellG1E.GetResRef(), "ACOWG1E");
    EXPECT_EQ(cow->IsFalseColor(), 0);
    EXPECT_EQ(cow->GetPersonalSpace(), 5);
    EXPECT_STREQ(cow->GetDeathSound(), "FAL_03B");
    // Bit 0x800: no prefix, so no file to draw from.
    StaticBody bare = Make<CGameAnimationTypeAmbientStatic>(0xB800);
    EXPECT_EQ(bare->m_cellG1.GetRes(), nullptr);
    EXPECT_EQ(bare->m_cellG1E.GetRes(), nullptr);

    for (int level : {0, 1}) {
        MemoryLevel(level);
        EXPECT_EQ(Make<CGameAnimationTypeAmbientStatic>(0xB300)->IsInvulnerable(), level == 0 ? 1 : 0) << level;
        EXPECT_EQ(Make<CGameAnimationTypeAmbient>(0xC700)->IsInvulnerable(), level == 0 ? 1 : 0) << level;
    }

    AmbientBody cat = Make<CGameAnimationTypeAmbient>(0xC100);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->m_resRef, "ACAT");
    EXPECT_EQ(cat->GetMoveScale(), 4);
    EXPECT_STREQ(cat->m_soundRef.GetResRef(), "ACAT");
    EXPECT_EQ(cat->GetEllipseRect(), CRect(-16, -9, 16, 9));  // radius 12
    EXPECT_EQ(cat->IsFalseColor(), 0);

    AmbientBody flock = Make<CGameAnimationTypeAmbient>(0xC500);
    EXPECT_EQ(flock->GetListType(), 2);
    EXPECT_EQ(flock->DetectedByInfravision(), 0);
    EXPECT_EQ(flock->SetSequence(3), 7);
    EXPECT_EQ(flock->m_currentCell->m_nCurrentSequence / 8, 1);
    EXPECT_EQ(flock->SetSequence(10), 10);
    EXPECT_EQ(flock->m_currentCell->m_nCurrentSequence / 8, 0);
}

TEST_F(CGameAnimationTypeAmbientTest, ExtendFilesOrMirroredFacings)
{
    const struct {
        bool mirror;
        bool moving;
        int32_t facing;
        const char* file;
        int32_t cycle;
        int32_t mirrored;
    } cases[] = {
        {true, false, 8, "ACOWG1", 3, 1},  {false, false, 8, "ACOWG1E", 4, 0}, {false, false, 7, "ACOWG1", 3, 0},
        {true, true, 10, "ACATG1", 11, 1}, {true, true, 15, "ACATG1", 9, 1},   {false, true, 10, "ACATG1E", 13, 0},
        {false, true, 9, "ACATG1", 12, 0},
    };
    for (const auto& k : cases) {
        SpriteMirror(k.mirror);
        std::unique_ptr<CGameAnimationType> body;
        if (k.moving)
            body = Make<CGameAnimationTypeAmbient>(0xC100, k.facing);
        else
            body = Make<CGameAnimationTypeAmbientStatic>(0xB000, k.facing);
        ASSERT_NE(body, nullptr);
        const CVidCell* current = k.moving ? static_cast<CGameAnimationTypeAmbient&>(*body).m_currentCell
                                           : static_cast<CGameAnimationTypeAmbientStatic&>(*body).m_currentCell;
        const CVidCell& extend = k.moving ? static_cast<CGameAnimationTypeAmbient&>(*body).m_cellG1E
                                          : static_cast<CGameAnimationTypeAmbientStatic&>(*body).m_cellG1E;
        EXPECT_STREQ(current->GetResRef(), k.file) << k.facing;
        EXPECT_EQ(current->m_nCurrentSequence, k.cycle) << k.facing << (k.mirror ? " mirrored" : "");
        EXPECT_EQ(body->IsMirrored(), k.mirrored) << k.facing;
        // Mirrored drawing asks for no extend file.
        EXPECT_EQ(extend.GetRes() == nullptr, k.mirror) << k.facing;
    }
    // Under the setting the shadow goes: cleared flag, or the transparent
    // green as the false-colour body's shadow entry.
    SpriteMirror(true);
    EXPECT_EQ(Make<CGameAnimationTypeAmbientStatic>(0xB000)->m_cellG1.m_bShadowOn, 0);
    StaticBody coloured = Make<CGameAnimationTypeAmbientStatic>(0xB200);
    EXPECT_EQ(coloured->IsFalseColor(), 1);
    EXPECT_EQ(coloured->m_palette.m_pEntries[1] & 0xFFFFFF, 0x00FF00u);
}

TEST_F(CGameAnimationTypeAmbientTest, FootstepsAndWriters)
{
    AmbientBody star = Make<CGameAnimationTypeAmbient>(0xC0F1);
    EXPECT_STREQ(star->GetWalkSound(8), "");
    const struct {
        int roll;
        const char* name;
    } rolls[] = {{0, "a"}, {8192, "b"}, {16384, "c"}, {24576, ""}};
    for (const auto& k : rolls) {
        Rolls({k.roll});
        EXPECT_EQ(std::string(star->GetWalkSound(2)), std::string("WAL_MT") + k.name) << k.roll;
        Rolls({k.roll});
        EXPECT_EQ(std::string(Make<CGameAnimationTypeAmbient>(0xC600)->GetWalkSound(2)), std::string("WAL_24") + k.name);
    }

    // The static kind writes its base file's name without "G1"; both read
    // back what they wrote.
    const std::string cow = Written(*Make<CGameAnimationTypeAmbientStatic>(0xB000));
    EXPECT_EQ(OwnSection(cow), "[ambient_static]\nfalse_color=0\ninvulnerable=0\nresref=ACOW\n");
    const std::string flock = Written(*Make<CGameAnimationTypeAmbient>(0xC500));
    EXPECT_EQ(OwnSection(flock), "[ambient]\nfalse_color=0\ninvulnerable=0\nlist_type=2\npath_smooth=1\nresref=ABAT\n");
    Override("b0f2.ini", cow);
    Override("c0f2.ini", flock);
    Rescan();
    EXPECT_EQ(Written(*Make<CGameAnimationTypeAmbientStatic>(0xB0F2)).substr(cow.find("\n[")), cow.substr(cow.find("\n[")));
    AmbientBody reread = Make<CGameAnimationTypeAmbient>(0xC0F2);
    EXPECT_EQ(reread->m_resRef, "ABAT");
    EXPECT_EQ(reread->GetListType(), 2);
    EXPECT_EQ(OwnSection(Written(*reread)), OwnSection(flock));
}

TEST_F(CGameAnimationTypeAmbientTest, TheFlockKeepsItsColoursAndACowIsLowered)
{
    const CPoint foot(100, 120), inside(100, 110);
    AmbientBody flock = Make<CGameAnimationTypeAmbient>(0xC500);
    const uint32_t own = DrawAndRead(*flock, foot, inside);
    EXPECT_TRUE(Near(own, Screen(datakit::MarkedCellColor(1, 8, 0))));
    EXPECT_EQ(DrawAndRead(*flock, foot, inside, 0x404040), own);
    StaticBody cow = Make<CGameAnimationTypeAmbientStatic>(0xB000);
    const uint32_t plain = DrawAndRead(*cow, foot, inside);
    EXPECT_TRUE(Near(plain, Screen(datakit::MarkedCellColor(1, 0, 0))));
    EXPECT_NE(DrawAndRead(*cow, foot, inside, 0x404040), plain);
    // Behind the wall the cow is masked; the flock flies over it.
    const CPoint behind(180, 120), behindInside(180, 110);
    EXPECT_EQ(DrawAndRead(*cow, behind, behindInside), Screen(0xFFFFFF));
    EXPECT_EQ(DrawAndRead(*flock, behind, behindInside), own);
}
