// The paper-doll character: its built-in bodies, sequences and split files,
// the equipment layers and attack styles, names, palettes, sounds and its
// INI section, over cells, rule tables and INI files written by the data
// kit and read through the real resource manager and game.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tests/tarvon/rules/ItemFixture.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Character = std::unique_ptr<CGameAnimationTypeCharacter>;

// A body or layer file: 11 cycle groups of nine stored directions; every
// cycle has `frames` frames of `size` pixels square in palette entry
// `index`, with the foot point at the middle of the bottom row.
std::string LayerCell(int frames = 3, uint16_t size = 8, uint8_t index = 10)
{
    // The frames are shared by the 99 cycles, so a test can tell files apart only by resource name
    // and cycles only by number, not by pixels.
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[index] = 0x00FFFFFF;
    for (int f = 0; f < frames; ++f) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = size;
        // With the default size of 8 the foot point is (4, 8).
        frame.centerX = int16_t(size / 2);
        frame.centerY = int16_t(size);
        frame.data.assign(size_t(size) * size, char(index));
        cev.frames.push_back(frame);
    }
    // Cycle numbers run as group * 9 + stored direction, so group 10 in direction 3 is cycle 93.
    // The expected cycles in the tests are computed the same way.
    for (int cycle = 0; cycle < 11 * 9; ++cycle) {
        std::vector<uint16_t> list;
        for (int f = 0; f < frames; ++f)
            list.push_back(uint16_t(f));
        cev.cycles.push_back(list);
    }
    return datakit::WriteCevV1(cev);
}

// The master gradient: row r is the grey level 10 x r, 12 entries wide.
std::string Gradient()
{
    // An 8-bit image whose pixel value is its row number, so the palette entry of a row decides
    // its colour. The level stored is twice the row: row 10 gives 20, row 40 gives 80 and row 99
    // gives 198, which still fits one byte.
    datakit::BmpImage image;
    image.width = 12;
    image.height = 100;
    image.bits = 8;
    image.palette.assign(256, 0);
    image.pixels.assign(size_t(12) * 100, 0);
    for (int row = 0; row < 100; ++row) {
        const uint32_t grey = uint32_t(row * 2);
        image.palette[size_t(row)] = grey << 16 | grey << 8 | grey;
        for (int x = 0; x < 12; ++x)
            image.pixels[size_t(row) * 12 + x] = uint8_t(row);
    }
    return datakit::WriteBmp(image);
}

// Seven consecutive gradient rows, one for each colour range: Rows(1) puts row 1 in range 0 and
// row 7 in range 6. A later check for row 1 in range 0 relies on this.
CEquipColors Rows(uint16_t first)
{
    CEquipColors colors;
    for (uint16_t i = 0; i < 7; ++i)
        colors.m_values[i] = uint16_t(first + i);
    return colors;
}

// The attack words of an ordinary melee weapon: values in the first three, zeros in the last
// three. A value in one of the last three selects a ranged style instead, and six zeros make
// EquipWeapon leave the character as it is.
const uint16_t kOneHanded[6] = {34, 33, 33, 0, 0, 0};

} // namespace

// Shared helpers for writing input files and building characters. The tests write their cells,
// tables and INI files first, then call Start(), and only then create characters, so that the
// resources are in place when they are looked up.
class CGameAnimationTypeCharacterTest : public ItemAppTest {
protected:
    // Writes the same picture under each name. A test lists the files its character is expected to
    // bind, and then checks the choice through the bound resource names.
    void Cells(const std::vector<std::string>& names, int frames = 3)
    {
        for (const std::string& name : names)
            Override(name + ".cev", LayerCell(frames));
    }
    void Ini(uint16_t id, const std::string& text) { Override(datakit::AnimationIniName(id) + ".ini", text); }
    // Goes through the general factory rather than a constructor, so the id alone must lead to the
    // character class. The returned pointer owns the object; it is empty if the factory gave
    // another type or nothing, and callers that go on to use it would then dereference null.
    Character Make(uint16_t id, int32_t facing = 0, const uint8_t* colors = nullptr)
    {
        auto* animation = CGameAnimationType::CreateAnimationType(id, colors, facing);
        auto* character = dynamic_cast<CGameAnimationTypeCharacter*>(animation);
        EXPECT_NE(character, nullptr) << std::hex << id;
        // After a failed cast the object is still owned here, so it has to be freed before the
        // empty result is returned. Deleting null is harmless if the factory returned nothing.
        if (character == nullptr)
            delete animation;
        return Character(character);
    }
    static std::string Name(const CVidCell& cell) { return cell.GetResRef(); }
    // GetFrameAndCycle fills both values at once; this and Frame() each keep one of them. The
    // cycle is the full number, group and direction together.
    static int Cycle(const CGameAnimationTypeCharacter& c)
    {
        int16_t cycle = 0, frame = 0;
        c.GetFrameAndCycle(cycle, frame);
        return cycle;
    }
    static int Frame(const CGameAnimationTypeCharacter& c)
    {
        int16_t cycle = 0, frame = 0;
        c.GetFrameAndCycle(cycle, frame);
        return frame;
    }
};

