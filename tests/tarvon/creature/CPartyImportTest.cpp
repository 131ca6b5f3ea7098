// Importing the party of another saved game: its game file read with its
// bounds, the characters listed by name, creatures built from the entries
// and the variables a rule table names copied into the running game.

#include "tarvon/creature/CPartyImport.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using datakit::GameFileContent;
using datakit::GameFileCreature;

class PartyImportTest : public CreatureAppTest {
protected:
    // A creature image with a bag in the backpack and two effects, one
    // kept for good (timing 9) and one that lasts (timing 1); both only
    // show a portrait icon, so the creature stays as it is when its
    // effects are stepped.
    static std::string Member(uint32_t flags = 0)
    {
        datakit::CreatureFile file;
        file.animation = kStandInBody;
        file.flags = flags;
        file.effectVersion = 1;
        file.effects = {{142, 1, 0, 5, 6, 9, 0, ""}, {142, 1, 0, 7, 8, 1, 100, ""}};
        file.items = {{"BAG01"}, {"SW1H01"}, {"SW1H01"}, {"SW1H01"}};
        file.slots[13] = 0;  // a backpack slot
        file.slots[9] = 1;   // the first weapon slot
        file.slots[10] = 2;  // the second: a quick weapon's
        file.slots[19] = 3;  // the second quick-item slot: a quick item's
        return datakit::WriteCreatureFile(file);
    }
    static GameFileCreature Entry(const std::string& name, const std::string& resRef = "*EMBER")
    {
        GameFileCreature entry;
        entry.resRef = resRef;
        entry.data = Member();
        entry.name = name;
        return entry;
    }
    std::string Folder(const std::string& bytes)
    {
        const std::string name = "save/000000001-Import" + std::to_string(++m_folders);
        m_home.WriteFile(name + "/TARVON.gam", bytes);
        return m_home.Path() + "/" + name;
    }
    int32_t Read(CPartyImport& import, const GameFileContent& content, const char* signature = nullptr)
    {
        std::string bytes = datakit::WriteGameFile(content);
        if (signature != nullptr)
            std::memcpy(bytes.data(), signature, 8);
        return import.ReadGame(Folder(bytes).c_str());
    }
    void Items()
    {
        datakit::ItemFileData bag;
        bag.itemType = 36;
        Item("BAG01", bag);
        // Quick buttons name a slot and an ability of what is carried.
        datakit::ItemFileData sword;
        sword.itemType = 20;
        datakit::ItemAbilityRecord swing;
        swing.location = 1;
        sword.abilities = {swing, swing};
        Item("SW1H01", sword);
    }
    int m_folders = 0;
};

TEST_F(PartyImportTest, ReadsOnlyGameFilesOfTheFourVersionsAndInsideTheFile)
{
    Game();
    GameFileContent content;
    content.party = {Entry("Edda")};
    content.gold = 750;
    content.reputation = 140;
    CPartyImport import;
    EXPECT_EQ(import.ReadGame((m_home.Path() + "/nowhere").c_str()), 0);

    const struct {
        const char* signature;
        int32_t result;
        int code;
    } versions[] = {{"gameV2.0", 1, 32}, {"GAMEV1.0", 1, 16}, {"GAMEV1.1", 1, 17},
                    {"GAMEV2.1", 1, 33}, {"GAMEV3.0", 0, 0},  {"SAVEV2.0", 0, 0}};
    for (const auto& v : versions) {
        CPartyImport fresh;
        EXPECT_EQ(Read(fresh, content, v.signature), v.result) << v.signature;
        EXPECT_EQ(int(fresh.m_nVersion), v.code) << v.signature;
    }
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.m_nPartyGold, 750);
    EXPECT_EQ(import.m_nReputation, 140);
    EXPECT_EQ(import.m_partyEntries.GetSize(), 1);

    // An empty party fails before anything of the earlier read goes.
    GameFileContent empty = content;
    empty.party.clear();
    EXPECT_EQ(Read(import, empty), 0);
    EXPECT_EQ(import.m_partyEntries.GetSize(), 1);

    // An image or a variable table past the end leaves nothing.
    const struct {
        std::map<size_t, uint32_t> header;
        std::map<std::pair<size_t, size_t>, uint32_t> entry;
    } damaged[] = {{{}, {{{0, 0x04}, 0xFFFFFF00u}}}, {{}, {{{0, 0x08}, 0x7FFFFFFFu}}}, {{{0x3C, 0x10000000u}}, {}}};
    for (const auto& d : damaged) {
        GameFileContent broken = content;
        broken.variables = {{"ONE", 1}};
        broken.headerOverrides = d.header;
        broken.entryOverrides = d.entry;
        LogCapture log;
        ASSERT_EQ(Read(import, content), 1);
        EXPECT_EQ(Read(import, broken), 0);
        EXPECT_EQ(import.m_partyEntries.GetSize(), 0);
        EXPECT_EQ(import.m_partyImages.GetSize(), 0);
        EXPECT_EQ(import.m_nVariables, 0);
        EXPECT_TRUE(log.Contains("outside the game file"));
    }
}

