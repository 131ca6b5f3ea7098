// The large monster kinds: built-in rows, extend files or mirrored facings
// by "Sprite Mirror", the sequence tables of both families with their
// random starts, colour operations with and without false colour,
// footsteps and INI text, from marked cells read through the real
// resources; then drawn through the area view's effect buffer.

#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge16.h"

#include "tools/datakit/TwoDAWriter.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

namespace {

using Large = std::unique_ptr<CGameAnimationTypeMonsterLarge>;
using Large16 = std::unique_ptr<CGameAnimationTypeMonsterLarge16>;

// Eight-pair files hold four groups of eight cycles, sixteen-facing files
// five groups of sixteen; four frames each.
const datakit::MarkedCellShape kLargeEight{32, 4, 8, 8, 4, 7};
const datakit::MarkedCellShape kLargeSixteen{80, 4, 8, 8, 4, 7};

int32_t LargeCycle(const CGameAnimationType& animation)
{
    int16_t cycle = -1, frame = -1;
    animation.GetFrameAndCycle(cycle, frame);
    return cycle;
}

int32_t LargeFrame(const CGameAnimationType& animation)
{
    int16_t cycle = -1, frame = -1;
    animation.GetFrameAndCycle(cycle, frame);
    return frame;
}

// A gradient bitmap whose row r gives range entries of red r.
std::string LargeGradient()
{
    datakit::BmpImage image;
    image.width = 12;
    image.height = 64;
    image.bits = 24;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 12; ++column) {
            image.pixels.push_back(0);
            image.pixels.push_back(0);
            image.pixels.push_back(uint8_t(row));
        }
    return datakit::WriteBmp(image);
}

} // namespace

class CGameAnimationTypeMonsterLargeTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        int tag = 1;
        for (const char* prefix : {"MOGR", "MWYV", "MCAR"})
            for (const char* file : {"G1", "G2", "G3", "G1E", "G2E", "G3E"})
                Cell(std::string(prefix) + file, tag++, prefix[1] == 'O' ? kLargeEight : kLargeSixteen);
        Override("MPALETTE.bmp", LargeGradient());
        Override("EXTSPEED.2da", datakit::TwoDAWriter().Columns({"SPEED"}).Row(std::to_string(0x9001), {"11"}).Build());
        Ini(0x9100, {{"general", {{"walk_sound", "-"}}}, {"monster_large", {{"resref", "MOGR"}}}});
        Ini(0x9101, {{"general", {{"walk_sound", "WAL_XYZ"}}}, {"monster_large", {{"resref", "MOGR"}}}});
        // One variant of the named footstep exists.
        Override("WAL_XY.wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(64, 'w')}}));
        Start();
    }
};