TEST_F(CGameAnimationTypeCharacterTest, BuiltInBodiesByFamilyRaceAndForm)
{
    // The row key is the id in decimal, 20496 for 0x5010. Only this id gets a row, so its speed of
    // 6 can be told from the 8 that the other bodies report.
    Table("EXTSPEED", datakit::TwoDAWriter().Columns({"SPEED"}).Row(std::to_string(0x5010), {"6"}));
    Start();
    // The world prefix and the paper-doll prefix are separate columns because they may differ:
    // 0x5014 uses CIFB for one and CGFB for the other. An empty shield code is also a valid
    // result, used by the bodies with height codes WQL and WQN.
    const struct {
        uint16_t id;
        const char *resRef, *paperdoll, *height, *shield;
        int soundFreq;
        const char* death;
        char base, specific, maxCode;
        int equipHelmet;
        int speed;
    } cases[] = {
        {0x5000, "CHMB", "CHMB", "WQL", "", 5, "FAL_02B", 'B', 'C', '4', 1, 8},
        {0x5010, "CHFB", "CHFB", "WQN", "", 5, "FAL_02B", 'B', 'C', '4', 1, 6},
        {0x5014, "CIFB", "CGFB", "WQS", "WQH", 4, "FAL_01B", 'B', 'C', '4', 1, 8},
        {0x5003, "CIMB", "CIMB", "WQS", "WQH", 4, "FAL_01B", 'B', 'C', '4', 1, 8},
        {0x5015, "CHFB", "COFB", "WQN", "", 5, "FAL_02B", 'B', 'C', '4', 1, 8},
        {0x5204, "CDMW", "CGMW", "WQS", "WQH", 4, "FAL_01B", 'W', 'W', '4', 1, 8},
        // Left out of the tables: the fallback body with the family's base
        // letter and 'F' at the top level.
        {0x5501, "CHMB", "CHMB", "WQL", "", 5, "FAL_02B", 'M', 'F', '4', 1, 8},
        {0x5203, "CHMB", "CHMB", "WQL", "", 4, "FAL_01B", 'W', 'F', '4', 1, 8},
        {0x5307, "CHMB", "CHMB", "WQL", "", 4, "FAL_01B", 'T', 'F', '4', 0, 8},
        {0x5300, "CHMT", "CHMT", "WQL", "", 5, "FAL_02B", 'T', 'T', '4', 0, 8},
    };
    for (const auto& k : cases) {
        Character c = Make(k.id);
        // Stops the test at a failed creation, since the checks below dereference the pointer.
        ASSERT_TRUE(c);
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        EXPECT_EQ(c->m_resRef, CString(k.resRef));
        EXPECT_EQ(c->m_resRefPaperDoll, CString(k.paperdoll));
        EXPECT_EQ(c->m_heightCode, CString(k.height));
        EXPECT_EQ(c->m_heightCodeHelmet, CString(k.height));
        EXPECT_EQ(c->m_heightCodeShield, CString(k.shield));
        EXPECT_EQ(c->GetSoundFreq(), k.soundFreq);
        EXPECT_STREQ(c->GetDeathSound(), k.death);
        EXPECT_EQ(c->m_resRefArmorBase, k.base);
        EXPECT_EQ(c->m_resRefArmorSpecific, k.specific);
        EXPECT_EQ(c->m_armorMaxCode, k.maxCode);
        EXPECT_EQ(c->m_equipHelmet, k.equipHelmet);
        EXPECT_EQ(c->m_splitCevs, 1);
        EXPECT_EQ(c->GetMoveScale(), k.speed);
        // An unarmed character already has the one-handed style 4, with no layer worn.
        EXPECT_EQ(c->m_attackStyle, 4);
        EXPECT_FALSE(c->HasWeapon() || c->HasShield() || c->HasHelmet());
    }
    // The engine mode of the sibling games walks a step faster.
    g_engineIdentity.engineMode = 1;
    // The mode raises the built-in speed from 8 to 9, but a row in the speed table takes
    // precedence: 0x5010 stays at 6.
    EXPECT_EQ(Make(0x5000)->GetMoveScale(), 9);
    EXPECT_EQ(Make(0x5010)->GetMoveScale(), 6);
}

