// The monster kinds drawn in parts: the multi-part kind with its split
// files, palettes and launch offsets, the quadrant kind with its extend
// files and mirrored facings, and the new multi-part kind with its split
// suffixes and drawing options; from marked cells read through the real
// resources, then drawn through the area view's effect buffer.

#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMultiNew.h"
#include "tarvon/anim/CGameAnimationTypeMonsterQuadrant.h"

#include "tests/tarvon/anim/MonsterDrawFixture.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

using Multi = std::unique_ptr<CGameAnimationTypeMonsterMulti>;
using Quadrant = std::unique_ptr<CGameAnimationTypeMonsterQuadrant>;
using MultiNew = std::unique_ptr<CGameAnimationTypeMonsterMultiNew>;

constexpr uint16_t kMultiNormal = 0x1200;  // INI: three parts, normal files, prefix MDR1
constexpr uint16_t kMultiNone = 0x1201;    // INI: "quadrants" 0
constexpr uint16_t kQuadrantTest8 = 0x1002; // INI: extend_direction 0, extend_direction_test 8
constexpr uint16_t kQuadrantNone = 0x1003;  // INI: "quadrants" 0
constexpr uint16_t kNewTranslucent = 0x1301;
constexpr uint16_t kNewLit = 0x1302;        // light source
constexpr uint16_t kNewTerrain = 0x1303;    // walk sound "*"
constexpr uint16_t kNewNone = 0x1304;       // "quadrants" 0

int32_t PartsCycle(const CGameAnimationType& animation)
{
    int16_t cycle = -1, frame = -1;
    animation.GetFrameAndCycle(cycle, frame);
    return cycle;
}

std::string Name(const CVidCell& cell)
{
    return cell.GetResRef();
}

} // namespace

class CGameAnimationTypeMonsterPartsTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        const datakit::MarkedCellShape nine{63, 2, 8, 8, 4, 7};
        const datakit::MarkedCellShape sixteen{80, 2, 8, 8, 4, 7};
        // The split dragon: walking files for facings 3 and 4, its start
        // files and its attacks; palettes of the green row.
        for (char part = '1'; part <= '9'; ++part) {
            for (const char* ending : {"03", "04", "08"})
                Cell(std::string("MDR11") + part + ending, 1, nine);
            Cell(std::string("MDR12") + part + "03", 2, nine);
            Cell(std::string("MDR13") + part + "03", 3, nine);
        }
        for (int file = 1; file <= 5; ++file)
            Override("MDR1_GR" + std::to_string(file) + ".bmp", datakit::WriteUniformBmp(2, 2, 8));
        // Three parts in normal files.
        for (int file = 1; file <= 5; ++file)
            for (int part = 1; part <= 3; ++part)
                Cell("MDR1G" + std::to_string(file) + std::to_string(part), file * 10 + part, nine);
        Ini(kMultiNormal, {{"general", {}}, {"monster_multi", {{"quadrants", "3"}, {"resref", "MDR1"}}}});
        Ini(kMultiNone, {{"general", {}}, {"monster_multi", {{"quadrants", "0"}, {"resref", "MDR1"}}}});

        for (const char* prefix : {"MWYV", "MTAN"})
            for (int file = 1; file <= 3; ++file)
                for (int part = 1; part <= 4; ++part) {
                    const std::string name = prefix + std::string("G") + std::to_string(file) + std::to_string(part);
                    Cell(name, file * 10 + part, sixteen);
                    Cell(name + "E", 100 + file * 10 + part, sixteen);
                }
        Ini(kQuadrantTest8, {{"general", {}},
                             {"monster_quadrant",
                              {{"resref", "MWYV"}, {"quadrants", "4"}, {"extend_direction", "0"},
                               {"extend_direction_test", "8"}}}});
        Ini(kQuadrantNone, {{"general", {}}, {"monster_quadrant", {{"resref", "MWYV"}, {"quadrants", "0"}}}});

        for (int part = 1; part <= 4; ++part) {
            const std::string p = std::to_string(part);
            Cell("MDEMG1" + p, 10 + part, nine);
            Cell("MDEMG2" + p, 20 + part, nine);
            for (char digit : std::string("123456"))
                for (int file = 1; file <= 2; ++file)
                    Cell("MDEMG" + std::to_string(file) + p + digit, file * 10 + part, nine);
        }
        const auto newIni = [this](uint16_t id, std::vector<std::pair<std::string, std::string>> general,
                                   std::vector<std::pair<std::string, std::string>> own) {
            own.insert(own.begin(), {"resref", "MDEM"});
            Ini(id, {{"general", general}, {"multi_new", own}});
        };
        newIni(kNewTranslucent, {}, {{"translucent", "1"}, {"quadrants", "4"}});
        newIni(kNewLit, {{"light_source", "1"}}, {{"quadrants", "4"}});
        newIni(kNewTerrain, {{"walk_sound", "*"}}, {{"quadrants", "4"}});
        newIni(kNewNone, {}, {{"quadrants", "0"}});
        Start();
    }
};

