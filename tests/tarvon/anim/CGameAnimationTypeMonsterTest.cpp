// The general monster kind built by the factory from INIs and marked cell
// sets written by the data kit and read through the real resource manager:
// which file and cycle each facing and sequence shows, the weapon layer,
// the frame rectangle, the built-in rows, footsteps, colours and the INI
// text it writes.

#include "tarvon/anim/CGameAnimationTypeMonster.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

using Monster = std::unique_ptr<CGameAnimationTypeMonster>;

constexpr uint16_t kSplit = 0x7F01;     // INI: resref MTST, split files
constexpr uint16_t kWhole = 0x7F02;     // INI: resref MTST, whole files
constexpr uint16_t kHidden = 0x7F05;    // INI: resref MTST, hide_weapons
constexpr uint16_t kVariant = CGameAnimationTypeMonster::kVariantAttacker;

// G1 holds six groups, G2 seven, of nine facings; three frames a cycle.
const datakit::MarkedCellShape kGroupsG1{54, 3};
const datakit::MarkedCellShape kGroupsG2{63, 3};

// A 12 x 100 gradient bitmap: row r, column c is (r, c, 200).
std::string MonsterGradient()
{
    datakit::BmpImage image;
    image.width = 12;
    image.height = 100;
    image.bits = 24;
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 12; ++column) {
            image.pixels.push_back(200);
            image.pixels.push_back(uint8_t(column));
            image.pixels.push_back(uint8_t(row));
        }
    return datakit::WriteBmp(image);
}

std::string PaletteBitmap(uint32_t colour)
{
    datakit::BmpImage image;
    image.width = image.height = 1;
    image.palette.assign(256, colour);
    image.palette[0] = 0x00FF00;
    image.pixels = {1};
    return datakit::WriteBmp(image);
}

} // namespace

class CGameAnimationTypeMonsterTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        const auto monsterIni = [this](uint16_t id, std::vector<std::pair<std::string, std::string>> keys) {
            keys.insert(keys.begin(), {"resref", "MTST"});
            Ini(id, {{"general", {{"move_scale", "7"}}}, {"monster", keys}});
        };
        monsterIni(kSplit, {{"split_cevs", "1"}, {"false_color", "0"}});
        monsterIni(kWhole, {{"false_color", "1"}});
        monsterIni(kHidden, {{"hide_weapons", "1"}});
        Cell("MTSTG1", 1, kGroupsG1);
        Cell("MTSTG2", 2, kGroupsG2);
        for (char digit : std::string("123456")) {
            Cell(std::string("MTSTG1") + digit, 10 + digit - '0', kGroupsG1);
            Cell(std::string("MTSTG2") + digit, 20 + digit - '0', kGroupsG2);
        }
        Cell("MTSTG1SW", 3, kGroupsG1);
        Cell("MTSTG2SW", 4, kGroupsG2);
        Override("MPALETTE.bmp", MonsterGradient());
        Start();
    }
    static void Equip(CGameAnimationType& animation, const char* code, uint16_t fifthWord = 0)
    {
        const uint16_t words[6] = {0, 0, 0, 0, 0, fifthWord};
        animation.EquipWeapon(CString(code), CEquipColors{}, 0, words);
    }
    static int32_t Cycle(const CGameAnimationType& animation)
    {
        int16_t cycle = -1, frame = -1;
        animation.GetFrameAndCycle(cycle, frame);
        return cycle;
    }
    static int32_t Frame(const CGameAnimationType& animation)
    {
        int16_t cycle = -1, frame = -1;
        animation.GetFrameAndCycle(cycle, frame);
        return frame;
    }
};

