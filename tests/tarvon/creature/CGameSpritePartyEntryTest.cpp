// A creature's saved-game party entry, written and read back through the
// real creature: its quick buttons, where a member outside every area is
// kept, and the medium portrait that stands in for a missing large one.

#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class CGameSpritePartyEntryTest : public CreatureAppTest {
protected:
    std::vector<uint8_t> Write(CGameSprite& creature)
    {
        std::vector<uint8_t> entry(CGameSprite::kPartyEntrySize);
        uint8_t* image = nullptr;
        uint32_t size = 0;
        creature.WritePartyEntry(entry.data(), 0, &image, &size);
        EXPECT_GT(size, 0u);
        std::free(image); // the image is the caller's, from the C heap
        return entry;
    }
    static int16_t I16(const std::vector<uint8_t>& entry, size_t at)
    {
        int16_t value;
        std::memcpy(&value, entry.data() + at, 2);
        return value;
    }
    static std::string Text(const std::vector<uint8_t>& entry, size_t at, size_t length)
    {
        return std::string(reinterpret_cast<const char*>(entry.data() + at),
                           strnlen(reinterpret_cast<const char*>(entry.data() + at), length));
    }
};

TEST_F(CGameSpritePartyEntryTest, QuickButtonsTravelAsSlotsAbilitiesAndSpellNames)
{
    Game();
    CGameSprite* from = Build(datakit::CreatureFile{});
    CGameSprite* to = Build(datakit::CreatureFile{});
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    from->m_quickWeapons[0] = CButtonData();
    from->m_quickWeapons[1].m_nSlot = 36;
    from->m_quickWeapons[1].m_nAbility = 1;
    from->m_quickSpells[2].m_resRef = CResRef("SPWI101");
    from->m_quickItems[0].m_nSlot = 16;
    from->m_quickItems[0].m_nAbility = 0;
    const std::vector<uint8_t> entry = Write(*from);
    EXPECT_EQ(I16(entry, 0x08C + 2), 36);
    EXPECT_EQ(I16(entry, 0x094 + 2), 1);
    EXPECT_EQ(Text(entry, 0x09C + 16, 8), "SPWI101");
    EXPECT_EQ(I16(entry, 0x0B4), 16);
    EXPECT_EQ(I16(entry, 0x0BA), 0);

    // Read back: the given slots and the spell come over; a slot or ability
    // of -1 leaves the button as it was.
    to->m_quickWeapons[0].m_nSlot = 35;
    to->m_quickWeapons[0].m_nAbility = 0;
    to->ReadPartyEntry(entry.data(), 0, 0);
    EXPECT_EQ(to->m_quickWeapons[1].m_nSlot, 36);
    EXPECT_EQ(to->m_quickWeapons[1].m_nAbility, 1);
    EXPECT_EQ(to->m_quickSpells[2].m_resRef, CResRef("SPWI101"));
    EXPECT_EQ(to->m_quickSpells[2].m_nKind, CButtonData::kKindSpell);
    EXPECT_EQ(to->m_quickItems[0].m_nSlot, 16);
    EXPECT_EQ(to->m_quickWeapons[0].m_nSlot, 35);
}

TEST_F(CGameSpritePartyEntryTest, AMemberOutsideEveryAreaIsWrittenAsUnplacedButOne)
{
    Game();
    CGameSprite* member = Build(datakit::CreatureFile{});
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(member->m_area, nullptr);
    Game().m_characterPortraits[0] = member->m_id;
    member->m_savedArea = CResRef("AR0700");
    const struct {
        const char* name;
        const char* area;
        bool unplaced;
    } cases[] = {
        {"Rowan", "NO_AREA", true},
        {"vossil", "AR0700", false}, // kept out by the story, he returns where he left
        {"VOSSIL", "AR0700", false},
    };
    for (const auto& k : cases) {
        member->m_sName = k.name;
        const std::vector<uint8_t> entry = Write(*member);
        EXPECT_EQ(Text(entry, 0x018, 8), k.area) << k.name;
        EXPECT_EQ((uint16_t(I16(entry, 0x000)) & 0x8000) != 0, k.unplaced) << k.name;
    }
    // Without a saved area he is unplaced like anyone.
    member->m_savedArea = CResRef();
    EXPECT_EQ(Text(Write(*member), 0x018, 8), "NO_AREA");
}

TEST_F(CGameSpritePartyEntryTest, AMissingLargePortraitFallsBackToTheMediumOne)
{
    Override("HASM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("BOTHL.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("BOTHM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Game();
    const struct {
        const char* large;
        const char* after;
    } cases[] = {
        {"HASL", "HASM"},   // no large picture, a medium one
        {"BOTHL", "BOTHL"}, // the large one exists
        {"NONEL", "NONEL"}, // neither exists
        {"HASX", "HASX"},   // not a large portrait's name
    };
    for (const auto& k : cases) {
        CGameSprite* creature = Build(datakit::CreatureFile{});
        ASSERT_NE(creature, nullptr);
        std::memset(creature->m_baseStats.m_portraitLarge, 0, 8);
        std::memcpy(creature->m_baseStats.m_portraitLarge, k.large, std::strlen(k.large));
        const std::vector<uint8_t> entry = Write(*creature);
        creature->ReadPartyEntry(entry.data(), 0, 0);
        EXPECT_EQ(std::string(creature->m_baseStats.m_portraitLarge, strnlen(creature->m_baseStats.m_portraitLarge, 8)),
                  k.after)
            << k.large;
    }
}

} // namespace
