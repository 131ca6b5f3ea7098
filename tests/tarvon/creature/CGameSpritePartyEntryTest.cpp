// A creature's saved-game party entry, written and read back through the
// real creature: its quick buttons, where a member outside every area is
// kept, and the medium portrait that stands in for a missing large one.

#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/PartyEntryWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class CGameSpritePartyEntryTest : public CreatureAppTest {
protected:
    // Quick buttons are rebuilt from what the creature carries: an item of
    // three abilities and spells that exist.
    void QuickButtonFiles()
    {
        datakit::ItemFileData item;
        item.itemType = 20;
        for (int i = 0; i < 3; ++i) {
            datakit::ItemAbilityRecord ability;
            ability.type = 1;
            ability.location = 1;
            ability.icon = "ITRIPLE" + std::to_string(i);
            item.abilities.push_back(ability);
        }
        Item("TRIPLE", item);
        for (const char* spell : {"SPWI101", "SPPR101", "SPWI112"})
            CastableSpell(spell);
    }
    // Carries TRIPLE in the creature-file slots given.
    static void CarryTriple(datakit::CreatureFile& file, std::initializer_list<int> fileSlots)
    {
        for (int fileSlot : fileSlots) {
            file.slots[size_t(fileSlot)] = uint16_t(file.items.size());
            datakit::CreatureItem carried;
            carried.name = "TRIPLE";
            file.items.push_back(carried);
        }
    }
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
    QuickButtonFiles();
    Game();
    CGameSprite* from = Build(datakit::CreatureFile{});
    datakit::CreatureFile carrying;
    CarryTriple(carrying, {9, 10, 19}); // weapon slots 35, 36 and quick item 16
    CGameSprite* to = Build(carrying);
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

    // Read back: the given slots and the spell come over as buttons of
    // what the creature carries; a slot or ability of -1 leaves the button
    // as it was.
    to->m_quickWeapons[0].m_nSlot = 35;
    to->m_quickWeapons[0].m_nAbility = 0;
    to->ReadPartyEntry(entry.data(), 0, 0);
    EXPECT_EQ(to->m_quickWeapons[1].m_nSlot, 36);
    EXPECT_EQ(to->m_quickWeapons[1].m_nAbility, 1);
    EXPECT_EQ(to->m_quickSpells[2].m_resRef, CResRef("SPWI101"));
    EXPECT_EQ(to->m_quickSpells[2].m_nKind, CButtonData::kKindSpell);
    EXPECT_EQ(to->m_quickWeapons[1].m_icon, CResRef("ITRIPLE1"));
    EXPECT_EQ(to->m_quickItems[0].m_nSlot, 16);
    EXPECT_EQ(to->m_quickWeapons[0].m_nSlot, 35);
    // A slot that holds nothing is no button.
    from->m_quickItems[1].m_nSlot = 17;
    from->m_quickItems[1].m_nAbility = 0;
    to->m_quickItems[1] = CButtonData();
    to->ReadPartyEntry(Write(*from).data(), 0, 0);
    EXPECT_EQ(to->m_quickItems[1].m_nSlot, -1);
}

// An entry of every field from the data kit, read into a creature that
// stands in no area and belongs to no party, is written back byte for byte
// but for the image fields, which the writer fills from its own image.
TEST_F(CGameSpritePartyEntryTest, EveryFieldRoundTripsThroughTheCreature)
{
    QuickButtonFiles();
    Game();
    datakit::PartyEntry e;
    e.resRef = "*ESTCRE";
    e.firstLetter = 'T';
    e.facing = 11;
    e.area = "AR0300";
    e.x = 412;
    e.y = 0xFFFF;
    e.modalState = 3;
    e.happiness = -40;
    for (int i = 0; i < 24; ++i)
        e.interactions[i] = uint32_t(i * 7 + 1);
    for (int i = 0; i < 4; ++i) {
        e.quickWeaponSlots[i] = int16_t(35 + i);
        e.quickWeaponAbilities[i] = int16_t(i & 1);
        e.favouriteSpells[i] = "SPWI10" + std::to_string(i);
        e.favouriteSpellCounts[i] = uint16_t(10 + i);
        e.favouriteWeapons[i] = "SW1H0" + std::to_string(i);
        e.favouriteWeaponCounts[i] = uint16_t(20 + i);
    }
    e.quickSpells[0] = "SPPR101";
    e.quickSpells[2] = "SPWI112";
    for (int i = 0; i < 3; ++i) {
        e.quickItemSlots[i] = int16_t(15 + i);
        e.quickItemAbilities[i] = int16_t(i);
    }
    e.name = "Edda";
    e.talkCount = 5;
    e.bestEnemy = 4321;
    e.bestEnemyXP = 900;
    e.timeInParty = 7000;
    e.joinTime = 1200;
    e.inParty = 1;
    e.chapterXP = 3000;
    e.chapterKills = 12;
    e.gameXP = 8000;
    e.gameKills = 40;
    e.voiceSet = "FEMALE1";
    const std::string bytes = datakit::WritePartyEntry(e);
    ASSERT_EQ(bytes.size(), CGameSprite::kPartyEntrySize);

    datakit::CreatureFile file;
    file.name = 0xFFFFFFFF;
    CarryTriple(file, {9, 10, 11, 12, 18, 19, 20});
    CGameSprite* creature = Build(file);
    ASSERT_NE(creature, nullptr);
    creature->SetResRef(CResRef("TESTCRE"));
    creature->ReadPartyEntry(reinterpret_cast<const uint8_t*>(bytes.data()), 0, 0);
    EXPECT_EQ(creature->m_position.y, -1);
    EXPECT_EQ(creature->GetName(), CString("Edda"));
    std::vector<uint8_t> written = Write(*creature);
    for (size_t at = 0x004; at < 0x00C; ++at)
        written[at] = 0;
    for (size_t at = 0; at < bytes.size(); ++at)
        EXPECT_EQ(int(written[at]), int(uint8_t(bytes[at]))) << "byte 0x" << std::hex << at;

    // A best enemy of 0 means none: it reads as -1 and is written so.
    e.bestEnemy = 0;
    const std::string none = datakit::WritePartyEntry(e);
    creature->ReadPartyEntry(reinterpret_cast<const uint8_t*>(none.data()), 0, 0);
    EXPECT_EQ(creature->m_statistics.m_strMostPowerfulKillName, 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(I16(Write(*creature), 0x0E4)) & 0xFFFF, 0xFFFFu);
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