TEST_F(CGameAnimationTypeCharacterTest, SequencesChooseFileGroupAndReturn)
{
    // The split body keeps its groups in separate files: G1 for ready, G11 to G19 for the others,
    // CA for casting and A1, A3, A5 for one-handed attacks. All are supplied, so a wrong name
    // cannot be blamed on an absent file.
    Cells({"CHMB1G1", "CHMB1CA", "CHMB1A1", "CHMB1A3", "CHMB1A5", "CHMB1G11", "CHMB1G13", "CHMB1G12", "CHMB1G14",
           "CHMB1G15", "CHMB1G16", "CHMB1G17", "CHMB1G18", "CHMB1G19"});
    Start();
    Character c = Make(0x5000, 3);
    // The returned value is the sequence the character reports, which need not be the one asked
    // for: 11, 12 and 13 pick the three attack files but return 0, while 14 and 15 turn into
    // ready, 7. The rolls sit on the borders of the random choices: 0.6 of 32768 is 19660.8, so
    // 19660 still gives the head turn in group 2 and 19661 does not, and 0.925 of it is 30310.4,
    // which parts group 7 from group 8.
    const struct {
        int16_t sequence;
        std::vector<int> rolls;
        int16_t returned;
        const char* file;
        int group;
        int renderWeapons, renderHelmet;
    } cases[] = {
        {11, {}, 0, "CHMB1A1", 0, 1, 1},
        {12, {}, 0, "CHMB1A3", 0, 1, 1},
        {13, {}, 0, "CHMB1A5", 0, 1, 1},
        {0, {}, 0, "CHMB1A1", 0, 1, 1},
        {8, {}, 8, "CHMB1A1", 0, 1, 1},
        {14, {0}, 7, "CHMB1G1", 1, 1, 1},
        {15, {0}, 7, "CHMB1G1", 1, 1, 1},
        {2, {0}, 2, "CHMB1CA", 1, 0, 1},
        {2, {0x2000}, 2, "CHMB1CA", 3, 0, 1},
        {2, {0x4000}, 2, "CHMB1CA", 5, 0, 1},
        {2, {0x6000}, 2, "CHMB1CA", 7, 0, 1},
        {3, {0x6000}, 3, "CHMB1CA", 6, 0, 1},
        {6, {19660, 0}, 6, "CHMB1G12", 2, 1, 1},
        {6, {19661, 30311}, 6, "CHMB1G18", 8, 1, 1},
        {6, {19661, 30310}, 6, "CHMB1G17", 7, 1, 1},
        {4, {}, 4, "CHMB1G14", 4, 1, 1},
        {5, {}, 5, "CHMB1G15", 5, 1, 1},
        {9, {}, 9, "CHMB1G16", 6, 0, 0},
        {10, {}, 10, "CHMB1G11", 0, 1, 1},
        {16, {}, 16, "CHMB1G19", 10, 1, 1},
    };
    // One character runs through the cases in order, so each sequence starts from whatever the
    // previous one left behind.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sequence);
        Rand(k.rolls.empty() ? std::vector<int>{0} : k.rolls);
        // Cleared before each case, so a 1 afterwards must have been set by this call and is not
        // left over from the case before.
        c->m_renderWeapons = c->m_renderHelmet = 0;
        EXPECT_EQ(c->SetSequence(k.sequence), k.returned);
        EXPECT_EQ(Name(*c->m_currentCell), k.file);
        // Facing 3 is stored directly, so the cycle is nine per group plus 3: group 7 gives 66.
        EXPECT_EQ(Cycle(*c), k.group * 9 + 3);
        EXPECT_EQ(c->m_renderWeapons, k.renderWeapons);
        EXPECT_EQ(c->m_renderHelmet, k.renderHelmet);
    }

    // 20 changes the flags and the frame, nothing else.
    c->SetSequence(10);
    // Moves off frame 0, so that a restart of the animation by sequence 20 would show.
    c->IncrementFrame();
    c->m_renderWeapons = 0;
    EXPECT_EQ(c->SetSequence(20), 20);
    EXPECT_EQ(c->m_renderWeapons, 1);
    EXPECT_EQ(Name(*c->m_currentCell), "CHMB1G11");
    EXPECT_EQ(Cycle(*c), 3);
    EXPECT_EQ(Frame(*c), 1);

    // Head turn in group 2 starts at a random frame (the roll after the
    // choice), unless group 2 already played; ready likewise.
    c->SetSequence(10);
    // The first roll, 0, chooses group 2; the second picks the start frame, 0x7FFF * 3 / 32768 =
    // 2. Sequence 10 just before took the character out of group 2, which the random start needs.
    Rand({0, 0x7FFF});
    c->SetSequence(6);
    EXPECT_EQ(Frame(*c), 2);
    // The same rolls again, but now group 2 is the one playing, so the start is frame 0 and the
    // animations do not jump about on a repeated call.
    Rand({0, 0x7FFF});
    c->SetSequence(6);
    EXPECT_EQ(Frame(*c), 0);
    // 0x5555 * 3 / 32768 is just under 2 and rounds down to frame 1. Coming from the head turn,
    // the ready group counts as newly entered.
    Rand({0x5555});
    c->SetSequence(7);
    EXPECT_EQ(Frame(*c), 1);
    Rand({0x7FFF});
    c->SetSequence(7);
    EXPECT_EQ(Frame(*c), 0);
    // Getting up plays group 9 backwards from its last frame.
    c->SetSequence(1);
    // With three frames the last one is frame 2. The reversed state has to be reported as well,
    // since the cycle number alone does not show the playing direction.
    EXPECT_EQ(Cycle(*c), 9 * 9 + 3);
    EXPECT_EQ(Frame(*c), 2);
    EXPECT_EQ(c->IsAwakeReversed(), 1);
}

TEST_F(CGameAnimationTypeCharacterTest, ATwoHandedWeaponReadiesInGroupThree)
{
    // The weapon has one G1 file for the whole set of groups, named by height code, weapon code
    // and suffix: WQL, HB, G1. Only the body is split, so the body reads G13 while the weapon
    // takes the same cycle number from its G1.
    Cells({"CHMB1G1", "CHMB1G13", "WQLHBG1"});
    Start();
    Character c = Make(0x5000, 9);
    c->EquipWeapon("HB", Rows(1), CGameAnimationTypeCharacter::kFlagTwoHanded, kOneHanded);
    EXPECT_EQ(c->m_attackStyle, 5);
    // A roll of 0 gives a start at frame 0, so the two steps further down end on frame 2.
    Rand({0});
    EXPECT_EQ(c->SetSequence(7), 7);
    // Facing 9 plays stored direction 7, mirrored.
    EXPECT_EQ(Name(*c->m_currentCell), "CHMB1G13");
    EXPECT_EQ(Cycle(*c), 3 * 9 + 7);
    EXPECT_EQ(c->IsMirrored(), 1);
    // The weapon must hold the same cycle as the body, 3 * 9 + 7 = 34, or it would point in
    // another direction than the hand carrying it.
    EXPECT_EQ(c->m_currentWeaponCell->m_nCurrentSequence, 3 * 9 + 7);
    // Facings 0 to 8 are stored; beyond 8 the stored direction is 16 minus the facing, drawn
    // mirrored. So 8 is the last one without a mirror, and 15 maps to 1.
    c->SetDirection(8);
    EXPECT_EQ(Cycle(*c), 3 * 9 + 8);
    EXPECT_EQ(c->IsMirrored(), 0);
    c->SetDirection(15);
    EXPECT_EQ(Cycle(*c), 3 * 9 + 1);
    // Only the body's counter steps; the weapon copies its frame, also
    // when stepping back past the start.
    c->IncrementFrame();
    c->IncrementFrame();
    EXPECT_EQ(Frame(*c), 2);
    EXPECT_EQ(c->m_currentWeaponCell->m_nCurrentFrame, 2);
    c->DecrementFrame();
    EXPECT_EQ(c->m_currentWeaponCell->m_nCurrentFrame, 1);
}