TEST_F(CGameAnimationTypeMonsterPartsTest, SplitDragonLoadsThePartsOfItsFacing)
{
    Multi dragon = Make<CGameAnimationTypeMonsterMulti>(0x1203, 3);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->m_quadrants, 9);
    EXPECT_EQ(dragon->m_splitCevs, 1u);
    EXPECT_TRUE(dragon->m_soundRef == "MDR4");
    EXPECT_EQ(dragon->GetPersonalSpace(), 13);
    EXPECT_EQ(dragon->GetCastFrame(), 9);
    EXPECT_EQ(dragon->IsFalseColor(), 0);
    EXPECT_EQ(dragon->GetLayerPalette(0), nullptr);
    // Built with the second group file's parts for the facing.
    EXPECT_EQ(Current(*dragon), "MDR12103");
    EXPECT_EQ(dragon->SetSequence(10), 10);
    for (int part = 0; part < 9; ++part)
        EXPECT_EQ(Name(dragon->Part(1, part)), "MDR11" + std::to_string(part + 1) + "03") << part;
    EXPECT_EQ(PartsCycle(*dragon), 3);
    EXPECT_STREQ(dragon->m_currentPalette->GetResRef(), "MDR1_GR1");

    // Facing 12 is facing 4 drawn mirrored, the launch point turned round.
    dragon->SetDirection(12);
    EXPECT_EQ(Name(dragon->Part(1, 8)), "MDR11904");
    EXPECT_EQ(PartsCycle(*dragon), 4);
    EXPECT_EQ(dragon->IsMirrored(), 1);
    CPoint launch(1, 1);
    dragon->GetLaunchOffset(launch);
    EXPECT_EQ(launch, CPoint(233, 0));
    dragon->SetDirection(8);
    EXPECT_EQ(dragon->IsMirrored(), 0);
    EXPECT_EQ(PartsCycle(*dragon), 8);

    // A facing whose files are missing blanks the parts; the next facing
    // whose files exist brings them back.
    dragon->SetDirection(5);
    EXPECT_EQ(Current(*dragon), "");
    dragon->SetDirection(3);
    EXPECT_EQ(Name(dragon->Part(1, 4)), "MDR11503");

    // The attacks play the third group file's group 0.
    for (int16_t attack : {11, 12, 13}) {
        EXPECT_EQ(dragon->SetSequence(attack), 0);
        EXPECT_EQ(Current(*dragon), "MDR13103");
        EXPECT_STREQ(dragon->m_currentPalette->GetResRef(), "MDR1_GR3");
    }
}

