// Layered weapon-carrying monsters and their spell-casting kind: built-in
// rows, weapon codes, extend files or mirroring under "Sprite Mirror",
// sequence tables, colours and both INI sections, over cells and INI files
// written by the data kit and read through the real resource manager.

#include "pellix/app/CPellix.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayeredSpell.h"
#include "tests/tarvon/rules/ItemFixture.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Layered = std::unique_ptr<CGameAnimationTypeMonsterLayered>;

// Six cycle groups of eight stored directions, three frames each.
std::string EightWayCell()
{
    // One 6 by 6 frame, filled with palette index 10, is stored three times, and the 48 cycles all
    // play frames 0, 1, 2. Nothing in the picture tells cycles apart, so the tests compare file
    // names and cycle numbers, not pixels.
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = frame.height = 6;
    frame.centerX = 3;
    frame.centerY = 6;
    frame.data.assign(36, char(10));
    cev.frames.assign(3, frame);
    for (int cycle = 0; cycle < 6 * 8; ++cycle)
        cev.cycles.push_back({0, 1, 2});
    return datakit::WriteCevV1(cev);
}

// Passed unchanged to each EquipWeapon call below, so those cases differ only by weapon code and
// the hide flag.
const uint16_t kLayeredMelee[6] = {34, 33, 33, 0, 0, 0};

} // namespace

// Each test writes its cells and INI files first, then calls Start, then makes bodies. The mirror
// switch can change later: it matters both when a body is made, for which files it loads, and
// again in SetDirection.
class CGameAnimationTypeMonsterLayeredTest : public ItemAppTest {
protected:
    void Cells(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            Override(name + ".cev", EightWayCell());
    }
    void Ini(uint16_t id, const std::string& text) { Override(datakit::AnimationIniName(id) + ".ini", text); }
    void Mirror(bool on) { g_pPellix->m_bUseMirrorFX = on ? 1 : 0; }
    // The factory hands over a raw pointer that this helper owns. A body of another kind records a
    // test failure, is deleted through its base pointer and yields an empty result; the right kind
    // passes to the unique_ptr.
    Layered Make(uint16_t id, int32_t facing = 0)
    {
        auto* animation = CGameAnimationType::CreateAnimationType(id, nullptr, facing);
        auto* layered = dynamic_cast<CGameAnimationTypeMonsterLayered*>(animation);
        EXPECT_NE(layered, nullptr) << std::hex << id;
        if (layered == nullptr)
            delete animation;
        return Layered(layered);
    }
    // Keeps two cases apart: "(none)" means there is no current cell at all, while an empty string
    // is a cell that has no file.
    static std::string Name(const CVidCell* cell) { return cell != nullptr ? cell->GetResRef() : "(none)"; }
    // Read straight from the cell because GetFrameAndCycle returns false for a layered body, as
    // the imp shows below. The number is 8 x group + stored direction.
    static int Cycle(const CGameAnimationTypeMonsterLayered& m) { return m.m_currentCell->m_nCurrentSequence; }
};