TEST_F(CGameAnimationTypeCharacterTest, SplitFilesFollowTheSequenceAndTheArmour)
{
    // Level 2 has both a G1 and a G15 file, so the armour change at the end could bind either one
    // and its choice means something.
    Cells({"CHMB1G1", "CHMB1G11", "CHMB1G15", "CHMB1A1", "CHMB2G1", "CHMB2G15"});
    Start();
    Character c = Make(0x5000);
    EXPECT_EQ(Name(c->m_cellG1), "CHMB1G1");
    c->SetSequence(10);
    EXPECT_EQ(Name(c->m_cellG1), "CHMB1G11");
    // Walking again binds nothing anew: the resource stays the same.
    const CResCell* walk = c->m_cellG1.GetRes();
    // Compares the resource object and not just the name, because a release and reload under the
    // same name would pass a name check.
    c->SetSequence(10);
    EXPECT_EQ(c->m_cellG1.GetRes(), walk);
    c->SetSequence(5);
    EXPECT_EQ(Name(c->m_cellG1), "CHMB1G15");
    // The attack plays from its own cell, so the G1 cell keeps the file of the last split sequence
    // while the suffix goes back to 0. The armour change below builds its name from that suffix
    // and therefore binds CHMB2G1 and not CHMB2G15.
    c->SetSequence(11);
    EXPECT_EQ(Name(c->m_cellG1), "CHMB1G15");
    EXPECT_EQ(c->m_splitSuffix, 0);
    c->EquipArmor('2', Rows(1));
    EXPECT_EQ(Name(c->m_cellG1), "CHMB2G1");
}