TEST_F(CGameAnimationTypeMonsterPartsTest, MultiPartRowsAndNormalFiles)
{
    Multi three = Make<CGameAnimationTypeMonsterMulti>(kMultiNormal, 8);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_quadrants, 3);
    for (int file = 1; file <= 5; ++file)
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(Name(three->Part(file, part)), "MDR1G" + std::to_string(file) + std::to_string(part + 1));
    const struct {
        int16_t sequence;
        int file;
        int group;
        int16_t returned;
    } sequences[] = {
        {1, 4, 1, 1},  {2, 5, 1, 2},  {3, 2, 0, 3},  {4, 4, 0, 4},  {5, 4, 1, 5},   {6, 2, 0, 6},
        {7, 2, 0, 7},  {8, 5, 1, 8},  {9, 4, 2, 9},  {10, 1, 0, 10}, {11, 3, 0, 0}, {12, 3, 0, 0},
        {13, 3, 0, 0}, {14, 2, 0, 7}, {15, 2, 0, 7}, {16, 4, 1, 16},
    };
    for (const auto& k : sequences) {
        Rolls({0, 0});
        EXPECT_EQ(three->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*three), "MDR1G" + std::to_string(k.file) + "1") << k.sequence;
        EXPECT_EQ(PartsCycle(*three), k.group * 9 + 8) << k.sequence;
        // Every part follows part 0.
        EXPECT_EQ(three->m_currentCell[2].m_nCurrentSequence, k.group * 9 + 8) << k.sequence;
    }
    EXPECT_EQ(OwnSection(Written(*three)), "[monster_multi]\ndouble_blit=0\nquadrants=3\nresref=MDR1\nsplit_cevs=0\n");

    const struct {
        uint16_t id;
        int32_t hitHeight;
        const char* prefix;
        const char* walk;
    } rows[] = {
        {0x1200 + 0x10, 144, "MDR1", "WAL_09a"}, {0x1202, 144, "MDR3", "WAL_09a"},
        {0x1208, 144, "MDR1", "WAL_09a"},        {0x1209, 35, "", ""}, {0x1400, 35, "", ""},
    };
    for (const auto& k : rows) {
        Multi body = Make<CGameAnimationTypeMonsterMulti>(k.id);
        ASSERT_NE(body, nullptr) << std::hex << k.id;
        EXPECT_EQ(body->GetHitHeight(), k.hitHeight) << std::hex << k.id;
        EXPECT_EQ(body->m_resRef, k.prefix) << std::hex << k.id;
        Rolls({0});
        EXPECT_STREQ(body->GetWalkSound(0), k.walk) << std::hex << k.id;
    }
    // Without a row the launch point is the caller's, turned when mirrored.
    Multi plain = Make<CGameAnimationTypeMonsterMulti>(0x1400, 12);
    CPoint launch(7, 9);
    plain->GetLaunchOffset(launch);
    EXPECT_EQ(launch, CPoint(-7, 9));

    // Colour: effects reach all five files of every part, ranges nothing.
    three->SetColorEffect(0, 2, 0x404040, 0);
    for (int file = 1; file <= 5; ++file)
        EXPECT_EQ(three->Part(file, 2).GetTintColor(), 0x404040u) << file;
    three->SetColorEffect(0, 16, 0x202020, 0);
    EXPECT_EQ(three->Part(5, 0).GetTintColor(), 0x404040u);
    three->SetColorEffect(2, 0, 0x101010, 1);
    EXPECT_EQ(three->Part(4, 1).m_rangeEffectFlags, 1);
    three->ClearColorEffectsAll();
    EXPECT_EQ(three->Part(1, 0).GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(three->Part(4, 1).m_rangeEffectFlags, 0);
}