TEST_F(CGameAnimationTypeMonsterTest, FacingsAndSequencesChooseFileAndCycle)
{
    const struct {
        int16_t sequence;
        int32_t facing;
        const char* file;
        int32_t cycle;
        int32_t mirrored;
        int16_t returned;
    } cases[] = {
        {10, 3, "MTSTG11", 3, 0, 10},  {7, 8, "MTSTG1", 17, 0, 7},   {7, 9, "MTSTG1", 16, 1, 7},
        {7, 15, "MTSTG1", 10, 1, 7},   {12, 0, "MTSTG21", 9, 0, 0},  {8, 0, "MTSTG23", 27, 0, 8},
        {5, 2, "MTSTG14", 38, 0, 5},   {16, 2, "MTSTG14", 38, 0, 16}, {2, 0, "MTSTG26", 54, 0, 2},
        {3, 0, "MTSTG25", 45, 0, 3},   {4, 0, "MTSTG13", 27, 0, 4},  {9, 0, "MTSTG15", 45, 0, 9},
        {11, 0, "MTSTG2", 0, 0, 0},    {13, 0, "MTSTG22", 18, 0, 0}, {14, 0, "MTSTG1", 9, 0, 7},
    };
    for (const auto& k : cases) {
        Monster monster = Make<CGameAnimationTypeMonster>(kSplit, k.facing);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*monster), k.file) << k.sequence << " at " << k.facing;
        EXPECT_EQ(Cycle(*monster), k.cycle) << k.sequence << " at " << k.facing;
        EXPECT_EQ(monster->IsMirrored(), k.mirrored) << k.facing;
    }

    // A shot with the fifth attack word set is drawn from group 4.
    Monster shooter = Make<CGameAnimationTypeMonster>(kSplit);
    Equip(*shooter, "SW", 5);
    shooter->SetSequence(8);
    EXPECT_EQ(Current(*shooter), "MTSTG24");
    EXPECT_EQ(Cycle(*shooter), 36);

    // Whole files: every sequence at every facing draws from G1 or G2.
    Monster whole = Make<CGameAnimationTypeMonster>(kWhole);
    for (int16_t sequence = 0; sequence <= 17; ++sequence)
        for (int32_t facing = 0; facing < 16; ++facing) {
            whole->SetDirection(facing);
            whole->SetSequence(sequence);
            const std::string file = Current(*whole);
            EXPECT_TRUE(file == "MTSTG1" || file == "MTSTG2") << sequence << ": " << file;
        }
}

TEST_F(CGameAnimationTypeMonsterTest, SequenceRules)
{
    Monster monster = Make<CGameAnimationTypeMonster>(kWhole, 2);
    Equip(*monster, "SW");
    // Die hides the weapon; 0 and 17 keep the file and group, show the
    // weapon again and put every cell on frame 0.
    for (int16_t keep : {0, 17}) {
        monster->SetSequence(5);
        monster->IncrementFrame();
        EXPECT_EQ(monster->m_renderWeapon, 0);
        EXPECT_EQ(monster->SetSequence(keep), keep);
        EXPECT_EQ(monster->m_renderWeapon, 1);
        EXPECT_EQ(Cycle(*monster), 4 * 9 + 2);
        EXPECT_EQ(monster->m_currentCell->m_nCurrentFrame, 0);
        EXPECT_EQ(monster->m_currentWeaponCell->m_nCurrentFrame, 0);
    }

    // Head turn: a random start frame the first time, then frame 0.
    Rolls({0x6000});
    monster->SetSequence(6);
    EXPECT_EQ(Frame(*monster), 2);  // 0x6000 x 3 frames / 32768
    monster->SetSequence(6);
    EXPECT_EQ(Frame(*monster), 0);

    // Awake starts on the lie-down cycle's last frame and runs back to 0.
    EXPECT_EQ(monster->SetSequence(1), 1);
    EXPECT_EQ(Cycle(*monster), 4 * 9 + 2);
    EXPECT_EQ(Frame(*monster), 2);
    EXPECT_EQ(monster->IsAwakeReversed(), 1);
    monster->DecrementFrame();
    monster->DecrementFrame();
    EXPECT_EQ(monster->IsBeginningOfSequence(), 1);
}

TEST_F(CGameAnimationTypeMonsterTest, TheVariantAttackerLiesDownByTheFinalFight)
{
    CVasGame& game = *m_app->m_pGame;
    CGameArea& area = *new CGameArea(0);
    game.m_gameAreas[0] = &area;
    game.SetVisibleAreaIndex(0);
    Monster variant = Make<CGameAnimationTypeMonster>(kVariant);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->IsAwakeReversed(), 0);
    const auto group = [&](int16_t sequence) {
        variant->SetSequence(sequence);
        return Cycle(*variant) / 9;
    };
    EXPECT_EQ(group(1), 7);
    EXPECT_EQ(Frame(*variant), 0);  // awake played forward
    // Its files are missing here: a sequence without frames is at its end
    // at once rather than holding the creature in it.
    EXPECT_EQ(variant->IsEndOfSequence(), 1);
    EXPECT_EQ(variant->IsFrameCycleDone(), 1);
    EXPECT_EQ(group(5), 6);
    EXPECT_EQ(group(16), 6);
    CVariable finalFight{};
    finalFight.SetName("FINALFIGHT");
    finalFight.m_intValue = 7;
    area.m_variables.Add(finalFight);
    EXPECT_EQ(group(5), 6);
    area.m_variables.Find("FINALFIGHT")->m_intValue = 8;
    EXPECT_EQ(group(5), 4);
    EXPECT_EQ(group(16), 6);
    game.m_gameAreas[0] = nullptr;
    delete &area;
}