TEST_F(CGameAnimationTypeCharacterTest, EquipmentChoosesLayersAndAttackStyles)
{
    // Body names are prefix, armour level and suffix; layer names are height code, item code and
    // suffix. The suffixes follow the style: A1, A3, A5 for one hand, A2, A4, A6 for two, A7, A8,
    // A9 for a weapon in each hand, and SA, SX, SS for the ranged styles.
    Cells({"CHMB1G1", "CHMB1CA", "CHMB1A1", "CHMB1A3", "CHMB1A5", "CHMC4G1", "CHMC4CA", "CHMC4A1", "CHMC4A3",
           "CHMC4A5", "CHMB3G1", "CHMB3CA", "CHMB3A1", "CHMB3A3", "CHMB3A5", "CHMB3A2", "CHMB3A4", "CHMB3A6",
           "CHMB3A7", "CHMB3A8", "CHMB3A9", "CHMB3SA", "CHMB3SX", "CHMB3SS", "WQLSWG1", "WQLSWA1", "WQLSWA3",
           "WQLSWA5", "WQLSWA7", "WQLSWA8", "WQLSWA9", "WQLSWA2", "WQLSWA4", "WQLSWA6", "WQLDDOG1", "WQLDDOA7",
           "WQLDDOA8", "WQLDDOA9", "WQLBWG1", "WQLBWSA", "WQLBWSX", "WQLBWSS", "WQLD1G1", "WQLD1A1", "WQLD1A3",
           "WQLD1A5", "WQLD1SS", "WQLH1G1", "WQLH1CA", "WQLH1A1", "WQLH1A3", "WQLH1A5", "WQLH1A2", "WQLH1A4",
           "WQLH1A6"});
    Start();
    Character c = Make(0x5000);
    // Joins the names of a layer's three attack cells, so one comparison shows which were rebound
    // and which kept their old file.
    auto attacks = [](CVidCell& a, CVidCell& b, CVidCell& d) { return Name(a) + " " + Name(b) + " " + Name(d); };
    auto body = [&] { return attacks(c->m_cellAttack1, c->m_cellAttack2, c->m_cellAttack3); };
    auto weapon = [&] { return attacks(c->m_weaponCellAttack1, c->m_weaponCellAttack2, c->m_weaponCellAttack3); };
    auto shield = [&] { return attacks(c->m_shieldCellAttack1, c->m_shieldCellAttack2, c->m_shieldCellAttack3); };

    Rand({0});
    c->SetSequence(7);
    // At the top level '4' the fourth letter of the prefix becomes the specific one, so CHMB turns
    // into CHMC.
    c->EquipArmor('4', Rows(1));
    EXPECT_EQ(c->m_resRef, CString("CHMC"));
    EXPECT_EQ(Name(c->m_cellG1), "CHMC4G1");
    EXPECT_EQ(Name(c->m_cellCA), "CHMC4CA");
    EXPECT_EQ(body(), "CHMC4A1 CHMC4A3 CHMC4A5");
    // '5' lies above the top level and is refused: level, prefix and files stay as they were.
    c->EquipArmor('5', Rows(1));
    EXPECT_EQ(c->m_armorCode, '4');
    EXPECT_EQ(Name(c->m_cellG1), "CHMC4G1");
    // Below the top level the base letter returns, which shows that the change of prefix is undone
    // and not left in place.
    c->EquipArmor('3', Rows(1));
    EXPECT_EQ(Name(c->m_cellG1), "CHMB3G1");
    EXPECT_EQ(body(), "CHMB3A1 CHMB3A3 CHMB3A5");

    // One hand, then the off hand: both weapon files.
    c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
    EXPECT_EQ(c->m_attackStyle, 4);
    EXPECT_EQ(Name(c->m_weaponCellG1), "WQLSWG1");
    EXPECT_EQ(weapon(), "WQLSWA1 WQLSWA3 WQLSWA5");
    // A weapon in the off hand takes the shield layer. It changes the style of the whole
    // character, so the body and the main weapon must move to the A7 files together with it.
    c->EquipWeapon("DDO", Rows(1), CGameAnimationType::kWeaponOffHand, kOneHanded);
    EXPECT_EQ(c->m_attackStyle, 0x13);
    EXPECT_EQ(body(), "CHMB3A7 CHMB3A8 CHMB3A9");
    EXPECT_EQ(weapon(), "WQLSWA7 WQLSWA8 WQLSWA9");
    EXPECT_EQ(shield(), "WQLDDOA7 WQLDDOA8 WQLDDOA9");
    EXPECT_EQ(Name(*c->m_currentShieldCell), "WQLDDOG1");
    // Taking the off hand away: one-handed files again.
    c->EquipWeapon("", CEquipColors::Blank(), CGameAnimationType::kWeaponOffHand, kOneHanded);
    EXPECT_EQ(c->m_attackStyle, 4);
    EXPECT_FALSE(c->HasShield());
    EXPECT_EQ(body(), "CHMB3A1 CHMB3A3 CHMB3A5");
    EXPECT_EQ(weapon(), "WQLSWA1 WQLSWA3 WQLSWA5");

    // Off hand first, then the main hand.
    c->EquipWeapon("", CEquipColors::Blank(), 0, kOneHanded);
    EXPECT_FALSE(c->HasWeapon());
    c->EquipWeapon("DDO", Rows(1), CGameAnimationType::kWeaponOffHand, kOneHanded);
    // An off-hand weapon alone has a style of its own, 0x11. Adding the main weapon leads to 0x13,
    // the same result as equipping in the other order.
    EXPECT_EQ(c->m_attackStyle, 0x11);
    c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
    EXPECT_EQ(c->m_attackStyle, 0x13);
    EXPECT_EQ(body(), "CHMB3A7 CHMB3A8 CHMB3A9");
    EXPECT_EQ(weapon(), "WQLSWA7 WQLSWA8 WQLSWA9");

    // Two-handed by either flag: the shield is left as it was.
    c->EquipHeadgear("H1", Rows(1));
    EXPECT_EQ(Name(c->m_helmetCellG1), "WQLH1G1");
    // Body, weapon and helmet move to the two-handed files together. The off-hand weapon keeps
    // both its layer and its A7 names, so a caller that wants the layer gone must take it off
    // itself.
    for (uint32_t flag : {0x2u, 0x1000u}) {
        c->EquipWeapon("SW", Rows(1), flag, kOneHanded);
        EXPECT_EQ(c->m_attackStyle, 5);
        EXPECT_EQ(body(), "CHMB3A2 CHMB3A4 CHMB3A6");
        EXPECT_EQ(weapon(), "WQLSWA2 WQLSWA4 WQLSWA6");
        EXPECT_EQ(attacks(c->m_helmetCellAttack1, c->m_helmetCellAttack2, c->m_helmetCellAttack3),
                  "WQLH1A2 WQLH1A4 WQLH1A6");
        EXPECT_EQ(shield(), "WQLDDOA7 WQLDDOA8 WQLDDOA9");
        EXPECT_TRUE(c->HasShield());
    }

    // Ranged words: the first attack cells only.
    c->EquipWeapon("", CEquipColors::Blank(), CGameAnimationType::kWeaponOffHand, kOneHanded);
    c->EquipShield("D1", Rows(1));
    // The word that holds a value decides the style: the fourth gives 1, the fifth 2 and the sixth
    // 3. The second and third weapon cells still carry the SW names from the equip before, and the
    // shield's first file changes only for style 3.
    const struct {
        uint16_t words[6];
        int style;
        const char *body, *weapon, *shield;
    } ranged[] = {
        {{0, 0, 0, 5, 0, 0}, 1, "CHMB3SA CHMB3A3 CHMB3A5", "WQLBWSA WQLSWA3 WQLSWA5", "WQLD1A1 WQLD1A3 WQLD1A5"},
        {{0, 0, 0, 0, 5, 0}, 2, "CHMB3SX CHMB3A3 CHMB3A5", "WQLBWSX WQLSWA3 WQLSWA5", "WQLD1A1 WQLD1A3 WQLD1A5"},
        {{0, 0, 0, 0, 0, 5}, 3, "CHMB3SS CHMB3A3 CHMB3A5", "WQLBWSS WQLSWA3 WQLSWA5", "WQLD1SS WQLD1A3 WQLD1A5"},
    };
    for (const auto& k : ranged) {
        // Puts the one-handed files back before each ranged weapon. A ranged weapon rebinds only
        // first attack cells, so the other names would otherwise depend on what an earlier pass
        // had left.
        c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
        c->EquipShield("D1", Rows(1));
        c->EquipWeapon("BW", Rows(1), 0, k.words);
        EXPECT_EQ(c->m_attackStyle, k.style);
        EXPECT_EQ(body(), k.body);
        EXPECT_EQ(weapon(), k.weapon);
        EXPECT_EQ(shield(), k.shield);
    }
    // All six words 0: nothing at all, colour effects included.
    c->SetColorEffect(1, 0x10, 0x123456, 4);
    const uint16_t none[6] = {};
    // Everything from the last pass must survive: weapon code BW, style 3, and the colour effect.
    // Code 0x10 means layer 1, range 0, so the effect shows as bit 0 of the weapon cell's flags.
    c->EquipWeapon("SW", Rows(1), 0, none);
    EXPECT_EQ(c->m_weaponCode, CString("BW"));
    EXPECT_EQ(c->m_attackStyle, 3);
    EXPECT_EQ(c->m_weaponCellG1.m_rangeEffectFlags, 1);
}

