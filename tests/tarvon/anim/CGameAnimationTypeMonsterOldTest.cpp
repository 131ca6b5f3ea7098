// The older monster kind: extend files or mirrored facings by the "Sprite
// Mirror" setting, its sequences, built-in rows, footsteps and INI text,
// from data-kit INIs and marked cells read through the real resources.

#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"

#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

using OldMonster = std::unique_ptr<CGameAnimationTypeMonsterOld>;

constexpr uint16_t kPlain = 0x7001;   // INI: resref MOLD, no false colour
// With no false_color key in its INI, this body takes the default, which is on; kPlain turns it
// off explicitly.
constexpr uint16_t kColoured = 0x7000; // INI: resref MOLD, false colour

} // namespace

// Puts a small set of marked cells, INIs and palette bitmaps in place for the tests below, which
// build monsters from them and read back file names, cycles and flags without drawing.
class CGameAnimationTypeMonsterOldTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        Ini(kPlain, {{"general", {{"walk_sound", "*"}}}, {"monster_old", {{"resref", "MOLD"}, {"false_color", "0"}}}});
        Ini(kColoured, {{"general", {}}, {"monster_old", {{"resref", "MOLD"}}}});
        // The cycle counts fit the groups of eight facings: 48 cycles give groups 0 to 5 in the
        // first file, 24 give groups 0 to 2 in the second. The tags differ by file, and two frames
        // are enough to tell a cycle's start from its end.
        Cell("MOLDG1", 1, {48, 2});
        Cell("MOLDG1E", 2, {48, 2});
        Cell("MOLDG2", 3, {24, 2});
        Cell("MOLDG2E", 4, {24, 2});
        for (const char* name : {"MSLI_GR", "RBZOMB1", "RBZOMB2"})
            Override(std::string(name) + ".bmp", datakit::WriteUniformBmp(4, 4, 8));
        // Comes last, once the INIs, cells and bitmaps above have been registered.
        Start();
    }
    static int32_t Cycle(const CGameAnimationType& animation)
    {
        // Starting at -1, which is no valid cycle, keeps an unwritten result from passing as cycle
        // 0.
        int16_t cycle = -1, frame = -1;
        animation.GetFrameAndCycle(cycle, frame);
        return cycle;
    }
};

TEST_F(CGameAnimationTypeMonsterOldTest, ExtendFilesOrMirroredFacings)
{
    // Sixteen facings halve to eight cycles, so facing 9 is 8 + 4 = 12 in group 1. With extend
    // files facing 10 is 8 + 5 = 13; mirrored, the halved facing is taken from 8, giving 8 + (8 -
    // 5) = 11, and facings 14 and 15 both end at 9.
    const struct {
        bool mirror;
        int32_t facing;
        const char* file;
        int32_t cycle;  // in the ready group 1
        int32_t mirrored;
    } cases[] = {
        {false, 9, "MOLDG1", 12, 0},  {false, 10, "MOLDG1E", 13, 0}, {false, 15, "MOLDG1E", 15, 0},
        {true, 9, "MOLDG1", 12, 0},   {true, 10, "MOLDG1", 11, 1},   {true, 11, "MOLDG1", 11, 1},
        {true, 12, "MOLDG1", 10, 1},  {true, 13, "MOLDG1", 10, 1},   {true, 14, "MOLDG1", 9, 1},
        {true, 15, "MOLDG1", 9, 1},
    };
    for (const auto& k : cases) {
        // Set before the monster is made, so that its files are chosen under this row's setting.
        SpriteMirror(k.mirror);
        OldMonster monster = Make<CGameAnimationTypeMonsterOld>(kPlain, k.facing);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->SetSequence(7), 7);
        EXPECT_EQ(Current(*monster), k.file) << k.facing << (k.mirror ? " mirrored" : "");
        EXPECT_EQ(Cycle(*monster), k.cycle) << k.facing << (k.mirror ? " mirrored" : "");
        EXPECT_EQ(monster->IsMirrored(), k.mirrored) << k.facing;
        // Under the setting no extend file is asked for and shadows go.
        EXPECT_STREQ(monster->m_cellG1E.GetResRef(), k.mirror ? "" : "MOLDG1E");
        EXPECT_STREQ(monster->m_cellG2E.GetResRef(), k.mirror ? "" : "MOLDG2E");
        EXPECT_EQ(monster->m_cellG1.m_bShadowOn, k.mirror ? 0 : 1);
    }
    // A false-colour body keeps its shadow flag; its shadow entry becomes
    // the transparent green.
    OldMonster coloured = Make<CGameAnimationTypeMonsterOld>(kColoured);
    // The last row left the mirror setting on, under which the plain body's flag was 0, so a 1
    // here comes from false colour.
    EXPECT_EQ(coloured->m_cellG1.m_bShadowOn, 1);
    // The mask drops the top byte, leaving only the colour to compare.
    EXPECT_EQ(coloured->m_palette.m_pEntries[1] & 0xFFFFFF, 0x00FF00u);
}

