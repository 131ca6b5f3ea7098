// Quick buttons and the weapons in hand as a creature file leaves them:
// ammunition in hand takes its launcher along, launchers list the
// ammunition they can fire, the class says how many weapon buttons there
// are, and a class-20 creature's default weapon follows its level.

#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"
#include "pellix/app/CTarvonPellix.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <set>

using datakit::CreatureFile;
using datakit::CreatureItem;

namespace {

// File slots of the slot table.
constexpr int kFileWeapon0 = 9;
constexpr int kFileQuiver0 = 13;
constexpr int kFileQuickItem0 = 18;

class CGameSpriteQuickButtonsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        Table("NUMWSLOT", datakit::TwoDAWriter("4").Columns({"SLOTS"}).Row("FIGHTER", {"4"}).Row("MAGE", {"2"}));
        Table("MONKFIST", datakit::TwoDAWriter("FISTDEF").Columns({"RESREF"}).Row("1", {"FIST1"}).Row("2", {"FIST2"})
                              .Row("3", {"FIST3"}).Row("4", {"FIST4"}).Row("5", {"FIST5"}).Row("6", {"FIST6"})
                              .Row("7", {"FIST7"}));
        // Each item wears one effect with its own opcode, so the effects
        // in force tell which items were put on.
        Weapon("BOW", 15, 4, 0, "IBOW", 101);
        Weapon("ARROWS", 0, 2, 1, "IARROW", 102);
        Weapon("BOLTS", 0, 2, 2, "IBOLT", 103);
        Weapon("SWORD", 0, 1, 0, "ISWORD", 104);
        Weapon("FIST", 0, 1, 0, "IFIST", 105);
        for (const char* fist : {"FIST1", "FIST7", "FISTDEF"})
            Weapon(fist, 0, 1, 0, "IFIST", 106);
        datakit::ItemFileData potion;
        datakit::ItemAbilityRecord drink;
        drink.type = 3;
        drink.location = 3;
        drink.icon = "IPOTION";
        drink.charges = 1;
        potion.abilities = {drink};
        Item("POTION", potion);
    }
    void Weapon(const std::string& name, uint16_t itemType, uint8_t abilityType, uint8_t launcherKind,
                const std::string& icon, uint16_t opcode)
    {
        datakit::ItemFileData item;
        item.itemType = itemType;
        item.maxStack = abilityType == 2 ? 40 : 1;
        datakit::ItemAbilityRecord ability;
        ability.type = abilityType;
        ability.location = 1;
        ability.icon = icon;
        ability.targetType = 1;
        ability.targetCount = 1;
        ability.launcherKind = launcherKind;
        item.abilities = {ability};
        datakit::EffectRecord effect;
        effect.opcode = opcode;
        effect.timing = 2;
        item.equipEffects = {effect};
        Item(name, item);
    }
    // Puts an item record into a file slot.
    static void Carry(CreatureFile& file, int fileSlot, const std::string& name, uint16_t usage = 0)
    {
        file.slots[fileSlot] = uint16_t(file.items.size());
        CreatureItem item;
        item.name = name;
        item.usage[0] = usage;
        file.items.push_back(item);
    }
    static std::set<int32_t> Worn(CGameSprite& sprite)
    {
        std::set<int32_t> opcodes;
        for (POSITION at = sprite.m_equipedEffectList.GetHeadPosition(); at;)
            opcodes.insert(static_cast<CGameEffect*>(sprite.m_equipedEffectList.GetNext(at))->m_effectId);
        return opcodes;
    }
    static std::string Name(const CResRef& name) { return name.GetResRefStr().GetString(); }
};

} // namespace