// Thousands of party and stored entries that all name one creature image
// spanning the rest of the file: copied once an entry, a file of a few
// megabytes would ask for gigabytes. The counts are cut where they enter
// and the images together may not outgrow the file; an empty party says so.
TEST_F(PartyImportTest, EntriesSharingOneImageAreRefusedAndCountsAreCutWithOneLineEach)
{
    Game();
    GameFileContent content;
    content.party = {Entry("Edda")};
    GameFileCreature pointer = Entry("Edda");
    pointer.data.clear();
    content.party.insert(content.party.end(), 2999, pointer);
    content.globals.assign(3000, pointer);
    const std::string first = datakit::WriteGameFile(content);
    auto u32 = [&first](size_t at) {
        uint32_t value;
        std::memcpy(&value, first.data() + at, 4);
        return value;
    };
    const uint32_t imageAt = u32(u32(0x20) + 4);
    const uint32_t rest = uint32_t(first.size()) - imageAt;
    for (size_t entry = 0; entry < 6000; ++entry) {
        content.entryOverrides[{entry, 0x04}] = imageAt;
        content.entryOverrides[{entry, 0x08}] = rest;
    }
    CPartyImport import;
    LogCapture log;
    EXPECT_EQ(Read(import, content), 0);
    EXPECT_EQ(log.Count("Party import: 3000 party entries, only the first 6 are read"), 1u);
    EXPECT_EQ(log.Count("add up to more than the game file holds; nothing imported"), 1u);
    EXPECT_EQ(log.Count("outside the game file"), 0u);
    EXPECT_EQ(import.m_partyImages.GetSize(), 0);

    // Each entry with an image of its own: the party and the stored
    // creatures are read up to their bounds.
    GameFileContent own;
    own.party.assign(10, Entry("Edda"));
    own.globals.assign(600, Entry("Kept"));
    log.Clear();
    ASSERT_EQ(Read(import, own), 1);
    EXPECT_EQ(import.m_partyEntries.GetSize(), 6);
    EXPECT_EQ(import.m_storedEntries.GetSize(), 512);
    EXPECT_EQ(log.Count("Party import: 10 party entries, only the first 6 are read"), 1u);
    EXPECT_EQ(log.Count("Party import: 600 stored creatures, only the first 512 are read"), 1u);

    GameFileContent empty;
    log.Clear();
    EXPECT_EQ(Read(import, empty), 0);
    EXPECT_EQ(log.Count("Party import: the saved game has no party members; nothing imported"), 1u);
}

TEST_F(PartyImportTest, TheDeadFlagFollowsItsVariableAndASecondReadForgetsTheFirst)
{
    Game();
    GameFileContent content;
    content.party = {Entry("Edda")};
    content.variables = {{"OTHER", 0}, {"sprite_is_deadzherro", 1}};
    CPartyImport import;
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.m_bDead, 1);
    EXPECT_EQ(import.m_nVariables, 2);
    content.variables = {{"SPRITE_IS_DEADZHERRO", 0}};
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.m_bDead, 0);
    content.variables.clear();
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.m_nVariables, 0);
    EXPECT_TRUE(import.m_variables.empty());
}