TEST_F(CGameAnimationTypeMonsterOldTest, SequencesPlayTheirGroups)
{
    // The returned value can differ from the one asked for: 14 and 15 report 7, and the attacks 11
    // to 13 report 0.
    const struct {
        int16_t sequence;
        const char* file;
        int32_t group;
        int16_t returned;
    } cases[] = {
        {2, "MOLDG1", 1, 2}, {3, "MOLDG1", 1, 3}, {14, "MOLDG1", 1, 7}, {15, "MOLDG1", 1, 7},
        {5, "MOLDG1", 4, 5}, {16, "MOLDG1", 4, 16}, {4, "MOLDG1", 3, 4}, {6, "MOLDG1", 2, 6},
        {8, "MOLDG2", 2, 8}, {9, "MOLDG1", 5, 9},  {10, "MOLDG1", 0, 10}, {11, "MOLDG2", 0, 0},
        {12, "MOLDG2", 1, 0}, {13, "MOLDG2", 0, 0},
    };
    for (const auto& k : cases) {
        // A fresh body for each row keeps the previous sequence from affecting the result.
        OldMonster monster = Make<CGameAnimationTypeMonsterOld>(kPlain, 2);
        EXPECT_EQ(monster->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*monster), k.file) << k.sequence;
        // Facing 2 halves to cycle 1 of its group, so sequence 5 in group 4 plays cycle 4 * 8 + 1
        // = 33.
        EXPECT_EQ(Cycle(*monster), k.group * 8 + 1) << k.sequence;
    }
    // Awake starts on the last frame of the lie-down cycle.
    OldMonster waking = Make<CGameAnimationTypeMonsterOld>(kPlain);
    waking->SetSequence(1);
    // The cells have two frames, so the last is frame 1 and a single step back reaches the
    // beginning.
    EXPECT_EQ(waking->m_currentCell->m_nCurrentFrame, 1);
    waking->DecrementFrame();
    EXPECT_EQ(waking->IsBeginningOfSequence(), 1);
}

TEST_F(CGameAnimationTypeMonsterOldTest, BuiltInRowsFootstepsAndIni)
{
    // The fixture registers no INI for this id, so these values come from the kind's built-in row.
    OldMonster slime = Make<CGameAnimationTypeMonsterOld>(0x7900);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->m_resRef, "MSLI");
    EXPECT_STREQ(slime->m_newPalette.GetResRef(), "MSLI_GR");
    EXPECT_EQ(slime->m_bNewPalette, 1);
    EXPECT_STREQ(slime->m_soundRef.GetResRef(), "MSLM2");
    EXPECT_EQ(slime->m_translucent, 1);
    EXPECT_EQ(slime->DetectedByInfravision(), 0);
    EXPECT_EQ(slime->m_colorBlood, 7);
    EXPECT_STREQ(slime->GetDeathSound(), "");

    OldMonster zombie = Make<CGameAnimationTypeMonsterOld>(0x7D00);
    EXPECT_EQ(zombie->m_resRef, "MZOM");
    EXPECT_STREQ(zombie->m_combatRound[0].GetResRef(), "RBZOMB1");
    EXPECT_STREQ(zombie->m_combatRound[1].GetResRef(), "RBZOMB2");
    EXPECT_EQ(zombie->IsFalseColor(), 1);

    EXPECT_EQ(Make<CGameAnimationTypeMonsterOld>(0x7203)->GetLayerResRef(0), "MBER3");
    EXPECT_EQ(Make<CGameAnimationTypeMonsterOld>(0x7E01)->GetLayerResRef(0), "MGWE");
    EXPECT_EQ(Make<CGameAnimationTypeMonsterOld>(0x7600)->GetLayerResRef(0), "METT");

    // "*" is a name to this kind; with no variants the letter is 'a'.
    Rolls({20000});
    // The roll has to be queued before the call that uses it. Even 20000 gives the first letter
    // here.
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterOld>(kPlain)->GetWalkSound(2), "*a");
    Rolls({0});
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterOld>(0x7700)->GetWalkSound(2), "WAL_18a");

    // Keys the INI left out are written too, with their defaults, in alphabetical order.
    EXPECT_EQ(OwnSection(Written(*Make<CGameAnimationTypeMonsterOld>(kPlain))),
              "[monster_old]\ndetected_by_infravision=1\nfalse_color=0\nresref=MOLD\ntranslucent=0\n");
}