TEST_F(CGameAnimationTypeMonsterPartsTest, QuadrantFilesAndFacings)
{
    for (bool mirror : {false, true}) {
        SpriteMirror(mirror);
        Quadrant wyvern = Make<CGameAnimationTypeMonsterQuadrant>(0x1000, 12);
        ASSERT_NE(wyvern, nullptr);
        EXPECT_EQ(wyvern->m_quadrants, 4);
        EXPECT_EQ(Name(wyvern->m_cells[0]), "MWYVG11");
        EXPECT_EQ(Name(wyvern->m_cells[11]), "MWYVG34");
        EXPECT_EQ(wyvern->m_extendCells.get(), nullptr);
        EXPECT_EQ(wyvern->IsFalseColor(), 0);
        EXPECT_EQ(wyvern->m_cells[5].m_bShadowOn, 0);
        EXPECT_EQ(wyvern->GetPathSmooth(), 1);
        wyvern->SetSequence(10);
        EXPECT_EQ(Current(*wyvern), "MWYVG11");
        EXPECT_EQ(PartsCycle(*wyvern), 4) << mirror;
        EXPECT_EQ(wyvern->IsMirrored(), 1) << mirror;
        // Outside the walk the other side counts from one facing further.
        wyvern->SetDirection(10);
        wyvern->SetSequence(7);
        EXPECT_EQ(PartsCycle(*wyvern), 23) << mirror;

        Quadrant tanar = Make<CGameAnimationTypeMonsterQuadrant>(0x1100, 12);
        tanar->SetSequence(10);
        EXPECT_EQ(Current(*tanar), mirror ? "MTANG11" : "MTANG11E");
        EXPECT_EQ(PartsCycle(*tanar), mirror ? 4 : 12);
        EXPECT_EQ(tanar->IsMirrored(), mirror ? 1 : 0);
        EXPECT_EQ(tanar->m_extendCells == nullptr, mirror);
        if (!mirror) {
            EXPECT_EQ(Name(tanar->m_extendCells[7]), "MTANG24E");
        }
    }
    SpriteMirror(false);

    // The caster's cast has its own cycles; its jab takes the first group.
    const struct {
        uint16_t id;
        int16_t sequence;
        const char* file;
        int group;
        int16_t returned;
    } casts[] = {
        {0x1100, 2, "MTANG31", 2, 2}, {0x1100, 13, "MTANG31", 0, 0}, {0x1000, 2, "MWYVG21", 1, 2},
        {0x1000, 13, "MWYVG31", 2, 0}, {0x1000, 1, "MWYVG21", 3, 1}, {0x1000, 8, "MWYVG21", 1, 7},
        {0x1000, 9, "MWYVG21", 4, 9},  {0x1000, 12, "MWYVG31", 1, 0},
    };
    for (const auto& k : casts) {
        Quadrant body = Make<CGameAnimationTypeMonsterQuadrant>(k.id, 2);
        EXPECT_EQ(body->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*body), k.file) << std::hex << k.id << " " << k.sequence;
        EXPECT_EQ(PartsCycle(*body), k.group * 16 + 2) << std::hex << k.id << " " << k.sequence;
    }

    // Facing 9 above a test facing of 8 mirrors facing 7; the shadow stays.
    Quadrant eight = Make<CGameAnimationTypeMonsterQuadrant>(kQuadrantTest8, 9);
    eight->SetSequence(7);
    EXPECT_EQ(eight->IsMirrored(), 1);
    EXPECT_EQ(PartsCycle(*eight), 16 + 7);
    EXPECT_EQ(eight->m_cells[0].m_bShadowOn, 1);
    EXPECT_EQ(OwnSection(Written(*eight)), "[monster_quadrant]\ncaster=0\nextend_direction=0\n"
                                           "extend_direction_test=8\nfalse_color=1\npath_smooth=0\nquadrants=4\n"
                                           "resref=MWYV\n");

    Rolls({0});
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterQuadrant>(0x1000)->GetWalkSound(0), "WAL_17a");
    Rolls({0});
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterQuadrant>(0x1100)->GetWalkSound(0), "WAL_09a");
    Rolls({0});
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterQuadrant>(0x1000)->GetWalkSoundAlt(), "WAL_77a");
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterQuadrant>(0x1100)->GetWalkSoundAlt(), "");
}