TEST_F(CGameSpriteQuickButtonsTest, AmmunitionInHandTakesItsLauncherAndFillsTheQuickButtons)
{
    CreatureFile file;
    file.klass = 2;
    Carry(file, kFileWeapon0, "BOW");
    Carry(file, kFileWeapon0 + 1, "ARROWS", 12);
    Carry(file, kFileWeapon0 + 2, "SWORD");
    Carry(file, kFileQuiver0, "BOLTS", 9);  // no crossbow: never listed
    Carry(file, kFileQuiver0 + 1, "ARROWS", 20);
    Carry(file, kFileQuickItem0, "POTION", 1);
    file.slots[38] = 1;  // the arrows in weapon slot 36
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);

    EXPECT_EQ(sprite->m_nSelectedWeaponSlot, 36);
    int32_t launcherSlot = -1;
    EXPECT_EQ(sprite->GetLauncher(launcherSlot), sprite->m_items[35]);
    EXPECT_EQ(launcherSlot, 35);
    // The bow and the arrows are put on; the sword only carried.
    EXPECT_EQ(Worn(*sprite), (std::set<int32_t>{101, 102}));

    // A launcher's button is the ammunition it can fire, under its icon.
    const CButtonData& bow = sprite->m_quickWeapons[0];
    EXPECT_EQ(bow.m_nSlot, 12);
    EXPECT_EQ(bow.m_nAbility, 0);
    EXPECT_EQ(Name(bow.m_resRef), "BOW");
    EXPECT_EQ(Name(bow.m_icon), "IARROW");
    EXPECT_EQ(Name(bow.m_launcherIcon), "IBOW");
    EXPECT_EQ(bow.m_nCount, 20);
    EXPECT_EQ(bow.m_nKind, CButtonData::kKindItemAbility);
    // Ammunition in a weapon slot fires from the bow it needs.
    const CButtonData& arrows = sprite->m_quickWeapons[1];
    EXPECT_EQ(arrows.m_nSlot, 36);
    EXPECT_EQ(Name(arrows.m_resRef), "ARROWS");
    EXPECT_EQ(Name(arrows.m_launcherIcon), "IBOW");
    EXPECT_EQ(arrows.m_nCount, 12);
    EXPECT_EQ(arrows.m_targetType, 1);
    EXPECT_EQ(arrows.m_targetCount, 1);
    // A weapon without charges counts nothing; an empty slot offers the fist.
    EXPECT_EQ(sprite->m_quickWeapons[2].m_nSlot, 37);
    EXPECT_EQ(sprite->m_quickWeapons[2].m_nCount, 0);
    EXPECT_EQ(sprite->m_quickWeapons[3].m_nSlot, 10);
    EXPECT_EQ(Name(sprite->m_quickWeapons[3].m_icon), "IFIST");
    // Quick items: the potion's item ability, then empty records.
    EXPECT_EQ(sprite->m_quickItems[0].m_nSlot, 15);
    EXPECT_EQ(Name(sprite->m_quickItems[0].m_icon), "IPOTION");
    EXPECT_EQ(sprite->m_quickItems[0].m_nCount, 1);
    EXPECT_TRUE(sprite->m_quickItems[1].IsEmpty());
    EXPECT_EQ(sprite->m_quickItems[1].m_nFlags, CButtonData::kFlagsDefault);

    // Asked for the item location, a weapon lists nothing.
    EXPECT_EQ(sprite->GetItemAbilityButtons(37, 3, -1), nullptr);
    EXPECT_EQ(sprite->GetItemAbilityButtons(39, 1, -1), nullptr);
}

TEST_F(CGameSpriteQuickButtonsTest, WithoutItsLauncherAmmunitionIsWornAloneAndOffersNoButton)
{
    CreatureFile file;
    file.klass = 1;  // two weapon buttons
    Carry(file, kFileWeapon0, "ARROWS", 5);
    Carry(file, kFileWeapon0 + 1, "SWORD");
    Carry(file, kFileWeapon0 + 2, "SWORD");
    file.slots[38] = 0;
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    int32_t launcherSlot = 7;
    EXPECT_EQ(sprite->GetLauncher(launcherSlot), nullptr);
    EXPECT_EQ(launcherSlot, -1);
    EXPECT_EQ(Worn(*sprite), (std::set<int32_t>{102}));
    EXPECT_TRUE(sprite->m_quickWeapons[0].IsEmpty());
    EXPECT_EQ(sprite->m_quickWeapons[1].m_nSlot, 36);
    // The class gives two buttons: the third weapon is not on the bar.
    EXPECT_TRUE(sprite->m_quickWeapons[2].IsEmpty());
}