TEST_F(CGameAnimationTypeMonsterLargeTest, BuiltInRowsByFamilyAndSubtype)
{
    Large ogre = Make<CGameAnimationTypeMonsterLarge>(0x9000);
    ASSERT_NE(ogre, nullptr);
    EXPECT_EQ(ogre->m_resRef, "MOGR");
    const CVidCell* cells[6] = {&ogre->m_cellG1, &ogre->m_cellG2, &ogre->m_cellG3,
                                &ogre->m_cellG1E, &ogre->m_cellG2E, &ogre->m_cellG3E};
    const char* names[6] = {"MOGRG1", "MOGRG2", "MOGRG3", "MOGRG1E", "MOGRG2E", "MOGRG3E"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(cells[i]->GetResRef(), names[i]);
    EXPECT_EQ(ogre->IsFalseColor(), 1);
    EXPECT_EQ(ogre->GetMoveScaleBase(), 6);
    EXPECT_EQ(Make<CGameAnimationTypeMonsterLarge>(0x9001)->GetMoveScaleBase(), 11);
    EXPECT_TRUE(ogre->m_soundRef == "MOGR");
    EXPECT_EQ(ogre->GetPathSmooth(), 0);
    EXPECT_STREQ(ogre->GetWalkSoundAlt(), "");

    Large16 wyvern = Make<CGameAnimationTypeMonsterLarge16>(0xA000);
    ASSERT_NE(wyvern, nullptr);
    EXPECT_EQ(wyvern->m_resRef, "MWYV");
    EXPECT_EQ(wyvern->GetMoveScaleBase(), 8);
    EXPECT_EQ(wyvern->IsFalseColor(), 0);
    EXPECT_EQ(wyvern->GetPathSmooth(), 1);

    Large16 carrion = Make<CGameAnimationTypeMonsterLarge16>(0xA100);
    EXPECT_EQ(carrion->m_resRef, "MCAR");
    EXPECT_TRUE(carrion->m_soundRef == "mcwl");
    EXPECT_EQ(carrion->m_colorBlood, 56);
    EXPECT_EQ(carrion->GetSoundFreq(), 16);
    EXPECT_EQ(carrion->GetPersonalSpace(), 5);

    // Ids without a row have no prefix and so no files.
    Large bare = Make<CGameAnimationTypeMonsterLarge>(0x9300);
    EXPECT_EQ(bare->m_resRef, "");
    EXPECT_STREQ(bare->m_cellG1.GetResRef(), "");
    EXPECT_EQ(bare->SetSequence(10), 10);
    EXPECT_EQ(Current(*bare), "");

    EXPECT_EQ(OwnSection(Written(*ogre)), "[monster_large]\nfalse_color=1\nresref=MOGR\n");
    EXPECT_EQ(OwnSection(Written(*wyvern)), "[monster_large16]\nfalse_color=0\nresref=MWYV\n");
}

TEST_F(CGameAnimationTypeMonsterLargeTest, FacingsByMirrorSetting)
{
    const struct {
        bool sixteen;
        bool mirror;
        int16_t sequence;
        int32_t facing;
        const char* file;
        int32_t cycle;
        int32_t mirrored;
    } cases[] = {
        // Eight pairs: ready is G1 group 1.
        {false, false, 7, 9, "MOGRG1", 8 + 4, 0},
        {false, false, 7, 10, "MOGRG1E", 8 + 5, 0},
        {false, false, 7, 15, "MOGRG1E", 8 + 7, 0},
        {false, true, 7, 9, "MOGRG1", 8 + 4, 0},
        {false, true, 7, 10, "MOGRG1", 8 + 3, 1},
        {false, true, 7, 13, "MOGRG1", 8 + 2, 1},
        {false, true, 7, 15, "MOGRG1", 8 + 1, 1},
        // Sixteen facings: the walk mirrors by 16 - facing, the rest by 17.
        {true, false, 10, 12, "MWYVG1E", 12, 0},
        {true, true, 10, 12, "MWYVG1", 4, 1},
        {true, true, 10, 10, "MWYVG1", 6, 1},
        {true, true, 7, 12, "MWYVG2", 16 + 5, 1},
        {true, true, 7, 15, "MWYVG2", 16 + 2, 1},
        {true, true, 7, 9, "MWYVG2", 16 + 9, 0},
    };
    for (const auto& k : cases) {
        SpriteMirror(k.mirror);
        std::unique_ptr<CGameAnimationTypeMonsterLarge> body;
        if (k.sixteen)
            body = Make<CGameAnimationTypeMonsterLarge16>(0xA000, k.facing);
        else
            body = Make<CGameAnimationTypeMonsterLarge>(0x9000, k.facing);
        ASSERT_NE(body, nullptr);
        body->SetSequence(k.sequence);
        const std::string at = std::to_string(k.facing) + (k.mirror ? " mirrored" : "");
        EXPECT_EQ(Current(*body), k.file) << at;
        EXPECT_EQ(LargeCycle(*body), k.cycle) << at;
        EXPECT_EQ(body->IsMirrored(), k.mirrored) << at;
        // Under the setting no extend file is asked for.
        EXPECT_STREQ(body->m_cellG2E.GetResRef(), k.mirror ? "" : (k.sixteen ? "MWYVG2E" : "MOGRG2E")) << at;
    }
    // Mirrored shadows go: the shadow entry of a false-colour body becomes
    // the transparent green, other bodies drop their shadow flags.
    SpriteMirror(true);
    Large ogre = Make<CGameAnimationTypeMonsterLarge>(0x9000);
    EXPECT_EQ(ogre->m_palette.m_pEntries[1] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(ogre->m_cellG1.m_bShadowOn, 1);
    Large16 wyvern = Make<CGameAnimationTypeMonsterLarge16>(0xA000);
    EXPECT_EQ(wyvern->m_cellG1.m_bShadowOn, 0);
    EXPECT_EQ(wyvern->m_cellG3.m_bShadowOn, 0);
    SpriteMirror(false);
    EXPECT_EQ(Make<CGameAnimationTypeMonsterLarge16>(0xA000)->m_cellG1.m_bShadowOn, 1);
}

TEST_F(CGameAnimationTypeMonsterLargeTest, SequencesPlayTheirGroups)
{
    const struct {
        int16_t sequence;
        const char *eightFile, *sixteenFile;
        int32_t eightGroup, sixteenGroup;
        int16_t returned;
    } cases[] = {
        {1, "G3", "G2", 2, 3, 1},   {2, "G3", "G2", 0, 1, 2},   {3, "G1", "G2", 1, 1, 3},
        {4, "G3", "G2", 1, 2, 4},   {5, "G3", "G2", 2, 3, 5},   {6, "G1", "G2", 0, 0, 6},
        {7, "G1", "G2", 1, 1, 7},   {8, "G1", "G2", 1, 1, 7},   {9, "G3", "G2", 3, 4, 9},
        {10, "G1", "G1", 2, 0, 10}, {11, "G2", "G3", 0, 0, 0},  {12, "G2", "G3", 1, 1, 0},
        {13, "G2", "G3", 0, 2, 0},  {14, "G1", "G2", 1, 1, 7},  {15, "G1", "G2", 1, 1, 7},
        {16, "G3", "G2", 2, 3, 16},
    };
    for (const auto& k : cases) {
        Rolls({0, 0});
        Large ogre = Make<CGameAnimationTypeMonsterLarge>(0x9000, 2);
        EXPECT_EQ(ogre->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*ogre), std::string("MOGR") + k.eightFile) << k.sequence;
        EXPECT_EQ(LargeCycle(*ogre), k.eightGroup * 8 + 1) << k.sequence;
        Large16 wyvern = Make<CGameAnimationTypeMonsterLarge16>(0xA000, 2);
        EXPECT_EQ(wyvern->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*wyvern), std::string("MWYV") + k.sixteenFile) << k.sequence;
        EXPECT_EQ(LargeCycle(*wyvern), k.sixteenGroup * 16 + 2) << k.sequence;
    }

    // Right after construction the ready group is current: no random start.
    Rolls({0x6000});
    Large ogre = Make<CGameAnimationTypeMonsterLarge>(0x9000);
    EXPECT_EQ(ogre->SetSequence(7), 7);
    EXPECT_EQ(LargeFrame(*ogre), 0);
    ogre->SetSequence(10);
    ogre->IncrementFrame();
    Rolls({0x6000});  // 0x6000 x 4 frames / 32768 = frame 3
    ogre->SetSequence(7);
    EXPECT_EQ(LargeFrame(*ogre), 3);
    // Attack changes nothing but the frame.
    ogre->SetSequence(0);
    EXPECT_EQ(Current(*ogre), "MOGRG1");
    EXPECT_EQ(LargeCycle(*ogre), 8);
    EXPECT_EQ(LargeFrame(*ogre), 0);
    EXPECT_EQ(ogre->SetSequence(0), 0);
    // Awake starts on the last frame of the lying cycle.
    ogre->SetSequence(1);
    EXPECT_EQ(LargeFrame(*ogre), 3);
}