TEST_F(CGameAnimationTypeMonsterPartsTest, NewMultiPartSplitSuffixes)
{
    MultiNew demon = Make<CGameAnimationTypeMonsterMultiNew>(0x1300, 2);
    ASSERT_NE(demon, nullptr);
    EXPECT_EQ(demon->m_quadrants, 4);
    EXPECT_EQ(demon->m_splitCevs, 1);
    EXPECT_EQ(demon->IsFalseColor(), 0);
    EXPECT_EQ(demon->SetSequence(10), 10);
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(Name(demon->m_cells[size_t(part)]), "MDEMG1" + std::to_string(part + 1) + "1");
    EXPECT_EQ(PartsCycle(*demon), 2);
    EXPECT_EQ(demon->SetSequence(7), 7);
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(Name(demon->m_cells[size_t(part)]), "MDEMG1" + std::to_string(part + 1));
    EXPECT_EQ(demon->SetSequence(8), 8);
    EXPECT_EQ(Current(*demon), "MDEMG213");
    EXPECT_EQ(Name(demon->m_cells[7]), "MDEMG243");
    EXPECT_EQ(PartsCycle(*demon), 3 * 9 + 2);
    const struct {
        int16_t sequence;
        const char* file;
        int group;
        int16_t returned;
    } sequences[] = {
        {1, "MDEMG114", 4, 1}, {2, "MDEMG216", 6, 2}, {3, "MDEMG215", 5, 3}, {4, "MDEMG113", 3, 4},
        {6, "MDEMG112", 2, 6}, {9, "MDEMG115", 5, 9}, {11, "MDEMG21", 0, 0}, {12, "MDEMG211", 1, 0},
        {13, "MDEMG212", 2, 0}, {14, "MDEMG11", 1, 7},
    };
    for (const auto& k : sequences) {
        Rolls({0});
        EXPECT_EQ(demon->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*demon), k.file) << k.sequence;
        EXPECT_EQ(PartsCycle(*demon), k.group * 9 + 2) << k.sequence;
    }

    demon->SetSequence(10);
    demon->SetDirection(9);
    EXPECT_EQ(demon->IsMirrored(), 1);
    EXPECT_EQ(PartsCycle(*demon), 7);
    demon->SetDirection(8);
    EXPECT_EQ(demon->IsMirrored(), 0);
    EXPECT_EQ(PartsCycle(*demon), 8);

    // Footsteps: the family's own, the terrain's for "*", none for class 8.
    Rolls({0});
    EXPECT_STREQ(demon->GetWalkSound(2), "WAL_30a");
    Rolls({0x7FFF});
    EXPECT_STREQ(demon->GetWalkSound(2), "WAL_30");
    MultiNew terrain = Make<CGameAnimationTypeMonsterMultiNew>(kNewTerrain);
    Rolls({0});
    EXPECT_STREQ(terrain->GetWalkSound(2), "WAL_MTa");
    EXPECT_STREQ(terrain->GetWalkSound(8), "");
    EXPECT_STREQ(terrain->GetWalkSoundAlt(), "");

    EXPECT_EQ(OwnSection(Written(*terrain)), "[multi_new]\ncan_lie_down=1\ndetected_by_infravision=1\nfalse_color=1\n"
                                             "path_smooth=0\nquadrants=4\nresref=MDEM\nsplit_cevs=0\ntranslucent=0\n");
}

TEST_F(CGameAnimationTypeMonsterPartsTest, NoPartsReadsAsOnePart)
{
    std::vector<std::unique_ptr<CGameAnimationType>> bodies;
    for (uint16_t id : {kMultiNone, kQuadrantNone, kNewNone})
        bodies.emplace_back(CGameAnimationType::CreateAnimationType(id, nullptr, 0));
    for (auto& body : bodies) {
        ASSERT_NE(body, nullptr);
        body->SetSequence(10);
        CRect rect;
        CPoint centre;
        body->GetBoundingRect(rect, centre);
        EXPECT_EQ(rect, CRect(0, 0, 8, 8)) << std::hex << body->m_animationID;
        EXPECT_EQ(centre, CPoint(4, 7)) << std::hex << body->m_animationID;
        EXPECT_NE(Current(*body), "") << std::hex << body->m_animationID;
        body->IncrementFrame();
        EXPECT_EQ(body->IsBeginningOfSequence(), 0);
    }
    EXPECT_EQ(static_cast<CGameAnimationTypeMonsterMulti&>(*bodies[0]).m_quadrants, 1);
}