TEST_F(CGameAnimationTypeMonsterLayeredTest, WeaponCodesChooseTheWeaponFiles)
{
    Cells({"MGNLG1", "MGNLG2", "MGNLG1E", "MGNLG2E", "MGNLSG1", "MGNLSG2", "MGNLSG1E", "MGNLSG2E", "MGNLHG1",
           "MHOBG1", "MHOBG2", "MHOBBG1", "MHOBBG2"});
    Start();
    // An empty name has two causes here. With mirroring on, extend files are not taken even though
    // MGNLSG1E exists; for HB and BW the expected blanks are files that Cells did not write, such
    // as MGNLHG2.
    const struct {
        uint16_t id;
        bool mirror;
        const char* code;
        const char *g1, *g2, *g1e, *g2e;
        int index;
    } cases[] = {
        {0x8000, false, "S1", "MGNLSG1", "MGNLSG2", "MGNLSG1E", "MGNLSG2E", 0},
        {0x8000, true, "S1", "MGNLSG1", "MGNLSG2", "", "", 0},
        {0x8000, false, "HB", "MGNLHG1", "", "", "", 1},
        {0x8100, false, "BW", "MHOBBG1", "MHOBBG2", "", "", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id << " " << k.code << " mirror " << k.mirror);
        Mirror(k.mirror);
        Layered m = Make(k.id);
        // The condition groups as (mirror or another id): only 0x8000 without mirroring has a body
        // extend file, since no MHOBG1E is written in this test.
        EXPECT_EQ(Name(&m->m_cellG1E), k.mirror || k.id != 0x8000 ? "" : "MGNLG1E");
        m->EquipWeapon(k.code, CEquipColors(), 0, kLayeredMelee);
        ASSERT_TRUE(m->HasWeapon());
        EXPECT_EQ(Name(&m->m_weaponCellG1), k.g1);
        EXPECT_EQ(Name(&m->m_weaponCellG2), k.g2);
        EXPECT_EQ(Name(&m->m_weaponCellG1E), k.g1e);
        EXPECT_EQ(Name(&m->m_weaponCellG2E), k.g2e);
        EXPECT_EQ(m->m_weaponIndex, k.index);
        CString body, weapon, third, fourth;
        // A body fresh from Make stands in its G1 file, so the current weapon file is the G1 one
        // as well.
        EXPECT_TRUE(m->GetCurrentResRefs(body, weapon, third, fourth));
        EXPECT_EQ(weapon, CString(k.g1));
    }
    // Compared exactly: another case, an unknown code, an empty code and
    // hidden weapons all leave no weapon.
    Mirror(false);
    Layered m = Make(0x8100);
    for (const char* code : {"bw", "XX", ""}) {
        // BW goes on first so that the second call has a weapon to remove; a body that never had
        // one would pass without proving anything.
        m->EquipWeapon("BW", CEquipColors(), 0, kLayeredMelee);
        m->EquipWeapon(code, CEquipColors(), 0, kLayeredMelee);
        EXPECT_FALSE(m->HasWeapon()) << code;
        // Index 0 is also what the first weapon code gives, so only HasWeapon tells "first weapon"
        // from "no weapon".
        EXPECT_EQ(m->m_weaponIndex, 0);
    }
    m->m_hideWeapons = 1;
    m->EquipWeapon("BW", CEquipColors(), 0, kLayeredMelee);
    EXPECT_FALSE(m->HasWeapon());
}

TEST_F(CGameAnimationTypeMonsterLayeredTest, SequencesAndFacingsPickFileAndCycle)
{
    Cells({"MHOBG1", "MHOBG2", "MHOBG1E", "MHOBG2E", "MHOBSG1", "MHOBSG2", "MHOBBG1", "MHOBBG2", "MHOBBG1E",
           "MHOBBG2E"});
    Start();
    Mirror(false);
    // Made while mirroring is off, so the body holds its extend files for the facing cases at the
    // end, where the switch is flipped on this same body.
    Layered m = Make(0x8100, 2);
    // One body runs through the rows in order, so the last row also proves that the weapon hidden
    // by sequence 9 comes back. The code decides the group for 11 to 13: BW stays on group 2, S1
    // takes 0 for 11 and 1 for 12, and for 13 the roll picks, 0 giving group 0 and 0x4000 group 1.
    const struct {
        const char* weapon;
        int16_t sequence;
        int roll;
        int16_t returned;
        const char* file;
        int group;
        int renderWeapon;
    } cases[] = {
        {"BW", 11, 0, 0, "MHOBG2", 2, 1},    {"BW", 12, 0, 0, "MHOBG2", 2, 1},  {"BW", 13, 0, 0, "MHOBG2", 2, 1},
        {"S1", 11, 0, 0, "MHOBG2", 0, 1},    {"S1", 12, 0, 0, "MHOBG2", 1, 1},  {"S1", 13, 0, 0, "MHOBG2", 0, 1},
        {"S1", 13, 0x4000, 0, "MHOBG2", 1, 1}, {"S1", 8, 0, 8, "MHOBG2", 2, 1}, {"S1", 14, 0, 7, "MHOBG1", 1, 1},
        {"S1", 15, 0, 7, "MHOBG1", 1, 1},    {"S1", 2, 0, 2, "MHOBG1", 1, 1},   {"S1", 6, 0, 6, "MHOBG1", 2, 1},
        {"S1", 4, 0, 4, "MHOBG1", 3, 1},     {"S1", 5, 0, 5, "MHOBG1", 4, 0},   {"S1", 9, 0, 9, "MHOBG1", 5, 0},
        {"S1", 10, 0, 10, "MHOBG1", 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.weapon << " " << k.sequence);
        m->EquipWeapon(k.weapon, CEquipColors(), 0, kLayeredMelee);
        Rand({k.roll});
        EXPECT_EQ(m->SetSequence(k.sequence), k.returned);
        EXPECT_EQ(Name(m->m_currentCell), k.file);
        // Facing 2 is stored direction 1, so group 2, for example, gives cycle 17.
        EXPECT_EQ(Cycle(*m), 8 * k.group + 1);
        EXPECT_EQ(m->m_renderWeapon, k.renderWeapon);
        // The weapon follows into the file of the same name.
        EXPECT_EQ(Name(m->m_currentWeaponCell).substr(5), std::string(k.file).substr(4));
    }
    // 0 keeps the group, shows the weapon again, restarts the frame.
    m->SetSequence(5);
    // Moves off frame 0, so that the frame check below shows a restart and not just the starting
    // value.
    m->IncrementFrame();
    EXPECT_EQ(m->SetSequence(0), 0);
    EXPECT_EQ(Cycle(*m), 8 * 4 + 1);
    EXPECT_EQ(m->m_renderWeapon, 1);
    EXPECT_EQ(m->m_currentCell->m_nCurrentFrame, 0);

    // Facings: extend files without mirroring, mirrored cycles with it;
    // 9 is never mirrored.
    m->SetSequence(7);
    // Sequence 7 is group 1, so cycles start at 8. Facing 10 is stored direction 5: cycle 13 in
    // the extend file, or mirrored 8 - 5 = 3, cycle 11. Facing 15 is direction 7, mirrored to 1,
    // cycle 9. Facings 8 and 9 share direction 4, cycle 12.
    const struct {
        bool mirror;
        int facing;
        const char* file;
        int cycle;
        int mirrored;
    } facings[] = {
        {false, 10, "MHOBG1E", 13, 0}, {true, 10, "MHOBG1", 11, 1}, {true, 15, "MHOBG1", 9, 1},
        {true, 9, "MHOBG1", 12, 0},    {false, 9, "MHOBG1", 12, 0}, {false, 8, "MHOBG1", 12, 0},
    };
    for (const auto& k : facings) {
        SCOPED_TRACE(k.facing);
        Mirror(k.mirror);
        m->SetDirection(k.facing);
        EXPECT_EQ(Name(m->m_currentCell), k.file);
        EXPECT_EQ(Cycle(*m), k.cycle);
        EXPECT_EQ(m->IsMirrored(), k.mirrored);
        // S1 is still equipped and has no extend files here, yet the weapon cell must follow the
        // body's cycle at facing 10 too.
        EXPECT_EQ(m->m_currentWeaponCell->m_nCurrentSequence, k.cycle);
    }
}

