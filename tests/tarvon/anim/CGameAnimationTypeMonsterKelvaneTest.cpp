// The kind with a cell file per sequence: fallbacks between its files, the
// weapon files named by the code's first letter, its rows and INI text,
// from data-kit INIs and marked cells read through the real resources.

#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"

#include "tests/tarvon/anim/MonsterTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kelvane = std::unique_ptr<CGameAnimationTypeMonsterKelvane>;

constexpr uint16_t kFew = 0xE001;   // MKEL: A1, Sc, De, Wk, Gu and the weapon
constexpr uint16_t kTwo = 0xE002;   // MKE2: A1 and A2

} // namespace

class CGameAnimationTypeMonsterKelvaneTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        Ini(kFew, {{"general", {}}, {"monster_kelvane", {{"resref", "MKEL"}}}});
        Ini(kTwo, {{"general", {}}, {"monster_kelvane", {{"resref", "MKE2"}}}});
        int tag = 0;
        for (const char* file : {"MKELA1", "MKELSc", "MKELDe", "MKELWk", "MKELGu", "MKELSA1", "MKELSSc", "MKELSWk",
                                 "MKE2A1", "MKE2A2"}) {
            Cell(file, ++tag, {8, 2});
            Cell(std::string(file) + "E", ++tag, {8, 2});
        }
        Start();
    }
    static void Equip(CGameAnimationType& animation, const char* code, uint32_t flags = 0)
    {
        animation.EquipWeapon(CString(code), CEquipColors{}, flags, nullptr);
    }
};

TEST_F(CGameAnimationTypeMonsterKelvaneTest, SequencesFallBackToTheFilesThere)
{
    const struct {
        uint16_t id;
        int16_t sequence;
        int roll;
        const char* file;
        int16_t returned;
    } cases[] = {
        {kFew, 2, 0, "MKELSC", 7},       {kFew, 3, 0, "MKELSC", 7},      {kFew, 8, 0, "MKELSC", 7},
        {kFew, 13, 0x4000, "MKELA1", 0}, {kFew, 12, 0, "MKELA1", 0},      {kFew, 7, 0, "MKELSC", 7},
        {kFew, 1, 0, "MKELGU", 1},       {kFew, 10, 0, "MKELWK", 10},     {kFew, 5, 0, "MKELDE", 5},
        {kFew, 14, 0, "MKELSC", 7},      {kTwo, 13, 0x4000, "MKE2A1", 0}, {kTwo, 13, 0x3FFF, "MKE2A2", 0},
        {kTwo, 12, 0, "MKE2A2", 0},
    };
    for (const auto& k : cases) {
        Kelvane monster = Make<CGameAnimationTypeMonsterKelvane>(k.id, 3);
        ASSERT_NE(monster, nullptr);
        Rolls({k.roll});
        EXPECT_EQ(monster->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Current(*monster), k.file) << k.sequence << " roll " << k.roll;
        EXPECT_EQ(monster->m_currentCell->m_nCurrentSequence, 1) << k.sequence;
    }
    // Facings above the extend direction come from the extend file.
    Kelvane turned = Make<CGameAnimationTypeMonsterKelvane>(kFew, 12);
    EXPECT_EQ(Current(*turned), "MKELSCE");
    EXPECT_EQ(turned->m_currentCell->m_nCurrentSequence, 6);
    EXPECT_EQ(turned->IsMirrored(), 0);
}

TEST_F(CGameAnimationTypeMonsterKelvaneTest, WeaponFilesFollowTheBodyFile)
{
    Kelvane monster = Make<CGameAnimationTypeMonsterKelvane>(kFew, 2);
    Equip(*monster, "SW");
    EXPECT_EQ(Current(*monster, 1), "MKELSSC");
    monster->SetSequence(10);
    EXPECT_EQ(Current(*monster, 1), "MKELSWK");
    // Die draws no weapon and leaves its files; ready shows the Sc weapon.
    monster->SetSequence(5);
    EXPECT_EQ(monster->m_renderWeapon, 0);
    EXPECT_EQ(Current(*monster), "MKELDE");
    monster->SetSequence(7);
    EXPECT_EQ(monster->m_renderWeapon, 1);
    EXPECT_EQ(Current(*monster, 1), "MKELSSC");
    // The weapon turns with the body into the extend files.
    monster->SetDirection(11);
    EXPECT_EQ(Current(*monster, 1), "MKELSSCE");
    EXPECT_EQ(monster->m_currentWeaponCell->m_nCurrentSequence, 5);
    // No A1 weapon file: no weapon layer.
    Equip(*monster, "AX");
    EXPECT_EQ(Current(*monster, 1), "");
}

TEST_F(CGameAnimationTypeMonsterKelvaneTest, RowsAndTheWrittenHand)
{
    Kelvane fallback = Make<CGameAnimationTypeMonsterKelvane>(0xE570);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->m_resRef, "MMyc");
    EXPECT_EQ(fallback->GetMoveScale(), 4);
    EXPECT_EQ(fallback->GetSoundFreq(), 8);
    Kelvane ghost = Make<CGameAnimationTypeMonsterKelvane>(0xE310);
    EXPECT_EQ(ghost->m_resRef, "MGh2");
    EXPECT_EQ(ghost->m_colorBlood, 66);
    EXPECT_EQ(ghost->DetectedByInfravision(), 0);
    EXPECT_EQ(ghost->GetLayerResRef(0), "MGh2");
    EXPECT_STREQ(ghost->m_soundRef.GetResRef(), "MGH2");
    Rolls({0});
    EXPECT_STREQ(ghost->GetWalkSound(0), "WAL_09a");
    EXPECT_STREQ(Make<CGameAnimationTypeMonsterKelvane>(0xE100)->GetWalkSound(0), "");

    Kelvane monster = Make<CGameAnimationTypeMonsterKelvane>(kFew);
    Equip(*monster, "SW", 0x80);
    EXPECT_EQ(monster->m_weaponLeftHand, 1);
    const std::string written = Written(*monster);
    EXPECT_EQ(OwnSection(written), "[monster_kelvane]\ndetected_by_infravision=1\nresref=MKEL\nweapon_left_hand=1\n");
    Override("e003.ini", written);
    Rescan();
    Kelvane reread = Make<CGameAnimationTypeMonsterKelvane>(0xE003);
    EXPECT_EQ(reread->m_resRef, "MKEL");
    EXPECT_EQ(reread->m_weaponLeftHand, 0);
}