// Drawn through the effect buffer over the white area.
class CGameAnimationTypeMonsterPartsDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        // Three parts side by side: part i covers x 90 + 10 i to 99 + 10 i
        // from a foot point at x 100 (centres 10, 0 and -10); part 3 lies
        // under part 2's right half and is drawn after it.
        const int centres[3] = {10, 0, -5};
        for (int file = 1; file <= 5; ++file)
            for (int part = 1; part <= 3; ++part)
                Cell("MDR1G" + std::to_string(file) + std::to_string(part), file * 10 + part,
                     {54, 1, 10, 10, centres[part - 1], 9});
        Ini(kMultiNormal, {{"general", {}}, {"monster_multi", {{"quadrants", "3"}, {"resref", "MDR1"}}}});
        // The split dragon: part 9 hangs far to the right of the others.
        for (char part = '1'; part <= '9'; ++part)
            Cell(std::string("MDR11") + part + "03", 1, {54, 1, 10, 10, part == '9' ? -400 : 5, 9});
        for (int file = 1; file <= 5; ++file)
            Override("MDR1_GR" + std::to_string(file) + ".bmp", datakit::WriteUniformBmp(2, 2, 8));
        for (int part = 1; part <= 4; ++part)
            for (const std::string ending : {"", "1"})
                Cell("MDEMG1" + std::to_string(part) + ending, 10 + part, {54, 1, 20, 20, 10, 19});
        // The marked cells' own colours: no colour ranges.
        Ini(kNewTranslucent,
            {{"general", {}}, {"multi_new", {{"resref", "MDEM"}, {"translucent", "1"}, {"false_color", "0"}}}});
        Ini(kNewLit, {{"general", {{"light_source", "1"}}}, {"multi_new", {{"resref", "MDEM"}, {"false_color", "0"}}}});
        // The quadrant wyvern's walk: four parts over each other.
        for (int part = 1; part <= 4; ++part)
            Cell("MWYVG1" + std::to_string(part), 30 + part, {16, 1, 20, 20, 10, 19});
        StartDrawing();
    }
};

TEST_F(CGameAnimationTypeMonsterPartsDrawTest, PartsJoinInOrderAndCull)
{
    Multi three = Make<CGameAnimationTypeMonsterMulti>(kMultiNormal, 2);
    ASSERT_NE(three, nullptr);
    three->SetSequence(10);
    const CPoint foot(100, 120);
    const auto colour = [](int tag) { return datakit::MarkedCellColor(tag, 2, 0); };
    EXPECT_TRUE(Near(DrawAndRead(*three, foot, CPoint(93, 115)), Screen(colour(11))));
    EXPECT_TRUE(Near(DrawAndRead(*three, foot, CPoint(102, 115)), Screen(colour(12))));
    // Part 3 covers x 105-114, drawn over part 2's right half.
    EXPECT_TRUE(Near(DrawAndRead(*three, foot, CPoint(107, 115)), Screen(colour(13))));
    EXPECT_TRUE(Near(DrawAndRead(*three, foot, CPoint(113, 115)), Screen(colour(13))));
    // The joined frame reaches from part 1's left to part 3's right edge.
    CRect rect;
    CPoint centre;
    three->GetBoundingRect(rect, centre);
    EXPECT_EQ(centre, CPoint(10, 9));
    EXPECT_EQ(rect, CRect(0, 0, 25, 10));

    // A part outside the view gets no pass: its replacement palette is
    // never put on it, while the parts in view get theirs.
    Multi dragon = Make<CGameAnimationTypeMonsterMulti>(0x1203, 3);
    dragon->SetSequence(10);
    DrawAndRead(*dragon, foot, foot);
    EXPECT_EQ(dragon->Part(1, 0).m_bPaletteSet, 1);
    EXPECT_EQ(dragon->Part(1, 7).m_bPaletteSet, 1);
    EXPECT_EQ(dragon->Part(1, 8).m_bPaletteSet, 0);
    // Moved into view it is drawn.
    DrawAndRead(*dragon, CPoint(-300, 120), CPoint(0, 0));
    EXPECT_EQ(dragon->Part(1, 8).m_bPaletteSet, 1);

    // Without a prefix nothing is drawn.
    Multi none = Make<CGameAnimationTypeMonsterMulti>(0x1209);
    const uint32_t ground = DrawAndRead(*none, foot, CPoint(100, 115));
    EXPECT_TRUE(Near(ground, Screen(0xFFFFFF))) << std::hex << ground;
}