// A pulse hands the same colour to every layer tick after tick; whatever
// changed the cells in between (a clear, another colour, a weapon taken up,
// drawing over a tint) is written over again by the next call.
TEST_F(CGameAnimationTypeCharacterTest, AColourForEveryLayerIsWrittenAgainAfterAnyOtherChange)
{
    Cells({"CHMB1G1", "CHMB1CA", "CHMB1A1", "CHMB1A3", "CHMB1A5", "WQLSWG1", "WQLSWA1", "WQLSWA3", "WQLSWA5"});
    Start();
    Character c = Make(0x5000);
    const uint32_t pulse = 0x102030;
    // Effect kind 1 is stored under VID_EFFECT_LIGHTEN. The period is checked with the colour,
    // since a cell could keep the right colour with the wrong timing.
    auto holds = [&](const CVidCell& cell, int range) {
        const CVidColorEffect& effect = cell.m_effects[VID_EFFECT_LIGHTEN][range];
        return effect.set && effect.color == pulse && cell.m_effectPeriods[VID_EFFECT_LIGHTEN][range] == 1;
    };

    // Range 6 of one cell and range 0 of another are sampled, the two ends of the seven ranges.
    c->SetColorEffectAll(1, pulse, 1);
    EXPECT_TRUE(holds(c->m_cellG1, 6));
    EXPECT_TRUE(holds(c->m_cellAttack3, 0));
    EXPECT_FALSE(holds(c->m_weaponCellG1, 0)) << "no weapon is worn yet";

    // The second call has exactly the same arguments as the first. Skipping it as a repeat would
    // leave the cells without the effect after the clear.
    c->ClearColorEffectsAll();
    c->SetColorEffectAll(1, pulse, 1);
    EXPECT_TRUE(holds(c->m_cellG1, 0));
    EXPECT_TRUE(holds(c->m_cellCA, 6));

    // Code 0x02 is layer 0, range 2: a single body range gets another colour and period, and the
    // next pulse must take it back.
    c->SetColorEffect(1, 0x02, 0x0000FF, 3);
    c->SetColorEffectAll(1, pulse, 1);
    EXPECT_TRUE(holds(c->m_cellG1, 2));

    // The weapon cells are set up after the last pulse, so they can hold the colour only if the
    // next call reaches them, even though colour, kind and period are unchanged.
    c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
    c->SetColorEffectAll(1, pulse, 1);
    EXPECT_TRUE(holds(c->m_weaponCellG1, 4));
    EXPECT_TRUE(holds(c->m_cellG1, 4));

    // A body without false colour takes kind 0 as its tint, which drawing
    // sets on every frame.
    c->m_falseColor = 0;
    c->SetColorEffectAll(0, pulse, 1);
    EXPECT_EQ(c->m_cellG1.GetTintColor(), pulse);
    // Stands in for drawing, which overwrites the tint between two pulses.
    c->m_cellG1.SetTintColor(0xFFFFFF);
    c->SetColorEffectAll(0, pulse, 1);
    EXPECT_EQ(c->m_cellG1.GetTintColor(), pulse);
}

TEST_F(CGameAnimationTypeCharacterTest, HiddenWeaponsLeaveTheBodysAttackFiles)
{
    // Splitting is off, so CHMB1G1 is the only G1 file the body needs. The top level and its
    // letter are left out on purpose.
    Ini(0x5000, "[general]\nmove_scale=9\n[character]\nresref=CHMB\nsplit_cevs=0\nhide_weapons=1\n"
                "height_code=WQL\nheight_code_helmet=WQL\n");
    Cells({"CHMB1G1", "CHMB1A2", "CHMB1A4", "CHMB1A6", "CHMB1A7", "WQLSWG1", "WQLDDOG1", "WQLD1G1", "WQLH1G1"});
    Start();
    Character c = Make(0x5000);
    // Left out of the section: the family's top level and its letter.
    EXPECT_EQ(c->m_armorMaxCode, '4');
    EXPECT_EQ(c->m_resRefArmorSpecific, 'C');
    // The hidden weapon puts no layer on the character, yet its two-handed flag still selects the
    // style, so the body swings with the A2 file.
    c->EquipWeapon("SW", Rows(1), 0x2, kOneHanded);
    EXPECT_FALSE(c->HasWeapon());
    EXPECT_EQ(Name(c->m_cellAttack1), "CHMB1A2");
    c->EquipWeapon("DDO", Rows(1), CGameAnimationType::kWeaponOffHand, kOneHanded);
    EXPECT_FALSE(c->HasShield());
    // A plain shield is hidden like the off-hand weapon, but the helmet below is not: the setting
    // does not reach headgear.
    c->EquipShield("D1", Rows(1));
    EXPECT_FALSE(c->HasShield());
    c->EquipHeadgear("H1", Rows(1));
    EXPECT_TRUE(c->HasHelmet());
}

