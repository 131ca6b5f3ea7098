// The burrowing monster: its built-in body, the hidden and surfaced
// sequence tables with what surfacing changes (speed, ellipse, targeting),
// its facings with and without its own mirror option, the colour effects
// on the main part only and its INI text, over INIs and marked cells
// written by the data kit and read through the real resource manager.

#include "tarvon/anim/CGameAnimationTypeMonsterTunnek.h"

#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

namespace {

using Tunnek = std::unique_ptr<CGameAnimationTypeMonsterTunnek>;

constexpr uint16_t kTunnekMirrored = 0x3101;  // INI: resref MAKH, mirror 1

} // namespace

// SetUp only writes files. Each test calls Start itself, after adding any table or INI of its own,
// so that these are in place when the resources are first read.
class CGameAnimationTypeMonsterTunnekTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        int tag = 0;
        // Three files for each of the two parts, each with a plain and an E version, make twelve
        // sets with tags 1 to 12. Their 40 cycles are five groups of eight facings, and also hold
        // the nine-facing cycles checked for the mirrored body, up to 36.
        for (const char* file : {"G1", "G2", "G3", "DG1", "DG2", "DG3"})
            for (const char* end : {"", "E"})
                Cell(std::string("MAKH") + file + end, ++tag, {40, 4});
        // The prefix is in lower case on purpose of the checks: the files are still found as MAKH,
        // while the written section gives the text back as read.
        Ini(kTunnekMirrored, {{"general", {}}, {"monster_tunnek", {{"resref", "makh"}, {"mirror", "1"}}}});
    }
    static std::string Drawn(const CGameAnimationTypeMonsterTunnek::Part& part)
    {
        // m_drawn points at a cell even when no file is bound to it, in which case the name is
        // empty.
        return part.m_drawn->GetResRef();
    }
    static int32_t Cycle(const CGameAnimationTypeMonsterTunnek::Part& part)
    {
        return part.m_drawn->m_nCurrentSequence;
    }
};

TEST_F(CGameAnimationTypeMonsterTunnekTest, TheBuiltInBodyAndItsSpeed)
{
    // The row is named by the id in decimal, 12289 for 0x3001. It gives that id speed 11, while
    // 0x3000 has no row and keeps its built-in 6.
    Override("EXTSPEED.2da", datakit::TwoDAWriter().Columns({"SPEED"}).Row(std::to_string(0x3001), {"11"}).Build());
    Start();
    Tunnek t = Make<CGameAnimationTypeMonsterTunnek>(0x3000, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_resRef, CString("MAKH"));
    EXPECT_EQ(t->GetMoveScale(), 6);
    EXPECT_EQ(t->GetPersonalSpace(), 5);
    EXPECT_EQ(t->GetColorChunks(), 255);
    EXPECT_STREQ(t->GetDeathSound(), "FAL_03B");
    EXPECT_STREQ(t->m_soundRef.GetResRefStr().GetString(), "MAKH");
    // Hidden to begin with, ready group 3 of G1 on both parts.
    EXPECT_EQ(Drawn(t->m_main), "MAKHG1");
    EXPECT_EQ(Drawn(t->m_dPart), "MAKHDG1");
    // Two facings share a cycle and a group has eight, so facing 2 in group 3 is 2 / 2 + 8 * 3 =
    // 25.
    EXPECT_EQ(Cycle(t->m_main), 1 + 8 * 3);
    EXPECT_EQ(Make<CGameAnimationTypeMonsterTunnek>(0x3001)->GetMoveScale(), 11);
    // Another subtype without an INI has no files at all.
    Tunnek other = Make<CGameAnimationTypeMonsterTunnek>(0x3200);
    EXPECT_EQ(other->m_resRef, CString());
    EXPECT_EQ(Drawn(other->m_main), "");
    EXPECT_STREQ(other->GetDeathSound(), "FAL_02B");
}

