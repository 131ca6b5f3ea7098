// The empty creature: the state every member starts in, what a creature
// image fills in, and a delete that touches neither the registry nor an
// area and frees everything it holds (the leak checker watches).

#include "tarvon/effects/CGameEffect.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CGameSpriteEmptyTest : public CreatureAppTest {};

TEST_F(CGameSpriteEmptyTest, StartsWithTheFistAndNothingElse)
{
    Game();
    // Counted after Game(), so anything that call registers is already in the baseline and only
    // the creature can shift it.
    const int before = Registered();
    auto empty = std::make_unique<CGameSprite>();
    EXPECT_EQ(empty->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
    EXPECT_EQ(empty->m_nSelectedWeaponAbility, 0);
    for (CItem* item : empty->m_items)
        EXPECT_EQ(item, nullptr);
    EXPECT_EQ(empty->m_pHeldItem, nullptr);
    // An unassigned button is not all zeroes: slot and ability are -1, because 0 would be a valid
    // index, and the flags start at 256.
    for (const CButtonData* group : {empty->m_quickWeapons, empty->m_quickSpells, empty->m_quickItems})
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(group[i].m_nSlot, -1);
            EXPECT_EQ(group[i].m_nAbility, -1);
            EXPECT_EQ(group[i].m_nCount, 0);
            EXPECT_EQ(group[i].m_nFlags, 256);
        }
    EXPECT_EQ(empty->m_statistics.m_strMostPowerfulKillName, 0xFFFFFFFFu);
    for (int i = 0; i < CCreatureStatistics::kFavourites; ++i) {
        EXPECT_FALSE(empty->m_statistics.m_favouriteSpells[i].m_name.IsValid());
        EXPECT_EQ(empty->m_statistics.m_favouriteWeapons[i].m_nUses, 0);
    }
    // This stops the test on null, since the loop below reads through the pointer.
    ASSERT_NE(empty->m_pVoiceStrings, nullptr);
    for (int i = 0; i < CGameSprite::kVoiceEntries; ++i)
        EXPECT_TRUE(empty->m_pVoiceStrings[i].m_text.IsEmpty());
    // Both types start blank with instance -1 rather than 0, so zero-filling them would not be
    // enough.
    for (const CAIObjectType* type : {&empty->m_liveType, &empty->m_startType}) {
        EXPECT_EQ(type->m_ea, 0);
        EXPECT_EQ(type->m_instance, -1);
        EXPECT_TRUE(type->m_name.IsEmpty());
    }
    EXPECT_EQ(empty->m_pAnimation, nullptr);
    EXPECT_EQ(empty->m_area, nullptr);
    EXPECT_TRUE(empty->m_timedEffectList.IsEmpty());
    EXPECT_TRUE(empty->m_equipedEffectList.IsEmpty());
    EXPECT_EQ(empty->m_timedEffectList.m_posNext, nullptr);
    // Destroyed here rather than at the end of the scope, so that the destructor has run before
    // the count is compared.
    empty.reset();
    EXPECT_EQ(Registered(), before);
}

TEST_F(CGameSpriteEmptyTest, FilledFromAnImageAndHoldingABouncedSpellItIsFreedWhole)
{
    Game();
    const int before = Registered();
    datakit::CreatureFile file = StandInFile();
    file.hitPoints = 17;
    // A known spell makes the load fill a list as well as plain numbers, giving the delete more to
    // free.
    file.knownSpells = {{"SPWI101", 0, 1}};
    const std::string image = datakit::WriteCreatureFile(file);
    auto filled = std::make_unique<CGameSprite>();
    ASSERT_TRUE(filled->LoadFromCreatureData(image.data(), uint32_t(image.size())));
    EXPECT_EQ(filled->m_baseStats.m_hitPoints, 17);
    // The test keeps no pointer to the new effect and never deletes it, so freeing it is left to
    // the creature that holds it.
    filled->AddPendingSpellProjectile(new CGameEffect(12, 0, 0), 1, 102, 0, -1, 0, 0);
    // The entry must still be waiting here, or the reset below would not exercise deleting a
    // creature with one pending.
    EXPECT_FALSE(filled->m_pendingSpellProjectiles.m_entries.empty());
    filled.reset();
    EXPECT_EQ(Registered(), before);
}

} // namespace
