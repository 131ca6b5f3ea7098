// Choosing the weapon a creature fights with, through the creature action
// dispatcher's rows and directly: damage scores over real item files and
// the rule tables of the fixture, ranged abilities and their launchers.

#include "tarvon/actions/CEffectiveStats.h"
#include "tests/tarvon/creature/CombatFixture.h"

namespace weapon_choice_test {

constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeShield = 12;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeDart = 24;
constexpr uint32_t kStrengthDamage = 0x1;
constexpr uint32_t kHoldsOffHand = 0x10;

datakit::ItemAbilityRecord Ranged(uint8_t launcherKind, const char* icon = "")
{
    datakit::ItemAbilityRecord ability = CombatTest::Melee(1, 6, 0, 1);
    ability.type = 2;
    ability.launcherKind = launcherKind;
    ability.icon = icon;
    return ability;
}

class CGameSpriteWeaponChoiceTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        // Swords that raise strength while in hand.
        datakit::ItemFileData sword = Weapon(kTypeSword, {Melee(1, 8, 0)});
        datakit::EffectRecord stronger;
        stronger.opcode = 44;
        stronger.param1 = 1;
        stronger.timing = 2;
        sword.equipEffects.push_back(stronger);
        Item("SWORD", sword);
        Item("SWORD2", sword);
        sword.itemType = 28;
        Item("FISTS", sword);
        datakit::ItemAbilityRecord strong = Melee(1, 8, 0);
        strong.flags = kStrengthDamage;
        Item("STRSWORD", Weapon(kTypeSword, {strong}));
        Item("SWORD3", Weapon(kTypeSword, {Melee(1, 8, 3)}));
        Item("GREAT", Weapon(kTypeSword, {Melee(1, 4, 0)}, CItem::kFlagTwoHanded));
        Item("BLUNT", Weapon(kTypeSword, {Melee(1, 1, -20)}));
        Item("HUGE", Weapon(kTypeSword, {Melee(1, 8, 32767)}));
        Item("DARTS", Weapon(kTypeDart, {Ranged(0, "IDART")}));
        Item("HEAVY", Weapon(kTypeDart, {Ranged(0)}, CItem::kFlagTwoHanded));
        Item("ARROWS", Weapon(kTypeArrow, {Ranged(1, "IARROW")}));
        datakit::ItemAbilityRecord fires;
        fires.type = 4;
        fires.location = 1;
        Item("BOW", Weapon(kTypeBow, {fires}));
        datakit::ItemFileData shield = Weapon(kTypeShield, {}, kHoldsOffHand);
        Item("SHIELD", shield);
        Item("BUCKLER", Weapon(kTypeShield, {}));
        Item("TORCH", Weapon(kTypeSword, {Melee(1, 2, 0)}, kHoldsOffHand));
        // A damage feature whose amount and dice take the whole 32 bits.
        datakit::ItemAbilityRecord wild = Melee(1, 8, 0);
        datakit::EffectRecord damage;
        damage.opcode = 12;
        damage.param1 = 0x7FFFFFFF;
        damage.diceCount = 0x7FFFFFFF;
        damage.diceSize = 0x7FFFFFFF;
        wild.effects.push_back(damage);
        Item("WILDDICE", Weapon(kTypeSword, {wild}));
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        datakit::CreatureFile file;
        file.klass = 2;
        file.str = 18;
        file.strExtra = 50;
        m_fighter = Fighter(file);
    }
    // Every slot but the fist's emptied.
    void Empty()
    {
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            if (slot != CGameSprite::kSlotFist) {
                delete m_fighter->m_items[slot];
                m_fighter->m_items[slot] = nullptr;
            }
    }
    int16_t Run(int16_t action)
    {
        m_fighter->SetCurrentAction(CAIAction(action, 0));
        return m_fighter->ExecuteAction();
    }
    CGameSprite* m_fighter = nullptr;
};