TEST_F(CGameAnimationTypeMonsterTest, TheWeaponLayerComesWithItsFile)
{
    Monster monster = Make<CGameAnimationTypeMonster>(kWhole);
    Equip(*monster, "SW");
    EXPECT_EQ(Current(*monster, 1), "MTSTG1SW");
    // The weapon follows the body's file.
    monster->SetSequence(11);
    EXPECT_EQ(Current(*monster, 1), "MTSTG2SW");
    EXPECT_EQ(monster->m_currentWeaponCell->m_nCurrentSequence, monster->m_currentCell->m_nCurrentSequence);

    // Hidden by the sequences that put the weapon away, shown by ready.
    for (int16_t hiding : {2, 3, 5, 16, 1, 9}) {
        monster->SetSequence(hiding);
        EXPECT_EQ(monster->m_renderWeapon, 0) << hiding;
        monster->SetSequence(7);
        EXPECT_EQ(monster->m_renderWeapon, 1) << hiding;
        EXPECT_EQ(Current(*monster, 1), "MTSTG1SW") << hiding;
    }

    // A missing file, an empty code or hidden weapons leave none.
    for (const char* code : {"XX", ""}) {
        Equip(*monster, "SW");
        Equip(*monster, code);
        EXPECT_EQ(monster->m_currentWeaponCell, nullptr) << code;
        EXPECT_EQ(Current(*monster, 1), "") << code;
    }
    Monster hidden = Make<CGameAnimationTypeMonster>(kHidden);
    Equip(*hidden, "SW");
    EXPECT_EQ(hidden->m_currentWeaponCell, nullptr);
    EXPECT_EQ(Current(*hidden, 1), "");
}

TEST_F(CGameAnimationTypeMonsterTest, TheFrameJoinsBodyAndWeapon)
{
    Ini(0x7F06, {{"general", {}}, {"monster", {{"resref", "MBOX"}}}});
    Cell("MBOXG1", 1, {54, 1, 20, 30, 10, 25});
    Cell("MBOXG1SW", 2, {54, 1, 40, 20, 30, 15});
    Cell("MBOXG1BR", 3, {54, 1, 40, 4, 20, 40});
    Rescan();
    Monster monster = Make<CGameAnimationTypeMonster>(0x7F06);
    Equip(*monster, "SW");
    CRect rect;
    CPoint centre;
    monster->GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 42, 32));
    EXPECT_EQ(centre, CPoint(31, 26));
    EXPECT_EQ(monster->m_height, 30);
    // A bar held high: the body's far edges still count from its own centre.
    Equip(*monster, "BR");
    monster->GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 42, 47));
    EXPECT_EQ(centre, CPoint(21, 41));
    Equip(*monster, "SW");
    // A hidden weapon leaves the body's frame.
    monster->SetSequence(5);
    monster->GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 22, 32));
    EXPECT_EQ(centre, CPoint(11, 26));

    Outlines(true);
    Monster outlined = Make<CGameAnimationTypeMonster>(0x7F06);
    outlined->GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 28, 38));
    EXPECT_EQ(centre, CPoint(14, 29));
}