TEST_F(CGameSpriteQuickButtonsTest, TheDefaultWeaponOfClassTwentyFollowsItsLevel)
{
    const struct {
        uint8_t klass;
        uint8_t level;
        const char* fist;
        int16_t missile;
    } cases[] = {
        {20, 7, "FIST7", -2},
        {20, 1, "FIST1", 0},
        {20, 9, "FISTDEF", -3},  // beyond the table
        {2, 7, "FIST", 0},
    };
    for (const auto& k : cases) {
        CreatureFile file;
        file.klass = k.klass;
        file.levels = {k.level, 0, 0};
        file.attacks = 2;
        CGameSprite* sprite = Build(file);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->m_items[10], nullptr);
        EXPECT_EQ(Name(sprite->m_items[10]->GetResRef()), k.fist) << int(k.klass) << " " << int(k.level);
        EXPECT_EQ(sprite->m_nSelectedWeaponSlot, 10);
        // The class's fist is put on once, as the selected weapon.
        int worn = 0;
        for (POSITION at = sprite->m_equipedEffectList.GetHeadPosition(); at;)
            worn += static_cast<CGameEffect*>(sprite->m_equipedEffectList.GetNext(at))->m_effectId == 106;
        EXPECT_EQ(worn, k.klass == 20 ? 1 : 0);
        EXPECT_EQ(sprite->m_baseStats.m_armorClassModifiers[1], k.klass == 20 ? k.missile : 0);
        EXPECT_EQ(sprite->m_baseStats.m_numberOfAttacks, k.klass == 20 ? 1 : 2);
    }
}

TEST_F(CGameSpriteQuickButtonsTest, LocalsDialogStatesAndCellsBelongToEachCreature)
{
    CreatureFile file;
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->m_pLocalVariables, nullptr);
    CVariable variable{};
    variable.SetName("SEEN");
    variable.m_intValue = 3;
    sprite->m_pLocalVariables->Add(variable);
    ASSERT_NE(sprite->m_pLocalVariables->Find("SEEN"), nullptr);
    sprite->m_quickWeapons[0].m_nSlot = 35;
    // A new form starts with empty LOCALS and quick buttons.
    m_image = datakit::WriteCreatureFile(file);
    ASSERT_TRUE(sprite->LoadFromCreatureData(m_image.data(), uint32_t(m_image.size())));
    EXPECT_EQ(sprite->m_pLocalVariables->Find("SEEN"), nullptr);
    EXPECT_TRUE(sprite->m_quickWeapons[0].IsEmpty());

    // A world screen showing the creature's dialog gets its own back when
    // the creature leaves the area and when it is deleted.
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    CGameDialog own;
    world->m_pOwnDialog = &own;
    CGameArea& area = Area({"....", "...."});
    Place(*sprite, area, SearchCellCentre(CPoint(1, 1)));
    world->m_pDialog = sprite->m_pDialogStates[1];
    sprite->RemoveFromArea();
    EXPECT_EQ(world->m_pDialog, &own);
    CGameDialog other;
    world->m_pDialog = &other;
    sprite->ReleaseWorldDialog();
    EXPECT_EQ(world->m_pDialog, &other);
    world->m_pDialog = sprite->m_pDialogStates[0];
    Game().m_objectRegistry.Delete(uint32_t(sprite->m_id));
    delete sprite;
    EXPECT_EQ(world->m_pDialog, &own);
    world->m_pDialog = nullptr;
    world->m_pOwnDialog = nullptr;
}