TEST_F(CGameAnimationTypeMonsterLargeTest, ColourOperationsWithAndWithoutFalseColour)
{
    const uint8_t colours[7] = {5, 6, 7, 8, 9, 10, 11};
    Large ogre = Make<CGameAnimationTypeMonsterLarge>(0x9000, 0, colours);
    EXPECT_EQ(ogre->m_palette.m_rangeRows[2], 7);
    ogre->SetColorRange(2, 40);
    EXPECT_EQ(ogre->m_palette.m_rangeRows[2], 40);
    ogre->SetColorRange(0x12, 41);  // above 15: ignored
    EXPECT_EQ(ogre->m_palette.m_rangeRows[2], 40);
    ogre->SetColorEffect(1, 3, 0x102030, 2);
    for (const CVidCell* cell : {&ogre->m_cellG1, &ogre->m_cellG3E})
        EXPECT_EQ(cell->m_rangeEffectFlags, 1 << 3);
    ogre->ClearColorEffects(3);
    EXPECT_EQ(ogre->m_cellG2.m_rangeEffectFlags, 0);

    // Without false colour: the eight-pair family knows only the tint, the
    // sixteen-facing family stores a whole-image effect marked on range 0.
    Large16 carrion = Make<CGameAnimationTypeMonsterLarge16>(0xA100, 0, colours);
    const uint8_t before = carrion->m_palette.m_rangeRows[0];
    carrion->SetColorRange(0, 33);
    carrion->SetColorRanges(34);
    EXPECT_EQ(carrion->m_palette.m_rangeRows[0], before);
    carrion->SetColorEffect(1, 0, 0x405060, 3);
    for (const CVidCell* cell : {&carrion->m_cellG1, &carrion->m_cellG2E}) {
        EXPECT_EQ(cell->m_rangeEffectFlags, 1);
        EXPECT_TRUE(cell->m_effects[VID_EFFECT_LIGHTEN][0].set);
        EXPECT_EQ(cell->GetTintColor(), 0xFFFFFFu);
    }
    carrion->SetColorEffectAll(0, 0x808080, 0);
    EXPECT_EQ(carrion->m_cellG3.GetTintColor(), 0x808080u);
    carrion->ClearColorEffectsAll();
    EXPECT_EQ(carrion->m_cellG3.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(carrion->m_cellG1.m_rangeEffectFlags, 0);
    EXPECT_FALSE(carrion->m_cellG1.m_effects[VID_EFFECT_LIGHTEN][0].set);

    Ini(0x9002, {{"general", {}}, {"monster_large", {{"resref", "MOGR"}, {"false_color", "0"}}}});
    Rescan();
    Large plain = Make<CGameAnimationTypeMonsterLarge>(0x9002);
    plain->SetColorEffect(1, 0, 0x405060, 3);
    EXPECT_EQ(plain->m_cellG1.m_rangeEffectFlags, 0);
    EXPECT_FALSE(plain->m_cellG1.m_effects[VID_EFFECT_LIGHTEN][0].set);
    plain->SetColorEffect(0, 0, 0x405060, 0);
    EXPECT_EQ(plain->m_cellG1E.GetTintColor(), 0x405060u);
}

TEST_F(CGameAnimationTypeMonsterLargeTest, Footsteps)
{
    const struct {
        uint16_t id;
        int roll;
        const char* expected;
    } cases[] = {
        {0x9000, 0, "WAL_09a"},      {0x9000, 0x7FFF, "WAL_09"}, {0xA000, 0, "WAL_17a"},
        {0xA000, 0x7FFF, "WAL_17"},  {0xA100, 0x4000, "WAL_13c"}, {0xA200, 0, ""},
        {0x9100, 0, ""},             {0x9101, 0, "WAL_XY"},     {0x9101, 0x7FFF, "WAL_XY"},
    };
    for (const auto& k : cases) {
        std::unique_ptr<CGameAnimationType> body(CGameAnimationType::CreateAnimationType(k.id, nullptr, 0));
        ASSERT_NE(body, nullptr);
        Rolls({k.roll});
        EXPECT_STREQ(body->GetWalkSound(0), k.expected) << std::hex << k.id;
    }
    // The flying family's second sound: bit 14 of the roll drops the letter.
    Large16 wyvern = Make<CGameAnimationTypeMonsterLarge16>(0xA000);
    Rolls({0x3FFF});
    EXPECT_STREQ(wyvern->GetWalkSoundAlt(), "WAL_77a");
    Rolls({0x4000});
    EXPECT_STREQ(wyvern->GetWalkSoundAlt(), "WAL_77");
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterLarge16>(0xA100)->GetWalkSoundAlt(), "");
}