// A section that leaves out the top level or its letter: the body
// family's own, never an unset value.
TEST_F(CGameAnimationTypeCharacterTest, ASectionWithoutTheTopLevelKeepsTheFamilys)
{
    // Empty letters count as left out.
    const char* section = "[general]\nmove_scale=9\n[character]\nresref=CHMB\nsplit_cevs=0\n"
                          "armor_max_code=\nresref_armor_specific=\nresref_armor_base=\n";
    // The same text for two ids, so differences in the results can come only from the body family.
    Ini(0x5100, section);
    Ini(0x5500, section);
    Cells({"CHMF4G1", "CHMM1G1"});
    Start();
    const struct {
        uint16_t id;
        char maxCode, specific;
        const char* top;
    } cases[] = {{0x5100, '4', 'F', "CHMF4G1"}, {0x5500, '1', 'M', "CHMM1G1"}};
    for (const auto& k : cases) {
        Character c = Make(k.id);
        EXPECT_EQ(c->m_armorMaxCode, k.maxCode) << std::hex << k.id;
        EXPECT_EQ(c->m_resRefArmorSpecific, k.specific) << std::hex << k.id;
        // For 0x5100 level '4' is the top and is accepted. For 0x5500 the top is '1', so '4' is
        // refused and the level stays '1'. Either way the level ends at the top.
        c->EquipArmor('4', Rows(1));
        EXPECT_EQ(c->m_armorCode, k.maxCode) << std::hex << k.id;
        // Equipping the top level uses the specific letter: CHMB becomes CHMF4 for one id and
        // CHMM1 for the other.
        c->EquipArmor(k.maxCode, Rows(1));
        EXPECT_EQ(Name(c->m_cellG1), k.top) << std::hex << k.id;
    }
}