TEST_F(CGameSpriteWeaponChoiceTest, BestWeaponByDamageScore)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        int32_t style113Level;
        int32_t slot;
    } cases[] = {
        {"equal scores take the later slot", {{35, "SWORD"}, {37, "SWORD2"}}, 0, 37},
        {"strength counts for a flagged ability", {{35, "STRSWORD"}, {36, "SWORD3"}}, 0, 35},
        {"every score below 0 leaves the fist", {{35, "BLUNT"}}, 0, 10},
        {"ranged abilities are not scored", {{35, "DARTS"}}, 0, 10},
        // 1 + 10 + 4 for the two-handed style against 1 + 0 + 8 for sword
        // and shield.
        {"two-handed style despite the shield", {{9, "BUCKLER"}, {35, "GREAT"}, {36, "SWORD"}}, 0, 35},
        // Single weapon at level 2: 1 + 10 + 8 beats 1 + 10 + 4.
        {"single weapon with an empty off hand", {{35, "SWORD"}, {36, "GREAT"}}, 2, 35},
        // 32767 + 9 wraps below 0 as a 16-bit score.
        {"scores truncate to 16 bits", {{35, "HUGE"}, {36, "SWORD"}}, 0, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        m_fighter->m_derivedStats.m_proficiency[113 - 89] = c.style113Level;
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        EXPECT_EQ(Run(149), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.slot);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponAbility, 0);
    }
}

// Damage dice of any size from an item's data are scored without
// overflowing (the sanitizers stop the test at an overflow).
TEST_F(CGameSpriteWeaponChoiceTest, HugeDamageDiceAreScoredWithoutOverflow)
{
    Empty();
    Equip(*m_fighter, 35, "WILDDICE");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(Run(149), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteWeaponChoiceTest, SlotThirtyFourForbidsAnyChange)
{
    Equip(*m_fighter, 35, "SWORD");
    Equip(*m_fighter, 34, "SWORD2");
    Equip(*m_fighter, 11, "DARTS");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(Run(149), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
}

TEST_F(CGameSpriteWeaponChoiceTest, RangedWeaponChoice)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        int32_t result;
        int32_t slot;
    } cases[] = {
        {"arrows without a bow are passed over", {{11, "ARROWS"}, {12, "DARTS"}}, -1, 12},
        {"arrows with a bow", {{11, "ARROWS"}, {36, "BOW"}, {12, "DARTS"}}, -1, 11},
        {"a weapon-slot item without launcher", {{11, "ARROWS"}, {35, "SWORD"}, {36, "DARTS"}}, -1, 36},
        {"a held shield passes over two-handed items", {{9, "SHIELD"}, {11, "HEAVY"}, {12, "DARTS"}}, -1, 12},
        {"another item holding the off hand fails", {{9, "TORCH"}, {11, "DARTS"}}, -2, 10},
        {"nothing ranged selects the best weapon", {{35, "SWORD"}}, -1, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        EXPECT_EQ(Run(174), c.result);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.slot);
    }
}

TEST_F(CGameSpriteWeaponChoiceTest, RangedChoiceFillsTheLaunchersQuickWeapon)
{
    Equip(*m_fighter, 11, "ARROWS");
    Equip(*m_fighter, 36, "BOW");
    m_fighter->m_quickWeapons[0].m_icon = CResRef("KEEP");
    EXPECT_EQ(m_fighter->EquipRangedWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_quickWeapons[1].m_icon, CResRef("IARROW"));
    EXPECT_EQ(m_fighter->m_quickWeapons[0].m_icon, CResRef("KEEP"));

    // Darts need no launcher: no quick-weapon record is theirs to change.
    Equip(*m_fighter, 11, "DARTS");
    m_fighter->m_quickWeapons[1].m_icon = CResRef("KEEP");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(m_fighter->EquipRangedWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 11);
    for (const CButtonData& record : m_fighter->m_quickWeapons)
        EXPECT_NE(record.m_icon, CResRef("IDART"));
}

TEST_F(CGameSpriteWeaponChoiceTest, PartyMemberKeepsItsSelectedRangedAbility)
{
    Game().m_characterPortraits[0] = m_fighter->m_id;
    Game().m_nCharacters = 1;
    Equip(*m_fighter, 11, "DARTS");
    Equip(*m_fighter, 12, "DARTS");
    m_fighter->SetSelectedWeapon(12, 0);
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 12);

    // Outside the party the first quiver slot is taken again.
    Game().m_characterPortraits[0] = -1;
    Game().m_nCharacters = 0;
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 11);
}

TEST_F(CGameSpriteWeaponChoiceTest, SelectionMovesTheEquipEffects)
{
    // Fists and swords raise strength while they are the selected weapon;
    // choosing the fists again does not raise it twice.
    Equip(*m_fighter, CGameSprite::kSlotFist, "FISTS");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
        EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
    }
    Equip(*m_fighter, 35, "SWORD");
    EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 35);
    EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
    Equip(*m_fighter, 36, "SWORD2");
    EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
}

} // namespace weapon_choice_test