// Drawn through the effect buffer over the white area.
class CGameAnimationTypeMonsterLargeDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        const datakit::MarkedCellShape eight{32, 1, 20, 20, 10, 19};
        const datakit::MarkedCellShape sixteen{80, 1, 20, 20, 10, 19};
        int tag = 1;
        for (const char* file : {"G1", "G2", "G3", "G1E", "G2E", "G3E"}) {
            Cell(std::string("MOGR") + file, tag, eight);
            Cell(std::string("MWYV") + file, 10 + tag++, sixteen);
        }
        Override("MPALETTE.bmp", LargeGradient());
        StartDrawing();
    }
};

TEST_F(CGameAnimationTypeMonsterLargeDrawTest, MirroringTintsAndTransparency)
{
    // The body covers x 90-109, y 101-120 from its foot point (100, 120);
    // its marked corner is the frame's top-left, the right one mirrored.
    const CPoint foot(100, 120), left(90, 101), right(109, 101), inside(100, 110);
    Large16 wyvern = Make<CGameAnimationTypeMonsterLarge16>(0xA000, 2);
    ASSERT_NE(wyvern, nullptr);
    wyvern->SetSequence(7);
    const uint32_t ready = datakit::MarkedCellColor(12, 16 + 2, 0);  // G2, group 1, facing 2
    EXPECT_TRUE(Near(DrawAndRead(*wyvern, foot, inside), Screen(ready)));
    EXPECT_EQ(DrawAndRead(*wyvern, foot, left), Screen(datakit::kMarkedCellMarker));

    // Mirror on: facing 12 draws facing 5's cycle turned round.
    SpriteMirror(true);
    Large16 turned = Make<CGameAnimationTypeMonsterLarge16>(0xA000, 12);
    turned->SetSequence(7);
    EXPECT_TRUE(Near(DrawAndRead(*turned, foot, inside), Screen(datakit::MarkedCellColor(12, 16 + 5, 0))));
    EXPECT_EQ(DrawAndRead(*turned, foot, right), Screen(datakit::kMarkedCellMarker));
    SpriteMirror(false);

    // A kind-0 effect of 0xC0C0C0 under the creature's tint 0x808080: the
    // tints combine by lowering (0xC0 - 0x7F = 0x41), not by multiplying.
    Large16 tinted = Make<CGameAnimationTypeMonsterLarge16>(0xA000, 2);
    tinted->SetSequence(7);
    tinted->SetColorEffect(0, 0, 0xC0C0C0, 0);
    const uint32_t lowered = DrawAndRead(*tinted, foot, inside, 0x808080);
    uint32_t expected = 0;
    for (int shift = 0; shift < 24; shift += 8)
        expected |= uint32_t(((ready >> shift & 0xFF) * 0x41 + 127) / 255) << shift;
    EXPECT_TRUE(Near(lowered, Screen(expected))) << std::hex << lowered << " " << Screen(expected);
    EXPECT_EQ(tinted->m_cellG2.GetTintColor(), 0xC0C0C0u);

    // Transparency t draws at level t.
    EXPECT_TRUE(Near(DrawAndRead(*wyvern, foot, inside, 0xFFFFFF, 128), OverWhite(ready, 127)));

    // Outlines: the blit goes through the outline program, which marks the
    // ground beside the body.
    const CPoint beside(left.x - 2, inside.y);
    EXPECT_EQ(DrawAndRead(*wyvern, foot, beside), 0xFFFFFFFFu);
    Outlines(true);
    Large16 outlined = Make<CGameAnimationTypeMonsterLarge16>(0xA000, 2);
    outlined->SetSequence(7);
    EXPECT_NE(DrawAndRead(*outlined, foot, beside), 0xFFFFFFFFu);
}
