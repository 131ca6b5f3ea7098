// The starting equipment of a new character, and the other creation
// lookups: starting weapon, preset party, default colours and animation.

#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"

#include <string>

namespace {

// Checks what CRuleTables gives a new character: items in their slots, the selected weapon,
// default colours and the animation id. WriteMore() supplies the tables, and the equipment tests
// then call AddStartingEquipment() on a creature and read its slots back through NameIn() and
// CountIn(). An item that cannot go to its own slot ends up in the pack, and a creature outside
// the party gets everything there.
constexpr int kFighterColumn = 4;
// The last of the 54 columns, read in place of the class's column when the second argument of
// AddStartingEquipment() is 1.
constexpr int kFixedColumn = 53;

class CRuleTablesStartEquipmentTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        // Rows 0 to 20, columns 0 to 53; cells "*" are empty.
        std::vector<std::vector<std::string>> cells(21, std::vector<std::string>(54, "*"));
        // The row decides the target: row 0 goes to slot 1, row 1 to slot 9, row 2 to slot 6, row
        // 11 to slot 11, row 14 to slot 15 and row 19 to slot 35, while row 3 goes straight to the
        // pack. A cell is an item name, with a count after a comma if needed.
        cells[0][kFighterColumn] = "ARMOR";
        cells[1][kFighterColumn] = "HALB";     // two-handed: refused by the off hand
        cells[2][kFighterColumn] = "HELM";     // slot 6 already taken
        cells[3][kFighterColumn] = "POTION,20";
        cells[11][kFighterColumn] = "ARROW,20";
        cells[14][kFighterColumn] = "POTION,";
        cells[15][kFighterColumn] = "MISSING";
        cells[19][kFighterColumn] = "SWORD";
        cells[2][kFixedColumn] = "HELM";
        datakit::TwoDAWriter table("*");
        std::vector<std::string> labels;
        for (int column = 0; column < 54; ++column)
            labels.push_back("C" + std::to_string(column));
        table.Columns(labels);
        for (size_t row = 0; row < cells.size(); ++row)
            table.Row("R" + std::to_string(row), cells[row]);
        Table("25StWeap", table);
        Table("STWEAPON", datakit::TwoDAWriter("*").Columns({"WEAPON"}).Row("FIGHTER", {"SWORD"}));
        Table("QESPARTY", datakit::TwoDAWriter("*").Columns({"CHAR"}).Row("0", {"ANSEL"}).Row("1", {"BRIN"}));
        Table("CLASCOLR", datakit::TwoDAWriter("0")
                              .Columns({"FIGHTER", "MAGE"})
                              .Row("METAL", {"1", "9"})
                              .Row("MINOR_CLOTH", {"2", "9"})
                              .Row("MAIN_CLOTH", {"3", "9"})
                              .Row("LEATHER", {"5", "9"})
                              .Row("ARMOR", {"6", "9"}));
        Table("RACECOLR",
              datakit::TwoDAWriter("0").Columns({CRuleTables::GetRaceString(1).GetString()}).Row("SKIN", {"4"}).Row("HAIR", {"300"}));
    }
    std::string NameIn(CGameSprite* creature, int slot)
    {
        CItem* item = creature->m_items[slot];
        return item ? item->GetResRef().GetResRefStr().GetString() : "";
    }
    // An empty slot gives -1, so it cannot pass for an item with a count of 0.
    int CountIn(CGameSprite* creature, int slot)
    {
        CItem* item = creature->m_items[slot];
        return item ? item->GetUsageCount(0) : -1;
    }
};