TEST_F(CGameAnimationTypeMonsterTest, BuiltInRows)
{
    // [general] alone: the row is applied over it.
    Ini(0x7F3B, {{"general", {{"color_blood", "12"}, {"personal_space", "9"}}}});
    Override("MFIEG1B.bmp", PaletteBitmap(0x102030));
    Override("MFIEG2B.bmp", PaletteBitmap(0x405060));
    Rescan();
    Monster glowing = Make<CGameAnimationTypeMonster>(0x7F3B);
    EXPECT_EQ(glowing->m_resRef, "MSOL");
    EXPECT_EQ(glowing->m_bGlow, 1);
    EXPECT_EQ(glowing->m_resRefGlow, "MSOG");
    EXPECT_EQ(glowing->m_brightest, 1);
    EXPECT_EQ(glowing->m_lightSource, 1);
    EXPECT_EQ(glowing->m_colorBlood, 12);
    EXPECT_EQ(glowing->m_personalSpace, 3);
    EXPECT_EQ(glowing->m_moveScale, 9);
    EXPECT_EQ(std::string(glowing->m_soundRef.GetResRef()), "MSOL");

    // Per-file palettes switch with the file in split mode.
    Monster fire = Make<CGameAnimationTypeMonster>(0x7312);
    EXPECT_EQ(fire->m_resRef, "MFIE");
    EXPECT_EQ(fire->m_bNewPalette, 1);
    EXPECT_STREQ(fire->m_newPalette.GetResRef(), "MFIEG1B");
    EXPECT_EQ(fire->m_splitCevs, 1);
    fire->SetSequence(2);
    EXPECT_STREQ(fire->m_newPalette.GetResRef(), "MFIEG2B");
    fire->SetSequence(5);
    EXPECT_STREQ(fire->m_newPalette.GetResRef(), "MFIEG1B");
    fire->m_splitCevs = 0;
    fire->SetSequence(2);
    EXPECT_STREQ(fire->m_newPalette.GetResRef(), "MFIEG1B");

    // A low byte of S = 15 that no row names: the fallback row.
    Monster unknown = Make<CGameAnimationTypeMonster>(0x7F99);
    EXPECT_EQ(unknown->m_resRef, "ARAB");
    EXPECT_EQ(unknown->GetEllipseRect(), CRect(-16, -9, 16, 9));
    EXPECT_STREQ(unknown->GetDeathSound(), "FAL_01B");

    const struct {
        uint16_t id;
        const char* layer;
    } layers[] = {{0x7310, "MFIE"}, {0x7300, "MEAE"}, {0x7302, ""}, {0x7E02, "MGWE"}, {0x7F0F, "MTRO"}, {kSplit, "MTST"}};
    for (const auto& k : layers) {
        Monster monster = Make<CGameAnimationTypeMonster>(k.id);
        ASSERT_NE(monster, nullptr) << std::hex << k.id;
        EXPECT_EQ(monster->GetLayerResRef(0), k.layer) << std::hex << k.id;
        EXPECT_EQ(monster->GetLayerResRef(16), "") << std::hex << k.id;
    }
    for (uint16_t id : {0x7F03, 0x7F2D, 0x7F01, 0x7103})
        EXPECT_STREQ(Make<CGameAnimationTypeMonster>(id)->GetWalkSoundAlt(), id == 0x7F03 || id == 0x7F2D ? "WAL_PS" : "")
            << std::hex << id;
}

TEST_F(CGameAnimationTypeMonsterTest, FootstepsByRowWalkSoundAndTerrain)
{
    Ini(0x7F07, {{"general", {{"walk_sound", "-"}}}, {"monster", {{"resref", "MTST"}}}});
    Ini(0x7F08, {{"general", {{"walk_sound", "*"}}}, {"monster", {{"resref", "MTST"}}}});
    Rescan();
    Monster plain = Make<CGameAnimationTypeMonster>(0x7002);
    const struct {
        int roll;
        const char* name;
    } variants[] = {{0, "WAL_30a"}, {8191, "WAL_30a"}, {8192, "WAL_30b"}, {16384, "WAL_30c"}, {24576, "WAL_30"}};
    for (const auto& k : variants) {
        Rolls({k.roll});
        EXPECT_STREQ(plain->GetWalkSound(0), k.name) << k.roll;
    }
    EXPECT_STREQ(Make<CGameAnimationTypeMonster>(0x7F07)->GetWalkSound(2), "");
    Monster terrain = Make<CGameAnimationTypeMonster>(0x7F08);
    Rolls({24576});
    EXPECT_STREQ(terrain->GetWalkSound(2), "WAL_MT");
    EXPECT_STREQ(terrain->GetWalkSound(8), "");
    // One variant: always the bare name.
    Rolls({32767});
    EXPECT_STREQ(Make<CGameAnimationTypeMonster>(0x7102)->GetWalkSound(0), "WAL_16");
}