TEST_F(PartyImportTest, NamesAreSortedWithEqualNamesInEntryOrder)
{
    Game();
    GameFileContent content;
    GameFileCreature own = Entry("C");
    own.flags = 0x800;
    content.party = {Entry("B"), Entry("A"), Entry("", "*ABC"), own};
    CPartyImport import;
    ASSERT_EQ(Read(import, content), 1);
    auto list = [](CStringList* names) {
        std::vector<std::string> out;
        if (names != nullptr)
            for (POSITION at = names->GetHeadPosition(); at;)
                out.push_back(names->GetNext(at).GetString());
        delete names;
        return out;
    };
    EXPECT_EQ(list(import.GetCharacterNames(0)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list(import.GetCharacterNames(1)), (std::vector<std::string>{"*ABC", "A", "B", "C"}));

    // Two entries of one name keep their order: the second is found after
    // the first, so the first imports by name.
    content.party = {Entry("A", "*FIRST"), Entry("A", "*SECOND")};
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(list(import.GetCharacterNames(0)), (std::vector<std::string>{"A", "A"}));
    CGameObject* object = nullptr;
    const int32_t id = import.ImportPartyMemberByName("A");
    ASSERT_EQ(Game().m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(static_cast<CGameSprite*>(object)->m_resRef, CResRef("*FIRST"));
    EXPECT_EQ(import.ImportPartyMemberByName("a"), -1);

    content.party = {Entry("")};
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.GetCharacterNames(0), nullptr);
}

TEST_F(PartyImportTest, AnImportedMemberKeepsOnlyWhatTheGameKeepsForGood)
{
    Items();
    Game();
    GameFileContent content;
    GameFileCreature member = Entry("Edda");
    // Quick weapon 1 on slot 36 with ability 1, quick item 0 on slot 16.
    member.flags = 0;
    content.party = {member};
    content.entryOverrides = {{{0, 0x08C}, uint32_t(0xFFFF) | (36u << 16)},
                              {{0, 0x094}, uint32_t(0xFFFF) | (1u << 16)},
                              {{0, 0x0B4}, 16u | (0xFFFFu << 16)}};
    CPartyImport import;
    ASSERT_EQ(Read(import, content), 1);
    EXPECT_EQ(import.ImportPartyMember(1), -1);
    EXPECT_EQ(import.ImportPartyMember(-1), -1);
    const int32_t id = import.ImportPartyMember(0);
    CGameObject* object = nullptr;
    ASSERT_EQ(Game().m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
    auto* creature = static_cast<CGameSprite*>(object);
    EXPECT_EQ(creature->m_resRef, CResRef("*EMBER"));
    EXPECT_EQ(creature->GetName(), CString("Edda"));
    // The bag is gone, the sword stays; the same image built plainly has
    // both.
    auto countBags = [](const CGameSprite& of) {
        int count = 0;
        for (CItem* item : of.m_items)
            count += item != nullptr && item->GetItemType() == 36 ? 1 : 0;
        return count;
    };
    const std::string image = Member();
    std::unique_ptr<CGameSprite> plain(
        CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0), 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(countBags(*plain), 1);
    Game().m_objectRegistry.Delete(uint32_t(plain->m_id));
    int bags = 0, others = 0;
    for (CItem* item : creature->m_items)
        if (item != nullptr)
            ++(item->GetItemType() == 36 ? bags : others);
    EXPECT_EQ(bags, 0);
    EXPECT_GE(others, 1);
    for (POSITION at = creature->m_timedEffectList.GetHeadPosition(); at;)
        EXPECT_EQ(static_cast<CGameEffect*>(creature->m_timedEffectList.GetNext(at))->m_durationType, 9);
    EXPECT_EQ(creature->m_quickWeapons[1].m_nSlot, 36);
    EXPECT_EQ(creature->m_quickWeapons[1].m_nAbility, 1);
    EXPECT_EQ(creature->m_quickItems[0].m_nSlot, 16);

    // An image the creature reader refuses builds and registers nothing.
    content.party[0].data = std::string("CRE V1.0") + std::string(40, '\0');
    content.entryOverrides.clear();
    ASSERT_EQ(Read(import, content), 1);
    const int32_t before = Registered();
    EXPECT_EQ(import.ImportPartyMember(0), -1);
    EXPECT_EQ(Registered(), before);
}

TEST_F(PartyImportTest, OnlyTheListedVariablesComeAndOnlyTheirValue)
{
    datakit::TwoDAWriter table;
    table.Columns({"NAME"}).Row("0", {"GOT_SWORD"}).Row("1", {"MET_KING"}).Row("2", {"CHAPTER_DONE"});
    Table("VARIMPRT", table);
    Game();
    GameFileContent content;
    content.party = {Entry("Edda")};
    GameFileCreature stays = Entry("Stays", "*STAYS");
    stays.data = Member(0x8000);
    GameFileCreature goes = Entry("Goes", "*GOES");
    content.globals = {stays, goes};
    content.variables = {{"UNLISTED", 9}, {"MET_KING", 2}, {"GOT_SWORD", 3}, {"CHAPTER_DONE", 4}, {"GOT_SWORD", 5}};
    CPartyImport import;
    ASSERT_EQ(Read(import, content), 1);
    const int32_t before = Registered();
    import.ImportVariables(Game(), 1);
    CVasGame& game = Game();
    EXPECT_EQ(game.m_variables.Find("UNLISTED"), nullptr);
    ASSERT_NE(game.m_variables.Find("MET_KING"), nullptr);
    EXPECT_EQ(game.m_variables.Find("MET_KING")->m_intValue, 2);
    EXPECT_EQ(game.m_variables.Find("MET_KING")->m_dwValue, 0u);
    EXPECT_EQ(game.m_variables.Find("GOT_SWORD")->m_intValue, 3);
    EXPECT_EQ(game.m_variables.Find("CHAPTER_DONE")->m_intValue, 4);
    // The stored creature flagged to stay is global; the other is gone.
    EXPECT_EQ(game.m_lstGlobals.GetCount(), 1);
    EXPECT_EQ(Registered(), before + 1);
}

} // namespace

namespace {

// A game the running program wrote, with a party of two, imported back:
// both members with their names, quick buttons and kept effects, and a
// listed variable back in the globals.
TEST_F(PartyImportTest, AGameTheProgramWroteImportsItsParty)
{
    datakit::TwoDAWriter table;
    table.Columns({"NAME"}).Row("0", {"MET_KING"});
    Table("VARIMPRT", table);
    Items();
    CVasGame& game = Game();
    const char* names[] = {"Edda", "Bran"};
    for (int slot = 0; slot < 2; ++slot) {
        datakit::CreatureFile file = StandInFile();
        file.name = 0xFFFFFFFF;
        CGameSprite* member = Build(file);
        ASSERT_NE(member, nullptr);
        member->SetResRef(CResRef(slot == 0 ? "EDDA" : "BRAN"));
        member->m_sName = names[slot];
        member->m_items[36] = new CItem(CResRef("SW1H01"));
        member->m_quickWeapons[1].m_nSlot = 36;
        member->m_quickWeapons[1].m_nAbility = 0;
        auto* kept = new CGameEffect(12, 1, 0);
        kept->m_durationType = 9;
        member->m_timedEffectList.AddEffect(kept);
        auto* passing = new CGameEffect(13, 1, 0);
        passing->m_durationType = 1;
        passing->m_duration = 100000;
        member->m_timedEffectList.AddEffect(passing);
        ASSERT_EQ(game.AddCharacterToParty(member->m_id, slot), 1) << slot;
    }
    CVariable met{};
    met.SetName("MET_KING");
    met.m_intValue = 4;
    game.m_variables.Add(met);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    game.WriteGameFile(&bytes, &size);
    ASSERT_NE(bytes, nullptr);
    const std::string written(reinterpret_cast<char*>(bytes), size);
    std::free(bytes);
    game.m_variables.RemoveAll();

    CPartyImport import;
    ASSERT_EQ(import.ReadGame(Folder(written).c_str()), 1);
    for (const char* name : names) {
        CGameObject* object = nullptr;
        const int32_t id = import.ImportPartyMemberByName(name);
        ASSERT_EQ(game.m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess) << name;
        auto* member = static_cast<CGameSprite*>(object);
        EXPECT_EQ(member->GetName(), CString(name));
        EXPECT_EQ(member->m_quickWeapons[1].m_nSlot, 36) << name;
        EXPECT_TRUE(member->m_timedEffectList.HasEffect(12, -1)) << name;
        EXPECT_FALSE(member->m_timedEffectList.HasEffect(13, -1)) << name;
    }
    import.ImportVariables(game, 0);
    ASSERT_NE(game.m_variables.Find("MET_KING"), nullptr);
    EXPECT_EQ(game.m_variables.Find("MET_KING")->m_intValue, 4);
}

} // namespace