TEST_F(CGameAnimationTypeMonsterLayeredTest, SpellKindsDualAttackAndColourWithoutFalseColour)
{
    Cells({"MOGMG1", "MOGMG2", "UPIMG1", "UPIMG2"});
    Start();
    Mirror(true);
    Layered ogre = Make(0x2200);
    EXPECT_EQ(ogre->m_dualAttack, 1);
    EXPECT_STREQ(ogre->GetDeathSound(), "FAL_03B");
    // Unlike the goblin above, which returns 8 and plays from G2, this kind turns 8 into 7. Facing
    // is 0, so a cycle is 8 x group and 16 means group 2.
    EXPECT_EQ(ogre->SetSequence(8), 7);
    EXPECT_EQ(Name(ogre->m_currentCell), "MOGMG1");
    EXPECT_EQ(Cycle(*ogre), 16);
    Rand({0});
    EXPECT_EQ(ogre->SetSequence(11), 0);
    EXPECT_EQ(Cycle(*ogre), 16);
    Rand({0x4000});
    ogre->SetSequence(12);
    EXPECT_EQ(Name(ogre->m_currentCell), "MOGMG2");
    EXPECT_EQ(Cycle(*ogre), 0);
    ogre->SetSequence(2);
    EXPECT_EQ(Name(ogre->m_currentCell), "MOGMG2");
    EXPECT_EQ(Cycle(*ogre), 8);

    Layered imp = Make(0x2100);
    EXPECT_EQ(imp->IsInvulnerable(), 1);
    EXPECT_EQ(imp->IsFalseColor(), 0);
    // The shadow entry of a body without palettes is left undrawn.
    EXPECT_EQ(imp->m_cellG1.m_bShadowOn, 0);
    // Without false colour a kind-0 effect tints whole cells, so the range number 0x03 does not
    // matter, and clearing with 0x00 below still removes it. 0xFFFFFF is the untinted state.
    imp->SetColorEffect(0, 0x03, 0x336699, 0);
    EXPECT_EQ(imp->m_cellG1.GetTintColor(), 0x336699u);
    EXPECT_EQ(imp->m_cellG2.GetTintColor(), 0x336699u);
    imp->SetColorRange(0x02, 40);
    EXPECT_EQ(imp->m_palette.m_rangeRows[2], 0);
    imp->ClearColorEffects(0x00);
    EXPECT_EQ(imp->m_cellG1.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(imp->GetLayerPalette(0), nullptr);
    int16_t cycle, frame;
    // Only the result counts; the two outputs are never read.
    EXPECT_FALSE(imp->GetFrameAndCycle(cycle, frame));

    // With false colour, ranges go to the palettes; the weapon's only while
    // it is shown.
    Layered goblin = Make(0x8000);
    goblin->SetColorRange(0x02, 40);
    EXPECT_EQ(goblin->m_palette.m_rangeRows[2], 40);
    // The high digit picks the layer and the low digit the range: 0x02 is range 2 of the body,
    // 0x12 range 2 of the weapon. No weapon is equipped, so the weapon palette stays at 0.
    goblin->SetColorRange(0x12, 40);
    EXPECT_EQ(goblin->m_weaponPalette.m_rangeRows[2], 0);
    goblin->SetColorRange(0x22, 40);
    EXPECT_EQ(goblin->GetLayerPalette(0), &goblin->m_palette);
    EXPECT_EQ(goblin->GetLayerResRef(0), CString("MGNL"));
}

TEST_F(CGameAnimationTypeMonsterLayeredTest, SectionsAreReadAndWrittenInTheirFormats)
{
    // Key case does not matter and resref is raised to upper case, but weapon codes keep their
    // case because they are compared exactly. The longer key resrefx must not replace resref.
    Ini(0x8300, "[general]\nmove_scale=4\n[monster_layered]\nRESREF=mtst\nresref_weapon1=ab\nresref_weapon2=CD\n"
                "hide_weapons=1\nresrefx=IGNORED\n");
    // This section also takes keys that differ from the written names: dual, false_colour, invu
    // and hidex set the fields checked below.
    Ini(0x2400, "[general]\nmove_scale=4\n[monster_layered_spell]\nresref=MSPL\nresref_weapon1=XY\n"
                "dual=1\nfalse_colour=0\ninvu=1\nhidex=1\n");
    Start();
    Layered plain = Make(0x8300);
    EXPECT_EQ(plain->m_resRef, CString("MTST"));
    EXPECT_EQ(plain->m_resRefWeapon1, CString("ab"));
    EXPECT_EQ(plain->m_hideWeapons, 1);
    Layered spell = Make(0x2400);
    EXPECT_EQ(spell->m_dualAttack, 1);
    EXPECT_EQ(spell->m_falseColor, 0);
    EXPECT_EQ(spell->m_invulnerable, 1);
    EXPECT_EQ(spell->m_hideWeapons, 1);
    // WriteINI allocates the text and the caller frees it with delete[]. The length bounds the
    // copy, and the cut at "\n[monster" drops the general section in front.
    auto section = [](const CGameAnimationType& animation) {
        char* text = nullptr;
        uint32_t length = 0;
        animation.WriteINI(text, length);
        const std::string written(text, length);
        delete[] text;
        return written.substr(written.find("\n[monster"));
    };
    // The hide flag was read as 1 in both bodies but is not written back, and in the spell section
    // an empty second weapon still gets its line.
    EXPECT_EQ(section(*plain), "\n[monster_layered]\nresref=MTST\nresref_weapon1=ab\nresref_weapon2=CD\n");
    EXPECT_EQ(section(*spell), "\n[monster_layered_spell]\ndual_attack=1\nfalse_color=0\ninvulnerable=1\n"
                               "resref=MSPL\nresref_weapon1=XY\nresref_weapon2=\n");
    // Built-in rows and the footsteps by subtype.
    const struct {
        uint16_t id;
        int roll;
        const char* step;
        int speed;
    } rows[] = {{0x8000, 0, "WAL_28a", 5}, {0x8100, 0x7FFF, "WAL_29", 5}, {0x8200, 0x4000, "WAL_26", 6},
                {0x2000, 0, "WAL_24a", 6}, {0x2100, 0, "WAL_04a", 6},   {0x2300, 0, "WAL_30a", 7}};
    for (const auto& k : rows) {
        Layered m = Make(k.id);
        // Set after Make, so that a roll drawn during construction could not use it up. Roll 0
        // gives the name ending in a; the higher rolls in these rows give the name without a
        // letter.
        Rand({k.roll});
        EXPECT_STREQ(m->GetWalkSound(1), k.step) << std::hex << k.id;
        EXPECT_EQ(m->GetMoveScale(), k.speed) << std::hex << k.id;
    }
}