TEST_F(CGameAnimationTypeMonsterTest, ColourRangesAndEffectsByLayer)
{
    const uint8_t colours[7] = {10, 11, 12, 13, 14, 15, 16};
    auto monster = Make<CGameAnimationTypeMonster>(kWhole, 0, colours);
    ASSERT_EQ(monster->IsFalseColor(), 1);
    EXPECT_EQ(monster->m_palette.m_rangeRows[3], 13);
    // Body entries 4 + 12 r come from row colours[r] of the gradient.
    EXPECT_EQ(monster->m_palette.m_pEntries[4 + 12 * 3 + 5] & 0xFFFFFF, 0x0D05C8u);
    Equip(*monster, "SW");
    monster->SetColorRange(0x12, 40);
    EXPECT_EQ(monster->m_weaponPalette.m_rangeRows[2], 40);
    EXPECT_EQ(monster->m_palette.m_rangeRows[2], 12);
    // The weapon cells draw through the weapon palette.
    EXPECT_EQ(monster->m_weaponCellG1.m_palette.m_pEntries, monster->m_weaponPalette.m_pEntries);
    monster->SetColorRange(0x22, 50);
    EXPECT_EQ(monster->m_weaponPalette.m_rangeRows[2], 40);
    EXPECT_EQ(monster->m_palette.m_rangeRows[2], 12);
    EXPECT_EQ(monster->GetLayerPalette(16), &monster->m_weaponPalette);
    // Range effects of a weapon code on the weapon cells only.
    monster->SetColorEffect(1, 0x13, 0x0000FF, 4);
    EXPECT_EQ(monster->m_weaponCellG2.m_rangeEffectFlags, 1 << 3);
    EXPECT_EQ(monster->m_cellG2.m_rangeEffectFlags, 0);
    monster->ClearColorEffects(0x13);
    EXPECT_EQ(monster->m_weaponCellG2.m_rangeEffectFlags, 0);

    // Without false colour, kind 0 tints both body cells.
    Monster plain = Make<CGameAnimationTypeMonster>(kSplit);
    plain->SetColorRange(0x02, 40);
    EXPECT_EQ(plain->m_palette.m_rangeRows[2], 0);
    EXPECT_EQ(plain->GetLayerPalette(0), nullptr);
    plain->SetColorEffect(0, 0x00, 0x123456, 0);
    EXPECT_EQ(plain->m_cellG1.GetTintColor(), 0x123456u);
    EXPECT_EQ(plain->m_cellG2.GetTintColor(), 0x123456u);
    plain->ClearColorEffects(0x00);
    EXPECT_EQ(plain->m_cellG1.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(plain->m_cellG2.GetTintColor(), 0xFFFFFFu);
}

TEST_F(CGameAnimationTypeMonsterTest, TheIniSectionIsWrittenAsRead)
{
    Monster split = Make<CGameAnimationTypeMonster>(kSplit);
    EXPECT_EQ(OwnSection(Written(*split)),
              "[monster]\ncan_lie_down=1\ndetected_by_infravision=1\nfalse_color=0\npath_smooth=0\nresref=MTST\n"
              "split_cevs=1\ntranslucent=0\n");
    // A key beginning "pale" alone: both names written empty.
    Ini(0x7F09, {{"general", {}}, {"monster", {{"resref", "MTST"}, {"pale", "x"}, {"glow", "MGLO"}}}});
    // A prefix of any length is cut at the text's end.
    Ini(0x7F0A, {{"general", {}}, {"monster", {{"resref", std::string(3000, 'R')}}}});
    Rescan();
    Monster pale = Make<CGameAnimationTypeMonster>(0x7F09);
    EXPECT_EQ(pale->m_bGlow, 1);
    EXPECT_EQ(OwnSection(Written(*pale)),
              "[monster]\ncan_lie_down=1\ndetected_by_infravision=1\nfalse_color=1\npath_smooth=0\nresref=MTST\n"
              "split_cevs=0\ntranslucent=0\npalette1=\npalette2=\n");
    const std::string cut = Written(*Make<CGameAnimationTypeMonster>(0x7F0A));
    EXPECT_LT(cut.size(), 2048u);
    EXPECT_NE(cut.find("resref=RRRR"), std::string::npos);
}