TEST_F(CGameAnimationTypeCharacterTest, PaperdollNamesAndLayerPalettes)
{
    // The colour range checks at the end need the gradient, because a range takes its colours from
    // one of its rows.
    Override("MPALETTE.BMP", Gradient());
    Cells({"WQSSWG1", "WQSD1G1", "WQSH1G1", "WQLH1G1", "WQLSWG1"});
    Start();
    // Paper-doll names use WP where the world files use WQ, followed by the height letter of that
    // layer: a shield code WQH gives WPHD1. The body takes its paper-doll prefix and the specific
    // letter even below the top level, so level '2' is CHMC2 here although the world file is
    // CHMB2G1.
    const struct {
        uint16_t id;
        char level;
        const char *body, *weapon, *shield, *helmet;
    } cases[] = {
        {0x5000, '2', "CHMC2", "WPLSW", "WPLD1", "WPLH1"},
        {0x5000, '4', "CHMC4", "WPLSW", "WPLD1", "WPLH1"},
        {0x5100, '1', "CHMF1", "WPLSW", "WPLD1", "WPLH1"},
        {0x5014, '1', "CGFC1", "WPSSW", "WPHD1", "WPSH1"},
        {0x5003, '1', "CIMC1", "WPSSW", "WPHD1", "WPSH1"},
        {0x5012, '1', "CDFC1", "WPSSW", "WPSD1", "WPSH1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        Character c = Make(k.id);
        // A layer that is not worn has neither a name nor a palette, so callers must expect null.
        EXPECT_EQ(c->GetLayerResRef(0x10), CString());
        EXPECT_EQ(c->GetLayerPalette(0x10), nullptr);
        c->EquipArmor(k.level, Rows(1));
        c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
        c->EquipShield("D1", Rows(1));
        c->EquipHeadgear("H1", Rows(1));
        EXPECT_EQ(c->GetLayerResRef(0x00), CString(k.body));
        EXPECT_EQ(c->GetLayerResRef(0x10), CString(k.weapon));
        EXPECT_EQ(c->GetLayerResRef(0x20), CString(k.shield));
        EXPECT_EQ(c->GetLayerResRef(0x30), CString(k.helmet));
        EXPECT_EQ(c->GetLayerResRef(0x40), CString());
        EXPECT_EQ(c->GetLayerPalette(0x00), &c->m_charPalette);
        EXPECT_EQ(c->GetLayerPalette(0x10), &c->m_weaponPalette);
        EXPECT_EQ(c->GetLayerPalette(0x30), &c->m_helmetPalette);
        // Palettes are looked up by the bare layer code. A code with a range in its low digit,
        // such as 0x14, gives null.
        EXPECT_EQ(c->GetLayerPalette(0x14), nullptr);
    }
    // A body of family 3 shows no helmet at all.
    Character t = Make(0x5300);
    // The body does not show helmets, so the request is dropped and the layer stays unworn.
    t->EquipHeadgear("H1", Rows(1));
    EXPECT_FALSE(t->HasHelmet());
    EXPECT_EQ(t->GetLayerPalette(0x30), nullptr);
    EXPECT_EQ(t->GetLayerResRef(0x30), CString());

    // Range rows reach every weapon cell through the shared entries, without
    // a reload; codes beyond the four layers are ignored.
    Character c = Make(0x5000);
    c->EquipWeapon("SW", Rows(1), 0, kOneHanded);
    // Ranges follow each other from entry 4, twelve entries apiece, so range 2 begins at entry 28.
    const uint32_t entry = 4 + 12 * 2;
    // The high digit of the code is the layer and the low digit the range: 0x12 is range 2 of the
    // weapon.
    c->SetColorRange(0x12, 10);
    const uint32_t dark = c->m_weaponPalette.m_pEntries[entry];
    c->SetColorRange(0x12, 40);
    const uint32_t light = c->m_weaponPalette.m_pEntries[entry];
    EXPECT_NE(dark, light);
    EXPECT_EQ(c->m_weaponPalette.m_rangeRows[2], 40);
    for (CVidCell* cell : {&c->m_weaponCellG1, &c->m_weaponCellAttack1, &c->m_weaponCellAttack3}) {
        // The cells must point at the very same entries as the weapon palette. With copies, a new
        // range colour would reach none of them until they were bound again.
        ASSERT_EQ(cell->m_palette.m_pEntries, c->m_weaponPalette.m_pEntries);
        EXPECT_EQ(cell->m_palette.m_pEntries[entry], light);
    }
    c->SetColorRange(0x05, 30);
    // 0x45 and 0x40 name a fifth layer, and 64 is 0x40 again in decimal. 0x17 names the weapon but
    // range 7, one past the last range, 6.
    for (uint8_t ignored : {0x45, 0x40, 64, 0x17})
        c->SetColorRange(ignored, 60);
    EXPECT_EQ(c->m_charPalette.m_rangeRows[5], 30);
    EXPECT_EQ(c->m_weaponPalette.m_rangeRows[0], 1);
}

TEST_F(CGameAnimationTypeCharacterTest, ArmourAndFootstepSounds)
{
    Ini(0x5001, "[general]\nwalk_sound=-\n");
    Start();
    Character c = Make(0x5000);
    // The starting armour level makes no sound, so the result is an empty string and not null.
    EXPECT_STREQ(c->GetArmorSound(), "");
    c->EquipArmor('3', Rows(1));
    // The rolls fit seven equal parts: 23405 * 7 / 32768 rounds down to 4, letter e, and 23406
    // gives 5, letter f. The seventh part, reached by 0x7FFF, is the plain name without a letter.
    const struct {
        int roll;
        const char* name;
    } rolls[] = {{0, "ARM_03a"}, {23405, "ARM_03e"}, {23406, "ARM_03f"}, {0x7FFF, "ARM_03"}};
    for (const auto& k : rolls) {
        Rand({k.roll});
        EXPECT_STREQ(c->GetArmorSound(), k.name);
    }
    // The same level '3' on another body family stays silent, so the level alone does not decide
    // the sound.
    Character w = Make(0x5200);
    w->EquipArmor('3', Rows(1));
    EXPECT_STREQ(w->GetArmorSound(), "");

    Rand({0});
    EXPECT_STREQ(c->GetWalkSound(1), "WAL_04a");
    EXPECT_STREQ(c->GetWalkSound(2), "WAL_MTa");
    // The highest roll again selects the name without a letter. Ground 8 has no footstep at all,
    // whatever the roll.
    Rand({0x7FFF});
    EXPECT_STREQ(c->GetWalkSound(15), "WAL_04");
    EXPECT_STREQ(c->GetWalkSound(8), "");
    EXPECT_STREQ(Make(0x5001)->GetWalkSound(1), "");
}

TEST_F(CGameAnimationTypeCharacterTest, TheSectionIsReadAndWrittenInItsFormat)
{
    // Keys match without regard to case and only as whole names, so RESREF is read and resrefx is
    // not. The short key detected_by is accepted too and sets the infravision field.
    Ini(0x5002, "[general]\nmove_scale=9\n[character]\nRESREF=abcd\nresref_paperdoll=PDOL\nresref_armor_base=Q\n"
                "resref_armor_specific=R\nresrefx=IGNORED\narmor_max_code=3\ncan_lie_down=0\ndetected_by=0\n"
                "double_blit=1\nequip_helmet=0\nsplit_cevs=0\nfalse_color=0\nheight_code=WQM\n"
                "height_code_helmet=WQX\nheight_code_shield=WQH\nhide_weapons=1\n");
    // A prefix too short for the armour letter.
    Ini(0x5003, "[general]\nmove_scale=9\n[character]\nresref=AB\n");
    Start();
    Character c = Make(0x5002);
    // The prefix is stored in capitals, although the section has it in small letters.
    EXPECT_EQ(c->m_resRef, CString("ABCD"));
    EXPECT_EQ(c->m_hideWeapons, 1);
    EXPECT_EQ(c->m_detectedByInfravision, 0);
    char* text = nullptr;
    uint32_t length = 0;
    c->WriteINI(text, length);
    // Copies the text by its returned length before the buffer is freed. WriteINI hands the buffer
    // to the caller, who must release it with delete[].
    const std::string written(text, length);
    delete[] text;
    // Skips what is written ahead of the character section. If the heading were absent, substr
    // would throw and the test would fail.
    const std::string section = written.substr(written.find("\n[character]\n"));
    // Keys come out in a fixed order, under the long name detected_by_infravision even though the
    // short one was read. The value of hide_weapons does not appear in the output.
    EXPECT_EQ(section, "\n[character]\narmor_max_code=3\ncan_lie_down=0\ndetected_by_infravision=0\n"
                       "double_blit=1\nequip_helmet=0\nsplit_cevs=0\nfalse_color=0\nheight_code=WQM\n"
                       "height_code_helmet=WQX\nheight_code_shield=WQH\nresref=ABCD\nresref_paperdoll=PDOL\n"
                       "resref_armor_base=Q\nresref_armor_specific=R\n");
    // A prefix too short for the armour letter keeps its text.
    Character s = Make(0x5003);
    // The armour letter is the fourth of the prefix, and AB has none to replace. The level is
    // still taken over, so only the name stays unchanged.
    s->EquipArmor('3', Rows(1));
    EXPECT_EQ(s->m_resRef, CString("AB"));
    EXPECT_EQ(s->m_armorCode, '3');
}