TEST_F(CRuleTablesStartEquipmentTest, ClassItemsGoToTheirSlotsAndTheRestToThePack)
{
    // The ring has to be in slot 6 before the call, as it is what sends the HELM of row 2 to the
    // pack.
    CItem* ring = Put(m_hero, 6, "RING");
    m_game->m_ruleTables.AddStartingEquipment(m_hero, 0);
    EXPECT_EQ(NameIn(m_hero, 1), "ARMOR");
    EXPECT_EQ(m_hero->m_items[6], ring) << "an occupied slot keeps its item";
    EXPECT_EQ(NameIn(m_hero, 9), "");
    EXPECT_EQ(NameIn(m_hero, 11), "ARROW");
    EXPECT_EQ(CountIn(m_hero, 11), 20);
    EXPECT_EQ(NameIn(m_hero, 15), "POTION");
    EXPECT_EQ(CountIn(m_hero, 15), 1) << "a comma with nothing after it counts 1";
    EXPECT_EQ(NameIn(m_hero, 35), "SWORD");
    // The pack in row order: the refused halberd, the taken slot's helm,
    // the potions of the pack row.
    EXPECT_EQ(NameIn(m_hero, 18), "HALB");
    EXPECT_EQ(NameIn(m_hero, 19), "HELM");
    EXPECT_EQ(NameIn(m_hero, 20), "POTION");
    EXPECT_EQ(CountIn(m_hero, 20), 20);
    EXPECT_EQ(NameIn(m_hero, 21), "") << "a missing item file adds nothing";
    // Items in worn slots, quick slots and the pack are all marked as identified.
    for (int slot : {1, 11, 15, 18, 35})
        EXPECT_EQ(m_hero->m_items[slot]->GetItemFlags() & CItem::kIdentified, CItem::kIdentified) << slot;
    // Selecting the weapon sets the slot and the ability as well as the weapon button, which keeps
    // its own slot and item name; these have to agree.
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 35);
    EXPECT_EQ(m_hero->m_nSelectedWeaponAbility, 0);
    EXPECT_EQ(m_hero->m_selectedWeaponButton.m_nSlot, 35);
    EXPECT_EQ(m_hero->m_selectedWeaponButton.m_resRef, CResRef("SWORD"));
}

TEST_F(CRuleTablesStartEquipmentTest, FixedSetAndCreaturesOutsideTheParty)
{
    m_game->m_ruleTables.AddStartingEquipment(m_hero, 1);
    EXPECT_EQ(NameIn(m_hero, 6), "HELM");
    EXPECT_EQ(NameIn(m_hero, 1), "");

    auto* stranger = new CGameSprite;
    uint32_t id = 0;
    // Add() assigns the id, so it has to run before the type is built, whose last argument is that
    // id.
    m_game->m_objectRegistry.Add(&id, stranger, 0);
    stranger->m_id = int32_t(id);
    stranger->m_aiObjectType = CAIObjectType(2, 0, 1, 2, 0, 1, 0x22, stranger->m_id);
    m_game->m_ruleTables.AddStartingEquipment(stranger, 0);
    EXPECT_EQ(NameIn(stranger, 1), "");
    EXPECT_EQ(NameIn(stranger, 35), "");
    // A creature outside the party fills its slots from 33 downward.
    const char* pack[] = {"ARMOR", "HALB", "HELM", "POTION", "ARROW", "POTION", "SWORD"};
    // The order is that of the table rows, from slot 33 down to 27. The item without a file leaves
    // no gap, so SWORD follows directly on the second POTION.
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(NameIn(stranger, 33 - n), pack[n]) << n;
}

TEST_F(CRuleTablesStartEquipmentTest, CreationLookups)
{
    CRuleTables& rules = m_game->m_ruleTables;
    EXPECT_EQ(rules.GetStartingWeapon(2), CResRef("SWORD"));
    EXPECT_EQ(rules.GetDefaultPartyMember(1), CResRef("BRIN"));
    EXPECT_EQ(rules.GetDefaultPartyMember(7), CResRef("*")) << "a missing row reads the table default";

    rules.SetDefaultColors(m_hero);
    // The order is metal, minor cloth, main cloth, skin, leather, armor, hair. Skin and hair come
    // from RACECOLR, the rest from the class column, and hair 300 is cut to a byte, 44.
    const uint8_t expected[7] = {1, 2, 3, 4, 5, 6, uint8_t(300)};
    EXPECT_TRUE(std::equal(expected, expected + 7, m_hero->m_baseStats.m_colors));

    // Read the id by its hex digits: 6, class group, gender, race. A mage (1) of race 2 and gender
    // 2 gives 6, 2, 1, 1. The unknown class 99 and race 9 each leave a 0, so just the gender digit
    // remains in 0x6010.
    const struct {
        uint8_t cls, race, gender;
        uint16_t id;
    } cases[] = {
        {1, 2, 2, 0x6211}, {0, 4, 1, 0x6002}, {0, 153, 2, 0x6011}, {2, 1, 1, 0x6100}, {20, 7, 2, 0x6515},
        {13, 5, 1, 0x6303}, {19, 6, 2, 0x6214}, {99, 9, 2, 0x6010},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRuleTables::GetCharacterAnimationId(CAIObjectType(2, 0, c.race, c.cls, 0, c.gender, 0, -1)), c.id)
            << int(c.cls) << " " << int(c.race);
}

} // namespace