TEST_F(CGameAnimationTypeMonsterPartsDrawTest, NewMultiPartLevelsAndLitTint)
{
    const CPoint foot(100, 120), inside(100, 110);
    const uint32_t one = datakit::MarkedCellColor(11, 9, 0);  // ready at facing 0, part 1
    MultiNew translucent = Make<CGameAnimationTypeMonsterMultiNew>(kNewTranslucent);
    ASSERT_NE(translucent, nullptr);
    translucent->SetSequence(7);
    EXPECT_TRUE(Near(DrawAndRead(*translucent, foot, inside), OverWhite(one, 127)));
    // The most transparent request draws at the highest level, not opaque.
    EXPECT_TRUE(Near(DrawAndRead(*translucent, foot, inside, 0xFFFFFF, 255), Screen(0xFFFFFF)));

    // A lit body keeps its colours under the creature's tint; others
    // are lowered by it.
    MultiNew lit = Make<CGameAnimationTypeMonsterMultiNew>(kNewLit);
    lit->SetSequence(7);
    EXPECT_TRUE(Near(DrawAndRead(*lit, foot, inside, 0x808080), Screen(one)));
    // The four-part body: the last part drawn is what shows.
    const uint32_t top = datakit::MarkedCellColor(14, 9, 0);
    MultiNew plain = Make<CGameAnimationTypeMonsterMultiNew>(0x1300);
    plain->SetSequence(7);
    EXPECT_TRUE(Near(DrawAndRead(*plain, foot, inside), Screen(top)));
    EXPECT_FALSE(Near(DrawAndRead(*plain, foot, inside, 0x808080), Screen(top)));
}

TEST_F(CGameAnimationTypeMonsterPartsDrawTest, QuadrantMirrorsItsWalkWhateverTheSetting)
{
    // Facing 12 draws facing 4's walk turned round whatever "Sprite
    // Mirror" says: the marked corner shows at the frame's right.
    const CPoint foot(100, 120), inside(100, 110), right(109, 101);
    for (bool mirror : {false, true}) {
        SpriteMirror(mirror);
        Quadrant wyvern = Make<CGameAnimationTypeMonsterQuadrant>(0x1000, 12);
        ASSERT_NE(wyvern, nullptr);
        wyvern->SetSequence(10);
        EXPECT_TRUE(Near(DrawAndRead(*wyvern, foot, inside), Screen(datakit::MarkedCellColor(34, 4, 0)))) << mirror;
        EXPECT_EQ(DrawAndRead(*wyvern, foot, right), Screen(datakit::kMarkedCellMarker)) << mirror;
    }
    SpriteMirror(false);

    // Parts are blitted without the outline program, which would darken
    // the marked corner, outlines on or not.
    Outlines(true);
    Quadrant outlined = Make<CGameAnimationTypeMonsterQuadrant>(0x1000, 12);
    outlined->SetSequence(10);
    EXPECT_EQ(DrawAndRead(*outlined, foot, right), Screen(datakit::kMarkedCellMarker));
    EXPECT_TRUE(Near(DrawAndRead(*outlined, foot, inside), Screen(datakit::MarkedCellColor(34, 4, 0))));

    // "Use Nearest Neighbour Scaling" makes the parts' effect buffer
    // sample the nearest pixel.
    for (int nearest : {1, 0}) {
        Setting("Graphics", "Use Nearest Neighbour Scaling", nearest);
        Ground();
        outlined->Render(*m_view, foot, 0, 0xFFFFFF, 0);
        DrawFlush();
        EXPECT_EQ(m_display.GetEffectFilter(), uint32_t(nearest ? GL_NEAREST : GL_LINEAR)) << nearest;
    }
}