TEST_F(CGameAnimationTypeMonsterTunnekTest, SurfacingChangesTablesSpeedEllipseAndTargeting)
{
    Start();
    Tunnek t = Make<CGameAnimationTypeMonsterTunnek>(0x3000, 4);
    const CRect base = t->m_rEllipse;
    // If the stored ellipse were empty, the checks below could not tell the hidden state from the
    // surfaced one.
    ASSERT_NE(base, CRect(0, 0, 0, 0));
    // Hidden: moving, no ellipse, not to be picked.
    EXPECT_EQ(t->GetEllipseRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(t->IsTargetable(), 0);
    EXPECT_EQ(t->GetMoveScale(), 6);

    // Hidden, shoot plays the ready pictures of G2 from a random frame, or
    // from 0 when they already play.
    Rolls({0x7FFF});
    // The return value is the sequence really played: 7, ready, in place of the 8 asked for.
    EXPECT_EQ(t->SetSequence(8), 7);
    EXPECT_EQ(Drawn(t->m_main), "MAKHG2");
    EXPECT_EQ(Drawn(t->m_dPart), "MAKHDG2");
    EXPECT_EQ(Cycle(t->m_main), 2);
    // The roll picks the frame as 0x7FFF * 4 / 32768 = 3, the last of four. Both parts must show
    // the same frame.
    EXPECT_EQ(t->m_main.m_drawn->m_nCurrentFrame, 3);
    EXPECT_EQ(t->m_dPart.m_drawn->m_nCurrentFrame, 3);
    Rolls({0x7FFF});
    EXPECT_EQ(t->SetSequence(15), 7);
    // The same roll would give frame 3 again, so 0 shows that a repeated ready does not start at
    // random.
    EXPECT_EQ(t->m_main.m_drawn->m_nCurrentFrame, 0);
    EXPECT_EQ(t->m_bEmerged, 0);

    // The rows run in order on one monster, each starting in the state the last one left. Sequence
    // 14 surfaces it and 15 hides it again, so a row cannot be moved or dropped without checking
    // those after it.
    const struct {
        bool surfaced;
        int16_t sequence, returned;
        const char* file;
        uint16_t group;
        bool surfacedAfter;
    } cases[] = {
        {false, 14, 14, "G2", 1, true},  {true, 14, 14, "G1", 3, true}, {true, 8, 8, "G3", 0, true},
        {true, 12, 0, "G3", 1, true},    {true, 9, 9, "G1", 2, true},   {true, 15, 15, "G2", 2, false},
        {false, 10, 10, "G1", 0, false}, {false, 6, 6, "G2", 0, false},
    };
    for (const auto& k : cases) {
        // Stops at a broken chain, since the rows that follow would be looked up in the wrong
        // table.
        ASSERT_EQ(t->m_bEmerged != 0, k.surfaced) << k.sequence;
        Rolls({0});
        EXPECT_EQ(t->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Drawn(t->m_main), std::string("MAKH") + k.file) << k.sequence;
        EXPECT_EQ(Drawn(t->m_dPart), std::string("MAKHD") + k.file) << k.sequence;
        EXPECT_EQ(t->m_cycleGroup, k.group) << k.sequence;
        EXPECT_EQ(t->m_bEmerged != 0, k.surfacedAfter) << k.sequence;
        if (k.surfacedAfter) {
            // Surfaced, it cannot move, can be targeted and has its stored ellipse back; hidden,
            // it moves at 6 with an empty ellipse.
            EXPECT_EQ(t->GetMoveScale(), 0);
            EXPECT_EQ(t->GetMoveScaleBase(), 0);
            EXPECT_EQ(t->IsTargetable(), 1);
            EXPECT_EQ(t->GetEllipseRect(), base);
        } else {
            EXPECT_EQ(t->GetMoveScale(), 6);
            EXPECT_EQ(t->GetEllipseRect(), CRect(0, 0, 0, 0));
        }
    }
    // Surfaced shooting starts at frame 0; waking steps back before it.
    t->SetSequence(14);
    // The table ended hidden, hence the 14 just before. Surfaced, 8 is played as itself, unlike
    // the hidden 8 that returned 7.
    EXPECT_EQ(t->SetSequence(8), 8);
    EXPECT_EQ(t->m_main.m_drawn->m_nCurrentFrame, 0);
    EXPECT_EQ(t->SetSequence(1), 1);
    // 65535 is 0 - 1 in sixteen bits. The next IncrementFrame wraps it to 0, so the first step
    // shows the first frame rather than skipping it.
    EXPECT_EQ(t->m_main.m_drawn->m_nCurrentFrame, 65535);
    EXPECT_EQ(t->m_dPart.m_drawn->m_nCurrentFrame, 65535);
    t->IncrementFrame();
    EXPECT_EQ(t->m_main.m_drawn->m_nCurrentFrame, 0);
    // Outside the tables nothing changes.
    EXPECT_EQ(t->SetSequence(17), 17);
    EXPECT_EQ(Drawn(t->m_main), "MAKHG1");
    // G1 and group 1 are what sequence 1 chose; 17 is returned as given but leaves both as they
    // were.
    EXPECT_EQ(t->m_cycleGroup, 1);
}

TEST_F(CGameAnimationTypeMonsterTunnekTest, FacingsWithAndWithoutItsOwnMirror)
{
    Start();
    Tunnek plain = Make<CGameAnimationTypeMonsterTunnek>(0x3000, 10);
    EXPECT_EQ(Drawn(plain->m_main), "MAKHG1E");
    EXPECT_EQ(Drawn(plain->m_dPart), "MAKHDG1E");
    // Facing 10 is 10 / 2 = 5 in the E file, and facing 9 below is 9 / 2 = 4 in the plain one, so
    // the change of file falls between them.
    EXPECT_EQ(Cycle(plain->m_main), 5 + 8 * 3);
    plain->SetDirection(9);
    EXPECT_EQ(Drawn(plain->m_main), "MAKHG1");
    EXPECT_EQ(Cycle(plain->m_main), 4 + 8 * 3);

    // Its own mirror: nine facings a group, no extend file bound; the
    // program option alone answers IsMirrored.
    Tunnek mirrored = Make<CGameAnimationTypeMonsterTunnek>(kTunnekMirrored, 9);
    EXPECT_EQ(mirrored->m_bMirror, 1);
    EXPECT_STREQ(mirrored->m_main.m_cells[1].GetResRef(), "");
    EXPECT_EQ(Drawn(mirrored->m_main), "MAKHG1");
    EXPECT_EQ(Cycle(mirrored->m_main), 9 * 3 + 9);
    mirrored->SetDirection(10);
    EXPECT_EQ(Drawn(mirrored->m_main), "MAKHG1");
    // Facing 10 folds to 16 - 10 = 6, and with nine facings a group the cycle is 9 * 3 + 6 = 33.
    EXPECT_EQ(Cycle(mirrored->m_main), 9 * 3 + 6);
    EXPECT_EQ(Cycle(mirrored->m_dPart), 9 * 3 + 6);
    EXPECT_EQ(mirrored->IsMirrored(), 0);
    SpriteMirror(true);
    // The same monster now answers 1, so the option is looked up on each call and not kept from
    // when it was made.
    EXPECT_EQ(mirrored->IsMirrored(), 1);
}

TEST_F(CGameAnimationTypeMonsterTunnekTest, ColourEffectsTouchTheMainPartOnly)
{
    Start();
    Tunnek t = Make<CGameAnimationTypeMonsterTunnek>(0x3000);
    t->SetColorEffect(0, 0x00, 0x336699, 0);
    // Each part has six cells, three files in a plain and an E version. All of the main part's are
    // tinted, so the colour holds when a sequence or facing changes the file.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t->m_main.m_cells[i].GetTintColor(), 0x336699u) << i;
        EXPECT_EQ(t->m_dPart.m_cells[i].GetTintColor(), 0xFFFFFFu) << i;
    }
    t->SetColorEffect(0, 0x10, 0x000000, 0);
    // A range code with a high digit other than 0 is not the body's, so 0x10 leaves the tint
    // alone, as 0x20 does for clearing below.
    EXPECT_EQ(t->m_main.m_cells[0].GetTintColor(), 0x336699u);
    t->SetColorEffectAll(4, 0x112233, 2);
    EXPECT_EQ(t->m_main.m_cells[2].m_rangeEffectFlags, 1);
    EXPECT_EQ(t->m_dPart.m_cells[2].m_rangeEffectFlags, 0);
    t->ClearColorEffects(0x20);
    EXPECT_EQ(t->m_main.m_cells[2].m_rangeEffectFlags, 1);
    // Code 0x03 clears the effect on range 0 and the tint as well: the low digit does not limit
    // what is cleared.
    t->ClearColorEffects(0x03);
    EXPECT_EQ(t->m_main.m_cells[2].m_rangeEffectFlags, 0);
    EXPECT_EQ(t->m_main.m_cells[0].GetTintColor(), 0xFFFFFFu);
}

TEST_F(CGameAnimationTypeMonsterTunnekTest, TheSectionIsWrittenCut)
{
    // Longer than the 2048 characters the written text has to stay below.
    const std::string longName(3000, 'Q');
    Ini(0x3002, {{"general", {}}, {"monster_tunnek", {{"resref", longName}, {"extend_direction", "11"}}}});
    Start();
    Tunnek mirrored = Make<CGameAnimationTypeMonsterTunnek>(kTunnekMirrored);
    // The mirror key is read but not written; resref is the section's only line.
    EXPECT_EQ(OwnSection(Written(*mirrored)), "[monster_tunnek]\nresref=makh\n");
    Tunnek longOne = Make<CGameAnimationTypeMonsterTunnek>(0x3002);
    EXPECT_EQ(longOne->m_extendDirection, 11);
    const std::string written = Written(*longOne);
    EXPECT_LT(written.size(), 2048u);
    // The heading and the start of the name must survive, so the text is cut at its end and not
    // dropped.
    EXPECT_NE(written.find("[monster_tunnek]\nresref=QQQ"), std::string::npos);
}
